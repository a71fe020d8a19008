#pragma once

#include "app/AppScriptObject.h"
#include "authoring/runtime/KVHostServices.h"
#include "ui/framework/progress/ProgressDlg.h"

class CBrivoApp;

// The running program as the authoring scripts see it: the application's scripting object (`_app`)
// with the program's open movies, its main frame and the Wizard panel, and the desktop services of the
// global functions (opening files, folders and movies, thumbnails). It installs itself while it lives.
class CBrivoAppScriptHost : public IAppScriptHost, public IKVHostServices
{
public:
    explicit CBrivoAppScriptHost(CBrivoApp& app);
    ~CBrivoAppScriptHost() override;
    CBrivoAppScriptHost(const CBrivoAppScriptHost&) = delete;
    CBrivoAppScriptHost& operator=(const CBrivoAppScriptHost&) = delete;

    std::vector<CBrivoDoc*> GetOpenDocuments() override;
    CBrivoDoc* GetActiveDocument() override;
    CBrivoDoc* OpenOrActivate(const QString& strPath) override;
    void RunFileOpen() override;
    void CloseDocument(CBrivoDoc* pDoc) override;
    bool HasMainFrame() const override;
    bool IsWizardPanelVisible() const override;
    void ShowWizardPanel(bool bShow) override;
    // Manual editing is locked while the frame is in its wizard mode.
    bool IsEditingLocked() const override;
    void SetEditingLocked(bool bLocked) override;
    // The FTP plug-in's connection dialog; false when no plug-in is bound.
    bool LaunchFtpDialog() override;
    // The program's progress window, in front of the main window.
    IProgressWindow& GetProgressWindow() override { return m_progress; }

    // Trace lines go to the Debug panel (kept for it until one opens).
    void DebugTrace(const QString& strLine) override;
    KVObjectHandle GetAppScriptObject() override;
    void ShellOpen(const QString& strPath, const QString& strFolder) override;
    void ShellEdit(const QString& strPath) override;
    void ShellExplore(const QString& strPath) override;
    // Plays a SWF file in the program's test window.
    void OpenInPlayer(const QString& strPath, int nOption) override;
    void OpenInBrowser(const QString& strPath) override;
    bool MakeThumbnail(const QString& strSource, const QString& strDestination, int nSize,
                       int nQuality) override;

private:
    CBrivoApp& m_app;
    CProgressWindowService m_progress;
    IAppScriptHost* m_pPrevious = nullptr;
    IKVHostServices* m_pPreviousServices = nullptr;
};
