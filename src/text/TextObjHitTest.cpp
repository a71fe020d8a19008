// Hit testing of a text on the stage: a static text answers for the ink of its letters, so that a
// click between letters or lines reaches what lies below; a field, and any text while the text tool
// is the current tool, answers for its whole box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "text/GlyphCache.h"
#include "text/TextObj.h"
#include "text/TextToolState.h"

namespace
{
constexpr double kTolerance = 30; // twips
constexpr int kCurveSteps = 8;

double DistanceToSegment(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d2 = dx * dx + dy * dy;
    double t = d2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / d2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The winding number of the polyline's edges around p, and whether an edge passes within the
// tolerance, over one glyph's contours in stage coordinates.
struct SWinding
{
    int nWinding = 0;
    bool bNear = false;

    void Edge(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
    {
        if (DistanceToSegment(p, a, b) <= kTolerance)
        {
            bNear = true;
        }
        if (a.y <= p.y ? b.y > p.y : b.y <= p.y)
        {
            const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (x > p.x)
            {
                nWinding += b.y > a.y ? 1 : -1;
            }
        }
    }
};

bool s_bTextToolCurrent = false;
} // namespace

void SetTextToolCurrent(bool bCurrent)
{
    s_bTextToolCurrent = bCurrent;
}

bool IsTextToolCurrent()
{
    return s_bTextToolCurrent;
}

bool CTextObj::HitTest(int nFlags, const CDoublePoint& pt, bool bTestFill)
{
    if (nFlags != 0 || IsFieldText() || s_bTextToolCurrent || m_aFontStyles.empty())
    {
        return CSymbolObj::HitTest(nFlags, pt, bTestFill);
    }
    return HitTestLetters(pt);
}

bool CTextObj::HitTestLetters(const CDoublePoint& pt)
{
    UpdateLayout();
    const CMatrix3 world = GetWorldMatrix(false);
    std::vector<const STextGlyph*> aGlyphs;
    GetLetterGlyphs(aGlyphs);
    for (const STextGlyph* g : aGlyphs)
    {
        // A glyph's letter begins with its cluster's first character.
        if (m_strText[g->nChar].unicode() <= 32)
        {
            continue;
        }
        const double dScale = g->dEmScale / 20; // outline units to twips
        auto at = [&](double x, double y)
        { return world.TransformPoint(CDoublePoint(g->x + x * dScale, g->y + y * dScale)); };
        SWinding w;
        CDoublePoint start, last;
        bool bOpen = false;
        for (const SGlyphSegment& s : g->pGlyph->aOutline)
        {
            const CDoublePoint end = at(s.x, s.y);
            if (s.nKind == SGlyphSegment::MOVE)
            {
                if (bOpen)
                {
                    w.Edge(pt, last, start);
                }
                start = last = end;
                bOpen = true;
                continue;
            }
            if (s.nKind == SGlyphSegment::CURVE)
            {
                const CDoublePoint c = at(s.cx, s.cy);
                for (int k = 1; k < kCurveSteps; ++k)
                {
                    const double t = double(k) / kCurveSteps, u = 1 - t;
                    const CDoublePoint q(u * u * last.x + 2 * u * t * c.x + t * t * end.x,
                                         u * u * last.y + 2 * u * t * c.y + t * t * end.y);
                    w.Edge(pt, last, q);
                    last = q;
                }
            }
            w.Edge(pt, last, end);
            last = end;
        }
        if (bOpen)
        {
            w.Edge(pt, last, start);
        }
        if (w.nWinding != 0 || w.bNear)
        {
            return true;
        }
    }
    return false;
}
