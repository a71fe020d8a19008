// Everyday script lines: counters, string building, loops over arrays and objects as records.
var score = 0;
for (var i = 1; i <= 10; i++) {
    score += i * 10;
}
trace("Score: " + score);
var msg = "";
for (var j = 0; j < 5; j++) {
    msg += j;
    if (j < 4) {
        msg += "-";
    }
}
trace(msg);
var people = [{name: "Ann", age: 31}, {name: "Bob", age: 25}];
for (var k = 0; k < people.length; k++) {
    trace(people[k].name + " is " + people[k].age);
}
var total = 0;
var prices = [1.5, 2.25, 3];
for (var m = 0; m < prices.length; m++) {
    total += prices[m];
}
trace(total);
trace(total.toString());
trace(Math.round(total * 100) / 100);
trace(Math.floor(7 / 2));
trace(7 / 2);
trace(10 / 4 * 2);
trace(2147483647 + 1);
trace(-2147483648 - 1);
trace(4294967295);
trace(0.1 * 3);
trace(1e-7);
trace(123456789);
trace(1234567890123);
trace(-0.5);
trace(100 / 3);
trace(2 * 0.5);
trace(1 - 0.9);
var w = 0;
while (w < 3) {
    w++;
}
trace(w);
do {
    w--;
} while (w > 0);
trace(w);
var word = "level";
var reversed = "";
for (var n = word.length - 1; n >= 0; n--) {
    reversed += word.charAt(n);
}
trace(reversed == word);
var grid = [];
for (var r = 0; r < 3; r++) {
    grid[r] = [];
    for (var c2 = 0; c2 < 3; c2++) {
        grid[r][c2] = r * c2;
    }
}
trace(grid[2][2]);
trace(grid.length);
var lookup = {};
lookup["key one"] = 1;
lookup.keyTwo = 2;
trace(lookup["key one"] + lookup["keyTwo"]);
switch (score) {
    case 550:
        trace("five fifty");
        break;
    default:
        trace("other");
}
var t = score > 500 ? "high" : "low";
trace(t);
trace(score++ + " " + score);
trace(--score);
trace(typeof score);
var flag = false;
flag = !flag;
trace(flag);
trace(flag && score > 0);
trace(String(score).length);
trace(("x" + 5 + 5));
trace(5 + 5 + "x");
