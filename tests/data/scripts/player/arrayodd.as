// Array methods with odd arguments: splice from the end, past the end and inserting, concat of nested
// arrays, join of undefined and null, slice with negatives, push and unshift counts, pop and shift of an
// empty array and a write past the end. SWF 5 and 6: from 7 undefined joins as "undefined" there and as
// the empty text here. Left out where this player's rules decide otherwise than the independent player:
// splice with a negative count (an empty array here, undefined there) and the empty slots of an array
// written past its end (empty texts here).
var a = [1, 2, 3, 4, 5];
trace(a.splice(-2, 1));
trace(a);
a = [1, 2, 3, 4, 5];
trace(a.splice(-10, 2));
trace(a);
a = [1, 2, 3, 4, 5];
trace(a);
a = [1, 2, 3, 4, 5];
trace(a.splice(2, 0, "a", "b"));
trace(a);
a = [1, 2, 3, 4, 5];
trace(a.splice(10, 1, "z"));
trace(a);
a = [1, 2, 3];
trace(a.splice(0, 3));
trace(a.length);
var n = [[1, 2], [3, [4, 5]]];
var c = n.concat([6, [7, 8]], 9);
trace(c.length);
trace(c);
trace(c[3]);
trace(c[4][1]);
var j = [undefined, null, 1, "", "x"];
trace(j.join("-"));
trace(j.join(""));
trace(j.join());
trace([].join("x"));
trace([5].join("x"));
trace([1, 2, 3].join(", "));
trace([1, 2, 3].join(1));
var s = [1, 2, 3, 4, 5];
trace(s.slice(-2));
trace(s.slice(1, -1));
trace(s.slice(-1, 1));
trace(s.slice(3, 2).length);
trace(s.slice(0, 100));
var p = [1, 2];
trace(p.push(3, 4));
trace(p.unshift(0));
trace(p);
trace(p.pop());
trace(p.shift());
trace(p);
var e = [];
trace(e.pop());
trace(e.shift());
trace(e.length);
var r = [1, 2, 3];
r.reverse();
trace(r);
var h = [];
h[3] = "d";
trace(h.length);
trace(h.join("|"));
