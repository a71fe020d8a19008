// Conversions between strings, numbers and booleans, and the comparisons that use them. Left out where
// this player's rules decide otherwise than the independent player: an object's text ("Object" here,
// not "[object Object]"), undefined joined to a string in SWF 7 (the empty text here), the exponent
// form of large numbers (1e20 here, not 1e+20) and the type of the global trace function.
var o = new Object();
trace(1 + "2");
trace("3" * "4");
trace(Number(""));
trace(Number(" 12"));
trace(Number("1e3"));
trace(parseInt("12abc"));
trace(parseFloat("3.5xyz"));
trace(1 / 3);
trace(0.1 + 0.2);
trace(-0);
trace(Math.round(2.5));
trace(Math.round(-2.5));
trace(Math.floor(-1.5));
trace(-5 % 3);
trace(true + 1);
trace(null == undefined);
trace(null == 0);
trace("" == 0);
trace("1" == 1);
trace("abc" < "abd");
trace(2 < "10");
trace("2" < "10");
trace(typeof null);
trace(typeof neverSet);
trace(typeof "x");
trace(typeof 1);
trace(typeof o);
trace(!"");
trace(!"a");
trace(Boolean("false"));
trace(1 && "x");
trace(0 || "y");
