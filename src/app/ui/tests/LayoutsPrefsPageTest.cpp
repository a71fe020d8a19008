// The Layouts page of the preferences: the layouts folder and the default layout, stored on Apply only.
#include "app/ui/LayoutsPrefsPage.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "foundation/Profile.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class LayoutsPrefsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Touch(QStringLiteral("mine/Plain.lyt"));
        Touch(QStringLiteral("mine/Sub/Dark.lyt"));
        Touch(QStringLiteral("other/Other.lyt"));
        LayoutLocation location;
        location.SetMode(1);
        location.SetSpecifiedFolder(Path(QStringLiteral("mine")));
        LayoutTree::Reload();
    }
    void TearDown() override
    {
        CLayoutsPrefsPage::SetFolderPrompt(nullptr);
        LayoutTree::Reload();
    }
    QString Path(const QString& str) const { return m_dir.filePath(str); }
    void Touch(const QString& strRelative)
    {
        const QString strPath = Path(strRelative);
        QDir().mkpath(QFileInfo(strPath).path());
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The command of a layout in the page's menu, by its menu texts ("Sub\Dark").
    static int CommandOf(QMenu* pMenu, const QString& strPath)
    {
        const QString strFirst = strPath.section(u'\\', 0, 0);
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->text().remove(u'&') != strFirst)
            {
                continue;
            }
            if (QMenu* pSub = pAction->menu())
            {
                return CommandOf(pSub, strPath.section(u'\\', 1));
            }
            return pAction->data().toInt();
        }
        return 0;
    }
    static QStringList TreeFiles()
    {
        QStringList a;
        for (int i = 0; i < LayoutTree::Global().GetFileCount(); ++i)
        {
            a.append(LayoutTree::Global().GetFileName(i));
        }
        return a;
    }

    CProfileScope m_profile;
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(LayoutsPrefsPageTest, ALayoutInASubFolderIsStoredAsItsMenuPathAndFoundAgain)
{
    CLayoutsPrefsPage page;
    page.OnInitDialog();
    EXPECT_EQ(page.GetFolderMode(), 1);
    EXPECT_EQ(page.GetFolderText(), Path(QStringLiteral("mine")));
    auto* pChosen = qobject_cast<QRadioButton*>(FindControl(&page, CLayoutsPrefsPage::IDC_CHOSEN_LAYOUT));
    ASSERT_NE(pChosen, nullptr);
    pChosen->click();
    EXPECT_TRUE(FindControl(&page, CLayoutsPrefsPage::IDC_LAYOUT)->isEnabled());
    const int nDark = CommandOf(page.GetLayoutMenu(), QStringLiteral("Sub\\Dark"));
    ASSERT_NE(nDark, 0);
    page.ChooseLayout(nDark);
    EXPECT_EQ(page.GetChosenLayout(), QStringLiteral("Sub\\Dark"));
    // Nothing is stored before Apply.
    EXPECT_NE(Profile::GetString(QStringLiteral("Options"), QStringLiteral("LayoutsDefFile")),
              QStringLiteral("Sub\\Dark"));
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(Profile::GetString(QStringLiteral("Options"), QStringLiteral("LayoutsDefFile")),
              QStringLiteral("Sub\\Dark"));
    LayoutLocation location;
    EXPECT_EQ(location.GetLytMode(), 1);
    EXPECT_EQ(location.GetDefaultLayoutPath(),
              QDir(Path(QStringLiteral("mine/Sub/Dark.lyt"))).absolutePath());

    // The next time the page shows the layout chosen, and OK keeps it; once the file is gone, none.
    CLayoutsPrefsPage again;
    again.OnInitDialog();
    EXPECT_EQ(again.GetChosenLayout(), QStringLiteral("Sub\\Dark"));
    ASSERT_TRUE(again.OnApply());
    EXPECT_EQ(Profile::GetString(QStringLiteral("Options"), QStringLiteral("LayoutsDefFile")),
              QStringLiteral("Sub\\Dark"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("mine/Sub/Dark.lyt"))));
    CLayoutsPrefsPage gone;
    gone.OnInitDialog();
    EXPECT_EQ(gone.GetChosenLayout(), QString());
}

