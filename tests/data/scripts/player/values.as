// Values: what trace shows for each type and how the operators convert.
trace(undefined);
trace(null);
trace(true);
trace(false);
trace(1 + 2);
trace("1" + 2);
trace(7 % 3);
trace(-7 % 3);
trace(5 == "5"); // a text held against a number is compared as a number
trace(null == undefined);
trace(1 < 2);
trace("10" < "9");
trace(-1 >>> 28);
trace(-8 >> 1);
trace(6 & 3);
trace(6 | 3);
trace(6 ^ 3);
trace(1 << 33);
var neverSet;
trace(typeof neverSet);
trace(typeof null);
trace(typeof "s");
trace(typeof 1);
trace(typeof true);
