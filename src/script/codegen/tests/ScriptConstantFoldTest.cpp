// Constant expressions are folded before the movie runs; the value pushed must be the one the player
// computes from the same operands, and a simplified operator must leave what the operator would.

#include <string>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "script/codegen/ScriptMovie.h"

namespace
{
QByteArray ActionsOf(const QString& strScript, int nSwfVersion)
{
    const SScriptMovieResult result = CompileScriptMovie(strScript, nSwfVersion);
    EXPECT_TRUE(result.bOk) << strScript.toStdString() << ": " << result.aErrors.join(u'\n').toStdString();
    return result.actions;
}
} // namespace

TEST(ScriptConstantFold, FoldsToWhatThePlayerComputes)
{
    struct SCase
    {
        const char* pszExpression;
        const char* pszValue; // the literal the folded value must compile to
        int nSwfVersion;
    };
    const SCase kCases[] = {
        // A text held against a number or a boolean is compared as a number.
        {"\"1\" == 1", "true", 7},
        {"true == \"1\"", "true", 6},
        {"\"2\" != 2", "false", 7},
        {"null == 0", "false", 7},
        {"\"\" == 0", "false", 7},
        {"\"0\" == 0", "true", 6},
        {"null == undefined", "true", 7},
        // Strict equality never converts.
        {"\"1\" === 1", "false", 7},
        {"1 !== 1.0", "false", 7},
        // Texts are true when they are not empty from SWF 7, and by their number before.
        {"!\"\"", "true", 7},
        {"!\"a\"", "false", 7},
        {"!\"a\"", "true", 6},
        {"!\"2\"", "false", 6},
        {"!undefined", "true", 7},
        {"\"a\" && \"b\"", "\"b\"", 7},
        {"\"a\" && \"b\"", "\"a\"", 6},
        {"\"0\" ? 1 : 2", "1", 7},
        {"\"0\" ? 1 : 2", "2", 6},
        // Bitwise operands are taken modulo 2^32; >>> gives an unsigned result.
        {"-1 >>> 0", "4294967295", 7},
        {"~4294967296", "-1", 7},
        {"4294967295 | 0", "-1", 6},
        {"1e10 | 0", "1410065408", 7},
        {"1 << 33", "2", 7},
        {"-8 >> 1", "-4", 7},
        // Sums are numbers, not 32-bit integers that wrap.
        {"2147483647 + 1", "2147483648", 7},
        {"0x7fffffff + 0x7fffffff", "4294967294", 6},
        {"-(-2147483648)", "2147483648", 7},
        {"-2147483647 - 2", "-2147483649", 5},
        // The empty text is no number; from SWF 7 neither are undefined and null, and undefined
        // joined to a text reads "undefined".
        {"\"\" - 1", "NaN", 6},
        {"undefined + 1", "NaN", 7},
        {"undefined + 1", "1", 6},
        {"null * 2", "NaN", 7},
        {"null - 1", "-1", 6},
        {"+undefined", "NaN", 8},
        {"\"x\" + undefined", "\"xundefined\"", 7},
        {"\"x\" + undefined", "\"x\"", 6},
        {"\"x\" + null", "\"xnull\"", 6},
    };
    for (const SCase& c : kCases)
    {
        const QString strExpression = QString::fromLatin1(c.pszExpression);
        SCOPED_TRACE(strExpression.toStdString() + " in SWF " + std::to_string(c.nSwfVersion));
        const std::string strActions =
            ActionsOf(QStringLiteral("x = %1;").arg(strExpression), c.nSwfVersion).toHex(' ').toStdString();
        auto literal = [&](const char* pszValue)
        {
            return ActionsOf(QStringLiteral("x = %1;").arg(QLatin1String(pszValue)), c.nSwfVersion)
                .toHex(' ')
                .toStdString();
        };
        if (qstrcmp(c.pszValue, "NaN") == 0)
        {
            // Not a number, whichever sign its bits carry.
            EXPECT_TRUE(strActions == literal("0 / 0") || strActions == literal("-(0 / 0)")) << strActions;
            continue;
        }
        EXPECT_EQ(strActions, literal(c.pszValue));
    }
}

// x | 0 truncates a number to a 32-bit integer (3.7 | 0 is 3) and 0 * f() still calls f: only an
// operand that is an integer already, and whose reading does nothing else, may be left out.
TEST(ScriptConstantFold, SimplifiesOnlyWhatLeavesTheSameValue)
{
    struct SCase
    {
        const char* pszName;
        const char* pszScript;
        const char* pszSimplified; // the same script without the operation
        bool bSimplified;
    };
    const SCase kCases[] = {
        {"n | 0 of a Number", "var n:Number; x = n | 0;", "var n:Number; x = n;", false},
        {"n ^ 0 of a Number", "var n:Number; x = 0 ^ n;", "var n:Number; x = n;", false},
        {"n | 0 of an int", "var n:int; x = n | 0;", "var n:int; x = n;", true},
        {"n |= 0 of a Number", "var n:Number; n |= 0;", "var n:Number;", false},
        {"n ^= 0 of a Number", "var n:Number; n ^= 0;", "var n:Number;", false},
        {"n |= 0 of an int", "var n:int; n |= 0;", "var n:int;", true},
        {"0 * a call", "x = 0 * f();", "x = 0;", false},
        {"a call & 0", "x = f() & 0;", "x = 0;", false},
        {"0 * an int", "var i:int; x = 0 * i;", "var i:int; x = 0;", true},
        {"0 * a Number that may be NaN", "var n:Number; x = n * 0;", "var n:Number; x = 0;", false},
        {"n & 0 of a variable", "var n:Number; x = n & 0;", "var n:Number; x = 0;", true},
        {"n * 1 of a Number", "var n:Number; x = n * 1;", "var n:Number; x = n;", true},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const QByteArray actions = ActionsOf(QString::fromLatin1(c.pszScript), 7);
        const QByteArray simplified = ActionsOf(QString::fromLatin1(c.pszSimplified), 7);
        EXPECT_EQ(actions == simplified, c.bSimplified) << actions.toHex(' ').toStdString();
    }
}
