#include "stage/ui/KeyframeTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

#include "document/DocObj.h"
#include "foundation/DoublePointArray.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "panels/tools/StringIds.h"
#include "stage/MotionPathGeometry.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CKeyframeTool, CSelectTool)

using motionpath::EffectsOf;
using motionpath::PathEnd;
using motionpath::ReferenceUnder;
using motionpath::RefreshPaths;
using motionpath::SegmentOf;

namespace
{
constexpr int kAddCursor = 324;
constexpr int kTangentCursor = 379;
constexpr int kSelectVertexCursor = 380;
constexpr int kDeleteVertexCursor = 381;
constexpr double kTolerancePixels = 3.0;
constexpr double kCurveTolerance = 5.0;
const CDoublePoint kUnsetPoint(-2147483648.0, -2147483648.0);

CEffectObj* Neighbour(CSymbolObj* pObject, CEffectObj* pEffect, int nStep)
{
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    const auto it = std::find(a.begin(), a.end(), pEffect);
    if (it == a.end())
    {
        return nullptr;
    }
    const auto n = (it - a.begin()) + nStep;
    return n >= 0 && n < std::ptrdiff_t(a.size()) ? a[size_t(n)] : nullptr;
}

bool IsLast(CSymbolObj* pObject, CEffectObj* pEffect)
{
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    return pEffect && !a.empty() && a.back() == pEffect;
}

bool IsLinear(const CEffectObj* pEffect)
{
    return pEffect->GetKeyCount() <= 0;
}

CDoublePoint Rounded(const CDoublePoint& p)
{
    return CDoublePoint(RoundToInt(p.x), RoundToInt(p.y));
}

} // namespace

CKeyframeTool::CKeyframeTool(CBrivoFrame* pFrame)
    : CSelectTool(pFrame)
{
    m_bCanDrag = true;
    m_keyframeAnchor = m_pressCopy = kUnsetPoint;
}

QString CKeyframeTool::GetToolName() const
{
    return LoadResString(IDS_MOTION_PATH_TOOL);
}

void CKeyframeTool::OnActivate(CViewWnd* w)
{
    m_hit = SPathHit();
    SetPendingTangent(nullptr, CDoublePoint(0, 0));
    m_keyframeAnchor = m_pressCopy = kUnsetPoint;
    CSelectTool::OnActivate(w);
}

void CKeyframeTool::OnDeactivate(CViewWnd* w)
{
    m_hit = SPathHit();
    SetPendingTangent(nullptr, CDoublePoint(0, 0));
    CSelectTool::OnDeactivate(w);
}

double CKeyframeTool::GetSpeed(const CDocObj* pDoc)
{
    return pDoc ? pDoc->GetSettings().m_dMotionPathHandleLength : 10.0;
}

void CKeyframeTool::SetSpeed(CDocObj* pDoc, double dSpeed)
{
    pDoc->EditSettings().m_dMotionPathHandleLength = dSpeed;
}

int CKeyframeTool::FramesForLength(double dTwips, double dSpeed)
{
    if (!(dSpeed > 0.0))
    {
        return 1;
    }
    const double dFrames = std::round(dTwips / 20.0 / dSpeed);
    return dFrames >= 1.0 ? int(std::min(dFrames, 1.0e6)) : 1;
}

bool CKeyframeTool::ActsAsSelection(unsigned nFlags) const
{
    return (nFlags & MK_CONTROL) || IsTemporaryPan();
}

CSymbolObj* CKeyframeTool::SelectedObject(CViewWnd* w) const
{
    CBrivoObj* pContainer = GetContainer(w);
    return pContainer ? AsSymbol(pContainer->GetFirstSelectedChild()) : nullptr;
}

CSymbolObj* CKeyframeTool::PendingOwner(CViewWnd* w) const
{
    if (m_pendingTangent == CDoublePoint(0, 0) || !m_pPendingOwner)
    {
        return nullptr;
    }
    CBrivoObj* pContainer = GetContainer(w);
    return pContainer && pContainer->IsChildSelected(m_pPendingOwner) ? m_pPendingOwner : nullptr;
}

CDoublePoint* CKeyframeTool::PendingTangentOf(CViewWnd* w, CSymbolObj* pObject)
{
    return pObject && PendingOwner(w) == pObject ? &m_pendingTangent : nullptr;
}

void CKeyframeTool::SetPendingTangent(CSymbolObj* pOwner, const CDoublePoint& tangent)
{
    m_pendingTangent = tangent;
    m_pPendingOwner = tangent == CDoublePoint(0, 0) ? nullptr : pOwner;
}

