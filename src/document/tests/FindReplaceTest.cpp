// Finding text in object names and scripts, and replacing it one match at a time or all at once
// as one undo step, through the application document.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "RecordedMessages.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "script/statements/editor/ScriptFind.h"

namespace
{
constexpr int kNames = CDocObj::kFindNames;
constexpr int kScripts = CDocObj::kFindScripts;
constexpr int kForward = CDocObj::kFindForward;

// Clips "Button1" and "button" (renamed from a and b); Button1's script mentions the button twice.
struct SFindMovie : SClipsMovie
{
    SFindMovie()
    {
        a->SetNameRaw(QStringLiteral("Button1"));
        b->SetNameRaw(QStringLiteral("button"));
        a->SetScriptText(QStringLiteral("button.play();\nbutton.stop();\n"));
        pDoc->SelectOnlyChild(pScene);
        pScene->DeselectAll(false);
    }
    CBrivoObj* Selected() const { return pDoc->GetCurrentSymbol(); }
};
} // namespace

TEST(FindInMovie, NamesAndScriptsAreSearchedAsTheOptionsSay)
{
    struct SCase
    {
        const char* pszName;
        const char* pszPattern;
        int nOptions;
        const char* pszFound; // the name of the object found; null: nothing
        bool bInScript;
    };
    const SCase aCases[] = {
        {"names, any case", "BUTTON", kNames | kForward, "Button1", false},
        {"names, whole name", "button", kNames | kForward | CDocObj::kFindWholeWord, "button", false},
        {"names, match case", "button", kNames | kForward | CDocObj::kFindMatchCase, "button", false},
        {"scripts only", "stop", kScripts | kForward, "Button1", true},
        {"names only never look into scripts", "stop", kNames | kForward, nullptr, false},
        {"whole word passes over longer words", "butto", kScripts | kForward | CDocObj::kFindWholeWord,
         nullptr, false},
        {"backward", "button", kNames, "button", false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SFindMovie m;
        const bool bFound = m.pDoc->FindText(QString::fromLatin1(c.pszPattern), c.nOptions);
        EXPECT_EQ(bFound, c.pszFound != nullptr);
        if (!c.pszFound)
        {
            EXPECT_FALSE(m.pScene->HasSelection()); // the selection is left as it was
            continue;
        }
        auto* s = AsSymbol(m.Selected());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetName(), QString::fromLatin1(c.pszFound));
        EXPECT_EQ(s->GetScriptSelectionEnd() > s->GetScriptSelectionStart(), c.bInScript);
    }
}

// With whole name Find stops only at names that Replace would change: a name holding the text as one
// of its words is passed over.
TEST(FindInMovie, WholeNameFindsOnlyNamesEqualToTheText)
{
    SFindMovie m;
    CRecordedMessages shown;
    m.a->SetNameRaw(QStringLiteral("big Button"));
    const int nWhole = kNames | kForward | CDocObj::kFindWholeWord;
    ASSERT_TRUE(m.pDoc->FindText(QStringLiteral("button"), nWhole));
    EXPECT_EQ(m.Selected(), m.b);
    m.app.Replace(QStringLiteral("button"), nWhole, QStringLiteral("knob"));
    EXPECT_EQ(m.b->GetName(), QStringLiteral("knob"));
    EXPECT_EQ(m.a->GetName(), QStringLiteral("big Button"));
    EXPECT_FALSE(m.pDoc->FindText(QStringLiteral("button"), nWhole));
}

// A backward search from a clip reaches the script of the scene that holds it: the scene becomes the
// current object, so that the next search goes on from there.
TEST(FindInMovie, ABackwardSearchLandsOnTheSceneOfTheSelectedClip)
{
    SFindMovie m;
    m.pScene->SetScriptText(QStringLiteral("gotoFrame(1);\n"));
    m.pScene->SelectOnlyChild(m.b);
    ASSERT_TRUE(m.pDoc->FindText(QStringLiteral("frame"), kScripts));
    EXPECT_EQ(m.Selected(), m.pScene);
    EXPECT_FALSE(m.pScene->HasSelection());
}

