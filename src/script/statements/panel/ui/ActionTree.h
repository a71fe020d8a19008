#pragma once

#include <QTreeWidget>

class CBrivoObj;

// The Script Outline Tree beside the Script panel's editor: the movie's symbols in their nesting and,
// under each, the events of its script. The selected symbols and events are marked (with no event
// selected, the event at the caret of a symbol selected alone). Choosing an item reports the symbol or
// event; Delete asks for the deletion of the current item's event or object.
class CActionTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CActionTree(QWidget* pParent = nullptr);

    // Lists the movie below pRoot again (nothing for null), keeping the tree's scroll position.
    void FillTree(CBrivoObj* pRoot);
    // The object an item stands for.
    static CBrivoObj* GetItemObject(const QTreeWidgetItem* pItem);
    QTreeWidgetItem* FindItem(const CBrivoObj* pObject) const;

Q_SIGNALS:
    void ObjectChosen(CBrivoObj* pObject);
    // A key asked for one of the main window's commands on the current item's object.
    void CommandRequested(int nCommand);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void AddChildren(QTreeWidgetItem* pParentItem, CBrivoObj* pContainer, bool bConcealed);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* pParentItem, CBrivoObj* pObject, const QString& strText);
};
