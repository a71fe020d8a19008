// Values joined into texts: undefined, null, booleans, numbers and objects in string concatenation,
// in add, in String() and in comparisons with strings. SWF 5 and 6 only: from SWF 7 the independent
// player writes undefined as "undefined" in texts, this player as the empty text in every version.
var undef;
trace("a" + undef);
trace(undef + "b");
trace("n:" + null);
trace("t:" + true);
trace("f:" + false);
trace("x" + 1.5);
trace("x" + (1 / 3));
trace("x" + -0.0);
trace("a" add undef);
trace("b" add true);
trace(String(undef));
trace(String(null));
trace(String(true));
trace(String(12.50));
trace(Boolean("false"));
trace(Boolean(""));
trace(Boolean("0"));
trace(Boolean(0));
trace(Boolean(1));
trace(Boolean(undef));
trace(Number("  12  "));
trace(undef == "");
trace(undef == "undefined");
trace(true == "true");
trace(true == "1");
trace(false == "");
trace("5" == 5.0);
trace("" + [1, 2]);
trace([1, [2, 3]] + "");
