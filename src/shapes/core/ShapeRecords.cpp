#include "shapes/core/ShapeRecords.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/OwnedRecords.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_SERIAL(CShapeRecords, CChild, VERSIONABLE_SCHEMA | CShapeRecords::kSchema)

CShapeRecords::~CShapeRecords()
{
    RemoveAll();
}

// ---- The list ----

CShapeRecords::Position CShapeRecords::InsertBefore(Position pos, CShapeRecord* pRecord)
{
    return Adopt(m_aRecords.insert(pos, pRecord), pRecord);
}

CShapeRecords::Position CShapeRecords::InsertAfter(Position pos, CShapeRecord* pRecord)
{
    return Adopt(m_aRecords.insert(pos == m_aRecords.end() ? pos : std::next(pos), pRecord), pRecord);
}

void CShapeRecords::RemoveRecord(Position pos)
{
    CShapeRecord* p = *pos;
    m_aRecords.erase(pos);
    p->SetParent(nullptr);
    delete p;
    InvalidateCaches();
}

void CShapeRecords::RemoveAll()
{
    while (!m_aRecords.empty())
    {
        RemoveRecord(m_aRecords.begin());
    }
    InvalidateCaches();
}

CShapeRecord* CShapeRecords::AddMoveTo(int x, int y, int nVertexType)
{
    auto* p = new CShapeRecord(QPoint(x, y), nVertexType);
    AddRecord(p);
    return p;
}

CEdge* CShapeRecords::AddEdge(const QPoint& end, int nLine, int nFill0, int nFill1)
{
    auto* p = new CEdge(end, nLine, nFill0, nFill1);
    AddRecord(p);
    return p;
}

CEdge* CShapeRecords::AddQuadraticEdge(const QPoint& end, const QPoint& control, int nLine, int nFill0,
                                       int nFill1, bool bMakeCubic)
{
    auto* p = new CEdge(end, control, nLine, nFill0, nFill1);
    AddRecord(p);
    if (bMakeCubic)
    {
        p->MakeCubic();
    }
    return p;
}

CEdge* CShapeRecords::AddCubicEdge(const QPoint& end, const QPoint& c1, const QPoint& c2, int nLine,
                                   int nFill0, int nFill1)
{
    auto* p = new CEdge(end, c1, c2, nLine, nFill0, nFill1);
    AddRecord(p);
    return p;
}

// ---- Persistence, copy and comparison ----

void CShapeRecords::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        RemoveAll();
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        WriteOwnedRecords(ar, m_aRecords);
        return;
    }
    ReadOwnedRecords<CShapeRecord>(ar,
                                   [this](CShapeRecord* p)
                                   {
                                       if (p)
                                       {
                                           AddRecord(p);
                                       }
                                   });
    // The editor keeps cubic edges only.
    MakeQuadraticsCubic();
    if (IShapeEditHost* pHost = GetShapeEditHost(); pHost && pHost->GetCurrentRecord())
    {
        pHost->RefreshCurrentHandle();
    }
}

void CShapeRecords::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CShapeRecords>(pOther);
    if (!p || p == this)
    {
        return;
    }
    RemoveAll();
    for (const CShapeRecord* pRecord : p->m_aRecords)
    {
        if (CShapeRecord* pCopy = pRecord ? pRecord->CopyForList(this) : nullptr)
        {
            m_aRecords.insert(m_aRecords.end(), pCopy);
        }
    }
    InvalidateCaches();
}

bool CShapeRecords::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CShapeRecords>(pOther);
    return p && AreOwnedRecordsEqual(m_aRecords, p->m_aRecords);
}

// ---- SWF input ----

bool CShapeRecords::ReadSwf(CSwfArchive& ar)
{
    RemoveAll();
    uint32_t nFillBits = 0;
    uint32_t nLineBits = 0;
    if (!ar.ReadUBits(nFillBits, 4) || !ar.ReadUBits(nLineBits, 4))
    {
        return false;
    }
    QPoint pen;
    uint32_t nFill0 = 0, nFill1 = 0, nLine = 0;
    CShapeRecord* pOpenMove = nullptr;
    for (;;)
    {
        uint32_t nType = 0;
        if (!ar.ReadUBits(nType, 1))
        {
            return false;
        }
        if (nType == 0)
        {
            uint32_t nFlags = 0;
            if (!ar.ReadUBits(nFlags, 5))
            {
                return false;
            }
            if (nFlags == 0)
            {
                return true;
            }
            if (nFlags & 0x01)
            {
                int32_t x = 0, y = 0;
                if (!ar.ReadBitPair(x, y))
                {
                    return false;
                }
                pen = QPoint(x, y);
                if (!pOpenMove)
                {
                    pOpenMove = AddMoveTo(x, y);
                }
                pOpenMove->SetPoint(0, ToDouble(pen));
            }
            if (((nFlags & 0x02) && !ar.ReadUBits(nFill0, int(nFillBits))) ||
                ((nFlags & 0x04) && !ar.ReadUBits(nFill1, int(nFillBits))) ||
                ((nFlags & 0x08) && !ar.ReadUBits(nLine, int(nLineBits))))
            {
                return false;
            }
            continue;
        }
        pOpenMove = nullptr;
        CEdge* e = AddEdge(pen, int(nLine), int(nFill0), int(nFill1));
        uint32_t bStraight = 0, nBits = 0;
        if (!ar.ReadUBits(bStraight, 1) || !ar.ReadUBits(nBits, 4))
        {
            return false;
        }
        const int n = int(nBits) + 2;
        int32_t dx = 0, dy = 0;
        if (bStraight)
        {
            uint32_t bGeneral = 0, bVertical = 0;
            if (!ar.ReadUBits(bGeneral, 1))
            {
                return false;
            }
            if (bGeneral)
            {
                if (!ar.ReadSBits(dx, n) || !ar.ReadSBits(dy, n))
                {
                    return false;
                }
            }
            else if (!ar.ReadUBits(bVertical, 1) || !ar.ReadSBits(bVertical ? dy : dx, n))
            {
                return false;
            }
            pen += QPoint(dx, dy);
        }
        else
        {
            int32_t ax = 0, ay = 0;
            if (!ar.ReadSBits(dx, n) || !ar.ReadSBits(dy, n))
            {
                return false;
            }
            pen += QPoint(dx, dy);
            e->AddControlPoint(pen);
            if (!ar.ReadSBits(ax, n) || !ar.ReadSBits(ay, n))
            {
                return false;
            }
            pen += QPoint(ax, ay);
        }
        e->SetPoint(0, ToDouble(pen));
    }
}

