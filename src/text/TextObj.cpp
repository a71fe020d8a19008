// The text object: life, copies, comparison, and the upkeep of runs and paragraphs as the text changes.
#include "text/TextObj.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "text/GlyphCache.h"
#include "text/StringIds.h"
#include "text/TextPreview.h"

IMPLEMENT_SERIAL(CTextObj, CSymbolObj, VERSIONABLE_SCHEMA | CTextObj::kSchema)

namespace
{
std::vector<std::pair<QString, QString>>& Substitutions()
{
    static std::vector<std::pair<QString, QString>> s_list;
    return s_list;
}

std::vector<std::pair<QString, QString>>& RenamedVariables()
{
    static std::vector<std::pair<QString, QString>> s_list;
    return s_list;
}

// Resizes a run list to exactly one run (the first keeps its style) covering nLength characters.
template <typename Run>
void ToSingleRun(std::vector<Run>& runs, int nLength)
{
    if (runs.empty())
    {
        runs.emplace_back();
    }
    runs.resize(1);
    runs[0].m_nRunLength = nLength;
}

template <typename Run>
int FindRun(const std::vector<Run>& runs, int i)
{
    int nEnd = 0;
    for (size_t r = 0; r < runs.size(); ++r)
    {
        nEnd += runs[r].m_nRunLength;
        if (nEnd > i)
        {
            return int(r);
        }
    }
    return std::max(0, int(runs.size()) - 1);
}

// Removes [nFirst, nEnd) from one run list; neighbours that meet equal at the join are merged.
template <typename Run>
void RemoveRange(std::vector<Run>& runs, int nFirst, int nEnd)
{
    int nPos = 0;
    bool bChangedAtJoin = false;
    size_t nJoin = 0;
    for (size_t r = 0; r < runs.size();)
    {
        const int nStart = nPos;
        const int e = nPos + runs[r].m_nRunLength;
        nPos = e;
        if (e <= nFirst)
        {
            ++r;
            continue;
        }
        const int nCut = std::min(e, nEnd) - std::max(nStart, nFirst);
        runs[r].m_nRunLength -= nCut;
        bChangedAtJoin = true;
        if (e < nEnd)
        {
            if (runs[r].m_nRunLength == 0)
            {
                runs.erase(runs.begin() + long(r));
                continue;
            }
            nJoin = r + 1;
            ++r;
            continue;
        }
        if (runs[r].m_nRunLength == 0 && runs.size() >= 2)
        {
            runs.erase(runs.begin() + long(r));
            nJoin = r;
        }
        else
        {
            nJoin = r;
        }
        break;
    }
    if (bChangedAtJoin && nJoin > 0 && nJoin < runs.size() && runs[nJoin - 1] == runs[nJoin])
    {
        runs[nJoin - 1].m_nRunLength += runs[nJoin].m_nRunLength;
        runs.erase(runs.begin() + long(nJoin));
    }
}

template <typename Run>
void ClampRuns(std::vector<Run>& runs, int nLength)
{
    int nPos = 0;
    for (size_t r = 0; r < runs.size(); ++r)
    {
        if (nPos + runs[r].m_nRunLength >= nLength)
        {
            runs[r].m_nRunLength = std::max(0, nLength - nPos);
            while (runs.size() > r + 1 && runs.size() > 1)
            {
                runs.pop_back();
            }
            return;
        }
        nPos += runs[r].m_nRunLength;
    }
}

template <typename Run>
bool CollapseRuns(std::vector<Run>& runs, int nLength)
{
    if (runs.size() < 2)
    {
        return false;
    }
    ToSingleRun(runs, nLength);
    return true;
}
} // namespace

// ---- Font style records ----

bool CFontStyleCore::operator==(const CFontStyleCore& o) const
{
    return m_strFaceName.compare(o.m_strFaceName, Qt::CaseInsensitive) == 0 && m_nSize == o.m_nSize &&
           m_nFontType == o.m_nFontType && m_bBold == o.m_bBold && m_bItalic == o.m_bItalic;
}

void CFontStyleCore::AssignCore(const CFontStyleCore& o)
{
    m_strFaceName = o.m_strFaceName;
    m_nFontType = o.m_nFontType;
    m_nSize = o.m_nSize;
    m_bBold = o.m_bBold;
    m_bItalic = o.m_bItalic;
}

