// Effects in the exported movie: the placement records an object gets frame by frame under a fade
// and a move, read back from the SWF bytes.
#include <gtest/gtest.h>

#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "effects/BlurEffect.h"
#include "effects/WholeObjectEffects.h"
#include "model/timeline/SceneObj.h"
#include "player/stream/TagReader.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"

using namespace symswf;

namespace
{
struct SPlacement
{
    bool bFound = false;
    int32_t tx = 0;
    int32_t ty = 0;
    int nAlphaMul = 256;
};

// The placement after a frame's PlaceObject2 records: a record without a matrix or colour transform
// keeps the one in force.
SPlacement LastPlacement(const std::vector<const swfread::STag*>& aFrame, SPlacement p)
{
    p.bFound = false;
    for (const swfread::STag* t : aFrame)
    {
        if (t->nCode != 26)
        {
            continue;
        }
        STagReader r;
        r.InitByteStream(reinterpret_cast<const uint8_t*>(t->body.constData()), 0, int32_t(t->body.size()));
        const uint8_t nFlags = r.ReadU8();
        r.ReadU16(); // depth
        if (nFlags & 0x02)
        {
            r.ReadU16(); // character
        }
        if (nFlags & 0x04)
        {
            const SMatrix m = r.ReadMatrix();
            p.tx = m.tx;
            p.ty = m.ty;
        }
        if (nFlags & 0x08)
        {
            p.nAlphaMul = r.ReadColorTransform(true).aMul;
        }
        p.bFound = true;
    }
    return p;
}
} // namespace

// A fade in over frames 0-3 takes alpha 64, 128, 192, 256; a move over frames 4-7 then carries the
// object from (200, 0) to (2200, 0) twips, 500 twips a frame.
TEST(EffectsSwf, FadeAndMoveWriteTheirPlacementsFrameByFrame)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CTestSquareObj* pSquare = AddSquare(pScene, 0xFF102030, 200, 0);
    auto* pFade = new CEffectFade(false, &pSquare->GetEffectList());
    pFade->SetStartFrame(0);
    pFade->SetFrameCount(4);
    pSquare->AddEffect(pFade);
    auto* pMove = new CEffectTransform(&pSquare->GetEffectList());
    pMove->SetStartFrame(4);
    pMove->SetFrameCount(4);
    pMove->SetSmoothing(0);
    pMove->EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_X;
    pMove->EndState().m_ptPosition = CDoublePoint(110, 0); // pixels
    pSquare->AddEffect(pMove);

    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const auto aFrames = swfread::TagsByFrame(m.aTags);
    ASSERT_GE(aFrames.size(), 8u);
    const struct
    {
        int nFrame;
        int32_t tx;
        int nAlpha;
    } expected[] = {
        {0, 200, 64},  {1, 200, 128},  {2, 200, 192},  {3, 200, 256},
        {4, 700, 256}, {5, 1200, 256}, {6, 1700, 256}, {7, 2200, 256},
    };
    SPlacement p;
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.nFrame);
        p = LastPlacement(aFrames[size_t(e.nFrame)], p);
        ASSERT_TRUE(p.bFound);
        EXPECT_EQ(p.tx, e.tx);
        EXPECT_EQ(p.ty, 0);
        EXPECT_EQ(p.nAlphaMul, e.nAlpha);
    }
}

namespace
{
// A square whose box the effects can measure: 400 twips from its origin right and down.
class CMeasuredSquare : public CTestSquareObj
{
public:
    using CTestSquareObj::CTestSquareObj;
    CDoubleRect ComputeBounds(int, bool) override { return CDoubleRect(0.0, 0.0, 400.0, 400.0); }
};

// One entry of a frame's display list.
struct SEntry
{
    int nDepth;
    double tx;
    double ty;
    int nAlphaMul;
};

// The display list of every frame of the exported movie, by ascending depth.
std::vector<std::vector<SEntry>> DisplayLists(CBrivoDoc& app)
{
    CSwfFile swf;
    swf.ImportData(ExportMovie(app), QStringLiteral("effects.swf"));
    std::vector<std::vector<SEntry>> a;
    for (const CFrame* pFrame : swf.GetRootSprite().GetFrames())
    {
        std::vector<SEntry> list;
        for (const auto& pEntry : pFrame->GetEntries())
        {
            const CDoublePoint t = pEntry->GetMatrix().GetTranslation();
            list.push_back({pEntry->GetDepth(), t.x, t.y, pEntry->GetColorTransform().aTerms[3]});
        }
        a.push_back(list);
    }
    return a;
}

void ExpectList(const std::vector<SEntry>& actual, const std::vector<SEntry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    const int nBase = actual.empty() ? 0 : actual.back().nDepth; // the object's own depth
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(actual[i].nDepth - nBase, expected[i].nDepth);
        EXPECT_NEAR(actual[i].tx, expected[i].tx, 0.5);
        EXPECT_NEAR(actual[i].ty, expected[i].ty, 0.5);
        EXPECT_EQ(actual[i].nAlphaMul, expected[i].nAlphaMul);
    }
}

