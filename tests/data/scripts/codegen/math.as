// versions: 4 5 6 7
trace(Math.abs(-4));
trace(Math.max(3, 8));
trace(Math.min(3, 8));
trace(Math.floor(2.7));
trace(Math.ceil(2.2));
trace(Math.round(2.5));
trace(Math.sqrt(16));
trace(Math.pow(2, 10));
var r = Math.random();
if (r >= 0 && r < 1) {
    trace("in range");
}
