// Methods of Array, String, Math and Object that everyday scripts use. Left out where this player's rules
// decide otherwise than the independent player: sort and its comparison function (sort answers undefined
// and never calls the function here), the text of a new Array(3) in SWF 7 (empty elements, not
// "undefined"), hasOwnProperty (no such method here), valueOf (reported as not supported) and an
// object's toString ("[Object object]" here).
var a = [3, 1, 2];
trace(a.length);
trace(a.toString());
trace(a.concat([4, 5]).join("-"));
trace(a.reverse());
a.push(9, 8);
trace(a);
trace(a.pop());
trace(a.shift());
a.unshift(0);
trace(a);
trace(a.slice(1, 3));
trace(a.splice(1, 1, "s", "t"));
trace(a);
var b = new Array(3);
trace(b.length);
b[5] = 1;
trace(b.length);
var s = "Hello, World";
trace(s.length);
trace(s.charAt(4));
trace(s.charCodeAt(0));
trace(s.indexOf("o"));
trace(s.lastIndexOf("o"));
trace(s.indexOf("o", 5));
trace(s.substr(7, 3));
trace(s.substring(7, 5));
trace(s.slice(-5));
trace(s.split(", "));
trace(s.toUpperCase());
trace(s.toLowerCase());
trace(String.fromCharCode(65, 66));
trace("a,b,,c".split(",").length);
trace(Math.max(3, 7));
trace(Math.min(3, 7));
trace(Math.abs(-4));
trace(Math.pow(2, 10));
trace(Math.sqrt(16));
trace(Math.ceil(1.2));
trace(Math.floor(1.8));
trace(Math.round(1.5));
trace(Math.round(-1.5));
var o = {x: 1};
trace(typeof o.toString);
