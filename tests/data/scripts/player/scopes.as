// Function scopes: globals, locals that shadow them, parameters, assignments to undeclared names and this.
// Left out where this player's rules decide otherwise than the independent player: closures (a function
// sees its own locals and the timeline, not the locals of the function that made it), the arguments
// object, and call and apply.
var g = "global";
function readGlobal() {
    return g;
}
trace(readGlobal());
function shadow() {
    var g = "local";
    return g;
}
trace(shadow());
trace(g);
function setsGlobal() {
    implicitGlobal = 5;
}
setsGlobal();
trace(implicitGlobal);
var obj = {v: 9};
obj.get = function() {
    return this.v;
};
trace(obj.get());
var loose = obj.get;
trace(loose());
function paramShadow(g) {
    return g;
}
trace(paramShadow("param"));
trace(paramShadow());
function nested(x) {
    function inner(y) {
        return y * 2;
    }
    return inner(x) + 1;
}
trace(nested(4));
