// Math functions and constants at their usual edges (halves, negatives, empty argument lists) and Date
// fields set from local time, with a month that overflows into the next. Left out: the constants of
// Number, which is no object of this player (its calls are reported as not supported). Math.min() and
// Math.max() without arguments are refused by the compiler, which wants at least one.
trace(Math.round(-2.5));
trace(Math.round(2.5));
trace(Math.floor(-1.5));
trace(Math.ceil(-1.5));
trace(Math.abs(-3));
trace(Math.max(1, 5, 3));
trace(Math.pow(2, 10));
trace(Math.sqrt(-1));
trace(Math.PI);
trace(Math.E);
trace(Math.SQRT2);
trace(Math.LN2);
trace(Math.atan2(1, 1));
trace(Math.sin(0));
trace(Math.cos(Math.PI));
trace(Math.exp(1));
trace(Math.log(10));
var d = new Date(2000, 0, 31, 12, 30, 15, 500);
trace(d.getFullYear());
trace(d.getMonth());
trace(d.getDate());
trace(d.getDay());
trace(d.getHours());
trace(d.getMinutes());
trace(d.getSeconds());
trace(d.getMilliseconds());
d.setMonth(1);
trace(d.getMonth());
trace(d.getDate());
var u = Date.UTC(2000, 0, 1);
trace(u);
var e = new Date(0);
trace(e.getUTCFullYear());
trace(e.getTime());