// A layout whose name holds an ampersand is stored by its name as it is, and found again.
TEST_F(LayoutsPrefsPageTest, ALayoutNamedWithAnAmpersandIsStoredByItsOwnName)
{
    Touch(QStringLiteral("mine/Sub/Rock & Roll.lyt"));
    LayoutTree::Reload();
    CLayoutsPrefsPage page;
    page.OnInitDialog();
    qobject_cast<QRadioButton*>(FindControl(&page, CLayoutsPrefsPage::IDC_CHOSEN_LAYOUT))->click();
    int nCommand = 0;
    for (QAction* pAction : page.GetLayoutMenu()->actions())
    {
        for (QAction* pInner : pAction->menu() ? pAction->menu()->actions() : QList<QAction*>())
        {
            nCommand = pInner->text().startsWith(QStringLiteral("Rock")) ? pInner->data().toInt() : nCommand;
        }
    }
    ASSERT_NE(nCommand, 0);
    page.ChooseLayout(nCommand);
    EXPECT_EQ(page.GetChosenLayout(), QStringLiteral("Sub\\Rock & Roll"));
    EXPECT_EQ(qobject_cast<QToolButton*>(FindControl(&page, CLayoutsPrefsPage::IDC_LAYOUT))->text(),
              QStringLiteral("Sub\\Rock && Roll"));
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(LayoutLocation().GetDefaultLayoutPath(),
              QDir(Path(QStringLiteral("mine/Sub/Rock & Roll.lyt"))).absolutePath());
    CLayoutsPrefsPage again;
    again.OnInitDialog();
    EXPECT_EQ(again.GetChosenLayout(), QStringLiteral("Sub\\Rock & Roll"));
}

TEST_F(LayoutsPrefsPageTest, BrowsingShowsTheNewFolderUntilTheSheetClosesWithoutApply)
{
    {
        CLayoutsPrefsPage page;
        page.OnInitDialog();
        // The folder already shown changes nothing; a cancelled prompt neither.
        CLayoutsPrefsPage::SetFolderPrompt([this](QWidget*, const QString&)
                                           { return Path(QStringLiteral("mine")); });
        page.Browse();
        CLayoutsPrefsPage::SetFolderPrompt([](QWidget*, const QString&) { return QString(); });
        page.Browse();
        EXPECT_EQ(page.GetFolderText(), Path(QStringLiteral("mine")));

        CLayoutsPrefsPage::SetFolderPrompt([this](QWidget*, const QString&)
                                           { return Path(QStringLiteral("other")); });
        page.Browse();
        EXPECT_EQ(page.GetFolderText(), Path(QStringLiteral("other")));
        EXPECT_NE(CommandOf(page.GetLayoutMenu(), QStringLiteral("Other")), 0);
        EXPECT_EQ(CommandOf(page.GetLayoutMenu(), QStringLiteral("Plain")), 0);
    } // closed without Apply
    EXPECT_EQ(LayoutLocation().GetSpecifiedFolder(), Path(QStringLiteral("mine")));
    EXPECT_TRUE(TreeFiles().contains(QStringLiteral("Plain"))) << TreeFiles().join(u',').toStdString();
}

TEST_F(LayoutsPrefsPageTest, SwitchingToTheDefaultFolderEmptiesTheChosenLayout)
{
    CLayoutsPrefsPage page;
    page.OnInitDialog();
    page.ChooseLayout(CommandOf(page.GetLayoutMenu(), QStringLiteral("Plain")));
    EXPECT_EQ(page.GetChosenLayout(), QStringLiteral("Plain"));
    qobject_cast<QRadioButton*>(FindControl(&page, CLayoutsPrefsPage::IDC_DEFAULT_FOLDER))->click();
    EXPECT_EQ(page.GetFolderMode(), 0);
    EXPECT_TRUE(page.GetChosenLayout().isEmpty());
    EXPECT_FALSE(FindControl(&page, CLayoutsPrefsPage::IDC_BROWSE)->isEnabled());
}

TEST_F(LayoutsPrefsPageTest, SpecifyingAFolderBeforeOneIsChosenListsNoLayouts)
{
    LayoutLocation location;
    location.SetMode(0);
    location.SetSpecifiedFolder(QString());
    // Layouts in the working folder are not the specified folder's.
    const QString strWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path(QStringLiteral("mine"))));
    CLayoutsPrefsPage page;
    page.OnInitDialog();
    qobject_cast<QRadioButton*>(FindControl(&page, CLayoutsPrefsPage::IDC_SPECIFY_FOLDER))->click();
    EXPECT_EQ(page.GetFolderMode(), 1);
    EXPECT_TRUE(FindControl(&page, CLayoutsPrefsPage::IDC_BROWSE)->isEnabled());
    EXPECT_TRUE(page.GetLayoutMenu()->actions().isEmpty());
    EXPECT_TRUE(TreeFiles().isEmpty()) << TreeFiles().join(u',').toStdString();
    QDir::setCurrent(strWorking);
}
