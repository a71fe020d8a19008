// Merging and splitting scenes, deleting the selection, removing authoring data and adding copies:
// what each does to a small movie, its undo description, that Undo gives the saved movie back byte
// for byte and Redo repeats it, and the locks each respects.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "foundation/DoublePoint.h"
#include "model/ComponentDefinition.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"

namespace
{
QStringList SceneNames(CDocObj* pDoc)
{
    return ChildNames(pDoc);
}

// Three scenes: Scene_1 with the clips a and b, Scene_2 with c, Scene_3 with d; each clip moves
// for five frames.
struct SThreeScenes : SClipsMovie
{
    CSceneObj* s2 = nullptr;
    CSceneObj* s3 = nullptr;
    SThreeScenes()
    {
        AddMove(a, 0, 5);
        AddMove(b, 0, 5);
        s2 = static_cast<CSceneObj*>(pDoc->AddNewScene());
        AddMove(AddClip(s2, QStringLiteral("c")), 0, 5);
        s3 = static_cast<CSceneObj*>(pDoc->AddNewScene());
        AddMove(AddClip(s3, QStringLiteral("d")), 0, 5);
    }
    void SelectScenes(std::initializer_list<CSceneObj*> a)
    {
        pDoc->SelectOnlyChild(*a.begin());
        for (CSceneObj* s : a)
        {
            pDoc->AddToSelection(s, false);
        }
    }
};
} // namespace

TEST(SceneCommands, MergeTakesAdjacentScenesOnly)
{
    SThreeScenes m;
    m.SelectScenes({m.pScene, m.s3});
    EXPECT_FALSE(m.pDoc->CanMergeScenes(true)); // Scene_2 between them is not selected
    m.SelectScenes({m.pScene});
    EXPECT_FALSE(m.pDoc->CanMergeScenes(true));
    m.SelectScenes({m.s2, m.s3});
    m.s3->SetBackground(true);
    EXPECT_FALSE(m.pDoc->CanMergeScenes(true)); // a background scene with a normal one
    m.s3->SetBackground(false);
    EXPECT_TRUE(m.pDoc->CanMergeScenes(true));
}

TEST(SceneCommands, MergeAppendsTheLaterScenesAfterTheFirst)
{
    SThreeScenes m;
    m.SelectScenes({m.pScene, m.s2});
    ASSERT_TRUE(m.pDoc->CanMergeScenes(true));
    const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->MergeScenes(true, true); });
    EXPECT_EQ(SceneNames(m.pDoc), QStringList({QStringLiteral("Scene_1"), QStringLiteral("Scene_3")}));
    CBrivoObj* pFirst = m.pDoc->GetChildren().GetHead();
    EXPECT_EQ(SelectedNamesOf(m.pDoc), QStringList({QStringLiteral("Scene_1")}));
    CSymbolObj* c = ChildNamed(pFirst, QStringLiteral("c"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetEffectList().GetHeadItem()->GetStartFrame(), 5); // after Scene_1's five frames
    EXPECT_EQ(r.strDescription, QStringLiteral("Merge scenes"));
    EXPECT_TRUE(UndoRedoRestore(r));
}

TEST(SceneCommands, SplitReportsEachScene)
{
    struct SCase
    {
        const char* name;
        int nStartOfA; // a moves from here for five frames and stays; b moves from frame 0
        bool bHideB;   // b leaves at frame 5
        int nScenes;
        const char* message;
    };
    const std::vector<SCase> cases = {
        {"b leaves before a comes", 5, true, 2, "Scene 'Scene_1' has been split into 2 smaller scenes\n"},
        {"both stay to the end", 0, false, 1, "Cannot split scene 'Scene_1' into smaller scenes\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        AddMove(m.a, c.nStartOfA, 5);
        AddMove(m.b, 0, 5);
        if (c.bHideB)
        {
            m.b->AddHideEffect(5, false);
        }
        bztest::CRecordingMessageService messages;
        ASSERT_TRUE(m.pDoc->CanSplitIntoScenes(true));
        const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->SplitIntoScenes(true, true); });
        EXPECT_EQ(m.pDoc->GetChildren().GetCount(), c.nScenes);
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_EQ(messages.m_aMessages[0], QString::fromLatin1(c.message));
        if (c.nScenes > 1)
        {
            EXPECT_EQ(r.strDescription, QStringLiteral("Split into scenes"));
            EXPECT_TRUE(UndoRedoRestore(r));
        }
        else
        {
            EXPECT_EQ(r.after, r.before);
        }
    }
}

