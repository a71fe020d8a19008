#include "foundation/Color.h"

#include <cmath>

#include <QString>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"

IMPLEMENT_SERIAL(CColor, CObject, VERSIONABLE_SCHEMA | CColor::kSchema)

namespace
{
uint8_t ToChannel(double d)
{
    return static_cast<uint8_t>(std::clamp(RoundToInt(d), 0, 255));
}

double IntoCircle(double dHue)
{
    dHue = std::fmod(dHue, 360.0);
    return dHue < 0.0 ? dHue + 360.0 : dHue;
}
} // namespace

void RgbToHsv(double dRed, double dGreen, double dBlue, double& dHue, double& dSaturation, double& dValue)
{
    const double r = dRed / 255.0;
    const double g = dGreen / 255.0;
    const double b = dBlue / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double delta = hi - lo;
    dValue = hi;
    if (delta <= 0.0)
    {
        dSaturation = 0.0;
        dHue = 0.0;
        return;
    }
    dSaturation = delta / hi;
    if (r == hi)
    {
        dHue = 60.0 * ((g - b) / delta);
    }
    else if (g == hi)
    {
        dHue = 60.0 * (2.0 + (b - r) / delta);
    }
    else
    {
        dHue = 60.0 * (4.0 + (r - g) / delta);
    }
    dHue = IntoCircle(dHue);
}

void HsvToRgb(double dHue, double dSaturation, double dValue, double& dRed, double& dGreen, double& dBlue)
{
    const double v = dValue;
    if (dSaturation == 0.0)
    {
        dRed = dGreen = dBlue = v * 255.0;
        return;
    }
    const double h = std::isfinite(dHue) ? IntoCircle(dHue) / 60.0 : 0.0;
    const int i = static_cast<int>(h);
    const double f = h - i;
    const double s = dSaturation;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r = 0;
    double g = 0;
    double b = 0;
    switch (i)
    {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    case 5:
        r = v;
        g = p;
        b = q;
        break;
    default:
        break;
    }
    dRed = r * 255.0;
    dGreen = g * 255.0;
    dBlue = b * 255.0;
}

CColor::CColor(const CColor& other)
    : CObject()
{
    *this = other;
}

CColor::CColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha)
    : m_nBlue(nBlue)
    , m_nGreen(nGreen)
    , m_nRed(nRed)
    , m_nAlpha(nAlpha)
{
    UpdateHsv();
}

CColor::CColor(uint32_t nColorRef, uint8_t nAlpha)
    : CColor(nColorRef & 0xFF, (nColorRef >> 8) & 0xFF, (nColorRef >> 16) & 0xFF, nAlpha)
{
}

CColor& CColor::operator=(const CColor& other)
{
    m_nBlue = other.m_nBlue;
    m_nGreen = other.m_nGreen;
    m_nRed = other.m_nRed;
    m_nAlpha = other.m_nAlpha;
    m_dHue = other.m_dHue;
    m_dSaturation = other.m_dSaturation;
    m_dValue = other.m_dValue;
    return *this;
}

bool CColor::operator==(const CColor& other) const
{
    return m_nBlue == other.m_nBlue && m_nGreen == other.m_nGreen && m_nRed == other.m_nRed &&
           m_nAlpha == other.m_nAlpha && m_dHue == other.m_dHue && m_dSaturation == other.m_dSaturation &&
           m_dValue == other.m_dValue;
}

void CColor::SetRgb(uint8_t nRed, uint8_t nGreen, uint8_t nBlue)
{
    if (nRed == m_nRed && nGreen == m_nGreen && nBlue == m_nBlue)
    {
        return; // keeps a hue chosen on a grey
    }
    m_nRed = nRed;
    m_nGreen = nGreen;
    m_nBlue = nBlue;
    UpdateHsv();
}

void CColor::SetRgba(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha)
{
    SetRgb(nRed, nGreen, nBlue);
    m_nAlpha = nAlpha;
}

void CColor::SetColorRef(uint32_t nColorRef)
{
    SetRgb(nColorRef & 0xFF, (nColorRef >> 8) & 0xFF, (nColorRef >> 16) & 0xFF);
}

void CColor::SetColorRefAndAlpha(uint32_t nColorRef, uint8_t nAlpha)
{
    SetColorRef(nColorRef);
    m_nAlpha = nAlpha;
}

void CColor::SetFromBgra(const uint8_t* pBgra)
{
    m_nAlpha = pBgra[3];
    SetRgb(pBgra[2], pBgra[1], pBgra[0]);
}

void CColor::SetHsv(double dHue, double dSaturation, double dValue)
{
    if (dHue == m_dHue && dSaturation == m_dSaturation && dValue == m_dValue)
    {
        return;
    }
    m_dHue = dHue;
    m_dSaturation = dSaturation;
    m_dValue = dValue;
    UpdateRgbFromHsv();
}

void CColor::UpdateHsv()
{
    if (!IsHsvOff())
    {
        RgbToHsv(m_nRed, m_nGreen, m_nBlue, m_dHue, m_dSaturation, m_dValue);
    }
}

void CColor::UpdateRgbFromHsv()
{
    double r;
    double g;
    double b;
    HsvToRgb(m_dHue, m_dSaturation, m_dValue, r, g, b);
    m_nRed = ToChannel(r);
    m_nGreen = ToChannel(g);
    m_nBlue = ToChannel(b);
}

QString CColor::ToHexString() const
{
    return QStringLiteral("%1").arg(GetArgb(), 8, 16, QLatin1Char('0')).toUpper();
}

void CColor::Serialize(CArchive& ar)
{
    CLoadFailObjs guard(ar, this);
    const uint8_t nVersion = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_nRed << m_nGreen << m_nBlue << m_nAlpha << m_dHue << m_dSaturation << m_dValue;
        return;
    }
    if (nVersion >= 3)
    {
        ar >> m_nRed >> m_nGreen >> m_nBlue >> m_nAlpha;
    }
    else
    {
        // Versions before 3 kept each channel in a 32-bit integer; the low byte is the channel.
        int32_t aChannels[4];
        ar >> aChannels[0] >> aChannels[1] >> aChannels[2] >> aChannels[3];
        m_nRed = static_cast<uint8_t>(aChannels[0]);
        m_nGreen = static_cast<uint8_t>(aChannels[1]);
        m_nBlue = static_cast<uint8_t>(aChannels[2]);
        m_nAlpha = static_cast<uint8_t>(aChannels[3]);
    }
    if (nVersion >= 2)
    {
        ar >> m_dHue >> m_dSaturation >> m_dValue;
        if (!std::isfinite(m_dHue) || !std::isfinite(m_dSaturation) || !std::isfinite(m_dValue))
        {
            m_dHue = m_dSaturation = m_dValue = 0.0; // a damaged cache is rebuilt from the bytes
            UpdateHsv();
        }
    }
    else
    {
        UpdateHsv(); // versions 0 and 1 stored no cache
    }
}
