#include "FoundationTest.h"
#include "foundation/Archive.h"
#include "foundation/DoubleRect.h"

using bztest::Near;

namespace
{
constexpr double U = CDoublePoint::kUnset;
const CDoublePoint kUnsetPt = CDoublePoint::Unset();
} // namespace

TEST(Numeric, RoundingAndTolerances)
{
    EXPECT_EQ(3, RoundToInt(2.5));
    EXPECT_EQ(-2, RoundToInt(-2.5));
    EXPECT_EQ(2147483647, RoundToInt(1e12));
    EXPECT_EQ(-2147483647 - 1, RoundToInt(-1e12));
    EXPECT_EQ(0, RoundToInt(std::nan("")));
    EXPECT_EQ(-3, FloorToInt(-2.1));
    EXPECT_EQ(3, CeilToInt(2.1));
    EXPECT_FALSE(IsWithinTolerance(1e-10, 1e-10));
    EXPECT_TRUE(IsNearlyEqual(0.5, 0.75, 0.25)); // inclusive
    EXPECT_FALSE(IsWithinTolerance(0.25, 0.25)); // strict
    EXPECT_DOUBLE_EQ(180.0, NormalizeAngle180(-180.0));
    EXPECT_DOUBLE_EQ(-170.0, NormalizeAngle180(550.0));
    EXPECT_EQ(-1e30, SignedHuge(-3));
    EXPECT_DOUBLE_EQ(1.0, Log4(4.0));
}

TEST(CDoublePoint, UnsetRules)
{
    EXPECT_TRUE((kUnsetPt + CDoublePoint(1, 1)).IsUnset());
    EXPECT_TRUE((CDoublePoint(1, 1) + kUnsetPt).IsUnset());
    EXPECT_TRUE((CDoublePoint(1, 1) * kUnsetPt).IsUnset());
    EXPECT_TRUE((kUnsetPt * 2.0).IsUnset());
    EXPECT_TRUE(Near(CDoublePoint(1, 1), CDoublePoint(1, 1) / 0.0));
    EXPECT_TRUE(Near(CDoublePoint(2, 6), CDoublePoint(4, 6) / CDoublePoint(2, 0)));
    EXPECT_TRUE(kUnsetPt == kUnsetPt);
    EXPECT_EQ(U, kUnsetPt.GetLength());
    EXPECT_EQ(U, CDoublePoint(1, 1).GetDistance(kUnsetPt));
    EXPECT_TRUE(kUnsetPt.Negated().IsUnset());
    EXPECT_FALSE(CDoublePoint().IsUnset());
}

TEST(CDoublePoint, AnglesAndPolar)
{
    EXPECT_DOUBLE_EQ(180.0, CDoublePoint(-1, 0).GetAngle());
    EXPECT_DOUBLE_EQ(-90.0, CDoublePoint(0, -1).GetAngle());
    EXPECT_EQ(U, kUnsetPt.GetAngle());
    EXPECT_TRUE(Near(CDoublePoint(0, 2), CDoublePoint(2, 90).FromPolar()));
    EXPECT_TRUE(Near(CDoublePoint(5, 53.13010235415598), CDoublePoint(3, 4).ToPolar()));
    EXPECT_DOUBLE_EQ(1.5, CDoublePoint(3, 8).GetMinRatio(CDoublePoint(2, 4)));
    EXPECT_DOUBLE_EQ(1.0, CDoublePoint(3, 8).GetMinRatio(CDoublePoint(0, 4)));
    CDoublePoint tiny(1e-12, 0);
    tiny.Normalize();
    EXPECT_TRUE(Near(CDoublePoint(0, 0), tiny));
}

