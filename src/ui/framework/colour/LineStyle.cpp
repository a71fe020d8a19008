#include "ui/framework/colour/LineStyle.h"

#include <numeric>
#include <vector>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "foundation/StringTable.h"
#include "ui/framework/colour/StringIds.h"
#include "ui/framework/controls/XStyle.h"

// ---- CLinePreview ----

CLinePreview::CLinePreview(QWidget* pParent)
    : QWidget(pParent)
{
}

void CLinePreview::SetPattern(const QString& str)
{
    m_strPattern = str;
    update();
}

bool CLinePreview::IsDrawn(const QString& strPattern, int n)
{
    return !strPattern.isEmpty() && strPattern[n % strPattern.size()] == u'-';
}

void CLinePreview::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), palette().color(QPalette::Window));
    if (m_strPattern.isEmpty())
    {
        return;
    }
    const int y = (0 + height()) / 2;
    const int nStart = 4, nEnd = width() - 4;
    dc.setPen(palette().color(QPalette::WindowText));
    for (int x = nStart; x < nEnd; ++x)
    {
        if (IsDrawn(m_strPattern, x - nStart))
        {
            dc.drawPoint(x, y);
        }
    }
}

// ---- CLineStyleComboBox ----

namespace
{
class CLineStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pDC, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        CLineStyleComboBox::DrawItem(pDC, opt.rect, index.row(), opt.state & QStyle::State_Selected,
                                     opt.state & QStyle::State_Enabled, false);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(opt, index).expandedTo(QSize(60, 18));
    }
};
} // namespace

CLineStyleComboBox::CLineStyleComboBox(QWidget* pParent)
    : QComboBox(pParent)
{
    for (int i = 0; i <= 8; ++i)
    {
        addItem(i == 0   ? LoadResString(IDS_LINESTYLE_NONE)
                : i == 8 ? LoadResString(IDS_LINESTYLE_CUSTOM)
                         : QString());
    }
    setItemDelegate(new CLineStyleDelegate(this));
}

bool CLineStyleComboBox::IsLineStylePixelDrawn(int nIndex, int n)
{
    // The runs of the system's cosmetic dash styles, which are also the dashes the outline gets.
    static const std::vector<int> kRuns[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const std::vector<int>* pRuns = nullptr;
    switch (nIndex)
    {
    case 1:
        return true;
    case 3:
        return ((n - 1) % 12 + 12) % 12 < 9;
    case 7:
        return n % 2 == 0;
    case 2:
        pRuns = &kRuns[0];
        break;
    case 4:
        pRuns = &kRuns[1];
        break;
    case 5:
        pRuns = &kRuns[2];
        break;
    case 6:
        pRuns = &kRuns[3];
        break;
    default:
        return false;
    }
    const int nPeriod = std::accumulate(pRuns->begin(), pRuns->end(), 0);
    int nAt = n % nPeriod;
    for (size_t i = 0; i < pRuns->size(); ++i)
    {
        if (nAt < (*pRuns)[i])
        {
            return i % 2 == 0;
        }
        nAt -= (*pRuns)[i];
    }
    return false;
}

void CLineStyleComboBox::DrawItem(QPainter* pDC, const QRect& rc, int nIndex, bool bSelected, bool bEnabled,
                                  bool bEditField)
{
    QColor clrText = bEnabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    QColor clrBack = GetSysColor(COLOR_WINDOW);
    if (bSelected)
    {
        clrBack = GetSysColor(COLOR_HIGHLIGHT);
        if (bEnabled)
        {
            clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
    }
    pDC->save();
    pDC->fillRect(rc, clrBack);
    const int t = rc.top(), b = BottomOf(rc), m = (t + b) / 2;
    if (nIndex >= 1 && nIndex <= 7)
    {
        const int x0 = rc.left() + (m - t), x1 = RightOf(rc) - (b - m);
        pDC->setPen(QPen(clrText, 0));
        if (nIndex == 1)
        {
            pDC->drawLine(x0, m, x1, m);
        }
        else
        {
            for (int x = x0; x < x1; ++x)
            {
                if (IsLineStylePixelDrawn(nIndex, x - x0))
                {
                    pDC->drawPoint(x, m);
                }
            }
        }
    }
    else
    {
        pDC->setPen(clrText);
        const QString str = LoadResString(nIndex == 0 ? IDS_LINESTYLE_NONE : IDS_LINESTYLE_CUSTOM);
        const QRect rcText = rc.adjusted(bEditField ? 1 : rc.height() / 2, 0, 0, 0);
        pDC->drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, str);
    }
    pDC->restore();
}

void CLineStyleComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter dc(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    dc.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect rcEdit =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    DrawItem(&dc, rcEdit, currentIndex() < 0 ? 8 : currentIndex(), false, isEnabled(), true);
}

// ---- CLineStyleEdit ----

CLineStyleEdit::CLineStyleEdit(QWidget* pParent)
    : QLineEdit(pParent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

bool CLineStyleEdit::IsAccepted(QChar c)
{
    return c.unicode() <= 32 || c == u'-';
}

void CLineStyleEdit::keyPressEvent(QKeyEvent* pEvent)
{
    const QString str = pEvent->text();
    if (!str.isEmpty() && !IsAccepted(str[0]))
    {
        return; // swallowed
    }
    QLineEdit::keyPressEvent(pEvent);
    update();
}

void CLineStyleEdit::paintEvent(QPaintEvent* pEvent)
{
    QLineEdit::paintEvent(pEvent);
    if (text().isEmpty())
    {
        return;
    }
    // The line beyond the typed pattern shows in the button face colour.
    const QFontMetrics fm(font());
    const int x = contentsRect().left() + textMargins().left() + 2 + fm.horizontalAdvance(text());
    QPainter dc(this);
    if (x < width() - 1)
    {
        dc.fillRect(QRect(x, 1, width() - 1 - x, height() - 2), GetSysColor(COLOR_BTNFACE));
    }
}