// ---- Place in the shape ----

CShapeCore* CShapeRecords::GetShape() const
{
    return DynamicDowncast<CShapeCore>(m_pParent);
}

CShapeRecords::LayerList::iterator CShapeRecords::GetLayerPosition() const
{
    const CShapeCore* pShape = GetShape();
    return {pShape ? &pShape->GetLayers() : nullptr,
            static_cast<CShapeWithStyle*>(const_cast<CShapeRecords*>(this))};
}

CShapeRecords* CShapeRecords::GetNextLayer() const
{
    return m_listLinks.pNext;
}

CShapeRecords* CShapeRecords::GetPreviousLayer() const
{
    return m_listLinks.pPrevious;
}

CMatrix3 CShapeRecords::GetShapeMatrix() const
{
    const CShapeCore* pShape = GetShape();
    return pShape ? pShape->GetEffectiveGeometryMatrix() : CMatrix3();
}

// ---- Transforms ----

void CShapeRecords::MoveOrigin(const CDoublePoint& origin)
{
    const CMatrix3 m = GetShapeMatrix();
    for (CShapeRecord* p : m_aRecords)
    {
        for (int i = 0; i < p->GetPointCount(); ++i)
        {
            p->SetPointUnscaled(i, p->GetPointTransformed(i, &m) - origin, m);
        }
    }
}

void CShapeRecords::TransformWithShapeMatrix(const CMatrix3* pMatrix)
{
    if (!NonIdentity(pMatrix))
    {
        ApplyShapeMatrix();
        return;
    }
    TransformTwice(*pMatrix, GetShapeMatrix());
}

void CShapeRecords::TransformTwice(const CMatrix3& outer, const CMatrix3& inner)
{
    for (CShapeRecord* p : m_aRecords)
    {
        p->TransformTwice(outer, inner);
    }
}

void CShapeRecords::ApplyShapeMatrix()
{
    const CMatrix3 m = GetShapeMatrix();
    if (!m.IsIdentity())
    {
        Transform(m);
    }
}

void CShapeRecords::Transform(const CMatrix3& matrix)
{
    for (CShapeRecord* p : m_aRecords)
    {
        p->Transform(matrix);
    }
}

// ---- Contours ----

int CShapeRecords::GetTotalPointCount() const
{
    int n = 0;
    for (const CShapeRecord* p : m_aRecords)
    {
        n += p->GetPointCount();
    }
    return n;
}

bool CShapeRecords::IsClosed() const
{
    const CShapeCore* pShape = GetShape();
    if (pShape && pShape->GetAutoShapeKind() != 0)
    {
        return true;
    }
    bool bAnyEdge = false;
    const CShapeRecord* pMove = nullptr;
    const CShapeRecord* pLastEdge = nullptr;
    auto contourCloses = [&] { return !pMove || !pLastEdge || pLastEdge->GetPt() == pMove->GetPt(); };
    for (const CShapeRecord* p : m_aRecords)
    {
        if (p->IsEdge())
        {
            pLastEdge = p;
            bAnyEdge = true;
            continue;
        }
        if (!contourCloses())
        {
            return false;
        }
        pMove = p;
        pLastEdge = nullptr;
    }
    return bAnyEdge && contourCloses();
}

bool CShapeRecords::CanClose() const
{
    if (IsClosed())
    {
        return false;
    }
    const int n = GetTotalPointCount();
    if (n >= 3)
    {
        return true;
    }
    if (n != 2)
    {
        return false;
    }
    for (const CShapeRecord* p : m_aRecords)
    {
        if (p->IsEdge() && p->IsStraight())
        {
            return false;
        }
    }
    return true;
}

void CShapeRecords::Close()
{
    if (!CanClose())
    {
        return;
    }
    const CEdge* pLast = nullptr;
    const CShapeRecord* pMove = nullptr;
    for (const CShapeRecord* p : m_aRecords)
    {
        if (p->IsEdge())
        {
            pLast = static_cast<const CEdge*>(p);
        }
        else
        {
            pMove = p;
            pLast = nullptr;
        }
    }
    if (pLast && pMove)
    {
        AddEdge(pMove->GetPt(), pLast->GetLine(), pLast->GetFill0(), pLast->GetFill1());
    }
}
