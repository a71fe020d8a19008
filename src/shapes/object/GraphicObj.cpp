// The vector shape object: life, copies, the movie-file record and its answers as a node of the tree.
#include "GraphicObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/BitsObj.h"
#include "shapes/FillStyle.h"
#include "shapes/StringIds.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"

IMPLEMENT_SERIAL(CGraphicObj, CSymbolObj, VERSIONABLE_SCHEMA | CGraphicObj::kSchema)

namespace
{
constexpr int kPlainShapeIcon = 651;

// Every fill of every layer, in order.
template <typename Fn>
void ForEachFill(const CShapeCore& core, Fn fn)
{
    for (CShapeWithStyle* pLayer : core.GetLayers())
    {
        const CFillStyleArray& fills = pLayer->GetFills();
        for (int i = 0; i < fills.GetCount(); ++i)
        {
            if (CFillStyle* pFill = fills.GetAt(i))
            {
                fn(pFill);
            }
        }
    }
}
} // namespace

// ---- Life and copies ----

// The symbol constructors have reset everything below the shape: resetting it again here made
// a quarter of the cost of each object an imported movie places.
CGraphicObj::CGraphicObj()
{
    InitShapeState();
}

CGraphicObj::CGraphicObj(CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    InitShapeState();
}

CGraphicObj::CGraphicObj(CBrivoObj* pParent, const CGraphicObj& source)
    : CSymbolObj(source, pParent)
{
    Init(true);
    CopyFrom(source, true);
}

CGraphicObj::~CGraphicObj() = default;

void CGraphicObj::Init(bool bFull)
{
    ResetContents(bFull);
    InitShapeState();
}

void CGraphicObj::InitShapeState()
{
    SetShapeQuality(100.0);
    m_nCachedOutputScaleDivisor = 0;
    m_core.SetOwnerObject(this);
    m_bDrawingInProgress = false;
}

void CGraphicObj::Reset(bool bReleaseScriptObjects)
{
    Init(bReleaseScriptObjects);
}

void CGraphicObj::SetShapeQuality(double dQuality)
{
    if (dQuality != m_dShapeQuality)
    {
        m_nCachedOutputScaleDivisor = 0;
        m_dShapeQuality = dQuality;
    }
}

void CGraphicObj::CopySymbolPart(const CGraphicObj& source, bool bFull)
{
    if (&source == this)
    {
        return;
    }
    CSymbolObj::CopyFrom(source, bFull);
    SetShapeQuality(source.m_dShapeQuality);
    m_nCachedOutputScaleDivisor = 0;
}

void CGraphicObj::CopyFrom(const CGraphicObj& source, bool bFull)
{
    if (&source == this)
    {
        return;
    }
    CopySymbolPart(source, bFull);
    m_core.CopyFrom(&source.m_core);
    m_core.SetOwnerObject(this);
}

void CGraphicObj::SetShape(const CShapeCore* pShape)
{
    if (pShape)
    {
        m_core.CopyFrom(pShape);
        AdoptGivenShape();
    }
}

void CGraphicObj::TakeShape(CShapeCore& shape)
{
    // A shape read with straight edges only has no edge to make cubic: its records stay untouched
    // until they are first measured. A movie's import then walks them once to re-centre the shape,
    // with the walk that moves them straight after, while they are still in the processor's cache,
    // instead of walking them once more when it takes them.
    const bool bStraight = shape.IsStraightAsRead();
    m_core.TakeShape(shape);
    if (bStraight)
    {
        m_core.SetOwnerObject(this);
        return;
    }
    AdoptGivenShape();
}

void CGraphicObj::AdoptGivenShape()
{
    m_core.SetOwnerObject(this);
    // The editor keeps cubic edges only, as a shape read from a movie file has them: the shape saves
    // the same before and after it has been through a file (or an undo state). The bounds measured on
    // the way are the first thing an imported shape is asked for.
    for (CShapeWithStyle* pLayer : m_core.GetLayers())
    {
        pLayer->MakeQuadraticsCubicAndMeasure();
    }
}

bool CGraphicObj::HasSameShape(const CBrivoObj* pOther) const
{
    const auto* pShape = DynamicDowncast<CGraphicObj>(pOther);
    return pShape && m_core.IsEqual(&pShape->m_core);
}

bool CGraphicObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pShape = DynamicDowncast<CGraphicObj>(pOther);
    return pShape && CSymbolObj::IsEqual(pOther) && m_dShapeQuality == pShape->m_dShapeQuality &&
           HasSameShape(pOther);
}

void CGraphicObj::ConvertAutoShape()
{
    if (!IsAutoShape())
    {
        return;
    }
    CShapeCore generated(0);
    generated.BuildAutoShape(m_core, false);
    m_core.CopyFrom(&generated);
    m_core.SetOwnerObject(this);
}

