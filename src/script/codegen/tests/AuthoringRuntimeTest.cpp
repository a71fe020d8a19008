// Scripts run by the authoring runtime (component, wizard and template scripts): a table of snippets
// with the value and type each gives, over every built-in class and global function, in both numeric
// modes. Where the authoring library's rules differ from the player's, the row says so; the
// library's rule is the one pinned.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptErrorCapture.h"
#include "ScriptFolders.h"
#include "TestSupport.h"
#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVHostServices.h"
#include "authoring/runtime/KVRunLimits.h"
#include "authoring/runtime/KVScope.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"

namespace
{
const char* TypeName(const CKVValue& value)
{
    switch (value.GetType())
    {
    case vtString:
        return "string";
    case vtNumber:
        return "number";
    case vtInteger:
        return "integer";
    case vtBoolean:
        return "boolean";
    case vtObject:
        return "object";
    default:
        return "undefined";
    }
}

// A component script's scope: a fresh host object and the shared global object.
class CAuthoringScript
{
public:
    CAuthoringScript()
        : m_host(MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance())))
    {
        m_scope.Init(m_host, CKVGlobal::GetInstance());
    }

    // The value of the last expression after the statements before it, under a numeric mode (1 from
    // SWF 5 on, 0 for SWF 4's loose rules).
    CKVValue Run(const QString& strSnippet, int nMode, bool* pbOk = nullptr)
    {
        // A bare expression is no statement: its value is assigned, which a statement list yields.
        const qsizetype nLast = strSnippet.lastIndexOf(QLatin1String("; "));
        const QString strScript =
            nLast < 0 ? QStringLiteral("result = ") + strSnippet
                      : strSnippet.left(nLast + 2) + QStringLiteral("result = ") + strSnippet.mid(nLast + 2);
        CScriptSource source(strScript);
        source.Prepare();
        CScriptLexer lexer(&source);
        CScriptHandle tree = ParseScript(lexer, true, false, CScriptEventFlags());
        EXPECT_TRUE(tree) << strScript.toStdString() << ": " << GetScriptError().toStdString();
        CScriptCompileContext ctx;
        ctx.scope = &m_scope;
        ctx.authoring = true;
        CScriptValueModeScope mode{uint8_t(nMode)};
        CKVValue value = tree ? tree->EvaluateIn(ctx) : CKVValue();
        if (pbOk != nullptr)
        {
            *pbOk = ctx.ok;
        }
        ClearScriptError();
        // The text is read while the mode still holds: SWF 4 writes true as 1.
        value.PrepareString();
        return value;
    }

private:
    KVObjectHandle m_host;
    CKVScope m_scope;
};

struct SSnippet
{
    const char* pszScript;
    const char* pszText; // the value's string form
    const char* pszType;
    int nMode = 1;
    const char* pszRule = ""; // which rule the row pins where the player differs
};

void RunTable(const SSnippet* pRows, size_t nRows)
{
    for (size_t i = 0; i < nRows; ++i)
    {
        const SSnippet& row = pRows[i];
        SCOPED_TRACE(std::string(row.pszScript) + " (mode " + std::to_string(row.nMode) + ") " + row.pszRule);
        CAuthoringScript script;
        bool bOk = false;
        const CKVValue value = script.Run(QString::fromUtf8(row.pszScript), row.nMode, &bOk);
        EXPECT_TRUE(bOk);
        EXPECT_EQ(value.ToString().toStdString(), row.pszText);
        EXPECT_STREQ(TypeName(value), row.pszType);
    }
}
} // namespace

