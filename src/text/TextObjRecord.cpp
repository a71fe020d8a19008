// The text object's movie-file record: the current schema written, every older one read.
#include <cmath>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "model/MovieDocument.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// A face name: UTF-16LE units ended by a line feed, no length prefix.
void WriteFace(CArchive& ar, const QString& str)
{
    for (QChar c : str)
    {
        ar << uint16_t(c.unicode());
    }
    ar << uint16_t(10);
}

// A line read of at most nMax units; the line feed that ends a shorter line is consumed.
QString ReadFaceLine(CArchive& ar, int nMax, bool* pbFull)
{
    QString str;
    for (;;)
    {
        if (str.size() >= nMax)
        {
            *pbFull = true;
            return str;
        }
        uint16_t c = 0;
        ar >> c;
        if (c == 10)
        {
            break;
        }
        str.append(QChar(c));
    }
    *pbFull = false;
    return str;
}

// An array as MFC writes it: the element count in its count form, then the raw elements.
template <typename T>
void WriteArray(CArchive& ar, const std::vector<T>& a)
{
    ar.WriteCount(a.size());
    for (T v : a)
    {
        ar << v;
    }
}

template <typename T>
void ReadArray(CArchive& ar, std::vector<T>& a)
{
    const uint64_t n = ar.ReadCount(sizeof(T));
    a.resize(size_t(n));
    for (T& v : a)
    {
        ar >> v;
    }
}

bool ReadBool32(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n != 0;
}

void WriteBool32(CArchive& ar, bool b)
{
    ar << int32_t(b ? 1 : 0);
}

int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}
} // namespace

// ---- Font style core ----

void CFontStyleCore::WriteCore(CArchive& ar) const
{
    WriteFace(ar, m_strFaceName);
    ar << m_nSize << uint8_t(m_bBold ? 1 : 0) << uint8_t(m_bItalic ? 1 : 0) << m_nFontType;
}

void CFontStyleCore::ReadCore(CArchive& ar, bool bWithType)
{
    bool bFull = false;
    m_strFaceName = ReadFaceLine(ar, kMaxFaceLength, &bFull);
    if (bFull && bWithType)
    {
        uint16_t nNewline = 0; // a name of the full length still carries its line feed
        ar >> nNewline;
    }
    uint8_t nBold = 0, nItalic = 0;
    ar >> m_nSize >> nBold >> nItalic;
    m_bBold = nBold != 0;
    m_bItalic = nItalic != 0;
    if (bWithType)
    {
        ar >> m_nFontType;
    }
}

// ---- The record ----

void CTextObj::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        InitText(QString(), false);
    }
    else if (IsLayoutDirty())
    {
        UpdateLayout(); // the stored box is the one the lines give, as reading it back lays it out
    }
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar << int32_t(m_aFontStyles.size());
        for (const CFontStyle& run : m_aFontStyles)
        {
            ar << run.m_nRunLength;
            run.WriteCore(ar);
        }
        ar << int32_t(m_aKernStyles.size());
        for (const CKernStyle& run : m_aKernStyles)
        {
            ar << run.m_nRunLength << uint8_t(run.m_bAutoKern ? 1 : 0) << run.m_dCharacterSpacing;
        }
        ar << int32_t(m_aColorStyles.size());
        for (const CColorStyle& run : m_aColorStyles)
        {
            ar << run.m_nRunLength;
            const_cast<CColor&>(run.m_color).Serialize(ar);
        }
        WriteArray(ar, m_aParagraphLineSpacing);
        WriteArray(ar, m_aParagraphIndents);
        WriteArray(ar, m_aParagraphAlignments);
        ar << m_nExportAs << m_strText;
        ar << m_nFontSharing << m_nDirection;
        WriteBool32(ar, m_bFixedWidth);
        ar << m_nBoxWidth;
        WriteBool32(ar, m_bUseParentName);
        ar << m_nTextType;
        WriteBool32(ar, m_bUseDeviceFont);
        ar << m_dShapeQuality;
        WriteBool32(ar, m_bWordWrap);
        WriteBool32(ar, m_bMultiline);
        WriteBool32(ar, m_bPassword);
        WriteBool32(ar, m_bBorder);
        ar << m_nBoxLines << m_nMaxChars;
        ar << m_nEmbedGroups << m_strEmbedCharacters;
        ar << m_nBoxHeight;
        WriteBool32(ar, m_bHeightInPixels);
        WriteBool32(ar, m_bSelectable);
        WriteBool32(ar, m_bAutoSizeHeight);
        ar << m_strVariableName;
        WriteBool32(ar, m_bDeviceFontAlias);
        WriteBool32(ar, m_bRenderAsHtml);
        WriteBool32(ar, m_bBoundsHitArea);
        const bool bEditing = m_nCaretChar >= 0;
        ar << uint8_t(bEditing ? 1 : 0);
        if (bEditing)
        {
            ar << int32_t(m_nCaretChar) << int32_t(m_nCaretLine) << int32_t(m_nAnchorChar)
               << int32_t(m_nAnchorLine) << int32_t(m_nCaretTrailing) << int32_t(m_nAnchorTrailing);
        }
        WriteBool32(ar, m_bAdvancedAntiAliasing);
        ar << m_nAntiAliasThickness << m_nAntiAliasSharpness;
        return;
    }
    uint8_t v = 0;
    ar >> v;
    ReadRecord(ar, CheckSchemaVersion(ar, v, kSchema));
}

