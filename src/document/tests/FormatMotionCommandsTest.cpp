// The text format and motion-path commands reached through the application document's menu
// dispatch: enabling and marks from the current object, and one undo step per change.
#include <cmath>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "TextCommandSupport.h"
#include "document/DocObj.h"

namespace
{
// With a rectangle selected and no text current, the commands are known and disabled.
void ExpectDisabledWithoutText(SCommandMovie& m, std::span<const int> aIds)
{
    CSymbolObj* pBox = m.AddRectangle(QStringLiteral("box"), 0, 0, 100, 100);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.Select({pBox});
    for (int nId : aIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bKnown) << nId;
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
    }
}
} // namespace

TEST(TextFormatCommands, BoldItalicFlowAndAlignmentFollowTheCurrentText)
{
    const int aIds[] = {33115, 33116, 33117, 33118, 33119, 33120, 33131, 33132, 33135,
                        33136, 33133, 33134, 33137, 33140, 33138, 33141, 33139, 33142};
    SCommandMovie m;
    ExpectDisabledWithoutText(m, aIds);
    CTextObj* a = AddText(m, QStringLiteral("a"), QStringLiteral("first line"));
    m.Select({a});
    EXPECT_TRUE(m.app.UpdateMenuCommand(33115).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33115).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33117).bChecked); // left to right, top to bottom
    EXPECT_TRUE(m.app.UpdateMenuCommand(33131).bChecked); // aligned left

    struct SCase
    {
        int nId;
        const char* pszUndo;
        int nMarkedAfter;
    };
    const SCase aCases[] = {{33115, "Bold for a", 33115},
                            {33116, "Italic for a", 33116},
                            {33135, "Set justify for a", 33135},
                            {33120, "Set text flow for a", 33120}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(c.nId)); }, QString::fromLatin1(c.pszUndo),
            [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(c.nMarkedAfter).bChecked); }));
    }
    // Bold again toggles it off.
    CTextObj* pNow = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("a")));
    ASSERT_NE(pNow, nullptr);
    m.Select({pNow});
    ASSERT_TRUE(m.app.UpdateMenuCommand(33115).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(33115));
    EXPECT_FALSE(m.app.UpdateMenuCommand(33115).bChecked);

    // A locked text offers nothing.
    pNow->SetReadonlyProperties(true);
    for (int nId : aIds)
    {
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
    }
}

TEST(TextFormatCommands, BoldOfSeveralTextsTakesTheOppositeOfTheCurrentOne)
{
    SCommandMovie m;
    CTextObj* a = AddText(m, QStringLiteral("a"), QStringLiteral("plain"));
    CTextObj* b = AddText(m, QStringLiteral("b"), QStringLiteral("already bold"));
    b->SetBoldInRange(0, int(b->GetText().size()), true);
    // The last one selected is the current text: not bold, so Bold makes every selected text bold
    // and leaves the one that already is.
    m.Select({b, a});
    ASSERT_FALSE(m.app.UpdateMenuCommand(33115).bChecked);
    const QString strWithin = QStringLiteral("Bold within ") + m.pScene->GetInstanceName();
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(33115)); }, strWithin,
        [&]
        {
            for (const char* pszName : {"a", "b"})
            {
                auto* t = DynamicDowncast<CTextObj>(m.Find(QString::fromLatin1(pszName)));
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->GetBoldInRange(0, int(t->GetText().size())), 1) << pszName;
            }
            EXPECT_TRUE(m.app.UpdateMenuCommand(33115).bChecked);
        }));
}

