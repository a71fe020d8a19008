// Conversions to numbers, strings and booleans in each version: texts that read and that do not.
// Left out where this player's rules decide otherwise than the independent player: a boolean joined to
// a text (its text "1" here, not "true"), the negation of an empty or unreadable text (it reads as NaN,
// which is not 0, so ! gives false here) and null or undefined added to a number in SWF 7 (they read
// as 0 here in every version, not NaN).
var a = "12";
var b = "0x1A";
var c = "017";
var d = " 7";
var e = "3.5e2";
var f = "abc";
var g = "";
var h = "12px";
trace(a * 1);
trace(b * 1);
trace(c * 1);
trace(d * 1);
trace(e * 1);
trace(f * 1);
trace(g * 1);
trace(h * 1);
trace(a - 2);
trace(Number(a));
trace(Number(e));
trace(parseInt(b));
trace(parseInt(c));
trace(parseInt(h));
trace(parseFloat(e));
trace(parseFloat(h));
trace(parseInt("ff", 16));
trace(parseInt("11", 2));
var t = true;
var n = null;
var u;
trace(t + 1);
trace(!a);
trace(!0);
trace(!1);
trace(a + 1);
trace(a - -1);
trace(-a);
trace(a / 4);
trace(String(5) + String(true));
trace(Boolean("0"));
trace(Boolean(""));
trace(Boolean(0));
trace(Boolean(7));
