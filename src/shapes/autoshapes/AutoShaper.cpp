#include "shapes/autoshapes/AutoShaper.h"

#include <cmath>
#include <memory>

#include <QObject>

#include "foundation/Exceptions.h"
#include "foundation/StringTable.h"
#include "shapes/StringIds.h"
#include "shapes/core/ShapeRecords.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

std::vector<const CAutoShaper*>& Registry()
{
    static std::vector<const CAutoShaper*> s_registry;
    return s_registry;
}

// The default parameters of each kind, from the drag's start S and end E (C the centre).
class CShaperImpl : public CAutoShaper
{
public:
    using Defaults = void (*)(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>&,
                              std::vector<int>&);
    CShaperImpl(int nKind, int nCursor, int nIcon, int nButton, unsigned nName, const char16_t* pszType,
                Defaults pfn)
        : CAutoShaper(nKind, nCursor, nIcon, nButton, nName, pszType)
        , m_pfnDefaults(pfn)
    {
    }
    void GetDefaultControlPoints(std::vector<CDoublePoint>& aPoints, std::vector<int>& aTags,
                                 const CDoubleRect& rc) const override
    {
        aPoints.clear();
        aTags.clear();
        m_pfnDefaults(rc.GetTopLeft(), rc.GetBottomRight(), aPoints, aTags);
    }

private:
    Defaults m_pfnDefaults;
};

CDoublePoint QuarterDown(const CDoublePoint& s, const CDoublePoint& e)
{
    return CDoublePoint((s.x + e.x) / 2, (3 * s.y + e.y) / 4);
}

CDoublePoint LightHandle(const CDoublePoint& s, const CDoublePoint& e)
{
    return CDoublePoint((7 * s.x + e.x) / 8, (15 * s.y + e.y) / 16);
}

void OneCorner(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p,
               std::vector<int>& t)
{
    p = {(s * 3.0 + e) / 4.0};
    t = {-2};
}

void OneQuarterDown(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p,
                    std::vector<int>& t)
{
    p = {QuarterDown(s, e)};
    t = {-3};
}

void Star(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p, std::vector<int>& t)
{
    const CDoublePoint c = (s + e) / 2.0;
    const CDoublePoint outer(c.x, s.y);
    // The regular five-pointed star: inner radius 1 / (sin 36 (1/tan 18 + 1/tan 36)), 36 degrees on.
    const double r = 1.0 / (std::sin(kPi / 5) * (1.0 / std::tan(kPi / 10) + 1.0 / std::tan(kPi / 5)));
    const double a = std::atan2(-1.0, 0.0) + kPi / 5;
    const CDoublePoint half = (e - s) / 2.0;
    p = {c, outer, CDoublePoint(c.x + half.x * r * std::cos(a), c.y + half.y * r * std::sin(a))};
    t = {5, -4, -5};
}

void Polygon(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p, std::vector<int>& t)
{
    const CDoublePoint c = (s + e) / 2.0;
    p = {c, CDoublePoint(c.x, s.y)};
    t = {5, -4};
}

void Cube(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p, std::vector<int>& t)
{
    p = {(s * 3.0 + e) / 4.0, (e * 3.0 + s) / 4.0, LightHandle(s, e)};
    t = {-6, -6, -6};
}

void Button(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p, std::vector<int>& t)
{
    const double m = std::min(std::fabs(e.x - s.x), std::fabs(e.y - s.y));
    const double dx = e.x < s.x ? -m / 4 : m / 4;
    const double dy = e.y < s.y ? -m / 8 : m / 8;
    p = {s + CDoublePoint(dx, dy), LightHandle(s, e)};
    t = {-7, -6};
}

void Bevel(const CDoublePoint& s, const CDoublePoint& e, std::vector<CDoublePoint>& p, std::vector<int>& t)
{
    p = {(s * 3.0 + e) / 4.0, LightHandle(s, e)};
    t = {-2, -6};
}

