// The auto-shape tool on a real stage window: a drag adds a shape of the chosen kind over the rectangle
// dragged, one undo step that gives the saved movie back; its texts and cursor.
#include "stage/ui/AutoShapeTool.h"

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "StageToolsFixture.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/AutoShapeButton.h"
#include "stage/ui/AutoShapeDlg.h"

namespace
{
class AutoShapeToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_tool);
    }
    void TearDown() override
    {
        UseTool(&m_select);
        StageToolsTest::TearDown();
    }
    CGraphicObj* Newest() { return DynamicDowncast<CGraphicObj>(m_pScene->GetChildren().GetHead()); }

    CAutoShapeTool m_tool;
};
} // namespace

TEST_F(AutoShapeToolTest, EachKindIsDrawnOverTheRectangleDraggedOneStepEach)
{
    int nSteps = 0;
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        SCOPED_TRACE(nKind);
        m_tool.SetShapeKind(nKind);
        QString strName;
        GetAutoShaper(nKind)->GetDisplayName(strName);
        EXPECT_EQ(m_tool.GetToolName(), QStringLiteral("Autoshape Tool - ") + strName);
        Send(QEvent::MouseMove, Px(20, 220), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Press and drag to draw AutoShape"));
        EXPECT_EQ(m_pView->GetToolCursorId(), GetAutoShaper(nKind)->GetCursorId());
        const bztest::Bytes before = Saved();
        Drag(Px(20, 220), Px(120, 280));
        ++nSteps;
        EXPECT_EQ(NewStates(), nSteps);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
                  QStringLiteral("Add autoshape to ") + m_pScene->GetInstanceName());
        CGraphicObj* pShape = Newest();
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->GetShapeCore().GetAutoShapeKind(), nKind);
        // The outline lies within the rectangle dragged, and the rounded rectangle fills it.
        const CDoubleRect rc = pShape->GetStageBounds(0, false, false);
        EXPECT_GE(rc.left / 20, 20 - 1.5);
        EXPECT_LE(rc.right / 20, 120 + 1.5);
        EXPECT_GE(rc.top / 20, 220 - 1.5);
        EXPECT_LE(rc.bottom / 20, 280 + 1.5);
        if (nKind == 1)
        {
            EXPECT_NEAR(rc.left / 20, 20, 1.5);
            EXPECT_NEAR(rc.bottom / 20, 280, 1.5);
        }
        m_doc.Undo();
        Refresh();
        EXPECT_EQ(Saved(), before);
        m_doc.Redo();
        Refresh();
    }
}

