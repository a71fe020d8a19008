// Methods called on the empty string: it is a string like any other, so split, indexOf and the rest
// answer for it (they do not look for a clip method of that name).
var esEmpty = "";
trace(esEmpty.split(",").length);
trace(esEmpty.split(",")[0] == "");
trace(esEmpty.split("").length);
trace(esEmpty.toUpperCase() == "");
trace(esEmpty.indexOf("a"));
trace(esEmpty.lastIndexOf("a"));
trace(esEmpty.charAt(0) == "");
trace(esEmpty.substr(0, 3) == "");
trace(esEmpty.concat("x", 1));
trace(esEmpty.length);
var esParts = "".split(";");
esParts.push("added");
trace(esParts.join("|"));
var esWords = "".concat("one two").split(" ");
trace(esWords.length);
