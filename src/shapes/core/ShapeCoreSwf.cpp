#include <cmath>
#include <memory>
#include <vector>

#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditorView.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/core/SwfMatrix.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

// ---- The shape records writer ----

namespace
{
// The first SWF version with DefineShape4.
constexpr int kShape4Version = 8;

int BitsFor(int nCount)
{
    return std::min(15, GetUnsignedBitCount(uint32_t(std::max(nCount, 0))));
}

// Scratch of MergeCollinear, kept by the thread for every shape it writes: an export of thousands of
// small shapes allocates it once, not four times a shape.
struct SRunScratch
{
    std::vector<CShapeRecords::RecordList::const_iterator> run;
    std::vector<CDoublePoint> points;
    std::vector<QPoint> rounded;       // the run's points rounded
    std::vector<CDoublePoint> offsets; // the run's points less the previous point
    std::vector<double> distances;     // and their lengths
};

SRunScratch& RunScratch()
{
    thread_local SRunScratch scratch;
    return scratch;
}

// State of one DefineShape body across the records of all layers.
struct SShapeWriter
{
    CSwf& swf;
    const CShapeCore& shape;
    CMatrix3 m;
    QPoint prevModel{};
    CDoublePoint prevOut{};
    QPoint prevOutInt{};
    SRunScratch& scratch = RunScratch();
    int nPending = 0;
    int nFill0 = 0, nFill1 = 0;
    int nCurrentLine = 0, nSelectedLine = 0;
    int nFillCount = 0, nLineCount = 0;
    int nFillBits = 0, nLineBits = 0;
    int nDashIndex = 0, nDashProgress = 0;
    CLineStyleArray* pLines = nullptr;
    CShapeWithStyle* pNewStyles = nullptr; // the layer whose tables the pending record brings
    // Most shapes have no geometry matrix: each point is mapped several times a record (the dropped
    // edge test, the straight runs, the previous point), and through the exact identity the product
    // is the point itself, to the bit.
    bool bIdentity = IsExactIdentity(m);

    int Distinct(int nLine) const { return pLines ? pLines->GetOutputIndex(nLine) : nLine; }
    CDoublePoint Map(const QPoint& p) const
    {
        return bIdentity ? ToDouble(p) : m.TransformPointProjective(ToDouble(p));
    }
    // Map(p).ToPoint(): whole numbers round to themselves.
    QPoint MapRounded(const QPoint& p) const { return bIdentity ? p : Map(p).ToPoint(); }

    void SetTables(CShapeWithStyle& layer)
    {
        nFillCount = layer.GetFills().GetCount();
        pLines = &layer.GetLines();
        pLines->BuildOutputMap();
        nLineCount = pLines->GetOutputCount();
    }

    void WriteTables(CShapeWithStyle& layer)
    {
        layer.GetFills().WriteToSwf(swf);
        layer.GetLines().WriteCompactedToSwf(swf);
        nFillBits = BitsFor(nFillCount);
        nLineBits = BitsFor(nLineCount);
        swf.WriteBits(nFillBits, 4, false);
        swf.WriteBits(nLineBits, 4, false);
    }

    void WriteSelections(int nFlags)
    {
        if (nFlags & 0x02)
        {
            swf.WriteBits(std::min(nFill0, nFillCount), nFillBits, false);
        }
        if (nFlags & 0x04)
        {
            swf.WriteBits(std::min(nFill1, nFillCount), nFillBits, false);
        }
        if (nFlags & 0x08)
        {
            swf.WriteBits(std::min(Distinct(nSelectedLine), nLineCount), nLineBits, false);
        }
    }

