// Strings in other forms: split with no separator, a negative limit or a separator that is the whole
// text, concat of undefined and null, case changes and lengths of accented and CJK texts, and the
// functions of SWF 4 (chr, ord, length, substring). Left out where this player's rules decide otherwise
// than the independent player: the case of characters the SWF 5 code page cannot hold, and mbsubstring,
// which a bare movie does not have (the compiler calls it in the support clip of the editor's preview
// movies). An undefined separator is no separator in both.
trace("a,b".split().length);
trace("a,b".split(undefined).length);
trace("a,b,c".split(",", -1).length);
trace("a,b,c".split(",", 1));
trace("abc".split("", 2));
trace("abc".split("abc").length);
trace("abcabc".split("bc"));
trace("aaa".split("a").length);
trace("x".concat(undefined));
trace("x".concat(null));
trace("é".toUpperCase());
trace("ÀÉÎ".toLowerCase());
trace("straße".toUpperCase());
trace("é".length);
trace("日本語".charAt(1));
trace("日本語".charCodeAt(2));
trace(String.fromCharCode(26085, 26412));
trace("a\tb".length);
trace("line1\nline2".split("\n")[1]);
trace(chr(65));
trace(ord("A"));
trace(length("hello"));
trace(substring("hello", 2, 3));
trace(mblength("日本"));
