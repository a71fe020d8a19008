// The frame, keyframe, effect, event, statement and new-object commands: what each does to a small
// movie, and that its one undo step gives the saved movie back byte for byte and Redo repeats it.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "document/commands/StringIds.h"
#include "effects/SlideEffect.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolLists.h"
#include "script/statements/events/EventKinds.h"

namespace
{
std::vector<std::pair<int, int>> Spans(CSymbolObj* s)
{
    std::vector<std::pair<int, int>> a;
    const CEffectList& list = s->GetEffectList();
    for (POSITION p = list.GetChildren().GetHeadPosition(); p;)
    {
        const CEffectObj* e = list.GetNextItem(p);
        a.emplace_back(e->GetStartFrame(), e->GetFrameCount());
    }
    return a;
}

CSceneObj* FirstScene(CDocObj* pDoc)
{
    return DynamicDowncast<CSceneObj>(pDoc->GetChildren().GetHead());
}
} // namespace

TEST(TimelineCommands, FramesAndSecondsFollowTheRangeAndTheRate)
{
    struct SCase
    {
        const char* name;
        double dRate;
        int nSelStart;
        int nSelEnd;
        int nCurrent;
        std::function<void(CDocObj*)> command;
        int nFrames;      // the scene's frame count afterwards (10 before)
        const char* desc; // the undo description
    };
    const std::vector<SCase> cases = {
        {"a range from 7 down to 3 inserts 5", 12, 7, 3, 3, [](CDocObj* d) { d->InsertFrames(-1); }, 15,
         "Insert frame into Scene_1"},
        {"no range inserts 1 at the current frame", 12, -1, -1, 4, [](CDocObj* d) { d->InsertFrames(-1); },
         11, "Insert frame into Scene_1"},
        {"a second at 25 frames per second", 25, -1, -1, 4, [](CDocObj* d) { d->InsertSecond(); }, 35,
         "Insert frame into Scene_1"},
        {"a second at 12.5 frames per second rounds up", 12.5, -1, -1, 4,
         [](CDocObj* d) { d->InsertSecond(); }, 23, "Insert frame into Scene_1"},
        {"deleting the range 2 to 4", 12, 2, 4, 2, [](CDocObj* d) { d->DeleteFrames(-1); }, 7,
         "Delete frame from Scene_1"},
        {"deleting a second at 5 frames per second", 5, -1, -1, 0, [](CDocObj* d) { d->DeleteSecond(); }, 5,
         "Delete frame from Scene_1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        m.pDoc->SetFrameRate(c.dRate);
        AddMove(m.a, 0, 10);
        m.pScene->SetFrameSelection(c.nSelStart, c.nSelEnd);
        m.pScene->SetCurrentFrame(c.nCurrent, false);
        ASSERT_EQ(m.pScene->GetFrameCount(), 10);
        const bool bInsert = QString::fromLatin1(c.desc).startsWith(QStringLiteral("Insert"));
        EXPECT_TRUE(bInsert ? m.pDoc->CanInsertFrames() : m.pDoc->CanDeleteFrames());
        const SCommandRound r = RunCommandRound(m.app, [&] { c.command(m.pDoc); });
        EXPECT_EQ(FirstScene(m.pDoc)->GetFrameCount(), c.nFrames);
        EXPECT_EQ(r.strDescription, QString::fromLatin1(c.desc));
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

TEST(TimelineCommands, ARangeMovesTheCurrentFrameToItsLowerEnd)
{
    SClipsMovie m;
    AddMove(m.a, 0, 10);
    m.pScene->SetFrameSelection(7, 3);
    m.pScene->SetCurrentFrame(0, false);
    m.pDoc->InsertFrames(-1);
    const CEffectObj* e = m.a->GetEffectList().GetHeadItem();
    EXPECT_EQ(e->GetFrameCount(), 15); // five frames inserted at frame 3, inside the effect
    EXPECT_EQ(m.pScene->GetCurrentFrame(), 3 + 5);
}

TEST(TimelineCommands, FrameCommandsAreRefusedInTheSymbolEditorAndPastTheEnd)
{
    SClipsMovie m;
    AddMove(m.a, 0, 10);
    m.pScene->SetCurrentFrame(12, false);
    EXPECT_FALSE(m.pDoc->CanInsertFrames()); // past the end with nothing ending on the last frame
    m.pScene->SetCurrentFrame(3, false);
    EXPECT_TRUE(m.pDoc->CanInsertFrames());
    m.pScene->SetFrameSelection(10, 11);
    EXPECT_FALSE(m.pDoc->CanDeleteFrames());

    m.pDoc->SetDirectEditing(true);
    EXPECT_FALSE(m.pDoc->CanInsertFrames());
    EXPECT_FALSE(m.pDoc->CanDeleteFrames());
    const int nStates = m.app.GetUndoStore()->GetCount();
    m.pDoc->InsertFrames(1);
    EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates);
    m.pDoc->SetDirectEditing(false);
}

TEST(TimelineCommands, InsertKeyframe)
{
    struct SCase
    {
        const char* name;
        std::vector<std::pair<int, int>> effects; // start, count of movement effects of "a"
        int nFrame;
        std::vector<std::pair<int, int>> expected;
        bool bCan;
    };
    const std::vector<SCase> cases = {
        {"no effect: one movement from frame 0 to the current frame", {}, 6, {{0, 7}}, true},
        {"a movement ending on the frame: nothing", {{0, 7}}, 6, {{0, 7}}, false},
        {"a movement across the frame is split there", {{0, 10}}, 4, {{0, 5}, {5, 5}}, true},
        {"an effect later on: a movement fills the gap up to the frame", {{8, 4}}, 3, {{0, 4}, {8, 4}}, true},
        // Not offered by the menu (no effect reaches the frame), but the command appends one.
        {"after the last effect: a movement from its end", {{0, 3}}, 6, {{0, 3}, {3, 4}}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        for (const auto& [s, n] : c.effects)
        {
            AddMove(m.a, s, n);
        }
        AddMove(m.b, 0, 20); // keeps the scene long enough
        // The command turns the frame preview on before its undo step begins, as a view setting that
        // undo leaves alone: the movie starts with it on, so the file before compares byte for byte.
        m.pDoc->EditSettings().m_nPreviewFrame = 1;
        m.pScene->SelectOnlyChild(m.a);
        m.pScene->SetCurrentFrame(c.nFrame, false);
        EXPECT_EQ(m.pDoc->CanInsertKeyframe(), c.bCan);
        const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->InsertKeyframe(true); });
        EXPECT_EQ(Spans(ChildNamed(FirstScene(m.pDoc), QStringLiteral("a"))), c.expected);
        EXPECT_EQ(r.strDescription, QStringLiteral("Insert keyframe into Scene_1"));
        if (c.expected != c.effects)
        {
            EXPECT_TRUE(UndoRedoRestore(r));
        }
    }
}

TEST(TimelineCommands, ASplitMovementMeetsAtThePlacementOfTheKeyframe)
{
    SClipsMovie m;
    CEffectObj* e = AddMove(m.a, 0, 11);
    CMatrix3 end;
    end.SetTranslation(CDoublePoint(100, 0));
    e->SetEndMatrix(end);
    m.pScene->SelectOnlyChild(m.a);
    m.pScene->SetCurrentFrame(5, false);
    // The keyframe is a key like any other: its position is kept to a twip.
    const double expected = std::round(m.a->GetMatrixAtFrame(5).GetTranslation().x);
    m.pDoc->InsertKeyframe(true);
    CEffectList& list = m.a->GetEffectList();
    ASSERT_EQ(list.GetChildren().GetCount(), 2);
    CEffectObj* e1 = list.GetHeadItem();
    CEffectObj* e2 = list.GetTailItem();
    EXPECT_EQ(e1->GetEndMatrix().GetTranslation().x, expected);
    EXPECT_EQ(e2->GetStartMatrix().GetTranslation().x, expected);
    EXPECT_EQ(e2->GetEndMatrix().GetTranslation().x, 100);
    EXPECT_TRUE(list.IsChildSelected(e2)); // one object selected: the new part becomes its effect
}

TEST(InsertCommands, EffectsGoToEverySelectedObject)
{
    struct SCase
    {
        const char* name;
        bool bBoth;
        const char* desc;
    };
    const std::vector<SCase> cases = {
        {"one object: described by its name", false, "Add effect to a"},
        {"two objects: described by the container", true, "Add effect within Scene_1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        m.pScene->SelectOnlyChild(m.a);
        if (c.bBoth)
        {
            m.pScene->AddToSelection(m.b, false);
        }
        m.pScene->SetCurrentFrame(2, false);
        const int kPlace = 35021;
        ASSERT_TRUE(m.pDoc->CanAddEffect(kPlace));
        const SCommandRound r = RunCommandRound(m.app, [&] { m.pDoc->AddEffect(true, kPlace, 0); });
        CSceneObj* pScene = FirstScene(m.pDoc);
        EXPECT_EQ(ChildNamed(pScene, QStringLiteral("a"))->GetEffectList().GetChildren().GetCount(), 1);
        EXPECT_EQ(ChildNamed(pScene, QStringLiteral("b"))->GetEffectList().GetChildren().GetCount(),
                  c.bBoth ? 1 : 0);
        EXPECT_EQ(r.strDescription, QString::fromLatin1(c.desc));
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

TEST(InsertCommands, EffectsAndEventsThatTheTargetRefusesAreDisabled)
{
    SClipsMovie m;
    EXPECT_FALSE(m.pDoc->CanAddEffect(35021)); // the scene itself takes no effects
    m.pScene->SelectOnlyChild(m.a);
    EXPECT_TRUE(m.pDoc->CanAddEffect(38000));
    EXPECT_FALSE(m.pDoc->CanAddEffect(35006));
    EXPECT_FALSE(m.pDoc->CanAddEvent(35700));
    EXPECT_FALSE(m.pDoc->CanAddEvent(35302)); // a movie clip has no changed events
    EXPECT_TRUE(m.pDoc->CanAddEvent(35304));
}

// An effect that comes to nothing, for one object or for several, leaves no undo step that would
// undo nothing: a preset whose file is not there, or a kind that the objects refuse.
TEST(InsertCommands, AnEffectThatIsNotAddedLeavesNoUndoStep)
{
    struct SCase
    {
        const char* name;
        int nId;
        bool bBoth;
    };
    const SCase cases[] = {
        {"a missing preset on one object", 39999, false},
        {"a missing preset on two objects", 39999, true},
        {"a refused kind on two objects", 35006, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        m.pScene->SelectOnlyChild(m.a);
        if (c.bBoth)
        {
            m.pScene->AddToSelection(m.b, false);
        }
        EXPECT_EQ(m.pDoc->CanAddEffect(c.nId), c.nId != 35006);
        m.pDoc->AnnounceChange(QStringLiteral("Earlier step"), false, 0);
        const int nStates = m.app.GetUndoStore()->GetCount();
        m.pDoc->AddEffect(true, c.nId, 2);
        EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates);
        EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Earlier step"));
        EXPECT_EQ(m.a->GetEffectList().GetChildren().GetCount(), 0);
        EXPECT_EQ(m.b->GetEffectList().GetChildren().GetCount(), 0);
    }
}

TEST(InsertCommands, AStatementOrEventThatIsNotAddedLeavesNoUndoStep)
{
    SClipsMovie m;
    m.pScene->SelectOnlyChild(m.a);
    m.a->SetReadonlyScript(true);
    const int nStates = m.app.GetUndoStore()->GetCount();
    m.pDoc->AddAction(true, 35101);
    m.pDoc->AddEvent(true, 35304);
    EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates);
    EXPECT_EQ(m.a->GetEventList().GetChildren().GetCount(), 0);
}

namespace
{
enum EScriptTarget
{
    CLIP,
    BUTTON,
    SCENE
};

// The object whose script a test inserts into, with its script, made the target of the insert
// commands: the clip "a" or a new button selected, or the scene at its second frame with nothing selected.
CSymbolObj* ScriptTarget(SClipsMovie& m, EScriptTarget target, const char* pszScript)
{
    CSymbolObj* t = m.a;
    if (target == BUTTON)
    {
        t = m.pDoc->InsertButton(false);
    }
    else if (target == SCENE)
    {
        t = m.pScene;
        m.pScene->SetCurrentFrame(1, true);
    }
    if (!t)
    {
        return nullptr;
    }
    t->SetScriptText(QString::fromUtf8(pszScript), false);
    if (target == SCENE)
    {
        m.pScene->ClearSelection();
    }
    else
    {
        m.pScene->SelectOnlyChild(t);
    }
    return t;
}
} // namespace

// An inserted event is written into its object's script text where it stands among the object's events
// (frame handlers in frame order, after the other kinds), and read back into an event of its kind: the
// text and the events agree, and the whole insertion is one undo step.
TEST(InsertCommands, AnEventIsWrittenIntoTheScriptTextInOneStep)
{
    struct SCase
    {
        const char* name;
        EScriptTarget target;
        const char* pszBefore;
        int nCommand;
        const char* pszAfter;
        const CRuntimeClass* pClass; // of the new event
        int nIndex;                  // its place in the event list
    };
    const std::vector<SCase> cases = {
        {"load handler of an empty clip", CLIP, "", 35306, "onSelfEvent (load) {\n}\n",
         RUNTIME_CLASS(CEventLoad), 0},
        {"after a handler without a closing line feed", CLIP, "onSelfEvent (load) {\n    stop();\n}", 35304,
         "onSelfEvent (load) {\n    stop();\n}\nonSelfEvent (enterFrame) {\n}\n",
         RUNTIME_CLASS(CEventEnterFrame), 1},
        {"press handler of a button", BUTTON, "", 35404, "on (press) {\n}\n", RUNTIME_CLASS(CEventObj), 0},
        {"key handler after a release handler", BUTTON, "on (release) {\n    play();\n}\n", 35403,
         "on (release) {\n    play();\n}\non (keyPress(\"<Space>\")) {\n}\n", RUNTIME_CLASS(CEventObj), 1},
        {"frame handler after a comment, before a later frame's", SCENE,
         "// intro\nonFrame (5) {\n    stop();\n}\n", 35301,
         "// intro\nonFrame (2) {\n}\nonFrame (5) {\n    stop();\n}\n", RUNTIME_CLASS(CEventAtFrame), 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        CSymbolObj* t = ScriptTarget(m, c.target, c.pszBefore);
        ASSERT_TRUE(t);
        ASSERT_TRUE(m.pDoc->CanAddEvent(c.nCommand));
        const SCommandRound r = RunCommandRound(
            m.app, [&] { m.pDoc->AddEvent(true, c.nCommand); },
            [&]
            {
                EXPECT_EQ(t->GetScriptText().toStdString(), c.pszAfter);
                const CObjectList& events = t->GetEventList().GetChildren();
                ASSERT_GT(events.GetCount(), c.nIndex);
                const CObject* pEvent = events.GetAt(events.FindIndex(c.nIndex));
                EXPECT_EQ(pEvent->GetRuntimeClass(), c.pClass);
                EXPECT_TRUE(t->IsScriptValid());
            });
        EXPECT_FALSE(r.strDescription.isEmpty());
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

// Insert > Action writes the statement into its object's script text, which is what the movie keeps:
// into the selected (or last) event at the line after the caret, into a new "on (release)" handler of
// an object without events, into a new frame handler of a scene's frame; one undo step. The caret
// lands on the first value still to fill in.
TEST(InsertCommands, AStatementIsWrittenIntoTheScriptTextInOneStep)
{
    struct SCase
    {
        const char* name;
        EScriptTarget target;
        const char* pszBefore;
        int nCaret; // the stored script selection before the command
        int nCommand;
        const char* pszAfter;
        const char* pszSelected; // the script selection after it
    };
    const std::vector<SCase> cases = {
        {"first in a clip's handler", CLIP, "onSelfEvent (load) {\n    stop();\n}\n", 0, 35136,
         "onSelfEvent (load) {\n    play();\n    stop();\n}\n", ""},
        {"after the caret's statement", CLIP, "onSelfEvent (load) {\n    stop();\n}\n", 25, 35136,
         "onSelfEvent (load) {\n    stop();\n    play();\n}\n", ""},
        {"a button without handlers", BUTTON, "", 0, 35136, "on (release) {\n    play();\n}\n", ""},
        {"a frame without a handler", SCENE, "", 0, 35101,
         "onFrame (2) {\n    `object name` = `expression`;\n}\n", "`object name`"},
        {"a block into a nested body", CLIP,
         "onSelfEvent (load) {\n    if (a) {\n        stop();\n    }\n}\n", 40, 35120,
         "onSelfEvent (load) {\n    if (a) {\n        stop();\n        if (`condition`) {\n        }\n    "
         "}\n}\n",
         "`condition`"},
        {"a handler on one line", CLIP, "onSelfEvent (load) { stop(); }\n", 0, 35136,
         "onSelfEvent (load) { stop(); \n    play();\n}\n", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        CSymbolObj* t = ScriptTarget(m, c.target, c.pszBefore);
        ASSERT_TRUE(t);
        t->SetScriptSelection(c.nCaret, c.nCaret);
        ASSERT_TRUE(m.pDoc->CanAddAction(c.nCommand));
        const SCommandRound r = RunCommandRound(
            m.app, [&] { m.pDoc->AddAction(true, c.nCommand); },
            [&]
            {
                const QString strText = t->GetScriptText();
                EXPECT_EQ(strText.toStdString(), c.pszAfter);
                ASSERT_EQ(t->GetEventList().GetChildren().GetCount(), 1);
                const int nStart = t->GetScriptSelectionStart();
                const int nEnd = t->GetScriptSelectionEnd();
                EXPECT_EQ(strText.mid(nStart, nEnd - nStart).toStdString(), c.pszSelected);
            });
        EXPECT_EQ(r.strDescription.toStdString(), "Add action to " + t->GetInstanceName().toStdString());
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

TEST(InsertCommands, NewMovieClipAndButton)
{
    struct SCase
    {
        const char* name;
        std::function<CSymbolObj*(CDocObj*)> insert;
        bool bButton;
        QString typeName;
    };
    const std::vector<SCase> cases = {
        {"movie clip", [](CDocObj* d) { return d->InsertSprite(false); }, false,
         QStringLiteral("Movie Clip")},
        {"button", [](CDocObj* d) { return d->InsertButton(false); }, true, QStringLiteral("Button")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        CSymbolObj* pNew = nullptr;
        const SCommandRound r = RunCommandRound(m.app, [&] { pNew = c.insert(m.pDoc); });
        ASSERT_TRUE(pNew);
        CSceneObj* pScene = FirstScene(m.pDoc);
        ASSERT_EQ(pScene->GetChildren().GetCount(), 3);
        CBrivoObj* pHead = pScene->GetChildren().GetHead();
        EXPECT_EQ(pHead->IsButton(), c.bButton);
        EXPECT_EQ(pHead->IsSprite(), !c.bButton);
        EXPECT_TRUE(pScene->IsChildSelected(pHead));
        if (c.bButton)
        {
            auto* pButton = DynamicDowncast<CButtonObj>(pHead);
            ASSERT_TRUE(pButton->GetStateChild(CButtonObj::STATE_UP));
            EXPECT_TRUE(pButton->GetStateChild(CButtonObj::STATE_UP)->HasChildren()); // the default face
        }
        EXPECT_EQ(r.strDescription, QStringLiteral("Insert ") + c.typeName);
        // The new object is unnamed, and stays so when Redo reads it back.
        EXPECT_TRUE(ChildNamed(pScene, QString()));
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

TEST(InsertCommands, NoButtonInsideAButton)
{
    SClipsMovie m;
    CSymbolObj* pButton = m.pDoc->InsertButton(true);
    ASSERT_TRUE(pButton);
    EXPECT_TRUE(m.pDoc->CanInsertButton());
    pButton->SetExpanded(true);
    pButton->SelectOnlyChild(pButton->GetChildren().GetHead());
    EXPECT_FALSE(m.pDoc->CanInsertButton());
    const int nChildren = m.pScene->GetChildren().GetCount();
    EXPECT_EQ(m.pDoc->InsertButton(false), nullptr);
    EXPECT_EQ(m.pScene->GetChildren().GetCount(), nChildren);
}

// Moving, scaling or turning an object at an effect's last frame while the stage previews a frame
// sets that effect's end state as a key: the position kept to a twip, the scales and angles to two
// decimals, so that a movie saved, opened again and saved once more gives the same bytes. An effect
// that continues from the one before drops a start placement of its own.
TEST(TimelineCommands, AnEditAtAKeyFrameStoresAKeptEndState)
{
    struct SCase
    {
        const char* name;
        bool bKeyedStart;
        bool bStartKept;
    };
    const std::vector<SCase> cases = {
        {"a keyed movement keeps its start", true, true},
        {"a continuing movement drops its start", false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        AddMove(m.b, 0, 20);
        CEffectObj* e = AddMove(m.a, 0, 10);
        CMatrix3 start;
        start.SetTranslation(CDoublePoint(200, 300));
        e->SetStartMatrix(start);
        e->SetKeyedStart(c.bKeyedStart);
        m.pDoc->EditSettings().m_nPreviewFrame = 1;
        m.pScene->SetCurrentFrame(e->GetLastFrame(), false);
        ASSERT_TRUE(m.pDoc->IsPreviewFrameActive());

        CMatrix3 key;
        key.SetScalesAndAngles(1.234567, 0.5, 12.3456, 102.3456);
        key.SetTranslation(CDoublePoint(1670.57, 2001.3));
        m.a->SetMatrix(key);

        const SEffectState& end = e->GetEndState();
        EXPECT_EQ(end.m_nPositionMode, SEffectState::MODE_ABSOLUTE);
        EXPECT_DOUBLE_EQ(end.m_ptPosition.x, 1671 / 20.0);
        EXPECT_DOUBLE_EQ(end.m_ptPosition.y, 2001 / 20.0);
        EXPECT_EQ(end.m_nScaleMode, SEffectState::MODE_ABSOLUTE);
        EXPECT_DOUBLE_EQ(end.m_ptScale.x, 123.46);
        EXPECT_DOUBLE_EQ(end.m_ptScale.y, 50);
        EXPECT_EQ(end.m_nAngleMode, SEffectState::MODE_ABSOLUTE);
        EXPECT_DOUBLE_EQ(end.m_ptAngles.x, 12.35);
        EXPECT_DOUBLE_EQ(end.m_ptAngles.y, 102.35);
        EXPECT_EQ(e->HasOwnStartPlacement(), c.bStartKept);

        const bztest::Bytes saved = SaveToBytes(m.app);
        CBrivoDoc again;
        LoadFromBytes(again, saved);
        EXPECT_EQ(SaveToBytes(again), saved);
    }
}

// A keyframe inserted into a turning, growing movement sets the key of the part before it by the
// same rule as an edit at a key frame, and the part after it starts exactly there; the movie then
// keeps its bytes through saving and opening.
TEST(TimelineCommands, AKeyframeInsertedIntoAMovementKeepsItsKey)
{
    struct SCase
    {
        const char* name;
        double dScale;
        double dAngle;
        CDoublePoint ptEnd;
    };
    const std::vector<SCase> cases = {
        {"moving only", 1.0, 0.0, CDoublePoint(1001, 333)},
        {"moving, scaling and turning", 1.5, 33.3, CDoublePoint(1001, 333)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        CEffectObj* e = AddMove(m.a, 0, 11);
        CMatrix3 end;
        end.SetScalesAndAngles(c.dScale, c.dScale * 0.5, c.dAngle, c.dAngle + 90.0);
        end.SetTranslation(c.ptEnd);
        e->SetEndMatrix(end);
        m.pScene->SelectOnlyChild(m.a);
        m.pScene->SetCurrentFrame(5, false);
        const CMatrix3 at = m.a->GetMatrixAtFrame(5);
        m.pDoc->InsertKeyframe(true);
        CEffectList& list = m.a->GetEffectList();
        ASSERT_EQ(list.GetChildren().GetCount(), 2);
        const SEffectState& key = list.GetHeadItem()->GetEndState();
        const auto hundredths = [](double d) { return std::floor(d * 100.0 + 0.5) / 100.0; };
        EXPECT_EQ(key.m_ptPosition.x, std::round(at.GetTranslation().x) / 20.0);
        EXPECT_EQ(key.m_ptPosition.y, std::round(at.GetTranslation().y) / 20.0);
        EXPECT_EQ(key.m_ptScale.x, hundredths(at.GetScales().x * 100.0));
        EXPECT_EQ(key.m_ptScale.y, hundredths(at.GetScales().y * 100.0));
        EXPECT_EQ(key.m_ptAngles.x, hundredths(at.GetAngles().x));
        EXPECT_EQ(key.m_ptAngles.y, hundredths(at.GetAngles().y));
        const SEffectState& next = list.GetTailItem()->GetStartState();
        for (const auto& [pNext, pKey] :
             {std::pair{&next.m_ptPosition, &key.m_ptPosition}, std::pair{&next.m_ptScale, &key.m_ptScale},
              std::pair{&next.m_ptAngles, &key.m_ptAngles}})
        {
            EXPECT_EQ(pNext->x, pKey->x);
            EXPECT_EQ(pNext->y, pKey->y);
        }

        const bztest::Bytes saved = SaveToBytes(m.app);
        CBrivoDoc again;
        LoadFromBytes(again, saved);
        EXPECT_EQ(SaveToBytes(again), saved);
    }
}

// An edit at a slide's key frame: a slide out ends beyond the stage, so the edit changes nothing; a
// slide in comes to rest where the object was before it, so the edit becomes the object's own
// placement when the slide is its first effect, and the effect before it takes the same key.
TEST(TimelineCommands, AnEditAtASlideKeyFrameMovesWhereTheSlideComesToRest)
{
    struct SCase
    {
        const char* name;
        bool bOut;
        bool bAfterMove;
    };
    const std::vector<SCase> cases = {
        {"a slide out changes nothing", true, false},
        {"a first slide in takes the object's own placement", false, false},
        {"a slide in after a movement gives the movement the key", false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        AddMove(m.b, 0, 30);
        CEffectObj* pMove = c.bAfterMove ? AddMove(m.a, 0, 5) : nullptr;
        auto* pSlide = new CEffectSlide(c.bOut, CEffectSlide::SIDE_LEFT, nullptr);
        pSlide->SetStartFrame(c.bAfterMove ? 5 : 0);
        m.a->GetEffectList().AddChildTail(pSlide);
        m.pDoc->EditSettings().m_nPreviewFrame = 1;
        m.pScene->SetCurrentFrame(pSlide->GetLastFrame(), false);
        ASSERT_TRUE(m.pDoc->IsPreviewFrameActive());
        const CMatrix3 ownBefore = m.a->GetLocalMatrix();
        const bztest::Bytes before = SaveToBytes(m.app);

        CMatrix3 key;
        key.SetTranslation(CDoublePoint(1670.57, 2001.3));
        m.a->SetMatrix(key);

        const bztest::Bytes saved = SaveToBytes(m.app);
        if (c.bOut)
        {
            EXPECT_EQ(saved, before);
            continue;
        }
        const CDoublePoint kept(1671 / 20.0, 2001 / 20.0);
        EXPECT_EQ(pSlide->GetEndState().m_ptPosition, kept);
        if (c.bAfterMove)
        {
            EXPECT_EQ(pMove->GetEndState().m_nPositionMode, SEffectState::MODE_ABSOLUTE);
            EXPECT_EQ(pMove->GetEndState().m_ptPosition, kept);
            EXPECT_EQ(m.a->GetLocalMatrix(), ownBefore);
        }
        else
        {
            EXPECT_EQ(m.a->GetLocalMatrix().GetTranslation(), key.GetTranslation());
        }
        CBrivoDoc again;
        LoadFromBytes(again, saved);
        EXPECT_EQ(SaveToBytes(again), saved);
    }
}

namespace
{
// A slide of the object from nStart, ten frames long.
CEffectSlide* AddSlide(CSymbolObj* s, bool bOut, int nStart)
{
    auto* e = new CEffectSlide(bOut, CEffectSlide::SIDE_LEFT, nullptr);
    e->SetStartFrame(nStart);
    s->GetEffectList().AddChildTail(e);
    return e;
}
} // namespace

// A slide in comes to rest where the effect before it left the object when that one left it on
// stage, and at the object's own place when it is the first effect or follows one that took the
// object off the stage. A key edit at its last frame therefore moves where it rests, and the movie
// opened again rests there too.
TEST(TimelineCommands, ASlideInComesToRestWhereTheObjectIsWhenItStarts)
{
    const CDoublePoint own(400, 600);
    const CDoublePoint moved(2000, 1000);
    struct SCase
    {
        const char* name;
        int nBefore; // 0 none, 1 a movement to (100, 50) pixels, 2 a slide out
        CDoublePoint rest;
    };
    const std::vector<SCase> cases = {
        {"first", 0, own},
        {"after a movement", 1, moved},
        {"after a slide out", 2, own},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClipsMovie m;
        CMatrix3 place;
        place.SetTranslation(own);
        m.a->SetMatrix(place);
        if (c.nBefore == 1)
        {
            CEffectObj* pMove = AddMove(m.a, 0, 5);
            pMove->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
            pMove->EndState().m_ptPosition = CDoublePoint(moved.x / 20.0, moved.y / 20.0);
        }
        else if (c.nBefore == 2)
        {
            AddSlide(m.a, true, 0)->SetFrameCount(5);
        }
        CEffectSlide* pSlide = AddSlide(m.a, false, c.nBefore ? 5 : 0);
        const int nLast = pSlide->GetLastFrame();
        EXPECT_EQ(m.a->GetMatrixAtFrame(nLast).GetTranslation(), c.rest);
        // Its first frame is on the way in from beyond the left edge.
        EXPECT_LT(m.a->GetMatrixAtFrame(pSlide->GetStartFrame()).GetTranslation().x, c.rest.x);

        m.pDoc->EditSettings().m_nPreviewFrame = 1;
        m.pScene->SetCurrentFrame(nLast, false);
        ASSERT_TRUE(m.pDoc->IsPreviewFrameActive());
        CMatrix3 key;
        key.SetTranslation(CDoublePoint(1670.57, 2001.3));
        m.a->SetMatrix(key);
        m.a->InvalidateCachedFrame();
        // The first effect's key is the object's own placement; a movement keeps its key to a twip.
        const CDoublePoint kept = c.nBefore == 0 ? key.GetTranslation() : CDoublePoint(1671, 2001);
        if (c.nBefore != 2)
        {
            EXPECT_EQ(m.a->GetMatrixAtFrame(nLast).GetTranslation(), kept);
        }

        const bztest::Bytes saved = SaveToBytes(m.app);
        CBrivoDoc again;
        LoadFromBytes(again, saved);
        EXPECT_EQ(SaveToBytes(again), saved);
        CSymbolObj* a = ChildNamed(FirstScene(again.GetDocObj()), QStringLiteral("a"));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetMatrixAtFrame(nLast).GetTranslation(), m.a->GetMatrixAtFrame(nLast).GetTranslation());
    }
}

// An edit at the last frame of a slide out changes nothing, and the stage at that frame keeps
// showing the object beyond the edge, where the movie plays it, not at the edit.
TEST(TimelineCommands, AnEditAtASlideOutsLastFrameLeavesTheFrameAsItPlays)
{
    SClipsMovie m;
    CMatrix3 place;
    place.SetTranslation(CDoublePoint(400, 600));
    m.a->SetMatrix(place);
    CEffectSlide* pSlide = AddSlide(m.a, true, 0);
    const int nLast = pSlide->GetLastFrame();
    m.pDoc->EditSettings().m_nPreviewFrame = 1;
    m.pScene->SetCurrentFrame(nLast, false);
    ASSERT_TRUE(m.pDoc->IsPreviewFrameActive());
    const CMatrix3 played = m.a->GetMatrixAtFrame(nLast);
    CMatrix3 key;
    key.SetTranslation(CDoublePoint(1670, 2000));
    m.a->SetMatrix(key);
    EXPECT_EQ(m.a->GetMatrixAtFrame(nLast), played);
}