bool CFontStyle::operator==(const CFontStyle& o) const
{
    if (!m_strLinkName.isEmpty())
    {
        return m_strLinkName == o.m_strLinkName;
    }
    return CFontStyleCore::operator==(o);
}

// ---- Life and copies ----

CTextObj::CTextObj()
{
    InitText(QString(), true);
}

CTextObj::CTextObj(const QString& strText, CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    InitText(strText, false);
}

CTextObj::CTextObj(const CTextObj& source, CBrivoObj* pParent)
    : CSymbolObj(source, pParent)
{
    InitText(QString(), false);
    CopyFrom(source, true);
}

CTextObj::~CTextObj()
{
    ClearGlyphs();
    ForgetPreviewText(this);
}

void CTextObj::DeleteContents()
{
    CSymbolObj::DeleteContents();
    ClearGlyphs();
    SetLayoutDirty();
}

void CTextObj::InitText(const QString& strText, bool bUseDefaultText)
{
    ResetContents(bUseDefaultText);
    m_nAnchorChar = m_nCaretChar = m_nAnchorLine = m_nCaretLine = -1;
    m_nAnchorTrailing = m_nCaretTrailing = 0;
    m_readCaret.reset();
    ResetScroll();
    SetLayoutDirty();
    m_bDeviceFontAlias = false;

    m_strText = strText;
    if (m_strText.isEmpty() && bUseDefaultText)
    {
        m_strText = LoadResString(IDS_TEXT_KIND);
    }
    RebuildParagraphStarts();
    m_strVariableName.clear();

    const int nLength = int(m_strText.size());
    ToSingleRun(m_aFontStyles, nLength);
    ToSingleRun(m_aKernStyles, nLength);
    ToSingleRun(m_aColorStyles, nLength);
    CFontStyle& font = m_aFontStyles[0];
    font.SetFaceName(GetFallbackFaceName());
    font.m_nSize = 36;
    font.m_nFontType = FontTypeVector;
    font.m_bBold = font.m_bItalic = false;
    m_nFontSharing = 3;
    m_nExportAs = 2;
    m_aColorStyles[0].m_color = CColor(0, 0, 0, 255); // the window-text colour
    m_aKernStyles[0].m_bAutoKern = true;
    m_aKernStyles[0].m_dCharacterSpacing = 0;

    const size_t nParagraphs = m_aParagraphStarts.size();
    m_aParagraphLineSpacing.assign(nParagraphs, 0.0);
    m_aParagraphIndents.assign(nParagraphs, 0);
    m_aParagraphAlignments.assign(nParagraphs, 0);

    m_nTextType = 0;
    m_nDirection = 0;
    m_bFixedWidth = false;
    m_nBoxWidth = 0;
    m_nBoxLines = 1;
    m_nBoxHeight = 50;
    m_bHeightInPixels = false;
    m_bAutoSizeHeight = true;
    m_bMultiline = true;
    m_bWordWrap = true;
    m_bPassword = false;
    m_bSelectable = false;
    m_bBorder = false;
    m_bRenderAsHtml = false;
    m_nMaxChars = 0;
    m_bUseDeviceFont = false;
    m_nEmbedGroups = 0x2F;
    m_strEmbedCharacters.clear();
    m_bUseParentName = false;
    m_bBoundsHitArea = true;
    m_dShapeQuality = 100.0;
    m_bAdvancedAntiAliasing = false;
    m_nAntiAliasThickness = 0;
    m_nAntiAliasSharpness = 0;
    m_boxRect = CDoubleRect();
    ClearGlyphs();
    m_aLineStarts.clear();
    m_aLineEnds.clear();
    m_aLineWidths.clear();
    m_bPreviewDirty = true;
    SetReferenceAnchor(m_nDirection == 1 || m_nDirection == 2 ? 3 : 1, false);
    // A new text has its box at once: a box made from it later takes the width it shows. Its place
    // comes with its first layout after that, which keeps no reference point of this box.
    UpdateLayout();
    m_bProvisionalBox = true;
}