CKeyframeTool::SPathHit CKeyframeTool::HitTestMotionPath(CViewWnd* w, const QPoint& pt, bool bAlt) const
{
    SPathHit hit;
    CBrivoObj* pContainer = GetContainer(w);
    CSymbolObj* pFirst = SelectedObject(w);
    if (!pFirst)
    {
        return hit;
    }
    // Nothing under the pointer: a new vertex goes to the first selected object's path.
    hit.pObject = pFirst;
    const CMatrix3 view = WindowMatrix(w, pContainer) / 20.0;
    const CDoublePoint mouse(pt.x(), pt.y());
    if (CSymbolObj* pOwner = PendingOwner(w); bAlt && pOwner)
    {
        // The handle of the tangent kept for the next vertex.
        RefreshPaths(pOwner);
        const CDoublePoint handle = view.TransformPoint(PathEnd(pOwner) + m_pendingTangent);
        if (handle.GetDistance(mouse) <= kTolerancePixels)
        {
            hit.pObject = pOwner;
            hit.nPart = 1;
            return hit;
        }
    }
    // Every selected object's path, in selection order: the first one under the pointer wins.
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        RefreshPaths(pObject);
        CEffectObj* pPrevious = nullptr;
        for (CEffectObj* e : EffectsOf(pObject))
        {
            if (!e->HasMovement())
            {
                pPrevious = e;
                continue;
            }
            double t = 0.0;
            const int nPart = e->HitTestMotionPath(mouse, view, t, kTolerancePixels, bAlt ? 1 : 3);
            if (nPart >= 0 || nPart == -2)
            {
                hit.pObject = pObject;
                hit.pEffect = e;
                hit.nPart = nPart;
                hit.t = t;
                if (nPart == 0 && t < 0.5)
                {
                    // The start vertex is the end of the effect before (none at the path's start).
                    hit.pEffect = pPrevious;
                    hit.t = 1.0;
                }
                return hit;
            }
            pPrevious = e;
        }
    }
    return hit;
}

CDoublePoint CKeyframeTool::ConstrainToAnchor(const CDoublePoint& p) const
{
    if (m_keyframeAnchor == kUnsetPoint)
    {
        return p;
    }
    CDoublePoint q = p;
    q.ConstrainTo45DegreesFrom(m_keyframeAnchor);
    return Rounded(q);
}

void CKeyframeTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bDragged = false;
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (pDoc && pContainer && !ActsAsSelection(nFlags))
    {
        // The stage shows the objects where their effects place them at the current frame.
        pDoc->EditSettings().m_nPreviewFrame = 1;
        w->SetStatusText(LoadResString(IDS_KEYFRAME_PRESS));
    }
    // Without a selected object the press selects the one under the pointer, or starts a rubber band.
    if (BeginHandOver(ActsAsSelection(nFlags) || !pDoc || !pContainer || !pContainer->HasSelection(), w,
                      nFlags, x, y))
    {
        return;
    }
    m_bTangentArmed = m_bChangeAnnounced = m_bMoveStarted = false;
    m_bAltAtPress = IsAltDown();
    bool bShift = IsShiftPressed(nFlags);
    m_pressPoint = CDoublePoint(x * 20.0, y * 20.0);
    m_hit = HitTestMotionPath(w, QPoint(x, y), m_bAltAtPress);
    CDoublePoint p = Rounded(ClientToObject(w, pContainer, QPoint(x, y)));
    CSymbolObj* pObject = m_hit.pObject;
    if (!pObject)
    {
        return;
    }
    // Shift keeps a new vertex in line with where the object whose path it extends is now.
    m_keyframeAnchor = Rounded(
        ReferenceUnder(pObject, pObject->GetMatrixAtFrame(std::max(TimelineCurrentFrame(pContainer), 0))));
    const bool bHasEffects = !EffectsOf(pObject).empty();
    const bool bOnVertex = m_hit.nPart == 0 && (m_hit.pEffect || bHasEffects);
    if (bShift && (m_hit.nPart >= 1 || bOnVertex))
    {
        // Shift adds a keyframe exactly at the vertex.
        bShift = false;
        p = m_hit.pEffect ? m_hit.pEffect->GetMotionEnd() : EffectsOf(pObject).front()->GetMotionStart();
    }
    else if (m_hit.nPart >= 1)
    {
        m_bTangentArmed = true;
        m_pressCopy = m_keyframeAnchor = p;
        return;
    }
    else if (bOnVertex && (m_bAltAtPress || !m_hit.pEffect || IsLast(pObject, m_hit.pEffect)))
    {
        // The vertex becomes a corner whose tangent the drag pulls out.
        CDocUpdateScope scope(pDoc);
        // The whole object with its effects: the corner and the drag after it change the effects.
        pObject->AnnounceChange(LoadResString(IDS_UNDO_SELECT_PATH_VERTEX) + pObject->GetInstanceName(),
                                false, 0);
        m_bChangeAnnounced = true;
        MakeCuspAtVertex(pObject, m_hit.pEffect);
        RefreshPaths(pObject);
        pContainer->InvalidateAll();
        w->InvalidateAll();
        m_bTangentArmed = true;
        m_pressCopy = m_keyframeAnchor = p;
        return;
    }
    else if (bOnVertex)
    {
        DeleteVertex(w, pObject, m_hit.pEffect);
        m_pressCopy = m_keyframeAnchor = p;
        return;
    }
    if (bShift && m_hit.nPart == -2 && m_hit.pEffect && m_hit.t > 1e-10)
    {
        // Exactly on the segment clicked.
        bShift = false;
        p = Rounded(SegmentOf(*m_hit.pEffect).GetPointAt(m_hit.t));
    }
    AddVertex(w, pObject, p, bShift);
}

