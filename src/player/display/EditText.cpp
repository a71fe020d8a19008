// Dynamic and input text fields: reading the DefineEditText body, binding to a variable, measuring with
// the embedded font's advances or an installed font's, breaking lines, drawing, and editing.
#include "player/display/EditText.h"

#include <algorithm>
#include <cmath>

#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptValue.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

bool SEditText::s_bInsertMode = true;

namespace
{
IDeviceFonts* g_pDeviceFonts = nullptr;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'-';
}

bool IsBreak(char16_t c)
{
    return c == 13 || c == 10;
}

// A list item's text starts this far in; its bullet sits halfway there.
constexpr int32_t kBulletIndent = 360; // twips
constexpr char16_t kBullet = 0x2022;
constexpr int32_t kOnePixel = 20; // twips
constexpr int32_t kUnderlineDrop =
    12; // an underline lies this fraction of the font's height below the baseline

// The layout block of an embedded font: ascent, descent and where its advance table starts (-1: none).
struct SFontLayout
{
    int32_t nAscent = 0, nDescent = 0;
    int32_t nAdvances = -1;
    int nGlyphs = 0;
    bool bWideCodes = false;
};

SFontLayout ReadFontLayout(const SEditTextFont& font)
{
    SFontLayout out;
    const SCharacter* p = font.pFont;
    if (!p || !p->HasData() || font.nCodeTable < 0)
    {
        return out;
    }
    out.nGlyphs = p->m_nGlyphCount;
    if (p->m_nTagCode != TAG_DEFINE_FONT2)
    {
        return out;
    }
    out.bWideCodes = (p->m_nFontFlags & 0x04) != 0;
    if (!(p->m_nFontFlags & 0x80))
    {
        return out;
    }
    STagReader r;
    r.InitByteStream(p->m_pBuffer, font.nCodeTable + out.nGlyphs * (out.bWideCodes ? 2 : 1), p->m_nDataEnd);
    out.nAscent = r.ReadU16();
    out.nDescent = r.ReadU16();
    r.ReadU16(); // the font's own leading is not used
    out.nAdvances = r.m_nPos;
    return out;
}
} // namespace

void SetDeviceFonts(IDeviceFonts* pFonts)
{
    g_pDeviceFonts = pFonts;
}

IDeviceFonts* GetDeviceFonts()
{
    return g_pDeviceFonts;
}

namespace
{
// The installed face a device font is drawn with: the alias mapped, a missing face replaced.
QString ResolveDeviceFace(const QString& strFace, bool bShiftJis)
{
    IDeviceFonts* pFonts = GetDeviceFonts();
    if (!pFonts)
    {
        return strFace;
    }
    const QString strMapped = pFonts->MapDeviceFontName(strFace);
    if (pFonts->IsInstalled(strMapped))
    {
        return strMapped;
    }
    return bShiftJis ? QStringLiteral("MS Pゴシック") : QStringLiteral("Times New Roman");
}
} // namespace

// ---- Construction ----

SEditText::SEditText(SDisplayObject* pObject)
    : m_pObject(pObject)
    , m_pChar(pObject ? pObject->m_pChar : nullptr)
{
    ReadBody();
}

// Missing values of a short body read as 0 (the reader answers 0 past its end).
void SEditText::ReadBody()
{
    if (!m_pChar || !m_pChar->HasData())
    {
        return;
    }
    STagReader r;
    r.InitByteStream(m_pChar->m_pBuffer, m_pChar->m_nDataPos, m_pChar->m_nDataEnd);
    m_nFlags = r.ReadU16();
    if (m_nFlags & EDIT_HAS_FONT)
    {
        m_nFontId = r.ReadU16();
        m_nFontHeight = r.ReadU16();
    }
    if (m_nFlags & EDIT_HAS_TEXT_COLOR)
    {
        uint32_t red = r.ReadU8(), green = r.ReadU8(), blue = r.ReadU8(), alpha = r.ReadU8();
        m_nColor = red | (green << 8) | (blue << 16) | (alpha << 24);
    }
    if (m_nFlags & EDIT_HAS_MAX_LENGTH)
    {
        m_nMaxLength = r.ReadU16();
    }
    if (m_nFlags & EDIT_HAS_LAYOUT)
    {
        m_nAlign = r.ReadU8();
        m_nLeftMargin = r.ReadU16();
        m_nRightMargin = r.ReadU16();
        m_nIndent = int16_t(r.ReadU16());
        m_nLeading = int16_t(r.ReadU16());
    }
    m_strVariable = r.ReadStringCopy();
    if (m_nFlags & EDIT_HAS_TEXT)
    {
        m_strInitial = r.ReadStringCopy();
        m_bHasInitial = true;
    }
}

// ---- Text and variable ----

void SEditText::SetWideText(const QString& str)
{
    if (str == m_text)
    {
        return;
    }
    const QString before = m_text;
    m_text = str;
    m_strHtml.clear();
    FollowTextChange(before);
    const int n = int(m_text.size());
    m_nAnchor = std::clamp(m_nAnchor, 0, n);
    m_nCaret = std::clamp(m_nCaret, 0, n);
    if (m_pObject)
    {
        m_pObject->Modify();
    }
}

