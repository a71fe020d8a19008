// Reading and setting the styles of a range: character styles split and merge runs, paragraph
// styles live in the per-paragraph arrays.
#include <algorithm>
#include <cfloat>
#include <climits>

#include "foundation/Numeric.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// The value of the runs intersecting [nFirst, nEnd): the first run's when all agree, else mixed.
template <typename Run, typename Get, typename Value>
Value RunValue(const std::vector<Run>& runs, int nFirst, int nEnd, Get get, Value mixed)
{
    if (runs.empty())
    {
        return mixed;
    }
    if (runs.size() == 1 || (nFirst == 0 && nEnd == 0))
    {
        return get(runs[0]);
    }
    int nPos = 0;
    bool bHave = false;
    Value v = mixed;
    for (const Run& r : runs)
    {
        const int nStart = nPos;
        nPos += r.m_nRunLength;
        if (!bHave)
        {
            if (nPos > nFirst)
            {
                v = get(r);
                bHave = true;
            }
            continue;
        }
        if (nStart >= nEnd)
        {
            break;
        }
        if (!(get(r) == v))
        {
            return mixed;
        }
    }
    return bHave ? v : get(runs.back());
}
} // namespace

// ---- Readers ----

int CTextObj::GetFontSizeInRange(int nFirst, int nEnd) const
{
    return RunValue(
        m_aFontStyles, nFirst, nEnd, [](const CFontStyle& r) { return int(r.m_nSize); }, -1);
}

int CTextObj::GetBoldInRange(int nFirst, int nEnd) const
{
    if (m_bRenderAsHtml)
    {
        return 0;
    }
    return RunValue(
        m_aFontStyles, nFirst, nEnd, [](const CFontStyle& r) { return r.m_bBold ? 1 : 0; }, -1);
}

int CTextObj::GetItalicInRange(int nFirst, int nEnd) const
{
    if (m_bRenderAsHtml)
    {
        return 0;
    }
    return RunValue(
        m_aFontStyles, nFirst, nEnd, [](const CFontStyle& r) { return r.m_bItalic ? 1 : 0; }, -1);
}

int CTextObj::GetFontTypeInRange(int nFirst, int nEnd) const
{
    return RunValue(
        m_aFontStyles, nFirst, nEnd, [](const CFontStyle& r) { return int(r.m_nFontType); }, 255);
}

QString CTextObj::GetFontFaceInRange(int nFirst, int nEnd) const
{
    struct SFace
    {
        QString str;
        bool operator==(const SFace& o) const { return str.compare(o.str, Qt::CaseInsensitive) == 0; }
    };
    return RunValue(
               m_aFontStyles, nFirst, nEnd, [](const CFontStyle& r) { return SFace{r.m_strFaceName}; },
               SFace{QString()})
        .str;
}

CColor CTextObj::GetColorInRange(int nFirst, int nEnd) const
{
    CColor mixed;
    mixed.SetHsv(0, 0, -1);
    return RunValue(
        m_aColorStyles, nFirst, nEnd, [](const CColorStyle& r) { return r.m_color; }, mixed);
}

double CTextObj::GetCharacterSpacingInRange(int nFirst, int nEnd) const
{
    return RunValue(
        m_aKernStyles, nFirst, nEnd, [](const CKernStyle& r) { return r.m_dCharacterSpacing; }, DBL_MAX);
}

int CTextObj::GetAutoKernInRange(int nFirst, int nEnd) const
{
    return RunValue(
        m_aKernStyles, nFirst, nEnd, [](const CKernStyle& r) { return r.m_bAutoKern ? 1 : 0; }, -1);
}

void CTextObj::GetParagraphRange(int nFirst, int nEnd, int* pFirst, int* pLast) const
{
    int p0 = 0;
    for (size_t p = 0; p < m_aParagraphStarts.size(); ++p)
    {
        if (m_aParagraphStarts[p] <= nFirst)
        {
            p0 = int(p);
        }
    }
    int p1 = p0;
    for (size_t p = size_t(p0) + 1; p < m_aParagraphStarts.size(); ++p)
    {
        if (m_aParagraphStarts[p] < nEnd)
        {
            p1 = int(p);
        }
    }
    *pFirst = p0;
    *pLast = p1;
}

