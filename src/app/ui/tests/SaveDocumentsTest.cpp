// Exit and Close All with several changed movies: one Save Documents question for them all.
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "AppFixture.h"
#include "app/ui/SaveMultipleOpenDocsDlg.h"
#include "document/CommandIds.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class SaveDocumentsTest : public BrivoAppTest
{
protected:
    // Three open movies, each changed: two saved before, one never saved.
    void OpenThreeChangedMovies()
    {
        ASSERT_TRUE(Start());
        m_apDocs[0] = m_pApp->OpenDocumentFile(WriteMovie(Path("one.bzm"), 300, 0x10));
        m_apDocs[1] = m_pApp->OpenDocumentFile(WriteMovie(Path("two.bzm"), 320, 0x20));
        m_pApp->OnFileNew();
        m_apDocs[2] = Active();
        for (CBrivoDoc* pDoc : m_apDocs)
        {
            ASSERT_NE(pDoc, nullptr);
            pDoc->GetDocObj()->AnnounceChange(QStringLiteral("Stage size"), true, 0);
            pDoc->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(777, 200);
            ASSERT_TRUE(pDoc->IsModified());
        }
        ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    }

    // Answers the next Save Documents dialog with a choice (-1: closes it without OK); counts the
    // dialogs.
    void AnswerSaveDocuments(int nChoice)
    {
        WhenModalOpens(
            [this, nChoice](QWidget* pModal)
            {
                auto* pDlg = qobject_cast<SaveMultipleOpenDocsDlg*>(pModal);
                ASSERT_NE(pDlg, nullptr);
                ++m_nDialogs;
                EXPECT_EQ(pDlg->windowTitle(), QStringLiteral("Save Documents"));
                // The title bar has room for the whole title, with the program's name after it, beside
                // the window's buttons.
                const QString strShown = pDlg->windowTitle() + QStringLiteral(" \u2014 ") +
                                         QGuiApplication::applicationDisplayName();
                EXPECT_GE(pDlg->width(), pDlg->fontMetrics().horizontalAdvance(strShown) + 100);
                // "Prompt to save each file" is chosen when the dialog opens.
                EXPECT_TRUE(
                    qobject_cast<QRadioButton*>(FindControl(pDlg, SaveMultipleOpenDocsDlg::IDC_PROMPT_EACH))
                        ->isChecked());
                if (nChoice < 0)
                {
                    pDlg->reject();
                    return;
                }
                qobject_cast<QRadioButton*>(
                    FindControl(pDlg, SaveMultipleOpenDocsDlg::IDC_SAVE_ALL + nChoice))
                    ->click();
                qobject_cast<QPushButton*>(FindControl(pDlg, IDC_OK))->click();
            });
    }

    CBrivoDoc* m_apDocs[3] = {};
    int m_nDialogs = 0;
};
} // namespace

TEST_F(SaveDocumentsTest, ExitAsksOnceAndSaveAllSavesEveryChangedMovie)
{
    OpenThreeChangedMovies();
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_SAVE_ALL);
    m_strSaveAnswer = Path("third.bzm"); // the name the untitled movie is given
    const qint64 nOneBefore = QFile(Path("one.bzm")).size();
    ASSERT_TRUE(Frame()->SendCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_TRUE(m_messages.m_aMessages.empty()); // no question movie by movie
    EXPECT_TRUE(QFile::exists(Path("third.bzm")));
    EXPECT_NE(QFile(Path("one.bzm")).size(), nOneBefore);
    EXPECT_TRUE(!m_pApp->GetMainFrame() || !m_pApp->GetMainFrame()->isVisible()); // the window went
}

TEST_F(SaveDocumentsTest, DontSaveClosesAllWithoutAFurtherQuestion)
{
    OpenThreeChangedMovies();
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_DISCARD_ALL);
    const QByteArray one = [this]
    {
        QFile f(Path("one.bzm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_TRUE(Active()->GetPathName().isEmpty());
    QFile f(Path("one.bzm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), one); // nothing was written
}

TEST_F(SaveDocumentsTest, PromptEachAsksMovieByMovie)
{
    OpenThreeChangedMovies();
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_PROMPT_EACH);
    m_messages.m_nAnswer = IDNO;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 1);
    ASSERT_EQ(m_messages.m_aMessages.size(), 3u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("one")));
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
}

TEST_F(SaveDocumentsTest, CancelLosesNothing)
{
    OpenThreeChangedMovies();
    AnswerSaveDocuments(-1);
    ASSERT_TRUE(Frame()->SendCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nDialogs, 1);
    ASSERT_NE(m_pApp->GetMainFrame(), nullptr);
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    for (CBrivoDoc* pDoc : m_apDocs)
    {
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_DOUBLE_EQ(pDoc->GetDocObj()->GetSettings().m_stageSize.x, 777);
    }
}

TEST_F(SaveDocumentsTest, ACancelledSaveStopsCloseAllWithTheSavedOnesSaved)
{
    OpenThreeChangedMovies();
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_SAVE_ALL);
    m_strSaveAnswer.clear(); // the untitled movie's name is not given
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 3);
    EXPECT_FALSE(m_apDocs[0]->IsModified());
    EXPECT_FALSE(m_apDocs[1]->IsModified());
    EXPECT_TRUE(m_apDocs[2]->IsModified());
}

TEST_F(SaveDocumentsTest, OneChangedMovieAmongOthersIsAskedAboutAlone)
{
    ASSERT_TRUE(Start());
    m_pApp->OpenDocumentFile(WriteMovie(Path("one.bzm"), 300, 0x10));
    m_pApp->OpenDocumentFile(WriteMovie(Path("two.bzm"), 320, 0x20))->SetModifiedFlag(true);
    // Any dialog that opens is counted and closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer,
                     [this]
                     {
                         if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                         {
                             ++m_nDialogs;
                             pDialog->reject();
                         }
                     });
    closer.start(20);
    m_messages.m_nAnswer = IDCANCEL;
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 0);
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("two")));
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
}

// "Save all" also rewrites an unchanged movie that another build wrote, as this build's.
TEST_F(SaveDocumentsTest, SaveAllRewritesAnUnchangedMovieOfAnotherBuild)
{
    const QString strOld = WriteMovieOfAnotherBuild(Path("old.bzm"), 300, 0x10);
    ASSERT_TRUE(Start({strOld}));
    ASSERT_FALSE(Active()->IsModified());
    for (const char* pszName : {"one.bzm", "two.bzm"})
    {
        CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(WriteMovie(Path(pszName), 320, 0x20));
        ASSERT_NE(pDoc, nullptr);
        pDoc->SetModifiedFlag(true);
    }
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_SAVE_ALL);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    CBrivoDoc back;
    ASSERT_TRUE(back.OpenDocument(strOld));
    EXPECT_EQ(back.GetDocObj()->GetCreatorBuildName(), GetRunningBuildName());
}

// Close All leaves a movie its scripts made unclosable open: "Discard all changes" keeps its changes, and
// nothing asks about it.
TEST_F(SaveDocumentsTest, DiscardAllKeepsTheChangesOfAnUnclosableMovie)
{
    OpenThreeChangedMovies();
    m_apDocs[0]->SetUnclosable(true);
    AnswerSaveDocuments(SaveMultipleOpenDocsDlg::CHOICE_DISCARD_ALL);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE_ALL));
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    EXPECT_EQ(Active(), m_apDocs[0]);
    EXPECT_TRUE(m_apDocs[0]->IsModified());
}
