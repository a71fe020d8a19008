#include "shapes/fills/FillBitmap.h"

#include <cmath>

#include <QImage>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/SwfMatrix.h"
#include "shapes/fills/FillGrad.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/Matrix.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFillBitmap, CFillStyle, VERSIONABLE_SCHEMA | CFillBitmap::kSchema)
IMPLEMENT_SERIAL(CFillClippedBitmap, CFillBitmap, VERSIONABLE_SCHEMA | CFillClippedBitmap::kSchema)
IMPLEMENT_SERIAL(CFillTiledBitmap, CFillBitmap, VERSIONABLE_SCHEMA | CFillTiledBitmap::kSchema)

// ---- Construction ----

CFillBitmap::CFillBitmap(CMovieDocument* pDoc, bool bTiled)
{
    SetDocObj(pDoc);
    EnsureOwnBitmap(pDoc);
    SetTiled(bTiled);
}

CFillBitmap::CFillBitmap(CMovieDocument* pDoc, bool bTiled, const CBitsCore* pBitmap, const CMatrix3& matrix)
    : m_matrix(matrix)
{
    SetDocObj(pDoc);
    SetBitmapFrom(pDoc, pBitmap);
    SetTiled(bTiled);
}

CFillBitmap::~CFillBitmap()
{
    if (m_pPendingMap)
    {
        m_pPendingMap->RemovePendingBitmapFill(this);
    }
}

CFillClippedBitmap::CFillClippedBitmap()
{
    EnsureOwnBitmap(nullptr);
    SetTiled(false);
}

CFillTiledBitmap::CFillTiledBitmap()
{
    EnsureOwnBitmap(nullptr);
    SetTiled(true);
}

bool IsTiledBitmapFill(const CFillStyle& fill)
{
    if (!fill.IsBitmap())
    {
        return false;
    }
    const CBitsCore* pBits = static_cast<const CFillBitmap&>(fill).GetBitmapHandle().Get();
    return fill.IsTiled() || (pBits && pBits->IsTiled());
}

// ---- The bitmap ----

CFillBitmap::Handle CFillBitmap::GetBitmapHandle() const
{
    return Handle(Handle::Get(GetEffectiveHandle()));
}

void CFillBitmap::EnsureOwnBitmap(CMovieDocument* pDoc)
{
    SetLinkName(QString());
    if (const Handle h = GetBitmapHandle())
    {
        if (pDoc)
        {
            h->SetDocObj(pDoc);
        }
        return;
    }
    MakeOwnBitmap(pDoc ? pDoc : GetDocObj());
}

void CFillBitmap::MakeOwnBitmap(CMovieDocument* pDoc)
{
    auto* p = new CBitsJPEG(pDoc);
    p->SetParent(this);
    m_bitmap.Attach(p);
}

void CFillBitmap::CopyIntoOwnBitmap(const CBitsCore* pSource)
{
    m_bitmap->CopyFrom(pSource);
    m_bitmap->SetCharacterId(pSource->GetCharacterId());
}

void CFillBitmap::SetBitmapFrom(CMovieDocument* pDoc, const CBitsCore* pBitmap)
{
    if (!pBitmap)
    {
        return;
    }
    EnsureOwnBitmap(pDoc);
    if (m_bitmap.Get() != pBitmap)
    {
        CopyIntoOwnBitmap(pBitmap);
    }
}

bool CFillBitmap::SetBitmapFromMap(CMovieDocument* pDoc, uint16_t nId, const CCharacterMap& map)
{
    CCharacter* pCharacter = nullptr;
    if (!map.Lookup(nId, pCharacter) || !DynamicDowncast<CBitsCore>(pCharacter))
    {
        return false;
    }
    // The fill's type chose tiling and smoothing for this fill; the bitmap character read from the
    // movie has neither of its own to give.
    const bool bTiled = m_bitmap && m_bitmap->IsTiled();
    const bool bSmoothed = m_bitmap && m_bitmap->IsSmoothed();
    SetBitmapFrom(pDoc, static_cast<CBitsCore*>(pCharacter));
    SetTiled(bTiled);
    SetSmoothed(bSmoothed);
    return true;
}

bool CFillBitmap::BindToImportedBitmap(CCharacterMap& map, uint16_t nBitmapId)
{
    if (!SetBitmapFromMap(GetDocObj(), nBitmapId, map))
    {
        return false;
    }
    ConvertMatrixFromSwf();
    m_pPendingMap = nullptr;
    return true;
}

void CFillBitmap::SetTiled(bool bTiled)
{
    if (const Handle h = GetBitmapHandle())
    {
        h->SetTiled(bTiled);
    }
}

void CFillBitmap::SetSmoothed(bool bSmoothed)
{
    if (const Handle h = GetBitmapHandle())
    {
        h->SetSmoothed(bSmoothed);
    }
}

