#pragma once

#include <QTimer>

#include "panels/trees/ui/XTree.h"

class CObject;
class CBrivoObj;

// The tree whose item data are objects: every data-typed operation of CXTree becomes an object-typed
// one, so that subclasses never handle raw item data.
class CObjectTree : public CXTree
{
    Q_OBJECT
public:
    explicit CObjectTree(QWidget* pParent = nullptr)
        : CXTree(pParent)
    {
    }

    CObject* GetSelectedObject() const { return AsObject(GetSelectedData()); }
    CObject* GetItemObject(Item item) const { return AsObject(GetItemData(item)); }
    Item FindObjectItem(const CObject* pObject) const { return FindItem(const_cast<CObject*>(pObject)); }
    Item InsertObjectItem(Item parent, CObject* pObject, bool bSelected, bool bSyncSelection, bool bNotify)
    {
        return InsertDataItem(parent, pObject, bSelected, bSyncSelection, bNotify);
    }
    void RefreshObjectItem(CObject* pObject) { RefreshDataItem(pObject); }
    // Whether a change of the object's children makes this tree stale.
    virtual bool IsAffectedByChildChange(CObject*) const { return true; }

protected:
    static CObject* AsObject(Data data) { return static_cast<CObject*>(data); }

    virtual QString GetObjectText(CObject*) const { return QString(); }
    virtual QString FormatObjectLabel(CObject* pObject, const QString& strText) const
    {
        return CXTree::FormatLabel(pObject, strText);
    }
    virtual CObject* GetParentObject(CObject*) const { return nullptr; }
    virtual QIcon GetObjectImage(CObject*) const { return QIcon(); }
    // The picture of a movie node's kind: its own state picture, the script-and-effect picture for
    // scripts and effects, none for anything else.
    static QIcon GetKindPicture(CObject* pObject);
    static constexpr int kClosedFolderPicture = 562;
    static constexpr int kOpenFolderPicture = 564;
    static constexpr int kScriptEntryPicture = 563;
    virtual bool ShouldShowObject(CObject*) const { return false; }
    virtual bool IsObjectExpanded(CObject*) const { return false; }
    virtual void OnObjectItemInserted(Item, CObject*, Item, bool) {}
    virtual void OnObjectRemoved(CObject*) {}
    virtual bool OnObjectSelected(Item item, CObject* pObject)
    {
        return CXTree::OnItemSelected(item, pObject);
    }
    virtual bool OnObjectToggled(Item item, CObject* pObject) { return CXTree::OnItemToggled(item, pObject); }
    virtual bool OnObjectRangeSelected(Item item, CObject* pObject, Qt::KeyboardModifiers mods)
    {
        return CXTree::OnItemRangeSelected(item, pObject, mods);
    }
    virtual void OnObjectDoubleClick(Item item, CObject*) { CXTree::OnItemDoubleClick(item); }
    virtual void OnObjectExpanded(CObject*, bool) {}
    virtual void RenameObject(CObject*, const QString&) {}

    // The routes from the data-typed operations.
    QString GetDataText(Data data) const override { return GetObjectText(AsObject(data)); }
    QString FormatLabel(Data data, const QString& strText) const override
    {
        return FormatObjectLabel(AsObject(data), strText);
    }
    Data GetParentData(Data data) const override { return GetParentObject(AsObject(data)); }
    QIcon GetDataImage(Data data) const override { return GetObjectImage(AsObject(data)); }
    bool ShouldShowData(Data data) const override { return ShouldShowObject(AsObject(data)); }
    bool IsDataExpanded(Data data) const override { return IsObjectExpanded(AsObject(data)); }
    void OnItemInserted(Item parent, Data data, Item item, bool bSelect) override
    {
        if (data)
        {
            OnObjectItemInserted(parent, AsObject(data), item, bSelect);
        }
    }
    void OnDataRemoved(Data data) override { OnObjectRemoved(AsObject(data)); }
    bool OnItemSelected(Item item, Data data) override { return OnObjectSelected(item, AsObject(data)); }
    bool OnItemToggled(Item item, Data data) override { return OnObjectToggled(item, AsObject(data)); }
    bool OnItemRangeSelected(Item item, Data data, Qt::KeyboardModifiers mods) override
    {
        return OnObjectRangeSelected(item, AsObject(data), mods);
    }
    void OnItemDoubleClick(Item item) override { OnObjectDoubleClick(item, GetItemObject(item)); }
    void OnDataExpanded(Data data, bool bExpanded) override { OnObjectExpanded(AsObject(data), bExpanded); }
    void RenameData(Data data, const QString& strText) override { RenameObject(AsObject(data), strText); }
};

