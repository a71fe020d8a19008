#include "SwfFontCollection.h"

#include <map>

namespace
{
CSwfFontCollection::FontWriter s_fontWriter;

// Kinds 4 and 5 are two forms of one font family kind.
int KindGroup(int nKind)
{
    return nKind == 5 ? 4 : nKind;
}

bool SameFace(const CSwfFont& font, const SSwfFontStyle& style, int nVersion)
{
    return font.strFaceName.compare(style.strFaceName, Qt::CaseInsensitive) == 0 &&
           (nVersion < 8 || KindGroup(font.nKind) == KindGroup(style.nKind));
}

bool SameStyle(const CSwfFont& font, const SSwfFontStyle& style, bool bSizeMode)
{
    return font.bBold == style.bBold && font.bItalic == style.bItalic && font.bSizeMode == bSizeMode;
}
} // namespace

void CSwfFont::InitFrom(const SSwfFontStyle& style, bool bSize, bool bField, uint32_t nFlags)
{
    strFaceName = style.strFaceName;
    bBold = style.bBold;
    bItalic = style.bItalic;
    nKind = style.nKind;
    bSizeMode = bSize;
    bTextField = bField;
    nFieldFlags = nFlags;
    bPrepared = false;
}

bool CSwfFont::HasGlyphs(const std::set<char32_t>& wanted) const
{
    for (char32_t c : wanted)
    {
        if (glyphs.count(c) == 0)
        {
            return false;
        }
    }
    return true;
}

CSwfFont* CSwfFontCollection::FindFont(const ISwfTextFonts& text, int nStyle, int nVersion, bool bCreate)
{
    const SSwfFontStyle style = text.GetFontStyle(nStyle);
    const bool bSizeMode = text.GetSizeModeFlag();
    const bool bNeedsField = text.NeedsTextField();
    const bool bField = text.IsTextField();
    // A static text of type 2 takes glyphs only into a new font, unless all its field flags are set.
    const bool bOnlyWhenNew =
        text.GetTextType() == 2 && !bField && !text.IsDeviceText() && (text.GetFieldFlags() & 0x2F) != 0x2F;
    const std::set<char32_t> glyphs = text.GetGlyphs(nStyle);
    for (const auto& p : m_aWritten)
    {
        const CSwfFont& f = *p;
        if (!SameFace(f, style, nVersion) || (f.nKind == 0 && style.nKind != 0) ||
            (nVersion >= 8 && f.nKind == 4 && style.nKind != 4) || (!f.bTextField && bNeedsField) ||
            !SameStyle(f, style, bSizeMode))
        {
            continue;
        }
        if (bField || f.HasGlyphs(glyphs))
        {
            return p.get();
        }
    }
    if (!bOnlyWhenNew)
    {
        for (const auto& p : m_aPending)
        {
            CSwfFont& f = *p;
            if (!SameFace(f, style, nVersion) || !SameStyle(f, style, bSizeMode))
            {
                continue;
            }
            if (f.bPrepared && !bField)
            {
                if (!bCreate)
                {
                    return nullptr;
                }
                f.InitFrom(style, bSizeMode, bNeedsField, text.GetFieldFlags());
            }
            else
            {
                if (style.nKind == 1 || style.nKind == 5)
                {
                    f.nKind = style.nKind;
                }
                f.bTextField = f.bTextField || bNeedsField;
                if (bField)
                {
                    return &f;
                }
                if (!bCreate)
                {
                    return nullptr;
                }
            }
            f.glyphs.insert(glyphs.begin(), glyphs.end());
            return &f;
        }
    }
    if (!bCreate)
    {
        return nullptr;
    }
    auto pFont = std::make_unique<CSwfFont>();
    pFont->InitFrom(style, bSizeMode, bNeedsField, text.GetFieldFlags());
    if (!bField)
    {
        pFont->glyphs = glyphs;
    }
    m_aPending.push_back(std::move(pFont));
    return m_aPending.back().get();
}

void CSwfFontCollection::CollectTextFonts(const ISwfTextFonts& text, int nVersion, bool bCreate,
                                          std::vector<CSwfFont*>* pOut)
{
    // A font object used by several styles is looked up once.
    std::map<const void*, CSwfFont*> done;
    for (int i = 0; i < text.GetFontStyleCount(); ++i)
    {
        const void* pKey = text.GetFontStyle(i).pFontObject;
        auto it = pKey ? done.find(pKey) : done.end();
        CSwfFont* pFont = it != done.end() ? it->second : FindFont(text, i, nVersion, bCreate);
        if (pKey)
        {
            done[pKey] = pFont;
        }
        if (pOut)
        {
            pOut->push_back(pFont);
        }
    }
}

bool CSwfFontCollection::Qualifies(const ISwfTextFonts& text, bool bWholeMovie, bool bScene)
{
    const int nScope = text.GetFontScope();
    return text.AreFontsEmbedded() && ((nScope == 2 && bWholeMovie) || (nScope == 1 && bScene)) &&
           text.HasContentToWrite();
}

void CSwfFontCollection::WritePendingFonts(CSwf& swf, const FontWriter& write)
{
    for (auto& p : m_aPending)
    {
        if (write)
        {
            write(swf, *p);
        }
        m_aWritten.push_back(std::move(p));
    }
    m_aPending.clear();
}

void CSwfFontCollection::Clear()
{
    m_aPending.clear();
    m_aWritten.clear();
}

void SetSwfFontWriter(const CSwfFontCollection::FontWriter& write)
{
    s_fontWriter = write;
}

const CSwfFontCollection::FontWriter& GetSwfFontWriter()
{
    return s_fontWriter;
}
