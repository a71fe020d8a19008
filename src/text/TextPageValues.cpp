#include "text/TextPageValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "text/GlyphCache.h"
#include "text/StringIds.h"
#include "text/TextObj.h"

namespace
{
// Movies before SWF 5 name a field's variable after its object.
constexpr int kFirstVersionWithVariables = 5;

// Two values of the page differ: doubles beyond 1e-10.
bool Differs(double a, double b)
{
    return !IsNearlyEqual(a, b);
}

bool IsSet(double d)
{
    return d != DBL_MAX;
}

int SwfVersionOf(const CTextObj& text)
{
    const CMovieDocument* pDoc = text.GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSwfVersion : CMovieSettings().m_nSwfVersion;
}

// Calls the setter with the page's value when the user changed it.
template <typename T, typename Setter>
void WriteChanged(CTextObj& target, Setter pfnSet, const T& value, const T& loaded)
{
    if (!(value == loaded))
    {
        (target.*pfnSet)(value);
    }
}

// The horizontal scale of the text's placement (the field's border is drawn in placed pixels).
double HorizontalScale(const CTextObj& text)
{
    return std::fabs(text.GetLocalMatrix().GetScales().x);
}
} // namespace

QString STextPageValues::UseObjectNameText()
{
    return LoadResString(IDS_TEXT_USE_OBJECT_NAME);
}

bool STextPageValues::IsMixedColor(const CColor& c)
{
    return c.m_dValue < 0;
}

// ---- The values as a table ----

namespace
{
using V = STextPageValues;
constexpr int V::*kInts[] = {&V::nTextType,  &V::nSize,      &V::nBold,     &V::nItalic,     &V::nFontType,
                             &V::nAlignment, &V::nTextFlow,  &V::nAutoKern, &V::nBoxHeight,  &V::nBoxLines,
                             &V::nThickness, &V::nSharpness, &V::nMaxChars, &V::nEmbedGroups};
constexpr bool V::*kBools[] = {&V::bMargins,
                               &V::bAutoHeight,
                               &V::bHeightInPixels,
                               &V::bHtml,
                               &V::bWordWrap,
                               &V::bSelectable,
                               &V::bBorder,
                               &V::bPassword,
                               &V::bMultiline,
                               &V::bUseDeviceFonts,
                               &V::bAdvancedAntiAliasing,
                               &V::bTrackAsMenu,
                               &V::bBoundsHitArea,
                               &V::bUseParentName};
constexpr double V::*kDoubles[] = {&V::dCharacterSpacing, &V::dIndent, &V::dWidth, &V::dLineSpacing};
constexpr QString V::*kStrings[] = {&V::strFace, &V::strVariable, &V::strEmbedCharacters, &V::strText};

bool SameColor(const CColor& a, const CColor& b)
{
    return V::IsMixedColor(a) ? V::IsMixedColor(b) : !V::IsMixedColor(b) && a == b;
}
} // namespace

bool STextPageValues::operator==(const STextPageValues& o) const
{
    return std::all_of(std::begin(kInts), std::end(kInts), [&](auto p) { return this->*p == o.*p; }) &&
           std::all_of(std::begin(kBools), std::end(kBools), [&](auto p) { return this->*p == o.*p; }) &&
           std::all_of(std::begin(kDoubles), std::end(kDoubles),
                       [&](auto p) { return !Differs(this->*p, o.*p); }) &&
           std::all_of(std::begin(kStrings), std::end(kStrings), [&](auto p) { return this->*p == o.*p; }) &&
           SameColor(color, o.color);
}

void STextPageValues::TakeChanged(const STextPageValues& shown, const STextPageValues& now)
{
    for (auto p : kInts)
    {
        if (now.*p != shown.*p)
        {
            this->*p = now.*p;
        }
    }
    for (auto p : kBools)
    {
        if (now.*p != shown.*p)
        {
            this->*p = now.*p;
        }
    }
    for (auto p : kDoubles)
    {
        if (Differs(now.*p, shown.*p))
        {
            this->*p = now.*p;
        }
    }
    for (auto p : kStrings)
    {
        if (now.*p != shown.*p)
        {
            this->*p = now.*p;
        }
    }
    if (!SameColor(now.color, shown.color))
    {
        color = now.color;
    }
}

// ---- Reading ----