TEST(FindInMovie, ARepeatedSearchMovesOnInsideTheScriptThenToTheNextObject)
{
    SFindMovie m;
    m.b->SetScriptText(QStringLiteral("button.play();\n"));
    ASSERT_TRUE(m.pDoc->FindText(QStringLiteral("button"), kScripts | kForward));
    const int nFirst = m.a->GetScriptSelectionStart();
    ASSERT_TRUE(m.pDoc->FindText(QStringLiteral("button"), kScripts | kForward));
    EXPECT_EQ(m.Selected(), m.a);
    EXPECT_GT(m.a->GetScriptSelectionStart(), nFirst);
    ASSERT_TRUE(m.pDoc->FindText(QStringLiteral("button"), kScripts | kForward));
    EXPECT_EQ(m.Selected(), m.b);
}

// Find brings up the panel where the match is: the Script panel for a match in a script (of the scene's
// frame or of a clip), the properties for a name. A match found only by the second search from the
// start, and Replace All, bring up none.
TEST(FindReplace, FindBringsUpThePanelOfTheMatch)
{
    struct CPanelFrame : IDocumentFrame
    {
        CPanelFrame() { m_pPrevious = SetDocumentFrame(this); }
        ~CPanelFrame() override { SetDocumentFrame(m_pPrevious); }
        void ShowPropertiesPanel(CBrivoDoc*, bool) override { m_strShown += "properties;"; }
        void ShowScriptPanel(CBrivoDoc*) override { m_strShown += "script;"; }
        void ShowEffectPanel(CBrivoDoc*, CEffectObj*) override { m_strShown += "effect;"; }
        void RefreshAllPanels(CBrivoDoc*) override { ++m_nRefreshed; }
        IDocumentFrame* m_pPrevious = nullptr;
        std::string m_strShown;
        int m_nRefreshed = 0;
    };
    struct SCase
    {
        const char* pszName;
        const char* pszFind;
        int nOptions;
        bool bFromSecondClip; // the search starts at clip "button", behind the match of "stop"
        const char* pszShown;
    } const aCases[] = {
        {"a clip's script", "stop", kScripts | kForward, false, "script;"},
        {"the scene's frame script", "gotoframe", kScripts | kForward, false, "script;"},
        {"a name", "button1", kNames | kForward, false, "properties;"},
        {"found again from the start", "stop", kScripts | kForward | CDocObj::kFindNoWrap, true, ""},
        {"without the panel", "stop", kScripts | kForward | CDocObj::kFindNoPanel, false, ""},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SFindMovie m;
        CRecordedMessages shown;
        m.pScene->SetScriptText(QStringLiteral("gotoFrame(1);\n"));
        if (c.bFromSecondClip)
        {
            m.pScene->SelectOnlyChild(m.b);
        }
        else
        {
            m.pDoc->DeselectAll(false);
        }
        CPanelFrame frame;
        ASSERT_TRUE(m.app.Find(QString::fromLatin1(c.pszFind), c.nOptions));
        EXPECT_EQ(frame.m_strShown, c.pszShown);
        EXPECT_TRUE(shown.m_aTexts.empty());
    }
    // The next match in the same script selects no other object; the panels still reload to show it.
    {
        SFindMovie same;
        ASSERT_TRUE(same.app.Find(QStringLiteral("button"), kScripts | kForward));
        CPanelFrame frame;
        ASSERT_TRUE(same.app.Find(QStringLiteral("button"), kScripts | kForward));
        EXPECT_EQ(same.Selected(), same.a);
        EXPECT_GT(frame.m_nRefreshed, 0);
        EXPECT_EQ(frame.m_strShown, "script;");
    }
    SFindMovie all;
    CPanelFrame frame;
    EXPECT_EQ(all.app.ReplaceAll(QStringLiteral("stop"), kScripts, QStringLiteral("play")), 1);
    EXPECT_EQ(frame.m_strShown, "");
}