void CFillBitmap::CopyOwnDataFrom(uint32_t nHandle)
{
    // Only the fill's own copy changes: a store calls this to carry a linked item's picture in the
    // file, and the link stays. Going through SetBitmapFrom would unlink the fill first, and every
    // undo step or save would cut a placed library image off from its item.
    const CBitsJPEG* pSource = Handle::Get(nHandle);
    if (!pSource || nHandle == m_bitmap.GetIndex())
    {
        return;
    }
    if (!m_bitmap)
    {
        MakeOwnBitmap(GetDocObj());
    }
    CopyIntoOwnBitmap(pSource);
}

bool CFillBitmap::OwnDataDiffersFrom(uint32_t nHandle) const
{
    const CBitsJPEG* pOther = Handle::Get(nHandle);
    return !m_bitmap || !pOther || m_bitmap->IsDifferent(pOther);
}

void CFillBitmap::SetDocObj(CMovieDocument* pDoc)
{
    CFillStyle::SetDocObj(pDoc);
    if (m_bitmap && m_pDocObj)
    {
        m_bitmap->SetDocObj(m_pDocObj);
    }
}

uint8_t CFillBitmap::GetSwfType() const
{
    const Handle h = GetBitmapHandle();
    return h ? h->GetFillStyleType() : uint8_t(FILL_BITMAP_REPEAT);
}

void CFillBitmap::GetNaturalBounds(CDoubleRect& rc) const
{
    const Handle h = GetBitmapHandle();
    if (!h || h->GetWidth() == 0 || h->GetHeight() == 0)
    {
        rc = CDoubleRect(0.0, 0.0, 0.0, 0.0);
        return;
    }
    const double w = h->GetWidth() * 10.0;
    const double hh = h->GetHeight() * 10.0;
    rc = CDoubleRect(-w, -hh, w, hh);
}

void CFillBitmap::CopyFrom(const CChild* pOther)
{
    const auto copyBitmap = [this](const CFillBitmap& other)
    { SetBitmapFrom(GetDocObj(), other.GetBitmapHandle().Get()); };
    if (const CFillBitmap* p = CopyFillFrom<CFillBitmap>(pOther, copyBitmap))
    {
        m_matrix = p->m_matrix;
    }
}

bool CFillBitmap::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFillBitmap>(pOther);
    return p && IsSameFillData(GetBitmapHandle(), p->GetBitmapHandle()) && m_matrix == p->m_matrix;
}

// ---- SWF matrix ----

uint8_t CFillBitmap::ComputeSwfMatrix(const CShapeCore* pShape, CMatrix3& out, bool bWriting) const
{
    const Handle h = GetBitmapHandle();
    const int w = h ? h->GetWidth() : 0;
    const int hh = h ? h->GetHeight() : 0;
    double rx = 1.0, ry = 1.0;
    if (h && w > 0 && hh > 0)
    {
        const int wo = h->GetOutputWidth() < 2 ? 1 : h->GetOutputWidth();
        const int ho = h->GetOutputHeight() < 2 ? 1 : h->GetOutputHeight();
        rx = double(w) / wo;
        ry = double(hh) / ho;
        out = CMatrix3(20.0 * rx, 0, 0, 0, 20.0 * ry, 0, -10.0 * w, -10.0 * hh, 1);
    }
    else
    {
        const int wo = h ? h->GetOutputWidth() : 0;
        const int ho = h ? h->GetOutputHeight() : 0;
        out = CMatrix3(20.0, 0, 0, 0, 20.0, 0, -10.0 * wo, -10.0 * ho, 1);
    }
    CMatrix3 scale;
    const CDoublePoint s = pShape ? pShape->GetStrokeScale() : CDoublePoint(1, 1);
    scale.SetScales(s.x, s.y);
    const CMatrix3 f = m_matrix.Multiplied(scale);
    if (bWriting && f.IsIdentity() && pShape && rx == 1.0 && ry == 1.0)
    {
        // An untransformed bitmap at its own size is written one twip up and left: players sample
        // pixel centres, and this keeps the image on its pixel grid.
        out.SetTranslation(out.GetTranslation() - CDoublePoint(1, 1));
    }
    else
    {
        out = out.Multiplied(f);
    }
    // However far out the bitmap's origin lies, the MATRIX record takes its translation in as many
    // bits as it needs: the fill keeps its own type and place.
    const uint8_t nType = GetSwfType();
    if (pShape)
    {
        out.SetTranslation(out.GetTranslation() + pShape->GetOutputOffset());
    }
    return nType;
}

// ---- SWF ----

void CFillBitmap::WriteBitmapDefinition(CSwf& swf, CBrivoObj* pOwner)
{
    const Handle h = GetBitmapHandle();
    if (h)
    {
        KeepCharacterId(&swf, h.Get());
        swf.WriteCharacterTag(h.Get(), 0xFFFF, pOwner);
    }
}

void CFillBitmap::WriteToSwf(CSwf& swf)
{
    CMatrix3 m;
    const uint8_t nType = ComputeSwfMatrix(GetShape(), m, true);
    const Handle h = GetBitmapHandle();
    swf.WriteU8(nType);
    swf.WriteU16(h ? h->GetCharacterId() : 0);
    WriteSwfMatrix(swf, m);
}