    void WriteStyleChange()
    {
        // A selection that needs more bits than the current table has waits for the new tables.
        int nDeferred = 0;
        if ((nPending & 0x02) && GetUnsignedBitCount(uint32_t(nFill0)) > nFillBits)
        {
            nDeferred |= 0x02;
        }
        if ((nPending & 0x04) && GetUnsignedBitCount(uint32_t(nFill1)) > nFillBits)
        {
            nDeferred |= 0x04;
        }
        if ((nPending & 0x08) && GetUnsignedBitCount(uint32_t(Distinct(nSelectedLine))) > nLineBits)
        {
            nDeferred |= 0x08;
        }
        nPending &= ~nDeferred;
        swf.WriteBits(nPending, 6, false);
        if (nPending & 0x01)
        {
            const QPoint move = (ToDouble(prevOutInt) + shape.GetOutputOffset()).ToPoint();
            swf.WriteSignedPair(move.x(), move.y());
        }
        WriteSelections(nPending);
        if ((nPending & 0x10) && pNewStyles)
        {
            WriteTables(*pNewStyles);
            if (nDeferred != 0)
            {
                swf.WriteBits(nDeferred, 6, false);
                WriteSelections(nDeferred);
            }
        }
        nPending = 0;
        pNewStyles = nullptr;
    }

    void SelectStyles(const CEdge& e)
    {
        const int f0 = std::max(e.GetFill0(), 0);
        const int f1 = std::max(e.GetFill1(), 0);
        const int line = std::max(e.GetLine(), 0);
        if (f0 != nFill0)
        {
            nPending |= 0x02;
            nFill0 = f0;
        }
        if (f1 != nFill1)
        {
            nPending |= 0x04;
            nFill1 = f1;
        }
        if (line == nCurrentLine)
        {
            return;
        }
        const bool bNewStyles = (nPending & 0x10) != 0;
        if (line != nSelectedLine)
        {
            if ((nSelectedLine != 0 && bNewStyles) || Distinct(line) != Distinct(nSelectedLine))
            {
                nPending |= 0x08;
            }
            nSelectedLine = line;
        }
        // A dash pattern runs on only into an edge of a line style with the same pattern.
        const CLineStyle* pOld = nCurrentLine > 0 && pLines ? pLines->GetAt(nCurrentLine - 1) : nullptr;
        const CLineStyle* pNew = line > 0 && pLines ? pLines->GetAt(line - 1) : nullptr;
        if (bNewStyles || !pOld || !pNew || pOld->m_aDashPattern != pNew->m_aDashPattern)
        {
            nDashIndex = nDashProgress = 0;
        }
        nCurrentLine = line;
    }

    void WriteEdge(const CEdge& e)
    {
        const CDoublePoint offset = shape.GetOutputOffset();
        if (!offset.IsNearZero())
        {
            // Offset coordinates are rounded after the move, like every other written point.
            auto moved = [&](const QPoint& p) { return (ToDouble(Map(p).ToPoint()) + offset).ToPoint(); };
            CEdge temp;
            temp.CopyFrom(&e);
            temp.SetParent(e.GetParent());
            temp.SetPoint(0, ToDouble(moved(e.GetPt())));
            for (int i = 0; i < e.GetControlCount(); ++i)
            {
                temp.SetControlPoint(i, moved(e.GetControlPoint(i)));
            }
            const QPoint start = (ToDouble(prevOutInt) + offset).ToPoint();
            temp.WriteSwf(swf, start.x(), start.y(), CMatrix3(), pLines, &nSelectedLine, nLineBits,
                          &nDashIndex, &nDashProgress);
            temp.SetParent(nullptr);
            return;
        }
        e.WriteSwf(swf, prevModel.x(), prevModel.y(), m, pLines, &nSelectedLine, nLineBits, &nDashIndex,
                   &nDashProgress);
    }

    // The longest run of straight edges after this one, with the same styles, that continues on one
    // line from the previous point without passing back over it: it is written as one edge. A run is
    // looked for among the next kMaxRun edges at most, so that a long outline of straight edges costs
    // time in proportion to its edges (a longer straight run is written as a few edges instead of one).
    static constexpr size_t kMaxRun = 64;

    // The run looked at last when none of it was merged: the next edge's run is the same edges less
    // the first, whose points are mapped and rounded already (distances change with the start point).
    bool bRunKept = false;

