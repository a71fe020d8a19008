// versions: 5 6 7
var list = [3, 1, 2];
trace(list.length);
trace(list[0]);
list.push(4);
trace(list.join("-"));
list.sort();
trace(list.join(","));
trace(list.pop());
var o = {x: 1, y: "two"};
trace(o.x);
trace(o["y"]);
o.z = 5;
trace(o.z + o.x);
var n = 0;
for (var key in o) {
    n++;
}
trace(n);
