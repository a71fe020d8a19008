#include "shapes/geometry/CDT.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/DoublePoint.h"
#include "shapes/tests/ShapeTestUtil.h"

namespace
{
double CellArea(const CPolygon* p)
{
    double a = 0.0;
    for (int i = 0; i < p->GetCount(); ++i)
    {
        const QPoint& u = p->GetVertex(i);
        const QPoint& v = p->GetVertex(p->Next(i));
        a += double(u.x()) * v.y() - double(u.y()) * v.x();
    }
    return std::fabs(a) / 2.0;
}

double TotalArea(const CCDT& cdt)
{
    double a = 0.0;
    for (const CPolygon* p : cdt.GetCells())
    {
        a += CellArea(p);
    }
    return a;
}

// Every cell convex in the triangulation's orientation, every link answered by its twin over the same
// two vertices, and, with bDelaunay, no free edge between triangles that the in-circle test would flip.
::testing::AssertionResult MeshIsSound(const CCDT& cdt, bool bDelaunay)
{
    const std::set<const CPolygon*> cells(cdt.GetCells().begin(), cdt.GetCells().end());
    for (const CPolygon* p : cdt.GetCells())
    {
        const int n = p->GetCount();
        if (n < 3 || int(p->m_aEdges.size()) != n)
        {
            return ::testing::AssertionFailure() << "cell with " << n << " vertices";
        }
        for (int i = 0; i < n; ++i)
        {
            const QPoint& a = p->GetVertex(i);
            const QPoint& b = p->GetVertex(p->Next(i));
            if (OrientSign(p->GetVertex(p->Next(p->Next(i))), a, b) < 0)
            {
                return ::testing::AssertionFailure() << "reflex corner at (" << b.x() << ", " << b.y() << ")";
            }
            const SCellEdge& e = p->GetEdge(i);
            if (!e.pNeighbour)
            {
                continue;
            }
            const CPolygon* q = e.pNeighbour;
            if (!cells.count(q))
            {
                return ::testing::AssertionFailure() << "link to a deleted cell";
            }
            if (e.nNeighbourEdge < 0 || e.nNeighbourEdge >= q->GetCount())
            {
                return ::testing::AssertionFailure() << "link index out of range";
            }
            const SCellEdge& back = q->GetEdge(e.nNeighbourEdge);
            if (back.pNeighbour != p || back.nNeighbourEdge != i)
            {
                return ::testing::AssertionFailure()
                       << "one-sided link at (" << a.x() << ", " << a.y() << ")";
            }
            if (q->GetVertex(e.nNeighbourEdge) != b || q->GetVertex(q->Next(e.nNeighbourEdge)) != a)
            {
                return ::testing::AssertionFailure() << "twin over other vertices";
            }
            if (bDelaunay && e.IsFree() && n == 3 && q->GetCount() == 3)
            {
                const QPoint& d = q->GetVertex((e.nNeighbourEdge + 2) % 3);
                if (CCDT::InCircleSign(d, p->GetVertex(0), p->GetVertex(1), p->GetVertex(2)) > 0)
                {
                    return ::testing::AssertionFailure()
                           << "non-Delaunay edge at (" << a.x() << ", " << a.y() << ")";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Triangulates a closed polygon with fill id 1 and, unless asked not to, removes what lies outside.
void TriangulatePolygon(CCDT& cdt, const std::vector<QPoint>& pts, bool bRemoveOutside = true)
{
    for (const QPoint& p : pts)
    {
        cdt.InsertPoint(p.x(), p.y());
    }
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const QPoint& a = pts[i];
        const QPoint& b = pts[(i + 1) % pts.size()];
        cdt.InsertConstraint(a.x(), a.y(), b.x(), b.y(), 0, 1, 0, 0, nullptr);
    }
    if (bRemoveOutside)
    {
        cdt.RemoveOutside();
    }
}

double PolygonArea(const std::vector<QPoint>& pts)
{
    double a = 0.0;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const QPoint& u = pts[i];
        const QPoint& v = pts[(i + 1) % pts.size()];
        a += double(u.x()) * v.y() - double(u.y()) * v.x();
    }
    return std::fabs(a) / 2.0;
}
} // namespace

TEST(CCDT, StartsWithTheFrameCell)
{
    CCDT cdt;
    ASSERT_EQ(cdt.GetCellCount(), 1);
    const CPolygon* p = cdt.GetCells().front();
    EXPECT_EQ(p->GetVertex(0), QPoint(-32768, -32768));
    EXPECT_EQ(p->GetVertex(1), QPoint(-32768, 32767));
    EXPECT_EQ(cdt.CountInnerCells(), 0);
}

TEST(CCDT, InCircleIsPositiveInsideInTheMeshOrientation)
{
    // (0, 0), (0, 10), (10, 10) runs like the frame's corners.
    const QPoint a(0, 0), b(0, 10), c(10, 10);
    EXPECT_GT(OrientSign(QPoint(2, 8), a, b) + OrientSign(QPoint(2, 8), b, c), 0);
    EXPECT_EQ(CCDT::InCircleSign(QPoint(5, 5), a, b, c), 1);
    EXPECT_EQ(CCDT::InCircleSign(QPoint(50, 5), a, b, c), -1);
    EXPECT_EQ(CCDT::InCircleSign(QPoint(10, 0), a, b, c), 0);
}

TEST(CCDT, InCircleKeepsItsExactSignForNearlyCocircularPoints)
{
    // Integer points on the circle of radius 15,625 about the origin, a, b, c clockwise: a fourth point
    // on it is cocircular, one unit off it inside or outside. Evaluated in doubles the cocircular
    // determinants come out as 16 and 32, not 0; a wrong sign would flip a Delaunay edge.
    struct SCase
    {
        const char* name;
        QPoint a, b, c, d;
        int nExpected;
    };
    const QPoint a1(15000, 4375), b1(1185, 15580), c1(4375, 15000), d1(12500, -9375);
    const QPoint a2(9375, -12500), b2(-10296, 11753), c2(-4375, 15000), d2(13175, -8400);
    const SCase cases[] = {
        {"on the first circle", a1, b1, c1, d1, 0},
        {"a unit inside it", a1, b1, c1, d1 - QPoint(1, 0), 1},
        {"a unit outside it", a1, b1, c1, d1 + QPoint(1, 0), -1},
        {"a unit inside it upwards", a1, b1, c1, d1 + QPoint(0, 1), 1},
        {"on the second circle", a2, b2, c2, d2, 0},
        {"a unit inside that", a2, b2, c2, d2 - QPoint(1, 0), 1},
        {"a unit outside that downwards", a2, b2, c2, d2 - QPoint(0, 1), -1},
        {"the centre", a1, b1, c1, QPoint(0, 0), 1},
        {"a frame corner", a1, b1, c1, QPoint(32767, -32768), -1},
    };
    for (const SCase& k : cases)
    {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(CCDT::InCircleSign(k.d, k.a, k.b, k.c), k.nExpected);
        EXPECT_EQ(CCDT::InCircleSign(k.d, k.b, k.c, k.a), k.nExpected);
    }
}

TEST(CCDT, InsertingAPointTwiceAddsNothing)
{
    CCDT cdt;
    CPolygon* p1 = cdt.InsertPoint(100, 200);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->GetVertex(0), QPoint(100, 200));
    const int nCells = cdt.GetCellCount();
    CPolygon* p2 = cdt.InsertPoint(100, 200);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->GetVertex(0), QPoint(100, 200));
    EXPECT_EQ(cdt.GetCellCount(), nCells);
    EXPECT_EQ(cdt.InsertPoint(40000, 0), nullptr);
}

TEST(CCDT, RandomPointsGiveADelaunayMeshCoveringTheFrame)
{
    CCDT cdt;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-2000, 2000);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_NE(cdt.InsertPoint(coord(rng), coord(rng)), nullptr);
    }
    EXPECT_TRUE(MeshIsSound(cdt, true));
    EXPECT_DOUBLE_EQ(TotalArea(cdt), 65535.0 * 65535.0);
}

