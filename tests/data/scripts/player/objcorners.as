// Objects as everyday scripts use them: members by text and number keys, nested objects, arrays with
// members of their own, functions held in objects, returned by functions and calling themselves.
// Left out where this player's rules decide otherwise than the independent player: String, Number and
// Boolean objects made by new (not supported here) and an object's own toString (an object shows as
// "Object" here), and a missing argument added to a number in SWF 7 (it reads as 0 here, NaN there).
var o = {a: 1};
o["b c"] = 2;
o[3] = "three";
trace(o.a);
trace(o["b c"]);
trace(o[3]);
trace(o["3"]);
o["x" + 1] = "dyn";
trace(o.x1);
var nested = {inner: {deep: {value: 42}}};
trace(nested.inner.deep.value);
nested.inner.deep.value += 1;
trace(nested["inner"]["deep"].value);
var arr = [];
arr["5"] = "five";
trace(arr.length);
arr.foo = "bar";
trace(arr.length);
trace(arr.foo);
var keyName = "dynamic";
var obj2 = {};
obj2[keyName] = true;
trace(obj2.dynamic);
delete obj2[keyName];
trace(obj2.dynamic);
trace(delete obj2.missing);
var f = function(a, b) {
    return a + b;
};
trace(f(1, 2));
trace(f("1", 2));
var holder = {fn: f};
trace(holder.fn(3, 4));
trace(holder["fn"](5, 6));
function outer() {
    return function(x) {
        return x * 2;
    };
}
trace(outer()(21));
function fact(n) {
    return n <= 1 ? 1 : n * fact(n - 1);
}
trace(fact(10));
function noReturn() {
}
trace(noReturn());
function countArgs() {
    return arguments.length;
}
trace(typeof countArgs);
