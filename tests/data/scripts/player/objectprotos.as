// Objects built by constructors and linked by hand: members found through the prototype, shadowed and
// deleted on the instance, prototypes changed after the objects were made, and methods that use this.
function Base() {
    this.own = "base-own";
}
Base.prototype.shared = "shared";
Base.prototype.hello = function() {
    return "hello " + this.own;
};
var b = new Base();
trace(b.own);
trace(b.shared);
trace(b.hello());
trace(b.__proto__ == Base.prototype);
trace(b.constructor == Base);
trace(Base.prototype.constructor == Base);
var plain = new Object();
plain.x = 1;
trace(plain.x);
var p2 = {};
p2.__proto__ = b;
trace(p2.own);
trace(p2.shared);
trace(p2.hello());
p2.own = "p2-own";
trace(p2.hello());
trace(b.hello());
delete p2.own;
trace(p2.own);
Base.prototype.shared = "changed";
trace(b.shared);
trace(p2.shared);
b.shared = "mine";
trace(b.shared);
delete b.shared;
trace(b.shared);
var counter = {n: 0};
counter.inc = function() {
    this.n++;
    return this.n;
};
counter.inc();
trace(counter.inc());
trace(counter.n);