bool CFillBitmap::ReadFromSwf(CSwfArchive& ar)
{
    uint16_t nId = 0;
    SSwfMatrixFields fields;
    if (!ar.ReadU16(&nId) || !ar.ReadMatrix(fields))
    {
        return false;
    }
    m_matrix = MatrixFromSwf(fields);
    CCharacterMap* pMap = FindParentOf<CCharacterMap>();
    if (!pMap)
    {
        return false;
    }
    if (SetBitmapFromMap(GetDocObj(), nId, *pMap))
    {
        ConvertMatrixFromSwf();
        return true;
    }
    pMap->AddPendingBitmapFill(nId, this);
    m_pPendingMap = pMap;
    return true;
}

void CFillBitmap::ConvertMatrixFromSwf()
{
    const Handle h = GetBitmapHandle();
    const int w = h ? h->GetWidth() : 0;
    const int hh = h ? h->GetHeight() : 0;
    const CMatrix3 t(20.0, 0, 0, 0, 20.0, 0, -10.0 * w, -10.0 * hh, 1);
    m_matrix = t.GetInverse().Multiplied(m_matrix);
}

// ---- Software painting ----

void CFillBitmap::PaintIntoImage(QImage& image, const QPoint& origin, const CShapeCore* pShape,
                                 const CMatrix3& matrix, const CColorTransform* pColorTransform,
                                 uint32_t nBackground) const
{
    CMatrix3 m;
    const uint8_t nType = ComputeSwfMatrix(pShape, m, false);
    m = m.Multiplied(matrix);
    const Handle h = GetBitmapHandle();
    const int w = h ? h->GetOutputWidth() : 0;
    const int hh = h ? h->GetOutputHeight() : 0;
    if (IsWithinTolerance(m.GetDeterminant()) || w <= 0 || hh <= 0)
    {
        image.fill(nBackground);
        return;
    }
    const CMatrix3 inverse = m.GetInverse();
    const bool bTiled = (nType & 0x01) == 0;
    for (int y = 0; y < image.height(); ++y)
    {
        auto* pRow = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            CDoublePoint p =
                inverse.TransformPoint(CDoublePoint(20.0 * (x + origin.x()), 20.0 * (y + origin.y())));
            if (bTiled)
            {
                p.x -= std::floor(p.x / w) * w;
                p.y -= std::floor(p.y / hh) * hh;
            }
            const uint32_t c = h->GetOutputPixel(RoundToInt(p.x), RoundToInt(p.y));
            pRow[x] = CompositeOverBackground(
                CColor(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)), pColorTransform,
                nBackground);
        }
    }
}

// ---- Movie file ----

void CFillBitmap::Serialize(CArchive& ar)
{
    CFillStyle::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar.MapObject(this);
        SerializeMatrix(ar, m_matrix);
        if (!m_bitmap && !GetLinkName().isEmpty())
        {
            MakeOwnBitmap(GetDocObj());
        }
        PrepareLinkForStore();
        ar.WriteObject(m_bitmap.Get());
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar.MapObject(this);
    LoadFillMatrix(ar, m_matrix, nSchema >= 3);
    if (nSchema == 1)
    {
        uint16_t nId = 0;
        ar >> nId;
        CCharacter* pCharacter = nullptr;
        if (const CCharacterMap* pMap = FindParentOf<CCharacterMap>(); pMap && pMap->Lookup(nId, pCharacter))
        {
            SetBitmapFrom(GetDocObj(), DynamicDowncast<CBitsCore>(pCharacter));
        }
    }
    else if (nSchema >= 2 && nSchema <= 4)
    {
        EnsureOwnBitmap(GetDocObj());
        m_bitmap->Serialize(ar);
    }
    else if (nSchema >= 5)
    {
        uint32_t nShared = 0;
        if (nSchema == 6 || nSchema == 7)
        {
            ar >> nShared;
        }
        if (nShared != 0)
        {
            m_bitmap = Handle(Handle::Get(nShared));
        }
        else
        {
            m_bitmap.Attach(ar.ReadObjectOf<CBitsJPEG>());
        }
    }
    if (nSchema >= 4 && nSchema <= 6)
    {
        uint32_t nSmoothing = 0;
        ar >> nSmoothing;
        if (m_bitmap)
        {
            m_bitmap->SetSmoothed(nSmoothing == 0);
        }
    }
    if (m_bitmap)
    {
        m_bitmap->SetParent(this);
        if (GetDocObj())
        {
            m_bitmap->SetDocObj(GetDocObj());
        }
        if (nSchema <= 8)
        {
            m_bitmap->SetTiled(IsTiled());
        }
        ResolveLinkAfterLoad();
    }
}

void CFillClippedBitmap::Serialize(CArchive& ar)
{
    CFillBitmap::Serialize(ar);
    SerializeKindSchema(ar, this, kSchema);
}

void CFillTiledBitmap::Serialize(CArchive& ar)
{
    CFillBitmap::Serialize(ar);
    SerializeKindSchema(ar, this, kSchema);
}
