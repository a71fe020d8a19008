// Clips made by script: names, depths and paths of nested clips, variables read through paths, and
// clips removed and made again at the same depth.
// Left out where this player's rules decide otherwise than the independent player: _visible (the number
// 1 or 0 here, not a boolean) and _totalframes of an empty clip (0 here: it has no frames).
_root.createEmptyMovieClip("outer", 110);
outer.createEmptyMovieClip("inner", 3);
trace(outer.inner._name);
trace(outer.inner._target);
trace(outer.inner.getDepth());
trace(outer.inner._parent._name);
outer.inner.value = 42;
trace(outer.inner.value);
trace(_root.outer.inner.value);
trace(outer["inner"].value);
outer._x = 100;
outer._y = -20.5;
trace(outer._x);
trace(outer._y);
outer._xscale = 150;
trace(outer._xscale);
outer._rotation = 45;
trace(outer._rotation);
outer._alpha = 30;
trace(outer._alpha);
outer._visible = false;
trace(outer._currentframe);
_root.createEmptyMovieClip("sibling", 111);
sibling.swapDepths(outer);
trace(sibling.getDepth());
trace(outer.getDepth());
sibling.swapDepths(120);
trace(sibling.getDepth());
duplicateMovieClip(outer, "copy", 130);
trace(copy._x);
trace(copy.inner);
removeMovieClip(copy);
trace(copy);
_root.createEmptyMovieClip("again", 130);
trace(again.getDepth());
