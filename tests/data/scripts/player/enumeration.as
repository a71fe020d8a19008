// for-in loops: the names of an object's own members (sorted here, as the order differs between players),
// of array elements and members, of objects with no members of their own: a function, its prototype, a
// Date and Math, and of an object with its own methods of built-in names. Left out where this player's
// rules decide otherwise than the independent player: the members an object inherits through its
// __proto__ (only its own members are listed here).
var o = {};
o.alpha = 1;
o.beta = 2;
o.gamma = 3;
var names = [];
for (var k in o) {
    names.push(k);
}
names.sort();
trace(names);
trace(names.length);
var a = ["x", "y", "z"];
var total = 0;
for (var i in a) {
    total += Number(i);
}
trace(total);
var count = 0;
var empty = {};
for (var k2 in empty) {
    count++;
}
trace(count);
o.beta = undefined;
var names2 = [];
for (var k3 in o) {
    names2.push(k3);
}
names2.sort();
trace(names2);
delete o.alpha;
var names3 = [];
for (var k4 in o) {
    names3.push(k4);
}
names3.sort();
trace(names3);
var one = {only: "v"};
for (var k5 in one) {
    trace(k5 + "=" + one[k5]);
}
function Point(x, y) {
    this.x = x;
    this.y = y;
}
var p = new Point(1, 2);
var pointNames = [];
for (var k in p) {
    pointNames.push(k);
}
pointNames.sort();
trace(pointNames);
var fnames = [];
for (var k2 in Point) {
    fnames.push(k2);
}
trace(fnames.length);
var pnames = [];
var pointProto = Point.prototype;
for (var k3 in pointProto) {
    pnames.push(k3);
}
trace(pnames.length);
var arr = [4, 5];
arr.extra = "e";
var anames = [];
for (var k4 in arr) {
    anames.push(k4);
}
anames.sort();
trace(anames);
var d = new Date(0);
var dn = 0;
for (var k5 in d) {
    dn++;
}
trace(dn);
var lit = {a: 1, b: {c: 2}};
var ln = [];
for (var k6 in lit) {
    ln.push(k6);
}
ln.sort();
trace(ln);
var m = 0;
for (var k8 in Math) {
    m++;
}
trace(m);
var own = {a: 1};
own.toString = function() {
    return "own";
};
own.valueOf = function() {
    return 7;
};
var ownNames = [];
for (var k9 in own) {
    ownNames.push(k9.toLowerCase());
}
ownNames.sort();
trace(ownNames);