void CTextObj::CopyFrom(const CTextObj& source, bool bFull)
{
    if (&source == this)
    {
        return;
    }
    CSymbolObj::CopyFrom(source, bFull);
    SetLayoutDirty();
    m_boxRect = source.m_boxRect;
    m_aFontStyles = source.m_aFontStyles;
    m_aKernStyles = source.m_aKernStyles;
    m_aColorStyles = source.m_aColorStyles;
    m_aParagraphLineSpacing = source.m_aParagraphLineSpacing;
    m_aParagraphIndents = source.m_aParagraphIndents;
    m_aParagraphAlignments = source.m_aParagraphAlignments;
    m_dShapeQuality = source.m_dShapeQuality;
    m_nEmbedGroups = source.m_nEmbedGroups;
    m_bAutoSizeHeight = source.m_bAutoSizeHeight;
    m_bBorder = source.m_bBorder;
    m_bRenderAsHtml = source.m_bRenderAsHtml;
    m_bFixedWidth = source.m_bFixedWidth;
    m_bMultiline = source.m_bMultiline;
    m_bPassword = source.m_bPassword;
    m_bSelectable = source.m_bSelectable;
    m_bHeightInPixels = source.m_bHeightInPixels;
    m_bUseDeviceFont = source.m_bUseDeviceFont;
    m_bAdvancedAntiAliasing = source.m_bAdvancedAntiAliasing;
    m_nAntiAliasThickness = source.m_nAntiAliasThickness;
    m_nAntiAliasSharpness = source.m_nAntiAliasSharpness;
    m_bDeviceFontAlias = source.m_bDeviceFontAlias;
    m_bUseParentName = source.m_bUseParentName;
    m_bWordWrap = source.m_bWordWrap;
    m_nBoxHeight = source.m_nBoxHeight;
    m_nBoxLines = source.m_nBoxLines;
    m_nMaxChars = source.m_nMaxChars;
    m_nFontSharing = source.m_nFontSharing;
    m_nBoxWidth = source.m_nBoxWidth;
    m_nExportAs = source.m_nExportAs;
    m_nDirection = source.m_nDirection;
    m_nTextType = source.m_nTextType;
    m_strVariableName = source.m_strVariableName;
    m_strEmbedCharacters = source.m_strEmbedCharacters;
    m_strText = source.m_strText;
    RebuildParagraphStarts();
}

bool CTextObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pText = DynamicDowncast<CTextObj>(pOther);
    return pText && CSymbolObj::IsEqual(pOther) && HasSameContent(pOther) &&
           m_bUseParentName == pText->m_bUseParentName && m_nFontSharing == pText->m_nFontSharing;
}

bool CTextObj::HasSameContent(const CBrivoObj* pOther) const
{
    const auto* p = DynamicDowncast<CTextObj>(pOther);
    if (!p)
    {
        return false;
    }
    auto sameRuns = [](const auto& a, const auto& b)
    {
        if (a.size() != b.size())
        {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (a[i].m_nRunLength != b[i].m_nRunLength || !(a[i] == b[i]))
            {
                return false;
            }
        }
        return true;
    };
    return m_strText == p->m_strText && m_nDirection == p->m_nDirection &&
           sameRuns(m_aFontStyles, p->m_aFontStyles) && sameRuns(m_aColorStyles, p->m_aColorStyles) &&
           sameRuns(m_aKernStyles, p->m_aKernStyles) &&
           m_aParagraphLineSpacing == p->m_aParagraphLineSpacing &&
           m_aParagraphIndents == p->m_aParagraphIndents &&
           m_aParagraphAlignments == p->m_aParagraphAlignments && m_nExportAs == p->m_nExportAs &&
           m_dShapeQuality == p->m_dShapeQuality && m_bFixedWidth == p->m_bFixedWidth &&
           m_nBoxWidth == p->m_nBoxWidth && m_bUseDeviceFont == p->m_bUseDeviceFont &&
           m_bAdvancedAntiAliasing == p->m_bAdvancedAntiAliasing &&
           m_nAntiAliasThickness == p->m_nAntiAliasThickness &&
           m_nAntiAliasSharpness == p->m_nAntiAliasSharpness && m_bDeviceFontAlias == p->m_bDeviceFontAlias &&
           m_bWordWrap == p->m_bWordWrap && m_bMultiline == p->m_bMultiline &&
           m_bPassword == p->m_bPassword && m_bBorder == p->m_bBorder &&
           m_bRenderAsHtml == p->m_bRenderAsHtml && m_bSelectable == p->m_bSelectable &&
           m_bAutoSizeHeight == p->m_bAutoSizeHeight && m_nBoxLines == p->m_nBoxLines &&
           m_nBoxHeight == p->m_nBoxHeight && m_bHeightInPixels == p->m_bHeightInPixels &&
           m_nMaxChars == p->m_nMaxChars && m_nTextType == p->m_nTextType &&
           m_nEmbedGroups == p->m_nEmbedGroups && m_strVariableName == p->m_strVariableName &&
           m_strEmbedCharacters == p->m_strEmbedCharacters;
}

