#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "foundation/CrtRand.h"
#include "foundation/DoublePointArray.h"
#include "foundation/StringTable.h"
#include "model/ModelServices.h"
#include "shapes/StringIds.h"
#include "shapes/core/BreakIntoPieces.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/geometry/CDT.h"

// "Break into Pieces": the shape is cut along grid lines or the edges of a random triangulation, its
// outline becomes the constraints of a second triangulation whose cells carry the fills that cover
// them, the cells inside each grid cell or random cell are merged into pieces, and every piece becomes a
// layer of its own.

namespace
{
using Pieces = std::vector<std::unique_ptr<CPolygon>>;

CDoublePointArray ControlPolygonOf(const CEdge& e, const CDoublePoint& start)
{
    CDoublePoint pts[4];
    e.GetControlPolygon(start, pts);
    CDoublePointArray c;
    for (int i = 0; i < e.GetControlCount() + 2; ++i)
    {
        c.Add(pts[i]);
    }
    return c;
}

std::vector<CEdge*> AllEdges(const CShapeCore& shape)
{
    std::vector<CEdge*> edges;
    for (CShapeWithStyle* pLayer : shape.GetLayers())
    {
        for (CShapeRecord* p : pLayer->GetRecords())
        {
            if (p->IsEdge())
            {
                edges.push_back(static_cast<CEdge*>(p));
            }
        }
    }
    return edges;
}

// The sort keys of a piece and the comparison of a cascade order: keys compared in turn.
struct SPieceKeys
{
    int c, r;
    double x, y;
};

bool CascadeLess(const SPieceKeys& a, const SPieceKeys& b, int nOrder)
{
    auto cmp = [](double u, double v) { return u < v ? -1 : (u > v ? 1 : 0); };
    int k[4] = {0, 0, 0, 0};
    switch (nOrder)
    {
    case 0:
        k[0] = cmp(a.r, b.r), k[1] = cmp(a.c, b.c), k[2] = cmp(a.y, b.y), k[3] = cmp(a.x, b.x);
        break;
    case 1:
        k[0] = cmp(a.c, b.c), k[1] = cmp(a.r, b.r), k[2] = cmp(a.x, b.x), k[3] = cmp(a.y, b.y);
        break;
    case 2:
        k[0] = cmp(a.r, b.r), k[1] = -cmp(a.c, b.c), k[2] = cmp(a.y, b.y), k[3] = -cmp(a.x, b.x);
        break;
    case 3:
        k[0] = -cmp(a.c, b.c), k[1] = cmp(a.r, b.r), k[2] = -cmp(a.x, b.x), k[3] = cmp(a.y, b.y);
        break;
    case 4:
        k[0] = cmp(a.c + a.r, b.c + b.r), k[1] = cmp(a.c, b.c), k[2] = cmp(a.x + a.y, b.x + b.y),
        k[3] = cmp(a.x, b.x);
        break;
    case 5:
        k[0] = cmp(a.c + a.r, b.c + b.r), k[1] = cmp(a.r, b.r), k[2] = cmp(a.x + a.y, b.x + b.y),
        k[3] = cmp(a.y, b.y);
        break;
    case 6:
        k[0] = cmp(a.r - a.c, b.r - b.c), k[1] = -cmp(a.c, b.c), k[2] = cmp(a.y - a.x, b.y - b.x),
        k[3] = -cmp(a.x, b.x);
        break;
    case 7:
        k[0] = cmp(a.r - a.c, b.r - b.c), k[1] = cmp(a.r, b.r), k[2] = cmp(a.y - a.x, b.y - b.x),
        k[3] = cmp(a.y, b.y);
        break;
    case 8:
        k[0] = -cmp(a.r, b.r), k[1] = -cmp(a.c, b.c), k[2] = -cmp(a.y, b.y), k[3] = -cmp(a.x, b.x);
        break;
    case 9:
        k[0] = -cmp(a.c, b.c), k[1] = -cmp(a.r, b.r), k[2] = -cmp(a.x, b.x), k[3] = -cmp(a.y, b.y);
        break;
    case 10:
        k[0] = cmp(a.r, b.r), k[1] = cmp(a.c, b.c), k[2] = -cmp(a.y, b.y), k[3] = cmp(a.x, b.x);
        break;
    case 11:
        k[0] = cmp(a.c, b.c), k[1] = -cmp(a.r, b.r), k[2] = cmp(a.x, b.x), k[3] = -cmp(a.y, b.y);
        break;
    case 12:
        k[0] = -cmp(a.c + a.r, b.c + b.r), k[1] = -cmp(a.c, b.c), k[2] = -cmp(a.x + a.y, b.x + b.y),
        k[3] = -cmp(a.x, b.x);
        break;
    case 13:
        k[0] = -cmp(a.c + a.r, b.c + b.r), k[1] = -cmp(a.r, b.r), k[2] = -cmp(a.x + a.y, b.x + b.y),
        k[3] = -cmp(a.y, b.y);
        break;
    case 14:
        k[0] = cmp(a.c - a.r, b.c - b.r), k[1] = cmp(a.c, b.c), k[2] = cmp(a.x - a.y, b.x - b.y),
        k[3] = cmp(a.x, b.x);
        break;
    default:
        k[0] = cmp(a.c - a.r, b.c - b.r), k[1] = -cmp(a.r, b.r), k[2] = cmp(a.x - a.y, b.x - b.y),
        k[3] = -cmp(a.y, b.y);
        break;
    }
    for (const int v : k)
    {
        if (v != 0)
        {
            return v < 0;
        }
    }
    return false;
}

void SortPieces(Pieces& pieces, int nOrder, int nSeed)
{
    if (nOrder == 16)
    {
        // A random order from the seed. (A comparison that answers at random is no ordering a sort may
        // rely on; the seeded shuffle gives the same order for the same seed every time.)
        CCrtRand rng{uint32_t(nSeed)};
        for (size_t i = pieces.size(); i > 1; --i)
        {
            std::swap(pieces[i - 1], pieces[size_t(rng.Next()) % i]);
        }
        return;
    }
    if (nOrder < 0 || nOrder > 16)
    {
        return;
    }
    std::vector<std::pair<SPieceKeys, std::unique_ptr<CPolygon>>> keyed;
    for (auto& p : pieces)
    {
        const QPoint c = p->GetCenter(false);
        keyed.emplace_back(SPieceKeys{p->m_nPieceValue, int(p->m_nPieceData), double(c.x()), double(c.y())},
                           std::move(p));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [nOrder](const auto& a, const auto& b)
                     { return CascadeLess(a.first, b.first, nOrder); });
    pieces.clear();
    for (auto& k : keyed)
    {
        pieces.push_back(std::move(k.second));
    }
}

class CPieceBreaker
{
public:
    CPieceBreaker(CShapeCore& shape, const SBreakParameters& params)
        : m_shape(shape)
        , m_params(params)
        , m_progress(ProgressWindow())
    {
    }

