// The library item picker: layout of swatch cells, picking with the mouse, the right-click request, the
// read-only look and rules, tooltips, hover preview of colours and following library changes.
#include "ui/framework/controls/LibraryPicker.h"

#include <QCursor>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/SolidColorObj.h"
#include "shapes/fills/Gradient.h"
#include "shapes/object/GradientObj.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class LibraryPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDoc = m_app.GetDocObj();
        m_pDoc->InitNewMovie();
        m_pDoc->ResetScenes();
        const CColor aColours[] = {CColor(255, 0, 0, 255), CColor(0, 255, 0, 255), CColor(0, 0, 255, 255),
                                   CColor(255, 255, 0, 255), CColor(0, 0, 0, 128)};
        const char* aNames[] = {"red", "green", "blue", "yellow", "shadow"};
        for (int i = 0; i < 5; ++i)
        {
            SolidColorHandle h(new CSolidColor(aColours[i]));
            m_aColours.push_back(
                m_pDoc->AddSolidColorCopyToLibrary(h, QString::fromLatin1(aNames[i]), false));
        }
        const CColor aStops[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
        const uint8_t aRatios[] = {0, 255};
        GradientHandle g(new CGradient(false, aStops, aRatios, 2));
        m_pDoc->AddGradientCopyToLibrary(g, QStringLiteral("sky"), false);

        m_picker.resize(60 + m_picker.verticalScrollBar()->sizeHint().width(), 40);
        SetControlId(&m_picker, 1234);
        m_picker.show();
        m_picker.Rebuild(m_pDoc, CLibraryPicker::KIND_COLOR, QSize(12, 12), false);
    }

    QPoint CentreOf(int n) const { return m_picker.GetItems()[size_t(n)].rc.center(); }

    CBrivoDoc m_app;
    CDocObj* m_pDoc = nullptr;
    std::vector<CSolidColorObj*> m_aColours;
    CLibraryPicker m_picker;
};
} // namespace

TEST_F(LibraryPickerTest, CellsWrapAtTheRightEdgeAndListModeStacksRows)
{
    const auto& a = m_picker.GetItems();
    ASSERT_EQ(a.size(), 5u); // colours only: the gradient is another kind
    // The viewport is 60 pixels wide: cells of 12 plus 1 pixel, so four fit in a row (1..53).
    const int aLeft[] = {1, 14, 27, 40, 1};
    const int aTop[] = {1, 1, 1, 1, 14};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a[size_t(i)].rc, QRect(aLeft[i], aTop[i], 12, 12)) << i;
    }

    // A narrower picker lays out again at its next paint.
    m_picker.resize(m_picker.width() - 20, m_picker.height());
    m_picker.viewport()->grab(); // paints
    EXPECT_EQ(a[3].rc.topLeft(), QPoint(1, 14));

    m_picker.Rebuild(m_pDoc, CLibraryPicker::KIND_COLOR, QSize(16, 16), true);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(m_picker.GetItems()[size_t(i)].rc, QRect(1, 1 + 17 * i, 16, 16)) << i;
    }
    // A list row is hit across the whole width.
    EXPECT_EQ(m_picker.HitTest(QPoint(m_picker.viewport()->width() - 2, 17 * 2 + 8)), 2);

    m_picker.Rebuild(m_pDoc, CLibraryPicker::KIND_GRADIENT, QSize(12, 12), false);
    ASSERT_EQ(m_picker.GetItems().size(), 1u);
    EXPECT_EQ(m_picker.GetItems()[0].pItem->GetName(), QStringLiteral("sky"));
}

TEST_F(LibraryPickerTest, ClickAndDragPickAndTellTheParent)
{
    QSignalSpy spy(&m_picker, &CLibraryPicker::Command);
    QWidget* pView = m_picker.viewport();
    QTest::mousePress(pView, Qt::LeftButton, {}, CentreOf(1));
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[1]);
    EXPECT_EQ(spy.count(), 0);
    SendMouse(pView, QEvent::MouseMove, CentreOf(2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[2]);
    QTest::mouseRelease(pView, Qt::LeftButton, {}, CentreOf(3));
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[3]);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 1234);
    EXPECT_EQ(spy[0][1].toInt(), 0);
    EXPECT_EQ(m_picker.GetSelectedColorItem(), m_aColours[3]);
    EXPECT_EQ(m_picker.GetSelectedGradient(), nullptr);

    // A click beside every cell clears the selection.
    QTest::mouseClick(pView, Qt::LeftButton, {}, QPoint(50, 35));
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);
}

