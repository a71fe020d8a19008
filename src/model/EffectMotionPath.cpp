// The motion path of an effect: the Bezier curve its object's reference point travels, the
// conversions between path types, smoothing at keyframes and the hit test of the keyframe tool.

#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"
#include "model/EffectObj.h"
#include "model/KeyframeTangents.h"

namespace
{
CDoublePoint Scaled(const CDoublePoint& p, double f)
{
    return CDoublePoint(p.x * f, p.y * f);
}

double Dot(const CDoublePoint& a, const CDoublePoint& b)
{
    return a.x * b.x + a.y * b.y;
}

// The reference point under the start (bEnd false) or end placement of an effect's states resolved
// against the placement in force.
CDoublePoint ReferenceOf(const CEffectObj& effect, const SEffectContext& ctx, const CMatrix3& current,
                         bool bEnd)
{
    SEffectState start;
    SEffectState end;
    effect.SetupStates(ctx, start, end);
    const SEffectTransformStates s = ComputeEffectTransformStates(start, end, current, ctx.m_ptReference);
    return bEnd ? ReferencePointAt(s.m_ptEnd, s.m_ptEndScales, s.m_ptEndAngles, ctx.m_ptReference)
                : ReferencePointAt(s.m_ptStart, s.m_ptStartScales, s.m_ptStartAngles, ctx.m_ptReference);
}

// A handle's projection onto the chord is kept no longer than the chord over the number of controls.
void LimitHandle(CDoublePoint& t, const CDoublePoint& chord, int nControls)
{
    const double dChord2 = Dot(chord, chord);
    if (nControls <= 0 || IsWithinTolerance(dChord2))
    {
        return;
    }
    const double r = Dot(t, chord) * nControls / dChord2;
    if (r > 1.0)
    {
        t = Scaled(t, 1.0 / r);
    }
}
} // namespace

CDoublePointArray CEffectObj::BuildMotionPath(const SEffectContext& ctx, const SEffectTransformStates& s,
                                              CDoublePoint* pT0, CDoublePoint* pT1) const
{
    CDoublePointArray path;
    BuildMotionPathInto(path, ctx, s, pT0, pT1);
    return path;
}

