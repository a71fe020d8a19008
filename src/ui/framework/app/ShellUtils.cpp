#include "ui/framework/app/ShellUtils.h"

#include <cfenv>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QStyleHints>
#include <QUrl>
#include <QWidget>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/docking/StringIds.h"

// ---- The program file ----

namespace
{
std::function<QString()> s_fnProgramQuery;
QString s_strProgramFile;
QString s_strProgramFolder;
bool s_bFolderKnown = false;

QString QueryProgramFile()
{
    if (s_fnProgramQuery)
    {
        return s_fnProgramQuery();
    }
    // The kernel's link names the file even before a QCoreApplication exists.
    const QString strExe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!strExe.isEmpty())
    {
        return strExe;
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}
} // namespace

QString ResolvePath(const QString& strPath)
{
    if (strPath.isEmpty() || (!strPath.contains(QLatin1Char('~')) && !strPath.contains(QLatin1String(".."))))
    {
        return strPath;
    }
    QString strExpanded = strPath;
    if (strExpanded == QLatin1String("~") || strExpanded.startsWith(QLatin1String("~/")))
    {
        strExpanded = QDir::homePath() + strExpanded.mid(1);
    }
    const QFileInfo fi(strExpanded);
    if (!fi.exists())
    {
        return strPath; // could not be parsed: unchanged
    }
    return fi.canonicalFilePath();
}

QString MakeFullPath(const QString& strPath)
{
    if (strPath.isEmpty())
    {
        return strPath;
    }
    return QFileInfo(strPath).absoluteFilePath();
}

QString NormalisePath(const QString& strPath)
{
    return ResolvePath(MakeFullPath(strPath));
}

QString GetProgramFilePath()
{
    if (s_strProgramFile.isEmpty())
    {
        const QString strFile = QueryProgramFile();
        if (!strFile.isEmpty())
        {
            s_strProgramFile = NormalisePath(strFile);
        }
    }
    return s_strProgramFile;
}

QString GetProgramFolder()
{
    if (!s_bFolderKnown)
    {
        const QString strFile = GetProgramFilePath();
        const int nSlash = strFile.lastIndexOf(QLatin1Char('/'));
        s_strProgramFolder = nSlash >= 0 ? strFile.left(nSlash) : QString();
        s_bFolderKnown = true;
    }
    return s_strProgramFolder;
}

void SetProgramFileQuery(std::function<QString()> fn)
{
    s_fnProgramQuery = std::move(fn);
    s_strProgramFile.clear();
    s_strProgramFolder.clear();
    s_bFolderKnown = false;
}

void GetFreeSystemResources(int& nSystem, int& nGdi, int& nUser)
{
    nSystem = nGdi = nUser = 100;
}

// ---- Shell results ----

bool IsShellSuccess(int nResult)
{
    return nResult > 32;
}

QString GetShellErrorText(int nResult)
{
    if (IsShellSuccess(nResult))
    {
        return {};
    }
    static const struct
    {
        int nResult;
        unsigned nString;
    } kTexts[] = {
        {0, IDS_SHELL_OUT_OF_RESOURCES}, {2, IDS_SHELL_FILE_NOT_FOUND},    {3, IDS_SHELL_PATH_NOT_FOUND},
        {5, IDS_SHELL_ACCESS_DENIED},    {8, IDS_SHELL_OUT_OF_MEMORY},     {11, IDS_SHELL_BAD_FORMAT},
        {26, IDS_SHELL_SHARE},           {27, IDS_SHELL_ASSOC_INCOMPLETE}, {28, IDS_SHELL_DDE_TIMEOUT},
        {29, IDS_SHELL_DDE_FAIL},        {30, IDS_SHELL_DDE_BUSY},         {31, IDS_SHELL_NO_ASSOC},
        {32, IDS_SHELL_DLL_NOT_FOUND}};
    for (const auto& t : kTexts)
    {
        if (t.nResult == nResult)
        {
            return LoadResString(t.nString);
        }
    }
    return FormatResString(IDS_SHELL_UNKNOWN_ERROR, {QString::number(nResult)});
}

