// The start of the program: the "New Movie or Project" dialog that the movie templates' setting asks for,
// the choices it offers, and the commands that open it.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include "AppFixture.h"
#include "RealWindowSession.h"
#include "app/files/FileLocation.h"
#include "app/ui/NewProjectDialog.h"
#include "document/CommandIds.h"
#include "foundation/LastUsedFolders.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class StartupTest : public BrivoAppTest
{
protected:
    // A movie template "Banner" (468 pixels wide) and a project template "Quiz" whose information file
    // proposes the name "MyQuiz", in folders the locations name.
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        QDir dir(m_dir.path());
        dir.mkpath(QStringLiteral("movies/Basic"));
        dir.mkpath(QStringLiteral("projects/Quiz"));
        dir.mkpath(QStringLiteral("work"));
        m_strBanner = WriteMovie(Path("movies/Basic/Banner.bzm"), 468, 0x11);
        WriteMovie(Path("projects/Quiz/Quiz.bzm"), 640, 0x22);
        QFile project(Path("projects/Quiz/Quiz.bzp"));
        EXPECT_TRUE(project.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&project) << "project=MyQuiz\n";
        project.close();
        UseTemplateFolders(Path("movies"), Path("projects"), Path("work/"));
    }

    // Chooses a category by its text and the first template in it, then runs fnMore and presses OK.
    static void Choose(QWidget* pDialog, const QString& strCategory,
                       const std::function<void(QWidget*)>& fnMore = {})
    {
        auto* pTree = qobject_cast<QTreeWidget*>(FindControl(pDialog, CNewProjectDialog::IDC_CATEGORY_TREE));
        ASSERT_NE(pTree, nullptr);
        const QList<QTreeWidgetItem*> aFound =
            pTree->findItems(strCategory, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(aFound.isEmpty()) << strCategory.toStdString();
        pTree->setCurrentItem(aFound.front());
        if (fnMore)
        {
            fnMore(pDialog);
        }
        auto* pOk = qobject_cast<QPushButton*>(FindControl(pDialog, IDC_OK));
        ASSERT_NE(pOk, nullptr);
        ASSERT_TRUE(pOk->isEnabled());
        pOk->click();
    }

    bool AskedAtStart(const QStringList& aArgs);

    QString m_strBanner;
};
} // namespace

TEST_F(StartupTest, AFirstStartAsksForAMovieOrProjectWhenTheTemplatesSettingSaysSo)
{
    m_bStartupDialog = true;
    QString strTitle;
    bool bShowChecked = false;
    WhenModalOpens(
        [&](QWidget* pDialog)
        {
            strTitle = pDialog->windowTitle();
            auto* pCheck =
                qobject_cast<QCheckBox*>(FindControl(pDialog, CNewProjectDialog::IDC_SHOW_ON_STARTUP));
            bShowChecked = pCheck && pCheck->isChecked();
            Choose(pDialog, QStringLiteral("Basic"));
        });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitFor([&] { return !strTitle.isEmpty() && Active()->GetTemplatePath() == m_strBanner; }));
    EXPECT_EQ(strTitle, QStringLiteral("New Movie or Project"));
    EXPECT_TRUE(bShowChecked);
    // The template's copy is a new untitled movie with the template's stage.
    EXPECT_TRUE(Active()->GetPathName().isEmpty());
    EXPECT_DOUBLE_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 468);
    EXPECT_FALSE(Active()->IsModified());
}

// Starts the program and answers whether it asked for a movie or project before its first events were
// handled (the dialog is asked for by a command posted at the start).
bool StartupTest::AskedAtStart(const QStringList& aArgs)
{
    m_bStartupDialog = true;
    bool bAsked = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer,
                     [&bAsked]
                     {
                         if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                         {
                             bAsked = true;
                             pDialog->reject();
                         }
                     });
    closer.start(20);
    EXPECT_TRUE(Start(aArgs));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return bAsked;
}

// After a crash the start names the rescued copies before anything else; opened, they take the place of
// the "New Movie or Project" dialog, and declined, the dialog follows.
TEST_F(StartupTest, TheRescuedCopiesAreNamedBeforeTheDialogAndOpenedInItsPlace)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("crash"));
    const QString strRescued = WriteMovie(Path("crash/Movie1 (rescued).bzm"), 301, 0x30);
    m_pApp->SetRescueFolder(Path("crash"));
    m_messages.m_nAnswer = IDYES;
    EXPECT_FALSE(AskedAtStart({}));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(strRescued));
    EXPECT_EQ(Active()->GetPathName(), strRescued);
}

TEST_F(StartupTest, ADeclinedRescueIsFollowedByTheDialog)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("crash"));
    WriteMovie(Path("crash/Movie1 (rescued).bzm"), 301, 0x30);
    m_pApp->SetRescueFolder(Path("crash"));
    m_messages.m_nAnswer = IDNO;
    EXPECT_TRUE(AskedAtStart({}));
    EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
}

TEST_F(StartupTest, NoDialogWhenTheSettingIsOff)
{
    MovieTemplateLocation().SetShowOnStartup(false);
    EXPECT_FALSE(AskedAtStart({}));
}

TEST_F(StartupTest, NoDialogWhenAMovieIsNamedOnTheCommandLine)
{
    EXPECT_FALSE(AskedAtStart({WriteMovie(Path("named.bzm"), 300, 0x40)}));
    EXPECT_EQ(Active()->GetPathName(), Path("named.bzm"));
}