void CEffectObj::BuildMotionPathInto(CDoublePointArray& path, const SEffectContext& ctx,
                                     const SEffectTransformStates& s, CDoublePoint* pT0,
                                     CDoublePoint* pT1) const
{
    const CDoublePoint& r = ctx.m_ptReference;
    const CDoublePoint p0 = ReferencePointAt(s.m_ptStart, s.m_ptStartScales, s.m_ptStartAngles, r);
    const CDoublePoint p3 = ReferencePointAt(s.m_ptEnd, s.m_ptEndScales, s.m_ptEndAngles, r);
    m_ptMotionStart = p0;
    m_ptMotionEnd = p3;
    path.RemoveAll();
    path.Reserve(4); // a cubic at most: the path is built without growing
    path.Add(p0);
    if (m_nMotionPathType >= 0)
    {
        if (m_nMotionPathType >= 1)
        {
            path.Add(p0 + m_ptStartControl);
        }
        if (m_nMotionPathType >= 2)
        {
            path.Add(p3 + m_ptEndControl);
        }
        path.Add(p3);
        if (pT0)
        {
            *pT0 = path.At(1) - path.At(0);
        }
        if (pT1)
        {
            *pT1 = path.At(path.GetSize() - 1) - path.At(path.GetSize() - 2);
        }
        return;
    }

    // The automatic path bends so that the tangents at the keyframes follow the neighbours' motion.
    CDoublePoint b = p0;
    CDoublePoint e = p3;
    const CEffectObj* v = ctx.m_pPrevious;
    const CEffectObj* n = ctx.m_pNext;
    if (p0 != p3 && ctx.m_bHasTarget)
    {
        if (v && v->m_nKeyframeSmoothing > 0)
        {
            CDoublePoint ptPrev = ReferenceOf(*v, ctx, ctx.m_previousStartMatrix, false);
            const CDoublePoint ptPrevEnd = ctx.m_matrix.TransformPoint(r);
            if (!m_bContinueFromPrevious && ptPrevEnd != p0)
            {
                ptPrev = ptPrevEnd;
            }
            if (v->m_nMotionPathType >= 0 && m_bContinueFromPrevious)
            {
                b = p0 - (v->m_nMotionPathType == 2 ? v->m_ptEndControl : v->m_ptStartControl);
            }
            else
            {
                b = p0 + Scaled(p3 - ptPrev, 0.25);
            }
        }
        if (n && m_nKeyframeSmoothing > 0)
        {
            CMatrix3 m1;
            m1.SetComponents(s.m_ptEnd.x, s.m_ptEnd.y, s.m_ptEndScales.x, s.m_ptEndScales.y,
                             s.m_ptEndAngles.x, s.m_ptEndAngles.y);
            CDoublePoint ptNext = ReferenceOf(*n, ctx, m1, true);
            const CDoublePoint ptNextStart = ReferenceOf(*n, ctx, m1, false);
            if (!n->m_bContinueFromPrevious && ptNextStart != p3)
            {
                ptNext = ptNextStart;
            }
            e = p3 - Scaled(ptNext - p0, 0.25);
        }
    }
    // The controls between the ends are worked out first and the path made once from them, rather
    // than made, emptied and made again when it is raised to a cubic.
    CDoublePoint aControl[2];
    int nControls = 0;
    if (b != p0)
    {
        aControl[nControls++] = b;
    }
    if (e != p3)
    {
        aControl[nControls++] = e;
    }
    const bool bSmooth = (v && v->m_nKeyframeSmoothing > 0) || m_nKeyframeSmoothing > 0;
    if (nControls < 2 && bSmooth)
    {
        // Raised to a cubic: a line gets controls at its thirds, a quadratic its exact cubic form.
        const CDoublePoint q = nControls == 1 ? aControl[0] : Scaled(p0 + p3, 0.5);
        aControl[0] = Scaled(p0 + Scaled(q, 2.0), 1.0 / 3.0);
        aControl[1] = Scaled(Scaled(q, 2.0) + p3, 1.0 / 3.0);
        nControls = 2;
    }
    CDoublePoint t0 = (nControls > 0 ? aControl[0] : p3) - p0;
    CDoublePoint t1 = p3 - (nControls > 0 ? aControl[nControls - 1] : p0);
    const CDoublePoint chord = p3 - p0;
    LimitHandle(t0, chord, nControls);
    LimitHandle(t1, chord, nControls);
    if (nControls > 0)
    {
        // One control takes the end's handle last, as it is the last before the end.
        aControl[0] = p0 + t0;
        aControl[nControls - 1] = p3 - t1;
    }
    for (int i = 0; i < nControls; ++i)
    {
        path.Add(aControl[i]);
    }
    path.Add(p3);
    if (p0 != p3)
    {
        m_nAutoControlCount = nControls;
        m_ptAutoStartControl = nControls >= 1 ? t0 : CDoublePoint(0, 0);
        m_ptAutoEndControl = nControls >= 2 ? Scaled(t1, -1.0) : CDoublePoint(0, 0);
    }
    if (pT0)
    {
        *pT0 = t0;
    }
    if (pT1)
    {
        *pT1 = t1;
    }
}

CDoublePointArray CEffectObj::GetBuiltSegment() const
{
    const bool bExplicit = m_nMotionPathType >= 0;
    // An automatic path whose ends meet keeps the controls of an earlier build: it is a point.
    const int nControls = bExplicit                          ? std::min(m_nMotionPathType, 2)
                          : m_ptMotionStart != m_ptMotionEnd ? std::clamp(m_nAutoControlCount, 0, 2)
                                                             : 0;
    CDoublePointArray a;
    a.Add(m_ptMotionStart);
    if (nControls >= 1)
    {
        a.Add(m_ptMotionStart + (bExplicit ? m_ptStartControl : m_ptAutoStartControl));
    }
    if (nControls >= 2)
    {
        a.Add(m_ptMotionEnd + (bExplicit ? m_ptEndControl : m_ptAutoEndControl));
    }
    a.Add(m_ptMotionEnd);
    return a;
}

