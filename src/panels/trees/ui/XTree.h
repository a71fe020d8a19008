#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include "document/DocumentActivityObserver.h"

class CDocObj;

// The tree control of every tree-shaped view of the program: the outline trees, the content library
// tree and the trees of the script and effects panels derive from it. It keeps a multi-selection of
// its own (the control's current item is the caret, held apart), a map from item data to items, a
// nesting update bracket that rebuilds a stale tree once and keeps the scroll position, in-place
// renaming started by a delayed click or F2, keyboard commands, a drag gesture of its own, and,
// for trees that ask for it, the expanded items kept in the profile. Subclasses fill the tree and
// decide what each gesture means through the virtual operations below.
class CXTree : public QTreeWidget, public DocumentActivityObserver
{
    Q_OBJECT
public:
    using Item = QTreeWidgetItem*;
    // Item data: opaque here, an object from CObjectTree on; null means no item.
    using Data = void*;
    // Where a press landed on a row.
    enum eHit
    {
        hitNowhere,
        hitButton, // the expand button
        hitIndent,
        hitIcon,
        hitLabel,
        hitRight, // right of the label
        hitColumn // another column of the row (the flag columns of the outline)
    };

    explicit CXTree(QWidget* pParent = nullptr);
    ~CXTree() override;

    // ---- Document ----
    // The movie the tree shows: the frame's active movie, as the hosting panel tells it.
    virtual CDocObj* GetDocObj() const;
    void SetDocumentSource(std::function<CDocObj*()> fn) { m_fnDocument = std::move(fn); }
    // Another movie made active: the tree rebuilds for it when it showed a different one.
    void OnDocumentActivated(CBrivoDoc*) override { CheckDocument(); }
    // A closed movie's objects are gone: the tree forgets every row at once.
    void OnDocumentClose(CBrivoDoc*) override;

    // ---- What a subclass answers ----
    virtual bool CanRenameItem(Item item) const;
    virtual bool ItemHasChildren(Item item) const { return item && item->childCount() > 0; }
    virtual bool AllowsExpandCollapse() const { return false; }
    virtual bool ShowsItemImages() const { return false; }
    virtual bool AllowsLabelEdit() const { return false; }
    virtual bool DropsEmptyParents() const { return false; }
    virtual bool AllowsDragReorder() const { return false; }
    virtual bool ExpandChangesDocument() const { return false; }
    virtual bool StateIconChangesDocument() const { return false; }
    virtual bool SelectionChangesDocument() const { return false; }
    virtual bool RenameChangesDocument() const { return false; }
    virtual bool ReorderChangesDocument() const { return false; }
    virtual bool RefreshesOnDocumentChange() const { return true; }
    virtual bool AllowsMultiSelect() const { return true; }
    virtual bool RootItemsSelectable() const { return true; }
    virtual bool ShowsContainedObjects() const { return false; }
    bool IsDescendantItem(Item item, Item ancestor) const;
    bool IsRedrawEnabled() const { return m_bRedrawEnabled; }
    bool IsStale() const { return m_bStale; }
    bool IsUpdateIdle() const { return m_nUpdateNesting <= 0; }
    bool IsItemSelected(Item item) const;

    // ---- Selection ----
    virtual void AddToSelection(Item item);
    virtual void SelectRange(Item item, bool bClearFirst);
    virtual void RemoveFromSelection(Item item);
    virtual void ClearSelection();
    virtual void SelectOnly(Item item);
    virtual void ToggleItemSelection(Item item);
    // The caret item when it is selected, else the first selected item in tree order.
    Item GetSelectedItem() const;
    Data GetSelectedData() const;
    const std::vector<Item>& GetSelectionList() const { return m_aSelection; }

    // ---- Items ----
    virtual void SetItemExpanded(Item item, bool bExpanded);
    virtual void SetItemLabel(Item item, const QString& strText);
    virtual void RemoveItem(Item item);
    // Next item in depth-first order; null gives the first item.
    Item GetNextItem(Item item) const;
    Data GetItemData(Item item) const;
    Item FindItem(Data data) const;
    void RemoveChildItems(Item item);
    Item InsertTextItem(Item parent, const QString& strText, int nImage, bool bBold, bool bExpanded,
                        bool bSelect, Data data);
    Item InsertDataItem(Item parent, Data data, bool bSelected, bool bSyncSelection, bool bNotify);
    virtual void RefreshDataItem(Data data);
    Item FindChildByText(Item parent, const QString& strText) const;

    // ---- Refresh and update brackets ----
    virtual void RequestRefresh();
    virtual void Refresh();
    void SetRedrawEnabled(bool b) { m_bRedrawEnabled = b; }
    virtual void SetStale(bool bStale);
    // false opens a bracket, true closes one; the outermost close rebuilds a stale tree once.
    void UpdateBracket(bool bClose);
    void FlushDeferredUpdate();
    // Another movie is shown than the rows were made for (the frame switched movies): the tree
    // rebuilds before it is used, so that no row refers to another movie's objects.
    void CheckDocument();
    bool IsUpdateDeferred() const { return m_bUpdateDeferred; }

    // ---- Expansion states in the profile (section "ExpStates", value named by the control id) ----
    void SetControlId(int nId) { m_nControlId = nId; }
    int GetControlId() const { return m_nControlId; }
    void CollectExpandedStates();
    void SaveExpandedStates();
    bool LoadExpandedStates();
    void RestoreExpandedStates(bool bPersist);
    const QStringList& GetExpansionPaths() const { return m_aExpansionPaths; }
    void ExpandOrCollapseAll(bool bExpand, Item kept, Item scope);

