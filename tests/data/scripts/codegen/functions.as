// versions: 5 6 7
function twice(n) {
    return n * 2;
}
function fact(n) {
    if (n <= 1) {
        return 1;
    }
    return n * fact(n - 1);
}
trace(twice(21));
trace(fact(5));
function makeCounter() {
    var count = 0;
    return function () {
        count++;
        return count;
    };
}
var next = makeCounter();
next();
next();
trace(next());
var square = function (x) {
    return x * x;
};
trace(square(9));
