// Dates made from a time in milliseconds: today's times are far beyond a 32-bit integer, and a date made
// from another date's time, or moved with setTime, holds the same instant. Left out where this player's
// rules decide otherwise than the independent player: dates from 2038 on (their seconds no longer fit a
// signed 32-bit number, and such a date reads as 1900 here) and fractions of a millisecond (dropped here).
var dmNoon = Date.UTC(2000, 5, 15, 12, 30, 45, 250);
trace(dmNoon);
var dmA = new Date(dmNoon);
trace(dmA.getTime());
trace(dmA.getUTCFullYear());
trace(dmA.getUTCMonth());
trace(dmA.getUTCDate());
trace(dmA.getUTCDay());
trace(dmA.getUTCHours());
trace(dmA.getUTCMinutes());
trace(dmA.getUTCSeconds());
trace(dmA.getUTCMilliseconds());
var dmB = new Date(dmA.getTime());
trace(dmB.getTime() == dmA.getTime());
var dmC = new Date(0);
dmC.setTime(dmNoon + 86400000);
trace(dmC.getUTCDate());
trace(dmC.getTime() - dmA.getTime());
dmC.setTime(1234567890123);
trace(dmC.getTime());
trace(dmC.getUTCFullYear());
var dmE = new Date("1000000000000");
trace(dmE.getTime());
trace(Date.UTC(2026, 11, 16) - Date.UTC(2026, 0, 1));
