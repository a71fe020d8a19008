#include "authoring/components/ui/PropItemDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>

#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/PropListCtrl.h"
#include "authoring/components/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "model/ComponentDefinition.h"

namespace
{
// The link colour of documentation rows and the background of rows that hold no value.
const QColor kLinkColour(79, 80, 255);
const QColor kNoValueBackground(240, 240, 240);
constexpr int kTextInset = 4;
constexpr int kLinkFontScale = 9; // tenths of the grid's font

bool IsClickButton(const CProp& prop)
{
    return prop.Has(CProp::PF_FILE_LIST) || prop.Has(CProp::PF_SINGLE_FILE) || prop.Has(CProp::PF_FOLDER) ||
           prop.Has(CProp::PF_OBJECT_PROPERTIES);
}
} // namespace

CPropItemDelegate::CPropItemDelegate(CPropListCtrl* pGrid)
    : QStyledItemDelegate(pGrid)
    , m_pGrid(pGrid)
{
}

bool CPropItemDelegate::HasInPlaceEditor(const CProp& prop)
{
    if (prop.IsGroup() || !PropertyTypeHasValue(prop.GetType()) || !prop.HasEditableValue())
    {
        return false;
    }
    return !prop.Has(CProp::PF_COLOR) && !IsClickButton(prop) && !prop.Has(CProp::PF_POPUP_EDIT) &&
           !prop.IsBooleanButton();
}

QString CPropItemDelegate::ValueText(const CProp& prop)
{
    if (IsClickButton(prop))
    {
        return prop.GetButtonText();
    }
    if (prop.IsBooleanButton())
    {
        return prop.GetControlParams();
    }
    return prop.FormatValueText();
}

QString CPropItemDelegate::NameTooltip(const QString& strCaption)
{
    return QString(strCaption).replace(QLatin1String("\\n"), QStringLiteral("\n"));
}

QString CPropItemDelegate::ValueTooltip(const CProp& prop)
{
    return QString(prop.GetDescription()).replace(QLatin1String("\\n"), QStringLiteral("\r\n"));
}

QString CPropItemDelegate::OneLine(const QString& str)
{
    QString s = str;
    while (s.startsWith(u'\r') || s.startsWith(u'\n'))
    {
        s.remove(0, 1);
    }
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

const CProp* CPropItemDelegate::PropOf(const QModelIndex& index) const
{
    return m_pGrid->GetProp(m_pGrid->itemFromIndex(index));
}

// ---- Drawing ----

void CPropItemDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const CProp* pProp = PropOf(index);
    if (!pProp)
    {
        QStyledItemDelegate::paint(pPainter, option, index);
        return;
    }
    // The view hands every row the same option, whose index may still be another row's (a group row
    // above, say); the row drawn is the one given here.
    QStyleOptionViewItem one = option;
    one.index = index;
    if (index.column() == 0)
    {
        PaintName(pPainter, one, *pProp);
        return;
    }
    PaintValue(pPainter, one, *pProp);
}

void CPropItemDelegate::PaintName(QPainter* pPainter, const QStyleOptionViewItem& option,
                                  const CProp& prop) const
{
    const bool bLink = prop.Has(CProp::PF_URL) || prop.Has(CProp::PF_LOCAL_FILE);
    if (!bLink && !prop.Has(CProp::PF_STATIC_TEXT))
    {
        QStyledItemDelegate::paint(pPainter, option, option.index);
        return;
    }
    pPainter->save();
    const bool bSelected = option.state & QStyle::State_Selected;
    pPainter->fillRect(option.rect, bSelected ? option.palette.highlight() : QBrush(kNoValueBackground));
    QFont font = option.font;
    if (bLink)
    {
        font.setPointSizeF(font.pointSizeF() * kLinkFontScale / 10.0);
        font.setUnderline(true);
        pPainter->setPen(bSelected ? option.palette.highlightedText().color() : kLinkColour);
    }
    pPainter->setFont(font);
    const QRect rc = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
    pPainter->drawText(rc, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(font).elidedText(prop.GetCaption(), Qt::ElideRight, rc.width()));
    pPainter->restore();
}

