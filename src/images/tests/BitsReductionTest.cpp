// The image reductions of scenes and movies as a bitmap in a shape's fill sees them.
#include <gtest/gtest.h>

#include "images/BitsCore.h"
#include "model/MovieSettings.h"
#include "shapes/tests/GraphicObjTestUtil.h"

using namespace bztest_graphic;

namespace
{
// A movie with a scene holding a square shape whose fill is a bitmap of 10 x 10 pixels.
struct SBitmapInScene
{
    std::unique_ptr<SMovie> pMovie = std::make_unique<SMovie>();
    SMovie& movie = *pMovie;
    CBitsJPEG* pBits = nullptr;

    SBitmapInScene()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(qRgb(200, 100, 50));
        CBitsJPEG source;
        source.SetImage(image);
        auto* pFill = new CFillBitmap(&movie.doc, false, &source, CMatrix3());
        NewSquareShape(movie.pScene, 100, pFill, CMatrix3());
        pBits = pFill->GetBitmapHandle().Get();
    }
    ~SBitmapInScene()
    {
        // The document's library and settings are deleted through the deferred list.
        pMovie.reset();
        CBrivoObj::FlushPendingDeletes();
    }
    void Reduce(double dSceneResolution, double dSceneQuality, double dMovieResolution, double dMovieQuality)
    {
        movie.pScene->SetReduction(0, dSceneResolution);
        movie.pScene->SetReduction(2, dSceneQuality);
        movie.doc.EditSettings().m_dImageResolutionReduction = dMovieResolution;
        movie.doc.EditSettings().m_dImageQualityReduction = dMovieQuality;
    }
};
} // namespace

TEST(BitsCoreReductions, SceneThenMovieReduceResolutionAndQuality)
{
    struct SCase
    {
        const char* name;
        int nResolution, nQuality;
        double dSceneResolution, dSceneQuality, dMovieResolution, dMovieQuality;
        int nExpectedResolution, nExpectedQuality;
    };
    const SCase cases[] = {
        {"none", 100, 90, 0, 0, 0, 0, 100, 90},
        {"half of half", 100, 100, 50, 50, 50, 50, 25, 25},
        // Resolution is rounded after each step (76.5 -> 77 -> 38.5 -> 39), quality only at the end
        // (76.5 -> 38.25 -> 38).
        {"rounding", 85, 85, 10, 10, 50, 50, 39, 38},
        {"scene only", 80, 80, 25, 25, 0, 0, 60, 60},
        {"movie only", 80, 80, 0, 0, 25, 25, 60, 60},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SBitmapInScene s;
        ASSERT_NE(s.pBits, nullptr);
        ASSERT_NE(s.pBits->GetSettingsOwner(), nullptr);
        s.pBits->SetResolution(c.nResolution);
        s.pBits->SetQuality(c.nQuality);
        s.Reduce(c.dSceneResolution, c.dSceneQuality, c.dMovieResolution, c.dMovieQuality);
        EXPECT_EQ(s.pBits->GetEffectiveResolution(), c.nExpectedResolution);
        EXPECT_EQ(s.pBits->GetEffectiveQuality(), c.nExpectedQuality);
    }
}

TEST(BitsCoreReductions, IgnoringOverridesOrAsImportedKeepsTheBitmapsOwnValues)
{
    SBitmapInScene s;
    s.pBits->SetResolution(80);
    s.pBits->SetQuality(70);
    s.Reduce(50, 50, 50, 50);
    s.pBits->SetIgnoreQualityOverrides(true);
    EXPECT_EQ(s.pBits->GetEffectiveResolution(), 80);
    EXPECT_EQ(s.pBits->GetEffectiveQuality(), 70);
    s.pBits->SetIgnoreQualityOverrides(false);
    s.pBits->SetExportFormat(BITS_FORMAT_AS_IMPORTED);
    EXPECT_EQ(s.pBits->GetEffectiveResolution(), 100);
    EXPECT_EQ(s.pBits->GetEffectiveQuality(), 100);
    // A bitmap outside any shape knows no scene; with no document nothing reduces it.
    CBitsJPEG loose;
    loose.SetResolution(80);
    EXPECT_EQ(loose.GetSettingsOwner(), nullptr);
    EXPECT_EQ(loose.GetEffectiveResolution(), 80);
}

TEST(BitsCoreReductions, AReducedResolutionShrinksTheExportedImage)
{
    SBitmapInScene s;
    s.Reduce(50, 0, 0, 0);
    s.pBits->SetExportFormat(BITS_FORMAT_32BIT);
    const SBitsExportData& d = s.pBits->BuildExportData();
    EXPECT_EQ(d.nWidth, 5);
    EXPECT_EQ(d.nHeight, 5);
}

TEST(BitsCoreReductions, BakingAppliesTheReductionsEvenWhenTheBitmapIgnoresThem)
{
    // Baking makes the image what the movie exports without the flag, and the flag stays.
    SBitmapInScene s;
    s.Reduce(0, 0, 50, 0);
    s.pBits->SetIgnoreQualityOverrides(true);
    s.pBits->BakeAdjustments();
    EXPECT_EQ(s.pBits->GetWidth(), 5);
    EXPECT_EQ(s.pBits->GetHeight(), 5);
    EXPECT_TRUE(s.pBits->IsIgnoringQualityOverrides());
    EXPECT_EQ(s.pBits->GetImage().pixel(2, 2), qRgb(200, 100, 50));
}