TEST(TextFormatCommands, WhileEditingTheSelectedLettersChangeAndACaretAloneChangesNone)
{
    SCommandMovie m;
    CTextObj* t = AddText(m, QStringLiteral("a"), QStringLiteral("Hello world\rsecond"));
    m.Select({t});
    auto editAt = [t](int nAnchor, int nCaret)
    {
        t->m_nAnchorChar = nAnchor;
        t->m_nCaretChar = nCaret;
    };
    // "world" selected: only its letters.
    editAt(6, 11);
    ASSERT_TRUE(m.app.RunMenuCommand(33115));
    ASSERT_TRUE(m.app.RunMenuCommand(33116));
    EXPECT_EQ(t->GetBoldInRange(6, 11), 1);
    EXPECT_EQ(t->GetItalicInRange(6, 11), 1);
    EXPECT_EQ(t->GetBoldInRange(0, 6), 0);
    EXPECT_EQ(t->GetItalicInRange(0, 6), 0);
    // The caret alone after "Hello": no letter changes, the "o" before it included.
    editAt(5, 5);
    m.app.RunMenuCommand(33115);
    m.app.RunMenuCommand(33116);
    EXPECT_EQ(t->GetBoldInRange(0, 6), 0);
    EXPECT_EQ(t->GetItalicInRange(0, 6), 0);
    EXPECT_EQ(t->GetBoldInRange(6, 11), 1);
    // Alignment with the caret alone goes to the caret's paragraph.
    editAt(14, 14);
    ASSERT_TRUE(m.app.RunMenuCommand(33133));
    EXPECT_EQ(t->GetAlignmentInRange(12, 18), 2);
    EXPECT_EQ(t->GetAlignmentInRange(0, 11), 0);
}

TEST(TextFormatCommands, MixedAndHtmlAlignmentMarks)
{
    const int aAlignIds[] = {33131, 33135, 33133, 33137, 33138, 33139};
    SCommandMovie m;
    CTextObj* t = AddText(m, QStringLiteral("a"), QStringLiteral("one\rtwo"));
    t->SetParagraphAlignment(0, 3, 0);
    t->SetParagraphAlignment(4, 7, 2);
    t->RefreshLayout();
    m.Select({t});
    // Two paragraphs aligned differently: every item offered, none marked.
    for (int nId : aAlignIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bChecked) << nId;
    }
    // HTML text: only the first item, and it carries the mark.
    t->m_bRenderAsHtml = true;
    for (int nId : aAlignIds)
    {
        EXPECT_EQ(m.app.UpdateMenuCommand(nId).bEnabled, nId == 33131) << nId;
        EXPECT_EQ(m.app.UpdateMenuCommand(nId).bChecked, nId == 33131) << nId;
    }
    t->m_bRenderAsHtml = false;
    // A vertical text answers the same on its own ids.
    t->m_nDirection = 3;
    t->SetParagraphAlignment(0, 7, 2);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33134).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(33133).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33132).bChecked);
}

TEST(TextFieldCommands, AFontTypeForSomeLettersKeepsTheStylesOfTheRest)
{
    SCommandMovie m;
    CTextObj* t = AddText(m, QStringLiteral("a"), QStringLiteral("Hello world"));
    t->SetBoldInRange(6, 11, true);
    t->SetParagraphAlignment(0, 11, 1);
    t->RefreshLayout();
    m.Select({t});
    // The letters "world" being edited take the sharp pixel font; "Hello" stays a vector font. (The
    // file of a text being edited carries its caret, so Undo is checked by the styles it gives back.)
    t->m_nAnchorChar = 6;
    t->m_nCaretChar = 11;
    ASSERT_TRUE(m.app.RunMenuCommand(33324));
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Change properties for a"));
    EXPECT_EQ(t->GetFontTypeInRange(6, 11), 2);
    EXPECT_EQ(t->GetFontTypeInRange(0, 5), 0);
    EXPECT_EQ(t->GetBoldInRange(6, 11), 1);
    EXPECT_EQ(t->GetBoldInRange(0, 5), 0);
    EXPECT_EQ(t->GetAlignmentInRange(0, 11), 1);
    m.app.Undo();
    // Device text has one style: switching it on collapses the runs, and off again leaves them so.
    auto* pNow = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("a")));
    ASSERT_NE(pNow, nullptr);
    EXPECT_EQ(pNow->GetFontTypeInRange(6, 11), 0);
    EXPECT_EQ(pNow->GetBoldInRange(6, 11), 1);
    m.Select({pNow});
    ASSERT_TRUE(m.app.RunMenuCommand(33319));
    EXPECT_FALSE(pNow->HasMixedStyles());
    ASSERT_TRUE(m.app.RunMenuCommand(33327));
    EXPECT_FALSE(pNow->m_bUseDeviceFont);
    EXPECT_FALSE(pNow->HasMixedStyles());
}

