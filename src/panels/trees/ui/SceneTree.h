#pragma once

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

protected:
    void Populate() override;
    bool CanShowObject(CBrivoObj* pObject) const override;
    void InsertChildItems(Item parent, CBrivoObj* pObject, bool bConcealed, Item item, bool bSelect) override;
    void DecorateItem(Item item, Data data) override;
    void OnItemPress(Qt::KeyboardModifiers mods, const QPoint& pt, Item item, Data data, bool bArmRename,
                     int nColumn) override;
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
};