// ---- Text upkeep ----

void CTextObj::SetText(const QString& str)
{
    if (str == m_strText)
    {
        return;
    }
    m_strText = str;
    RebuildParagraphStarts();
    const int nLength = int(m_strText.size());
    ToSingleRun(m_aFontStyles, nLength);
    ToSingleRun(m_aKernStyles, nLength);
    ToSingleRun(m_aColorStyles, nLength);
    const size_t n = m_aParagraphStarts.size();
    const double dSpacing = m_aParagraphLineSpacing.empty() ? 0.0 : m_aParagraphLineSpacing[0];
    const int32_t nIndent = m_aParagraphIndents.empty() ? 0 : m_aParagraphIndents[0];
    const int32_t nAlign = m_aParagraphAlignments.empty() ? 0 : m_aParagraphAlignments[0];
    m_aParagraphLineSpacing.assign(n, dSpacing);
    m_aParagraphIndents.assign(n, nIndent);
    m_aParagraphAlignments.assign(n, nAlign);
    SetLayoutDirty();
}

void CTextObj::RebuildParagraphStarts()
{
    m_aParagraphStarts.assign(1, 0);
    const int n = int(m_strText.size());
    for (int i = 0; i < n; ++i)
    {
        const QChar c = m_strText[i];
        if (c != u'\r' && c != u'\n')
        {
            continue;
        }
        if (i + 1 < n && (m_strText[i + 1] == u'\r' || m_strText[i + 1] == u'\n') && m_strText[i + 1] != c)
        {
            ++i; // a CR LF or LF CR pair is one break
        }
        m_aParagraphStarts.push_back(i + 1);
    }
}

void CTextObj::RemoveRangeFromRuns(int nFirst, int nEnd)
{
    RemoveRange(m_aFontStyles, nFirst, nEnd);
    RemoveRange(m_aKernStyles, nFirst, nEnd);
    RemoveRange(m_aColorStyles, nFirst, nEnd);
}

void CTextObj::ClampRunsToText()
{
    const int n = int(m_strText.size());
    ClampRuns(m_aFontStyles, n);
    ClampRuns(m_aKernStyles, n);
    ClampRuns(m_aColorStyles, n);
}

void CTextObj::CollapseStyles()
{
    const int n = int(m_strText.size());
    bool bChanged = CollapseRuns(m_aFontStyles, n);
    bChanged |= CollapseRuns(m_aKernStyles, n);
    bChanged |= CollapseRuns(m_aColorStyles, n);
    const size_t nParagraphs = m_aParagraphStarts.size();
    auto spread = [&](auto& a)
    {
        const auto v = a.empty() ? typename std::decay_t<decltype(a)>::value_type() : a[0];
        for (size_t i = 0; i < a.size(); ++i)
        {
            bChanged |= a[i] != v;
        }
        bChanged |= a.size() != nParagraphs;
        a.assign(nParagraphs, v);
    };
    spread(m_aParagraphLineSpacing);
    spread(m_aParagraphIndents);
    spread(m_aParagraphAlignments);
    if (bChanged)
    {
        SetLayoutDirty();
    }
}

void CTextObj::SetVariableName(const QString& str)
{
    QString strName = str;
    if (strName.startsWith(u'/') || strName.startsWith(u':'))
    {
        strName = ToVariablePath(strName);
    }
    if (strName != m_strVariableName)
    {
        m_strVariableName = strName;
    }
}

