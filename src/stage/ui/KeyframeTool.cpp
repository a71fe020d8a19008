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
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CKeyframeTool, CSelectTool)

namespace
{
constexpr int kAddCursor = 324;
constexpr int kSelectVertexCursor = 380;
constexpr int kDeleteVertexCursor = 381;
constexpr double kTolerancePixels = 3.0;
constexpr double kCurveTolerance = 5.0;

std::vector<CEffectObj*> EffectsOf(CSymbolObj* pObject)
{
    std::vector<CEffectObj*> a;
    CObjectList& list = pObject->GetEffectList().GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CEffectObj>(list.GetNext(pos)))
        {
            a.push_back(p);
        }
    }
    return a;
}

// The effects' paths are worked out as the object is placed at their frames (afresh: the object keeps
// the placement of the frame it was placed at last).
void RefreshPaths(CSymbolObj* pObject)
{
    pObject->InvalidateCachedFramesUpward();
    for (CEffectObj* p : EffectsOf(pObject))
    {
        pObject->GetMatrixAtFrame(p->GetLastFrame());
    }
}

// The object's reference point in its container's twips under a matrix.
CDoublePoint ReferenceUnder(CSymbolObj* pObject, const CMatrix3& m)
{
    return m.TransformPoint(pObject->GetReferenceAnchorPoint());
}

// Where the path of the object ends: its last effect's end, else the object itself.
CDoublePoint PathEnd(CSymbolObj* pObject)
{
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    return a.empty() ? ReferenceUnder(pObject, pObject->GetLocalMatrix()) : a.back()->GetMotionEnd();
}

// The segment of an effect as its control polygon (container twips).
CDoublePointArray SegmentOf(const CEffectObj& e)
{
    CDoublePointArray a;
    a.Add(e.GetMotionStart());
    if (e.GetKeyCount() >= 1)
    {
        a.Add(e.GetMotionStart() + e.GetFirstKeyPoint());
    }
    if (e.GetKeyCount() >= 2)
    {
        a.Add(e.GetMotionEnd() + e.GetLastKeyPoint());
    }
    a.Add(e.GetMotionEnd());
    return a;
}
} // namespace

CKeyframeTool::CKeyframeTool(CBrivoFrame* pFrame)
    : CSelectTool(pFrame)
{
    m_bCanDrag = true;
}

QString CKeyframeTool::GetToolName() const
{
    return LoadResString(IDS_MOTION_PATH_TOOL);
}

void CKeyframeTool::OnActivate(CViewWnd* w)
{
    m_bSelecting = false;
    CSelectTool::OnActivate(w);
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

CKeyframeTool::SPathHit CKeyframeTool::HitTestMotionPath(CViewWnd* w, const QPoint& pt) const
{
    SPathHit hit;
    CBrivoObj* pContainer = GetContainer(w);
    CSymbolObj* pObject = SelectedObject(w);
    if (!pObject)
    {
        return hit;
    }
    hit.pObject = pObject;
    RefreshPaths(pObject);
    const CMatrix3 view = WindowMatrix(w, pContainer) / 20.0;
    const CDoublePoint mouse(pt.x(), pt.y());
    for (CEffectObj* e : EffectsOf(pObject))
    {
        if (!e->HasMovement())
        {
            continue;
        }
        double t = 0.0;
        const int nPart = e->HitTestMotionPath(mouse, view, t, kTolerancePixels, 3);
        if (nPart == 0 || nPart == -2)
        {
            hit.pEffect = e;
            hit.nPart = nPart;
            hit.t = t;
            return hit;
        }
    }
    return hit;
}

void CKeyframeTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    m_bSelecting = ActsAsSelection(nFlags) || !pDoc || !pContainer || !pContainer->HasSelection();
    if (m_bSelecting)
    {
        // Without a selected object the press selects the one under the pointer, or starts a rubber band.
        CSelectTool::OnViewPress(w, nFlags, x, y);
        return;
    }
    w->SetStatusText(LoadResString(IDS_KEYFRAME_PRESS));
    const SPathHit hit = HitTestMotionPath(w, QPoint(x, y));
    if (!hit.pObject)
    {
        return;
    }
    if (hit.nPart == 0 && hit.pEffect)
    {
        // The last vertex is the one the next click continues from; a vertex inside the path goes.
        if (hit.pEffect != EffectsOf(hit.pObject).back())
        {
            DeleteVertex(w, hit.pObject, hit.pEffect);
        }
        return;
    }
    CDoublePoint p = CShapeTool::ToTarget(w, AsSymbol(pContainer), QPoint(x, y));
    if (IsShiftPressed(nFlags) && hit.pEffect && hit.nPart == -2)
    {
        // Exactly on the segment clicked.
        p = SegmentOf(*hit.pEffect).GetPointAt(hit.t);
        p = CDoublePoint(RoundToInt(p.x), RoundToInt(p.y));
    }
    else if (IsShiftPressed(nFlags))
    {
        // On a horizontal, vertical or 45-degree line from where the object is now.
        const CDoublePoint anchor = ReferenceUnder(
            hit.pObject, hit.pObject->GetMatrixAtFrame(std::max(TimelineCurrentFrame(pContainer), 0)));
        p.ConstrainTo45DegreesFrom(anchor);
        p = CDoublePoint(RoundToInt(p.x), RoundToInt(p.y));
    }
    AddVertex(w, hit.pObject, p);
}

