// Which compile a call gets: the built-in names answer in any case of A-Z before SWF 7 and only as
// spelled from SWF 7, where another spelling is the script's own function; a built-in called with the
// wrong number of values is refused by name in either spelling it answers to.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
// CallFunction, the action a call of the script's own function ends with.
constexpr char kCallFunction = char(0x3D);

QByteArray Actions(const QString& strScript, int nSwfVersion)
{
    const SScriptMovieResult result = CompileScriptMovie(strScript, nSwfVersion);
    EXPECT_TRUE(result.bOk) << result.aErrors.join(u'\n').toStdString();
    return result.actions;
}

struct SCall
{
    const char* pszBuiltIn; // as the lists spell it
    const char* pszOtherCase;
    const char* pszOtherName; // the name as pszOtherCase spells it; nullptr where the parser already
                              // gives the name its listed spelling
};
const SCall kCalls[] = {
    {"trace(1);", "TRACE(1);", nullptr},
    {"gotoAndPlay(2);", "GOTOANDPLAY(2);", "GOTOANDPLAY"},
    {"x = Math.max(a, 2);", "x = Math.MAX(a, 2);", nullptr},
    {"x = chr(n);", "x = CHR(n);", nullptr},
    {"getURL('a.html');", "GetUrl('a.html');", "GetUrl"},
    {"stopAllSounds();", "stopallsounds();", "stopallsounds"},
    {"x = random(4);", "x = Random(4);", "Random"},
    {"mc.gotoAndStop(3);", "mc.GotoAndStop(3);", "GotoAndStop"},
    {"x = s.charAt(1);", "x = s.CHARAT(1);", "CHARAT"},
    {"a.push(1);", "a.Push(1);", "Push"},
    {"mailto('a', 'b', 'c');", "MailTo('a', 'b', 'c');", "MailTo"},
};
} // namespace

// Before SWF 7 the other spelling compiles as the built-in does (names it writes aside, which keep
// the script's spelling); from SWF 7 it compiles as a function or method of the script's own, laid
// out as one of the same length that shadows nothing.
TEST(ScriptCallDispatch, BuiltInNamesCompareWithoutCaseBeforeSwf7Only)
{
    for (const SCall& c : kCalls)
    {
        SCOPED_TRACE(c.pszOtherCase);
        const QString strOther = QString::fromLatin1(c.pszOtherCase);
        for (int nVersion : {5, 6})
        {
            EXPECT_EQ(Actions(QString::fromLatin1(c.pszBuiltIn), nVersion).toLower(),
                      Actions(strOther, nVersion).toLower());
        }
        if (c.pszOtherName == nullptr)
        {
            continue;
        }
        const QByteArray own(qsizetype(strlen(c.pszOtherName)), 'Q');
        QByteArray ownActions =
            Actions(QString(strOther).replace(QLatin1String(c.pszOtherName), QLatin1String(own)), 7);
        ownActions.replace(own, c.pszOtherName);
        const QByteArray otherActions = Actions(strOther, 7);
        EXPECT_TRUE(bztest::BytesEqual(bztest::Bytes(ownActions.begin(), ownActions.end()),
                                       bztest::Bytes(otherActions.begin(), otherActions.end())));
        EXPECT_NE(Actions(QString::fromLatin1(c.pszBuiltIn), 7), otherActions);
    }
}

// The script's own names that shadow no built-in are called as written, in every version that has
// functions.
TEST(ScriptCallDispatch, OwnFunctionsAreCalledByTheirNames)
{
    for (const char* pszName : {"step12", "Go", "traceAll", "maxOf", "getURLs", "_x1"})
    {
        for (int nVersion : {5, 6, 7})
        {
            SCOPED_TRACE(std::string(pszName) + " v" + std::to_string(nVersion));
            const SScriptMovieResult result =
                CompileScriptMovie(QString::fromLatin1(pszName) + QStringLiteral("(1, 2);"), nVersion);
            ASSERT_TRUE(result.bOk) << result.aErrors.join(u'\n').toStdString();
            EXPECT_TRUE(result.actions.contains(kCallFunction));
            EXPECT_TRUE(result.actions.contains(QByteArray(pszName) + '\0'));
        }
    }
}

TEST(ScriptCallDispatch, WrongArgumentCountsAreRefusedByName)
{
    struct SCase
    {
        const char* pszScript;
        int nSwfVersion;
        bool bRefused;
    };
    const SCase kCases[] = {
        {"getURL();", 6, true},
        {"GETURL();", 6, true},
        {"GETURL();", 7, false},
        {"gotoAndStop();", 7, true},
        {"GotoAndStop();", 5, true},
        {"mc.gotoAndStop();", 7, true},
        {"a.push();", 7, true},
        {"a.PUSH();", 6, true},
        {"a.Push();", 7, false},
        {"d.setMonth(1, 2, 3);", 6, true},
        {"d.SETMONTH(1, 2, 3);", 7, false},
        {"mailTo('a', 'b');", 6, true},
        {"x = s.charAt();", 7, true},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.pszScript) + " v" + std::to_string(c.nSwfVersion));
        const SScriptMovieResult result = CompileScriptMovie(QString::fromLatin1(c.pszScript), c.nSwfVersion);
        EXPECT_EQ(result.bOk, !c.bRefused) << result.aErrors.join(u'\n').toStdString();
        EXPECT_EQ(result.aErrors.join(u'\n').contains(QLatin1String("doesn't have the correct number")),
                  c.bRefused);
    }
}

// A call of a built-in with constant values is computed while compiling; before SWF 7 another
// spelling of its name is the same function, so it folds to the same value (it once folded to
// undefined, as the evaluator knew only the listed spelling).
TEST(ScriptCallDispatch, ConstantCallsFoldAlikeInEverySpellingBeforeSwf7)
{
    const struct
    {
        const char* pszListed;
        const char* pszOther;
    } kFolded[] = {
        {"x = chr(65);", "x = CHR(65);"},
        {"x = Math.max(1, 2);", "x = Math.MAX(1, 2);"},
        {"x = int(2.5);", "x = INT(2.5);"},
        {"x = String(5) + 'a';", "x = string(5) + 'a';"},
    };
    for (const auto& c : kFolded)
    {
        SCOPED_TRACE(c.pszOther);
        for (int nVersion : {5, 6})
        {
            SCOPED_TRACE(nVersion);
            const QByteArray listed = Actions(QString::fromLatin1(c.pszListed), nVersion);
            EXPECT_EQ(listed, Actions(QString::fromLatin1(c.pszOther), nVersion));
            // Folded: the value is pushed, no call is made.
            EXPECT_FALSE(listed.contains(kCallFunction));
        }
    }
    // From SWF 7 the other spelling is the script's own function, called at run time.
    EXPECT_TRUE(Actions(QStringLiteral("x = CHR(65);"), 7).contains(kCallFunction));
}
