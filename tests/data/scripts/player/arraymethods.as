// Array methods that reorder, cut and join. Left out where this player's rules decide otherwise than the
// independent player: the empty elements of new Array(n) in SWF 7 (empty texts here, not undefined).
var a = [5, 3, 8, 1];
trace(a);
trace(a.length);
a.sort();
trace(a);
a.reverse();
trace(a);
trace(a.slice(1, 3));
trace(a.concat([9, 10], 11));
trace(a.join("|"));
var b = a.splice(1, 2, "x", "y", "z");
trace(b);
trace(a);
trace(a.shift());
trace(a.unshift(0));
trace(a);
var c = new Array(3);
trace(c.length);
c[5] = 1;
trace(c.length);
var d = ["b", "a", "C"];
d.sort();
trace(d);
