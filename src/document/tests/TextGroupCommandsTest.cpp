// Bold, italic, justification and text flow of the selected texts, and grouping the selection, each
// with its undo step.
#include <functional>

#include "TextCommandSupport.h"
#include "document/undo/StateList.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "text/TextObj.h"

namespace
{
CTextObj* TextNamed(SCommandMovie& m, const char16_t* pszName)
{
    return dynamic_cast<CTextObj*>(m.Find(N(pszName)));
}

int BoldOf(CTextObj* t)
{
    return t->GetBoldInRange(0, int(t->GetText().size()));
}
} // namespace

TEST(TextAttributeCommands, BoldTakesTheFormOfTheSelection)
{
    SCommandMovie m;
    CTextObj* a = AddText(m, N(u"a"), N(u"first"));
    CTextObj* b = AddText(m, N(u"b"), N(u"second"));
    b->SetBoldInRange(0, 6, true);
    m.Select({a});
    EXPECT_TRUE(m.pDoc->GetBoldToggleValue());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetBold(true, true, true); }, N(u"Bold for a"),
        [&] { EXPECT_EQ(BoldOf(a), 1); }));

    // Two selected, one of them bold already: one step on the scene; only the other one changes.
    m.Select({TextNamed(m, u"a"), TextNamed(m, u"b")});
    m.pDoc->SetItalic(true, true, true);
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), N(u"Italic within ") + m.pScene->GetInstanceName());
    EXPECT_EQ(TextNamed(m, u"b")->GetItalicInRange(0, 6), 1);
    // Every selected text bold: nothing to do, nothing recorded.
    m.Select({TextNamed(m, u"a"), TextNamed(m, u"b")});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetBold(true, true, true); }, QString()));
}

TEST(TextAttributeCommands, LockedTextsAndUnchangedValuesRecordNothing)
{
    SCommandMovie m;
    CTextObj* a = AddText(m, N(u"a"), N(u"first"));
    a->SetReadonlyProperties(true);
    m.Select({a});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetJustify(true, 1, true); }, QString()));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetJustify(true, 1, false); }, N(u"Set justify for a"),
        [&] { EXPECT_EQ(a->GetAlignmentInRange(0, 5), 1); }));
}

TEST(TextAttributeCommands, TextFlowKeepsTheReferencePoint)
{
    SCommandMovie m;
    CTextObj* a = AddText(m, N(u"a"), N(u"flowing text"));
    m.Select({a});
    const CDoublePoint before = a->GetMatrix().TransformPoint(a->GetReferenceAnchorPoint());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetTextFlow(true, 1, true); }, N(u"Set text flow for a"),
        [&]
        {
            EXPECT_EQ(a->m_nDirection, 1);
            const CDoublePoint after = a->GetMatrix().TransformPoint(a->GetReferenceAnchorPoint());
            EXPECT_NEAR(after.x, before.x, 0.5);
            EXPECT_NEAR(after.y, before.y, 0.5);
        }));
}

TEST(GroupCommands, GroupingAndUngroupingRecordTheirSteps)
{
    SCommandMovie m;
    m.AddRectangle(N(u"a"), 0, 0, 100, 100);
    m.AddRectangle(N(u"b"), 200, 0, 300, 100);
    const QString strWithin = m.pScene->GetInstanceName();
    struct SCase
    {
        const char* pszName;
        std::function<CBrivoObj*()> fnGroup;
        const char16_t* pszDescription;
    } aCases[] = {
        {"group", [&] { return m.pDoc->GroupAsGroup(true, true); }, u"Group selection as group within "},
        {"movie clip", [&] { return m.pDoc->GroupAsMovieClip(true, true); },
         u"Group selection as moveiclip within "},
        {"button", [&] { return m.pDoc->GroupAsButton(true, true); }, u"Group selection as button within "},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
        ASSERT_TRUE(m.pDoc->CanGroupAsMovieClip(true));
        CBrivoObj* pGroup = c.fnGroup();
        ASSERT_TRUE(pGroup);
        EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), N(c.pszDescription) + strWithin);
        EXPECT_EQ(m.Find(N(u"a")), nullptr); // no longer a child of the scene
        m.app.Undo();
        ASSERT_TRUE(m.Find(N(u"a")));
    }

    // A plain group taken apart again.
    m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
    m.pDoc->GroupAsGroup(true, true);
    EXPECT_TRUE(m.pDoc->CanUngroup(true));
    m.pDoc->Ungroup(true, true);
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), N(u"Ungroup selection within ") + strWithin);
    EXPECT_TRUE(m.Find(N(u"a")) && m.Find(N(u"b")));
}

