// Operators at their corners: increments of texts, compound assignments that join or convert, bitwise
// operators at 32 bits, arithmetic on booleans, null and texts, conditions from texts and numbers, and
// switch, do-while, break and continue. Left out where this player's rules decide otherwise than the
// independent player: undefined incremented in SWF 7 (it reads as 0 here, NaN there).
var s = "5";
s++;
trace(s);
var s2 = "abc";
s2++;
trace(s2);
var n = 7;
n += "1";
trace(n);
n -= 1;
trace(n);
var m = 10;
m *= "2";
trace(m);
m /= 4;
trace(m);
m %= 3;
trace(m);
trace(5 & 3);
trace(5 | 3);
trace(5 ^ 3);
trace(~5);
trace(1 << 31);
trace(1 << 32);
trace(-1 >>> 28);
trace(-16 >> 2);
trace(3.7 | 0);
trace(-3.7 | 0);
trace("8" >> 1);
trace(true + true);
trace(true + "x");
trace(null + 1);
trace("3" + 4 + 5);
trace(3 + 4 + "5");
trace("6" - "2");
trace("6" * "2");
trace("a" * 2);
trace(1 / 0 > 1e308);
trace(-1 / 0 < 0);
trace(0 / 0);
trace(5 % 0);
trace(true ? "yes" : "no");
trace("" ? "yes" : "no");
trace("0" ? "yes" : "no");
trace(0 ? "yes" : "no");
trace(null ? "yes" : "no");
trace(1 && "second");
trace(0 && "second");
trace("" || "fallback");
trace("x" || "fallback");
var k = 3;
switch (k) {
    case 1:
        trace("one");
        break;
    case "3":
        trace("string three");
        break;
    case 3:
        trace("three");
    case 4:
        trace("falls to four");
        break;
    default:
        trace("default");
}
var i = 0;
do {
    i += 2;
} while (i < 7);
trace(i);
var w = 0;
while (true) {
    w++;
    if (w > 4) {
        break;
    }
    if (w == 2) {
        continue;
    }
}
trace(w);
for (var j = 10; j > 0; j -= 3) {
}
trace(j);
