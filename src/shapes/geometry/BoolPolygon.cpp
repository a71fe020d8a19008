#include "shapes/geometry/BoolPolygon.h"

#include <mutex>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/geometry/BoolOps.h"

// ---- Edge data and vertices ----

SBoolEdgeData SBoolEdgeData::Reversed() const
{
    SBoolEdgeData r;
    r.nCount = nCount;
    if (nCount == 2)
    {
        r.aControl[0] = aControl[1];
        r.aControl[1] = aControl[0];
    }
    else
    {
        r.aControl[0] = aControl[0];
    }
    return r;
}

namespace
{
// Slots for vertices, carved from blocks that are kept for the life of the program: an operation on a
// large outline then reuses the memory of the one before it instead of asking the heap for every vertex.
// Each thread keeps its own list of free slots; a slot freed on another thread simply joins that
// thread's list, as the blocks themselves never go away. Free slots are poisoned for the address
// sanitizer, so a vertex used after it was freed is still caught.
union USlot
{
    USlot* pNextFree;
    alignas(CBoolVertex) unsigned char aBytes[sizeof(CBoolVertex)];
};

constexpr size_t kSlotsPerBlock = 1024;

USlot* NewBlockOfSlots()
{
    static std::mutex s_mutex;
    // Never freed: slots of a block may sit on any thread's free list until the program ends.
    static auto* s_pBlocks = new std::vector<std::unique_ptr<USlot[]>>;
    auto pBlock = std::make_unique_for_overwrite<USlot[]>(kSlotsPerBlock);
    for (size_t i = 0; i + 1 < kSlotsPerBlock; ++i)
    {
        pBlock[i].pNextFree = &pBlock[i + 1];
    }
    pBlock[kSlotsPerBlock - 1].pNextFree = nullptr;
    USlot* pFirst = pBlock.get();
    ASAN_POISON_MEMORY_REGION(pFirst, sizeof(USlot) * kSlotsPerBlock);
    const std::lock_guard lock(s_mutex);
    s_pBlocks->push_back(std::move(pBlock));
    return pFirst;
}

thread_local USlot* t_pFreeSlots = nullptr;
} // namespace

void* CBoolVertex::operator new(size_t nSize)
{
    if (nSize != sizeof(CBoolVertex))
    {
        return ::operator new(nSize);
    }
    if (!t_pFreeSlots)
    {
        t_pFreeSlots = NewBlockOfSlots();
    }
    USlot* pSlot = t_pFreeSlots;
    ASAN_UNPOISON_MEMORY_REGION(pSlot, sizeof(USlot));
    t_pFreeSlots = pSlot->pNextFree;
    return pSlot;
}

void CBoolVertex::operator delete(void* p, size_t nSize)
{
    if (!p)
    {
        return;
    }
    if (nSize != sizeof(CBoolVertex))
    {
        ::operator delete(p);
        return;
    }
    auto* pSlot = static_cast<USlot*>(p);
    pSlot->pNextFree = t_pFreeSlots;
    t_pFreeSlots = pSlot;
    ASAN_POISON_MEMORY_REGION(pSlot, sizeof(USlot));
}

void CBoolVertex::SetVisited()
{
    bVisited = true;
    if (pNeighbour && pNeighbour != this)
    {
        pNeighbour->bVisited = true;
    }
}

// ---- Rings ----

CBoolPolygon::~CBoolPolygon()
{
    // The rest of the chain is freed iteratively: long chains must not recurse.
    CBoolPolygon* p = m_pNext;
    m_pNext = nullptr;
    while (p)
    {
        CBoolPolygon* pNext = p->m_pNext;
        p->m_pNext = nullptr;
        delete p;
        p = pNext;
    }
    if (!m_pFirst)
    {
        return;
    }
    if (m_pFirst->pPrev)
    {
        m_pFirst->pPrev->pNext = nullptr; // break the circle
    }
    for (CBoolVertex* v = m_pFirst; v;)
    {
        CBoolVertex* pNext = v->pNext;
        delete v;
        v = pNext;
    }
}