void SEditText::SetHtmlText(const QString& strHtml)
{
    if (!IsHtml())
    {
        SetWideText(strHtml);
        return;
    }
    const SEditTextFont font = GetFontInfo();
    SHtmlStyle base;
    base.strFace = font.strFace;
    base.nHeight = font.nHeight;
    base.bBold = font.bBold;
    base.bItalic = font.bItalic;
    base.nColor = m_nColor;
    base.nAlign = m_nAlign;
    SHtmlText parsed = ParseHtmlText(strHtml, base, (m_nFlags & EDIT_MULTILINE) != 0);
    m_strHtml = strHtml;
    if (parsed.strText == m_text && parsed.aStyles == m_aStyles && parsed.aCharStyles == m_aCharStyles)
    {
        return;
    }
    m_text = std::move(parsed.strText);
    m_aStyles = std::move(parsed.aStyles);
    m_aCharStyles = std::move(parsed.aCharStyles);
    const int n = int(m_text.size());
    m_nAnchor = std::clamp(m_nAnchor, 0, n);
    m_nCaret = std::clamp(m_nCaret, 0, n);
    if (m_pObject)
    {
        m_pObject->Modify();
    }
}

const SHtmlStyle* SEditText::StyleAt(int nIndex) const
{
    if (m_aStyles.empty())
    {
        return nullptr;
    }
    if (m_aCharStyles.empty())
    {
        return &m_aStyles.front();
    }
    const size_t i = size_t(std::clamp(nIndex, 0, int(m_aCharStyles.size()) - 1));
    return &m_aStyles[std::min<size_t>(m_aCharStyles[i], m_aStyles.size() - 1)];
}

void SEditText::FollowTextChange(const QString& before)
{
    if (m_aStyles.empty() || before == m_text)
    {
        return;
    }
    std::vector<uint16_t> old = m_aCharStyles;
    old.resize(size_t(before.size()), old.empty() ? uint16_t(0) : old.back());
    const int nOld = int(before.size()), nNew = int(m_text.size());
    int nPrefix = 0;
    while (nPrefix < nOld && nPrefix < nNew && before[nPrefix] == m_text[nPrefix])
    {
        ++nPrefix;
    }
    int nSuffix = 0;
    while (nSuffix < nOld - nPrefix && nSuffix < nNew - nPrefix &&
           before[nOld - 1 - nSuffix] == m_text[nNew - 1 - nSuffix])
    {
        ++nSuffix;
    }
    const uint16_t nTyped = nPrefix > 0 ? old[size_t(nPrefix) - 1] : old.empty() ? uint16_t(0) : old.front();
    std::vector<uint16_t> styles(old.begin(), old.begin() + nPrefix);
    styles.insert(styles.end(), size_t(nNew - nPrefix - nSuffix), nTyped);
    styles.insert(styles.end(), old.end() - nSuffix, old.end());
    m_aCharStyles = std::move(styles);
}

void SEditText::SetText(const std::string& strMovieText, bool bUtf8)
{
    if (IsHtml())
    {
        SetHtmlText(MovieTextToWide(strMovieText, bUtf8));
    }
    else
    {
        SetWideText(MovieTextToWide(strMovieText, bUtf8));
    }
}

std::string SEditText::GetText(bool bUtf8) const
{
    return WideToMovieText(m_text, bUtf8);
}

void SEditText::FetchVariable(SPlayer& player)
{
    SDisplayObject* pParent = m_pObject ? m_pObject->m_pParent : nullptr;
    const bool bUtf8 = player.IsUtf8();
    if (!pParent || m_strVariable.empty())
    {
        if (m_bHasInitial)
        {
            SetText(m_strInitial, bUtf8);
        }
        return;
    }
    // A variable named like an object of the clip is reported; the field is bound all the same.
    for (SDisplayObject* p = pParent->m_pFirstChild; p; p = p->m_pNext)
    {
        if (p != m_pObject && !p->m_strName.empty() &&
            QString::fromStdString(p->m_strName)
                    .compare(QString::fromStdString(m_strVariable), Qt::CaseInsensitive) == 0)
        {
            ReportNameInUse(&player, m_pObject, m_strVariable.c_str());
            break;
        }
    }
    std::string strValue;
    int nType = 0;
    if (player.GetVariableAt(pParent, m_strVariable.c_str(), &strValue, &nType, true, false, true))
    {
        SetText(ValueToDisplayText(strValue, nType, bUtf8, player.GetSwfVersion() >= 5), bUtf8);
    }
    else if (m_bHasInitial)
    {
        SetText(m_strInitial, bUtf8);
        player.SetVariableAt(pParent, m_strVariable.c_str(), m_strInitial.c_str(), 0, true, true);
    }
    else
    {
        player.SetVariableAt(pParent, m_strVariable.c_str(), "", VALUE_UNDEFINED, true, true);
    }
}

bool SEditText::RefreshFromVariable(SPlayer& player)
{
    SDisplayObject* pParent = m_pObject ? m_pObject->m_pParent : nullptr;
    if (!pParent || m_strVariable.empty())
    {
        return false;
    }
    std::string strValue;
    int nType = 0;
    if (!player.GetVariableAt(pParent, m_strVariable.c_str(), &strValue, &nType, true, false, true))
    {
        return false;
    }
    const bool bUtf8 = player.IsUtf8();
    // An undefined variable shows as an empty field.
    if (nType == VALUE_UNDEFINED)
    {
        strValue.clear();
    }
    const QString strNew =
        MovieTextToWide(ValueToDisplayText(strValue, nType, bUtf8, player.GetSwfVersion() >= 5), bUtf8);
    // An HTML field shows the characters of the markup its variable holds.
    if (strNew == m_text || (IsHtml() && strNew == m_strHtml))
    {
        return false;
    }
    if (IsHtml())
    {
        SetHtmlText(strNew);
    }
    else
    {
        SetWideText(strNew);
    }
    return true;
}

// ---- Fonts ----

