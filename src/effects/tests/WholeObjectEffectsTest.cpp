// The whole-object effects: the placement and colour an object has at chosen frames of each effect
// (its first frame, an eased middle frame, its last frame and the frame after it), against values
// worked out here from the effect formulas: progress t = (frame + 1) / count, eased as t^2 for
// amount 2 with ease in and 1 - (1 - t)^2 with ease out; colour terms rounded half up; scales of
// 0 become 0.0001; twips are pixels x 20 and alpha 100 % is 256.

#include "effects/WholeObjectEffects.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "effects/EffectCommands.h"
#include "effects/EffectSettings.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "foundation/Archive.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
// A vector shape with a bitmap fill, as far as the effects ask.
class CBitmapFilledSymbol : public CSymbolObj
{
public:
    using CSymbolObj::CSymbolObj;
    bool HasBitmapFill() const override { return true; }
};

CMatrix3 Placement(double tx, double ty, double s = 1.0, double dAngle = 0.0)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, s, s, dAngle, dAngle + 90.0);
    return m;
}

struct Expected
{
    int nFrame;
    double tx;
    double ty;
    double dScale; // x and y
    double dAngle; // x-axis angle; the y axis stays 90 degrees above
    int nAlphaMul;
};

// An object in a scene carrying the effects given, evaluated frame by frame.
class WholeObjectEffects : public ::testing::Test
{
protected:
    template <typename T = CSymbolObj>
    CSymbolObj* AddObject(const CMatrix3& m)
    {
        auto* p = new T(&m_scene);
        m_scene.AddChildTail(p);
        p->SetMatrix(m);
        return p;
    }

    static void Check(CSymbolObj* pObject, const std::vector<Expected>& cases)
    {
        for (const Expected& e : cases)
        {
            SCOPED_TRACE(testing::Message() << "frame " << e.nFrame);
            const CMatrix3 m = pObject->GetMatrixAtFrame(e.nFrame);
            EXPECT_NEAR(m.GetTranslation().x, e.tx, 1e-6);
            EXPECT_NEAR(m.GetTranslation().y, e.ty, 1e-6);
            EXPECT_NEAR(m.GetScales().x, e.dScale, 1e-9);
            EXPECT_NEAR(m.GetScales().y, e.dScale, 1e-9);
            EXPECT_NEAR(m.GetAngles().x, e.dAngle, 1e-9);
            EXPECT_EQ(pObject->GetColorTransformAtFrame(e.nFrame).m_nAlphaMul, e.nAlphaMul);
        }
    }

    CSceneObj m_scene{nullptr};
};

template <typename T>
T* Attach(CSymbolObj* pObject, T* pEffect, int nStart, int nCount)
{
    pEffect->SetStartFrame(nStart);
    pEffect->SetFrameCount(nCount);
    pObject->AddEffect(pEffect);
    return pEffect;
}
} // namespace

TEST_F(WholeObjectEffects, FadeInRisesFromTransparent)
{
    CSymbolObj* p = AddObject(Placement(400, 300));
    auto* pFade = Attach(p, new CEffectFade(false, &p->GetEffectList()), 2, 10);
    pFade->Easing().m_aAmount[SEffectEasing::CHANNEL_ALPHA] = 2;
    pFade->Easing().m_abEaseIn[SEffectEasing::CHANNEL_ALPHA] = true;
    Check(p, {
                 {0, 400, 300, 1, 0, 256},  // before the effect: the object's own alpha
                 {2, 400, 300, 1, 0, 3},    // 256 x 0.1^2 = 2.56
                 {6, 400, 300, 1, 0, 64},   // 256 x 0.5^2
                 {11, 400, 300, 1, 0, 256}, // the last frame reaches 100 %
                 {12, 400, 300, 1, 0, 256}, // and stays
             });
    EXPECT_TRUE(pFade->LeavesVisible());
    EXPECT_EQ(pFade->GetDisplayName(), QStringLiteral("Fade In"));
}

