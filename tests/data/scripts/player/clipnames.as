// A clip made by script, scaled, turned, renamed and found again by its new name: its properties, paths,
// texts, variables read through eval and by text, setProperty and getProperty, depths and removal.
// Left out where this player's rules decide otherwise than the independent player: _totalframes of an
// empty clip (0 here) and _visible read as a number here.
createEmptyMovieClip("pa", 401);
pa.createEmptyMovieClip("pb", 1);
pa._xscale = 200;
pa._rotation = 90;
trace(pa._xscale);
trace(pa._yscale);
trace(pa._rotation);
pa._rotation = 0;
pa._x = 100;
pa.pb._x = 10;
var pt = {x: 0, y: 0};
pa.pb.localToGlobal(pt);
trace(pt.x);
trace(pt.y);
pa._name = "renamed";
trace(typeof pa);
trace(renamed._name);
trace(renamed.pb._target);
trace(renamed._currentframe);
renamed._visible = false;
trace(renamed._visible == false);
trace(renamed._droptarget);
trace(_root._name);
trace(_root._target);
trace(this._target);
trace(renamed.pb._parent == renamed);
trace(renamed.pb._root == _root);
trace(String(renamed.pb));
trace("" + renamed.pb);
trace(eval("renamed.pb")._name);
trace(targetPath(renamed.pb));
renamed.pb.val = 5;
trace(renamed.pb.val);
trace(eval("renamed.pb.val"));
trace(renamed.pb["val"]);
setProperty(renamed, _x, 33);
trace(getProperty(renamed, _x));
trace(renamed.getDepth());
renamed.swapDepths(402);
trace(renamed.getDepth());
removeMovieClip(renamed);
trace(typeof renamed);
