// Array methods at their edges: splice forms, slice with negatives, join of empty and nested arrays,
// concat of arrays and values, reverse, unshift and the length after writes past the end.
// Left out where this player's rules decide otherwise than the independent player: writing length (it
// stays the element count here; the written value becomes an ordinary member).
var a = ["a", "b", "c", "d", "e"];
trace(a.slice(1, 3));
trace(a.slice(-2));
trace(a.slice(3, 1));
trace(a.slice(-3, -1));
var r = a.splice(1, 2);
trace(r);
trace(a);
a.splice(1, 0, "x", "y");
trace(a);
a.splice(-1, 1);
trace(a);
trace(a.join());
trace(a.join(""));
trace(a.join(" + "));
var e = [];
trace(e.join("-"));
trace(e.length);
trace(e.pop());
trace(e.shift());
var c = [1, 2].concat([3, 4], 5);
trace(c);
trace(c.length);
c.reverse();
trace(c);
trace(c.unshift(0, -1));
trace(c);
var g = [];
g[3] = "d";
trace(g.length);
trace([1, [2, 3]].join("|"));
var s = ["pear", "Apple", "fig", "10", "9"];
s.sort();
trace(s);
trace(s.push("z", "y"));
trace(s);
