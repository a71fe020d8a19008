#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "panels/base/ui/TextPropPage.h"
#include "panels/trees/ui/PaletteTree.h"
#include "ui/framework/dialogs/XDialog.h"

class CDoublePoint;
class CPicture;
class CSymbolObj;
class QMimeData;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;

// What the preview shows for a row of the components tree.
struct SComponentPreview
{
    enum EKind
    {
        None,   // a folder, or no row
        Image,  // the picture kept beside the component (name.png)
        Movie,  // the preview movie kept beside it (name.swf)
        Default // a component with neither
    };
    EKind eKind = None;
    QString strFile;
};

// The tree of the component files (".bzm") of the components folder, with the program's own components
// merged in. A double click puts the component at the centre of the stage; the context menu opens and
// closes folders, hands a component to the component tool or to the stage, and reloads (also F5).
class CComponentsTree : public CPaletteTree
{
    Q_OBJECT
public:
    enum : int
    {
        IDC = 1309,
        ID_ADD_TO_TOOL = 33716,
        ID_ADD_TO_STAGE = 33721
    };
    explicit CComponentsTree(QWidget* pParent = nullptr);
    ~CComponentsTree() override;

    bool AllowsMultiSelect() const override { return m_bMultiSelect; }
    void SetMultiSelect(bool b) { m_bMultiSelect = b; }
    // Whether a component may be dragged out of the tree (the panel's tree: yes; the modal's: no).
    bool AllowsDragReorder() const override { return m_bDragEnabled; }
    void SetDragEnabled(bool b) { m_bDragEnabled = b; }

    // ---- Dragging a component onto the stage or the outline ----
    // The drag data of a row: the tree and the row's component movie under "BrivoZanth2.Component";
    // null for a folder, an unreadable component or a tree without a movie.
    QMimeData* CreateDragData(Item item);
    // Reads drag data made in this process by a live components tree whose component movie it still
    // holds; false for anything else.
    static bool ReadDragData(const QMimeData* pData, CComponentsTree*& pTree, CDocObj*& pComponent);
    // The drop target's entry points: the component movie inserted into the tree's movie, without a
    // point or with its position at ptTwips; the new movie clip, or null when the component or the
    // movie is missing.
    CSymbolObj* InsertDroppedComponent(CDocObj* pComponent);
    CSymbolObj* InsertDroppedComponentAt(CDocObj* pComponent, const CDoublePoint& ptTwips);

    // The component file of a row; empty for folders.
    static QString FileOf(const QTreeWidgetItem* pItem);
    Item FindFileItem(const QString& strPath) const;
    // The preview of a row, looked for once per component until the tree is reloaded.
    SComponentPreview PreviewOf(const QTreeWidgetItem* pItem);
    // The component's movie, read once per component until the tree is reloaded; null when unreadable.
    CDocObj* GetItemComponentDocument(Item item);
    // Inserts the row's component into the tree's movie at the stage centre; the new movie clip or null.
    CSymbolObj* AddComponentToStage(Item item);
    void AddItemToComponentTool(Item item);
    // The component files of the selected rows, in tree order; folders are skipped.
    QStringList CollectSelectedFiles() const;
    // Scans the components folders again and refills the tree.
    void Reload() override;

    // ---- A chooser of components (the video controls of the Import Video dialog) ----
    // An item "None" first, selected after each fill.
    void SetShowNoneItem(bool b) { m_bNoneItem = b; }
    // At the root only the sub-folders named (exactly) are listed, without the files of the root; an
    // empty filter lists everything.
    void AddSubfolderFilter(const QString& strName) { m_aSubfolderFilter.append(strName); }
    void ClearSubfolderFilter() { m_aSubfolderFilter.clear(); }
    // Fills the tree from the components folder as it was last scanned.
    void FillTree() { RebuildTree(); }
    // The component file and movie of the selected row; empty and null for a folder or "None".
    QString GetSelectedComponentFile() const { return FileOf(GetSelectedItem()); }
    CDocObj* GetSelectedComponentDocument() { return GetItemComponentDocument(GetSelectedItem()); }

