#include "stage/ui/BrivoTool.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CBrivoTool, CObject)

bool CBrivoTool::s_bShiftDown = false;
bool CBrivoTool::s_bControlDown = false;
bool CBrivoTool::s_bKeyRefresh = false;

namespace
{
int s_nDragDistance = -1;

int DragDistance()
{
    return s_nDragDistance >= 0 ? s_nDragDistance : QApplication::startDragDistance();
}

// The buttons held now with the modifiers of the last key event.
unsigned KeyEventFlags()
{
    unsigned n = 0;
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    n |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    n |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    n |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    n |= (mods & Qt::ShiftModifier) ? MK_SHIFT : 0;
    n |= (mods & Qt::ControlModifier) ? MK_CONTROL : 0;
    return n;
}

bool IsRefreshKey(int nKey)
{
    return nKey == Qt::Key_Shift || nKey == Qt::Key_Control || nKey == Qt::Key_Alt || nKey == Qt::Key_Space;
}
} // namespace

void InstallPageToolAnswers(); // PageToolAnswers.cpp

CBrivoTool::CBrivoTool(CBrivoFrame* pFrame)
    : m_pFrame(pFrame)
{
    // The panels' pages know a tool by its pointer only and ask the stage what kind it is.
    InstallPageToolAnswers();
}

CBrivoTool::~CBrivoTool() = default;

void CBrivoTool::SetDragDistance(int nPixels)
{
    s_nDragDistance = nPixels;
}

bool CBrivoTool::IsShiftPressed(unsigned nFlags) const
{
    return (nFlags & MK_SHIFT) ||
           (!s_bKeyRefresh && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier));
}

bool CBrivoTool::PastDragDistance(int x, int y) const
{
    // Half the drag distance either way, as the system's drag rectangle is centred on the press.
    int d = std::max(DragDistance() / 2, 1);
    return std::abs(x - m_ptPress.x()) >= d || std::abs(y - m_ptPress.y()) >= d;
}

void CBrivoTool::BeginToolCapture(CViewWnd* w)
{
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    s_bShiftDown = (mods & Qt::ShiftModifier) != 0;
    s_bControlDown = (mods & Qt::ControlModifier) != 0 && !(mods & Qt::GroupSwitchModifier);
    m_pCaptureWnd = w;
}

void CBrivoTool::EndToolCapture(CViewWnd* w)
{
    if (m_pCaptureWnd == w)
    {
        m_pCaptureWnd = nullptr;
    }
}

// ---- Left button ----

void CBrivoTool::OnLButtonDown(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bDoubleClicked = false;
    s_bShiftDown = s_bControlDown = false;
    if (!(nFlags & MK_SHIFT))
    {
        OnPress(w, nFlags, x, y);
    }
    m_pCaptureWnd = nullptr;
    m_pPendingWnd = nullptr;
    if ((nFlags & MK_LBUTTON) && m_bCanDrag)
    {
        m_pPendingWnd = w;
        m_bPendingRight = false;
        m_nPressFlags = nFlags;
        m_ptPress = QPoint(x, y);
        return;
    }
    if (nFlags & MK_SHIFT)
    {
        OnPress(w, nFlags, x, y);
    }
}

void CBrivoTool::OnLButtonUp(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HasToolCapture(w))
    {
        EndToolCapture(w);
        OnEndDrag(w, nFlags, x, y);
        return;
    }
    if (m_pPendingWnd == w && !m_bPendingRight)
    {
        // No drag: a Shift press is reported now, after the decision.
        m_pPendingWnd = nullptr;
        if (m_nPressFlags & MK_SHIFT)
        {
            OnPress(w, m_nPressFlags, m_ptPress.x(), m_ptPress.y());
        }
    }
    if (m_bDoubleClicked)
    {
        m_bDoubleClicked = false;
        return;
    }
    OnClick(w, nFlags, x, y);
}

void CBrivoTool::OnLButtonDblClk(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_pPendingWnd = nullptr;
    m_bDoubleClicked = true;
    OnDoubleClick(w, nFlags, x, y);
}

// ---- Right button ----

