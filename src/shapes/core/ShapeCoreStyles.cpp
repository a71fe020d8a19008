#include <map>

#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"

// ---- Queries over the layers ----

namespace
{
template <typename Pred>
bool AnyLayer(const CShapeCore::LayerList& layers, Pred pred)
{
    for (const CShapeWithStyle* p : layers)
    {
        if (p && pred(p))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool CShapeCore::HasBitmapFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasBitmapFill(); });
}

bool CShapeCore::HasClippedBitmapFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasClippedBitmapFill(); });
}

bool CShapeCore::HasTiledBitmapFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasTiledBitmapFill(); });
}

bool CShapeCore::HasGradientFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasGradientFill(); });
}

bool CShapeCore::HasLinearGradientFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasLinearGradientFill(); });
}

bool CShapeCore::HasRadialGradientFill() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasRadialGradientFill(); });
}

bool CShapeCore::HasLineStyle() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->HasLineStyle(); });
}

bool CShapeCore::UsesTransparency() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->UsesTransparency(); });
}

bool CShapeCore::NeedsExtendedStyleCounts() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p)
                    { return p->GetFills().GetCount() > 254 || p->GetLines().GetCount() > 254; });
}

bool CShapeCore::NeedsShape4Gradients() const
{
    return AnyLayer(m_aLayers, [](const CShapeWithStyle* p) { return p->GetFills().NeedsShape4(); });
}

bool CShapeCore::HasStylesInSeveralLayers() const
{
    int n = 0;
    for (const CShapeWithStyle* p : m_aLayers)
    {
        n += (p && p->HasStyles()) ? 1 : 0;
    }
    return n > 1;
}

bool CShapeCore::UsesBitmap(uint32_t nHandle) const
{
    return AnyLayer(m_aLayers, [nHandle](const CShapeWithStyle* p) { return p->UsesBitmap(nHandle); });
}

bool CShapeCore::UsesGradient(uint32_t nHandle) const
{
    return AnyLayer(m_aLayers, [nHandle](const CShapeWithStyle* p) { return p->UsesGradient(nHandle); });
}

bool CShapeCore::UsesSolidColor(uint32_t nHandle) const
{
    return AnyLayer(m_aLayers, [nHandle](const CShapeWithStyle* p) { return p->UsesSolidColor(nHandle); });
}

bool CShapeCore::AreContoursClosed() const
{
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        bool bHasEnd = false;
        QPoint start, end;
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            if (p->IsEdge())
            {
                end = p->GetPt();
                bHasEnd = true;
                continue;
            }
            if (bHasEnd && end != start)
            {
                return false;
            }
            start = p->GetPt();
            bHasEnd = false;
        }
        if (bHasEnd && end != start)
        {
            return false;
        }
    }
    return true;
}

// ---- Style compaction ----

void CShapeCore::CompactStyles()
{
    if (m_nAutoShapeKind != 0)
    {
        return;
    }
    // The styles of the current group before compaction: fills by their old position, lines by their
    // position in a scratch list (0 for an empty slot).
    std::vector<CFillStyle*> aOldFills;
    CLineStyleArray oldLines;
    std::vector<int> aOldLineSlots;
    std::map<int, int> fillMap, lineMap;
    CShapeWithStyle* pOwner = nullptr;
    auto discardOld = [&]
    {
        for (CFillStyle* p : aOldFills)
        {
            delete p;
        }
        aOldFills.clear();
        oldLines.RemoveAll();
        aOldLineSlots.clear();
    };
    auto resolveFill = [&](int n)
    {
        if (n <= 0)
        {
            return 0;
        }
        if (auto it = fillMap.find(n); it != fillMap.end())
        {
            return it->second;
        }
        // A damaged index finds no style: the edge loses it rather than the whole operation failing.
        CFillStyle* p = n <= int(aOldFills.size()) ? aOldFills[size_t(n - 1)] : nullptr;
        if (p)
        {
            aOldFills[size_t(n - 1)] = nullptr;
        }
        const int nNew = p ? pOwner->GetFills().AddStyle(p, true) : 0;
        fillMap[n] = nNew;
        return nNew;
    };
    auto resolveLine = [&](int n)
    {
        if (n <= 0)
        {
            return 0;
        }
        if (auto it = lineMap.find(n); it != lineMap.end())
        {
            return it->second;
        }
        const int nSlot = n <= int(aOldLineSlots.size()) ? aOldLineSlots[size_t(n - 1)] : 0;
        const int nNew = nSlot ? pOwner->GetLines().TakeStyleFrom(oldLines, nSlot - 1, true) : 0;
        lineMap[n] = nNew;
        return nNew;
    };
    for (CShapeWithStyle* pLayer : m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        if (pLayer->HasStyles())
        {
            discardOld();
            CFillStyleArray& fills = pLayer->GetFills();
            for (int i = 0; i < fills.GetCount(); ++i)
            {
                aOldFills.push_back(fills.DetachAt(i));
            }
            fills.RemoveAll(true);
            CLineStyleArray& lines = pLayer->GetLines();
            for (int i = 0; i < lines.GetCount(); ++i)
            {
                aOldLineSlots.push_back(oldLines.TakeStyleFrom(lines, i, true));
            }
            lines.RemoveAll();
            fillMap.clear();
            lineMap.clear();
            pOwner = pLayer;
        }
        if (!pOwner)
        {
            continue;
        }
        for (CShapeRecord* p : pLayer->GetRecords())
        {
            if (!p->IsEdge())
            {
                continue;
            }
            auto* e = static_cast<CEdge*>(p);
            e->SetLine(resolveLine(e->GetLine()));
            e->SetFill0(resolveFill(e->GetFill0()));
            e->SetFill1(resolveFill(e->GetFill1()));
        }
    }
    discardOld();
}