TEST_F(AutoShapeToolTest, TheDragShowsItsSizeAndAnUnknownKindDrawsNothing)
{
    m_tool.SetShapeKind(4);
    Send(QEvent::MouseButtonPress, Px(20, 220), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(40, 230), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Drag to draw AutoShape"));
    Send(QEvent::MouseMove, Px(60, 240), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(62, 241), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("dx=40.0 dy=20.0"));
    m_pView->viewport()->repaint(); // the band draws the kind's outline
    Send(QEvent::MouseButtonRelease, Px(62, 241), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(NewStates(), 1);

    m_tool.SetShapeKind(0);
    EXPECT_EQ(m_tool.GetToolName(), QString());
    Drag(Px(20, 220), Px(120, 280));
    EXPECT_EQ(NewStates(), 1);
    // A symbol whose children are read-only takes nothing.
    m_tool.SetShapeKind(2);
    m_pScene->SetReadonlyChildren(true);
    Drag(Px(300, 230), Px(380, 290));
    EXPECT_EQ(NewStates(), 1);
    m_pScene->SetReadonlyChildren(false);
}

// The band's outline follows the drag: an arrow dragged leftwards points left, a heart dragged
// upwards has its tip at the top.
TEST(AutoShapeBand, TheOutlineTurnsWithTheDrag)
{
    const CMatrix3 identity;
    // The extreme point of a path on one side, and where it lies across.
    auto extreme = [](const QPainterPath& path, bool bHorizontal, bool bMax)
    {
        QPointF best = path.pointAtPercent(0);
        for (int i = 0; i <= 400; ++i)
        {
            const QPointF q = path.pointAtPercent(i / 400.0);
            const double v = bHorizontal ? q.x() : q.y(), b = bHorizontal ? best.x() : best.y();
            if (bMax ? v > b : v < b)
            {
                best = q;
            }
        }
        return best;
    };
    const struct
    {
        const char* pszName;
        int nKind;
        CDoublePoint a, b; // pixels
        bool bHorizontal, bMax;
        QPointF tip;
    } cases[] = {
        {"arrow to the right", 3, {20, 20}, {120, 80}, true, true, {120, 50}},
        {"arrow to the left", 3, {120, 20}, {20, 80}, true, false, {20, 50}},
        {"heart dragged down", 2, {20, 20}, {120, 80}, false, true, {70, 80}},
        {"heart dragged up", 2, {20, 80}, {120, 20}, false, false, {70, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const QPainterPath path = CAutoShapeTool::OutlinePath(c.nKind, c.a * 20, c.b * 20, identity);
        ASSERT_FALSE(path.isEmpty());
        const QPointF tip = extreme(path, c.bHorizontal, c.bMax);
        EXPECT_NEAR(tip.x(), c.tip.x(), 2.0);
        EXPECT_NEAR(tip.y(), c.tip.y(), 2.0);
    }
    EXPECT_TRUE(CAutoShapeTool::OutlinePath(0, {0, 0}, {400, 400}, identity).isEmpty());
}

// The chooser: its place beside the button, one button per kind, and the keys.
TEST(AutoShapeChooser, PlacementKindsAndKeys)
{
    const QRect work(0, 0, 1000, 800);
    const QSize size(150, 60);
    const struct
    {
        const char* pszName;
        QRect owner;
        QPoint expected;
    } cases[] = {
        {"beside the button", {100, 100, 30, 30}, {130, 100}},
        {"near the right edge: on the left", {900, 100, 30, 30}, {750, 100}},
        {"near the bottom: bottoms meet", {100, 770, 30, 30}, {130, 740}},
        {"wider than the room on both sides: pushed inside", {60, 100, 900, 30}, {0, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CAutoShapeDlg::Placement(c.owner, size, work), c.expected);
    }

    const struct
    {
        const char* pszKey;
        int nKind;
    } keys[] = {{"o", 1}, {"U", 2}, {"w", 3}, {"s", 4},  {"y", 5}, {"d", 6},
                {"c", 7}, {"b", 8}, {"2", 9}, {"j", 10}, {"x", 0}, {"", 0}};
    for (const auto& k : keys)
    {
        EXPECT_EQ(CAutoShapeDlg::KindOfKey(QString::fromLatin1(k.pszKey)), k.nKind) << k.pszKey;
    }

    QWidget owner;
    CAutoShapeDlg dlg(&owner, 3);
    QList<QImage> aPictures;
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        auto* pButton = qobject_cast<QAbstractButton*>(GetAutoShaper(nKind)->GetButton(&dlg));
        ASSERT_NE(pButton, nullptr) << nKind;
        EXPECT_EQ(pButton->isChecked(), nKind == 3);
        // Each kind shows its own picture.
        const QImage image = pButton->icon().pixmap(QSize(16, 16), 1.0).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_FALSE(aPictures.contains(image));
        aPictures.append(image);
    }
    // Pressing 2 picks the two-way arrow and closes the chooser with OK.
    QTest::keyClick(&dlg, Qt::Key_2, Qt::NoModifier);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetKind(), 9);
    // A click on a kind's button picks it.
    CAutoShapeDlg other(&owner, 1);
    qobject_cast<QAbstractButton*>(GetAutoShaper(7)->GetButton(&other))->click();
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_EQ(other.GetKind(), 7);
}

namespace
{
// The button with the chooser answered by the test.
class CTestAutoShapeButton : public CAutoShapeButton
{
public:
    int RunChooser() override
    {
        ++m_nOpened;
        return m_nAnswer;
    }
    int m_nOpened = 0;
    int m_nAnswer = 0;
};
} // namespace

TEST(AutoShapeButtonTest, AClickAsksForTheToolAndHoldingOpensTheChooser)
{
    CTestAutoShapeButton button;
    button.resize(28, 28);
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QSignalSpy chosen(&button, &CAutoShapeButton::kindChosen);
    EXPECT_EQ(button.GetKind(), 1);
    // A quick click: the tool, no chooser.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.m_nOpened, 0);
    EXPECT_FALSE(button.IsHoldTimerActive());
    // Held for half the double-click time: the chooser, and its kind asks for the tool.
    button.m_nAnswer = 6;
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(button.IsHoldTimerActive());
    QTRY_COMPARE_WITH_TIMEOUT(button.m_nOpened, 1, 5000);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 6);
    EXPECT_EQ(button.GetKind(), 6);
    // A right click opens it at once; a cancelled chooser changes nothing.
    button.m_nAnswer = 0;
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.m_nOpened, 2);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(button.GetKind(), 6);
    EXPECT_FALSE(button.isDown());
}

namespace
{
// A panel that notes the context menus its children leave to it.
class CMenuPanel : public QWidget
{
public:
    void contextMenuEvent(QContextMenuEvent* pEvent) override
    {
        ++m_nMenus;
        pEvent->accept();
    }
    int m_nMenus = 0;
};
} // namespace

// The right click that opens the chooser brings up no menu of the panel after it: that menu would take
// the next press, and the shape dragged after choosing a kind would not be drawn.
TEST(AutoShapeButtonTest, ARightClickOpensNoPanelMenu)
{
    CMenuPanel panel;
    auto* pButton = new CTestAutoShapeButton;
    pButton->setParent(&panel);
    pButton->setGeometry(0, 0, 28, 28);
    auto* pOther = new QToolButton(&panel);
    pOther->setGeometry(40, 0, 28, 28);
    panel.resize(100, 40);
    panel.show();
    for (QWidget* pTarget : {static_cast<QWidget*>(pButton), static_cast<QWidget*>(pOther)})
    {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), pTarget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pTarget, &menu);
    }
    // Only the other button leaves its menu to the panel.
    EXPECT_EQ(panel.m_nMenus, 1);
}

