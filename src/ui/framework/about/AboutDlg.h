#pragma once

#include <functional>

#include <QIcon>
#include <QLabel>

#include "ui/framework/dialogs/XDialog.h"

class CHyperLink;

// The About box: product name, version, build date, company (a link to the maker's home page), copyright
// and credits, filled from the program's version data and the language of the interface texts.
class CXAboutDlg : public CXDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5900,
        ID_PRODUCT = 4905,
        ID_COMPANY = 4906,
        ID_COPYRIGHT = 4907,
        ID_BUILD_DATE = 4909,
        ID_RESOURCE_VERSION = 4910,
        ID_RESOURCE_DATE = 4911,
        ID_CREDITS = 4912,
        ID_VERSION = 4913,
        ID_ABOUT_LINK = 4904
    };
    explicit CXAboutDlg(int nTemplateId = IDD, QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    QString GetText(int nId) const;

    // The maker's pages the two links open.
    static QString GetHomePageAddress();
    static QString GetAboutPageAddress();

private:
    QLabel* AddStatic(int nId, int nRow);
    // Centres the box over the main window, or over the screen while that is hidden or minimised; the
    // box stays within the screen's work area.
    void CentreOverOwner();
    QString m_strProduct, m_strCompany, m_strCopyright, m_strBuildDate, m_strResourceVersion,
        m_strResourceDate, m_strCredits, m_strVersion;
    CHyperLink* m_pCompany;
    CHyperLink* m_pAboutLink;
};

// The program's mark, the picture of its desktop icon, at the usual icon sizes. Start-up makes it the
// windows' icon; the About box shows it.
QIcon GetProgramIcon();

// The program's About box: the base's on a template of its own.
class CBrivoAboutDlg : public CXAboutDlg
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5141
    };
    explicit CBrivoAboutDlg(QWidget* pParent = nullptr)
        : CXAboutDlg(IDD, pParent)
    {
    }
};

// The splash window that start-up may show: it stays at least the minimum time and then until the main
// window exists, looked for every 100 ms. The program itself shows none.
class CXSplashDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CXSplashDialog(const QPixmap& picture, QWidget* pParent = nullptr);
    void SetMinimumTime(int nMs) { m_nMinimumTime = nMs; }
    int GetMinimumTime() const { return m_nMinimumTime; }
    // Tells whether the main window exists; by default whether the application has a visible top-level
    // window other than the splash.
    using MainWindowProbe = std::function<bool()>;
    void SetMainWindowProbe(MainWindowProbe fn) { m_fnMainWindow = std::move(fn); }

protected:
    void showEvent(QShowEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    bool MainWindowExists() const;
    int m_nMinimumTime = 2000;
    int m_nTimer = 0;
    MainWindowProbe m_fnMainWindow;
};

// ---- Help menu ----
// The Help menu's commands that open web pages or check for updates.
enum : int
{
    ID_HELP_TUTORIALS = 33175,
    ID_HELP_ABOUT_PLAYER = 33000,
    ID_HELP_HOME_PAGE = 33172,
    ID_HELP_SUPPORT_FORUM = 33171,
    ID_HELP_USER_ACCOUNT = 33169,
    ID_HELP_CHECK_UPDATE = 33176,
    ID_HELP_CHECK_UPDATE2 = 33705
};
// The address a web command opens; empty for other commands. The update check reads whether pre-releases
// are wanted.
QString GetHelpCommandAddress(int nCommand, bool bPreReleases);
// Runs one of the commands above: the tutorials topic of the help, or the address in the browser (the
// update check reports a failure to open it). False for another command.
bool RunHelpCommand(int nCommand, bool bPreReleases);
