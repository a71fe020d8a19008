// versions: 5 6 7
var s = "Hello";
var t = s + ", " + "world";
trace(t);
trace(t.length);
trace(t.toUpperCase());
trace(t.toLowerCase());
trace(t.charAt(1));
trace(t.indexOf("o"));
trace(t.lastIndexOf("o"));
trace(t.substr(7, 3));
trace(t.substring(0, 4));
trace(t.charCodeAt(0));
trace(String.fromCharCode(65, 66));
trace("x" + 1 + 2);
