#include "ui/framework/docking/DockingPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kLayoutReferenceId = 12320;
bool s_bBatch = false;
std::vector<XDockingPanel*> s_aQueue;

int FieldDelta(int nField, int nNear, int nFar, int nOld, int nNew, int nDesign)
{
    auto scaled = [&](int v)
    {
        if (nOld == 0 || nDesign == 0)
        {
            return 0;
        }
        return MulDivRound(MulDivRound(v, nDesign, nOld), nNew, nDesign) - v;
    };
    switch (nField)
    {
    case 1:
        return scaled(nNear);
    case 2:
        return scaled(nFar);
    case 3:
        return scaled((nNear + nFar + 1) / 2);
    case 4:
        return nNew - nOld;
    default:
        return 0;
    }
}
} // namespace

int MulDivRound(int a, int b, int c)
{
    if (c == 0)
    {
        return -1;
    }
    const long long n = static_cast<long long>(a) * b;
    const long long q = (std::llabs(n) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>((n < 0) != (c < 0) ? -q : q);
}

QRect ApplyAnchorFlags(int nFlags, const QRect& rc, QSize szOld, QSize szNew, QSize szDesign)
{
    // Edges as the old window rectangles held them: right and bottom exclusive.
    int l = rc.left(), r = rc.left() + rc.width(), t = rc.top(), b = rc.top() + rc.height();
    const int dl = FieldDelta(nFlags & 7, l, r, szOld.width(), szNew.width(), szDesign.width());
    const int dr = FieldDelta((nFlags >> 3) & 7, l, r, szOld.width(), szNew.width(), szDesign.width());
    const int dt = FieldDelta((nFlags >> 6) & 7, t, b, szOld.height(), szNew.height(), szDesign.height());
    const int db = FieldDelta((nFlags >> 9) & 7, t, b, szOld.height(), szNew.height(), szDesign.height());
    l += dl;
    r += dr;
    t += dt;
    b += db;
    return QRect(l, t, r - l, b - t);
}

int DefaultAnchorFlags(const QRect& rc, const QRect& rcRef, bool bIcon)
{
    const int rl = rc.left(), rr = rc.left() + rc.width(), rt = rc.top(), rb = rc.top() + rc.height();
    const int ul = rcRef.left(), ur = rcRef.left() + rcRef.width(), ut = rcRef.top(),
              ub = rcRef.top() + rcRef.height();
    int nFlags;
    if (rcRef.isEmpty() || rb <= ut)
    {
        nFlags = ANCHOR_STRETCH_H;
    }
    else if (rt >= ub)
    {
        nFlags = ANCHOR_STRETCH_H_DOWN;
    }
    else if (rr <= ul)
    {
        nFlags = ANCHOR_CENTRE_V;
    }
    else if (rl >= ur)
    {
        nFlags = ANCHOR_RIGHT_CENTRE_V;
    }
    else
    {
        int nVertical;
        if (rt > ut)
        {
            nVertical = rb > ub ? 2304 : 1088;
        }
        else if (rb >= ub)
        {
            nVertical = 2048;
        }
        else if (rt < ut)
        {
            nVertical = 0;
        }
        else
        {
            nVertical = 1088;
        }
        const int nHorizontal = (ul < rl && rr < ur) ? 17 : 32;
        nFlags = nVertical | nHorizontal;
    }
    if (bIcon)
    {
        const int nH = nFlags & 63, nV = nFlags & ~63;
        if (nH == 17 && nV != 1088)
        {
            nFlags = nV | 3 | (3 << 3);
        }
        else if (nV == 1088 && nH != 17)
        {
            nFlags = nH | (3 << 6) | (3 << 9);
        }
    }
    return nFlags;
}

void XDockingPanel::OnSizeChanged(int nWidth, int nHeight)
{
    if (s_bBatch)
    {
        if (std::find(s_aQueue.begin(), s_aQueue.end(), this) == s_aQueue.end())
        {
            s_aQueue.push_back(this);
        }
        return;
    }
    m_szPrevious = m_szCurrent;
    m_szCurrent = QSize(nWidth, nHeight);
    if (m_szDesign.width() == 0 || m_szDesign.height() == 0 || m_szMinimum.width() == 0 ||
        m_szMinimum.height() == 0)
    {
        m_szDesign = m_szMinimum = m_szCurrent;
        const QSize szDesignPct = GetDesignPercent(), szMinPct = GetMinimumPercent();
        if (szDesignPct.width() != 100)
        {
            m_szDesign.setWidth(m_szDesign.width() * szDesignPct.width() / 100);
        }
        if (szDesignPct.height() != 100)
        {
            m_szDesign.setHeight(m_szDesign.height() * szDesignPct.height() / 100);
        }
        if (szMinPct.width() != 100)
        {
            m_szMinimum.setWidth(m_szMinimum.width() * szMinPct.width() / 100);
        }
        if (szMinPct.height() != 100)
        {
            m_szMinimum.setHeight(m_szMinimum.height() * szMinPct.height() / 100);
        }
    }
    m_szCurrent = m_szCurrent.expandedTo(m_szMinimum);
    if (WantsLayout())
    {
        RepositionChildren();
    }
}

int XDockingPanel::GetAnchorFlags(QWidget* pChild, const QRect& rc, const QRect& rcRef)
{
    // A picture label stands for the old icon statics: it keeps its size and follows its centre.
    auto* pLabel = qobject_cast<QLabel*>(pChild);
    const bool bIcon = pLabel && !pLabel->pixmap().isNull();
    return DefaultAnchorFlags(rc, rcRef, bIcon);
}

bool XDockingPanel::IsLayoutReference(QWidget* pChild) const
{
    return GetControlId(pChild) == kLayoutReferenceId;
}

void XDockingPanel::RepositionChildren()
{
    QWidget* pWnd = GetLayoutWindow();
    const QRect rcPrev = GetPreviousRect(), rcCur = GetCurrentRect();
    if (!pWnd || rcPrev.isEmpty() || rcCur.isEmpty() || rcPrev == rcCur)
    {
        return;
    }
    LayoutChildren(rcPrev, rcCur, GetDesignRect());
    pWnd->update();
}

void XDockingPanel::LayoutChildren(const QRect& rcOld, const QRect& rcNew, const QRect& rcDesign)
{
    QWidget* pWnd = GetLayoutWindow();
    ++m_nLayouts;
    // A window laid out by a Qt layout needs no help.
    if (!pWnd || pWnd->layout())
    {
        return;
    }
    const QList<QWidget*> aChildren = pWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QRect rcRef;
    for (QWidget* p : aChildren)
    {
        if (IsLayoutReference(p))
        {
            rcRef = rcRef.united(p->geometry());
        }
    }
    for (QWidget* p : aChildren)
    {
        if (p->isWindow())
        {
            continue;
        }
        const QRect rc = p->geometry();
        const QRect rcMoved =
            ApplyAnchorFlags(GetAnchorFlags(p, rc, rcRef), rc, rcOld.size(), rcNew.size(), rcDesign.size());
        if (rcMoved != rc)
        {
            p->setGeometry(rcMoved);
        }
    }
}

void XDockingPanel::SetLayoutBatch(bool bOn)
{
    if (bOn == s_bBatch)
    {
        return;
    }
    s_bBatch = bOn;
    if (bOn)
    {
        return;
    }
    const std::vector<XDockingPanel*> aQueue = std::move(s_aQueue);
    s_aQueue.clear();
    for (XDockingPanel* p : aQueue)
    {
        // A panel destroyed while queued has left the registry.
        bool bLive = false;
        for (XDockingCommonBase* q = GetFirst(); q && !bLive; q = q->GetNext())
        {
            bLive = q == p;
        }
        if (!bLive)
        {
            continue;
        }
        if (QWidget* pWnd = p->GetLayoutWindow())
        {
            p->OnSizeChanged(pWnd->width(), pWnd->height());
        }
    }
}

bool XDockingPanel::IsLayoutBatch()
{
    return s_bBatch;
}

void XDockingPanel::QueueAllPanels()
{
    if (!s_bBatch)
    {
        return;
    }
    for (XDockingCommonBase* q = GetFirst(); q; q = q->GetNext())
    {
        if (auto* p = dynamic_cast<XDockingPanel*>(q); p && p->GetLayoutWindow())
        {
            if (std::find(s_aQueue.begin(), s_aQueue.end(), p) == s_aQueue.end())
            {
                s_aQueue.push_back(p);
            }
        }
    }
}
