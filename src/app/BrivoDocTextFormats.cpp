// The text format commands of the menus and toolbars: bold and italic, the four text flows and the
// paragraph alignments of the selected texts, and the text type, font type, margins and box height of
// the current text, checked and enabled from the current text.
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "panels/object/StringIds.h"
#include "text/TextObj.h"
#include "text/TextStyles.h"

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

// ---- Text type, font type, margins and box height ----

namespace
{
enum : int
{
    kTypeStatic = 33325,
    kTypeDynamic = 33320,
    kTypeInput = 33321,
    kVectorFont = 33327,
    kVectorFontPixelAligned = 33323,
    kPixelFontSharp = 33324,
    kPixelFontSmooth = 33326,
    kFlashType = 33669,
    kFlashTypePixelAligned = 33379,
    kDeviceFont = 33319,
    kMargins = 33322,
    kAutoSizeHeight = 33584
};

constexpr int kKindObject = 4;

// Pixel fonts are not offered above this font size.
constexpr int kLargestPixelFontSize = 1024;

// The text these commands change: the current text, when its container is editable, its properties
// are unlocked and it is no instance of a library item.
CTextObj* FieldCommandText(CBrivoDoc& doc, CDocObj* pDoc)
{
    CTextObj* t = CurrentText(pDoc);
    return t && doc.CanEditCurrentContainer() && !t->ArePropertiesLocked() && !t->HasLibraryItemName()
               ? t
               : nullptr;
}

// Renders as HTML, with a device font or under a device-font alias name.
bool IsTextField(const CTextObj& t)
{
    return t.UsesDeviceFonts();
}

int SelectionFontType(const CTextObj& t)
{
    const std::pair<int, int> range = t.GetSelectionRange(false);
    return t.GetFontTypeInRange(range.first, range.second);
}

// One undo step on the text, then the change between two invalidations.
template <typename F>
void ChangeText(CDocObj* pDoc, CBrivoDoc& doc, F&& fnChange)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    t->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_PROPERTIES) + t->GetInstanceName(), false, kKindObject);
    t->Invalidate();
    fnChange(*t);
    t->Invalidate();
}

bool CanChangeType(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return FieldCommandText(doc, pDoc) != nullptr;
}

bool IsType(CBrivoDoc& doc, CDocObj* pDoc, int nType)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    return t && t->m_nTextType == nType;
}

void SetType(CBrivoDoc& doc, CDocObj* pDoc, int nType)
{
    ChangeText(pDoc, doc,
               [nType](CTextObj& t)
               {
                   if (nType == 0)
                   {
                       t.SetStatic();
                   }
                   else if (nType == 1)
                   {
                       t.SetDynamic();
                   }
                   else
                   {
                       t.SetInput();
                   }
               });
}

// The vector and Flash Type renderings need glyphs of the movie's own; the pixel fonts also a font
// size they can be drawn at.
bool CanSetFontType(CBrivoDoc& doc, CDocObj* pDoc, int nType)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    if (!t || t->m_bRenderAsHtml || t->m_bDeviceFontAlias)
    {
        return false;
    }
    return !IsPixelFontType(nType) || t->GetSelectionFontSize() <= kLargestPixelFontSize;
}

bool IsFontType(CBrivoDoc& doc, CDocObj* pDoc, int nType)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    return t && !IsTextField(*t) && SelectionFontType(*t) == nType;
}

void SetFontType(CBrivoDoc& doc, CDocObj* pDoc, int nType)
{
    ChangeText(pDoc, doc,
               [nType](CTextObj& t)
               {
                   // Only switching the device font off takes the styles down to one; a text that draws
                   // its own glyphs already keeps the styles of its letters.
                   if (t.m_bUseDeviceFont)
                   {
                       t.SetUseDeviceFont(false);
                   }
                   const std::pair<int, int> range = t.GetSelectionRange(false);
                   t.SetFontTypeInRange(range.first, range.second, nType);
               });
}

bool IsDeviceFont(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    return t && IsTextField(*t);
}

void SetDeviceFont(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    ChangeText(pDoc, doc,
               [](CTextObj& t)
               {
                   t.SetUseDeviceFont(true);
                   const std::pair<int, int> range = t.GetSelectionRange(false);
                   t.SetFontTypeInRange(range.first, range.second, FontTypeVector);
               });
}

bool CanToggleMargins(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return IsType(doc, pDoc, 0);
}

bool HasMargins(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    return t && t->IsFieldText();
}

void ToggleMargins(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    ChangeText(pDoc, doc, [](CTextObj& t) { t.SetMarginsEnabled(!t.m_bFixedWidth); });
}

bool CanToggleAutoSize(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CTextObj* t = FieldCommandText(doc, pDoc);
    return t && t->m_nTextType != 0;
}

bool HasAutoSize(CBrivoDoc& doc, CDocObj* pDoc, int n)
{
    return CanToggleAutoSize(doc, pDoc, n) && CurrentText(pDoc)->m_bAutoSizeHeight;
}

void ToggleAutoSize(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    ChangeText(pDoc, doc, [](CTextObj& t) { t.SetAutoSizeHeight(!t.m_bAutoSizeHeight); });
}

constexpr doccommands::SCommandRow kFieldRows[] = {
    {kTypeStatic, CanChangeType, SetType, 0, IsType},
    {kTypeDynamic, CanChangeType, SetType, 1, IsType},
    {kTypeInput, CanChangeType, SetType, 2, IsType},
    {kVectorFont, CanSetFontType, SetFontType, FontTypeVector, IsFontType},
    {kVectorFontPixelAligned, CanSetFontType, SetFontType, FontTypeVectorPixelAligned, IsFontType},
    {kPixelFontSharp, CanSetFontType, SetFontType, FontTypePixelSharp, IsFontType},
    {kPixelFontSmooth, CanSetFontType, SetFontType, FontTypePixelSmooth, IsFontType},
    {kFlashType, CanSetFontType, SetFontType, FontTypeFlashType, IsFontType},
    {kFlashTypePixelAligned, CanSetFontType, SetFontType, FontTypeFlashTypePixelAligned, IsFontType},
    {kDeviceFont, CanChangeType, SetDeviceFont, 0, IsDeviceFont},
    {kMargins, CanToggleMargins, ToggleMargins, 0, HasMargins},
    {kAutoSizeHeight, CanToggleAutoSize, ToggleAutoSize, 0, HasAutoSize},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::TextFieldCommandRows()
{
    return kFieldRows;
}
