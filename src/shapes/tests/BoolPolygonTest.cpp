#include "shapes/geometry/BoolPolygon.h"

#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <QRectF>

#include <gtest/gtest.h>

#include "foundation/DoublePointArray.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeTestUtil.h"

namespace
{
using Points = std::vector<QPoint>;

std::unique_ptr<CShapeCore> PolygonShape(const std::vector<Points>& contours)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(255, 0, 0, 255)), true);
    for (const Points& pts : contours)
    {
        pLayer->AddMoveTo(pts[0].x(), pts[0].y());
        for (size_t i = 1; i <= pts.size(); ++i)
        {
            pLayer->AddEdge(pts[i % pts.size()], 0, 1, 0);
        }
    }
    return shape;
}

Points Square(int x, int y, int s)
{
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
}

// The outline of a ring as a polyline, curves flattened.
std::vector<CDoublePoint> Polyline(const CBoolPolygon& ring)
{
    std::vector<CDoublePoint> out;
    for (CBoolVertex* v = ring.First(); v && v->pNext;)
    {
        CDoublePointArray curve;
        curve.Add(v->pt);
        for (int i = 0; i < v->edge.nCount; ++i)
        {
            curve.Add(v->edge.aControl[i]);
        }
        curve.Add(v->pNext->pt);
        CDoublePointArray flat;
        curve.Flatten(flat, 0.05, nullptr, DBL_MAX);
        for (int i = 0; i + 1 < flat.GetSize(); ++i)
        {
            out.push_back(flat[i]);
        }
        v = v->pNext;
        if (v == ring.First())
        {
            break;
        }
    }
    return out;
}

double SignedArea(const std::vector<CDoublePoint>& p)
{
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        a += p[i].x * p[(i + 1) % p.size()].y - p[i].y * p[(i + 1) % p.size()].x;
    }
    return a / 2.0;
}

bool Inside(const std::vector<CDoublePoint>& poly, const CDoublePoint& pt)
{
    bool b = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    {
        if ((poly[i].y > pt.y) != (poly[j].y > pt.y) &&
            pt.x < (poly[j].x - poly[i].x) * (pt.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
        {
            b = !b;
        }
    }
    return b;
}

// The even-odd area of the rings of a chain (from a ring up to the next group when asked).
double ChainArea(const CBoolPolygon* pChain, bool bOneGroup = false)
{
    std::vector<std::vector<CDoublePoint>> rings;
    for (const CBoolPolygon* r = pChain; r; r = r->Next())
    {
        if (bOneGroup && r != pChain && r->StartsGroup())
        {
            break;
        }
        if (r->First() && !r->IsOpen())
        {
            rings.push_back(Polyline(*r));
        }
    }
    double a = 0.0;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        // A ring lies in another when most of its vertices do: vertices shared by touching rings are
        // on both boundaries.
        int nDepth = 0;
        for (size_t j = 0; j < rings.size(); ++j)
        {
            int nIn = 0;
            for (const CDoublePoint& pt : rings[i])
            {
                nIn += (j != i && Inside(rings[j], pt)) ? 1 : 0;
            }
            nDepth += 2 * nIn > int(rings[i].size()) ? 1 : 0;
        }
        a += (nDepth % 2 ? -1.0 : 1.0) * std::fabs(SignedArea(rings[i]));
    }
    return a;
}

// The area a chain covers when filled even-odd, counted on a grid of unit cells over a box: unlike
// ChainArea it is right for a ring that crosses itself, whose two lobes have opposite signed areas.
double CoveredArea(const CBoolPolygon* pChain, double x0, double y0, double x1, double y1)
{
    std::vector<std::vector<CDoublePoint>> rings;
    for (const CBoolPolygon* r = pChain; r; r = r->Next())
    {
        if (r->First() && !r->IsOpen())
        {
            rings.push_back(Polyline(*r));
        }
    }
    int nCells = 0;
    // Sampled off the cell centres, so that no sample lies on an edge at 0 or 45 degrees.
    for (double y = y0 + 0.6; y < y1; y += 1.0)
    {
        for (double x = x0 + 0.3; x < x1; x += 1.0)
        {
            bool bIn = false;
            for (const auto& ring : rings)
            {
                bIn = bIn != Inside(ring, CDoublePoint(x, y));
            }
            nCells += bIn ? 1 : 0;
        }
    }
    return nCells;
}

int RingCount(const CBoolPolygon* pChain)
{
    int n = 0;
    for (const CBoolPolygon* r = pChain; r; r = r->Next())
    {
        n += r->First() ? 1 : 0;
    }
    return n;
}

int GroupCount(const CBoolPolygon* pChain)
{
    int n = 0;
    for (const CBoolPolygon* r = pChain; r; r = r->Next())
    {
        n += (r == pChain || r->StartsGroup()) && r->First() ? 1 : 0;
    }
    return n;
}

struct SResult
{
    std::unique_ptr<CBoolPolygon> p, q, result;
};

SResult Combine(const CShapeCore& a, const CShapeCore& b, int nOp)
{
    SResult r;
    r.p.reset(CBoolPolygon::FromShape(a, nullptr));
    r.q.reset(CBoolPolygon::FromShape(b, nullptr));
    r.result.reset(CBoolPolygon::Combine(r.p.get(), r.q.get(), nOp));
    return r;
}
} // namespace