void CKeyframeTool::AddVertex(CViewWnd* w, CSymbolObj* pObject, CDoublePoint point, bool bConstrain)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    CDocUpdateScope scope(pDoc);
    CDoublePoint snapped;
    if (pDoc->SnapPoint(pContainer, point, snapped, nullptr))
    {
        point = snapped;
    }
    point = Rounded(point);
    if (bConstrain)
    {
        point = ConstrainToAnchor(point);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(point.x / 20, point.y / 20);
    }
    // The container keeps the current frame that the new vertex moves on: its state is what Undo restores.
    pContainer->AnnounceChange(LoadResString(IDS_UNDO_ADD_PATH_VERTEX) + pObject->GetInstanceName(), false,
                               0);
    RefreshPaths(pObject);
    auto* pEffect = new CEffectTransform;
    pEffect->SetStartFrame(std::max(TimelineCurrentFrame(pContainer), 0));
    pEffect->SetFrameCount(1);
    pEffect->SetKeyCount(0);
    pObject->AddEffect(pEffect);
    pObject->SortEffectsByStartFrame();
    // The end placement puts the object's reference point on the new vertex.
    CMatrix3 m = pObject->GetMatrixAtFrame(pEffect->GetLastFrame());
    m.SetTranslation(CDoublePoint());
    m.SetTranslation(point - m.TransformPoint(pObject->GetReferenceAnchorPoint()));
    pEffect->SetEndMatrix(m);
    RefreshPaths(pObject);

    // The tangents at the new keyframe and at the one after it.
    CEffectObj* pPrevious = Neighbour(pObject, pEffect, -1);
    CEffectObj* pNext = Neighbour(pObject, pEffect, 1);
    if (pNext)
    {
        const bool bPreviousSmooth = pPrevious && pPrevious->GetSmoothing() > 0;
        if (bPreviousSmooth || pNext->GetSmoothing() > 0)
        {
            pNext->SetMotionPathKind(2);
            if (bPreviousSmooth)
            {
                // The new segment leaves the keyframe before it the way the split one did.
                pEffect->SetKeyCount(2);
                pEffect->SetFirstKeyPoint(pNext->GetFirstKeyPoint());
                pEffect->SetLastKeyPoint(CDoublePoint(0, 0));
            }
            pNext->SetFirstKeyPoint(CDoublePoint(0, 0));
            if (pNext->GetSmoothing() == 0)
            {
                pNext->SetLastKeyPoint(CDoublePoint(0, 0));
                pNext->SetKeyCount(0);
            }
        }
    }
    else if (pObject == PendingOwner(w))
    {
        // The tangent pulled out of the last vertex starts the new segment, symmetrical at the keyframe.
        pEffect->SetKeyCount(1);
        pEffect->SetFirstKeyPoint(m_pendingTangent);
        if (pPrevious)
        {
            pPrevious->SetSmoothing(2);
        }
    }
    else if (pPrevious)
    {
        pPrevious->SetSmoothing(0); // the keyframe before a straight segment is a corner
    }
    RefreshPaths(pObject);

    // The segment lasts its length in pixels over the speed.
    CDoublePointArray polygon = SegmentOf(*pEffect);
    if (pEffect->IsDurationEditable())
    {
        pEffect->SetFrameCount(FramesForLength(polygon.GetCurveLength(kCurveTolerance), GetSpeed(pDoc)));
    }
    pObject->SortEffectsByStartFrame();
    RefreshPaths(pObject);
    SetTimelineCurrentFrame(pContainer, pEffect->GetEndFrame());
    pDoc->SetModified(true);
    pContainer->InvalidateAll();
    w->InvalidateAll();
    m_hit.pObject = pObject;
    m_hit.pEffect = pEffect;
    m_hit.nPart = 0;
    m_hit.t = 0.0;
    m_pendingTangent = CDoublePoint(0, 0);
    m_pressCopy = m_keyframeAnchor = point;
    // A drag from the new vertex belongs to the same undo step.
    m_bChangeAnnounced = true;
}

