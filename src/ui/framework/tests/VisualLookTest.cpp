// The application's look: the colour arithmetic of the program's look, the splitter bars it shades by
// their place in the window, its docked captions, tab strips and grippers, and the choice of look kept
// in the settings.
#include "ui/framework/frame/VisualLook.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "foundation/Profile.h"
#include "ui/framework/docking/SplitterWnd.h"
#include "ui/framework/frame/LookStyle.h"

using namespace visuallook;

TEST(VisualLookTest, ColourArithmetic)
{
    const struct
    {
        QColor in;
        int nPercent;
        QColor out;
    } scales[] = {{QColor(100, 200, 250), 130, QColor(130, 255, 255)},
                  {QColor(99, 10, 1), 111, QColor(109, 11, 1)},
                  {QColor(80, 80, 80), 80, QColor(64, 64, 64)}};
    for (const auto& c : scales)
    {
        EXPECT_EQ(ScaleColour(c.in, c.nPercent), c.out) << c.nPercent;
    }
    // Too dark a colour is raised to 40 per cent lightness with its hue; a light one stays.
    const QColor dark = WithLightnessFloor(QColor(40, 0, 0));
    EXPECT_NEAR(dark.lightnessF(), 0.4, 0.01);
    EXPECT_EQ(dark.hslHue(), 0);
    EXPECT_NEAR(WithLightnessFloor(Qt::black).lightnessF(), 0.4, 0.01);
    EXPECT_EQ(WithLightnessFloor(QColor(200, 180, 20)), QColor(200, 180, 20));
    // The shade: 100 per cent at the top of the window, 115 at its bottom.
    EXPECT_EQ(DividerShade(QColor(120, 120, 120), 0, 600), QColor(120, 120, 120));
    EXPECT_EQ(DividerShade(QColor(120, 120, 120), 600, 600), QColor(138, 138, 138));
    EXPECT_EQ(DividerShade(QColor(120, 120, 120), 300, 600), QColor(128, 128, 128));
}

// A splitter bar near the bottom of its window is drawn lighter than the same bar near the top.
TEST(VisualLookTest, SplitterBarsLightenDownTheWindow)
{
    CProfileScope profile;
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    QWidget owner;
    owner.resize(300, 600);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Shadow, QColor(120, 120, 120));
    palette.setColor(QPalette::Midlight, QColor(250, 250, 250));
    owner.setPalette(palette);
    auto makeBar = [&](int nTop)
    {
        auto* pBar = new CXSplitterWnd(&owner, 70 + nTop);
        pBar->m_bMovesHorizontally = false; // a horizontal bar between panes above and below
        pBar->setGeometry(0, nTop, 300, 6);
        return pBar;
    };
    CXSplitterWnd* pTop = makeBar(10);
    CXSplitterWnd* pBottom = makeBar(580);
    const QImage top = pTop->grab().toImage();
    const QImage bottom = pBottom->grab().toImage();
    // The lines are painted from both edges across the whole bar, so the last ones painted, the
    // lightest, end at the edges: in a bar 6 pixels thick the middle rows are line 3 (the base shade
    // lightened twice), each row outwards 11 per cent lighter.
    const QColor middle = ScaleColour(ScaleColour(QColor(120, 120, 120), 111), 111);
    EXPECT_EQ(QColor(top.pixel(150, 2)), middle);
    EXPECT_EQ(QColor(top.pixel(150, 1)), ScaleColour(middle, 111));
    EXPECT_EQ(QColor(top.pixel(150, 0)), QColor(top.pixel(150, 5)));
    for (int y : {0, 1, 2})
    {
        EXPECT_GT(QColor(bottom.pixel(150, y)).lightness(), QColor(top.pixel(150, y)).lightness()) << y;
    }
}

TEST(VisualLookTest, TheChosenLookIsKept)
{
    CProfileScope profile;
    EXPECT_TRUE(SetApplicationLook(33361));
    EXPECT_EQ(GetApplicationLook(), 33361);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("VisualManager"), QStringLiteral("ApplicationLook"), 0), 33361);
    // An id that is no look changes nothing.
    EXPECT_FALSE(SetApplicationLook(33364));
    EXPECT_EQ(GetApplicationLook(), 33361);
    EXPECT_TRUE(SetApplicationLook(kProgramLook));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("VisualManager"), QStringLiteral("ApplicationLook"), 0),
              kProgramLook);
}

// The program's look is the application's style; another look gives the platform's style back.
TEST(VisualLookTest, TheProgramsLookIsTheApplicationsStyle)
{
    CProfileScope profile;
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    EXPECT_NE(qobject_cast<CLookStyle*>(QApplication::style()), nullptr);
    ASSERT_TRUE(SetApplicationLook(33360));
    EXPECT_EQ(qobject_cast<CLookStyle*>(QApplication::style()), nullptr);
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    EXPECT_NE(qobject_cast<CLookStyle*>(QApplication::style()), nullptr);
}

namespace
{
QPalette LookPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Shadow, QColor(120, 120, 120));
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    palette.setColor(QPalette::Window, QColor(200, 200, 200));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    return palette;
}
} // namespace

