// The Help menu of the main window: the program's help at its first topic and at the tutorials, the web
// pages in the browser, the About box and the Tip of the Day.
#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "RecordingShell.h"
#include "document/CommandIds.h"
#include "foundation/CachedOptions.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/about/AboutDlg.h"
#include "ui/framework/about/TipOfTheDay.h"
#include "ui/framework/app/HelpTopicMap.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace
{
// Runs a command that shows a modal dialog and returns what read() takes from the dialog; empty when the
// command showed no such dialog.
template <class Dialog, class Read>
QString ShownBy(CBrivoFrame* pFrame, int nCommand, Read read)
{
    QString strShown;
    QTimer::singleShot(0,
                       [&]
                       {
                           if (auto* pDlg = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                           {
                               strShown = std::invoke(read, pDlg);
                               pDlg->reject();
                           }
                       });
    EXPECT_TRUE(pFrame->SendCommand(nCommand)) << nCommand;
    return strShown;
}
} // namespace

TEST_F(BrivoAppTest, HelpCommandsOpenTheHelpTheWebPagesAndTheAboutBox)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    // Without help files a help request says that the help is not installed.
    ASSERT_TRUE(pFrame->SendCommand(ID_HELP_FINDER));
    ASSERT_EQ(m_messages.m_aMessages.size(), 1);
    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QStringLiteral("not installed")));

    // Help Topics opens the first page, Tutorials its own topic of the help the program knows from its
    // start.
    std::vector<int> aHelp;
    std::vector<uint32_t> aTopics;
    CXAutoToolTips::SetHelpHandler(
        [&](int nId, uint32_t nTopic)
        {
            aHelp.push_back(nId);
            aTopics.push_back(nTopic);
        });
    ASSERT_TRUE(pFrame->SendCommand(ID_HELP_FINDER));
    ASSERT_TRUE(pFrame->SendCommand(ID_HELP_TUTORIALS));
    EXPECT_EQ(aHelp, std::vector<int>({0, 0x10000 + ID_HELP_TUTORIALS}));
    EXPECT_EQ(aTopics, std::vector<uint32_t>({0, 999}));

    bztest::CRecordingShell shell;
    QStringList& aOpened = shell.m_aOpened;
    SetOption(OPT_UPDATES_PRE_RELEASES, 1);
    for (int nId : {ID_HELP_ABOUT_PLAYER, ID_HELP_HOME_PAGE, ID_HELP_SUPPORT_FORUM, ID_HELP_USER_ACCOUNT,
                    ID_HELP_CHECK_UPDATE})
    {
        SCOPED_TRACE(nId);
        aOpened.clear();
        ASSERT_TRUE(pFrame->SendCommand(nId));
        ASSERT_EQ(aOpened.size(), 1);
        EXPECT_EQ(aOpened[0], GetHelpCommandAddress(nId, true));
    }
    EXPECT_TRUE(aOpened[0].endsWith(QStringLiteral("showprerel=1")));

    // About shows the program's About box over the frame, Tip of the Day the tips (beside the test program
    // there is no tips file).
    const QString strAbout = ShownBy<CBrivoAboutDlg>(pFrame, ID_APP_ABOUT, &QWidget::windowTitle);
    EXPECT_TRUE(strAbout.startsWith(QStringLiteral("About "))) << strAbout.toStdString();
    EXPECT_EQ(ShownBy<CXTipOfTheDayDialog>(pFrame, CXTipOfTheDayDialog::ID_TIP_OF_THE_DAY,
                                           &CXTipOfTheDayDialog::GetTip),
              QStringLiteral("Tips file does not exist in the prescribed directory"));
}

// F1 in a docked panel asks for the help of the panel's control that has the focus, as in a dialog; on
// the stage it opens the help at its first page (Help Topics).
TEST_F(BrivoAppTest, F1InAPanelGivesTheHelpOfItsFocusedControl)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame));
    constexpr int kOutline = 33375;
    XDockingDialogBar* pPanel = pFrame->GetPanel(kOutline);
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->isVisible());
    QWidget* pControl = nullptr;
    for (QWidget* p : pPanel->GetDialog()->findChildren<QWidget*>())
    {
        if (GetControlId(p) && p->isVisible() && p->isEnabled() && p->focusPolicy() != Qt::NoFocus)
        {
            pControl = p;
            break;
        }
    }
    ASSERT_NE(pControl, nullptr);
    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    const struct
    {
        const char* pszName;
        QWidget* pFocus;
        int nHelpId;
    } kCases[] = {
        {"a control of the panel", pControl, int(kHelpControlBase) + GetControlId(pControl)},
        {"the stage", pFrame->GetViewWnd(), 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        aHelp.clear();
        c.pFocus->setFocus();
        ASSERT_TRUE(WaitFor([&] { return c.pFocus->hasFocus(); }));
        QTest::keyClick(c.pFocus, Qt::Key_F1);
        EXPECT_EQ(aHelp, std::vector<int>{c.nHelpId});
    }
    CXAutoToolTips::SetHelpHandler(nullptr);
}
