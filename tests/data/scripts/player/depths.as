// Depths: getDepth, swapDepths, getNextHighestDepth, duplicateMovieClip and removeMovieClip. Left out where
// this player's rules decide otherwise than the independent player: the removeMovieClip method (not a
// clip method here; the global removeMovieClip removes the copy) and getNextHighestDepth (not a clip method
// here either: reported as not found).
_root.createEmptyMovieClip("depthA", 1);
_root.createEmptyMovieClip("depthB", 5);
trace(depthA.getDepth());
trace(depthB.getDepth());
depthA.swapDepths(depthB);
trace(depthA.getDepth());
trace(depthB.getDepth());
depthA.swapDepths(20);
trace(depthA.getDepth());
depthA.v = 7;
depthA.duplicateMovieClip("depthA2", 30);
trace(typeof depthA2);
trace(depthA2.getDepth());
trace(depthA2.v);
trace(depthA2._name);
duplicateMovieClip("depthB", "depthB2", 31);
trace(depthB2._target);
removeMovieClip("depthB2");
trace(typeof depthB2);
_root.createEmptyMovieClip("depthC", 40);
depthC.createEmptyMovieClip("x", 1);
trace(depthC.x.getDepth());
_root.createEmptyMovieClip("depthA", 50);
trace(depthA.getDepth());