void CEffectObj::SetMotionPathKind(int nType)
{
    const CDoublePoint p0 = m_ptMotionStart;
    const CDoublePoint p3 = m_ptMotionEnd;
    // The kind the stored controls describe. An automatic path (older movies) first takes the controls
    // its last build derived, so the conversion starts from the curve shown rather than from controls
    // it never used; builds keep those only when the ends differ, and a path whose ends met is straight.
    // Smoothing is dropped as for any change of kind.
    const int nFrom = m_nMotionPathType;
    int nShape = nFrom;
    if (nFrom < 0 && nType >= 0 && nType <= 2)
    {
        const bool bBent = p0 != p3 && m_nAutoControlCount > 0;
        nShape = bBent ? std::min(m_nAutoControlCount, 2) : 0;
        m_ptStartControl = bBent ? m_ptAutoStartControl : CDoublePoint(0, 0);
        m_ptEndControl = nShape == 2 ? m_ptAutoEndControl : CDoublePoint(0, 0);
    }
    auto dropSmoothing = [this]()
    {
        m_nKeyframeSmoothing = 0;
        // The keyframe at this effect's start belongs to the effect before it.
        if (CBrivoObj* pList = GetParent())
        {
            CEffectObj* pPrevious = nullptr;
            for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
            {
                auto* p = DynamicDowncast<CEffectObj>(pList->GetChildren().GetNext(pos));
                if (p == this)
                {
                    break;
                }
                pPrevious = p ? p : pPrevious;
            }
            if (pPrevious)
            {
                pPrevious->m_nKeyframeSmoothing = 0;
            }
        }
    };
    switch (nType)
    {
    case 0:
        if (nFrom != 0)
        {
            dropSmoothing();
            m_nMotionPathType = 0;
        }
        break;
    case 1:
        if (nFrom == 1)
        {
            break;
        }
        dropSmoothing();
        // From a straight path the control sits at the middle; from a cubic, the quadratic closest
        // to it.
        if (nShape != 1)
        {
            m_ptStartControl =
                nShape == 0
                    ? Scaled(p3 - p0, 0.5)
                    : Scaled(Scaled(p3 - p0, 2.0) + Scaled(m_ptStartControl + m_ptEndControl, 3.0), 0.25);
        }
        m_nMotionPathType = 1;
        break;
    case 2:
        if (nFrom == 2)
        {
            break;
        }
        if (nShape == 0)
        {
            m_ptStartControl = Scaled(p3 - p0, 1.0 / 3.0);
            m_ptEndControl = Scaled(p0 - p3, 1.0 / 3.0);
        }
        else if (nShape != 2)
        {
            // The exact cubic of the quadratic with control q.
            const CDoublePoint q = p0 + m_ptStartControl;
            m_ptEndControl = Scaled(Scaled(q, 2.0) + p3, 1.0 / 3.0) - p3;
            m_ptStartControl = Scaled(p0 + Scaled(q, 2.0), 1.0 / 3.0) - p0;
        }
        m_nMotionPathType = 2;
        break;
    default:
        break;
    }
}

void AlignKeyframeTangents(int nMode, CDoublePoint& arriving, CDoublePoint& leaving)
{
    const double l1 = arriving.GetLength();
    const double l2 = leaving.GetLength();
    const CDoublePoint d = leaving - arriving;
    const double a = std::atan2(d.y, d.x);
    const CDoublePoint u(std::cos(a), std::sin(a));
    arriving = Scaled(u, -(nMode == 2 ? (l1 + l2) / 2.0 : l1));
    leaving = Scaled(u, nMode == 2 ? (l1 + l2) / 2.0 : l2);
}

int CEffectObj::SetSmoothAtKeyframe(int nMode, CEffectObj* pNext)
{
    if (nMode > 0 && pNext)
    {
        SetMotionPathKind(2);
        pNext->SetMotionPathKind(2);
        AlignKeyframeTangents(nMode, m_ptEndControl, pNext->m_ptStartControl);
    }
    else if (nMode > 0)
    {
        nMode = 0;
    }
    m_nKeyframeSmoothing = nMode;
    return nMode;
}

namespace
{
void SetPositionFromPoint(SEffectState& s, const CDoublePoint& pt, bool bOnlyAbsolute)
{
    if (!bOnlyAbsolute || (s.m_nPositionMode & SEffectState::MODE_ABSOLUTE_X))
    {
        s.m_nPositionMode =
            (s.m_nPositionMode & ~(SEffectState::MODE_ADD_X | SEffectState::MODE_SUBTRACT_X)) |
            SEffectState::MODE_ABSOLUTE_X;
        s.m_ptPosition.x = pt.x / 20.0;
    }
    if (!bOnlyAbsolute || (s.m_nPositionMode & SEffectState::MODE_ABSOLUTE_Y))
    {
        s.m_nPositionMode =
            (s.m_nPositionMode & ~(SEffectState::MODE_ADD_Y | SEffectState::MODE_SUBTRACT_Y)) |
            SEffectState::MODE_ABSOLUTE_Y;
        s.m_ptPosition.y = pt.y / 20.0;
    }
    s.m_ptPosition.x = RoundToInt(s.m_ptPosition.x * 20.0) / 20.0;
    s.m_ptPosition.y = RoundToInt(s.m_ptPosition.y * 20.0) / 20.0;
}
} // namespace