    CShapeRecords::RecordList::const_iterator MergeCollinear(CShapeRecords::RecordList::const_iterator it,
                                                             CShapeRecords::RecordList::const_iterator end)
    {
        const bool bContinues = bRunKept && scratch.run.size() >= 2 && scratch.run[1] == it;
        bRunKept = false;
        const auto* e = static_cast<const CEdge*>(*it);
        if (!e->IsStraight() || std::next(it) == end || (e->GetFill0() != 0 && e->GetFill1() != 0))
        {
            return it;
        }
        std::vector<CShapeRecords::RecordList::const_iterator>& run = scratch.run;
        std::vector<CDoublePoint>& s = scratch.points;
        std::vector<QPoint>& rounded = scratch.rounded;
        std::vector<double>& distance = scratch.distances;
        std::vector<CDoublePoint>& offset = scratch.offsets;
        run.reserve(kMaxRun);
        s.reserve(kMaxRun);
        rounded.reserve(kMaxRun);
        distance.reserve(kMaxRun);
        offset.reserve(kMaxRun);
        if (bContinues)
        {
            // The edges after the first had its styles, so they pass the same tests against this one.
            run.erase(run.begin());
            s.erase(s.begin());
            rounded.erase(rounded.begin());
        }
        else
        {
            run.assign(1, it);
            s.clear();
            rounded.clear();
        }
        for (auto n = std::next(run.back());
             n != end && run.size() < kMaxRun && (*n)->IsEdge() && (*n)->IsStraight(); ++n)
        {
            const auto* f = static_cast<const CEdge*>(*n);
            if (f->GetFill0() != e->GetFill0() || f->GetFill1() != e->GetFill1() ||
                f->GetLine() != e->GetLine())
            {
                break;
            }
            run.push_back(n);
        }
        if (run.size() < 2)
        {
            return it;
        }
        // Each point is mapped, rounded and measured once; the test below pairs every point with
        // every end.
        for (size_t k = s.size(); k < run.size(); ++k)
        {
            s.push_back(Map((*run[k])->GetPt()));
            rounded.push_back(bIdentity ? (*run[k])->GetPt() : s.back().ToPoint());
        }
        // Each point's offset from the previous point is taken once, not once for every end it is
        // tested against.
        offset.clear();
        distance.clear();
        for (const CDoublePoint& p : s)
        {
            offset.push_back(p - prevOut);
            distance.push_back(offset.back().GetLength());
        }
        for (size_t i = run.size() - 1; i >= 1; --i)
        {
            const CDoublePoint& d = offset[i];
            const double len = distance[i];
            bool bAccepted = true;
            for (size_t j = 0; j < i && bAccepted; ++j)
            {
                const CDoublePoint& dj = offset[j];
                const double cross = d.x * dj.y - d.y * dj.x;
                bAccepted = rounded[j] == rounded[i] || rounded[j] == prevOutInt ||
                            (distance[j] <= len && len > 0.0 && cross * cross / len <= 0.0);
            }
            if (bAccepted)
            {
                return run[i];
            }
        }
        bRunKept = true;
        return it;
    }
};
} // namespace

// ---- DefineShape ----

void CShapeCore::WriteToSwf(CSwf& swf)
{
    if (m_nAutoShapeKind != 0)
    {
        // The outline is generated and kept with the shape: in preview mode the player reads it by reference.
        m_pGenerated = std::make_unique<CShapeCore>(0);
        m_pGenerated->BuildAutoShape(*this, false);
        m_pGenerated->WriteToSwf(swf);
        return;
    }
    if (m_aLayers.empty())
    {
        return;
    }
    if (!swf.IsExportMode())
    {
        const CDoubleRect rc = GetBounds(true, false, true);
        swf.BeginTag(TAG_PREVIEW_SHAPE);
        swf.WriteU16(GetCharacterId());
        swf.WriteRect(RoundToInt(rc.left), RoundToInt(rc.top), RoundToInt(rc.right), RoundToInt(rc.bottom));
        swf.WriteU32(GetPreviewShapeRef(this));
        swf.EndTag();
        return;
    }
    const uint16_t nStored = GetCode();
    if (nStored == 0)
    {
        // Gradients of DefineShape4 (SWF 8) keep their spread, interpolation, focal point and stops past
        // the eighth only in that tag.
        if (NeedsShape4Gradients() && swf.GetVersion() >= kShape4Version)
        {
            SetCode(TAG_DEFINE_SHAPE4);
        }
        else
        {
            SetCode(UsesTransparency()
                        ? TAG_DEFINE_SHAPE3
                        : ((m_aLayers.size() > 1 || NeedsExtendedStyleCounts()) ? TAG_DEFINE_SHAPE2
                                                                                : TAG_DEFINE_SHAPE));
        }
    }
    WriteShapeTag(swf);
    SetCode(nStored);
}