TEST(CBoolPolygon, OverlappingSquares)
{
    const auto a = PolygonShape({Square(0, 0, 100)});
    const auto b = PolygonShape({Square(50, 50, 100)});
    struct SCase
    {
        const char* name;
        int nOp;
        double dArea;
        int nRings;
    };
    const SCase cases[] = {{"union", BOOL_UNION, 17500, 1},
                           {"intersect", BOOL_INTERSECT, 2500, 1},
                           {"subtract", BOOL_SUBTRACT, 7500, 1},
                           {"exclude overlaps", BOOL_EXCLUDE_OVERLAPS, 15000, 2}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SResult r = Combine(*a, *b, c.nOp);
        EXPECT_NEAR(ChainArea(r.result.get()), c.dArea, 0.01);
        EXPECT_EQ(RingCount(r.result.get()), c.nRings);
        // The operands are left as they were built.
        EXPECT_EQ(r.p->GetCount(), 4);
        EXPECT_EQ(r.q->GetCount(), 4);
    }
}

// Vertices are made and freed on several threads at once, and results made on one thread are freed
// on another: every result keeps its own vertices.
TEST(CBoolPolygon, OperationsOnSeveralThreads)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    // The shapes are made here: only the boolean operations run on the threads.
    std::vector<std::vector<std::unique_ptr<CShapeCore>>> shapes(kThreads);
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < kRounds; ++i)
        {
            const int s = 100 + t * 10 + i;
            shapes[size_t(t)].push_back(PolygonShape({Square(0, 0, s)}));
            shapes[size_t(t)].push_back(PolygonShape({Square(s / 2, s / 2, s)}));
        }
    }
    std::vector<std::vector<SResult>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &kept, &shapes]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    const auto& a = shapes[size_t(t)][size_t(2 * i)];
                    const auto& b = shapes[size_t(t)][size_t(2 * i + 1)];
                    SResult r = Combine(*a, *b, i % 2 == 0 ? BOOL_UNION : BOOL_INTERSECT);
                    if (i % 4 < 2)
                    {
                        kept[size_t(t)].push_back(std::move(r)); // freed later, on the main thread
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t)
    {
        for (size_t k = 0; k < kept[size_t(t)].size(); ++k)
        {
            const int i = int(k / 2) * 4 + int(k % 2);
            const double s = 100 + t * 10 + i;
            const double dQuarter = (s - std::floor(s / 2)) * (s - std::floor(s / 2));
            const double dArea = i % 2 == 0 ? 2 * s * s - dQuarter : dQuarter;
            EXPECT_NEAR(ChainArea(kept[size_t(t)][k].result.get()), dArea, 0.01) << t << " " << i;
        }
    }
    kept.clear();
    // The blocks the threads' pools gave back serve the next operation.
    const auto a = PolygonShape({Square(0, 0, 100)});
    const auto b = PolygonShape({Square(50, 50, 100)});
    EXPECT_NEAR(ChainArea(Combine(*a, *b, BOOL_UNION).result.get()), 17500, 0.01);
}