TEST_F(WholeObjectEffects, FadeOutFallsToTransparentAndLeavesTheObjectHidden)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    auto* pFade = Attach(p, new CEffectFade(true, &p->GetEffectList()), 0, 4);
    pFade->Easing().m_aAmount[SEffectEasing::CHANNEL_ALPHA] = 2;
    pFade->Easing().m_abEaseOut[SEffectEasing::CHANNEL_ALPHA] = true;
    Check(p, {
                 {0, 0, 0, 1, 0, 144}, // t = 1 - 0.75^2 = 0.4375: 256 x 0.5625
                 {1, 0, 0, 1, 0, 64},  // t = 0.75: 256 x 0.25
                 {3, 0, 0, 1, 0, 0},
                 {4, 0, 0, 1, 0, 0},
             });
    EXPECT_FALSE(pFade->LeavesVisible());
}

TEST_F(WholeObjectEffects, FadeOnABitmapFillTreats255AsFull)
{
    CSymbolObj* p = AddObject<CBitmapFilledSymbol>(Placement(0, 0));
    Attach(p, new CEffectFade(false, &p->GetEffectList()), 0, 2);
    Check(p, {
                 {0, 0, 0, 1, 0, 128}, // 255 x 0.5 = 127.5, rounded half up
                 {1, 0, 0, 1, 0, 255}, // 99.609375 % x 2.56
             });
}

TEST_F(WholeObjectEffects, FadeOutAfterAVisibleEffectStartsFromItsAlpha)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    auto* pPlace = Attach(p, new CEffectShow(&p->GetEffectList()), 0, 1);
    pPlace->SetEndMatrix(Placement(0, 0));
    pPlace->SetEndColorTransform(CColorTransform(128, 256, 256, 256, 0, 0, 0, 0));
    Attach(p, new CEffectFade(true, &p->GetEffectList()), 1, 4);
    Check(p, {
                 {0, 0, 0, 1, 0, 128},
                 {1, 0, 0, 1, 0, 96}, // 50 % down to 0: 128 x 0.75
                 {2, 0, 0, 1, 0, 64},
                 {4, 0, 0, 1, 0, 0},
             });
}

TEST_F(WholeObjectEffects, ZoomInGrowsFromNothingAboutTheReferencePoint)
{
    CSymbolObj* p = AddObject(Placement(1000, 2000));
    p->SetReferencePointRaw(CDoublePoint(200, 100));
    auto* pZoom = Attach(p, new CEffectZoom(false, &p->GetEffectList()), 0, 10);
    pZoom->Easing().m_aAmount[SEffectEasing::CHANNEL_SCALE] = 2;
    pZoom->Easing().m_abEaseIn[SEffectEasing::CHANNEL_SCALE] = true;
    // Scale s = 0.0001 + 0.9999 t; the reference point stays at (1200, 2100), so the translation is
    // (1200 - 200 s, 2100 - 100 s).
    auto at = [](int nFrame, double t)
    {
        const double s = 0.0001 + 0.9999 * t;
        return Expected{nFrame, 1200 - 200 * s, 2100 - 100 * s, s, 0, 256};
    };
    Check(p, {at(0, 0.01), at(4, 0.25), at(9, 1.0), at(10, 1.0)});
    EXPECT_TRUE(pZoom->LeavesVisible());
}

TEST_F(WholeObjectEffects, ZoomOutShrinksToTheSmallestScale)
{
    CSymbolObj* p = AddObject(Placement(0, 0, 2.0));
    Attach(p, new CEffectZoom(true, &p->GetEffectList()), 0, 4);
    // Without a visible effect before it the zoom starts from 100 %, not from the object's 200 %.
    Check(p, {
                 {0, 0, 0, 1 - 0.9999 * 0.25, 0, 256},
                 {1, 0, 0, 1 - 0.9999 * 0.5, 0, 256},
                 {3, 0, 0, 0.0001, 0, 256},
                 {4, 0, 0, 0.0001, 0, 256},
             });
}