void CTextObj::ReadRuns(CArchive& ar, unsigned s)
{
    // Each run takes at least 4 bytes, so a damaged count is refused before anything is allocated.
    const int32_t nFonts = ReadInt(ar);
    if (nFonts < 0 || uint64_t(nFonts) * 4 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("text runs"));
    }
    m_aFontStyles.assign(size_t(nFonts), CFontStyle());
    for (CFontStyle& run : m_aFontStyles)
    {
        ar >> run.m_nRunLength;
        run.ReadCore(ar, s >= 40);
    }
    const int32_t nKerns = ReadInt(ar);
    if (nKerns < 0 || uint64_t(nKerns) * 13 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("text runs"));
    }
    m_aKernStyles.assign(size_t(nKerns), CKernStyle());
    for (CKernStyle& run : m_aKernStyles)
    {
        uint8_t nAuto = 0;
        ar >> run.m_nRunLength >> nAuto >> run.m_dCharacterSpacing;
        run.m_bAutoKern = nAuto != 0;
    }
    const int32_t nColors = ReadInt(ar);
    if (nColors < 0 || uint64_t(nColors) * 4 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("text runs"));
    }
    m_aColorStyles.assign(size_t(nColors), CColorStyle());
    for (CColorStyle& run : m_aColorStyles)
    {
        ar >> run.m_nRunLength;
        run.m_color.Serialize(ar);
    }
    ReadArray(ar, m_aParagraphLineSpacing);
    ReadArray(ar, m_aParagraphIndents);
    ReadArray(ar, m_aParagraphAlignments);
    if (s < 40)
    {
        // The type was one pair of flags for the whole text.
        int8_t t = 0;
        uint8_t b = 0;
        ar >> t >> b;
        for (CFontStyle& run : m_aFontStyles)
        {
            run.m_nFontType = uint8_t(t > 0 || b != 0 ? t + 1 : t);
        }
    }
}

