#include "text/PlayerDeviceFonts.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "player/core/PlayerInterfaces.h"
#include "text/GlyphCache.h"

namespace
{
// The glyph caches answer in the player's units already (em-1024 metrics, outlines at 20 units per
// em unit, y down); the player's copies are kept per face, style and character.
class CPlayerDeviceFonts : public IDeviceFonts
{
public:
    bool IsInstalled(const QString& strFace) override { return IsFontInstalled(strFace); }
    QString MapDeviceFontName(const QString& strFace) override { return ::MapDeviceFontName(strFace); }

    SMetrics GetMetrics(const QString& strFace, bool bBold, bool bItalic) override
    {
        CGlyphCache* pCache = CGlyphCache::Find(strFace, bBold, bItalic);
        SMetrics m;
        m.dAscent = pCache->GetAscent();
        m.dDescent = pCache->GetDescent();
        m.dLeading = pCache->GetLeading();
        return m;
    }

    const SGlyph* GetGlyph(const QString& strFace, bool bBold, bool bItalic, char32_t c) override
    {
        const auto key = std::make_tuple(strFace, bBold, bItalic, c);
        auto it = m_glyphs.find(key);
        if (it != m_glyphs.end())
        {
            return it->second.get();
        }
        const CGlyphCore& core = CGlyphCache::Find(strFace, bBold, bItalic)->GetGlyph(c);
        std::unique_ptr<SGlyph> pGlyph;
        if (core.nIndex != 0 || core.HasOutline())
        {
            pGlyph = std::make_unique<SGlyph>();
            pGlyph->dAdvance = core.dAdvance;
            pGlyph->aOutline.reserve(core.aOutline.size());
            for (const SGlyphSegment& s : core.aOutline)
            {
                pGlyph->aOutline.push_back({uint8_t(s.nKind), s.x, s.y, s.cx, s.cy});
            }
        }
        return m_glyphs.emplace(key, std::move(pGlyph)).first->second.get();
    }

private:
    std::map<std::tuple<QString, bool, bool, char32_t>, std::unique_ptr<SGlyph>> m_glyphs;
};
} // namespace

void InstallPlayerDeviceFonts()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static CPlayerDeviceFonts fonts;
                       SetDeviceFonts(&fonts);
                   });
}