TEST(AuthoringRuntime, ObjectFunctionMathTimerAndTextFormat)
{
    const SSnippet rows[] = {
        {"_global", "true", "boolean", 1, "authoring rule: _global is true, not the global object"},
        {"Math.max(3, 7, 5)", "7", "number"},
        {"Math.max()", "", "undefined"},
        {"Math.min(2, 0 / 0)", "2", "number", 1, "a NaN argument never replaces the current value"},
        {"Math.pow(2, -3)", "0.125", "number"},
        {"Math.pow(0, 0)", "1", "number"},
        {"Math.pow(4, 0.5)", "2", "number"},
        {"Math.round(-2.5)", "-2", "number"},
        {"Math.sign(-0.1)", "-1", "integer"},
        {"Math.clamp(5, 10, 0)", "10", "number", 1, "the lower bound wins when the bounds cross"},
        {"Math.approach(10, 0, 0.25)", "2.5", "number"},
        {"Math.distance(0, 0, 3, 4)", "5", "number"},
        {"Math.distancesq(0, 0, 3, 4)", "25", "number"},
        {"Math.sindeg(90)", "1", "number"},
        {"Math.degrees(Math.radians(45))", "45", "number"},
        {"Math.atan2deg(1, 1)", "45", "number"},
        {"Math.log10(1000)", "3", "number"},
        // Sums whose value is whole come back as integers from the addition, whatever their parts were.
        {"Math.abs(-1.5) + Math.ceil(1.2) + Math.floor(1.8) + Math.sqrt(9)", "7.5", "number"},
        {"Math.exp(0) + Math.log(1) + Math.cos(0) + Math.sin(0) + Math.tan(0)", "2", "integer"},
        {"Math.acos(1) + Math.asin(0) + Math.atan(0) + Math.atan2(0, 1)", "0", "integer"},
        {"Math.acosdeg(0) + Math.asindeg(1) + Math.atandeg(1)", "225", "integer"},
        {"Math.cosdeg(0) + Math.tandeg(0)", "1", "integer"},
        {"Math.randomRange(2, 2)", "2", "number"},
        {"Math.randomInt(1)", "0", "integer", 1, "truncated toward zero, so never n itself"},
        {"r = Math.random(); r >= 0 && r <= 1", "true", "boolean"},
        {"Math.sign(0 / 0)", "0", "integer"},
        {"Math.foo(1)", "", "undefined"},
        {"r = Math.random(6); r >= 0 && r <= 6 && r == int(r)", "true", "boolean"},
        {"Math.chance(0)", "false", "boolean"},
        {"Timer.ticks() >= 0", "true", "boolean"},
        {"Timer.other()", "", "undefined"},
        {"o = new Object(); o.x = 1; o.hasOwnProperty('x')", "true", "boolean"},
        {"o = new Object(); o.hasOwnProperty('toString')", "false", "boolean"},
        {"o = new Object(); o.propertyIsEnumerable('constructor')", "false", "boolean"},
        {"o = new Object(); o.x = 1; o.propertyIsEnumerable('x')", "true", "boolean"},
        {"o = new Object(); o.toString()", "[object Object]", "string"},
        {"o = new Object(); o.valueOf() == o", "true", "boolean"},
        {"o = {a: 1, b: 'x'}; o.b", "x", "string"},
        {"Object.prototype == Math.prototype", "true", "boolean"},
        {"Array.prototype == Object.prototype", "false", "boolean"},
        {"Array.prototype.__proto__ == Object.prototype", "true", "boolean"},
        {"Function.prototype == Object.prototype", "false", "boolean", 1,
         "Function keeps a prototype of its own"},
        {"Function.prototype.__proto__ == Object.prototype", "true", "boolean"},
        {"Function(1)", "", "undefined", 1, "a class called as a function gives undefined"},
        {"Object.call(1)", "", "undefined", 1, "call and apply call nothing"},
        {"Object.apply(1)", "", "undefined"},
        {"t = new TextFormat(); t.font = 'Arial'; t.font", "Arial", "string"},
        {"t = new TextFormat(); typeof(t)", "object", "string"},
        {"String.fromCharCode(72, 105)", "Hi", "string"},
        {"String.chr(65)", "A", "string"},
        {"String.substring('hello', 2, 3)", "ell", "string", 1, "the String function counts from 1"},
    };
    RunTable(rows, std::size(rows));
}

