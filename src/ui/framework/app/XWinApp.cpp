#include "ui/framework/app/XWinApp.h"

#include <memory>

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include "foundation/Profile.h"
#include "ui/framework/app/SingleInstance.h"
#include "ui/framework/colour/RecentColours.h"

namespace
{
const QString kSettings = QStringLiteral("Settings");
// The window layout's section: "Settings " followed by the layout generation.
const QString kWorkspaceSection = QStringLiteral("Settings ZANTH 2009.11.30");

std::unique_ptr<QSettings> OpenAllSettings()
{
    if (!Profile::GetFile().isEmpty())
    {
        return std::make_unique<QSettings>(Profile::GetFile(), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(Profile::kOrganization),
                                       QString::fromLatin1(Profile::kApplication));
}
} // namespace

CXWinApp::CXWinApp(QObject* pParent)
    : QObject(pParent)
    , m_strInstanceName(CSingleInstance::DefaultName())
{
}

CXWinApp::~CXWinApp() = default;

bool CXWinApp::IsSingleInstanceOwner() const
{
    return !m_pSingleInstance || m_pSingleInstance->IsSingleInstanceOwner();
}

bool CXWinApp::IsSavingStateSet()
{
    return Profile::GetInt(kSettings, QStringLiteral("SavingState"), 0) != 0;
}

void CXWinApp::SetSavingState(bool bSaving)
{
    Profile::WriteInt(kSettings, QStringLiteral("SavingState"), bSaving ? 1 : 0);
}

void CXWinApp::RequestRegistryClean(bool bClean)
{
    m_bCleanRegistry = bClean;
    if (bClean)
    {
        Profile::WriteString(kSettings, QStringLiteral("CleanRegistry"),
                             QString::fromLatin1(Profile::kApplication));
    }
}

void CXWinApp::CleanRegistryIfAsked()
{
    if (Profile::GetString(kSettings, QStringLiteral("CleanRegistry")).isEmpty())
    {
        return;
    }
    // Every setting goes, the request with them; a failed write leaves it for the next start.
    auto s = OpenAllSettings();
    s->clear();
    s->sync();
}

bool CXWinApp::InitInstance(const QStringList& aArgs)
{
    m_pSingleInstance = new CSingleInstance(m_strInstanceName, this);
    if (!m_pSingleInstance->Start(aArgs))
    {
        return false; // the running instance opens the file
    }
    connect(m_pSingleInstance, &CSingleInstance::HandoverReceived, this, &CXWinApp::OnSingleInstanceHandover);

    CleanRegistryIfAsked();
    OnAfterRegistryClean();
    m_bFreshWorkspace =
        IsSavingStateSet() || !Profile::Contains(kWorkspaceSection, QStringLiteral("Geometry"));
    if (m_bFreshWorkspace)
    {
        m_nShowCommand = 3;
    }
    m_pMainWnd = CreateMainWindow();
    if (!m_pMainWnd || !ProcessShellCommand(aArgs.mid(1)))
    {
        m_bStarting = false;
        return false;
    }
    // Once the main window has gone, later starts no longer hand their files to this program, which is
    // ending: they run on their own.
    connect(m_pMainWnd, &QObject::destroyed, m_pSingleInstance, &CSingleInstance::Stop);
    if (m_nShowCommand == 3)
    {
        m_pMainWnd->showMaximized();
    }
    else if (m_nShowCommand != 0)
    {
        m_pMainWnd->show();
    }
    if (m_bFreshWorkspace)
    {
        OnFreshWorkspace();
        m_pMainWnd->raise();
    }
    // The files handed over while the program started open now.
    m_bStarting = false;
    OpenPendingHandovers();
    return true;
}

int CXWinApp::ExitInstance()
{
    // The colours chosen lately are offered again at the next start.
    SaveRecentColours();
    return 0;
}

void CXWinApp::OnSingleInstanceHandover(const QString& strText)
{
    QWidget* pMain = m_pMainWnd;
    if (!pMain)
    {
        // A dialog of the start (a warning before the main window is there) let the text in: it is
        // opened once the main window is shown.
        if (m_bStarting && !strText.isEmpty())
        {
            m_aPendingHandovers.append(strText);
        }
        return;
    }
    if (pMain->isMinimized())
    {
        // Back to the state it had before it was minimised: a maximised window comes back maximised.
        pMain->setWindowState(pMain->windowState() & ~Qt::WindowMinimized);
        pMain->show();
    }
    pMain->raise();
    pMain->activateWindow();
    if (strText.isEmpty())
    {
        return;
    }
    m_aPendingHandovers.append(strText);
    OpenPendingHandovers();
}

void CXWinApp::OpenPendingHandovers()
{
    if (!m_pMainWnd)
    {
        // The program is closing: nothing is opened any more.
        m_aPendingHandovers.clear();
    }
    while (!m_aPendingHandovers.isEmpty())
    {
        if (QApplication::activeModalWidget())
        {
            // Looked at again until the dialog has gone.
            if (!m_pHandoverTimer)
            {
                m_pHandoverTimer = new QTimer(this);
                m_pHandoverTimer->setInterval(100);
                connect(m_pHandoverTimer, &QTimer::timeout, this, &CXWinApp::OpenPendingHandovers);
            }
            m_pHandoverTimer->start();
            return;
        }
        OpenDocumentFile(m_aPendingHandovers.takeFirst());
    }
    if (m_pHandoverTimer)
    {
        m_pHandoverTimer->stop();
    }
}
