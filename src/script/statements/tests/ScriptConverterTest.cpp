#include "script/statements/events/ScriptConverter.h"

#include <algorithm>

#include "ScriptErrorCapture.h"
#include "StatementTestSupport.h"
#include "TestSupport.h"
#include "model/symbol/SymbolLists.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/statements/events/EventKinds.h"

using namespace stmttest;

namespace
{
// The events of a script, read as the compiler reads it; emptied at the end of the case.
struct SEvents
{
    explicit SEvents(const char* pszText, int nMode = 2)
        : strText(S(pszText))
    {
        nCount = ConvertScriptToEvents(nullptr, &list, strText, nMode);
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            a.push_back(list.GetNextItem(pos));
        }
    }
    ~SEvents()
    {
        list.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
    }
    QString Joined() const
    {
        QString str;
        for (const CEventObj* e : a)
        {
            str += e->GetText();
        }
        return str;
    }

    QString strText;
    CEventList list;
    std::vector<CEventObj*> a;
    int nCount = 0;
};
} // namespace

TEST(ConvertScriptToEvents, FindsFrameHandlersAndTheirBodies)
{
    struct SCase
    {
        const char* name;
        const char* text;
        std::vector<std::pair<int, const char*>> frames; // zero-based frame, body
    } cases[] = {
        {"two frames",
         "onFrame (1) {\n trace(\"a\");\n}\nonFrame(3){b();}",
         {{0, "{\n trace(\"a\");\n}"}, {2, "{b();}"}}},
        {"other handlers and comments",
         "// onFrame (9) {x}\non (release) { f({}); }\n/* } */\nonFrame (2) { s = \"}\"; }",
         {{1, "{ s = \"}\"; }"}}},
        {"nested blocks", "onFrame (1) { if (a) { b(); } }", {{0, "{ if (a) { b(); } }"}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SEvents events(c.text);
        EXPECT_EQ(events.Joined(), events.strText);
        std::vector<std::pair<int, QString>> aFound;
        for (const CEventObj* e : events.a)
        {
            if (e->IsFrameEvent())
            {
                aFound.emplace_back(e->GetFrame(), e->GetBodyText());
            }
        }
        ASSERT_EQ(aFound.size(), c.frames.size());
        for (size_t i = 0; i < aFound.size(); ++i)
        {
            EXPECT_EQ(aFound[i].first, c.frames[i].first);
            EXPECT_EQ(aFound[i].second, S(c.frames[i].second));
        }
    }
}

TEST(ConvertScriptToEvents, MakesEachKindOfEntryWithItsHeader)
{
    SEvents events("import a.b.C;\n"
                   "onFrame (2, afterPlacedObjectEvents) { x = 1; }\n"
                   "on (press, release, keyPress(\"<Left>\")) { y = 2; }\n"
                   "onSelfEvent (enterFrame, excludingFirstFrame) { z = 3; }\n"
                   "onSelfEvent (load) { }\n"
                   "function f (a:Number, b) : Void { }\n"
                   "dynamic class a.b.C extends D implements G,H { }\n",
                   1);
    ASSERT_EQ(events.nCount, 7);
    struct SExpected
    {
        const CRuntimeClass* pClass;
        const char* header;
    } expected[] = {
        {RUNTIME_CLASS(CEventImport), "import a.b.C"},
        {RUNTIME_CLASS(CEventAtFrame), "onFrame (2, afterPlacedObjectEvents)"},
        {RUNTIME_CLASS(CEventObj), "on (press,release,keyPress(\"<Left>\"))"},
        {RUNTIME_CLASS(CEventEnterFrame), "onSelfEvent (enterFrame)"},
        {RUNTIME_CLASS(CEventLoad), "onSelfEvent (load)"},
        {RUNTIME_CLASS(CEventFunction), "function f (a:Number,b) : void"},
        {RUNTIME_CLASS(CEventClass), "dynamic class a.b.C extends D implements G,H"},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.a[i]->GetRuntimeClass(), expected[i].pClass);
        EXPECT_EQ(events.a[i]->FormatHeader(), S(expected[i].header));
    }
    EXPECT_EQ(events.a[2]->GetConditionFlags(), EVENT_PRESS | EVENT_RELEASE | (1u << 9));
    EXPECT_TRUE(events.a[2]->IsButtonEvent());
    EXPECT_EQ(events.Joined(), events.strText);
}

namespace
{
// The include files of the test data, looked for there alone.
class CDataIncludes : public IScriptIncludeFolders
{
public:
    CDataIncludes() { m_pPrevious = SetScriptIncludeFolders(this); }
    ~CDataIncludes() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override
    {
        return {bztest::DataPath(QStringLiteral("scripts/includes"))};
    }

private:
    IScriptIncludeFolders* m_pPrevious;
};
} // namespace

// The editor's list shows the script as written: an include is one entry, whatever the file defines;
// the compiler's list reads the file's functions in its place, so that they are compiled.
TEST(ConvertScriptToEvents, TheEditorListsAnIncludeAsOneEntryAndTheCompilerReadsItsFile)
{
    CDataIncludes folders;
    const char* pszScript = "#include \"double.as\"\nonFrame (1) { x = double(2); }\n";
    SEvents editor(pszScript, 1);
    ASSERT_EQ(editor.nCount, 2);
    EXPECT_EQ(editor.a[0]->GetRuntimeClass(), RUNTIME_CLASS(CEventInclude));
    EXPECT_EQ(editor.a[0]->GetHeaderText(), S("#include \"double.as\""));
    EXPECT_EQ(editor.a[1]->GetRuntimeClass(), RUNTIME_CLASS(CEventAtFrame));
    EXPECT_EQ(editor.a[1]->GetBodyText(), S("{ x = double(2); }"));
    EXPECT_EQ(editor.Joined(), editor.strText);
    SEvents compiler(pszScript, 2);
    std::vector<const CRuntimeClass*> aClasses;
    for (const CEventObj* e : compiler.a)
    {
        aClasses.push_back(e->GetRuntimeClass());
    }
    EXPECT_NE(std::find(aClasses.begin(), aClasses.end(), RUNTIME_CLASS(CEventFunction)), aClasses.end());
    EXPECT_EQ(aClasses.back(), RUNTIME_CLASS(CEventAtFrame));
}

TEST(ConvertScriptToEvents, AnUnclosedHandlerIsAnError)
{
    SEvents events("onFrame (1) { a(); ");
    EXPECT_EQ(events.nCount, -1);
    EXPECT_FALSE(GetLastScriptConverterError().isEmpty());
}

TEST(ConvertScriptToEvents, ABodyErrorNamesItsEventAndScriptLineAndTheOthersStillCompile)
{
    bztest::CCapturedScriptErrors errors;
    SEvents events("onFrame (1) {\n  a = 1;\n  b = ;\n}\nonFrame (2) { c = 2; }\n");
    ASSERT_EQ(events.a.size(), 2u);
    events.a[0]->CompileStatements(nullptr, nullptr, events.strText);
    events.a[1]->CompileStatements(nullptr, nullptr, events.strText);
    ASSERT_EQ(errors.aLines.size(), 1);
    EXPECT_TRUE(errors.aLines[0].contains(S("::onFrame (1)"))) << errors.aLines[0].toStdString();
    // The line counts in the whole script, not in the body.
    EXPECT_TRUE(errors.aLines[0].contains(S("line 3:   b = ;"))) << errors.aLines[0].toStdString();
}
