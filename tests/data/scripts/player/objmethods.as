// Objects: members by name, deletion, typeof of each kind of value, toString and valueOf.
// SWF 5 and 6 only: from SWF 7 the independent player shows missing array elements as "undefined", this
// player as empty texts. (Left out: an object's own text, "[Object object]" from toString and "Object"
// as a value in this player.)
var o = new Object();
o.a = 1;
o["b c"] = "two";
trace(o.a);
trace(o["b c"]);
trace(o.missing);
delete o.a;
trace(o.a);
trace(typeof o);
trace(typeof o.toString);
trace(typeof 1);
trace(typeof "s");
trace(typeof true);
trace(typeof null);
trace(typeof undefined);
trace(typeof function () {});
trace(typeof Math);
trace(typeof Math.abs);
var f = function () { return 1; };
trace(f.toString());
trace(o == o);
trace(o == new Object());
var p = {x: 1, y: "z"};
trace(p.x + p.y);
var q = new Object(p);
trace(q == p);
var arr = new Array(3);
trace(arr.length);
trace(arr);
var arr2 = new Array("a");
trace(arr2);
var arr3 = new Array(1, 2, 3);
arr3[5] = 6;
trace(arr3.length);
trace(arr3);
delete arr3[1];
trace(arr3.length);
trace(arr3.join("-"));
