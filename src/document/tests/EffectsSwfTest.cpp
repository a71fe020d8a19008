// Effects in the exported movie: the placement records an object gets frame by frame under a fade
// and a move, read back from the SWF bytes.
#include <gtest/gtest.h>

#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "effects/WholeObjectEffects.h"
#include "model/timeline/SceneObj.h"
#include "player/stream/TagReader.h"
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
