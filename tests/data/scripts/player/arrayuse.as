// Arrays as everyday scripts use them: elements by text index, outside the array and deleted, nested
// arrays, sorting and reversing, words split and joined. Left out where this player's rules decide
// otherwise than the independent player: slice without arguments (reported, no copy here), the length
// of a number (the length of its text here) and the text of a deleted element in SWF 7 (empty here).
var a = [10, 20, 30];
trace(a["1"]);
trace(a[-1]);
trace(a[5]);
delete a[1];
trace(a.length);
a[1] = "back";
trace(a.join("/"));
var c = a.concat([["x", "y"]]);
trace(c.length);
trace(c[3][1]);
var n = [5, 1, 4];
n.sort();
trace(n);
trace(n.reverse());
var words = "the quick brown fox".split(" ");
trace(words.length);
trace(words[2].toUpperCase());
trace(words.join("_"));
var m = [];
m.push(1, 2, 3);
trace(m.shift() + m.pop());
trace(m);
var nested = [[1, 2], [3, 4]];
trace(nested[1][0]);
trace(nested.length);
trace(nested[0].length);
