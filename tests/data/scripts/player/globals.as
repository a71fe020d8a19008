// Texts of values: undefined and null inside strings, nested arrays, typeof undefined. Left out where this
// player's rules decide otherwise than the independent player: the globals NaN and Infinity and the
// members of Number (none here: reading them reports that they cannot be found), an object's text
// ("Object" here), undefined joined to a string in SWF 7 (the empty text here) and escape and unescape
// (unknown global functions answer 0 here).
trace("is " + undefined);
trace(undefined + "!");
var u;
trace(String(undefined));
trace(String(null));
trace("n=" + null);
trace([1, [2, 3]]);
trace([]);
trace(String([1, 2]));
trace(typeof undefined);
trace(undefined + 1);
trace(null + 1);
trace(true + "");
