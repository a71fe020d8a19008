// versions: 4 5 6 7
var a = 7;
var b = 2;
trace(a + b);
trace(a - b);
trace(a * b);
trace(a / b);
trace(a % b);
trace(-a);
trace(1 + 2 * 3 - 4 / 2);
a += 3;
trace(a);
a *= 2;
trace(a);
a++;
trace(a);
--a;
trace(a);