void CShapeCore::WriteShapeTag(CSwf& swf)
{
    const uint16_t nCode = GetCode();
    swf.BeginTag(nCode);
    swf.WriteU16(GetCharacterId());
    CDoubleRect rc = GetBounds(true, false, true);
    rc = rc + m_outputOffset;
    swf.WriteRect(RoundToInt(rc.left), RoundToInt(rc.top), RoundToInt(rc.right), RoundToInt(rc.bottom));
    if (nCode > TAG_DEFINE_SHAPE3)
    {
        // DefineShape4: the edge bounds, then the flags byte (scaling strokes when there are lines).
        // Each RECT starts on a byte of its own.
        swf.FlushBits();
        CDoubleRect edges = GetBounds(false, false, true) + m_outputOffset;
        swf.WriteRect(RoundToInt(edges.left), RoundToInt(edges.top), RoundToInt(edges.right),
                      RoundToInt(edges.bottom));
        swf.WriteU8(HasLineStyle() ? 0x01 : 0x00);
    }
    SShapeWriter w{swf, *this, GetEffectiveGeometryMatrix()};
    CShapeWithStyle* pFirst = m_aLayers.front();
    w.SetTables(*pFirst);
    w.WriteTables(*pFirst);
    for (auto layer = m_aLayers.begin(); layer != m_aLayers.end(); ++layer)
    {
        CShapeWithStyle* pLayer = *layer;
        if (!pLayer)
        {
            continue;
        }
        if (layer != m_aLayers.begin() && pLayer->HasStyles())
        {
            w.nPending |= 0x1E;
            w.SetTables(*pLayer);
            w.pNewStyles = pLayer;
        }
        const auto& records = pLayer->GetRecords();
        for (auto it = records.begin(); it != records.end(); ++it)
        {
            const CShapeRecord* p = *it;
            if (!p->IsEdge())
            {
                w.nPending |= 0x01;
                w.nDashIndex = w.nDashProgress = 0;
            }
            else
            {
                const auto* e = static_cast<const CEdge*>(p);
                const QPoint qi = w.MapRounded(e->GetPt());
                const bool bDropped = qi == w.prevOutInt && (e->GetControlCount() <= 1 ||
                                                             w.MapRounded(e->GetControlPoint(1)) == qi);
                if (!bDropped)
                {
                    it = w.MergeCollinear(it, records.end());
                    e = static_cast<const CEdge*>(*it);
                    w.SelectStyles(*e);
                    if (w.nPending != 0)
                    {
                        w.WriteStyleChange();
                    }
                    w.WriteEdge(*e);
                }
            }
            w.prevModel = (*it)->GetPt();
            w.prevOut = w.Map(w.prevModel);
            w.prevOutInt = w.MapRounded(w.prevModel);
        }
    }
    swf.WriteBits(0, 6, false);
    swf.EndTag();
}

// ---- One-glyph font and text ----

