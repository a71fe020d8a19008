// delete: of members in a loop over them, its value, of members already gone, of array elements and of
// variables.
var o = {a: 1, b: 2, c: 3, d: 4};
for (var k in o) {
    delete o[k];
}
var left = 0;
for (var k2 in o) {
    left++;
}
trace(left);
var p = {x: 1};
trace(delete p.x);
trace(delete p.x);
trace(p.x);
var q = {y: 1};
var r = delete q.y;
trace(r);
trace(typeof q.y);
var arr = [1, 2, 3];
trace(delete arr[1]);
trace(arr.length);
var gone = 5;
trace(delete gone);
trace(delete gone);