TEST(CCDT, CollinearPointsSplitTheEdgesTheyLieOn)
{
    CCDT cdt;
    for (int x = 0; x <= 1000; x += 100)
    {
        ASSERT_NE(cdt.InsertPoint(x, 0), nullptr);
    }
    for (int y = 0; y <= 1000; y += 250)
    {
        ASSERT_NE(cdt.InsertPoint(500, y), nullptr);
    }
    EXPECT_TRUE(MeshIsSound(cdt, true));
    EXPECT_DOUBLE_EQ(TotalArea(cdt), 65535.0 * 65535.0);
}

TEST(CCDT, PolygonsTriangulateIntoTheirAreaWithNMinusTwoTriangles)
{
    struct SCase
    {
        const char* name;
        std::vector<QPoint> pts;
    };
    const SCase cases[] = {
        {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"L shape", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}},
        {"comb",
         {{0, 0},
          {500, 0},
          {500, 300},
          {400, 300},
          {400, 50},
          {300, 50},
          {300, 300},
          {200, 300},
          {200, 50},
          {100, 50},
          {100, 300},
          {0, 300}}},
        {"spiral-ish",
         {{0, 0},
          {1000, 0},
          {1000, 1000},
          {200, 1000},
          {200, 300},
          {700, 300},
          {700, 700},
          {500, 700},
          {500, 500},
          {400, 500},
          {400, 800},
          {800, 800},
          {800, 200},
          {100, 200},
          {100, 1100},
          {0, 1100}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCDT cdt;
        TriangulatePolygon(cdt, c.pts);
        EXPECT_TRUE(MeshIsSound(cdt, false));
        EXPECT_EQ(cdt.GetCellCount(), int(c.pts.size()) - 2);
        EXPECT_DOUBLE_EQ(TotalArea(cdt), PolygonArea(c.pts));
        for (const CPolygon* p : cdt.GetCells())
        {
            EXPECT_EQ(p->m_aRegionIds, std::vector<uint32_t>{1});
        }
    }
}

TEST(CCDT, AConstraintAlongAnExistingEdgeMarksBothSides)
{
    CCDT cdt;
    cdt.InsertPoint(0, 0);
    cdt.InsertPoint(100, 0);
    cdt.InsertPoint(50, 80);
    ASSERT_EQ(cdt.InsertConstraint(0, 0, 100, 0, 3, 1, 2, 0, nullptr), 1);
    int nMarked = 0;
    for (const CPolygon* p : cdt.GetCells())
    {
        for (int i = 0; i < p->GetCount(); ++i)
        {
            const SCellEdge& e = p->GetEdge(i);
            if (e.nConstraint >= 0)
            {
                ++nMarked;
                EXPECT_EQ(e.Attributes().aLineIds, std::vector<uint32_t>{3});
                EXPECT_EQ(e.Attributes().aFill0Ids, std::vector<uint32_t>{1});
            }
        }
    }
    EXPECT_EQ(nMarked, 2);
    EXPECT_EQ(cdt.InsertConstraint(5, 5, 5, 5, 0, 0, 0, 0, nullptr), 0);
}

TEST(CCDT, CutEdgesAreNeverFlippedButMergeAcross)
{
    CCDT cdt;
    const std::vector<QPoint> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (const QPoint& p : square)
    {
        cdt.InsertPoint(p.x(), p.y());
    }
    ASSERT_EQ(cdt.InsertConstraint(0, 0, 100, 100, CCDT::kNoAttributes, 0, 0, 0, nullptr), 1);
    int nCut = 0;
    for (const CPolygon* p : cdt.GetCells())
    {
        for (int i = 0; i < p->GetCount(); ++i)
        {
            nCut += p->GetEdge(i).nConstraint == -2 ? 1 : 0;
            EXPECT_TRUE(p->GetEdge(i).Attributes().aLineIds.empty());
        }
    }
    EXPECT_EQ(nCut, 2);
    // The two triangles of the square merge across the cut into one piece.
    const CDoublePoint outline[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    cdt.MergePieces(outline, 4, 7, 9);
    int nPieces = 0;
    for (const CPolygon* p : cdt.GetCells())
    {
        if (p->m_nPieceValue == 7)
        {
            ++nPieces;
            EXPECT_EQ(p->GetCount(), 4);
            EXPECT_EQ(p->m_nPieceData, 9);
            EXPECT_DOUBLE_EQ(CellArea(p), 10000.0);
        }
    }
    EXPECT_EQ(nPieces, 1);
    EXPECT_TRUE(MeshIsSound(cdt, false));
}

TEST(CCDT, OverlappingFillsAreLabelledWithBothIds)
{
    // Two squares, fill ids 1 and 2, overlapping in (50..100, 0..100).
    CCDT cdt;
    auto square = [&](int x0, uint32_t nFill)
    {
        const QPoint p[4] = {{x0, 0}, {x0 + 100, 0}, {x0 + 100, 100}, {x0, 100}};
        for (int i = 0; i < 4; ++i)
        {
            cdt.InsertConstraint(p[i].x(), p[i].y(), p[(i + 1) % 4].x(), p[(i + 1) % 4].y(), 0, nFill, 0, 0,
                                 nullptr);
        }
    };
    square(0, 1);
    square(50, 2);
    cdt.RemoveOutside();
    EXPECT_TRUE(MeshIsSound(cdt, false));
    double dBoth = 0.0, dOne = 0.0, dTwo = 0.0;
    for (const CPolygon* p : cdt.GetCells())
    {
        if (p->m_aRegionIds == std::vector<uint32_t>{1, 2})
        {
            dBoth += CellArea(p);
        }
        else if (p->m_aRegionIds == std::vector<uint32_t>{1})
        {
            dOne += CellArea(p);
        }
        else if (p->m_aRegionIds == std::vector<uint32_t>{2})
        {
            dTwo += CellArea(p);
        }
    }
    EXPECT_DOUBLE_EQ(dBoth, 5000.0);
    EXPECT_DOUBLE_EQ(dOne, 5000.0);
    EXPECT_DOUBLE_EQ(dTwo, 5000.0);
}

TEST(CCDT, AnOpenLineKeepsItsOutsideCells)
{
    CCDT cdt;
    cdt.InsertConstraint(0, 0, 100, 0, 5, 0, 0, 0, nullptr);
    cdt.RemoveOutside();
    ASSERT_GT(cdt.GetCellCount(), 0);
    for (const CPolygon* p : cdt.GetCells())
    {
        EXPECT_TRUE(p->m_aRegionIds.empty());
        bool bLine = false;
        for (const SCellEdge& e : p->m_aEdges)
        {
            bLine = bLine || (!e.Attributes().aLineIds.empty() && e.Attributes().aLineIds[0] == 5);
        }
        EXPECT_TRUE(bLine);
    }
}

TEST(CCDT, VoronoiCellsOfAGridSurroundTheirSites)
{
    CCDT cdt;
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            cdt.InsertPoint(x * 100 + (y % 2) * 7, y * 100 + (x % 3) * 5);
        }
    }
    cdt.MakeVoronoiCells();
    EXPECT_EQ(cdt.GetCellCount(), 25);
    int nAroundCentre = 0;
    for (const CPolygon* p : cdt.GetCells())
    {
        int nIndex = 0;
        nAroundCentre += p->Locate(QPoint(207, 205), nIndex) == 0 ? 1 : 0;
        for (int i = 0; i < p->GetCount(); ++i)
        {
            EXPECT_GE(
                OrientSign(p->GetVertex(p->Next(p->Next(i))), p->GetVertex(i), p->GetVertex(p->Next(i))), 0);
        }
    }
    EXPECT_GE(nAroundCentre, 1);
}

