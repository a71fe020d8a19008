// The wizard mode in the real main window: its menu, keys, default tool and panel commands, the
// notification of the observers; and Close Wizard: the one save question, saving or discarding the
// changes of every open movie, closing them and leaving the mode; a cancel or a failed save keeps
// everything.

#include <functional>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "app/ui/FrameWizardMode.h"
#include "document/CommandIds.h"
#include "document/DocumentActivityObserver.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/menus/MenuLetters.h"

namespace
{
QByteArray Bytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CWizardModeListener : DocumentActivityObserver
{
    void OnWizardModeChanged() override { ++nCalls; }
    int nCalls = 0;
};

QStringList VisibleMenus(CBrivoFrame* pFrame)
{
    QStringList a;
    for (QAction* pAction : pFrame->menuBar()->actions())
    {
        if (pAction->isVisible())
        {
            a.append(pAction->text().remove(u'&'));
        }
    }
    return a;
}

class WizardModeTest : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("movies")));
        for (const char* pszName : {"movies/a.bzm", "movies/b.bzm"})
        {
            const QString strPath = WriteMovie(Path(pszName), 300, 0x20);
            m_aPaths.append(strPath);
            m_aSaved.append(Bytes(strPath));
            CBrivoDoc* pDoc = m_pApp->OpenDocumentFile(strPath);
            ASSERT_NE(pDoc, nullptr);
            m_aDocs.append(pDoc);
        }
        // Only the second movie has changes.
        m_aDocs[1]->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(640, 480);
        m_aDocs[1]->SetModifiedFlag(true);
        wizardmode::Set(Frame(), true);
        m_messages.m_aMessages.clear();
    }
    int OpenMovies() { return m_pApp->GetDocTemplate().GetDocumentCount(); }

    QStringList m_aPaths;
    QList<QByteArray> m_aSaved;
    QList<CBrivoDoc*> m_aDocs;
};
} // namespace

// Yes saves every changed movie, then all movies close and the mode ends; No closes them unsaved; the
// question comes once.
TEST_F(WizardModeTest, CloseWizardSavesOrDiscardsThenClosesEveryMovie)
{
    for (int nAnswer : {IDYES, IDNO})
    {
        SCOPED_TRACE(nAnswer);
        // The second movie has changes again (the first run saved or discarded them).
        CBrivoDoc* pChanged = m_pApp->OpenDocumentFile(m_aPaths[1]);
        ASSERT_NE(pChanged, nullptr);
        pChanged->GetDocObj()->EditSettings().m_stageSize = CDoublePoint(640, 480 + nAnswer);
        pChanged->SetModifiedFlag(true);
        ASSERT_NE(m_pApp->OpenDocumentFile(m_aPaths[0]), nullptr);
        const QByteArray before = Bytes(m_aPaths[1]);
        wizardmode::Set(Frame(), true);
        m_messages.m_aMessages.clear();
        m_messages.m_nAnswer = nAnswer;

        ASSERT_TRUE(Frame()->SendCommand(ID_WINDOW_CLOSE_WIZARD));
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
        EXPECT_EQ(m_messages.m_aMessages[0],
                  QStringLiteral("The wizard will now close.  Do you want to save your changes?"));
        EXPECT_FALSE(wizardmode::IsOn(Frame()));
        EXPECT_EQ(m_pApp->FindOpenDocumentByPath(m_aPaths[0]), nullptr);
        EXPECT_EQ(m_pApp->FindOpenDocumentByPath(m_aPaths[1]), nullptr);
        EXPECT_EQ(Bytes(m_aPaths[0]), m_aSaved[0]);
        EXPECT_EQ(Bytes(m_aPaths[1]) != before, nAnswer == IDYES);
    }
}