uint16_t CShapeCore::WriteAsGlyphText(CSwf& swf)
{
    if (m_nAutoShapeKind != 0)
    {
        CShapeCore outline(0);
        outline.BuildAutoShape(*this, false);
        return outline.WriteAsGlyphText(swf);
    }
    const CMatrix3 m = GetEffectiveGeometryMatrix();
    const uint16_t nFontId = swf.NewCharacterId();
    swf.BeginTag(TAG_DEFINE_FONT);
    swf.WriteU16(nFontId);
    swf.WriteU16(2); // the offset of the only glyph
    swf.WriteBits(1, 4, false);
    swf.WriteBits(1, 4, false);
    int nPending = 0x02;
    QPoint prev;
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            if (!p->IsEdge())
            {
                nPending |= 0x01;
            }
            else
            {
                if (nPending != 0)
                {
                    swf.WriteBits(nPending & 0x1F, 6, false);
                    if (nPending & 0x01)
                    {
                        const QPoint move = m.TransformPointProjective(ToDouble(prev)).ToPoint();
                        swf.WriteSignedPair(move.x(), move.y());
                    }
                    if (nPending & 0x02)
                    {
                        swf.WriteBits(1, 1, false);
                    }
                }
                static_cast<const CEdge*>(p)->WriteSwf(swf, prev.x(), prev.y(), m, nullptr, nullptr, 0,
                                                       nullptr, nullptr);
                nPending = 0;
            }
            prev = p->GetPt();
        }
    }
    swf.WriteBits(0, 6, false);
    swf.EndTag();
    const uint16_t nFont = swf.FindIdenticalFont();
    const auto* pSolid = DynamicDowncast<CFillSolid>(GetFirstFillStyle());
    const CColor color = pSolid ? pSolid->GetColor() : CColor(0, 0, 0, 255);
    const uint16_t nCode = color.m_nAlpha == 255 ? TAG_DEFINE_TEXT : TAG_DEFINE_TEXT2;
    swf.BeginTag(nCode);
    swf.WriteU16(swf.NewCharacterId());
    const CDoubleRect rc = GetBounds(false, false, true) + m_outputOffset;
    swf.WriteRect(RoundToInt(rc.left), RoundToInt(rc.top), RoundToInt(rc.right), RoundToInt(rc.bottom));
    swf.FlushBits(); // the MATRIX record starts on a byte
    SSwfMatrixRecord tm;
    tm.nTranslateX = int32_t(m_outputOffset.x);
    tm.nTranslateY = int32_t(m_outputOffset.y);
    swf.WriteMatrixRecord(&tm);
    swf.WriteU8(1); // GlyphBits
    swf.WriteU8(1); // AdvanceBits
    swf.WriteU8(0x8C);
    swf.WriteU16(nFont);
    swf.WriteRGB(color.GetArgb(), nCode == TAG_DEFINE_TEXT2);
    swf.WriteU16(1024);
    swf.WriteU8(1);
    swf.WriteBits(0, 1, false); // glyph index 0
    swf.WriteBits(0, 1, true);  // advance 0
    swf.WriteU8(0);
    swf.EndTag();
    return swf.FindIdenticalText();
}

// ---- Output precision ----

int CShapeCore::GetMinimumOutputScaleDivisor() const
{
    const CDoubleRect rc = GetOutlineBounds();
    const double dExtent = rc.IsUnset() ? 0.0 : std::max(std::fabs(rc.GetWidth()), std::fabs(rc.GetHeight()));
    return std::max(1, 1 + int(std::floor(dExtent / 65535.0)));
}

double CShapeCore::GetMaxDeviation(double dScale, double dLimit) const
{
    double dWorst = 0.0;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        if (!p)
        {
            continue;
        }
        const double e = p->GetRoundingError(dScale, dLimit);
        if (e > dLimit)
        {
            return (dLimit + 1.0) * 2.0;
        }
        dWorst = std::max(dWorst, e);
    }
    return dWorst;
}

int CShapeCore::ComputeOutputScaleDivisor() const
{
    if (m_nAutoShapeKind != 0)
    {
        CShapeCore outline(0);
        outline.BuildAutoShape(*this, false);
        return outline.ComputeOutputScaleDivisor();
    }
    const CDoubleRect rc = GetOutlineBounds();
    const double w = rc.IsUnset() ? 0.0 : std::fabs(rc.GetWidth());
    const double h = rc.IsUnset() ? 0.0 : std::fabs(rc.GetHeight());
    const double l = std::max(w, h);
    const int s = RoundToInt(std::min(w, h) * 0.25);
    const double t = std::pow(m_dQualityTolerance * l / 100.0, 2.0);
    const int nMin = std::max(1, 1 - int(l / -65535.0));
    if (IsEmpty() || l <= 0.0 || (IsWithinTolerance(m_dQualityTolerance) && HasBitmapFill()))
    {
        return nMin;
    }
    for (int m = 16; m >= 1; --m)
    {
        const int r = 1 << m;
        if (r >= s)
        {
            continue;
        }
        const std::vector<int> candidates =
            m >= 2 ? std::vector<int>{7 * r / 4, 6 * r / 4, 5 * r / 4, r} : std::vector<int>{3, 2};
        for (const int u : candidates)
        {
            if (u >= s)
            {
                continue;
            }
            if (u < nMin)
            {
                return nMin;
            }
            if (GetMaxDeviation(1.0 / u, t) <= t)
            {
                return std::max(u, nMin);
            }
        }
    }
    return nMin;
}