double CTextObj::GetLineSpacingInRange(int nFirst, int nEnd) const
{
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0 + 1; p <= p1; ++p)
    {
        if (m_aParagraphLineSpacing[size_t(p)] != m_aParagraphLineSpacing[size_t(p0)])
        {
            return DBL_MAX;
        }
    }
    return m_aParagraphLineSpacing[size_t(p0)];
}

int CTextObj::GetIndentInRange(int nFirst, int nEnd) const
{
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0 + 1; p <= p1; ++p)
    {
        if (m_aParagraphIndents[size_t(p)] != m_aParagraphIndents[size_t(p0)])
        {
            return INT_MIN;
        }
    }
    const int n = m_aParagraphIndents[size_t(p0)];
    return n < 0 && NeedsTextField() ? 0 : n;
}

int CTextObj::GetAlignmentInRange(int nFirst, int nEnd) const
{
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0 + 1; p <= p1; ++p)
    {
        if (m_aParagraphAlignments[size_t(p)] != m_aParagraphAlignments[size_t(p0)])
        {
            return -1;
        }
    }
    return m_aParagraphAlignments[size_t(p0)];
}

bool CTextObj::HasMixedStyles() const
{
    if (m_aFontStyles.size() > 1 || m_aKernStyles.size() > 1 || m_aColorStyles.size() > 1)
    {
        return true;
    }
    for (size_t p = 1; p < m_aParagraphStarts.size(); ++p)
    {
        if (m_aParagraphLineSpacing[p] != m_aParagraphLineSpacing[0] ||
            m_aParagraphIndents[p] != m_aParagraphIndents[0] ||
            m_aParagraphAlignments[p] != m_aParagraphAlignments[0])
        {
            return true;
        }
    }
    return false;
}

// ---- Character styles ----

// Pieces of the runs inside [nFirst, nEnd) are cut out, take the value and are put back, merging with
// equal neighbours. Answers whether anything changed.
template <typename Run, typename Eq, typename Apply>
bool CTextObj::ApplyToRuns(std::vector<Run>& runs, int nFirst, int nEnd, Eq hasValue, Apply apply)
{
    if (m_strText.isEmpty())
    {
        if (runs.size() == 1 && nFirst == 0 && nEnd == 0 && runs[0].m_nRunLength == 0 && !hasValue(runs[0]))
        {
            apply(runs[0]);
            SetLayoutDirty();
            return true;
        }
        return false;
    }
    if (nFirst >= nEnd)
    {
        return false;
    }
    std::vector<Run> aPieces;
    size_t i = 0;
    int nPos = 0;
    while (i < runs.size())
    {
        const int e = nPos + runs[i].m_nRunLength;
        if (nFirst < e)
        {
            if (aPieces.empty() && hasValue(runs[i]))
            {
                nFirst = e;
            }
            else
            {
                Run piece = runs[i];
                piece.m_nRunLength = aPieces.empty() ? e - std::max(nFirst, nPos) : runs[i].m_nRunLength;
                if (nEnd < e)
                {
                    Run tail = runs[i];
                    tail.m_nRunLength = e - nEnd;
                    runs.insert(runs.begin() + long(i) + 1, tail);
                    runs[i].m_nRunLength -= e - nEnd;
                    piece.m_nRunLength -= e - nEnd;
                }
                apply(piece);
                runs[i].m_nRunLength -= piece.m_nRunLength;
                aPieces.push_back(piece);
                if (runs[i].m_nRunLength == 0)
                {
                    runs.erase(runs.begin() + long(i));
                    nPos = e;
                    if (e >= nEnd)
                    {
                        break;
                    }
                    continue;
                }
            }
        }
        nPos = e;
        ++i;
        if (e >= nEnd)
        {
            break;
        }
    }
    if (aPieces.empty())
    {
        return false;
    }
    // The pieces go back where the walk stopped: after the part of the run kept before them.
    size_t nAt = 0;
    int nCount = 0;
    const int nStartOfPieces = nEnd - [&]
    {
        int n = 0;
        for (const Run& p : aPieces)
        {
            n += p.m_nRunLength;
        }
        return n;
    }();
    while (nAt < runs.size() && nCount + runs[nAt].m_nRunLength <= nStartOfPieces)
    {
        nCount += runs[nAt++].m_nRunLength;
    }
    for (const Run& piece : aPieces)
    {
        if (nAt > 0 && runs[nAt - 1] == piece)
        {
            runs[nAt - 1].m_nRunLength += piece.m_nRunLength;
        }
        else
        {
            runs.insert(runs.begin() + long(nAt), piece);
            ++nAt;
        }
    }
    if (nAt > 0 && nAt < runs.size() && runs[nAt] == runs[nAt - 1])
    {
        runs[nAt - 1].m_nRunLength += runs[nAt].m_nRunLength;
        runs.erase(runs.begin() + long(nAt));
    }
    SetLayoutDirty();
    return true;
}

