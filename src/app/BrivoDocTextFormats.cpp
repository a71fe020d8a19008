// The text format commands of the menus and toolbars: bold and italic, the four text flows and the
// paragraph alignments of the selected texts, checked and enabled from the current text.
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "text/TextObj.h"

namespace
{
enum : int
{
    kBold = 33115,
    kItalic = 33116
};

// The flow commands and their direction values (0 LRTB, 1 TBRL, 2 RLTB, 3 TBLR).
struct SFlowCommand
{
    int nId;
    int nDirection;
};
constexpr SFlowCommand kFlows[] = {{33117, 0}, {33118, 2}, {33119, 3}, {33120, 1}};

// The alignment commands: value, horizontal id, vertical id (for texts that flow top to bottom).
struct SAlignCommand
{
    int nValue;
    int nHorizontalId;
    int nVerticalId;
};
constexpr SAlignCommand kAlignments[] = {{0, 33131, 33132}, {1, 33135, 33136}, {2, 33133, 33134},
                                         {3, 33137, 33140}, {4, 33138, 33141}, {5, 33139, 33142}};

CTextObj* CurrentText(CDocObj* pDoc)
{
    return DynamicDowncast<CTextObj>(pDoc->GetCurrentSymbol());
}

// A text field reports the plain flow.
int DirectionOf(const CTextObj& t)
{
    return t.NeedsTextField() ? 0 : t.m_nDirection;
}

int AlignmentOf(const CTextObj& t)
{
    const std::pair<int, int> range = t.GetSelectionRange(false);
    return t.GetAlignmentInRange(range.first, range.second);
}

// Enabled for an unlocked current text; marked from bState.
void UpdateTextCommand(CTextObj* t, bool bState, CBrivoDoc::SCommandUi& ui)
{
    ui.bEnabled = t && !t->ArePropertiesLocked();
    ui.bChecked = t && bState;
}
} // namespace

namespace doccommands
{
void HandleTextFormatCommand(CBrivoDoc& doc, int nId, bool bRun, CBrivoDoc::SCommandUi& ui)
{
    CDocObj* pDoc = doc.GetDocObj();
    CTextObj* t = CurrentText(pDoc);
    const bool bEditable = doc.CanEditCurrentContainer() && t && !t->ArePropertiesLocked();
    const SFlowCommand* pFlow = nullptr;
    const SAlignCommand* pAlign = nullptr;
    for (const SFlowCommand& c : kFlows)
    {
        pFlow = c.nId == nId ? &c : pFlow;
    }
    for (const SAlignCommand& c : kAlignments)
    {
        pAlign = c.nHorizontalId == nId || c.nVerticalId == nId ? &c : pAlign;
    }
    if (nId == kBold || nId == kItalic)
    {
        const bool bOn = t && !(nId == kBold ? pDoc->GetBoldToggleValue() : pDoc->GetItalicToggleValue());
        UpdateTextCommand(t, bOn, ui);
        if (bEditable && t->m_bRenderAsHtml)
        {
            ui.bEnabled = false;
        }
    }
    else if (pFlow)
    {
        UpdateTextCommand(t, t && DirectionOf(*t) == pFlow->nDirection, ui);
        if (bEditable && pFlow->nDirection != 0 && t->NeedsTextField())
        {
            ui.bEnabled = false;
        }
    }
    else if (pAlign)
    {
        const bool bHtml = t && t->m_bRenderAsHtml;
        ui.bEnabled = t && !t->ArePropertiesLocked() && !(bHtml && pAlign->nValue != 0);
        ui.bChecked = t && ((!bHtml && AlignmentOf(*t) == pAlign->nValue) || (bHtml && pAlign->nValue == 0));
        if (bEditable && pAlign->nValue >= 3 && t->NeedsTextField())
        {
            ui.bEnabled = false;
        }
    }
    else
    {
        return;
    }
    ui.bKnown = true;
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    if (nId == kBold)
    {
        pDoc->SetBold(true, pDoc->GetBoldToggleValue(), true);
    }
    else if (nId == kItalic)
    {
        pDoc->SetItalic(true, pDoc->GetItalicToggleValue(), true);
    }
    else if (pFlow)
    {
        pDoc->SetTextFlow(true, pFlow->nDirection, true);
    }
    else
    {
        pDoc->SetJustify(true, pAlign->nValue, true);
    }
}
} // namespace doccommands