TEST(AuthoringRuntime, ArrayMethodsAndSortFlags)
{
    const SSnippet rows[] = {
        {"a = new Array(); a[5] = 'x'; a.length", "6", "integer"},
        {"a = new Array(); a[5] = 'x'; a.join()", ",,,,,x", "string"},
        {"a = []; a['07'] = 's'; a['0x7'] + a[7]", "ss", "string", 1, "07, 0x7 and 7 name one element"},
        {"['a', 'b', 'c'].slice(0, 3).join()", "a,b,c", "string"},
        {"['a', 'b', 'c'].slice(0).join()", "a,b,c", "string"},
        {"['a', 'b', 'c'].slice(-1).join()", "c", "string"},
        {"['a', 'b', 'c'].slice(5).join()", "c", "string", 1, "a start past the end is the last index"},
        {"['a', 'b', 'c'].slice(2, 1).length", "0", "integer"},
        {"a = ['a', 'b', 'c']; b = a.splice(1, 1); b.join() + '|' + a.join() + '|' + a.length", "b|a,c|2",
         "string"},
        {"a = ['a', 'b', 'c']; a.splice(1, 0, 'x', 'y'); a.join()", "a,x,y,b,c", "string"},
        {"a = [1, 2, 3]; a.push(4, 5)", "5", "integer"},
        {"a = [1, 2, 3]; a.push()", "3", "integer"},
        {"a = [1, 2]; a[4] = 5; a.pop(); x = a.pop(); typeof(x) + a.length", "undefined4", "string"},
        {"[1].indexOf(true)", "0", "integer"},
        {"[1].indexOf('1')", "-1", "integer", 1, "indexOf converts no string"},
        {"[1, 2, 1].lastIndexOf(1)", "2", "integer"},
        {"[1, 2, 1].indexOf(1, 1)", "2", "integer"},
        {"a = [10, 9, 100]; a.sort(16); a.join()", "9,10,100", "string"},
        {"a = [10, 9, 100]; a.sort(Array.NUMERIC | Array.DESCENDING); a.join()", "100,10,9", "string"},
        {"a = ['b', 'a', 'C']; a.sort(); a.join()", "C,a,b", "string"},
        {"a = ['b', 'a', 'C']; a.sort(Array.CASEINSENSITIVE); a.join()", "a,b,C", "string"},
        {"a = ['b', 'a', 'C']; a.sort(Array.CASEINSENSITIVE | Array.DESCENDING); a.join()", "C,b,a",
         "string"},
        {"a = [2, 1]; a.sort(Array.UNIQUESORT | Array.RETURNINDEXEDARRAY)", "", "undefined"},
        {"Array.NUMERIC + Array.RETURNINDEXEDARRAY + Array.UNIQUESORT", "28", "integer"},
        {"a = [2, 1]; a.sortOn('x'); a.join()", "2,1", "string", 1, "sortOn changes nothing"},
        {"a = [1, 2, 3]; a.reverse(); a.join()", "3,2,1", "string"},
        {"a = [1, 2, 3]; a.length = 0; a.push(9); a.join()", "1,2,3,9", "string", 1,
         "assigning length leaves the element count"},
        {"a = [1, 2, 3]; a.shift() + '|' + a.join()", "1|2,3", "string"},
        {"a = [1, 2]; a.unshift(0) + '|' + a.join()", "3|0,1,2", "string"},
        {"[1, 2].concat([3], 4).join()", "1,2,3,4", "string"},
        {"[1, 2].join('-')", "1-2", "string"},
        {"[1, 2].toString()", "1,2", "string"},
    };
    RunTable(rows, std::size(rows));
}

TEST(AuthoringRuntime, StringMethodsAndValueMethods)
{
    const SSnippet rows[] = {
        {"'abcdef'.substring(4, 1)", "bcd", "string"},
        {"'abcdef'.substring(2)", "cdef", "string"},
        {"'abc'.charAt(5)", "", "undefined", 1, "authoring rule: the player gives the empty text"},
        {"'abc'.charCodeAt(5)", "0", "integer", 1, "authoring rule: the player gives NaN"},
        {"'abc'.charCodeAt(1)", "98", "integer"},
        {"'abc'.slice(-2)", "bc", "string"},
        {"'abc'.slice(2, 1)", "", "string"},
        {"'abc'.substr(-1, 5)", "c", "string"},
        {"'abc'.substr(1, 0)", "", "string"},
        {"'aXbXc'.split('X').length", "3", "integer"},
        {"'aXbXc'.split('X', 2).join()", "a,b", "string"},
        {"''.split('X').length", "0", "integer", 1, "authoring rule: the player gives one empty element"},
        {"'abc'.split('').join('-')", "a-b-c", "string"},
        {"'abc'.split()[0]", "true", "boolean", 1, "authoring rule: no separator gives the element true"},
        {"'aaa'.lastIndexOf('aa')", "0", "integer", 1, "authoring rule: matches do not overlap"},
        {"'ab'.indexOf('')", "0", "integer"},
        {"'ab'.indexOf('abc')", "-1", "integer"},
        {"'abcabc'.indexOf('c', 3)", "5", "integer"},
        {"(255).toString(16)", "ff", "string"},
        {"(255).toString(1)", "", "undefined"},
        {"(-1).toString(16)", "ffffffff", "string"},
        {"(255).toString(10)", "255", "string"},
        {"'abc'.toScript()", "\"abc\"", "string"},
        {"'abc'.valueOf()", "abc", "string"},
        {"(5).concat('x')", "", "undefined", 1, "string methods answer on strings only"},
        {"'ab'.concat(1, true)", "ab1true", "string"},
        {"'\\t a \\n'.trim()", "a", "string"},
        {"'  a '.trimLeft() + '|'", "a |", "string"},
        {"'  a '.trimRight() + '|'", "  a|", "string"},
        {"'AbC'.toLowerCase() + 'AbC'.toUpperCase()", "abcABC", "string"},
        {"'abc'.length()", "3", "integer"},
        {"'abc'.mblength()", "3", "integer"},
        {"'abc'.ord()", "97", "integer"},
        {"''.mbord()", "0", "integer"},
    };
    RunTable(rows, std::size(rows));
}

