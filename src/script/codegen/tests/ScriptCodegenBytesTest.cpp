// Exact action bytes of the code generator for the constructs whose layout players depend on: the
// constant pool, branch layouts of conditionals and loops, the for-in register use, the SWF 4 forms
// (string pushes without a pool, Add in place of Increment, Less in place of Less2) and the URL and
// load actions.

#include <QFile>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"
#include "swf/writer/Swf.h"

namespace
{
struct SBytesCase
{
    const char* pszName;
    const char* pszScript;
    int nSwfVersion;
    const char* pszActions; // the DoAction body, hex
};

// ConstantPool 0x88, Push 0x96 (08 = pool index, 07 = integer, 00 = string, 02 = null, 04 = register),
// GetVariable 0x1C, SetVariable 0x1D, If 0x9D and Jump 0x99 (signed offsets from the next action).
const SBytesCase kCases[] = {
    {"constant pool in first-use order, then Add2", "x = a + b;", 7,
     "88 08 00 03 00 78 00 61 00 62 00"
     " 96 04 00 08 00 08 01 1C 96 02 00 08 02 1C 47 1D 00"},
    {"SWF 4 has no pool: names are pushed as strings and added with Add", "x = a + b;", 4,
     "96 03 00 00 78 00 96 03 00 00 61 00 1C 96 03 00 00 62 00 1C 0A 1D 00"},
    // negated condition, If over the statement (17 bytes: a push, CallFunction, Pop).
    {"if: Not of the condition branches over the body", "if (a) trace(1);", 7,
     "88 0A 00 02 00 61 00 74 72 61 63 65 00"
     " 96 02 00 08 00 1C 12 9D 02 00 11 00"
     " 96 0C 00 07 01 00 00 00 07 01 00 00 00 08 01 3D 17 00"},
    // L0: condition, Not, If to the end (+15); body; Jump back to L0 (-36).
    {"while: condition first, Jump back to it", "while (i < 3) i++;", 7,
     "88 04 00 01 00 69 00"
     " 96 02 00 08 00 1C 96 05 00 07 03 00 00 00 48 12 9D 02 00 0F 00"
     " 96 04 00 08 00 08 00 1C 50 1D 99 02 00 DC FF 00"},
    {"SWF 4 while: Less and i = i + 1", "while (i < 3) i++;", 4,
     "96 03 00 00 69 00 1C 96 03 00 00 33 00 0F 12 9D 02 00 1A 00"
     " 96 03 00 00 69 00 96 03 00 00 69 00 1C 96 03 00 00 31 00 0A 1D 99 02 00 D2 FF 00"},
    // Enumerate2; L0: StoreRegister 0, Push null, Equals2, If to the end; k = register 0; body; Jump L0.
    {"for-in: names through register 0 until null", "for (k in o) trace(k);", 7,
     "88 0C 00 03 00 6F 00 6B 00 74 72 61 63 65 00"
     " 96 02 00 08 00 1C 55 87 01 00 00 96 01 00 02 49 9D 02 00 1F 00"
     " 96 04 00 08 01 04 00 1D 96 02 00 08 01 1C 96 07 00 07 01 00 00 00 08 02 3D 17"
     " 99 02 00 D3 FF 00"},
    // x op= 1 reads x, shifts it and stores it back: >>= with BitRShift 0x64, which keeps the sign, and
    // >>>= with BitURShift 0x65, which fills with zeros.
    {"x >>= 1: BitRShift", "x >>= 1;", 7,
     "88 04 00 01 00 78 00 96 04 00 08 00 08 00 1C 96 05 00 07 01 00 00 00 64 1D 00"},
    {"x >>>= 1: BitURShift", "x >>>= 1;", 7,
     "88 04 00 01 00 78 00 96 04 00 08 00 08 00 1C 96 05 00 07 01 00 00 00 65 1D 00"},
    // A zero-terminated text cannot hold a character 0: it ends there, and the pool keeps its two texts.
    {"a string with the escape \\0 ends at it in the pool", "trace(\"a\\0b\");", 7,
     "88 0A 00 02 00 61 00 74 72 61 63 65 00 96 09 00 08 00 07 01 00 00 00 08 01 3D 17 00"},
    {"a string with the escape \\0 ends at it in a SWF 4 push", "x = \"a\\0b\";", 4,
     "96 03 00 00 78 00 96 03 00 00 61 00 1D 00"},
    // GetURL2 0x9A (flags byte: bits 0-1 the method, 0x40 the target is a clip's path, 0x80 variables)
    // takes the URL and the target off the stack and leaves nothing there: no Pop follows it.
    {"loadMovieNum: the URL, the level's one text, GetURL2 0", "loadMovieNum(\"a.swf\", 2);", 4,
     "96 07 00 00 61 2E 73 77 66 00 96 09 00 00 5F 6C 65 76 65 6C 32 00 9A 01 00 00 00"},
    {"getURL of a URL and a window known at run time", "getURL(u, w);", 4,
     "96 03 00 00 75 00 1C 96 03 00 00 77 00 1C 9A 01 00 00 00"},
    {"unloadMovieNum of a level known at run time: \"_level\" and the level joined", "unloadMovieNum(n);", 6,
     "88 0C 00 03 00 00 5F 6C 65 76 65 6C 00 6E 00 96 06 00 08 00 08 01 08 02 1C 21 9A 01 00 40 00"},
    {"loadMovieTarget: the target is a clip's path, 0x40", "loadMovieTarget(\"a.swf\", \"one\");", 4,
     "96 07 00 00 61 2E 73 77 66 00 96 05 00 00 6F 6E 65 00 9A 01 00 40 00"},
    {"loadVariablesTarget with POST: 0x80, 0x40 and method 2", "loadVariablesTarget(\"v.txt\", t, \"POST\");",
     6, "88 0A 00 02 00 76 2E 74 78 74 00 74 00 96 04 00 08 00 08 01 1C 9A 01 00 C2 00"},
    // A clip's getURLGet is its getURL with "GET" as the method: the arguments last to first, the count 3,
    // the clip, the name, CallMethod 0x52 and the Pop of its result.
    {"one.getURLGet(u): the clip's getURL with GET", "one.getURLGet(\"a.html\");", 6,
     "88 18 00 04 00 47 45 54 00 61 2E 68 74 6D 6C 00 6F 6E 65 00 67 65 74 55 52 4C 00"
     " 96 0C 00 08 00 03 08 01 07 03 00 00 00 08 02 1C 96 02 00 08 03 52 17 00"},
    // Print of a clip: the option and the clip's own path (its _target, property 11) as GetURL2's target.
    {"one.print(\"bmax\"): print:#bmax into the clip's path", "one.print(\"bmax\");", 6,
     "88 12 00 02 00 70 72 69 6E 74 3A 23 62 6D 61 78 00 6F 6E 65 00"
     " 96 09 00 08 00 08 01 01 00 00 30 41 22 9A 01 00 00 00"},
    {"SWF 4 one.print(): print: into the clip's path", "one.print();", 4,
     "96 08 00 00 70 72 69 6E 74 3A 00 96 05 00 00 6F 6E 65 00 96 05 00 01 00 00 30 41 22 9A 01 00 00 00"},
    // From SWF 5 unloadMovie() is a plain call of the player's function: its count and name, nothing more.
    {"unloadMovie() as a call: CallFunction 0x3D and the Pop of its result", "unloadMovie();", 6,
     "88 0E 00 01 00 75 6E 6C 6F 61 64 4D 6F 76 69 65 00 96 07 00 07 00 00 00 00 08 00 3D 17 00"},
    // A clip's loading methods that end in GetURL2 compile their arguments where the call stands, then
    // make the clip the target (its _target, GetProperty 0x22 of 11, and SetTarget2 0x20) right before the
    // GetURL2, and set the target back (SetTarget 0x8B) after it: the arguments mean what they say there.
    {"SWF 4 one.loadMovie(u): u read in the caller, then the switch to one, GetURL2 0x40",
     "one.loadMovie(u);", 4,
     "96 03 00 00 75 00 1C 96 02 00 00 00 96 05 00 00 6F 6E 65 00 96 05 00 01 00 00 30 41 22 20"
     " 9A 01 00 40 8B 01 00 00 00"},
    {"SWF 4 one.getURL(u, w): both read in the caller, GetURL2 in the clip", "one.getURL(u, w);", 4,
     "96 03 00 00 75 00 1C 96 03 00 00 77 00 1C 96 05 00 00 6F 6E 65 00 96 05 00 01 00 00 30 41 22 20"
     " 9A 01 00 00 8B 01 00 00 00"},
    {"SWF 4 one.getURL of constants: still GetURL2 in the clip", "one.getURL(\"a.html\", \"_blank\");", 4,
     "96 08 00 00 61 2E 68 74 6D 6C 00 96 08 00 00 5F 62 6C 61 6E 6B 00 96 05 00 00 6F 6E 65 00"
     " 96 05 00 01 00 00 30 41 22 20 9A 01 00 00 8B 01 00 00 00"},
    {"SWF 4 one.loadVariables(u, \"POST\"): 0xC0 and method 2", "one.loadVariables(u, \"POST\");", 4,
     "96 03 00 00 75 00 1C 96 02 00 00 00 96 05 00 00 6F 6E 65 00 96 05 00 01 00 00 30 41 22 20"
     " 9A 01 00 C2 8B 01 00 00 00"},
    {"SWF 4 one.getURLPost(u): method 2", "one.getURLPost(u);", 4,
     "96 03 00 00 75 00 1C 96 02 00 00 00 96 05 00 00 6F 6E 65 00 96 05 00 01 00 00 30 41 22 20"
     " 9A 01 00 02 8B 01 00 00 00"},
    {"SWF 6 one.loadMovieNum(u, n): \"_level\" and n joined in the caller", "one.loadMovieNum(u, n);", 6,
     "88 11 00 04 00 75 00 5F 6C 65 76 65 6C 00 6E 00 6F 6E 65 00"
     " 96 02 00 08 00 1C 96 04 00 08 01 08 02 1C 21 96 02 00 08 03 1C 20 9A 01 00 00 8B 01 00 00 00"},
    {"SWF 6 one.loadVariablesTarget(u, t): 0xC0", "one.loadVariablesTarget(u, t);", 6,
     "88 0A 00 03 00 75 00 74 00 6F 6E 65 00"
     " 96 02 00 08 00 1C 96 02 00 08 01 1C 96 02 00 08 02 1C 20 9A 01 00 C0 8B 01 00 00 00"},
};

// A script compiled by a writer whose options ask for unescaped URLs.
QByteArray UnescapingActions(const QString& strScript, int nSwfVersion)
{
    CSwf swf;
    swf.SetVersion(nSwfVersion);
    swf.SetUnescapedUrls(true);
    swf.BeginMainConstantPoolBlock();
    CScriptSource source(strScript);
    source.Prepare(QStringLiteral("script"));
    CScriptLexer lexer(&source);
    CScriptCompileContext ctx;
    ctx.writer = &swf;
    ctx.swfVersion = nSwfVersion;
    CompileScriptStatements(&lexer, ctx);
    EXPECT_TRUE(ctx.ok) << strScript.toStdString();
    swf.FinishMainActionBlock();
    return QByteArray(reinterpret_cast<const char*>(swf.GetCurrentBufferData()), int(swf.GetPosition()));
}
} // namespace

