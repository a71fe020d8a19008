// The Stage's scale mode and alignment as a script reads and sets them, from SWF 6 on. (Left out: its
// width and height, those of the movie's frame, which differs between the movies that run this corpus;
// and typeof Stage: Stage reads as a class marker here, which is undefined.)
trace(Stage.scaleMode);
trace(Stage.align);
Stage.scaleMode = "noScale";
trace(Stage.scaleMode);
Stage.scaleMode = "EXACTFIT";
trace(Stage.scaleMode);
Stage.scaleMode = "noBorder";
trace(Stage.scaleMode);
Stage.scaleMode = "showAll";
trace(Stage.scaleMode);
Stage.align = "T";
trace(Stage.align);
Stage.align = "BR";
trace(Stage.align);
Stage.align = "lt";
trace(Stage.align);
Stage.align = "";
trace(Stage.align);
