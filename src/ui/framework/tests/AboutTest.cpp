// The About box's texts, picture, placement and links, the splash window's minimum time, and the Help
// menu's web addresses, update check and tutorials topic.
#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "RecordingShell.h"
#include "foundation/MessageService.h"
#include "ui/framework/about/AboutDlg.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class CRecordingMessages : public IMessageService
{
public:
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        aTexts << strText;
        return DefaultMessageAnswer(nType);
    }
    QStringList aTexts;
};
} // namespace

TEST(AboutBox, FillsItsTextsFromTheVersionData)
{
    CBrivoAboutDlg dlg;
    EXPECT_EQ(dlg.GetTemplateId(), 5141);
    dlg.OnInitDialog();
    CModuleVersionInfo version;
    version.Load();
    const QString strProduct = dlg.GetText(CXAboutDlg::ID_PRODUCT);
    EXPECT_TRUE(strProduct.startsWith(version.GetProductName() + QStringLiteral(" (UNICODE) ")))
        << strProduct.toStdString();
    EXPECT_FALSE(strProduct.endsWith(u' '));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About ") + version.GetProductName());
    EXPECT_EQ(dlg.GetText(CXAboutDlg::ID_VERSION), QStringLiteral("Version 3.0"));
    EXPECT_EQ(dlg.GetText(CXAboutDlg::ID_BUILD_DATE),
              QStringLiteral("Build Date: ") + version.GetProductVersion());
    EXPECT_EQ(dlg.GetText(CXAboutDlg::ID_COMPANY), version.GetCompanyName());
    EXPECT_EQ(dlg.GetText(CXAboutDlg::ID_COPYRIGHT), version.GetLegalCopyright());
    EXPECT_TRUE(dlg.GetText(CXAboutDlg::ID_COPYRIGHT).startsWith(QStringLiteral("Copyright ")));
    EXPECT_FALSE(dlg.GetText(CXAboutDlg::ID_CREDITS).isEmpty());
    EXPECT_LE(dlg.GetText(CXAboutDlg::ID_CREDITS).size(), 255);
    EXPECT_TRUE(dlg.GetText(CXAboutDlg::ID_RESOURCE_VERSION).isEmpty());
}

TEST(AboutBox, ShowsTheProgramsMarkAtTheLeft)
{
    // Without a window icon of the application the box still shows the program's mark.
    const QIcon oldIcon = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon());
    CBrivoAboutDlg dlg;
    auto* pPicture = qobject_cast<QLabel*>(FindControl(&dlg, 201));
    ASSERT_NE(pPicture, nullptr);
    const QImage image = pPicture->pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    // The tile's blue border and the white picture on it.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 8), QColor(0x2f, 0x5f, 0x9f));
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 3), QColor(Qt::white));
    QApplication::setWindowIcon(oldIcon);
    EXPECT_FALSE(GetProgramIcon().availableSizes().isEmpty());
}

TEST(AboutBox, OpensCentredOverTheMainWindowWithinTheWorkArea)
{
    const QRect rcWork = QGuiApplication::primaryScreen()->availableGeometry();
    enum Expect
    {
        OWNER_CENTRE,
        SCREEN_CENTRE,
        TOP_LEFT,
        BOTTOM_RIGHT
    };
    struct Case
    {
        const char* pszName;
        bool bOwner, bShown;
        QRect rcOwner;
        Expect expect;
    };
    const Case aCases[] = {
        {"owner off the screen's centre", true, true,
         QRect(rcWork.topLeft() + QPoint(20, 30), QSize(560, 420)), OWNER_CENTRE},
        {"hidden owner", true, false, QRect(rcWork.topLeft() + QPoint(20, 30), QSize(560, 420)),
         SCREEN_CENTRE},
        {"no owner", false, false, QRect(), SCREEN_CENTRE},
        {"small owner in the top left corner", true, true, QRect(rcWork.topLeft(), QSize(40, 40)), TOP_LEFT},
        {"small owner in the bottom right corner", true, true,
         QRect(rcWork.bottomRight() - QPoint(39, 39), QSize(40, 40)), BOTTOM_RIGHT},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QWidget owner;
        owner.setGeometry(c.rcOwner);
        if (c.bShown)
        {
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        }
        CBrivoAboutDlg dlg(c.bOwner ? &owner : nullptr);
        dlg.OnInitDialog();
        const QRect rc = dlg.frameGeometry();
        ASSERT_LE(rc.width(), rcWork.width());
        ASSERT_LE(rc.height(), rcWork.height());
        switch (c.expect)
        {
        case OWNER_CENTRE:
            EXPECT_LE((rc.center() - owner.frameGeometry().center()).manhattanLength(), 2);
            break;
        case SCREEN_CENTRE:
            EXPECT_LE((rc.center() - rcWork.center()).manhattanLength(), 2);
            break;
        case TOP_LEFT:
            EXPECT_EQ(rc.topLeft(), rcWork.topLeft());
            break;
        case BOTTOM_RIGHT:
            EXPECT_EQ(rc.bottomRight(), rcWork.bottomRight());
            break;
        }
    }
}