    // ---- Gestures (public so that the hosting panels and the tests reach them) ----
    // A press or a keyboard selection change on the item; answers whether the control's own handling
    // still runs.
    virtual bool OnItemClick(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint& pt,
                             Item item, bool bKeyboard);
    virtual void OnItemDoubleClick(Item item);
    // A double click in another column than the label's; true when it was taken.
    virtual bool OnColumnDoubleClick(Item, int) { return false; }
    virtual void OnItemContextMenu(Item, const QPoint&) {}
    virtual void OnBackgroundContextMenu(const QPoint& ptScreen) { OnItemContextMenu(nullptr, ptScreen); }
    virtual void OnDeleteKey() {}
    virtual void OnMoveUp() {}
    virtual void OnMoveDown() {}
    // The in-place edit of the item ended with the text.
    void EndLabelEdit(Item item, const QString& strText);
    QString EditTextOf(Item item) const { return GetEditText(item); }
    // Starts the in-place edit at once (the rename timer's action).
    void StartRename();
    bool IsRenameTimerActive() const { return m_renameTimer.isActive(); }
    eHit HitTest(const QPoint& pt, Item* pItem) const;

    // ---- Walk over every live tree ----
    static const std::vector<CXTree*>& AllTrees();
    // Drag data that names trees and items by their addresses means something only in the process that
    // wrote it, while another running copy of the program offers its drags under the same formats: the
    // data carries this value, drawn once per process, and a drop believes only data that carries ours.
    static quint64 ProcessDragToken();
    static void InvalidateAllTrees();
    static void InvalidateAllTreesExceptOutline();
    static void BeginUpdateAllTrees();
    static void EndUpdateAllTrees();
    static void ResetAllTrees();
    // The outline trees (CBrivoTree) answer true: they are spared by the "except outline" walk.
    virtual bool IsOutlineTree() const { return false; }

protected:
    // ---- Data-typed operations the object trees route to objects ----
    virtual void OnLabelEdited(Item item, const QString& strText);
    virtual void RenameData(Data, const QString&) {}
    virtual void OnItemExpandedByUser(Item item, bool bExpanded);
    virtual void OnDataExpanded(Data, bool) {}
    virtual void Populate() {}
    virtual Data GetParentData(Data) const { return nullptr; }
    virtual QString GetDataText(Data) const { return QString(); }
    virtual QIcon GetDataImage(Data) const { return QIcon(); }
    virtual bool QueryItemBold(Data, Item parent) const { return parent == nullptr; }
    virtual bool QueryItemExpanded(Data data, Item) const
    {
        return !AllowsExpandCollapse() || IsDataExpanded(data);
    }
    virtual bool ShouldShowData(Data) const { return true; }
    virtual bool IsDataExpanded(Data) const { return false; }
    virtual QString FormatLabel(Data data, const QString& strText) const;
    QString FormatItemLabel(Item item, const QString& strText) const;
    virtual void RebuildTree();
    virtual void OnBeginUpdate() {}
    virtual void OnItemInserted(Item, Data, Item, bool) {}
    virtual void ForgetData(Data data);
    virtual void OnDataRemoved(Data) {}
    virtual void EditItemLabel(Item item);
    // Shows the item's look that depends on its data (fonts, colours); the rows are drawn by Qt.
    virtual void DecorateItem(Item, Data) {}
    virtual bool OnItemSelected(Item item, Data data);
    virtual bool OnItemToggled(Item item, Data data);
    virtual bool OnItemRangeSelected(Item item, Data data, Qt::KeyboardModifiers mods);
    virtual bool OnItemAltClicked(Item item, Data data) { return OnItemSelected(item, data); }
    virtual void OnItemPress(Qt::KeyboardModifiers mods, const QPoint& pt, Item item, Data data,
                             bool bArmRename, int nColumn);
    virtual void OnStateIconClick(Item, Data) {}
    virtual void OnBeginDrag(const QPoint&) { m_bDragArmed = true; }
    virtual void OnEndDrag(const QPoint& pt);
    virtual void OnDragMove(const QPoint&) {}
    virtual void OnDestroyItems();
    // The anchor of range selection: the item's data and 0 here; subclasses store an identity.
    virtual Item FindAnchorItem() const;
    virtual void SetAnchorItem(Item item);
    // The text the in-place edit starts with: the label without its decoration.
    virtual QString GetEditText(Item item) const;

    // ---- Qt events ----
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

    // The rows' item data role.
    static constexpr int kDataRole = Qt::UserRole + 1;
    QPoint m_ptPress;
    bool m_bDragArmed = false;
    bool m_bRestoring = false;
    bool m_bRescroll = true;
    quint64 m_anchorKey = 0;
    std::unordered_map<Data, Item> m_dataMap;
    std::vector<Item> m_aSelection;

private:
    // A folder just opened shows as many of its entries as the view holds, the folder itself kept in
    // sight.
    void ShowOpenedChildren(Item item);
    void SetItemSelectedState(Item item, bool bSelected);
    void OnQtItemExpanded(Item item, bool bExpanded);
    void RunRebuildWork();
    QWidget* FindHostingPanel() const;

    std::function<CDocObj*()> m_fnDocument;
    const CDocObj* m_pBuiltDocument = nullptr; // compared, never followed
    QStringList m_aExpansionPaths;
    QString m_strFirstVisibleLabel;
    bool m_bRedrawEnabled = true;
    bool m_bStale = true;
    int m_nUpdateNesting = 0;
    int m_nSavedHorizontal = -1;
    int m_nSavedVertical = -1;
    bool m_bPersistExpansion = false;
    bool m_bUpdateDeferred = false;
    bool m_bForceFlush = false;
    bool m_bFocusClick = false;
    bool m_bSettingQtSelection = false;
    bool m_bPressPending = false; // a press on a selected item may become a drag
    bool m_bDragging = false;
    int m_nControlId = 0;
    QTimer m_renameTimer;
};
