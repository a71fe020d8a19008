// Clips made by createEmptyMovieClip: depths and swapDepths, names and targets, a duplicate placed and
// removed, and the geometry and colour properties a script sets. Left out where this player's rules
// decide otherwise than the independent player: _visible (a number here), the frame count of an empty
// clip (0 here), a removed clip traced (undefined here, the empty text there), getNextHighestDepth
// and with, which this player reports as not supported.
createEmptyMovieClip("ca", 1);
createEmptyMovieClip("cb", 2);
trace(ca.getDepth());
trace(cb.getDepth());
ca.swapDepths(cb);
trace(ca.getDepth());
trace(cb.getDepth());
ca.swapDepths(10);
trace(ca.getDepth());
trace(ca._name);
trace(ca._target);
trace(ca);
ca.duplicateMovieClip("cc", 20);
trace(cc);
trace(cc.getDepth());
cc.removeMovieClip();
trace(typeof cc);
ca._x = 12.34;
trace(ca._x);
ca._rotation = 370;
trace(ca._rotation);
ca._alpha = 33.3;
trace(ca._alpha);
ca._xscale = 50;
trace(ca._xscale);
trace(ca._width);
trace(ca._currentframe);
trace(this);
trace(_root);
trace(ca._parent);
