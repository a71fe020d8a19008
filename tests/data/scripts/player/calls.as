// Function calls: values passed and returned, functions stored in objects and arrays, methods calling
// methods through this, functions as values compared and typed, and recursion through two functions.
function add(a, b) { return a + b; }
trace(add(2, 3));
trace(add("x", 1));
var table = {f: add, g: function (n) { return n * 10; }};
trace(table.f(4, 5));
trace(table.g(7));
var list = [add, table.g];
trace(list[1](3));
trace(add == table.f);
trace(typeof table.g);
var counter = {n: 0, inc: function () { this.n++; return this; }};
counter.inc().inc().inc();
trace(counter.n);
function isEven(n) { if (n == 0) return true; return isOdd(n - 1); }
function isOdd(n) { if (n == 0) return false; return isEven(n - 1); }
trace(isEven(10));
trace(isOdd(7));
function apply(fn, v) { return fn(v); }
trace(apply(function (x) { return x + "!"; }, "hi"));
function defaults(a, b) { if (b == undefined) b = "none"; return a + "," + b; }
trace(defaults(1));
trace(defaults(1, 2));
var adder = {base: 100, addTo: function (v) { return this.base + v; }};
trace(adder.addTo(5));
function swap(o) { var t = o.a; o.a = o.b; o.b = t; }
var pair = {a: 1, b: 2};
swap(pair);
trace(pair.a + "," + pair.b);
function sumAll(a, b, c, d) { return a + b + c + d; }
trace(sumAll(1, 2, 3, 4));
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
trace(fib(15));
