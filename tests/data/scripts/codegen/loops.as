// versions: 4 5 6 7
var i;
var total = 0;
for (i = 0; i < 5; i++) {
    total += i;
}
trace(total);
i = 0;
while (i < 10) {
    i++;
    if (i == 3) continue;
    if (i == 6) break;
    trace("w" + i);
}
i = 3;
do {
    trace("d" + i);
    i--;
} while (i > 0);
if (total > 100) {
    trace("big");
} else if (total == 10) {
    trace("ten");
} else {
    trace("small");
}
