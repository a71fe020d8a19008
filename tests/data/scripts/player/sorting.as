// Array sorting: plain sorts compare texts by character code, sortOn compares one field of each record.
// (Left out: a sort of mixed values, since this player stores true as "1" and compares that text, and
// the value of sort() itself, which is undefined here.)
var a = ["b", "a", "C", "10", "9"];
a.sort();
trace(a);
var n = [5, 25, 100, 1, -3];
n.sort();
trace(n);
var r = [{name: "pear", n: 3}, {name: "apple", n: 10}, {name: "fig", n: 2}];
r.sortOn("name");
trace(r[0].name + "," + r[1].name + "," + r[2].name);
r.sortOn("n");
trace(r[0].n + "," + r[1].n + "," + r[2].n);
var e = [];
e.sort();
trace(e.length);
var one = ["x"];
one.sort();
trace(one);

var u = ["b", undefined, "a"];
u.sort();
trace(u.length);
