// versions: 6 7
function Animal(n) {
    this.name = n;
}
Animal.prototype.speak = function () {
    return this.name + " makes a sound";
};
function Dog(n) {
    super(n);
}
Dog.prototype = new Animal();
Dog.prototype.speak = function () {
    return this.name + " barks";
};
var a = new Animal("Cat");
var d = new Dog("Rex");
trace(a.speak());
trace(d.speak());
trace(d instanceof Animal);
trace(a instanceof Dog);
trace(typeof d);
