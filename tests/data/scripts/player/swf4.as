// Scripts as SWF 4 movies hold them: variables by name and by path, the string functions, int and eval.
// The multi-byte string functions are left out: the compiler calls them in the support clip of the
// editor's preview movies, which a bare movie does not have.
var s = "Flash four";
trace(length(s));
trace(substring(s, 1, 5));
trace(chr(65));
trace(ord("a"));
trace(int(9.99));
trace(int("12.5"));
n = 3;
set("v" + n, "built");
trace(eval("v3"));
trace(v3);
set("/:rootVar", 42);
trace(eval("/:rootVar"));
trace(_root.rootVar);
i = 0;
total = 0;
while (i < 5) {
    total = total + i;
    i = i + 1;
}
trace(total);
if ("abc" eq "abc") {
    trace("same");
}
if ("abc" lt "abd") {
    trace("less");
}
trace("a" add "b");
trace(1 + 2);
trace("7" * 2);
trace(10 % 4);
trace(!0);
trace(2 > 1 and 1 > 2);
trace(2 > 1 or 1 > 2);
tellTarget ("/") {
    trace(rootVar);
}
