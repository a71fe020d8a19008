// Converting a symbol's script to the statement view's layout: one statement a line, a step deeper per
// block, braces at the ends of the lines that open blocks.
#include <gtest/gtest.h>

#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
struct SLayoutCase
{
    const char* pszName;
    const char* pszBefore;
    const char* pszAfter;
};

// The script after one conversion, and after a second one, which changes nothing more.
TEST(CSymbolObjSimplifiedLayout, ConvertedScriptHasOneStatementALineAndIsStable)
{
    const SLayoutCase cases[] = {
        {"brace on its own line after blanks", "onFrame (1)   \n  {\n  stop();\n}\n",
         "onFrame (1) {\n    stop();\n}"},
        {"nested blocks and a body without braces",
         "on (press){\n  if (a){ trace(1);}}\non (release) {\nif (b) x = 1; else {y = 2;\n}\n}\n",
         "on (press) {\n    if (a) {\n        trace(1);\n    }\n}\non (release) {\n    if (b) {\n        x = "
         "1;\n"
         "    }\n    else {\n        y = 2;\n    }\n}"},
        {"switch with labels and a loop",
         "onFrame (2) {\nswitch (k) {\ncase 1 :\ntrace(1);\nbreak;\ndefault :\nwhile (n > 0) "
         "{\nn--;\n}\n}\n}\n",
         "onFrame (2) {\n    switch (k) {\n        case 1 :\n            trace(1);\n            break;\n"
         "        default :\n            while (n > 0) {\n                n--;\n            }\n    }\n}"},
        {"comments and a free block", "// note\non (press) {\n   // inside\n{\nplay();\n}\n}\n",
         "// note\non (press) {\n    // inside\n    {\n        play();\n    }\n}"},
    };
    for (const SLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CSymbolObj symbol;
        symbol.SetScriptText(QString::fromUtf8(c.pszBefore));
        ASSERT_TRUE(symbol.IsScriptValid()) << symbol.GetScriptErrorText().toStdString();
        symbol.ConvertToSimplifiedLayout(0);
        EXPECT_TRUE(symbol.IsSimplifiedLayout());
        EXPECT_EQ(symbol.GetScriptText().toStdString(), c.pszAfter);
        EXPECT_TRUE(symbol.IsScriptValid());
        symbol.ConvertToSimplifiedLayout(0);
        EXPECT_EQ(symbol.GetScriptText().toStdString(), c.pszAfter);
    }
}

// A script that does not parse is left as it is and the statement view is switched off for it.
TEST(CSymbolObjSimplifiedLayout, ScriptThatDoesNotParseIsLeftAlone)
{
    CSymbolObj symbol;
    const QString strBroken = QStringLiteral("on (press) {\n  if (a {\n}\n");
    symbol.SetScriptText(strBroken);
    EXPECT_TRUE(symbol.ConvertToSimplifiedLayout(0));
    EXPECT_EQ(symbol.GetScriptText(), strBroken);
    EXPECT_FALSE(symbol.GetGuidedScriptUsable());
}
} // namespace