    bool Run();

private:
    bool Step(unsigned nText, double dFraction) { return m_progress.Update(LoadResString(nText), dFraction); }
    void SplitAtCrossings();
    void CutAlongLine(const CDoublePoint& p0, const CDoublePoint& p1);
    bool CutGrid(int nColumns, int nRows);
    bool CutRandom(CCDT& cut);
    bool BuildBreakingTriangulation(CCDT& brk);
    bool Merge(CCDT& brk, CCDT& cut, int nColumns, int nRows);
    bool Generate(Pieces& pieces);
    bool BreakRectangle(bool bTriangles, int nColumns, int nRows);
    QPoint GridPoint(double c, double r, int nColumns, int nRows) const
    {
        return CDoublePoint(m_rc.left + m_rc.GetWidth() * c / nColumns,
                            m_rc.top + m_rc.GetHeight() * r / nRows)
            .ToPoint();
    }

    CShapeCore& m_shape;
    const SBreakParameters& m_params;
    IProgressWindow& m_progress;
    CDoubleRect m_rc;
    // The styles of the whole shape, numbered globally, and the style group of each.
    CFillStyleArray m_fills;
    CLineStyleArray m_lines;
    std::map<int, uint32_t> m_fillIdOfGlobal;
    std::vector<int> m_globalOfFillId{0};
    std::map<int, int> m_groupOfFill;
    std::map<int, int> m_groupOfLine;
};

// ---- Cutting ----

void CPieceBreaker::SplitAtCrossings()
{
    // Each edge is split at its own crossings and at those with every later edge; the later edge at once,
    // this edge once all later ones are seen.
    for (CEdge* e : AllEdges(m_shape))
    {
        if (!e->GetParent())
        {
            continue;
        }
        const CDoublePointArray ce = ControlPolygonOf(*e, e->GetStart());
        std::vector<double> ts;
        CDoublePointArray pts;
        ce.FindSelfIntersections(ts, pts);
        std::vector<CDoublePoint> aPoints(pts.begin(), pts.end());
        bool bLater = false;
        for (CEdge* f : AllEdges(m_shape))
        {
            if (f == e)
            {
                bLater = true;
                continue;
            }
            if (!bLater)
            {
                continue;
            }
            std::vector<double> te, tf;
            CDoublePointArray pe, pf;
            if (ce.Intersect(ControlPolygonOf(*f, f->GetStart()), te, tf, pe, pf, false) > 0)
            {
                f->SplitAtParameters(tf, std::vector<CDoublePoint>(pf.begin(), pf.end()));
                ts.insert(ts.end(), te.begin(), te.end());
                aPoints.insert(aPoints.end(), pe.begin(), pe.end());
            }
        }
        e->SplitAtParameters(ts, aPoints);
    }
}

void CPieceBreaker::CutAlongLine(const CDoublePoint& p0, const CDoublePoint& p1)
{
    const CDoublePointArray line{p0, p1};
    std::vector<std::pair<double, CDoublePoint>> found;
    for (CEdge* e : AllEdges(m_shape))
    {
        std::vector<double> te, tl;
        CDoublePointArray pe, pl;
        if (ControlPolygonOf(*e, e->GetStart()).Intersect(line, te, tl, pe, pl, false) > 0)
        {
            e->SplitAtParameters(te, std::vector<CDoublePoint>(pe.begin(), pe.end()));
            for (size_t i = 0; i < tl.size(); ++i)
            {
                found.push_back({tl[i], pe[int(i)]});
            }
        }
    }
    auto inBounds = [this](const CDoublePoint& p)
    { return p.x >= m_rc.left && p.x <= m_rc.right && p.y >= m_rc.top && p.y <= m_rc.bottom; };
    if (inBounds(p0))
    {
        found.push_back({0.0, p0});
    }
    if (inBounds(p1))
    {
        found.push_back({1.0, p1});
    }
    if (found.empty())
    {
        return;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    CShapeWithStyle* pLayer = m_shape.GetLayers().front();
    QPoint prev = found[0].second.ToPoint();
    pLayer->AddMoveTo(prev.x(), prev.y(), VERTEX_CUSP);
    for (size_t i = 1; i < found.size(); ++i)
    {
        const QPoint p = found[i].second.ToPoint();
        if (p != prev)
        {
            // Line style -1 marks a cut: a boundary between pieces that carries no line.
            pLayer->AddEdge(p, -1, 0, 0);
            prev = p;
        }
    }
}

bool CPieceBreaker::CutGrid(int nColumns, int nRows)
{
    const double w = m_rc.GetWidth(), h = m_rc.GetHeight();
    for (int i = 1; i < nRows; ++i)
    {
        const double y = m_rc.top + h * i / nRows;
        CutAlongLine({m_rc.left - 1, y}, {m_rc.right + 1, y});
        if (!Step(IDS_BREAK_CUT_HORIZONTAL, double(i) / (nRows - 1)))
        {
            return false;
        }
    }
    for (int i = 1; i < nColumns; ++i)
    {
        const double x = m_rc.left + w * i / nColumns;
        CutAlongLine({x, m_rc.top - 1}, {x, m_rc.bottom + 1});
        if (!Step(IDS_BREAK_CUT_VERTICAL, double(i) / (nColumns - 1)))
        {
            return false;
        }
    }
    if (!m_params.bRegularGrid)
    {
        for (int i = 0; i <= nRows + nColumns - 2; ++i)
        {
            const int k = i + 1;
            const QPoint a = GridPoint(std::min(k, nColumns), std::max(0, k - nColumns), nColumns, nRows);
            const QPoint b = GridPoint(std::max(0, k - nRows), std::min(k, nRows), nColumns, nRows);
            CutAlongLine(ToDouble(a), ToDouble(b));
            if (!Step(IDS_BREAK_CUT_DIAGONAL, double(i) / (nRows + nColumns - 1)))
            {
                return false;
            }
        }
    }
    return true;
}

bool CPieceBreaker::CutRandom(CCDT& cut)
{
    const int nNumber = m_params.nColumnsOrNumber;
    const bool bPolygons = m_params.bRandomPolygons;
    for (const QPoint& p : {m_rc.GetTopLeft().ToPoint(), CDoublePoint(m_rc.right, m_rc.top).ToPoint(),
                            m_rc.GetBottomRight().ToPoint(), CDoublePoint(m_rc.left, m_rc.bottom).ToPoint()})
    {
        cut.InsertPoint(p.x(), p.y());
    }
    CCrtRand rng{uint32_t(m_params.nRowsOrSeed)};
    const double w = m_rc.GetWidth(), h = m_rc.GetHeight();
    const double cx = w > 80 ? 40 : (w > 40 ? 20 : 1);
    const double cy = h > 80 ? 40 : (h > 40 ? 20 : 1);
    int nCount = bPolygons ? 4 : 2;
    int nRejected = 0;
    // A shape too small for distinct points would never reach the number: the attempts are bounded.
    for (long nAttempts = 0; nCount < nNumber && nAttempts < 1000L + 100L * nNumber; ++nAttempts)
    {
        const double x = m_rc.left + w * rng.Next() / 32767.0;
        const double y = m_rc.top + h * rng.Next() / 32767.0;
        if (!bPolygons && nRejected < 10 &&
            (RoundToInt(x / cx) == RoundToInt(m_rc.left / cx) ||
             RoundToInt(x / cx) == RoundToInt(m_rc.right / cx) ||
             RoundToInt(y / cy) == RoundToInt(m_rc.top / cy) ||
             RoundToInt(y / cy) == RoundToInt(m_rc.bottom / cy)))
        {
            ++nRejected;
            continue;
        }
        nRejected = 0;
        cut.InsertPoint(RoundToInt(x), RoundToInt(y));
        nCount = bPolygons ? nCount + 1 : std::min(nNumber, cut.CountInnerCells());
        if (!Step(IDS_BREAK_RANDOM, double(nCount) / nNumber))
        {
            return false;
        }
    }
    if (bPolygons)
    {
        cut.MakeVoronoiCells();
    }
    // Every undirected cell edge once, keyed by its ends ordered by x + y, then by x.
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> done;
    int nCell = 0;
    for (const CPolygon* pCell : cut.GetCells())
    {
        for (int i = 0; i < pCell->GetCount(); ++i)
        {
            QPoint a = pCell->GetVertex(i);
            QPoint b = pCell->GetVertex(pCell->Next(i));
            if (a.x() + a.y() > b.x() + b.y() || (a.x() + a.y() == b.x() + b.y() && a.x() > b.x()))
            {
                std::swap(a, b);
            }
            if (a != b && done.insert({{a.x(), a.y()}, {b.x(), b.y()}}).second)
            {
                CutAlongLine(ToDouble(a), ToDouble(b));
            }
        }
        if (!Step(IDS_BREAK_CUTTING, double(++nCell) / cut.GetCellCount()))
        {
            return false;
        }
    }
    return true;
}

// ---- Breaking ----

bool CPieceBreaker::BuildBreakingTriangulation(CCDT& brk)
{
    int nGroup = 0;
    int nFillBase = 0, nLineBase = 0;
    const int nRecords = [this]
    {
        int n = 0;
        for (const CShapeWithStyle* p : m_shape.GetLayers())
        {
            n += p->GetCount();
        }
        return n;
    }();
    int nDone = 0;
    auto fillId = [&](int f) -> uint32_t
    {
        if (f <= 0)
        {
            return 0;
        }
        const int nGlobal = nFillBase + f;
        auto it = m_fillIdOfGlobal.find(nGlobal);
        if (it != m_fillIdOfGlobal.end())
        {
            return it->second;
        }
        const uint32_t nId = uint32_t(m_globalOfFillId.size());
        m_fillIdOfGlobal[nGlobal] = nId;
        m_globalOfFillId.push_back(nGlobal);
        m_groupOfFill[nGlobal] = nGroup;
        return nId;
    };
    for (CShapeWithStyle* pLayer : m_shape.GetLayers())
    {
        if (pLayer->HasStyles())
        {
            ++nGroup;
            nFillBase = m_fills.GetCount();
            nLineBase = m_lines.GetCount();
        }
        QPoint pen;
        for (CShapeRecord* p : pLayer->GetRecords())
        {
            if (!p->IsEdge())
            {
                brk.InsertPoint(p->GetPt().x(), p->GetPt().y());
            }
            else
            {
                const auto* e = static_cast<const CEdge*>(p);
                const int nLine = e->GetLine() > 0 ? nLineBase + e->GetLine() : e->GetLine();
                if (nLine > 0)
                {
                    m_groupOfLine[nLine] = nGroup;
                }
                const uint32_t f0 = fillId(e->GetFill0());
                const uint32_t f1 = fillId(e->GetFill1());
                const CDoublePointArray c = ControlPolygonOf(*e, ToDouble(pen));
                auto constrain = [&](const CDoublePointArray& piece)
                {
                    std::vector<QPoint> saved;
                    for (int i = 1; i + 1 < piece.GetSize(); ++i)
                    {
                        saved.push_back(piece[i].ToPoint());
                    }
                    const QPoint a = piece[0].ToPoint();
                    const QPoint b = piece[piece.GetSize() - 1].ToPoint();
                    brk.InsertConstraint(a.x(), a.y(), b.x(), b.y(), uint32_t(nLine), f0, f1,
                                         int(saved.size()), saved.data());
                };
                if (c.GetSize() == 2)
                {
                    constrain(c);
                }
                else if (c.GetSize() == 3)
                {
                    CDoublePointArray a, b;
                    c.SplitAt(a, b, 0.5);
                    constrain(a);
                    constrain(b);
                }
                else
                {
                    CDoublePointArray a, rest, b, d;
                    c.SplitAt(a, rest, 1.0 / 3.0);
                    rest.SplitAt(b, d, 0.5);
                    constrain(a);
                    constrain(b);
                    constrain(d);
                }
            }
            pen = p->GetPt();
            if (!Step(IDS_BREAK_BREAKING, double(++nDone) / std::max(1, nRecords)))
            {
                return false;
            }
        }
        m_fills.MoveAllFrom(pLayer->GetFills(), true);
        const int nLines = pLayer->GetLines().GetCount();
        for (int i = 0; i < nLines; ++i)
        {
            m_lines.TakeStyleFrom(pLayer->GetLines(), i, true);
        }
        pLayer->GetLines().RemoveAll();
    }
    brk.RemoveOutside();
    return true;
}

bool CPieceBreaker::Merge(CCDT& brk, CCDT& cut, int nColumns, int nRows)
{
    if (m_params.bRandomMethod)
    {
        int nCell = 0;
        const int nCells = cut.GetCellCount();
        for (const CPolygon* pCell : cut.GetCells())
        {
            std::vector<CDoublePoint> outline;
            for (const QPoint& v : pCell->m_aVertices)
            {
                if (outline.empty() || outline.back() != ToDouble(v))
                {
                    outline.push_back(ToDouble(v));
                }
            }
            brk.MergePieces(outline.data(), int(outline.size()), 0, 0);
            if (!Step(IDS_BREAK_MERGING, double(++nCell) / nCells))
            {
                return false;
            }
        }
        return true;
    }
    int nDone = 0;
    for (int c = 0; c < nColumns; ++c)
    {
        for (int r = 0; r < nRows; ++r)
        {
            const CDoublePoint tl = ToDouble(GridPoint(c, r, nColumns, nRows));
            const CDoublePoint br = ToDouble(GridPoint(c + 1, r + 1, nColumns, nRows));
            const CDoublePoint tr(br.x, tl.y), bl(tl.x, br.y);
            if (m_params.bRegularGrid)
            {
                const CDoublePoint corners[4] = {tl, tr, br, bl};
                brk.MergePieces(corners, 4, c, r);
            }
            else
            {
                const CDoublePoint upper[3] = {tl, tr, bl};
                const CDoublePoint lower[3] = {br, tr, bl};
                brk.MergePieces(upper, 3, 2 * c, 2 * r);
                brk.MergePieces(lower, 3, 2 * c + 1, 2 * r + 1);
            }
            if (!Step(IDS_BREAK_MERGING, double(++nDone) / (double(nColumns) * nRows)))
            {
                return false;
            }
        }
    }
    return true;
}

// ---- Generating the pieces ----

bool CPieceBreaker::Generate(Pieces& pieces)
{
    while (!m_shape.GetLayers().empty())
    {
        m_shape.RemoveLayer(m_shape.GetLayers().front()->GetLayerPosition());
    }
    int nDone = 0;
    for (const auto& pPiece : pieces)
    {
        const CPolygon& cell = *pPiece;
        const int n = cell.GetCount();
        auto* pLayer = new CShapeWithStyle;
        auto lineFor = [&](int nGlobal)
        {
            CLineStyle* pLine = nGlobal > 0 ? m_lines.GetAt(nGlobal - 1) : nullptr;
            return pLine ? pLayer->GetLines().AddStyle(
                               static_cast<CLineStyle*>(pLine->Clone(&pLayer->GetLines())), false)
                         : 0;
        };
        auto addEdge = [&](int e, int nLine, int nFill)
        {
            const SCellEdge& edge = cell.GetEdge(e);
            const QPoint end = cell.GetVertex(cell.Next(e));
            if (edge.nConstraint == 1 && edge.Attributes().aPoints.size() >= 1)
            {
                pLayer->AddQuadraticEdge(end, edge.Attributes().aPoints[0], nLine, nFill, 0, true);
            }
            else if (edge.nConstraint == 2 && edge.Attributes().aPoints.size() >= 2)
            {
                pLayer->AddCubicEdge(end, edge.Attributes().aPoints[0], edge.Attributes().aPoints[1], nLine,
                                     nFill, 0);
            }
            else
            {
                pLayer->AddEdge(end, edge.nConstraint == 0 ? nLine : 0, nFill, 0);
            }
        };
        const size_t k = cell.m_aRegionIds.size();
        if (k > 0)
        {
            int nGroup = 0;
            for (auto it = cell.m_aRegionIds.rbegin(); it != cell.m_aRegionIds.rend(); ++it)
            {
                if (*it != 0 && *it < m_globalOfFillId.size())
                {
                    nGroup = m_groupOfFill[m_globalOfFillId[*it]];
                    break;
                }
            }
            for (size_t j = 0; j < k; ++j)
            {
                const uint32_t nId = cell.m_aRegionIds[j];
                int nFill = 0;
                if (nId != 0 && nId < m_globalOfFillId.size())
                {
                    const CFillStyle* pFill = m_fills.GetAt(m_globalOfFillId[nId] - 1);
                    nFill = pFill ? pLayer->GetFills().AddStyle(
                                        static_cast<CFillStyle*>(pFill->Clone(nullptr)), true)
                                  : 0;
                }
                pLayer->AddMoveTo(cell.GetVertex(0).x(), cell.GetVertex(0).y(), VERTEX_CUSP);
                for (int e = 0; e < n; ++e)
                {
                    const std::vector<uint32_t>& ids = cell.GetEdge(e).Attributes().aLineIds;
                    const int nGlobal = j < ids.size() ? int(ids[j]) : 0;
                    const bool bUse = nGlobal > 0 && m_groupOfLine[nGlobal] >= nGroup;
                    addEdge(e, bUse ? lineFor(nGlobal) : 0, nFill);
                }
            }
        }
        else
        {
            // Outside every fill: only the strokes that lie on the cell's edges.
            QPoint pen(-32768, -32768);
            for (int e = 0; e < n; ++e)
            {
                for (const uint32_t nLine : cell.GetEdge(e).Attributes().aLineIds)
                {
                    if (pen != cell.GetVertex(e))
                    {
                        pLayer->AddMoveTo(cell.GetVertex(e).x(), cell.GetVertex(e).y(), VERTEX_CUSP);
                    }
                    pen = cell.GetVertex(cell.Next(e));
                    if (nLine != 0 && nLine != CCDT::kNoAttributes)
                    {
                        addEdge(e, lineFor(int(nLine)), 0);
                    }
                }
            }
        }
        if (pLayer->IsEmpty())
        {
            delete pLayer;
        }
        else
        {
            m_shape.AddShapeWithStyle(pLayer);
        }
        if (!Step(IDS_BREAK_GENERATING, double(++nDone) / pieces.size()))
        {
            return false;
        }
    }
    return true;
}

// ---- Rectangles ----

bool CPieceBreaker::BreakRectangle(bool bTriangles, int nColumns, int nRows)
{
    CShapeWithStyle* pLayer = m_shape.GetLayers().front();
    auto it = std::next(pLayer->GetRecords().begin());
    int nSide[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int nFill = 0;
    QPoint prev = pLayer->GetRecords().front()->GetPt();
    for (int i = 0; i < 4; ++i, ++it)
    {
        const auto* e = static_cast<const CEdge*>(*it);
        const QPoint p = e->GetPt();
        const bool bCorner = (p.x() == RoundToInt(m_rc.left) || p.x() == RoundToInt(m_rc.right)) &&
                             (p.y() == RoundToInt(m_rc.top) || p.y() == RoundToInt(m_rc.bottom));
        if (!bCorner)
        {
            return false;
        }
        if (i == 0)
        {
            nFill = std::max(e->GetFill0(), e->GetFill1());
        }
        if (p.x() == prev.x())
        {
            nSide[p.x() == RoundToInt(m_rc.left) ? 0 : 2] = e->GetLine();
        }
        else
        {
            nSide[p.y() == RoundToInt(m_rc.top) ? 1 : 3] = e->GetLine();
        }
        prev = p;
    }
    pLayer->RemoveAll();
    Pieces pieces;
    auto piece = [&](std::initializer_list<QPoint> pts, int c, int r)
    {
        auto p = std::make_unique<CPolygon>(int(pts.size()));
        std::copy(pts.begin(), pts.end(), p->m_aVertices.begin());
        p->m_nPieceValue = c;
        p->m_nPieceData = r;
        pieces.push_back(std::move(p));
    };
    int nDone = 0;
    for (int c = 0; c < nColumns; ++c)
    {
        for (int r = 0; r < nRows; ++r)
        {
            const QPoint tl = GridPoint(c, r, nColumns, nRows);
            const QPoint br = GridPoint(c + 1, r + 1, nColumns, nRows);
            const QPoint tr(br.x(), tl.y()), bl(tl.x(), br.y());
            if (bTriangles)
            {
                piece({bl, tr, tl}, 2 * c, 2 * r);
                piece({tr, bl, br}, 2 * c + 1, 2 * r + 1);
            }
            else
            {
                piece({bl, br, tr, tl}, c, r);
            }
            if (!Step(IDS_BREAK_CUTTING, double(++nDone) / (double(nColumns) * nRows)))
            {
                return false;
            }
        }
    }
    SortPieces(pieces, m_params.nCascadeOrder, m_params.nOrderSeed);
    const int l = RoundToInt(m_rc.left), t = RoundToInt(m_rc.top), r = RoundToInt(m_rc.right),
              b = RoundToInt(m_rc.bottom);
    nDone = 0;
    for (auto& p : pieces)
    {
        if (m_params.nInflate != 0)
        {
            p->ExpandCorners(m_params.nInflate);
        }
        CShapeWithStyle* pTarget = pLayer;
        if (nDone > 0)
        {
            pTarget = new CShapeWithStyle;
            m_shape.AddShapeWithStyle(pTarget);
        }
        const int n = p->GetCount();
        pTarget->AddMoveTo(p->GetVertex(0).x(), p->GetVertex(0).y(), VERTEX_CUSP);
        for (int i = 0; i < n; ++i)
        {
            const QPoint a = p->GetVertex(i), e = p->GetVertex(p->Next(i));
            int nLine = 0;
            if (a.x() == e.x() && (a.x() == l || a.x() == r))
            {
                nLine = nSide[a.x() == l ? 0 : 2];
            }
            else if (a.y() == e.y() && (a.y() == t || a.y() == b))
            {
                nLine = nSide[a.y() == t ? 1 : 3];
            }
            pTarget->AddEdge(e, nLine, nFill, 0);
        }
        if (!Step(IDS_BREAK_GENERATING, double(++nDone) / pieces.size()))
        {
            return false;
        }
    }
    return true;
}

// ---- The whole operation ----

bool IsAxisAlignedRectangle(const CShapeCore& shape)
{
    if (shape.GetAutoShapeKind() != 0 || shape.GetLayers().size() != 1)
    {
        return false;
    }
    const CShapeWithStyle* pLayer = shape.GetLayers().front();
    if (pLayer->GetCount() != 5 || pLayer->GetRecords().front()->IsEdge())
    {
        return false;
    }
    QPoint prev = pLayer->GetRecords().front()->GetPt();
    for (auto it = std::next(pLayer->GetRecords().begin()); it != pLayer->GetRecords().end(); ++it)
    {
        const CShapeRecord* p = *it;
        if (!p->IsEdge() || !p->IsStraight() || (p->GetPt().x() != prev.x() && p->GetPt().y() != prev.y()))
        {
            return false;
        }
        prev = p->GetPt();
    }
    return prev == pLayer->GetRecords().front()->GetPt();
}

bool CPieceBreaker::Run()
{
    SplitAtCrossings();
    m_rc = m_shape.GetBounds(false, false, true);
    m_progress.Open(LoadResString(IDS_BREAK_TITLE));
    const int nColumns = std::max(1, m_params.nColumnsOrNumber);
    const int nRows = std::max(1, m_params.nRowsOrSeed);
    if (!m_params.bRandomMethod)
    {
        if (IsAxisAlignedRectangle(m_shape))
        {
            return BreakRectangle(!m_params.bRegularGrid || m_params.bTriangulateAll, nColumns, nRows);
        }
        if (!CutGrid(nColumns, nRows))
        {
            return false;
        }
    }
    CCDT cut;
    if (m_params.bRandomMethod && m_params.nColumnsOrNumber != 0 && !CutRandom(cut))
    {
        return false;
    }
    CCDT brk;
    if (!BuildBreakingTriangulation(brk))
    {
        return false;
    }
    if (!m_params.bTriangulateAll && !Merge(brk, cut, nColumns, nRows))
    {
        return false;
    }
    Pieces pieces;
    for (CPolygon* p : brk.GetCells())
    {
        auto copy = std::make_unique<CPolygon>(p->GetCount());
        copy->m_aVertices = p->m_aVertices;
        copy->m_aRegionIds = p->m_aRegionIds;
        copy->m_nPieceValue = m_params.bTriangulateAll ? 0 : p->m_nPieceValue;
        copy->m_nPieceData = m_params.bTriangulateAll ? 0 : p->m_nPieceData;
        for (int i = 0; i < p->GetCount(); ++i)
        {
            SCellEdge& e = copy->GetEdge(i);
            e = p->GetEdge(i);
            e.pNeighbour = nullptr;
            // A stroke outside every fill is drawn once: not beside a filled piece, which draws it, and
            // between two outside cells only on the side where the edge runs forwards.
            const CPolygon* pN = p->GetEdge(i).pNeighbour;
            const QPoint a = p->GetVertex(i), b = p->GetVertex(p->Next(i));
            const bool bForwards = a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
            if (p->m_aRegionIds.empty() && pN && (!pN->m_aRegionIds.empty() || !bForwards))
            {
                if (e.HasAttributes())
                {
                    e.EditAttributes().aLineIds.clear();
                }
            }
        }
        if (m_params.nInflate != 0)
        {
            copy->ExpandCorners(m_params.nInflate);
        }
        pieces.push_back(std::move(copy));
    }
    SortPieces(pieces, m_params.nCascadeOrder, m_params.nOrderSeed);
    return Generate(pieces);
}
} // namespace

bool CShapeCore::BreakIntoPieces(const SBreakParameters& params)
{
    CShapeCore keep(GetCode());
    keep.CopyShape(*this);
    CPieceBreaker breaker(*this, params);
    const bool bDone = !IsEmpty() && breaker.Run();
    ProgressWindow().Close();
    if (!bDone)
    {
        CopyShape(keep);
    }
    return bDone;
}
