#include "stage/ui/ShapeTool.h"

#include <cmath>

#include <QPainter>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/object/GraphicObj.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CShapeTool, CSelectTool)

namespace
{
struct SKindTexts
{
    unsigned nName, nHover, nBegin;
    int nCursor;
    const char* pszUndo;
};

const SKindTexts kTexts[3] = {
    {IDS_RECTANGLE_TOOL, IDS_RECT_HOVER, IDS_RECT_BEGIN, 327, "Add rectangle to "},
    {IDS_ELLIPSE_TOOL, IDS_ELLIPSE_HOVER, IDS_ELLIPSE_BEGIN, 323, "Add ellipse to "},
    {IDS_LINE_TOOL, IDS_LINE_HOVER, IDS_LINE_BEGIN, 325, "Add line to "},
};

const CDoublePoint kUnset(-2147483648.0, -2147483648.0);
} // namespace

bool CShapeTool::IsUnset(const CDoublePoint& p)
{
    return p.x == kUnset.x && p.y == kUnset.y;
}

QPoint CShapeTool::ToClient(CViewWnd* w, CSymbolObj* pTarget, const CDoublePoint& p)
{
    const CDoublePoint q = CViewTool::WindowMatrix(w, pTarget).TransformPoint(p);
    return QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
}

QString CShapeTool::GetHoverText() const
{
    return LoadResString(kTexts[m_nKind].nHover);
}

QString CShapeTool::GetBeginText() const
{
    return LoadResString(kTexts[m_nKind].nBegin);
}

int CShapeTool::GetCursorId() const
{
    return kTexts[m_nKind].nCursor;
}

CShapeTool::CShapeTool(EKind nKind, CBrivoFrame* pFrame)
    : CSelectTool(pFrame)
    , m_nKind(nKind)
{
    ResetPoints();
}

QString CShapeTool::GetToolName() const
{
    return LoadResString(kTexts[m_nKind].nName);
}

void CShapeTool::ResetPoints()
{
    m_anchor = m_lastPoint = m_endPoint = kUnset;
}

void CShapeTool::OnActivate(CViewWnd* w)
{
    CSelectTool::OnActivate(w);
    ResetPoints();
    m_bDrawing = false;
}

void CShapeTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSelectTool::OnViewClick(w, nFlags, x, y);
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pDoc || !pContainer || IsTemporaryPan() || (nFlags & MK_CONTROL))
    {
        return;
    }
    // The next shapes look like the one clicked.
    if (CSymbolObj* pUnder = HitTestTopmost(w, pContainer, QPoint(x, y));
        DynamicDowncast<CGraphicObj>(pUnder))
    {
        pDoc->AdoptToolSettings(pUnder);
    }
}

CSymbolObj* CShapeTool::GetTarget(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    // The current scene, or the symbol editor while a library symbol is edited on its own.
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    if (!pScene || !(pScene->IsScene() || pScene->IsSymbolEditor()))
    {
        return nullptr;
    }
    return AsSymbol(pScene->GetEditableSymbol());
}

CDoublePoint CShapeTool::ToTarget(CViewWnd* w, CSymbolObj* pTarget, const QPoint& pt)
{
    CDoublePoint p = ClientToObject(w, pTarget, pt);
    CDoublePoint snapped;
    if (CDocObj* pDoc = DocObjOf(w); pDoc && pDoc->SnapPoint(pTarget, p, snapped, nullptr))
    {
        p = snapped;
    }
    return CDoublePoint(std::round(p.x), std::round(p.y));
}

CDoublePoint CShapeTool::ConstrainCorner(const CDoublePoint& pt, const CDoublePoint& anchor)
{
    double a = pt.x - anchor.x, b = pt.y - anchor.y;
    if (std::fabs(a) < std::fabs(b))
    {
        a = a >= 0 ? std::fabs(b) : -std::fabs(b);
    }
    else if (std::fabs(b) < std::fabs(a))
    {
        b = b >= 0 ? std::fabs(a) : -std::fabs(a);
    }
    return CDoublePoint(anchor.x + a, anchor.y + b);
}

CDoublePoint CShapeTool::Constrain(const CDoublePoint& pt) const
{
    if (IsUnset(m_anchor))
    {
        return pt;
    }
    if (m_nKind == kLine)
    {
        CDoublePoint q = pt;
        q.ConstrainTo45DegreesFrom(m_anchor);
        return CDoublePoint(std::round(q.x), std::round(q.y));
    }
    return ConstrainCorner(pt, m_anchor);
}

void CShapeTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = GetTarget(w);
    // With Control (the temporary selection) or Space (the temporary pan) the selection tool acts.
    m_bDrawing = pTarget != nullptr && !IsTemporaryPan() && !(nFlags & MK_CONTROL);
    if (!m_bDrawing)
    {
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
        return;
    }
    const CDoublePoint a = ToTarget(w, pTarget, QPoint(x, y));
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(a.x / 20, a.y / 20);
    }
    w->SetStatusText(GetBeginText());
    m_anchor = a;
    m_lastPoint = m_endPoint = kUnset;
    m_feedbackRect = QRect(ToClient(w, pTarget, a), ToClient(w, pTarget, a));
}

void CShapeTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = m_bDrawing ? GetTarget(w) : nullptr;
    if (!pTarget)
    {
        CSelectTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    CDoublePoint c = ToTarget(w, pTarget, QPoint(x, y));
    if (IsShiftPressed(nFlags))
    {
        c = Constrain(c);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(c.x / 20, c.y / 20);
    }
    if (s_bSpaceDown && (!IsUnset(m_lastPoint) || !IsUnset(m_anchor)))
    {
        // Space moves the whole band with the pointer.
        const CDoublePoint d = c - (IsUnset(m_lastPoint) ? m_anchor : m_lastPoint);
        for (CDoublePoint* p : {&m_endPoint, &m_anchor, &m_lastPoint})
        {
            if (!IsUnset(*p))
            {
                *p = *p + d;
            }
        }
    }
    if (!IsUnset(m_anchor))
    {
        if (m_nKind == kLine)
        {
            const CDoublePoint d = c - m_anchor;
            w->SetStatusText(
                QString::asprintf("dx=%.1f dy=%.1f len=%.1f", d.x / 20, d.y / 20, d.GetLength() / 20));
        }
        else if (!IsUnset(m_lastPoint))
        {
            const CDoublePoint d = m_lastPoint - m_anchor;
            w->SetStatusText(QString::asprintf("dx=%.1f dy=%.1f", d.x / 20, d.y / 20));
        }
        m_feedbackRect = QRect(ToClient(w, pTarget, m_anchor), ToClient(w, pTarget, c));
        w->InvalidateFeedback();
    }
    m_lastPoint = c;
}

void CShapeTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!m_bDrawing)
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
        return;
    }
    m_bDrawing = false;
    CDocObj* pDoc = DocObjOf(w);
    {
        CDocUpdateScope scope(pDoc);
        if (CSymbolObj* pTarget = GetTarget(w))
        {
            m_endPoint = ToTarget(w, pTarget, QPoint(x, y));
            if (IsShiftPressed(nFlags))
            {
                m_endPoint = Constrain(m_endPoint);
            }
            if (s_bSpaceDown && !IsUnset(m_lastPoint))
            {
                m_endPoint = m_lastPoint;
            }
            CreateShape(w);
        }
        OnShapeDone(w);
    }
    ResetPoints();
    m_feedbackRect = QRect();
    w->InvalidateAll();
}

void CShapeTool::CreateShape(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    CSymbolObj* pTarget = GetTarget(w);
    if (!pScene || !pTarget || IsUnset(m_endPoint) || IsUnset(m_anchor) || pTarget->AreChildrenReadonly())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    pScene->AnnounceChange(QString::fromLatin1(kTexts[m_nKind].pszUndo) + pTarget->GetInstanceName(), false,
                           0);
    const int x1 = RoundToInt(m_anchor.x), y1 = RoundToInt(m_anchor.y);
    const int x2 = RoundToInt(m_endPoint.x), y2 = RoundToInt(m_endPoint.y);
    switch (m_nKind)
    {
    case kRectangle:
        pTarget->AddRectangleShape(x1, y1, x2, y2, false, false);
        break;
    case kEllipse:
        pTarget->AddOvalShape(x1, y1, x2, y2, false, false);
        break;
    case kLine:
        pTarget->AddLineShape(x1, y1, x2, y2);
        break;
    }
    ResetPoints();
}

void CShapeTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = GetTarget(w);
    if (!pTarget || IsTemporaryPan() || (nFlags & MK_CONTROL))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    const CDoublePoint p = ToTarget(w, pTarget, QPoint(x, y));
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    if (IsUnset(m_anchor))
    {
        w->SetStatusText(GetHoverText());
    }
    w->SetToolCursor(GetCursorId());
}

void CShapeTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    CSymbolObj* pTarget = m_bDrawing ? GetTarget(w) : nullptr;
    if (!pTarget || IsUnset(m_anchor) || IsUnset(m_lastPoint))
    {
        return;
    }
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::NoBrush);
    DrawBand(w, p, pTarget, m_anchor, m_lastPoint);
}

void CShapeTool::DrawBand(CViewWnd* w, QPainter& p, CSymbolObj* pTarget, const CDoublePoint& anchor,
                          const CDoublePoint& corner)
{
    const QPoint a = ToClient(w, pTarget, anchor), b = ToClient(w, pTarget, corner);
    if (m_nKind == kLine)
    {
        p.drawLine(a, b);
        return;
    }
    const QRect rc = QRect(a, b).normalized();
    p.drawRect(rc);
    if (m_nKind == kEllipse)
    {
        p.drawEllipse(rc);
    }
}
