#pragma once

#include <QTreeWidget>

class CBrivoObj;

// The Script Outline Tree beside the Script panel's editor: the movie's symbols in their nesting and,
// under each, the events of its script. The selected symbols and events are marked (with no event
// selected, the event at the caret of a symbol selected alone). Choosing an item reports the symbol or
// event. The keys act on the current item: copy, cut and delete ask for the main window's commands on
// its event or object, Ctrl+A selects all events of its symbol, Tab leaves the tree, Ctrl+Up and
// Ctrl+Down move the selected objects forward and backward; a key that moves the current item chooses
// the new one.
class CActionTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CActionTree(QWidget* pParent = nullptr);

    // What a key pressed in the tree asks for, with pCurrent the current item's object (or null).
    struct SKeyAction
    {
        enum EKind
        {
            PASS,              // not the tree's: the main window's shortcuts, then the tree's own moves
            COMMAND,           // the main window's command nCommand
            SELECT_ALL_EVENTS, // all events of the current event's symbol
            LEAVE              // the keyboard goes to the panel
        };
        EKind kind = PASS;
        int nCommand = 0;
    };
    static SKeyAction MapKey(int nKey, Qt::KeyboardModifiers mods, CBrivoObj* pCurrent);

    // Lists the movie below pRoot again (nothing for null), keeping the tree's scroll position.
    void FillTree(CBrivoObj* pRoot);
    // The object an item stands for.
    static CBrivoObj* GetItemObject(const QTreeWidgetItem* pItem);
    QTreeWidgetItem* FindItem(const CBrivoObj* pObject) const;

Q_SIGNALS:
    void ObjectChosen(CBrivoObj* pObject);
    // A key asked for one of the main window's commands on the current item's object.
    void CommandRequested(int nCommand);
    // Ctrl+A on an event: all events of its symbol.
    void AllEventsRequested(CBrivoObj* pEvent);
    // Tab: the keyboard leaves the tree for the panel.
    void LeaveRequested();

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void AddChildren(QTreeWidgetItem* pParentItem, CBrivoObj* pContainer, bool bConcealed);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* pParentItem, CBrivoObj* pObject, const QString& strText);
};
