#include "app/ui/AppScriptHost.h"

#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include "app/Browsers.h"
#include "app/ProgramLauncher.h"
#include "app/StringIds.h"
#include "app/TestPlayers.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/FtpPlugin.h"
#include "document/CommandIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "player/host/HeadlessPlayer.h"
#include "player/stream/TagReader.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "ui/framework/app/ShellUtils.h"

namespace
{

// The stage size in pixels written in a SWF file's header; empty when the file is no movie.
QSize SwfStageSize(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return QSize();
    }
    const SSwfInput input = OpenSwfInput(file.readAll());
    if (!input.strError.isEmpty() || input.swf.size() < 9)
    {
        return QSize();
    }
    STagReader reader;
    reader.InitByteStream(reinterpret_cast<const uint8_t*>(input.swf.constData()), 8,
                          int32_t(input.swf.size()));
    const SRect rc = reader.ReadRect();
    return QSize((rc.xmax - rc.xmin) / 20, (rc.ymax - rc.ymin) / 20);
}

// The browser chosen on the Browsers page, started on the file in its folder; the file is one argument
// of the browser's command whatever its name holds. Answers a shell result: a program that cannot be
// found is "file not found", one that is there and does not start is "access denied".
int StartBrowser(const BrowserInfo& browser, const QString& strPath)
{
    enum : int
    {
        kFileNotFound = 2,
        kAccessDenied = 5
    };
    const QFileInfo file(strPath);
    QString strProgram;
    QStringList aArgs;
    if (!SplitCommandForFile(browser.strCommand, file.absoluteFilePath(), strProgram, aArgs))
    {
        return kFileNotFound;
    }
    if (StartProgram(strProgram, aArgs, file.absolutePath()))
    {
        return kShellSuccess;
    }
    const bool bThere = QFileInfo(strProgram).isAbsolute()
                            ? QFileInfo::exists(strProgram)
                            : !QStandardPaths::findExecutable(strProgram).isEmpty();
    return bThere ? kAccessDenied : kFileNotFound;
}
} // namespace

CBrivoAppScriptHost::CBrivoAppScriptHost(CBrivoApp& app)
    : m_app(app)
{
    m_pPrevious = SetAppScriptHost(this);
    m_pPreviousServices = SetKVHostServices(this);
}

CBrivoAppScriptHost::~CBrivoAppScriptHost()
{
    SetAppScriptHost(m_pPrevious);
    SetKVHostServices(m_pPreviousServices);
}

std::vector<CBrivoDoc*> CBrivoAppScriptHost::GetOpenDocuments()
{
    std::vector<CBrivoDoc*> a;
    BrivoDocTemplate& docs = m_app.GetDocTemplate();
    for (int i = 0; i < docs.GetDocumentCount(); ++i)
    {
        a.push_back(docs.GetDocument(i));
    }
    return a;
}

CBrivoDoc* CBrivoAppScriptHost::GetActiveDocument()
{
    if (CBrivoFrame* pFrame = m_app.GetMainFrame())
    {
        return pFrame->GetActiveBrivoDoc();
    }
    BrivoDocTemplate& docs = m_app.GetDocTemplate();
    return docs.GetDocumentCount() > 0 ? docs.GetDocument(0) : nullptr;
}

CBrivoDoc* CBrivoAppScriptHost::OpenOrActivate(const QString& strPath)
{
    // A script's movies open in the background: the movie the user works on stays in front.
    return m_app.OpenOrActivate(strPath);
}

void CBrivoAppScriptHost::RunFileOpen()
{
    m_app.OnFileOpen();
}

void CBrivoAppScriptHost::CloseDocument(CBrivoDoc* pDoc)
{
    m_app.OnFileClose(pDoc);
}

bool CBrivoAppScriptHost::HasMainFrame() const
{
    return m_app.GetMainFrame() != nullptr;
}