TEST_F(WholeObjectEffects, MoveTravelsAndTurnsToItsEndPlacement)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    auto* pMove = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 4);
    pMove->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    pMove->EndState().m_ptPosition = CDoublePoint(100, 50); // pixels
    pMove->EndState().m_nAngleMode = SEffectState::MODE_ABSOLUTE;
    pMove->EndState().m_ptAngles = CDoublePoint(90, 180);
    pMove->Easing().m_aAmount[SEffectEasing::CHANNEL_POSITION] = 2;
    pMove->Easing().m_abEaseOut[SEffectEasing::CHANNEL_POSITION] = true;
    // Position t: 1 - 0.75^2 = 0.4375, then 0.75, then 1; angles t: 0.25, 0.5, 1.
    Check(p, {
                 {0, 2000 * 0.4375, 1000 * 0.4375, 1, 22.5, 256},
                 {1, 2000 * 0.75, 1000 * 0.75, 1, 45, 256},
                 {3, 2000, 1000, 1, 90, 256},
                 {4, 2000, 1000, 1, 90, 256},
             });
}

TEST_F(WholeObjectEffects, MoveWithRelativeStepsAddsToWhereTheObjectIs)
{
    CSymbolObj* p = AddObject(Placement(400, 400));
    auto* pMove = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 2);
    pMove->EndState().m_nPositionMode = SEffectState::MODE_ADD_X | SEffectState::MODE_SUBTRACT_Y;
    pMove->EndState().m_ptPosition = CDoublePoint(10, 5); // +200 twips across, -100 down
    Check(p, {
                 {0, 500, 350, 1, 0, 256},
                 {1, 600, 300, 1, 0, 256},
                 {2, 600, 300, 1, 0, 256},
             });
}

TEST_F(WholeObjectEffects, PlacePutsTheObjectAtItsPlacementAndRemoveTakesItAway)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    auto* pPlace = new CEffectShow(&p->GetEffectList());
    EXPECT_EQ(pPlace->GetFrameCount(), 1);
    EXPECT_FALSE(pPlace->IsDurationEditable());
    Attach(p, pPlace, 3, 1);
    pPlace->SetEndMatrix(Placement(60, 80, 0.5, 30));
    pPlace->SetEndColorTransform(CColorTransform(200, 256, 256, 256, 0, 0, 0, 0));
    auto* pRemove = Attach(p, new CEffectHide(&p->GetEffectList()), 6, 1);
    Check(p, {
                 {0, 0, 0, 1, 0, 256},
                 {3, 60, 80, 0.5, 30, 200},
                 {4, 60, 80, 0.5, 30, 200},
                 {6, 60, 80, 0.5, 30, 200},
             });
    EXPECT_TRUE(pPlace->LeavesVisible());
    EXPECT_FALSE(pRemove->LeavesVisible());
    EXPECT_TRUE(pRemove->RemovesObject());
}

TEST(EffectFactory, MenuCommandsCreateTheirEffects)
{
    struct Case
    {
        int nCommand;
        const char* pszClass;
        int nFrames;
        const char* pszName;
    };
    const Case cases[] = {
        {35008, "CEffectFade", 10, "Fade In"},
        {35010, "CEffectFade", 10, "Fade Out"},
        {35046, "CEffectZoom", 10, "Zoom In"},
        {35047, "CEffectZoom", 10, "Zoom Out"},
        {35014, "CEffectHide", 1, "Remove"},
        {35021, "CEffectShow", 1, "Place"},
        {35045, "CEffectTransform", 10, "Move"},
        {35025, "CEffectSlide", 10, "Slide In From Left"},
        {35030, "CEffectSlide", 10, "Slide Out To Bottom"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        CEffectObj* p = CreateEffectForCommand(c.nCommand, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, c.pszClass);
        EXPECT_EQ(p->GetFrameCount(), c.nFrames);
        EXPECT_EQ(p->GetDisplayName(), QString::fromLatin1(c.pszName));
        delete p;
    }
    EXPECT_EQ(CreateEffectForCommand(1, nullptr), nullptr);
}

// Every kind the Effect menu offers is made by its command, and the symbol accepts each of them.
TEST(EffectFactory, EveryEffectMenuCommandCreatesItsKind)
{
    const std::map<int, const char*> classes = {
        {35001, "CEffect3dSpin"},       {35002, "CEffect3dWave"},     {35003, "CEffectAlternate"},
        {35004, "CEffectBlur"},         {35005, "CEffectCartwheel"},  {35007, "CEffectExplode"},
        {35018, "CEffectRepeatFrames"}, {35019, "CEffectRevertText"}, {35020, "CEffectScaleLetter"},
        {35038, "CEffectSnake"},        {35040, "CEffectSqueeze"},    {35043, "CEffectTypewriter"},
        {35044, "CEffectWave"},
    };
    CSceneObj scene(nullptr);
    auto* pSymbol = new CSymbolObj(&scene);
    scene.AddChildTail(pSymbol);
    std::set<int> seen;
    for (const SEffectMenuItem& item : EffectMenuItems())
    {
        SCOPED_TRACE(item.nId);
        EXPECT_TRUE(seen.insert(item.nId).second) << "listed twice";
        EXPECT_FALSE(item.strText.isEmpty());
        EXPECT_TRUE(pSymbol->CanInsertEffect(item.nId));
        std::unique_ptr<CEffectObj> p(CreateEffectForCommand(item.nId, &pSymbol->GetEffectList()));
        ASSERT_NE(p, nullptr);
        if (auto it = classes.find(item.nId); it != classes.end())
        {
            EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, it->second);
        }
    }
    EXPECT_EQ(seen.size(), 36u); // 20 kinds and 16 slides
}

