// Prototype chains built by hand: a class and a subclass linked through the prototype, methods found
// up the chain, a member shadowed on the instance, and changes to a prototype seen by existing objects.
// Left out where this player's rules decide otherwise than the independent player: the constructor
// member of an object made by new in SWF 7 (set to the function here) and undefined joined to a text in
// SWF 7 (the empty text here).
function Shape(n) {
    this.n = n;
}
Shape.prototype.describe = function() {
    return "shape " + this.n;
};
Shape.prototype.sides = 0;
function Square(n) {
    this.n = n;
}
Square.prototype = new Shape("proto");
Square.prototype.sides = 4;
var sq = new Square("sq");
trace(sq.describe());
trace(sq.sides);
trace(sq.n);
var sh = new Shape("sh");
trace(sh.sides);
Shape.prototype.colour = "red";
trace(sq.colour);
trace(sh.colour);
sq.colour = "blue";
trace(sq.colour);
trace(sh.colour);
trace(sq.__proto__ == Square.prototype);
trace(sq.__proto__.__proto__ == Shape.prototype);
trace(sh instanceof Shape);
var plain = new Object();
plain.__proto__ = Shape.prototype;
plain.n = "plain";
trace(plain.describe());
trace(plain.sides);
delete sq.colour;
trace(sq.colour);
Shape.prototype.describe = function() {
    return "changed " + this.n;
};
trace(sq.describe());
