#include "stage/ui/TextTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTransform>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ViewWnd.h"
#include "text/TextCaretEditor.h"
#include "text/TextObj.h"
#include "text/TextToolState.h"

IMPLEMENT_DYNAMIC(CTextTool, CSelectTool)

namespace
{
constexpr int kCaretMs = 400;
constexpr int kCrossCursor = 313;
constexpr int kMoveCursor = 332;
constexpr int kNoEditCursor = 350;
constexpr int kBeamCursor = 372;
constexpr int kVerticalBeamCursor = 375;
const CDoublePoint kUnset(-2147483648.0, -2147483648.0);

bool IsUnset(const CDoublePoint& p)
{
    return p.x == kUnset.x && p.y == kUnset.y;
}

// The system clipboard as the text editor sees it.
class CSystemTextClipboard : public ITextClipboard
{
public:
    bool SetText(const QString& str) override
    {
        QGuiApplication::clipboard()->setText(str);
        return true;
    }
    bool HasText() const override { return !QGuiApplication::clipboard()->text().isEmpty(); }
    QString GetText() const override { return QGuiApplication::clipboard()->text(); }
};

bool IsVertical(const CTextObj& text)
{
    return !text.IsFieldText() && (text.m_nDirection & 1) != 0;
}

// The text's own twips to client pixels.
QTransform DisplayTransform(CViewWnd* w, CTextObj* pText)
{
    const CMatrix3 m = CViewTool::WindowMatrix(w, pText);
    return QTransform(m(0, 0) / 20, m(0, 1) / 20, m(1, 0) / 20, m(1, 1) / 20, m(2, 0) / 20, m(2, 1) / 20);
}

// The corner of a text's box that stays in place while the text is edited (own twips): the top left,
// or the top right for a right-to-left text.
CDoublePoint FixedCorner(CTextObj& text)
{
    text.UpdateLayout();
    const CDoubleRect& box = text.GetBoxRect();
    if (box.IsUnset())
    {
        return CDoublePoint(0, 0);
    }
    const bool bLeft = text.m_nDirection == 0 || text.m_nDirection == 3;
    return CDoublePoint(bLeft ? box.left : box.right, box.top);
}

// Moves the text so that its fixed corner lands on a point of its parent (twips).
void PutCornerAt(CTextObj& text, const CDoublePoint& at)
{
    CMatrix3 m = text.GetMatrix();
    m.SetTranslation(m.GetTranslation() + (at - m.TransformPoint(FixedCorner(text))));
    text.SetMatrix(m);
    text.MarkBoundsStale();
}

// A text's box grows about its origin; its fixed corner stays where it was while the text is edited.
template <class Fn>
auto KeepingPlace(CTextObj* pText, Fn fn)
{
    const CDoublePoint at = pText->GetMatrix().TransformPoint(FixedCorner(*pText));
    const auto result = fn();
    PutCornerAt(*pText, at);
    return result;
}

void ForgetCaret(CTextObj& text)
{
    CTextCaretEditor(text).End();
}
} // namespace

CTextTool::CTextTool(CBrivoFrame* pFrame)
    : CSelectTool(pFrame)
    , m_boxAnchor(kUnset)
    , m_boxLast(kUnset)
{
    m_bCanDrag = true;
    QObject::connect(&m_caretTimer, &QTimer::timeout, [this] { OnCaretTimer(); });
}

CTextTool::~CTextTool()
{
    m_caretTimer.stop();
    SetTextToolCurrent(false);
}

QString CTextTool::GetToolName() const
{
    return LoadResString(IDS_TEXT_TOOL);
}

CTextObj* CTextTool::GetEditedText() const
{
    // The text is not looked at: after an Undo it may be gone until the tool sees the window again.
    return m_bHasCaret ? m_pEditedText : nullptr;
}

bool CTextTool::IsTextEditing() const
{
    return GetEditedText() != nullptr;
}

void CTextTool::FocusEditedText()
{
    if (IsTextEditing() && m_pEditedView && m_pEditedView->isVisible())
    {
        m_pEditedView->setFocus();
    }
}

bool CTextTool::IsTempToolActive(unsigned nFlags) const
{
    return IsTemporaryPan() || (nFlags & MK_CONTROL);
}

CBrivoObj* CTextTool::Container(CViewWnd* w) const
{
    return GetContainer(w);
}

void CTextTool::ForgetEdit()
{
    m_pEditor.reset();
    m_pEditedText = nullptr;
    m_pEditedMovie = nullptr;
    m_pEditedView = nullptr;
    m_bHasCaret = false;
    m_bTextEditActive = m_bMouseSelecting = m_bTypingRunOpen = false;
}