// ---- Shared items ----

namespace
{
template <typename Drop>
bool DropFromLayers(CShapeCore& shape, const CShapeCore::LayerList& layers, Drop drop)
{
    bool bChanged = false;
    for (CShapeWithStyle* p : layers)
    {
        bChanged = (p && drop(p)) || bChanged;
    }
    if (bChanged)
    {
        shape.CompactStyles();
    }
    return bChanged;
}
} // namespace

bool CShapeCore::DropBitmap(uint32_t nHandle)
{
    return DropFromLayers(*this, m_aLayers, [nHandle](CShapeWithStyle* p) { return p->DropBitmap(nHandle); });
}

bool CShapeCore::DropGradient(uint32_t nHandle)
{
    return DropFromLayers(*this, m_aLayers,
                          [nHandle](CShapeWithStyle* p) { return p->DropGradient(nHandle); });
}

bool CShapeCore::DropSolidColor(uint32_t nHandle)
{
    return DropFromLayers(*this, m_aLayers,
                          [nHandle](CShapeWithStyle* p) { return p->DropSolidColor(nHandle); });
}

// ---- Fill collections ----

void CShapeCore::CollectMatrixFills(std::vector<CFillStyle*>& aOut) const
{
    aOut.clear();
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        for (int i = 0; pLayer && i < pLayer->GetFills().GetCount(); ++i)
        {
            CFillStyle* p = pLayer->GetFills().GetAt(i);
            if (p && p->GetMatrix())
            {
                aOut.push_back(p);
            }
        }
    }
}

void CShapeCore::CollectFillsLikeFirst(std::vector<CFillStyle*>& aOut) const
{
    aOut.clear();
    const CFillStyle* pFirst = GetFirstFillStyle();
    if (!pFirst)
    {
        return;
    }
    std::vector<CFillStyle*> all;
    CollectMatrixFills(all);
    for (CFillStyle* p : all)
    {
        if (p == pFirst || p->IsEqual(pFirst))
        {
            aOut.push_back(p);
        }
    }
}

// ---- Style groups and record search ----

bool CShapeCore::IsStyleGroupClosed(LayerList::const_iterator from) const
{
    for (auto it = from; it != m_aLayers.end(); ++it)
    {
        if (it != from && *it && (*it)->HasStyles())
        {
            break;
        }
        if (*it && (*it)->IsClosed())
        {
            return true;
        }
    }
    return false;
}

CShapeCore::LayerList::const_iterator
CShapeCore::ReplaceStylesInGroup(LayerList::const_iterator from, int nOldLine, int nNewLine, int nOldFill0,
                                 int nNewFill0, int nOldFill1, int nNewFill1, bool bFillEmpty)
{
    auto it = from;
    for (; it != m_aLayers.end(); ++it)
    {
        if (it != from && *it && (*it)->HasStyles())
        {
            break;
        }
        if (*it)
        {
            (*it)->ReplaceStyles(nOldLine, nNewLine, nOldFill0, nNewFill0, nOldFill1, nNewFill1, bFillEmpty);
        }
    }
    return it;
}

CShapeWithStyle* CShapeCore::FindRecordNear(const CDoublePoint& viewPoint, const CMatrix3& viewMatrix,
                                            double dTolerance, CShapeRecord*& pRecord, int& nKind, double& t,
                                            CShapeWithStyle* pStartLayer) const
{
    const CMatrix3 m = GetEffectiveGeometryMatrix();
    const CMatrix3* pMatrix = NonIdentity(&m);
    bool bStarted = pStartLayer == nullptr;
    for (CShapeWithStyle* pLayer : m_aLayers)
    {
        bStarted = bStarted || pLayer == pStartLayer;
        if (!bStarted || !pLayer)
        {
            continue;
        }
        pRecord = pLayer->HitTest(pMatrix, viewPoint, viewMatrix, nKind, t, dTolerance, nullptr, 0);
        if (pRecord)
        {
            return pLayer;
        }
    }
    pRecord = nullptr;
    nKind = HIT_NONE;
    return nullptr;
}

bool CShapeCore::ReapplyAutoShapeHandles()
{
    CShapeWithStyle* pLayer = m_aLayers.empty() ? nullptr : m_aLayers.front();
    if (m_nAutoShapeKind == 0 || !pLayer)
    {
        return false;
    }
    int i = 0;
    for (CShapeRecord* p : pLayer->GetRecords())
    {
        if (i++ >= 2)
        {
            p->SetPoint(0, ToDouble(p->GetPt()));
        }
    }
    return true;
}
