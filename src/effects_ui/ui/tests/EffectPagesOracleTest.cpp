// Settings changed on the effect pages change the exported movie, and the independent player draws
// the changed movie as ours does: a Blur (a whole-object effect), a Wave (a per-letter effect) and a
// 3D Spin (a 3-D letter effect) in one movie, one setting of each changed through its page.
#include <algorithm>

#include <QImage>
#include <QTemporaryDir>

#include "EffectPagesFixture.h"
#include "Oracle.h"
#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/TextCameraEffect.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/Text3dPages.h"
#include "effects_ui/ui/WaveTypewriterPages.h"
#include "effects_ui/ui/WholeObjectPages.h"
#include "model/MovieSettings.h"
#include "player/host/FrameRenderer.h"
#include "swf/writer/Swf.h"

namespace
{
class EffectPagesOracleTest : public EffectPagesTest
{
public:
    // A second text "S" beside the first, both below the rectangle and large enough to show their
    // letters.
    void SetUp() override
    {
        EffectPagesTest::SetUp();
        m_doc.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        auto* pSpin = new CTextObj(QStringLiteral("SPIN"), nullptr);
        pSpin->SetNameRaw(QStringLiteral("S"));
        m_pScene->AddChildTail(pSpin);
        Place(QStringLiteral("T"), 120, 240);
        Place(QStringLiteral("S"), 260, 240);
    }
    void Place(const QString& strName, double x, double y)
    {
        auto* pText = DynamicDowncast<CTextObj>(Object(strName));
        ASSERT_NE(pText, nullptr);
        pText->SetFontSizeInRange(0, pText->GetText().size(), 40);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(x * 20, y * 20));
        pText->SetLocalMatrix(m);
        pText->RefreshLayout();
    }
    QByteArray Export()
    {
        SSwfOptions options;
        options.pDocument = m_doc.GetDocObj();
        options.strOutputPath = QStringLiteral("/nonexistent/movie.swf"); // written in memory only
        CSwf swf(options);
        return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
    }
};

QImage OurFrame(const QByteArray& movie, int nFrame)
{
    SFrameRenderRequest request;
    request.nFrame = nFrame;
    return RenderSwfFrame(movie, request).image.convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose channels differ by more than nLevels.
double DifferingShare(const QImage& a, const QImage& b, int nLevels)
{
    if (a.size() != b.size() || a.isNull())
    {
        return 1.0;
    }
    int nDifferent = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            nDifferent += d > nLevels ? 1 : 0;
        }
    }
    return double(nDifferent) / (double(a.width()) * a.height());
}

constexpr int kFrames[] = {3, 6, 9};
} // namespace

TEST_F(EffectPagesOracleTest, ChangedSettingsChangeTheMovieAndBothPlayersDrawIt)
{
    // The three effects at their defaults, over the same ten frames.
    for (const auto& [pszObject, nCommand] : {std::pair{"R", 35004}, {"T", 35044}, {"S", 35001}})
    {
        CEffectObj* e = AddEffect(QLatin1String(pszObject), nCommand);
        ASSERT_NE(e, nullptr);
        e->SetFrameCount(10);
    }
    const QByteArray before = Export();
    ASSERT_FALSE(before.isEmpty());

    // One setting of each, as the user sets it on the effect's own page.
    Show(QStringLiteral("R"));
    Choose(Page<CEffectBlurDlg>(), 1199, CEffectBlur::BLUR_OFFSET); // "Mirror" copies
    Show(QStringLiteral("T"));
    Type(Page<CEffectWaveDlg>(), 2750, QStringLiteral("-60")); // a higher wave
    Show(QStringLiteral("S"));
    Type(Page<CEffect3dSpinDlg>(), 1598, QStringLiteral("120")); // spin about Y to 120 degrees
    EXPECT_EQ(static_cast<CEffectBlur*>(FirstEffect(QStringLiteral("R")))->m_nBlurMode,
              CEffectBlur::BLUR_OFFSET);
    EXPECT_EQ(static_cast<CEffectWave*>(FirstEffect(QStringLiteral("T")))->m_dYOffset, -60);
    EXPECT_EQ(static_cast<CEffect3dSpin*>(FirstEffect(QStringLiteral("S")))->m_aAngle[1].dEnd, 120);
    const QByteArray after = Export();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NE(before, after);
    // Each change shows: our player draws the frames of the changed movie differently.
    for (const int nFrame : kFrames)
    {
        SCOPED_TRACE(nFrame);
        EXPECT_GT(DifferingShare(OurFrame(before, nFrame), OurFrame(after, nFrame), 16), 0.001);
    }

    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir dir;
    const bztest::SOracleResult render = bztest::RunOracle(
        QStringLiteral("render"), after,
        {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), QStringLiteral("3,6,9")});
    ASSERT_EQ(0, render.nExitCode) << render.strErrors.toStdString();
    for (const int nFrame : kFrames)
    {
        SCOPED_TRACE(nFrame);
        const QImage theirs = QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(nFrame)))
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(theirs.isNull());
        EXPECT_LT(DifferingShare(OurFrame(after, nFrame), theirs, 16), 0.02);
    }
}