TEST(FindReplace, ReplaceChangesTheCurrentMatchAsOneStepAndFindsTheNext)
{
    SFindMovie m;
    ASSERT_TRUE(m.app.Find(QStringLiteral("button"), kNames | kForward));
    EXPECT_EQ(m.Selected(), m.a);
    EXPECT_TRUE(m.app.IsCurrentMatch(QStringLiteral("button"), kNames));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app,
        [&] { EXPECT_TRUE(m.app.ReplaceCurrent(QStringLiteral("button"), kNames, QStringLiteral("knob"))); },
        QStringLiteral("Find/replace rename Button1"),
        [&] { EXPECT_EQ(ChildNamed(m.pScene, QStringLiteral("knob1")), m.a); }));
    // Replace: the current match, then the next one is selected.
    SFindMovie again;
    ASSERT_TRUE(again.app.Find(QStringLiteral("button"), kNames | kForward));
    again.app.Replace(QStringLiteral("button"), kNames | kForward, QStringLiteral("knob"));
    EXPECT_EQ(again.a->GetName(), QStringLiteral("knob1"));
    EXPECT_EQ(again.Selected(), again.b);
}

TEST(FindReplace, ReplaceAllIsOneUndoStepOverNamesAndScripts)
{
    SFindMovie m;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app,
        [&] {
            EXPECT_EQ(m.app.ReplaceAll(QStringLiteral("button"), kNames | kScripts, QStringLiteral("knob")),
                      4);
        },
        QStringLiteral("Find/replace all"),
        [&]
        {
            EXPECT_EQ(m.a->GetName(), QStringLiteral("knob1"));
            EXPECT_EQ(m.b->GetName(), QStringLiteral("knob"));
            EXPECT_FALSE(m.a->GetScriptText().contains(QStringLiteral("button")));
            EXPECT_EQ(m.a->GetScriptText().count(QStringLiteral("knob")), 2);
        }));
    // A replace text holding the find text replaces each occurrence once.
    SFindMovie again;
    EXPECT_EQ(again.app.ReplaceAll(QStringLiteral("button"), kNames, QStringLiteral("button2")), 2);
    EXPECT_EQ(again.b->GetName(), QStringLiteral("button2"));
    EXPECT_EQ(again.a->GetName(), QStringLiteral("button21"));
}

TEST(FindReplace, ReplaceAllWithoutMatchesTellsOnceAndLeavesNoStep)
{
    SFindMovie m;
    CRecordedMessages shown;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app,
        [&]
        { EXPECT_EQ(m.app.ReplaceAll(QStringLiteral("slider"), kNames | kScripts, QStringLiteral("x")), 0); },
        QString()));
    ASSERT_EQ(shown.m_aTexts.size(), 1u);
    EXPECT_EQ(shown.m_aTexts[0], QStringLiteral("Cannot find 'slider'"));
}

// A step the user undid can still be redone after a Replace All that found nothing, in the whole
// movie or in names alone.
TEST(FindReplace, ReplaceAllWithoutMatchesKeepsTheRedoStep)
{
    for (const int nScope : {kNames | kScripts, kNames, kScripts})
    {
        SCOPED_TRACE(nScope);
        SFindMovie m;
        ASSERT_TRUE(m.app.Find(QStringLiteral("button"), kNames | kForward));
        ASSERT_TRUE(m.app.ReplaceCurrent(QStringLiteral("button"), kNames, QStringLiteral("knob")));
        m.app.Undo();
        ASSERT_TRUE(m.app.CanRedo());
        const bool bModified = m.pDoc->IsModified();
        CRecordedMessages shown;
        EXPECT_EQ(m.app.ReplaceAll(QStringLiteral("slider"), nScope, QStringLiteral("x")), 0);
        EXPECT_EQ(shown.m_aTexts.size(), 1u);
        EXPECT_EQ(m.pDoc->IsModified(), bModified);
        ASSERT_TRUE(m.app.CanRedo());
        m.app.Redo();
        EXPECT_NE(ChildNamed(m.pScene, QStringLiteral("knob1")), nullptr);
        EXPECT_FALSE(m.app.CanRedo());
    }
}