namespace
{
// An object whose box spans -50 to 50 twips around its origin.
class CBoxSymbol : public CSymbolObj
{
public:
    using CSymbolObj::CSymbolObj;
    CDoubleRect ComputeBounds(int, bool) override { return CDoubleRect(-50.0, -50.0, 50.0, 50.0); }
};

// The object resting at (2000, 3000) twips on a stage of 11000 x 8000.
SEffectContext SlideContext(CSymbolObj* pObject)
{
    SEffectContext ctx;
    ctx.m_bHasTarget = true;
    ctx.m_pTarget = pObject;
    ctx.m_matrix = ctx.m_ownMatrix = Placement(2000, 3000);
    ctx.m_rcStage = CDoubleRect(0.0, 0.0, 11000.0, 8000.0);
    return ctx;
}
} // namespace

// On a 550 x 400 pixel stage (11000 x 8000 twips) an object resting at (2000, 3000) twips slides from
// or to one pixel (20 twips) beyond the edge its box would cross: from the left it starts at
// 0 - 50 - 20 = -70.
TEST(SlideEffect, StartsOrEndsOnePixelBeyondTheStageEdge)
{
    CSceneObj scene(nullptr);
    auto* pObject = new CBoxSymbol(&scene);
    scene.AddChildTail(pObject);
    pObject->SetMatrix(Placement(2000, 3000));
    const SEffectContext ctx = SlideContext(pObject);
    struct Case
    {
        const char* name;
        bool bOut;
        int nSide;
        CDoublePoint off; // twips
    };
    const Case cases[] = {
        {"in from the left", false, CEffectSlide::SIDE_LEFT, {-70, 3000}},
        {"in from the right", false, CEffectSlide::SIDE_RIGHT, {11070, 3000}},
        {"in from the top", false, CEffectSlide::SIDE_TOP, {2000, -70}},
        {"out to the bottom", true, CEffectSlide::SIDE_BOTTOM, {2000, 8070}},
        {"out to the top", true, CEffectSlide::SIDE_TOP, {2000, -70}},
        {"out to the bottom right", true, CEffectSlide::SIDE_BOTTOM_RIGHT, {11070, 8070}},
        {"in from the top left", false, CEffectSlide::SIDE_TOP_LEFT, {-70, -70}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectSlide slide(c.bOut, c.nSide, nullptr);
        slide.SetFrameCount(4);
        slide.Easing().m_aAmount[SEffectEasing::CHANNEL_POSITION] = 2;
        slide.Easing().m_abEaseIn[SEffectEasing::CHANNEL_POSITION] = true;
        const CDoublePoint rest(2000, 3000);
        const CDoublePoint from = c.bOut ? rest : c.off;
        const CDoublePoint to = c.bOut ? c.off : rest;
        // Eased progress 0.25^2, 0.5^2, then the end; past the span it stays.
        for (const auto& [nFrame, t] : {std::pair{0, 0.0625}, {1, 0.25}, {3, 1.0}, {4, 1.0}})
        {
            SCOPED_TRACE(nFrame);
            const CDoublePoint p = slide.GetMatrixAt(nFrame, ctx).GetTranslation();
            EXPECT_NEAR(p.x, from.x + (to.x - from.x) * t, 1e-6);
            EXPECT_NEAR(p.y, from.y + (to.y - from.y) * t, 1e-6);
        }
        EXPECT_EQ(slide.LeavesVisible(), !c.bOut);
    }
    EXPECT_EQ(CEffectSlide(true, CEffectSlide::SIDE_BOTTOM_RIGHT, nullptr).GetDisplayName(),
              QStringLiteral("Slide Out To Bottom Right"));
}

// Inside a parent symbol placed at (1000, 500) twips the object's positions are relative to the
// parent, so the stage edges lie 1000 twips further left and 500 higher: sliding in from the left
// starts at -1000 - 50 - 20 = -1070, from the bottom at 8000 - 500 + 50 + 20 = 7570.
TEST(SlideEffect, InsideAParentTheStageIsMovedByTheParentsOffset)
{
    CSceneObj scene(nullptr);
    auto* pParent = new CSymbolObj(&scene);
    scene.AddChildTail(pParent);
    pParent->SetMatrix(Placement(1000, 500));
    auto* pObject = new CBoxSymbol(pParent);
    pParent->AddChildTail(pObject);
    pObject->SetMatrix(Placement(2000, 3000));
    const SEffectContext ctx = SlideContext(pObject);
    struct Case
    {
        const char* name;
        int nSide;
        CDoublePoint start;
    };
    const Case cases[] = {
        {"from the left", CEffectSlide::SIDE_LEFT, {-1070, 3000}},
        {"from the bottom", CEffectSlide::SIDE_BOTTOM, {2000, 7570}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectSlide slide(false, c.nSide, nullptr);
        slide.SetFrameCount(2);
        // Frame 0 of 2 is halfway: (start + rest) / 2; the last frame is the resting place.
        const CDoublePoint half = slide.GetMatrixAt(0, ctx).GetTranslation();
        EXPECT_NEAR(half.x, (c.start.x + 2000) / 2, 1e-6);
        EXPECT_NEAR(half.y, (c.start.y + 3000) / 2, 1e-6);
        const CDoublePoint end = slide.GetMatrixAt(1, ctx).GetTranslation();
        EXPECT_NEAR(end.x, 2000, 1e-6);
        EXPECT_NEAR(end.y, 3000, 1e-6);
    }
}

// A Move over frames 0-3 from (0, 0) to (800, 0): x = 200 (f + 1). Repeat Frames from frame 4
// replays frames 0-3 twice, so frame 4 + k shows frame k mod 4.
TEST_F(WholeObjectEffects, RepeatFramesReplaysEarlierFrames)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    auto* pMove = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 4);
    pMove->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    pMove->EndState().m_ptPosition = CDoublePoint(40, 0);
    pMove->SetSmoothing(0);
    auto* pRepeat = new CEffectRepeatFrames(&p->GetEffectList());
    EXPECT_EQ(pRepeat->GetFrameCount(), 2);
    pRepeat->SetStartFrame(4);
    p->AddEffect(pRepeat);
    pRepeat->SetRepeat(-4, 4, 2);
    EXPECT_EQ(pRepeat->GetFrameCount(), 8);
    Check(p, {
                 {4, 200, 0, 1, 0, 256},  // frame 0 again
                 {6, 600, 0, 1, 0, 256},  // frame 2
                 {9, 400, 0, 1, 0, 256},  // frame 1 of the second round
                 {11, 800, 0, 1, 0, 256}, // frame 3
                 {12, 800, 0, 1, 0, 256}, // after it the object stays where the move left it
             });
    EXPECT_TRUE(pRepeat->LeavesVisible());
}

