// String methods at their edges: substr, slice and substring with odd arguments, split forms and
// character codes.
// Left out where this player's rules decide otherwise than the independent player: charCodeAt outside
// the text (the number 0 here, not NaN) and a boolean joined by concat (its text "1" here).
var s = "abcdef";
trace(s.substr(2));
trace(s.substr(-3));
trace(s.substr(1, 0));
trace(s.substr(1, -1));
trace(s.substr(10));
trace(s.slice(2, -1));
trace(s.slice(-2, 2));
trace(s.slice(4, 2));
trace(s.substring(-1, 2));
trace(s.substring(4));
trace(s.substring(10, 2));
trace(s.indexOf("cd"));
trace(s.indexOf("x"));
trace(s.indexOf("a", 1));
trace(s.lastIndexOf("a"));
trace(s.charCodeAt(2));
trace(s.charAt(-1));
var p = "a,b,,c";
var parts = p.split(",");
trace(parts.length);
trace(parts);
trace(p.split(",", 2));
trace(p.split(";"));
trace("a b c".split(" ").length);
trace(s.toUpperCase().toLowerCase());
trace(s.concat("g", 1));
trace("x".concat());
trace(s.length);
trace(("" + 12345).length);
