#include "shapes/fills/Gradient.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QImage>
#include <QPainter>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/OwnedRecords.h"
#include "shapes/FillStyle.h"
#include "shapes/LineStyle.h"
#include "swf/model/SwfCodes.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CGradRecord, CRGBA, VERSIONABLE_SCHEMA | CGradRecord::kSchema)
IMPLEMENT_SERIAL(CGradient, CChild, VERSIONABLE_SCHEMA | CGradient::kSchema)

// ---- Stops ----

CGradRecord::CGradRecord(const CColor& color, uint8_t nRatio)
    : m_nRatio(nRatio)
{
    m_color = color;
}

void CGradRecord::Serialize(CArchive& ar)
{
    CRGBA::Serialize(ar);
    // The stop's schema byte has never been checked; version 1 is the only one written.
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nRatio;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema >> m_nRatio;
}

void CGradRecord::CopyFrom(const CChild* pOther)
{
    if (pOther == this)
    {
        return;
    }
    CRGBA::CopyFrom(pOther);
    const auto* p = DynamicDowncast<CGradRecord>(pOther);
    m_nRatio = p ? p->m_nRatio : 0;
}

bool CGradRecord::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CGradRecord>(pOther);
    return p && CRGBA::IsEqual(pOther) && p->m_nRatio == m_nRatio;
}

bool CGradRecord::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU8(&m_nRatio) && CRGBA::ReadFromSwf(ar);
}

void CGradRecord::WriteToSwf(CSwf& swf)
{
    swf.WriteU8(m_nRatio);
    CRGBA::WriteToSwf(swf);
}

// ---- Gradient ----

CGradient::CGradient(bool bRadial)
    : m_bRadial(bRadial)
{
}

CGradient::CGradient(bool bRadial, const CColor* pColors, const uint8_t* pRatios, int nCount)
    : m_bRadial(bRadial)
{
    for (int i = 0; i < nCount; ++i)
    {
        AddStop(pColors[i], pRatios[i], true);
    }
}

CGradient::CGradient(const CGradient& other)
    : CChild()
{
    CopyFrom(&other);
}

CGradient::~CGradient()
{
    RemoveAllRecords();
}

void CGradient::DeleteFromHandle()
{
    RemoveAllRecords();
    delete this;
}

void CGradient::RemoveAllRecords()
{
    for (CGradRecord* p : m_aStops)
    {
        delete p;
    }
    m_aStops.clear();
}

int CGradient::AddRecord(CGradRecord* pStop, bool bKeepEqual)
{
    if (!pStop)
    {
        return -1;
    }
    size_t i = 0;
    for (; i < m_aStops.size(); ++i)
    {
        if (m_aStops[i]->m_nRatio == pStop->m_nRatio && !bKeepEqual)
        {
            delete m_aStops[i];
            m_aStops[i] = pStop;
            pStop->SetParent(this);
            return int(i);
        }
        if (m_aStops[i]->m_nRatio > pStop->m_nRatio)
        {
            break;
        }
    }
    if (GetCount() >= kMaxStops)
    {
        return -1;
    }
    m_aStops.insert(m_aStops.begin() + long(i), pStop);
    pStop->SetParent(this);
    return int(i);
}

int CGradient::AddStop(const CColor& color, int nRatio, bool bKeepEqual)
{
    auto* p = new CGradRecord(color, uint8_t(std::clamp(nRatio, 0, 255)));
    const int n = AddRecord(p, bKeepEqual);
    if (n < 0)
    {
        delete p;
    }
    return n;
}

bool CGradient::RemoveRecord(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
    {
        return false;
    }
    delete m_aStops[size_t(nIndex)];
    m_aStops.erase(m_aStops.begin() + nIndex);
    return true;
}

CGradRecord* CGradient::GetRecord(int nIndex) const
{
    return (nIndex >= 0 && nIndex < GetCount()) ? m_aStops[size_t(nIndex)] : nullptr;
}

int CGradient::SetRecordRatio(int nIndex, int nRatio)
{
    CGradRecord* p = GetRecord(nIndex);
    if (!p)
    {
        return -1;
    }
    m_aStops.erase(m_aStops.begin() + nIndex);
    p->m_nRatio = uint8_t(std::clamp(nRatio, 0, 255));
    // The stop moves within the gradient, which may hold more stops than a new one may join (a
    // DefineShape4 gradient of up to 15): it stays, whatever the count.
    return InsertByRatio(p);
}

int CGradient::RestoreStop(const CColor& color, int nRatio)
{
    if (GetCount() >= kMaxShape4Stops)
    {
        return -1;
    }
    return InsertByRatio(new CGradRecord(color, uint8_t(std::clamp(nRatio, 0, 255))));
}

