// tellTarget: the clip it names becomes the target of the statements inside. The with statement is left
// out: this player does not have it and stops the block with its report.
_root.createEmptyMovieClip("tellClip", 1);
tellClip.v = "clip var";
tellTarget ("tellClip") {
    trace(_name);
    trace(v);
    stop();
}
tellTarget (tellClip) {
    trace(_target);
}
tellTarget ("/tellClip") {
    trace(_currentframe);
}
trace(_name == undefined);
