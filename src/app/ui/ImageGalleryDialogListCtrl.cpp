#include "app/ui/ImageGalleryDialogListCtrl.h"

#include <algorithm>
#include <utility>

#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/files/TemplateEntry.h"

namespace
{
constexpr int kLabelLineFlags = Qt::AlignHCenter | Qt::TextWordWrap;
// Item areas count this much wider on each side when a drop is placed.
constexpr int kDropSlack = 5;
constexpr int kMinShortened = 4;

// Label editing starts from the entry's full caption (the item shows it shortened) and ends by
// handing the edited text back as the new caption.
class CCaptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override
    {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor))
        {
            pEdit->setText(index.data(ImageGalleryDialogListCtrl::kCaptionRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(pEditor, index);
    }
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override
    {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor))
        {
            pModel->setData(index, pEdit->text(), ImageGalleryDialogListCtrl::kCaptionRole);
            return;
        }
        QStyledItemDelegate::setModelData(pEditor, pModel, index);
    }
};
} // namespace

ImageGalleryDialogListCtrl::ImageGalleryDialogListCtrl(QWidget* pParent)
    : QListWidget(pParent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setItemDelegate(new CCaptionDelegate(this));
}

void ImageGalleryDialogListCtrl::SetThumbnailSize(int nSize)
{
    m_nSize = nSize;
    setIconSize(GetThumbnailArea());
    setGridSize(QSize(nSize, nSize));
    setUniformItemSizes(true);
}

QSize ImageGalleryDialogListCtrl::GetThumbnailArea() const
{
    return QSize(m_nSize * 3 / 4, m_nSize * 3 / 4 - 8);
}

QPixmap ImageGalleryDialogListCtrl::MakeThumbnail(TemplateEntry& entry) const
{
    const QSize area = GetThumbnailArea();
    QPixmap pixmap(area);
    pixmap.fill(Qt::transparent);
    const QImage& image = entry.GetThumbnail();
    if (!image.isNull() && !area.isEmpty())
    {
        const QImage scaled = image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&pixmap);
        painter.drawImage((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled);
    }
    return pixmap;
}

void ImageGalleryDialogListCtrl::Fill(std::vector<TemplateEntry>& aEntries)
{
    const QSignalBlocker block(this);
    clear();
    for (size_t i = 0; i < aEntries.size(); ++i)
    {
        InsertEntry(aEntries[i], int(i), false);
    }
}

