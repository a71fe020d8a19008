// What the selection tool draws over the stage for its selection: the points a press can grab outside
// reshape mode, the frame of an opened group, the reference point, the handles of a quadratic edge,
// and the outline alone while a drag runs; looked at in the pixels of the stage window.
#include <QPaintEvent>
#include <QRegion>

#include "StageToolsFixture.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/HandleDrawing.h"

namespace
{
constexpr int kSelectionMode = 33070;
constexpr int kTransform = 33069;
constexpr int kReshape = 33068;

// Two outline-free rectangles, C (100..200 x 100..200 pixels) and D (250..300 x 100..150), whose
// boxes are exactly their edges.
class SelectFeedbackTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        m_pScene->DeleteAllChildren();
        for (const auto& [strName, l, t, r, b] :
             {std::tuple{"C", 100, 100, 200, 200}, {"D", 250, 100, 300, 150}})
        {
            m_pScene->AddRectangleShape(l * 20, t * 20, r * 20, b * 20, false, true)->SetNameRaw(strName);
        }
        m_pScene->DeselectAll(false);
    }
    void TearDown() override
    {
        m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
        StageToolsTest::TearDown();
    }
    // The pixels of a colour within r of a client point, as the stage window paints now.
    int Count(const QPoint& c, int r, const QColor& clr)
    {
        m_pView->viewport()->repaint();
        const QImage image = m_pView->viewport()->grab().toImage();
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
        {
            for (int dx = -r; dx <= r; ++dx)
            {
                n += image.pixelColor(c.x() + dx, c.y() + dy).rgb() == clr.rgb() ? 1 : 0;
            }
        }
        return n;
    }
    QPoint PixelOf(CSymbolObj* p, const CDoublePoint& own)
    {
        const CDoublePoint q = CViewTool::WindowMatrix(m_pView.get(), p).TransformPoint(own) / 20;
        return QPoint(int(std::lround(q.x)), int(std::lround(q.y)));
    }
    std::vector<CShapeRecord*> Records(const QString& strName)
    {
        auto* pShape = DynamicDowncast<CGraphicObj>(Find(strName));
        std::vector<CShapeRecord*> a;
        for (CShapeRecord* p : pShape->GetShapeCore().GetFirstLayer()->GetRecords())
        {
            a.push_back(p);
        }
        return a;
    }
    const QColor m_clr = handles::HighlightColor();
};
} // namespace

// Points picked while reshaping stay picked in selection mode, where a press grabs them: they show
// there as filled squares (the others not at all). Transform mode neither shows nor grabs them.
TEST_F(SelectFeedbackTest, SelectedPointsShowWhereAPressGrabsThem)
{
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 150));
    Click(Px(200, 100));
    ASSERT_EQ(SelectedNames(), QStringList{"C"});
    ASSERT_FALSE(m_pDocObj->GetSelectedVertices().IsEmpty());
    // Reshaping: the picked vertex filled, the others hollow.
    EXPECT_EQ(Count(Px(200, 100), 1, m_clr), 9);
    EXPECT_EQ(Count(Px(200, 200), 1, m_clr), 0);

    m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
    EXPECT_EQ(Count(Px(200, 100), 1, m_clr), 9);
    EXPECT_EQ(Count(Px(200, 200), 1, m_clr), 0); // the box handle's white inside

    m_select.SetModeByCommand(m_pDocObj, kTransform);
    EXPECT_EQ(Count(Px(200, 100), 1, m_clr), 0);
    std::vector<CDoublePoint> aBefore;
    for (const CShapeRecord* p : Records("C"))
    {
        aBefore.push_back(p->GetPoint(0));
    }
    Drag(Px(200, 100), Px(210, 90));
    const std::vector<CShapeRecord*> aAfter = Records("C");
    ASSERT_EQ(aAfter.size(), aBefore.size());
    for (size_t i = 0; i < aBefore.size(); ++i)
    {
        EXPECT_TRUE(aAfter[i]->GetPoint(0).IsNear(aBefore[i], 1e-9)) << i;
    }
}

// A quadratic edge next to a picked vertex shows its control point joined to both its ends.
TEST_F(SelectFeedbackTest, QuadraticControlIsJoinedToBothEnds)
{
    const std::vector<CShapeRecord*> a = Records("C");
    ASSERT_GE(a.size(), 3u);
    auto* pTop = dynamic_cast<CEdge*>(a[1]);
    ASSERT_NE(pTop, nullptr);
    // The top edge bends down: its control point lies 30 pixels below its middle.
    const CDoublePoint start = a[0]->GetPoint(0), end = pTop->GetPoint(0), below = a[2]->GetPoint(0);
    const CDoublePoint control = (start + end) / 2 + (below - end) * 0.3;
    pTop->SetQuadratic(pTop->GetPt(), QPoint(int(std::lround(control.x)), int(std::lround(control.y))),
                       pTop->GetLine(), pTop->GetFill0(), pTop->GetFill1());
    pTop->InvalidateCaches();
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 170));
    Click(PixelOf(Find("C"), end));
    ASSERT_TRUE(pTop->IsSelected());
    CSymbolObj* pC = Find("C");
    const QPoint c = PixelOf(pC, control);
    EXPECT_GT(Count((PixelOf(pC, start) + c) / 2, 1, m_clr), 0);
    EXPECT_GT(Count((PixelOf(pC, end) + c) / 2, 1, m_clr), 0);
}

