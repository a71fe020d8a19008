#pragma once

#include <memory>

#include "app/RecentFileList.h"
#include "app/ui/BrivoDocTemplate.h"
#include "ui/framework/app/XWinApp.h"

class CBrivoFrame;
class CWidgetMessageService;
class IMessageService;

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
    void OnAfterRegistryClean() override;
    QWidget* CreateMainWindow() override;
    bool ProcessShellCommand(const QStringList& aArgs) override;
    int ExitInstance() override;

    // Opens a movie, a project (its movie) or a backup; answers the document or null.
    CBrivoDoc* OpenDocumentFile(const QString& strPath) override;

    // ---- File commands ----
    void OnFileNew();
    void OnFileOpen();
    // Opens several files in dialog order.
    void OpenFiles(const QStringList& aPaths);
    bool OnFileSave(CBrivoDoc* pDoc);
    bool OnFileSaveAs(CBrivoDoc* pDoc);
    void OnFileClose(CBrivoDoc* pDoc);
    void OnOpenRecentFile(int nIndex);
    // Asks to save a modified movie: false when the user cancelled (or the save failed).
    bool SaveModified(CBrivoDoc* pDoc);
    // Asks for every modified movie; false when the close is to be cancelled.
    bool SaveAllModified();

    BrivoDocTemplate& GetDocTemplate() { return m_template; }
    CXRecentFileList& GetRecentFileList() { return m_recentFiles; }
    CXRecentFileList& GetRecentProjectList() { return m_recentProjects; }
    CBrivoFrame* GetMainFrame() const;

    // How save and open prompts ask for file names; tests answer for the user.
    using PromptFn = std::function<QString(bool bSave, const QString& strProposed)>;
    void SetFilePrompt(PromptFn pfn) { m_pfnPrompt = std::move(pfn); }

private:
    QString PromptFileName(bool bSave, const QString& strProposed);

    BrivoDocTemplate m_template;
    CXRecentFileList m_recentFiles;
    CXRecentFileList m_recentProjects;
    std::unique_ptr<CWidgetMessageService> m_pMessages;
    IMessageService* m_pPreviousMessages = nullptr;
    int m_nOpenNesting = 0;
    bool m_bListsLoaded = false;
    PromptFn m_pfnPrompt;
};

// Runs the program with its windows: answers the exit code. Called by main when the command line asks
// for no unattended work.
int RunBrivoApp(int argc, char** argv);
