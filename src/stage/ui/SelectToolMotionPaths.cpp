// Motion paths on the stage while it previews a frame: the selection tool draws the path of each
// selected object with a mark at each keyframe, finds the marks and tangent handles under the pointer,
// and a press on a mark takes the timeline to its frame.
#include <algorithm>
#include <vector>

#include <QPainter>
#include <QPainterPath>

#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "stage/MotionPathGeometry.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
// Marks and tangent handles are grabbed closer than 3 pixels.
constexpr double kMarkRadius2 = 9.0;

QPointF Pixel(const CMatrix3& view, const CDoublePoint& p)
{
    const CDoublePoint q = view.TransformPoint(p);
    return QPointF(q.x, q.y);
}

QPoint RoundedPixel(const CMatrix3& view, const CDoublePoint& p)
{
    const CDoublePoint q = view.TransformPoint(p);
    return QPoint(RoundToInt(q.x), RoundToInt(q.y));
}

bool Near(const CMatrix3& view, const CDoublePoint& p, int x, int y)
{
    const CDoublePoint q = view.TransformPoint(p);
    const double dx = q.x - x, dy = q.y - y;
    return dx * dx + dy * dy < kMarkRadius2;
}
} // namespace

void CSelectTool::DrawMotionPaths(CViewWnd* w, QPainter& p, CBrivoObj* pContainer, CSymbolObj* pObject)
{
    if (!pObject || !pContainer || !DocObjOf(w))
    {
        return;
    }
    const CMatrix3 view = WindowMatrix(w, pContainer) / 20.0;
    motionpath::RefreshPaths(pObject);
    const bool bLocked = pObject->IsLockedInLayout();
    const QColor clrPath = bLocked ? handles::DisabledColor() : handles::HighlightColor();
    const int nCurrentFrame = TimelineCurrentFrame(pContainer);
    // Marks on one pixel are drawn once.
    std::vector<QPoint> aDrawn;
    auto mark = [&](const CDoublePoint& at, int nFrame, CEffectObj* pEffect)
    {
        const bool bCurrent = !pEffect || nFrame == nCurrentFrame;
        const QPoint pt = RoundedPixel(view, at);
        if (std::find(aDrawn.begin(), aDrawn.end(), pt) == aDrawn.end())
        {
            p.setPen(QPen(handles::HighlightColor(), 0));
            p.setBrush(bLocked ? handles::DisabledColor() : QColor(Qt::white));
            const double d = bCurrent ? 2 : 1;
            p.drawEllipse(QRectF(pt.x() - d, pt.y() - d, 2 * d, 2 * d));
            aDrawn.push_back(pt);
        }
        if (bCurrent)
        {
            m_frameMarks.push_back(SFrameMark{pt, nFrame, pEffect, pObject});
        }
    };
    p.save();
    mark(motionpath::PathStart(pObject), -1, nullptr);
    for (CEffectObj* e : motionpath::EffectsOf(pObject))
    {
        if (e->HasMovement())
        {
            const CDoublePointArray seg = motionpath::SegmentOf(*e);
            const int n = seg.GetSize();
            QPainterPath path(Pixel(view, seg[0]));
            if (n == 2)
            {
                path.lineTo(Pixel(view, seg[1]));
            }
            else if (n == 3)
            {
                path.quadTo(Pixel(view, seg[1]), Pixel(view, seg[2]));
            }
            else
            {
                path.cubicTo(Pixel(view, seg[1]), Pixel(view, seg[2]), Pixel(view, seg[3]));
            }
            p.setPen(QPen(clrPath, 0, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            // The control points of a curved segment, joined to their ends.
            for (int i = 1; i + 1 < n; ++i)
            {
                const QPoint c = RoundedPixel(view, seg[i]);
                p.setPen(QPen(clrPath, 0));
                p.drawLine(RoundedPixel(view, i == 1 ? seg[0] : seg[n - 1]), c);
                handles::DrawRoundHandle(p, c.x(), c.y(), clrPath, clrPath);
            }
        }
        mark(e->GetMotionEnd(), e->GetLastFrame(), e);
    }
    p.restore();
}

bool CSelectTool::HitTestFrameMarks(CViewWnd* w, CBrivoObj* pContainer, int x, int y, SMarkHit& hit) const
{
    hit = SMarkHit();
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || !pContainer || !pContainer->HasSelection() || !pDoc->IsPreviewFrameActive() ||
        m_frameMarks.empty())
    {
        return false;
    }
    const CMatrix3 view = WindowMatrix(w, pContainer) / 20.0;
    const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
    for (auto it = m_frameMarks.rbegin(); it != m_frameMarks.rend(); ++it)
    {
        // The marks are those of the last paint: their objects and effects must still be there.
        CSymbolObj* pObject = it->pObject;
        if (std::find(aSelected.begin(), aSelected.end(), pObject) == aSelected.end() ||
            pObject->IsLockedInLayout())
        {
            continue;
        }
        const std::vector<CEffectObj*> aEffects = motionpath::EffectsOf(pObject);
        const auto at = std::find(aEffects.begin(), aEffects.end(), it->pEffect);
        if (it->pEffect && at == aEffects.end())
        {
            continue;
        }
        CEffectObj* pNext = it->pEffect ? (at + 1 != aEffects.end() ? *(at + 1) : nullptr)
                                        : (aEffects.empty() ? nullptr : aEffects.front());
        auto found = [&](int nIndex, CEffectObj* pEffect)
        {
            hit.mark = *it;
            hit.nIndex = nIndex;
            hit.pEffect = pEffect;
            hit.dParam = nIndex == 0 ? 1.0 : 0.0;
            return true;
        };
        // The tangent handle that arrives at the mark, the mark, then the handle that leaves it.
        CEffectObj* e = it->pEffect;
        if (e && e->HasMovement() && e->GetKeyCount() >= 2 &&
            Near(view, e->GetMotionEnd() + e->GetLastKeyPoint(), x, y))
        {
            return found(2, e);
        }
        const CDoublePoint ptMark = e ? e->GetMotionEnd() : motionpath::PathStart(pObject);
        if (Near(view, ptMark, x, y))
        {
            return found(0, e);
        }
        if (pNext && pNext->HasMovement() && pNext->GetKeyCount() >= 1 &&
            Near(view, pNext->GetMotionStart() + pNext->GetFirstKeyPoint(), x, y))
        {
            return found(1, pNext);
        }
    }
    return false;
}

bool CSelectTool::PressFrameMark(CViewWnd* w, CBrivoObj* pContainer, int x, int y)
{
    SMarkHit hit;
    if (!pContainer || pContainer->IsSymbolEditor() || pContainer->AreChildrenReadonly() ||
        !HitTestFrameMarks(w, pContainer, x, y, hit))
    {
        return false;
    }
    CDocObj* pDoc = DocObjOf(w);
    m_hotGuide = -1;
    m_bHotGuideGlobal = false;
    CSymbolObj* pObject = hit.mark.pObject;
    CEffectObj* pEffect = hit.nIndex == 0 ? hit.mark.pEffect : hit.pEffect;
    CDocUpdateScope scope(pDoc);
    if (pEffect)
    {
        // The effect of the mark becomes the one the panels show.
        pObject->InvalidateCachedFrame();
        pObject->GetEffectList().SelectOnlyChild(pEffect);
    }
    m_pHotPathEffect = pEffect;
    // The timeline goes to the frame the mark stands for (the path's start: the first frame).
    const int nFrame = std::max(hit.mark.nFrame, 0);
    CBrivoObj* pTimeline = pObject->GetTimelineContainerAbove();
    if (pTimeline && TimelineCurrentFrame(pTimeline) != nFrame)
    {
        pObject->InvalidateCachedFrame();
        SetTimelineCurrentFrameNotify(pTimeline, nFrame);
    }
    m_pHotObject = pObject;
    m_pHotRecord = nullptr;
    m_nHotPointIndex = hit.nIndex;
    m_dHotEdgeParam = hit.dParam;
    m_hotHandle = -1; // a drag of the mark moves the object at its frame
    pContainer->InvalidateAll();
    w->InvalidateAll();
    return true;
}

void CSelectTool::DragPathTangent(CViewWnd* w, const CDoublePoint& stagePoint)
{
    CEffectObj* pEffect = m_pHotPathEffect;
    if (!pEffect || !m_pHotObject)
    {
        return;
    }
    const CDoublePoint p = m_pHotObject->GetParentWorldMatrix().InverseTransformPoint(stagePoint).Rounded();
    if (m_nHotPointIndex == 1)
    {
        pEffect->SetFirstKeyPoint(p - pEffect->GetMotionStart());
    }
    else if (m_nHotPointIndex == 2)
    {
        pEffect->SetLastKeyPoint(p - pEffect->GetMotionEnd());
    }
    motionpath::RefreshPaths(m_pHotObject);
    w->InvalidateAll();
}
