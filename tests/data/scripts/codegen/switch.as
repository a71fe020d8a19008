// versions: 5 6 7
function name(n) {
    switch (n) {
        case 1:
            return "one";
        case 2:
        case 3:
            return "few";
        default:
            return "many";
    }
}
trace(name(1));
trace(name(3));
trace(name(9));
var k = "b";
switch (k) {
    case "a":
        trace("A");
        break;
    case "b":
        trace("B");
    case "c":
        trace("C");
        break;
    default:
        trace("D");
}