TEST(SceneCommands, ABackgroundSceneIsNotSplit)
{
    SClipsMovie m;
    m.pScene->SetBackground(true);
    EXPECT_FALSE(m.pDoc->CanSplitIntoScenes(true));
}

TEST(SceneCommands, DeleteTheSelection)
{
    struct SCase
    {
        const char* name;
        bool bScenes; // the scene is selected, else the clip a in it
        int nAnswer;
        QStringList scenes;
        QStringList children; // of the first scene afterwards
        const char* desc;
    };
    const QString s1 = QStringLiteral("Scene_1");
    const std::vector<SCase> cases = {
        {"the last scene: a new default scene", true, IDOK, {s1}, {}, "Delete scene"},
        {"an object", false, IDOK, {s1}, {QStringLiteral("b")}, "Delete within Scene_1"},
        {"scenes, cancelled", true, IDCANCEL, {s1}, {QStringLiteral("a"), QStringLiteral("b")}, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = c.nAnswer;
        if (!c.bScenes)
        {
            m.pScene->SelectOnlyChild(m.a);
        }
        ASSERT_TRUE(m.pDoc->CanDeleteSelection());
        const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->DeleteSelection(true); });
        EXPECT_EQ(SceneNames(m.pDoc), c.scenes);
        EXPECT_EQ(ChildNames(m.pDoc->GetChildren().GetHead()), c.children);
        EXPECT_EQ(r.strDescription, QString::fromLatin1(c.desc));
        EXPECT_EQ(messages.m_aMessages.size(), c.bScenes ? 1u : 0u);
        if (c.nAnswer == IDOK)
        {
            EXPECT_TRUE(UndoRedoRestore(r));
        }
    }
}

// Deleting an event after its confirm box takes its text out of the script, with the line break after
// it; the script's caret moves with the text before it: from inside the event to where the event
// stood, so the text that follows comes up under it. An event between blank lines takes one of them.
TEST(SceneCommands, DeletingAnEventKeepsTheScriptCaretInPlace)
{
    const QString strFirst = QStringLiteral("onFrame (1) {\n    a = 1;\n}\n");
    const QString strSecond = QStringLiteral("onFrame (2) {\n    b = 2;\n}\n");
    const QString strThird = QStringLiteral("onFrame (3) {\n    c = 3;\n}\n");
    const int nFirst = int(strFirst.size());
    const int nSecond = int(strSecond.size());
    const struct
    {
        const char* name;
        QString strScript;
        int nEvent; // the event deleted
        int nCaret;
        int nExpected;
        QString strLeft;
    } cases[] = {
        {"the first event, caret in it", strFirst + strSecond, 0, 20, 0, strSecond},
        {"the last event, caret near the end", strFirst + strSecond, 1, nFirst + 22, nFirst, strFirst},
        {"the first event, caret after it", strFirst + strSecond, 0, nFirst + 5, 5, strSecond},
        {"an event between blank lines, caret after it", strFirst + u'\n' + strSecond + u'\n' + strThird, 1,
         nFirst + nSecond + 3, nFirst + 2, strFirst + u'\n' + strThird},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        bztest::CRecordingMessageService messages;
        messages.m_nAnswer = IDOK;
        m.pScene->SetScriptText(c.strScript, false);
        CEventList& events = m.pScene->GetEventList();
        ASSERT_GE(events.GetChildren().GetCount(), 2);
        const int nEvents = int(events.GetChildren().GetCount());
        m.pScene->SetScriptSelection(c.nCaret, c.nCaret);
        m.pDoc->SelectOnly(m.pScene, true);
        m.pScene->DeselectAll(false);
        events.SelectOnlyChild(events.GetChildren().GetAt(events.GetChildren().FindIndex(c.nEvent)));
        ASSERT_TRUE(m.pDoc->CanDeleteSelection());
        m.pDoc->DeleteSelection(true);
        EXPECT_EQ(events.GetChildren().GetCount(), nEvents - 1);
        EXPECT_EQ(m.pScene->GetScriptText().toStdString(), c.strLeft.toStdString());
        EXPECT_EQ(m.pScene->GetScriptSelectionStart(), c.nExpected);
        EXPECT_EQ(m.pScene->GetScriptSelectionEnd(), c.nExpected);
    }
}

