#include "stage/ui/ViewWnd.h"

#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "model/MovieSettings.h"
#include "stage/ui/BrivoTool.h"
#include "ui/framework/controls/MouseAnchor.h"

namespace
{
// Every semantic operation, as text.
class CRecordingTool : public CBrivoTool
{
public:
    CRecordingTool() { m_bCanDrag = true; }
    void OnPress(CViewWnd*, unsigned f, int x, int y) override { Log("press", f, x, y); }
    void OnClick(CViewWnd*, unsigned f, int x, int y) override { Log("click", f, x, y); }
    void OnBeginDrag(CViewWnd*, unsigned f, int x, int y) override { Log("begin", f, x, y); }
    void OnDrag(CViewWnd*, unsigned f, int x, int y) override { Log("drag", f, x, y); }
    void OnEndDrag(CViewWnd*, unsigned f, int x, int y) override { Log("end", f, x, y); }
    void OnDoubleClick(CViewWnd*, unsigned f, int x, int y) override { Log("double", f, x, y); }
    void OnRightPress(CViewWnd*, unsigned f, int x, int y) override { Log("rpress", f, x, y); }
    bool OnRightClick(CViewWnd*, unsigned f, int x, int y) override
    {
        Log("rclick", f, x, y);
        return true;
    }
    void OnHover(CViewWnd*, unsigned f, int x, int y) override { Log("hover", f, x, y); }
    void Log(const char* psz, unsigned f, int x, int y)
    {
        m_aLog.push_back(
            QStringLiteral("%1%2 %3,%4").arg(QLatin1String(psz), (f & MK_SHIFT) ? "+s" : "").arg(x).arg(y));
    }
    QStringList Take()
    {
        QStringList a(m_aLog.begin(), m_aLog.end());
        m_aLog.clear();
        return a;
    }
    std::vector<QString> m_aLog;
};

class CTestHost : public IStageHost
{
public:
    CBrivoDoc* GetActiveBrivoDoc() override { return m_pDoc; }
    CBrivoTool* GetCurrentTool() override { return &m_tool; }
    CBrivoDoc* m_pDoc = nullptr;
    CRecordingTool m_tool;
};

class ViewWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMovieSettings& s = m_doc.GetDocObj()->EditSettings();
        s.m_stageSize = CDoublePoint(400, 300);
        s.m_clrBackground = CColor(0x10, 0xA0, 0x40, 255);
        m_host.m_pDoc = &m_doc;
        m_pView = std::make_unique<CViewWnd>(&m_host);
        m_pView->resize(500, 400);
        m_pView->show();
        CBrivoTool::SetDragDistance(8);
    }
    void TearDown() override { CBrivoTool::SetDragDistance(-1); }

    QImage Grab()
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        return image;
    }
    // The stage's left edge in client pixels under the current view.
    double StageLeftPixel() { return m_pView->GetViewMatrix()->TransformPoint(CDoublePoint(0, 0)).x / 20; }

    CBrivoDoc m_doc;
    CTestHost m_host;
    std::unique_ptr<CViewWnd> m_pView;
};
} // namespace

TEST_F(ViewWndTest, ZoomIsClampedAndKeepsTheAnchorAtTheCentre)
{
    struct
    {
        double dAsk, dGet;
    } const cases[] = {{0.0005, 0.001}, {2000, 999.99}, {1.5, 1.5}, {0.25, 0.25}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dAsk);
        m_pView->SetZoomAt(c.dAsk, CDoublePoint(1000, 2000));
        EXPECT_DOUBLE_EQ(m_pView->GetZoom(), c.dGet);
        CDoublePoint centre =
            m_pView->GetViewMatrix()->InverseTransformPoint(m_pView->GetClientCentreTwips());
        EXPECT_NEAR(centre.x, 1000, 1e-6);
        EXPECT_NEAR(centre.y, 2000, 1e-6);
    }
    m_pView->SetZoomAt(1.0, m_pView->GetStageCentre());
    m_pView->ZoomIn();
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 1.5);
    m_pView->ZoomOut();
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 1.0);
}