TEST(FindReplace, FindNextRepeatsTheLastSearch)
{
    SFindMovie m;
    EXPECT_FALSE(m.app.UpdateMenuCommand(33015).bEnabled);
    ASSERT_TRUE(m.app.Find(QStringLiteral("button"), kNames | kForward));
    EXPECT_TRUE(m.app.UpdateMenuCommand(33015).bEnabled);
    m.app.SetFindScope(0);
    EXPECT_TRUE(m.app.RunMenuCommand(33015));
    EXPECT_EQ(m.Selected(), m.b);
}

// Find and Replace open the frame's dialog (replace mode for Replace) on a movie with content; Find
// Previous repeats the last search backward; both repeats give the focus back to an open dialog.
TEST(FindReplace, TheFindCommandsOpenTheDialogAndRepeatBothWays)
{
    struct CFindFrame : IDocumentFrame
    {
        CFindFrame() { m_pPrevious = SetDocumentFrame(this); }
        ~CFindFrame() override { SetDocumentFrame(m_pPrevious); }
        void ShowFindDialog(CBrivoDoc*, bool bReplace) override { m_aShown.push_back(bReplace); }
        void FocusFindDialog(CBrivoDoc*) override { ++m_nFocused; }
        IDocumentFrame* m_pPrevious = nullptr;
        std::vector<bool> m_aShown;
        int m_nFocused = 0;
    } frame;
    SFindMovie m;
    EXPECT_TRUE(m.app.RunMenuCommand(57636));
    EXPECT_TRUE(m.app.RunMenuCommand(57641));
    EXPECT_EQ(frame.m_aShown, (std::vector<bool>{false, true}));
    EXPECT_FALSE(m.app.UpdateMenuCommand(33041).bEnabled);
    m.app.SetFindScope(0);
    ASSERT_TRUE(m.app.Find(QStringLiteral("button"), kNames | kForward));
    ASSERT_TRUE(m.app.RunMenuCommand(33015));
    EXPECT_EQ(m.Selected(), m.b);
    EXPECT_TRUE(m.app.RunMenuCommand(33041));
    EXPECT_EQ(m.Selected(), m.a) << (m.Selected() ? m.Selected()->GetName().toStdString() : "none");
    // Each repeat hands the focus back to the open dialog; the dialog's own Find does not.
    EXPECT_EQ(frame.m_nFocused, 2);
}

// The movie's Replace All and the script editor's replace every match in a script alike: whole words
// are those that no letter, digit or "_" touches, in either case unless case must match.
TEST(FindReplace, ReplaceAllInAScriptMatchesTheScriptEditors)
{
    const QString strScript = QStringLiteral("x = X + _x + x1;\ntrace(x);\n");
    struct SCase
    {
        const char* name;
        int nOptions;
    } const cases[] = {
        {"any case, whole words", CDocObj::kFindWholeWord},
        {"matching case, whole words", CDocObj::kFindWholeWord | CDocObj::kFindMatchCase},
        {"matching case, anywhere", CDocObj::kFindMatchCase},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFindMovie m;
        m.a->SetScriptText(strScript);
        SScriptFindOptions options;
        options.bWholeWord = (c.nOptions & CDocObj::kFindWholeWord) != 0;
        options.bMatchCase = (c.nOptions & CDocObj::kFindMatchCase) != 0;
        int nExpected = 0;
        const QString strExpected =
            ReplaceAllScriptText(strScript, QStringLiteral("x"), QStringLiteral("y"), options, nExpected);
        EXPECT_EQ(m.app.ReplaceAll(QStringLiteral("x"), kScripts | c.nOptions, QStringLiteral("y")),
                  nExpected);
        EXPECT_EQ(m.a->GetScriptText(), strExpected);
    }
}
