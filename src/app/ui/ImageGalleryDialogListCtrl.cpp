#include "app/ui/ImageGalleryDialogListCtrl.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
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
    // The list runs its own drag: entries only move within it, nothing is dropped from outside.
    setDragEnabled(true);
    setItemDelegate(new CCaptionDelegate(this));
}

ImageGalleryDialogListCtrl::~ImageGalleryDialogListCtrl() = default;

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
    return DropPlaceAt(ptViewport).nPosition;
}

ImageGalleryDialogListCtrl::SDropPlace ImageGalleryDialogListCtrl::DropPlaceAt(const QPoint& ptViewport) const
{
    SDropPlace place;
    place.nPosition = count();
    if (count() == 0)
    {
        return place;
    }
    // The pointer counts as within the full columns, so that beyond the last one it still finds the
    // row's last item.
    const int nCell = std::max(1, gridSize().width());
    const int nColumns = std::max(1, viewport()->width() / nCell);
    const QPoint pt(
        std::clamp(ptViewport.x(), kDropSlack, std::max(kDropSlack, nColumns * nCell - kDropSlack)),
        ptViewport.y());
    QRect rcItem = visualItemRect(item(count() - 1));
    bool bBefore = false;
    for (int i = 0; i < count(); ++i)
    {
        const QRect rc = visualItemRect(item(i));
        if (rc.adjusted(-kDropSlack, 0, kDropSlack, 0).contains(pt))
        {
            bBefore = pt.x() < rc.center().x();
            place.nPosition = bBefore ? i : i + 1;
            rcItem = rc;
            break;
        }
    }
    const int nX = bBefore ? rcItem.left() - 1 : rcItem.right();
    place.rcMark = QRect(nX, rcItem.top(), 2, m_nSize * 3 / 4);
    return place;
}

void ImageGalleryDialogListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (m_bDragging || m_bDragCancelled)
    {
        return;
    }
    m_ptPress = e->position().toPoint();
    const QListWidgetItem* pItem = itemAt(m_ptPress);
    m_bSelectOnRelease =
        pItem && pItem->isSelected() && (selectedItems().size() > 1 || e->modifiers() != Qt::NoModifier);
    QListWidget::mousePressEvent(e);
}

void ImageGalleryDialogListCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bDragging)
    {
        MoveDrag(e->position().toPoint(), e->globalPosition().toPoint());
        return;
    }
    if (m_bDragCancelled)
    {
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

void ImageGalleryDialogListCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    // The release that ends a drag, or that follows a cancelled one, leaves the selection alone.
    if (m_bDragging)
    {
        m_bSelectOnRelease = false;
        const int nPosition = DropPlaceAt(e->position().toPoint()).nPosition;
        EndDrag();
        Q_EMIT DropRequested(nPosition);
        return;
    }
    if (std::exchange(m_bDragCancelled, false))
    {
        m_bSelectOnRelease = false;
        return;
    }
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

void ImageGalleryDialogListCtrl::keyPressEvent(QKeyEvent* e)
{
    if (m_bDragging)
    {
        // Escape drops nothing; other keys wait for the drag to end.
        if (e->key() == Qt::Key_Escape)
        {
            EndDrag();
            m_bDragCancelled = true;
        }
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void ImageGalleryDialogListCtrl::paintEvent(QPaintEvent* e)
{
    QListWidget::paintEvent(e);
    if (m_bDragging && !m_rcMark.isEmpty())
    {
        QPainter painter(viewport());
        painter.fillRect(m_rcMark, palette().text());
    }
}

void ImageGalleryDialogListCtrl::startDrag(Qt::DropActions /*supportedActions*/)
{
    // Moving every entry, or none, would change nothing.
    std::vector<QListWidgetItem*> aDragged;
    for (int i = 0; i < count(); ++i)
    {
        if (item(i)->isSelected())
        {
            aDragged.push_back(item(i));
        }
    }
    if (aDragged.empty() || int(aDragged.size()) >= count() || m_bDragging)
    {
        return;
    }
    Q_EMIT DragStarted();
    // The dragged thumbnails side by side, held where the pointer grabbed its item.
    const QSize area = GetThumbnailArea();
    QPixmap image(QSize(area.width() * int(aDragged.size()), area.height()));
    image.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&image);
        for (size_t i = 0; i < aDragged.size(); ++i)
        {
            painter.drawPixmap(area.width() * int(i), 0, aDragged[i]->icon().pixmap(area));
        }
    }
    QListWidgetItem* pGrabbed = itemAt(m_ptPress);
    const auto itGrabbed = std::find(aDragged.begin(), aDragged.end(), pGrabbed);
    const int nGrabbed = itGrabbed == aDragged.end() ? 0 : int(itGrabbed - aDragged.begin());
    const QRect rcGrabbed = pGrabbed ? visualItemRect(pGrabbed) : QRect(m_ptPress, area);
    const QPoint ptInThumbnail =
        m_ptPress - QPoint(rcGrabbed.center().x() - area.width() / 2, rcGrabbed.top());
    m_ptHotSpot = QPoint(std::clamp(area.width() * nGrabbed + ptInThumbnail.x(), 0, image.width()),
                         std::clamp(ptInThumbnail.y(), 0, image.height()));
    m_pDragImage =
        std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                              Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pDragImage->setPixmap(image);
    m_pDragImage->resize(image.size());
    m_bDragging = true;
    MoveDrag(m_ptPress, viewport()->mapToGlobal(m_ptPress));
    m_pDragImage->show();
}

void ImageGalleryDialogListCtrl::MoveDrag(const QPoint& ptViewport, const QPoint& ptGlobal)
{
    if (m_pDragImage)
    {
        m_pDragImage->move(ptGlobal - m_ptHotSpot);
    }
    const QRect rcMark = DropPlaceAt(ptViewport).rcMark;
    if (rcMark != m_rcMark)
    {
        viewport()->update(m_rcMark.united(rcMark));
        m_rcMark = rcMark;
    }
}

void ImageGalleryDialogListCtrl::EndDrag()
{
    m_bDragging = false;
    m_pDragImage.reset();
    viewport()->update(m_rcMark);
    m_rcMark = QRect();
}