TEST(CDoublePoint, ConstrainTo45Degrees)
{
    const struct
    {
        CDoublePoint in;
        CDoublePoint out;
    } cases[] = {{{10, 6}, {10, 0}},
                 {{10, 7}, {10, 10}},
                 {{-3, 10}, {0, 10}},
                 {{-7, 10}, {-10, 10}},
                 {{0, 0}, {0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
        CDoublePoint p = c.in;
        p.ConstrainTo45Degrees();
        EXPECT_TRUE(Near(c.out, p));
    }
    CDoublePoint p(15, 17);
    p.ConstrainTo45DegreesFrom(CDoublePoint(5, 10));
    EXPECT_TRUE(Near(CDoublePoint(15, 20), p));
}

TEST(CDoublePoint, SegmentIntersection)
{
    CDoublePoint p;
    EXPECT_EQ(0, p.SegmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_TRUE(Near(CDoublePoint(1, 1), p));
    EXPECT_EQ(1, p.SegmentIntersection({0, 0}, {1, 1}, {2, 0}, {3, -1}));
    EXPECT_TRUE(Near(CDoublePoint(1, 1), p)); // the lines cross outside the second segment
    EXPECT_EQ(-2, p.SegmentIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}));
    EXPECT_TRUE(p.IsUnset());
    EXPECT_EQ(-1, p.SegmentIntersection({0, 0}, {2, 0}, {1, 0}, {3, 0}));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), p));
    EXPECT_EQ(-2, p.SegmentIntersection(kUnsetPt, {2, 0}, {1, 0}, {3, 0}));
}

TEST(CDoublePoint, PolygonTests)
{
    const CDoublePoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(CDoublePoint(5, 5).IsInsideConvexPolygon(square, 4));
    EXPECT_TRUE(CDoublePoint(10, 5).IsInsideConvexPolygon(square, 4)); // on an edge
    EXPECT_FALSE(CDoublePoint(11, 5).IsInsideConvexPolygon(square, 4));
    EXPECT_FALSE(CDoublePoint(5, 5).IsInsideConvexPolygon(square, 2));
    EXPECT_TRUE(CDoublePoint(12, 5).IsNearPolygonEdge(square, 4, 4.0));
    EXPECT_FALSE(CDoublePoint(12, 5).IsNearPolygonEdge(square, 4, 3.9));
    EXPECT_DOUBLE_EQ(9.0, CDoublePoint(5, 3).GetLineDistanceSquared({0, 0}, {10, 0}));
    EXPECT_DOUBLE_EQ(25.0, CDoublePoint(3, 4).GetLineDistanceSquared({0, 0}, {0, 0}));
    EXPECT_EQ(1, CDoublePoint(5, 5).GetSide({0, 0}, {10, 0}));
    EXPECT_EQ(0, CDoublePoint(5, 5).GetSide(kUnsetPt, {10, 0}));
}

TEST(CDoublePoint, Projections)
{
    CDoublePoint p(3, 7);
    p.ProjectOntoLine({1, 1}, {2, 0});
    EXPECT_TRUE(Near(CDoublePoint(3, 1), p));
    CDoublePoint q(2, 9);
    q.ProjectOntoNearerLine({0, 0}, {1, 0}, {0, 1});
    EXPECT_TRUE(Near(CDoublePoint(0, 9), q));
    CDoublePoint f;
    f.SetFromFixed(int32_t(0x00018000), int32_t(0xFFFF8000)); // 1.5 and -0.5
    EXPECT_TRUE(Near(CDoublePoint(1.5, 0.5), f));
}

TEST(CDoubleRect, IntersectionAndUnion)
{
    CDoubleRect a(0.0, 0.0, 10.0, 10.0);
    EXPECT_TRUE((a & CDoubleRect(10.0, 0.0, 20.0, 10.0)) == CDoubleRect(10.0, 0.0, 10.0, 10.0));
    EXPECT_TRUE((a & CDoubleRect(11.0, 0.0, 20.0, 10.0)).IsUnset());
    EXPECT_TRUE((a & CDoubleRect()).IsUnset());
    EXPECT_TRUE((CDoubleRect() & a).IsUnset());
    EXPECT_TRUE(a.Intersects(CDoubleRect(10.0, 10.0, 12.0, 12.0)));
    EXPECT_TRUE((a | CDoubleRect(-5.0, 2.0, 3.0, 20.0)) == CDoubleRect(-5.0, 0.0, 10.0, 20.0));
    EXPECT_TRUE((CDoubleRect() | a) == a);
    EXPECT_TRUE((a | CDoubleRect()) == a);
}

TEST(CDoubleRect, UnsetAccessorsAndArithmetic)
{
    CDoubleRect u;
    EXPECT_TRUE(u.IsUnset());
    EXPECT_EQ(0.0, u.GetWidth());
    EXPECT_TRUE(Near(CDoublePoint(), u.GetCenter()));
    EXPECT_TRUE((u + CDoublePoint(1, 1)).IsUnset());
    EXPECT_TRUE((CDoubleRect(0.0, 0.0, 1.0, 1.0) + kUnsetPt).IsUnset());
    EXPECT_TRUE(CDoubleRect(CDoublePoint(1, 2), kUnsetPt).IsUnset());
    EXPECT_TRUE(CDoubleRect(CDoublePoint(1, 2), CDoublePoint(3, 4)) == CDoubleRect(1.0, 2.0, 4.0, 6.0));
    EXPECT_FALSE(u.PtInRect(CDoublePoint()));
    EXPECT_TRUE((CDoubleRect(1.0, 2.0, 3.0, 4.0) * 2.0) == CDoubleRect(2.0, 4.0, 6.0, 8.0));
    EXPECT_EQ(SIntRect{}, u.ToRect());
}