TEST(AuthoringRuntime, GlobalFunctions)
{
    const SSnippet rows[] = {
        {"abs(-2)", "2", "number"},
        {"max(1, 5)", "5", "number"},
        {"ticks() >= 0 && getTimer() >= 0", "true", "boolean"},
        {"getVersion()", "BRIVO 4,0,0,0", "string"},
        {"length('abc')", "3", "integer"},
        {"substr('hello', 1, 2)", "el", "string"},
        {"charAt('abc', 1)", "b", "string"},
        {"chr(65) + mbchr(66)", "AB", "string"},
        {"fromCharCode(72, 105)", "Hi", "string"},
        {"substring('hello', 0, 2)", "he", "string", 1, "index 0 counts as 1"},
        {"Number('0x1F')", "31", "integer"},
        {"Number('-010')", "-8", "integer", 1, "authoring rule: a leading 0 reads octal"},
        {"Number('0.5')", "0.5", "number"},
        {"Number('010.5')", "10.5", "number"},
        {"Number(true)", "true", "boolean", 1, "authoring rule: a boolean stays a boolean"},
        {"parseInt('0x1F')", "31", "integer"},
        {"parseInt('012')", "10", "integer"},
        {"parseInt('ff', 16)", "255", "integer"},
        {"parseInt('12', 1)", "12", "integer", 1, "a radix outside 2 to 36 reads as 10"},
        {"parseFloat('3.5x')", "3.5", "number"},
        {"parseFloat(2)", "2", "integer"},
        {"isNaN('abc')", "true", "boolean"},
        {"isNaN('12')", "false", "boolean"},
        {"isFinite('12')", "true", "boolean"},
        {"int('3.7')", "3", "integer"},
        {"int(-3.7)", "-3", "integer"},
        {"Boolean(1)", "true", "boolean"},
        {"String(12)", "", "undefined", 1,
         "authoring rule: the name finds the String class first, and a class called as a function gives "
         "undefined"},
        {"toString(true)", "true", "string"},
        {"targetPath(5)", "5", "string"},
        {"toString(255, 16)", "ff", "string"},
        {"toString(12)", "12", "string"},
        {"readTextFile()", "", "string"},
        {"writeTextFile('only a path')", "", "string"},
        {"makeThumbnail()", "false", "boolean"},
        {"_app == null", "true", "boolean", 1, "no application object outside the program"},
        {"unknownFunction(1)", "", "undefined"},
        // The keyword new is the global function new called with the class: a bare instance of it, whose
        // constructor arguments are evaluated but not used; anything that is no class gives undefined.
        {"typeof new Object()", "object", "string"},
        {"new Array(1, 2).length", "0", "integer", 1, "authoring rule: new makes a bare instance"},
        {"new(Array).length", "0", "integer"},
        {"typeof new TextFormat()", "object", "string"},
        {"typeof new unknownClass()", "undefined", "string"},
        {"typeof new (5)", "undefined", "string"},
        {"FileSpec.getName('C:\\\\dir\\\\file.txt')", "file", "string"},
    };
    RunTable(rows, std::size(rows));
}

