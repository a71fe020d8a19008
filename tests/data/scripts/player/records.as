// Objects as records and dictionaries: members added, replaced, deleted and tested, names with numbers,
// typeof of each kind, and objects held in arrays.
var o = new Object();
o.name = "box";
o["size"] = 3;
o[1] = "one";
trace(o.name);
trace(o["name"]);
trace(o.size + 1);
trace(o[1]);
trace(o["1"]);
delete o.size;
trace(o.size);
trace(typeof o.size);
trace(typeof o);
trace(typeof o.name);
trace(typeof 1);
trace(typeof "1");
trace(typeof true);
trace(typeof null);
trace(typeof undefined);
trace(typeof trace);
function F() {
}
trace(typeof F);
trace(typeof new F());
var list = [{v: 1}, {v: 2}];
trace(list[1].v);
list[0].v = 9;
trace(list[0].v + list[1].v);
var k = "dyn";
o[k + "amic"] = 5;
trace(o.dynamic);
var nested = {inner: {deep: {value: "found"}}};
trace(nested.inner.deep.value);
nested.inner.deep.value = "changed";
trace(nested["inner"]["deep"].value);
trace(o.missing);