// The accessors: the unset rectangle answers 0 everywhere; a rectangle with one corner unset is not
// unset, and that corner's accessors give the mark, its size the unset point and its sides the mark.
TEST(CDoubleRect, AccessorsOfUnsetAndHalfUnsetRectangles)
{
    struct SCase
    {
        const char* pszName;
        CDoubleRect rc;
        bool bUnset;
        CDoublePoint topLeft, bottomRight, size, centre;
        double dWidth, dHeight;
    };
    const SCase cases[] = {
        {"unset", CDoubleRect(), true, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, 0},
        {"set", CDoubleRect(10.0, 20.0, 40.0, 80.0), false, {10, 20}, {40, 80}, {30, 60}, {25, 50}, 30, 60},
        {"reversed",
         CDoubleRect(40.0, 80.0, 10.0, 20.0),
         false,
         {40, 80},
         {10, 20},
         {-30, -60},
         {25, 50},
         -30,
         -60},
        {"top-left unset",
         CDoubleRect(U, U, 40.0, 80.0),
         false,
         kUnsetPt,
         {40, 80},
         kUnsetPt,
         {(40 + U) * 0.5, (80 + U) * 0.5},
         U,
         U},
        {"bottom-right unset",
         CDoubleRect(10.0, 20.0, U, U),
         false,
         {10, 20},
         kUnsetPt,
         kUnsetPt,
         {(U + 10) * 0.5, (U + 20) * 0.5},
         U,
         U},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bUnset, c.rc.IsUnset());
        auto expectSame = [](const CDoublePoint& expected, const CDoublePoint& actual)
        {
            EXPECT_EQ(expected.x, actual.x);
            EXPECT_EQ(expected.y, actual.y);
        };
        expectSame(c.topLeft, c.rc.GetTopLeft());
        expectSame(c.bottomRight, c.rc.GetBottomRight());
        expectSame(c.size, c.rc.GetSize());
        expectSame(c.centre, c.rc.GetCenter());
        EXPECT_EQ(c.topLeft.x, c.rc.GetLeft());
        EXPECT_EQ(c.topLeft.y, c.rc.GetTop());
        EXPECT_EQ(c.bottomRight.x, c.rc.GetRight());
        EXPECT_EQ(c.bottomRight.y, c.rc.GetBottom());
        EXPECT_EQ(c.dWidth, c.rc.GetWidth());
        EXPECT_EQ(c.dHeight, c.rc.GetHeight());
    }
}

TEST(CDoubleRect, IntegerRectangles)
{
    EXPECT_EQ((SIntRect{0, 0, 10, 10}), CDoubleRect(0.4, 0.4, 10.6, 10.6).ToRect());
    EXPECT_TRUE(CDoubleRect(0.4, 0.4, 10.6, 10.6).Rounded() == CDoubleRect(0.0, 0.0, 10.0, 10.0));
    EXPECT_EQ((SIntRect{-1, -1, 12, 12}), CDoubleRect(0.4, 0.4, 10.6, 10.6).ToBoundingRect(1));
}

TEST(CDoubleRect, SnapToPixelGrid)
{
    CDoubleRect centred(7.0, 0.0, 57.0, 40.0);
    centred.SnapToPixelGrid(true);
    EXPECT_TRUE(centred == CDoubleRect(-30.0, 0.0, 30.0, 40.0));
    CDoubleRect plain(29.0, 11.0, 79.0, 31.0);
    plain.SnapToPixelGrid(false);
    EXPECT_TRUE(plain == CDoubleRect(20.0, 20.0, 80.0, 40.0));
}