// The ten kinds, constructed in id order at start-up.
struct SShapers
{
    CShaperImpl roundRect{1, 307, 525, 1160, IDS_AUTOSHAPE_ROUNDED_RECT, u"RectRounded", OneCorner};
    CShaperImpl heart{2, 304, 522, 1157, IDS_AUTOSHAPE_HEART, u"Heart", OneQuarterDown};
    CShaperImpl arrow{3, 300, 518, 1153, IDS_AUTOSHAPE_ARROW, u"Arrow", OneQuarterDown};
    CShaperImpl star{4, 308, 526, 1161, IDS_AUTOSHAPE_STAR, u"Star", Star};
    CShaperImpl polygon{5, 306, 524, 1159, IDS_AUTOSHAPE_POLYGON, u"Polygon", Polygon};
    CShaperImpl notchedArrow{6, 305, 523, 1158, IDS_AUTOSHAPE_NOTCHED_ARROW, u"ArrowNotched", OneQuarterDown};
    CShaperImpl cube{7, 303, 521, 1156, IDS_AUTOSHAPE_CUBE, u"Cube", Cube};
    CShaperImpl button{8, 302, 520, 1155, IDS_AUTOSHAPE_ROUNDED_BUTTON, u"ButtonRounded", Button};
    CShaperImpl twoWayArrow{9, 309, 527, 1162, IDS_AUTOSHAPE_TWO_WAY_ARROW, u"ArrowTwoWay", OneCorner};
    CShaperImpl bevel{10, 301, 519, 1154, IDS_AUTOSHAPE_BEVELLED_BUTTON, u"ButtonBevelled", Bevel};
};
const SShapers s_shapers;
} // namespace

CAutoShaper::CAutoShaper(int nKind, int nCursorId, int nIconId, int nButtonId, unsigned nNameId,
                         const char16_t* pszTypeName)
    : m_nKind(nKind)
    , m_nCursorId(nCursorId)
    , m_nIconId(nIconId)
    , m_nButtonId(nButtonId)
    , m_nNameId(nNameId)
    , m_strTypeName(QString::fromUtf16(pszTypeName))
{
    std::vector<const CAutoShaper*>& registry = Registry();
    if (int(registry.size()) < nKind + 1)
    {
        registry.resize(size_t(nKind) + 1, nullptr);
    }
    registry[size_t(nKind)] = this;
}

QObject* CAutoShaper::GetButton(QObject* pDialog) const
{
    if (!pDialog || m_nButtonId == 0)
    {
        return nullptr;
    }
    return pDialog->findChild<QObject*>(QString::number(m_nButtonId));
}

void CAutoShaper::GetDisplayName(QString& str) const
{
    if (m_strDisplayName.isEmpty())
    {
        m_strDisplayName = LoadResString(m_nNameId);
    }
    str = m_strDisplayName;
}

void CAutoShaper::StoreParameters(CShapeRecords& records, const std::vector<CDoublePoint>& aPoints,
                                  const std::vector<int>& aTags, const CDoubleRect& rc) const
{
    if (aPoints.empty() || aTags.size() < aPoints.size())
    {
        throw CInvalidArgException();
    }
    const QPoint tl = rc.GetTopLeft().ToPoint();
    const QPoint br = rc.GetBottomRight().ToPoint();
    records.AddMoveTo(tl.x(), tl.y(), -1);
    records.AddMoveTo(br.x(), br.y(), -1);
    for (size_t i = 0; i < aPoints.size(); ++i)
    {
        const QPoint p = aPoints[i].ToPoint();
        records.AddMoveTo(p.x(), p.y(), aTags[i]);
    }
}

void CAutoShaper::InitParameters(CShapeRecords& records, const CDoubleRect& rc) const
{
    std::vector<CDoublePoint> aPoints;
    std::vector<int> aTags;
    GetDefaultControlPoints(aPoints, aTags, rc);
    StoreParameters(records, aPoints, aTags, rc);
}

const CAutoShaper* GetAutoShaper(int nKind)
{
    const std::vector<const CAutoShaper*>& registry = Registry();
    if (nKind < 0 || nKind >= int(registry.size()))
    {
        throw CInvalidArgException();
    }
    return registry[size_t(nKind)];
}

int GetAutoShaperCount()
{
    return int(Registry().size());
}

int FindAutoShapeKindByButton(int nButtonId)
{
    for (const CAutoShaper* p : Registry())
    {
        if (p && p->GetButtonId() == nButtonId)
        {
            return p->GetKind();
        }
    }
    return 0;
}

int GetAutoShapeIconId(int nKind)
{
    const CAutoShaper* p = nKind > 0 && nKind < GetAutoShaperCount() ? GetAutoShaper(nKind) : nullptr;
    return p ? p->GetIconId() : 651;
}
