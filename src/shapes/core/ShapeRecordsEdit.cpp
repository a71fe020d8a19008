#include <algorithm>
#include <cmath>

#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecords.h"
#include "shapes/core/SwfMatrix.h"
#include "swf/writer/Swf.h"

namespace
{
CEdge* AsEdge(CShapeRecord* p)
{
    return p && p->IsEdge() ? static_cast<CEdge*>(p) : nullptr;
}
} // namespace

// ---- Styles ----

void CShapeRecords::ReplaceStyles(int nOldLine, int nNewLine, int nOldFill0, int nNewFill0, int nOldFill1,
                                  int nNewFill1, bool bFillEmpty)
{
    auto matches = [](int nOld, int nValue) { return nOld == -1 || nOld == nValue; };
    for (CShapeRecord* p : m_aRecords)
    {
        CEdge* e = AsEdge(p);
        if (!e)
        {
            continue;
        }
        if (nNewLine != -1 && matches(nOldLine, e->GetLine()))
        {
            e->SetLine(nNewLine);
        }
        const int f0 = e->GetFill0();
        const int f1 = e->GetFill1();
        if (nNewFill0 != -1 && (f0 != 0 || (bFillEmpty && f1 == 0)) && matches(nOldFill0, f0))
        {
            e->SetFill0(nNewFill0);
        }
        if (nNewFill1 != -1 && f1 != 0 && matches(nOldFill1, f1))
        {
            e->SetFill1(nNewFill1);
        }
    }
}

void CShapeRecords::MakeQuadraticsCubic()
{
    for (CShapeRecord* p : m_aRecords)
    {
        if (CEdge* e = AsEdge(p); e && e->IsQuadratic())
        {
            e->MakeCubic();
        }
    }
}

// ---- Deleting vertices ----

void CShapeRecords::DeleteVertex(Position pos, bool bKeepCurve, bool bJoin)
{
    CShapeRecord* pRecord = *pos;
    pRecord->RemoveFromSelection();
    CShapeRecord* pNextMove = nullptr;
    CShapeRecord* n = pRecord->GetNextOnContour();
    if (n && !n->IsEdge())
    {
        pNextMove = n;
        n = n->GetNextOnContour();
    }
    CShapeRecord* pPrevMove = nullptr;
    CShapeRecord* p = pRecord->GetPreviousOnContour();
    if (p && !p->IsEdge())
    {
        pPrevMove = p;
        p = p->GetPreviousOnContour();
    }
    CEdge* pNext = AsEdge(n);
    CEdge* pPrev = AsEdge(p);
    if (CEdge* e = AsEdge(pRecord))
    {
        if ((!pNext && !pPrev) || pNext == e)
        {
            if (bJoin && pPrevMove)
            {
                RemoveRecord(pPrevMove->GetListPosition());
            }
        }
        else if (pNext)
        {
            if (bJoin && pNextMove)
            {
                // The contour now closes where the deleted edge started.
                if (const CShapeRecord* pStart = e->GetPreviousRecord())
                {
                    pNextMove->SetPoint(0, ToDouble(pStart->GetPt()));
                }
            }
            if (bKeepCurve && (bJoin || !pNextMove) && !e->IsStraight())
            {
                e->MakeCubic();
                pNext->MakeCubic();
                pNext->SetControlPoint(0, e->GetControlPoint(0));
            }
        }
        RemoveRecord(e->GetListPosition());
        return;
    }
    // A move-to: the contour now starts where its first edge ended.
    if (!pNext)
    {
        return;
    }
    const QPoint end = pNext->GetPt();
    if (bJoin && pPrev)
    {
        pPrev->SetPoint(0, ToDouble(end));
        if (bKeepCurve && !pNext->IsStraight())
        {
            pPrev->MakeCubic();
            pNext->MakeCubic();
            pPrev->SetControlPoint(1, pNext->GetControlPoint(1));
        }
    }
    pRecord->SetPoint(0, ToDouble(end));
    RemoveRecord(pNext->GetListPosition());
    if (!pRecord->GetNextOnContour())
    {
        RemoveRecord(pRecord->GetListPosition());
    }
}

