#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CBrivoDoc;
class CSingleInstance;
class QTimer;

// The framework's application base: the single-instance hand-over, the start-up sequence with its
// hooks, the settings clean-up and the main window's first show. The program's application class fills
// in the hooks.
class CXWinApp : public QObject
{
    Q_OBJECT
public:
    explicit CXWinApp(QObject* pParent = nullptr);
    ~CXWinApp() override;

    // Runs the start-up steps. False: this process ends now (a later start handed its file to the
    // running instance, or the command line asked for something that ends the program).
    virtual bool InitInstance(const QStringList& aArgs);
    virtual int ExitInstance();

    // ---- Hooks ----
    virtual void OnAfterRegistryClean() {}
    virtual QWidget* CreateMainWindow() = 0;
    virtual bool ProcessShellCommand(const QStringList& aArgs) = 0;
    virtual void OnFreshWorkspace() {}
    virtual CBrivoDoc* OpenDocumentFile(const QString& strPath) = 0;
    // A later start handed over a text: the main window comes to the front and opens it. While a
    // modal dialog is open the text waits until it has closed, so that the dialog never ends up
    // working on another movie than the one it was opened for; a text that comes while the program is
    // still starting waits until its main window is shown.
    virtual void OnSingleInstanceHandover(const QString& strText);
    // The texts handed over while a modal dialog was open, oldest first.
    const QStringList& GetPendingHandovers() const { return m_aPendingHandovers; }

    QWidget* GetMainWnd() const { return m_pMainWnd; }
    CSingleInstance* GetSingleInstance() const { return m_pSingleInstance; }
    bool IsSingleInstanceOwner() const;
    bool IsFreshWorkspace() const { return m_bFreshWorkspace; }
    // Asks for every setting of the program to be deleted at the next start.
    void RequestRegistryClean(bool bClean);
    bool IsRegistryCleanRequested() const { return m_bCleanRegistry; }
    // "Settings"\"SavingState": 1 while the window layout is being written.
    static bool IsSavingStateSet();
    static void SetSavingState(bool bSaving);
    // The single-instance name; tests use their own.
    void SetSingleInstanceName(const QString& strName) { m_strInstanceName = strName; }

protected:
    QPointer<QWidget> m_pMainWnd;
    int m_nShowCommand = -1; // -1 default, 0 hidden, 3 maximised

private:
    void CleanRegistryIfAsked();
    void OpenPendingHandovers();

    CSingleInstance* m_pSingleInstance = nullptr; // child of this object
    QString m_strInstanceName;
    QStringList m_aPendingHandovers;
    QTimer* m_pHandoverTimer = nullptr; // child of this object
    bool m_bStarting = true;            // until the main window is shown
    bool m_bCleanRegistry = false;
    bool m_bFreshWorkspace = false;
};
