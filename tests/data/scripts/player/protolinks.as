// Objects made by new and linked by hand: instanceof against the constructor, Object and Date, the
// __proto__ a new object receives and members found through it.
// Left out where this player's rules decide otherwise than the independent player: instanceof of a
// constructor further up the prototype chain (only the object's own constructor counts here, also for
// an object given a __proto__ by hand), arrays made by a literal (they have no constructor member
// here), and the __proto__ of objects made by a literal or of a function's prototype object (none here).
// SWF 6 and 7 only: instanceof is an action of SWF 6.
function Animal() { this.legs = 4; }
function Dog() { this.barks = true; }
Dog.prototype = new Animal();
var rex = new Dog();
trace(rex instanceof Dog);
trace(rex instanceof Object);
var plain = {};
trace(plain instanceof Object);
trace(plain instanceof Animal);
var list = [];
trace(list instanceof Object);
var when = new Date(0);
trace(when instanceof Date);
trace(rex.__proto__ == Dog.prototype);
trace(Dog.prototype.__proto__ == Animal.prototype);
trace(typeof rex.__proto__);
trace(rex.legs);
trace(rex.barks);
Animal.prototype.sound = "woof";
trace(rex.sound);
rex.sound = "grr";
trace(rex.sound);
trace(Dog.prototype.sound);
delete rex.sound;
trace(rex.sound);
var copy = new Object();
copy.__proto__ = Dog.prototype;
trace(copy.legs);