CBoolVertex* CBoolPolygon::AppendVertex(const CDoublePoint& pt, int nVertexType)
{
    auto* v = new CBoolVertex;
    v->pt = pt;
    v->nVertexType = nVertexType;
    if (!m_pFirst)
    {
        m_pFirst = v;
        v->pNext = v->pPrev = v;
    }
    else
    {
        CBoolVertex* pLast = m_pFirst->pPrev;
        v->pPrev = pLast;
        v->pNext = m_pFirst;
        pLast->pNext = v;
        m_pFirst->pPrev = v;
    }
    ++m_nCount;
    return v;
}

CBoolVertex* CBoolPolygon::RemoveVertex(CBoolVertex* v)
{
    CBoolVertex* pNext = v->pNext;
    if (v->pPrev)
    {
        v->pPrev->pNext = v->pNext;
    }
    if (v->pNext)
    {
        v->pNext->pPrev = v->pPrev;
    }
    if (m_pFirst == v)
    {
        m_pFirst = (pNext == v) ? nullptr : pNext;
    }
    if (v->pNeighbour && v->pNeighbour->pNeighbour == v)
    {
        v->pNeighbour->pNeighbour = nullptr;
    }
    delete v;
    --m_nCount;
    return (m_nCount == 0 || pNext == v) ? nullptr : pNext;
}

void CBoolPolygon::MakeOpen()
{
    if (m_pFirst && m_pFirst->pPrev)
    {
        m_pFirst->pPrev->pNext = nullptr;
        m_pFirst->pPrev->edge = SBoolEdgeData();
        m_pFirst->pPrev = nullptr;
    }
}

CBoolPolygon* CBoolPolygon::Copy() const
{
    auto* p = new CBoolPolygon;
    p->m_bStartsGroup = m_bStartsGroup;
    p->m_bHasMatrix = m_bHasMatrix;
    p->m_matrix = m_matrix;
    p->m_pKeep = m_pKeep;
    for (CBoolVertex* v = m_pFirst; v;)
    {
        CBoolVertex* c = p->AppendVertex(v->pt, v->nVertexType);
        c->edge = SBoolOps::ReadEdge(*this, *v);
        c->edge.pSource = nullptr;
        c->bIntersection = v->bIntersection;
        v = v->pNext;
        if (v == m_pFirst)
        {
            break;
        }
    }
    if (IsOpen())
    {
        p->MakeOpen();
    }
    return p;
}

void CBoolPolygon::AppendChain(CBoolPolygon* pChain)
{
    CBoolPolygon* p = this;
    while (p->m_pNext)
    {
        p = p->m_pNext;
    }
    p->m_pNext = pChain;
}

CBoolPolygon* CBoolPolygon::DetachNext()
{
    CBoolPolygon* p = m_pNext;
    m_pNext = nullptr;
    return p;
}

double CBoolPolygon::GetArea() const
{
    double a = 0.0;
    for (CBoolVertex* v = m_pFirst; v && v->pNext;)
    {
        a += v->pt.x * v->pNext->pt.y - v->pt.y * v->pNext->pt.x;
        v = v->pNext;
        if (v == m_pFirst)
        {
            break;
        }
    }
    return a / 2.0;
}

// ---- From a shape ----

