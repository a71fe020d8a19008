// The stage window's rulers and the guides made and moved from them.
#include <cmath>

#include <QStyle>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "stage/StringIds.h"
#include "stage/ui/StageRuler.h"
#include "stage/ui/ViewWnd.h"

namespace
{
double RoundToSpacing(double d, int nSpacing)
{
    return nSpacing > 0 ? std::round(d / nSpacing) * nSpacing : d;
}
} // namespace

int CViewWnd::GetRulerThickness() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
}

void CViewWnd::SetShowRulers(bool bOn, bool bRemember)
{
    if (bOn == AreRulersShown() && (!bOn || m_pTopRuler))
    {
        return;
    }
    if (bOn)
    {
        m_nFlags |= 4;
        if (!m_pTopRuler)
        {
            m_pTopRuler = new CStageRuler(this, false);
            m_pLeftRuler = new CStageRuler(this, true);
        }
        const int n = GetRulerThickness();
        setViewportMargins(n, n, 0, 0);
        m_pTopRuler->show();
        m_pLeftRuler->show();
    }
    else
    {
        m_nFlags &= ~4u;
        setViewportMargins(0, 0, 0, 0);
        if (m_pTopRuler)
        {
            m_pTopRuler->hide();
            m_pLeftRuler->hide();
        }
    }
    if (bRemember)
    {
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ShowRuler"), bOn ? 1 : 0);
    }
    LayoutRulers();
}

void CViewWnd::LayoutRulers()
{
    if (!m_pTopRuler || !AreRulersShown())
    {
        return;
    }
    const QRect vp = viewport()->geometry();
    const int n = GetRulerThickness();
    m_pTopRuler->setGeometry(vp.left(), vp.top() - n, vp.width(), n);
    // The left ruler holds the corner square too.
    m_pLeftRuler->setGeometry(vp.left() - n, vp.top() - n, n, vp.height() + n);
}

void CViewWnd::UpdateRulers()
{
    if (m_pTopRuler && AreRulersShown() && m_nDragGuide < 0)
    {
        m_pTopRuler->update();
        m_pLeftRuler->update();
    }
}

void CViewWnd::SetTickSpacing(bool bLeft, int nTwips)
{
    (bLeft ? m_nTickSpacingY : m_nTickSpacingX) = nTwips;
}

void CViewWnd::SetPointerMarker(const QPoint& pt)
{
    if (pt == m_ptMarker)
    {
        return;
    }
    m_ptMarker = pt;
    if (m_pTopRuler && AreRulersShown())
    {
        m_pTopRuler->update();
        m_pLeftRuler->update();
    }
}

void CViewWnd::ShowGuideHover(const QPoint& pt, Qt::MouseButtons buttons)
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc || (buttons & Qt::LeftButton) || m_nDragGuide >= 0 || m_nGuideDragKind != 0)
    {
        return;
    }
    bool bGlobal = false;
    const int nGuide = GuideHitTest(pt, bGlobal, true);
    const CGuideLine* pGuide = nGuide >= 0 ? pDoc->GetDocObj()->GetGuide(nGuide, bGlobal) : nullptr;
    if (pGuide)
    {
        SetStatusText(LoadResString(pGuide->IsVertical() ? IDS_VERTICAL_GUIDE_AT : IDS_HORIZONTAL_GUIDE_AT) +
                      QString::asprintf(" %.1f", pGuide->GetPosition() / 20));
    }
}

void CViewWnd::BeginRulerGuide(int nKind)
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc)
    {
        return;
    }
    m_nGuideDragKind = nKind;
    CMovieSettings& s = pDoc->GetDocObj()->EditSettings();
    if (!s.m_bShowGuides)
    {
        s.m_bShowGuides = true;
        viewport()->update();
    }
}

void CViewWnd::DropNewGuide(const QPoint& pt, bool bShift)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    if (!pDoc || !m)
    {
        m_nGuideDragKind = 0;
        return;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    CDoublePoint q = m->InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
    if (bShift)
    {
        q = CDoublePoint(RoundToSpacing(q.x, m_nTickSpacingX), RoundToSpacing(q.y, m_nTickSpacingY));
    }
    const bool bVertical = m_nGuideDragKind != 1;
    {
        CDocUpdateScope scope(pDocObj);
        pDocObj->AddGuide(bVertical, bVertical ? q.x : q.y, true, false);
    }
    m_nDragGuide = pDocObj->GetGuideCount(false) - 1;
    m_bDragGuideGlobal = false;
    m_nGuideDragKind = 0;
    if (m_nDragGuide >= 0)
    {
        MoveGuide(m_nDragGuide, false, pt, bShift);
    }
    viewport()->update();
}

