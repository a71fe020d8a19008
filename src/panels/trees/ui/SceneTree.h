#pragma once

#include <functional>

#include <QPersistentModelIndex>

#include "panels/trees/LayoutFlags.h"
#include "panels/trees/ui/ObjectTree.h"

// The tree of the Outline panel: the movie's scenes with their objects (or, while a symbol is edited,
// the edited symbol's content). Each row of an object with drawable content has three flag columns
// at its right end for hidden, locked and outlines only; names are edited in place, rows reordered
// by dragging, and every gesture changes the movie. The component being authored is named in the
// authoring colour while its row is not selected.
class CSceneTree : public CBrivoTree
{
    Q_OBJECT
public:
    // The columns of a row: the label, then the three flag cells.
    enum eColumn
    {
        colLabel = 0,
        colHide = 1,
        colLock = 2,
        colOutline = 3
    };
    // The context menus the tree asks for.
    enum eMenu
    {
        menuMovie = 9075,
        menuObject = 9076,
        menuScene = 9095
    };
    // Makes the context menu nMenuId for the object (null: for the selection or the scene), without the
    // stage's view items when bNoViewItems is set; the menu's items carry their command ids.
    using MenuSource =
        std::function<QMenu*(int nMenuId, CBrivoObj* pObject, bool bNoViewItems, QWidget* pParent)>;
    void SetMenuSource(MenuSource fn) { m_fnMenu = std::move(fn); }
    explicit CSceneTree(QWidget* pParent = nullptr);

    bool AllowsExpandCollapse() const override { return true; }
    bool ShowsItemImages() const override { return true; }
    bool AllowsLabelEdit() const override { return true; }
    bool AllowsDragReorder() const override { return true; }
    bool ExpandChangesDocument() const override { return true; }
    bool StateIconChangesDocument() const override { return true; }
    bool SelectionChangesDocument() const override { return true; }
    bool RenameChangesDocument() const override { return true; }
    bool ReorderChangesDocument() const override { return true; }
    void RemoveItem(Item item) override;
    void RefreshDataItem(Data data) override;
    void OnDeleteKey() override;
    // The menu of the selected object, of the selection, of the scene, or (on no row) of the movie; its
    // command goes where the tree's keys send theirs.
    void OnItemContextMenu(Item item, const QPoint& ptScreen) override;
    // A double click on a flag cell changes nothing: the second click's toggle and the first one's are
    // taken back, and the Object Attributes command is sent instead.
    bool OnColumnDoubleClick(Item item, int nColumn) override;

    // The object is read-only relative to the edited container: its row is grey.
    bool IsObjectGreyed(CBrivoObj* pObject) const;
    // The object is the component being authored (with component authoring allowed).
    static bool IsAuthoredComponent(const CBrivoObj* pObject);
    void OnAuthorPanelChanged() override;
    // The row of the object carries the three flag cells.
    static bool HasFlagCells(CBrivoObj* pObject);
    // A click in a flag column of the object's row: plain, with Ctrl (all objects of the edited
    // container) or with Alt (all others).
    void ToggleFlagColumn(CBrivoObj* pObject, eLayoutFlag nFlag, Qt::KeyboardModifiers mods);
    // The row a library item dragged over the tree would land on, drawn as selected until the drag
    // moves on or ends; null clears it. The selection itself stays.
    void SetDropHighlight(Item item);
    Item GetDropHighlight() const { return itemFromIndex(m_dropHighlight); }

protected:
    void Populate() override;
    bool CanShowObject(CBrivoObj* pObject) const override;
    void InsertChildItems(Item parent, CBrivoObj* pObject, bool bConcealed, Item item, bool bSelect) override;
    void DecorateItem(Item item, Data data) override;
    void OnItemPress(Qt::KeyboardModifiers mods, const QPoint& pt, Item item, Data data, bool bArmRename,
                     int nColumn) override;
    // Ctrl-click: a row under another parent than the selected row's is selected alone, and the edited
    // container, selected alone in its parent, stays as it is.
    bool OnObjectToggled(Item item, CObject* pObject) override;
    void OnObjectExpanded(CObject* pObject, bool bExpanded) override;
    void OnObjectDoubleClick(Item item, CObject* pObject) override;
    void OnTreeSelectionPushed() override;
    QString FormatObjectLabel(CObject* pObject, const QString& strText) const override;
    // Grey and authoring rows are decided as they are drawn: the edited container and the authored
    // component change without the rows.
    void drawRow(QPainter* pPainter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    CBrivoObj* GetActiveContainer() const;
    static bool s_bFilling;
    MenuSource m_fnMenu;
    QPersistentModelIndex m_dropHighlight;
};