bool CBrivoAppScriptHost::IsWizardPanelVisible() const
{
    CBrivoFrame* pFrame = m_app.GetMainFrame();
    QDockWidget* pPanel = pFrame ? pFrame->GetPanel(ID_VIEW_WIZARD_PANEL) : nullptr;
    return pPanel && !pPanel->isHidden();
}

bool CBrivoAppScriptHost::IsEditingLocked() const
{
    return wizardmode::IsOn(m_app.GetMainFrame());
}

void CBrivoAppScriptHost::SetEditingLocked(bool bLocked)
{
    wizardmode::Set(m_app.GetMainFrame(), bLocked);
}

void CBrivoAppScriptHost::ShowWizardPanel(bool bShow)
{
    CBrivoFrame* pFrame = m_app.GetMainFrame();
    if (!pFrame)
    {
        return;
    }
    if (bShow)
    {
        pFrame->ShowPanel(ID_VIEW_WIZARD_PANEL);
    }
    else if (QDockWidget* pPanel = pFrame->GetPanel(ID_VIEW_WIZARD_PANEL))
    {
        pPanel->hide();
    }
}

bool CBrivoAppScriptHost::LaunchFtpDialog()
{
    return CFtpPlugin::Get().LaunchConnectionDialog(0);
}

// ---- Desktop services of the global functions ----

void CBrivoAppScriptHost::DebugTrace(const QString& strLine)
{
    CDebugPage::DebugOutput(strLine);
}

KVObjectHandle CBrivoAppScriptHost::GetAppScriptObject()
{
    return GetAppScriptObjectHandle();
}

void CBrivoAppScriptHost::ShellOpen(const QString& strPath, const QString& strFolder)
{
    ReportShellError(strFolder.isEmpty() ? OpenFile(strPath) : OpenFileIn(strPath, strFolder));
}

void CBrivoAppScriptHost::ShellEdit(const QString& strPath)
{
    ReportShellError(EditFile(strPath));
}

void CBrivoAppScriptHost::ShellExplore(const QString& strPath)
{
    ReportShellError(ExploreFolder(strPath));
}

void CBrivoAppScriptHost::OpenInPlayer(const QString& strPath, int)
{
    // A stand-alone player chosen in the preferences plays it; otherwise our own test window.
    if (StartCustomPlayer(strPath))
    {
        return;
    }
    QSize size = SwfStageSize(strPath);
    if (size.isEmpty())
    {
        size = QSize(550, 400);
    }
    m_app.ShowTestWindow(QFileInfo(strPath).completeBaseName(), strPath, size);
}

void CBrivoAppScriptHost::OpenInBrowser(const QString& strPath)
{
    if (GetOption(OPT_USE_SYSTEM_BROWSER) == 0)
    {
        const BrowserInfo* pBrowser = GetActiveBrowser();
        if (!pBrowser)
        {
            if (BzMessageBox(IDS_BROWSER_NONE_VALID, MB_YESNO | MB_ICONQUESTION) != IDYES)
            {
                return;
            }
            SetOption(OPT_USE_SYSTEM_BROWSER, 1);
        }
        else if (!pBrowser->bSystemDefault)
        {
            // A browser that does not start says why and offers the system's browser instead.
            const int nResult = StartBrowser(*pBrowser, strPath);
            if (IsShellSuccess(nResult) || !AskAfterShellError(nResult, IDS_BROWSER_TRY_DEFAULT))
            {
                return;
            }
        }
    }
    // The desktop's opener takes the page as its one argument, never as part of a command line; a
    // page it cannot open is reported, also when the opener says so only later.
    ReportShellError(OpenFile(QFileInfo(strPath).absoluteFilePath()));
}

bool CBrivoAppScriptHost::MakeThumbnail(const QString& strSource, const QString& strDestination, int nSize,
                                        int nQuality)
{
    QImage image(strSource);
    if (image.isNull() || nSize <= 0)
    {
        return false;
    }
    if (image.width() > nSize || image.height() > nSize)
    {
        image = image.scaled(nSize, nSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image.save(strDestination, nullptr, std::clamp(nQuality, 0, 100));
}
