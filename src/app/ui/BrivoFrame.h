#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QKeySequence>
#include <QPointer>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoDocTemplate.h"
#include "document/DocumentActivityObserver.h"
#include "images/ImageServices.h"
#include "panels/base/ui/PanelFrame.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/frame/XMainFrame.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class CDocObj;
class CBrivoApp;
class CBrivoTool;
class CBrivoView;

// The program's one main window: the menus of the menu rows, twelve toolbars, the docked panels around
// the stage and the status bar. Every command is one action with an update rule that runs before its
// menu opens and while the program is idle; commands the frame does not handle itself go to the
// active movie's command handlers. The panels are the framework's dockable panels, made by class name,
// so that they tab together, float as groups and come back to their places from the saved layout.
class CBrivoFrame : public CXMainFrame,
                    public IDocTemplateHost,
                    public IStageHost,
                    public IDocumentFrame,
                    public DocumentActivityObserver,
                    public IImageStatus,
                    public IPanelFrame
{
    Q_OBJECT
public:
    using CommandFn = std::function<void()>;
    // The state of a command's items: enabled, and its check mark when it has one.
    using SCommandState = IPanelFrame::SCommandState;
    using UpdateFn = std::function<SCommandState()>;

    explicit CBrivoFrame(CBrivoApp* pApp);
    ~CBrivoFrame() override;

    // ---- Commands, menus, toolbars, panels ----
    // The action of a command (made on first use, with its text, prompt and keys from the menu rows and
    // string table). Every menu item, toolbar button and shortcut of the id is this one action.
    QAction* GetCommand(int nId) override;
    QAction* FindCommand(int nId) const override;
    // Every command has its action here (the customisation puts any of them on a toolbar).
    QAction* FindCommandAction(int nId) override;
    // Gives the command its handler and its update rule. Commands without one go to the active
    // movie's own command handlers.
    void BindCommand(int nId, CommandFn run, UpdateFn update);
    // The state a command's items take now.
    // Whether a handler of the frame or of the active movie takes the command.
    bool IsCommandHandled(int nId);
    SCommandState GetCommandState(int nId) override;
    // Runs a command as the menu would, when it is enabled; answers whether it ran.
    bool SendCommand(int nId) override;
    void PostCommand(int nId) override;
    // Updates every command's items (what a menu does before it opens, and a toolbar when idle).
    void UpdateCommandStates();
    // Prepares a menu before it opens: item states, the removals of the Modify and Edit menus, tidy
    // separators.
    void PrepareMenu(QMenu* pMenu);
    // Shows again the items a menu took out while it showed, once pClosing is that menu or lies
    // outside it (a submenu closing leaves its open menu as it was prepared).
    void RestorePrunedItems(QMenu* pClosing);
    // Shows the recent movies in the File menu, numbered; an empty list shows nothing.
    void RebuildRecentMenu();
    // The Window menu's list of open movies (nine at most, the active one checked, then "More movie
    // windows..." when there are more).
    void BuildOpenMoviesMenu();
    // "More movie windows...": the dialog of all open movies.
    void ShowDocumentSelector();
    // Window > Layouts: the layout files of the layouts folder (ten at most), the current one checked.
    void BuildLayoutsMenu();

    // Panels by their show command (33377 Timeline, ...) and toolbars by their resource id (9064 Insert,
    // ...); null when there is none.
    XDockingDialogBar* GetPanel(int nCommand) const;
    QToolBar* GetToolBar(int nResource) const;
    void TogglePanel(int nCommand);
    void ShowPanel(int nCommand);
    // A panel docked as a tab beside the stage shows by activating its tab, and hides by leaving it.
    void ShowPanel(XDockingDialogBar* pPanel) override;
    void HidePanel(XDockingDialogBar* pPanel) override;
    // A panel let go over the tab row beside the stage (or just below it) docks there as a tab, when it
    // may dock beside the stage.
    bool DropFloatingPanel(XDockingDialogBar* pPanel, const QPoint& ptGlobal) override;
    bool ReturnPanelToView(XDockingDialogBar* pPanel) override;
    // Has every panel write back an edit it still holds, before a command runs.
    void CommitPanelEdits();
    bool AreAllPanelsHidden() const;
    // Hide Panels: hides the panels shown in the docking areas, or shows again those it hid.
    void HidePanels();
    // The built-in arrangement of panels and toolbars; the screen height picks one of two.
    void ResetToDefaultLayout();
    // Gives the docked Timeline its design height, at once or when the frame first shows.
    void SizeTimelineToDesign();
    // Default Layout: the built-in arrangement in place of the saved one.
    void ResetLayout() override { ResetToDefaultLayout(); }

    // ---- Status bar ----
    void SetMovieSize(int nBytes) override;
    void UpdateStatusPanes();
    // What the panes show: the movie size, and the zoom of the stage.
    static QString FormatMovieSize(int nBytes);
    static QString FormatZoom(double dZoom);
    QString GetStatusPaneText(int nPane) const;
    // The script editor's caret (line and column from 0) in the position pane, with its insert or
    // overwrite mode; a pointer position given later takes the pane back.
    void SetCaretPosition(int nColumn, int nRow, bool bOverwrite);
    static QString FormatCaretPosition(int nColumn, int nRow, bool bOverwrite, bool bSimplified);

    // ---- Accessors ----
    CBrivoApp* GetApp() const { return m_pApp; }
    // Long image work (compressing a large bitmap) says what it does in the status bar.
    void ShowStatusText(const QString& strText) override;
    void ShowWarning(unsigned nKey, const QString& strText) override;
    CBrivoView* GetView() const { return m_pView; }
    CViewWnd* GetViewWnd() const override;
    CBrivoDoc* GetActiveBrivoDoc() override { return m_pActiveDoc; }
    CBrivoTool* GetCurrentTool() override { return m_pCurrentTool; }
    void SetCurrentTool(CBrivoTool* pTool);
    // A drawing or text tool brings up the Properties panel with the page of the object it makes, which
    // edits the style of its next object while no object of that kind is selected.
    void ShowToolSettingsPage();
    bool IsClosing() const override { return m_bClosing; }
    void SetPointerPosition(double x, double y) override;
    void SetStatusText(const QString& strText) override;
    void RevertToDefaultTool() override;
    // Whether a drawing tool stays after its object: as the Tools panel last said, else the opposite of
    // the drawing tools mode.
    bool IsKeepTool() override;
    // The stage's context menus: the frame's commands for the stage, a selection or an object; the
    // menu is made and enabled anew for each click.
    void ShowStageContextMenu(CViewWnd* pView, int nMenuId, const QPoint& ptClient) override;
    QStringList GetRecentFiles(bool bProjects, int nMaxLength) override;
    CBrivoObj* GetAuthoredComponent() override;
    std::unique_ptr<QMenu> CreateStageContextMenu(CViewWnd* pView, int nMenuId, const QPoint& ptClient);
    // The Timeline's names ask for the stage's menus too: items of their own, with the states of the
    // frame's commands; there is no point on the stage, so no guide at the point.
    QMenu* CreateObjectContextMenu(int nMenuId, CBrivoObj* pObject, QWidget* pParent) override;
    // Readies a context menu of the stage before it shows: the items' states, Close Movie Clip greyed
    // unless the object lies in a movie clip open in the layout, Edit Linked Symbol naming the object's
    // library item, Properties left out while its panel is in front; then the disabled items go.
    void PrepareContextMenu(QMenu* pMenu, CBrivoObj* pObject);
    void SetKeepTool(bool bKeep) override { m_nKeepTool = bKeep ? 1 : 0; }
    void SetAutoShapeKind(int nKind) override;
    int GetAutoShapeKind() const override;
    // The tool the frame falls back to: the selection tool; in wizard mode the pan tool.
    CBrivoTool* GetDefaultTool() const;
    // A tool by its command; null for another id.
    CBrivoTool* GetTool(int nCommand) const;
    QString ComposeTitle() const;
    // The window placement and docked panels, in the window layout's settings section.
    void SaveWorkspace();
    bool LoadWorkspace();
    // A layout to a file (the workspace section with an empty path) and from one; a layout that cannot
    // be read changes nothing. The path of the last layout file saved or loaded is the current layout.
    bool SaveLayoutState(const QString& strPath);
    bool RestoreLayout(const QString& strPath);
    const QString& GetLayoutPath() const { return m_strLayoutPath; }
    // Whether the arrangement changed since a layout was last loaded or saved: moving or sizing the
    // window, showing or hiding a panel, docking or floating one. The Layouts menu marks the current
    // layout's entry with "*" then.
    bool IsLayoutChanged() const { return m_bLayoutChanged; }
    void MarkLayoutChanged();
    // The arrangement is no layout file's any more (the wizard mode came or went): no layout is the
    // current one and nothing is marked changed.
    void ForgetLayoutFile();
    // Save Layout and Load Layout ask for the file through this (tests answer for the user).
    using LayoutPromptFn = std::function<QString(bool bSave, const QString& strProposed)>;
    static void SetLayoutPrompt(LayoutPromptFn fn);

    // ---- The document template's host ----
    void ActivateDocument(CBrivoDoc* pDoc, bool bSetFolder) override;
    // The open movies and the switch between them, as the Wizard panel asks for them: the application's.
    std::vector<CBrivoDoc*> GetOpenDocumentsByTitle() const override;
    void ShowDocument(CBrivoDoc* pDoc) override;
    // Wizard mode (FrameWizardMode.cpp).
    bool IsWizardMode() const override;
    void SetWizardMode(bool bOn) override;
    bool CloseWizard() override;
    void OnDocumentOpened(CBrivoDoc* pDoc) override;
    void OnDocumentsChanged() override;
    // The stage outlines the component being authored.
    void OnAuthorPanelChanged() override;
    // Shows the wizard menu in wizard mode, the program's menus otherwise (FrameWizardMode.cpp).
    void OnWizardModeChanged() override;
    void AddToRecentFileList(const QString& strPath) override;

    // ---- What the documents ask of the frame ----
    void RefreshAllPanels(CBrivoDoc*) override;
    // The components folders are scanned again and every tree of the Components panel lists them anew
    // (a folder was chosen, or a component file written into one).
    void ReloadComponentsTrees();
    // Find and Replace: the dialog of the Script panel, which searches its script or the whole movie.
    void ShowFindDialog(CBrivoDoc* pDoc, bool bReplace) override;
    void FocusFindDialog(CBrivoDoc* pDoc) override;
    // Break into Pieces: the dialog of its settings; false after Cancel.
    bool ChoosePieceSettings(SPieceSettings& settings) override;
    QStringList ChooseFilesToOpen(const QString& strTitle, const QString& strFilter, const QString& strStart,
                                  bool bMultiple, int nStateId = 0) override;
    void ShowPropertiesPanel(CBrivoDoc* pDoc, bool bFocus) override;
    void ShowScriptPanel(CBrivoDoc* pDoc) override;
    void ShowEffectPanel(CBrivoDoc* pDoc, CEffectObj* pEffect) override;
    void SelectDefaultTool(CBrivoDoc* pDoc) override;
    CDoublePoint* PendingMotionTangent(CBrivoDoc* pDoc, CSymbolObj* pObject) override;
    void UpdateAllViews(CBrivoDoc*) override;
    void RefreshViews(CBrivoDoc*) override;
    void InvalidateStage(CBrivoDoc*) override;
    bool InvalidateStageObject(CBrivoDoc* pDoc, CBrivoObj* pObject) override;
    void ReloadPanels(CBrivoDoc* pDoc, bool bSelectionChanged) override;
    void OnModifiedFlagChanged(CBrivoDoc*) override;
    void OnModifiedChanged(CBrivoDoc*, bool) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Shown in a docking area of the frame: what Hide Panels hides.
    bool IsShownInDockingArea(XDockingDialogBar* pPanel) const;
    // The items of the stage's context menu nMenuId, the frame's own commands; Paste Here pastes at
    // ptStage (pixels).
    void FillContextMenu(QMenu* pMenu, int nMenuId, const CDoublePoint& ptStage);
    void CreateMenus();
    void BindCommands();
    void BindFileCommands();
    void BindPanelCommands();
    void BindTimelineViewCommands();
    void BindHelpCommands();
    void BindLayoutCommands();
    // The docking state of a layout with the panels docked beside the stage (written, read back).
    void SaveLayoutSection(const QString& strSection);
    bool LoadLayoutSection(const QString& strSection);
    // File > Samples (the samples folder's movies) and Insert > Effect (the effect kinds and the presets
    // of the effects folder), built again each time their menu opens.
    void BuildSamplesMenu();
    void BuildEffectMenu();
    // Insert > Script: the full Script menu (statements and events), or with simplified scripting the
    // Action menu, titled "Action"; built again each time it opens.
    void BuildScriptMenu();
    // Opens a sample movie (36000 to 37899) or the open dialog in a samples sub-folder (37900 to 37999);
    // false for any other command.
    bool RunSampleCommand(int nId);
    void OnSaveLayout();
    void OnLoadLayout();
    void OnDefaultLayout();
    // Loads a layout file; a failure is reported and the built-in arrangement takes its place.
    void LoadLayoutFile(const QString& strPath);
    void CreateTools();
    void BindToolCommands();
    void CreatePanels();
    void CreateToolBars();
    void CreateStatusBar();
    // The command rules of the menus that the frame owns, shared by several bindings.
    bool HasScene() const;
    CDocObj* GetActiveDocObj() const;

    CBrivoApp* m_pApp;
    CBrivoView* m_pView = nullptr;
    CBrivoDoc* m_pActiveDoc = nullptr;
    std::map<int, std::unique_ptr<CBrivoTool>> m_aTools; // by the Tools menu command choosing each
    CBrivoTool* m_pCurrentTool = nullptr;
    int m_nKeepTool = -1;
    QString m_strToolStatus; // what the stage tools last put in the message pane
    std::map<int, QAction*> m_aCommands;
    std::map<int, std::pair<CommandFn, UpdateFn>> m_aHandlers;
    QMenu* m_pRecentMenu = nullptr; // File's menu holding the recent lists
    QAction* m_pRecentMarker = nullptr;
    QMenu* m_pRecentMoviesMenu = nullptr;   // "Recent Movies"
    QMenu* m_pRecentProjectsMenu = nullptr; // "Recent Projects"
    QMenu* m_pWindowMenu = nullptr;
    QAction* m_pOpenMoviesMarker = nullptr;
    std::vector<QAction*> m_aOpenMovieItems;
    QMenu* m_pLayoutsMenu = nullptr;
    QMenu* m_pSamplesMenu = nullptr;
    bool m_bLayoutChanged = false;
    bool m_bFirstDocumentOpened = false;
    bool m_bSizeTimelineWhenShown = false;
    int m_nLayoutChanging = 0; // while a layout is put in place, its own moves are no change
    // Clears the changed mark now and once more after the moves and resizes the new layout queued.
    void ClearLayoutChanged();
    QMenu* m_pEffectMenu = nullptr;
    QMenu* m_pScriptMenu = nullptr;
    QAction* m_pLayoutsMarker = nullptr;
    std::vector<QAction*> m_aLayoutItems;
    std::map<int, XDockingDialogBar*> m_aPanels;
    std::map<int, QToolBar*> m_aToolBars;
    std::vector<QAction*> m_aPrunedActions; // unavailable items taken out of the open menu
    QPointer<QMenu> m_pPruningMenu;         // the open menu whose preparing began them
    // Hidden by Hide Panels, shown again by the next: each with whether it was its group's tab in front and
    // its size, which it gets back.
    struct SHiddenPanel
    {
        XDockingDialogBar* pPanel;
        bool bInFront;
        QSize size;
    };
    std::vector<SHiddenPanel> m_aHiddenPanels;
    QLabel* m_pPositionPane = nullptr;
    QLabel* m_pSizePane = nullptr;
    QLabel* m_pZoomPane = nullptr;
    int m_nMovieSize = -1;
    int m_nShownMovieSize = 0;
    struct SCaret
    {
        int nColumn = -2, nRow = -1; // column below -1 or row below 0: the pane shows the pointer
        bool bOverwrite = false;
        bool operator==(const SCaret&) const = default;
    } m_caret, m_shownCaret{-1, -1, false};
    QPointer<QObject> m_pCaretEditor;          // the script editor whose caret the pane follows
    QMetaObject::Connection m_focusConnection; // ended first when the frame goes
    void FollowScriptEditor(QWidget* pFocus);
    bool m_bClosing = false;
    QString m_strLayoutPath;
};
