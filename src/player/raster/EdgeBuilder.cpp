#include "player/raster/EdgeBuilder.h"

#include <algorithm>

#include "player/core/BlockPool.h"
#include "player/raster/Paint.h"
#include "player/raster/Rasterizer.h"
#include "swf/model/SwfCodes.h"

namespace
{
constexpr int32_t kLimit = 32000;

int32_t Saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

SMatrix SEdgeBuilder::ToEdgeUnits(const SMatrix& m, bool bAntiAlias)
{
    const int64_t k = EdgeUnitsPerDevice(bAntiAlias);
    SMatrix out;
    out.a = Saturate(m.a * k);
    out.b = Saturate(m.b * k);
    out.c = Saturate(m.c * k);
    out.d = Saturate(m.d * k);
    out.tx = Saturate(m.tx * k);
    out.ty = Saturate(m.ty * k);
    return out;
}

SEdgeBuilder::SEdgeBuilder(const SBuildTarget& target, SClip* pClip)
    : m_target(target)
    , m_pClip(pClip)
{
    m_sink.m_pPool = target.m_pEdgePool;
    m_sink.m_ppHead = target.m_ppEdges;
    m_stroker.RecordTo(target.m_pStrokeOps);
    m_stroker.Init(target.m_pEdgePool, target.m_ppStrokeEdges ? target.m_ppStrokeEdges : target.m_ppEdges);
    m_aFills.assign(1, nullptr);
    m_aLines.assign(1, LineStyle());
}

SEdgeBuilder::~SEdgeBuilder() = default;

void SEdgeBuilder::Init(const uint8_t* pBuffer, int32_t nPos, int32_t nEnd, const SMatrix& m,
                        const SColorTransform& cx)
{
    m_stream = SShapeRecordStream();
    m_stream.m_reader.InitByteStream(pBuffer, nPos, nEnd);
    m_deviceMatrix = m;
    m_matrix = ToEdgeUnits(m, m_target.m_bAntiAlias);
    m_cxform = cx;
    m_stream.m_cur = Map(m_stream.m_pen);
    m_aFills.assign(1, nullptr);
    m_aLines.assign(1, LineStyle());
    m_bNonZero = false;
    m_nStyleBase = 0;
}

void SEdgeBuilder::SetTagCode(uint16_t nTagCode)
{
    // Colours carry alpha from DefineShape3 on, in morph shapes and in DefineText2.
    m_bAlpha = nTagCode == TAG_DEFINE_SHAPE3 || nTagCode == TAG_DEFINE_SHAPE4 ||
               nTagCode == TAG_DEFINE_MORPH_SHAPE || nTagCode == TAG_DEFINE_MORPH_SHAPE2 ||
               nTagCode == TAG_DEFINE_TEXT2;
    m_bShape4 = nTagCode == TAG_DEFINE_SHAPE4;
}

// ---- Paints ----

// A paint from the display list's pool, at the head of the object's paint list.
static SPaint* AllocPaint(const SBuildTarget& target)
{
    if (!target.m_pPaintPool || !target.m_ppPaints)
    {
        return nullptr;
    }
    auto* p = target.m_pPaintPool->New<SPaint>();
    if (!p)
    {
        return nullptr;
    }
    SPaint::Initialise(p, target.m_pRaster);
    p->m_pNext = *target.m_ppPaints;
    *target.m_ppPaints = p;
    return p;
}

SPaint* SEdgeBuilder::NewPaint()
{
    return AllocPaint(m_target);
}

void SEdgeBuilder::FinishPaint(SPaint* p)
{
    if (!m_target.m_pRaster)
    {
        return;
    }
    p->FinishPaint(m_matrix);
}

SPaint* SEdgeBuilder::NewClipPaint(const SBuildTarget& target)
{
    SPaint* p = AllocPaint(target);
    if (!p)
    {
        return nullptr;
    }
    p->m_nOrder = 0;
    p->m_nType = PAINT_CLIP;
    p->m_bTransparent = true;
    p->Build();
    return p;
}

// A clip layer draws nothing itself: its fills all become its clip paint and its lines vanish. Later
// style groups reuse the same clip paint.
void SEdgeBuilder::UseClipPaint()
{
    SPaint* p = nullptr;
    for (SPaint* q = m_target.m_ppPaints ? *m_target.m_ppPaints : nullptr; q; q = q->m_pNext)
    {
        if (q->m_nType == PAINT_CLIP)
        {
            p = q;
        }
    }
    if (!p)
    {
        p = NewClipPaint(m_target);
    }
    for (size_t i = 1; i < m_aFills.size(); ++i)
    {
        m_aFills[i] = p;
    }
    for (size_t i = 1; i < m_aLines.size(); ++i)
    {
        m_aLines[i].pPaint = nullptr;
    }
}

// Inside a masking sprite every fill switches the sprite's clip paint, and the object's own paints go.
void SEdgeBuilder::ApplyClipPaint(SPaint* pClipPaint)
{
    for (size_t i = 1; i < m_aFills.size(); ++i)
    {
        m_aFills[i] = pClipPaint;
    }
    for (size_t i = 1; i < m_aLines.size(); ++i)
    {
        m_aLines[i].pPaint = nullptr;
    }
    if (m_target.m_ppPaints && m_target.m_pPaintPool)
    {
        // Keep only clip paints on the list (none belong to this object normally).
        SPaint* p = *m_target.m_ppPaints;
        *m_target.m_ppPaints = nullptr;
        while (p)
        {
            SPaint* pNext = p->m_pNext;
            FreePaint(m_target.m_pPaintPool, p);
            p = pNext;
        }
    }
}

// ---- Style selection ----

void SEdgeBuilder::SelectFills(bool bMorph)
{
    int nCount = int(m_aFills.size()) - 1;
    SPaint* p1 = m_nFill0 >= 1 && m_nFill0 <= nCount ? m_aFills[size_t(m_nFill0)] : nullptr;
    SPaint* p2 = m_nFill1 >= 1 && m_nFill1 <= nCount ? m_aFills[size_t(m_nFill1)] : nullptr;
    if (!p1 && p2)
    {
        p1 = p2;
        p2 = nullptr;
    }
    if (bMorph && p2 == p1)
    {
        p2 = nullptr;
    }
    m_sink.m_pPaint1 = p1;
    m_sink.m_pPaint2 = p2;
    m_sink.m_nRule = p2 ? FILLRULE_TWO_PAINTS : (m_bNonZero ? FILLRULE_NON_ZERO : FILLRULE_EVEN_ODD);
    m_bFillsActive = p1 || p2;
}

void SEdgeBuilder::SelectLine()
{
    if (m_bStrokeActive)
    {
        m_stroker.End();
    }
    m_bStrokeActive = false;
    int nCount = int(m_aLines.size()) - 1;
    if (m_nLine < 1 || m_nLine > nCount)
    {
        return;
    }
    const LineStyle& line = m_aLines[size_t(m_nLine)];
    if (!line.pPaint)
    {
        return;
    }
    m_stroker.Begin(line.nWidth, line.pPaint);
    m_stroker.SetStyle(line.nStartCap, line.nEndCap, line.nJoin, line.nMiterLimit);
    m_bStrokeActive = true;
}

void SEdgeBuilder::BeginBuild(const SRect* pBounds)
{
    m_sink.m_nDepth = 0;
    m_sink.m_pPaint1 = m_sink.m_pPaint2 = nullptr;
    m_stroker.Init(m_target.m_pEdgePool,
                   m_target.m_ppStrokeEdges ? m_target.m_ppStrokeEdges : m_target.m_ppEdges);
    m_stroker.SetAntiAlias(m_target.m_bAntiAlias);
    m_bLargeBounds = pBounds && !pBounds->IsEmpty() &&
                     (pBounds->xmin < -kLimit || pBounds->xmax > kLimit || pBounds->ymin < -kLimit ||
                      pBounds->ymax >= kLimit + 1);
    m_sink.m_bLargeBounds = m_bLargeBounds;
    m_stroker.SetLargeBounds(m_bLargeBounds);
    m_nFill0 = m_nFill1 = m_nLine = 0;
    m_bFillsActive = m_bStrokeActive = false;
}

// ---- Entry points ----

void SEdgeBuilder::AddEdge(const SCurve& c, const SRect* pClipBox)
{
    m_sink.AddCurve(c, pClipBox);
}

void SEdgeBuilder::AddLine(bool bFill, SPoint from, SPoint to)
{
    SCurve c = MakeLine(from, to);
    if (bFill)
    {
        m_sink.AddCurve(c, nullptr);
    }
    if (m_bStrokeActive)
    {
        m_stroker.Add(c);
    }
}

void SEdgeBuilder::AddQuadratic(bool bFill, SPoint from, SPoint control, SPoint to)
{
    SCurve c = MakeCurve(from, control, to);
    if (bFill)
    {
        m_sink.AddCurve(c, nullptr);
    }
    if (m_bStrokeActive)
    {
        m_stroker.Add(c);
    }
}

// ---- Shapes ----

void SEdgeBuilder::BuildShape(bool bWithStyles, const SRect* pBounds, const SRect* pClipBox,
                              SPaint* pClipPaint)
{
    BeginBuild(pBounds);
    SRect clip;
    if (pClipBox)
    {
        const int32_t k = EdgeUnitsPerDevice(m_target.m_bAntiAlias);
        SRect box = SRect::Intersect(*pClipBox, SRect::Make(-kLimit, kLimit, -kLimit, kLimit));
        if (!box.IsEmpty())
        {
            clip = SRect::Make(box.xmin * k, box.xmax * k, box.ymin * k, box.ymax * k);
        }
        else
        {
            clip = box;
        }
    }
    const SRect* pClip = pClipBox ? &clip : nullptr;
    STagReader& r = m_stream.m_reader;
    if (bWithStyles)
    {
        if (!ReadStyles())
        {
            return;
        }
        if (pClipPaint)
        {
            ApplyClipPaint(pClipPaint);
        }
        else if (m_bClipLayer)
        {
            UseClipPaint();
        }
    }
    else
    {
        r.InitBits();
        m_stream.m_nFillBits = int(r.GetBits(4));
        m_stream.m_nLineBits = int(r.GetBits(4));
    }
    for (;;)
    {
        SCurve c;
        int nResult = ReadShapeRecord(&c);
        if (nResult == 0)
        {
            if (m_bFillsActive)
            {
                AddEdge(c, pClip);
            }
            if (m_bStrokeActive)
            {
                m_stroker.Add(c);
            }
            continue;
        }
        if (nResult == 128)
        {
            break;
        }
        if (nResult & 0x10)
        {
            if (pClipPaint)
            {
                ApplyClipPaint(pClipPaint);
            }
            else if (m_bClipLayer)
            {
                UseClipPaint();
            }
        }
        if (nResult & 0x06)
        {
            SelectFills(false);
        }
        if (nResult & 0x09)
        {
            SelectLine();
        }
    }
    if (m_bStrokeActive)
    {
        m_stroker.End();
    }
    m_bStrokeActive = false;
    m_bMorph = false;
}

void SEdgeBuilder::BuildMorphShape(const SRect* pBounds, SPaint* pClipPaint)
{
    BeginBuild(pBounds);
    m_bMorph = true;
    STagReader& r = m_stream.m_reader;
    uint32_t nOffset = r.ReadU32();
    int64_t nEndPos = int64_t(r.m_nPos) + nOffset;
    if (!ReadMorphStyles())
    {
        return;
    }
    if (pClipPaint)
    {
        ApplyClipPaint(pClipPaint);
    }
    else if (m_bClipLayer)
    {
        UseClipPaint();
    }
    r.InitBits();
    m_stream.m_nFillBits = int(r.GetBits(4));
    m_stream.m_nLineBits = int(r.GetBits(4));
    SShapeRecordStream end;
    end.m_reader = r;
    end.m_reader.m_nPos = int32_t(std::min<int64_t>(nEndPos, r.m_nEnd));
    end.m_reader.InitBits();
    end.m_nFillBits = int(end.m_reader.GetBits(4));
    end.m_nLineBits = int(end.m_reader.GetBits(4));
    end.m_cur = Map(end.m_pen);
    for (;;)
    {
        SCurve cs, ce;
        int nStart = ReadRecord(m_stream, &cs, true);
        if (nStart == 128)
        {
            break;
        }
        int nEnd = ReadRecord(end, &ce, false);
        if (nStart == 0 && nEnd != 0 && nEnd != 128)
        {
            nEnd = ReadRecord(end, &ce, false);
        }
        if (nStart == 0)
        {
            SCurve c = cs;
            if (nEnd == 0)
            {
                SPoint s = LerpPoint(cs.Start(), ce.Start(), m_nRatio);
                SPoint k = LerpPoint(cs.Control(), ce.Control(), m_nRatio);
                SPoint e = LerpPoint(cs.End(), ce.End(), m_nRatio);
                c = SCurve{s.x, s.y, k.x, k.y, e.x, e.y, cs.bStraight && ce.bStraight};
            }
            if (m_bFillsActive)
            {
                AddEdge(c, nullptr);
            }
            if (m_bStrokeActive)
            {
                m_stroker.Add(c);
            }
            continue;
        }
        if (nStart & 0x06)
        {
            SelectFills(true);
        }
        if (nStart & 0x09)
        {
            SelectLine();
            if (m_bStrokeActive && m_aLines[size_t(m_nLine)].nWidth < 1)
            {
                m_bStrokeActive = false;
            }
        }
    }
    if (m_bStrokeActive)
    {
        m_stroker.End();
    }
    m_bStrokeActive = false;
    m_bMorph = false;
}
