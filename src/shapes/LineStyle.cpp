#include "shapes/LineStyle.h"

#include <memory>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/OwnedRecords.h"
#include "shapes/FillStyle.h"
#include "swf/model/Character.h"
#include "swf/model/RGBA.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CLineStyle, CChild, VERSIONABLE_SCHEMA | CLineStyle::kSchema)

namespace
{
SLineStyleDocumentLookups s_lookups;

// The document of the object that owns the character enclosing a record (the record itself included).
CMovieDocument* OwnerDocument(const CChild* pRecord)
{
    const CChild* p = pRecord;
    while (p && !p->IsKindOf(RUNTIME_CLASS(CCharacter)))
    {
        p = p->GetParent();
    }
    CBrivoObj* pOwner = p ? static_cast<const CCharacter*>(p)->GetOwnerObject() : nullptr;
    return pOwner && s_lookups.pfnObjectDocument ? s_lookups.pfnObjectDocument(pOwner) : nullptr;
}

const ILineStyleHost* FindHost(const CChild* pRecord)
{
    for (const CChild* p = pRecord->GetParent(); p; p = p->GetParent())
    {
        if (const auto* pHost = dynamic_cast<const ILineStyleHost*>(p))
        {
            return pHost;
        }
    }
    return nullptr;
}

uint16_t EnclosingTagCode(const CChild* pRecord)
{
    const CTag* pTag = pRecord->FindParentOf<CTag>();
    return pTag ? pTag->GetCode() : 0;
}

bool IsLineStyle2Tag(uint16_t nCode)
{
    return nCode > TAG_DEFINE_SHAPE3; // DefineShape4
}
} // namespace

void SetLineStyleDocumentLookups(const SLineStyleDocumentLookups& lookups)
{
    s_lookups = lookups;
}

CLineStyle::CLineStyle(CMovieDocument* pDocObj, uint32_t nArgb, uint16_t nWidth)
    : m_nWidth(nWidth)
    , m_pDocObj(pDocObj)
{
    SetColor(nArgb);
}

CLineStyle::~CLineStyle()
{
    delete m_pColor;
    delete m_pFill;
}

void CLineStyle::SetOwnedColor(CRGBA* pColor)
{
    if (pColor != m_pColor)
    {
        delete m_pColor;
        m_pColor = pColor;
    }
    if (m_pColor)
    {
        m_pColor->SetParent(this);
    }
}

void CLineStyle::SetOwnedFill(CFillStyle* pFill)
{
    if (pFill != m_pFill)
    {
        delete m_pFill;
        m_pFill = pFill;
    }
    if (m_pFill)
    {
        m_pFill->SetParent(this);
    }
}

void CLineStyle::SetColor(uint32_t nArgb)
{
    SetOwnedColor(
        new CRGBA(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24), this));
}

// ---- Document ----

CMovieDocument* CLineStyle::GetDocObj()
{
    if (!m_pDocObj)
    {
        m_pDocObj = OwnerDocument(this);
    }
    if (m_pDocObj)
    {
        return m_pDocObj;
    }
    return s_lookups.pfnActiveDocument ? s_lookups.pfnActiveDocument() : nullptr; // not cached
}

void CLineStyle::SetDocObj(CMovieDocument* pDocObj)
{
    if (pDocObj && pDocObj != m_pDocObj)
    {
        m_pDocObj = pDocObj;
    }
}

CChild* CLineStyle::CreateEmpty(CChild* pParent) const
{
    CChild* pNew = CChild::CreateEmpty(pParent);
    if (auto* pStyle = DynamicDowncast<CLineStyle>(pNew))
    {
        pStyle->SetDocObj(OwnerDocument(pParent));
    }
    return pNew;
}

// ---- Fields ----

void CLineStyle::SetWidth(uint16_t nWidth)
{
    m_nWidth = nWidth;
    if (const ILineStyleHost* pHost = FindHost(this))
    {
        const_cast<ILineStyleHost*>(pHost)->OnLineWidthChanged();
    }
}

int CLineStyle::GetSwfWidth() const
{
    const ILineStyleHost* pHost = FindHost(this);
    const int nDivisor = pHost ? pHost->GetLineWidthDivisor() : 1;
    if (nDivisor <= 1)
    {
        return m_nWidth;
    }
    // The mean axis length of (1/d, 1/d) is 1/d.
    const double f = 1.0 / nDivisor;
    return RoundToInt(m_nWidth * std::sqrt((f * f + f * f) / 2));
}

