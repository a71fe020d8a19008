#include "shapes/geometry/ConstrainHandlePoint.h"

#include <climits>

#include <gtest/gtest.h>

namespace
{
const CDoubleRect kWide(0.0, 0.0, 100.0, 60.0); // centre (50, 30)
const CDoubleRect kTall(0.0, 0.0, 40.0, 100.0);
const CDoubleRect kReversed(100.0, 0.0, 0.0, 60.0); // right left of left

struct SCase
{
    const char* pszName;
    int nCode;
    CDoubleRect rc;
    CDoublePoint pt, expected;
};

void ExpectConstrained(const SCase& c)
{
    SCOPED_TRACE(c.pszName);
    CDoublePoint pt = c.pt;
    ConstrainHandlePoint(pt, c.nCode, c.rc);
    if (c.expected.IsUnset())
    {
        EXPECT_TRUE(pt.IsUnset()) << pt.x << ", " << pt.y;
        return;
    }
    EXPECT_NEAR(c.expected.x, pt.x, 1e-9);
    EXPECT_NEAR(c.expected.y, pt.y, 1e-9);
}
} // namespace

// The constraint codes of the auto shapes' handles, the free codes among them, and rectangles that are
// reversed or unset.
TEST(ConstrainHandlePoint, ShapeCodes)
{
    const SCase cases[] = {
        {"-1 is free", -1, kWide, {500, -7}, {500, -7}},
        {"a vertex type is free", 3, kWide, {500, -7}, {500, -7}},
        {"-8 is free", -8, kWide, {500, -7}, {500, -7}},
        {"-15 is free", -15, kWide, {500, -7}, {500, -7}},
        {"-2 top-left quarter", -2, kWide, {80, 50}, {50, 30}},
        {"-2 from outside the corner", -2, kWide, {-10, -10}, {0, 0}},
        {"-3 upper half", -3, kWide, {120, 50}, {100, 30}},
        {"-6 whole rectangle", -6, kWide, {120, 70}, {100, 60}},
        {"-6 inside stays", -6, kWide, {20, 10}, {20, 10}},
        {"-4 the centre goes to the right edge", -4, kWide, {50, 30}, {100, 30}},
        {"-4 onto the ellipse", -4, kWide, {50, 10}, {50, 0}},
        {"-5 inside stays", -5, kWide, {60, 30}, {60, 30}},
        {"-5 from outside", -5, kWide, {200, 30}, {100, 30}},
        {"-7 wide: the top edge within half the height", -7, kWide, {50, 20}, {30, 0}},
        {"-7 wide: nearer the corner stays on the edge", -7, kWide, {10, -5}, {10, 0}},
        {"-7 tall: the left edge within half the width", -7, kTall, {10, 50}, {0, 20}},
        {"-6 reversed", -6, kReversed, {-5, 10}, {0, 10}},
        {"-6 reversed past the right", -6, kReversed, {120, 70}, {100, 60}},
        {"-2 reversed", -2, kReversed, {10, 10}, {50, 10}},
        {"-3 reversed", -3, kReversed, {-10, 50}, {0, 30}},
        {"-7 reversed", -7, kReversed, {20, 20}, {70, 0}},
        {"-2 unset", -2, CDoubleRect(), {80, 50}, {0, 0}},
        {"-3 unset", -3, CDoubleRect(), {80, 50}, {0, 0}},
        {"-6 unset", -6, CDoubleRect(), {80, 50}, {0, 0}},
        {"-7 unset", -7, CDoubleRect(), {80, 50}, {0, 0}},
        {"-4 unset", -4, CDoubleRect(), {80, 50}, CDoublePoint::Unset()},
        {"-5 unset", -5, CDoubleRect(), {80, 50}, CDoublePoint::Unset()},
        {"-1 unset stays", -1, CDoubleRect(), {80, 50}, {80, 50}},
    };
    for (const SCase& c : cases)
    {
        ExpectConstrained(c);
    }
}

// Codes -16 and below: the negated code's bits 4 to 7 pick the region operation and bits 0 to 3 the
// anchor cell.
TEST(ConstrainHandlePoint, RegionOperations)
{
    const SCase cases[] = {
        {"-20 as -6", -20, kWide, {120, 70}, {100, 60}},
        {"-20 from the other side", -20, kWide, {-5, -5}, {0, 0}},
        {"-16 top-left quarter", -16, kWide, {80, 50}, {50, 30}},
        {"-23 lower half", -23, kWide, {20, 5}, {20, 30}},
        {"-22 bottom-left quarter", -22, kWide, {80, 5}, {50, 30}},
        {"-25 a cell above 8 is the whole rectangle", -25, kWide, {120, 70}, {100, 60}},
        {"-36 region border: the nearest corner", -36, kWide, {90, 50}, {100, 60}},
        {"-32 region border of the top-left quarter", -32, kWide, {20, 5}, {20, 0}},
        {"-52 in the ellipse", -52, kWide, {200, 30}, {100, 30}},
        {"-52 inside stays", -52, kWide, {60, 30}, {60, 30}},
        {"-68 onto the ellipse", -68, kWide, {60, 30}, {100, 30}},
        {"-64 the centre goes up", -64, kWide, {50, 30}, {50, 0}},
        {"-67 the centre goes up-left",
         -67,
         kWide,
         {50, 30},
         {50 - 50 * 0.7071067811865476, 30 - 30 * 0.7071067811865476}},
        {"-70 the centre goes down", -70, kWide, {50, 30}, {50, 60}},
        {"-84 border: the nearest edge", -84, kWide, {5, 30}, {0, 30}},
        {"-81 border: the top edge", -81, kWide, {20, 20}, {20, 0}},
        {"-100 the centre", -100, kWide, {3, 4}, {50, 30}},
        {"-104 the bottom-right corner", -104, kWide, {3, 4}, {100, 60}},
        {"-97 the top edge's middle", -97, kWide, {3, 4}, {50, 0}},
        {"-112 half planes of cell 0", -112, kWide, {80, 50}, {50, 30}},
        {"-112 leaves the outer sides", -112, kWide, {-80, -50}, {-80, -50}},
        {"-120 half planes of cell 8", -120, kWide, {10, 10}, {50, 30}},
        {"-116 half planes of cell 4 leave the point", -116, kWide, {80, 50}, {80, 50}},
        {"-128 names no operation", -128, kWide, {500, -7}, {500, -7}},
        {"-240 names no operation", -240, kWide, {500, -7}, {500, -7}},
        {"-356 selects by its low byte: the centre", -356, kWide, {3, 4}, {50, 30}},
        {"the smallest int names no operation", INT_MIN, kWide, {500, -7}, {500, -7}},
        {"-20 reversed", -20, kReversed, {-5, 70}, {0, 60}},
        {"-20 unset", -20, CDoubleRect(), {80, 50}, CDoublePoint::Unset()},
        {"-100 unset", -100, CDoubleRect(), {80, 50}, CDoublePoint::Unset()},
    };
    for (const SCase& c : cases)
    {
        ExpectConstrained(c);
    }
}