TEST(GroupCommands, ALockedContainerOrEmptySelectionGroupsNothing)
{
    SCommandMovie m;
    m.AddRectangle(N(u"a"), 0, 0, 100, 100);
    m.Select({});
    EXPECT_FALSE(m.pDoc->CanGroupAsMovieClip(true));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_EQ(m.pDoc->GroupAsGroup(true, true), nullptr); }, QString()));
    m.Select({m.Find(N(u"a"))});
    m.pScene->SetReadonlyChildren(true);
    EXPECT_FALSE(m.pDoc->CanGroupAsMovieClip(true));
    EXPECT_TRUE(m.pDoc->CanGroupAsMovieClip(false));
    m.pScene->SetReadonlyChildren(false);
}

TEST(ToolSettings, TheTextTemplateTakesOverAPickedTextsStyle)
{
    SCommandMovie m;
    CTextObj* pTemplate = m.pDoc->GetTextToolSettings();
    ASSERT_TRUE(pTemplate);
    EXPECT_EQ(m.pDoc->GetTextToolSettings(), pTemplate);
    EXPECT_TRUE(pTemplate->GetText().isEmpty());
    EXPECT_EQ(m.pDoc->FindChildPosition(pTemplate), nullptr); // in no tree, so never saved
    CTextObj* a = AddText(m, N(u"a"), N(u"picked"));
    a->SetBoldInRange(0, 6, true);
    a->SetFontSizeInRange(0, 6, 31);
    EXPECT_EQ(m.pDoc->AdoptToolSettings(a), a);
    EXPECT_TRUE(pTemplate->GetText().isEmpty());
    EXPECT_TRUE(pTemplate->GetName().isEmpty());
    EXPECT_TRUE(pTemplate->GetFontStyleAt(0).m_bBold);
    // Adopting the template itself changes nothing.
    EXPECT_EQ(m.pDoc->AdoptToolSettings(pTemplate), pTemplate);
    EXPECT_TRUE(pTemplate->GetFontStyleAt(0).m_bBold);
}

// A movie clip made of objects that live over different frames keeps the scene as long as it was:
// the clip stays for as long as its contents play, from the first frame, and nothing moves in time.
TEST(GroupCommands, GroupingIntoAMovieClipKeepsEveryFrameOfTheScene)
{
    const struct
    {
        const char* pszName;
        std::function<void(CDocObj*)> fnGroup;
    } aCases[] = {
        {"group as movie clip", [](CDocObj* p) { p->GroupAsMovieClip(true, true); }},
        {"convert to movie clip", [](CDocObj* p) { p->GroupEachAsMovieClip(true, true, true, true); }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SCommandMovie m;
        const struct
        {
            const char16_t* pszName;
            int nStart;
            int nCount;
        } aLives[] = {{u"early", 0, 20}, {u"late", 10, 41}, {u"short", 30, 5}};
        for (const auto& l : aLives)
        {
            CSymbolObj* p = m.AddRectangle(N(l.pszName), 0, 0, 100, 100);
            p->AddPlaceEffect(l.nStart, p->GetLocalMatrix(), CColorTransform(), true);
            auto* pMove = new CEffectTransform;
            pMove->SetStartFrame(l.nStart);
            pMove->SetFrameCount(l.nCount);
            pMove->SetStartMatrix(p->GetLocalMatrix());
            pMove->SetEndMatrix(p->GetLocalMatrix());
            p->AddEffect(pMove);
        }
        const int nFrames = m.pScene->GetFrameCount();
        ASSERT_GT(nFrames, 50);
        m.pScene->SetCurrentFrame(35, false);
        m.Select({m.Find(N(u"late"))});
        c.fnGroup(m.pDoc);
        EXPECT_EQ(m.pScene->GetFrameCount(), nFrames);
        CBrivoObj* pClip = m.pScene->GetFirstSelectedChild();
        ASSERT_TRUE(pClip && pClip->IsSprite());
        auto* pLate = AsSymbol(pClip->GetChildren().GetHead());
        ASSERT_TRUE(pLate);
        EXPECT_EQ(pLate->GetEffectList().GetHeadItem()->GetStartFrame(), 10);
        int nStart = -1;
        EXPECT_EQ(AsSymbol(pClip)->GetFrameSpan(&nStart, false, false), nFrames);
        EXPECT_EQ(nStart, 0);
        m.app.Undo();

        // The same with everything moved into one clip.
        m.Select({m.Find(N(u"early")), m.Find(N(u"late")), m.Find(N(u"short"))});
        m.pDoc->GroupAsMovieClip(true, true);
        EXPECT_EQ(m.pScene->GetFrameCount(), nFrames);
        m.app.Undo();
        EXPECT_EQ(m.pScene->GetFrameCount(), nFrames);
    }
}
