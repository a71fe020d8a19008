// The styles of the selection: the range the caret gives while a text is edited in place (the whole
// text otherwise), read and written through the range forms of TextObjFormat.cpp; and the setters of
// the box and field options that the properties page and the scripts change.
#include <algorithm>
#include <cfloat>
#include <climits>

#include "foundation/Numeric.h"
#include "text/TextObj.h"

// ---- The selection ----

std::pair<int, int> CTextObj::GetSelectionRange(bool bKeepEmpty) const
{
    const int n = int(m_strText.size());
    if (m_nCaretChar < 0 || NeedsTextField())
    {
        return {0, n};
    }
    const int a = std::min(n, m_nAnchorChar + m_nAnchorTrailing);
    const int c = std::min(n, m_nCaretChar + m_nCaretTrailing);
    int b = std::min(a, c), e = std::max(a, c);
    if (b == e && !bKeepEmpty)
    {
        // The style at the caret: the paragraph's first character at a paragraph start, else the one
        // before the caret.
        const bool bParagraphStart =
            std::find(m_aParagraphStarts.begin(), m_aParagraphStarts.end(), b) != m_aParagraphStarts.end();
        if (bParagraphStart && b < n)
        {
            ++e;
        }
        else if (b > 0)
        {
            --b;
        }
    }
    return {b, e};
}

// ---- Readers of the selection ----

int CTextObj::GetSelectionFontType() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetFontTypeInRange(b, e);
}

int CTextObj::GetSelectionFontSize() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetFontSizeInRange(b, e);
}

int CTextObj::GetSelectionBold() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetBoldInRange(b, e);
}

int CTextObj::GetSelectionItalic() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetItalicInRange(b, e);
}

QString CTextObj::GetSelectionFontFace() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetFontFaceInRange(b, e);
}

CColor CTextObj::GetSelectionColor() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetColorInRange(b, e);
}

double CTextObj::GetSelectionCharacterSpacing() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetCharacterSpacingInRange(b, e);
}

double CTextObj::GetEffectiveCharacterSpacing() const
{
    // A field's letters stand where the player's own layout puts them.
    return NeedsTextField() ? 0.0 : GetSelectionCharacterSpacing();
}

int CTextObj::GetSelectionAutoKern() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetAutoKernInRange(b, e);
}

int CTextObj::GetEffectiveAutoKern() const
{
    return !NeedsTextField() && GetSelectionAutoKern() == 1 ? 1 : 0;
}

double CTextObj::GetSelectionLineSpacing() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetLineSpacingInRange(b, e);
}

int CTextObj::GetSelectionIndent() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetIndentInRange(b, e);
}

double CTextObj::GetIndentPixelsInRange(int nFirst, int nEnd) const
{
    const int n = GetIndentInRange(nFirst, nEnd);
    return n == INT_MIN ? DBL_MAX : n / 20.0;
}

double CTextObj::GetSelectionIndentPixels() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetIndentPixelsInRange(b, e);
}

int CTextObj::GetSelectionAlignment() const
{
    const auto [b, e] = GetSelectionRange(false);
    return GetAlignmentInRange(b, e);
}

int CTextObj::GetSelectionEffectiveFontType() const
{
    return UsesDeviceFonts() ? int(FontTypeVector) : GetSelectionFontType();
}

int CTextObj::GetEffectiveFontTypeOfRun(int nRun) const
{
    if (UsesDeviceFonts() || nRun < 0 || size_t(nRun) >= m_aFontStyles.size())
    {
        return FontTypeVector;
    }
    return m_aFontStyles[size_t(nRun)].m_nFontType;
}

double CTextObj::GetHangingIndent(int nParagraph) const
{
    if (nParagraph < 0 || size_t(nParagraph) >= m_aParagraphIndents.size() || NeedsTextField())
    {
        return 0;
    }
    const int n = m_aParagraphIndents[size_t(nParagraph)];
    return n < 0 ? -n / 20.0 : 0.0;
}

int CTextObj::GetHangingIndentTwips(int nParagraph) const
{
    return RoundToInt(GetHangingIndent(nParagraph) * 20);
}

// ---- Writers of the selection (an empty selection stays empty: typing takes the style later) ----