void CLineStyle::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CLineStyle>(pOther);
    if (!p || p == this)
    {
        return;
    }
    m_nWidth = p->m_nWidth;
    if (p->m_pColor)
    {
        SetOwnedColor(static_cast<CRGBA*>(p->m_pColor->Clone(this)));
    }
    if (p->m_pFill)
    {
        SetOwnedFill(static_cast<CFillStyle*>(p->m_pFill->Clone(this)));
    }
    m_nStartCap = p->m_nStartCap;
    m_nJoin = p->m_nJoin;
    m_bNoHScale = p->m_bNoHScale;
    m_bNoVScale = p->m_bNoVScale;
    m_bPixelHinting = p->m_bPixelHinting;
    m_bNoClose = p->m_bNoClose;
    m_nEndCap = p->m_nEndCap;
    m_nMiterLimit = p->m_nMiterLimit;
    m_aDashPattern = p->m_aDashPattern;
}

bool CLineStyle::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CLineStyle>(pOther);
    if (!p || m_nWidth != p->m_nWidth)
    {
        return false;
    }
    const auto SameRecord = [](const CChild* a, const CChild* b)
    { return a == b || (a && b && a->IsEqual(b)); };
    return SameRecord(m_pColor, p->m_pColor) && SameRecord(m_pFill, p->m_pFill) &&
           m_nStartCap == p->m_nStartCap && m_nJoin == p->m_nJoin && m_bNoHScale == p->m_bNoHScale &&
           m_bNoVScale == p->m_bNoVScale && m_bPixelHinting == p->m_bPixelHinting &&
           m_bNoClose == p->m_bNoClose && m_nEndCap == p->m_nEndCap && m_nMiterLimit == p->m_nMiterLimit &&
           m_aDashPattern == p->m_aDashPattern;
}

// ---- Dash patterns ----

QString CLineStyle::GetDashPatternText() const
{
    QString str;
    for (size_t i = 0; i < m_aDashPattern.size(); ++i)
    {
        const qsizetype n = std::max<qsizetype>(1, std::min<uint32_t>(m_aDashPattern[i], 4096));
        str += QString(n, i % 2 == 0 ? u'-' : u'.');
    }
    return str;
}

void CLineStyle::SetDashPatternText(const QString& strText)
{
    QString str = strText;
    const qsizetype nFirstDash = str.indexOf(u'-');
    if (nFirstDash > 0)
    {
        str = str.mid(nFirstDash) + str.left(nFirstDash); // a pattern starts with a dash
    }
    m_aDashPattern.clear();
    if (str.isEmpty())
    {
        return;
    }
    m_aDashPattern.push_back(0);
    bool bDashRun = true;
    for (QChar c : str)
    {
        const bool bBelongs = bDashRun ? c == u'-' : (c == u' ' || c == u'.');
        if (bBelongs)
        {
            ++m_aDashPattern.back();
        }
        else
        {
            m_aDashPattern.push_back(1);
            bDashRun = !bDashRun;
        }
    }
}

// ---- SWF ----

bool CLineStyle::ReadFromSwf(CSwfArchive& ar)
{
    uint16_t nWidth = 0;
    if (!ar.ReadU16(&nWidth))
    {
        return false;
    }
    m_nWidth = nWidth;
    // A LINESTYLE carries no options: they are all 0. A LINESTYLE2 keeps its caps, join, scaling and
    // hinting flags and miter limit, so that the imported line is drawn and written as it came.
    m_nStartCap = m_nJoin = m_bNoHScale = m_bNoVScale = m_bPixelHinting = m_bNoClose = m_nEndCap = 0;
    m_nMiterLimit = 0;
    bool bHasFill = false;
    if (IsLineStyle2Tag(EnclosingTagCode(this)))
    {
        uint32_t aBits[9] = {};
        static const int kSizes[9] = {2, 2, 1, 1, 1, 1, 5, 1, 2};
        for (int i = 0; i < 9; ++i)
        {
            if (!ar.ReadUBits(aBits[i], kSizes[i]))
            {
                return false;
            }
        }
        m_nStartCap = uint8_t(aBits[0]);
        m_nJoin = uint8_t(aBits[1]);
        bHasFill = aBits[2] != 0;
        m_bNoHScale = uint8_t(aBits[3]);
        m_bNoVScale = uint8_t(aBits[4]);
        m_bPixelHinting = uint8_t(aBits[5]);
        m_bNoClose = uint8_t(aBits[7]);
        m_nEndCap = uint8_t(aBits[8]);
        if (m_nJoin == JOIN_MITER && !ar.ReadU16(&m_nMiterLimit))
        {
            return false;
        }
    }
    SetOwnedColor(nullptr);
    SetOwnedFill(nullptr);
    if (bHasFill)
    {
        // The fill is read to stay in step with the stream and dropped: the line becomes black.
        std::unique_ptr<CFillStyle> pFill(CFillStyle::CreateFromSwf(ar, this));
        SetColor(0xFF000000u);
        return pFill != nullptr;
    }
    SetOwnedColor(new CRGBA(0, 0, 0, 255, this));
    return m_pColor->ReadFromSwf(ar);
}