void CKeyframeTool::DeleteVertex(CViewWnd* w, CSymbolObj* pObject, CEffectObj* pEffect)
{
    CDocObj* pDoc = DocObjOf(w);
    CDocUpdateScope scope(pDoc);
    // The whole object with its effects, so that Undo brings the deleted effect back.
    pObject->AnnounceChange(LoadResString(IDS_UNDO_DELETE_PATH_EFFECT) + pObject->GetInstanceName(), false,
                            0);
    m_pendingTangent = CDoublePoint(0, 0);
    CEffectObj* pNext = Neighbour(pObject, pEffect, 1);
    if (!pNext && !IsLinear(pEffect))
    {
        // The deleted last segment's start tangent waits for the next vertex.
        pEffect->SetMotionPathKind(2);
        SetPendingTangent(pObject, Rounded(pEffect->GetFirstKeyPoint()));
    }
    else if (pNext && !IsLinear(pNext))
    {
        // The segment that replaces both keeps the deleted one's start tangent.
        pNext->SetMotionPathKind(2);
        pEffect->SetMotionPathKind(2);
        pNext->SetFirstKeyPoint(pEffect->GetFirstKeyPoint());
    }
    CEffectList& list = pObject->GetEffectList();
    list.DeselectChild(pEffect);
    list.DeleteChildAt(list.FindChildPosition(pEffect));
    m_hit = SPathHit();
    RefreshPaths(pObject);
    pDoc->SetModified(true);
    GetContainer(w)->InvalidateAll();
    w->InvalidateAll();
}

void CKeyframeTool::MakeCuspAtVertex(CSymbolObj* pObject, CEffectObj* pEffect)
{
    if (IsLast(pObject, pEffect))
    {
        m_pendingTangent = CDoublePoint(0, 0);
        return;
    }
    if (pEffect)
    {
        pEffect->SetSmoothing(0);
    }
    CEffectObj* pFollowing = pEffect ? Neighbour(pObject, pEffect, 1) : nullptr;
    if (!pEffect && !EffectsOf(pObject).empty())
    {
        pFollowing = EffectsOf(pObject).front();
    }
    if (pFollowing && !IsLinear(pFollowing))
    {
        pFollowing->SetMotionPathKind(2);
        pFollowing->SetFirstKeyPoint(CDoublePoint(0, 0));
    }
    if (pEffect && !IsLinear(pEffect))
    {
        pEffect->SetMotionPathKind(2);
        pEffect->SetLastKeyPoint(CDoublePoint(0, 0));
    }
}