// ---- DefineShape input ----

namespace
{
// What the record loop carries from record to record.
struct SRecordState
{
    QPoint pt;      // the pen
    QPoint movePt;  // the start of the contour that the next edge opens
    bool bMoveOpen; // whether the next edge opens a contour (and a layer, after the first)
    bool bCurve;    // whether a curve was read
    CShapeWithStyle* pLayer;
    uint32_t nFill0, nFill1, nLine;
    uint32_t nFillBits, nLineBits;
};

// Reads the records from the read position on while each has 24 bytes ahead of its start: the edges
// (at most 74 bits: cut from two windows at most, no field can run past the end) and the style changes
// that only move the pen and select styles with fields that all lie in one window (a new layer is made
// for each contour after the first, as the record loop does). Stops before any other record: the end,
// new style tables, a style change of wider or zero-bit fields, a record nearer the end. A function of
// its own, kept out of line, so that the pen, the styles, the read position and the list's end stay in
// registers from record to record: in the record loop they are shared with the checked reads, and
// each edge had stored them and loaded them again.
__attribute__((noinline)) void ReadRecordRun(CSwfBitCursor& bits, SRecordState& state, CShapeCore& shape)
{
    // The bits of a window that are the input's.
    constexpr int kWindowBits = 57;
    const uint8_t* const pData = bits.GetData();
    const size_t nSize = bits.GetSize();
    size_t nPos = bits.GetBitPosition();
    SRecordState s = state;
    for (;;)
    {
        bool bNewLayer = false;
        {
            CShapeRecords::CAppender records(*s.pLayer);
            bool bEmpty = s.pLayer->IsEmpty();
            while ((nPos >> 3) + 24 <= nSize)
            {
                uint64_t w = CSwfBitCursor::WindowAt(pData, nPos);
                if ((w >> 63) == 0)
                {
                    const uint32_t nFlags = CSwfBitCursor::UField(w, 1, 5);
                    const int nMove = nFlags & 0x01 ? int(CSwfBitCursor::UField(w, 6, 5)) : 0;
                    const int nFillWidth = int(s.nFillBits);
                    const int nLineWidth = int(s.nLineBits);
                    if (nFlags == 0 || (nFlags & 0x10) || ((nFlags & 0x01) && nMove == 0) ||
                        ((nFlags & 0x06) && nFillWidth == 0) || ((nFlags & 0x08) && nLineWidth == 0))
                    {
                        break;
                    }
                    int nAt = nFlags & 0x01 ? 11 + 2 * nMove : 6;
                    const int nEnd = nAt + (nFlags & 0x02 ? nFillWidth : 0) +
                                     (nFlags & 0x04 ? nFillWidth : 0) + (nFlags & 0x08 ? nLineWidth : 0);
                    if (nEnd > kWindowBits)
                    {
                        break;
                    }
                    if (nFlags & 0x01)
                    {
                        s.pt = QPoint(CSwfBitCursor::SField(w, 11, nMove),
                                      CSwfBitCursor::SField(w, 11 + nMove, nMove));
                        s.movePt = s.pt;
                        s.bMoveOpen = true;
                    }
                    if (nFlags & 0x02)
                    {
                        s.nFill0 = CSwfBitCursor::UField(w, nAt, nFillWidth);
                        nAt += nFillWidth;
                    }
                    if (nFlags & 0x04)
                    {
                        s.nFill1 = CSwfBitCursor::UField(w, nAt, nFillWidth);
                        nAt += nFillWidth;
                    }
                    if (nFlags & 0x08)
                    {
                        s.nLine = CSwfBitCursor::UField(w, nAt, nLineWidth);
                    }
                    nPos += size_t(nEnd);
                    continue;
                }
                if (s.bMoveOpen)
                {
                    if (!bEmpty)
                    {
                        bNewLayer = true;
                        break;
                    }
                    records.Add(new CShapeRecord(s.movePt, VERTEX_CUSP));
                    s.bMoveOpen = false;
                    bEmpty = false;
                }
                const int n = int(CSwfBitCursor::UField(w, 2, 4)) + 2;
                if (((w >> 62) & 1) == 0)
                {
                    const QPoint control =
                        s.pt + QPoint(CSwfBitCursor::SField(w, 6, n), CSwfBitCursor::SField(w, 6 + n, n));
                    nPos += size_t(6 + 2 * n);
                    w = CSwfBitCursor::WindowAt(pData, nPos);
                    s.pt = control + QPoint(CSwfBitCursor::SField(w, 0, n), CSwfBitCursor::SField(w, n, n));
                    nPos += size_t(2 * n);
                    records.Add(new CEdge(s.pt, control, int(s.nLine), int(s.nFill0), int(s.nFill1)));
                    s.bCurve = true;
                    continue;
                }
                if ((w >> 57) & 1)
                {
                    s.pt += QPoint(CSwfBitCursor::SField(w, 7, n), CSwfBitCursor::SField(w, 7 + n, n));
                    nPos += size_t(7 + 2 * n);
                }
                else
                {
                    const int32_t v = CSwfBitCursor::SField(w, 8, n);
                    s.pt += (w >> 56) & 1 ? QPoint(0, v) : QPoint(v, 0);
                    nPos += size_t(8 + n);
                }
                records.Add(new CEdge(s.pt, int(s.nLine), int(s.nFill0), int(s.nFill1)));
            }
        }
        if (!bNewLayer)
        {
            break;
        }
        // Made once the appender of the full layer has closed.
        s.pLayer = new CShapeWithStyle;
        shape.AddShapeWithStyle(s.pLayer);
    }
    bits.SetBitPosition(nPos);
    state = s;
}
} // namespace

