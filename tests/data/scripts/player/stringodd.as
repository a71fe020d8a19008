// String methods with odd arguments: NaN and undefined positions, starts before the text and past it,
// searches from the ends, multi-character separators, many character codes at once and case changes.
// Left out where this player's rules decide otherwise than the independent player: a position that is
// no whole number (2.7, NaN as a second argument) reads as the method's default here, and indexOf or
// lastIndexOf with a start outside the text give -1 here.
var s = "abcdef";
trace(s.charAt(NaN));
trace(s.charAt(undefined));
trace(s.charAt(2));
trace(s.charAt(-0.5));
trace(s.charCodeAt(0.9));
trace(s.substr(NaN, 2));
trace(s.substr(undefined));
trace(s.substr(-10, 3));
trace(s.substr(-2, -1));
trace(s.substr(6));
trace(s.substr(5, 100));
trace(s.substring(NaN, 3));
trace(s.substring(-5, -1));
trace(s.substring(2, 2));
trace(s.substring(5, 1));
trace(s.slice(NaN));
trace(s.slice(-100, 3));
trace(s.slice(-3, -1));
trace(s.slice(-1, -3));
trace(s.slice(3, 100));
trace(s.indexOf("f", 5));
trace(s.indexOf("bc", 1.5));
trace(s.lastIndexOf("c", 1));
trace(s.lastIndexOf("f"));
var m = "one--two--three----four";
trace(m.split("--"));
trace(m.split("--").length);
trace(m.split("--", 2));
trace(m.split("--", 0).length);
trace(m.split("x"));
trace(m.split("----"));
trace("".split(",").length);
trace(",".split(",").length);
trace("a,b,".split(","));
trace("aXbXc".split("X", 10).length);
trace(String.fromCharCode(72, 101, 108, 108, 111, 44, 32, 119, 111, 114, 108, 100));
trace(String.fromCharCode(65) + String.fromCharCode(66, 67));
trace("MiXeD 123 !?".toUpperCase());
trace("MiXeD 123 !?".toLowerCase());
trace(s.concat(1, 2, "x"));
trace(s.concat());
trace(s.length);
trace("".length);
trace("".charAt(0));
trace("".indexOf(""));
trace("abc".indexOf("", 2));
trace("abc".lastIndexOf("b", 2));
trace("abcabc".lastIndexOf("abc"));