// Cancel, and a save that fails, leave the movies open with their changes and the mode on.
TEST_F(WizardModeTest, CancelOrAFailedSaveKeepsTheMoviesAndTheMode)
{
    m_messages.m_nAnswer = IDCANCEL;
    ASSERT_TRUE(Frame()->SendCommand(ID_WINDOW_CLOSE_WIZARD));
    EXPECT_TRUE(wizardmode::IsOn(Frame()));
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(m_aPaths[1]), m_aDocs[1]);
    EXPECT_TRUE(m_aDocs[1]->IsModified());

    // The movies' folder is gone: Yes cannot save, says so, and closes nothing.
    ASSERT_TRUE(QDir(Path("movies")).removeRecursively());
    m_messages.m_nAnswer = IDYES;
    m_messages.m_aMessages.clear();
    ASSERT_TRUE(Frame()->SendCommand(ID_WINDOW_CLOSE_WIZARD));
    EXPECT_TRUE(wizardmode::IsOn(Frame()));
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(m_aPaths[1]), m_aDocs[1]);
    EXPECT_TRUE(m_aDocs[1]->IsModified());
    ASSERT_FALSE(m_messages.m_aMessages.empty());
    EXPECT_TRUE(m_messages.m_aMessages.back().contains(m_aPaths[1]));
}

// Without changes nothing is asked.
TEST_F(WizardModeTest, NoQuestionWithoutChanges)
{
    m_aDocs[1]->SetModifiedFlag(false);
    ASSERT_TRUE(Frame()->SendCommand(ID_WINDOW_CLOSE_WIZARD));
    EXPECT_TRUE(m_messages.m_aMessages.empty());
    EXPECT_FALSE(wizardmode::IsOn(Frame()));
    EXPECT_EQ(m_pApp->FindOpenDocumentByPath(m_aPaths[0]), nullptr);
}

// In wizard mode the menu bar shows the wizard menu, only the wizard's keys work (of the tools, pan and
// zoom), the pan tool is current and the panel commands do nothing; leaving puts everything back. Every
// observer hears of both changes.
TEST_F(WizardModeTest, TheModeRestrictsMenusKeysToolsAndPanels)
{
    constexpr int kTimeline = 33377, kWizard = 33715, kPencil = 33205, kPan = 33388;
    CWizardModeListener listener;
    wizardmode::Set(Frame(), false);
    EXPECT_EQ(listener.nCalls, 1);
    const QStringList normalMenus = VisibleMenus(Frame());
    ASSERT_TRUE(normalMenus.contains(QStringLiteral("Modify")));

    wizardmode::Set(Frame(), true);
    EXPECT_EQ(listener.nCalls, 2);
    EXPECT_EQ(VisibleMenus(Frame()), (QStringList{QStringLiteral("File"), QStringLiteral("Edit"),
                                                  QStringLiteral("View"), QStringLiteral("Help")}));
    EXPECT_TRUE(Frame()->FindCommand(kPencil)->shortcuts().isEmpty());
    EXPECT_EQ(Frame()->FindCommand(kPan)->shortcut(), QKeySequence(QStringLiteral("H")));
    EXPECT_EQ(Frame()->FindCommand(ID_FILE_CLOSE)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+F4")),
                                   QKeySequence(QStringLiteral("Ctrl+W"))}));
    EXPECT_EQ(Frame()->GetCurrentTool(), Frame()->GetTool(kPan));
    EXPECT_EQ(Frame()->GetDefaultTool(), Frame()->GetTool(kPan));
    EXPECT_FALSE(Frame()->GetCommandState(kWizard).bEnabled);
    ASSERT_TRUE(Frame()->GetPanel(kTimeline)->isHidden());
    Frame()->SendCommand(kTimeline);
    EXPECT_TRUE(Frame()->GetPanel(kTimeline)->isHidden());

    wizardmode::Set(Frame(), false);
    EXPECT_EQ(listener.nCalls, 3);
    EXPECT_EQ(VisibleMenus(Frame()), normalMenus);
    EXPECT_EQ(Frame()->FindCommand(kPencil)->shortcut(), QKeySequence(QStringLiteral("N")));
    EXPECT_EQ(Frame()->FindCommand(ID_FILE_CLOSE)->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_TRUE(Frame()->GetCommandState(kWizard).bEnabled);
    EXPECT_NE(Frame()->GetDefaultTool(), Frame()->GetTool(kPan));
    EXPECT_FALSE(Frame()->GetPanel(kTimeline)->isHidden());
}

