#pragma once

#include <memory>

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QTimer;

class QCursor;

// The scroll units one timer tick moves along an axis for a pointer d pixels outside the anchor: one unit
// within 20 pixels, else a tenth of the distance; 0 for no distance.
int AutoScrollStep(int d);

class CMouseAnchorHolder;

// The round anchor of middle-button auto-scrolling: while it is up, the pointer's distance from it scrolls
// the window every 50 ms; a click, a key or the wheel ends it (a middle release without moving does not).
class CMouseAnchor : public QWidget
{
    Q_OBJECT
public:
    enum ECursor
    {
        CUR_ANCHOR_HORZ = 31009,
        CUR_ANCHOR_VERT = 31010,
        CUR_ANCHOR_BOTH = 31011,
        CUR_UP = 30999,
        CUR_DOWN = 31005,
        CUR_LEFT = 31001,
        CUR_RIGHT = 31003,
        CUR_UP_LEFT = 30998,
        CUR_UP_RIGHT = 31000,
        CUR_DOWN_LEFT = 31004,
        CUR_DOWN_RIGHT = 31006
    };
    CMouseAnchor(QAbstractScrollArea* pOwner, const QPoint& ptScreen, int nCursorId,
                 CMouseAnchorHolder* pHolder);
    ~CMouseAnchor() override;

    // One tick: scrolls by the pointer's position (screen coordinates) and returns the cursor shown.
    int Tick(const QPoint& ptCursor);
    bool IsQuitting() const { return m_bQuit; }
    int GetCursorId() const { return m_nCursorId; }
    // The cursor over the whole program while the anchor is up (0 once it goes).
    int GetShownCursorId() const { return m_nShownCursor; }
    // The pointer of one of the ids above: arrows for the ways the view can scroll, or the way it scrolls.
    static QCursor MakeCursor(int nCursorId);
    const QRect& GetNeutralRect() const { return m_rcNeutral; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void ShowCursor(int nCursorId);

    QPointer<QAbstractScrollArea> m_pOwner;
    QPoint m_ptAnchor; // screen
    QRect m_rcNeutral;
    bool m_bQuit = false;
    int m_nCursorId;
    int m_nShownCursor = 0;
    CMouseAnchorHolder* m_pHolder; // not owned
    QTimer* m_pTimer;
};

// Mix-in of windows that auto-scroll with the middle button.
class CMouseAnchorHolder
{
public:
    virtual ~CMouseAnchorHolder();
    // Whether the press was used: it starts auto-scrolling, or ends it when it runs already.
    bool OnMiddleButtonDown(QAbstractScrollArea* pWnd, Qt::KeyboardModifiers nKeys, const QPoint& ptClient);
    void CancelAutoScroll();
    CMouseAnchor* GetAnchor() const { return m_pAnchor.get(); }

private:
    friend class CMouseAnchor;
    std::unique_ptr<CMouseAnchor> m_pAnchor;
};

// Saves what lies under a small moving block (the rulers' markers) so that moving it restores the old place
// without a repaint.
class SaveUnderBlock
{
public:
    void Create(const QSize& size, const QColor& clrFill);
    bool IsReady() const { return !m_saved.isNull(); }
    // Puts the saved pixels back at the last place (when restoring), saves the new place and fills it.
    void MoveTo(QImage& target, const QPoint& pt, bool bRestore);
    void SetFill(bool b) { m_bFill = b; }
    void Free() { m_saved = QImage(); }

private:
    QSize m_size;
    QPoint m_ptLast{-1, -1};
    QImage m_saved;
    bool m_bFill = true;
    QColor m_clrFill;
};
