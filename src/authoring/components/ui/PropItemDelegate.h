#pragma once

#include <QStyledItemDelegate>

class CProp;
class CPropListCtrl;

// How the Parameters grid draws and edits a row's value by its property item: a colour swatch, a check
// box or push button, a button that opens the value's dialog, links in the name column, and in-place
// editors for typed values (a drop-down list, a spin box, a line or a multi-line edit).
class CPropItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CPropItemDelegate(CPropListCtrl* pGrid);

    // Whether the value is typed or chosen in the row (otherwise a click opens its dialog or toggles it).
    static bool HasInPlaceEditor(const CProp& prop);
    // The text a row keeps for its value (the label of a list value; a multi-line text as it is).
    static QString ValueText(const CProp& prop);
    // The caption with every "\n" (backslash, n) as a line break; the prompt with every "\n" as CR LF.
    static QString NameTooltip(const QString& strCaption);
    static QString ValueTooltip(const CProp& prop);
    // A text shown on one line: leading line breaks dropped, the others as blanks.
    static QString OneLine(const QString& str);
    // The rows a multi-line editor takes.
    static constexpr int kLargeEditRows = 8;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override;
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* pEditor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    const CProp* PropOf(const QModelIndex& index) const;
    void PaintValue(QPainter* pPainter, const QStyleOptionViewItem& option, const CProp& prop) const;
    void PaintName(QPainter* pPainter, const QStyleOptionViewItem& option, const CProp& prop) const;

    CPropListCtrl* m_pGrid;
};
