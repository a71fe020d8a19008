// A scene's frames visit only the objects that write in them: objects that come in late, move for a
// few frames and stop, objects placed once, and objects removed by an effect still get exactly their
// tags in exactly their frames.
#include <map>

#include <gtest/gtest.h>

#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/EffectObj.h"
#include "model/timeline/SceneObj.h"

using namespace symswf;
using swfread::STag;

namespace
{
constexpr int kMovers = 12;
constexpr int kMoveFrames = 2;

CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// What one frame of the main timeline does: placements of new characters and moves by depth, and
// removals by depth.
struct SFrameEvents
{
    std::map<int, int> placed; // depth -> character id
    std::vector<int> aMoved;   // depths, in tag order
    std::vector<int> aRemoved; // depths, in tag order
};

std::vector<SFrameEvents> ReadFrames(const std::vector<STag>& aTags)
{
    std::vector<SFrameEvents> aFrames(1);
    for (const STag& t : aTags)
    {
        if (t.nCode == 1)
        {
            aFrames.emplace_back();
        }
        else if (t.nCode == 26)
        {
            const swfread::SPlace place = swfread::ReadPlaceObject2(t.body);
            if (place.nCharacterId != 0)
            {
                aFrames.back().placed[place.nDepth] = place.nCharacterId;
            }
            else
            {
                aFrames.back().aMoved.push_back(place.nDepth);
            }
        }
        else if (t.nCode == 28)
        {
            aFrames.back().aRemoved.push_back(uint8_t(t.body[0]) | uint8_t(t.body[1]) << 8);
        }
    }
    aFrames.pop_back();
    return aFrames;
}
} // namespace

TEST(MovieSwfFrameWalk, LateObjectsArePlacedMovedAndLeftAloneInTheirFrames)
{
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("main"));
    // Mover k comes in at frame k and moves over the two frames after.
    for (int k = 0; k < kMovers; ++k)
    {
        CTestSquareObj* p = AddSquare(pScene, 0xFF000000u | uint32_t(k * 0x111111), 0, 0);
        p->AddPlaceEffect(k, At(20 * k, 0), CColorTransform(), true);
        auto* pMove = new CEffectTransform;
        pMove->SetStartFrame(k + 1);
        pMove->SetFrameCount(kMoveFrames);
        pMove->SetStartMatrix(At(20 * k, 0));
        pMove->SetEndMatrix(At(20 * k + 40, 20));
        p->AddEffect(pMove);
    }
    AddSquare(pScene, 0xFF336699u, 300, 300);                                   // placed once, at frame 0
    AddSquare(pScene, 0xFF996633u, 400, 300)->AddHideEffect(kMovers / 2, true); // removed later

    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const std::vector<SFrameEvents> aFrames = ReadFrames(m.aTags);
    ASSERT_GE(aFrames.size(), size_t(kMovers + kMoveFrames));

    // Frame 0 places the two still squares and mover 0; every later frame k < kMovers places mover
    // k at a depth of its own, and the movers of the two frames before move.
    ASSERT_EQ(3u, aFrames[0].placed.size());
    for (int i = 0; i < int(aFrames.size()); ++i)
    {
        SCOPED_TRACE(i);
        const SFrameEvents& f = aFrames[size_t(i)];
        if (i > 0)
        {
            EXPECT_EQ(i < kMovers ? 1u : 0u, f.placed.size());
        }
        int nMovers = 0;
        for (int k = std::max(0, i - kMoveFrames); k < i && k < kMovers; ++k)
        {
            ++nMovers;
        }
        EXPECT_EQ(size_t(nMovers), f.aMoved.size());
        EXPECT_EQ(i == kMovers / 2 ? 1u : 0u, f.aRemoved.size());
    }
    // Each mover moves at the depth it was placed at, and no depth is placed twice.
    std::map<int, int> aPlacedAt;
    for (int i = 0; i < int(aFrames.size()); ++i)
    {
        for (const auto& [nDepth, nId] : aFrames[size_t(i)].placed)
        {
            EXPECT_TRUE(aPlacedAt.emplace(nDepth, i).second) << "depth " << nDepth;
        }
        for (int nDepth : aFrames[size_t(i)].aMoved)
        {
            ASSERT_TRUE(aPlacedAt.count(nDepth)) << "frame " << i << " depth " << nDepth;
            EXPECT_GE(kMoveFrames, i - aPlacedAt[nDepth]) << "frame " << i << " depth " << nDepth;
        }
    }
}
