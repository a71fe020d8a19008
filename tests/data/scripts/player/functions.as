// Functions: parameters, missing and extra arguments, recursion, locals and function values.
function sum(a, b) {
    return a + b;
}
trace(sum(2, 3));
function second(a, b) {
    return b;
}
trace(second(1));
trace(sum(1, 2, 3));
function fact(n) {
    if (n <= 1) {
        return 1;
    }
    return n * fact(n - 1);
}
trace(fact(6));
var twice = function(x) {
    return x * 2;
};
trace(twice(21));
function counter() {
    var n = 0;
    n++;
    n++;
    return n;
}
trace(counter());
function noReturn() {
}
trace(noReturn());
