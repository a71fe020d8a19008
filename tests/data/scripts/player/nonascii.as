// Texts beyond ASCII: length, case, characters and their codes, searching and cutting, in the movie's
// text encoding of each version.
var s = "héllo wörld";
trace(s);
trace(s.length);
trace(s.toUpperCase());
trace(s.charAt(1));
trace(s.charCodeAt(1));
trace(s.indexOf("w"));
trace(s.substr(1, 3));
trace(s.split("ö").length);
trace(String.fromCharCode(233));
trace("€".length);
trace("€".charCodeAt(0));
var t = "a" + "é";
trace(t.length);
