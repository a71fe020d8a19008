// new with script functions: this inside the body, the value of the new expression, constructor and
// __proto__ links, prototype members shared and shadowed, and object literals. SWF 5 and 6 only: from
// SWF 7 the independent player adds undefined as NaN, this player as 0.
function Point(x, y) { this.x = x; this.y = y; return 5; }
Point.prototype.sum = function () { return this.x + this.y; };
Point.prototype.kind = "point";
var p = new Point(2, 3);
trace(typeof p);
trace(p.sum());
trace(p.kind);
trace(p.constructor == Point);
trace(p.__proto__ == Point.prototype);
p.kind = "own";
trace(p.kind);
var q = new Point(1);
trace(q.kind);
trace(q.y);
trace(q.sum());
function Empty() {}
var e = new Empty();
trace(typeof e);
trace(e.constructor == Empty);
var lit = {a: 1, b: "x", c: {d: true}};
trace(lit.a);
trace(lit.b);
trace(lit.c.d);
trace(typeof lit.c);
Point.prototype.kind = "changed";
trace(q.kind);
trace(p.kind);
var arr = [1, [2, 3], "four"];
trace(arr[1][0]);
trace(arr.length);
trace(arr[1].length);
