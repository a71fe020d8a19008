#pragma once

#include <functional>
#include <vector>

#include <QPoint>
#include <QString>

class QWidget;
class CBrivoDoc;

// ---- The program file ----
// "~" or ".." in a path are resolved to the real, long form; a path that cannot be resolved is
// returned unchanged, an empty one too.
QString ResolvePath(const QString& strPath);
// The absolute form of a relative path (against the current folder); empty stays empty.
QString MakeFullPath(const QString& strPath);
// MakeFullPath, then ResolvePath.
QString NormalisePath(const QString& strPath);
// The full, canonical path of the running program, cached once it is known. A failing query leaves the
// cache empty, so the next call asks again.
QString GetProgramFilePath();
// The folder of the program file without a trailing separator; computed on the first call and kept.
QString GetProgramFolder();
// How the program file is found; tests replace it (null restores the real query) and clear the caches.
void SetProgramFileQuery(std::function<QString()> fn);
// The free system resources of old systems for the crash report: here always 100 each.
void GetFreeSystemResources(int& nSystem, int& nGdi, int& nUser);

// ---- Opening files, addresses and folders ----
// Shell result codes: above 32 is success; 32 and below are the failures of GetShellErrorText.
constexpr int kShellSuccess = 42;
constexpr int kShellNotStarted = 32;
constexpr int kShellNoAssociation = 31;

bool IsShellSuccess(int nResult);
// The user-facing text of a failure; empty for a success.
QString GetShellErrorText(int nResult);
// For a failure: "Unable to open" with the error text (warning).
void ReportShellError(int nResult);
// For a failure: "Unable to open" with the error text and the question of string nQuestionId (Yes and
// No); true for Yes. A success answers false.
bool AskAfterShellError(int nResult, unsigned nQuestionId);

// What the shell layer asks of the desktop; the program uses the desktop's own services, tests record
// the calls and answer for the desktop.
struct SShellPlatform
{
    // The desktop's opener (verb may be empty); answers a shell result code.
    std::function<int(const QString& strVerb, const QString& strFile, const QString& strParams)> execute;
    // The default text of a file-type key ("." extension, or "<type>\shell\open\command"); 0 on
    // success, else the error of the lookup (the text is then empty).
    std::function<int(const QString& strKey, QString& strText)> readClassesRoot;
    // Starts a command line; answers a shell result code.
    std::function<int(const QString& strCommandLine)> startCommandLine;
};
// Installs the layer (a default-made one restores the desktop's).
void SetShellPlatform(const SShellPlatform& platform);
// The program the desktop's layer opens files and addresses with ("xdg-open"; empty restores it). It
// is started with the file or address as its one argument and not waited for; when it ends with an
// error, "Unable to open" says so then.
void SetDesktopOpener(const QString& strProgram);

// The extension under which the association of a file or an address is looked up: the path's
// extension with a leading "."; "." alone and addresses ("://") give ".htm".
QString AssociationExtension(const QString& strFile);
// The command line that starts a registered open command for a file: the command cut before its
// "%1" placeholder, the program path quoted, then the parameters and the quoted file.
QString ComposeAssociatedCommandLine(const QString& strCommand, const QString& strParams,
                                     const QString& strFile);
// Reads the default text of a file-type key through the shell layer (up to 260 characters).
int ReadClassesRootDefault(const QString& strKey, QString& strText);

// The core: the desktop's opener when bUseShell or a verb is given, else (or when that fails) the
// associated program started directly. A folder is the current folder for the call.
int ShellOpen(bool bUseShell, const QString& strVerb, const QString& strFile, const QString& strParams = {},
              const QString& strFolder = {});
int OpenFile(const QString& strFile);
int OpenFileIn(const QString& strFile, const QString& strFolder);
int OpenStringResource(unsigned nStringId);
int OpenStringResourceIn(unsigned nStringId, const QString& strFolder);
int ShellOpenStringId(const QString& strVerb, unsigned nStringId, const QString& strParams,
                      const QString& strFolder, bool bUseShell);
int OpenWithAssociatedProgram(const QString& strFile);
int EditFile(const QString& strFile);
// Shows a folder in the desktop's file manager.
int ExploreFolder(const QString& strFolder);
// Starts a command line with strFolder as its current folder.
int ExecInFolder(const QString& strCommandLine, const QString& strFolder);

// ---- Version information ----
// The version of a module: here the program's own, from its build (file and product version alike).
class CModuleVersionInfo
{
public:
    CModuleVersionInfo() = default;
    explicit CModuleVersionInfo(const QString& strPath)
        : m_strPath(strPath)
    {
    }
    bool Load();
    // -1 each until read.
    int m_aFileVersion[4] = {-1, -1, -1, -1};
    int m_aProductVersion[4] = {-1, -1, -1, -1};
    QString GetProductVersion();
    QString GetCompanyName();
    QString GetLegalCopyright();
    QString GetProductName();
    QString GetLanguageCode();
    QString m_strFileVersion, m_strProductVersion, m_strComments, m_strCompanyName, m_strFileDescription,
        m_strInternalName, m_strLegalCopyright, m_strLegalTrademarks, m_strOriginalFilename,
        m_strPrivateBuild, m_strProductName, m_strSpecialBuild;
    quint16 m_nLanguageId = 0;
    QString m_strLanguageCode;

private:
    QString m_strPath;
};
// The program's product version text ("3.0.0.0").
QString GetProgramProductVersion();

// ---- Floating point ----
// Masks every floating-point exception (false) or none (true); pending flags are cleared around it.
void SetFloatingPointTraps(bool bEnable);
// true: traps only division by zero and overflow; false masks everything.
void SetDivideAndOverflowTraps(bool bEnable);

// ---- The active document for dialogs and pages ----
class CXGetDocument
{
public:
    virtual ~CXGetDocument() = default;
    // The document of the main window's active view, or null.
    virtual CBrivoDoc* GetDocument() const;
    // The program's frame tells where its active document is; null when there is no main frame.
    static void SetActiveDocumentSource(std::function<CBrivoDoc*()> fn);
    // Every open movie; without a frame that lists them, the active document alone (if any).
    static std::vector<CBrivoDoc*> GetOpenDocuments();
    static void SetOpenDocumentsSource(std::function<std::vector<CBrivoDoc*>()> fn);
};

// ---- Drag start ----
// True when a pointer at ptNow has left the drag rectangle centred on ptStart (twice the distance
// beyond the drag width or height); nCx or nCy below 0 take the desktop's drag distance.
bool IsBeyondDragStart(QPoint ptStart, QPoint ptNow, int nCx = -1, int nCy = -1);
// Waits, with the mouse grabbed by pWindow, until the pointer leaves the drag rectangle with a button
// held (true), or a button is released, Escape pressed or the grab lost (false). ptStart in pWindow
// coordinates.
bool WaitForDragStart(QWidget* pWindow, QPoint ptStart, int nCx = -1, int nCy = -1);
// Set while WaitForDragStart runs.
bool IsWaitingForDragStart();
