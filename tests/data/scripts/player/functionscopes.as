// Function scopes: a function literal inside a function, locals that start afresh on each call,
// missing and extra arguments, deep recursion, this in a plain call and a method call, timeline
// variables set from a function, function values passed and called.
// SWF 5 and 6 only: in SWF 7 undefined joined to a text adds the word undefined in the independent
// player, nothing here.
var level = "timeline";
function outer() {
    var level = "outer";
    var inner = function () { return typeof level; };
    return inner();
}
trace(outer());
function counter() { var n = 0; n++; n++; return n; }
trace(counter());
trace(counter());
function defaults(a, b, c) { return a + "|" + b + "|" + c; }
trace(defaults(1));
trace(defaults(1, 2, 3, 4));
function recurse(n) { return n <= 0 ? "done" : recurse(n - 1); }
trace(recurse(50));
function usesThis() { return this == _root; }
trace(usesThis());
var holder = {f: usesThis};
trace(holder.f());
function setsTimeline() { level = "changed"; }
setsTimeline();
trace(level);
function localOnly() { var onlyHere = 3; }
localOnly();
trace(typeof onlyHere);
var fnRef = counter;
trace(fnRef());
trace(typeof fnRef);
function applyTwice(f, x) { return f(f(x)); }
function dbl(x) { return x * 2; }
trace(applyTwice(dbl, 3));
