// The built-in objects as the player answers them: Math, Array, Object, Color and Date, the string and Key
// methods, and the script functions, prototypes and paths around them. Each case is a small script compiled
// by the code generator (arguments are variables, so that the compiler leaves the calls to the player), the
// trace lines it prints and the first script message it reports, if any.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "ScriptCorpus.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

using namespace acttest;

namespace
{
struct SScriptCase
{
    const char* pName;
    int nVersion;
    const char* pScript;
    QStringList aTrace;
    const char* pMessage = nullptr; // the start of the first message; none expected when null
};

SScriptRunResult RunScript(const char* pScript, int nVersion)
{
    SScriptMovieResult c = CompileScriptMovie(QString::fromUtf8(pScript), nVersion);
    EXPECT_TRUE(c.bOk) << c.aErrors.join(u'\n').toStdString();
    Bytes frame = Tag(12, Bytes(c.actions.begin(), c.actions.end()));
    SScriptRunRequest req;
    req.nFrames = 1;
    return RunSwfScripts(Movie(uint8_t(nVersion), {TracePrelude(nVersion), frame, ShowFrame()}), req);
}

void RunCases(const std::vector<SScriptCase>& aCases)
{
    for (const SScriptCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SScriptRunResult r = RunScript(c.pScript, c.nVersion);
        EXPECT_EQ(r.aTrace.join(u'|').toStdString(), c.aTrace.join(u'|').toStdString());
        if (!c.pMessage)
        {
            EXPECT_TRUE(r.aMessages.isEmpty()) << r.aMessages.join(u'|').toStdString();
            continue;
        }
        ASSERT_FALSE(r.aMessages.isEmpty());
        EXPECT_TRUE(r.aMessages[0].startsWith(QString::fromUtf8(c.pMessage))) << r.aMessages[0].toStdString();
    }
}

// The local time zone of the test: UTC+10 without daylight saving, so that the Date cases do not depend
// on the machine's.
class CTimeZone
{
public:
    explicit CTimeZone(const char* pZone)
    {
        const char* pOld = std::getenv("TZ");
        m_bHadOld = pOld != nullptr;
        if (pOld)
        {
            m_strOld = pOld;
        }
        setenv("TZ", pZone, 1);
        tzset();
    }
    ~CTimeZone()
    {
        if (m_bHadOld)
        {
            setenv("TZ", m_strOld.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_bHadOld = false;
    std::string m_strOld;
};
} // namespace

TEST(BuiltinObjects, MathFunctions)
{
    RunCases({
        {"max of a text and a number is NaN", 6, "var a = 'a'; trace(Math.max(a, 3));", {"NaN"}},
        {"max of equal values", 6, "var a = 2; trace(Math.max(a, 2)); trace(Math.min(a, 2));", {"2", "2"}},
        {"round takes the floor of x + 0.5",
         6,
         "var a = -2.5; trace(Math.round(a)); trace(Math.round(-a));",
         {"-2", "3"}},
        {"isNaN and isFinite answer booleans",
         6,
         "var a = 'abc'; trace(Math.isNaN(a)); trace(Math.isFinite(a)); trace(Math.isFinite(1 + 1));",
         {"true", "false", "true"}},
        {"trigonometry",
         6,
         "var z = 0; trace(Math.sin(z)); trace(Math.cos(z)); trace(Math.atan(z)); trace(Math.tan(z));",
         {"0", "1", "0", "0"}},
        {"random stays within 0 and 1",
         6,
         "var ok = true; for (var i = 0; i < 50; i++) { var r = Math.random(); if (r < 0 || r > 1) ok = "
         "false; }"
         " trace(ok);",
         {"true"}},
    });
}

TEST(BuiltinObjects, StringCaseChangesEachCharacterAlone)
{
    RunCases({
        {"sharp s has no upper case of its own",
         6,
         "var a = 'straße'; var b = a.toUpperCase(); trace(b); trace(b.length);",
         {"STRAßE", "6"}},
        {"sharp s in a SWF 7 movie", 7, "var a = 'ß'; trace(a.toUpperCase().length);", {"1"}},
        {"accented and other alphabets both ways",
         6,
         "var a = 'ÀÉÎ αβγ абв'; trace(a.toLowerCase()); trace(a.toUpperCase());",
         {"àéî αβγ абв", "ÀÉÎ ΑΒΓ АБВ"}},
        {"ligatures and titlecase letters keep their length",
         7,
         "var a = 'ŉ ǆ ﬀ'; var b = a.toUpperCase(); trace(b); trace(b.length);",
         {"ŉ Ǆ ﬀ", "5"}},
    });
}

// Key.getCode answers the virtual-key code of the last key pressed and Key.getAscii the code the press
// gave the player: a typed character's own code, the player's key code for an editing key (1 for left).
// Key.isDown answers whether a key is held now: from its key-down until its key-up.
TEST(BuiltinObjects, KeyMethodsAnswerTheKeysPressedAndHeld)
{
    const struct
    {
        const char* pName;
        const char* pEvents; // played after the first frame
        const char* pTrace;  // what the second frame traces: code, ascii, A and left held
    } kCases[] = {
        {"no key yet", "", "0 0 --"},
        {"a letter held",
         R"({"type": "KeyDown", "key": {"Char": "a"}}, {"type": "TextInput", "codepoint": "a"})", "65 97 A-"},
        {"a letter pressed and let go",
         R"({"type": "KeyDown", "key": {"Char": "a"}}, {"type": "KeyUp", "key": {"Char": "a"}})", "65 97 --"},
        {"a digit", R"({"type": "KeyDown", "key": {"Char": "7"}}, {"type": "TextInput", "codepoint": "7"})",
         "55 55 --"},
        {"space", R"({"type": "KeyDown", "key": "Space"})", "32 32 --"},
        {"an arrow held", R"({"type": "KeyDown", "key": "ArrowLeft"})", "37 1 -L"},
        {"escape", R"({"type": "KeyDown", "key": "Escape"})", "27 19 --"},
        {"the later of two keys",
         R"({"type": "KeyDown", "key": "Home"}, {"type": "KeyDown", "key": "Enter"})", "13 13 --"},
        {"two keys held, one let go",
         R"({"type": "KeyDown", "key": {"Char": "a"}}, {"type": "KeyDown", "key": "ArrowLeft"},)"
         R"( {"type": "KeyUp", "key": {"Char": "a"}})",
         "37 1 -L"},
    };
    const int nVersion = 6;
    SScriptMovieResult c = CompileScriptMovie(
        QStringLiteral("trace(Key.getCode() + ' ' + Key.getAscii() + ' ' + (Key.isDown(65) ? 'A' : '-') + "
                       "(Key.isDown(Key.LEFT) ? 'L' : '-'));"),
        nVersion);
    ASSERT_TRUE(c.bOk) << c.aErrors.join(u'\n').toStdString();
    Bytes frame = Tag(12, Bytes(c.actions.begin(), c.actions.end()));
    const QByteArray movie =
        Movie(uint8_t(nVersion), {TracePrelude(nVersion), frame, ShowFrame(), frame, ShowFrame()}, 2);
    for (const auto& k : kCases)
    {
        SCOPED_TRACE(k.pName);
        SScriptRunRequest req;
        req.nFrames = 2;
        QString strError;
        ASSERT_TRUE(ParseScriptRunInput(QByteArray("[") + k.pEvents + "]", &req.aInput, &strError))
            << strError.toStdString();
        SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace.join(u'|').toStdString(), std::string("0 0 --|") + k.pTrace);
    }
}

TEST(BuiltinObjects, ArrayConstructorElementsAndMethods)
{
    RunCases({
        {"new Array(3) has three undefined elements",
         6,
         "var n = 3; var a = new Array(n); trace(a.length); trace(typeof a[0]);",
         {"3", "undefined"}},
        {"a text that reads as an integer counts too", 6, "var a = new Array('3'); trace(a.length);", {"3"}},
        {"any other single argument is the element",
         6,
         "var a = new Array('a'); trace(a.length); trace(a);",
         {"1", "a"}},
        {"setting element 5 grows the array with empty texts",
         6,
         "var a = []; a[5] = 1; trace(a.length); trace(typeof a[0]); trace(a);",
         {"6", "string", ",,,,,1"}},
        {"deleting an element keeps the length",
         6,
         "var a = [1, 2, 3]; delete a[1]; trace(a.length); trace(typeof a[1]);",
         {"3", "undefined"}},
        {"element names must be canonical",
         6,
         "var a = [7]; a['01'] = 5; trace(a.length); trace(a['01']);",
         {"1", "5"}},
        {"slice",
         6,
         "var a = [1, 2, 3, 4, 5]; trace(a.slice(-2)); trace(a.slice(1, 1).length); trace(a.slice(1, 3));",
         {"4,5", "0", "2,3"}},
        {"splice removes and inserts",
         6,
         "var a = ['a', 'b', 'c', 'd']; var r = a.splice(1, 2, 'x'); trace(r); trace(a);",
         {"b,c", "a,x,d"}},
        {"splice with a start alone removes to the end",
         6,
         "var a = [1, 2, 3, 4]; var r = a.splice(1); trace(r); trace(a); r = a.splice(-1); trace(r);"
         " trace(a);",
         {"2,3,4", "1", "1", ""}},
        {"sort compares texts by code",
         6,
         "var a = ['b', 'a', 'C', '10', '9']; a.sort(); trace(a);",
         {"10,9,C,a,b"}},
        {"sortOn compares a member",
         6,
         "var a = [{k: 'b'}, {k: 'a'}]; a.sortOn('k'); trace(a[0].k); trace(a[1].k);",
         {"a", "b"}},
        {"join", 6, "var a = [1, 2]; trace(a.join()); trace(a.join(' + '));", {"1,2", "1 + 2"}},
        {"push, pop, shift and unshift",
         6,
         "var a = []; trace(a.push(1, 2)); trace(a.unshift(0)); trace(a); trace(a.shift()); trace(a.pop());"
         " trace(a); trace(typeof [].pop());",
         {"2", "3", "0,1,2", "0", "2", "1", "undefined"}},
        {"reverse and concat",
         6,
         "var a = [1, 2]; a.reverse(); trace(a); trace(a.concat([3, 4], 5));",
         {"2,1", "2,1,3,4,5"}},
        {"arrays are objects",
         6,
         "var a = [1]; trace(typeof a); trace(a instanceof Object);",
         {"object", "true"}},
    });
}

TEST(BuiltinObjects, ObjectConstructorMembersAndPrototypes)
{
    RunCases({
        {"new Object(5) is reported and yields the number",
         6,
         "var n = 5; var o = new Object(n); trace(o);",
         {"5"},
         "Function or method Object has a bad value for one of the values between the ()"},
        {"new Object(obj) yields that very object",
         6,
         "var a = {x: 1}; var b = new Object(a); trace(a == b);",
         {"true"}},
        {"toString of functions and objects",
         6,
         "function f() {}\n var o = {}; trace(f.toString()); trace(o.toString());",
         {"[type Function]", "[Object object]"}},
        {"member names ignore case and blanks",
         7,
         "var o = {}; o.Name = 1; trace(o.NAME); o['  name '] = 2; trace(o.name);",
         {"1", "2"}},
        {"a chain of three prototypes",
         6,
         "var c = {z: 7}; var b = {}; b.__proto__ = c; var d = {}; d.__proto__ = b; trace(d.z);",
         {"7"}},
        {"a prototype cycle is reported and the member missing",
         6,
         "var o = {}; o.__proto__ = o; trace(o.missing);",
         {"undefined"},
         "__proto__ cycle detected"},
        {"two objects with equal members differ",
         6,
         "var a = {x: 1}; var b = {x: 1}; trace(a == b);",
         {"false"}},
        {"unsupported Object methods are reported",
         6,
         "var o = {}; o.watch('x');",
         {},
         "ERROR: watch is not supported in the internal player"},
    });
}

TEST(BuiltinObjects, ScriptFunctionsAndConstructors)
{
    RunCases({
        {"new links the object after the body ran",
         6,
         "function P() { this.x = 1; trace(this.__proto__ == P.prototype); }\n P.prototype.y = 2;"
         " var made = new P(); trace(made.x + made.y); trace(made.__proto__ == P.prototype);"
         " trace(made.constructor == P);",
         {"false", "3", "true", "true"}},
        {"new yields the object even when the body returns a value",
         6,
         "function Q() { return 5; }\n var q = new Q(); trace(typeof q);",
         {"object"}},
        {"a function value called through a variable",
         6,
         "var g = function(x) { return x * 2; }; var h = g; trace(h(21));",
         {"42"}},
        {"methods see their object as this",
         6,
         "var o = {v: 4}; o.get = function() { return this.v; };"
         " trace(o.get());",
         {"4"}},
        {"an unknown class is reported and gives null",
         6,
         "var n = new Nothing(); trace(n);",
         {"null"},
         "ERROR: Unknown class 'Nothing'"},
        {"an unknown global function gives 0 silently", 6, "trace(nothing(1));", {"0"}},
    });
}

TEST(BuiltinObjects, ColorsOfClips)
{
    RunCases({
        {"setRGB keeps the low three bytes; getRGB is a text",
         6,
         "_root.createEmptyMovieClip('mc', 1); var c = new Color(mc); var v = 0x12345678; c.setRGB(v);"
         " trace(c.getRGB()); trace(typeof c.getRGB());",
         {"0x345678", "string"}},
        {"getTransform of the identity",
         6,
         "_root.createEmptyMovieClip('mc', 1); var c = new Color(mc); var t = c.getTransform();"
         " trace([t.aa, t.ab, t.ra, t.rb, t.ga, t.gb, t.ba, t.bb]);",
         {"100,0,100,0,100,0,100,0"}},
        {"setTransform sets the terms it is given",
         6,
         "_root.createEmptyMovieClip('mc', 1); var c = new Color(mc); c.setTransform({ra: 50, rb: 10});"
         " var t = c.getTransform(); trace(t.ra); trace(t.rb); trace(t.ga);",
         {"50", "10", "100"}},
        {"a second Color shares the clip's transform",
         6,
         "_root.createEmptyMovieClip('mc', 1); var c = new Color(mc); var d = new Color(c); c.setRGB(255);"
         " trace(d.getRGB());",
         {"0x0000ff"}},
        {"setRGB of a text that is no integer is reported",
         6,
         "_root.createEmptyMovieClip('mc', 1); var c = new Color(mc); c.setRGB(0x10); var w = 'abc';"
         " c.setRGB(w); trace(c.getRGB());",
         {"0x000010"},
         "Function or method setRGB has a bad value"},
        {"a Color of a number is reported",
         6,
         "var n = 5; var c = new Color(n);",
         {},
         "Function or method Color has a bad value"},
    });
}

TEST(BuiltinObjects, DatesReadAndSet)
{
    CTimeZone zone("AEST-10");
    RunCases({
        {"a date of milliseconds",
         6,
         "var n = 1000; var d = new Date(n); trace(d.getTime()); trace(d.getMilliseconds());"
         " trace(d.getUTCSeconds());",
         {"1000", "0", "1"}},
        {"a negative time wraps its milliseconds",
         6,
         "var n = -1; var d = new Date(n); trace(d.getMilliseconds());",
         {"65535"}},
        {"the epoch in UTC",
         6,
         "var z = 0; var d = new Date(z); trace(d.getUTCDay()); trace(d.getUTCFullYear()); "
         "trace(d.getUTCHours());"
         " trace(d.getHours()); trace(d.getTimezoneOffset());",
         {"4", "1970", "0", "10", "-600"}},
        {"local fields of the constructor",
         6,
         "var y = 2026; var d = new Date(y, 11, 12, 16, 57, 35); trace(d.getFullYear()); trace(d.getMonth());"
         " trace(d.getDate()); trace(d.getDay()); trace(d.getHours()); trace(d.getUTCHours());",
         {"2026", "11", "12", "6", "16", "6"}},
        {"years below 1900 count from 1900",
         6,
         "var y = 99; var d = new Date(y, 0, 1); trace(d.getFullYear());",
         {"1999"}},
        {"the date text",
         6,
         "var y = 2026; var d = new Date(y, 11, 12, 16, 57, 35); trace(d);",
         {"Sat Dec 12 16:57:35 GMT+1000 2026"}},
        {"setMilliseconds is not normalised",
         6,
         "var z = 0; var d = new Date(z); d.setMilliseconds(1500); trace(d.getMilliseconds()); "
         "trace(d.getTime());",
         {"1500", "1500"}},
        {"setDate(0) is the last day of the month before",
         6,
         "var y = 2026; var d = new Date(y, 2, 15); d.setDate(0); trace(d.getMonth()); trace(d.getDate());",
         {"1", "28"}},
        {"local and UTC setters keep the other fields",
         6,
         "var y = 2026; var d = new Date(y, 5, 1, 12); d.setHours(d.getHours()); trace(d.getHours());"
         " d.setUTCHours(0); trace(d.getHours()); d.setMinutes(90); trace(d.getHours()); "
         "trace(d.getMinutes());",
         {"12", "10", "11", "30"}},
        {"setFullYear and setYear",
         6,
         "var y = 2026; var d = new Date(y, 5, 1); d.setFullYear(2000, 0, 2); trace(d.getFullYear());"
         " trace(d.getMonth()); trace(d.getDate()); d.setYear(99); trace(d.getFullYear());"
         " d.setYear(2010); trace(d.getFullYear());",
         {"2000", "0", "2", "1999", "2010"}},
        {"UTC gives the milliseconds of its fields",
         6,
         "var y = 1970; trace(Date.UTC(y, 0, 2));",
         {"86400000"}},
        {"a date after 2038 keeps its fields",
         6,
         "var y = 2040; var d = new Date(y, 0, 1, 12); trace(d.getFullYear()); trace(d.getDay());"
         " trace(d.getUTCHours()); trace(d);",
         {"2040", "0", "2", "Sun Jan 1 12:00:00 GMT+1000 2040"}},
        {"a date before 1970 keeps its fields",
         6,
         "var y = 1969; var d = new Date(y, 11, 31, 23); trace(d.getFullYear()); trace(d.getDay());"
         " trace(d.getUTCHours()); trace(d.getTimezoneOffset());",
         {"1969", "3", "13", "-600"}},
        {"a date before 1970 reads BAD DATE",
         6,
         "var n = -5000; var d = new Date(0); d.setTime(n); trace(d);",
         {"BAD DATE"}},
        {"getYear is not supported",
         6,
         "var d = new Date(); trace(d.getYear());",
         {"null"},
         "ERROR: getYear is not supported in the internal player"},
    });
}

// In a zone with daylight saving a date keeps the clock time it was made with, and its offset and text
// are those of its own season.
TEST(BuiltinObjects, DatesOfBothSeasonsInAZoneWithDaylightSaving)
{
    CTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    RunCases({
        {"a summer date",
         6,
         "var y = 2001; var d = new Date(y, 6, 4, 12, 30); trace(d.getHours()); trace(d.getUTCHours());"
         " trace(d.getTimezoneOffset()); trace(d);",
         {"12", "16", "240", "Wed Jul 4 12:30:00 GMT-0400 2001"}},
        {"a winter date",
         6,
         "var y = 2001; var d = new Date(y, 0, 15, 3); trace(d.getHours()); trace(d.getUTCHours());"
         " trace(d.getTimezoneOffset()); trace(d);",
         {"3", "8", "300", "Mon Jan 15 03:00:00 GMT-0500 2001"}},
        {"a summer date set in winter",
         6,
         "var y = 2001; var d = new Date(y, 0, 15, 3); d.setMonth(6); trace(d.getHours());"
         " trace(d.getTimezoneOffset());",
         {"3", "240"}},
    });
}

TEST(BuiltinObjects, PathsAndProperties)
{
    RunCases({
        {"$version in the level's own timeline", 6, "trace($version);", {"BRIVO 6,0,0,0"}},
        {"$version in a nested clip is not found",
         6,
         "_root.createEmptyMovieClip('mc', 1); trace(mc.$version);",
         {"undefined"},
         "ERROR: Cannot find '$version'"},
        {"SWF 6 names ignore case",
         6,
         "_root.createEmptyMovieClip('Ball', 1); _root.createEmptyMovieClip('ball', 2); ball.v = 1; Ball.v = "
         "2;"
         " trace(ball.v);",
         {"2"}},
        {"SWF 7 names are exact",
         7,
         "_root.createEmptyMovieClip('Ball', 1); _root.createEmptyMovieClip('ball', 2); ball.v = 1; Ball.v = "
         "2;"
         " trace(ball.v);",
         {"1"}},
        {"a negative scale is kept by the script",
         6,
         "_root.createEmptyMovieClip('mc', 1); mc._xscale = -100; trace(mc._xscale); mc._rotation = 370;"
         " trace(mc._rotation);",
         {"-100", "10"}},
        {"dot and slash paths",
         6,
         "_root.createEmptyMovieClip('a', 1); a.createEmptyMovieClip('b', 1); a.b.v = 3; "
         "trace(_level0.a.b.v);"
         " trace(eval('/a/b:v')); trace(a.b._target); trace(targetPath(a.b));",
         {"3", "3", "/a/b", "_level0.a.b"}},
        {"a missing variable is reported by name",
         6,
         "trace(nothing);",
         {"undefined"},
         "ERROR: Cannot find 'nothing'"},
        {"a jump to the lowest frame number goes nowhere",
         6,
         "var f = '-2147483648'; gotoAndStop(f); trace(_currentframe);",
         {"1"}},
        {"a missing target is reported",
         6,
         "tellTarget('nowhere') { stop(); }",
         {},
         "ERROR: Cannot find target 'nowhere'"},
    });
}

namespace
{
// A class whose prototype gets an accessor property through addProperty: the getter and setter convert
// between Celsius (the member c) and Fahrenheit (the property f), and trace when they run. A loop then
// registers the same kind of property three times on a plain object.
const char kAccessorScript[] =
    "function Temp() { this.c = 10; }\n"
    "Temp.prototype.getF = function() { trace('get'); return this.c * 9 / 5 + 32; };\n"
    "Temp.prototype.setF = function(v) { trace('set ' + v); this.c = (v - 32) * 5 / 9; };\n"
    "var r = Temp.prototype.addProperty('f', Temp.prototype.getF, Temp.prototype.setF);\n"
    "trace(r);\n"
    "var t = new Temp();\n"
    "trace(t.f);\n"
    "t.f = 212;\n"
    "trace(t.c);\n"
    "trace(t.f);\n"
    "var o = {};\n"
    "for (var i = 0; i < 3; i++) { o.addProperty('p' + i, Temp.prototype.getF, null); }\n"
    "trace('end');\n";

// This player has no accessor properties: addProperty is one of the Object methods it reports as not
// supported, returning undefined. The property name then stays an ordinary member, so the assignment
// stores 212 and the member c keeps its value.
const QStringList kAccessorTraceHere = {"undefined", "undefined", "10", "212", "end"};
// The independent player runs the getter on each read and the setter on the assignment.
const QStringList kAccessorTraceIndependent = {"true", "get", "50", "set 212", "100", "get", "212", "end"};

QByteArray AccessorMovie(int nVersion)
{
    const SScriptMovieResult c = CompileScriptMovie(QString::fromLatin1(kAccessorScript), nVersion);
    EXPECT_TRUE(c.bOk) << c.aErrors.join(u'\n').toStdString();
    return Movie(uint8_t(nVersion),
                 {TracePrelude(nVersion), Tag(12, Bytes(c.actions.begin(), c.actions.end())), ShowFrame()});
}
} // namespace

// addProperty is reported with the not-supported message, once for the four calls, and the script goes
// on to its end.
TEST(BuiltinObjects, AddPropertyIsReportedAndTheScriptGoesOn)
{
    for (int nVersion : {6, 7})
    {
        SCOPED_TRACE(nVersion);
        SScriptRunRequest req;
        req.nFrames = 1;
        const SScriptRunResult r = RunSwfScripts(AccessorMovie(nVersion), req);
        EXPECT_EQ(r.aTrace.join(u'|').toStdString(), kAccessorTraceHere.join(u'|').toStdString());
        const QString strNotSupported =
            QStringLiteral("ERROR: addProperty is not supported in the internal player");
        qsizetype nReports = 0;
        for (const QString& strMessage : r.aMessages)
        {
            nReports += strMessage.startsWith(strNotSupported) ? 1 : 0;
        }
        EXPECT_EQ(nReports, 1) << r.aMessages.join(u'|').toStdString();
        ASSERT_FALSE(r.aMessages.isEmpty());
        EXPECT_TRUE(r.aMessages[0].startsWith(strNotSupported)) << r.aMessages[0].toStdString();
        EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
    }
}

// Whatever this player does not have is reported once per name for the whole run of a movie: calls in a
// loop, in later frames and after the movie looped add nothing, while each other missing name gets its
// own message. A new run of the movie hears it all again.
TEST(BuiltinObjects, EachMissingNameIsReportedOncePerRun)
{
    const char* kScript =
        "var o = {};\n"
        "var d = new Date(0);\n"
        "for (var i = 0; i < 3; i++) { o.watch('a', null); d.getYear(); o.watch('b', null); }\n"
        "o.unwatch('a');\n"
        "trace('frame');\n";
    const SScriptMovieResult c = CompileScriptMovie(QString::fromLatin1(kScript), 6);
    ASSERT_TRUE(c.bOk) << c.aErrors.join(u'\n').toStdString();
    const Bytes frame = Tag(12, Bytes(c.actions.begin(), c.actions.end()));
    // The script runs in both frames, and the two-frame movie loops in a run of five frames.
    const QByteArray movie = Movie(6, {TracePrelude(6), frame, ShowFrame(), frame, ShowFrame()}, 2);
    const QStringList aOnce = {QStringLiteral("ERROR: watch is not supported in the internal player"),
                               QStringLiteral("ERROR: getYear is not supported in the internal player"),
                               QStringLiteral("ERROR: unwatch is not supported in the internal player")};
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        SCOPED_TRACE(nRun);
        SScriptRunRequest req;
        req.nFrames = 5;
        const SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace.join(u' ').toStdString(), "frame frame frame frame frame");
        ASSERT_EQ(r.aMessages.size(), aOnce.size()) << r.aMessages.join(u'|').toStdString();
        for (qsizetype n = 0; n < aOnce.size(); ++n)
        {
            EXPECT_TRUE(r.aMessages[n].startsWith(aOnce[n])) << r.aMessages[n].toStdString();
        }
    }
}

// The same movie in the independent player runs the accessors; the lines that do not pass through them
// (the member the assignment leaves and the end) are the same in both players.
TEST(BuiltinObjectsOracle, AddPropertyRunsTheAccessorsInTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (int nVersion : {6, 7})
    {
        SCOPED_TRACE(nVersion);
        const bztest::SOracleResult o =
            bztest::RunOracle(QStringLiteral("trace"), AccessorMovie(nVersion), {"--frames", "1"});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        EXPECT_EQ(o.aLines.join(u'|').toStdString(), kAccessorTraceIndependent.join(u'|').toStdString());
        EXPECT_EQ(o.aLines.last(), kAccessorTraceHere.last());
        EXPECT_EQ(o.aLines.at(6), kAccessorTraceHere.at(3));
    }
}
