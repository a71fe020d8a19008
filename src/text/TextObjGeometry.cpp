// The text box: conversions between lines and heights, the sizes the stage shows (scaled by the
// object's matrix), the three handles of the text tool (first-line indent, hanging indent, right
// margin), resizing by a matrix and the pixel alignment rule.
#include <cfloat>
#include <climits>
#include <cmath>

#include "foundation/Numeric.h"
#include "foundation/ScopedFlag.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// A field has a gutter of 2 pixels on each side.
constexpr int kGutter = 80;
// Half the side of the square a handle is grabbed in (twips of the space the point is given in).
constexpr int kHandleReach = 60;

// Keeps the box height and the box lines from re-entering each other while one derives the other.
bool s_bBoxHeightGuard = false;

} // namespace

// ---- Metrics ----

CTextObj::SLineMetrics CTextObj::GetFirstFontMetrics() const
{
    const auto [b, e] = GetSelectionRange(true);
    double dSpacing = GetLineSpacingInRange(b, e);
    if (dSpacing == DBL_MAX)
    {
        dSpacing = m_aParagraphLineSpacing.empty() ? 0.0 : m_aParagraphLineSpacing[0];
    }
    return FirstFontMetricsWith(dSpacing);
}

CTextObj::SLineMetrics CTextObj::FirstFontMetricsWith(double dSpacing) const
{
    SLineMetrics m;
    CGlyphCache* pCache = GetRunCache(0);
    if (!pCache || !pCache->IsUsable())
    {
        return m;
    }
    m.dSize = m_aFontStyles[0].m_nSize;
    m.dAscent = pCache->GetAscent();
    m.dDescent = pCache->GetDescent();
    m.dLeading = pCache->GetLeading();
    m.dSpacing = dSpacing;
    if (UsesDeviceFonts())
    {
        // A device font's lines are as tall as the screen's text metrics at the text's size.
        const SPixelMetrics px = pCache->GetPixelMetrics(m_aFontStyles[0].m_nSize);
        m.nPixelHeight = px.Height();
        m.nPixelLeading = px.nLeading;
    }
    return m;
}

std::pair<double, double> CTextObj::GetRunLineMetrics(int nRun, bool bWithSpacing, double dSpacing) const
{
    const CGlyphCache* pCache = GetRunCache(nRun);
    if (!pCache || !pCache->IsUsable())
    {
        return {0.0, 0.0};
    }
    return LineMetricsOf(pCache, m_aFontStyles[size_t(nRun)].m_nSize, bWithSpacing, dSpacing);
}

std::pair<double, double> CTextObj::LineMetricsOf(const CGlyphCache* pCache, double dSize, bool bWithSpacing,
                                                  double dSpacing)
{
    if (!pCache)
    {
        return {0.0, 0.0};
    }
    const double e = dSize * 20 / 1024;
    const double dAbove = bWithSpacing
                              ? (pCache->GetAscent() + pCache->GetLeading()) * e + dSize * dSpacing * 20 / 100
                              : pCache->GetAscent() * e;
    return {dAbove, pCache->GetDescent() * e};
}

// ---- Lines and heights ----

double CTextObj::HeightOfLines(int nLines, const SLineMetrics& m) const
{
    if (nLines < 1)
    {
        return 0;
    }
    const double s = m.dSize, sp = m.dSpacing;
    if (UsesDeviceFonts())
    {
        // A device font is measured in whole pixels at the text's size.
        const double dHeight = m.nPixelHeight, dLeading = m.nPixelLeading;
        return std::max(0, RoundToInt(((nLines - 1) * (s * sp / 100 + dLeading) + nLines * dHeight) * 20));
    }
    // A field line is as players measure it: ascent and descent each cut to whole twips, the gaps
    // rounded.
    // Summed as doubles: a damaged file's font size or metrics may be huge.
    const double dGap = double(RoundToInt(sp * s * 20 / 100)) + RoundToInt(s * 20 / 1024 * m.dLeading);
    const double dLine =
        double(TruncToInt(s * m.dDescent * 20 / 1024)) + TruncToInt(s * m.dAscent * 20 / 1024);
    return std::max(0.0, (nLines - 1) * dGap + nLines * dLine);
}

