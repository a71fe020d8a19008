#include "text/ui/FontCombo.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include "text/GlyphCache.h"
#include "ui/framework/controls/TipWnd.h"

namespace
{
// Where an entry's text starts, right of its kind mark.
constexpr int kTextIndent = 17;
// What the edit part shows while no face is selected.
const char* const kNoFace = "---";

// Draws an entry: the mark of its kind (none for the device-font aliases), its face name, and under the
// last entry of the recent section two lines across the list.
class CFontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(CFontCombo::kItemHeight, option.fontMetrics.height() + 2));
        return size;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool bSelected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.color(bSelected ? QPalette::Highlight : QPalette::Base));
        const QColor clrText = option.palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text);
        const QRect rcMark(option.rect.left() + 2, option.rect.top() + 1, 13, option.rect.height() - 2);
        DrawKindMark(*p, rcMark, index.data(CFontCombo::kKindRole).toInt(), clrText);
        p->setPen(clrText);
        p->setFont(option.font);
        const QRect rcText = option.rect.adjusted(kTextIndent, 0, 0, 0);
        p->drawText(rcText, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, index.data().toString());
        const QModelIndex next = index.sibling(index.row() + 1, 0);
        if (index.data(CFontCombo::kRecentRole).toInt() == 1 &&
            (!next.isValid() || next.data(CFontCombo::kRecentRole).toInt() != 1))
        {
            const int y = option.rect.bottom() - 2;
            p->setPen(option.palette.color(QPalette::Text));
            p->drawLine(option.rect.left(), y - 2, option.rect.right(), y - 2);
            p->drawLine(option.rect.left(), y, option.rect.right(), y);
        }
        if (option.state & QStyle::State_HasFocus)
        {
            p->setPen(QPen(clrText, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    // TrueType faces show a double "T", other outline faces an "a" in a ring.
    static void DrawKindMark(QPainter& p, const QRect& rc, int nKind, const QColor& clr)
    {
        if (nKind == FONT_KIND_ALIAS)
        {
            return;
        }
        p.save();
        QFont font = p.font();
        font.setPixelSize(std::max(8, rc.height() - 2));
        font.setBold(true);
        p.setFont(font);
        if (nKind == FONT_KIND_TRUETYPE)
        {
            p.setPen(QColor(128, 128, 128));
            p.drawText(rc.translated(-2, -1), Qt::AlignCenter, QStringLiteral("T"));
            p.setPen(clr);
            p.drawText(rc.translated(1, 1), Qt::AlignCenter, QStringLiteral("T"));
        }
        else
        {
            p.setPen(clr);
            p.drawEllipse(rc.adjusted(1, 1, -1, -1));
            p.drawText(rc, Qt::AlignCenter, QStringLiteral("a"));
        }
        p.restore();
    }
};
} // namespace

CFontCombo::CFontCombo(QWidget* pParent)
    : QComboBox(pParent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A typed name stays as typed until the field is left (no completion into another face).
    setCompleter(nullptr);
    setItemDelegate(new CFontItemDelegate(this));
    setMaxVisibleItems(20);
    m_previewTimer.setInterval(kPreviewIntervalMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &CFontCombo::UpdatePreview);
    connect(this, qOverload<int>(&QComboBox::activated), this, &CFontCombo::PickEntry);
}

CFontCombo::~CFontCombo() = default;

void CFontCombo::InitFontList()
{
    // Asked of fontconfig once a run: every text page and tool pane fills a combo from it.
    static const CFontTable s_table = BuildFontTable(GetInstalledFontFamilies());
    InitFontList(s_table);
}

void CFontCombo::InitFontList(const CFontTable& table)
{
    const QSignalBlocker block(this);
    clear();
    m_table = table;
    // The table's keys are the lower-cased faces: the list below the recent section is in alphabetical
    // order whatever the case.
    for (const auto& [strKey, entry] : m_table)
    {
        addItem(entry.strFace);
        setItemData(count() - 1, entry.nKind, kKindRole);
    }
    QStringList aKept;
    for (const QString& strFace : m_aRecent)
    {
        if (GetKind(strFace) >= 0 && aKept.size() < kMaxRecent)
        {
            aKept.push_back(strFace);
        }
    }
    m_aRecent = aKept;
    for (int i = int(m_aRecent.size()) - 1; i >= 0; --i)
    {
        InsertRecentItem(m_aRecent[i]);
    }
    const QString strFace =
        m_strCurrent.isEmpty() || GetKind(m_strCurrent) < 0 ? GetFallbackFaceName() : m_strCurrent;
    m_strCurrent.clear();
    SelectFontName(strFace);
    // The open list is as wide as its widest face, with room for the marks and the scroll bar.
    int nWidest = 0;
    for (int i = 0; i < count(); ++i)
    {
        nWidest = std::max(nWidest, fontMetrics().horizontalAdvance(itemText(i)));
    }
    const int nFrame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int nScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view()->setMinimumWidth(nWidest + nFrame + nScroll + fontMetrics().averageCharWidth() + kTextIndent);
}

int CFontCombo::GetKind(const QString& strFace) const
{
    const auto it = m_table.find(strFace.toLower());
    return it == m_table.end() ? -1 : it->second.nKind;
}

int CFontCombo::GetRecentCount() const
{
    int n = 0;
    while (n < count() && itemData(n, kRecentRole).toInt() == 1)
    {
        ++n;
    }
    return n;
}

void CFontCombo::InsertRecentItem(const QString& strFace)
{
    const QSignalBlocker block(this);
    insertItem(0, m_table.at(strFace.toLower()).strFace);
    setItemData(0, 1, kRecentRole);
    setItemData(0, GetKind(strFace), kKindRole);
}

int CFontCombo::FindMainEntry(const QString& strName) const
{
    const int nFirst = findText(strName, Qt::MatchFixedString);
    if (nFirst < 0)
    {
        return -1;
    }
    // The same face further down is its entry in the main list, which is preferred to the recent copy.
    for (int i = nFirst + 1; i < count(); ++i)
    {
        if (itemText(i).compare(strName, Qt::CaseInsensitive) == 0)
        {
            return i;
        }
    }
    return nFirst;
}

void CFontCombo::SetEditToCurrent()
{
    const QSignalBlocker block(this);
    if (m_strCurrent.isEmpty())
    {
        setCurrentIndex(-1);
        setEditText(QLatin1String(kNoFace));
        return;
    }
    setCurrentIndex(FindMainEntry(m_strCurrent));
}

void CFontCombo::SelectFontName(const QString& strName)
{
    if (!strName.isEmpty() && currentIndex() >= 0 && currentText() == strName)
    {
        return;
    }
    if (strName.isEmpty())
    {
        m_strCurrent.clear();
    }
    else
    {
        int i = FindMainEntry(strName);
        if (i < 0)
        {
            i = FindMainEntry(GetFallbackFaceName());
        }
        m_strCurrent = i >= 0 ? itemText(i) : QString();
    }
    SetEditToCurrent();
    m_strPrevious = currentText();
}

QString CFontCombo::GetFontName()
{
    const QString strText = currentText();
    if (strText.isEmpty())
    {
        return QString();
    }
    const int i = FindMainEntry(strText);
    if (i >= 0)
    {
        const QSignalBlocker block(this);
        setCurrentIndex(i);
        return itemText(i);
    }
    return count() > 0 ? itemText(0) : QString();
}

void CFontCombo::Validate()
{
    const QString strText = currentText();
    if (strText.isEmpty() || strText == QLatin1String(kNoFace))
    {
        return;
    }
    const int i = FindMainEntry(strText);
    if (i < 0)
    {
        // Not a face this system has: the face shown before stays.
        const QSignalBlocker block(this);
        setEditText(m_strPrevious);
        const int nPrevious = FindMainEntry(m_strPrevious);
        if (nPrevious >= 0)
        {
            setCurrentIndex(nPrevious);
        }
        return;
    }
    m_strCurrent = itemText(i);
    SetEditToCurrent();
    // No PostScript warning: the Adobe Type Manager fault it was about belonged to old Windows systems.
}

void CFontCombo::AddRecentFont(const QString& strName)
{
    if (GetKind(strName) < 0)
    {
        return;
    }
    const QString strFace = m_table.at(strName.toLower()).strFace;
    const int nRecent = int(m_aRecent.indexOf(strFace));
    {
        const QSignalBlocker block(this);
        if (nRecent >= 0)
        {
            removeItem(nRecent);
            m_aRecent.removeAt(nRecent);
        }
        InsertRecentItem(strFace);
        m_aRecent.push_front(strFace);
        // A seventh recent face pushes the oldest out of the section; its main entry stays.
        if (count() > kMaxRecent && itemData(kMaxRecent, kRecentRole).toInt() == 1)
        {
            removeItem(kMaxRecent);
            m_aRecent.removeAt(kMaxRecent);
        }
        setCurrentIndex(0);
    }
    m_strCurrent = strFace;
    m_strPrevious = strFace;
}

// ---- The open list ----

void CFontCombo::showPopup()
{
    m_bPopupOpen = true;
    QComboBox::showPopup();
    if (currentIndex() >= 0)
    {
        view()->scrollTo(model()->index(currentIndex(), 0), QAbstractItemView::PositionAtCenter);
    }
    m_previewTimer.start();
}

void CFontCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_bPopupOpen)
    {
        return;
    }
    m_bPopupOpen = false;
    m_previewTimer.stop();
    if (m_pPreview)
    {
        m_pPreview->hide();
    }
    // A pick arrives after the list has closed (PickEntry); without one the typed text is checked.
    Validate();
}

