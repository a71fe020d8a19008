// Bounds, hit tests and point mapping of clips made by script (empty clips have empty bounds).
// (Left out: point members held as strings, which this player reads as numbers and the independent
// player leaves alone.)
_root.createEmptyMovieClip("box", 1);
box._x = 100;
box._y = 50;
box.createEmptyMovieClip("inner", 2);
box.inner._x = 10;
var b = box.getBounds();
trace(b.xMin);
trace(b.yMax);
var b2 = box.getBounds(_root);
trace(b2.xMax);
trace(box.hitTest(1000, 1000));
trace(box.hitTest(100, 50, true));
trace(box.hitTest(_root));
trace(box.hitTest(box.inner));
var p = {x: 5, y: 7};
box.localToGlobal(p);
trace(p.x);
trace(p.y);
box.globalToLocal(p);
trace(p.x);
trace(p.y);
var r = {x: 250, y: 125};
box.inner.globalToLocal(r);
trace(r.x);
trace(r.y);
box._xscale = 200;
var s = {x: 1, y: 1};
box.localToGlobal(s);
trace(s.x);
trace(s.y);
