// Numbers as texts in each layout: fractions, whole numbers up to fifteen digits, small numbers before
// the exponent form, and values whose rounding carries through every digit into a new leading one.
// Left out where this player's rules decide otherwise than the independent player: the exponent form
// of large numbers (written "1e15" here, with no "+"), and products of many factors (each result is
// kept as its fifteen-digit text here, so the last digits drift and a sum of ten 0.1s equals 1).
trace(0.5);
trace(-2.5);
trace(1 / 3);
trace(2 / 3);
trace(0.1 + 0.2);
trace(255 / 256);
trace(100000000000000);
trace(123456789012345);
trace(12345.678);
trace(99999999999999.99);
trace(-99999999999999.99);
trace(999999999999999.9);
trace(9.999999999999998);
trace(0.9999999999999999);
trace(0.000001);
trace(0.00001);
trace(-0.0001234);
trace(0.0000015);
trace(1e-7);
trace(2e-5);
trace(5e-324);
trace(4.35);
trace(0.045);
trace(1.005);
trace(7 / 9);
trace(1 / 7);
trace(Math.PI * 10000000000);
trace(Math.sqrt(2) / 1000);
trace(1 / 0);
trace(-1 / 0);
var x = 0.1;
var sum = 0;
for (var i = 0; i < 10; i++) { sum += x; }
trace(sum);
trace(String(99999999999999.99).length);
trace((99999999999999.99) + "!");