TEST(MotionPathCommands, SmoothingAndPathKindOfTheSelectedEffects)
{
    const int aIds[] = {35016, 35015, 35009, 35011, 35012, 35013};
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    for (int nId : aIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bKnown);
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId; // no effect selected
    }
    CEffectObj* pFirst = AddMove(m.a, 0, 10);
    CEffectObj* pSecond = AddMove(m.a, 10, 10);
    pFirst->SetMotionPathKind(0);
    pSecond->SetMotionPathKind(0);
    m.a->GetEffectList().SelectOnlyChild(pFirst);
    ASSERT_TRUE(m.app.UpdateMenuCommand(35013).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(35011).bChecked); // linear

    // Cubic: one step named after the object; the radio moves.
    const SCommandRound cubic = RunCommandRound(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35013)); },
        [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(35013).bChecked); });
    EXPECT_TRUE(UndoRedoRestore(cubic));
    EXPECT_EQ(cubic.strDescription, QStringLiteral("OnEffectMotionPathCubic for a"));

    // Cubic again: every selected effect has it already, so no step remains.
    CSpriteObj* a = DynamicDowncast<CSpriteObj>(ChildNamed(m.pScene, QStringLiteral("a")));
    ASSERT_NE(a, nullptr);
    m.pScene->SelectOnlyChild(a);
    a->GetEffectList().SelectOnlyChild(a->GetEffectList().GetChildren().GetHead());
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35013)); }, QString()));

    // Smooth at the keyframe between the two effects; the last effect of the path reads as a cusp.
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35016)); },
        QStringLiteral("OnEffectMotionPathSmooth for a"),
        [&] { EXPECT_TRUE(m.app.UpdateMenuCommand(35016).bChecked); }));
    a = DynamicDowncast<CSpriteObj>(ChildNamed(m.pScene, QStringLiteral("a")));
    m.pScene->SelectOnlyChild(a);
    a->GetEffectList().SelectOnlyChild(a->GetEffectList().GetChildren().GetTail());
    EXPECT_TRUE(m.app.UpdateMenuCommand(35015).bChecked);
    EXPECT_TRUE(m.app.RunMenuCommand(35009));
    EXPECT_TRUE(m.app.UpdateMenuCommand(35015).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(35009).bChecked);
}

namespace
{
// A movement effect that ends with the object at (x, y) twips.
CEffectObj* AddMoveTo(CSymbolObj* s, int nStart, double x, double y)
{
    CEffectObj* e = AddMove(s, nStart, 10);
    e->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    e->EndState().m_ptPosition = CDoublePoint(x / 20.0, y / 20.0);
    return e;
}

// Where the object stands at each frame from 0 to nLast (twips).
std::vector<CDoublePoint> PlacesAtFrames(CSymbolObj* s, int nLast)
{
    std::vector<CDoublePoint> a;
    for (int f = 0; f <= nLast; ++f)
    {
        s->InvalidateCachedFrame();
        a.push_back(s->GetMatrixAtFrame(f).GetTranslation());
    }
    return a;
}

void ExpectSamePlaces(const std::vector<CDoublePoint>& a, const std::vector<CDoublePoint>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << "frame " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << "frame " << i;
    }
}
} // namespace