void CEffectObj::SetEndPositionFromPoint(const CDoublePoint& pt, bool bOnlyAbsolute)
{
    SetPositionFromPoint(SeparateEnd(), pt, bOnlyAbsolute);
    if (IsSingleFrame() || m_bContinueFromPrevious || IsFrameMapping())
    {
        m_start.Clear();
    }
    ShareEndIfSame();
}

void CEffectObj::SetStartPositionFromPoint(const CDoublePoint& pt, bool bOnlyAbsolute)
{
    if (IsSingleFrame() || m_bContinueFromPrevious || IsFrameMapping())
    {
        DropOwnStartPlacement();
        return;
    }
    SeparateEnd();
    SetPositionFromPoint(m_start, pt, bOnlyAbsolute);
    ShareEndIfSame();
}

int CEffectObj::HitTestMotionPath(const CDoublePoint& ptMouse, const CMatrix3& view, double& t,
                                  double dTolerance, int nKind) const
{
    auto onScreen = [&view](const CDoublePoint& p)
    {
        const CDoublePoint q = view.TransformPoint(p);
        return CDoublePoint(RoundToInt(q.x), RoundToInt(q.y));
    };
    // A point's one-pixel square, grown by the tolerance.
    auto hits = [&](const CDoublePoint& p)
    {
        const CDoublePoint q = onScreen(p);
        return ptMouse.x >= q.x - dTolerance && ptMouse.x <= q.x + 1 + dTolerance &&
               ptMouse.y >= q.y - dTolerance && ptMouse.y <= q.y + 1 + dTolerance;
    };
    const bool bExplicit = m_nMotionPathType >= 0;
    const int nControls = bExplicit ? std::max(m_nMotionPathType, 0) : std::max(m_nAutoControlCount, 0);
    const CDoublePoint c1 = m_ptMotionStart + (bExplicit ? m_ptStartControl : m_ptAutoStartControl);
    const CDoublePoint c2 = m_ptMotionEnd + (bExplicit ? m_ptEndControl : m_ptAutoEndControl);
    if (nKind != 2 && hits(m_ptMotionEnd))
    {
        t = 1.0;
        return 0;
    }
    if (nKind == 1 && hits(m_ptMotionStart))
    {
        t = 0.0;
        return 0;
    }
    if (nKind != 3)
    {
        if (nControls >= 2 && hits(c2))
        {
            return 2;
        }
        if (nControls >= 1 && hits(c1))
        {
            return 1;
        }
    }
    if (nKind == 2 && hits(m_ptMotionEnd))
    {
        t = 1.0;
        return 0;
    }
    if (hits(m_ptMotionStart))
    {
        return -1;
    }
    CDoublePointArray curve;
    curve.Add(onScreen(m_ptMotionStart));
    if (nControls == 1)
    {
        // One control drawn as its cubic: the handles at two thirds of the way to it.
        const CDoublePoint q = view.TransformPoint(c1);
        const CDoublePoint a = curve.At(0);
        const CDoublePoint d = onScreen(m_ptMotionEnd);
        curve.Add(CDoublePoint((a.x + 2 * q.x) / 3, (a.y + 2 * q.y) / 3));
        curve.Add(CDoublePoint((2 * q.x + d.x) / 3, (2 * q.y + d.y) / 3));
    }
    else if (nControls >= 2)
    {
        curve.Add(view.TransformPoint(c1));
        curve.Add(view.TransformPoint(c2));
    }
    curve.Add(onScreen(m_ptMotionEnd));
    double dT = 0.0;
    const double d2 = curve.FindNearestPoint(ptMouse, &dT, nullptr);
    if (d2 >= 0.0 && d2 <= dTolerance * dTolerance)
    {
        t = dT;
        return -2;
    }
    return -1;
}