TEST(AuthoringRuntime, NumericModesConvertTextTheirOwnWay)
{
    const SSnippet rows[] = {
        {"abs('12abc')", "NaN", "number", 1, "strict: the whole text must be a number"},
        {"abs('12abc')", "12", "number", 0, "loose: the number at the start of the text"},
        {"toString(true)", "true", "string", 1},
        {"toString(true)", "1", "string", 0, "SWF 4 writes true as 1"},
        {"'5'.concat(true)", "5true", "string", 1},
        {"'5'.concat(true)", "51", "string", 0},
        {"Math.max('3x', 2)", "NaN", "number", 1},
        {"Math.max('3x', 2)", "3", "number", 0},
        {"Number('12abc')", "NaN", "number", 0, "Number reads strictly in both modes"},
        {"parseFloat('3.5x')", "3.5", "number", 0},
    };
    RunTable(rows, std::size(rows));
}

// Numbers become text as the player writes them, so that what a component script builds reads as the
// movie shows it; the conversions of text to numbers follow the authoring library's own rules.
TEST(AuthoringRuntime, NumbersReadAsThePlayerWritesThem)
{
    const SSnippet rows[] = {
        {"1.5e-7", "1.5e-7", "number"},
        {"1.5e-7", "1.5e-7", "number", 0},
        {"0.000001", "1e-6", "number"},
        {"0.00001", "0.00001", "number"},
        {"-0.000123", "-0.000123", "number"},
        {"1e15", "1e15", "number"},
        {"123456789012345678", "1.23456789012346e17", "number"},
        {"1 / 3", "0.333333333333333", "number"},
        {"2 / 3", "0.666666666666667", "number"},
        {"'x' + 1.5e-7", "x1.5e-7", "string"},
        {"a = [0.00001, 1e21]; a.join()", "0.00001,1e21", "string"},
        {"(0.000001).toString(10)", "1e-6", "string"},
        {"Math.ceil(-0.5)", "0", "number", 1, "a negative zero writes as 0"},
        {"'x' + Math.ceil(-0.5)", "x0", "string"},
        {"1 / 0", "Infinity", "number"},
        {"Math.asin('t')", "NaN", "number", 1, "the text is no number"},
        {"Math.asin('t')", "0", "number", 0, "SWF 4 reads the number at the start of the text, none is 0"},
        {"parseInt('x')", "0", "integer", 1, "authoring rule: the integer read so far, none is 0"},
        {"Number('')", "0", "number", 1, "authoring rule: the empty text reads as 0"},
    };
    RunTable(rows, std::size(rows));
}

TEST(AuthoringRuntime, StringFunctionWithoutItsStringAbandonsTheEvaluation)
{
    CAuthoringScript script;
    bool bOk = true;
    script.Run(QStringLiteral("length()"), 1, &bOk);
    EXPECT_FALSE(bOk);
}

TEST(AuthoringRuntime, FileSpecFunctions)
{
    struct SCase
    {
        const char* pszCall;
        const char* pszExpected;
    };
    // Paths written with backslashes, as component scripts write them.
    const SCase cases[] = {
        {"getDrive(p)", "C:"},
        {"getPath(p)", "\\dir\\"},
        {"getName(p)", "file"},
        {"getExtension(p)", ".txt"},
        {"getNameAndExtension(p)", "file.txt"},
        {"getDrivePathAndName(p)", "C:\\dir\\file"},
        {"getDriveAndPath(p)", "C:\\dir\\"},
        {"setExtension(p, 'png')", "C:\\dir\\file.png"},
        {"setExtension(p, '.png')", "C:\\dir\\file.png"},
        {"setExtension(p, '')", "C:\\dir\\file"},
        {"setName(p, 'new')", "C:\\dir\\filenew.txt"},
        {"setNameIfUndefined(p, 'new')", "C:\\dir\\file.txt"},
        {"setNameIfUndefined('C:\\\\dir\\\\', 'new')", "C:\\dir\\new"},
        {"setPath(p, '/other/sub')", "C:\\other\\sub\\file.txt"},
        {"setPath(p, 'other/sub')", "C:other\\sub\\file.txt"},
        {"setDriveAndPath('file.txt', 'D:/x')", "D:\\x\\file.txt"},
        {"setNameAndExtension(p, 'a.b')", "C:\\dir\\a.b"},
        {"setNameAndExtension(p, 'a')", "C:\\dir\\a"},
        {"setExtensionIfUndefined('C:\\\\dir\\\\file', 'png')", "C:\\dir\\file.png"},
        {"makeRelative('C:\\\\Dir\\\\a\\\\b.txt', 'c:\\\\dir')", "a\\b.txt"},
        {"makeRelative('C:\\\\Dir\\\\a\\\\b.txt', 'D:\\\\x')", "C:\\Dir\\a\\b.txt"},
        {"makeAbsolute('a\\\\b.txt', 'C:\\\\dir')", "C:\\dir\\a\\b.txt"},
        {"makeAbsolute('..\\\\b.txt', 'C:\\\\dir\\\\sub')", "C:\\dir\\b.txt"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszCall);
        CAuthoringScript script;
        const QString strScript =
            QStringLiteral("p = 'C:\\\\dir\\\\file.txt'; FileSpec.") + QString::fromUtf8(c.pszCall);
        const CKVValue value = script.Run(strScript, 1);
        EXPECT_TRUE(value.IsString());
        EXPECT_EQ(value.ToString().toStdString(), c.pszExpected);
    }
    CAuthoringScript script;
    EXPECT_TRUE(script.Run(QStringLiteral("FileSpec.getName()"), 1).IsUndefined());
    EXPECT_TRUE(script.Run(QStringLiteral("FileSpec.setName('a')"), 1).IsUndefined());
    EXPECT_TRUE(script.Run(QStringLiteral("FileSpec.other('a', 'b')"), 1).IsUndefined());
}

