// Loose equality and ordering between values of different types, typeof of each kind and the not
// operator on texts and numbers. Left out: strict equality (an action this player reports as not
// supported, ending the script) and the global NaN, which is no name of this player.
trace(1 == "1");
trace(0 == "");
trace(null == undefined);
trace(null == 0);
trace("abc" < "abd");
trace("10" < "9");
trace(10 < "9");
trace("a" < 1);
trace(undefined < 1);
trace(null < 1);
trace(true == 1);
trace("true" == true);
var o = {};
var p = o;
trace(o == p);
trace(o == {});
trace(typeof null);
trace(typeof undefined);
trace(typeof 1);
trace(typeof "s");
trace(typeof o);
trace(typeof function() {});
trace(typeof true);
trace(!"");
trace(!"a");
trace(!0);
trace("b" > "B");
trace(1 != "1");
