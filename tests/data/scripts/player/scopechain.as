// Function scopes: locals hide timeline variables, parameters missing or extra, nested functions, recursion.
// SWF 5 and 6 only: from SWF 7 the independent player tells names apart by case, this player's locals
// never do. (Left out: a nested function literal reading its caller's locals; functions have no closures
// here.)
var x = "timeline";
function show() { return x; }
function shadow() { var x = "local"; return x + "," + show(); }
trace(shadow());
function two(a, b) { return typeof b; }
trace(two(1));
trace(two(1, 2, 3));
function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
trace(fact(10));
function setsGlobal() { g = 7; }
setsGlobal();
trace(g);
function noReturn() { var z = 1; }
trace(noReturn());
trace(typeof noReturn());
var counter = 0;
function bump() { counter++; return counter; }
bump(); bump();
trace(counter);
var fn = function (p) { return p * 2; };
trace(fn(21));
var owner = {m: function () { return this.val; }, val: "mine"};
trace(owner.m());
var other = {val: "theirs"};
other.m = owner.m;
trace(other.m());
function ctor(v) { this.v = v; }
ctor.prototype.get = function () { return this.v; };
var made = new ctor(9);
trace(made.get());
trace(made.v);
function CaseTest() { var Mixed = 1; return mixed; }
trace(CaseTest());
function ret2() { return; }
trace(ret2());