void CTextObj::SetFontStyleInRange(int nFirst, int nEnd, const CFontStyleCore& style)
{
    ApplyToRuns(
        m_aFontStyles, nFirst, nEnd,
        [&](const CFontStyle& r) { return static_cast<const CFontStyleCore&>(r) == style; },
        [&](CFontStyle& r) { r.AssignCore(style); });
}

void CTextObj::SetFontFaceInRange(int nFirst, int nEnd, const QString& strFace)
{
    if (ApplyToRuns(
            m_aFontStyles, nFirst, nEnd, [&](const CFontStyle& r) { return r.m_strFaceName == strFace; },
            [&](CFontStyle& r) { r.SetFaceName(strFace); }))
    {
        SubstituteMissingFonts(true);
    }
}

void CTextObj::SetBoldInRange(int nFirst, int nEnd, bool b)
{
    ApplyToRuns(
        m_aFontStyles, nFirst, nEnd, [&](const CFontStyle& r) { return r.m_bBold == b; },
        [&](CFontStyle& r) { r.m_bBold = b; });
}

void CTextObj::SetItalicInRange(int nFirst, int nEnd, bool b)
{
    ApplyToRuns(
        m_aFontStyles, nFirst, nEnd, [&](const CFontStyle& r) { return r.m_bItalic == b; },
        [&](CFontStyle& r) { r.m_bItalic = b; });
}

void CTextObj::SetFontTypeInRange(int nFirst, int nEnd, int nType)
{
    ApplyToRuns(
        m_aFontStyles, nFirst, nEnd, [&](const CFontStyle& r) { return r.m_nFontType == nType; },
        [&](CFontStyle& r) { r.m_nFontType = uint8_t(nType); });
}

void CTextObj::SetFontSizeInRange(int nFirst, int nEnd, int nSize)
{
    const bool bDevice = UsesDeviceFonts();
    ApplyToRuns(
        m_aFontStyles, nFirst, nEnd, [&](const CFontStyle& r) { return r.m_nSize == nSize; },
        [&](CFontStyle& r)
        {
            // Pixel fonts are drawn from bitmaps no larger than 1024 pixels.
            r.m_nSize = IsPixelFontType(r.m_nFontType) && !bDevice ? std::min(nSize, 1024) : nSize;
        });
}

void CTextObj::SetColorInRange(int nFirst, int nEnd, const CColor& color)
{
    ApplyToRuns(
        m_aColorStyles, nFirst, nEnd, [&](const CColorStyle& r) { return r.m_color == color; },
        [&](CColorStyle& r) { r.m_color = color; });
}

void CTextObj::SetKernStyleInRange(int nFirst, int nEnd, const CKernStyle& style)
{
    ApplyToRuns(
        m_aKernStyles, nFirst, nEnd, [&](const CKernStyle& r) { return r == style; },
        [&](CKernStyle& r)
        {
            r.m_bAutoKern = style.m_bAutoKern;
            r.m_dCharacterSpacing = style.m_dCharacterSpacing;
        });
}

void CTextObj::SetCharacterSpacingInRange(int nFirst, int nEnd, double dSpacing)
{
    const double d = RoundToInt(dSpacing * 100) / 100.0;
    ApplyToRuns(
        m_aKernStyles, nFirst, nEnd, [&](const CKernStyle& r) { return r.m_dCharacterSpacing == d; },
        [&](CKernStyle& r) { r.m_dCharacterSpacing = d; });
}

void CTextObj::SetAutoKernInRange(int nFirst, int nEnd, bool b)
{
    ApplyToRuns(
        m_aKernStyles, nFirst, nEnd, [&](const CKernStyle& r) { return r.m_bAutoKern == b; },
        [&](CKernStyle& r) { r.m_bAutoKern = b; });
}

// ---- Paragraph styles ----

void CTextObj::SetParagraphAlignment(int nFirst, int nEnd, int nValue)
{
    if (nValue == -1)
    {
        return;
    }
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0; p <= p1; ++p)
    {
        if (std::exchange(m_aParagraphAlignments[size_t(p)], nValue) != nValue)
        {
            SetLayoutDirty();
        }
    }
}