TEST_F(ViewWndTest, FittingUsesTheRatioThatFitsWithATwoPercentMargin)
{
    const CDoublePoint c = m_pView->GetClientSizeTwips();
    m_pView->ZoomToRect(0, 0, 0, 1000); // zero width: the height ratio alone
    EXPECT_NEAR(m_pView->GetZoom(), c.y / 1000 * 0.98, 1e-9);
    m_pView->ZoomToRect(500, 500, 500, 500);
    EXPECT_NEAR(m_pView->GetZoom(), 0.98, 1e-9);
    m_pView->FitStageInWindow();
    EXPECT_NEAR(m_pView->GetZoom(), std::min(c.x / 8000, c.y / 6000) * 0.98, 1e-9);
    m_pView->ZoomTo100();
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 1.0);
}

TEST_F(ViewWndTest, StageIsDrawnByThePlayerAtEveryZoom)
{
    const QColor stage(0x10, 0xA0, 0x40);
    for (double dZoom : {0.5, 1.0, 3.0})
    {
        SCOPED_TRACE(dZoom);
        m_pView->SetZoomAt(dZoom, m_pView->GetStageCentre());
        int nBefore = m_pView->GetRenderCount();
        QImage image = Grab();
        EXPECT_GT(m_pView->GetRenderCount(), nBefore);
        const QPoint centre(image.width() / 2, image.height() / 2);
        EXPECT_EQ(QColor(image.pixel(centre)), stage);
        int nLeft = int(std::lround(StageLeftPixel()));
        if (nLeft > 2)
        {
            EXPECT_NE(QColor(image.pixel(nLeft - 2, centre.y())), stage);
            EXPECT_EQ(QColor(image.pixel(nLeft + 2, centre.y())), stage);
        }
    }
}

TEST_F(ViewWndTest, ScrollingMovesTheView)
{
    m_pView->ZoomTo100();
    CDoublePoint t = m_pView->GetViewMatrix()->GetTranslation();
    m_pView->ScrollTo(CDoublePoint(t.x - 400, t.y), true);
    EXPECT_NEAR(m_pView->GetViewMatrix()->GetTranslation().x, t.x - 400, 1e-9);
    EXPECT_EQ(m_pView->horizontalScrollBar()->value(), int(std::lround(-(t.x - 400) / 20)));
    // Scroll-bar changes wait while an edit batch holds them.
    m_pView->SetScrollUpdatesLive(false);
    int nValue = m_pView->horizontalScrollBar()->value();
    m_pView->SetZoomAt(2.0, m_pView->GetStageCentre());
    EXPECT_EQ(m_pView->horizontalScrollBar()->value(), nValue);
    m_pView->SetScrollUpdatesLive(true);
    EXPECT_NE(m_pView->horizontalScrollBar()->value(), nValue);
}

TEST_F(ViewWndTest, NoDocumentShowsOnlyTheBackground)
{
    m_host.m_pDoc = nullptr;
    QImage image = Grab();
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(image.pixel(image.width() / 2, image.height() / 2)));
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 1.0);
    m_pView->ZoomIn(); // nothing to zoom: no crash
}