TEST_F(WholeObjectEffects, RepeatFramesRangesGrowToWholeEffectsAndStopBeforeThemselves)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    Attach(p, new CEffectTransform(&p->GetEffectList()), 2, 5); // frames 2-6
    auto* pRepeat = new CEffectRepeatFrames(&p->GetEffectList());
    pRepeat->SetStartFrame(10);
    p->AddEffect(pRepeat);
    struct Case
    {
        const char* name;
        int nFirst;
        int nLength;
        int nCount;
        int nExpectFirst;
        int nExpectLength;
        int nExpectFrames;
    };
    const Case cases[] = {
        {"length 3 and count 4", 7, 3, 4, 7, 3, 12},
        {"into the move: grows to all of it", 4, 2, 1, 2, 5, 2},
        {"relative to the start", -3, 3, 1, 7, 3, 3},
        {"reaching into itself: stops before it", 8, 5, 1, 8, 2, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pRepeat->SetRepeat(c.nFirst, c.nLength, c.nCount);
        const CEffectRepeatFrames::SRange r = pRepeat->Normalize();
        EXPECT_EQ(r.m_nFirst, c.nExpectFirst);
        EXPECT_EQ(r.m_nLength, c.nExpectLength);
        EXPECT_EQ(pRepeat->GetFrameCount(), c.nExpectFrames);
    }
    pRepeat->SetRepeat(7, 3, 4);
    EXPECT_EQ(pRepeat->MapFrame(7), 8); // frame 7 of the effect: first + 1
}

