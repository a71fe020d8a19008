// versions: 5 6 7
var a = 3;
var b = 5;
trace(a < b);
trace(a > b);
trace(a <= 3);
trace(b >= 6);
trace(a == 3);
trace(a != 3);
trace("abc" < "abd");
trace(a < b && b < 10);
trace(a > b || b == 5);
trace(!(a < b));
trace(a < b ? "less" : "more");