TEST_F(ViewWndTest, ToolSeesPressClickDragAndDoubleClick)
{
    CRecordingTool& tool = m_host.m_tool;
    CViewWnd* w = m_pView.get();
    // Press and release without moving: press, then click.
    tool.OnLButtonDown(w, MK_LBUTTON, 10, 10);
    tool.OnMouseMove(w, MK_LBUTTON, 12, 11);
    tool.OnLButtonUp(w, 0, 12, 11);
    EXPECT_EQ(tool.Take(), QStringList({"press 10,10", "click 12,11"}));
    // With Shift the press comes after the decision, still before the click.
    tool.OnLButtonDown(w, MK_LBUTTON | MK_SHIFT, 10, 10);
    EXPECT_TRUE(tool.Take().isEmpty());
    tool.OnLButtonUp(w, MK_SHIFT, 10, 10);
    EXPECT_EQ(tool.Take(), QStringList({"press+s 10,10", "click+s 10,10"}));
    // A Shift drag: press and begin with the press position, then drags, then the end.
    tool.OnLButtonDown(w, MK_LBUTTON | MK_SHIFT, 20, 20);
    tool.OnMouseMove(w, MK_LBUTTON | MK_SHIFT, 40, 20);
    EXPECT_TRUE(tool.HasToolCapture(w));
    tool.OnMouseMove(w, MK_LBUTTON | MK_SHIFT, 50, 25);
    tool.OnLButtonUp(w, MK_SHIFT, 50, 25);
    EXPECT_FALSE(tool.HasToolCapture(w));
    EXPECT_EQ(tool.Take(),
              QStringList({"press+s 20,20", "begin+s 20,20", "drag+s 40,20", "drag+s 50,25", "end+s 50,25"}));
    // Press, release, double click, release: the second release reports nothing.
    tool.OnLButtonDown(w, MK_LBUTTON, 5, 5);
    tool.OnLButtonUp(w, 0, 5, 5);
    tool.OnLButtonDblClk(w, MK_LBUTTON, 5, 5);
    tool.OnLButtonUp(w, 0, 5, 5);
    EXPECT_EQ(tool.Take(), QStringList({"press 5,5", "click 5,5", "double 5,5"}));
    // Moves without a button are hovers; a right click is a press and a click.
    tool.OnMouseMove(w, 0, 7, 8);
    tool.OnRButtonDown(w, MK_RBUTTON, 9, 9);
    EXPECT_TRUE(tool.OnRButtonUp(w, 0, 9, 9));
    EXPECT_EQ(tool.Take(), QStringList({"hover 7,8", "rpress 9,9", "rclick 9,9"}));
}

// Escape while the press waits for the drag decision ends it without a drag: the moves that follow
// hover and the release is a click; a Shift press is reported at that decision.
TEST_F(ViewWndTest, EscapeBeforeTheDragDecisionMakesThePressAClick)
{
    CRecordingTool& tool = m_host.m_tool;
    CViewWnd* w = m_pView.get();
    const auto escape = [this]
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pView.get(), &e);
    };
    tool.OnLButtonDown(w, MK_LBUTTON, 10, 10);
    escape();
    tool.OnMouseMove(w, MK_LBUTTON, 40, 10);
    EXPECT_FALSE(tool.HasToolCapture(w));
    tool.OnLButtonUp(w, 0, 40, 10);
    EXPECT_EQ(tool.Take(), QStringList({"press 10,10", "hover 40,10", "click 40,10"}));

    tool.OnLButtonDown(w, MK_LBUTTON | MK_SHIFT, 10, 10);
    EXPECT_TRUE(tool.Take().isEmpty());
    escape();
    EXPECT_EQ(tool.Take(), QStringList({"press+s 10,10"}));
    tool.OnMouseMove(w, MK_LBUTTON | MK_SHIFT, 40, 10);
    tool.OnLButtonUp(w, MK_SHIFT, 40, 10);
    EXPECT_EQ(tool.Take(), QStringList({"hover+s 40,10", "click+s 40,10"}));

    // Once the drag has begun Escape changes nothing: the release ends it.
    tool.OnLButtonDown(w, MK_LBUTTON, 10, 10);
    tool.OnMouseMove(w, MK_LBUTTON, 40, 10);
    escape();
    tool.OnLButtonUp(w, 0, 40, 10);
    EXPECT_EQ(tool.Take(), QStringList({"press 10,10", "begin 10,10", "drag 40,10", "end 40,10"}));
}