void CShapeRecords::DeleteSegment(Position from, Position to)
{
    CShapeRecord* pFrom = *from;
    const bool bClosed = IsClosed();
    std::vector<CShapeRecord*> aDoomed;
    auto it = from;
    for (size_t nGuard = 0; nGuard < m_aRecords.size(); ++nGuard)
    {
        ++it;
        if (it == m_aRecords.end())
        {
            if (!bClosed)
            {
                break;
            }
            it = m_aRecords.begin();
        }
        if (it == from)
        {
            break;
        }
        if (!bClosed || (*it)->IsEdge())
        {
            aDoomed.push_back(*it);
        }
        if (it == to)
        {
            break;
        }
    }
    for (CShapeRecord* p : aDoomed)
    {
        // An earlier deletion may already have taken a record of the run with it.
        if (std::find(m_aRecords.begin(), m_aRecords.end(), p) != m_aRecords.end())
        {
            DeleteVertex(p->GetListPosition(), false, true);
        }
    }
    if (std::find(m_aRecords.begin(), m_aRecords.end(), pFrom) == m_aRecords.end())
    {
        return;
    }
    CShapeRecord* n = pFrom->GetNextOnContour();
    if (n && !n->IsEdge())
    {
        n = n->GetNextOnContour();
    }
    if (CEdge* e = AsEdge(n))
    {
        e->MakeStraight();
    }
}

// ---- Builders ----

void CShapeRecords::AddRectangle(int nLeft, int nTop, int nRight, int nBottom, int nLine, int nFill0,
                                 int nFill1)
{
    if (nLeft > nRight)
    {
        std::swap(nLeft, nRight);
    }
    const int y0 = std::min(nTop, nBottom);
    const int y1 = std::max(nTop, nBottom);
    AddMoveTo(nLeft, y0, VERTEX_CUSP);
    AddEdge(QPoint(nRight, y0), nLine, nFill0, nFill1);
    AddEdge(QPoint(nRight, y1), nLine, nFill0, nFill1);
    AddEdge(QPoint(nLeft, y1), nLine, nFill0, nFill1);
    AddEdge(QPoint(nLeft, y0), nLine, nFill0, nFill1);
}

void CShapeRecords::AddQuarterEllipse(double x, double y, double dWidth, double dHeight, int nQuadrant,
                                      bool bMoveFirst, int nLine, int nFill0, int nFill1)
{
    static constexpr double k = 0.5522847498307936; // the circle constant of cubic quarter arcs
    static constexpr double A[4] = {k, -1, -k, 1};
    static constexpr double B[4] = {1, -k, -1, k};
    static constexpr double C[4] = {0, -1, 0, 1};
    const int q = ((nQuadrant % 4) + 4) % 4;
    const int p = (q + 3) % 4;
    auto map = [&](double u, double v)
    { return CDoublePoint(x + dWidth * (u + 1) / 2, y + dHeight * (v + 1) / 2).ToPoint(); };
    if (bMoveFirst)
    {
        const QPoint start = map(C[p], C[(q + 2) % 4]);
        AddMoveTo(start.x(), start.y(), VERTEX_CUSP);
    }
    AddCubicEdge(map(C[q], C[p]), map(B[q], B[p]), map(A[q], A[p]), nLine, nFill0, nFill1);
}

void CShapeRecords::AddEllipse(int nLeft, int nTop, int nRight, int nBottom, int nLine, int nFill0,
                               int nFill1)
{
    for (int q = 0; q < 4; ++q)
    {
        AddQuarterEllipse(nLeft, nTop, double(nRight) - nLeft, double(nBottom) - nTop, q, q == 0, nLine,
                          nFill0, nFill1);
    }
}

// ---- Glyph output ----

void CShapeRecords::WriteGlyphSwf(CSwf& swf, bool bInTwips) const
{
    swf.WriteBits(1, 4, false); // NumFillBits
    swf.WriteBits(1, 4, false); // NumLineBits
    const double dUnit = bInTwips ? 1.0 : 20.0;
    int nPending = 0;
    bool bFirst = true;
    CDoublePoint pen;
    for (const CShapeRecord* p : m_aRecords)
    {
        const CDoublePoint pt = ToDouble(p->GetPt()) / dUnit;
        if (!p->IsEdge())
        {
            nPending |= 0x01;
            pen = pt;
            continue;
        }
        if (nPending != 0)
        {
            if (bFirst)
            {
                nPending |= 0x02;
                bFirst = false;
            }
            swf.WriteBits(nPending, 6, false); // TypeFlag 0 and the five flags
            if (nPending & 0x01)
            {
                const QPoint move = pen.ToPoint();
                swf.WriteSignedPair(move.x(), move.y());
            }
            if (nPending & 0x02)
            {
                swf.WriteBits(1, 1, false);
            }
            nPending = 0;
        }
        if (p->GetControlCount() == 0)
        {
            swf.WriteStraightEdgeTo(pen, pt);
        }
        else
        {
            swf.WriteCurvedEdge(pen, ToDouble(p->GetControlPoint(0)) / dUnit, pt);
        }
        pen = pt;
    }
    swf.WriteBits(0, 6, false);
}