// Random polygons with repeated, collinear and crossing points: the mesh must stay sound and every
// call must return. A failure prints the polygon as a ready-to-paste case.
TEST(CCDT, RandomDegeneratePolygonsNeverBreakTheMesh)
{
    const int nRounds = bztest_shapes::QuickMode() ? 60 : 3000;
    std::mt19937 rng(20240611);
    for (int r = 0; r < nRounds; ++r)
    {
        std::uniform_int_distribution<int> count(3, 40);
        // A coarse grid forces collinear and repeated points, a fine one skinny triangles.
        std::uniform_int_distribution<int> grid(0, r % 3 == 0 ? 8 : (r % 3 == 1 ? 40 : 2000));
        std::vector<QPoint> pts;
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
        {
            pts.emplace_back(grid(rng) * 7, grid(rng) * 5);
        }
        CCDT cdt;
        TriangulatePolygon(cdt, pts, false);
        ::testing::AssertionResult sound = MeshIsSound(cdt, false);
        if (sound)
        {
            cdt.RemoveOutside();
            sound = MeshIsSound(cdt, false);
        }
        if (!sound)
        {
            std::ostringstream s;
            s << "{";
            for (const QPoint& p : pts)
            {
                s << "{" << p.x() << ", " << p.y() << "}, ";
            }
            s << "}";
            ADD_FAILURE() << sound.message() << "\npolygon: " << s.str();
            break;
        }
    }
}