void CKeyframeTool::AddVertex(CViewWnd* w, CSymbolObj* pObject, CDoublePoint point)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    CDocUpdateScope scope(pDoc);
    // The container keeps the current frame that the new vertex moves on: its state is what Undo restores.
    pContainer->AnnounceChange(LoadResString(IDS_UNDO_ADD_PATH_VERTEX) + pObject->GetInstanceName(), false,
                               0);
    RefreshPaths(pObject);
    const CDoublePoint start = PathEnd(pObject);
    const std::vector<CEffectObj*> aBefore = EffectsOf(pObject);
    if (!aBefore.empty())
    {
        aBefore.back()->SetSmoothing(0); // the keyframe before a straight segment is a corner
    }
    auto* pEffect = new CEffectTransform;
    pEffect->SetStartFrame(std::max(TimelineCurrentFrame(pContainer), 0));
    pEffect->SetFrameCount(FramesForLength(start.GetDistance(point), GetSpeed(pDoc)));
    pEffect->SetKeyCount(0);
    pObject->AddEffect(pEffect);
    pObject->SortEffectsByStartFrame();
    // The end placement puts the object's reference point on the new vertex.
    CMatrix3 m = pObject->GetMatrixAtFrame(pEffect->GetLastFrame());
    m.SetTranslation(CDoublePoint());
    m.SetTranslation(point - m.TransformPoint(pObject->GetReferenceAnchorPoint()));
    pEffect->SetEndMatrix(m);
    SetTimelineCurrentFrame(pContainer, pEffect->GetEndFrame());
    RefreshPaths(pObject);
    pDoc->SetModified(true);
    pContainer->InvalidateAll();
    w->InvalidateAll();
}

void CKeyframeTool::DeleteVertex(CViewWnd* w, CSymbolObj* pObject, CEffectObj* pEffect)
{
    CDocObj* pDoc = DocObjOf(w);
    CDocUpdateScope scope(pDoc);
    pObject->AnnounceChange(LoadResString(IDS_UNDO_DELETE_PATH_EFFECT) + pObject->GetInstanceName(), false,
                            4);
    const std::vector<CEffectObj*> a = EffectsOf(pObject);
    const auto it = std::find(a.begin(), a.end(), pEffect);
    if (it + 1 != a.end() && (*(it + 1))->GetKeyCount() > 0)
    {
        // The segment that replaces both keeps the deleted one's start tangent.
        CEffectObj* pNext = *(it + 1);
        pNext->SetMotionPathType(2);
        pEffect->SetMotionPathType(2);
        pNext->SetFirstKeyPoint(pEffect->GetFirstKeyPoint());
    }
    CEffectList& list = pObject->GetEffectList();
    list.DeselectChild(pEffect);
    list.DeleteChildAt(list.FindChildPosition(pEffect));
    RefreshPaths(pObject);
    pDoc->SetModified(true);
    GetContainer(w)->InvalidateAll();
    w->InvalidateAll();
}

void CKeyframeTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bSelecting)
    {
        CSelectTool::OnViewClick(w, nFlags, x, y);
    }
}

void CKeyframeTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bSelecting)
    {
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
    }
}

void CKeyframeTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bSelecting)
    {
        CSelectTool::OnViewDrag(w, nFlags, x, y);
    }
}

void CKeyframeTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bSelecting)
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
    }
    m_bSelecting = false;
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
    const SPathHit hit = HitTestMotionPath(w, QPoint(x, y));
    int nCursor = kAddCursor;
    if (hit.nPart == 0 && hit.pEffect && !IsShiftPressed(nFlags))
    {
        nCursor = hit.pEffect == EffectsOf(hit.pObject).back() ? kSelectVertexCursor : kDeleteVertexCursor;
    }
    w->SetToolCursor(nCursor);
}

void CKeyframeTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    CSymbolObj* pObject = SelectedObject(w);
    if (!pObject)
    {
        return;
    }
    const CMatrix3 view = WindowMatrix(w, GetContainer(w)) / 20.0;
    auto pixel = [&view](const CDoublePoint& q)
    {
        const CDoublePoint r = view.TransformPoint(q);
        return QPointF(r.x, r.y);
    };
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::NoBrush);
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
    }
}