int CTextObj::HeightForLines(int nLines) const
{
    if (nLines < 1)
    {
        return 0;
    }
    const int h = TruncToInt(HeightOfLines(nLines, GetFirstFontMetrics()));
    return NeedsTextField() ? AddClampedToInt(h, kGutter) : h;
}

int CTextObj::LinesForHeight(int nTwips) const
{
    const SLineMetrics m = GetFirstFontMetrics();
    const double s = m.dSize, sp = m.dSpacing;
    const double t = NeedsTextField() ? double(nTwips) - kGutter : double(nTwips);
    double dLines = 0;
    if (UsesDeviceFonts())
    {
        const double dHeight = m.nPixelHeight, dLeading = m.nPixelLeading;
        const double dPitch = (s * sp / 100 + dHeight + dLeading) * 20;
        if (dPitch > 0)
        {
            dLines = (s * sp * 20 / 100 + dLeading * 20 + t) / dPitch;
        }
    }
    else
    {
        const double dGap = double(RoundToInt(sp * s * 20 / 100)) + RoundToInt(s * 20 / 1024 * m.dLeading);
        const double dLine =
            double(TruncToInt(s * m.dDescent * 20 / 1024)) + TruncToInt(s * m.dAscent * 20 / 1024);
        if (dGap + dLine > 0)
        {
            dLines = (dGap + t) / (dGap + dLine);
        }
    }
    const int n = RoundToInt(dLines);
    return n < 2 ? 1 : n;
}

double CTextObj::GetLineHeightTwips() const
{
    return HeightForLines(1) - (NeedsTextField() ? kGutter : 0);
}

int CTextObj::GetLineCount(bool bRelayout)
{
    if (bRelayout || IsLayoutDirty() || m_aLineStarts.empty())
    {
        UpdateLayout();
    }
    return GetLineCount();
}

void CTextObj::SetBoxHeight(int nPixels, bool bForce)
{
    if (nPixels == m_nBoxHeight && !bForce)
    {
        return;
    }
    m_nBoxHeight = nPixels;
    SetLayoutDirty();
    const int nLines = LinesForHeight(nPixels * 20);
    if (!s_bBoxHeightGuard)
    {
        const CScopedFlag guard(s_bBoxHeightGuard);
        SetBoxLines(nLines, false);
    }
}

void CTextObj::SetBoxLines(int nLines, bool bForce)
{
    if (nLines == m_nBoxLines && !bForce)
    {
        return;
    }
    m_nBoxLines = nLines;
    SetLayoutDirty();
    if (s_bBoxHeightGuard)
    {
        return;
    }
    s_bBoxHeightGuard = true;
    const int nHeight = HeightForLines(nLines) / 20;
    if (nHeight != m_nBoxHeight)
    {
        SetBoxHeight(nHeight, false);
        SetBoxLines(LinesForHeight(nHeight * 20), false);
    }
    s_bBoxHeightGuard = false;
}

// ---- Pixel alignment and scaled sizes ----

bool CTextObj::NeedsPixelAlignment() const
{
    if (UsesDeviceFonts())
    {
        return false;
    }
    for (const CFontStyle& run : m_aFontStyles)
    {
        if (run.m_nFontType != FontTypeVector && run.m_nFontType != FontTypeFlashType)
        {
            return true;
        }
    }
    return false;
}

int CTextObj::GetTextDirection() const
{
    return NeedsTextField() ? 0 : m_nDirection;
}

int CTextObj::GetMovieSwfVersion() const
{
    // An automatic version (-1) is at most 6.
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSwfVersion : CMovieSettings().m_nSwfVersion;
}

double CTextObj::GetBoxWidthScaled() const
{
    double w = m_nBoxWidth / 20.0;
    if (NeedsPixelAlignment() && (!NeedsTextField() || GetMovieSwfVersion() <= 6))
    {
        const auto [b, e] = GetSelectionRange(true);
        if (GetAlignmentInRange(b, e) == 1 && m_nTextType != 0)
        {
            w = 2 * RoundToInt((w + 1) / 2) - 1; // a centred field stays an odd number of pixels wide
        }
        else
        {
            w = RoundToInt(w);
        }
    }
    return GetLocalMatrix().GetScales().x * w;
}