void CTextTool::KeepToMovieOf(CViewWnd* w)
{
    if (m_pEditedText && (!w || static_cast<const void*>(w->GetDocument()) != m_pEditedMovie))
    {
        ForgetEdit();
    }
}

CTextObj* CTextTool::LiveEditedText(CViewWnd* w)
{
    KeepToMovieOf(w);
    if (!m_pEditedText)
    {
        return nullptr;
    }
    // Only pointers are compared: a text that left the movie is never touched again.
    if (CBrivoObj* pContainer = Container(w))
    {
        for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
        {
            if (pContainer->GetChildren().GetNext(pos) == m_pEditedText)
            {
                return m_pEditedText;
            }
        }
    }
    ForgetEdit();
    return nullptr;
}

CTextObj* CTextTool::TextUnder(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const
{
    return dynamic_cast<CTextObj*>(HitTestTopmost(w, pContainer, pt));
}

bool CTextTool::CanEdit(CViewWnd* w) const
{
    CBrivoObj* pContainer = Container(w);
    return pContainer && !pContainer->AreChildrenReadonly();
}

bool CTextTool::CanAutoScroll(CViewWnd* w) const
{
    if (m_bMouseSelecting && GetEditedText())
    {
        return false;
    }
    return CSelectTool::CanAutoScroll(w);
}

// ---- Editing state ----

void CTextTool::StartEditing(CViewWnd* w, CTextObj* pText)
{
    if (m_pEditedText && m_pEditedText != pText)
    {
        EndTextEdit(w);
    }
    if (m_pEditedText != pText || !m_pEditor)
    {
        m_bHasCaret = false;
        m_pEditor = std::make_unique<CTextCaretEditor>(*pText);
    }
    m_pEditedText = pText;
    m_pEditedMovie = w ? w->GetDocument() : nullptr;
    m_pEditedView = w;
    m_bTextEditActive = true;
}

void CTextTool::EndTextEdit(CViewWnd* w)
{
    m_bTypingRunOpen = false;
    StopCaret();
    m_bCaretShown = false;
    if (CTextObj* pText = w ? LiveEditedText(w) : nullptr)
    {
        if (m_pEditor)
        {
            m_pEditor->End();
        }
        CDocUpdateScope scope(DocObjOf(w));
        RefreshAfterTextEdit(w, pText);
    }
    ForgetEdit();
}

void CTextTool::RefreshAfterTextEdit(CViewWnd* w, CTextObj* pText)
{
    // The next new text looks like the one edited last.
    if (CDocObj* pDoc = DocObjOf(w); pDoc && pText)
    {
        pDoc->AdoptTextToolSettings(*pText);
        // The panels show the text as it is now, its size and the format at the caret: they reload at
        // the end of the keystroke's batch, also in a run of typing that records no step of its own.
        pDoc->RefreshPanels();
    }
    // An unnamed text is labelled by what it shows: the trees' rows follow the typing.
    if (pText && pText->GetName().isEmpty())
    {
        OutlineTrees().UpdateObjectInAllTrees(pText);
    }
    w->InvalidateAll();
}

void CTextTool::RestartCaret(CViewWnd* w, int nMs)
{
    m_pCaretWnd = w;
    m_bCaretShown = true;
    m_caretTimer.start(nMs);
    w->InvalidateFeedback();
}

void CTextTool::StopCaret()
{
    m_caretTimer.stop();
}

void CTextTool::OnCaretTimer()
{
    CViewWnd* w = m_pCaretWnd;
    if (!w || !w->GetHost() || w->GetHost()->GetCurrentTool() != this)
    {
        m_caretTimer.stop();
        return;
    }
    if (!m_tripleClickRect.isEmpty())
    {
        // The time for a triple click is over.
        m_tripleClickRect = QRect();
        m_caretTimer.start(kCaretMs);
        return;
    }
    if (!LiveEditedText(w) || !GetEditedText() || HasToolCapture(w))
    {
        return;
    }
    if (w->hasFocus())
    {
        m_bCaretShown = !m_bCaretShown;
    }
    else
    {
        m_bCaretShown = false;
        m_bTypingRunOpen = false;
    }
    w->InvalidateFeedback();
}

// ---- Activation ----

void CTextTool::OnActivate(CViewWnd* w)
{
    CSelectTool::OnActivate(w);
    SetTextToolCurrent(true);
    m_bTextEditActive = false;
    if (m_pEditedText)
    {
        EndTextEdit(w);
    }
    m_boxAnchor = m_boxLast = kUnset;
    m_bDrawingBox = false;
    m_bMouseSelecting = m_bTypingRunOpen = false;
    if (w)
    {
        w->setFocus();
    }
}

void CTextTool::OnDeactivate(CViewWnd* w)
{
    SetTextToolCurrent(false);
    EndTextEdit(w);
    m_tripleClickRect = QRect();
}

// ---- Press, click, double click ----

void CTextTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bTemp = IsTempToolActive(nFlags);
    if (m_bTemp)
    {
        EndTextEdit(w);
        CSelectTool::OnViewPress(w, nFlags, x, y);
        return;
    }
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = Container(w);
    if (!pDoc || !pContainer)
    {
        return;
    }
    const QPoint pt(x, y);
    m_pressPoint = CDoublePoint(x * 20.0, y * 20.0);
    m_bTypingRunOpen = false;
    m_hotHandle = -1;
    m_bRotateZone = false;
    m_pHotObject = nullptr;
    CTextObj* pEdited = LiveEditedText(w);

    m_nTextHandle = -1;
    if (pContainer->HasSelection() && CanEdit(w))
    {
        // A layout handle of a selected box text: the drag sets its indents or its right margin.
        CTextObj* pHandleText = nullptr;
        const int nTextHandle = TextHandleAt(w, pContainer, pt, &pHandleText);
        if (nTextHandle >= 0)
        {
            if (pHandleText != pEdited)
            {
                EndTextEdit(w);
            }
            m_pEditedText = pHandleText;
            m_pEditedMovie = w->GetDocument();
            m_bTextEditActive = true;
            m_nTextHandle = nTextHandle;
            return;
        }
    }

    // A box handle of a selected text: the drag resizes its box as the selection tool does.
    if (pContainer->HasSelection() && CanEdit(w))
    {
        const SHandleHit hit = HitTestSelectionHandles(w, pContainer, pt);
        auto* pText = dynamic_cast<CTextObj*>(hit.pObject);
        int nHandle = pText && !hit.bRotate && hit.nHandle < 8 ? hit.nHandle : -1;
        if (pText && pText->IsFieldText() && (pText->m_nTextType == 0 || pText->m_bAutoSizeHeight) &&
            nHandle != 5 && nHandle != 7)
        {
            nHandle = -1; // a box whose height follows its text: only its width is dragged
        }
        if (nHandle >= 0)
        {
            if (pText != pEdited)
            {
                EndTextEdit(w);
            }
            m_pEditedText = pText;
            m_pEditedMovie = w->GetDocument();
            m_bTextEditActive = true;
            m_pHotObject = pText;
            m_hotHandle = nHandle;
            return;
        }
    }

    CTextObj* pText = TextUnder(w, pContainer, pt);
    if (pText && pEdited && pText != pEdited)
    {
        EndTextEdit(w);
        m_bTextEditActive = true;
    }
    if (!pText)
    {
        if (m_pEditedText)
        {
            // A press beside the edited text ends editing; the click that follows only deselects.
            EndTextEdit(w);
            m_bTextEditActive = true;
        }
        return;
    }
    CDocUpdateScope scope(pDoc);
    if (!pContainer->IsChildSelected(pText))
    {
        StopCaret();
        ForgetCaret(*pText);
        SelectByFlags(pContainer, pText, nFlags);
    }
    if (!pContainer->IsChildSelected(pText))
    {
        w->InvalidateAll();
        return;
    }
    if (!CanEdit(w))
    {
        w->SetToolCursor(kNoEditCursor);
        return;
    }
    const bool bHadCaret = pText == m_pEditedText && pText->m_nCaretChar >= 0;
    StartEditing(w, pText);
    StopCaret();
    if (pText->m_nCaretChar < 0)
    {
        m_pEditor->Begin(0);
    }
    m_pEditor->PlaceCaretAt(ClientToObject(w, pText, pt), (nFlags & MK_SHIFT) && bHadCaret);
    m_bHasCaret = true;
    RestartCaret(w, kCaretMs);
    RefreshAfterTextEdit(w, pText);
}

void CTextTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bTemp)
    {
        CSelectTool::OnViewClick(w, nFlags, x, y);
        return;
    }
    const bool bWasActive = m_bTextEditActive;
    CTextObj* pText = LiveEditedText(w);
    m_bTextEditActive = pText != nullptr;
    if (pText)
    {
        if (m_tripleClickRect.isEmpty() || !m_pEditor)
        {
            return;
        }
        StopCaret();
        if (m_tripleClickRect.contains(x, y))
        {
            m_pEditor->SelectParagraph();
        }
        m_tripleClickRect = QRect();
        RestartCaret(w, kCaretMs);
        return;
    }
    if (bWasActive)
    {
        // The press ended an edit: this click deselects and creates nothing.
        if (CBrivoObj* pContainer = Container(w))
        {
            CDocUpdateScope scope(DocObjOf(w));
            pContainer->DeselectAll(true);
            EndTextEdit(w);
            w->InvalidateAll();
        }
        return;
    }
    OnActivate(w);
    CreateText(w, nFlags, x, y);
}

void CTextTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bTemp)
    {
        CSelectTool::OnViewDoubleClick(w, nFlags, x, y);
        return;
    }
    CTextObj* pText = LiveEditedText(w);
    if (!pText || !m_pEditor)
    {
        return;
    }
    if (CanEdit(w))
    {
        StopCaret();
        if (pText->m_nCaretChar < 0)
        {
            m_pEditor->Begin(0);
        }
        m_pEditor->PlaceCaretAt(ClientToObject(w, pText, QPoint(x, y)), false);
        m_pEditor->SelectWord();
        m_bHasCaret = true;
        const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const int cx = std::max(d, 4), cy = std::max(d, 4);
        m_tripleClickRect = QRect(x - cx / 2, y - cy / 2, cx, cy);
        RestartCaret(w, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
    else
    {
        w->SetToolCursor(kNoEditCursor);
    }
    RefreshAfterTextEdit(w, pText);
}

// ---- Dragging ----

double CTextTool::FitBoxHeight(CTextObj& templ, double dDragHeight, bool bWholeLines)
{
    if (templ.m_nTextType == 0)
    {
        return std::round(templ.GetLineHeightTwips() + 80);
    }
    if (!bWholeLines)
    {
        return dDragHeight;
    }
    // A field's heights count its gutter.
    return templ.HeightForLines(templ.LinesForHeight(RoundToInt(dDragHeight)));
}

void CTextTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bTemp)
    {
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
        return;
    }
    if (CTextObj* pEdited = LiveEditedText(w))
    {
        if (m_nTextHandle >= 0)
        {
            CDocUpdateScope scope(DocObjOf(w));
            pEdited->AnnounceChange(QStringLiteral("Drag edge for ") + pEdited->GetInstanceName(), false, 4);
            return;
        }
        if (m_hotHandle >= 0)
        {
            CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
            return;
        }
        if (GetEditedText())
        {
            StopCaret();
            m_bCaretShown = false;
            m_bMouseSelecting = true;
        }
        return;
    }
    CSymbolObj* pTarget = CShapeTool::GetTarget(w);
    if (!pTarget)
    {
        return;
    }
    m_hotHandle = -1;
    const CDoublePoint a = CShapeTool::ToTarget(w, pTarget, QPoint(x, y));
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(a.x / 20, a.y / 20);
    }
    w->SetStatusText(LoadResString(IDS_TEXT_BEGIN));
    m_boxAnchor = a;
    m_boxLast = kUnset;
    m_bDrawingBox = true;
}

void CTextTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bTemp)
    {
        CSelectTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    if (!m_bDrawingBox)
    {
        CTextObj* pText = LiveEditedText(w);
        if (pText && m_nTextHandle >= 0)
        {
            CDocUpdateScope scope(DocObjOf(w));
            const CDoublePoint p = ClientToObject(w, pText, QPoint(x, y));
            pText->DragHandle(m_nTextHandle, p.x, p.y);
            RefreshAfterTextEdit(w, pText);
        }
        else if (pText && m_hotHandle >= 0)
        {
            CSelectTool::OnViewDrag(w, nFlags, x, y);
        }
        else if (pText && m_bMouseSelecting && m_pEditor)
        {
            m_pEditor->PlaceCaretAt(ClientToObject(w, pText, QPoint(x, y)), true);
            RefreshAfterTextEdit(w, pText);
        }
        return;
    }
    CSymbolObj* pTarget = CShapeTool::GetTarget(w);
    CDocObj* pDoc = DocObjOf(w);
    if (!pTarget || !pDoc || IsUnset(m_boxAnchor))
    {
        return;
    }
    CDoublePoint c = CShapeTool::ToTarget(w, pTarget, QPoint(x, y));
    if (IsShiftPressed(nFlags))
    {
        c = CShapeTool::ConstrainCorner(c, m_boxAnchor);
    }
    if (s_bSpaceDown)
    {
        // Space moves the whole box with the pointer.
        const CDoublePoint d = c - (IsUnset(m_boxLast) ? m_boxAnchor : m_boxLast);
        m_boxAnchor = m_boxAnchor + d;
        if (!IsUnset(m_boxLast))
        {
            m_boxLast = m_boxLast + d;
        }
    }
    CTextObj& templ = *pDoc->GetTextToolSettings();
    if (templ.m_nTextType == 0 && IsVertical(templ))
    {
        c.x = m_boxAnchor.x + FitBoxHeight(templ, 0, false);
    }
    else if (templ.m_nTextType == 0 || (nFlags & MK_CONTROL))
    {
        c.y = m_boxAnchor.y + FitBoxHeight(templ, c.y - m_boxAnchor.y, true);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(c.x / 20, c.y / 20);
    }
    const CDoublePoint d = c - m_boxAnchor;
    w->SetStatusText(QString::asprintf("dx=%.1f dy=%.1f", d.x / 20, d.y / 20));
    m_boxLast = c;
    w->InvalidateFeedback();
}

void CTextTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bTemp)
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
        return;
    }
    if (m_bDrawingBox)
    {
        m_bDrawingBox = false;
        CreateText(w, nFlags, x, y);
        return;
    }
    if (!LiveEditedText(w))
    {
        m_nTextHandle = -1;
        return;
    }
    if (m_nTextHandle >= 0)
    {
        m_nTextHandle = -1;
        if (CDocObj* pDoc = DocObjOf(w))
        {
            pDoc->OnModified();
        }
    }
    else if (m_hotHandle >= 0)
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
        m_hotHandle = -1;
        m_pHotObject = nullptr;
    }
    else if (m_bMouseSelecting)
    {
        m_bMouseSelecting = false;
        RestartCaret(w, kCaretMs);
    }
}

// ---- Creating a text ----

void CTextTool::CreateText(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    CSymbolObj* pTarget = CShapeTool::GetTarget(w);
    if (!pScene || !pTarget || pTarget->AreChildrenReadonly())
    {
        m_boxAnchor = m_boxLast = kUnset;
        return;
    }
    CDocUpdateScope scope(pDoc);
    CDoublePoint end = CShapeTool::ToTarget(w, pTarget, QPoint(x, y));
    if (IsShiftPressed(nFlags) && !IsUnset(m_boxAnchor))
    {
        end = CShapeTool::ConstrainCorner(end, m_boxAnchor);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(end.x / 20, end.y / 20);
    }
    CTextObj* pTemplate = pDoc->GetTextToolSettings();
    auto* pText = new CTextObj(*pTemplate, pTarget);
    pText->SetMatrix(CMatrix3());
    if (IsUnset(m_boxAnchor))
    {
        m_boxAnchor = end; // a click
    }
    const double left = std::min(m_boxAnchor.x, end.x), right = std::max(m_boxAnchor.x, end.x);
    const double top = std::min(m_boxAnchor.y, end.y), bottom = std::max(m_boxAnchor.y, end.y);
    if (end.x != m_boxAnchor.x || end.y != m_boxAnchor.y)
    {
        pText->SetMarginsEnabled(true);
        if (pText->NeedsTextField())
        {
            const double dMargin = (right - left) / 20 - 4;
            pTemplate->SetRightMargin(dMargin);
            pText->SetRightMargin(dMargin);
            pText->m_bAutoSizeHeight = false;
            pText->SetBoxHeight(RoundToInt((bottom - top) / 20));
            pText->m_bHeightInPixels = !(nFlags & MK_CONTROL);
            pText->UpdateLayout();
            pText->m_bMultiline = pText->GetLineCount() > 1 || pText->m_bMultiline;
        }
        else
        {
            const double dWidth = (IsVertical(*pText) ? bottom - top : right - left) / 20;
            pTemplate->SetRightMargin(dWidth);
            pText->SetRightMargin(dWidth);
        }
    }
    const bool bLeftAnchored = pText->m_nDirection == 0 || pText->m_nDirection == 3;
    pText->SetReferenceAnchor(bLeftAnchored ? 1 : 3, false);
    PutCornerAt(*pText, CDoublePoint(bLeftAnchored ? left : right, top));

    pScene->AnnounceChange(QStringLiteral("Add text to ") + pTarget->GetInstanceName(), false, 0);
    pTarget->SelectOnlyChildAtAsLeaf(pTarget->AddChildHead(pText));
    m_boxAnchor = m_boxLast = kUnset;

    // Editing starts at once with the caret at the start.
    StopCaret();
    StartEditing(w, pText);
    m_pEditor->Begin(0);
    m_bHasCaret = true;
    RestartCaret(w, kCaretMs);
    RefreshAfterTextEdit(w, pText);
}

// ---- Hover and cursors ----

void CTextTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (IsTempToolActive(nFlags))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    const QPoint pt(x, y);
    if (CSymbolObj* pTarget = CShapeTool::GetTarget(w))
    {
        const CDoublePoint p = CShapeTool::ToTarget(w, pTarget, pt);
        if (w->GetHost())
        {
            w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
        }
    }
    if (IsUnset(m_boxAnchor))
    {
        w->SetStatusText(LoadResString(IDS_TEXT_HOVER));
    }
    CBrivoObj* pContainer = Container(w);
    if (pContainer && pContainer->HasSelection() && CanEdit(w) &&
        TextHandleAt(w, pContainer, pt, nullptr) >= 0)
    {
        w->SetToolCursor(kMoveCursor);
        return;
    }
    if (pContainer && pContainer->HasSelection() && CanEdit(w))
    {
        const SHandleHit hit = HitTestSelectionHandles(w, pContainer, pt);
        auto* pText = dynamic_cast<CTextObj*>(hit.pObject);
        if (pText && !hit.bRotate && hit.nHandle >= 0 && hit.nHandle < 8)
        {
            SetHandleCursor(w, pText, hit.nHandle, false);
            return;
        }
        if (pText && hit.nHandle == 8)
        {
            w->SetToolCursor(kMoveCursor);
            return;
        }
    }
    CTextObj* pText = TextUnder(w, pContainer, pt);
    if (pText)
    {
        w->SetToolCursor(IsVertical(*pText) ? kVerticalBeamCursor : kBeamCursor);
        return;
    }
    w->SetToolCursor(kCrossCursor);
}

// ---- Keys ----

bool CTextTool::OnChar(CViewWnd* w, const QString& strText)
{
    if (IsTemporaryPan() || (CViewWnd::LastModifiers() & Qt::ControlModifier))
    {
        return false;
    }
    CTextObj* pText = LiveEditedText(w);
    if (!pText || pText->m_nCaretChar < 0 || !m_pEditor || !CanEdit(w))
    {
        return false;
    }
    QString str;
    for (QChar c : strText)
    {
        if (c.unicode() == 10 || c.unicode() == 13 || (c.unicode() >= 32 && c.unicode() != 127))
        {
            str += c;
        }
    }
    if (str.isEmpty())
    {
        return false; // other control characters are not ours
    }
    StopCaret();
    {
        CDocUpdateScope scope(DocObjOf(w));
        m_pEditor->SetOverwrite(m_bOverwrite);
        // A run of typed characters is one undo step.
        KeepingPlace(pText, [&] { return m_pEditor->InsertText(str, !m_bTypingRunOpen); });
        RefreshAfterTextEdit(w, pText);
    }
    m_bTypingRunOpen = true;
    RestartCaret(w, kCaretMs);
    return true;
}

void CTextTool::UndoOrRedo(CViewWnd* w, bool bRedo)
{
    CBrivoDoc* pDoc = w->GetDocument();
    if (!pDoc || !Container(w))
    {
        return;
    }
    // The edited text is parked while the step runs; its caret stays in it, so that the state the
    // step records for going back carries the edit.
    CTextObj* pParked = m_pEditedText;
    m_pEditor.reset();
    m_pEditedText = nullptr;
    m_bHasCaret = false;
    if (bRedo)
    {
        pDoc->Redo();
    }
    else
    {
        pDoc->Undo();
    }
    // The edit goes on only in that very text, read back with the caret it had when the step was
    // recorded. A text the step took away, or made anew with its container, ends the edit: another
    // text at its place is not the one being edited.
    CTextObj* pText = nullptr;
    if (CBrivoObj* pNew = Container(w); pNew && pParked)
    {
        for (POSITION pos = pNew->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pNew->GetChildren().GetNext(pos);
            if (p == pParked)
            {
                pText = dynamic_cast<CTextObj*>(p);
                break;
            }
        }
    }
    if (pText && pText->m_readCaret)
    {
        const std::array<int, 6> a = *pText->m_readCaret;
        pText->m_readCaret.reset();
        StartEditing(w, pText);
        m_pEditor->Begin(a[0]);
        const int n = int(pText->GetText().size());
        pText->m_nAnchorChar = std::clamp(a[2], 0, n);
        pText->m_nCaretLine = pText->GetLineOfChar(pText->m_nCaretChar);
        pText->m_nAnchorLine = pText->GetLineOfChar(pText->m_nAnchorChar);
        pText->m_nCaretTrailing = a[4];
        pText->m_nAnchorTrailing = a[5];
        m_bHasCaret = true;
    }
    else
    {
        if (pText)
        {
            ForgetCaret(*pText);
        }
        ForgetEdit();
    }
    w->InvalidateAll();
}

