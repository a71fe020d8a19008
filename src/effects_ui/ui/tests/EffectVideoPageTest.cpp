// The Video page of an effect of a video object: its advanced H.263 settings reach the encoder that
// the export uses.
#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include "EffectPagesFixture.h"
#include "MediaFixtures.h"
#include "SwfTagReader.h"
#include "effects_ui/ui/EffectMediaPages.h"
#include "media/ui/VideoAdvancedDlg.h"
#include "model/MovieSettings.h"

namespace
{
constexpr uint16_t kVideoFrame = 61;
constexpr int kAdvancedCommand = 1049;
constexpr int kEffectCommand = 35045; // an effect over frames, with a Video page for a video

void CollectVideoFrames(const std::vector<swfread::STag>& aTags, std::vector<QByteArray>& aOut)
{
    for (const swfread::STag& t : aTags)
    {
        if (t.nCode == kVideoFrame)
        {
            aOut.push_back(t.body);
        }
        CollectVideoFrames(t.aChildren, aOut);
    }
}

class EffectVideoPageTest : public EffectPagesTest
{
public:
    void SetUp() override
    {
        EffectPagesTest::SetUp();
        CMovieSettings& s = m_doc.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_dFrameRate = 12;
        bztest::AddBarVideo(m_pScene, QStringLiteral("V"));
    }
    std::vector<QByteArray> ExportedVideoFrames()
    {
        std::vector<QByteArray> a;
        CollectVideoFrames(swfread::ReadMovie(bztest::ExportedMovieBytes(m_doc.GetDocObj())).aTags, a);
        return a;
    }
    // Runs "Advanced..." of the page, checks the exhaustive search box as given and ends the dialog.
    void RunAdvanced(CEffectVideoPage& page, bool bCheck, bool bOk)
    {
        QTimer::singleShot(0,
                           [bCheck, bOk]
                           {
                               auto* pDlg =
                                   qobject_cast<CVideoAdvancedDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               pDlg->GetExhaustiveBox()->setChecked(bCheck);
                               bOk ? pDlg->accept() : pDlg->reject();
                           });
        auto* pButton = qobject_cast<CFlatButton*>(FindControl(&page, kAdvancedCommand));
        ASSERT_NE(pButton, nullptr);
        Q_EMIT pButton->Command(kAdvancedCommand, BN_CLICKED);
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(EffectVideoPageTest, AdvancedSettingsReachTheEncoderOfTheExport)
{
    const std::vector<QByteArray> aBase = ExportedVideoFrames();
    ASSERT_GE(aBase.size(), size_t(2));
    ASSERT_NE(AddEffect(QStringLiteral("V"), kEffectCommand), nullptr);
    ASSERT_TRUE(PageTitles().contains(QStringLiteral("Video")));
    // An effect that leaves the video as it is encodes the same pictures.
    EXPECT_EQ(ExportedVideoFrames(), aBase);

    const struct
    {
        const char* pszName;
        bool bCheck, bOk;
        bool bExhaustive; // the effect's flag afterwards
    } aCases[] = {
        {"checked and Cancel changes nothing", true, false, false},
        {"unchanged and OK changes nothing", false, true, false},
        {"checked and OK: exhaustive search", true, true, true},
        {"checked again and OK: still exhaustive", true, true, true},
        {"cleared and OK: the near search again", false, true, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        auto* pPage = Page<CEffectVideoPage>();
        ASSERT_NE(pPage, nullptr);
        RunAdvanced(*pPage, c.bCheck, c.bOk);
        EXPECT_EQ(FirstEffect(QStringLiteral("V"))->IsVideoExhaustiveSearch(), c.bExhaustive);
        // The same key and inter pictures in number; the exhaustive search codes the motion otherwise.
        const std::vector<QByteArray> aNow = ExportedVideoFrames();
        ASSERT_EQ(aNow.size(), aBase.size());
        EXPECT_EQ(aNow != aBase, c.bExhaustive);
    }
}
