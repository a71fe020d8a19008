// The media code's three warning dialogs: no MP3 encoder, sounds whose settings no encoder supports, a
// video whose import failed part of the way.
#include "media/ui/CodecWarningDlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "RecordingShell.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "media/Mp3Formats.h"
#include "media/StringIds.h"
#include "ui/framework/about/HyperLink.h"

namespace
{
// Opens a dialog without a loop of its own and lets its start run.
void Open(QDialog& dialog)
{
    dialog.open();
    QApplication::processEvents();
    QApplication::processEvents();
}
} // namespace

// Without an encoder the warning stays open with its link; its hidden box keeps the stored choice,
// which Close writes back; once closed, the warning closes itself for the rest of the run, as it does
// whenever an encoder format was found.
TEST(CodecWarningDlgs, Mp3WarningShowsOnceAndKeepsItsChoice)
{
    CProfileScope profile;
    mp3formats::ClearMp3Formats();
    SetMp3WarningShown(false);
    if (mp3formats::GetFormatsFound() > 0)
    {
        GTEST_SKIP() << "this run has seen an encoder format";
    }
    for (int nStored : {1, 2})
    {
        SCOPED_TRACE(nStored);
        SetMp3WarningShown(false);
        Profile::WriteInt(QStringLiteral("SuppressWarning"), QStringLiteral("6325"), nStored);
        CACMWarningDlg dialog;
        Open(dialog);
        ASSERT_FALSE(dialog.HasClosedItself());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.GetDoNotShow()->isVisible());
        EXPECT_EQ(dialog.GetDoNotShow()->isChecked(), nStored == 1);
        EXPECT_EQ(dialog.GetLink()->GetURL(), LoadResString(IDS_MP3_ENCODER_HELP_URL));
        dialog.GetDoNotShow()->setChecked(nStored != 1);
        dialog.GetCloseButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(IsMp3WarningShown());
        EXPECT_EQ(Profile::GetInt(QStringLiteral("SuppressWarning"), QStringLiteral("6325"), 0),
                  nStored == 1 ? 2 : 1);
    }
    CACMWarningDlg again;
    Open(again);
    EXPECT_TRUE(again.HasClosedItself());
    EXPECT_FALSE(again.isVisible());
    SetMp3WarningShown(false);
}

// One sound or several: the wording follows; "Yes" ends the dialog with 6 and "No" with 7; the link
// opens its page and the dialog stays.
TEST(CodecWarningDlgs, CodecQuestionAnswersYesOrNo)
{
    bztest::CRecordingShell opener;
    struct SCase
    {
        bool bOne;
        QDialogButtonBox::StandardButton eButton;
        int nResult;
    };
    for (const SCase& c : {SCase{true, QDialogButtonBox::Yes, 6}, SCase{false, QDialogButtonBox::No, 7}})
    {
        SCOPED_TRACE(c.nResult);
        CAudioCodecWarningDlg dialog(nullptr, c.bOne);
        Open(dialog);
        EXPECT_EQ(dialog.GetText()->text(),
                  LoadResString(c.bOne ? IDS_CODEC_REVIEW_ONE : IDS_CODEC_REVIEW_SOME));
        QTest::mouseClick(dialog.GetLink(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QDialogButtonBox*>()->button(c.eButton)->click();
        EXPECT_EQ(dialog.result(), c.nResult);
    }
    EXPECT_EQ(opener.m_aOpened, QStringList(2, LoadResString(IDS_MP3_ENCODER_HELP_URL)));
}

// The video import error shows the warning icon and a link to the page about video problems; clicking it
// keeps the dialog open, OK closes it.
TEST(CodecWarningDlgs, VideoImportErrorLinksToItsPage)
{
    bztest::CRecordingShell opener;
    CASFReaderErrorDlg dialog;
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), LoadResString(IDS_IMPORTING_VIDEO_TITLE));
    EXPECT_FALSE(dialog.GetIcon()->pixmap().isNull());
    QTest::mouseClick(dialog.GetLink(), Qt::LeftButton);
    EXPECT_EQ(opener.m_aOpened, QStringList{LoadResString(IDS_VIDEO_IMPORT_HELP_URL)});
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}
