// Dynamic and input text fields: reading the DefineEditText body, binding to a variable, and choosing
// the embedded font or an installed one. Layout and drawing are in EditTextLayout.cpp, editing in
// EditTextEditing.cpp.
#include "player/display/EditText.h"

#include <algorithm>

#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/script/ScriptValue.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

bool SEditText::s_bInsertMode = true;

namespace
{
IDeviceFonts* g_pDeviceFonts = nullptr;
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

const IPreviewObjects* SEditText::PreviewObjects() const
{
    const SClip* pClip = m_pChar ? m_pChar->m_pClip : nullptr;
    return pClip && pClip->m_pPlayer ? pClip->m_pPlayer->GetPreviewObjects() : nullptr;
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
    // Published fields use the flag for another meaning and have no such words.
    if ((m_nFlags & EDIT_EDITOR_TEXT) && PreviewObjects())
    {
        r.ReadU16(); // horizontal scroll and first line shown in the editor
        r.ReadU16();
        m_nEditorRef = r.ReadU32();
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
