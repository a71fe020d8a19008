// Import Video in the program: a video file inserted into the movie opens the Import Video dialog, whose
// choices decide between an external FLV file played by an external media object and an embedded video.
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "media/ExternalObj.h"
#include "media/VideoObj.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class VideoInsertDialogTest : public BrivoAppTest
{
protected:
    // A one-second MPEG-4 movie of 64 x 48; empty without FFmpeg.
    QString MakeMovie()
    {
        const QString strMovie = Path("clip.mp4");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=64x48:rate=12:duration=1", "-c:v", "mpeg4", strMovie});
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? strMovie : QString();
    }
};
} // namespace

TEST_F(VideoInsertDialogTest, TheImportVideoDialogChoosesExternalOrEmbeddedVideo)
{
    const QString strMovie = MakeMovie();
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    ASSERT_TRUE(Start());
    CDocObj* pDoc = Active()->GetDocObj();
    pDoc->EditSettings().m_nSwfVersion = 8;
    const QString strFlv = Path("chosen.flv");
    struct SCase
    {
        bool bExternal;
        bool bAccept;
    };
    for (const SCase& c : {SCase{true, true}, SCase{false, true}, SCase{true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.bExternal << c.bAccept);
        bool bSawDialog = false;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* pDlg = qobject_cast<CInsertVideoDlg*>(pModal);
                ASSERT_NE(pDlg, nullptr);
                bSawDialog = true;
                EXPECT_EQ(pDlg->GetMode(), int(CInsertVideoDlg::MODE_IMPORT));
                auto* pRadio = qobject_cast<QRadioButton*>(FindControl(
                    pDlg, c.bExternal ? CInsertVideoDlg::IDC_EXTERNAL : CInsertVideoDlg::IDC_EMBEDDED));
                ASSERT_NE(pRadio, nullptr);
                pRadio->click();
                if (auto* pName =
                        qobject_cast<QLineEdit*>(FindControl(pDlg, CImportVideoFLVPage::IDC_FILENAME)))
                {
                    pName->setText(strFlv);
                }
                if (c.bAccept)
                {
                    pDlg->accept();
                }
                else
                {
                    pDlg->reject();
                }
            });
        const int nBefore = m_messages.m_aMessages.size();
        int nResult = 0;
        CBrivoObj* pInserted = pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult);
        EXPECT_TRUE(bSawDialog);
        EXPECT_EQ(int(m_messages.m_aMessages.size()), nBefore);
        if (!c.bAccept)
        {
            EXPECT_EQ(pInserted, nullptr);
            EXPECT_TRUE(IsSilentInsertResult(nResult));
        }
        else if (c.bExternal)
        {
            auto* pExternal = DynamicDowncast<CExternalObj>(pInserted);
            ASSERT_NE(pExternal, nullptr);
            EXPECT_EQ(pExternal->GetUrl(), strFlv);
            EXPECT_EQ(pExternal->GetWidth(), 64);
            EXPECT_TRUE(QFile::exists(strFlv));
        }
        else
        {
            auto* pVideo = DynamicDowncast<CVideoObj>(pInserted);
            ASSERT_NE(pVideo, nullptr);
            EXPECT_TRUE(pVideo->HasVideo());
        }
    }
}
