// Bold, italic, paragraph alignment and text flow of the selected texts.
#include <functional>

#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "text/TextObj.h"

namespace
{
// The part of a text whose style is read: its text selection, the character whose style the caret
// takes when nothing is selected, the whole text when it is not being edited. The changes go to the
// selection itself, so that a caret alone changes no letter.
std::pair<int, int> RangeOf(const CTextObj& t)
{
    return t.GetSelectionRange(false);
}

// A text whose value differs from the requested one is changed and (unless the change does it
// itself) laid out again.
void RunTextCommand(CDocObj* pDoc, bool bAnnounce, bool bRespectLocks, unsigned nForId, unsigned nWithinId,
                    const std::function<bool(CTextObj&)>& fnDiffers,
                    const std::function<void(CTextObj&)>& fnChange, bool bRelayout = true)
{
    doccmd::RunPerObjectCommand(
        doccmd::ContainerOfActiveTimeline(pDoc), bAnnounce, bRespectLocks, nForId, nWithinId,
        [&](CSymbolObj* p)
        {
            auto* t = dynamic_cast<CTextObj*>(p);
            return t && fnDiffers(*t);
        },
        [&](CSymbolObj* p)
        {
            auto& t = dynamic_cast<CTextObj&>(*p);
            fnChange(t);
            if (bRelayout)
            {
                t.RefreshLayout();
            }
        });
}

// The text that is the current symbol, or null.
CTextObj* CurrentText(CDocObj* pDoc)
{
    return dynamic_cast<CTextObj*>(pDoc->GetCurrentSymbol());
}
} // namespace

bool CDocObj::GetBoldToggleValue()
{
    const CTextObj* t = CurrentText(this);
    return !(t && t->GetBoldInRange(RangeOf(*t).first, RangeOf(*t).second) == 1);
}

bool CDocObj::GetItalicToggleValue()
{
    const CTextObj* t = CurrentText(this);
    return !(t && t->GetItalicInRange(RangeOf(*t).first, RangeOf(*t).second) == 1);
}

void CDocObj::SetBold(bool bAnnounce, bool bBold, bool bRespectLocks)
{
    RunTextCommand(
        this, bAnnounce, bRespectLocks, IDS_UNDO_BOLD_FOR, IDS_UNDO_BOLD_WITHIN,
        [bBold](CTextObj& t)
        { return t.GetBoldInRange(RangeOf(t).first, RangeOf(t).second) != (bBold ? 1 : 0); },
        [bBold](CTextObj& t) { t.SetSelectionBold(bBold); });
}

void CDocObj::SetItalic(bool bAnnounce, bool bItalic, bool bRespectLocks)
{
    RunTextCommand(
        this, bAnnounce, bRespectLocks, IDS_UNDO_ITALIC_FOR, IDS_UNDO_ITALIC_WITHIN,
        [bItalic](CTextObj& t)
        { return t.GetItalicInRange(RangeOf(t).first, RangeOf(t).second) != (bItalic ? 1 : 0); },
        [bItalic](CTextObj& t) { t.SetSelectionItalic(bItalic); });
}

void CDocObj::SetJustify(bool bAnnounce, int nAlignment, bool bRespectLocks)
{
    // Mixed alignments answer -1, which always differs.
    RunTextCommand(
        this, bAnnounce, bRespectLocks, IDS_UNDO_SET_JUSTIFY_FOR, IDS_UNDO_SET_JUSTIFY_WITHIN,
        [nAlignment](CTextObj& t)
        { return t.GetAlignmentInRange(RangeOf(t).first, RangeOf(t).second) != nAlignment; },
        [nAlignment](CTextObj& t) { t.SetSelectionAlignment(nAlignment); });
}

void CDocObj::SetTextFlow(bool bAnnounce, int nFlow, bool bRespectLocks)
{
    // The flow belongs to the whole text; its reference point stays where it was.
    RunTextCommand(
        this, bAnnounce, bRespectLocks, IDS_UNDO_SET_TEXT_FLOW_FOR, IDS_UNDO_SET_TEXT_FLOW_WITHIN,
        [nFlow](CTextObj& t) { return t.m_nDirection != nFlow; },
        [nFlow](CTextObj& t)
        {
            // The reference point as placed in the parent before and after: the translation makes up
            // the difference.
            const CDoublePoint before = t.GetMatrix().TransformPoint(t.GetReferenceAnchorPoint());
            t.m_nDirection = nFlow;
            t.RefreshLayout();
            t.MarkBoundsStale();
            const CDoublePoint after = t.GetMatrix().TransformPoint(t.GetReferenceAnchorPoint());
            t.SetLocalTranslation(t.GetLocalTranslation() + (before - after));
        },
        false);
}