void CBrivoTool::OnRButtonDown(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bDoubleClicked = false;
    OnRightPress(w, nFlags, x, y);
    m_pCaptureWnd = nullptr;
    m_pPendingWnd = nullptr;
    if ((nFlags & MK_RBUTTON) && CanRightDrag())
    {
        m_pPendingWnd = w;
        m_bPendingRight = true;
        m_nPressFlags = nFlags;
        m_ptPress = QPoint(x, y);
    }
}

bool CBrivoTool::OnRButtonUp(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_pPendingWnd = nullptr;
    if (HasToolCapture(w))
    {
        EndToolCapture(w);
        return OnEndRightDrag(w, nFlags, x, y);
    }
    return OnRightClick(w, nFlags, x, y);
}

bool CBrivoTool::OnEndRightDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    return CanRightDrag() ? false : OnRightClick(w, nFlags, x, y);
}

// ---- Moves and keys ----

void CBrivoTool::OnMouseMove(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_ptLast = QPoint(x, y);
    if (m_pPendingWnd == w && PastDragDistance(x, y))
    {
        const bool bRight = m_bPendingRight;
        m_pPendingWnd = nullptr;
        m_bRightDragging = bRight;
        BeginToolCapture(w);
        if (bRight)
        {
            OnBeginRightDrag(w, m_nPressFlags, m_ptPress.x(), m_ptPress.y());
        }
        else
        {
            if (m_nPressFlags & MK_SHIFT)
            {
                OnPress(w, m_nPressFlags, m_ptPress.x(), m_ptPress.y());
            }
            OnBeginDrag(w, m_nPressFlags, m_ptPress.x(), m_ptPress.y());
        }
    }
    if (!HasToolCapture(w))
    {
        if (m_pPendingWnd != w)
        {
            OnHover(w, nFlags, x, y);
        }
        return;
    }
    if (m_bRightDragging)
    {
        OnRightDrag(w, nFlags, x, y);
    }
    else
    {
        OnDrag(w, nFlags, x, y);
    }
}

void CBrivoTool::EndGesture(CViewWnd* w)
{
    m_pPendingWnd = nullptr;
    if (!HasToolCapture(w))
    {
        return;
    }
    EndToolCapture(w);
    const QPoint pt = m_ptLast.x() >= 0 ? m_ptLast : m_ptPress;
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    const unsigned nFlags =
        ((mods & Qt::ShiftModifier) ? MK_SHIFT : 0) | ((mods & Qt::ControlModifier) ? MK_CONTROL : 0);
    if (m_bRightDragging)
    {
        OnEndRightDrag(w, nFlags, pt.x(), pt.y());
    }
    else
    {
        OnEndDrag(w, nFlags, pt.x(), pt.y());
    }
}

bool CBrivoTool::OnKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    if (nKey == Qt::Key_Escape && w && m_pPendingWnd == w)
    {
        // Escape ends the drag decision without a drag: the release will be a click. A Shift press
        // is reported now that the decision is made.
        m_pPendingWnd = nullptr;
        if (!m_bPendingRight && (m_nPressFlags & MK_SHIFT))
        {
            OnPress(w, m_nPressFlags, m_ptPress.x(), m_ptPress.y());
        }
    }
    if (!bRepeat && IsRefreshKey(nKey))
    {
        RefreshAtCursor(w);
        return true;
    }
    return false;
}

bool CBrivoTool::OnKeyUp(CViewWnd* w, int nKey, bool bRepeat)
{
    if (!bRepeat && IsRefreshKey(nKey))
    {
        RefreshAtCursor(w);
        return true;
    }
    return false;
}

void CBrivoTool::RefreshAtCursor(CViewWnd* w)
{
    if (!w)
    {
        return;
    }
    // The pointer where the stage last saw it (the system's pointer once it left), with the modifiers
    // of the key just pressed or released.
    QPoint pt = w->LastPointerPosition();
    if (pt.x() < 0)
    {
        pt = w->viewport()->mapFromGlobal(QCursor::pos());
    }
    if (m_pPendingWnd == w)
    {
        return; // the drag decision is still open: no tool work inside it
    }
    {
        CBrivoDoc* pDoc = w->GetDocument();
        CDocUpdateScope scope(pDoc ? pDoc->GetDocObj() : nullptr);
        s_bKeyRefresh = true;
        OnMouseMove(w, KeyEventFlags(), pt.x(), pt.y());
        s_bKeyRefresh = false;
    }
}