TEST(ScriptCodegenBytes, EmitsTheExactLayouts)
{
    for (const SBytesCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const SScriptMovieResult result = CompileScriptMovie(QString::fromLatin1(c.pszScript), c.nSwfVersion);
        ASSERT_TRUE(result.bOk) << result.aErrors.join(u'\n').toStdString();
        EXPECT_TRUE(bztest::BytesEqual(bztest::Hex(c.pszActions),
                                       bztest::Bytes(result.actions.begin(), result.actions.end())));
    }
}

// SWF 5: the clip's getURL, loadMovie and loadVariables pass the URL through unescape as the global
// functions do.
TEST(ScriptCodegenBytes, ClipMethodsUnescapeTheUrlAsTheGlobalFunctionsDo)
{
    for (const char* pszScript : {"one.getURL(u);", "one.getURL(u, w, \"GET\");", "one.loadMovie(u);",
                                  "one.loadVariables(u, \"POST\");", "one.getURLGet(u);", "getURL(u);",
                                  "loadMovie(u);", "loadVariables(u);"})
    {
        SCOPED_TRACE(pszScript);
        const QByteArray actions = UnescapingActions(QString::fromLatin1(pszScript), 5);
        EXPECT_TRUE(actions.contains("unescape"));
    }
    // Without the option the clip's getURL is the plain method call.
    const SScriptMovieResult plain = CompileScriptMovie(QStringLiteral("one.getURL(u);"), 5);
    ASSERT_TRUE(plain.bOk);
    EXPECT_FALSE(plain.actions.contains("unescape"));
}