// Outlines of tens of thousands of vertices fill several blocks of their pools; the operands are reused
// for a second operation after the first result is freed, and the vertices the first operation added
// and removed again are taken once more.
TEST(CBoolPolygon, LargeOutlinesSpanSeveralBlocks)
{
    // A square with a vertex every 2 units along its sides, starting at its corner.
    auto dense = [](int x, int y, int s)
    {
        Points pts;
        for (int i = 0; i < s; i += 2)
        {
            pts.emplace_back(x + i, y);
        }
        for (int i = 0; i < s; i += 2)
        {
            pts.emplace_back(x + s, y + i);
        }
        for (int i = 0; i < s; i += 2)
        {
            pts.emplace_back(x + s - i, y + s);
        }
        for (int i = 0; i < s; i += 2)
        {
            pts.emplace_back(x, y + s - i);
        }
        return pts;
    };
    // The second square's vertices sit on odd coordinates, so that no crossing falls on a vertex.
    const auto a = PolygonShape({dense(0, 0, 15000)});
    const auto b = PolygonShape({dense(7501, 7501, 15000)});
    std::unique_ptr<CBoolPolygon> p(CBoolPolygon::FromShape(*a, nullptr));
    std::unique_ptr<CBoolPolygon> q(CBoolPolygon::FromShape(*b, nullptr));
    ASSERT_EQ(p->GetCount(), 30000);
    const double dOverlap = 7499.0 * 7499.0;
    const double dUnion = 2 * 15000.0 * 15000.0 - dOverlap;
    for (const auto& [nOp, dArea] : {std::pair{BOOL_INTERSECT, dOverlap}, std::pair{BOOL_UNION, dUnion},
                                     std::pair{BOOL_INTERSECT, dOverlap}})
    {
        std::unique_ptr<CBoolPolygon> r(CBoolPolygon::Combine(p.get(), q.get(), nOp));
        EXPECT_NEAR(ChainArea(r.get()), dArea, 0.01) << nOp;
        EXPECT_EQ(p->GetCount(), 30000);
        EXPECT_EQ(q->GetCount(), 30000);
    }
}

TEST(CBoolPolygon, SliceMakesThreeGroups)
{
    const auto a = PolygonShape({Square(0, 0, 100)});
    const auto b = PolygonShape({Square(50, 50, 100)});
    const SResult r = Combine(*a, *b, BOOL_SLICE);
    ASSERT_EQ(GroupCount(r.result.get()), 3);
    std::vector<double> areas;
    for (const CBoolPolygon* g = r.result.get(); g; g = g->Next())
    {
        if (g == r.result.get() || g->StartsGroup())
        {
            areas.push_back(ChainArea(g, true));
        }
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 2500, 0.01);
    EXPECT_NEAR(areas[1], 7500, 0.01);
    EXPECT_NEAR(areas[2], 7500, 0.01);
}

TEST(CBoolPolygon, RingsWithoutIntersections)
{
    const auto big = PolygonShape({Square(0, 0, 300)});
    const auto small = PolygonShape({Square(100, 100, 50)});
    const auto far = PolygonShape({Square(1000, 0, 100)});
    EXPECT_NEAR(ChainArea(Combine(*big, *small, BOOL_SUBTRACT).result.get()), 90000 - 2500, 0.01);
    EXPECT_EQ(RingCount(Combine(*big, *small, BOOL_SUBTRACT).result.get()), 2);
    EXPECT_NEAR(ChainArea(Combine(*big, *small, BOOL_INTERSECT).result.get()), 2500, 0.01);
    EXPECT_NEAR(ChainArea(Combine(*big, *far, BOOL_UNION).result.get()), 100000, 0.01);
    EXPECT_EQ(RingCount(Combine(*big, *far, BOOL_INTERSECT).result.get()), 0);
    // A small ring of q inside p is dropped by the union; the same ring as p stays beside q's ring.
    EXPECT_EQ(RingCount(Combine(*big, *small, BOOL_UNION).result.get()), 1);
    EXPECT_EQ(RingCount(Combine(*small, *big, BOOL_UNION).result.get()), 2);
}

