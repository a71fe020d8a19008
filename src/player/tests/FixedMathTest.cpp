#include "player/core/FixedMath.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(FixedMath, DivisionByZeroGivesZeroOrSaturates)
{
    EXPECT_EQ(FixedDiv(1, 0), 0);
    EXPECT_EQ(FixedDivShift(-5, 0, 16), INT32_MIN);
    EXPECT_EQ(FixedDivShift(5, 0, 16), INT32_MAX);
    EXPECT_EQ(FixedDiv(3, 2), 0x18000);
    EXPECT_EQ(FixedMul(0x18000, 0x20000), 0x30000);
    EXPECT_EQ(RoundShift(5, 1), 3);
    EXPECT_EQ(RoundShift(5, -2), 20);
}

TEST(FixedMath, VectorLengthIsWithinOneUnit)
{
    EXPECT_NEAR(VectorLength({3 << 16, 4 << 16}), 5 << 16, 1);
    EXPECT_EQ(VectorLength({0, 0}), 0);
    EXPECT_NEAR(VectorLength({-1000, 1000}), std::lround(1000 * std::sqrt(2.0)), 1);
    EXPECT_EQ(PointHalfSpan({0, 0}, {10, 4}), 5);
}

TEST(FixedMath, SineCosineAndArctangentInDegrees)
{
    struct Case
    {
        const char* name;
        int32_t got;
        int32_t expected;
        int32_t tol;
    } cases[] = {
        {"sin 90", FixedSin(90 << 16, 16, 16), 65536, 0},
        {"sin 30", FixedSin(30 << 16, 16, 16), 32768, 2},
        {"sin -90", FixedSin(-(90 << 16), 16, 16), -65536, 0},
        {"cos 180", FixedCos(180 << 16, 16, 16), -65536, 0},
        {"cos 60", FixedCos(60 << 16, 16, 16), 32768, 2},
        {"cos 270", FixedCos(270 << 16, 16, 16), 0, 2},
        {"sin 45.5 quarter step", FixedSin(int32_t(45.5 * 65536), 16, 16),
         int32_t(std::lround(std::sin(45.5 * M_PI / 180) * 65536)), 2},
        {"atan 1", FixedAtan(1 << 16, 16, 16), 45 << 16, 40},
        {"atan 3", FixedAtan(3 << 16, 16, 16), int32_t(std::lround(std::atan(3.0) * 180 / M_PI * 65536)), 40},
        {"atan2 of -x", FixedAtan2(0, -5, 16, 16), 180 << 16, 40},
        {"atan2 of -y", FixedAtan2(-5, 0, 16, 16), -(90 << 16), 0},
        {"atan2 (-1, -1)", FixedAtan2(-1, -1, 16, 16), -(135 << 16), 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.expected, c.tol);
    }
}

TEST(FixedMath, RectangleOperationsTreatEmptyAsNothing)
{
    SRect r = SRect::Make(0, 10, 0, 10);
    SRect u;
    u.Union(r);
    EXPECT_EQ(u, r);
    EXPECT_TRUE(SRect::Intersect(r, SRect::Make(20, 30, 0, 10)).IsEmpty());
    EXPECT_EQ(SRect::Intersect(r, SRect::Make(5, 30, -5, 5)), SRect::Make(5, 10, 0, 5));
    EXPECT_TRUE(r.Overlaps(SRect::Make(10, 20, 10, 20))); // touching edges count
    EXPECT_FALSE(SRect().Overlaps(r));
    EXPECT_TRUE(r.Contains({10, 10}));
    SRect inset = r;
    inset.Inset(6);
    EXPECT_TRUE(inset.IsEmpty());
    EXPECT_EQ(SRect::Distance(r, SRect::Make(13, 20, 14, 20)), 5);
    EXPECT_EQ(SRect::FromPoints(5, 1, -3, 7), SRect::Make(-3, 5, 1, 7));
}

