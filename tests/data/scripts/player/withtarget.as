// tellTarget and paths into clips made by script. (The With action is not part of this player: a
// with block ends the frame's list with the message that says so, so no case here uses one.)
_root.createEmptyMovieClip("holder", 2);
holder.v = "inside";
tellTarget ("holder") {
    trace(v);
    trace(_target);
    w = "set by tell";
}
trace(holder.w);
holder.createEmptyMovieClip("kid", 3);
tellTarget ("holder/kid") {
    trace(_target);
    trace(_parent._name);
}
tellTarget ("/holder") {
    trace(_name);
}
trace(eval("holder.v"));
trace(eval("/holder:v"));
set("holder.y", 11);
trace(holder.y);
trace(holder["v"]);
