// Prototype chains: inherited members, shadowing, __proto__, instanceof and constructor. Left out where this
// player's rules decide otherwise than the independent player: super (not known here), instanceof
// through the prototype chain (here only the object's own constructor, Object and Function count), and
// the prototype of an object literal (it has none here).
function Animal(name) {
    this.name = name;
}
Animal.prototype.kind = "animal";
Animal.prototype.speak = function() {
    return this.name + " makes a sound";
};
function Dog(name) {
    this.name = name;
    this.legs = 4;
}
Dog.prototype = new Animal();
Dog.prototype.bark = function() {
    return this.speak() + ", woof";
};
var d = new Dog("Rex");
trace(d.name);
trace(d.legs);
trace(d.kind);
trace(d.bark());
trace(d instanceof Dog);
trace(d.__proto__ == Dog.prototype);
trace(Dog.prototype.__proto__ == Animal.prototype);
var a = new Animal("Cat");
trace(a.speak());
trace(a instanceof Dog);
trace(a.constructor == Animal);
d.kind = "dog";
trace(d.kind);
trace(a.kind);
delete d.kind;
trace(d.kind);
Animal.prototype.kind = "beast";
trace(d.kind);
var o = new Object();
o.__proto__ = a;
trace(o.name);
trace(o.speak());
var chain = new Object();
chain.__proto__ = o;
trace(chain.kind);