TEST(AuthoringRuntime, ScopeTextsRunThroughTheEvaluator)
{
    KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    CKVScope scope;
    scope.Init(host, CKVGlobal::GetInstance());
    bool bOk = false;
    scope.ExecuteScript(QStringLiteral("a = [3, 1, 2]; a.sort(); s = a.join('');"), bOk);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(host->GetPropertyValue(QStringLiteral("s"), true).ToString(), QStringLiteral("123"));
    EXPECT_EQ(scope.EvaluateExpression(QStringLiteral("s.length()"), bOk).ToInteger(), 3);
    EXPECT_TRUE(bOk);
}

// The global functions that reach outside the script, as a component script calls them: text and
// variables files in a folder of the test's own, a temporary folder, and the shell, player, browser,
// thumbnail and trace calls, which go to the program (here the runtime's stand-in that does nothing).
TEST(AuthoringRuntime, FileShellAndTraceFunctions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bztest::CAllowedScriptFolder allowed(dir.path());
    const std::string strDir = dir.path().toStdString() + "/";
    const std::pair<std::string, SSnippet> rows[] = {
        {"writeTextFile('D:a.txt', 'one\\ntwo')", {nullptr, "one\ntwo", "string"}},
        {"readTextFile('D:a.txt')", {nullptr, "onetwo", "string", 1, "the lines come back joined"}},
        {"readTextFile('D:missing.txt')", {nullptr, "", "string"}},
        {"writeTextFile('D:none/a.txt', 'x')",
         {nullptr, "x", "string", 1, "a file that cannot be made is skipped"}},
        {"o = new Object(); o.b = 'x y'; o.a = 1; writeVars('D:v.txt', o) == o",
         {nullptr, "true", "boolean"}},
        {"v = readVars('D:v.txt'); v.a + '|' + v.b", {nullptr, "1|x y", "string"}},
        {"typeof(readVars('D:missing.txt'))", {nullptr, "object", "string"}},
        {"shellOpen('a.txt', 'D:')", {nullptr, "", "undefined"}},
        {"shellEdit('a.txt')", {nullptr, "", "undefined"}},
        {"shellExplore('D:')", {nullptr, "", "undefined"}},
        {"openInPlayer('m.swf', 2)", {nullptr, "", "undefined"}},
        {"openInBrowser('p.html')", {nullptr, "", "undefined"}},
        {"makeThumbnail('i.png')", {nullptr, "false", "boolean", 1, "without the program nothing is made"}},
        {"trace('x', 1)", {nullptr, "x,1", "string"}},
    };
    for (const auto& [strScript, row] : rows)
    {
        std::string strRun = strScript;
        for (size_t at = strRun.find("D:"); at != std::string::npos;
             at = strRun.find("D:", at + strDir.size()))
        {
            strRun.replace(at, 2, strDir);
        }
        SSnippet snippet = row;
        snippet.pszScript = strRun.c_str();
        RunTable(&snippet, 1);
    }
    TakePendingKVTrace();
    // Only the files the scripts named were made; the missing folder was not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("v.txt")}));

    // A temporary folder is new each time and private to the user.
    CAuthoringScript script;
    const QString strFolder = script.Run(QStringLiteral("createTemporaryFolder()"), 1).ToString();
    ASSERT_FALSE(strFolder.isEmpty());
    const QFileInfo info(strFolder.chopped(1));
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QString strSecond = script.Run(QStringLiteral("createTemporaryFolder()"), 1).ToString();
    EXPECT_NE(strSecond, strFolder);
    QDir(strFolder).removeRecursively();
    QDir(strSecond).removeRecursively();
}

