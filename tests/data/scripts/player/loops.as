// Loops and branches: continue, break, switch with fall-through, do-while, nested loops.
var out = "";
for (var i = 0; i < 10; i++) {
    if (i % 3 == 0) continue;
    if (i > 7) break;
    out = out + i;
}
trace(out);
var n = 0;
do { n++; } while (n < 5);
trace(n);
function kind(x) {
    var r = "";
    switch (x) {
        case 1: r = r + "one";
        case 2: r = r + "two"; break;
        case "3": r = r + "three"; break;
        default: r = r + "other";
    }
    return r;
}
trace(kind(1));
trace(kind(2));
trace(kind(3));
trace(kind("3"));
trace(kind(null));
var t = 0;
for (var a = 0; a < 4; a++) {
    for (var b = 0; b < 4; b++) {
        if (b == a) continue;
        t += b;
    }
}
trace(t);
var w = 10;
while (w > 0) { w -= 3; }
trace(w);
var k = 0;
while (true) { k++; if (k >= 12) break; }
trace(k);
trace(i);
var s = 0;
for (var x = 10; x > 0; x -= 2.5) s += x;
trace(s);