bool CShapeCore::ReadFromSwf(CSwfArchive& ar)
{
    if (!CCharacter::ReadFromSwf(ar))
    {
        return false;
    }
    auto skipRect = [&ar]
    {
        ar.ResetBits();
        uint32_t n = 0;
        int32_t v = 0;
        if (!ar.ReadUBits(n, 5))
        {
            return false;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!ar.ReadSBits(v, int(n)))
            {
                return false;
            }
        }
        return true;
    };
    if (!skipRect())
    {
        return false;
    }
    if (GetCode() > TAG_DEFINE_SHAPE3)
    {
        uint8_t nFlags = 0;
        if (!skipRect() || !ar.ReadU8(&nFlags))
        {
            return false;
        }
    }
    Clear();
    m_nAutoShapeKind = 0;
    m_bStraightAsRead = true;
    auto* pLayer = new CShapeWithStyle;
    AddShapeWithStyle(pLayer);
    uint32_t nFillBits = 0, nLineBits = 0;
    if (!pLayer->GetFills().ReadFromSwf(ar) || !pLayer->GetLines().ReadFromSwf(ar) ||
        !ar.ReadUBits(nFillBits, 4) || !ar.ReadUBits(nLineBits, 4))
    {
        return false;
    }
    SRecordState state{};
    state.bMoveOpen = true; // edges before any move start a contour at the origin
    state.pLayer = pLayer;
    state.nFillBits = nFillBits;
    state.nLineBits = nLineBits;
    CSwfBitCursor bits(ar); // the records are read through it; it leaves the archive after them
    // A contour starts with a move-to, made when its first edge arrives: until then further moves only
    // shift it.
    auto openContour = [&]
    {
        if (state.bMoveOpen)
        {
            if (!state.pLayer->IsEmpty())
            {
                state.pLayer = new CShapeWithStyle;
                AddShapeWithStyle(state.pLayer);
            }
            state.pLayer->AddRecord(new CShapeRecord(state.movePt, VERTEX_CUSP));
            state.bMoveOpen = false;
        }
    };
    // A style change record after its type bit, read field by field with checks: false on a record
    // cut short.
    auto readStyleChange = [&](uint32_t nFlags)
    {
        if ((nFlags & 0x10) && !state.pLayer->IsEmpty())
        {
            state.pLayer = new CShapeWithStyle;
            AddShapeWithStyle(state.pLayer);
        }
        if (nFlags & 0x01)
        {
            int32_t x = 0, y = 0;
            if (!bits.ReadBitPair(x, y))
            {
                return false;
            }
            state.pt = QPoint(x, y);
            state.movePt = state.pt;
            state.bMoveOpen = true;
        }
        if (((nFlags & 0x02) && !bits.ReadUBits(state.nFill0, int(state.nFillBits))) ||
            ((nFlags & 0x04) && !bits.ReadUBits(state.nFill1, int(state.nFillBits))) ||
            ((nFlags & 0x08) && !bits.ReadUBits(state.nLine, int(state.nLineBits))))
        {
            return false;
        }
        if (nFlags & 0x10)
        {
            // The style lists are read by the archive itself.
            bits.Store();
            const bool bStyles =
                state.pLayer->GetFills().ReadFromSwf(ar) && state.pLayer->GetLines().ReadFromSwf(ar);
            bits.Load();
            if (!bStyles || !bits.ReadUBits(state.nFillBits, 4) || !bits.ReadUBits(state.nLineBits, 4))
            {
                return false;
            }
        }
        return true;
    };
    for (;;)
    {
        // Most records are read in runs; the loop reads one record of the others with checks.
        ReadRecordRun(bits, state, *this);
        if (state.bCurve)
        {
            m_bStraightAsRead = false;
        }
        uint32_t nType = 0;
        if (!bits.ReadUBits(nType, 1))
        {
            return false;
        }
        if (nType == 0)
        {
            uint32_t nFlags = 0;
            if (!bits.ReadUBits(nFlags, 5))
            {
                return false;
            }
            if (nFlags == 0)
            {
                return true;
            }
            if (!readStyleChange(nFlags))
            {
                return false;
            }
            continue;
        }
        // Read into fields of their own: the loop's values stay out of reach of the archive's reads,
        // which take their destination by reference.
        uint32_t nStraight = 0, nBits = 0;
        int32_t dx = 0, dy = 0, ax = 0, ay = 0;
        bool bOk = bits.ReadUBits(nStraight, 1) && bits.ReadUBits(nBits, 4);
        const int n = int(nBits) + 2;
        if (bOk && nStraight)
        {
            uint32_t bGeneral = 0, bVertical = 0;
            int32_t v = 0;
            bOk = bits.ReadUBits(bGeneral, 1) &&
                  (bGeneral ? (bits.ReadSBits(dx, n) && bits.ReadSBits(dy, n))
                            : (bits.ReadUBits(bVertical, 1) && bits.ReadSBits(v, n)));
            if (!bGeneral)
            {
                dx = bVertical ? 0 : v;
                dy = bVertical ? v : 0;
            }
        }
        else if (bOk)
        {
            bOk = bits.ReadSBits(dx, n) && bits.ReadSBits(dy, n) && bits.ReadSBits(ax, n) &&
                  bits.ReadSBits(ay, n);
        }
        openContour();
        const int nLine = int(state.nLine), nFill0 = int(state.nFill0), nFill1 = int(state.nFill1);
        if (!bOk)
        {
            // A record cut short still leaves its edge, ending where the pen stood.
            state.pLayer->AddRecord(new CEdge(state.pt, nLine, nFill0, nFill1));
            return false;
        }
        if (nStraight)
        {
            state.pt += QPoint(dx, dy);
            state.pLayer->AddRecord(new CEdge(state.pt, nLine, nFill0, nFill1));
        }
        else
        {
            const QPoint control = state.pt + QPoint(dx, dy);
            state.pt = control + QPoint(ax, ay);
            state.pLayer->AddRecord(new CEdge(state.pt, control, nLine, nFill0, nFill1));
            m_bStraightAsRead = false;
        }
    }
}

// ---- The shape tags of imported SWF files ----

namespace
{
struct SRegisterShapeTags
{
    SRegisterShapeTags()
    {
        for (uint16_t nCode : {TAG_DEFINE_SHAPE, TAG_DEFINE_SHAPE2, TAG_DEFINE_SHAPE3,
                               TAG_DEFINE_SHAPE_UNNAMED, TAG_DEFINE_SHAPE4})
        {
            RegisterSwfTagClass(nCode, [](uint16_t n, CSwfArchive&) -> CTag* { return new CShapeCore(n); });
        }
    }
};
const SRegisterShapeTags s_registerShapeTags;
} // namespace