TEST(FixedMath, MatrixInverseAndConcatenation)
{
    SMatrix m = SMatrix::Scale(0x20000, 0x20000);
    m.tx = 100;
    m.ty = -40;
    SMatrix inv = m.Inverted();
    EXPECT_EQ(inv.a, 0x8000);
    EXPECT_EQ(inv.d, 0x8000);
    EXPECT_EQ(inv.tx, -50);
    EXPECT_EQ(inv.ty, 20);

    // A rotation and its inverse give back the point.
    SMatrix rot;
    rot.a = FixedCos(30 << 16, 16, 16);
    rot.b = FixedSin(30 << 16, 16, 16);
    rot.c = -rot.b;
    rot.d = rot.a;
    rot.tx = 500;
    rot.ty = 300;
    SPoint p = rot.Inverted().TransformPoint(rot.TransformPoint({1234, -567}));
    EXPECT_NEAR(p.x, 1234, 2);
    EXPECT_NEAR(p.y, -567, 2);

    // Concat applies the first matrix first.
    SMatrix t;
    t.tx = 10;
    SMatrix both = SMatrix::Concat(t, m);
    EXPECT_EQ(both.TransformPoint({0, 0}), (SPoint{120, -40}));
    // A singular matrix inverts to the identity.
    EXPECT_EQ(SMatrix::Scale(0, 0).Inverted().a, 0);
    SMatrix sing;
    sing.a = sing.b = sing.c = sing.d = 0x10000;
    EXPECT_EQ(sing.Inverted(), SMatrix());
}

TEST(FixedMath, TransformDistanceScalesWidths)
{
    EXPECT_EQ(SMatrix::Scale(0x20000, 0x20000).TransformDistance(20), 40);
    EXPECT_EQ(SMatrix::Scale(0x100, 0x100).TransformDistance(1), 1); // never below 1 for a real width
    EXPECT_EQ(SMatrix().TransformDistance(0), 0);
}

// A rectangle transformed is the box of its four corners transformed, with or without rotation; a
// corner whose x lands on the empty marker counts for nothing.
TEST(FixedMath, TransformedRectangleIsTheBoxOfItsCorners)
{
    struct SCase
    {
        const char* pName;
        SMatrix m;
        SRect r;
    };
    auto make = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty)
    { return SMatrix{a, b, c, d, tx, ty}; };
    const SCase aCases[] = {
        {"translated", make(kFixedOne, 0, 0, kFixedOne, 300, -20), SRect::Make(-10, 40, 5, 90)},
        {"scaled and flipped", make(-0x18000, 0, 0, 0x8000, 7, 9), SRect::Make(-11, 33, -1, 41)},
        {"rounded products", make(0x5555, 0, 0, 0x13333, 0, 0), SRect::Make(1, 3, -7, 5)},
        {"wrapping past the limit", make(kFixedOne, 0, 0, kFixedOne, INT32_MAX, 0),
         SRect::Make(0, 10, 0, 10)},
        {"a corner on the empty marker", make(kFixedOne, 0, 0, kFixedOne, INT32_MIN, 0),
         SRect::Make(0, 10, 0, 10)},
        {"both sides on the empty marker", make(0, 0, 0, kFixedOne, INT32_MIN, 0), SRect::Make(0, 10, 0, 10)},
        {"rotated", make(0, kFixedOne, -kFixedOne, 0, 4, 4), SRect::Make(-3, 8, 2, 6)},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SRect box;
        for (SPoint p : {SPoint{c.r.xmin, c.r.ymin}, SPoint{c.r.xmax, c.r.ymin}, SPoint{c.r.xmin, c.r.ymax},
                         SPoint{c.r.xmax, c.r.ymax}})
        {
            box.AddPoint(c.m.TransformPoint(p));
        }
        EXPECT_EQ(c.m.TransformRect(c.r), box);
    }
    EXPECT_TRUE(SMatrix().TransformRect(SRect()).IsEmpty());
}