// In wizard mode the view's tab row is hidden while the Layout panel is its only tab; a panel docked
// beside it brings the row back, but not the close button, which the mode hides on its own; leaving the
// mode shows both again.
TEST_F(WizardModeTest, TheViewsTabRowHidesWhileTheLayoutIsTheOnlyTab)
{
    CBrivoView* pView = Frame()->GetView();
    ASSERT_NE(pView, nullptr);
    EXPECT_FALSE(pView->IsTabRowShown());
    EXPECT_TRUE(pView->GetCloseButton()->isHidden());

    QWidget panel;
    pView->DockPanelInView(&panel, QStringLiteral("Other"), 1, true);
    EXPECT_TRUE(pView->IsTabRowShown());
    EXPECT_TRUE(pView->GetCloseButton()->isHidden());
    pView->UndockPanel(&panel, true);
    EXPECT_FALSE(pView->IsTabRowShown());
    EXPECT_TRUE(pView->GetCloseButton()->isHidden());

    wizardmode::Set(Frame(), false);
    EXPECT_TRUE(pView->IsTabRowShown());
    EXPECT_FALSE(pView->GetCloseButton()->isHidden());
}

// The main window in wizard mode, for scripts/screenshot-gallery.sh wizard.
TEST_F(WizardModeTest, DISABLED_WizardModeGallery)
{
    Frame()->setGeometry(10, 30, 1200, 720);
    Frame()->show();
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}

// Every item of the wizard's menus and their submenus has a letter, no two alike in one menu.
TEST_F(WizardModeTest, EachWizardMenuItemHasALetterOfItsOwn)
{
    int nMenus = 0;
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* pMenu, const QString& strPath)
    {
        ++nMenus;
        QMap<QString, QString> seen;
        for (const QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator() || !pAction->isVisible())
            {
                continue;
            }
            const QString strItem = strPath + u'>' + pAction->text();
            const QString strLetter = MenuTextLetter(pAction->text());
            EXPECT_FALSE(strLetter.isEmpty()) << strItem.toStdString() << " has no letter";
            EXPECT_FALSE(!strLetter.isEmpty() && seen.contains(strLetter))
                << strItem.toStdString() << " and " << seen.value(strLetter).toStdString();
            seen.insert(strLetter, strItem);
            if (pAction->menu())
            {
                check(pAction->menu(), strItem);
            }
        }
    };
    QMap<QString, QString> bar;
    for (QAction* pTop : Frame()->menuBar()->actions())
    {
        if (!pTop->isVisible() || !pTop->menu())
        {
            continue;
        }
        const QString strLetter = MenuTextLetter(pTop->text());
        EXPECT_FALSE(strLetter.isEmpty() || bar.contains(strLetter)) << pTop->text().toStdString();
        bar.insert(strLetter, pTop->text());
        check(pTop->menu(), pTop->text().remove(u'&'));
    }
    EXPECT_EQ(bar.size(), 4);
    EXPECT_GE(nMenus, 8);
}

// The arrangements the mode comes and goes with are no layout file's: after entering, and again after
// leaving, no layout is the current one and none is marked changed, so that the Layouts menu checks no
// entry and shows no "*".
TEST_F(WizardModeTest, EnteringOrLeavingForgetsTheCurrentLayout)
{
    wizardmode::Set(Frame(), false);
    bztest::SettleEvents();
    const QString strLayout = Path("mine.lyt");
    for (const bool bOn : {true, false})
    {
        SCOPED_TRACE(bOn);
        ASSERT_TRUE(Frame()->SaveLayoutState(strLayout));
        Frame()->MarkLayoutChanged();
        ASSERT_EQ(Frame()->GetLayoutPath(), strLayout);
        ASSERT_TRUE(Frame()->IsLayoutChanged());
        wizardmode::Set(Frame(), bOn);
        bztest::SettleEvents();
        ASSERT_EQ(wizardmode::IsOn(Frame()), bOn);
        EXPECT_TRUE(Frame()->GetLayoutPath().isEmpty());
        EXPECT_FALSE(Frame()->IsLayoutChanged());
    }
}
