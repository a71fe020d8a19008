#pragma once

#include <vector>

#include <QString>

#include "panels/base/ui/SubDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class CBrivoObj;
class CBrivoTool;
class CMenuButton;
class CSymbolObj;

// Control ids of the header row every Object panel page shares.
enum : int
{
    IDC_SYMBOL_LIBRARY_MENU = 1040,
    IDC_SYMBOL_NAME = 2042,
    IDC_SYMBOL_ICON = 2102,
    IDC_SYMBOL_LINK = 2596,
    IDC_SYMBOL_TARGET = 2597,
    IDC_SYMBOL_TOOL_NAME = 3141,
};

// Library commands of the header row's menu and link.
enum : int
{
    ID_SYMBOL_BREAK_LINK = 33021,
    ID_SYMBOL_EDIT_LINKED = 33061,
    ID_SYMBOL_ADD_TO_LIBRARY = 34525,
    ID_SYMBOL_LINK_TO_SYMBOL = 34649,
};

// Commands of the main window that every object page adds to its panel menu.
enum : int
{
    ID_SYMBOL_TRACK_AS_MENU = 33073,
    ID_SYMBOL_REMOVE_AUTHORING = 33743,
    ID_SYMBOL_AUTHOR_COMPONENT = 33048,
    ID_SYMBOL_OBJECT_ATTRIBUTES = 33076,
};

// The base of the Object panel's per-kind pages. It owns the header row (the object's icon, its name,
// the Target box, the library link and the library menu button) and the rules by which a page finds
// the object it edits and writes a change to every selected object under one undo step. A derived
// page builds its controls under the header (BuildPage), overrides loading, applying and the state
// copy, and calls the base first.
class CSymbolPage : public CSubDlg
{
    Q_OBJECT
public:
    explicit CSymbolPage(int nTemplateId = 0, QWidget* pParent = nullptr);
    ~CSymbolPage() override;

    // ---- Overrides of the hosted page ----
    bool OnInitDialog() override;
    bool WantsEnabled() const override { return CanEdit(); }
    void LoadFromObject() override;
    bool Apply(bool bUndo) override;
    void CopyFrom(const CSubDlg* pOther) override;
    CBrivoObj* GetObject() const override;
    CBrivoObj* GetEditedSymbol() const override;
    void DoDataExchange(bool bSave) override;
    bool AppendPanelMenuItems(QMenu* pMenu) override { return AppendObjectMenu(pMenu); }
    bool OnPanelMenuCommand(int nId) override;

    // ---- The page's rules ----
    // Adds the object commands of the main window (authoring, attributes, Track as Menu) at the menu's end.
    bool AppendObjectMenu(QMenu* pMenu);
    virtual bool CanEdit() const;
    virtual bool CanAddToLibrary() const { return CanLinkName(m_strName); }
    // A name can make the object a target while it is no library instance.
    virtual bool CanLinkName(const QString& strName) const
    {
        return m_strLinkName.isEmpty() && !strName.isEmpty();
    }
    // Takes the object the page edits from the host (and the options tool).
    virtual void CaptureSelection();
    // Reads the header values from the captured object.
    virtual void UpdateFromObject();
    virtual void Reload() { CSubDlg::LoadFromObject(); }
    virtual bool IsModified() const;
    // Writes the header values to pTarget; answers the first object (replaced when a library link
    // change replaced it).
    virtual CBrivoObj* ApplyToObject(CBrivoObj* pFirst, CBrivoObj* pTarget);
    virtual void SelectObject();
    struct STargets
    {
        CBrivoObj* pObject = nullptr;
        CBrivoObj* pEditedSymbol = nullptr;
        CBrivoObj* pTextToolSettings = nullptr;
        CBrivoObj* pDrawingToolSettings = nullptr;
        bool bToolMode = false;
    };
    virtual STargets GetTargets() const;
    virtual bool IsValidTarget(const CBrivoObj* pObject) const { return pObject != nullptr; }
    virtual CBrivoObj* GetTextToolSettings() const { return nullptr; }
    virtual CBrivoObj* GetDrawingToolSettings() const { return nullptr; }
    // The controls a locked-controls key names ("all", "symbolname", ...).
    virtual void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const;
    virtual bool HasTargetOption() const { return true; }

    // Disables the control groups that the host's locked-controls text names.
    void LockControls();
    // Enables or disables every control of the page but the header row and aExtra.
    void EnableOwnControls(bool bEnable, const std::vector<QWidget*>& aExtra = {});

    // ---- Helpers for derived pages ----
    // The header values as loaded or typed.
    const QString& GetPageName() const { return m_strName; }
    bool GetPageTargetable() const { return m_bTargetable; }
    const QString& GetPageLinkName() const { return m_strLinkName; }
    CBrivoObj* GetCapturedObject() const { return m_pCaptured; }
    CBrivoTool* GetShapeTool() const { return m_pShapeTool; }
    // Collects the selected objects (library instances kept) and answers the owner of an undo step:
    // the container when several objects of the document's selection are selected, else pObject.
    CBrivoObj* CollectSelection(CBrivoObj* pObject, std::vector<CBrivoObj*>& aSelected) const;
    // Records one undo step for a change of the selection: on the container of several selected
    // objects (strWithin and the container's label), else on the object (strFor and its label).
    // Answers the objects to write to, the page's object pObject first, then the others in
    // selection order.
    std::vector<CBrivoObj*> BeginSelectionEdit(const QString& strFor, const QString& strWithin, bool bUndo,
                                               CBrivoObj* pObject);
    // Runs a library command: apply with an undo step, then the main window's command.
    void RunLibraryCommand(int nId);
    // The header's controls.
    QLineEdit* GetNameEdit() const { return m_pNameEdit; }
    QCheckBox* GetTargetBox() const { return m_pTargetBox; }
    QLabel* GetLinkText() const { return m_pLinkText; }
    QLabel* GetToolCaption() const { return m_pToolCaption; }
    CMenuButton* GetLibraryMenuButton() const { return m_pMenuButton; }
    std::vector<QWidget*> GetHeaderControls() const;

protected:
    // Builds the page's own controls under the header row.
    virtual void BuildPage(QVBoxLayout* pBody) { Q_UNUSED(pBody); }
    // Raises the page's smallest size to what its layout needs with the controls now shown (never
    // below its first size): rows shown after the page was built would otherwise be squeezed when
    // the panel is shorter than the page, instead of the panel scrolling.
    void FitMinimumToShownControls();
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    void BuildHeader();
    void OnChangeName(const QString& strText);
    // The Target box may be used: a name, no lock, no moving or colour effects, no instance needed
    // for scripts, and the page offers the option.
    bool IsTargetOptionAvailable(const QString& strName, const STargets& t) const;
    void FillLibraryMenu();

    QLineEdit* m_pNameEdit = nullptr;
    QString m_strName;
    QCheckBox* m_pTargetBox = nullptr;
    bool m_bTargetable = false;
    QString m_strLinkName;
    CMenuButton* m_pMenuButton = nullptr;
    QLabel* m_pIcon = nullptr;
    QLabel* m_pLinkText = nullptr;
    QLabel* m_pToolCaption = nullptr;
    QString m_strToolCaption;
    CBrivoObj* m_pCaptured = nullptr;
    CBrivoTool* m_pShapeTool = nullptr;
    CBrivoTool* m_pTextTool = nullptr;
    int m_nIconId = 0;
};

// Protection tests the pages share.
bool IsInReadonlyParent(const CBrivoObj* pObject);
bool ArePropertiesReadonlyAny(const CBrivoObj* pObject);
