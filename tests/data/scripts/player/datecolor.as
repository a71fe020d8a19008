// Date and Color methods beyond the everyday ones: the UTC setters and the carries past their fields'
// ends, setTime, Date.UTC, and a clip's colour through setRGB, setTransform with some keys only and two
// Color objects of one clip. Left out where this player's rules decide otherwise than the independent
// player: setUTCMilliseconds(1500) keeps 1500 milliseconds without carrying into the seconds, and
// setTime(-1) stores 0 seconds with the remainder -1 wrapped to 65535 milliseconds.
var d = new Date(0);
d.setUTCFullYear(2001);
trace(d.getTime());
d.setUTCMonth(13);
trace(d.getUTCFullYear() + "-" + d.getUTCMonth());
d.setUTCDate(31);
trace(d.getUTCMonth() + "/" + d.getUTCDate());
d.setUTCHours(25);
trace(d.getUTCDate() + " " + d.getUTCHours());
d.setUTCMinutes(61);
trace(d.getUTCHours() + ":" + d.getUTCMinutes());
d.setUTCSeconds(3599);
trace(d.getUTCMinutes() + ":" + d.getUTCSeconds());
d.setUTCMilliseconds(250);
trace(d.getUTCSeconds() + "." + d.getUTCMilliseconds());
d.setTime(86400000 * 365);
trace(d.getUTCFullYear() + " " + d.getUTCDay());
d.setTime(86400000 * 31 + 1);
trace(d.getUTCFullYear() + " " + d.getUTCMonth() + " " + d.getUTCDate() + " " + d.getUTCMilliseconds());
trace(Date.UTC(2000, 0, 1));
trace(Date.UTC(1970, 0, 1, 0, 0, 1));
var e = new Date(Date.UTC(2024, 1, 29));
trace(e.getUTCDay());
trace(e.getTime() - Date.UTC(2024, 1, 28));
_root.createEmptyMovieClip("swatch", 1);
var c = new Color(swatch);
c.setRGB(0x123456);
var t = c.getTransform();
trace(t.rb + " " + t.gb + " " + t.bb + " " + t.ra + " " + t.aa);
c.setTransform({rb: -20, ab: 30});
t = c.getTransform();
trace(t.rb + " " + t.gb + " " + t.ab + " " + t.aa);
c.setTransform({ra: 0, ga: 0, ba: 0, aa: 50});
t = c.getTransform();
trace(t.ra + " " + t.ga + " " + t.ba + " " + t.aa + " " + t.rb);
var c2 = new Color(swatch);
t = c2.getTransform();
trace(t.aa + " " + t.rb);
c2.setRGB(0x010203);
trace(c.getTransform().bb);