int CGradient::InsertByRatio(CGradRecord* pStop)
{
    // After the stops of its ratio or below, as a new stop goes.
    size_t i = 0;
    while (i < m_aStops.size() && m_aStops[i]->m_nRatio <= pStop->m_nRatio)
    {
        ++i;
    }
    m_aStops.insert(m_aStops.begin() + long(i), pStop);
    pStop->SetParent(this);
    return int(i);
}

bool CGradient::HasTransparency() const
{
    return std::any_of(m_aStops.begin(), m_aStops.end(),
                       [](const CGradRecord* p) { return p->m_color.m_nAlpha != 255; });
}

CColor CGradient::ColorAt(double x) const
{
    if (m_aStops.empty())
    {
        return CColor(0, 0, 0, 0);
    }
    if (x <= m_aStops.front()->m_nRatio)
    {
        return m_aStops.front()->m_color;
    }
    if (x >= m_aStops.back()->m_nRatio)
    {
        return m_aStops.back()->m_color;
    }
    size_t i = 1;
    while (i + 1 < m_aStops.size() && !(x < m_aStops[i]->m_nRatio))
    {
        ++i;
    }
    const CColor& a = m_aStops[i - 1]->m_color;
    const CColor& b = m_aStops[i]->m_color;
    const double d = (x - m_aStops[i - 1]->m_nRatio) / (m_aStops[i]->m_nRatio - m_aStops[i - 1]->m_nRatio);
    auto mix = [d](int ca, int cb) { return uint8_t(std::min(255.0, d * cb + (1.0 - d) * ca + 0.5)); };
    return CColor(mix(a.m_nRed, b.m_nRed), mix(a.m_nGreen, b.m_nGreen), mix(a.m_nBlue, b.m_nBlue),
                  mix(a.m_nAlpha, b.m_nAlpha));
}

// ---- Copy and comparison ----

void CGradient::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CGradient>(pOther);
    if (!p || p == this)
    {
        return;
    }
    RemoveAllRecords();
    m_nSpreadMode = p->m_nSpreadMode;
    m_nInterpolationMode = p->m_nInterpolationMode;
    m_bRadial = p->m_bRadial;
    m_dFocalPoint = p->m_dFocalPoint;
    // A copy keeps the stops as they stand, in their order and number, as a movie may have them.
    CloneOwnedRecords(p->m_aStops, this,
                      [this](CGradRecord* pStop)
                      {
                          if (pStop)
                          {
                              pStop->SetParent(this);
                              m_aStops.push_back(pStop);
                          }
                      });
}

bool CGradient::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CGradient>(pOther);
    if (p == this)
    {
        return true;
    }
    if (!p || p->m_nSpreadMode != m_nSpreadMode || p->m_nInterpolationMode != m_nInterpolationMode ||
        p->m_bRadial != m_bRadial || p->m_dFocalPoint != m_dFocalPoint)
    {
        return false;
    }
    return AreOwnedRecordsEqual(m_aStops, p->m_aStops);
}

// ---- SWF ----

namespace
{
constexpr uint32_t kModeMask = 0x03;
constexpr uint32_t kCountMask = 0x0F;

// The tag a gradient is read into or written from, through the fill that holds it for the call.
uint16_t EnclosingTagCode(const CChild& gradient)
{
    const CTag* pTag = gradient.FindParentOf<CTag>();
    return pTag ? pTag->GetCode() : 0;
}

bool IsShape4(uint16_t nTagCode)
{
    return nTagCode == TAG_DEFINE_SHAPE4;
}

int MaxStopsIn(uint16_t nTagCode)
{
    return IsShape4(nTagCode) ? CGradient::kMaxShape4Stops : CGradient::kMaxStops;
}
} // namespace

bool CGradient::ReadFromSwf(CSwfArchive& ar, uint8_t nFillType)
{
    RemoveAllRecords();
    ar.ResetBits();
    uint32_t nSpread = 0, nInterpolation = 0, nCount = 0;
    if (!ar.ReadUBits(nSpread, 2) || !ar.ReadUBits(nInterpolation, 2) || !ar.ReadUBits(nCount, 4))
    {
        return false;
    }
    m_nSpreadMode = int32_t(nSpread);
    m_nInterpolationMode = int32_t(nInterpolation);
    // The stops stay in the movie's order: players look them up in that order, so a gradient whose
    // ratios fall back draws otherwise once sorted.
    const size_t nMax = size_t(MaxStopsIn(EnclosingTagCode(*this)));
    for (uint32_t i = 0; i < nCount; ++i)
    {
        auto p = std::make_unique<CGradRecord>();
        p->SetParent(this);
        if (!p->ReadFromSwf(ar))
        {
            return false;
        }
        if (m_aStops.size() < nMax)
        {
            m_aStops.push_back(p.release());
        }
    }
    m_dFocalPoint = 0.0;
    if (nFillType == CFillStyle::FILL_FOCAL)
    {
        uint16_t nFocal = 0;
        if (!ar.ReadU16(&nFocal))
        {
            return false;
        }
        m_dFocalPoint = int16_t(nFocal) / 256.0;
    }
    return true;
}