// A docked caption is a tab as wide as its text, lighter than the shaded strip beside it; a floating
// panel keeps the style's caption. The tab strip of a group of docked panels is shaded, its current tab
// filled light; a tab widget in a dialog keeps the style's tabs.
TEST(VisualLookTest, DockedCaptionsAndPanelTabsAreShaded)
{
    CProfileScope profile;
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    QMainWindow window;
    window.setPalette(LookPalette());
    window.setCentralWidget(new QLabel(QStringLiteral("stage")));
    auto* pFirst = new QDockWidget(QStringLiteral("Properties"), &window);
    pFirst->setWidget(new QLabel(QStringLiteral("first")));
    auto* pSecond = new QDockWidget(QStringLiteral("Outline"), &window);
    pSecond->setWidget(new QLabel(QStringLiteral("second")));
    window.addDockWidget(Qt::RightDockWidgetArea, pFirst);
    window.addDockWidget(Qt::RightDockWidgetArea, pSecond);
    window.resize(700, 400);
    window.resizeDocks({pFirst}, {300}, Qt::Horizontal);
    window.show();
    QCoreApplication::processEvents();

    const QImage caption = pFirst->grab().toImage();
    const int nText = pFirst->fontMetrics().horizontalAdvance(pFirst->windowTitle());
    const QColor tab(caption.pixel(1, 4));
    const QColor strip(caption.pixel(nText + 60, 4));
    EXPECT_GT(tab.lightness(), strip.lightness() + 20)
        << tab.name().toStdString() << strip.name().toStdString();
    EXPECT_EQ(QColor(caption.pixel(1, 2)), QColor(255, 255, 255)); // the tab's light top edge

    window.tabifyDockWidget(pFirst, pSecond);
    pFirst->raise();
    QCoreApplication::processEvents();
    QTabBar* pTabs = nullptr;
    for (QTabBar* p : window.findChildren<QTabBar*>())
    {
        if (p->isVisible())
        {
            pTabs = p;
        }
    }
    ASSERT_NE(pTabs, nullptr);
    EXPECT_TRUE(CLookStyle::HasTabLook(pTabs));
    const QImage tabs = pTabs->grab().toImage();
    const QRect rcCurrent = pTabs->tabRect(pTabs->currentIndex());
    const QRect rcOther = pTabs->tabRect(1 - pTabs->currentIndex());
    // Docked tab strips lie along the bottom: the current tab is lightest at its top, the strip there.
    const QColor current(tabs.pixel(rcCurrent.left() + 3, rcCurrent.top() + 2));
    const QColor other(tabs.pixel(rcOther.left() + 3, rcOther.top() + 2));
    EXPECT_GT(current.lightness(), other.lightness() + 20)
        << current.name().toStdString() << other.name().toStdString();
    EXPECT_EQ(QColor(tabs.pixel(tabs.width() - 2, rcOther.top() + 2)), other); // the strip beyond the tabs

    pFirst->setFloating(true);
    QCoreApplication::processEvents();
    const QImage floating = pFirst->grab().toImage();
    EXPECT_NE(QColor(floating.pixel(nText + 60, 4)), strip);

    QTabWidget dialogTabs;
    dialogTabs.addTab(new QLabel(QStringLiteral("a")), QStringLiteral("A"));
    EXPECT_FALSE(CLookStyle::HasTabLook(dialogTabs.tabBar()));
}

// A toolbar's gripper along the top is dotted: in each six by six cell, two dark dots (the background
// at 70 per cent) and light ones (130 per cent) below and to their right; a gripper of a toolbar
// standing upright keeps the style's.
TEST(VisualLookTest, GrippersAreDotted)
{
    CProfileScope profile;
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    const QColor base(150, 150, 150);
    const QColor dark(105, 105, 105);
    const QColor light(195, 195, 195);
    QImage image(12, 14, QImage::Format_ARGB32);
    image.fill(base);
    QStyleOption option;
    option.rect = image.rect();
    option.state = QStyle::State_Horizontal;
    option.palette.setColor(QPalette::Window, base);
    {
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter);
    }
    const struct
    {
        int x, y;
        QColor expected;
    } aPixels[] = {
        {0, 0, dark},  {1, 0, dark},  {2, 0, base}, {0, 1, dark}, {2, 1, light}, {0, 2, base},
        {1, 2, light}, {2, 2, light}, {3, 3, dark}, {4, 4, dark}, {5, 4, light}, {4, 5, light},
        {3, 5, base},  {6, 0, dark},  {9, 9, dark}, {6, 6, dark}, {0, 12, base}, {0, 13, base},
    };
    for (const auto& px : aPixels)
    {
        EXPECT_EQ(QColor(image.pixel(px.x, px.y)), px.expected) << px.x << "," << px.y;
    }
}

// The dividers between docked panels take the splitter bars' shading: lighter lower in the window.
TEST(VisualLookTest, DockDividersLightenDownTheWindow)
{
    CProfileScope profile;
    ASSERT_TRUE(SetApplicationLook(kProgramLook));
    QWidget window;
    window.resize(300, 600);
    QImage image(300, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOption option;
    option.palette = LookPalette();
    {
        QPainter painter(&image);
        for (const int nTop : {10, 580})
        {
            option.rect = QRect(0, nTop, 300, 6);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorDockWidgetResizeHandle, &option,
                                                 &painter, &window);
        }
    }
    EXPECT_EQ(QColor(image.pixel(150, 12)), ScaleColour(ScaleColour(QColor(120, 120, 120), 111), 111));
    EXPECT_GT(QColor(image.pixel(150, 582)).lightness(), QColor(image.pixel(150, 12)).lightness());
}