TEST(CBoolPolygon, IdenticalRingsAreNotIntersected)
{
    const auto a = PolygonShape({Square(0, 0, 100)});
    const auto b = PolygonShape({{{0, 100}, {100, 100}, {100, 0}, {0, 0}}}); // the same, the other way round
    for (const int nOp : {int(BOOL_UNION), int(BOOL_INTERSECT)})
    {
        SCOPED_TRACE(nOp);
        const SResult r = Combine(*a, *b, nOp);
        EXPECT_EQ(RingCount(r.result.get()), 1);
        EXPECT_NEAR(ChainArea(r.result.get()), 10000, 0.01);
    }
}

TEST(CBoolPolygon, DegenerateContactsAreNudgedAway)
{
    struct SCase
    {
        const char* name;
        Points a, b;
        int nOp;
        double dArea;
        bool bSelfCrossing = false; // signed ring areas cancel: only the covered area tells
    };
    const SCase cases[] = {
        {"shared edge, union", Square(0, 0, 100), Square(100, 0, 100), BOOL_UNION, 20000},
        {"shared edge, intersect", Square(0, 0, 100), Square(100, 0, 100), BOOL_INTERSECT, 0},
        {"vertex on an edge", Square(0, 0, 100), {{100, 50}, {200, 0}, {200, 100}}, BOOL_UNION, 15000},
        {"crossing at vertices",
         Square(0, 0, 100),
         {{50, 0}, {100, 50}, {50, 100}, {0, 50}},
         BOOL_SUBTRACT,
         5000},
        {"collinear overlap", Square(0, 0, 100), Square(50, 0, 100), BOOL_INTERSECT, 5000},
        {"flat operand, union", Square(0, 0, 100), {{-50, 50}, {150, 50}, {50, 50}}, BOOL_UNION, 10000},
        {"flat operand, intersect", Square(0, 0, 100), {{-50, 50}, {150, 50}, {50, 50}}, BOOL_INTERSECT, 0},
        {"one point", Square(0, 0, 100), {{50, 50}, {50, 50}, {50, 50}}, BOOL_SUBTRACT, 10000},
        // A bow tie filled even-odd covers its two triangles of 2500, both inside the square.
        {"self-crossing operand",
         Square(0, 0, 100),
         {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
         BOOL_INTERSECT,
         5000,
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto a = PolygonShape({c.a});
        const auto b = PolygonShape({c.b});
        const SResult r = Combine(*a, *b, c.nOp);
        // Cells cut by slanted edges count by their centres: up to one cell in a hundred either way.
        EXPECT_NEAR(CoveredArea(r.result.get(), -60, -10, 210, 110), c.dArea, c.dArea / 100 + 1);
        if (!c.bSelfCrossing)
        {
            EXPECT_NEAR(ChainArea(r.result.get()), c.dArea, 0.5);
        }
    }
}

TEST(CBoolPolygon, CurvedEdges)
{
    // A circle of radius 100 about (100, 100) against the square of its lower right quarter.
    auto circle = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    circle->AddShapeWithStyle(pLayer);
    pLayer->AddEllipse(0, 0, 200, 200, 0, 1, 0);
    const auto quarter = PolygonShape({Square(100, 100, 150)});
    const double dCircle =
        ChainArea(std::unique_ptr<CBoolPolygon>(CBoolPolygon::FromShape(*circle, nullptr)).get());
    EXPECT_NEAR(dCircle, M_PI * 10000, 120.0); // control points on whole twips: a little smaller
    const SResult r = Combine(*circle, *quarter, BOOL_INTERSECT);
    EXPECT_NEAR(ChainArea(r.result.get()), dCircle / 4, 5.0);
    const SResult s = Combine(*circle, *quarter, BOOL_SUBTRACT);
    EXPECT_NEAR(ChainArea(s.result.get()), dCircle * 3 / 4, 5.0);
    // Written back into a shape the result keeps its curves.
    CShapeCore out;
    out.AddShapeWithStyle(new CShapeWithStyle);
    EXPECT_EQ(CBoolPolygon::WriteToShape(s.result.get(), out, nullptr), nullptr);
    int nCurved = 0;
    for (const CShapeRecord* p : out.GetFirstLayer()->GetRecords())
    {
        nCurved += (p->IsEdge() && !p->IsStraight()) ? 1 : 0;
    }
    EXPECT_EQ(nCurved, 3); // the lower right arc went with the square
    const std::unique_ptr<CBoolPolygon> back(CBoolPolygon::FromShape(out, nullptr));
    EXPECT_NEAR(ChainArea(back.get()), dCircle * 3 / 4, 10.0);
}

namespace
{
// A knife stroke: an open path through the points; a point with bCurve set is the control point of a
// quadratic edge to the point after it.
struct SStrokePoint
{
    int x, y;
    bool bCurve = false;
};

std::unique_ptr<CShapeCore> StrokeShape(const std::vector<SStrokePoint>& pts)
{
    auto stroke = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    stroke->AddShapeWithStyle(pLayer);
    pLayer->AddMoveTo(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
    {
        if (pts[i].bCurve && i + 1 < pts.size())
        {
            CEdge* e = pLayer->AddEdge(QPoint(pts[i + 1].x, pts[i + 1].y), 0, 0, 0);
            e->AddControlPoint(QPoint(pts[i].x, pts[i].y));
            ++i;
            continue;
        }
        pLayer->AddEdge(QPoint(pts[i].x, pts[i].y), 0, 0, 0);
    }
    return stroke;
}

// The even-odd areas of the output groups of a chain, smallest first.
std::vector<double> GroupAreas(const CBoolPolygon* pChain)
{
    std::vector<double> areas;
    for (const CBoolPolygon* g = pChain; g; g = g->Next())
    {
        if (g->First() && (g == pChain || g->StartsGroup()))
        {
            areas.push_back(std::fabs(ChainArea(g, true)));
        }
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}
} // namespace

TEST(CBoolPolygon, KnifeCutsIntoTheRightPieces)
{
    const Points cw = Square(0, 0, 100);
    const Points ccw = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const Points fromCorner = {{100, 100}, {0, 100}, {0, 0}, {100, 0}};
    struct SCase
    {
        const char* name;
        Points rect;
        std::vector<SStrokePoint> stroke;
        std::vector<double> areas; // smallest first
        double dTolerance = 0.01;
        Points hole;
    };
    const SCase cases[] = {
        {"down, clockwise", cw, {{30, -50}, {30, 150}}, {3000, 7000}},
        {"up, clockwise", cw, {{30, 150}, {30, -50}}, {3000, 7000}},
        {"down, anticlockwise", ccw, {{30, -50}, {30, 150}}, {3000, 7000}},
        {"up, anticlockwise", ccw, {{30, 150}, {30, -50}}, {3000, 7000}},
        {"right", cw, {{-20, 40}, {120, 40}}, {4000, 6000}},
        {"left", cw, {{120, 40}, {-20, 40}}, {4000, 6000}},
        {"left, anticlockwise", ccw, {{120, 40}, {-20, 40}}, {4000, 6000}},
        {"right, from another corner", fromCorner, {{-20, 40}, {120, 40}}, {4000, 6000}},
        {"slanted", cw, {{-10, 20}, {110, 80}}, {5000, 5000}},
        {"two pieces of stroke", cw, {{50, -10}, {50, 50}, {110, 50}}, {2500, 7500}},
        {"three pieces, a notch", cw, {{20, -10}, {50, 60}, {80, -10}}, {1542.86, 8457.14}, 0.01},
        {"curved", cw, {{-20, 50}, {50, 0, true}, {120, 50}}, {2925.17, 7074.83}, 30.0},
        {"stroke vertices on the edges",
         cw,
         {{30, -50}, {30, 0}, {30, 50}, {30, 100}, {30, 150}},
         {3000, 7000}},
        {"stroke vertices on both edges, anticlockwise",
         ccw,
         {{30, -20}, {30, 0}, {30, 40}, {30, 80}, {30, 100}, {30, 120}},
         {3000, 7000}},
        {"stroke along a stretch of the edge", cw, {{-20, 0}, {30, 0}, {30, 100}, {30, 120}}, {3000, 7000}},
        {"through a corner", cw, {{-10, -10}, {0, 0}, {100, 100}, {110, 110}}, {5000, 5000}},
        {"zigzag, four pieces", cw, {{20, -10}, {40, 110}, {60, -10}, {80, 110}}, {2000, 2000, 3000, 3000}},
        {"through a hole", cw, {{50, -10}, {50, 110}}, {4200, 4200}, 0.01, Square(30, 30, 40)},
        {"beside a hole", cw, {{10, -10}, {10, 110}}, {1000, 7400}, 0.01, Square(30, 30, 40)},
        {"repeated point", cw, {{30, -50}, {30, -50}, {30, 150}}, {3000, 7000}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto rect = c.hole.empty() ? PolygonShape({c.rect}) : PolygonShape({c.rect, c.hole});
        const auto stroke = StrokeShape(c.stroke);
        const SResult r = Combine(*rect, *stroke, BOOL_CUT);
        const std::vector<double> areas = GroupAreas(r.result.get());
        if (areas.size() != c.areas.size())
        {
            for (const CBoolPolygon* g = r.result.get(); g; g = g->Next())
            {
                std::ostringstream o;
                o << (g->StartsGroup() ? "G " : "  ") << (g->IsOpen() ? "open " : "") << ":";
                for (CBoolVertex* v = g->First(); v;)
                {
                    o << " (" << v->pt.x << "," << v->pt.y << (v->bIntersection ? "x" : "") << ")";
                    v = v->pNext;
                    if (v == g->First())
                    {
                        break;
                    }
                }
                ADD_FAILURE() << o.str();
            }
        }
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i)
        {
            EXPECT_NEAR(areas[i], c.areas[i], c.dTolerance);
        }
        // Each piece written back is one closed outline.
        int nShapes = 0;
        for (CBoolPolygon* g = r.result.get(); g; ++nShapes)
        {
            CShapeCore out;
            out.AddShapeWithStyle(new CShapeWithStyle);
            g = CBoolPolygon::WriteToShape(g, out, nullptr);
            EXPECT_TRUE(out.AreContoursClosed());
        }
        EXPECT_EQ(nShapes, int(c.areas.size()));
    }
}

TEST(CBoolPolygon, UnknownOperationAndContainment)
{
    const auto a = PolygonShape({Square(0, 0, 100)});
    const SResult r = Combine(*a, *a, 8);
    EXPECT_EQ(r.result->First(), nullptr);
    std::unique_ptr<CBoolPolygon> p(CBoolPolygon::FromShape(*a, nullptr));
    EXPECT_TRUE(p->ContainsPoint(CDoublePoint(50, 50)));
    EXPECT_FALSE(p->ContainsPoint(CDoublePoint(150, 50)));
    EXPECT_FALSE(p->ContainsPoint(CDoublePoint(-20000000, 50)));
    EXPECT_TRUE(p->ContainsPoint(CDoublePoint(50, 0.5)));
}

TEST(CBoolPolygon, SelfTouchingResultsAreSplit)
{
    // Two squares meeting at one corner, subtracted from a square around both: the remainder touches
    // itself at that corner... the pieces of a slice are split there.
    const auto a = PolygonShape({{{0, 0}, {200, 0}, {200, 200}, {0, 200}}});
    const auto b = PolygonShape(
        {{{-10, -10}, {100, -10}, {100, 100}, {210, 100}, {210, 210}, {100, 210}, {100, 100}, {-10, 100}}});
    const SResult r = Combine(*a, *b, BOOL_INTERSECT);
    EXPECT_NEAR(ChainArea(r.result.get()), 20000, 1.0);
    EXPECT_EQ(RingCount(r.result.get()), 2);
}

namespace
{
// Walks every ring of a result: each is a list linked both ways that ends or comes back to its first
// vertex, and no vertex lies outside the box of the operands (beyond the small nudges that move
// degenerate contacts apart), since every operation only cuts and joins the operands' own edges.
void ExpectWellFormedRings(const CBoolPolygon* pChain, const QRectF& box)
{
    const QRectF allowed = box.adjusted(-1, -1, 1, 1);
    for (const CBoolPolygon* r = pChain; r; r = r->Next())
    {
        CBoolVertex* v = r->First();
        for (int n = 0; v; ++n)
        {
            ASSERT_LT(n, 100000) << "a ring that does not come back to its start";
            EXPECT_TRUE(allowed.contains(v->pt.x, v->pt.y)) << v->pt.x << ", " << v->pt.y;
            if (v->pNext)
            {
                ASSERT_EQ(v->pNext->pPrev, v);
            }
            v = v->pNext;
            if (v == r->First())
            {
                break;
            }
        }
    }
}
} // namespace

// Random polygons with collinear, repeated and crossing points: every operation must return well-formed
// rings, and for simple convex operands the areas must agree: |A u B| = |A| + |B| - |A n B|,
// |A - B| = |A| - |A n B|.
TEST(CBoolPolygon, RandomOperandsNeverBreak)
{
    const int nRounds = bztest_shapes::QuickMode() ? 60 : 2000;
    std::mt19937 rng(77);
    for (int r = 0; r < nRounds; ++r)
    {
        std::uniform_int_distribution<int> count(3, 12);
        std::uniform_int_distribution<int> grid(0, r % 2 ? 6 : 400);
        auto randomPolygon = [&]
        {
            Points pts;
            const int n = count(rng);
            for (int i = 0; i < n; ++i)
            {
                pts.emplace_back(grid(rng) * (r % 2 ? 50 : 1), grid(rng) * (r % 2 ? 50 : 1));
            }
            return pts;
        };
        const Points pa = randomPolygon();
        const Points pb = randomPolygon();
        std::ostringstream s;
        for (const Points* p : {&pa, &pb})
        {
            s << "{";
            for (const QPoint& q : *p)
            {
                s << "{" << q.x() << ", " << q.y() << "}, ";
            }
            s << "} ";
        }
        SCOPED_TRACE(s.str());
        const auto a = PolygonShape({pa});
        const auto b = PolygonShape({pb});
        QRectF box;
        for (const Points* p : {&pa, &pb})
        {
            for (const QPoint& q : *p)
            {
                box |= QRectF(q.x(), q.y(), 0, 0).adjusted(-0.001, -0.001, 0.001, 0.001);
            }
        }
        for (int nOp = 0; nOp <= 7; ++nOp)
        {
            SCOPED_TRACE(nOp);
            const SResult res = Combine(*a, *b, nOp);
            ExpectWellFormedRings(res.result.get(), box);
            CShapeCore out;
            out.AddShapeWithStyle(new CShapeWithStyle);
            for (CBoolPolygon* g = res.result.get(); g;)
            {
                g = CBoolPolygon::WriteToShape(g, out, nullptr);
            }
        }
    }
}

TEST(CBoolPolygon, RandomConvexOperandsAgreeOnAreas)
{
    const int nRounds = bztest_shapes::QuickMode() ? 40 : 1000;
    std::mt19937 rng(5);
    auto convex = [&rng]
    {
        std::uniform_real_distribution<double> centre(200, 800), radius(50, 400), phase(0, 6.28);
        const double cx = centre(rng), cy = centre(rng), rad = radius(rng), ph = phase(rng);
        Points pts;
        for (int i = 0; i < 7; ++i)
        {
            const double t = ph + i * 2 * M_PI / 7;
            pts.push_back(CDoublePoint(cx + rad * std::cos(t), cy + rad * std::sin(t)).ToPoint());
        }
        return pts;
    };
    for (int r = 0; r < nRounds; ++r)
    {
        const Points pa = convex();
        const Points pb = convex();
        std::ostringstream s;
        for (const Points* p : {&pa, &pb})
        {
            s << "{";
            for (const QPoint& q : *p)
            {
                s << "{" << q.x() << ", " << q.y() << "}, ";
            }
            s << "} ";
        }
        SCOPED_TRACE(s.str());
        const auto a = PolygonShape({pa});
        const auto b = PolygonShape({pb});
        const double da =
            ChainArea(std::unique_ptr<CBoolPolygon>(CBoolPolygon::FromShape(*a, nullptr)).get());
        const double db =
            ChainArea(std::unique_ptr<CBoolPolygon>(CBoolPolygon::FromShape(*b, nullptr)).get());
        const double dUnion = ChainArea(Combine(*a, *b, BOOL_UNION).result.get());
        const double dInter = ChainArea(Combine(*a, *b, BOOL_INTERSECT).result.get());
        const double dSub = ChainArea(Combine(*a, *b, BOOL_SUBTRACT).result.get());
        // A ring of p wholly inside q stays beside q's ring in a union (a hole under even-odd filling).
        const bool bPInsideQ = std::fabs(dInter - da) < 1.0;
        ASSERT_NEAR(dUnion, bPInsideQ ? db - da : da + db - dInter, 1.0) << "round " << r;
        ASSERT_NEAR(dSub, da - dInter, 1.0) << "round " << r;
    }
}

namespace
{
// A 64-bit FNV-1a digest of everything an operation leaves behind: the result chain (rings, group
// starts, open ends, points, edge data and intersection marks) and the operands it nudged.
class CChainDigest
{
public:
    void Add(const void* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            m_nHash = (m_nHash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
        }
    }
    template <typename T>
    void Add(T v)
    {
        Add(&v, sizeof v);
    }
    void AddChain(const CBoolPolygon* pChain)
    {
        for (const CBoolPolygon* r = pChain; r; r = r->Next())
        {
            Add(r->StartsGroup());
            Add(r->IsOpen());
            Add(r->GetCount());
            for (const CBoolVertex* v = r->First(); v;)
            {
                Add(v->pt.x);
                Add(v->pt.y);
                Add(v->bIntersection);
                Add(v->edge.nCount);
                for (int i = 0; i < v->edge.nCount; ++i)
                {
                    Add(v->edge.aControl[i].x);
                    Add(v->edge.aControl[i].y);
                }
                v = v->pNext;
                if (v == r->First())
                {
                    break;
                }
            }
        }
    }
    uint64_t Get() const { return m_nHash; }

private:
    uint64_t m_nHash = 14695981039346656037ull;
};

std::unique_ptr<CShapeCore> EllipseShape(int x, int y, int w, int h)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->AddEllipse(x, y, x + w, y + h, 0, 1, 0);
    return shape;
}

Points WavyRing(int n, double cx, double cy, double r, double dPhase)
{
    Points pts;
    for (int i = 0; i < n; ++i)
    {
        const double t = 2 * M_PI * i / n;
        const double rr = r * (1.0 + 0.1 * std::sin(t * 10 + dPhase));
        pts.push_back(CDoublePoint(cx + rr * std::cos(t), cy + rr * std::sin(t)).ToPoint());
    }
    return pts;
}
} // namespace

// Every operation gives the same rings, to the bit, as it always has: saved shapes that went through a
// boolean operation must not change when the operation gets faster. The operands mix coarse grids (many
// contacts on vertices, so many nudges), several rings per operand, curves and wavy rings with many
// crossings.
TEST(CBoolPolygon, ResultsStayTheSameBitForBit)
{
    std::mt19937 rng(2026);
    CChainDigest digest;
    std::uniform_int_distribution<int> kind(0, 3);
    auto operand = [&]() -> std::unique_ptr<CShapeCore>
    {
        switch (kind(rng))
        {
        case 0:
        {
            std::uniform_int_distribution<int> count(3, 9), grid(0, 8), rings(1, 3);
            std::vector<Points> contours(static_cast<size_t>(rings(rng)));
            for (Points& c : contours)
            {
                const int n = count(rng);
                for (int i = 0; i < n; ++i)
                {
                    // Drawn one statement at a time: the order in which a call's arguments are
                    // worked out differs between compilers.
                    const int x = grid(rng);
                    const int y = grid(rng);
                    c.emplace_back(x * 25, y * 25);
                }
            }
            return PolygonShape(contours);
        }
        case 1:
        {
            std::uniform_int_distribution<int> pos(0, 150), size(20, 200);
            const int x = pos(rng);
            const int y = pos(rng);
            const int w = size(rng);
            const int h = size(rng);
            return EllipseShape(x, y, w, h);
        }
        default:
        {
            std::uniform_int_distribution<int> count(30, 200);
            std::uniform_real_distribution<double> centre(80, 120), radius(40, 90), phase(0, 6.28);
            const int n = count(rng);
            const double cx = centre(rng);
            const double cy = centre(rng);
            const double r = radius(rng);
            const double p = phase(rng);
            return PolygonShape({WavyRing(n, cx, cy, r, p)});
        }
        }
    };
    for (int nRound = 0; nRound < 30; ++nRound)
    {
        const auto a = operand();
        const auto b = operand();
        for (int nOp = 0; nOp <= 7; ++nOp)
        {
            const SResult r = Combine(*a, *b, nOp);
            digest.AddChain(r.result.get());
            digest.AddChain(r.p.get());
            digest.AddChain(r.q.get());
        }
    }
    EXPECT_EQ(digest.Get(), 17522269266514330202u);
}
