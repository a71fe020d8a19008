#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QSize>

#include "app/RecentFileList.h"
#include "app/ui/BrivoDocTemplate.h"
#include "ui/framework/app/XWinApp.h"

class CAutoSaver;
class CBrivoAppScriptHost;
class CBrivoFrame;
class CMediaWarningDialogs;
class CProgramTempUse;
class CProgressWindowService;
class IProgressWindow;
class CWidgetMessageService;
class IMessageService;
class ISwitchableMessages;

// The program's application object: start-up, the open rules for movies, projects and backups, the
// recent lists and the application-wide file commands.
class CBrivoApp : public CXWinApp
{
    Q_OBJECT
public:
    explicit CBrivoApp(QObject* pParent = nullptr);
    ~CBrivoApp() override;

    static CBrivoApp* Get();

    // ---- Hooks of the start-up ----
    // The base's start-up; then, when the movie templates' setting asks for it and the command line
    // named no file, the "New Movie or Project" dialog opens once the event loop runs.
    bool InitInstance(const QStringList& aArgs) override;
    void OnAfterRegistryClean() override;
    QWidget* CreateMainWindow() override;
    bool ProcessShellCommand(const QStringList& aArgs) override;
    int ExitInstance() override;

    // Opens a movie, a project (its movie) or a backup; answers the document or null.
    CBrivoDoc* OpenDocumentFile(const QString& strPath) override;

    // ---- File commands ----
    void OnFileNew();
    // New Movie..., New Project... and New Movie or Project: the template dialog in its mode (0 movie
    // templates, 1 project templates, 2 both); a movie template becomes a new untitled movie, a project
    // template is copied into the project folder chosen and opened there.
    void OnNewMovieOrProject(int nMode);
    void OnFileOpenProject();
    // A new project from a project template: the template's folder is copied into strTargetFolder
    // (emptied first when it exists), each copied movie names its original as its template, and the
    // copy of the template file opens. Null after a message that says what failed.
    CBrivoDoc* NewProjectFromTemplate(const QString& strTemplateFile, const QString& strTargetFolder);
    void OnFileOpen();
    // Opens several files in dialog order.
    void OpenFiles(const QStringList& aPaths);
    // After a crash or an end from outside: names the copies of the changed movies that its rescue saved
    // into the folder since the user was last told, saying which of the two it was, and offers to open
    // them; answers whether they were opened.
    bool TellAboutRescuedMovies(const QString& strFolder);
    // The folder of the rescued copies that the start names, before it shows anything else.
    void SetRescueFolder(const QString& strFolder) { m_strRescueFolder = strFolder; }
    bool OnFileSave(CBrivoDoc* pDoc);
    bool OnFileSaveAs(CBrivoDoc* pDoc);
    void OnFileClose(CBrivoDoc* pDoc);
    void OnOpenRecentFile(int nIndex);
    // Saves every open movie that has changes, each with the safe save; a failed one does not stop the
    // others, and the failed ones are named at the end. Answers whether every save succeeded.
    bool OnFileSaveAll();
    // Asks for each modified movie, then closes every movie, hidden ones too, but those their scripts
    // made unclosable (without any, the program keeps a fresh one).
    void OnFileCloseAll();
    // Closes every shown movie but pActive and those their scripts made unclosable.
    void OnCloseOtherMovies(CBrivoDoc* pActive);
    // Discards the changes and reads the movie again from its file, after asking.
    void OnFileRevert(CBrivoDoc* pDoc);
    // Exports the movie to a file the user names: SWF now; a format whose exporter this build lacks says
    // so. nCommand is the File > Export command id.
    void OnFileExport(CBrivoDoc* pDoc, int nCommand);
    // Plays a SWF file in the test window (one at a time), titled after the movie.
    void ShowTestWindow(const QString& strTitle, const QString& strSwf, const QSize& size);
    // Asks to save a modified movie: false when the user cancelled (or the save failed).
    bool SaveModified(CBrivoDoc* pDoc);
    // Asks for every modified movie; false when the close is to be cancelled. With bKeepUnclosable the
    // movies their scripts made unclosable are left out: they stay open.
    bool SaveAllModified(bool bKeepUnclosable = false);
    // The first of the movies other than pKeep that the user may close now: not made unclosable by its
    // scripts, nor waiting on its first frame's script as the stage starts it.
    static CBrivoDoc* FirstClosableDocument(const std::vector<CBrivoDoc*>& aDocs,
                                            const CBrivoDoc* pKeep = nullptr);
    // Before the program ends: an FTP upload still running is stopped when the user agrees; false when
    // the user keeps it running, and the exit is cancelled.
    bool QueryStopFtpUpload();
    // The desktop session is ending: with bMayAsk the changed movies are asked about as on Exit (false:
    // the user cancelled, and the session end with it); without, copies of them are rescued as at a
    // crash, the movies themselves left as they are.
    bool OnSessionEnd(bool bMayAsk);
    // The crash handler's rescue: copies of the changed open movies go into the folder.
    void RescueOpenMovies(const QString& strFolder);
    // Writes what an exit keeps of the run: the recently used colours and the recent movie and project
    // lists.
    void WriteEndSettings();

