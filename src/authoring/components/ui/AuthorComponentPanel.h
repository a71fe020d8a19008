#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "document/DocumentActivityObserver.h"
#include "panels/base/ui/TextPropPage.h"

class CAuthorComponentBase;
class CBrivoObj;
class QCheckBox;
class QLabel;
class QTabWidget;
class QToolButton;

// The docked "Author Component" panel: it authors the component definition of one placed movie clip
// through a sheet of pages (parameters, constants, handles and the event scripts). Edits stay in the
// pages until Apply, which writes every modified page into the object as one undo step and runs the
// component's Update script. Leaving an object (Stop, hiding the panel, authoring another one) applies
// what is still unapplied; losing it (deleted, or read-only) does not. The whole definition can be saved
// to and loaded from one XML file.
class CAuthorComponentPanel : public CTextPropPage, public DocumentActivityObserver
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5975,
        IDC_AUTHOR_SELECTED = 3319,
        IDC_IMPORT_ALL = 3320,
        IDC_EXPORT_ALL = 3322,
        IDC_STOP = 3324,
        IDC_DELETE_ALL = 3326,
        IDC_APPLY = 3298,
        IDC_PATH = 3302,
        IDC_PAGES = 3303,
        // The commands that start authoring.
        ID_AUTHOR_COMPONENT = 33048,
        ID_AUTHOR_WIZARD = 35920
    };
    explicit CAuthorComponentPanel(QWidget* pParent = nullptr);
    ~CAuthorComponentPanel() override;

    int GetTemplateId() const override { return IDD; }
    QString GetTitle() const override;
    bool IsApplicable() const override { return true; }
    void OnInitDialog() override;
    void UpdateFromSelection() override;

    // The main frame's entry (also Stop's, with null): authors obj, applying the previous object's
    // unapplied edits first.
    void AuthorObject(CBrivoObj* pObject);
    void SetAuthoredObject(CBrivoObj* pObject);
    // Author Selected: false when the selection may not be authored.
    virtual bool AuthorSelected();
    CBrivoObj* GetAuthoredObject() const;
    // The object the program's Author Component panel authors; null without the panel.
    static CBrivoObj* FindAuthoredComponent();
    bool IsAuthoring() const { return m_nKey != 0; }

    void OnApply();
    void OnStop() { AuthorObject(nullptr); }
    // Asks, then empties every page; the object keeps its definition until Apply.
    void OnDeleteAll();
    // The whole definition to or from a file (false: the file could not be opened). An import shows as
    // unapplied edits.
    bool ExportAllToFile(const QString& strPath);
    bool ImportAllFromFile(const QString& strPath);
    // A page's data changed: Apply is enabled exactly when some page differs from the object.
    void OnItemChange();
    bool IsAnyPageModified();

    const std::vector<CAuthorComponentBase*>& GetPages() const { return m_aPages; }
    QTabWidget* GetSheet() const { return m_pSheet; }
    QToolButton* GetButton(int nId) const;
    QLabel* GetPathControl() const { return m_pPath; }

    // ---- Document activity ----
    void OnDocumentsChanged() override;
    void OnBeforeUndoRedo(CBrivoDoc* pDoc) override;
    void OnAfterUndoRedo(CBrivoDoc* pDoc) override;

protected:
    virtual void CreatePages(CBrivoObj* pObject);
    void AddPage(CAuthorComponentBase* pPage);
    void UpdateData(bool bSave);
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void hideEvent(QHideEvent* e) override;
    // The wizard panel's extra control, below the sheet.
    QWidget* GetBottomArea() const { return m_pBottom; }

private:
    void OnImportAll();
    void OnExportAll();
    void OnAuthorSelectedButton();
    void BuildSheet();
    bool BelongsTo(CBrivoObj* pObject, CBrivoDoc* pDoc) const;
    // Remembers where the authored object sits so that it can be found again after an undo or redo
    // has rebuilt the open movie, and finds it there (null when the place now holds another object).
    void RememberPlace(CBrivoObj* pObject);
    CBrivoObj* FindAtRememberedPlace() const;

    std::vector<QToolButton*> m_aButtons;
    QLabel* m_pPath = nullptr;
    QTabWidget* m_pSheet = nullptr;
    QWidget* m_pBottom = nullptr;
    std::vector<CAuthorComponentBase*> m_aPages;
    uint64_t m_nKey = 0;
    // The child positions from the open movie down to the object, and its rooted path.
    std::vector<int> m_aPlace;
    QString m_strPlacePath;
    CBrivoObj* m_pObjectBeingSet = nullptr;
    bool m_bBusy = false;
    bool m_bApplying = false;
};

// The docked "Author Wizard" panel: the wizard definition of the movie itself, with the wizard files
// and every event script, and the switch that keeps wizard scripts from running so that a wizard can be
// opened for editing.
class CAuthorWizardPanel : public CAuthorComponentPanel
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5976,
        IDC_IGNORE_WIZARD_SCRIPT = 3318
    };
    explicit CAuthorWizardPanel(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    QString GetTitle() const override;
    void OnInitDialog() override;
    bool AuthorSelected() override;
    QCheckBox* GetIgnoreScriptBox() const { return m_pIgnore; }

protected:
    void CreatePages(CBrivoObj* pObject) override;

private:
    QCheckBox* m_pIgnore = nullptr;
};

// Hands obj to the authoring panel of the frame that owns it (the wizard panel for the movie root, the
// component panel for anything else) and shows that panel; nothing unless authoring is allowed.
void ShowComponentAuthoring(CBrivoObj* pObject);
