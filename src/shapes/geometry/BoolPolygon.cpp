#include "shapes/geometry/BoolPolygon.h"

#include <cstdlib>
#include <mutex>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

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

// ---- The vertex pool ----

// A slot holds a vertex or, while free, the link to the next free slot. Free and untouched slots are
// poisoned for the address sanitizer, so a vertex used after it was freed is still caught.
union CBoolVertexPool::USlot
{
    USlot* pNextFree;
    alignas(CBoolVertex) unsigned char aBytes[sizeof(CBoolVertex)];
};

namespace
{
// A small shape's vertices fit in one small block from the heap; a larger outline takes one huge page a
// block: it fills tens of megabytes in one operation, and faulting that in 4 KB pages (and handing it
// back to the system and faulting it in again for the next operation) cost as much as the operation.
constexpr size_t kSmallBlockSlots = 64;
constexpr size_t kHugeBlockBytes = size_t(2) << 20;
// A few freed huge blocks wait for the next operation, which then finds its memory already mapped; the
// others go back to the system at once.
constexpr size_t kKeptHugeBlocks = 16;

struct SHugeBlockCache
{
    std::mutex mutex;
    std::vector<void*> blocks;
};

// Never destroyed: pools may be freed while the program exits.
SHugeBlockCache& HugeBlocks()
{
    static auto* s_pCache = new SHugeBlockCache;
    return *s_pCache;
}

void* TakeHugeBlock()
{
    {
        SHugeBlockCache& cache = HugeBlocks();
        const std::lock_guard lock(cache.mutex);
        if (!cache.blocks.empty())
        {
            void* p = cache.blocks.back();
            cache.blocks.pop_back();
            return p;
        }
    }
    void* p = std::aligned_alloc(kHugeBlockBytes, kHugeBlockBytes);
    if (!p)
    {
        throw std::bad_alloc();
    }
    madvise(p, kHugeBlockBytes, MADV_HUGEPAGE); // a hint; the block is sound without it
    return p;
}

void GiveHugeBlock(void* p)
{
    {
        SHugeBlockCache& cache = HugeBlocks();
        const std::lock_guard lock(cache.mutex);
        if (cache.blocks.size() < kKeptHugeBlocks)
        {
            cache.blocks.push_back(p);
            return;
        }
    }
    std::free(p);
}
} // namespace

CBoolVertexPool::~CBoolVertexPool()
{
    for (const SBlock& block : m_blocks)
    {
        ASAN_UNPOISON_MEMORY_REGION(block.pSlots, sizeof(USlot) * block.nSlots);
        if (block.bHuge)
        {
            GiveHugeBlock(block.pSlots);
        }
        else
        {
            delete[] block.pSlots;
        }
    }
}

void CBoolVertexPool::Grow()
{
    SBlock block{};
    if (m_blocks.empty())
    {
        block.pSlots = new USlot[kSmallBlockSlots];
        block.nSlots = kSmallBlockSlots;
    }
    else
    {
        block.pSlots = static_cast<USlot*>(TakeHugeBlock());
        block.nSlots = kHugeBlockBytes / sizeof(USlot);
        block.bHuge = true;
    }
    m_blocks.push_back(block);
    m_pBump = block.pSlots;
    m_pBumpEnd = m_pBump + block.nSlots;
    ASAN_POISON_MEMORY_REGION(m_pBump, sizeof(USlot) * block.nSlots);
}

CBoolVertex* CBoolVertexPool::New()
{
    USlot* pSlot = m_pFree;
    if (pSlot)
    {
        ASAN_UNPOISON_MEMORY_REGION(pSlot, sizeof(USlot));
        m_pFree = pSlot->pNextFree;
    }
    else
    {
        if (m_pBump == m_pBumpEnd)
        {
            Grow();
        }
        pSlot = m_pBump++;
        ASAN_UNPOISON_MEMORY_REGION(pSlot, sizeof(USlot));
    }
    return new (pSlot->aBytes) CBoolVertex;
}

void CBoolVertexPool::Delete(CBoolVertex* v)
{
    if (!v)
    {
        return;
    }
    v->~CBoolVertex();
    auto* pSlot = reinterpret_cast<USlot*>(v);
    pSlot->pNextFree = m_pFree;
    m_pFree = pSlot;
    ASAN_POISON_MEMORY_REGION(pSlot, sizeof(USlot));
}

// ---- Vertices ----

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
        m_pPool->Delete(v);
        v = pNext;
    }
}

const std::shared_ptr<CBoolVertexPool>& CBoolPolygon::GetPool()
{
    if (!m_pPool)
    {
        m_pPool = std::make_shared<CBoolVertexPool>();
    }
    return m_pPool;
}

CBoolVertex* CBoolPolygon::NewVertex()
{
    return GetPool()->New();
}

void CBoolPolygon::DeleteVertex(CBoolVertex* v)
{
    m_pPool->Delete(v);
}

CBoolVertex* CBoolPolygon::AppendVertex(const CDoublePoint& pt, int nVertexType)
{
    CBoolVertex* v = NewVertex();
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
    m_pPool->Delete(v);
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
    return Copy(std::make_shared<CBoolVertexPool>());
}

CBoolPolygon* CBoolPolygon::Copy(const std::shared_ptr<CBoolVertexPool>& pPool) const
{
    auto* p = new CBoolPolygon(pPool);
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
    auto pPool = std::make_shared<CBoolVertexPool>();
    auto* pChain = new CBoolPolygon(pPool);
    pChain->m_bStartsGroup = true;
    CBoolPolygon* pRing = pChain;
    auto newRing = [&]
    {
        auto* p = new CBoolPolygon(pPool);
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
    CBoolPolygon* pResult = SBoolOps::BuildResult(p, q, nOp, false, std::make_shared<CBoolVertexPool>());
    SBoolOps::Restore(p);
    SBoolOps::Restore(q);
    return pResult;
}

bool CBoolPolygon::ContainsPoint(CDoublePoint pt)
{
    return SBoolOps::ContainsPoint(this, pt);
}