void ImageGalleryDialogListCtrl::InsertEntry(TemplateEntry& entry, int nIndex, bool bSelected)
{
    auto* pItem = new QListWidgetItem(QIcon(MakeThumbnail(entry)), QString());
    pItem->setFlags(pItem->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    pItem->setData(kEntryRole, nIndex);
    pItem->setToolTip(GetTipText(&entry));
    addItem(pItem);
    SetItemCaption(count() - 1, entry.caption);
    pItem->setSelected(bSelected);
}

void ImageGalleryDialogListCtrl::SetItemCaption(int nIndex, const QString& strCaption)
{
    QListWidgetItem* pItem = item(nIndex);
    if (!pItem)
    {
        return;
    }
    const QSignalBlocker block(this);
    pItem->setData(kCaptionRole, strCaption);
    pItem->setText(ShortenCaption(strCaption, fontMetrics(), QSize(m_nSize, m_nSize / 4 + 2)));
}

QString ImageGalleryDialogListCtrl::ShortenCaption(const QString& strCaption, const QFontMetrics& metrics,
                                                   const QSize& area)
{
    const QRect rcArea(QPoint(0, 0), area);
    const auto Fits = [&](const QString& str)
    {
        const QRect rc = metrics.boundingRect(rcArea, kLabelLineFlags, str);
        return rc.width() <= area.width() && rc.height() <= area.height();
    };
    if (Fits(strCaption) || strCaption.size() < kMinShortened)
    {
        return strCaption;
    }
    const QString strEllipsis = QStringLiteral("...");
    // The longest length that fits, found by halving steps from a quarter shorter.
    const int nFull = int(strCaption.size());
    int nLength = nFull * 3 / 4;
    int nBest = 0;
    for (int nStep = std::max(1, nFull / 4); nStep > 0; nStep /= 2)
    {
        const bool bFits = Fits(strCaption.left(nLength) + strEllipsis);
        if (bFits)
        {
            nBest = std::max(nBest, nLength);
        }
        nLength = std::clamp(bFits ? nLength + nStep : nLength - nStep, 1, nFull - 1);
    }
    if (Fits(strCaption.left(nLength) + strEllipsis))
    {
        nBest = std::max(nBest, nLength);
    }
    return strCaption.left(std::max(nBest, 1)) + strEllipsis;
}

QString ImageGalleryDialogListCtrl::GetTipText(const TemplateEntry* pEntry)
{
    if (!pEntry)
    {
        return QString();
    }
    const QString strPath = pEntry->file.GetFullPath();
    QString strTip = QFileInfo(strPath).fileName() + u'\n';
    QImageReader reader(strPath);
    const QSize size = reader.size();
    if (size.isValid())
    {
        strTip += QStringLiteral("%1x%2 %3")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(QString::fromLatin1(reader.format()).toUpper());
    }
    strTip += u'\n' + QLocale().formattedDataSize(QFileInfo(strPath).size());
    return strTip;
}

std::vector<int> ImageGalleryDialogListCtrl::GetSelectedIndexes() const
{
    std::vector<int> aIndexes;
    for (int i = 0; i < count(); ++i)
    {
        if (item(i)->isSelected())
        {
            aIndexes.push_back(item(i)->data(kEntryRole).toInt());
        }
    }
    return aIndexes;
}

void ImageGalleryDialogListCtrl::SelectOnly(const std::vector<int>& aIndexes)
{
    clearSelection();
    for (int i = 0; i < count(); ++i)
    {
        const int nEntry = item(i)->data(kEntryRole).toInt();
        if (std::find(aIndexes.begin(), aIndexes.end(), nEntry) != aIndexes.end())
        {
            item(i)->setSelected(true);
        }
    }
}

int ImageGalleryDialogListCtrl::DropPositionAt(const QPoint& ptViewport) const
{
    for (int i = 0; i < count(); ++i)
    {
        const QRect rc = visualItemRect(item(i)).adjusted(-kDropSlack, 0, kDropSlack, 0);
        if (rc.contains(ptViewport))
        {
            return ptViewport.x() < rc.center().x() ? i : i + 1;
        }
    }
    return count();
}

void ImageGalleryDialogListCtrl::mousePressEvent(QMouseEvent* e)
{
    const QListWidgetItem* pItem = itemAt(e->position().toPoint());
    m_bSelectOnRelease =
        pItem && pItem->isSelected() && (selectedItems().size() > 1 || e->modifiers() != Qt::NoModifier);
    QListWidget::mousePressEvent(e);
}

void ImageGalleryDialogListCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    // A click on a selected entry edits its label only when it is the one selected entry: among
    // several it selects that entry alone (with Ctrl it leaves the selection), as on any other entry.
    if (!std::exchange(m_bSelectOnRelease, false))
    {
        QListWidget::mouseReleaseEvent(e);
        return;
    }
    const EditTriggers triggers = editTriggers();
    setEditTriggers(triggers & ~SelectedClicked);
    QListWidget::mouseReleaseEvent(e);
    setEditTriggers(triggers);
}

void ImageGalleryDialogListCtrl::startDrag(Qt::DropActions supportedActions)
{
    // Moving every entry, or none, would change nothing.
    const size_t nSelected = GetSelectedIndexes().size();
    if (nSelected == 0 || int(nSelected) >= count())
    {
        return;
    }
    Q_EMIT DragStarted();
    QListWidget::startDrag(supportedActions);
}

void ImageGalleryDialogListCtrl::dragMoveEvent(QDragMoveEvent* e)
{
    QListWidget::dragMoveEvent(e);
    if (e->source() == this)
    {
        e->acceptProposedAction();
    }
}

void ImageGalleryDialogListCtrl::dropEvent(QDropEvent* e)
{
    if (e->source() != this)
    {
        e->ignore();
        return;
    }
    // The dialog reorders its entries and fills the list again; the drag itself removes nothing.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    Q_EMIT DropRequested(DropPositionAt(e->position().toPoint()));
}
