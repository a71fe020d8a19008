#pragma once

#include <functional>
#include <vector>

#include <QTreeWidget>

#include "document/DocumentActivityObserver.h"
#include "panels/base/ui/TextPropPage.h"

class CBrivoDoc;
class CBrivoObj;
class CPropListCtrl;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;

// The document list of the Wizard panel; a double click shows the document even while Synch is off.
class CProjectWizardDialogTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    enum : int
    {
        IDC = 3179
    };
    explicit CProjectWizardDialogTreeCtrl(QWidget* pParent);
    CBrivoDoc* GetDocument(const QTreeWidgetItem* pItem) const;
    CBrivoDoc* GetSelectedDocument() const { return GetDocument(currentItem()); }

Q_SIGNALS:
    void DocumentActivated();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The docked "Wizard" panel through which a project made from a template is worked: the open movies that
// carry a wizard definition, the selected one's wizard parameters in a grid, and the wizard's buttons.
// Every edit of a parameter is one undo step "Change via wizard for <title>" and lets every open wizard
// movie apply its parameters; Save, Publish, Upload, Preview and Stop run the movie's button scripts 1
// to 5. Manual switches the main frame between wizard mode (the other panels hidden) and manual editing.
class CProjectWizardPage : public CTextPropPage, public DocumentActivityObserver
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5963,
        IDC_SPLITTER = 1020,
        IDC_SAVE = 3306,
        IDC_PUBLISH = 3307,
        IDC_UPLOAD = 3308,
        IDC_PREVIEW = 3309,
        IDC_STOP = 3310,
        IDC_EXIT = 3311,
        IDC_MANUAL = 3312,
        IDC_SYNCH = 3313
    };
    explicit CProjectWizardPage(QWidget* pParent = nullptr);
    ~CProjectWizardPage() override;

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override { return true; }
    void UpdateFromSelection() override;
    void ApplyToSelection() override { ApplyToSelection(1); }
    // Bit 0 of nFlags records the undo step.
    void ApplyToSelection(int nFlags);
    bool HasChanges() const;
    bool WantsButtonCmdUI() const override { return true; }
    // The idle pass: the selected movie's When Idle script, then the buttons.
    void UpdateButtonCmdUI() override;

    // The movie whose parameters the grid shows: the tree's selection, null when none (or closed).
    CBrivoDoc* GetSelectedDocument() const;
    CProjectWizardDialogTreeCtrl* GetTree() const { return m_pTree; }
    CPropListCtrl* GetGrid() const { return m_pGrid; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    double GetSplitterFraction() const { return m_dSplitterFraction; }
    bool IsSideBySide() const { return m_bSideBySide; }
    bool IsCompact() const { return m_bCompact; }

    // The open movies the panel lists: every open movie with a wizard definition and at least one child,
    // sorted by title without regard to case.
    static std::vector<CBrivoDoc*> ListWizardDocuments();
    // Where the splitter stands for a fraction along a client span of nLength pixels: the span keeps 100
    // pixels free at its start and 155 at its end.
    static int PositionFromRatio(int nLength, double dFraction);
    // How the panel makes another movie the one the views show; the program's own by default (tests
    // put theirs).
    static void SetDocumentSwitcher(std::function<void(CBrivoDoc*)> fn);

    // ---- Document activity ----
    void OnDocumentClose(CBrivoDoc*) override { UpdateFromSelection(); }
    void OnDocumentsChanged() override { UpdateFromSelection(); }
    void OnModifiedChanged(CBrivoDoc*, bool) override { UpdateFromSelection(); }
    void OnPanelModeChanged() override;
    void OnWizardModeChanged() override { OnPanelModeChanged(); }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void OnSelChanged();
    void ShowSelectedDocument();
    void OnTreeDoubleClicked();
    void OnPropertyChanged(QTreeWidgetItem* pItem);
    void RunButton(int nButton);
    void OnSave();
    void OnExit();
    void OnManual();
    void OnSynch();
    void OnSplitterMoved();
    void LayOut();
    void LayoutButtons();
    void UpdateControls();
    bool IsManual() const;
    CBrivoObj* GetSelectedMovie() const;
    bool IsSelectedEditable() const;

    CProjectWizardDialogTreeCtrl* m_pTree = nullptr;
    CPropListCtrl* m_pGrid = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QWidget* m_pButtonBar = nullptr;
    // Save, Publish, Upload, Preview, Stop, Exit; then Synch, Manual (Synch outermost).
    std::vector<QToolButton*> m_aLeft, m_aRight;
    std::vector<QString> m_aCaptions; // by button, left group first
    QToolButton* m_pManual = nullptr;
    QToolButton* m_pSynch = nullptr;
    bool m_bSynch = false;
    bool m_bDoubleClick = false;
    double m_dSplitterFraction = 0.25;
    bool m_bSideBySide = false;
    bool m_bFilling = false;
    bool m_bUpdating = false;
    bool m_bApplyingChange = false;
    bool m_bCompact = true;
    bool m_bLayingOut = false;
};