void CViewWnd::ClickRuler(const QPoint& pt, bool bShift)
{
    // A click makes a guide across the ruler: a vertical one from the top ruler.
    m_nGuideDragKind = m_nGuideDragKind == 1 ? 2 : 1;
    DropNewGuide(pt, bShift);
    EndGuideDrag();
    viewport()->update();
}

void CViewWnd::BeginGuideDrag(int nIndex, bool bGlobal)
{
    m_nDragGuide = nIndex;
    m_bDragGuideGlobal = bGlobal;
    CBrivoDoc* pDoc = GetDocument();
    // Only the guides of the open timeline carry objects: a movie-wide guide's index says nothing
    // about the local guides the attachments are gathered from.
    if (pDoc && !bGlobal && pDoc->GetDocObj()->GetSettings().m_bSnapToGuides)
    {
        pDoc->GetDocObj()->CollectGuideAttachments(nIndex);
    }
}

void CViewWnd::MoveGuide(int nIndex, bool bGlobal, const QPoint& pt, bool bShift)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    if (nIndex < 0 || !pDoc || !m)
    {
        return;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    CGuideLine* pGuide = pDocObj->GetGuide(nIndex, bGlobal);
    if (!pGuide)
    {
        return;
    }
    // The guide must not snap to itself.
    CMovieSettings& s = pDocObj->EditSettings();
    const bool bSnapToGuides = s.m_bSnapToGuides;
    s.m_bSnapToGuides = false;
    const double dOld = pGuide->GetPosition();
    const CDoublePoint q = m->InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
    const bool bVertical = pGuide->IsVertical();
    double dNew = bVertical ? q.x : q.y;
    if (bShift)
    {
        dNew = RoundToSpacing(dNew, bVertical ? m_nTickSpacingX : m_nTickSpacingY);
    }
    else
    {
        CDoublePoint snapped;
        if (pDocObj->SnapPoint(pDocObj->GetActiveTimelineContainer(), q, snapped, nullptr))
        {
            dNew = bVertical ? snapped.x : snapped.y;
        }
    }
    s.m_bSnapToGuides = bSnapToGuides;
    if (dNew != dOld)
    {
        pDocObj->SetGuidePosition(nIndex, bGlobal, dNew);
        SetStatusText(QString::asprintf("%.1f", dNew / 20));
        viewport()->update();
    }
    if (bSnapToGuides)
    {
        pDocObj->MoveAttachedObjects(nIndex, bGlobal);
        InvalidateAll();
    }
}

void CViewWnd::EndGuideDrag()
{
    if (CBrivoDoc* pDoc = GetDocument())
    {
        pDoc->GetDocObj()->ClearGuideAttachments();
    }
    m_nGuideDragKind = 0;
    m_nDragGuide = -1;
    m_bDragGuideGlobal = false;
    UpdateRulers();
}

void CViewWnd::DeleteDraggedGuide()
{
    CBrivoDoc* pDoc = GetDocument();
    if (pDoc && m_nDragGuide >= 0)
    {
        CDocUpdateScope scope(pDoc->GetDocObj());
        RemoveGuideInDragStep(m_nDragGuide, m_bDragGuideGlobal);
        // The guide came out of the ruler in this drag: with it gone again, its step holds nothing.
        DiscardUnchangedDragStep();
    }
    m_nDragGuide = -1;
    m_bDragGuideGlobal = false;
    viewport()->update();
}

void CViewWnd::RemoveGuideInDragStep(int nIndex, bool bGlobal)
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc)
    {
        return;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    if (bGlobal)
    {
        if (pDocObj->GetGuide(nIndex, true))
        {
            pDocObj->RemoveGuide(nIndex, true, false);
        }
    }
    else if (auto* pOwner = DynamicDowncast<CSceneObj>(pDocObj->GetActiveTimelineContainer()))
    {
        pOwner->RemoveGuide(nIndex, false);
    }
}

void CViewWnd::DiscardUnchangedDragStep()
{
    CBrivoDoc* pDoc = GetDocument();
    CStateList* pStore = pDoc ? pDoc->GetUndoStore() : nullptr;
    if (pStore && pStore->IsNewestUnchanged())
    {
        pDoc->DiscardLastUndoState();
    }
}