void CTextObj::SetSelectionFontFace(const QString& strFace)
{
    const auto [b, e] = GetSelectionRange(true);
    SetFontFaceInRange(b, e, strFace);
}

void CTextObj::SetSelectionBold(bool bBold)
{
    const auto [b, e] = GetSelectionRange(true);
    SetBoldInRange(b, e, bBold);
}

void CTextObj::SetSelectionItalic(bool bItalic)
{
    const auto [b, e] = GetSelectionRange(true);
    SetItalicInRange(b, e, bItalic);
}

void CTextObj::SetSelectionFontType(int nType)
{
    const auto [b, e] = GetSelectionRange(true);
    SetFontTypeInRange(b, e, nType);
}

void CTextObj::SetSelectionFontSize(int nSize)
{
    const auto [b, e] = GetSelectionRange(true);
    SetFontSizeInRange(b, e, nSize);
}

void CTextObj::SetSelectionColor(const CColor& color)
{
    const auto [b, e] = GetSelectionRange(true);
    SetColorInRange(b, e, color);
}

void CTextObj::SetSelectionCharacterSpacing(double dSpacing)
{
    const auto [b, e] = GetSelectionRange(true);
    SetCharacterSpacingInRange(b, e, dSpacing);
}

void CTextObj::SetSelectionAutoKern(bool bAutoKern)
{
    const auto [b, e] = GetSelectionRange(true);
    SetAutoKernInRange(b, e, bAutoKern);
}

void CTextObj::SetSelectionAlignment(int nAlignment)
{
    const auto [b, e] = GetSelectionRange(true);
    SetParagraphAlignment(b, e, nAlignment);
}

void CTextObj::SetSelectionLineSpacing(double dSpacing)
{
    const auto [b, e] = GetSelectionRange(true);
    SetParagraphLineSpacing(b, e, dSpacing);
}

void CTextObj::SetSelectionIndent(double dPixels)
{
    const auto [b, e] = GetSelectionRange(true);
    SetParagraphIndent(b, e, dPixels);
}

// ---- Box and field options ----

void CTextObj::SetUseParentName(bool b)
{
    StoreAndRelayout(m_bUseParentName, b);
}

void CTextObj::SetAdvancedAntiAliasing(bool b)
{
    StoreAndRelayout(m_bAdvancedAntiAliasing, b);
}

void CTextObj::SetAntiAliasThickness(int n)
{
    StoreAndRelayout(m_nAntiAliasThickness, int32_t(n));
}

void CTextObj::SetAntiAliasSharpness(int n)
{
    StoreAndRelayout(m_nAntiAliasSharpness, int32_t(n));
}

void CTextObj::SetWordWrap(bool b)
{
    StoreAndRelayout(m_bWordWrap, b);
}

void CTextObj::SetMultiline(bool b)
{
    StoreAndRelayout(m_bMultiline, b);
}

void CTextObj::SetHeightInPixels(bool b)
{
    StoreAndRelayout(m_bHeightInPixels, b);
}

void CTextObj::SetPassword(bool b)
{
    StoreAndRelayout(m_bPassword, b);
}

void CTextObj::SetMaxChars(int n)
{
    StoreAndRelayout(m_nMaxChars, int32_t(n));
}

void CTextObj::SetBorder(bool b)
{
    StoreAndRelayout(m_bBorder, b);
}

void CTextObj::SetRenderAsHtml(bool b)
{
    StoreAndRelayout(m_bRenderAsHtml, b);
}

void CTextObj::SetSelectable(bool b)
{
    StoreAndRelayout(m_bSelectable, b);
}

void CTextObj::SetAutoSizeHeight(bool b)
{
    StoreAndRelayout(m_bAutoSizeHeight, b);
}

void CTextObj::SetBoundsHitArea(bool b)
{
    // Hit testing only: the letters stay where they are.
    m_bBoundsHitArea = b;
}

void CTextObj::SetEmbedGroups(int nBits)
{
    StoreAndRelayout(m_nEmbedGroups, uint8_t(nBits));
}

void CTextObj::SetEmbedCharacters(const QString& str)
{
    StoreAndRelayout(m_strEmbedCharacters, str);
}

void CTextObj::SetTextDirection(int nCode)
{
    // The callers lay the text out again once all their changes are made.
    m_nDirection = nCode;
}
