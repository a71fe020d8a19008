// splice gives back exactly the elements it removed, also when the start counts from the end; join
// shows its separator as it shows the elements. Left out where this player's rules decide otherwise
// than the independent player: join(undefined) in SWF 7 (undefined shows as the empty text here).
var sjA = [1, 2, 3, 4, 5];
trace(sjA.splice(-1, 1).join());
trace(sjA.join());
trace(sjA.splice(-3, 2).join());
trace(sjA.join());
trace(sjA.splice(-10, 1).join());
trace(sjA.join());
var sjB = ["a", "b", "c", "d"];
trace(sjB.splice(-2, 1, "x", "y").join());
trace(sjB.join());
trace(sjB.splice(-1, 0, "z").length);
trace(sjB.join());
trace(sjB.splice(2, 100).join());
trace(sjB.join());
var sjC = [1, 2, 3];
trace(sjC.join(null));
trace(sjC.join(true));
trace(sjC.join(false));
trace(sjC.join(0));
trace(sjC.join(""));
trace(sjC.join(", "));
trace([true, null].join(null));