void CKeyframeTool::SetTangentFromPoint(CSymbolObj* pObject, CEffectObj* pEffect, const CDoublePoint& p)
{
    if (m_hit.nPart == 1 && !pEffect)
    {
        // The pending tangent's own handle.
        SetPendingTangent(pObject, Rounded(p - PathEnd(pObject)));
        return;
    }
    if (m_hit.nPart == 1)
    {
        if (CEffectObj* pPrevious = Neighbour(pObject, pEffect, -1))
        {
            pPrevious->SetSmoothing(0);
        }
        pEffect->SetFirstKeyPoint(p - pEffect->GetMotionStart());
        return;
    }
    if (m_hit.nPart == 2)
    {
        pEffect->SetSmoothing(0);
        pEffect->SetLastKeyPoint(p - pEffect->GetMotionEnd());
        return;
    }
    CEffectObj* pNext = pEffect ? Neighbour(pObject, pEffect, 1)
                                : (EffectsOf(pObject).empty() ? nullptr : EffectsOf(pObject).front());
    if (IsLast(pObject, pEffect) && m_bTangentArmed)
    {
        if (m_bAltAtPress)
        {
            pEffect->SetSmoothing(0);
        }
        else if (!IsLinear(pEffect))
        {
            // The arriving tangent turns to point away from the pointer, keeping its length.
            pEffect->SetMotionPathKind(2);
            pEffect->SetSmoothing(2);
            const CDoublePoint d = p - pEffect->GetMotionEnd();
            const double dLength = pEffect->GetLastKeyPoint().GetLength();
            if (dLength >= 1e-10 && d.GetLength() >= 1e-10)
            {
                pEffect->SetLastKeyPoint(d * (-dLength / d.GetLength()));
            }
        }
        return;
    }
    if (pEffect)
    {
        pEffect->SetMotionPathKind(2);
        pEffect->SetSmoothing(2);
    }
    if (!pNext)
    {
        SetPendingTangent(pObject, Rounded(p - pEffect->GetMotionEnd()));
        pEffect->SetLastKeyPoint(m_pendingTangent * -1.0);
        return;
    }
    pNext->SetMotionPathKind(2);
    pNext->SetFirstKeyPoint(p - pNext->GetMotionStart());
    if (pEffect)
    {
        pEffect->SetLastKeyPoint(pNext->GetFirstKeyPoint() * -1.0);
    }
}

void CKeyframeTool::MoveVertex(CSymbolObj* pObject, const CDoublePoint& offset, CBrivoObj* pContainer)
{
    // The keyframe between the effect that ends there and the one that starts there.
    CEffectObj* pEnding = m_hit.nPart == 1 ? Neighbour(pObject, m_hit.pEffect, -1) : m_hit.pEffect;
    if (!m_bMoveStarted)
    {
        m_moveStart = pEnding ? pEnding->GetEndMatrix() : CMatrix3();
        m_moveStart.SetTranslation(pEnding ? m_moveStart.GetTranslation() : pObject->GetLocalTranslation());
        m_bMoveStarted = true;
    }
    if (pEnding)
    {
        // The stage shows the keyframe being moved: the object where the effect leaves it.
        if (pContainer && TimelineCurrentFrame(pContainer) != pEnding->GetLastFrame())
        {
            pObject->InvalidateCachedFrame();
            SetTimelineCurrentFrame(pContainer, pEnding->GetLastFrame());
        }
        CMatrix3 m = m_moveStart;
        m.SetTranslation(m_moveStart.GetTranslation() + offset);
        pEnding->SetEndMatrix(m);
    }
    else
    {
        pObject->SetLocalTranslation(m_moveStart.GetTranslation() + offset);
    }
}

void CKeyframeTool::DragStep(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    CSymbolObj* pObject = m_hit.pObject;
    if (!pDoc || !pContainer || !pObject)
    {
        return;
    }
    const bool bHasEffects = !EffectsOf(pObject).empty();
    if (!(m_hit.nPart > 0 || (m_hit.nPart == 0 && (m_hit.pEffect || bHasEffects))))
    {
        return;
    }
    CDoublePoint p = ClientToObject(w, pContainer, QPoint(x, y));
    CDoublePoint snapped;
    if (pDoc->SnapPoint(pContainer, p, snapped, nullptr))
    {
        p = snapped;
    }
    p = Rounded(p);
    if (IsShiftPressed(nFlags))
    {
        p = ConstrainToAnchor(p);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    CDocUpdateScope scope(pDoc);
    if (s_bSpaceDown)
    {
        if (!m_bChangeAnnounced)
        {
            pObject->AnnounceChange(LoadResString(IDS_UNDO_MOVE_PATH_VERTEX) + pObject->GetInstanceName(),
                                    false, 0);
            m_bChangeAnnounced = true;
        }
        MoveVertex(pObject, p - m_pressCopy, pContainer);
    }
    else
    {
        if (m_bTangentArmed && !m_bChangeAnnounced)
        {
            pObject->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_PATH_TANGENT) + pObject->GetInstanceName(),
                                    false, 0);
            pObject->UpgradeMotionPaths();
            m_bChangeAnnounced = true;
        }
        SetTangentFromPoint(pObject, m_hit.pEffect, p);
        if ((m_hit.nPart == 0 || !m_hit.pEffect) && IsLast(pObject, m_hit.pEffect))
        {
            SetPendingTangent(pObject, Rounded(p - PathEnd(pObject)));
        }
    }
    RefreshPaths(pObject);
    pContainer->InvalidateAll();
    w->InvalidateAll();
    m_bDragged = true;
}

void CKeyframeTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!HandOverStep(EGestureStep::Click, w, nFlags, x, y))
    {
        OnViewEndDrag(w, nFlags, x, y);
    }
}

void CKeyframeTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    HandOverStep(EGestureStep::BeginDrag, w, nFlags, x, y);
}

void CKeyframeTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!HandOverStep(EGestureStep::Drag, w, nFlags, x, y))
    {
        DragStep(w, nFlags, x, y);
    }
}

void CKeyframeTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::EndDrag, w, nFlags, x, y))
    {
        return;
    }
    if (m_bDragged)
    {
        DragStep(w, nFlags, x, y);
        if (CDocObj* pDoc = DocObjOf(w))
        {
            CDocUpdateScope scope(pDoc);
            pDoc->SetModified(true);
        }
    }
    m_bDragged = false;
}

void CKeyframeTool::HandOver(CViewWnd* w)
{
    if (w && w->GetHost())
    {
        w->GetHost()->RevertToDefaultTool();
    }
}

void CKeyframeTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ActsAsSelection(nFlags))
    {
        CSelectTool::OnViewDoubleClick(w, nFlags, x, y);
        return;
    }
    HandOver(w);
}

bool CKeyframeTool::OnViewKeyUp(CViewWnd* w, int nKey, bool bRepeat)
{
    if (nKey == Qt::Key_Escape)
    {
        HandOver(w);
        return true;
    }
    return CSelectTool::OnViewKeyUp(w, nKey, bRepeat);
}

void CKeyframeTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ActsAsSelection(nFlags) || !SelectedObject(w))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    const bool bAlt = IsAltDown();
    const SPathHit hit = HitTestMotionPath(w, QPoint(x, y), bAlt);
    int nCursor = kAddCursor;
    if (hit.nPart > 0 && bAlt)
    {
        nCursor = kTangentCursor;
    }
    else if (hit.nPart == 0 && bAlt)
    {
        nCursor = kTangentCursor;
    }
    else if (hit.nPart == 0 && hit.pEffect && !IsShiftPressed(nFlags))
    {
        nCursor = IsLast(hit.pObject, hit.pEffect) ? kSelectVertexCursor : kDeleteVertexCursor;
    }
    w->SetToolCursor(nCursor);
}

void CKeyframeTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pContainer)
    {
        return;
    }
    const CMatrix3 view = WindowMatrix(w, pContainer) / 20.0;
    auto pixel = [&view](const CDoublePoint& q)
    {
        const CDoublePoint r = view.TransformPoint(q);
        return QPointF(r.x, r.y);
    };
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::NoBrush);
    auto handle = [&](const CDoublePoint& from, const CDoublePoint& to)
    {
        const QPointF a = pixel(from), b = pixel(to);
        p.drawLine(a, b);
        p.drawEllipse(b, 2.5, 2.5);
    };
    // The path of every selected object: each can be grabbed. While the stage previews a frame the
    // selection tool has drawn them, with their frame marks.
    CDocObj* pDoc = DocObjOf(w);
    const bool bDrawn = pDoc && pDoc->IsPreviewFrameActive();
    for (CSymbolObj* pObject : bDrawn ? std::vector<CSymbolObj*>() : SelectedObjects(pContainer))
    {
        RefreshPaths(pObject);
        for (CEffectObj* e : EffectsOf(pObject))
        {
            if (!e->HasMovement())
            {
                continue;
            }
            CDoublePointArray flat;
            SegmentOf(*e).Flatten(flat, kCurveTolerance, nullptr, 1e30);
            QPolygonF line;
            for (int i = 0; i < flat.GetSize(); ++i)
            {
                line << pixel(flat[i]);
            }
            p.drawPolyline(line);
            const QPointF v = pixel(e->GetMotionEnd());
            p.drawRect(QRectF(v.x() - 2, v.y() - 2, 4, 4));
            // The tangent handles of a curved segment.
            if (e->GetKeyCount() >= 1)
            {
                handle(e->GetMotionStart(), e->GetMotionStart() + e->GetFirstKeyPoint());
            }
            if (e->GetKeyCount() >= 2)
            {
                handle(e->GetMotionEnd(), e->GetMotionEnd() + e->GetLastKeyPoint());
            }
        }
    }
    if (CSymbolObj* pOwner = PendingOwner(w))
    {
        handle(PathEnd(pOwner), PathEnd(pOwner) + m_pendingTangent);
    }
}