TEST_F(ViewWndTest, StageWindowHandsMouseEventsToTheCurrentTool)
{
    QWidget* vp = m_pView->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 40), vp->mapToGlobal(QPointF(30, 40)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 40), vp->mapToGlobal(QPointF(30, 40)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
    EXPECT_EQ(m_host.m_tool.Take(), QStringList({"press 30,40", "click 30,40"}));
}

// A middle press anchors auto-scrolling, which moves the stage by the pointer's distance from the anchor;
// the next middle press ends it. Nothing reaches the tool.
TEST_F(ViewWndTest, MiddleButtonAutoScrollsTheStage)
{
    QWidget* vp = m_pView->viewport();
    const auto middlePress = [vp]
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), vp->mapToGlobal(QPointF(100, 100)),
                          Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &press);
    };
    m_pView->ZoomTo100();
    QScrollBar* pBar = m_pView->verticalScrollBar();
    ASSERT_GT(pBar->maximum(), pBar->minimum());
    pBar->setValue(pBar->minimum());
    const CDoublePoint t = m_pView->GetViewMatrix()->GetTranslation();
    middlePress();
    CMouseAnchor* pAnchor = m_pView->GetAnchor();
    ASSERT_NE(pAnchor, nullptr);
    const QRect rc = pAnchor->geometry();
    EXPECT_EQ(pAnchor->Tick(QPoint(rc.center().x(), rc.bottom() + 100)), int(CMouseAnchor::CUR_DOWN));
    EXPECT_EQ(pBar->value(), pBar->minimum() + 10 * pBar->singleStep());
    EXPECT_LT(m_pView->GetViewMatrix()->GetTranslation().y, t.y);
    // The event filter swallows the second press; the holder then drops the anchor at its tick.
    middlePress();
    EXPECT_TRUE(pAnchor->IsQuitting());
    pAnchor->Tick(rc.center());
    EXPECT_EQ(m_pView->GetAnchor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_host.m_tool.Take().isEmpty());
}

TEST_F(ViewWndTest, InitialZoomWaitsForTheSizeAndResizeKeepsTheCentre)
{
    QCoreApplication::processEvents();
    m_pView->ApplyInitialZoom();
    QCoreApplication::processEvents();
    const CDoublePoint c = m_pView->GetClientSizeTwips();
    EXPECT_NEAR(m_pView->GetZoom(), std::min(c.x / 8000, c.y / 6000) * 0.98, 1e-9);

    m_pView->SetZoomAt(2.0, CDoublePoint(1000, 1000));
    m_pView->resize(700, 520);
    m_pView->resize(720, 540); // one burst, handled once
    QCoreApplication::processEvents();
    CDoublePoint centre = m_pView->GetViewMatrix()->InverseTransformPoint(m_pView->GetClientCentreTwips());
    EXPECT_NEAR(centre.x, 1000, 20.0 / 2.0 + 1e-6); // within a pixel at 200 per cent
    EXPECT_NEAR(centre.y, 1000, 20.0 / 2.0 + 1e-6);
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 2.0);
}