bool CTextTool::HandleKey(CViewWnd* w, CTextObj* pText, int nKey, bool bRepeat)
{
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    const bool bShift = (mods & Qt::ShiftModifier) != 0;
    const bool bControl = (mods & Qt::ControlModifier) != 0;
    const int nFlags = (bShift ? CTextCaretEditor::EXTEND : 0) | (bControl ? CTextCaretEditor::WIDE : 0);
    const int nDirection = pText->IsFieldText() ? 0 : pText->m_nDirection;
    const bool bVertical = (nDirection & 1) != 0;
    CSystemTextClipboard clipboard;
    CTextCaretEditor& e = *m_pEditor;
    (void)bRepeat;
    switch (nKey)
    {
    case Qt::Key_Backspace:
        if (bControl)
        {
            return false;
        }
        e.DeleteBackward(true);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A page is every line of the text: the caret goes to its first or last line.
        for (int i = 0; i < pText->GetLineCount(); ++i)
        {
            nKey == Qt::Key_PageUp ? e.MoveUp(nFlags & CTextCaretEditor::EXTEND)
                                   : e.MoveDown(nFlags & CTextCaretEditor::EXTEND);
        }
        return true;
    case Qt::Key_Home:
        e.MoveHome(nFlags);
        return true;
    case Qt::Key_End:
        e.MoveEnd(nFlags);
        return true;
    case Qt::Key_Left:
        if (nDirection == 1 || nDirection == 3)
        {
            if (bControl)
            {
                return false;
            }
            nDirection == 1 ? e.MoveDown(nFlags) : e.MoveUp(nFlags);
        }
        else
        {
            e.MoveLeft(nFlags);
        }
        return true;
    case Qt::Key_Right:
        if (nDirection == 1 || nDirection == 3)
        {
            nDirection == 1 ? e.MoveUp(nFlags) : e.MoveDown(nFlags);
        }
        else
        {
            e.MoveRight(nFlags);
        }
        return true;
    case Qt::Key_Up:
        bVertical ? e.MoveLeft(nFlags) : e.MoveUp(nFlags);
        return true;
    case Qt::Key_Down:
        bVertical ? e.MoveRight(nFlags) : e.MoveDown(nFlags);
        return true;
    case Qt::Key_Insert:
        if (bControl)
        {
            e.CopySelection(clipboard);
        }
        else if (bShift)
        {
            e.PasteText(clipboard);
        }
        else
        {
            m_bOverwrite = !m_bOverwrite;
        }
        return true;
    case Qt::Key_Delete:
        if (bShift)
        {
            e.CutSelection(clipboard);
            return true;
        }
        if (bControl)
        {
            return false;
        }
        e.DeleteForward(true);
        return true;
    default:
        break;
    }
    if (!bControl)
    {
        return false;
    }
    switch (nKey)
    {
    case Qt::Key_A:
        e.SelectAll();
        return true;
    case Qt::Key_C:
        e.CopySelection(clipboard);
        return true;
    case Qt::Key_V:
        e.PasteText(clipboard);
        return true;
    case Qt::Key_X:
        e.CutSelection(clipboard);
        return true;
    default:
        return false;
    }
}

bool CTextTool::OnKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    if (nKey == Qt::Key_Space && w && LiveEditedText(w) && GetEditedText())
    {
        return false;
    }
    return CSelectTool::OnKeyDown(w, nKey, bRepeat);
}

bool CTextTool::OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    CTextObj* pText = LiveEditedText(w);
    bool bHandled = false;
    const bool bControl = (CViewWnd::LastModifiers() & Qt::ControlModifier) != 0;
    if (pText && pText->m_nCaretChar >= 0 && m_pEditor && CanEdit(w) && bControl &&
        (nKey == Qt::Key_Z || nKey == Qt::Key_Y))
    {
        // The movie's Undo and Redo, outside any edit batch.
        StopCaret();
        UndoOrRedo(w, nKey == Qt::Key_Y);
        m_bTypingRunOpen = false;
        if (GetEditedText())
        {
            RestartCaret(w, kCaretMs);
        }
        return true;
    }
    if (pText && pText->m_nCaretChar >= 0 && m_pEditor && CanEdit(w))
    {
        StopCaret();
        {
            CDocUpdateScope scope(DocObjOf(w));
            bHandled = KeepingPlace(pText, [&] { return HandleKey(w, pText, nKey, bRepeat); });
            if (bHandled)
            {
                RefreshAfterTextEdit(w, LiveEditedText(w));
                m_bTypingRunOpen = false;
            }
        }
        if (GetEditedText())
        {
            RestartCaret(w, kCaretMs);
        }
    }
    if (!bHandled && (IsTemporaryPan() || bControl))
    {
        bHandled = CSelectTool::OnViewKeyDown(w, nKey, bRepeat);
        if (bHandled)
        {
            EndTextEdit(w);
        }
    }
    return bHandled;
}

// ---- Feedback ----

void CTextTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p); // the layout handles of selected box texts among it
    if (m_bDrawingBox && !IsUnset(m_boxAnchor) && !IsUnset(m_boxLast))
    {
        if (CSymbolObj* pTarget = CShapeTool::GetTarget(w))
        {
            const CMatrix3 m = WindowMatrix(w, pTarget);
            const CDoublePoint a = m.TransformPoint(m_boxAnchor), b = m.TransformPoint(m_boxLast);
            QRect rc = QRect(QPoint(RoundToInt(a.x / 20), RoundToInt(a.y / 20)),
                             QPoint(RoundToInt(b.x / 20), RoundToInt(b.y / 20)))
                           .normalized();
            p.setPen(QPen(handles::HighlightColor(), 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rc);
        }
    }
    CTextObj* pText = LiveEditedText(w);
    if (!pText || pText->m_nCaretChar < 0 || !m_pEditor)
    {
        return;
    }
    const QTransform display = DisplayTransform(w, pText);
    const int a = m_pEditor->GetSelectionStart(), c = m_pEditor->GetSelectionEnd();
    if (a != c)
    {
        pText->DrawSelectionHighlight(p, display, a, pText->GetLineOfChar(a), c, pText->GetLineOfChar(c));
    }
    if (!m_bCaretShown)
    {
        return;
    }
    // The caret: a line across the caret's line, drawn inverted.
    const CDoublePoint caret = pText->GetCaretPosition();
    const auto& edges = pText->GetLineEdges();
    const int nLine = std::clamp(pText->m_nCaretLine, 0, std::max(0, int(edges.size()) - 1));
    double top = 0, bottom = 0;
    if (size_t(nLine) < edges.size())
    {
        top = edges[size_t(nLine)].first;
        bottom = edges[size_t(nLine)].second;
    }
    if (bottom - top < 20)
    {
        // An empty text: a caret of the text's line height about its origin.
        const double dHalf = std::max(pText->GetLineHeightTwips(), 200.0) / 2;
        top = caret.y - dHalf;
        bottom = caret.y + dHalf;
    }
    const double x = caret.x - pText->GetScrollX();
    QLineF line(x, top, x, bottom);
    if (IsVertical(*pText))
    {
        line = QLineF(top, x, bottom, x);
    }
    p.save();
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(display.map(line));
    p.restore();
}

// ---- The edit menu ----

template <class Fn>
void CTextTool::EditByMenu(CViewWnd* w, Fn fn)
{
    CTextObj* pText = LiveEditedText(w);
    if (!pText || !m_pEditor || !CanEdit(w))
    {
        return;
    }
    StopCaret();
    {
        CDocUpdateScope scope(DocObjOf(w));
        KeepingPlace(pText, [&] { return fn(*m_pEditor); });
        RefreshAfterTextEdit(w, pText);
    }
    m_bTypingRunOpen = false;
    RestartCaret(w, kCaretMs);
}

QMenu* CTextTool::CreateEditMenu(CViewWnd* w)
{
    CTextObj* pText = LiveEditedText(w);
    if (!pText || !GetEditedText() || !m_pEditor)
    {
        return nullptr;
    }
    m_bTypingRunOpen = false;
    const bool bSelection = m_pEditor->GetSelectionStart() != m_pEditor->GetSelectionEnd();
    CBrivoDoc* pDoc = w->GetDocument();
    auto* pMenu = new QMenu(w);
    QAction* pUndo = pMenu->addAction(QStringLiteral("&Undo"), [this, w] { UndoOrRedo(w, false); });
    pUndo->setEnabled(pDoc && pDoc->CanUndo());
    pMenu->addSeparator();
    auto add = [&](const QString& strText, bool bEnabled, auto fn)
    {
        QAction* p = pMenu->addAction(strText, [this, w, fn] { EditByMenu(w, fn); });
        p->setEnabled(bEnabled);
    };
    add(QStringLiteral("Cu&t"), bSelection,
        [](CTextCaretEditor& e)
        {
            CSystemTextClipboard clipboard;
            return e.CutSelection(clipboard);
        });
    add(QStringLiteral("&Copy"), bSelection,
        [](CTextCaretEditor& e)
        {
            CSystemTextClipboard clipboard;
            return e.CopySelection(clipboard);
        });
    add(QStringLiteral("&Paste"), CSystemTextClipboard().HasText(),
        [](CTextCaretEditor& e) { return e.PasteText(CSystemTextClipboard()); });
    add(QStringLiteral("&Delete"), bSelection, [](CTextCaretEditor& e) { return e.DeleteSelection(true); });
    pMenu->addSeparator();
    add(QStringLiteral("Select &All"), true, [](CTextCaretEditor& e) { return e.SelectAll(); });
    return pMenu;
}

bool CTextTool::OnRightClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!IsTempToolActive(nFlags) && LiveEditedText(w) && GetEditedText())
    {
        std::unique_ptr<QMenu> pMenu(CreateEditMenu(w));
        if (pMenu)
        {
            pMenu->exec(w->viewport()->mapToGlobal(QPoint(x, y)));
        }
        return true;
    }
    EndTextEdit(w);
    return CSelectTool::OnRightClick(w, nFlags, x, y);
}
