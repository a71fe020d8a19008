// Array methods that return new arrays or change the array in place, arrays with holes, nested arrays
// and the default sort, in SWF 5 and 6. Left out where this player's rules decide otherwise than the
// independent player: new Array("3") (a text that reads as a count makes that many elements here),
// sorting with a comparison function (every pair compares equal here), shortening through length, and
// SWF 7, where the independent player shows undefined elements as "undefined" (the empty text here).
var a = [3, 1, 2];
trace(a.reverse());
trace(a.slice(-2));
trace(a.slice(1, -1));
trace(a.concat([4, 5], 6));
trace(a.join("-"));
trace(a.join());
var b = new Array(3);
trace(b.length);
trace(b);
b[5] = "x";
trace(b.length);
trace(b);
var d = [1, 2, 3, 4, 5];
trace(d.splice(1, 2));
trace(d);
d.splice(1, 0, "a", "b");
trace(d);
trace(d.shift());
trace(d.unshift(0, 1));
trace(d);
trace(d.pop());
trace(d.push(9, 10));
trace(d);
var e = ["b", "a", "C", "c"];
e.sort();
trace(e);
var n = [10, 9, 100, 1];
n.sort();
trace(n);
var s = [[1, 2], [3]];
trace(s);
trace(s.length);
var u = [undefined, null, 1];
trace(u);
trace(u.join(":"));