TEST(SceneCommands, RemoveAuthoringSkipsLockedObjects)
{
    SClipsMovie m;
    for (CSymbolObj* s : {static_cast<CSymbolObj*>(m.a), static_cast<CSymbolObj*>(m.b)})
    {
        s->EditComponentDefinition().AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(),
                                                  0, 0, QString(), true);
    }
    m.pScene->SelectOnlyChild(m.a);
    m.pScene->AddToSelection(m.b, false);
    m.b->SetReadonlyProperties(true);
    ASSERT_TRUE(m.b->ArePropertiesLocked());
    ASSERT_TRUE(m.pDoc->CanRemoveAuthoring(true));
    const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->RemoveAuthoring(true); });
    CBrivoObj* pScene = m.pDoc->GetChildren().GetHead();
    EXPECT_FALSE(ChildNamed(pScene, QStringLiteral("a"))->HasComponentDefinition());
    EXPECT_TRUE(ChildNamed(pScene, QStringLiteral("b"))->HasComponentDefinition());
    EXPECT_EQ(r.strDescription, QStringLiteral("Remove Authoring within Scene_1"));
    EXPECT_TRUE(UndoRedoRestore(r));
}

TEST(SceneCommands, RemoveAuthoringOfOneObjectIsAnnouncedOnIt)
{
    SClipsMovie m;
    m.a->EditComponentDefinition().AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(),
                                                0, 0, QString(), true);
    m.pScene->SelectOnlyChild(m.b);
    EXPECT_FALSE(m.pDoc->CanRemoveAuthoring(true));
    m.pScene->SelectOnlyChild(m.a);
    const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->RemoveAuthoring(true); });
    EXPECT_EQ(r.strDescription, QStringLiteral("Remove Authoring Scene_1"));
    EXPECT_TRUE(UndoRedoRestore(r));
}

TEST(LibraryCommands, AddCopyIntoTheSymbolBeingEdited)
{
    SClipsMovie m;
    AddMove(m.a, 0, 3);
    m.a->SetNameRaw(QStringLiteral("star"));
    const CDoublePoint at(400, 200); // twips
    CBrivoObj* pCopy = nullptr;
    const SCommandRound r = RunCommandRound(m.app, [&] { pCopy = m.pDoc->AddCopyInto(m.a, &at, false); });
    ASSERT_TRUE(pCopy);
    CBrivoObj* pScene = m.pDoc->GetChildren().GetHead();
    EXPECT_EQ(ChildNames(pScene),
              QStringList({QStringLiteral("star"), QStringLiteral("b"), QStringLiteral("star")}));
    auto* pStar = AsSymbol(pScene->GetChildren().GetTail());
    EXPECT_EQ(pStar->GetEffectList().GetChildren().GetCount(), 1);
    EXPECT_FALSE(pStar->HasSelection());
    EXPECT_EQ(r.strDescription, QStringLiteral("Add into Scene_1"));
    EXPECT_TRUE(UndoRedoRestore(r));
}

TEST(LibraryCommands, NoCopyIntoALockedContainer)
{
    SClipsMovie m;
    m.pScene->SetReadonlyChildren(true);
    ASSERT_TRUE(m.pScene->AreChildrenReadonly());
    const int nStates = m.app.GetUndoStore()->GetCount();
    EXPECT_EQ(m.pDoc->AddCopyInto(m.a, nullptr, false), nullptr);
    EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates);
    EXPECT_EQ(m.pScene->GetChildren().GetCount(), 2);
}