void CGraphicObj::BakeGeometry()
{
    const int nCount = GetHandleCount();
    std::vector<CDoublePoint> aPoints(size_t(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i)
    {
        aPoints[size_t(i)] = GetHandlePoint(i, false);
    }
    m_core.BakeGeometryMatrix();
    for (int i = 0; i < nCount; ++i)
    {
        SetHandlePoint(i, aPoints[size_t(i)]);
    }
}

// ---- Movie-file record ----

void CGraphicObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << static_cast<uint8_t>(kSchema);
        m_core.Serialize(ar);
        ar << m_dShapeQuality;
        return;
    }
    uint8_t v = 0;
    ar >> v;
    CheckSchemaVersion(ar, v, kSchema);
    if (v == 1)
    {
        uint16_t nId = 0; // the oldest files kept only the character id, no shape record
        ar >> nId;
        m_core.SetCharacterId(nId);
    }
    else
    {
        m_core.Serialize(ar);
    }
    m_core.SetOwnerObject(this);
    if (v == 3 || v == 4)
    {
        int32_t nFillOverlaps = 0; // later files keep the flag in the shape record
        ar >> nFillOverlaps;
        m_core.SetFillOverlaps(nFillOverlaps != 0);
    }
    if (v >= 4)
    {
        double dQuality = 100.0;
        ar >> dQuality;
        SetShapeQuality(dQuality);
    }
    if (v == 6)
    {
        int32_t nAspectLock = 0; // resizing keeps the aspect
        ar >> nAspectLock;
        SetAspectLock(1, nAspectLock != 0);
    }
    // Files written before the reference point was kept at the box centre have it at the origin.
    if (GetCustomReferencePoint().IsNearZero())
    {
        Recenter();
    }
}

// ---- Node answers ----

void CGraphicObj::SetExpanded(bool bExpanded, bool bRecursive)
{
    CSymbolObj::SetExpanded(bExpanded && CanShowChildren(), bRecursive);
}

void CGraphicObj::SetExpandedState(bool bExpanded)
{
    CSymbolObj::SetExpandedState(bExpanded && CanShowChildren());
}

bool CGraphicObj::UsesBitmap(const BitmapHandle& h) const
{
    return m_core.UsesBitmap(h.GetIndex());
}

void CGraphicObj::DropBitmap(const BitmapHandle& h, bool)
{
    m_core.DropBitmap(h.GetIndex());
}

bool CGraphicObj::UsesGradient(const GradientHandle& h) const
{
    return m_core.UsesGradient(h.GetIndex());
}

void CGraphicObj::DropGradient(const GradientHandle& h, bool)
{
    m_core.DropGradient(h.GetIndex());
}

bool CGraphicObj::UsesSolidColor(const SolidColorHandle& h) const
{
    return m_core.UsesSolidColor(h.GetIndex());
}

void CGraphicObj::DropSolidColor(const SolidColorHandle& h, bool)
{
    m_core.DropSolidColor(h.GetIndex());
}

void CGraphicObj::RenameReferences(const QString& strOld, const QString& strNew)
{
    ForEachFill(m_core, [&](CFillStyle* pFill) { pFill->RenameLink(strOld, strNew); });
}

QString CGraphicObj::GetTypeDisplayName() const
{
    return LoadResString(IDS_SHAPE);
}

int CGraphicObj::GetStateIconIndex() const
{
    return IsAutoShape() ? GetAutoShapeIconId(m_core.GetAutoShapeKind()) : kPlainShapeIcon;
}

QString CGraphicObj::GetDisplayName() const
{
    QString strText = GetName();
    ForEachFill(m_core,
                [&](CFillStyle* pFill)
                {
                    auto* pBitmapFill = dynamic_cast<CFillBitmap*>(pFill);
                    const auto bitmap = pBitmapFill ? pBitmapFill->GetBitmapHandle() : CFillBitmap::Handle();
                    // An image without a file (drawn, pasted, a placeholder) adds nothing: a lone
                    // blank would leave the rows of an unnamed shape empty.
                    const CBitsCore* pBits = bitmap.Get();
                    if (pBits && !pBits->GetFileName().isEmpty())
                    {
                        strText += u' ' + pBits->GetFileName();
                    }
                });
    return strText;
}

QString CGraphicObj::GetInstanceName() const
{
    if (!GetName().isEmpty())
    {
        return GetName();
    }
    if (IsAutoShape())
    {
        QString strName;
        GetAutoShaper(m_core.GetAutoShapeKind())->GetDisplayName(strName);
        return strName;
    }
    QString strFound;
    ForEachFill(m_core,
                [&](CFillStyle* pFill)
                {
                    auto* pBitmapFill = dynamic_cast<CFillBitmap*>(pFill);
                    const auto bitmap = pBitmapFill ? pBitmapFill->GetBitmapHandle() : CFillBitmap::Handle();
                    const CBitsCore* pBits = bitmap.Get();
                    if (strFound.isEmpty() && pBits && !pBits->GetFileName().isEmpty())
                    {
                        strFound = pBits->GetFileName().section(u'/', -1);
                        // An image taken from a sequence (a frame of an animated file) also names its
                        // frame, counted from 1.
                        const CBitsObj* pPixels = pBits->GetPixelsHandle().Get();
                        const uint32_t nSource = pPixels ? pPixels->GetSourceIdentity() : 0;
                        if (nSource & CBitsObj::kSourceFrame)
                        {
                            strFound += QStringLiteral("(%1)").arg(uint((nSource & 0x3FFFFFFFu) + 1), 4, 10,
                                                                   QChar(u'0'));
                        }
                    }
                });
    return strFound.isEmpty() ? CSymbolObj::GetInstanceName() : strFound;
}

bool CGraphicObj::NeedsInstanceScript() const
{
    if (CSymbolObj::NeedsInstanceScript())
    {
        return true;
    }
    // The bottom shape of a masked group is its mask: styles spread over several layers need the
    // instance script that draws them into one mask.
    const CBrivoObj* pParent = GetParent();
    const auto* pParentSymbol = DynamicDowncast<CSymbolObj>(pParent);
    if (!pParentSymbol || !pParentSymbol->HasChildren() || !pParentSymbol->IsMaskTarget())
    {
        return false;
    }
    return pParentSymbol->GetChildren().GetTail() == this && m_core.HasStylesInSeveralLayers();
}