// The object tree whose objects are movie nodes: it shows a node's symbol children as items, keeps
// its selection and the movie's selection in step both ways, renames nodes with one undo step, and
// moves nodes among their siblings by dragging. The object model reaches every live tree through
// the static operations below.
class CBrivoTree : public CObjectTree
{
    Q_OBJECT
public:
    explicit CBrivoTree(QWidget* pParent = nullptr);

    // The row text of a node: its name, or the text of its kind when it has none.
    static QString GetNodeLabel(const CBrivoObj* pObject);
    CBrivoObj* GetShownRoot() const { return m_pShownRoot; }
    CBrivoObj* GetSelectedNode() const;
    CBrivoObj* GetItemNode(Item item) const;
    Item FindNodeItem(const CBrivoObj* pObject) const { return FindObjectItem(AsCObject(pObject)); }
    bool IsOutlineTree() const override { return true; }
    bool CanRenameItem(Item item) const override;
    void SetStale(bool bStale) override;
    void OnDeleteKey() override;
    void OnMoveUp() override;
    void OnMoveDown() override;
    // Moves the parent's selected children by nSteps (negative: toward the head) inside the
    // document's update scope, recording "Reordering with " once per drag.
    void MoveSelectedObjects(int nSteps, CBrivoObj* pParent = nullptr);

    // What the hosting window does with the tree's Delete and arrange keys (the panel's commands).
    void SetCommandSink(std::function<void(int)> fn) { m_fnCommand = std::move(fn); }

    // ---- Notices of the object model, sent to every live tree ----
    static void OnChildrenChanged(CBrivoObj* pObject);
    static void OnObjectExpandedChanged(CBrivoObj* pObject);
    static void OnNodeRemoved(CBrivoObj* pObject);
    static void OnNodeSelected(CBrivoObj* pObject, bool bDeselect);
    static void RefreshTreesShowingObject(CBrivoObj* pObject);
    static void UpdateObjectInAllTrees(CBrivoObj* pObject);

    // The anchor is the node's identity, so that it survives rebuilds.
    Item FindAnchorItem() const override;
    void SetAnchorItem(Item item) override;

protected:
    static CObject* AsCObject(const CBrivoObj* p);
    static CBrivoObj* AsNode(CObject* p);

    // The tree shows the node's movie: no shown root, or the same movie.
    bool ShowsDocumentOf(CBrivoObj* pObject) const;
    bool IsOutsideShownRoot(CBrivoObj* pObject) const;
    void SetShownRoot(CBrivoObj* p);

    QString GetObjectText(CObject* pObject) const override;
    CObject* GetParentObject(CObject* pObject) const override;
    QIcon GetObjectImage(CObject* pObject) const override;
    bool QueryItemBold(Data, Item parent) const override { return parent == nullptr; }
    bool IsObjectExpanded(CObject* pObject) const override;
    void OnObjectItemInserted(Item parent, CObject* pObject, Item item, bool bSelect) override;
    bool OnObjectSelected(Item item, CObject* pObject) override;
    bool OnObjectToggled(Item item, CObject* pObject) override;
    bool OnObjectRangeSelected(Item item, CObject* pObject, Qt::KeyboardModifiers mods) override;
    void OnObjectExpanded(CObject* pObject, bool bExpanded) override;
    void RenameObject(CObject* pObject, const QString& strText) override;
    QString GetEditText(Item item) const override;
    void OnBeginDrag(const QPoint& pt) override;
    void OnEndDrag(const QPoint& pt) override;
    void OnDragMove(const QPoint& pt) override;

    virtual bool CanShowObject(CBrivoObj* pObject) const;
    virtual bool ShouldShowChild(CBrivoObj*, CBrivoObj*) const { return true; }
    // Inserts the item's subtree: the node's symbol children, exposed ones through concealing ones.
    virtual void InsertChildItems(Item parent, CBrivoObj* pObject, bool bConcealed, Item item, bool bSelect);
    // A selection made in the tree is also the stage's: the scene tree repaints the stage.
    virtual void OnTreeSelectionPushed() {}
    void SendCommand(int nId);
    // The rows of the parent's children take its selection.
    void SyncChildSelection(CBrivoObj* pParent);

    void OnAutoScrollTimer();
    static int CountVisibleDescendants(Item item);

    bool m_bReorderUndoPending = false;
    bool m_bSyncing = false;

private:
    CBrivoObj* m_pShownRoot = nullptr;
    const void* m_pShownDocument = nullptr; // the shown root's movie, compared, never followed
    std::function<void(int)> m_fnCommand;
    QTimer m_autoScroll;
};