void ReportShellError(int nResult)
{
    if (IsShellSuccess(nResult))
    {
        return;
    }
    BzMessageBox(FormatResString(IDS_SHELL_UNABLE_TO_OPEN, {GetShellErrorText(nResult)}),
                 MB_OK | MB_ICONWARNING);
}

bool AskAfterShellError(int nResult, unsigned nQuestionId)
{
    if (IsShellSuccess(nResult))
    {
        return false;
    }
    const QString strText = FormatResString(IDS_SHELL_UNABLE_TO_OPEN_ASK,
                                            {GetShellErrorText(nResult), LoadResString(nQuestionId)});
    return BzMessageBox(strText, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// ---- The shell layer ----

namespace
{
SShellPlatform s_platform;
QString s_strDesktopOpener;

// The shell result of the desktop opener's exit code: a file it did not find is one; anything else
// (no program for the file's type, a program that would not start) leaves the file without a program.
int OpenerExitResult(int nExitCode)
{
    return nExitCode == 2 ? 2 : kShellNoAssociation;
}

// Hands the address to the desktop's opener. The opener answers only when it ends, which is at once
// on most desktops but may be when the program it started ends; so it is not waited for, and a failure
// is reported when it comes.
int StartDesktopOpener(const QUrl& url)
{
    auto* pOpener = new QProcess(QCoreApplication::instance());
    pOpener->setProgram(s_strDesktopOpener.isEmpty() ? QStringLiteral("xdg-open") : s_strDesktopOpener);
    pOpener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    // What the opener and the programs it starts write would fill a pipe nobody reads.
    pOpener->setStandardInputFile(QProcess::nullDevice());
    pOpener->setStandardOutputFile(QProcess::nullDevice());
    pOpener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(pOpener, &QProcess::finished, pOpener,
                     [pOpener](int nExitCode, QProcess::ExitStatus status)
                     {
                         pOpener->deleteLater();
                         if (status == QProcess::NormalExit && nExitCode != 0)
                         {
                             ReportShellError(OpenerExitResult(nExitCode));
                         }
                     });
    pOpener->start();
    if (!pOpener->waitForStarted())
    {
        delete pOpener;
        return kShellNoAssociation; // the desktop has no opener
    }
    return kShellSuccess;
}

int DesktopExecute(const QString& strVerb, const QString& strFile, const QString& strParams)
{
    // The desktop opens and edits alike; parameters go to a program started by name.
    Q_UNUSED(strVerb);
    if (!strParams.isEmpty())
    {
        return QProcess::startDetached(strFile, QProcess::splitCommand(strParams)) ? kShellSuccess : 2;
    }
    if (strFile.isEmpty())
    {
        return 2;
    }
    // An address ("https://...", "mailto:...") goes as it is; anything else is a file, found from the
    // current folder, which the desktop's opener does not share.
    const QFileInfo fi(strFile);
    const QUrl address(strFile);
    const bool bAddress =
        strFile.contains(QLatin1String("://")) || (address.scheme().size() > 1 && !fi.exists());
    const QUrl url = bAddress ? address : QUrl::fromLocalFile(fi.absoluteFilePath());
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
    {
        return 2;
    }
    return StartDesktopOpener(url);
}

int DesktopStart(const QString& strCommandLine)
{
    QStringList aArgs = QProcess::splitCommand(strCommandLine);
    if (aArgs.isEmpty())
    {
        return 2;
    }
    const QString strProgram = aArgs.takeFirst();
    return QProcess::startDetached(strProgram, aArgs) ? kShellSuccess : 2;
}

const SShellPlatform& Platform()
{
    return s_platform;
}
} // namespace

void SetShellPlatform(const SShellPlatform& platform)
{
    s_platform = platform;
}

void SetDesktopOpener(const QString& strProgram)
{
    s_strDesktopOpener = strProgram;
}

int ReadClassesRootDefault(const QString& strKey, QString& strText)
{
    strText.clear();
    if (!Platform().readClassesRoot)
    {
        return 2; // the desktop keeps no such keys: not found
    }
    const int nError = Platform().readClassesRoot(strKey, strText);
    if (nError != 0)
    {
        strText.clear();
    }
    strText.truncate(260);
    return nError;
}

QString AssociationExtension(const QString& strFile)
{
    QString strExt;
    if (strFile.indexOf(QLatin1String("://"), 1) < 0)
    {
        const QString strName = strFile.mid(strFile.lastIndexOf(QLatin1Char('/')) + 1);
        const int nDot = strName.lastIndexOf(QLatin1Char('.'));
        if (nDot >= 0)
        {
            strExt = strName.mid(nDot);
        }
    }
    if (!strExt.startsWith(QLatin1Char('.')))
    {
        strExt.prepend(QLatin1Char('.'));
    }
    if (strExt == QLatin1String("."))
    {
        strExt = QStringLiteral(".htm");
    }
    return strExt;
}

QString ComposeAssociatedCommandLine(const QString& strCommand, const QString& strParams,
                                     const QString& strFile)
{
    QString strCmd = strCommand;
    int nAt = strCmd.indexOf(QLatin1String("\"%1\""));
    if (nAt < 0)
    {
        nAt = strCmd.indexOf(QLatin1String("%1"));
    }
    if (nAt > 0)
    {
        strCmd = strCmd.left(nAt - 1);
    }
    strCmd = strCmd.trimmed();
    if (!strCmd.isEmpty() && !strCmd.startsWith(QLatin1Char('"')))
    {
        int nExe = strCmd.indexOf(QLatin1String(".exe"));
        if (nExe < 0)
        {
            nExe = strCmd.indexOf(QLatin1String(".EXE"));
        }
        if (nExe > 0)
        {
            strCmd = QLatin1Char('"') + strCmd.left(nExe + 4) + QLatin1Char('"') + strCmd.mid(nExe + 4);
        }
        else
        {
            strCmd = QLatin1Char('"') + strCmd + QLatin1Char('"');
        }
    }
    return strCmd + QLatin1Char(' ') + strParams + QLatin1String(" \"") + strFile + QLatin1Char('"');
}

int ShellOpen(bool bUseShell, const QString& strVerb, const QString& strFile, const QString& strParams,
              const QString& strFolder)
{
    const QString strOldFolder = QDir::currentPath();
    const bool bChangeFolder = !strFolder.isEmpty() && QDir::setCurrent(strFolder);
    bUseShell = bUseShell || !strVerb.isEmpty();
    int nResult = kShellNotStarted;
    bool bStarted = false;
    if (bUseShell)
    {
        nResult = Platform().execute ? Platform().execute(strVerb, strFile, strParams)
                                     : DesktopExecute(strVerb, strFile, strParams);
        bStarted = IsShellSuccess(nResult);
    }
    if (!bStarted)
    {
        // The association of the file's type, started directly.
        const QString strExt = AssociationExtension(strFile);
        QString strType;
        bool bFound = ReadClassesRootDefault(strExt, strType) == 0;
        if (!bFound)
        {
            QString strOther;
            if (strExt.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0)
            {
                strOther = QStringLiteral(".html");
            }
            else if (strExt.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0)
            {
                strOther = QStringLiteral(".htm");
            }
            bFound = !strOther.isEmpty() && ReadClassesRootDefault(strOther, strType) == 0;
        }
        QString strCommand;
        if (bFound &&
            ReadClassesRootDefault(strType + QLatin1String("\\shell\\open\\command"), strCommand) == 0)
        {
            const QString strLine = ComposeAssociatedCommandLine(strCommand, strParams, strFile);
            nResult =
                Platform().startCommandLine ? Platform().startCommandLine(strLine) : DesktopStart(strLine);
        }
    }
    if (bChangeFolder)
    {
        QDir::setCurrent(strOldFolder);
    }
    return nResult;
}

int OpenFile(const QString& strFile)
{
    return ShellOpen(true, {}, strFile);
}

int OpenFileIn(const QString& strFile, const QString& strFolder)
{
    return ShellOpen(true, {}, strFile, {}, strFolder);
}

int OpenStringResource(unsigned nStringId)
{
    return OpenFile(LoadResString(nStringId));
}

int OpenStringResourceIn(unsigned nStringId, const QString& strFolder)
{
    return OpenFileIn(LoadResString(nStringId), strFolder);
}

int ShellOpenStringId(const QString& strVerb, unsigned nStringId, const QString& strParams,
                      const QString& strFolder, bool bUseShell)
{
    return ShellOpen(bUseShell, strVerb, LoadResString(nStringId), strParams, strFolder);
}

int OpenWithAssociatedProgram(const QString& strFile)
{
    return ShellOpen(false, {}, strFile);
}

int EditFile(const QString& strFile)
{
    return ShellOpen(true, QStringLiteral("edit"), strFile);
}

int ExploreFolder(const QString& strFolder)
{
    // The desktop's file manager shows a folder opened as a file.
    return ShellOpen(true, QStringLiteral("open"), strFolder);
}

int ExecInFolder(const QString& strCommandLine, const QString& strFolder)
{
    const QString strOldFolder = QDir::currentPath();
    const bool bChange = !strFolder.isEmpty() && QDir::setCurrent(strFolder);
    const int nResult = Platform().startCommandLine ? Platform().startCommandLine(strCommandLine)
                                                    : DesktopStart(strCommandLine);
    if (bChange)
    {
        QDir::setCurrent(strOldFolder);
    }
    return nResult;
}

// ---- Version information ----

bool CModuleVersionInfo::Load()
{
    // The build stamps one version on the program; another module path has none to offer.
    if (!m_strPath.isEmpty() && NormalisePath(m_strPath) != GetProgramFilePath())
    {
        return false;
    }
    const QStringList aParts = QStringLiteral(BZ_VERSION).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
    {
        m_aFileVersion[i] = m_aProductVersion[i] = i < aParts.size() ? aParts[i].toInt() : 0;
    }
    m_strFileVersion = m_strProductVersion = QStringLiteral("%1.%2.%3.%4")
                                                 .arg(m_aProductVersion[0])
                                                 .arg(m_aProductVersion[1])
                                                 .arg(m_aProductVersion[2])
                                                 .arg(m_aProductVersion[3]);
    m_strProductName = QStringLiteral("Brivo Zanth");
    m_strCompanyName = QStringLiteral("QMT Holdings");
    m_strLegalCopyright = QStringLiteral("Copyright \u00A9 ") + m_strCompanyName;
    m_strInternalName = m_strOriginalFilename = QFileInfo(GetProgramFilePath()).fileName();
    m_nLanguageId = 0x0409;
    // The locale's abbreviated language name in upper case, as the resource library names carry it.
    m_strLanguageCode = QStringLiteral("ENU");
    return true;
}

QString CModuleVersionInfo::GetProductVersion()
{
    if (m_strProductVersion.isEmpty())
    {
        Load();
    }
    return m_strProductVersion;
}

QString CModuleVersionInfo::GetCompanyName()
{
    if (m_strCompanyName.isEmpty())
    {
        Load();
    }
    return m_strCompanyName;
}

QString CModuleVersionInfo::GetLegalCopyright()
{
    if (m_strLegalCopyright.isEmpty())
    {
        Load();
    }
    return m_strLegalCopyright;
}

QString CModuleVersionInfo::GetProductName()
{
    if (m_strProductName.isEmpty())
    {
        Load();
    }
    return m_strProductName;
}

QString CModuleVersionInfo::GetLanguageCode()
{
    if (m_strLanguageCode.isEmpty())
    {
        Load();
    }
    return m_strLanguageCode;
}

QString GetProgramProductVersion()
{
    static CModuleVersionInfo s_info;
    return s_info.GetProductVersion();
}

// ---- Floating point ----

void SetFloatingPointTraps(bool bEnable)
{
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
    if (bEnable)
    {
        feenableexcept(FE_ALL_EXCEPT & ~FE_INEXACT);
    }
    else
    {
        fedisableexcept(FE_ALL_EXCEPT);
    }
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
}

void SetDivideAndOverflowTraps(bool bEnable)
{
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
    if (bEnable)
    {
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW);
    }
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
}

// ---- The active document ----

namespace
{
std::function<CBrivoDoc*()> s_fnActiveDocument;
}

CBrivoDoc* CXGetDocument::GetDocument() const
{
    return s_fnActiveDocument ? s_fnActiveDocument() : nullptr;
}

void CXGetDocument::SetActiveDocumentSource(std::function<CBrivoDoc*()> fn)
{
    s_fnActiveDocument = std::move(fn);
}

namespace
{
std::function<std::vector<CBrivoDoc*>()> s_fnOpenDocuments;
} // namespace

std::vector<CBrivoDoc*> CXGetDocument::GetOpenDocuments()
{
    if (s_fnOpenDocuments)
    {
        return s_fnOpenDocuments();
    }
    CBrivoDoc* pActive = CXGetDocument().GetDocument();
    return pActive ? std::vector<CBrivoDoc*>{pActive} : std::vector<CBrivoDoc*>{};
}

void CXGetDocument::SetOpenDocumentsSource(std::function<std::vector<CBrivoDoc*>()> fn)
{
    s_fnOpenDocuments = std::move(fn);
}

// ---- Drag start ----

namespace
{
bool s_bWaitingForDrag = false;

// Watches the grabbing window's input while the wait runs.
class CDragStartFilter : public QObject
{
public:
    CDragStartFilter(QWidget* pWindow, QPoint ptStart, int nCx, int nCy, QEventLoop& loop)
        : m_pWindow(pWindow)
        , m_ptStart(ptStart)
        , m_nCx(nCx)
        , m_nCy(nCy)
        , m_loop(loop)
    {
    }
    bool m_bResult = false;

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override
    {
        switch (e->type())
        {
        case QEvent::MouseMove:
        {
            if (pObj != m_pWindow)
            {
                return false;
            }
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->buttons() != Qt::NoButton &&
                IsBeyondDragStart(m_ptStart, me->position().toPoint(), m_nCx, m_nCy))
            {
                Finish(true);
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (pObj == m_pWindow && (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton ||
                                      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton))
            {
                Finish(false);
            }
            return false;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            {
                Finish(false);
                return true;
            }
            return false;
        case QEvent::UngrabMouse:
        case QEvent::Hide:
            if (pObj == m_pWindow)
            {
                Finish(false);
            }
            return false;
        default:
            return QObject::eventFilter(pObj, e);
        }
    }

private:
    void Finish(bool bResult)
    {
        m_bResult = bResult;
        m_loop.quit();
    }
    QObject* m_pWindow;
    QPoint m_ptStart;
    int m_nCx, m_nCy;
    QEventLoop& m_loop;
};
} // namespace

bool IsBeyondDragStart(QPoint ptStart, QPoint ptNow, int nCx, int nCy)
{
    const int nDefault =
        QGuiApplication::styleHints() ? QGuiApplication::styleHints()->startDragDistance() : 4;
    if (nCx < 0)
    {
        nCx = nDefault;
    }
    if (nCy < 0)
    {
        nCy = nDefault;
    }
    return 2 * std::abs(ptNow.x() - ptStart.x()) > nCx || 2 * std::abs(ptNow.y() - ptStart.y()) > nCy;
}

bool WaitForDragStart(QWidget* pWindow, QPoint ptStart, int nCx, int nCy)
{
    if (!pWindow)
    {
        return false;
    }
    QPointer<QWidget> pGuard(pWindow);
    s_bWaitingForDrag = true;
    QEventLoop loop;
    CDragStartFilter filter(pWindow, ptStart, nCx, nCy, loop);
    // Keys go to the focused window, the mouse to the grabbing one: the application sees both.
    qApp->installEventFilter(&filter);
    pWindow->grabMouse();
    loop.exec();
    qApp->removeEventFilter(&filter);
    if (pGuard && QWidget::mouseGrabber() == pGuard)
    {
        pGuard->releaseMouse();
    }
    s_bWaitingForDrag = false;
    return filter.m_bResult;
}

bool IsWaitingForDragStart()
{
    return s_bWaitingForDrag;
}