// The settings page shows the range as it applies (grown to whole effects) and stores a change
// with it: a range moved onto an earlier 20-frame move shows 20 frames, and asking for 2 repeats of
// what it shows makes the effect 40 frames long, not 2 repeats of the 2 frames first asked for.
TEST_F(WholeObjectEffects, RepeatFramesStoredFromThePageKeepsTheRangeItShows)
{
    CSymbolObj* p = AddObject(Placement(0, 0));
    Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 20);
    auto* pRepeat = new CEffectRepeatFrames(&p->GetEffectList());
    pRepeat->SetStartFrame(45);
    p->AddEffect(pRepeat);
    auto store = [pRepeat](const char* pszName, double dValue)
    {
        const EffectSettingTable table = GetEffectPageSettings(*pRepeat);
        const SEffectSetting* pSetting = FindEffectSetting(table, QString::fromLatin1(pszName));
        ASSERT_NE(pSetting, nullptr);
        TakeEffectSetting(*pRepeat, *pSetting, dValue);
        RefreshAfterSettingsChange(*pRepeat);
    };
    auto shown = [pRepeat](const char* pszName)
    {
        const EffectSettingTable table = GetEffectPageSettings(*pRepeat);
        const SEffectSetting* pSetting = FindEffectSetting(table, QString::fromLatin1(pszName));
        return pSetting ? pSetting->Get() : -1.0;
    };
    store("repeatfirst", 0);
    EXPECT_EQ(shown("repeatlength"), 20);
    EXPECT_EQ(pRepeat->GetFrameCount(), 20);
    store("repeatcount", 2);
    EXPECT_EQ(shown("repeatfirst"), 0);
    EXPECT_EQ(shown("repeatlength"), 20);
    EXPECT_EQ(pRepeat->GetFrameCount(), 40);
    EXPECT_EQ(pRepeat->MapFrame(25), 5); // the second round
    // A first frame stored counting back from the effect's start is shown and kept so.
    store("repeatfirst", -5);
    EXPECT_EQ(pRepeat->GetRepeatFirst(), -5);
    EXPECT_EQ(shown("repeatfirst"), -5);
}

TEST_F(WholeObjectEffects, PlayLeavesThePlacementAloneAndStoresItsStart)
{
    CSymbolObj* p = AddObject(Placement(1000, 500));
    auto* pPlay = new CEffectSoundPlay(&p->GetEffectList());
    EXPECT_EQ(pPlay->GetDisplayName(), QStringLiteral("Play"));
    EXPECT_FALSE(pPlay->IsDurationEditable());
    EXPECT_TRUE(pPlay->PlaysSound());
    EXPECT_FALSE(pPlay->LeavesVisible());
    Attach(p, pPlay, 2, 3);
    // Even states set by hand are not evaluated: a sound has no placement to change.
    pPlay->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    pPlay->EndState().m_ptPosition = CDoublePoint(7, 7);
    Check(p, {
                 {2, 1000, 500, 1, 0, 256},
                 {4, 1000, 500, 1, 0, 256},
                 {5, 1000, 500, 1, 0, 256},
             });

    // The record: the effect record, the sound effect's schema byte, its own and the start frame.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pPlay->Serialize(ar);
    }
    const std::vector<uint8_t> bytes = file.GetBytes();
    ASSERT_GE(bytes.size(), 6u);
    const std::vector<uint8_t> tail(bytes.end() - 6, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{1, 1, 2, 0, 0, 0}));
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CEffectSoundPlay loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetStartFrame(), 2);
    EXPECT_EQ(loaded.GetFrameCount(), 3);
}

