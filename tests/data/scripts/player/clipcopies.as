// Clips made by scripts, copied, moved between depths and removed: typeof, names, depths, swapping with
// a depth, a clip and a path, removal by name and by method, a copy of a clip that does not exist, a
// clip at a negative depth, and clips named in a loop. (The corpus runs as frames of one movie, so a
// for-in of the timeline would list the clips of other scripts.)
this.createEmptyMovieClip("copyA", 1);
duplicateMovieClip("copyA", "copyB", 2);
trace(typeof copyB);
trace(copyB.getDepth());
copyA.duplicateMovieClip("copyC", 3);
trace(copyC._name);
copyC.swapDepths(10);
trace(copyC.getDepth());
copyC.swapDepths(copyA);
trace(copyC.getDepth() + " " + copyA.getDepth());
copyA.swapDepths("copyB");
trace(copyA.getDepth() + " " + copyB.getDepth());
removeMovieClip("copyB");
trace(typeof copyB);
copyC.removeMovieClip();
trace(typeof copyC);
copyA.removeMovieClip();
trace(typeof copyA);
duplicateMovieClip("copyNone", "copyZ", 4);
trace(typeof copyZ);
this.createEmptyMovieClip("copyp", -5);
trace(copyp.getDepth());
copyp.removeMovieClip();
trace(typeof copyp);
for (var i = 0; i < 3; i++) { this.createEmptyMovieClip("copym" + i, 20 + i); }
trace(copym1._target);
trace(eval("copym2")._name);