TEST_F(LibraryPickerTest, RightClickSelectsFirstAndReadOnlyRefusesOtherItems)
{
    QSignalSpy spy(&m_picker, &CLibraryPicker::ContextMenuRequested);
    QWidget* pView = m_picker.viewport();
    QContextMenuEvent e(QContextMenuEvent::Mouse, CentreOf(4), pView->mapToGlobal(CentreOf(4)));
    QApplication::sendEvent(pView, &e);
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[4]);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toPoint(), pView->mapToGlobal(CentreOf(4)));

    m_picker.SetReadOnly(true);
    EXPECT_TRUE(m_picker.LooksDisabled());
    QTest::mouseClick(pView, Qt::LeftButton, {}, CentreOf(0));
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[4]);
    QContextMenuEvent e2(QContextMenuEvent::Mouse, CentreOf(0), pView->mapToGlobal(CentreOf(0)));
    QApplication::sendEvent(pView, &e2);
    EXPECT_EQ(spy.count(), 1); // a beep, no menu
    QApplication::sendEvent(pView, &e);
    EXPECT_EQ(spy.count(), 2);

    // Tooltips name the item under the pointer; read-only only the selected one.
    EXPECT_EQ(m_picker.GetToolTipAt(CentreOf(4)), QStringLiteral("shadow"));
    EXPECT_EQ(m_picker.GetToolTipAt(CentreOf(0)), QString());
    m_picker.SetReadOnly(false);
    EXPECT_EQ(m_picker.GetToolTipAt(CentreOf(0)), QStringLiteral("red"));

    // A disabled picker looks disabled too and paints without trouble.
    m_picker.setEnabled(false);
    EXPECT_TRUE(m_picker.LooksDisabled());
    m_picker.viewport()->grab(); // paints
}

TEST_F(LibraryPickerTest, SelectionFollowsNamesColoursAndLibraryChanges)
{
    m_picker.SelectByName(QStringLiteral("blue"));
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[2]);
    m_picker.SelectByName(QStringLiteral("nothing"));
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);
    EXPECT_TRUE(m_picker.SelectColour(CColor(255, 255, 0, 255)));
    EXPECT_EQ(m_picker.GetSelectedItem(), m_aColours[3]);
    EXPECT_FALSE(m_picker.SelectColour(CColor(1, 2, 3, 255)));
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);

    // Deleting the selected item clears the selection at the next rebuild, which a library change asks for.
    m_picker.Select(m_aColours[1]);
    CObjectList& children = m_pDoc->GetContentList()->GetChildren();
    m_pDoc->GetContentList()->DeleteChildAt(children.Find(m_aColours[1]));
    CLibraryPicker::InvalidateAllLibraryPickers();
    m_picker.viewport()->grab(); // paints
    EXPECT_EQ(m_picker.GetItems().size(), 4u);
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);
}

TEST_F(LibraryPickerTest, HoverPreviewsColoursInTheTargetAndRestoresItOutside)
{
    XColorButton target;
    target.SetColor(CColor(10, 20, 30, 255));
    m_picker.SetPreviewTarget(&target);
    QWidget* pView = m_picker.viewport();
    QCursor::setPos(pView->mapToGlobal(CentreOf(2)));
    SendMouse(pView, QEvent::MouseMove, CentreOf(2), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(m_picker.IsTimerSet());
    EXPECT_TRUE(m_picker.OnTimer());
    EXPECT_EQ(target.GetColor(), CColor(0, 0, 255, 255));
    EXPECT_EQ(m_picker.GetHotItem(), m_aColours[2]);
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);

    QCursor::setPos(pView->mapToGlobal(QPoint(-20, -20)));
    EXPECT_FALSE(m_picker.OnTimer());
    EXPECT_EQ(target.GetColor(), CColor(10, 20, 30, 255));
    EXPECT_EQ(m_picker.GetHotItem(), nullptr);
    m_picker.KillTimer();
}