// Effects of older movies carry no path kind: their paths bend through the neighbouring keyframes.
// Bringing them to explicit controls keeps every frame where it was, up to the first effect that has
// a kind already; later effects are left alone.
TEST(MotionPathCommands, OlderAutomaticPathsTakeExplicitControlsAndKeepTheirShape)
{
    SClipsMovie m;
    CEffectObj* e1 = AddMoveTo(m.a, 0, 2000, 0);
    CEffectObj* e2 = AddMoveTo(m.a, 10, 2000, 2000);
    CEffectObj* e3 = AddMoveTo(m.a, 20, 0, 2000);
    CEffectObj* e4 = AddMoveTo(m.a, 30, 0, 0);
    e3->SetKeyCount(1);
    e3->SetFirstKeyPoint(CDoublePoint(-1000, 400));
    const std::vector<CDoublePoint> before = PlacesAtFrames(m.a, 40);
    // The first two paths are curved: the keyframe between them is smooth.
    EXPECT_GT(std::abs(before[5].y), 20.0);

    m.a->UpgradeMotionPaths();
    EXPECT_EQ(e1->GetKeyCount(), 2);
    EXPECT_EQ(e2->GetKeyCount(), 2);
    EXPECT_EQ(e3->GetKeyCount(), 1);
    EXPECT_EQ(e3->GetFirstKeyPoint(), CDoublePoint(-1000, 400));
    EXPECT_EQ(e4->GetKeyCount(), -1);
    ExpectSamePlaces(PlacesAtFrames(m.a, 40), before);

    // An effect that stays in place gets controls of no length; keys saved earlier come back instead.
    SClipsMovie n;
    CEffectObj* f1 = AddMoveTo(n.a, 0, 0, 0);
    CEffectObj* f2 = AddMoveTo(n.a, 10, 600, 0);
    f2->SetKeyCount(1);
    f2->SetFirstKeyPoint(CDoublePoint(300, 300));
    f2->SaveKeys();
    f2->SetKeyCount(-1);
    n.a->UpgradeMotionPaths();
    EXPECT_EQ(f1->GetKeyCount(), 2);
    EXPECT_EQ(f1->GetFirstKeyPoint(), CDoublePoint(0, 0));
    EXPECT_EQ(f1->GetLastKeyPoint(), CDoublePoint(0, 0));
    EXPECT_EQ(f2->GetKeyCount(), 1);
    EXPECT_EQ(f2->GetFirstKeyPoint(), CDoublePoint(300, 300));
}

// The path kind and smoothing commands bring such paths up to date inside their undo step: a path made
// cubic keeps its shape, and so does its unselected neighbour.
TEST(MotionPathCommands, MakingAnOlderPathCubicKeepsItsShapeAsOneUndoStep)
{
    SClipsMovie m;
    CEffectObj* pFirst = AddMoveTo(m.a, 0, 2000, 0);
    AddMoveTo(m.a, 10, 2000, 2000);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    m.a->GetEffectList().SelectOnlyChild(pFirst);
    const std::vector<CDoublePoint> before = PlacesAtFrames(m.a, 20);
    const SCommandRound cubic = RunCommandRound(m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(35013)); });
    EXPECT_TRUE(UndoRedoRestore(cubic));
    EXPECT_EQ(cubic.strDescription, QStringLiteral("OnEffectMotionPathCubic for a"));
    CSymbolObj* a = ChildNamed(m.pScene, QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    for (POSITION pos = a->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        EXPECT_EQ(a->GetEffectList().GetNextItem(pos)->GetKeyCount(), 2);
    }
    ExpectSamePlaces(PlacesAtFrames(a, 20), before);
}

// The stage asks the object for its place at the current frame; after the path's shape changes it
// must not get the place on the old path back.
TEST(MotionPathCommands, ThePlaceAtTheCurrentFrameFollowsTheNewPath)
{
    SClipsMovie m;
    CEffectObj* pFirst = AddMoveTo(m.a, 0, 2000, 0);
    CEffectObj* pSecond = AddMoveTo(m.a, 10, 2000, 2000);
    pFirst->SetMotionPathKind(0);
    pSecond->SetMotionPathKind(0);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    m.a->GetEffectList().SelectOnlyChild(pFirst);
    PlacesAtFrames(m.a, 20); // the paths learn their ends
    const CDoublePoint before = m.a->GetMatrixAtFrame(5).GetTranslation();
    ASSERT_TRUE(m.app.RunMenuCommand(35016));
    ASSERT_EQ(pFirst->GetSmoothing(), 1);
    const CDoublePoint shown = m.a->GetMatrixAtFrame(5).GetTranslation();
    m.a->InvalidateCachedFrame();
    const CDoublePoint fresh = m.a->GetMatrixAtFrame(5).GetTranslation();
    EXPECT_GT(std::fabs(fresh.y - before.y), 1.0); // the smooth keyframe bends the first segment
    EXPECT_NEAR(shown.x, fresh.x, 1e-6);
    EXPECT_NEAR(shown.y, fresh.y, 1e-6);
}