TEST(CDoubleRect, NormalizeAndMapping)
{
    CDoubleRect r(10.0, 10.0, 0.0, 5.0);
    CDoubleRect swapped = r;
    swapped.Normalize(true);
    EXPECT_TRUE(swapped == CDoubleRect(0.0, 5.0, 10.0, 10.0));
    r.Normalize(false);
    EXPECT_TRUE(r == CDoubleRect(10.0, 10.0, 10.0, 10.0));
    const CDoubleRect to(100.0, 100.0, 300.0, 200.0);
    EXPECT_TRUE(Near(CDoublePoint(200, 150), to.MapPoint({5, 5}, CDoubleRect(0.0, 0.0, 10.0, 10.0))));
    CDoublePoint handles[8];
    CDoubleRect(0.0, 0.0, 10.0, 20.0).GetHandlePoints(handles, 8);
    EXPECT_TRUE(Near(CDoublePoint(10, 20), handles[2]));
    EXPECT_TRUE(Near(CDoublePoint(0, 10), handles[7]));
    const CDoublePoint pts[] = {{3, 4}, {-1, 9}, {5, -2}};
    CDoubleRect bounds;
    bounds.BoundsOfPoints(pts, 3);
    EXPECT_TRUE(bounds == CDoubleRect(-1.0, -2.0, 5.0, 9.0));
}

TEST(CDoubleRect, AnchorCells)
{
    const CDoubleRect r(0.0, 0.0, 100.0, 60.0);
    EXPECT_TRUE(Near(CDoublePoint(100, 30), r.GetAnchorPoint(5)));
    EXPECT_TRUE(Near(CDoublePoint(50, 30), r.GetAnchorPoint(42)));
    EXPECT_TRUE(CDoubleRect().GetAnchorPoint(0).IsUnset());
    EXPECT_DOUBLE_EQ(5.0, r.GetDistanceFromAnchor({3, 4}, 0));
    // Cell 7 keeps x and limits y to [midY, bottom].
    EXPECT_TRUE(Near(CDoublePoint(20, 30), r.ClampToAnchorRegion({20, 5}, 7)));
    EXPECT_TRUE(Near(CDoublePoint(50, 30), r.ClampToAnchorRegion({70, 50}, 0)));
    EXPECT_TRUE(Near(CDoublePoint(-5, 30), r.ClampToAnchorHalfPlanes({-5, 50}, 0)));
    EXPECT_TRUE(Near(CDoublePoint(70, 50), r.ClampToAnchorHalfPlanes({70, 50}, 4)));
    // At the exact centre of a square cell 4 goes to the left edge.
    const CDoubleRect sq(0.0, 0.0, 10.0, 10.0);
    EXPECT_TRUE(Near(CDoublePoint(0, 5), sq.SnapToNearestEdge({5, 5}, 4)));
    EXPECT_TRUE(Near(CDoublePoint(10, 3), sq.SnapToNearestEdge({7, 3}, 5)));
    EXPECT_TRUE(Near(CDoublePoint(2, 0), sq.SnapToAnchorEdge({2, 1}, 0)));
    EXPECT_TRUE(Near(CDoublePoint(0, 3), sq.SnapToAnchorEdge({1, 3}, 0)));
    EXPECT_TRUE(Near(CDoublePoint(10, 10), sq.SnapToAnchorEdge({8, 9}, 4)));
}

TEST(CDoubleRect, Ellipse)
{
    const CDoubleRect r(0.0, 0.0, 20.0, 10.0);
    const CDoublePoint polar = r.GetNormalizedPolar({20, 5});
    EXPECT_TRUE(Near(CDoublePoint(1, 0), polar));
    EXPECT_TRUE(Near(CDoublePoint(20, 5), r.FromNormalizedPolar(1.0, 0.0)));
    EXPECT_TRUE(Near(CDoublePoint(20, 5), r.ClampToEllipse({25, 5}, 4)));
    EXPECT_TRUE(Near(CDoublePoint(15, 5), r.ClampToEllipse({15, 5}, 4)));
    EXPECT_TRUE(Near(CDoublePoint(20, 5), r.ProjectToEllipse({15, 5}, 4)));
    // At the centre the cell chooses the side.
    EXPECT_TRUE(Near(CDoublePoint(10, 0), r.ProjectToEllipse({10, 5}, 0)));
    EXPECT_TRUE(Near(CDoublePoint(10, 10), r.ProjectToEllipse({10, 5}, 6)));
}

TEST(CDoublePoint, ArchiveForm)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << CDoublePoint(1.5, -2.0);
        ar.Close();
    }
    const bztest::Bytes bytes = file.Detach();
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("000000000000F83F 00000000000000C0"), bytes));
}