// "Adjust zoom on layout change": when the window's size changes, the part of the movie the user last
// zoomed or scrolled to is fitted into the new size around the same centre, and comes back whole when
// the size does; with the option off the zoom stays and only the centre is kept.
TEST_F(ViewWndTest, AdjustZoomOnLayoutChangeFitsTheSameAreaIntoTheNewSize)
{
    QCoreApplication::processEvents();
    const auto centre = [this]
    { return m_pView->GetViewMatrix()->InverseTransformPoint(m_pView->GetClientCentreTwips()); };
    const auto resizeTo = [this](int nWidth, int nHeight)
    {
        m_pView->resize(nWidth, nHeight);
        QCoreApplication::processEvents();
    };
    SetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE, 1);
    m_pView->SetZoomAt(2.0, CDoublePoint(3000, 2000));
    const CDoublePoint shown = m_pView->GetVisibleModelSize();
    const CDoublePoint client = m_pView->GetClientSizeTwips();

    resizeTo(m_pView->width() - m_pView->viewport()->width() / 2, m_pView->height());
    const double dNarrow = m_pView->GetClientSizeTwips().x / shown.x;
    EXPECT_NEAR(m_pView->GetZoom(), dNarrow, 1e-9);
    EXPECT_NEAR(centre().x, 3000, 20.0);
    EXPECT_NEAR(centre().y, 2000, 20.0);

    resizeTo(500, 400);
    ASSERT_EQ(m_pView->GetClientSizeTwips().x, client.x);
    EXPECT_NEAR(m_pView->GetZoom(), 2.0, 1e-9);
    EXPECT_NEAR(centre().x, 3000, 20.0);

    // A scroll moves the area kept; with the option off a size change keeps the zoom.
    m_pView->ScrollTo(m_pView->GetViewMatrix()->GetTranslation() - CDoublePoint(2000, 0), true);
    const double dScrolledX = centre().x;
    resizeTo(400, 400);
    EXPECT_LT(m_pView->GetZoom(), 2.0);
    EXPECT_NEAR(centre().x, dScrolledX, 20.0);
    SetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE, 0);
    const double dZoom = m_pView->GetZoom();
    resizeTo(300, 300);
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), dZoom);
}

TEST_F(ViewWndTest, GuidesAreDrawnHalfWayToTheMovieBackground)
{
    CDocObj* pMovie = m_doc.GetDocObj();
    pMovie->EditSettings().m_clrGuide = CColor(0xF0, 0x20, 0x81, 255);
    pMovie->EditSettings().m_bShowGuides = true;
    pMovie->AddGuide(true, 100 * 20.0, false, true);
    m_pView->ZoomTo100();
    const QImage image = Grab();
    const int x =
        int(std::lround(m_pView->GetViewMatrix()->TransformPoint(CDoublePoint(100 * 20.0, 0)).x / 20));
    // Background (0x10, 0xA0, 0x40) and guide (0xF0, 0x20, 0x81), rounded down channel by channel.
    EXPECT_EQ(QColor(image.pixel(x, image.height() / 2)), QColor(0x80, 0x60, 0x60));
}

TEST_F(ViewWndTest, PixelGridShowsFromFourHundredPerCentWithSnapToPixels)
{
    CMovieSettings& s = m_doc.GetDocObj()->EditSettings();
    s.m_bShowGrid = true;
    s.m_gridSpacing = CDoublePoint(100, 100); // no regular grid line near the stage centre
    s.m_clrGrid = CColor(0x30, 0x20, 0xC0, 255);
    const QColor stage(0x10, 0xA0, 0x40), pixelGrid(0x20, 0x60, 0x80);
    struct
    {
        double dZoom;
        bool bSnap, bLines;
    } const cases[] = {{4.0, true, true}, {3.99, true, false}, {6.0, true, true}, {4.0, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dZoom << " snap " << c.bSnap);
        s.m_bSnapToPixels = c.bSnap;
        // A model pixel's corner at the client centre: its lines cross there.
        m_pView->SetZoomAt(c.dZoom, CDoublePoint(210 * 20.0, 150 * 20.0));
        const QImage image = Grab();
        const CDoublePoint corner =
            m_pView->GetViewMatrix()->TransformPoint(CDoublePoint(210 * 20.0, 150 * 20.0)) / 20.0;
        const int x = int(std::lround(corner.x)), y = int(std::lround(corner.y));
        // On the vertical line through the corner, and inside the pixel beside it.
        const int nInside = int(c.dZoom / 2);
        EXPECT_EQ(QColor(image.pixel(x, y + nInside)), c.bLines ? pixelGrid : stage);
        EXPECT_EQ(QColor(image.pixel(x + nInside, y + nInside)), stage);
    }
}
