#include "model/EffectStates.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/EffectObj.h"

namespace
{
CMatrix3 Placement(double dScaleX, double dScaleY, double dAngleX, double dAngleY, double x, double y)
{
    CMatrix3 m;
    m.SetScalesAndAngles(dScaleX, dScaleY, dAngleX, dAngleY);
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// A place effect set to a placement and a colour starts and ends there: an imported movie's objects
// are placed this way, and a placement that matches where the last effect left the object adds nothing.
TEST(EffectStates, APlacementAndAColourSetOnAnEffectAreWhereItStartsAndEnds)
{
    const auto check = [](const char* pszName, const CMatrix3& m, const CColorTransform& c)
    {
        SCOPED_TRACE(pszName);
        CEffectShow effect;
        effect.SetStartMatrix(m);
        effect.SetEndMatrix(m);
        effect.SetStartColorTransform(c);
        effect.SetEndColorTransform(c);
        EXPECT_TRUE(effect.GetStartMatrix() == m);
        EXPECT_TRUE(effect.GetEndMatrix() == m);
        EXPECT_TRUE(effect.GetStartColorTransform() == c);
        EXPECT_TRUE(effect.GetEndColorTransform() == c);
    };
    check("identity", CMatrix3(), CColorTransform());
    check("moved", Placement(1, 1, 0, 90, 2400, -380), CColorTransform());
    check("scaled and turned", Placement(0.5, 2.25, 30, 120, -60, 75), CColorTransform());
    check("half transparent", Placement(1, 1, 0, 90, 20, 20),
          CColorTransform(128, 256, 256, 256, 0, 0, 0, 0));
    check("tinted with offsets", CMatrix3(), CColorTransform(256, 64, 192, 256, -20, 100, -255, 40));
}

// Walking effects with their state placements kept gives each effect's own start and end matrices
// bit for bit, whether the next state shares the scales and angles of the one before or not.
TEST(EffectStates, KeptStatePlacementsAreTheEffectsOwnMatrices)
{
    struct SCase
    {
        const char* pszName;
        CMatrix3 start;
        CMatrix3 end;
        bool bOwnStart;
    };
    const SCase aCases[] = {
        {"moved", Placement(1, 1, 0, 90, 2400, -380), Placement(1, 1, 0, 90, 2420, -360), true},
        {"moved again, same scales", Placement(1, 1, 0, 90, -7, 3), Placement(1, 1, 0, 90, 11.5, 0), true},
        {"turned", Placement(0.5, 2.25, 30, 120, -60, 75), Placement(0.5, 2.25, 30, 120, 80, 75), true},
        {"turned at the end only", Placement(0.5, 2.25, 30, 120, 1, 2), Placement(1.5, 1, -45, 45, 3, 4),
         true},
        {"no start of its own", CMatrix3(), Placement(1.5, 1, -45, 45, 30, 40), false},
        {"identity", CMatrix3(), CMatrix3(), true},
        {"a turn past 360 degrees", Placement(1, 1, 0, 90, 0, 0), Placement(1, 1, 720, 810, 9, 9), true},
    };
    const auto sameBits = [](const CMatrix3& a, const CMatrix3& b)
    {
        for (int i = 0; i < 9; ++i)
        {
            if (std::bit_cast<uint64_t>(a(i / 3, i % 3)) != std::bit_cast<uint64_t>(b(i / 3, i % 3)))
            {
                return false;
            }
        }
        return a.GetScales() == b.GetScales() && a.GetAngles() == b.GetAngles();
    };
    std::vector<std::unique_ptr<CEffectShow>> aEffects;
    for (const SCase& c : aCases)
    {
        auto p = std::make_unique<CEffectShow>();
        if (c.bOwnStart)
        {
            p->SetStartMatrix(c.start);
        }
        p->SetEndMatrix(c.end);
        aEffects.push_back(std::move(p));
    }
    CEffectStatePlacements placements;
    for (size_t i = 0; i < aEffects.size(); ++i)
    {
        SCOPED_TRACE(aCases[i].pszName);
        const CEffectObj& effect = *aEffects[i];
        EXPECT_TRUE(sameBits(placements.EndOf(effect), effect.GetEndMatrix()));
        EXPECT_TRUE(sameBits(placements.StartOf(effect), effect.GetStartMatrix()));
    }
    // A point mapped through the kept placements is the point through each matrix, bit for bit, the
    // same point again and again or a new one between two states sharing their scales and angles.
    const auto through = [](const CMatrix3& m, const CDoublePoint& pt)
    {
        return CDoublePoint(pt.x * m(0, 0) + pt.y * m(1, 0) + m(2, 0),
                            pt.x * m(0, 1) + pt.y * m(1, 1) + m(2, 1));
    };
    const auto samePoint = [](const CDoublePoint& a, const CDoublePoint& b)
    {
        return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
               std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
    };
    const CDoublePoint aPoints[] = {CDoublePoint(-37, 1291), CDoublePoint(-37, 1291), CDoublePoint(0.5, -3)};
    CEffectStatePlacements mapped;
    for (const CDoublePoint& pt : aPoints)
    {
        for (size_t i = 0; i < aEffects.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << aCases[i].pszName << " at " << pt.x << ", " << pt.y);
            const CEffectObj& effect = *aEffects[i];
            EXPECT_TRUE(samePoint(mapped.MapThroughEndOf(effect, pt), through(effect.GetEndMatrix(), pt)));
            EXPECT_TRUE(
                samePoint(mapped.MapThroughStartOf(effect, pt), through(effect.GetStartMatrix(), pt)));
        }
    }
    // The point changes while the scales and angles stay.
    const CEffectObj& turned = *aEffects[3];
    EXPECT_TRUE(samePoint(mapped.MapThroughStartOf(turned, CDoublePoint(7, 9)),
                          through(turned.GetStartMatrix(), CDoublePoint(7, 9))));
    EXPECT_TRUE(samePoint(mapped.MapThroughStartOf(turned, CDoublePoint(-7, 90)),
                          through(turned.GetStartMatrix(), CDoublePoint(-7, 90))));
}

// The start colour worked out alone is the start of the pair, whatever the end state.
TEST(EffectStates, TheStartColourAloneIsTheStartOfThePair)
{
    SEffectState none;
    SEffectState alpha;
    alpha.m_nAlphaMode = SEffectState::MODE_ABSOLUTE_X;
    alpha.m_dAlpha = 40;
    SEffectState added;
    added.m_nColorMode = SEffectState::MODE_ADD_X;
    added.m_dRed = 10;
    added.m_nGreenAdd = 30;
    SEffectState subtracted;
    subtracted.m_nColorMode = SEffectState::MODE_SUBTRACT_X;
    subtracted.m_nAlphaMode = SEffectState::MODE_SUBTRACT_X;
    subtracted.m_dAlpha = 25;
    subtracted.m_dBlue = 50;
    subtracted.m_nRedAdd = -12;
    SEffectState absolute;
    absolute.SetFromColorTransform(CColorTransform(200, 100, 50, 25, 1, 2, 3, 4));
    const SEffectState* aStates[] = {&none, &alpha, &added, &subtracted, &absolute};
    const CColorTransform current(192, 256, 128, 256, 10, 0, -10, 0);
    const CColorTransform own(256, 200, 256, 100, 0, 5, 0, -5);
    for (size_t i = 0; i < std::size(aStates); ++i)
    {
        for (size_t j = 0; j < std::size(aStates); ++j)
        {
            SCOPED_TRACE(testing::Message() << "start " << i << " end " << j);
            CColorTransform start;
            CColorTransform end;
            ComputeEffectColorStates(*aStates[i], *aStates[j], current, own, start, end);
            EXPECT_TRUE(ComputeEffectStartColor(*aStates[i], current, own) == start);
        }
    }
}

// One track filled with effect after effect (as a writer keeps one per object) gives at every frame
// exactly what a track made anew for each gives: nothing of the path, its flattening or the
// orientation of the effect before is left in it.
TEST(EffectStates, ATrackFilledAgainIsTheTrackMadeAnew)
{
    const struct
    {
        const char* pszName;
        int nFrames;
        int nPathType; // -1 automatic, 0 straight, 1 or 2 controls
        bool bOrient;
    } kEffects[] = {
        {"a curve with two controls turning with its path", 8, 2, true},
        {"a curve with one control", 6, 1, false},
        {"a straight move", 5, 0, false},
        {"one frame", 1, -1, false},
        {"an automatic path turning with it", 4, -1, true},
        {"a longer curve with two controls", 12, 2, false},
    };
    SEffectContext ctx;
    ctx.m_matrix = Placement(1.5, 0.75, 20, 100, 300, -120);
    ctx.m_ptReference = CDoublePoint(40, 25);
    ctx.m_bHasTarget = true;
    CEffectPlacementTrack kept;
    int i = 0;
    for (const auto& e : kEffects)
    {
        SCOPED_TRACE(e.pszName);
        ++i;
        CEffectTransform effect;
        effect.SetFrameCount(e.nFrames);
        effect.SetEndMatrix(Placement(1.0 + 0.25 * i, 1.0, 15.0 * i, 90.0 + 15.0 * i, 400.0 * i, -90.0 * i));
        effect.SetKeyCount(e.nPathType);
        effect.SetFirstKeyPoint(CDoublePoint(150, -90));
        effect.SetLastKeyPoint(CDoublePoint(-70, 60));
        effect.SetOrientToPath(e.bOrient);
        effect.FillPlacementTrack(ctx, kept);
        const CEffectPlacementTrack made = effect.GetPlacementTrack(ctx);
        ASSERT_EQ(made.GetFrameCount(), kept.GetFrameCount());
        for (int f = 0; f < made.GetFrameCount(); ++f)
        {
            const CMatrix3 a = made.At(f);
            const CMatrix3 b = kept.At(f);
            for (int k = 0; k < 9; ++k)
            {
                EXPECT_EQ(std::bit_cast<uint64_t>(a(k / 3, k % 3)), std::bit_cast<uint64_t>(b(k / 3, k % 3)))
                    << "frame " << f << " coefficient " << k;
            }
        }
    }
}
} // namespace