QString CTextObj::GetDisplayName() const
{
    return LoadResString(IDS_TEXT_KIND);
}

QString CTextObj::GetInstanceName() const
{
    constexpr qsizetype kLabelLength = 16;
    if (!GetName().isEmpty())
    {
        return GetName();
    }
    // A label is one line: the text's line breaks become spaces.
    QString str = GetDisplayedText();
    str.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    if (str.isEmpty())
    {
        return CSymbolObj::GetInstanceName();
    }
    return str.size() > kLabelLength ? str.left(kLabelLength) + QStringLiteral("...") : str;
}

QString CTextObj::GetDisplayedText() const
{
    if (m_bUseParentName)
    {
        for (CBrivoObj* p = GetParent(); p; p = p->GetParent())
        {
            if (p->IsButtonState())
            {
                continue;
            }
            if (!p->GetName().isEmpty())
            {
                return p->GetName();
            }
        }
    }
    return m_strText;
}

// ---- Runs ----

int CTextObj::FindFontRun(int i) const
{
    return FindRun(m_aFontStyles, i);
}

int CTextObj::FindKernRun(int i) const
{
    return FindRun(m_aKernStyles, i);
}

int CTextObj::FindColorRun(int i) const
{
    return FindRun(m_aColorStyles, i);
}

// ---- Fonts of runs ----

void CTextObj::SubstituteMissingFonts(bool bReport)
{
    // A device-font alias is drawn with the face the players give it, and makes the text device text.
    m_bDeviceFontAlias = std::any_of(m_aFontStyles.begin(), m_aFontStyles.end(),
                                     [](const CFontStyle& run)
                                     { return MapDeviceFontName(run.m_strFaceName) != run.m_strFaceName; });
    for (CFontStyle& run : m_aFontStyles)
    {
        if (IsFontInstalled(run.m_strFaceName))
        {
            continue;
        }
        const QString strOld = run.m_strFaceName;
        run.SetFaceName(GetFallbackFaceName());
        if (bReport && strOld.compare(run.m_strFaceName, Qt::CaseInsensitive) != 0)
        {
            AddFontSubstitution(strOld, run.m_strFaceName);
        }
        SetLayoutDirty();
    }
}

CGlyphCache* CTextObj::GetRunCache(int nRun) const
{
    if (nRun < 0 || size_t(nRun) >= m_aFontStyles.size())
    {
        return nullptr;
    }
    const CFontStyle& run = m_aFontStyles[size_t(nRun)];
    // A vertical flow shows every glyph turned, from caches of their own (and so in fonts of their own).
    return CGlyphCache::Find(run.m_strFaceName, run.m_bBold, run.m_bItalic, IsVerticalFlow());
}

// ---- Report lists ----

void CTextObj::AddFontSubstitution(const QString& strMissing, const QString& strSubstitute)
{
    auto& list = Substitutions();
    const auto pair = std::make_pair(strMissing, strSubstitute);
    if (std::find(list.begin(), list.end(), pair) == list.end())
    {
        list.push_back(pair);
    }
}

int CTextObj::GetFontSubstitutionCount()
{
    return int(Substitutions().size());
}

bool CTextObj::GetFontSubstitution(int i, QString* pMissing, QString* pSubstitute)
{
    if (i < 0 || i >= GetFontSubstitutionCount())
    {
        return false;
    }
    *pMissing = Substitutions()[size_t(i)].first;
    *pSubstitute = Substitutions()[size_t(i)].second;
    return true;
}

void CTextObj::ClearFontSubstitutions()
{
    Substitutions().clear();
}

void CTextObj::AddRenamedVariable(const QString& strVariable, const QString& strName)
{
    auto& list = RenamedVariables();
    for (const auto& p : list)
    {
        if (p.first.compare(strVariable, Qt::CaseInsensitive) == 0 &&
            p.second.compare(strName, Qt::CaseInsensitive) == 0)
        {
            return;
        }
    }
    list.emplace_back(strVariable, strName);
}

const std::vector<std::pair<QString, QString>>& CTextObj::GetRenamedVariables()
{
    return RenamedVariables();
}
