// Math: every function the player answers, with arguments that read and that do not (the arguments
// are variables, so that the compiler leaves the calls to the player).
var m = -3.5;
var x = 1.2;
var h = 2.5;
var two = 2;
var seven = 7;
var word = "a";
trace(Math.abs(m));
trace(Math.ceil(x));
trace(Math.floor(-x));
trace(Math.round(h));
trace(Math.round(-h));
trace(Math.max(two, seven));
trace(Math.min(two, seven));
trace(Math.max(two, two));
trace(Math.pow(two, 10));
trace(Math.sqrt(16 + two - two));
trace(Math.atan2(0, two));
trace(Math.cos(two - two));
trace(Math.exp(two - two));
trace(Math.log(two - 1));
trace(Math.max(word, 3));
var r = Math.random();
trace(r >= 0 && r <= 1);
