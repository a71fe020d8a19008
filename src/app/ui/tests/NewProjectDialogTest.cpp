#include "app/ui/NewProjectDialog.h"

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/files/FileLocation.h"
#include "foundation/LastUsedFolders.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class NewProjectDialogTest : public ::testing::Test
{
protected:
    // Movie templates "Alpha" and "Zeta" (the default) in "Basic", and a project template "Quiz".
    void SetUp() override
    {
        QDir dir(m_dir.path());
        dir.mkpath(QStringLiteral("movies/Basic"));
        dir.mkpath(QStringLiteral("projects/Quiz"));
        dir.mkpath(QStringLiteral("work/Taken"));
        for (const char* psz : {"movies/Basic/Alpha.bzm", "movies/Basic/Zeta.bzm", "projects/Quiz/Quiz.bzm",
                                "work/Taken/left.txt"})
        {
            QFile file(Path(psz));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QFile info(Path("projects/Quiz/Quiz.bzp"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&info) << "descriptiontext=A quiz\n";
        info.close();
        bztest_app::UseTemplateFolders(Path("movies"), Path("projects"), Path("work/"));
        MovieTemplateLocation().SetDefaultFile(Path("movies/Basic/Zeta.bzm"));
    }
    QString Path(const char* psz) const { return m_dir.filePath(QString::fromLatin1(psz)); }
    template <class T>
    T* Control(int nId) const
    {
        return qobject_cast<T*>(FindControl(m_pDlg.get(), nId));
    }
    void Open(int nMode)
    {
        m_pDlg = std::make_unique<CNewProjectDialog>();
        m_pDlg->SetMode(nMode);
        m_pDlg->show();
    }
    void ChooseCategory(const char* pszText)
    {
        const auto aFound =
            m_pDlg->GetTree()->findItems(QString::fromLatin1(pszText), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(aFound.isEmpty());
        m_pDlg->GetTree()->setCurrentItem(aFound.front());
    }
    QStringList ListedTemplates() const
    {
        QStringList a;
        for (int i = 0; i < m_pDlg->GetList()->count(); ++i)
        {
            a.append(m_pDlg->GetList()->item(i)->text());
        }
        return a;
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    bztest::CRecordingMessageService m_messages;
    std::unique_ptr<CNewProjectDialog> m_pDlg;
};
} // namespace

TEST_F(NewProjectDialogTest, MovieModeListsMovieTemplatesDefaultFirstWithoutProjectControls)
{
    Open(CNewProjectDialog::MODE_MOVIES);
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("New Movie"));
    ASSERT_EQ(m_pDlg->GetTree()->topLevelItemCount(), 1);
    ChooseCategory("Basic");
    EXPECT_EQ(ListedTemplates(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    EXPECT_TRUE(m_pDlg->IsTemplateSelected());
    EXPECT_FALSE(m_pDlg->IsProjectCategory());
    EXPECT_EQ(m_pDlg->GetTemplateFile(), Path("movies/Basic/Zeta.bzm"));
    for (int nId : {int(CNewProjectDialog::IDC_PROJECT_NAME), int(CNewProjectDialog::IDC_PARENT_FOLDER),
                    int(CNewProjectDialog::IDC_BROWSE), int(CNewProjectDialog::IDC_DESTINATION)})
    {
        SCOPED_TRACE(nId);
        EXPECT_FALSE(FindControl(m_pDlg.get(), nId)->isVisible());
    }
    EXPECT_TRUE(Control<QPushButton>(IDC_OK)->isEnabled());
    // Two templates chosen at once are no choice.
    m_pDlg->GetList()->selectAll();
    EXPECT_FALSE(Control<QPushButton>(IDC_OK)->isEnabled());
    // Nothing chosen: no template, no description.
    m_pDlg->GetList()->clearSelection();
    EXPECT_FALSE(m_pDlg->IsTemplateSelected());
    EXPECT_EQ(m_pDlg->GetDescriptionKind(), 0);
    EXPECT_FALSE(Control<QPushButton>(IDC_OK)->isEnabled());
}

// With movie templates alone the description starts where the project name would be, level with the
// preview; a project template's description stays below the project controls.
TEST_F(NewProjectDialogTest, MovieModeMovesTheDescriptionUpToTheProjectControlsPlace)
{
    {
        QFile text(Path("movies/Basic/Zeta.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("The default movie");
    }
    Open(CNewProjectDialog::MODE_MOVIES);
    m_pDlg->resize(720, 520);
    ChooseCategory("Basic");
    QApplication::processEvents();
    ASSERT_EQ(m_pDlg->GetDescriptionKind(), 2);
    QWidget* pDescription = FindControl(m_pDlg.get(), CNewProjectDialog::IDC_DESCRIPTION);
    QWidget* pPreview = FindControl(m_pDlg.get(), CNewProjectDialog::IDC_PREVIEW);
    ASSERT_TRUE(pDescription->isVisible());
    EXPECT_LE(std::abs(pDescription->geometry().top() - pPreview->geometry().top()), 2);

    Open(CNewProjectDialog::MODE_PROJECTS);
    m_pDlg->resize(720, 520);
    ChooseCategory("Quiz");
    QApplication::processEvents();
    ASSERT_EQ(m_pDlg->GetDescriptionKind(), 2);
    pDescription = FindControl(m_pDlg.get(), CNewProjectDialog::IDC_DESCRIPTION);
    EXPECT_GT(pDescription->geometry().top(),
              FindControl(m_pDlg.get(), CNewProjectDialog::IDC_DESTINATION)->geometry().top());
}

TEST_F(NewProjectDialogTest, AProjectNeedsANameAndANewOrEmptyFolder)
{
    Open(CNewProjectDialog::MODE_BOTH);
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("New Movie or Project"));
    ChooseCategory("Quiz");
    ASSERT_TRUE(m_pDlg->IsProjectCategory());
    ASSERT_TRUE(m_pDlg->IsTemplateSelected());
    // Without a "project" line the template's own name is proposed; its text describes it.
    auto* pName = Control<QLineEdit>(CNewProjectDialog::IDC_PROJECT_NAME);
    EXPECT_EQ(pName->text(), QStringLiteral("Quiz"));
    EXPECT_EQ(m_pDlg->GetDescriptionKind(), 2);
    EXPECT_EQ(Control<QLabel>(CNewProjectDialog::IDC_DESCRIPTION)->text(), QStringLiteral("A quiz"));
    EXPECT_TRUE(pName->isVisible());

    // The destination follows every key typed.
    auto* pDestination = Control<QLabel>(CNewProjectDialog::IDC_DESTINATION);
    pName->clear();
    Q_EMIT pName->textEdited(QString());
    EXPECT_FALSE(Control<QPushButton>(IDC_OK)->isEnabled());
    for (QChar c : QStringLiteral("Taken"))
    {
        pName->setText(pName->text() + c);
        Q_EMIT pName->textEdited(pName->text());
        EXPECT_TRUE(pDestination->text().endsWith(QStringLiteral("work/") + pName->text()));
    }
    EXPECT_EQ(pDestination->text(),
              QStringLiteral("Your project will be created in the folder: %1").arg(Path("work/Taken")));
    // A folder that holds anything is not used: the dialog says so and stays.
    Control<QPushButton>(IDC_OK)->click();
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(
        m_messages.m_aMessages[0].startsWith(QStringLiteral("The destination folder already exists.")));
    EXPECT_TRUE(m_pDlg->isVisible());
    // A new folder is.
    pName->setText(QStringLiteral("Fresh"));
    Q_EMIT pName->textEdited(pName->text());
    Control<QPushButton>(IDC_OK)->click();
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->GetDestinationPath(), Path("work/Fresh"));
    EXPECT_EQ(m_pDlg->GetTemplateFile(), Path("projects/Quiz/Quiz.bzp"));
}