namespace
{
// FNV-1a over the cells in the order the triangulation keeps them: corners, edge constraints and
// region ids. Pieces, Voronoi cells and exported shapes are built from this order, so a faster
// triangulation must leave it exactly as it is.
uint64_t MeshFingerprint(const CCDT& cdt)
{
    constexpr uint64_t kFnvOffset = 14695981039346656037ull;
    constexpr uint64_t kFnvPrime = 1099511628211ull;
    uint64_t h = kFnvOffset;
    auto mix = [&h](int64_t v) { h = (h ^ uint64_t(v)) * kFnvPrime; };
    for (const CPolygon* p : cdt.GetCells())
    {
        mix(p->GetCount());
        for (int i = 0; i < p->GetCount(); ++i)
        {
            mix(p->GetVertex(i).x());
            mix(p->GetVertex(i).y());
            mix(p->GetEdge(i).nConstraint);
        }
        for (uint32_t id : p->m_aRegionIds)
        {
            mix(id);
        }
    }
    return h;
}
} // namespace

TEST(CCDT, HardPolygonsKeepTheirExactTriangulation)
{
    struct SCase
    {
        const char* name;
        std::vector<std::vector<QPoint>> rings; // the outline, then its holes
        uint64_t nBeforeRemoval;                // constrained, with every cell of the frame
        uint64_t nAfterRemoval;
        bool bPointsFirst = true; // else the constraints bring their ends in
    };
    // Nearly on one circle, the cells are slivers across it and locating a point walks through dozens.
    const auto nearlyCocircular = []
    {
        std::vector<QPoint> pts;
        std::mt19937 rng(7);
        constexpr int kCount = 400;
        std::uniform_real_distribution<double> jitter(1 - 2 * M_PI / kCount, 1 + 2 * M_PI / kCount);
        for (int i = 0; i < kCount; ++i)
        {
            const double t = 2 * M_PI * i / kCount;
            const double r = 25000 * jitter(rng);
            pts.push_back(CDoublePoint(r * std::cos(t), r * std::sin(t)).ToPoint());
        }
        return pts;
    }();
    const SCase cases[] = {
        {"square with a square hole",
         {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{300, 300}, {300, 700}, {700, 700}, {700, 300}}},
         5058809721218294917ull,
         8233948574887748109ull},
        {"collinear run along every side",
         {{{0, 0},
           {100, 0},
           {200, 0},
           {300, 0},
           {400, 0},
           {400, 100},
           {400, 200},
           {400, 300},
           {300, 300},
           {200, 300},
           {100, 300},
           {0, 300},
           {0, 200},
           {0, 100}}},
         8389252219646227394ull,
         762543849594002515ull},
        {"repeated corners and a doubled edge",
         {{{0, 0}, {0, 0}, {800, 0}, {800, 600}, {800, 600}, {400, 600}, {400, 300}, {400, 600}, {0, 600}}},
         17852127025654966033ull,
         3863386680101036148ull},
        {"jittered ring of 300 points",
         {[]
          {
              std::vector<QPoint> pts;
              std::mt19937 rng(5);
              std::uniform_real_distribution<double> jitter(0.9, 1.1);
              constexpr int kCount = 300;
              for (int i = 0; i < kCount; ++i)
              {
                  const double t = 2 * M_PI * i / kCount;
                  const double r = 20000 * jitter(rng);
                  pts.push_back(CDoublePoint(r * std::cos(t), r * std::sin(t)).ToPoint());
              }
              return pts;
          }()},
         5009286230223040800ull,
         343408844176893102ull},
        {"nearly cocircular ring of 400 points",
         {nearlyCocircular},
         13934845200617520956ull,
         12797586022342014466ull},
        {"the same ring from its constraints alone",
         {nearlyCocircular},
         9312927931928839978ull,
         3083112228228973852ull,
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCDT cdt;
        for (const auto& ring : c.rings)
        {
            for (const QPoint& p : ring)
            {
                if (c.bPointsFirst)
                {
                    cdt.InsertPoint(p.x(), p.y());
                }
            }
        }
        for (const auto& ring : c.rings)
        {
            for (size_t i = 0; i < ring.size(); ++i)
            {
                const QPoint& a = ring[i];
                const QPoint& b = ring[(i + 1) % ring.size()];
                cdt.InsertConstraint(a.x(), a.y(), b.x(), b.y(), 0, 1, 0, 0, nullptr);
            }
        }
        EXPECT_EQ(MeshFingerprint(cdt), c.nBeforeRemoval);
        cdt.RemoveOutside();
        EXPECT_TRUE(MeshIsSound(cdt, false));
        EXPECT_EQ(MeshFingerprint(cdt), c.nAfterRemoval);
    }
}

TEST(CCDT, PointsInsertedBetweenConstraintsAreSeenByTheNext)
{
    // Each constraint along an edge of the mesh leaves the cell at its end for the next to start from;
    // a point inserted in between replaces that cell, and the next constraint must find the new one.
    const QPoint outline[] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}};
    const QPoint inner[] = {{5, 995}, {995, 990}, {990, 8}, {500, 500}};
    CCDT cdt;
    for (const QPoint& p : outline)
    {
        cdt.InsertPoint(p.x(), p.y());
    }
    for (size_t i = 0; i < std::size(inner); ++i)
    {
        const QPoint& a = outline[i];
        const QPoint& b = outline[i + 1];
        EXPECT_EQ(cdt.InsertConstraint(a.x(), a.y(), b.x(), b.y(), 0, 1, 0, 0, nullptr), 1);
        cdt.InsertPoint(inner[i].x(), inner[i].y());
    }
    EXPECT_TRUE(MeshIsSound(cdt, false));
    EXPECT_EQ(MeshFingerprint(cdt), 6609349671971395804ull);
}
