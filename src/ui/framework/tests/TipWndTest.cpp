// The font preview popup: where it stands beside a list, the sample it shows, and that a second request
// for the same face neither moves nor redraws it.
#include "ui/framework/controls/TipWnd.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(CTipWnd, StandsRightOfTheListOrLeftOfItAndInsideTheWorkArea)
{
    const QRect rcWork(0, 0, 1000, 800);
    const QSize size(300, 30);
    struct SCase
    {
        const char* pszName;
        int xAlternative, x, y;
        QPoint expected;
    };
    const SCase aCases[] = {
        {"room on the right", 95, 205, 100, {205, 100}},
        {"exactly at the right edge", 95, 700, 100, {700, 100}},
        {"past the right edge: left of the list", 595, 705, 100, {295, 100}},
        {"past the bottom: pushed up to end at it", 95, 205, 790, {205, 770}},
        {"both", 595, 905, 790, {295, 770}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CTipWnd::PlaceInWorkArea(size, c.xAlternative, c.x, c.y, rcWork), c.expected);
    }
}

TEST(CTipWnd, ShowsTheSampleInTheFaceAndNeverTakesTheFocus)
{
    QWidget owner;
    owner.show();
    CTipWnd tip(&owner);
    EXPECT_TRUE(tip.GetFace().isEmpty());
    tip.ShowFontSample(10, 20, 30, QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.GetText(), QStringLiteral("ABCDEFGHIJ abcdefghij 0123456789"));
    EXPECT_EQ(tip.GetSampleFont().pixelSize(), CTipWnd::kSampleHeight);
    EXPECT_EQ(QFontInfo(tip.GetSampleFont()).family(), QStringLiteral("Liberation Serif"));
    EXPECT_GT(tip.width(), 2 * CTipWnd::kMargin);
    EXPECT_TRUE(tip.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tip.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(CTipWnd, TheSameFaceAgainLeavesItWhereItIs)
{
    QWidget owner;
    owner.show();
    CTipWnd tip(&owner);
    tip.ShowFontSample(10, 20, 30, QStringLiteral("DejaVu Sans"));
    const QRect rc = tip.geometry();
    tip.ShowFontSample(500, 600, 300, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(tip.geometry(), rc);
    EXPECT_EQ(tip.GetSampleFont().family(), QStringLiteral("DejaVu Sans"));
    // Another face is measured and placed again.
    tip.ShowFontSample(500, 600, 300, QStringLiteral("DejaVu Serif"));
    EXPECT_NE(tip.geometry().topLeft(), rc.topLeft());
    EXPECT_EQ(tip.GetSampleFont().family(), QStringLiteral("DejaVu Serif"));
}

TEST(CTipWnd, ADeviceFontNamePreviewsInTheFaceThePlayerDrawsItWith)
{
    QWidget owner;
    CTipWnd tip(&owner);
    tip.ShowFontSample(0, 0, 0, QStringLiteral("_serif"));
    EXPECT_EQ(tip.GetFace(), QStringLiteral("_serif"));
    EXPECT_EQ(tip.GetSampleFont().family(), QStringLiteral("Times New Roman"));
}