SEditTextFont SEditText::GetFontInfo() const
{
    SEditTextFont f;
    f.strFace = QStringLiteral("Times New Roman");
    const SCharacter* pFont = nullptr;
    if ((m_nFlags & EDIT_HAS_FONT) && m_pChar && m_pChar->m_pClip)
    {
        SCharacter* p = m_pChar->m_pClip->FindCharacter(m_nFontId);
        pFont = p && p->m_nType == CHAR_FONT ? p : nullptr;
    }
    if (pFont)
    {
        f.nHeight = m_nFontHeight;
        f.pFont = pFont;
        const bool bUtf8 = m_pChar->m_pClip->m_nVersion >= 6;
        if (pFont->m_nTagCode == TAG_DEFINE_FONT2)
        {
            if (pFont->m_nFontNamePos >= 0)
            {
                QByteArray name(reinterpret_cast<const char*>(pFont->m_pBuffer) + pFont->m_nFontNamePos,
                                pFont->m_nFontNameLength);
                name.truncate(int(qstrnlen(name.constData(), uint(name.size()))));
                f.strFace = bUtf8 ? QString::fromUtf8(name) : QString::fromLatin1(name);
            }
            f.bBold = pFont->m_nFontFlags & 0x01;
            f.bItalic = pFont->m_nFontFlags & 0x02;
            f.bSmallText = pFont->m_nFontFlags & 0x20;
            f.bShiftJis = pFont->m_nFontFlags & 0x40;
            if (pFont->HasData())
            {
                // The code table follows the glyph offsets; its offset is the entry after them.
                const bool bWide = pFont->m_nFontFlags & 0x08;
                STagReader r;
                r.InitByteStream(pFont->m_pBuffer, pFont->m_nDataPos + pFont->m_nGlyphCount * (bWide ? 4 : 2),
                                 pFont->m_nDataEnd);
                int64_t nOffset = bWide ? int64_t(r.ReadU32()) : int64_t(r.ReadU16());
                if (pFont->m_nDataPos + nOffset < pFont->m_nDataEnd)
                {
                    f.nCodeTable = int32_t(pFont->m_nDataPos + nOffset);
                }
            }
        }
        else if (pFont->m_nFontInfoPos >= 0)
        {
            // The info tag lies elsewhere in the level's data: its name and flags are read within it.
            STagReader r;
            const SClip* pLevel = pFont->m_pClip;
            r.InitByteStream(pFont->m_pBuffer, pFont->m_nFontInfoPos,
                             pLevel && pLevel->Buffer() == pFont->m_pBuffer ? pLevel->m_nDataLength
                                                                            : pFont->m_nFontInfoPos);
            int nLength = r.ReadU8();
            QByteArray name;
            for (int i = 0; i < nLength; ++i)
            {
                name.append(char(r.ReadU8()));
            }
            name.truncate(int(qstrnlen(name.constData(), uint(name.size()))));
            uint8_t nInfoFlags = r.ReadU8();
            f.strFace = bUtf8 ? QString::fromUtf8(name) : QString::fromLatin1(name);
            f.bBold = nInfoFlags & 0x02;
            f.bItalic = nInfoFlags & 0x04;
            f.bShiftJis = nInfoFlags & 0x10;
            f.bSmallText = nInfoFlags & 0x20;
        }
    }
    if (!(m_nFlags & EDIT_USE_OUTLINES) || !pFont)
    {
        f.nCodeTable = -1;
        f.strFace = ResolveDeviceFace(f.strFace, f.bShiftJis);
    }
    return f;
}

SEditTextFont SEditText::FontAt(const SEditTextFont& field, int nIndex) const
{
    const SHtmlStyle* pStyle = StyleAt(nIndex);
    if (!pStyle)
    {
        return field;
    }
    SEditTextFont f = field;
    f.nHeight = pStyle->nHeight;
    // Embedded glyphs come from the field's own font: a run may only change their size.
    if (f.nCodeTable < 0)
    {
        f.bBold = pStyle->bBold;
        f.bItalic = pStyle->bItalic;
        if (pStyle->strFace != field.strFace)
        {
            f.strFace = ResolveDeviceFace(pStyle->strFace, f.bShiftJis);
        }
    }
    return f;
}