TEST_F(StartupTest, OfTwoMoviesNamedOnTheCommandLineTheFirstOpens)
{
    const QString strFirst = WriteMovie(Path("first.bzm"), 300, 0x41);
    const QString strSecond = WriteMovie(Path("second.bzm"), 320, 0x42);
    EXPECT_FALSE(AskedAtStart({strFirst, strSecond}));
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetPathName(), strFirst);
    EXPECT_EQ(1, m_pApp->GetDocTemplate().GetDocumentCount());
}

TEST_F(StartupTest, EachChoiceOpensWhatItNames)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pFirst = Active();

    // Cancel leaves the blank movie of the start as it is.
    WhenModalOpens([](QWidget* pDialog) { static_cast<QDialog*>(pDialog)->reject(); });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW_MOVIE_OR_PROJECT));
    EXPECT_EQ(Active(), pFirst);
    EXPECT_TRUE(Active()->GetTemplatePath().isEmpty());

    // A movie template: New Movie... lists movie templates only and makes an untitled copy.
    QStringList aCategories;
    WhenModalOpens(
        [&](QWidget* pDialog)
        {
            auto* pTree =
                qobject_cast<QTreeWidget*>(FindControl(pDialog, CNewProjectDialog::IDC_CATEGORY_TREE));
            for (int i = 0; i < pTree->topLevelItemCount(); ++i)
            {
                aCategories.append(pTree->topLevelItem(i)->text(0));
            }
            Choose(pDialog, QStringLiteral("Basic"));
        });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW_MOVIE));
    EXPECT_EQ(aCategories, QStringList{QStringLiteral("Movie Templates")});
    EXPECT_EQ(Active()->GetTemplatePath(), m_strBanner);
    EXPECT_TRUE(Active()->GetPathName().isEmpty());
    // The copy took the place of the blank movie of the start; a second copy comes beside the first.
    EXPECT_EQ(Active(), pFirst);
    EXPECT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 1);
    WhenModalOpens([](QWidget* pDialog) { Choose(pDialog, QStringLiteral("Basic")); });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW_MOVIE));
    ASSERT_EQ(m_pApp->GetDocTemplate().GetDocumentCount(), 2);
    EXPECT_NE(Active(), pFirst);
    EXPECT_EQ(Active()->GetTemplatePath(), m_strBanner);
    EXPECT_EQ(pFirst->GetTemplatePath(), m_strBanner);

    // A project template: its folder is copied into the folder named, and its copy opens there.
    WhenModalOpens(
        [](QWidget* pDialog)
        {
            Choose(pDialog, QStringLiteral("Quiz"),
                   [](QWidget* p)
                   {
                       auto* pName =
                           qobject_cast<QLineEdit*>(FindControl(p, CNewProjectDialog::IDC_PROJECT_NAME));
                       ASSERT_NE(pName, nullptr);
                       EXPECT_EQ(pName->text(), QStringLiteral("MyQuiz"));
                   });
        });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW_PROJECT));
    EXPECT_EQ(Active()->GetPathName(), Path("work/MyQuiz/Quiz.bzm"));
    EXPECT_TRUE(QFile::exists(Path("work/MyQuiz/Quiz.bzp")));
    EXPECT_DOUBLE_EQ(Active()->GetDocObj()->GetSettings().m_stageSize.x, 640);
}

TEST_F(StartupTest, ShowThisWindowOnStartupIsKept)
{
    ASSERT_TRUE(Start());
    MovieTemplateLocation().SetShowOnStartup(true);
    WhenModalOpens(
        [](QWidget* pDialog)
        {
            auto* pCheck =
                qobject_cast<QCheckBox*>(FindControl(pDialog, CNewProjectDialog::IDC_SHOW_ON_STARTUP));
            ASSERT_NE(pCheck, nullptr);
            pCheck->click();
            // Stored at once, even when the dialog is cancelled afterwards.
            EXPECT_FALSE(MovieTemplateLocation().GetShowOnStartup());
            static_cast<QDialog*>(pDialog)->reject();
        });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_NEW_MOVIE_OR_PROJECT));
    EXPECT_FALSE(MovieTemplateLocation().GetShowOnStartup());
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("MovieTemplatesShowOnStartup"), 1),
              0);
}

// The real program in a scratch home, where nothing says otherwise yet: its first window asks.
TEST(RealWindowStart, AFirstStartInAScratchHomeAsksForAMovieOrProject)
{
    if (const QString strMissing = bztest_app::CRealWindowSession::MissingTools(); !strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    bztest_app::CRealWindowSession session;
    QString strWhyNot;
    ASSERT_TRUE(session.Start(&strWhyNot, true)) << strWhyNot.toStdString();
    ASSERT_TRUE(session.WaitForWindow(QStringLiteral("New Movie or Project")));
    EXPECT_TRUE(session.Find(QStringLiteral("Show this window on startup")).isValid());
    EXPECT_TRUE(
        session.Ask(QStringLiteral("state Show this window on startup")).contains(QStringLiteral("checked")));
    session.Key(QStringLiteral("Escape"));
    EXPECT_TRUE(session.WaitFor(
        [&] {
            return !session.Ask(QStringLiteral("windows")).contains(QStringLiteral("New Movie or Project"));
        }));
    EXPECT_TRUE(session.WaitForWindow(QStringLiteral("Movie1 - Brivo Zanth")));
}