// A movie's scripts run while the user works and while the program exports: a script that loops, grows
// its texts or arrays without end, or starts scripts within scripts stops at the bounds of its run
// with a message in its error report, and nothing after that runs. Small bounds keep the test quick.
TEST(AuthoringRuntime, ScriptsStopAtTheBoundsOfTheirRun)
{
    SKVRunLimits small;
    small.nMaxWork = 20000;
    small.nMaxBytes = int64_t(1) << 20;
    small.nMaxDepth = 4;
    const SKVRunLimits previous = SetKVRunLimits(small);
    struct SCase
    {
        const char* name;
        const char* pszScript;
        const char* pszMessage;
    };
    const SCase cases[] = {
        {"an endless loop", "n = 0; while (true) { n++; }", "more work than one script may do"},
        {"loops inside loops share the budget", "for (;;) { for (i = 0; i < 100; i++) { n = i; } }",
         "more work"},
        {"a text that doubles", "s = 'x'; while (true) { s = s + s; }", "passed 1 MB"},
        {"a text grown with +=", "s = 'x'; while (true) { s += s; }", "passed 1 MB"},
        {"an element far past the largest array", "a = []; a[2000000000] = 1;", "passed 1 MB"},
        {"an array of one long text joined",
         "s = 'x'; for (i = 0; i < 10; i++) s += s; a = []; for (i = 0; i < 600; i++) a.push(s); t = "
         "a.join('');",
         "passed 1 MB"},
        {"an array that doubles", "a = [1]; while (true) { a = a.concat(a); }", "passed 1 MB"},
        {"objects without end", "o = {}; while (true) { o = {next: o, a: 1, b: 2}; }", "passed 1 MB"},
        {"scripts within scripts", "again();", "more than 4 levels deep"},
        {"an array that holds itself, as text", "a = [1]; a.push(a); s = a.join(',');",
         "more than 4 levels deep"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
        // again() runs the script that calls it once more, as a method of the program can.
        host->SetProperty(
            QStringLiteral("again"),
            CKVValue(MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(),
                                                        [](CKVScope* pScope, std::vector<CKVValue>&)
                                                        {
                                                            bool bInner = false;
                                                            pScope->ExecuteScript(QStringLiteral("again();"),
                                                                                  bInner);
                                                            return CKVValue();
                                                        }))),
            false);
        CKVScope scope;
        scope.Init(host, CKVGlobal::GetInstance());
        bztest::CCapturedScriptErrors errors;
        bool bOk = true;
        scope.ExecuteScript(QString::fromUtf8(c.pszScript) + QStringLiteral(" after = 1;"), bOk);
        EXPECT_FALSE(bOk);
        EXPECT_TRUE(errors.aLines.join(u'\n').contains(QString::fromUtf8(c.pszMessage)))
            << errors.aLines.join(u'\n').toStdString();
        EXPECT_TRUE(host->GetPropertyValue(QStringLiteral("after"), true).IsUndefined());
        // The next run starts with a budget of its own.
        EXPECT_EQ(scope.EvaluateExpression(QStringLiteral("1 + 1"), bOk).ToInteger(), 2);
        EXPECT_TRUE(bOk);
        ClearScriptError();
    }
    SetKVRunLimits(previous);
}

// The bounds the program runs with stop the doubling text that once took 12 GB at some hundred MB.
TEST(AuthoringRuntime, TheProgramsBoundsStopADoublingText)
{
    KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    CKVScope scope;
    scope.Init(host, CKVGlobal::GetInstance());
    bztest::CCapturedScriptErrors errors;
    bool bOk = true;
    scope.ExecuteScript(QStringLiteral("s = 'x'; while (true) { s = s + s; }"), bOk);
    EXPECT_FALSE(bOk);
    EXPECT_LE(host->GetPropertyValue(QStringLiteral("s"), true).ToString().size(), kMaxKVText);
    EXPECT_TRUE(errors.aLines.join(u'\n').contains(QStringLiteral("passed 256 MB")));
    ClearScriptError();
}
