#include "ui/framework/controls/MouseAnchor.h"

#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(AutoScroll, StepGrowsWithDistance)
{
    struct Case
    {
        int d, nStep;
    };
    const Case cases[] = {{0, 0}, {15, 1}, {-15, -1}, {19, 1}, {20, 2}, {100, 10}, {-100, -10}, {-25, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(AutoScrollStep(c.d), c.nStep);
    }
}

TEST(AutoScroll, MiddleButtonAnchorsAndScrollsOnlyScrollableAxes)
{
    QScrollArea area;
    area.resize(200, 200);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CMouseAnchorHolder holder;
    // Nothing to scroll yet: the press is not used, even with the bar always shown.
    area.verticalScrollBar()->setRange(0, 0);
    EXPECT_FALSE(holder.OnMiddleButtonDown(&area, {}, QPoint(50, 50)));
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(holder.OnMiddleButtonDown(&area, {}, QPoint(50, 50)));
    area.verticalScrollBar()->setRange(0, 1000);
    area.verticalScrollBar()->setSingleStep(1);
    EXPECT_FALSE(holder.OnMiddleButtonDown(&area, Qt::ShiftModifier, QPoint(50, 50)));
    ASSERT_TRUE(holder.OnMiddleButtonDown(&area, {}, QPoint(50, 50)));
    CMouseAnchor* pAnchor = holder.GetAnchor();
    ASSERT_NE(pAnchor, nullptr);
    EXPECT_EQ(pAnchor->GetCursorId(), int(CMouseAnchor::CUR_ANCHOR_VERT));
    // The program's pointer shows the anchor's, then the way the view scrolls.
    EXPECT_EQ(pAnchor->GetShownCursorId(), int(CMouseAnchor::CUR_ANCHOR_VERT));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    const QRect rc = pAnchor->geometry();
    // 15 pixels below: one unit; 100 pixels below and far to the right: ten units, no horizontal move.
    EXPECT_EQ(pAnchor->Tick(QPoint(rc.center().x(), rc.bottom() + 15)), int(CMouseAnchor::CUR_DOWN));
    EXPECT_EQ(pAnchor->GetShownCursorId(), int(CMouseAnchor::CUR_DOWN));
    EXPECT_EQ(area.verticalScrollBar()->value(), 1);
    EXPECT_EQ(pAnchor->Tick(QPoint(rc.right() + 300, rc.bottom() + 100)), int(CMouseAnchor::CUR_DOWN));
    EXPECT_EQ(area.verticalScrollBar()->value(), 11);
    EXPECT_EQ(pAnchor->Tick(rc.center()), int(CMouseAnchor::CUR_ANCHOR_VERT));
    EXPECT_EQ(pAnchor->GetShownCursorId(), int(CMouseAnchor::CUR_ANCHOR_VERT));

    // A key ends it at the next tick.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&area, &key);
    EXPECT_TRUE(pAnchor->IsQuitting());
    pAnchor->Tick(rc.center());
    EXPECT_EQ(holder.GetAnchor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A second middle press ends it at once, and the pointer is the program's own again.
    ASSERT_TRUE(holder.OnMiddleButtonDown(&area, {}, QPoint(50, 50)));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(holder.OnMiddleButtonDown(&area, {}, QPoint(50, 50)));
    EXPECT_EQ(holder.GetAnchor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Every anchor and direction has a pointer of its own, with its hot spot at the centre.
TEST(AutoScroll, CursorsDifferByDirection)
{
    const int aIds[] = {
        CMouseAnchor::CUR_ANCHOR_HORZ, CMouseAnchor::CUR_ANCHOR_VERT, CMouseAnchor::CUR_ANCHOR_BOTH,
        CMouseAnchor::CUR_UP,          CMouseAnchor::CUR_DOWN,        CMouseAnchor::CUR_LEFT,
        CMouseAnchor::CUR_RIGHT,       CMouseAnchor::CUR_UP_LEFT,     CMouseAnchor::CUR_UP_RIGHT,
        CMouseAnchor::CUR_DOWN_LEFT,   CMouseAnchor::CUR_DOWN_RIGHT};
    std::vector<QImage> aImages;
    for (int nId : aIds)
    {
        SCOPED_TRACE(nId);
        const QCursor cursor = CMouseAnchor::MakeCursor(nId);
        EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
        const QImage img = cursor.pixmap().toImage();
        for (const QImage& other : aImages)
        {
            EXPECT_NE(img, other);
        }
        aImages.push_back(img);
    }
}

TEST(SaveUnderBlock, MovesWithOrWithoutRestoring)
{
    QImage img(20, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    SaveUnderBlock block;
    block.Create(QSize(2, 2), Qt::red);
    EXPECT_TRUE(block.IsReady());
    block.MoveTo(img, QPoint(1, 1), true);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::red));
    block.MoveTo(img, QPoint(5, 1), true);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 1), QColor(Qt::red));
    block.MoveTo(img, QPoint(10, 1), false);
    EXPECT_EQ(img.pixelColor(5, 1), QColor(Qt::red)); // the old block stays
}