// While the motion-path tool holds the tangent the next segment of a path starts with, the path's last
// keyframe keeps its smoothing, and Smooth or Symmetrical line its arriving tangent up with the held
// one (which changes with it); without a held tangent they leave a cusp.
TEST(MotionPathCommands, TheLastKeyframeLinesUpWithTheTangentTheMotionPathToolHolds)
{
    struct CToolFrame : IDocumentFrame
    {
        CToolFrame() { m_pPrevious = SetDocumentFrame(this); }
        ~CToolFrame() override { SetDocumentFrame(m_pPrevious); }
        CDoublePoint* PendingMotionTangent(CBrivoDoc*, CSymbolObj*) override { return &tangent; }
        IDocumentFrame* m_pPrevious = nullptr;
        CDoublePoint tangent;
    };
    struct SCase
    {
        int nId;
        CDoublePoint held;     // (0, 0): none
        int nBefore;           // the smoothing stored at the last keyframe
        int nStored;           // and after the command
        CDoublePoint arriving; // its tangent
        CDoublePoint heldAfter;
    };
    // The last segment arrives from the left (300 twips); the held tangent leaves downwards (400).
    const SCase aCases[] = {
        {35016, CDoublePoint(0, 400), 2, 1, CDoublePoint(-180, -240), CDoublePoint(240, 320)},
        {35009, CDoublePoint(0, 400), 1, 2, CDoublePoint(-210, -280), CDoublePoint(210, 280)},
        {35015, CDoublePoint(0, 400), 2, 0, CDoublePoint(-300, 0), CDoublePoint(0, 400)},
        {35016, CDoublePoint(0, 0), 1, 0, CDoublePoint(-300, 0), CDoublePoint(0, 0)},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        CToolFrame frame;
        frame.tangent = c.held;
        SClipsMovie m;
        AddMoveTo(m.a, 0, 2000, 0)->SetMotionPathKind(0);
        CEffectObj* pLast = AddMoveTo(m.a, 10, 2000, 2000);
        pLast->SetMotionPathKind(2);
        pLast->SetLastKeyPoint(CDoublePoint(-300, 0));
        pLast->SetSmoothing(c.nBefore);
        m.pDoc->SelectOnlyChild(m.pScene);
        m.pScene->SelectOnlyChild(m.a);
        m.a->GetEffectList().SelectOnlyChild(pLast);
        const bool bHeld = !c.held.IsNearZero();
        EXPECT_TRUE(m.app.UpdateMenuCommand(bHeld ? (c.nBefore == 1 ? 35016 : 35009) : 35015).bChecked);
        const SCommandRound r = RunCommandRound(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(c.nId)); },
            [&]
            {
                EXPECT_EQ(pLast->GetSmoothing(), c.nStored);
                EXPECT_NEAR(pLast->GetLastKeyPoint().x, c.arriving.x, 1e-6);
                EXPECT_NEAR(pLast->GetLastKeyPoint().y, c.arriving.y, 1e-6);
                EXPECT_EQ(frame.tangent, c.heldAfter);
                EXPECT_TRUE(m.app.UpdateMenuCommand(bHeld ? c.nId : 35015).bChecked);
            });
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