    void BuildContextMenu(QMenu& menu, Item hit) override;
    void RunContextCommand(int nCommand, Item hit) override;
    // A double click on a component puts it on the stage.
    void OnItemDoubleClick(Item item) override;

    // Where "Add to Component Tool" hands a component file: the component tool's list (it makes the
    // file its active component). Returns the previous one.
    using ToolSink = std::function<void(const QString&)>;
    static ToolSink SetComponentToolSink(ToolSink fn);

Q_SIGNALS:
    // The selected row changed what the preview shows.
    void PreviewChanged();

protected:
    void Populate() override;
    bool OnItemSelected(Item item, Data data) override;
    void OnDragMove(const QPoint& pt) override;

private:
    bool HoldsComponentDocument(const CDocObj* pComponent) const;

    bool m_bMultiSelect = false;
    bool m_bDragEnabled = true;
    bool m_bNoneItem = false;
    QStringList m_aSubfolderFilter;
    bool m_bInDrag = false;
    std::map<QString, SComponentPreview> m_previews;
    std::map<QString, std::unique_ptr<CDocObj, void (*)(CDocObj*)>> m_documents;
};

// The components tree above the selected component's preview, with a splitter between them: the middle
// part of the Components panel and of "Add Components to Tool". The splitter's place is kept as a part
// of 16384 under "SplitPos" in the profile section of the window that holds it.
class CComponentsPreviewArea : public QWidget
{
    Q_OBJECT
public:
    CComponentsPreviewArea(const QString& strSection, QWidget* pParent);
    ~CComponentsPreviewArea() override;

    CComponentsTree* GetTree() const { return m_pTree; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    // The splitter's place as a fraction of its range.
    double GetSplitRatio() const { return m_dRatio; }
    // What the preview shows now.
    const SComponentPreview& GetShownPreview() const { return m_shown; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowPreview();
    void PlaceSplitter();

    QString m_strSection;
    CComponentsTree* m_pTree = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QStackedWidget* m_pPreviewStack = nullptr;
    CPicture* m_pPicture = nullptr;
    QLabel* m_pDefaultPicture = nullptr;
    SComponentPreview m_shown;
    double m_dRatio = 0.9;
    bool m_bPlacing = false;
};

// The docked "Components" panel: the components tree and its preview.
class CComponentsPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5052,
        IDC_PREVIEW = 3216,
        IDC_SPLITTER = 3217
    };
    explicit CComponentsPage(QWidget* pParent = nullptr);
    ~CComponentsPage() override;

    int GetTemplateId() const override { return IDD; }
    QString GetTitle() const override;
    void OnInitDialog() override;
    void UpdateFromSelection() override;

    CComponentsTree* GetTree() const { return m_pTree; }
    CComponentsPreviewArea* GetPreviewArea() const { return m_pArea; }
    QSplitter* GetSplitter() const { return m_pArea->GetSplitter(); }
    double GetSplitRatio() const { return m_pArea->GetSplitRatio(); }
    const SComponentPreview& GetShownPreview() const { return m_pArea->GetShownPreview(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    CComponentsPreviewArea* m_pArea = nullptr;
    CComponentsTree* m_pTree = nullptr;
    bool m_bNeedsFill = true;
};

// The modal "Add Components to Tool": the components tree, with several rows selectable, above the
// preview of the selected one; OK hands the
// selected component files, in tree order, to the component tool (the last one stays its active
// component). Folders among the selection are skipped. Its window rectangle is kept in the profile, so
// the dialog opens where and as large as it was last left.
class CComponentsPageModal : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5972
    };
    explicit CComponentsPageModal(QWidget* pParent = nullptr);
    CComponentsTree* GetTree() const { return m_pTree; }
    CComponentsPreviewArea* GetPreviewArea() const { return m_pArea; }
    void accept() override;

private:
    CComponentsPreviewArea* m_pArea;
    CComponentsTree* m_pTree;
};