// Older records, oldest first; each step names the schema that brought the field.
void CTextObj::ReadRecord(CArchive& ar, unsigned s)
{
    if (s >= 37)
    {
        ReadRuns(ar, s);
    }
    else if (s >= 1)
    {
        // One font and one colour for the whole text.
        CFontStyle& font = m_aFontStyles[0];
        QString strFace;
        ar >> strFace;
        font.SetFaceName(strFace);
        ar >> font.m_nSize;
        font.m_bBold = ReadBool32(ar);
        font.m_bItalic = ReadBool32(ar);
        m_aParagraphAlignments.assign(1, ReadInt(ar));
        m_aColorStyles[0].m_color.Serialize(ar);
    }
    if (s >= 7)
    {
        int32_t n = ReadInt(ar);
        if (s < 8)
        {
            n = n == 1 ? 2 : (n > 0 ? n - 1 : n);
        }
        if (s < 14 || n > 2)
        {
            n = n == 0 ? 0 : (n == 4 ? 2 : 1);
        }
        m_nExportAs = n;
    }
    else if (s >= 2)
    {
        m_nExportAs = ReadInt(ar) == 0 ? 2 : 1;
    }
    if (s < 37)
    {
        double dSpacing = 0, dLineSpacing = 0;
        if (s >= 3)
        {
            ar >> dSpacing >> dLineSpacing;
        }
        m_aKernStyles.assign(1, CKernStyle());
        m_aKernStyles[0].m_dCharacterSpacing = dSpacing;
        m_aParagraphLineSpacing.assign(1, dLineSpacing);
    }
    if (s >= 4)
    {
        ar >> m_strText;
    }
    else
    {
        m_strText = GetName();
    }
    NormaliseLineEnds();
    if (s < 37)
    {
        const int n = int(m_strText.size());
        m_aFontStyles.resize(1);
        m_aKernStyles.resize(1);
        m_aColorStyles.resize(1);
        m_aFontStyles[0].m_nRunLength = m_aKernStyles[0].m_nRunLength = m_aColorStyles[0].m_nRunLength = n;
    }
    if (s < 5)
    {
        SetNameRaw(QString());
    }
    else if (s < 20 && ReadInt(ar) != 0)
    {
        SetNameRaw(QString());
    }
    if (s >= 6)
    {
        m_nFontSharing = ReadInt(ar);
        if (s < 8)
        {
            m_nFontSharing = m_nFontSharing == 1 ? 2 : (m_nFontSharing == 2 ? 3 : m_nFontSharing);
        }
    }
    else
    {
        m_nFontSharing = 3;
    }
    m_nDirection = s >= 9 ? ReadInt(ar) : 0;
    if (s >= 10)
    {
        m_bFixedWidth = ReadBool32(ar);
        if (s < 12)
        {
            ReadInt(ar);
        }
        m_nBoxWidth = ReadInt(ar);
        if (s < 37)
        {
            m_aParagraphIndents.assign(1, ReadInt(ar));
        }
    }
    else
    {
        m_bFixedWidth = false;
        m_nBoxWidth = 0;
        if (s < 37)
        {
            m_aParagraphIndents.assign(1, 0);
        }
    }
    m_bUseParentName = s >= 11 ? ReadBool32(ar) : false;
    m_nTextType = s >= 13 ? ReadInt(ar) : 0;
    m_bUseDeviceFont = s >= 14 ? ReadBool32(ar) : false;
    m_dShapeQuality = 100.0;
    if (s >= 15)
    {
        ar >> m_dShapeQuality;
    }
    if (s >= 16 && s <= 20)
    {
        ReadInt(ar);
    }
    if (s >= 17)
    {
        m_bWordWrap = ReadBool32(ar);
        m_bMultiline = ReadBool32(ar);
        m_bPassword = ReadBool32(ar);
        if (s < 19)
        {
            ReadInt(ar);
        }
        m_bBorder = ReadBool32(ar);
        m_nBoxLines = ReadInt(ar);
        m_nMaxChars = ReadInt(ar);
    }
    else
    {
        m_bWordWrap = false;
        m_bMultiline = true;
        m_bPassword = false;
        m_bBorder = true;
        m_nBoxLines = 1;
        m_nMaxChars = 0;
    }
    if (s >= 18)
    {
        ar >> m_nEmbedGroups >> m_strEmbedCharacters;
    }
    if (s >= 22)
    {
        m_nBoxHeight = ReadInt(ar);
        m_bHeightInPixels = ReadBool32(ar);
    }
    if (s < 23)
    {
        m_aKernStyles[0].m_bAutoKern = true;
    }
    else if (s <= 36)
    {
        m_aKernStyles[0].m_bAutoKern = ReadBool32(ar);
    }
    if (s < 24 && m_nTextType != 0)
    {
        StoreTargetable(true);
    }
    m_bSelectable = s >= 25 ? ReadBool32(ar) : m_nTextType == 2;
    m_bAutoSizeHeight = s >= 26 ? ReadBool32(ar) : false;
    int32_t nOldVariableFlag = 0;
    if (s >= 27 && s <= 38)
    {
        nOldVariableFlag = ReadInt(ar);
    }
    if (s < 28 && m_nTextType == 0)
    {
        m_bBorder = m_bPassword = false;
    }
    if (s >= 29)
    {
        QString strVariable;
        ar >> strVariable;
        SetVariableName(strVariable);
    }
    else if (m_nTextType != 0 && nOldVariableFlag != 0 && !GetName().isEmpty())
    {
        // Old fields showed a variable named after the object.
        m_strVariableName = MakeValidVariableName(GetName() + QStringLiteral("_var"));
        AddRenamedVariable(m_strVariableName, GetName());
    }
    else
    {
        m_strVariableName.clear();
    }
    m_bDeviceFontAlias = s >= 30 ? ReadBool32(ar) : false;
    m_bRenderAsHtml = s >= 31 ? ReadBool32(ar) : false;
    if (s < 32)
    {
        m_aFontStyles[0].m_nFontType = 0;
    }
    else if (s <= 36)
    {
        const int32_t u = ReadInt(ar);
        const int32_t f = ReadInt(ar);
        m_aFontStyles[0].m_nFontType = uint8_t((f & 1) ? ((f & 2) ? 3 : 2) : (u != 0 ? 1 : 0));
    }
    if (s < 33 && !m_aParagraphAlignments.empty())
    {
        int32_t& a = m_aParagraphAlignments[0];
        a = a == 0 ? 1 : (a == 1 ? 0 : (a == 2 ? 2 : 5));
    }
    if (s >= 34)
    {
        m_bBoundsHitArea = ReadBool32(ar);
    }
    if (s >= 35 && s <= 43 && ReadInt(ar) != 0)
    {
        SetAspectLock(1, true);
    }
    if (s >= 36)
    {
        uint8_t nEditing = 0;
        ar >> nEditing;
        if (nEditing == 1)
        {
            int32_t a[6] = {0, 0, 0, 0, 0, 0};
            const int n = s >= 42 ? 6 : 4;
            for (int i = 0; i < n; ++i)
            {
                ar >> a[i];
            }
            // The caret of an edit in progress matters only to that edit: a movie opened from its file
            // is not being edited, while a text read back by Undo or Redo offers it to the text tool.
            const CMovieDocument* pDoc = GetDocObj();
            if (pDoc && pDoc->GetSnapshotContext() != nullptr)
            {
                m_readCaret = std::array<int, 6>{a[0], a[1], a[2], a[3], a[4], a[5]};
            }
        }
    }
    if (s >= 41)
    {
        m_bAdvancedAntiAliasing = ReadBool32(ar);
        ar >> m_nAntiAliasThickness >> m_nAntiAliasSharpness;
    }
    SubstituteMissingFonts(true);
    // A movie opened from its file shows Flash Type runs as vector ones; a text read back by Undo or
    // Redo keeps the types it had, or Redo of a Flash Type command would undo it again.
    const CMovieDocument* pDoc = GetDocObj();
    const bool bSnapshot = pDoc && pDoc->GetSnapshotContext() != nullptr;
    for (CFontStyle& run : m_aFontStyles)
    {
        if (IsPixelFontType(run.m_nFontType) && run.m_nSize > 1024)
        {
            run.m_nFontType = FontTypeVectorPixelAligned;
        }
        else if (run.m_nFontType == FontTypeFlashType && !bSnapshot)
        {
            run.m_nFontType = FontTypeVector;
        }
        else if (run.m_nFontType == FontTypeFlashTypePixelAligned && !bSnapshot)
        {
            run.m_nFontType = FontTypeVectorPixelAligned;
        }
    }
    const size_t nParagraphs = m_aParagraphStarts.size();
    if (s < 37)
    {
        m_aParagraphLineSpacing.resize(nParagraphs,
                                       m_aParagraphLineSpacing.empty() ? 0.0 : m_aParagraphLineSpacing[0]);
        m_aParagraphIndents.resize(nParagraphs, m_aParagraphIndents.empty() ? 0 : m_aParagraphIndents[0]);
        m_aParagraphAlignments.resize(nParagraphs,
                                      m_aParagraphAlignments.empty() ? 0 : m_aParagraphAlignments[0]);
    }
    if (s == 37 || s == 42)
    {
        ClampRunsToText();
    }
    if (s <= 37 && m_nTextType != 0)
    {
        if (!m_strVariableName.isEmpty())
        {
            m_strVariableName.prepend(QChar(7));
        }
        else if (!GetName().isEmpty())
        {
            m_strVariableName = QString(QChar(8));
        }
    }
    if (NeedsTextField() && !m_aParagraphIndents.empty() && m_aParagraphIndents[0] < 0)
    {
        std::fill(m_aParagraphIndents.begin(), m_aParagraphIndents.end(), 0);
    }
    // Lists from damaged or hand-made records are repaired so every lookup stays inside them.
    if (m_aFontStyles.empty() || m_aKernStyles.empty() || m_aColorStyles.empty() ||
        m_aParagraphLineSpacing.size() != nParagraphs || m_aParagraphIndents.size() != nParagraphs ||
        m_aParagraphAlignments.size() != nParagraphs)
    {
        if (m_aFontStyles.empty())
        {
            m_aFontStyles.emplace_back();
        }
        if (m_aKernStyles.empty())
        {
            m_aKernStyles.emplace_back();
        }
        if (m_aColorStyles.empty())
        {
            m_aColorStyles.emplace_back();
        }
        m_aParagraphLineSpacing.resize(nParagraphs, 0.0);
        m_aParagraphIndents.resize(nParagraphs, 0);
        m_aParagraphAlignments.resize(nParagraphs, 0);
    }
    m_boxRect = CDoubleRect();
    RefreshLayout();
}

// CR LF and LF CR become CR, and a lone LF becomes CR; the runs lose the characters removed.
void CTextObj::NormaliseLineEnds()
{
    for (int i = 0; i + 1 < int(m_strText.size()); ++i)
    {
        if (m_strText[i] == u'\r' && m_strText[i + 1] == u'\n')
        {
            m_strText.remove(i + 1, 1);
            RemoveRangeFromRuns(i + 1, i + 2);
        }
    }
    for (int i = 0; i + 1 < int(m_strText.size()); ++i)
    {
        if (m_strText[i] == u'\n' && m_strText[i + 1] == u'\r')
        {
            m_strText.remove(i, 1);
            RemoveRangeFromRuns(i, i + 1);
        }
    }
    m_strText.replace(u'\n', u'\r');
    RebuildParagraphStarts();
}
