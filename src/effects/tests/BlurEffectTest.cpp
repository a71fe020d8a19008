// The Blur effect's placements at chosen frames: with n copies each copy's alpha is
// RoundToInt((1 - (1 - 0.9 e / 256)^(1 / (n + 1))) x 256), progress is frame / (count - 1) (the last
// frame reaches the object), and the copies' stretch or offset runs from the spread to nothing.

#include "effects/BlurEffect.h"

#include <cmath>

#include <gtest/gtest.h>

#include "foundation/Archive.h"
#include "foundation/Numeric.h"

namespace
{
CMatrix3 At(double tx, double ty)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(tx, ty));
    return m;
}
} // namespace

TEST(BlurEffect, StretchedCopiesConvergeOntoTheObject)
{
    CEffectBlur blur;
    blur.SetFrameCount(5);
    blur.SetBlur(CEffectBlur::BLUR_STRETCH, 0, false, 5, 20);
    blur.SetBlurFade(false);
    blur.SetBlurEasing(2, true, false);
    const int nCopyAlpha = RoundToInt((1 - std::pow(0.1, 1.0 / 6)) * 256);
    ASSERT_EQ(nCopyAlpha, 82);
    EXPECT_EQ(blur.GetCopyAlpha(256), 82);
    struct Case
    {
        int nFrame;
        double t; // eased progress
    };
    for (const Case& c : {Case{0, 0.0}, Case{2, 0.25}, Case{3, 0.5625}})
    {
        SCOPED_TRACE(c.nFrame);
        const auto a = blur.GetPlacements(c.nFrame, At(100, 200), CColorTransform(), CDoubleRect());
        ASSERT_EQ(a.size(), 6u);
        EXPECT_EQ(a[0].m_nDepthBelow, 0);
        EXPECT_EQ(a[0].m_matrix, At(100, 200));
        for (int i = 1; i <= 5; ++i)
        {
            SCOPED_TRACE(i);
            const double s = (1 + 0.2 * i) + (1 - (1 + 0.2 * i)) * c.t;
            EXPECT_EQ(a[i].m_nDepthBelow, i);
            EXPECT_NEAR(a[i].m_matrix(0, 0), s, 1e-12); // stretched across only
            EXPECT_NEAR(a[i].m_matrix(1, 1), 1.0, 1e-12);
            EXPECT_EQ(a[i].m_matrix.GetTranslation(), CDoublePoint(100, 200));
            EXPECT_EQ(a[i].m_color.m_nAlphaMul, 82);
        }
    }
    // The last frame places the object alone, as it is; a blur in leaves it visible.
    const auto last = blur.GetPlacements(4, At(100, 200), CColorTransform(), CDoubleRect());
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].m_color.m_nAlphaMul, 256);
    EXPECT_TRUE(blur.LeavesVisible());
}

TEST(BlurEffect, BlurOutSpreadsAndFadesAndEndsWithNothing)
{
    CEffectBlur blur;
    blur.SetFrameCount(3);
    blur.SetBlur(CEffectBlur::BLUR_STRETCH, 2, true, 2, 50);
    // Fading: e = 256 x t, with t running backwards: 1 at the first frame, 0.5 in the middle.
    const auto first = blur.GetPlacements(0, At(0, 0), CColorTransform(), CDoubleRect());
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[2].m_matrix(0, 0), 1.0, 1e-12);
    EXPECT_EQ(first[1].m_color.m_nAlphaMul, RoundToInt((1 - std::pow(0.1, 1.0 / 3)) * 256));
    const auto middle = blur.GetPlacements(1, At(0, 0), CColorTransform(), CDoubleRect());
    EXPECT_NEAR(middle[2].m_matrix(0, 0), 1.5, 1e-12); // 1 + 0.5 x 2, half way
    EXPECT_NEAR(middle[2].m_matrix(1, 1), 1.5, 1e-12); // both directions
    EXPECT_EQ(middle[1].m_color.m_nAlphaMul, RoundToInt((1 - std::pow(1 - 128 * 0.9 / 256, 1.0 / 3)) * 256));
    EXPECT_TRUE(blur.GetPlacements(2, At(0, 0), CColorTransform(), CDoubleRect()).empty());
    EXPECT_FALSE(blur.LeavesVisible());
}

TEST(BlurEffect, OffsetPairsTakeTwoDepthsPerCopy)
{
    CEffectBlur blur;
    blur.SetFrameCount(3);
    blur.SetBlur(CEffectBlur::BLUR_OFFSET, 0, false, 2, 20);
    blur.SetBlurFade(false);
    EXPECT_EQ(blur.GetExtraCopies(), 3);
    // A box 100 wide: pair i sits (i - 0.5) x 0.2 x 100 to either side, halfway back in the middle.
    const auto a = blur.GetPlacements(1, At(1000, 0), CColorTransform(), CDoubleRect(0.0, 0.0, 100.0, 50.0));
    ASSERT_EQ(a.size(), 4u);
    const struct
    {
        int nDepth;
        double x;
    } expected[] = {{0, 1000 - 5}, {1, 1000 + 5}, {2, 1000 - 15}, {3, 1000 + 15}};
    for (size_t i = 0; i < a.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].m_nDepthBelow, expected[i].nDepth);
        EXPECT_NEAR(a[i].m_matrix.GetTranslation().x, expected[i].x, 1e-9);
    }
}

TEST(BlurEffect, OlderRecordsReadWithDefaults)
{
    CEffectBlur blur;
    blur.SetBlur(CEffectBlur::BLUR_OFFSET, 3, true, 7, 35);
    blur.SetBlurEasing(1.5, true, true);
    blur.SetBlurFade(false);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        blur.Serialize(ar);
    }
    // Schema 1 ends after the six ints: cut the easing and fade fields and mark the schema.
    std::vector<uint8_t> bytes = file.GetBytes();
    const size_t nTail = 8 + 4 + 4 + 4;
    const size_t nSchemaAt = bytes.size() - nTail - 6 * 4 - 1;
    ASSERT_EQ(bytes[nSchemaAt], 3);
    bytes[nSchemaAt] = 1;
    bytes.resize(bytes.size() - nTail);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CEffectBlur loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetExtraCopies(), 13);
    EXPECT_FALSE(loaded.LeavesVisible());
    // Easing 0 and the fade flag on: the first frame of a blur out is e = 256 x 1.
    const auto a = loaded.GetPlacements(0, At(0, 0), CColorTransform(), CDoubleRect(0.0, 0.0, 10.0, 10.0));
    EXPECT_EQ(a[0].m_color.m_nAlphaMul, loaded.GetCopyAlpha(256));
}
