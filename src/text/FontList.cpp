#include "text/FontList.h"

#include <fontconfig/fontconfig.h>

#include "text/GlyphCache.h"

namespace
{
// The Windows faces the program names itself: its default face and the faces of the player's aliases.
const char* const kWindowsFaces[] = {"Arial", "Times New Roman", "Courier New"};

void AddFace(CFontTable& table, const QString& strFace, int nKind)
{
    table.emplace(strFace.toLower(), SFontFamily{strFace, nKind});
}
} // namespace

const std::vector<QString>& GetDeviceFontAliases()
{
    static const std::vector<QString> s_aliases = {
        QStringLiteral("_sans"),
        QStringLiteral("_serif"),
        QStringLiteral("_typewriter"),
        QString::fromUtf16(u"_\u30B4\u30B7\u30C3\u30AF"), // Gothic
        QString::fromUtf16(u"_\u7B49\u5E45"),             // fixed width
        QString::fromUtf16(u"_\u660E\u671D"),             // Mincho
    };
    return s_aliases;
}

std::vector<SFontFamily> GetInstalledFontFamilies()
{
    std::vector<SFontFamily> aFamilies;
    if (!FcInit())
    {
        return aFamilies;
    }
    FcPattern* pPattern = FcPatternCreate();
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcObjectSet* pSet = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* pFonts = FcFontList(nullptr, pPattern, pSet);
    if (pFonts)
    {
        for (int i = 0; i < pFonts->nfont; ++i)
        {
            FcChar8* pszFamily = nullptr;
            FcChar8* pszFormat = nullptr;
            if (FcPatternGetString(pFonts->fonts[i], FC_FAMILY, 0, &pszFamily) != FcResultMatch)
            {
                continue;
            }
            const QString strFace = QString::fromUtf8(reinterpret_cast<const char*>(pszFamily));
            if (strFace.isEmpty() || strFace.startsWith(u'@'))
            {
                continue;
            }
            const bool bTrueType =
                FcPatternGetString(pFonts->fonts[i], FC_FONTFORMAT, 0, &pszFormat) == FcResultMatch &&
                qstrcmp(reinterpret_cast<const char*>(pszFormat), "TrueType") == 0;
            aFamilies.push_back({strFace, bTrueType ? FONT_KIND_TRUETYPE : FONT_KIND_OTHER});
        }
        FcFontSetDestroy(pFonts);
    }
    FcObjectSetDestroy(pSet);
    FcPatternDestroy(pPattern);
    return aFamilies;
}

CFontTable BuildFontTable(const std::vector<SFontFamily>& aInstalled)
{
    CFontTable table;
    for (const SFontFamily& f : aInstalled)
    {
        if (!f.strFace.isEmpty() && !f.strFace.startsWith(u'@'))
        {
            AddFace(table, f.strFace, f.nKind);
        }
    }
    // Stored movies and the program's own default name Windows faces; they are drawn with their
    // installed twins, so they can be chosen while the twin is there.
    for (const char* pszFace : kWindowsFaces)
    {
        const QString strFace = QString::fromLatin1(pszFace);
        const auto it = table.find(GetMetricTwin(strFace).toLower());
        if (it != table.end())
        {
            AddFace(table, strFace, it->second.nKind);
        }
    }
    for (const QString& strAlias : GetDeviceFontAliases())
    {
        if (table.count(MapDeviceFontName(strAlias).toLower()))
        {
            AddFace(table, strAlias, FONT_KIND_ALIAS);
        }
    }
    return table;
}
