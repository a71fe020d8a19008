// Objects: members, prototypes, constructors, instanceof and typeof.
var o = {a: 1, b: "x"};
trace(o.a);
trace(o.b);
o.c = o.a + 2;
trace(o.c);
function Point(x, y) {
    this.x = x;
    this.y = y;
}
Point.prototype.sum = function() {
    return this.x + this.y;
};
var p = new Point(3, 4);
trace(p.sum());
trace(p instanceof Point);
trace(typeof p);
trace(typeof Point);
var base = {z: 7};
var mid = {};
mid.__proto__ = base;
var top = {};
top.__proto__ = mid;
trace(top.z);
delete o.a;
trace(o.a);
trace(typeof o.a);
