// The application's look: the colour arithmetic of the program's look, the splitter bars it shades by
// their place in the window, and the choice of look kept in the settings.
#include "ui/framework/frame/VisualLook.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "foundation/Profile.h"
#include "ui/framework/docking/SplitterWnd.h"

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
