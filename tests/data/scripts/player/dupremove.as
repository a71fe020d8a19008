// duplicateMovieClip, removeMovieClip and depths of clips made by script.
// (Left out: getNextHighestDepth, a SWF 7 method this player does not have.)
// Variables of earlier scripts in the same movie would hide the clips of these names.
delete a;
delete b;
delete c;
delete d;
_root.createEmptyMovieClip("a", 10);
a.tag = "orig";
trace(a.getDepth());
duplicateMovieClip(a, "b", 20);
trace(b._name);
trace(b.getDepth());
trace(b.tag);
a.duplicateMovieClip("c", 30);
trace(c.getDepth());
c.swapDepths(b);
trace(c.getDepth());
trace(b.getDepth());
c.swapDepths(50);
trace(c.getDepth());
b.removeMovieClip();
trace(typeof b);
removeMovieClip("c");
trace(typeof c);
trace(typeof a);
a.removeMovieClip();
trace(typeof a);
_root.createEmptyMovieClip("d", -5);
trace(d.getDepth());
removeMovieClip(d);
trace(typeof d);
var m = _root.createEmptyMovieClip("e", 7);
trace(m._name);
