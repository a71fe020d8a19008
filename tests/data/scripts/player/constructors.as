// Objects made by new with the built-in constructors are linked to them as objects of script functions
// are: constructor, __proto__ and instanceof; a script function is an instance of Function. SWF 6 and 7:
// SWF 5 has no instanceof action. Left out where this player's rules decide otherwise than the
// independent player: array and object literals (made without a constructor here, so not linked),
// instanceof through a chain of prototypes (this player compares the constructor only) and built-in
// methods as instances of Function (only script functions are here).
var ctArr = new Array("a", "b");
var ctEmpty = new Array();
var ctDate = new Date(0);
var ctObj = new Object();
trace(ctArr instanceof Array);
trace(ctEmpty instanceof Array);
trace(ctDate instanceof Date);
trace(ctObj instanceof Object);
trace(ctArr instanceof Date);
trace(ctDate instanceof Array);
trace(ctEmpty.constructor == Array);
trace(ctDate.constructor == Date);
trace(ctObj.constructor == Object);
trace(ctEmpty.__proto__ == Array.prototype);
trace(ctDate.__proto__ == Date.prototype);
trace(ctArr.length);
trace(ctArr.join("+"));
function CtMaker() {
}
var ctShape = new CtMaker();
trace(ctShape instanceof CtMaker);
trace(ctShape instanceof Array);
trace(CtMaker instanceof Function);
trace(ctObj instanceof Function);
var ctSame = new Object(ctArr);
trace(ctSame == ctArr);
trace(ctSame.constructor == Array);
