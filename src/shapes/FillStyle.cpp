#include "shapes/FillStyle.h"

#include <memory>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Matrix3.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/Matrix.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_SERIAL(CFillStyle, CChild, VERSIONABLE_SCHEMA | CFillStyle::kSchema)

// ---- Document services ----

namespace
{
IFillDocumentServices* s_pServices = nullptr;
}

void SetFillDocumentServices(IFillDocumentServices* pServices)
{
    s_pServices = pServices;
}

IFillDocumentServices* GetFillDocumentServices()
{
    return s_pServices;
}

CDoublePoint GetEnclosingStrokeScale(const CChild* pRecord)
{
    const CShapeCore* pShape = pRecord->FindParentOf<CShapeCore>();
    return pShape ? pShape->GetStrokeScale() : CDoublePoint(1, 1);
}

void SerializeMatrix(CArchive& ar, CMatrix3& matrix)
{
    if (ar.IsStoring())
    {
        matrix.GetScales();
        matrix.GetAngles();
    }
    matrix.Serialize(ar);
}

void LoadFillMatrix(CArchive& ar, CMatrix3& matrix, bool b3x3)
{
    if (b3x3)
    {
        SerializeMatrix(ar, matrix);
        return;
    }
    CMatrix old;
    old.Serialize(ar);
    matrix = CMatrix3(old.m_dScaleX, old.m_dRotateSkew0, 0.0, old.m_dRotateSkew1, old.m_dScaleY, 0.0,
                      old.m_nTranslateX, old.m_nTranslateY, 1.0);
}

void SerializeKindSchema(CArchive& ar, CObject* pObject, int nSchema)
{
    CLoadFailObjs guard(ar, pObject);
    if (ar.IsStoring())
    {
        ar << uint8_t(nSchema);
        return;
    }
    uint8_t nStored = 0;
    ar >> nStored;
    CheckSchemaVersion(ar, nStored, nSchema);
}

// ---- Record interface ----

CMovieDocument* CFillStyle::ArchiveDocument(CArchive& ar) const
{
    CMovieDocument* pDoc = s_pServices ? s_pServices->GetArchiveDocument(ar) : nullptr;
    return pDoc ? pDoc : GetDocObj();
}

void CFillStyle::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        SetDocObj(ArchiveDocument(ar));
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_strLinkName;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    if (nSchema <= 1)
    {
        uint8_t nDropped = 0;
        ar >> nDropped;
    }
    else if (nSchema >= 3)
    {
        ar >> m_strLinkName;
    }
}

CChild* CFillStyle::CreateEmpty(CChild* pParent) const
{
    CChild* pNew = CChild::CreateEmpty(pParent);
    auto* pFill = DynamicDowncast<CFillStyle>(pNew);
    const CCharacter* pCharacter =
        pParent ? (DynamicDowncast<CCharacter>(pParent) ? static_cast<CCharacter*>(pParent)
                                                        : pParent->FindParentOf<CCharacter>())
                : nullptr;
    if (pFill && pCharacter && pCharacter->GetOwnerObject() && s_pServices)
    {
        pFill->SetDocObj(s_pServices->GetObjectDocument(pCharacter->GetOwnerObject()));
    }
    return pNew;
}

void CFillStyle::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CFillStyle>(pOther);
    if (p && p != this)
    {
        SetLinkName(p->m_strLinkName);
    }
}

bool CFillStyle::IsEqual(const CChild* pOther) const
{
    return DynamicDowncast<CFillStyle>(pOther) != nullptr;
}

CMovieDocument* CFillStyle::GetDocObj() const
{
    if (m_pDocObj || !s_pServices)
    {
        return m_pDocObj;
    }
    const CShapeCore* pShape = GetShape();
    if (pShape && pShape->GetOwnerObject())
    {
        m_pDocObj = s_pServices->GetObjectDocument(pShape->GetOwnerObject());
        if (m_pDocObj)
        {
            return m_pDocObj;
        }
    }
    return s_pServices->GetActiveDocument();
}

void CFillStyle::SetDocObj(CMovieDocument* pDoc)
{
    if (pDoc && pDoc != m_pDocObj)
    {
        m_pDocObj = pDoc;
    }
}

bool CFillStyle::ReadFromSwf(CSwfArchive& /*ar*/)
{
    return false;
}

void CFillStyle::WriteToSwf(CSwf& /*swf*/)
{
}

