// The text of an array that holds arrays, by toString, trace and joining: a nested array shows as its
// elements, never as the reference that names it. Left out where this player's rules decide otherwise
// than the independent player: booleans and null through toString (their stored texts here).
var atInner = [2, 3];
var atOuter = [1, atInner, "x"];
trace(atOuter.toString());
trace(atOuter);
trace("" + atOuter);
trace(atOuter.join("|"));
var atDeep = [[1, [2, [3]]], []];
trace(atDeep.toString());
trace(atDeep.toString().length);
var atWords = ["a", ["b", "c"]];
trace(atWords.toString().split(",").length);
atInner.push(4);
trace(atOuter.toString());