// A refusal keeps its message and points at the statement that was compiling, in the form a parse
// error gives its position: "name, line n: the line".
TEST(ScriptCodegenErrors, RefusalsReachTheCallerWithTheirMessageAndPosition)
{
    struct SCase
    {
        const char* pszName;
        const char* pszScript;
        int nSwfVersion;
        const char* pszMessage;
        const char* pszPosition;
    };
    const SCase kErrors[] = {
        {"bitwise operators have no SWF 4 form", "var a = 1;\nvar b = a & 3;\n", 4,
         "Cannot use bitwise operators when exporting to SWF4", "refused.as, line 2: var b = a & 3;"},
        {"try needs SWF 7", "try {\n  x = 1;\n} catch (e) {\n}\n", 6,
         "Cannot use SWF7 methods when exporting to SWF4, SWF5 or SWF6", "refused.as, line 1: try {"},
        {"a read-only property", "x = 1;\n_root._totalframes = 3;\n", 7,
         "Expecting a writable property but found '_totalframes'",
         "refused.as, line 2: _root._totalframes = 3;"},
        {"a variable declared again with another type",
         "var a:Number = 1;\nvar b = 2;\nvar a:String = 'x';\n", 7,
         "Variable a was already declared to be type 'Number' and is now being declared to be type 'String'",
         "refused.as, line 3: var a:String = 'x';"},
        {"a SWF 6 method in a nested block", "if (a) {\n    b = 1;\n    getDepth();\n}\n", 5,
         "Cannot use SWF6 methods when exporting to SWF4 or SWF5", "refused.as, line 3:     getDepth();"},
        // Constant arguments do not let a built-in skip the check of what it is given.
        {"a Math function given constants it does not take", "x = 1;\ny = Math.sin(1, 2);\n", 7,
         "Function or method sin doesn't have the correct number of values between the ()",
         "refused.as, line 2: y = Math.sin(1, 2);"},
        {"a method of a constant text without its argument", "x = 1;\ny = \"abc\".charAt();\n", 7,
         "Function or method charAt doesn't have the correct number of values between the ()",
         "refused.as, line 2: y = \"abc\".charAt();"},
        {"chr without its code", "x = 1;\ny = chr();\n", 7,
         "Function or method chr doesn't have the correct number of values between the ()",
         "refused.as, line 2: y = chr();"},
        {"a clip's loading method with another method than GET or POST",
         "x = 1;\none.loadMovie(u, \"PUT\");\n", 4, "Expecting GET or POST",
         "refused.as, line 2: one.loadMovie(u, \"PUT\");"},
    };
    for (const SCase& c : kErrors)
    {
        SCOPED_TRACE(c.pszName);
        const SScriptMovieResult result =
            CompileScriptMovie(QString::fromLatin1(c.pszScript), c.nSwfVersion, QStringLiteral("refused.as"));
        EXPECT_FALSE(result.bOk);
        const QString strErrors = result.aErrors.join(u'\n');
        EXPECT_TRUE(strErrors.contains(QLatin1String(c.pszMessage) + QLatin1String(" in statement:")))
            << strErrors.toStdString();
        EXPECT_TRUE(strErrors.contains(QLatin1String(c.pszPosition))) << strErrors.toStdString();
    }
}

