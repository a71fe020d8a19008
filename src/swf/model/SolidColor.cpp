#include "swf/model/SolidColor.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CSolidColor, CRGBA, VERSIONABLE_SCHEMA | CSolidColor::kSchema)
IMPLEMENT_SERIAL(CSetBackgroundColor, CTag, VERSIONABLE_SCHEMA | CTag::kSchema)

// ---- Shared solid colour ----

CSolidColor::CSolidColor(const CColor& color)
{
    m_color = color;
}

void CSolidColor::Serialize(CArchive& ar)
{
    CRGBA::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar.MapObject(this);
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar.MapObject(this);
}

void CSolidColor::CopyFrom(const CChild* pOther)
{
    if (pOther != this)
    {
        CRGBA::CopyFrom(pOther);
    }
}

bool CSolidColor::IsEqual(const CChild* pOther) const
{
    return pOther == this || CRGBA::IsEqual(pOther);
}

void CSolidColor::DeleteFromHandle()
{
    OnDeleteShared();
    delete this;
}

void CSolidColor::DrawSwatch(QPainter& painter, const QRect& rc) const
{
    int r = m_color.m_nRed, g = m_color.m_nGreen, b = m_color.m_nBlue;
    if (m_color.m_nAlpha != 255)
    {
        const double a = m_color.m_nAlpha / 255.0;
        auto over = [a](int c) { return std::min(255, int((1.0 - a) * 192.0 + a * c + 0.5)); };
        r = over(r);
        g = over(g);
        b = over(b);
    }
    // A 4 x 4 image stretched without smoothing, as the swatch has always been drawn.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(r, g, b));
    const bool bSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rc, image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
}

// ---- SetBackgroundColor ----

CSetBackgroundColor::CSetBackgroundColor()
    : CTag(9)
    , m_color(255, 255, 255, 255)
{
}

void CSetBackgroundColor::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CSetBackgroundColor>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_color = p->m_color;
    }
}

bool CSetBackgroundColor::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CSetBackgroundColor>(pOther);
    return p && CTag::IsEqual(pOther) && p->m_color == m_color;
}

bool CSetBackgroundColor::ReadFromSwf(CSwfArchive& ar)
{
    uint8_t aBgra[4];
    if (!ar.ReadRGB(aBgra))
    {
        return false;
    }
    m_color.SetFromBgra(aBgra);
    return true;
}

void CSetBackgroundColor::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteRGB(m_color.GetArgb(), false);
    swf.EndTag();
}
