// typeof of every kind of value and instanceof against the built-in constructors, in SWF 6 and 7 (SWF 5
// has no instanceof). Left out where this player's rules decide otherwise than the independent player:
// an array made by a literal as an instance of Array (it is linked to no constructor here).
function f() {}
var o = {};
var a = [1];
trace(typeof 1);
trace(typeof "1");
trace(typeof true);
trace(typeof o);
trace(typeof a);
trace(typeof f);
trace(typeof null);
trace(typeof undefined);
trace(typeof nothingHere);
trace(typeof _root);
trace(typeof this);
trace(typeof Math);
trace(typeof Math.floor);
trace(typeof (1 + "1"));
trace(typeof (1 - "1"));
trace(typeof ("a" < "b"));
trace(typeof [].length);
trace(typeof "abc".length);
trace(typeof new Date());
trace(typeof new Array());
trace(typeof new Object());
trace(o instanceof Object);
trace(new Date() instanceof Date);
trace(new Array() instanceof Array);
trace(f instanceof Function);
trace(1 instanceof Number);
trace("s" instanceof String);
trace(null instanceof Object);
trace(undefined instanceof Object);
trace(_root instanceof MovieClip);