void CLineStyle::WriteToSwf(CSwf& swf)
{
    const uint16_t nCode = EnclosingTagCode(this);
    swf.WriteU16(static_cast<uint32_t>(GetSwfWidth()));
    if (IsLineStyle2Tag(nCode))
    {
        swf.WriteBits(m_nStartCap, 2, false);
        swf.WriteBits(m_nJoin, 2, false);
        swf.WriteBits(m_pFill ? 1 : 0, 1, false);
        swf.WriteBits(m_bNoHScale ? 1 : 0, 1, false);
        swf.WriteBits(m_bNoVScale ? 1 : 0, 1, false);
        swf.WriteBits(m_bPixelHinting ? 1 : 0, 1, false);
        swf.WriteBits(0, 5, false);
        swf.WriteBits(m_bNoClose ? 1 : 0, 1, false);
        swf.WriteBits(m_nEndCap, 2, false);
        if (m_nJoin == JOIN_MITER)
        {
            swf.WriteU16(m_nMiterLimit);
        }
        // LINESTYLE2 carries either its fill or its colour: one of them, always.
        if (m_pFill)
        {
            m_pFill->WriteToSwf(swf);
        }
        else if (m_pColor)
        {
            m_pColor->WriteToSwf(swf);
        }
        else
        {
            swf.WriteRGB(0, true);
        }
        return;
    }
    if (m_pColor)
    {
        m_pColor->WriteToSwf(swf);
        return;
    }
    swf.WriteRGB(0, nCode == TAG_DEFINE_SHAPE3);
}

// ---- Record ----

void CLineStyle::ReadOldColorRecord(CArchive& ar)
{
    // Versions before 4 embedded the colour's record without a class record.
    SetOwnedColor(new CRGBA(0, 0, 0, 255, this));
    m_pColor->Serialize(ar);
}

void CLineStyle::Serialize(CArchive& ar)
{
    CMovieDocument* pDocObj = s_lookups.pfnArchiveDocument ? s_lookups.pfnArchiveDocument(ar) : nullptr;
    if (!pDocObj)
    {
        pDocObj = GetDocObj();
    }
    if (ar.IsLoading())
    {
        SetDocObj(pDocObj);
        m_aDashPattern.clear();
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const uint8_t nVersion = ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        ar.WriteObject(m_pColor);
        ar.WriteObject(m_pFill);
        ar << m_nStartCap << m_nJoin << uint8_t(m_bNoHScale ? 1 : 0) << uint8_t(m_bNoVScale ? 1 : 0)
           << uint8_t(m_bPixelHinting ? 1 : 0) << uint8_t(m_bNoClose ? 1 : 0) << m_nEndCap << m_nMiterLimit;
        ar << m_nWidth;
        ar.WriteCount(m_aDashPattern.size());
        for (uint32_t n : m_aDashPattern)
        {
            ar << n;
        }
        return;
    }
    if (nVersion >= 4)
    {
        SetOwnedColor(TakeOwnedRecord(ar.ReadObjectOf<CRGBA>()));
        SetOwnedFill(TakeOwnedRecord(ar.ReadObjectOf<CFillStyle>()));
        ar >> m_nStartCap >> m_nJoin >> m_bNoHScale >> m_bNoVScale >> m_bPixelHinting >> m_bNoClose >>
            m_nEndCap >> m_nMiterLimit;
    }
    else
    {
        ReadOldColorRecord(ar);
        m_nStartCap = m_nJoin = m_bNoHScale = m_bNoVScale = m_bPixelHinting = m_bNoClose = m_nEndCap = 0;
        m_nMiterLimit = 0;
    }
    ar >> m_nWidth;
    if (nVersion >= 2)
    {
        m_aDashPattern.resize(ar.ReadCount(sizeof(uint32_t)));
        for (uint32_t& n : m_aDashPattern)
        {
            ar >> n;
        }
    }
}
