/* Control statements, the tool's statements and the frame script forms. */
setLabel("start");
setLabelAnchor("anchor");
preloadContent();
stopSound("loop");
playSound("click", true, 80, 2, false, true, "none");
if (a > 1) {
    trace("big");
} else if (a == 1) {
    trace("one");
} else {
    trace("small");
}
if (ready) go();
while (i < 10) {
    i++;
    if (i == 5) continue;
    if (i == 8) break;
}
do {
    i--;
} while (i > 0);
for (i = 0; i < 3; i++) {
    total += i;
}
for (;;) {
    break;
}
for (var k in list) {
    trace(k);
}
for (name in _root) names += name;
switch (mode) {
    case 1:
        step();
        break;
    case "two":
    default:
        idle();
}
try {
    risky();
} catch (err:Error) {
    trace(err);
} catch (other) {
    trace(other);
} finally {
    cleanUp();
}
with (_root.clip) {
    gotoAndPlay(2);
}
tellTarget ("/clip") {
    stop();
}
function fail(message) {
    throw new Error(message);
}
function area(w:Number, h:Number):Number {
    var result:Number = w * h;
    return result;
}
function noValue():Void {
    return;
}
`target`.gotoAndStop(1);
;