void CFontCombo::PickEntry(int nIndex)
{
    if (nIndex < 0 || nIndex >= count())
    {
        return;
    }
    AddRecentFont(itemText(nIndex));
    Q_EMIT FacePicked(m_strCurrent);
}

void CFontCombo::UpdatePreview()
{
    QAbstractItemView* pList = view();
    const QModelIndex index = pList->currentIndex();
    if (!m_bPopupOpen || !index.isValid())
    {
        return;
    }
    if (!m_pPreview)
    {
        m_pPreview = new CTipWnd(this);
    }
    // The window was hidden when the list last closed; a sample of the same face does not show it again.
    if (m_pPreview->isHidden() && !m_pPreview->GetFace().isEmpty())
    {
        m_pPreview->show();
    }
    const QRect rcList(pList->mapToGlobal(QPoint(0, 0)), pList->size());
    const QRect rcItem = pList->visualRect(index);
    m_pPreview->ShowFontSample(rcList.left() - 5, rcList.right() + 5, rcList.top() + rcItem.bottom() + 1,
                               index.data().toString());
}

// ---- Focus ----

void CFontCombo::focusInEvent(QFocusEvent* pEvent)
{
    m_strPrevious = currentText();
    QComboBox::focusInEvent(pEvent);
}

void CFontCombo::focusOutEvent(QFocusEvent* pEvent)
{
    if (!m_bPopupOpen && pEvent->reason() != Qt::PopupFocusReason)
    {
        Validate();
    }
    QComboBox::focusOutEvent(pEvent);
}