namespace
{
// A window that notes the presses it receives.
class CPressTarget : public QWidget
{
public:
    void mousePressEvent(QMouseEvent* pEvent) override
    {
        m_aPresses.append({pEvent->button(), pEvent->position().toPoint()});
    }
    QList<QPair<Qt::MouseButton, QPoint>> m_aPresses;
};
} // namespace

// A press outside the chooser closes it with Cancel and reaches the window under the pointer once, with
// its button and its place there; a press inside the chooser stays the chooser's.
TEST(AutoShapeChooser, AClickOutsidePassesThroughToTheWindowUnderneath)
{
    CPressTarget under;
    under.setGeometry(0, 0, 300, 200);
    under.show();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
    {
        SCOPED_TRACE(int(button));
        under.m_aPresses.clear();
        CAutoShapeDlg dlg(&under, 1);
        dlg.show();
        dlg.move(150, 20);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dlg.isVisible());
        // The press at (40, 150) of the screen, as the pop-up sees it.
        const QPoint global(40, 150);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(dlg.mapFromGlobal(global)), QPointF(global),
                          button, button, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &press);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        ASSERT_EQ(under.m_aPresses.size(), 1);
        EXPECT_EQ(under.m_aPresses[0].first, button);
        EXPECT_EQ(under.m_aPresses[0].second, under.mapFromGlobal(global));
    }
    // Inside the chooser a press is the chooser's own.
    under.m_aPresses.clear();
    CAutoShapeDlg dlg(&under, 1);
    dlg.show();
    QCoreApplication::processEvents();
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(under.m_aPresses.isEmpty());
    dlg.reject();
}
