// The string functions of SWF 4 and their multibyte forms, on plain and non-ASCII texts.
// (mbsubstring is no function the script compiler knows: it compiles to a call of that name, which this
// player answers with 0, so no case here uses it.)
var s = "Hello";
trace(length(s));
trace(mblength(s));
trace(substring(s, 2, 3));
trace(substring(s, 0, 2));
trace(substring(s, 4, 10));
trace(substring(s, -1, 2));
trace(chr(65));
trace(mbchr(66));
trace(ord("A"));
trace(mbord("B"));
trace(ord(""));
trace(length(""));
trace(length(12345));
trace(substring(12345, 2, 2));
trace(chr(48) add chr(49));
trace("abc" lt "abd");
trace("b" gt "abc");
trace("abc" eq "abc");
trace("abc" ne "abd");
trace("10" le "9");
trace("z" ge "z");
trace(int(3.7));
trace(int(-3.7));
trace(int("12.9"));
