// Functions as everyday scripts use them: methods that change their object, nested helpers, no return
// value, recursion, functions kept in arrays and members, missing arguments, loops and switch.
var counter = {n: 0};
counter.bump = function(by) {
    this.n += by;
    return this.n;
};
trace(counter.bump(2));
trace(counter.bump(3));
function doubledPlusOne(x) {
    var y = x * 2;
    function helper(z) {
        return z + 1;
    }
    return helper(y);
}
trace(doubledPlusOne(5));
function noReturn() {
    var q = 1;
}
trace(noReturn());
trace(typeof noReturn());
function fact(n) {
    if (n <= 1) {
        return 1;
    }
    return n * fact(n - 1);
}
trace(fact(10));
var fns = [];
fns.push(function(a) {
    return a * 10;
});
trace(fns[0](4));
var obj = {};
obj.f = fact;
trace(obj.f(5));
function withDefault(a, b) {
    if (b == undefined) {
        b = "dflt";
    }
    return a + "-" + b;
}
trace(withDefault("x"));
trace(withDefault("x", "y"));
function loopSum(arr) {
    var total = 0;
    for (var i = 0; i < arr.length; i++) {
        total += arr[i];
    }
    return total;
}
trace(loopSum([1, 2, 3, 4]));
var str = "";
for (var k = 10; k > 0; k -= 3) {
    str += k + ",";
}
trace(str);
var w = 0;
do {
    w++;
} while (w < 5);
trace(w);
var sw = "b";
switch (sw) {
case "a":
    trace("is a");
    break;
case "b":
    trace("is b");
case "c":
    trace("fell to c");
    break;
default:
    trace("default");
}