void CTextObj::SetBoxWidthScaled(double dPixels)
{
    const double sx = GetLocalMatrix().GetScales().x;
    if (sx != 0)
    {
        SetRightMargin(dPixels / sx);
    }
}

double CTextObj::GetBoxHeightScaled() const
{
    double h = m_nTextType != 0 ? double(m_nBoxHeight) : HeightForLines(m_nBoxLines) / 20.0;
    if (NeedsPixelAlignment())
    {
        h = RoundToInt(h);
    }
    return GetLocalMatrix().GetScales().y * h;
}

void CTextObj::SetBoxHeightScaled(double dPixels, bool bForce)
{
    const double sy = GetLocalMatrix().GetScales().y;
    if (sy != 0)
    {
        SetBoxHeight(RoundToInt(dPixels / sy), bForce);
    }
}

double CTextObj::GetIndentScaled() const
{
    const auto [b, e] = GetSelectionRange(true);
    const int n = GetIndentInRange(b, e);
    if (n == INT_MIN)
    {
        return DBL_MAX;
    }
    return GetLocalMatrix().GetScales().x * (n / 20.0);
}

void CTextObj::SetIndentScaled(double dPixels)
{
    const double sx = GetLocalMatrix().GetScales().x;
    if (sx != 0)
    {
        SetSelectionIndent(dPixels / sx);
    }
}

// ---- Handles ----

CDoublePoint CTextObj::GetHandlePosition(int nHandle)
{
    UpdateLayout();
    const CDoubleRect& rc = m_boxRect;
    if (nHandle < 0 || nHandle > 2)
    {
        return rc.GetCenter();
    }
    const auto [b, e] = GetSelectionRange(true);
    int nIndent = GetIndentInRange(b, e);
    if (nIndent == INT_MIN)
    {
        int p0 = 0, p1 = 0;
        GetParagraphRange(b, e, &p0, &p1);
        nIndent = m_aParagraphIndents[size_t(p0)];
    }
    const double ind = std::max(0, nIndent);
    const double hang = nIndent < 0 ? -double(nIndent) : 0.0;
    const double W = m_nBoxWidth + (NeedsTextField() ? kGutter : 0);
    const double cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    switch (GetTextDirection())
    {
    case 1: // top to bottom, right to left
        return nHandle == 0   ? CDoublePoint(rc.right, rc.top + ind)
               : nHandle == 1 ? CDoublePoint(rc.left, rc.top + hang)
                              : CDoublePoint(cx, rc.top + W);
    case 2: // right to left
        return nHandle == 0   ? CDoublePoint(rc.right - ind, rc.top)
               : nHandle == 1 ? CDoublePoint(rc.right - hang, rc.bottom)
                              : CDoublePoint(rc.right - W, cy);
    case 3: // top to bottom, left to right
        return nHandle == 0   ? CDoublePoint(rc.left, rc.top + ind)
               : nHandle == 1 ? CDoublePoint(rc.right, rc.top + hang)
                              : CDoublePoint(cx, rc.top + W);
    default:
        if (nHandle == 0)
        {
            return CDoublePoint(rc.left + ind, rc.top);
        }
        if (nHandle == 1)
        {
            return CDoublePoint(rc.left + hang, rc.bottom);
        }
        // The margin of a field that keeps its height sits at its bottom corner, where it also sizes it.
        return CDoublePoint(rc.left + W, m_nTextType != 0 && !m_bAutoSizeHeight ? rc.bottom : cy);
    }
}

int CTextObj::GetHandles(CDoublePoint* pOut, int nCount)
{
    const int n = std::min(nCount, 3);
    for (int i = 0; i < n; ++i)
    {
        pOut[i] = GetHandlePosition(i == 1 && NeedsTextField() ? 0 : i);
    }
    return n;
}

int CTextObj::HitTestHandles(const CDoublePoint& pt, const CMatrix3& toPoint, bool bSkipRightMargin)
{
    const QPoint p = pt.ToPoint();
    CDoublePoint aHandles[3];
    const int n = GetHandles(aHandles, 3);
    for (int i = 0; i < n; ++i)
    {
        if (i == 2 && bSkipRightMargin)
        {
            continue;
        }
        const QPoint h = toPoint.TransformPoint(aHandles[i]).ToPoint();
        if (std::abs(p.x() - h.x()) <= kHandleReach && std::abs(p.y() - h.y()) <= kHandleReach)
        {
            return i;
        }
    }
    return -1;
}

