// String methods called on a literal: characters and their codes, searching, the three ways of cutting
// a piece, splitting (the empty separator cuts single characters from SWF 6 only), case and concat.
// Left out where this player's rules decide otherwise than the independent player: charCodeAt past
// the end (0 here, NaN there) and String objects made by new (String is reported as not supported).
var s = "Hello World";
trace(s.length);
trace(s.charAt(1));
trace(s.charAt(20));
trace(s.charCodeAt(0));
trace(s.indexOf("o"));
trace(s.indexOf("o", 5));
trace(s.lastIndexOf("o"));
trace(s.indexOf(""));
trace(s.substr(-5));
trace(s.substr(2, 3));
trace(s.substring(5, 2));
trace(s.substring(-1, 3));
trace(s.slice(-5, -1));
trace(s.slice(3));
trace(s.split(" "));
trace(s.split("o").length);
trace(s.split(""));
trace(s.split());
trace(s.toUpperCase());
trace(s.toLowerCase());
trace(String.fromCharCode(72, 105));
trace(s.concat("!", 1));
trace("a,b,,c".split(","));
trace("abc".split("", 2));
trace(s.substr(3, -1));
trace(length("abc"));
trace("x".toString());