TEST(ScriptCodegenErrors, ParseErrorsGiveTheLineOfTheScript)
{
    struct SCase
    {
        const char* pszScript;
        const char* pszPosition;
    };
    const SCase kCases[] = {
        {"x = 1;\ny = (2;\n", "broken.as, line 2: y = (2;"},
        // A function body without the value it promises: the line that ends it, not the next one.
        {"x = 1;\nfunction f():Number {\n}\ny = 2;\n", "broken.as, line 3: }"},
        {"x = 1;\nfunction f():Number { }\n", "broken.as, line 2: function f():Number { }"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszScript);
        const SScriptMovieResult result =
            CompileScriptMovie(QString::fromLatin1(c.pszScript), 7, QStringLiteral("broken.as"));
        EXPECT_FALSE(result.bOk);
        EXPECT_TRUE(result.aErrors.join(u'\n').contains(QLatin1String(c.pszPosition)))
            << result.aErrors.join(u'\n').toStdString();
    }
}

// A script far beyond what the compiler's passes can walk ends with a message instead of a stack
// overflow: a run of a million terms is refused where it passes the tree's height limit, and nesting of
// any form at the nesting limit.
TEST(ScriptCodegenErrors, RefusesExpressionsTooLongOrTooDeepWithAMessage)
{
    struct SCase
    {
        const char* pszName;
        QString strScript;
        const char* pszMessage;
    };
    const SCase kCases[] = {
        {"a million added terms",
         QStringLiteral("x = ") + QStringLiteral("a+").repeated(999999) + QStringLiteral("a;\n"),
         "Expression too long at '+'"},
        {"a million concatenated strings",
         QStringLiteral("x = ") + QStringLiteral("'s' add ").repeated(999999) + QStringLiteral("'s';\n"),
         "Expression too long at add"},
        {"a million chained subscripts",
         QStringLiteral("x = a") + QStringLiteral("[0]").repeated(1000000) + QStringLiteral(";\n"),
         "Expression too long at '['"},
        {"twenty thousand nested subscripts",
         QStringLiteral("x = ") + QStringLiteral("a[").repeated(20000) + u'1' + QString(20000, u']') +
             QStringLiteral(";\n"),
         "Expression too complex at a"},
        {"five thousand nested calls",
         QStringLiteral("x = ") + QStringLiteral("f(").repeated(5000) + u'1' + QString(5000, u')') +
             QStringLiteral(";\n"),
         "Expression too complex at f"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const SScriptMovieResult result = CompileScriptMovie(c.strScript, 7, QStringLiteral("long.as"));
        EXPECT_FALSE(result.bOk);
        const QString strErrors = result.aErrors.join(u'\n');
        EXPECT_TRUE(strErrors.contains(QLatin1String(c.pszMessage))) << strErrors.left(200).toStdString();
        EXPECT_TRUE(strErrors.contains(QLatin1String("long.as, line 1: x = ")))
            << strErrors.left(200).toStdString();
    }
}

// An error's text starts with its message, not an empty line, and breaks its lines with LF alone.
TEST(ScriptCodegenErrors, ErrorTextStartsWithTheMessageAndBreaksLinesWithLineFeeds)
{
    const SScriptMovieResult result =
        CompileScriptMovie(QStringLiteral("x = 1;\ny = ;\n"), 7, QStringLiteral("broken.as"));
    ASSERT_EQ(result.aErrors.size(), 1);
    EXPECT_EQ(result.aErrors[0], QStringLiteral("Expecting expression but found ';' after '=' in script:\n"
                                                "broken.as, line 2: y = ;"));
}

// A character no script may hold outside a string is named with its line, where a NUL left the message
// empty.
TEST(ScriptCodegenErrors, NamesCharactersThatAreNotScriptText)
{
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
        const char* pszMessage;
        const char* pszPosition;
    };
    const SCase kCases[] = {
        {"a NUL byte", QByteArray("x = 1;\ny = \0;\n", 13), "Invalid character U+0000 in the script text",
         "bad.as, line 2: y = "},
        {"a NUL byte after a statement", QByteArray("x = 1;\0\n", 8),
         "Invalid character U+0000 in the script text", "bad.as, line 1: x = 1;"},
        {"bytes that are not UTF-8", QByteArray("x = 1;\ny = \xFF\xFE;\n"),
         "Text that is not valid UTF-8 in the script", "bad.as, line 2: y = "},
        {"a control character", QByteArray("x = 1;\n\n\x01 = 2;\n"),
         "Invalid character U+0001 in the script text", "bad.as, line 3: "},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const SScriptMovieResult result =
            CompileScriptMovie(QString::fromUtf8(c.bytes), 7, QStringLiteral("bad.as"));
        EXPECT_FALSE(result.bOk);
        const QString strErrors = result.aErrors.join(u'\n');
        EXPECT_TRUE(strErrors.startsWith(QLatin1String(c.pszMessage))) << strErrors.toStdString();
        EXPECT_TRUE(strErrors.contains(QLatin1String(c.pszPosition))) << strErrors.toStdString();
    }
}

