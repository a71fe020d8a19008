// versions: 6 7
// Constant expressions fold to what the player computes from the same values at run time.
trace("1" == 1);
trace(true == "1");
trace("1" === 1);
trace(null == 0);
trace("" == 0);
trace(!"");
trace(!undefined);
trace("" ? "yes" : "no");
trace(-1 >>> 0);
trace(~4294967296);
trace(4294967295 | 0);
trace(1e10 | 0);
var n:Number = 3.7;
trace(n | 0);
n ^= 0;
trace(n);
var r = Math.random() * 10 | 0;
trace(r == Math.floor(r));
function counted() {
    trace("counted");
    return 2;
}
trace(0 * counted());
