#pragma once

#include <functional>
#include <vector>

#include <QTreeWidget>

class CBrivoObj;

// The grid of the Parameters panel: one row per component parameter (group rows hold the rows that
// follow them), the name and the value; values are edited in place.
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
    // Refills the grid from the symbol's parameters: rebuilt when the set of parameters changed,
    // otherwise updated in place so that the selection survives. Skipped while a fill runs.
    void Fill(CBrivoObj* pSymbol);
    // The row of parameter nIndex, null when none.
    QTreeWidgetItem* FindParameterItem(int nIndex) const;
    // The parameter index of a row (-1 for none).
    static int ParameterIndexOf(const QTreeWidgetItem* pItem);
    // The value a row shows, typed by the parameter's kind.
    static QVariant ItemValue(const QTreeWidgetItem* pItem);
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

    // The object whose component definition describes the symbol's parameters: the symbol's library
    // item, then the symbol and its parents, up to the first with a definition.
    static CBrivoObj* FindDefinitionOwner(CBrivoObj* pSymbol);
    // Parameters can be edited: no library instance, no read-only parameters, a parameter table.
    static bool CanEditParameters(CBrivoObj* pSymbol);

protected:
    // Tab and Shift+Tab go round the parameter rows, editing each; F4 opens the current row's editor.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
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
    void SetItemValue(QTreeWidgetItem* pItem, int nType, const QVariant& value);
    std::vector<QTreeWidgetItem*> m_aItems; // by parameter index
    QString m_strWidthName;
    bool m_bFilling = false;
    bool m_bWidthChosen = false;
    bool m_bLayingOut = false;
};