// Nothing the parser accepts may crash the generator: the parser's corpus in every version, with or
// without errors.
TEST(ScriptCodegenErrors, ParserCorpusCompilesOrFailsCleanlyInEveryVersion)
{
    const QStringList aFiles = {QStringLiteral("expressions.as"), QStringLiteral("statements.as"),
                                QStringLiteral("declarations.as")};
    for (const QString& strFile : aFiles)
    {
        QFile file(bztest::DataPath(QStringLiteral("scripts/") + strFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString strText = QString::fromUtf8(file.readAll());
        for (int nVersion = 4; nVersion <= 10; ++nVersion)
        {
            SCOPED_TRACE(strFile.toStdString() + " v" + std::to_string(nVersion));
            const SScriptMovieResult result = CompileScriptMovie(strText, nVersion, strFile);
            EXPECT_EQ(result.bOk, result.aErrors.isEmpty());
            EXPECT_TRUE(result.actions.endsWith('\0'));
        }
    }
}

// The clip's drag method takes its bounds four together: a partial set is refused by name instead of
// reading arguments the call does not have, and without a lock argument the clip drags unlocked.
TEST(ScriptCodegenErrors, DragMethodBoundsComeFourTogether)
{
    struct SCase
    {
        const char* pszScript;
        int nSwfVersion;
        bool bOk;
    };
    const SCase kCases[] = {
        {"mc.startDrag();", 4, true},
        {"mc.startdrag();", 5, true},
        {"mc.startDrag(true, 1);", 4, false},
        {"mc.startDrag(true, 1, 2, 3);", 4, false},
        {"mc.startDragLocked(1);", 7, false},
        {"mc.startDragLocked(1, 2, 3);", 6, false},
        {"mc.startDragLocked(1, 2, 3, 4);", 7, true},
        {"mc.startDrag(true, 1, 2, 3, 4);", 4, true},
        {"mc.startDrag(true, 1);", 7, true}, // the player's own method takes what it is given
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.pszScript) + " v" + std::to_string(c.nSwfVersion));
        const SScriptMovieResult result = CompileScriptMovie(QString::fromLatin1(c.pszScript), c.nSwfVersion);
        EXPECT_EQ(result.bOk, c.bOk);
        if (!c.bOk)
        {
            EXPECT_TRUE(result.aErrors.join(u'\n').contains(QLatin1String("doesn't have the correct number")))
                << result.aErrors.join(u'\n').toStdString();
        }
    }
}