void CFillStyle::GetNaturalBounds(CDoubleRect& /*rc*/) const
{
}

void CFillStyle::SetLinkName(const QString& strName)
{
    m_strLinkName = strName;
}

CShapeCore* CFillStyle::GetShape() const
{
    return FindParentOf<CShapeCore>();
}

// ---- SWF input ----

CFillStyle* CFillStyle::CreateFromSwf(CSwfArchive& ar, CChild* pParent)
{
    uint8_t nType = 0;
    if (!ar.ReadU8(&nType))
    {
        return nullptr;
    }
    CMovieDocument* pDoc = ar.GetOwner();
    std::unique_ptr<CFillStyle> pFill;
    switch (nType)
    {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
        pFill = std::make_unique<CFillSolid>(pDoc, CColor(0, 0, 0, 255));
        break;
    case FILL_LINEAR:
    case FILL_RADIAL:
    case FILL_FOCAL:
    {
        auto pGrad = std::make_unique<CFillGrad>(pDoc, nType != FILL_LINEAR);
        pGrad->SetSwfReadType(nType);
        pFill = std::move(pGrad);
        break;
    }
    case FILL_BITMAP_REPEAT:
    case FILL_BITMAP_CLIP:
    case FILL_BITMAP_REPEAT_HARD:
    case FILL_BITMAP_CLIP_HARD:
    {
        auto pBitmap = std::make_unique<CFillBitmap>(pDoc, nType == FILL_BITMAP_REPEAT ||
                                                               nType == FILL_BITMAP_REPEAT_HARD);
        pBitmap->SetSmoothed(nType == FILL_BITMAP_REPEAT || nType == FILL_BITMAP_CLIP);
        pFill = std::move(pBitmap);
        break;
    }
    default:
        return nullptr;
    }
    pFill->SetParent(pParent);
    return pFill->ReadFromSwf(ar) ? pFill.release() : nullptr;
}

// ---- Fill matrix operations ----

namespace
{
CMatrix3 ScaleMatrix(const CDoublePoint& scale)
{
    CMatrix3 m;
    m.SetScales(scale.x, scale.y);
    return m;
}
} // namespace

void CFillStyle::RenameLink(const QString& strOld, const QString& strNew)
{
    if (m_strLinkName.compare(strOld, Qt::CaseInsensitive) == 0)
    {
        m_strLinkName = strNew;
    }
}

bool CFillStyle::FitToRect(const QRect& rc)
{
    CMatrix3* pMatrix = GetMatrix();
    if (!pMatrix)
    {
        return false;
    }
    CDoubleRect natural;
    GetNaturalBounds(natural);
    pMatrix->MapRect(natural,
                     CDoubleRect(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()));
    return true;
}

bool CFillStyle::FitToQuadrilateral(const CDoublePoint* pPoints)
{
    CMatrix3* pMatrix = GetMatrix();
    if (!pMatrix)
    {
        return false;
    }
    CDoubleRect natural;
    GetNaturalBounds(natural);
    CDoublePoint corners[4];
    natural.GetCorners(corners);
    pMatrix->MapQuadrilateral(corners, pPoints);
    return true;
}

