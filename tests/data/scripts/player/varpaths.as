// Variables reached through paths: slash paths with a colon, dot paths, eval and set with names made
// at run time, and variables of clips made by script.
_root.createEmptyMovieClip("pane", 3);
pane.createEmptyMovieClip("sub", 1);
set("/pane:a", 1);
trace(pane.a);
set("pane.b", 2);
trace(pane.b);
set("/pane/sub:c", 3);
trace(pane.sub.c);
trace(eval("/pane/sub:c"));
trace(eval("pane.sub.c"));
trace(eval("_root.pane.a"));
var n = "dyn";
set(n + "1", "one");
trace(dyn1);
trace(eval(n + "1"));
for (var i = 0; i < 3; i++) set("item" + i, i * i);
trace(item0 + item1 + item2);
trace(eval("item" + 2));
pane.sub.v = "deep";
trace(pane["sub"]["v"]);
trace(_root["pane"].a);
trace(eval("/:n"));
trace(eval("../x"));
trace(typeof eval("nothing.here"));