CBoolPolygon* CBoolPolygon::FromShape(const CShapeCore& shapeIn, const CMatrix3* pMatrix)
{
    std::shared_ptr<CShapeCore> pKeep;
    const CShapeCore* pShape = &shapeIn;
    if (shapeIn.GetAutoShapeKind() != 0)
    {
        pKeep = std::make_shared<CShapeCore>(0);
        pKeep->BuildAutoShape(shapeIn, false);
        pShape = pKeep.get();
    }
    auto map = [pMatrix](const QPoint& p)
    { return pMatrix ? pMatrix->TransformPoint(ToDouble(p)) : ToDouble(p); };
    auto* pChain = new CBoolPolygon;
    pChain->m_bStartsGroup = true;
    CBoolPolygon* pRing = pChain;
    auto newRing = [&]
    {
        auto* p = new CBoolPolygon;
        pRing->m_pNext = p;
        pRing = p;
    };
    pChain->m_bHasMatrix = pMatrix != nullptr;
    pChain->m_pKeep = pKeep;
    if (pMatrix)
    {
        pChain->m_matrix = *pMatrix;
    }
    const CShapeRecord* pMove = nullptr;
    const CEdge* pLastEdge = nullptr;
    auto finish = [&]
    {
        // An open contour ends with a vertex at its last edge's end.
        if (pLastEdge && (!pMove || pLastEdge->GetPt() != pMove->GetPt()))
        {
            pRing->AppendVertex(map(pLastEdge->GetPt()), pLastEdge->GetVertexType());
            pRing->MakeOpen();
        }
    };
    for (const CShapeWithStyle* pLayer : pShape->GetLayers())
    {
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            if (!p->IsEdge())
            {
                if (pRing->m_nCount > 0)
                {
                    finish();
                    newRing();
                    pRing->m_bHasMatrix = pMatrix != nullptr;
                    pRing->m_pKeep = pKeep;
                    if (pMatrix)
                    {
                        pRing->m_matrix = *pMatrix;
                    }
                }
                pRing->AppendVertex(map(p->GetPt()), p->GetVertexType());
                pMove = p;
                pLastEdge = nullptr;
                continue;
            }
            const auto* e = static_cast<const CEdge*>(p);
            if (pLastEdge)
            {
                pRing->AppendVertex(map(pLastEdge->GetPt()), pLastEdge->GetVertexType());
            }
            else if (pRing->m_nCount == 0)
            {
                // An edge with no move-to before it starts where the record before it ends.
                pRing->AppendVertex(map(e->GetStart().ToPoint()), 0);
            }
            CBoolVertex* v = pRing->m_pFirst->pPrev;
            v->edge.nCount = e->GetControlCount();
            for (int i = 0; i < e->GetControlCount(); ++i)
            {
                v->edge.aControl[i] = map(e->GetControlPoint(i));
            }
            v->edge.pSource = e;
            pLastEdge = e;
        }
    }
    finish();
    return pChain;
}

// ---- Back into a shape ----

CBoolPolygon* CBoolPolygon::WriteToShape(CBoolPolygon* pChain, CShapeCore& shape, const CMatrix3* pMatrix)
{
    while (shape.GetLayers().size() > 1)
    {
        shape.RemoveLayer(shape.GetLayers().back()->GetLayerPosition());
    }
    if (shape.GetLayers().empty())
    {
        shape.AddShapeWithStyle(new CShapeWithStyle);
    }
    shape.SetAutoShapeKind(0);
    CShapeWithStyle* pLayer = shape.GetLayers().front();
    pLayer->RemoveAll();
    const int nFill = pLayer->GetFills().GetCount() > 0 ? 1 : 0;
    const int nLine = pLayer->GetLines().GetCount() > 0 ? 1 : 0;
    auto map = [pMatrix](const CDoublePoint& p)
    { return (pMatrix ? pMatrix->TransformPoint(p) : p).ToPoint(); };
    CBoolPolygon* pRing = pChain;
    for (bool bFirstRing = true; pRing && (bFirstRing || !pRing->m_bStartsGroup); pRing = pRing->m_pNext)
    {
        bFirstRing = false;
        CBoolVertex* pFirst = pRing->m_pFirst;
        if (!pFirst)
        {
            continue;
        }
        const QPoint start = map(pFirst->pt);
        CShapeRecord* pMove = pLayer->AddMoveTo(start.x(), start.y(), 0);
        if (pFirst->pPrev && !pFirst->bIntersection)
        {
            pMove->SetVertexTypeRaw(pFirst->nVertexType);
        }
        for (CBoolVertex* v = pFirst; v->pNext;)
        {
            const SBoolEdgeData& data = v->edge;
            CBoolVertex* w = v->pNext;
            CEdge* e = pLayer->AddEdge(map(w->pt), nLine, nFill, 0);
            for (int i = 0; i < data.nCount; ++i)
            {
                e->AddControlPoint(map(data.aControl[i]));
            }
            if (!w->bIntersection)
            {
                e->SetVertexTypeRaw(w->nVertexType);
            }
            v = w;
            if (v == pFirst)
            {
                break;
            }
        }
    }
    pLayer->InvalidateCaches();
    return pRing;
}

// ---- Combining ----

CBoolPolygon* CBoolPolygon::Combine(CBoolPolygon* p, CBoolPolygon* q, int nOp)
{
    SBoolOps::FindIntersections(p, q);
    CBoolPolygon* pResult = SBoolOps::BuildResult(p, q, nOp, false);
    SBoolOps::Restore(p);
    SBoolOps::Restore(q);
    return pResult;
}

bool CBoolPolygon::ContainsPoint(CDoublePoint pt)
{
    return SBoolOps::ContainsPoint(this, pt);
}