int SEditText::GlyphIndex(const SEditTextFont& font, char16_t c) const
{
    const SCharacter* p = font.pFont;
    if (!p || font.nCodeTable < 0)
    {
        return -1;
    }
    const bool bWide = (p->m_nFontFlags & 0x04) != 0;
    const int nCount = p->m_nGlyphCount;
    STagReader r;
    r.InitByteStream(p->m_pBuffer, font.nCodeTable, p->m_nDataEnd);
    auto code = [&](int i)
    {
        r.m_nPos = font.nCodeTable + i * (bWide ? 2 : 1);
        return bWide ? int(r.ReadU16()) : int(r.ReadU8());
    };
    // The code table is sorted: a binary search finds the glyph.
    int lo = 0, hi = nCount - 1;
    while (lo <= hi)
    {
        int mid = (lo + hi) / 2;
        int v = code(mid);
        if (v == c)
        {
            return mid;
        }
        if (v < c)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    return -1;
}

bool SEditText::HasGlyph(const SEditTextFont& font, char16_t c) const
{
    return GlyphIndex(font, c) >= 0;
}

// ---- Layout ----

void SEditText::Measure(const QString& shown, const SEditTextFont& font)
{
    m_aWidths.assign(size_t(shown.size()), 0.0);
    if (font.nCodeTable >= 0)
    {
        const SFontLayout layout = ReadFontLayout(font);
        STagReader r;
        if (font.pFont)
        {
            r.InitByteStream(font.pFont->m_pBuffer, std::max(layout.nAdvances, 0), font.pFont->m_nDataEnd);
        }
        int32_t nTallest = m_aCharStyles.empty() ? font.nHeight : 0;
        for (int i = 0; i < shown.size(); ++i)
        {
            const int32_t nHeight = FontAt(font, i).nHeight;
            nTallest = std::max(nTallest, nHeight);
            int g = GlyphIndex(font, shown[i].unicode());
            if (g < 0 || layout.nAdvances < 0)
            {
                continue;
            }
            r.m_nPos = layout.nAdvances + 2 * g;
            double w = double(int16_t(r.ReadU16())) * nHeight / 1024.0;
            if (font.bSmallText)
            {
                w = std::round(w / 20) * 20;
            }
            m_aWidths[size_t(i)] = w;
        }
        m_nAscent = int32_t(int64_t(nTallest) * layout.nAscent / 1024);
        m_nLineHeight = m_nAscent + m_nLeading + int32_t(int64_t(nTallest) * layout.nDescent / 1024);
        return;
    }
    MeasureDevice(shown, font);
}

// Device text: each character's advance in its run's face and size; every line as tall as the
// field's tallest run.
void SEditText::MeasureDevice(const QString& shown, const SEditTextFont& font)
{
    IDeviceFonts* pFonts = GetDeviceFonts();
    IDeviceFonts::SMetrics metrics;
    if (pFonts)
    {
        metrics = pFonts->GetMetrics(font.strFace, font.bBold, font.bItalic);
    }
    else
    {
        metrics.dAscent = 900, metrics.dDescent = 220;
    }
    const bool bRuns = !m_aCharStyles.empty() && pFonts;
    double dAscent = bRuns ? 0.0 : metrics.dAscent * font.nHeight;
    double dDescent = bRuns ? 0.0 : metrics.dDescent * font.nHeight;
    std::vector<bool> aMeasured(m_aStyles.size(), false);
    for (int i = 0; i < shown.size(); ++i)
    {
        const SEditTextFont run = FontAt(font, i);
        const size_t nStyle =
            bRuns ? std::min<size_t>(m_aCharStyles[size_t(std::min<int>(i, int(m_aCharStyles.size()) - 1))],
                                     aMeasured.size() - 1)
                  : 0;
        if (bRuns && !aMeasured[nStyle])
        {
            aMeasured[nStyle] = true;
            const IDeviceFonts::SMetrics m = pFonts->GetMetrics(run.strFace, run.bBold, run.bItalic);
            dAscent = std::max(dAscent, m.dAscent * run.nHeight);
            dDescent = std::max(dDescent, m.dDescent * run.nHeight);
        }
        const char16_t c = shown[i].unicode();
        if (IsBreak(c))
        {
            continue;
        }
        const IDeviceFonts::SGlyph* g =
            pFonts ? pFonts->GetGlyph(run.strFace, run.bBold, run.bItalic, c) : nullptr;
        m_aWidths[size_t(i)] = g ? g->dAdvance * run.nHeight / 1024.0 : 0.0;
    }
    m_nAscent = int32_t(std::lround(dAscent / 1024.0));
    m_nLineHeight = m_nAscent + m_nLeading + int32_t(std::lround(dDescent / 1024.0));
}

void SEditText::BreakLines(const QString& shown)
{
    m_aLineStarts.clear();
    m_aLineX.clear();
    const int n = int(shown.size());
    const double dAvailable = double(m_box.Width()) - m_nLeftMargin - m_nRightMargin;
    const bool bWrap = (m_nFlags & EDIT_WORD_WRAP) != 0;
    const bool bSkipBlanks = m_pChar && m_pChar->m_pClip && m_pChar->m_pClip->m_nVersion >= 6;
    std::vector<bool> aParagraph;
    // Where a line's text starts past the left margin, and the room the right one leaves: the field's
    // margins and indent, or those of the HTML paragraph the line belongs to.
    auto lineStart = [&](int nFirst, bool bFirstLine)
    {
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        if (!pStyle)
        {
            return double(bFirstLine ? m_nIndent : 0);
        }
        return double(pStyle->nLeftMargin + pStyle->nBlockIndent + (pStyle->bBullet ? kBulletIndent : 0) +
                      (bFirstLine ? pStyle->nIndent : 0));
    };
    auto lineRoom = [&](int nFirst)
    {
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        return dAvailable - (pStyle ? pStyle->nRightMargin : 0);
    };
    int nStart = 0;
    bool bParagraph = true;
    while (true)
    {
        m_aLineStarts.push_back(nStart);
        aParagraph.push_back(bParagraph);
        double x = lineStart(nStart, bParagraph);
        const double dRoom = lineRoom(nStart);
        int i = nStart, nLastBlank = -1, nNext = -1;
        for (; i < n; ++i)
        {
            const char16_t c = shown[i].unicode();
            if (IsBreak(c))
            {
                nNext = i + 1;
                bParagraph = true;
                break;
            }
            if (bWrap && i > nStart && x + m_aWidths[size_t(i)] > dRoom)
            {
                nNext = nLastBlank >= 0 ? nLastBlank + 1 : i;
                bParagraph = false;
                if (bSkipBlanks)
                {
                    while (nNext < n && shown[nNext] == u' ')
                    {
                        ++nNext;
                    }
                }
                break;
            }
            if (IsBlank(c))
            {
                nLastBlank = i;
            }
            x += m_aWidths[size_t(i)];
        }
        if (nNext < 0 || nNext > n || (nNext >= n && !IsBreak(shown[nNext - 1].unicode())))
        {
            break;
        }
        nStart = nNext;
        if (m_aLineStarts.size() > size_t(n) + 1)
        {
            break;
        }
    }
    for (size_t l = 0; l < m_aLineStarts.size(); ++l)
    {
        const int nFirst = m_aLineStarts[l];
        const double dStart = lineStart(nFirst, aParagraph[l]);
        const double dFree = lineRoom(nFirst) - dStart - LineWidth(int(l));
        int32_t x = m_nLeftMargin + int32_t(std::lround(dStart));
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        const uint8_t nAlign = pStyle ? pStyle->nAlign : m_nAlign;
        if (nAlign == 1)
        {
            x += int32_t(std::lround(dFree));
        }
        else if (nAlign == 2)
        {
            x += int32_t(std::lround(dFree / 2));
        }
        m_aLineX.push_back(x);
    }
}

int SEditText::LineEnd(int nLine) const
{
    const int n = int(m_aWidths.size());
    int nEnd = nLine + 1 < int(m_aLineStarts.size()) ? m_aLineStarts[size_t(nLine) + 1] : n;
    while (nEnd > m_aLineStarts[size_t(nLine)] && nEnd <= n && nEnd <= int(m_text.size()) &&
           IsBreak(m_text[nEnd - 1].unicode()))
    {
        --nEnd;
    }
    return nEnd;
}

double SEditText::LineWidth(int nLine) const
{
    double w = 0;
    for (int i = m_aLineStarts[size_t(nLine)]; i < LineEnd(nLine); ++i)
    {
        w += m_aWidths[size_t(i)];
    }
    return w;
}

int SEditText::LineOf(int nIndex) const
{
    int l = 0;
    while (l + 1 < int(m_aLineStarts.size()) && m_aLineStarts[size_t(l) + 1] <= nIndex)
    {
        ++l;
    }
    // After the last character of a wrapped line the caret belongs to that line.
    if (m_bEndOfLine && l > 0 && m_aLineStarts[size_t(l)] == nIndex)
    {
        --l;
    }
    return l;
}

bool SEditText::Layout()
{
    if (!m_pChar)
    {
        return false;
    }
    m_box = m_pChar->m_rcBounds;
    m_box.Inset(40);
    if (m_box.IsEmpty())
    {
        m_box = SRect::Make(m_pChar->m_rcBounds.xmin, m_pChar->m_rcBounds.xmin, m_pChar->m_rcBounds.ymin,
                            m_pChar->m_rcBounds.ymin);
    }
    const SEditTextFont font = GetFontInfo();
    const QString shown = (m_nFlags & EDIT_PASSWORD) ? QString(m_text.size(), QLatin1Char('*')) : m_text;
    Measure(shown, font);
    m_nLineHeight = std::max(m_nLineHeight, 1);
    BreakLines(shown);
    m_nScroll = std::clamp(m_nScroll, 0, MaxScroll());
    if (m_bScrollToCaret)
    {
        ScrollToCaret();
    }
    m_bLaidOut = true;
    return true;
}

int SEditText::VisibleLines()
{
    return std::max(1, int(1 + (m_box.Height() - m_nAscent) / std::max(m_nLineHeight, 1)));
}

int SEditText::MaxScroll()
{
    return std::max(0, int(m_aLineStarts.size()) - VisibleLines());
}

void SEditText::ScrollToCaret()
{
    m_bScrollToCaret = false;
    const int nLine = LineOf(m_nCaret);
    const int nVisible = VisibleLines();
    if (nLine < m_nScroll)
    {
        m_nScroll = nLine;
    }
    else if (nLine >= m_nScroll + nVisible)
    {
        m_nScroll = nLine - nVisible + 1;
    }
    if (m_nFlags & EDIT_WORD_WRAP)
    {
        return;
    }
    const int nStart = m_aLineStarts[size_t(nLine)];
    const int nColumn = m_nCaret - nStart;
    auto span = [&](int from, int to)
    {
        double w = 0;
        for (int i = nStart + from; i < nStart + to && i < int(m_aWidths.size()); ++i)
        {
            w += m_aWidths[size_t(i)];
        }
        return w;
    };
    const double dBox = double(m_box.Width()) - m_nLeftMargin - m_nRightMargin;
    if (nColumn > m_nHScroll)
    {
        while (m_nHScroll < nColumn && span(m_nHScroll, nColumn) > dBox)
        {
            ++m_nHScroll;
        }
    }
    else if (nColumn < m_nHScroll)
    {
        m_nHScroll = nColumn;
        while (m_nHScroll > 0 && span(m_nHScroll, nColumn) < dBox / 4)
        {
            --m_nHScroll;
        }
    }
}

// ---- Drawing ----

bool SEditText::BuildGlyphs(SEdgeBuilder& b, const STransform& t, bool bFocused, bool bCaretOn,
                            SPaint* pClipPaint)
{
    if (!Layout())
    {
        return false;
    }
    const SEditTextFont font = GetFontInfo();
    const SColorTransform& cx = t.m_cxform;
    int nOrder = 0;
    auto paint = [&](uint32_t rgba)
    {
        if (pClipPaint)
        {
            return pClipPaint;
        }
        SPaint* p = b.NewPaint();
        if (p)
        {
            p->m_nOrder = uint32_t(nOrder++) & 0xFFFF;
            p->SetSolidRgba(rgba, &cx);
            p->Build();
        }
        return p;
    };
    const SRect rcBounds = m_pChar->m_rcBounds;
    if (m_nFlags & EDIT_BORDER)
    {
        // A one-pixel black outline whose inside edge is the bounds' top left and whose outside edge
        // lies one pixel beyond their bottom right, around a white field.
        SRect outer = rcBounds;
        outer.xmax += 20;
        outer.ymax += 20;
        b.FillRect(outer, paint(0xFF000000u));
        SRect inner = rcBounds;
        inner.xmin += 20;
        inner.ymin += 20;
        b.FillRect(inner, paint(0xFFFFFFFFu));
    }
    SPaint* pText = paint(m_nColor);
    std::vector<SPaint*> aRunPaints;
    for (const SHtmlStyle& style : m_aStyles)
    {
        aRunPaints.push_back(paint(style.nColor));
    }
    SPaint* pSelection = paint(0xFF000000u);
    SPaint* pSelectedText = paint(0xFFFFFFFFu);
    SPaint* pCaret = paint(m_nColor);
    const QString shown = (m_nFlags & EDIT_PASSWORD) ? QString(m_text.size(), QLatin1Char('*')) : m_text;
    const int nSelStart = std::min(m_nAnchor, m_nCaret), nSelEnd = std::max(m_nAnchor, m_nCaret);
    const int nVisible = VisibleLines();
    const int nLines = int(m_aLineStarts.size());
    for (int l = m_nScroll; l < nLines && l < m_nScroll + nVisible; ++l)
    {
        const int32_t nTop = m_box.ymin + (l - m_nScroll) * m_nLineHeight;
        const int32_t nBaseline = nTop + m_nAscent;
        double x = m_box.xmin + m_aLineX[size_t(l)];
        const int nStart = m_aLineStarts[size_t(l)] + m_nHScroll, nEnd = LineEnd(l);
        if (bFocused && nSelStart != nSelEnd)
        {
            double sx = x, ex = x;
            bool bAny = false;
            for (int i = nStart; i < nEnd; ++i)
            {
                if (i == nSelStart)
                {
                    sx = ex;
                }
                if (i >= nSelStart && i < nSelEnd)
                {
                    bAny = true;
                }
                if (i < nSelEnd)
                {
                    ex += m_aWidths[size_t(i)];
                }
            }
            if (nSelStart < nStart)
            {
                sx = x;
            }
            if (bAny)
            {
                b.FillRect(SRect::Make(int32_t(sx), int32_t(ex), nTop, nTop + m_nLineHeight), pSelection);
            }
        }
        if (const SHtmlStyle* pStyle = StyleAt(m_aLineStarts[size_t(l)]);
            pStyle && pStyle->bBullet && (l == 0 || IsBreak(shown[m_aLineStarts[size_t(l)] - 1].unicode())))
        {
            const SEditTextFont bulletFont = FontAt(font, m_aLineStarts[size_t(l)]);
            DrawGlyph(b, t, bulletFont, kBullet, x - kBulletIndent / 2.0, nBaseline,
                      aRunPaints[size_t(pStyle - m_aStyles.data())]);
        }
        for (int i = nStart; i < nEnd; ++i)
        {
            const char16_t c = shown[i].unicode();
            const bool bSelected = bFocused && i >= nSelStart && i < nSelEnd;
            SPaint* p = bSelected ? pSelectedText : pText;
            const SHtmlStyle* pStyle = StyleAt(i);
            if (pStyle && !bSelected)
            {
                p = aRunPaints[size_t(pStyle - m_aStyles.data())];
            }
            const SEditTextFont run = FontAt(font, i);
            DrawGlyph(b, t, run, c, x, nBaseline, p);
            if (pStyle && pStyle->bUnderline)
            {
                DrawUnderline(b, run, x, x + m_aWidths[size_t(i)], nBaseline, p);
            }
            x += m_aWidths[size_t(i)];
        }
        // The caret: a one-unit line in the text colour from the line's top to its bottom.
        if (bFocused && bCaretOn && !IsReadOnly() && LineOf(m_nCaret) == l)
        {
            double cx0 = m_box.xmin + m_aLineX[size_t(l)];
            for (int i = nStart; i < m_nCaret && i < int(m_aWidths.size()); ++i)
            {
                cx0 += m_aWidths[size_t(i)];
            }
            const int32_t nX = int32_t(std::lround(cx0));
            b.FillRect(SRect::Make(nX, nX + 20, nTop, nTop + m_nLineHeight), pCaret);
        }
    }
    return m_bLaidOut;
}

void SEditText::DrawGlyph(SEdgeBuilder& b, const STransform& t, const SEditTextFont& font, char16_t c,
                          double x, int32_t nBaseline, SPaint* p) const
{
    if (font.nCodeTable >= 0)
    {
        const int g = GlyphIndex(font, c);
        SMatrix m = SMatrix::Scale(font.nHeight * 64, font.nHeight * 64);
        m.tx = int32_t(std::lround(x));
        m.ty = nBaseline;
        if (g >= 0)
        {
            b.BuildFontGlyph(*font.pFont, g, SMatrix::Concat(m, t.m_mat), p);
        }
        return;
    }
    IDeviceFonts* pFonts = GetDeviceFonts();
    if (!pFonts || c <= 32)
    {
        return;
    }
    if (const IDeviceFonts::SGlyph* pGlyph = pFonts->GetGlyph(font.strFace, font.bBold, font.bItalic, c))
    {
        // Outlines are in 1/20 of an em-1024 unit: height / 20480 in 16.16.
        int32_t s = int32_t(int64_t(font.nHeight) * kFixedOne / 20480);
        SMatrix m = SMatrix::Scale(s, s);
        m.tx = int32_t(std::lround(x));
        m.ty = nBaseline;
        b.AddOutline(pGlyph->aOutline, SMatrix::Concat(m, t.m_mat), p);
    }
}

// A line a pixel thick a little below the baseline, under the run's characters.
void SEditText::DrawUnderline(SEdgeBuilder& b, const SEditTextFont& font, double x0, double x1,
                              int32_t nBaseline, SPaint* p) const
{
    const int32_t nTop = nBaseline + std::max<int32_t>(kOnePixel, font.nHeight / kUnderlineDrop);
    b.FillRect(SRect::Make(int32_t(std::lround(x0)), int32_t(std::lround(x1)), nTop, nTop + kOnePixel), p);
}

// ---- Editing ----

void SEditText::DeleteSelection()
{
    const int a = std::min(m_nAnchor, m_nCaret), e = std::max(m_nAnchor, m_nCaret);
    if (a != e)
    {
        m_text.remove(a, e - a);
    }
    m_nAnchor = m_nCaret = a;
}

void SEditText::InsertText(const QString& strIn)
{
    QString str;
    const SEditTextFont font = GetFontInfo();
    for (QChar ch : strIn)
    {
        char16_t c = ch.unicode();
        if (font.nCodeTable >= 0 && !IsBreak(c) && !HasGlyph(font, c))
        {
            // A letter the embedded font lacks is typed in its other case when that one is there.
            char16_t other = c >= u'a' && c <= u'z'   ? char16_t(c - 32)
                             : c >= u'A' && c <= u'Z' ? char16_t(c + 32)
                                                      : 0;
            if (!other || !HasGlyph(font, other))
            {
                continue;
            }
            c = other;
        }
        str.append(QChar(c));
    }
    DeleteSelection();
    if (str.isEmpty())
    {
        return;
    }
    const int nLength = int(m_text.size());
    if (s_bInsertMode)
    {
        if (m_nMaxLength)
        {
            str.truncate(std::max(0, int(m_nMaxLength) - nLength));
        }
        if (str.isEmpty())
        {
            return;
        }
        m_text.insert(m_nCaret, str);
    }
    else
    {
        // Overwriting: what lies beyond the end extends the text, up to the maximum length.
        int nBeyond = std::max(0, m_nCaret + int(str.size()) - nLength);
        if (m_nMaxLength)
        {
            int nRoom = std::max(0, int(m_nMaxLength) - nLength);
            if (nBeyond > nRoom)
            {
                str.truncate(int(str.size()) - (nBeyond - nRoom));
            }
        }
        if (str.isEmpty())
        {
            return;
        }
        m_text.replace(m_nCaret, std::min<int>(int(str.size()), nLength - m_nCaret), str);
    }
    m_nCaret += int(str.size());
    m_nAnchor = m_nCaret;
}

bool SEditText::HandleKey(int nCode, int nModifiers, SPlayer& player)
{
    // Nothing happens before the field was first laid out; then the line table follows the text as it
    // is now (earlier keys may have changed it since the last drawing).
    if (!m_bLaidOut || !Layout())
    {
        return false;
    }
    const QString before = m_text;
    const bool bShift = nModifiers & PMOD_SHIFT, bControl = nModifiers & PMOD_CONTROL;
    const bool bReadOnly = IsReadOnly();
    const int n = int(m_text.size());
    auto at = [&](int i) { return m_text[i].unicode(); };
    auto moved = [&]()
    {
        m_nCaret = std::clamp(m_nCaret, 0, int(m_text.size()));
        if (!bShift)
        {
            m_nAnchor = m_nCaret;
        }
    };
    bool bEndOfLine = false;
    switch (nCode)
    {
    case PKEY_LEFT:
        if (bControl)
        {
            while (m_nCaret > 0 && IsBlank(at(m_nCaret - 1)))
            {
                --m_nCaret;
            }
            while (m_nCaret > 0 && !IsBlank(at(m_nCaret - 1)))
            {
                --m_nCaret;
            }
        }
        else
        {
            --m_nCaret;
        }
        moved();
        break;
    case PKEY_RIGHT:
        if (bControl)
        {
            while (m_nCaret < n && IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
            while (m_nCaret < n && !IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
        }
        else
        {
            ++m_nCaret;
        }
        moved();
        break;
    case PKEY_HOME:
        m_nCaret = bControl ? 0 : m_aLineStarts[size_t(LineOf(m_nCaret))];
        moved();
        break;
    case PKEY_END:
        if (bControl)
        {
            m_nCaret = n;
        }
        else
        {
            const int l = LineOf(m_nCaret);
            m_nCaret = LineEnd(l);
            // A wrapped line's blank goes with it: the caret stands after it, at the line's end.
            if (l + 1 < int(m_aLineStarts.size()) && m_nCaret < n &&
                m_nCaret == m_aLineStarts[size_t(l) + 1] - 1 && IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
            bEndOfLine = l + 1 < int(m_aLineStarts.size()) && m_nCaret == m_aLineStarts[size_t(l) + 1];
        }
        moved();
        break;
    case PKEY_INSERT:
        s_bInsertMode = !s_bInsertMode;
        break;
    case PKEY_DELETE:
        if (bReadOnly || (bControl && bShift))
        {
            break;
        }
        if (m_nAnchor == m_nCaret)
        {
            if (bControl)
            {
                while (m_nCaret < n && !IsBlank(at(m_nCaret)))
                {
                    ++m_nCaret;
                }
            }
            else if (m_nCaret < n)
            {
                ++m_nCaret;
            }
        }
        DeleteSelection();
        break;
    case PKEY_CLEAR:
        if (!bReadOnly)
        {
            DeleteSelection();
        }
        break;
    case PKEY_BACKSPACE:
        if (bReadOnly)
        {
            break;
        }
        if (m_nAnchor == m_nCaret && m_nCaret > 0)
        {
            --m_nAnchor;
        }
        DeleteSelection();
        break;
    case PKEY_CUT:
    case PKEY_COPY:
    {
        const int a = std::min(m_nAnchor, m_nCaret), e = std::max(m_nAnchor, m_nCaret);
        if (a == e)
        {
            break;
        }
        // The clipboard gets the real text, also from a password field.
        player.SetClipboardText(m_text.mid(a, e - a));
        if (nCode == PKEY_CUT && !bReadOnly)
        {
            DeleteSelection();
        }
        break;
    }
    case PKEY_PASTE:
        if (!bReadOnly)
        {
            InsertText(player.GetClipboardText());
        }
        break;
    case PKEY_SELECT_ALL:
        SelectAll();
        break;
    case PKEY_ENTER:
        if (!bReadOnly && (m_nFlags & EDIT_MULTILINE))
        {
            InsertText(QString(QChar(13)));
        }
        break;
    case PKEY_UP:
    case PKEY_DOWN:
    {
        const int l = LineOf(m_nCaret);
        const int nTarget = nCode == PKEY_UP ? l - 1 : l + 1;
        if (nTarget >= 0 && nTarget < int(m_aLineStarts.size()))
        {
            const int nColumn = m_nCaret - m_aLineStarts[size_t(l)];
            m_nCaret = std::min(m_aLineStarts[size_t(nTarget)] + nColumn, LineEnd(nTarget));
        }
        moved();
        break;
    }
    case PKEY_PAGE_UP:
        m_nCaret = 0;
        moved();
        break;
    case PKEY_PAGE_DOWN:
        m_nCaret = n;
        moved();
        break;
    default:
        if (nCode >= 32 && !bReadOnly && nCode <= 0xFFFF)
        {
            InsertText(QString(QChar(char16_t(nCode))));
        }
        break;
    }
    m_bEndOfLine = bEndOfLine;
    m_nCaret = std::clamp(m_nCaret, 0, int(m_text.size()));
    m_nAnchor = std::clamp(m_nAnchor, 0, int(m_text.size()));
    m_bScrollToCaret = true;
    if (m_pObject)
    {
        m_pObject->Modify();
    }
    FollowTextChange(before);
    return m_text != before;
}

const SHtmlStyle* SEditText::LinkAt(SPoint pt)
{
    if (m_aStyles.empty() || !Layout() || pt.y < m_box.ymin)
    {
        return nullptr;
    }
    const int nLine = int((pt.y - m_box.ymin) / std::max(m_nLineHeight, 1));
    if (nLine >= VisibleLines() || nLine + m_nScroll >= int(m_aLineStarts.size()))
    {
        return nullptr;
    }
    const int l = nLine + m_nScroll;
    double x = m_box.xmin + m_aLineX[size_t(l)];
    for (int i = m_aLineStarts[size_t(l)] + m_nHScroll; i < LineEnd(l); ++i)
    {
        if (pt.x >= x && pt.x < x + m_aWidths[size_t(i)])
        {
            const SHtmlStyle* pStyle = StyleAt(i);
            return pStyle && !pStyle->strUrl.isEmpty() ? pStyle : nullptr;
        }
        x += m_aWidths[size_t(i)];
    }
    return nullptr;
}

void SEditText::OnMouse(SPoint pt, bool bDown, bool bPress, uint32_t nTime)
{
    if (!m_bLaidOut || !IsSelectable() || !Layout())
    {
        return;
    }
    if (bPress && pt.x == m_ptLastPress.x && pt.y == m_ptLastPress.y && nTime - m_nLastPressTime < 500)
    {
        // A double click selects the word around the caret.
        const int n = int(m_text.size());
        auto stop = [&](int i) { return IsBlank(m_text[i].unicode()) || IsBreak(m_text[i].unicode()); };
        int e = m_nCaret, s = m_nCaret;
        while (e < n && !stop(e))
        {
            ++e;
        }
        while (s > 0 && !stop(s - 1))
        {
            --s;
        }
        m_nAnchor = s;
        m_nCaret = e;
        m_bSelecting = false;
        m_nLastPressTime = nTime - 1000;
        if (m_pObject)
        {
            m_pObject->Modify();
        }
        return;
    }
    if (bPress)
    {
        m_ptLastPress = pt;
        m_nLastPressTime = nTime;
    }
    if (!bDown)
    {
        m_bSelecting = false;
        return;
    }
    if (!bPress && !m_bSelecting)
    {
        return;
    }
    int nLine = int((pt.y - m_box.ymin) / std::max(m_nLineHeight, 1));
    nLine = std::clamp(nLine, 0, VisibleLines() - 1) + m_nScroll;
    nLine = std::min(nLine, int(m_aLineStarts.size()) - 1);
    int i = m_aLineStarts[size_t(nLine)] + m_nHScroll;
    const int nEnd = LineEnd(nLine);
    double x = m_box.xmin + m_aLineX[size_t(nLine)];
    while (i < nEnd && x + m_aWidths[size_t(i)] / 2 <= pt.x)
    {
        x += m_aWidths[size_t(i++)];
    }
    m_nCaret = std::min(i, nEnd);
    if (bPress)
    {
        m_nAnchor = m_nCaret;
        m_bSelecting = true;
    }
    if (m_pObject)
    {
        m_pObject->Modify();
    }
}

// ---- Walking the tree ----

void RefreshBoundTexts(SPlayer& player, SDisplayObject* pObject)
{
    for (SDisplayObject* p = pObject ? pObject->m_pFirstChild : nullptr; p; p = p->m_pNext)
    {
        if (p->m_pEditText)
        {
            p->m_pEditText->RefreshFromVariable(player);
        }
        RefreshBoundTexts(player, p);
    }
}

SDisplayObject* FindTextFieldAt(SDisplayObject* pRoot, SPoint pt)
{
    SDisplayObject* pFound = nullptr;
    for (SDisplayObject* p = pRoot ? pRoot->m_pFirstChild : nullptr; p; p = p->m_pNext)
    {
        if (!p->m_bVisible)
        {
            continue;
        }
        if (p->m_pEditText && p->m_pChar)
        {
            SPoint local = p->GlobalToLocal(pt);
            if (p->m_pChar->m_rcBounds.Contains(local))
            {
                pFound = p;
            }
        }
        if (SDisplayObject* pChild = FindTextFieldAt(p, pt))
        {
            pFound = pChild;
        }
    }
    return pFound;
}