bool CGradient::NeedsShape4() const
{
    return GetCount() > kMaxStops || m_nSpreadMode != 0 || m_nInterpolationMode != 0 ||
           (m_bRadial && m_dFocalPoint != 0.0);
}

uint8_t CGradient::GetSwfTypeFor(uint16_t nTagCode) const
{
    if (!m_bRadial)
    {
        return CFillStyle::FILL_LINEAR;
    }
    return IsShape4(nTagCode) && m_dFocalPoint != 0.0 ? CFillStyle::FILL_FOCAL : CFillStyle::FILL_RADIAL;
}

void CGradient::WriteToSwf(CSwf& swf, uint8_t nFillType) const
{
    const uint16_t nTagCode = EnclosingTagCode(*this);
    const int n = std::min(GetCount(), MaxStopsIn(nTagCode));
    uint32_t nFlags = uint32_t(n);
    if (IsShape4(nTagCode))
    {
        nFlags |= (uint32_t(m_nSpreadMode) & kModeMask) << 6 | (uint32_t(m_nInterpolationMode) & kModeMask)
                                                                   << 4;
    }
    swf.WriteU8(nFlags & (kModeMask << 6 | kModeMask << 4 | kCountMask));
    for (int i = 0; i < n; ++i)
    {
        m_aStops[size_t(i)]->WriteToSwf(swf);
    }
    if (nFillType == CFillStyle::FILL_FOCAL)
    {
        // FIXED8: the focal point times 256, within the range a signed 16-bit value holds.
        const int nFocal = std::clamp(int(std::lround(m_dFocalPoint * 256.0)), -32768, 32767);
        swf.WriteU16(uint32_t(nFocal) & 0xFFFF);
    }
}

// ---- Movie file ----

void CGradient::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        RemoveAllRecords();
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const uint8_t nSchema = ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        WriteOwnedRecords(ar, m_aStops);
        ar << uint32_t(m_nSpreadMode) << uint32_t(m_nInterpolationMode) << uint8_t(m_bRadial ? 1 : 0)
           << m_dFocalPoint;
        return;
    }
    ReadOwnedRecords<CGradRecord>(ar,
                                  [this](CGradRecord* p)
                                  {
                                      if (p)
                                      {
                                          p->SetParent(this);
                                          m_aStops.push_back(p);
                                      }
                                  });
    m_nSpreadMode = m_nInterpolationMode = 0;
    m_dFocalPoint = 0.0;
    m_bRadial = false;
    if (nSchema >= 2)
    {
        uint32_t nSpread = 0, nInterpolation = 0;
        uint8_t nByte = 0;
        ar >> nSpread >> nInterpolation >> nByte >> m_dFocalPoint;
        m_nSpreadMode = int32_t(nSpread);
        m_nInterpolationMode = int32_t(nInterpolation);
        // Version 2 kept the SWF fill type (0x10 linear) where version 3 keeps the radial flag.
        m_bRadial = nSchema == 2 ? nByte != 0x10 : nByte != 0;
    }
}

// ---- Preview ----

void CGradient::DrawPreview(QPainter& painter, const QRect& rc) const
{
    const int w = rc.width();
    const int h = rc.height();
    if (w <= 0 || h <= 0)
    {
        return;
    }
    QImage image(w, h, QImage::Format_RGB32);
    const int nHalf = std::max(1, std::min(w, h) / 2);
    const int n = std::max(1, (std::min(w, h) + 3) / 4);
    const double f = m_dFocalPoint + 1.0;
    for (int j = 0; j < h; ++j)
    {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < w; ++i)
        {
            const double t = m_bRadial ? 255.0 * std::hypot(i - f * w / 2.0, j - f * h / 2.0) / nHalf
                                       : (w > 1 ? i * 255.0 / (w - 1) : 0.0);
            const CColor c = ColorAt(t);
            int r = c.m_nRed, g = c.m_nGreen, b = c.m_nBlue;
            if (c.m_nAlpha < 255)
            {
                // Crossing grey diagonals show through translucent parts.
                const int bg = (i % n == j % n || j % n == n - (i % n)) ? 192 : 255;
                const double a = c.m_nAlpha / 255.0;
                auto over = [a, bg](int v) { return std::min(255, int((1.0 - a) * bg + a * v + 0.5)); };
                r = over(r);
                g = over(g);
                b = over(b);
            }
            pRow[i] = qRgb(r, g, b);
        }
    }
    const bool bSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rc, image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
}
