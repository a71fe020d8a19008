#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QTreeWidget>

class CBrivoObj;
class CProp;

// The grid of the Parameters panel: one row per component parameter (group rows hold the rows that
// follow them), the name and the value. Each row's property item (CProp) decides how its value is
// shown and edited: typed, chosen from a list, spun, ticked, or chosen in the dialog a click on the
// value opens (colour, file, files, folder, text). A value changed either way is the row's change
// (itemChanged) for the panel to apply.
class CPropListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    enum : int
    {
        IDC = 2145
    };
    // strWidthName: the value of the profile section "Settings" that keeps the name column's width.
    explicit CPropListCtrl(QWidget* pParent = nullptr,
                           const QString& strWidthName = QStringLiteral("PPColWid"));
    ~CPropListCtrl() override;
    // Refills the grid from the symbol's parameters: rebuilt when the set of parameters changed,
    // otherwise updated in place so that the selection survives. Skipped while a fill runs.
    void Fill(CBrivoObj* pSymbol);
    // The row of parameter nIndex, null when none.
    QTreeWidgetItem* FindParameterItem(int nIndex) const;
    // The parameter index of a row (-1 for none).
    static int ParameterIndexOf(const QTreeWidgetItem* pItem);
    // The value a row holds, typed by the parameter's kind.
    QVariant ItemValue(const QTreeWidgetItem* pItem) const;
    // The property item of a row (null for a group or a row without one).
    CProp* GetProp(const QTreeWidgetItem* pItem) const;
    // A click on a row's value: the dialog, check or link of its kind; true when one was handled.
    bool HandleValueClick(QTreeWidgetItem* pItem, const QPoint& ptViewport);
    bool HandleNameClick(QTreeWidgetItem* pItem);
    // Writes the property item's value into its row, which announces the change.
    void UpdateItem(QTreeWidgetItem* pItem);
    bool IsFilling() const { return m_bFilling; }
    // Whether a row's in-place editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // The name column's width as the user last dragged it ("Settings"\"PPColWid", or the grid's own
    // value); 0 when never.
    static int StoredColumnWidth(const QString& strWidthName = QStringLiteral("PPColWid"));
    bool IsColumnWidthChosen() const { return m_bWidthChosen; }
    // The parameter rows in the order the grid shows them (group rows left out).
    std::vector<QTreeWidgetItem*> ValueRows() const;
    // Whether the grid's values (and the open state of its group rows) differ from pEdited's parameters.
    bool DiffersFrom(CBrivoObj* pEdited) const;
    // Writes the grid's values, read as the rows of pEdited's parameters, into pTarget's parameters.
    void WriteTo(CBrivoObj* pEdited, CBrivoObj* pTarget) const;
    // Remembers in pSymbol whether a group row is open, as the row now shows it; false when the row is no
    // group of pSymbol's parameters.
    bool StoreGroupState(CBrivoObj* pSymbol, const QTreeWidgetItem* pItem) const;

    // The object whose component definition describes the symbol's parameters: the symbol's library
    // item, then the symbol and its parents, up to the first with a definition.
    static CBrivoObj* FindDefinitionOwner(CBrivoObj* pSymbol);
    // Parameters can be edited: no library instance, no read-only parameters, a parameter table.
    static bool CanEditParameters(CBrivoObj* pSymbol);

Q_SIGNALS:
    // A click on the value of an "Object Properties" row: the grid's owner opens the object form for the
    // objects the row names, with its top-left corner at ptScreen (the value column's corner).
    void objectPropertiesRequested(const QPoint& ptScreen, QTreeWidgetItem* pItem);

protected:
    // Tab and Shift+Tab go round the parameter rows, editing each; F4 opens the current row's editor.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // F4 without modifiers on a row whose value edits in place.
    bool IsF4OnEditableRow(const QKeyEvent* e) const;
    // A parameter row of the grid (groups and rows with values).
    struct SRow
    {
        int nIndex = 0;
        int nType = 0;
        QString strName;
        QTreeWidgetItem* pItem = nullptr;
    };
    // Runs fn on each row of the edited symbol's parameters until it answers false.
    void ForEachRow(CBrivoObj* pEdited, const std::function<bool(const SRow&)>& fn) const;
    void LayOutColumns();
    void OnColumnResized(int nSection, int nOld, int nNew);
    void Rebuild(CBrivoObj* pOwner, CBrivoObj* pSymbol);
    void SetItemFlags(QTreeWidgetItem* pItem, const CProp& prop);
    // A row's text, check or value edited from outside (the in-place editor): the item follows it.
    void OnItemEdited(QTreeWidgetItem* pItem, int nColumn);
    std::vector<QTreeWidgetItem*> m_aItems;       // by parameter index
    std::vector<std::unique_ptr<CProp>> m_aProps; // by parameter index; null without an item
    bool m_bUpdating = false;
    bool m_bClicking = false;
    QString m_strWidthName;
    bool m_bFilling = false;
    bool m_bWidthChosen = false;
    bool m_bLayingOut = false;
};