// A child of an opened group shows the group's dotted frame 2 pixels outside its bounds; the group
// itself, closed, shows its box alone.
TEST_F(SelectFeedbackTest, OpenedGroupShowsItsFrame)
{
    Click(Px(150, 150));
    Click(Px(280, 120), Qt::ShiftModifier);
    CSymbolObj* pGroup = m_pScene->GroupSelection();
    ASSERT_NE(pGroup, nullptr);
    m_pScene->SelectOnlyChild(pGroup);
    auto frameColumn = [this]
    {
        int n = 0;
        for (int y = 110; y <= 190; y += 10)
        {
            n += Count(Px(98, y), 0, m_clr);
        }
        for (int y = 110; y <= 190; y += 10)
        {
            n += Count(Px(98, y + 1), 0, m_clr);
        }
        return n;
    };
    EXPECT_EQ(frameColumn(), 0);
    DoubleClick(Px(150, 150));
    ASSERT_TRUE(pGroup->IsExpanded());
    // C picked inside it, as the Outline panel picks it.
    CSymbolObj* pC = nullptr;
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pGroup->GetChildren().GetNext(pos));
        pC = p && p->GetName() == QStringLiteral("C") ? p : pC;
    }
    ASSERT_NE(pC, nullptr);
    pGroup->SelectOnlyChild(pC);
    ASSERT_EQ(CSelectTool::GetContainer(m_pView.get()), pGroup);
    EXPECT_GT(frameColumn(), 3);

    // Turned from just outside its bottom-right corner, C takes the group's frame with it: each step
    // paints the frame where it goes.
    struct CPaintLog : QObject
    {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
            {
                region |= static_cast<QPaintEvent*>(e)->region();
            }
            return false;
        }
    } log;
    QCoreApplication::processEvents();
    m_pView->viewport()->installEventFilter(&log);
    Send(QEvent::MouseButtonPress, Px(206, 206), Qt::LeftButton, Qt::NoModifier);
    for (const QPoint& pt : {QPoint(200, 225), QPoint(190, 240), QPoint(170, 250)})
    {
        Send(QEvent::MouseMove, Px(pt.x(), pt.y()), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    m_pView->viewport()->removeEventFilter(&log);
    CDoublePoint box[4];
    pGroup->GetBounds(0, true, false).GetHandlePoints(box, 4);
    const QPoint corner = PixelOf(pGroup, box[2]) + QPoint(2, 2);
    ASSERT_GT(corner.y(), Px(0, 210).y()) << "the turn took the group's bottom lower";
    EXPECT_TRUE(log.region.contains(corner + QPoint(-3, 0))) << "the frame's bottom side";
    EXPECT_TRUE(log.region.contains(corner + QPoint(0, -3))) << "its right side";
    Send(QEvent::MouseButtonRelease, Px(170, 250), Qt::NoButton, Qt::NoModifier);
}

// A selected object shows its transform origin and, over it, its reference point as a cross.
TEST_F(SelectFeedbackTest, ReferencePointShowsAsACross)
{
    Click(Px(150, 150));
    CSymbolObj* pC = Find("C");
    ASSERT_EQ(SelectedNames(), QStringList{"C"});
    const QPoint r = PixelOf(pC, pC->GetReferenceAnchorPoint());
    for (const QPoint& d : {QPoint(1, 1), QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)})
    {
        EXPECT_EQ(Count(r + d, 0, m_clr), 1) << d.x() << "," << d.y();
    }
}

// While a move runs the objects show their outline without handle squares; the handles come back
// at the release.
TEST_F(SelectFeedbackTest, MovingObjectsShowTheirOutlineOnly)
{
    Click(Px(150, 150));
    const int nHandle = Count(Px(200, 100), 3, m_clr);
    EXPECT_GE(nHandle, 20);
    // (Off the transform origin in C's middle, which a press would take.)
    Send(QEvent::MouseButtonPress, Px(130, 130), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(140, 130), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(150, 130), Qt::LeftButton, Qt::NoModifier);
    EXPECT_LT(Count(Px(220, 100), 3, m_clr), 12);
    EXPECT_GT(Count(Px(220, 100), 3, m_clr), 0); // the outline
    Send(QEvent::MouseButtonRelease, Px(150, 130), Qt::NoButton, Qt::NoModifier);
    EXPECT_GE(Count(Px(220, 100), 3, m_clr), 20);
}

// With nothing selected the stage's handles, which resize it, are drawn as live ones: hollow squares
// in the highlight colour, or in the disabled colour while the scene cannot be edited.
TEST_F(SelectFeedbackTest, StageHandlesShowWhetherTheyAct)
{
    const QPoint corner = Px(400, 300);
    EXPECT_GE(Count(corner, 3, m_clr), 20);
    EXPECT_EQ(Count(corner, 1, QColor(Qt::white)), 9);
    m_pScene->SetReadonlyChildren(true);
    EXPECT_EQ(Count(corner, 3, m_clr), 0);
    EXPECT_GE(Count(corner, 3, handles::DisabledColor()), 20);
    m_pScene->SetReadonlyChildren(false);
}