    // ---- Open movies and switching between them (DocumentSwitch.cpp) ----
    enum EDocumentOrder : int
    {
        DOC_ORDER_OPENED = 0,     // the order of the document list
        DOC_ORDER_CREATION = 1,   // oldest first
        DOC_ORDER_ACTIVATION = 2, // most recently used first
        DOC_ORDER_TITLE = 3       // by title, without regard to case
    };
    std::vector<CBrivoDoc*> GetOpenDocuments(int nOrder, bool bIncludeHidden = false) const;
    // Makes the movie the one the stage shows; with bStamp it becomes the most recently used.
    bool ActivateDocument(CBrivoDoc* pDoc, bool bStamp);
    // The frame reports every activation: the movie is stamped (unless Ctrl+Tab is walking the list)
    // and, with bSetFolder, its folder becomes the current and the remembered movie folder.
    void OnDocumentActivated(CBrivoDoc* pDoc, bool bSetFolder);
    // The open movie of a file, also when the path leaves out the ".bzm" of its name; null when none.
    CBrivoDoc* FindOpenDocument(const QString& strPath) const;
    CBrivoDoc* FindOpenDocumentByPath(const QString& strPath) const;
    // Opens a movie in the background, or finds it open; the active movie stays active.
    CBrivoDoc* OpenOrActivate(const QString& strPath);
    // Several files opened in one go: the movies are shown only when the batch ends, and then only the
    // last one opened, with one notice to the document observers.
    void SetBatchOpen(bool bOn);
    bool IsBatchOpen() const { return m_bBatchOpen; }
    // During a batch open the frame hands over the movie it was to show; the last one wins.
    void DeferActivation(CBrivoDoc* pDoc) { m_pPendingActivation = pDoc; }
    // Ctrl+Tab and Ctrl+Shift+Tab: answers whether the key event was a document switch.
    bool PreTranslateDocumentSwitch(QObject* pTarget, QEvent* pEvent);

    // Saves changed movies on the "Auto save movies" interval; the program's windows ask it every few
    // seconds, while no dialog is open.
    CAutoSaver& GetAutoSaver() { return *m_pAutoSaver; }

    BrivoDocTemplate& GetDocTemplate() { return m_template; }
    CXRecentFileList& GetRecentFileList() { return m_recentFiles; }
    CXRecentFileList& GetRecentProjectList() { return m_recentProjects; }
    CBrivoFrame* GetMainFrame() const;

    // How save and open prompts ask for file names; tests answer for the user.
    using PromptFn = std::function<QString(bool bSave, const QString& strProposed)>;
    void SetFilePrompt(PromptFn pfn) { m_pfnPrompt = std::move(pfn); }

private:
    // A save prompt shows the check's refusal while it stays open; tests' prompts are checked after
    // they answer.
    QString PromptFileName(bool bSave, const QString& strProposed,
                           const std::function<bool(const QString&)>& check = {});
    // Writes the movie's SWF file; says why when it cannot, and shows the size in the status bar.
    bool ExportSwfForUser(CBrivoDoc* pDoc, const QString& strOutput);
    // After the user saved a movie: its SWF file beside it, as the Export preferences say.
    void ExportSwfAfterSave(CBrivoDoc* pDoc);

    BrivoDocTemplate m_template;
    QString m_strRescueFolder;
    CXRecentFileList m_recentFiles;
    CXRecentFileList m_recentProjects;
    std::unique_ptr<CWidgetMessageService> m_pMessages;
    std::unique_ptr<CMediaWarningDialogs> m_pMediaDialogs; // the sound encoders' warnings
    std::unique_ptr<CBrivoAppScriptHost> m_pScriptHost;    // what `_app` sees of the program
    std::unique_ptr<CAutoSaver> m_pAutoSaver;
    // This run's share of the program's temporary folder, from the start to the end of the program.
    std::unique_ptr<CProgramTempUse> m_pTempUse;
    IMessageService* m_pPreviousMessages = nullptr;
    // Loads, imports and other long work of the movie report to the progress window.
    std::unique_ptr<CProgressWindowService> m_pProgress;
    IProgressWindow* m_pPreviousProgress = nullptr;
    ISwitchableMessages* m_pPreviousSwitchable = nullptr;
    int m_nOpenNesting = 0;
    bool m_bListsLoaded = false;
    bool m_bShellCommandGiven = false; // the command line named a file: no start-up dialog
    PromptFn m_pfnPrompt;
    QPointer<QWidget> m_pTestWindow;
    bool m_bSwitchingDocuments = false; // from the first Ctrl+Tab until Ctrl is released
    bool m_bBatchOpen = false;
    CBrivoDoc* m_pPendingActivation = nullptr; // the movie a batch open shows at its end
    bool m_bStampActivation = true;
    QPointer<QWidget> m_pFocusBeforeSwitch;
};

// Runs the program with its windows: answers the exit code. Called by main when the command line asks
// for no unattended work.
int RunBrivoApp(int argc, char** argv);