STextPageValues STextPageValues::Read(const CTextObj& text)
{
    STextPageValues v;
    v.nTextType = text.m_nTextType;
    v.nSize = text.GetSelectionFontSize();
    v.strFace = text.GetSelectionFontFace();
    v.color = text.GetSelectionColor();
    v.nBold = text.GetSelectionBold();
    v.nItalic = text.GetSelectionItalic();
    v.nFontType = text.GetSelectionFontType();
    v.nAlignment = text.GetSelectionAlignment();
    v.nTextFlow = text.m_nDirection;
    // A field is laid out by the player, which kerns nothing.
    v.nAutoKern = text.NeedsTextField() ? 0 : text.GetSelectionAutoKern();
    v.dCharacterSpacing = text.GetSelectionCharacterSpacing();
    v.bMargins = text.m_bFixedWidth;
    v.dIndent = text.GetSelectionIndentPixels();
    // A field's box is 2 pixels of border wider on each side than its text area.
    v.dWidth = text.m_nBoxWidth / 20.0 + (text.NeedsTextField() ? 4 * HorizontalScale(text) : 0.0);
    v.bAutoHeight = text.m_bAutoSizeHeight;
    v.bHeightInPixels = text.m_bHeightInPixels;
    v.nBoxHeight = text.m_nBoxHeight;
    v.nBoxLines = text.m_nBoxLines;
    v.dLineSpacing = text.GetSelectionLineSpacing();
    v.bHtml = text.m_bRenderAsHtml;
    v.bWordWrap = text.m_nTextType == 0 || text.m_bWordWrap;
    v.bSelectable = text.m_bSelectable;
    v.bBorder = text.m_bBorder;
    v.bPassword = text.m_bPassword;
    v.bMultiline = text.m_bMultiline;
    v.bUseDeviceFonts = text.m_bUseDeviceFont;
    v.bAdvancedAntiAliasing = text.m_bAdvancedAntiAliasing;
    v.nThickness = text.m_nAntiAliasThickness;
    v.nSharpness = text.m_nAntiAliasSharpness;
    v.strVariable = text.m_strVariableName;
    if (SwfVersionOf(text) < kFirstVersionWithVariables && !text.NeedsInstance(0))
    {
        v.strVariable = UseObjectNameText();
    }
    v.nMaxChars = text.m_nMaxChars;
    v.strEmbedCharacters = text.m_strEmbedCharacters;
    v.nEmbedGroups = text.m_nEmbedGroups;
    v.strText = text.GetText();
    v.bTrackAsMenu = text.GetTrackAsMenu();
    v.bBoundsHitArea = text.m_bBoundsHitArea;
    v.bUseParentName = text.m_bUseParentName;
    return v;
}

// ---- Writing ----

void STextPageValues::ApplyToText(const STextPageValues& loaded, CTextObj& target) const
{
    if (target.ArePropertiesLocked())
    {
        return;
    }
    // 1. The size; "---" (a mixed size) changes none.
    if (nSize > 0 && nSize != loaded.nSize)
    {
        target.SetSelectionFontSize(nSize);
    }
    double dBoxWidth = -1; // pixels; set when a static text becomes a field
    ApplyKindAndBox(loaded, target, &dBoxWidth);
    ApplyFlags(loaded, target);
    ApplyStyles(loaded, target);
    // 12. The box width: the page shows a field's border with it.
    if (dBoxWidth >= 0)
    {
        target.SetRightMargin(dBoxWidth);
    }
    else if (Differs(dWidth, loaded.dWidth))
    {
        target.SetRightMargin(dWidth - (target.NeedsTextField() ? 4 * HorizontalScale(target) : 0.0));
    }
    ApplyRendering(loaded, target);
    // 14. Laid out at once, so that the placement follows the new box.
    target.UpdateLayout();
}

void STextPageValues::ApplyKindAndBox(const STextPageValues& loaded, CTextObj& target,
                                      double* pBoxWidth) const
{
    // 2. A static text that becomes a field keeps the width it shows: it gets margins at that width.
    const bool bKindChanged = nTextType != loaded.nTextType && nTextType != target.m_nTextType;
    if (bKindChanged && target.m_nTextType == 0 && nTextType != 0)
    {
        target.UpdateLayout();
        const CDoubleRect& rc = target.GetBoxRect();
        const double dShown = rc.IsUnset() ? 0.0 : rc.GetWidth() / 20;
        if (!target.m_bFixedWidth)
        {
            target.SetMarginsEnabled(true);
        }
        *pBoxWidth = std::max(0.0, dShown);
        target.SetSelectionIndent(0);
    }
    // 3. The kind.
    if (bKindChanged)
    {
        nTextType == 0 ? target.SetStatic() : nTextType == 1 ? target.SetDynamic() : target.SetInput();
    }
    // 4. The box height, in pixels or in lines.
    if (bHeightInPixels != loaded.bHeightInPixels)
    {
        target.SetHeightInPixels(bHeightInPixels);
    }
    if (bHeightInPixels && nBoxHeight != loaded.nBoxHeight)
    {
        target.SetBoxHeight(nBoxHeight);
    }
    else if (!bHeightInPixels && nBoxLines != loaded.nBoxLines)
    {
        target.SetBoxLines(nBoxLines);
    }
}