template <typename T>
T* Attach(CSymbolObj* pObject, T* pEffect, int nStart, int nCount)
{
    pEffect->SetStartFrame(nStart);
    pEffect->SetFrameCount(nCount);
    pObject->AddEffect(pEffect);
    return pEffect;
}
} // namespace

// A fade out over frames 0-3 writes alpha 192, 128 and 64, and at its last frame takes the object off
// the display list rather than placing it at alpha 0; a zoom out does the same, a fade in stays.
TEST(EffectsSwf, EffectsThatLeaveTheObjectInvisibleRemoveItAtTheirEnd)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CTestSquareObj* pSquare = AddSquare(pScene, 0xFF102030, 200, 0);
    Attach(pSquare, new CEffectFade(true, &pSquare->GetEffectList()), 0, 4);
    Attach(pSquare, new CEffectFade(false, &pSquare->GetEffectList()), 6, 2);
    const auto lists = DisplayLists(app);
    ASSERT_GE(lists.size(), 8u);
    const struct
    {
        int nFrame;
        std::vector<SEntry> list;
    } cases[] = {
        {0, {{0, 200, 0, 192}}},
        {2, {{0, 200, 0, 64}}},
        {3, {}},                 // the last frame of the fade out
        {5, {}},                 // and the gap after it
        {6, {{0, 200, 0, 128}}}, // a fade in places it again
        {7, {{0, 200, 0, 256}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "frame " << c.nFrame);
        ExpectList(lists[size_t(c.nFrame)], c.list);
    }
}

// A streak of one copy (spread 100: sp = 0.1) blurs the square at (2000, 1000) in from the left over
// 21 frames. Its box at the frame's placement spans x 2000-2400, so the step off the left edge is
// d = -2400 twips. Progress p = f / 20 (the last frame reaches 1). The object (i = 0) travels from
// 1 d to -0.1 d past its place, the copy (i = 1) from 1.1 d to 0: x = 2000 - 2400 k with
// k0 = 1 - 1.1 p and k1 = 1.1 - 1.1 p; a k below 0 has passed the object and stays on it. Both take
// the alpha a of (1 - a / 512)(1 - 2 a / 512) = 1 - 0.9: a = 512 (3 - sqrt(1.8)) / 4 = 212.3,
// rounded 212. The copy sits one depth below the object and leaves at the last frame.
TEST(EffectsSwf, BlurStreakPlacesTheObjectAndItsCopiesAtChosenFrames)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    auto* pSquare = new CMeasuredSquare(0xFF102030);
    pScene->AddChildTail(pSquare);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(2000, 1000));
    pSquare->SetLocalMatrix(at);
    auto* pBlur = Attach(pSquare, new CEffectBlur(&pSquare->GetEffectList()), 0, 21);
    pBlur->SetBlur(CEffectBlur::BLUR_STREAK, 0, false, 1, 100);
    pBlur->SetBlurFade(false);
    const auto lists = DisplayLists(app);
    ASSERT_GE(lists.size(), 21u);
    const struct
    {
        int nFrame;
        std::vector<SEntry> list;
    } cases[] = {
        {0, {{-1, -640, 1000, 212}, {0, -400, 1000, 212}}},
        {10, {{-1, 680, 1000, 212}, {0, 920, 1000, 212}}},
        {19, {{-1, 1868, 1000, 212}, {0, 2000, 1000, 212}}}, // k0 = -0.045: on the object
        {20, {{0, 2000, 1000, 256}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "frame " << c.nFrame);
        ExpectList(lists[size_t(c.nFrame)], c.list);
    }
}

// A stretch blur out of two copies over 3 frames: at the last frame the copies and the object leave.
TEST(EffectsSwf, BlurOutTakesTheObjectAndItsCopiesAwayAtItsEnd)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CTestSquareObj* pSquare = AddSquare(pScene, 0xFF102030, 0, 0);
    auto* pBlur = Attach(pSquare, new CEffectBlur(&pSquare->GetEffectList()), 0, 3);
    pBlur->SetBlur(CEffectBlur::BLUR_STRETCH, 0, true, 2, 50);
    pBlur->SetBlurFade(false);
    const auto lists = DisplayLists(app);
    ASSERT_GE(lists.size(), 3u);
    // Each of the three layers: RoundToInt((1 - 0.1^(1/3)) x 256) = RoundToInt(137.18) = 137.
    ExpectList(lists[0], {{-2, 0, 0, 137}, {-1, 0, 0, 137}, {0, 0, 0, 137}});
    EXPECT_TRUE(lists[2].empty());
}