void CTextObj::SetParagraphLineSpacing(int nFirst, int nEnd, double dValue)
{
    if (dValue == DBL_MAX)
    {
        return;
    }
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0; p <= p1; ++p)
    {
        if (std::exchange(m_aParagraphLineSpacing[size_t(p)], dValue) != dValue)
        {
            SetLayoutDirty();
        }
    }
}

void CTextObj::SetParagraphIndent(int nFirst, int nEnd, double dPixels)
{
    const double dLimit = m_nBoxWidth / 20.0;
    const int32_t nTwips = RoundToInt(std::clamp(dPixels, -dLimit, dLimit) * 20);
    int p0 = 0, p1 = 0;
    GetParagraphRange(nFirst, nEnd, &p0, &p1);
    for (int p = p0; p <= p1; ++p)
    {
        if (std::exchange(m_aParagraphIndents[size_t(p)], nTwips) != nTwips)
        {
            SetLayoutDirty();
        }
    }
}

// ---- Box and options ----

void CTextObj::SetRightMargin(double dPixels)
{
    int32_t nLargestIndent = 0;
    for (int32_t n : m_aParagraphIndents)
    {
        nLargestIndent = std::max(nLargestIndent, n);
    }
    const int32_t nTwips = RoundToInt(std::max(dPixels, nLargestIndent / 20.0) * 20);
    if (IsTextTemplate())
    {
        m_nRememberedBoxWidth = nTwips;
    }
    if (nTwips != m_nBoxWidth)
    {
        m_nBoxWidth = nTwips;
        SetLayoutDirty();
    }
}

void CTextObj::ApplyTemplateWidth()
{
    if (IsTextTemplate() && m_strText.isEmpty() && m_nRememberedBoxWidth >= 0)
    {
        SetRightMargin(m_nRememberedBoxWidth / 20.0);
    }
}

bool CTextObj::IsTextTemplate() const
{
    return GetParent() && GetParent()->IsDocObj();
}

void CTextObj::SetMarginsEnabled(bool b)
{
    if (m_bFixedWidth != b)
    {
        m_bFixedWidth = b;
        SetLayoutDirty();
    }
    FitBoxToContent();
}

void CTextObj::SetStatic()
{
    if (m_nTextType != 0)
    {
        m_nTextType = 0;
        SetLayoutDirty();
    }
    FitBoxToContent();
}

void CTextObj::SetDynamic()
{
    CollapseStyles();
    if (m_nTextType != 1)
    {
        m_nTextType = 1;
        SetLayoutDirty();
    }
    FitBoxToContent();
}

void CTextObj::SetInput()
{
    CollapseStyles();
    if (m_nTextType != 2)
    {
        m_nTextType = 2;
        SetLayoutDirty();
    }
    FitBoxToContent();
}

void CTextObj::SetUseDeviceFont(bool b)
{
    CollapseStyles();
    if (m_bUseDeviceFont != b)
    {
        m_bUseDeviceFont = b;
        SetLayoutDirty();
    }
}

// ---- Typing ----

void CTextObj::InsertIntoRuns(int nFirst, int nEnd, int nNewParagraphs)
{
    int p = 0, pLast = 0;
    GetParagraphRange(nFirst, nFirst, &p, &pLast);
    // Typing continues the style of the character before the caret within its paragraph.
    const int nRef = nFirst > m_aParagraphStarts[size_t(p)] ? nFirst - 1 : nFirst;
    const int n = nEnd - nFirst;
    m_aFontStyles[size_t(FindFontRun(nRef))].m_nRunLength += n;
    m_aKernStyles[size_t(FindKernRun(nRef))].m_nRunLength += n;
    m_aColorStyles[size_t(FindColorRun(nRef))].m_nRunLength += n;
    for (int k = 0; k < nNewParagraphs; ++k)
    {
        m_aParagraphLineSpacing.insert(m_aParagraphLineSpacing.begin() + p + 1,
                                       m_aParagraphLineSpacing[size_t(p)]);
        m_aParagraphIndents.insert(m_aParagraphIndents.begin() + p + 1, m_aParagraphIndents[size_t(p)]);
        m_aParagraphAlignments.insert(m_aParagraphAlignments.begin() + p + 1,
                                      m_aParagraphAlignments[size_t(p)]);
    }
    SetLayoutDirty();
}