void STextPageValues::ApplyFlags(const STextPageValues& loaded, CTextObj& target) const
{
    // 5. The check buttons (bold, italic and auto kerning only when not mixed).
    if (nAutoKern >= 0 && nAutoKern != loaded.nAutoKern)
    {
        target.SetSelectionAutoKern(nAutoKern == 1);
    }
    WriteChanged(target, &CTextObj::SetAutoSizeHeight, bAutoHeight, loaded.bAutoHeight);
    if (nBold >= 0 && nBold != loaded.nBold)
    {
        target.SetSelectionBold(nBold == 1);
    }
    WriteChanged(target, &CTextObj::SetBorder, bBorder, loaded.bBorder);
    if (nItalic >= 0 && nItalic != loaded.nItalic)
    {
        target.SetSelectionItalic(nItalic == 1);
    }
    WriteChanged(target, &CTextObj::SetMarginsEnabled, bMargins, loaded.bMargins);
    WriteChanged(target, &CTextObj::SetMultiline, bMultiline, loaded.bMultiline);
    WriteChanged(target, &CTextObj::SetUseParentName, bUseParentName, loaded.bUseParentName);
    WriteChanged(target, qOverload<bool>(&CTextObj::SetPassword), bPassword, loaded.bPassword);
    WriteChanged(target, &CTextObj::SetSelectable, bSelectable, loaded.bSelectable);
    WriteChanged(target, &CTextObj::SetWordWrap, bWordWrap, loaded.bWordWrap);
    // 6. The variable; the text standing for the object's own name stores none.
    if (strVariable != loaded.strVariable)
    {
        target.SetVariableName(strVariable == UseObjectNameText() ? QString() : strVariable);
    }
    // 7. Hit area, HTML and embedding.
    WriteChanged(target, &CTextObj::SetTrackAsMenu, bTrackAsMenu, loaded.bTrackAsMenu);
    WriteChanged(target, &CTextObj::SetBoundsHitArea, bBoundsHitArea, loaded.bBoundsHitArea);
    WriteChanged(target, &CTextObj::SetRenderAsHtml, bHtml, loaded.bHtml);
    WriteChanged(target, &CTextObj::SetEmbedGroups, nEmbedGroups, loaded.nEmbedGroups);
}

void STextPageValues::ApplyStyles(const STextPageValues& loaded, CTextObj& target) const
{
    // 8. The colour, unless the selection's colours are mixed.
    if (!IsMixedColor(color) && (IsMixedColor(loaded.color) || !(color == loaded.color)))
    {
        target.SetSelectionColor(color);
    }
    // 9. The first-line indent.
    if (IsSet(dIndent) && Differs(dIndent, loaded.dIndent))
    {
        target.SetSelectionIndent(dIndent);
    }
    // 10. The face; an alias of the player's device fonts makes device text of it.
    if (!strFace.isEmpty() && strFace != loaded.strFace)
    {
        target.SetSelectionFontFace(strFace);
        target.m_bDeviceFontAlias = MapDeviceFontName(strFace) != strFace;
        target.SetLayoutDirty();
    }
    // 11. Paragraphs, spacing, the character limit, embedding, the text and its flow.
    if (nAlignment >= 0 && nAlignment != loaded.nAlignment)
    {
        target.SetSelectionAlignment(nAlignment);
    }
    if (IsSet(dCharacterSpacing) && Differs(dCharacterSpacing, loaded.dCharacterSpacing))
    {
        target.SetSelectionCharacterSpacing(dCharacterSpacing);
    }
    if (IsSet(dLineSpacing) && Differs(dLineSpacing, loaded.dLineSpacing))
    {
        target.SetSelectionLineSpacing(dLineSpacing);
    }
    WriteChanged(target, &CTextObj::SetMaxChars, nMaxChars, loaded.nMaxChars);
    WriteChanged(target, &CTextObj::SetEmbedCharacters, strEmbedCharacters, loaded.strEmbedCharacters);
    WriteChanged(target, &CTextObj::SetText, strText, loaded.strText);
    if (nTextFlow != loaded.nTextFlow)
    {
        target.SetTextDirection(nTextFlow);
        target.SetLayoutDirty();
    }
}

void STextPageValues::ApplyRendering(const STextPageValues& loaded, CTextObj& target) const
{
    // 13. Device fonts, Flash Type settings and the font type (device text has none).
    WriteChanged(target, &CTextObj::SetUseDeviceFont, bUseDeviceFonts, loaded.bUseDeviceFonts);
    WriteChanged(target, &CTextObj::SetAdvancedAntiAliasing, bAdvancedAntiAliasing,
                 loaded.bAdvancedAntiAliasing);
    WriteChanged(target, &CTextObj::SetAntiAliasThickness, nThickness, loaded.nThickness);
    WriteChanged(target, &CTextObj::SetAntiAliasSharpness, nSharpness, loaded.nSharpness);
    if (!target.UsesDeviceFonts() && nFontType != kMixedFontType && nFontType != loaded.nFontType)
    {
        target.SetSelectionFontType(nFontType);
    }
}