void CPropItemDelegate::PaintValue(QPainter* pPainter, const QStyleOptionViewItem& option,
                                   const CProp& prop) const
{
    QStyle* pStyle = option.widget ? option.widget->style() : QApplication::style();
    const QRect rc = option.rect;
    if (prop.Has(CProp::PF_COLOR))
    {
        pPainter->save();
        pPainter->fillRect(rc, option.palette.base());
        const QRect rcSwatch(rc.left() + 1, rc.top() + 1, rc.height() - 2, rc.height() - 2);
        const uint32_t nArgb = prop.GetColor();
        pPainter->fillRect(rcSwatch, Qt::white);
        pPainter->fillRect(rcSwatch, QColor::fromRgba(nArgb));
        pPainter->setPen(option.palette.color(QPalette::Shadow));
        pPainter->drawRect(rcSwatch.adjusted(0, 0, -1, -1));
        pPainter->setPen(option.palette.color(QPalette::Text));
        pPainter->drawText(rc.adjusted(rc.height() + kTextInset, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           prop.FormatValueText());
        pPainter->restore();
        return;
    }
    if (IsClickButton(prop) || (prop.IsBooleanButton() && prop.GetControl() == pcPushbutton))
    {
        QStyleOptionButton button;
        button.rect = rc;
        button.palette = option.palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (prop.IsBooleanButton() && prop.GetValue().toBool())
        {
            button.state = QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
        }
        button.text =
            option.fontMetrics.elidedText(ValueText(prop), Qt::ElideRight, rc.width() - 2 * kTextInset);
        pStyle->drawControl(QStyle::CE_PushButton, &button, pPainter, option.widget);
        return;
    }
    if (prop.Has(CProp::PF_LARGE_EDIT) || prop.Has(CProp::PF_POPUP_EDIT))
    {
        QStyleOptionViewItem one = option;
        initStyleOption(&one, option.index);
        one.text = OneLine(ValueText(prop));
        pStyle->drawControl(QStyle::CE_ItemViewItem, &one, pPainter, option.widget);
        return;
    }
    QStyledItemDelegate::paint(pPainter, option, option.index);
}

// ---- Editing ----

QWidget* CPropItemDelegate::createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const CProp* pProp = PropOf(index);
    if (!pProp || index.column() != 1 || !HasInPlaceEditor(*pProp))
    {
        return nullptr;
    }
    if (pProp->Has(CProp::PF_LIST))
    {
        auto* pCombo = new QComboBox(pParent);
        pCombo->setEditable(pProp->AllowsEdit());
        if (pProp->GetType() == ptBoolean)
        {
            pCombo->addItems({LoadResString(IDS_PROP_TRUE), LoadResString(IDS_PROP_FALSE)});
        }
        else
        {
            pCombo->addItems(pProp->GetOptions());
        }
        return pCombo;
    }
    if (pProp->Has(CProp::PF_SPIN))
    {
        auto* pSpin = new QSpinBox(pParent);
        pSpin->setRange(pProp->GetMinimum(), pProp->GetMaximum());
        pSpin->setSingleStep(pProp->GetSpinStep());
        return pSpin;
    }
    if (pProp->Has(CProp::PF_LARGE_EDIT))
    {
        return new QPlainTextEdit(pParent);
    }
    return QStyledItemDelegate::createEditor(pParent, option, index);
}

void CPropItemDelegate::setEditorData(QWidget* pEditor, const QModelIndex& index) const
{
    const CProp* pProp = PropOf(index);
    if (!pProp)
    {
        return;
    }
    if (auto* pCombo = qobject_cast<QComboBox*>(pEditor))
    {
        pCombo->setCurrentText(ValueText(*pProp));
    }
    else if (auto* pSpin = qobject_cast<QSpinBox*>(pEditor))
    {
        pSpin->setValue(pProp->GetValue().toInt());
    }
    else if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pEditor))
    {
        pEdit->setPlainText(pProp->GetValue().toString());
    }
    else
    {
        QStyledItemDelegate::setEditorData(pEditor, index);
    }
}

void CPropItemDelegate::setModelData(QWidget* pEditor, QAbstractItemModel* pModel,
                                     const QModelIndex& index) const
{
    // The text goes into the row; the grid turns it into the item's value.
    if (auto* pCombo = qobject_cast<QComboBox*>(pEditor))
    {
        pModel->setData(index, pCombo->currentText());
    }
    else if (auto* pSpin = qobject_cast<QSpinBox*>(pEditor))
    {
        pModel->setData(index, QString::number(pSpin->value()));
    }
    else if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pEditor))
    {
        pModel->setData(index, pEdit->toPlainText());
    }
    else
    {
        QStyledItemDelegate::setModelData(pEditor, pModel, index);
    }
}

void CPropItemDelegate::updateEditorGeometry(QWidget* pEditor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    if (qobject_cast<QPlainTextEdit*>(pEditor))
    {
        // Eight rows, kept inside the grid.
        QRect rc = option.rect;
        rc.setHeight(option.rect.height() * kLargeEditRows);
        const int nBottom = m_pGrid->viewport()->height();
        if (rc.bottom() > nBottom)
        {
            rc.moveBottom(nBottom);
        }
        rc.moveTop(std::max(rc.top(), 0));
        pEditor->setGeometry(rc);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(pEditor, option, index);
}