// Text type, font type, margins and box height act on the current text alone, each as one undo step,
// and are offered only for an editable, unlocked text that is no library instance.
TEST(TextFieldCommands, TypeFontTypeMarginsAndAutoSizeOfTheCurrentText)
{
    constexpr int kStatic = 33325, kDynamic = 33320, kInput = 33321, kVector = 33327, kVectorAligned = 33323,
                  kPixelSharp = 33324, kPixelSmooth = 33326, kFlashType = 33669, kFlashTypeAligned = 33379,
                  kDevice = 33319, kMargins = 33322, kAutoSize = 33584;
    const int aIds[] = {kStatic,           kDynamic,    kInput,       kVector,
                        kVectorAligned,    kPixelSharp, kPixelSmooth, kFlashType,
                        kFlashTypeAligned, kDevice,     kMargins,     kAutoSize};
    SCommandMovie m;
    ExpectDisabledWithoutText(m, aIds);
    CTextObj* a = AddText(m, QStringLiteral("a"), QStringLiteral("some text"));
    AddText(m, QStringLiteral("b"), QStringLiteral("other text"));
    m.Select({a});
    // A static vector text: margins offered, auto-size not.
    EXPECT_TRUE(m.app.UpdateMenuCommand(kStatic).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kVector).bChecked);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kDevice).bChecked);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kMargins).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAutoSize).bEnabled);

    struct SCase
    {
        int nId;
        int nChecked;   // marked after the command
        int nUnchecked; // not marked after it
    };
    const SCase aCases[] = {
        {kMargins, kMargins, 0},
        {kMargins, 0, kMargins},
        {kDynamic, kDynamic, kStatic},
        {kAutoSize, 0, kAutoSize},
        {kAutoSize, kAutoSize, 0},
        {kInput, kInput, kDynamic},
        {kDevice, kDevice, kVector},
        {kPixelSharp, kPixelSharp, kDevice},
        {kVectorAligned, kVectorAligned, kPixelSharp},
        {kStatic, kStatic, kInput},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        ASSERT_TRUE(m.app.UpdateMenuCommand(c.nId).bEnabled);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(c.nId)); },
            QStringLiteral("Change properties for a"),
            [&]
            {
                if (c.nChecked)
                {
                    EXPECT_TRUE(m.app.UpdateMenuCommand(c.nChecked).bChecked);
                }
                if (c.nUnchecked)
                {
                    EXPECT_FALSE(m.app.UpdateMenuCommand(c.nUnchecked).bChecked);
                }
            }));
    }
    // Only the current text changed.
    auto* pOther = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("b")));
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(pOther->m_nTextType, 0);
    EXPECT_FALSE(pOther->m_bUseDeviceFont);

    auto* pNow = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("a")));
    ASSERT_NE(pNow, nullptr);
    m.Select({pNow});
    // Pixel fonts are not offered for text larger than 1024; the vector ones still are.
    const std::pair<int, int> range = pNow->GetSelectionRange(false);
    pNow->SetFontSizeInRange(range.first, range.second, 2000);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kPixelSharp).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kPixelSmooth).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kVector).bEnabled);
    // HTML text: no font type but the device font.
    pNow->m_bRenderAsHtml = true;
    EXPECT_FALSE(m.app.UpdateMenuCommand(kVector).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kFlashType).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kDevice).bEnabled);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kDevice).bChecked);
    pNow->m_bRenderAsHtml = false;
    // A locked text and a library instance: nothing offered, nothing marked.
    pNow->SetReadonlyProperties(true);
    for (int nId : aIds)
    {
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bChecked) << nId;
    }
    pNow->SetReadonlyProperties(false);
    auto* pItem = new CTextObj(QStringLiteral("library text"), nullptr);
    pItem->SetNameRaw(QStringLiteral("T"));
    ASSERT_NE(m.pDoc->AddNewSymbolToLibrary(pItem), nullptr);
    pNow->SetLibraryItemName(QStringLiteral("T"));
    auto* pLinked = DynamicDowncast<CTextObj>(m.Find(QStringLiteral("a")));
    ASSERT_NE(pLinked, nullptr);
    ASSERT_TRUE(pLinked->HasLibraryItemName());
    m.Select({pLinked});
    for (int nId : aIds)
    {
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bChecked) << nId;
    }
}
