// versions: 5 6 7
var a = 7;
trace(a & 3);
trace(a | 8);
trace(a ^ 5);
trace(a << 2);
trace(a >> 1);
trace(-16 >>> 28);
trace(~a);
a |= 16;
trace(a);