QRect CFillStyle::GetMappedBounds(const QRect& rc) const
{
    const CMatrix3* pMatrix = GetMatrix();
    if (!pMatrix)
    {
        return rc;
    }
    CDoubleRect natural(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height());
    GetNaturalBounds(natural);
    CMatrix3 m = *pMatrix;
    if (GetShape())
    {
        m = m.Multiplied(ScaleMatrix(GetEnclosingStrokeScale(this)));
    }
    const SIntRect r = m.TransformRect(natural).ToRect();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void CFillStyle::OffsetFill(const CDoublePoint& pt)
{
    CMatrix3* pMatrix = GetMatrix();
    if (!pMatrix)
    {
        return;
    }
    const CDoublePoint d = GetShape() ? pt / GetEnclosingStrokeScale(this) : pt;
    pMatrix->SetTranslation(pMatrix->GetTranslation() - d);
}

void CFillStyle::ScaleFill(const CDoublePoint& scale)
{
    if (CMatrix3* pMatrix = GetMatrix())
    {
        *pMatrix = pMatrix->Multiplied(ScaleMatrix(scale));
    }
}

void CFillStyle::TransformFill(const CMatrix3& matrix, const CDoublePoint& scale)
{
    if (CMatrix3* pMatrix = GetMatrix())
    {
        *pMatrix = pMatrix->Multiplied(ScaleMatrix(scale)).Multiplied(matrix);
    }
}

void CFillStyle::ConjugateByStrokeScale()
{
    CMatrix3* pMatrix = GetMatrix();
    if (!pMatrix || !GetShape())
    {
        return;
    }
    const CMatrix3 s = ScaleMatrix(GetEnclosingStrokeScale(this));
    if (IsWithinTolerance(s.GetDeterminant()))
    {
        return;
    }
    *pMatrix = s.Multiplied(*pMatrix).Multiplied(s.GetInverse());
}

// ---- Library links ----

uint32_t CFillStyle::GetEffectiveHandle() const
{
    const uint32_t nOwn = GetOwnHandle();
    CMovieDocument* pDoc = m_strLinkName.isEmpty() ? nullptr : GetDocObj();
    if (!pDoc || !s_pServices)
    {
        return nOwn;
    }
    // A link whose item is gone shows the fill's own data; the link itself is dropped when the fill is
    // stored (PrepareLinkForStore), not by this getter.
    uint32_t nItem = 0;
    if (!s_pServices->FindLibraryData(pDoc, m_strLinkName, GetLibraryKind(), nItem) || nItem == 0)
    {
        return nOwn;
    }
    return nItem;
}

void CFillStyle::SetCheckedLinkName(const QString& strName)
{
    if (strName == m_strLinkName)
    {
        return;
    }
    if (!strName.isEmpty())
    {
        CMovieDocument* pDoc = GetDocObj();
        uint32_t nItem = 0;
        if (pDoc && (!s_pServices || !s_pServices->FindLibraryData(pDoc, strName, GetLibraryKind(), nItem) ||
                     nItem == 0))
        {
            return; // no such item, or an item without data: the link is refused
        }
        m_strLinkName = strName;
        if (DropsOwnDataWhenLinked())
        {
            ResetOwnHandle(); // the library item's data is seen from now on
        }
        return;
    }
    // Unlinking keeps the look: the data seen through the link becomes the fill's own.
    const uint32_t nSeen = GetEffectiveHandle();
    m_strLinkName.clear();
    CopyOwnDataFrom(nSeen);
}

void CFillStyle::PrepareLinkForStore()
{
    CMovieDocument* pDoc = m_strLinkName.isEmpty() ? nullptr : GetDocObj();
    if (!pDoc || !s_pServices)
    {
        return;
    }
    uint32_t nItem = 0;
    if (!s_pServices->FindLibraryData(pDoc, m_strLinkName, GetLibraryKind(), nItem))
    {
        m_strLinkName.clear(); // the item is gone: the link breaks and the fill keeps its own data
        return;
    }
    if (nItem)
    {
        CopyOwnDataFrom(nItem);
    }
}

void CFillStyle::ResolveLinkAfterLoad()
{
    CMovieDocument* pDoc = m_strLinkName.isEmpty() ? nullptr : GetDocObj();
    const uint32_t nOwn = GetOwnHandle();
    if (!pDoc || !s_pServices || nOwn == 0)
    {
        return;
    }
    const ELibraryKind nKind = GetLibraryKind();
    const bool bCopying = s_pServices->IsCopyingObjects(pDoc);
    uint32_t nItem = 0;
    if (!s_pServices->FindLibraryData(pDoc, m_strLinkName, nKind, nItem))
    {
        if (bCopying)
        {
            s_pServices->AddLibraryData(pDoc, nOwn, m_strLinkName, nKind, true);
            ResetOwnHandle();
        }
        return;
    }
    if (nItem == 0)
    {
        if (bCopying)
        {
            s_pServices->AddLibraryData(pDoc, nOwn, m_strLinkName, nKind, true);
            ResetOwnHandle();
        }
        return;
    }
    if (bCopying && OwnDataDiffersFrom(nItem))
    {
        QString strName = m_strLinkName;
        const int nAnswer = s_pServices->AskPasteConflict(pDoc, nKind, strName);
        if (nAnswer == 2)
        {
            m_strLinkName = s_pServices->AddLibraryData(pDoc, nOwn, strName, nKind, false);
        }
        else if (nAnswer == 3 && !strName.isEmpty())
        {
            m_strLinkName = strName;
        }
    }
    ResetOwnHandle();
}
