// versions: 7
function risky(n) {
    if (n > 1) {
        throw "too big";
    }
    return n;
}
try {
    trace(risky(1));
    trace(risky(5));
    trace("not reached");
} catch (e) {
    trace("caught " + e);
} finally {
    trace("finally");
}
try {
    trace("quiet");
} finally {
    trace("done");
}