TEST(AboutBox, SplashStaysTheMinimumTimeThenUntilTheMainWindowExists)
{
    bool bMainWindow = false;
    CXSplashDialog splash(QPixmap(40, 20));
    splash.SetMinimumTime(200);
    splash.SetMainWindowProbe([&bMainWindow] { return bMainWindow; });
    QElapsedTimer timer;
    timer.start();
    splash.show();
    QTest::qWait(350);
    EXPECT_TRUE(splash.isVisible()); // no main window yet
    bMainWindow = true;
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 1000);
    EXPECT_GE(timer.elapsed(), 350);
}

TEST(HelpMenu, WebCommandsOpenTheirAddressesAndTheUpdateCheckReportsFailure)
{
    bztest::CRecordingShell shell;
    QStringList& aOpened = shell.m_aOpened;
    CRecordingMessages messages;
    IMessageService* pOld = SetMessageService(&messages);

    EXPECT_TRUE(GetHelpCommandAddress(ID_HELP_HOME_PAGE, false)
                    .endsWith(QStringLiteral("buy.asp?a=h&af_id=\"\"&p_id=27")));
    EXPECT_TRUE(GetHelpCommandAddress(ID_HELP_SUPPORT_FORUM, false)
                    .endsWith(QStringLiteral("a=f&af_id=\"\"&p_id=27")));
    EXPECT_TRUE(GetHelpCommandAddress(ID_HELP_USER_ACCOUNT, false)
                    .endsWith(QStringLiteral("langpref.asp?CU_LanguageID=\"\"&redir=/users/login.asp")));
    const QString strUpdate = GetHelpCommandAddress(ID_HELP_CHECK_UPDATE, true);
    EXPECT_TRUE(strUpdate.endsWith(QStringLiteral("downloadupdate.php?p=27&b=") + GetProgramProductVersion() +
                                   QStringLiteral("&l=ENU&checkfreq=&showprerel=1")))
        << strUpdate.toStdString();
    EXPECT_TRUE(GetHelpCommandAddress(ID_HELP_CHECK_UPDATE2, false).endsWith(QStringLiteral("showprerel=0")));
    EXPECT_TRUE(GetHelpCommandAddress(12345, false).isEmpty());

    EXPECT_TRUE(RunHelpCommand(ID_HELP_SUPPORT_FORUM, false));
    ASSERT_EQ(aOpened.size(), 1);
    EXPECT_EQ(aOpened[0], GetHelpCommandAddress(ID_HELP_SUPPORT_FORUM, false));
    EXPECT_TRUE(messages.aTexts.isEmpty());

    // A failed update check is reported; the other links stay silent.
    shell.m_nResult = bztest::CRecordingShell::kFileNotFound;
    EXPECT_TRUE(RunHelpCommand(ID_HELP_HOME_PAGE, false));
    EXPECT_TRUE(messages.aTexts.isEmpty());
    EXPECT_TRUE(RunHelpCommand(ID_HELP_CHECK_UPDATE, false));
    EXPECT_EQ(messages.aTexts.size(), 1);
    EXPECT_FALSE(RunHelpCommand(57664, false));

    std::vector<int> aHelp;
    CXAutoToolTips::SetHelpHandler([&](int nId, uint32_t) { aHelp.push_back(nId); });
    EXPECT_TRUE(RunHelpCommand(ID_HELP_TUTORIALS, false));
    EXPECT_EQ(aHelp, std::vector<int>{98711});
    CXAutoToolTips::SetHelpHandler(nullptr);
    SetMessageService(pOld);
}