int CTextObj::HitTestHandles(const CDoublePoint& pt)
{
    return HitTestHandles(pt, GetMatrix(), false);
}

void CTextObj::KeepingAnchor(int nCode, const std::function<void()>& change)
{
    if (nCode <= 0)
    {
        nCode = GetReferenceAnchor();
    }
    // The anchor's point of the box (the origin for none), in the parent's space.
    auto anchorInParent = [&]
    {
        UpdateLayout();
        const CDoublePoint p =
            nCode == 0 || m_boxRect.IsUnset() ? CDoublePoint(0, 0) : GetAnchorPointIn(nCode, m_boxRect);
        return GetMatrix().TransformPoint(p);
    };
    const CDoublePoint before = anchorInParent();
    change();
    const CDoublePoint after = anchorInParent();
    CMatrix3 m = GetMatrix();
    m.SetTranslation(m.GetTranslation() + (before - after));
    SetMatrix(m);
    MarkBoundsStale();
}

void CTextObj::DragHandle(int nHandle, double x, double y)
{
    if (nHandle < 0 || nHandle > 2)
    {
        return;
    }
    const int dir = GetTextDirection();
    KeepingAnchor(
        dir == 1 || dir == 2 ? 3 : 1,
        [&]
        {
            SetMarginsEnabled(true);
            UpdateLayout();
            const CDoubleRect rc = m_boxRect;
            const double d = dir == 1 || dir == 3 ? y - rc.top : dir == 2 ? rc.right - x : x - rc.left;
            if (nHandle == 0)
            {
                SetSelectionIndent(d > 0 ? d / 20 : 0.0);
            }
            else if (nHandle == 1)
            {
                SetSelectionIndent(d > 0 ? -(d / 20) : 0.0);
            }
            else
            {
                // Dragged narrower than a line's first character, the box takes the character in
                // rather than the indent giving way.
                m_bResizingBox = true;
                const double w = (NeedsTextField() ? d - kGutter : d) / 20;
                SetRightMargin(w > 0 ? w : 0.0);
                if (m_nTextType != 0 && !m_bAutoSizeHeight)
                {
                    const int h = RoundToInt((y - rc.top) / 20);
                    SetBoxHeight(h < 1 ? 0 : h);
                }
                UpdateLayout();
                m_bResizingBox = false;
            }
        });
}

// ---- Resizing by a matrix ----

void CTextObj::ResizeBox(double sx, double sy)
{
    const double dGutter = NeedsTextField() ? 4.0 : 0.0;
    UpdateLayout();
    const double dHeight = m_boxRect.IsUnset() ? 0.0 : m_boxRect.GetHeight();
    // The tool's matrix already places the scaled box about its transform origin.
    m_bHoldingPlace = true;
    SetRightMargin(std::max(0.0, sx * (m_nBoxWidth / 20.0 + dGutter) - dGutter));
    if (!m_bAutoSizeHeight)
    {
        SetBoxHeight(std::max(0, RoundToInt(sy * dHeight / 20)));
    }
    UpdateLayout();
    m_bHoldingPlace = false;
    MarkBoundsStale();
}

void CTextObj::ApplyMatrixChange(const CMatrix3& from, const CMatrix3& to, int, int, int)
{
    if (!IsFieldText())
    {
        SetMatrix(to);
        return;
    }
    // A box keeps its letters' size: the scale goes into the box.
    const CDoublePoint s0 = from.GetScales(), s1 = to.GetScales();
    if (s0.x == 0 || s0.y == 0)
    {
        return;
    }
    CMatrix3 m = to;
    m.SetScales(s0.x, s0.y);
    SetMatrix(m);
    ResizeBox(s1.x / s0.x, s1.y / s0.y);
}

// ---- Fitting the box after a change of type or margins ----

void CTextObj::FitBoxToContent()
{
    if (!IsFieldText() || m_nBoxWidth > 0)
    {
        return;
    }
    UpdateLayout();
    const double dWidth = m_boxRect.IsUnset() ? 0.0 : m_boxRect.GetWidth() / 20;
    SetRightMargin(std::max(0.0, dWidth - (NeedsTextField() ? 4 : 0)));
    SetLayoutDirty();
}