TEST_F(WholeObjectEffects, EffectsUnderAParentPlacementRunInTheParentsCoordinates)
{
    // The parent placement doubles the size and halves the alpha. The move runs on the parent
    // placement followed by the object's: scale 2 at (1000, 0), moving 200 twips to the right; at its
    // end the parent placement is taken out again (scale 1 at (1200, 0)) and its colour drops away.
    CSymbolObj* p = AddObject(Placement(1000, 0));
    p->GetPlaceInfo().m_aMatrix[CPlaceInfo::PAIR_EXTRA2] = Placement(0, 0, 2.0);
    p->GetPlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_EXTRA2] =
        CColorTransform(128, 256, 256, 256, 0, 0, 0, 0);
    auto* pMove = Attach(p, new CEffectTransform(&p->GetEffectList()), 0, 2);
    pMove->EndState().m_nPositionMode = SEffectState::MODE_ADD_X;
    pMove->EndState().m_ptPosition = CDoublePoint(10, 0);
    Check(p, {
                 {0, 1100, 0, 2, 0, 128},
                 {1, 1200, 0, 2, 0, 128},
                 {2, 1200, 0, 1, 0, 256},
             });

    // Without a parent placement the same move keeps the object's own scale throughout.
    CSymbolObj* q = AddObject(Placement(1000, 0));
    auto* pPlain = Attach(q, new CEffectTransform(&q->GetEffectList()), 0, 2);
    pPlain->EndState() = pMove->GetEndState();
    Check(q, {
                 {0, 1100, 0, 1, 0, 256},
                 {1, 1200, 0, 1, 0, 256},
                 {2, 1200, 0, 1, 0, 256},
             });
}

// A Play effect on an audio object lasts as long as the object's sound, rounded up to whole frames:
// 16537 samples at 11025 Hz are 17.9995 frames at 12 frames per second, so 18 (the rate outside a movie).
// Movies of before the Play effect's own timing have it turned into a Move over the same frames.
TEST(PlayEffect, LastsAsLongAsTheSoundAndOldMoviesTurnItIntoAMove)
{
    CAudioObj audio;
    auto* pCore = new CMediaCore;
    const std::vector<int16_t> aSilence(16537, 0); // just under 1.5 s at 11025 Hz
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(aSilence.data(), int(aSilence.size()), 11025, 1);
    pCore->SetMediaObj(pSource);
    audio.AttachMediaCore(pCore);
    auto* pPlay = new CEffectSoundPlay(&audio.GetEffectList());
    pPlay->SetStartFrame(6);
    audio.AddEffect(pPlay);
    EXPECT_EQ(pPlay->GetAudioObject(), &audio);
    pPlay->RefreshTiming();
    EXPECT_EQ(pPlay->GetFrameCount(), 18);
    EXPECT_EQ(audio.GetPlayStartFrame(), 6);

    // On any other object the effect keeps its count.
    CSymbolObj shape;
    auto* pOther = new CEffectSoundPlay(&shape.GetEffectList());
    shape.AddEffect(pOther);
    pOther->RefreshTiming();
    EXPECT_EQ(pOther->GetAudioObject(), nullptr);
    EXPECT_EQ(pOther->GetFrameCount(), 1);

    audio.ConvertSoundPlayEffects();
    CBrivoObj::FlushPendingDeletes();
    ASSERT_EQ(audio.GetEffectList().GetChildren().GetCount(), 1);
    const CEffectObj* pMove =
        audio.GetEffectList().GetItemAt(audio.GetEffectList().GetChildren().GetHeadPosition());
    ASSERT_NE(DynamicDowncast<CEffectTransform>(pMove), nullptr);
    EXPECT_EQ(pMove->GetStartFrame(), 6);
    EXPECT_EQ(pMove->GetFrameCount(), 18);
}
