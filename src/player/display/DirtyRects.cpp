// Dirty rectangles of the display list: at most four are kept; each new one merges with another when
// their bounding rectangle is smaller than the two apart, and a fourth always forces a merge. Before
// drawing, overlapping rectangles are split so that no pixel is drawn twice.
#include <algorithm>

#include "player/display/DisplayList.h"

bool SDisplayList::AddsToDirty(const SRect& rcIn, SRect* pAdded) const
{
    if (rcIn.IsEmpty())
    {
        return false;
    }
    SRect rc = rcIn;
    if (m_nDrawMode != DRAWMODE_HOST)
    {
        int32_t n = m_bAntiAlias ? 8 : 2;
        rc = SRect::Make(rc.xmin - n, rc.xmax + n, rc.ymin - n, rc.ymax + n);
    }
    // A rectangle inside one already dirty adds nothing: a whole-stage update invalidates every object
    // within the stage's own rectangle. Asked first of the rectangle as it comes (the most common case,
    // once an object's bounds are invalidated every frame), then of its part on the stage.
    auto alreadyDirty = [this](const SRect& r)
    {
        for (int i = 0; i < m_nDirtyCount; ++i)
        {
            const SRect& d = m_aDirty[i];
            if (d.xmin <= r.xmin && r.xmax <= d.xmax && d.ymin <= r.ymin && r.ymax <= d.ymax)
            {
                return true;
            }
        }
        return false;
    };
    if (!rc.IsEmpty() && rc.xmin <= rc.xmax && rc.ymin <= rc.ymax && alreadyDirty(rc))
    {
        return false;
    }
    if (!rc.Overlaps(m_rcDevice))
    {
        return false;
    }
    rc = SRect::Intersect(rc, m_rcDevice);
    if (alreadyDirty(rc))
    {
        return false;
    }
    if (pAdded)
    {
        *pAdded = rc;
    }
    return true;
}

void SDisplayList::InvalidateRect(const SRect& rcIn)
{
    SRect rc;
    if (!AddsToDirty(rcIn, &rc))
    {
        return;
    }
    if (m_nDirtyCount >= 4)
    {
        MergeDirtyRects(true);
    }
    m_aDirty[m_nDirtyCount] = rc;
    m_aDirtyArea[m_nDirtyCount] = rc.Area();
    m_rcDirtyBounds.Union(rc);
    ++m_nDirtyCount;
    MergeDirtyRects(m_nDirtyCount == 4);
}

bool SDisplayList::MergeDirtyRects(bool bForce)
{
    if (m_nDirtyCount < 2)
    {
        return false;
    }
    int nBestI = -1, nBestJ = -1;
    int64_t nBestCost = 0;
    for (int i = 0; i < m_nDirtyCount; ++i)
    {
        for (int j = i + 1; j < m_nDirtyCount; ++j)
        {
            SRect u = m_aDirty[i];
            u.Union(m_aDirty[j]);
            int64_t nCost = u.Area() - m_aDirtyArea[i] - m_aDirtyArea[j];
            if ((bForce || nCost < 0) && (nBestI < 0 || nCost < nBestCost))
            {
                nBestI = i;
                nBestJ = j;
                nBestCost = nCost;
            }
        }
    }
    if (nBestI < 0)
    {
        return false;
    }
    m_aDirty[nBestI].Union(m_aDirty[nBestJ]);
    m_aDirtyArea[nBestI] = m_aDirty[nBestI].Area();
    for (int k = nBestJ; k + 1 < m_nDirtyCount; ++k)
    {
        m_aDirty[k] = m_aDirty[k + 1];
        m_aDirtyArea[k] = m_aDirtyArea[k + 1];
    }
    --m_nDirtyCount;
    return true;
}

void SplitOverlappingRects(SRect& a, SRect& b)
{
    const SRect& hi = a.ymin <= b.ymin ? a : b; // starts higher
    const SRect& lo = a.ymin <= b.ymin ? b : a;
    const SRect& endsLow = a.ymax >= b.ymax ? a : b;
    const SRect& endsHigh = a.ymax >= b.ymax ? b : a;
    SRect top = SRect::Make(hi.xmin, hi.xmax, hi.ymin, lo.ymin);
    SRect bottom = SRect::Make(endsLow.xmin, endsLow.xmax, endsHigh.ymax, endsLow.ymax);
    SRect middle = SRect::Make(std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), lo.ymin, endsHigh.ymax);
    auto saving = [](const SRect& p, const SRect& q)
    {
        SRect u = p;
        u.Union(q);
        return p.Area() + q.Area() - u.Area();
    };
    SRect topMiddle = top, middleBottom = middle;
    topMiddle.Union(middle);
    middleBottom.Union(bottom);
    if (saving(top, middle) > saving(middle, bottom))
    {
        a = topMiddle;
        b = bottom;
    }
    else
    {
        a = top;
        b = middleBottom;
    }
    a.Normalize();
    b.Normalize();
}

void SDisplayList::NormalizeDirtyRects()
{
    while (MergeDirtyRects(false))
    {
    }
    auto strictOverlap = [](const SRect& p, const SRect& q)
    {
        return !p.IsEmpty() && !q.IsEmpty() && p.xmin < q.xmax && q.xmin < p.xmax && p.ymin < q.ymax &&
               q.ymin < p.ymax;
    };
    for (int i = 0; i < m_nDirtyCount; ++i)
    {
        for (int j = i + 1; j < m_nDirtyCount; ++j)
        {
            if (strictOverlap(m_aDirty[i], m_aDirty[j]))
            {
                SplitOverlappingRects(m_aDirty[i], m_aDirty[j]);
            }
        }
    }
    // Splitting can leave an empty band; drop it.
    int n = 0;
    for (int i = 0; i < m_nDirtyCount; ++i)
    {
        if (!m_aDirty[i].IsEmpty() && m_aDirty[i].Area() > 0)
        {
            m_aDirty[n] = m_aDirty[i];
            m_aDirtyArea[n++] = m_aDirty[i].Area();
        }
    }
    m_nDirtyCount = n;
}

void SDisplayList::ResetDirtyRects()
{
    m_rcScreenUpdate.SetEmpty();
    m_rcDirtyBounds.SetEmpty();
    m_nDirtyCount = 0;
}
