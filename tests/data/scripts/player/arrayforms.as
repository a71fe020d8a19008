// Arrays sorted by text and by a field of records, made by the constructor with elements, written past
// their end, nested deeply and joined, and cut by splice. Left out where this player's rules decide
// otherwise than the independent player: writing length (an ordinary member here) and splice with only a
// start (reported here, a cut to the end there).
var a = [3, 1, 10, 2];
a.sort();
trace(a);
var w = ["pear", "Apple", "banana", "apple"];
w.sort();
trace(w);
var recs = [{n: "b", v: 2}, {n: "a", v: 10}, {n: "c", v: 1}];
recs.sortOn("n");
trace(recs[0].n + recs[1].n + recs[2].n);
recs.sortOn("v");
trace(recs[0].v + "," + recs[1].v + "," + recs[2].v);
var mixed = [{n: "x"}, {m: 1}, {n: "a"}];
mixed.sortOn("n");
trace(mixed.length);
var b = new Array(2, 3);
trace(b);
trace(b.length);
var c = new Array();
c[2] = 1;
trace(c.length);
var d = [1, [2, [3, [4]]]];
trace(d);
trace(d.toString());
trace(d[1][1][1][0]);
var e = ["a", "b"];
e[e.length] = "c";
trace(e);
trace(e.slice(1).concat(e.slice(0, 1)));
var f = [1, 2, 3, 4, 5, 6];
f.splice(1, 1);
trace(f);
trace(f.reverse().join(""));
