#include "script/parser/syntax/FrameHandlerScan.h"

#include <gtest/gtest.h>

TEST(ScanFrameHandlers, FindsFrameHandlersAndStepsOverEverythingElse)
{
    struct SCase
    {
        const char* pszName;
        const char* pszText;
        std::vector<std::pair<int, QString>> aExpected;
    };
    const SCase aCases[] = {
        {"two frames",
         "onFrame (1) {\n trace(\"a\");\n}\nonFrame(3){b();}",
         {{0, "\n trace(\"a\");\n"}, {2, "b();"}}},
        {"other handlers and comments",
         "// onFrame (9) {x}\non (release) { f({}); }\n/* } */\n#include \"x.as\"\n"
         "onFrame (2) { s = \"}\"; }",
         {{1, " s = \"}\"; "}}},
        {"nested blocks", "onFrame (1) { if (a) { b(); } }", {{0, " if (a) { b(); } "}}},
        {"frame 0 is no frame", "onFrame (0) { a(); } onFrame (x) { b(); }", {}},
        {"unclosed block ends the scan", "onFrame (1) { a(); ", {}},
        {"stray punctuation", "} ; onFrame (1) {c}", {{0, "c"}}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::vector<SFrameHandler> a = ScanFrameHandlers(QString::fromUtf8(c.pszText));
        ASSERT_EQ(c.aExpected.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(c.aExpected[i].first, a[i].nFrame);
            EXPECT_EQ(c.aExpected[i].second.toStdString(), a[i].strBody.toStdString());
        }
    }
}
