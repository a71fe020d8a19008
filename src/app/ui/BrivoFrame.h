#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QKeySequence>
#include <QMainWindow>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoDocTemplate.h"
#include "document/DocumentActivityObserver.h"
#include "images/ImageServices.h"
#include "stage/ui/ViewWnd.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class CBrivoApp;
class CBrivoTool;
class CBrivoView;

// The program's one main window. Menus, toolbars and docked panels are added through AddCommand,
// AddToolBar and AddPanel, so later features plug in without reworking the frame; every command has an
// update handler that runs when its menu opens or a toolbar refreshes.
class CBrivoFrame : public QMainWindow,
                    public IDocTemplateHost,
                    public IStageHost,
                    public IDocumentFrame,
                    public DocumentActivityObserver,
                    public IImageStatus
{
    Q_OBJECT
public:
    using CommandFn = std::function<void()>;
    using UpdateFn = std::function<bool()>; // enabled?

    explicit CBrivoFrame(CBrivoApp* pApp);
    ~CBrivoFrame() override;

    // ---- Commands, menus, toolbars, panels ----
    // Adds a command to a top-level menu ("&File", "&Edit", ...; made on first use, in call order).
    QAction* AddCommand(int nId, const QString& strMenu, const QString& strText, const QKeySequence& keys,
                        CommandFn run, UpdateFn enabled = {});
    QAction* FindCommand(int nId) const;
    // Runs a command as the menu would, when it is enabled; answers whether it ran.
    bool SendCommand(int nId);
    QMenu* GetMenu(const QString& strMenu);
    QDockWidget* AddPanel(QWidget* pPanel, const QString& strTitle, Qt::DockWidgetArea area);
    void UpdateCommandStates();
    // Fills the recent-movies submenu (its placeholder item is replaced; an empty list removes it).
    void RebuildRecentMenu();

    // ---- Accessors ----
    CBrivoApp* GetApp() const { return m_pApp; }
    // Long image work (compressing a large bitmap) says what it does in the status bar.
    void ShowStatusText(const QString& strText) override;
    CBrivoView* GetView() const { return m_pView; }
    CViewWnd* GetViewWnd() const;
    CBrivoDoc* GetActiveBrivoDoc() override { return m_pActiveDoc; }
    CBrivoTool* GetCurrentTool() override { return m_pCurrentTool; }
    void SetCurrentTool(CBrivoTool* pTool);
    bool IsClosing() const override { return m_bClosing; }
    void SetPointerPosition(double x, double y) override;
    QString ComposeTitle() const;
    // The window placement and docked panels, in the window layout's settings section.
    void SaveWorkspace();
    bool LoadWorkspace();

    // ---- The document template's host ----
    void ActivateDocument(CBrivoDoc* pDoc, bool bSetFolder) override;
    void OnDocumentOpened(CBrivoDoc* pDoc) override;
    void OnDocumentsChanged() override;
    void AddToRecentFileList(const QString& strPath) override;

    // ---- What the documents ask of the frame ----
    void RefreshAllPanels(CBrivoDoc*) override;
    void UpdateAllViews(CBrivoDoc*) override;
    void RefreshViews(CBrivoDoc*) override;
    void InvalidateStage(CBrivoDoc*) override;
    void OnModifiedFlagChanged(CBrivoDoc*) override;
    void OnModifiedChanged(CBrivoDoc*, bool) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateCommands();
    void RebuildWindowMenu();

    CBrivoApp* m_pApp;
    CBrivoView* m_pView = nullptr;
    CBrivoDoc* m_pActiveDoc = nullptr;
    std::unique_ptr<CBrivoTool> m_pSelectTool; // the default tool until the drawing tools arrive
    CBrivoTool* m_pCurrentTool = nullptr;
    std::map<int, QAction*> m_aCommands;
    std::map<int, UpdateFn> m_aUpdates;
    std::map<QString, QMenu*> m_aMenus;
    QMenu* m_pRecentMenu = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    QLabel* m_pPointerPane = nullptr;
    bool m_bClosing = false;
};
