// Math with the values everyday scripts pass: rounding of halves and negatives, min and max, powers,
// trigonometry at its usual angles.
var v = [2.5, -2.5, 3.49, -0.5, 0.5, 1e-10];
for (var i = 0; i < v.length; i++) {
    trace(Math.round(v[i]) + " " + Math.floor(v[i]) + " " + Math.ceil(v[i]) + " " + Math.abs(v[i]));
}
var two = 2;
var ten = 10;
trace(Math.pow(two, ten));
trace(Math.pow(two, -1));
trace(Math.pow(-8, 1 / 3));
trace(Math.max(two, ten));
trace(Math.min(two, ten));
trace(Math.sqrt(ten * ten));
trace(Math.sin(0));
trace(Math.cos(0));
trace(Math.atan2(1, 1));
trace(Math.exp(1));
trace(Math.log(ten));
trace(Math.floor(Math.PI * 1000));
trace(Math.floor(Math.E * 1000));
trace(Math.SQRT2);
var r = Math.random();
trace(r >= 0 && r < 1);
trace(Math.abs(-0));
trace(Math.round(-0.4));
