#pragma once

#include <memory>
#include <vector>

#include <QListWidget>

class QLabel;
class TemplateEntry;

// The thumbnail list of a file gallery: one item per entry, its thumbnail drawn from the entry's
// picture (kept in its aspect ratio inside the thumbnail area), its caption below, shortened to fit.
// Items carry their entry's index; the full caption is what label editing starts from. A drag of some
// (not all) items is run by the list itself while the button is held: the dragged thumbnails follow
// the pointer, a bar marks where they would land, and the release ends in DropRequested with the
// index the dragged entries are to move to (Escape cancels).
class ImageGalleryDialogListCtrl : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole;       // the entry's index
    static constexpr int kCaptionRole = Qt::UserRole + 1; // the entry's full caption

    explicit ImageGalleryDialogListCtrl(QWidget* pParent = nullptr);
    ~ImageGalleryDialogListCtrl() override;

    // Cells of nSize x nSize, thumbnails of three quarters of it wide and 8 pixels less high.
    void SetThumbnailSize(int nSize);
    int GetThumbnailSize() const { return m_nSize; }
    QSize GetThumbnailArea() const;

    // Empties the list and inserts one item per entry; InsertEntry appends one.
    void Fill(std::vector<TemplateEntry>& aEntries);
    void InsertEntry(TemplateEntry& entry, int nIndex, bool bSelected);
    void SetItemCaption(int nIndex, const QString& strCaption);
    // The entry indexes of the selected items, in list order.
    std::vector<int> GetSelectedIndexes() const;
    void SelectOnly(const std::vector<int>& aIndexes);

    // The caption as the label area shows it: searched by halving steps from a quarter shorter, ended
    // with "..."; captions of fewer than four characters are kept.
    static QString ShortenCaption(const QString& strCaption, const QFontMetrics& metrics, const QSize& area);
    // The file name with extension, a line break, and what the picture is.
    static QString GetTipText(const TemplateEntry* pEntry);
    // Where a drop at ptViewport puts the dragged entries: before the item under it when in its left
    // half, else after it; after the last item when there is none.
    int DropPositionAt(const QPoint& ptViewport) const;
    bool IsDragging() const { return m_bDragging; }
    // The insertion bar while dragging, in viewport coordinates; empty otherwise.
    QRect GetDropMark() const { return m_rcMark; }

Q_SIGNALS:
    // A drag began with these entries; the list asks to move them to nPosition.
    void DragStarted();
    void DropRequested(int nPosition);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    struct SDropPlace
    {
        int nPosition = 0;
        QRect rcMark;
    };
    SDropPlace DropPlaceAt(const QPoint& ptViewport) const;
    QPixmap MakeThumbnail(TemplateEntry& entry) const;
    void MoveDrag(const QPoint& ptViewport, const QPoint& ptGlobal);
    void EndDrag();

    int m_nSize = 0;
    // The press was on an entry of a selection of several, or with a modifier: its release changes the
    // selection instead of editing the label.
    bool m_bSelectOnRelease = false;
    QPoint m_ptPress;
    bool m_bDragging = false;
    // Escape ended the drag; the button is still down.
    bool m_bDragCancelled = false;
    QPoint m_ptHotSpot;
    QRect m_rcMark;
    std::unique_ptr<QLabel> m_pDragImage;
};
