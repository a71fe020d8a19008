// The glyph caches: font files found through fontconfig, read through FreeType, kept per face and
// style for the whole run of the program.
#include "text/GlyphCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include "foundation/Numeric.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "text/StringIds.h"

// The FreeType library and one opened face.
class CGlyphCacheFace
{
public:
    ~CGlyphCacheFace()
    {
        if (m_hbFont)
        {
            hb_font_destroy(m_hbFont);
        }
        if (m_hbBuffer)
        {
            hb_buffer_destroy(m_hbBuffer);
        }
        if (m_face)
        {
            FT_Done_Face(m_face);
        }
    }
    FT_Face m_face = nullptr;
    // HarfBuzz's view of the same face, made when a text first needs shaping; it reads the font
    // tables itself at the face's design units.
    hb_font_t* m_hbFont = nullptr;
    hb_buffer_t* m_hbBuffer = nullptr;
};

namespace
{
FT_Library Library()
{
    static FT_Library s_library = []
    {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
        {
            l = nullptr;
        }
        return l;
    }();
    return s_library;
}

struct SCacheKey
{
    QString strFace; // lower case
    bool bBold;
    bool bItalic;
    bool bVertical;
    bool operator<(const SCacheKey& o) const
    {
        return std::tie(strFace, bBold, bItalic, bVertical) <
               std::tie(o.strFace, o.bBold, o.bItalic, o.bVertical);
    }
};

std::map<SCacheKey, std::unique_ptr<CGlyphCache>>& Caches()
{
    static std::map<SCacheKey, std::unique_ptr<CGlyphCache>> s_caches;
    return s_caches;
}

// The last cache found, as it was asked for: most lookups repeat it (every run of a text, the texts of
// a movie in one face), and it needs no lower-cased key.
struct SLastFound
{
    QString strFace;
    bool bBold = false, bItalic = false, bVertical = false;
    CGlyphCache* pCache = nullptr;
};

SLastFound& LastFound()
{
    static SLastFound s_last;
    return s_last;
}

std::map<QString, QString>& FileOverrides()
{
    static std::map<QString, QString> s_overrides;
    return s_overrides;
}

// Windows families that stored movies name and the installed fonts with the same metrics.
const std::pair<const char*, const char*> kMetricTwins[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

QString TwinOf(const QString& strFace)
{
    const QString strLower = strFace.toLower();
    for (const auto& twin : kMetricTwins)
    {
        if (strLower == QLatin1String(twin.first))
        {
            return QString::fromLatin1(twin.second);
        }
    }
    return QString();
}

// Outline decomposition into segments of 1/20 em-1024 units, y down.
struct SOutlineSink
{
    std::vector<SGlyphSegment>* pOut;
    double dScale; // output units per font unit
    FT_Vector last;
    static int32_t X(const SOutlineSink* s, const FT_Vector* v)
    {
        return int32_t(std::lround(v->x * s->dScale));
    }
    static int32_t Y(const SOutlineSink* s, const FT_Vector* v)
    {
        return int32_t(std::lround(-v->y * s->dScale));
    }
    static int Move(const FT_Vector* to, void* p)
    {
        auto* s = static_cast<SOutlineSink*>(p);
        s->pOut->push_back({SGlyphSegment::MOVE, X(s, to), Y(s, to), 0, 0});
        s->last = *to;
        return 0;
    }
    static int Line(const FT_Vector* to, void* p)
    {
        auto* s = static_cast<SOutlineSink*>(p);
        s->pOut->push_back({SGlyphSegment::LINE, X(s, to), Y(s, to), 0, 0});
        s->last = *to;
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* p)
    {
        auto* s = static_cast<SOutlineSink*>(p);
        s->pOut->push_back({SGlyphSegment::CURVE, X(s, to), Y(s, to), X(s, control), Y(s, control)});
        s->last = *to;
        return 0;
    }
    // A cubic (PostScript outlines) as two quadratics split at its middle; glyph cubics are short
    // enough that the difference stays below a font unit.
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* p)
    {
        auto* s = static_cast<SOutlineSink*>(p);
        const FT_Vector p0 = s->last;
        auto mid = [](double a, double b) { return (a + b) / 2; };
        const double m01x = mid(p0.x, c1->x), m01y = mid(p0.y, c1->y);
        const double m12x = mid(c1->x, c2->x), m12y = mid(c1->y, c2->y);
        const double m23x = mid(c2->x, to->x), m23y = mid(c2->y, to->y);
        const double ax = mid(m01x, m12x), ay = mid(m01y, m12y);
        const double bx = mid(m12x, m23x), by = mid(m12y, m23y);
        const double cx = mid(ax, bx), cy = mid(ay, by);
        // Each half's quadratic control: (3 (c1 + c2) - start - end) / 4 of that half.
        const double q1x = (3 * (m01x + ax) - p0.x - cx) / 4, q1y = (3 * (m01y + ay) - p0.y - cy) / 4;
        const double q2x = (3 * (bx + m23x) - cx - to->x) / 4, q2y = (3 * (by + m23y) - cy - to->y) / 4;
        auto px = [&](double v) { return int32_t(std::lround(v * s->dScale)); };
        auto py = [&](double v) { return int32_t(std::lround(-v * s->dScale)); };
        s->pOut->push_back({SGlyphSegment::CURVE, px(cx), py(cy), px(q1x), py(q1y)});
        s->pOut->push_back({SGlyphSegment::CURVE, px(to->x), py(to->y), px(q2x), py(q2y)});
        s->last = *to;
        return 0;
    }
};

// Twice the signed area of the largest contour of an outline (y down).
double LargestContourArea(const std::vector<SGlyphSegment>& outline)
{
    double dBest = 0, dArea = 0, px = 0, py = 0, sx = 0, sy = 0;
    auto close = [&]
    {
        dArea += px * sy - sx * py;
        if (std::fabs(dArea) > std::fabs(dBest))
        {
            dBest = dArea;
        }
        dArea = 0;
    };
    for (const SGlyphSegment& s : outline)
    {
        if (s.nKind == SGlyphSegment::MOVE)
        {
            close();
            sx = px = s.x;
            sy = py = s.y;
            continue;
        }
        dArea += px * s.y - s.x * py;
        px = s.x;
        py = s.y;
    }
    close();
    return dBest;
}

// The installed scalable font nearest to the pattern in the style; null when there is none. Takes the
// pattern.
FcPattern* MatchScalable(FcPattern* pPattern, bool bBold, bool bItalic)
{
    FcPatternAddInteger(pPattern, FC_WEIGHT, bBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pPattern, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
    FcPatternDestroy(pPattern);
    return pMatch;
}

bool MatchFont(const QString& strFace, bool bBold, bool bItalic, QString* pFile, int* pIndex,
               QString* pFamily)
{
    if (!FcInit())
    {
        return false;
    }
    FcPattern* pPattern = FcPatternCreate();
    const QByteArray face = strFace.toUtf8();
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.constData()));
    FcPattern* pMatch = MatchScalable(pPattern, bBold, bItalic);
    if (!pMatch)
    {
        return false;
    }
    FcChar8* pszFile = nullptr;
    FcChar8* pszFamily = nullptr;
    int nIndex = 0;
    bool bFound = FcPatternGetString(pMatch, FC_FILE, 0, &pszFile) == FcResultMatch;
    FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex);
    if (bFound)
    {
        *pFile = QString::fromUtf8(reinterpret_cast<const char*>(pszFile));
        *pIndex = nIndex;
        if (pFamily)
        {
            *pFamily = FcPatternGetString(pMatch, FC_FAMILY, 0, &pszFamily) == FcResultMatch
                           ? QString::fromUtf8(reinterpret_cast<const char*>(pszFamily))
                           : QString();
        }
    }
    FcPatternDestroy(pMatch);
    return bFound;
}
} // namespace

// ---- Installed fonts ----

QString FindLinkedFace(char32_t c, bool bBold, bool bItalic)
{
    if (!FcInit())
    {
        return {};
    }
    FcPattern* pPattern = FcPatternCreate();
    FcCharSet* pWanted = FcCharSetCreate();
    FcCharSetAddChar(pWanted, FcChar32(c));
    FcPatternAddCharSet(pPattern, FC_CHARSET, pWanted);
    FcCharSetDestroy(pWanted);
    FcPattern* pMatch = MatchScalable(pPattern, bBold, bItalic);
    if (!pMatch)
    {
        return {};
    }
    // The best match is only the nearest in style when no installed font has the character.
    QString strFamily;
    FcCharSet* pHas = nullptr;
    FcChar8* pszFamily = nullptr;
    if (FcPatternGetCharSet(pMatch, FC_CHARSET, 0, &pHas) == FcResultMatch &&
        FcCharSetHasChar(pHas, FcChar32(c)) &&
        FcPatternGetString(pMatch, FC_FAMILY, 0, &pszFamily) == FcResultMatch)
    {
        strFamily = QString::fromUtf8(reinterpret_cast<const char*>(pszFamily));
    }
    FcPatternDestroy(pMatch);
    return strFamily;
}

QString MapDeviceFontName(const QString& strFace)
{
    static const std::pair<const char16_t*, const char16_t*> kAliases[] = {
        {u"_sans", u"Arial"},
        {u"_serif", u"Times New Roman"},
        {u"_typewriter", u"Courier New"},
        {u"_\u30B4\u30B7\u30C3\u30AF", u"MS UI Gothic"}, // _Gothic
        {u"_\u7B49\u5E45", u"MS Gothic"},                // _fixed width
        {u"_\u660E\u671D", u"MS Mincho"},                // _Mincho
    };
    if (!strFace.startsWith(u'_'))
    {
        return strFace;
    }
    for (const auto& [pszAlias, pszFace] : kAliases)
    {
        if (strFace.compare(QString::fromUtf16(pszAlias), Qt::CaseInsensitive) == 0)
        {
            return QString::fromUtf16(pszFace);
        }
    }
    return strFace;
}

bool FindFontFile(const QString& strAskedFace, bool bBold, bool bItalic, QString* pFile, int* pIndex,
                  QString* pFamily)
{
    const QString strFace = MapDeviceFontName(strAskedFace);
    const auto it = FileOverrides().find(strFace.toLower());
    if (it != FileOverrides().end())
    {
        *pFile = it->second;
        *pIndex = 0;
        if (pFamily)
        {
            *pFamily = strFace;
        }
        return true;
    }
    const QString strTwin = TwinOf(strFace);
    return MatchFont(strTwin.isEmpty() ? strFace : strTwin, bBold, bItalic, pFile, pIndex, pFamily);
}

bool IsFontInstalled(const QString& strAskedFace)
{
    const QString strFace = MapDeviceFontName(strAskedFace);
    if (strFace.isEmpty())
    {
        return false;
    }
    if (FileOverrides().count(strFace.toLower()))
    {
        return true;
    }
    const QString strTwin = TwinOf(strFace);
    const QString strWanted = strTwin.isEmpty() ? strFace : strTwin;
    QString strFile, strFamily;
    int nIndex = 0;
    return MatchFont(strWanted, false, false, &strFile, &nIndex, &strFamily) &&
           strFamily.compare(strWanted, Qt::CaseInsensitive) == 0;
}

QString GetFallbackFaceName()
{
    return LoadResString(IDS_TEXT_DEFAULT_FACE);
}

QString GetMetricTwin(const QString& strFace)
{
    return TwinOf(strFace);
}

void SetFontFileOverride(const QString& strFace, const QString& strFile)
{
    if (strFile.isEmpty())
    {
        FileOverrides().erase(strFace.toLower());
    }
    else
    {
        FileOverrides()[strFace.toLower()] = strFile;
    }
    CGlyphCache::FreeAll();
}

// ---- The caches ----

CGlyphCache::~CGlyphCache() = default;

CGlyphCache* CGlyphCache::Find(const QString& strFace, bool bBold, bool bItalic, bool bVertical)
{
    SLastFound& last = LastFound();
    if (last.pCache && last.bBold == bBold && last.bItalic == bItalic && last.bVertical == bVertical &&
        last.strFace == strFace)
    {
        return last.pCache;
    }
    CGlyphCache* pFound = FindOrOpen(strFace, bBold, bItalic, bVertical);
    last = {strFace, bBold, bItalic, bVertical, pFound};
    return pFound;
}

CGlyphCache* CGlyphCache::FindOrOpen(const QString& strFace, bool bBold, bool bItalic, bool bVertical)
{
    const SCacheKey key{strFace.toLower(), bBold, bItalic, bVertical};
    auto& caches = Caches();
    const auto it = caches.find(key);
    if (it != caches.end())
    {
        return it->second.get();
    }
    std::unique_ptr<CGlyphCache> pCache(new CGlyphCache);
    pCache->m_strFace = strFace;
    pCache->m_bBold = bBold;
    pCache->m_bItalic = bItalic;
    pCache->m_bVertical = bVertical;
    QString strFile, strFamily;
    int nIndex = 0;
    bool bOpen =
        FindFontFile(strFace, bBold, bItalic, &strFile, &nIndex, &strFamily) && pCache->Open(strFile, nIndex);
    if (bOpen)
    {
        pCache->m_strFileFamily = strFamily;
    }
    // A file that cannot be read (damaged or gone) is drawn with the fallback face's file.
    if (!bOpen && strFace.compare(GetFallbackFaceName(), Qt::CaseInsensitive) != 0 &&
        FindFontFile(GetFallbackFaceName(), bBold, bItalic, &strFile, &nIndex, &strFamily))
    {
        if (pCache->Open(strFile, nIndex))
        {
            pCache->m_strFileFamily = strFamily;
        }
    }
    CGlyphCache* p = pCache.get();
    caches.emplace(key, std::move(pCache));
    return p;
}

void CGlyphCache::FreeAll()
{
    LastFound() = SLastFound();
    Caches().clear();
}

bool CGlyphCache::Open(const QString& strFile, int nIndex)
{
    FT_Library lib = Library();
    if (!lib)
    {
        return false;
    }
    auto pFace = std::make_unique<CGlyphCacheFace>();
    if (FT_New_Face(lib, strFile.toLocal8Bit().constData(), nIndex, &pFace->m_face) != 0)
    {
        pFace->m_face = nullptr;
        return false;
    }
    FT_Face f = pFace->m_face;
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0)
    {
        return false;
    }
    m_dScale = 1024.0 / f->units_per_EM;
    const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    double dAscent = f->ascender, dDescent = -f->descender;
    if (pOs2 && pOs2->version != 0xFFFFu && (pOs2->usWinAscent || pOs2->usWinDescent))
    {
        dAscent = pOs2->usWinAscent;
        dDescent = pOs2->usWinDescent;
    }
    const double dLineHeight = f->height;
    m_dAscent = dAscent * m_dScale;
    m_dDescent = dDescent * m_dScale;
    m_dLeading = std::max(0.0, dLineHeight - (dAscent + dDescent)) * m_dScale;
    m_nAscentUnits = long(dAscent);
    m_nDescentUnits = long(dDescent);
    m_nLineUnits = long(dLineHeight);
    m_strFile = strFile;
    m_pFace = std::move(pFace);
    m_glyphs.clear();
    m_kerning.clear();
    m_pixelAdvances.clear();
    m_pixelMetrics.clear();
    m_aAsciiKerning.clear();
    return true;
}

const CGlyphCore& CGlyphCache::GetGlyph(char32_t c)
{
    // Most texts are ASCII: those glyphs are found in a flat table before any hashing.
    if (c < m_aAsciiGlyphs.size() && m_aAsciiGlyphs[c])
    {
        return *m_aAsciiGlyphs[c];
    }
    const CGlyphCore& g = LoadGlyph(c);
    if (c < m_aAsciiGlyphs.size())
    {
        m_aAsciiGlyphs[c] = &g;
    }
    return g;
}

const CGlyphCore& CGlyphCache::LoadGlyph(char32_t c)
{
    auto& p = m_glyphs[c];
    if (p)
    {
        return *p;
    }
    p = std::make_unique<CGlyphCore>();
    p->nKey = uint32_t(c);
    if (!m_pFace)
    {
        return *p;
    }
    FT_Face f = m_pFace->m_face;
    p->nIndex = c > 0xFFFF ? uint32_t(c >> 16) : FT_Get_Char_Index(f, FT_ULong(c));
    if (p->nIndex == 0 && c > 31 && c <= 0xFFFF && LinkGlyph(c, *p))
    {
        return *p;
    }
    if (FT_Load_Glyph(f, p->nIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    {
        return *p;
    }
    p->dAdvance = f->glyph->metrics.horiAdvance * m_dScale;
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE || f->glyph->outline.n_points == 0)
    {
        return *p;
    }
    FT_Outline_Funcs funcs = {};
    funcs.move_to = &SOutlineSink::Move;
    funcs.line_to = &SOutlineSink::Line;
    funcs.conic_to = &SOutlineSink::Conic;
    funcs.cubic_to = &SOutlineSink::Cubic;
    SOutlineSink sink{&p->aOutline, m_dScale * 20, {0, 0}};
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &sink) != 0)
    {
        p->aOutline.clear();
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&f->glyph->outline, &box);
    p->bInsideOnFill0 = LargestContourArea(p->aOutline) > 0;
    if (!p->aOutline.empty())
    {
        p->bounds =
            CDoubleRect(box.xMin * m_dScale, -box.yMax * m_dScale, box.xMax * m_dScale, -box.yMin * m_dScale);
    }
    if (m_bVertical)
    {
        TurnForVerticalFlow(*p);
    }
    return *p;
}

int CGlyphCache::GetPixelAdvance(const CGlyphCore& glyph, int nPixels)
{
    nPixels = std::max(1, nPixels);
    const int nScaled = RoundToInt(glyph.dAdvance * nPixels / 1024);
    if (!m_pFace || m_bVertical || glyph.nIndex == 0)
    {
        return nScaled;
    }
    FT_Face f = m_pFace->m_face;
    // A linked glyph's index belongs to another face's file.
    const uint32_t nCode = glyph.nKey & 0xFFFF;
    if (glyph.nKey <= 0xFFFF && FT_Get_Char_Index(f, FT_ULong(nCode)) != glyph.nIndex)
    {
        return nScaled;
    }
    const uint64_t nKey = uint64_t(uint32_t(nPixels)) << 32 | glyph.nIndex;
    const auto it = m_pixelAdvances.find(nKey);
    if (it != m_pixelAdvances.end())
    {
        return it->second;
    }
    int nAdvance = nScaled;
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(nPixels)) == 0 &&
        FT_Load_Glyph(f, glyph.nIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
    {
        nAdvance = RoundToInt(f->glyph->advance.x / 64.0);
    }
    m_pixelAdvances.emplace(nKey, nAdvance);
    return nAdvance;
}

SPixelMetrics CGlyphCache::GetPixelMetrics(int nPixels)
{
    nPixels = std::max(1, nPixels);
    const auto it = m_pixelMetrics.find(nPixels);
    if (it != m_pixelMetrics.end())
    {
        return it->second;
    }
    SPixelMetrics m;
    FT_Face f = m_pFace ? m_pFace->m_face : nullptr;
    if (f && FT_Set_Pixel_Sizes(f, 0, FT_UInt(nPixels)) == 0)
    {
        // 26.6 fixed point at the size. As the hinted font's own size metrics do, ascent and descent
        // round outwards (the ink of the line stays inside it), the line height to the nearest pixel.
        const FT_Fixed yScale = f->size->metrics.y_scale;
        auto outwards = [&](long nUnits) { return int((FT_MulFix(nUnits, yScale) + 63) >> 6); };
        m.nAscent = outwards(m_nAscentUnits);
        m.nDescent = outwards(m_nDescentUnits);
        const int nLine = int((FT_MulFix(m_nLineUnits, yScale) + 32) >> 6);
        m.nLeading = std::max(0, nLine - m.Height());
    }
    else
    {
        m.nAscent = int(std::ceil(m_dAscent * nPixels / 1024));
        m.nDescent = int(std::ceil(m_dDescent * nPixels / 1024));
        m.nLeading = RoundToInt(m_dLeading * nPixels / 1024);
    }
    m_pixelMetrics.emplace(nPixels, m);
    return m;
}

void CGlyphCache::TurnForVerticalFlow(CGlyphCore& glyph)
{
    // A quarter turn clockwise on the screen (y down): (x, y) becomes (-y, x). A turn keeps the
    // contours' direction, so the inside stays on the same side.
    for (SGlyphSegment& s : glyph.aOutline)
    {
        s = {s.nKind, -s.y, s.x, -s.cy, s.cx};
    }
    if (!glyph.aOutline.empty() && !glyph.bounds.IsUnset())
    {
        const CDoubleRect b = glyph.bounds;
        glyph.bounds = CDoubleRect(-b.bottom, b.left, -b.top, b.right);
    }
}

bool CGlyphCache::LinkGlyph(char32_t c, CGlyphCore& glyph)
{
    // The linked face has the character: it never links on. The flag guards against a fontconfig
    // answer that a face's file then does not bear out.
    static bool s_bLinking = false;
    if (s_bLinking)
    {
        return false;
    }
    const QString strFace = FindLinkedFace(c, m_bBold, m_bItalic);
    if (strFace.isEmpty() || strFace.compare(m_strFileFamily, Qt::CaseInsensitive) == 0)
    {
        return false;
    }
    CGlyphCache* pLinked = nullptr;
    const CGlyphCore* pLinkedGlyph = nullptr;
    {
        const CScopedFlag linking(s_bLinking);
        pLinked = Find(strFace, m_bBold, m_bItalic, m_bVertical);
        pLinkedGlyph = &pLinked->GetGlyph(c);
    }
    const CGlyphCore& linked = *pLinkedGlyph;
    if (pLinked == this || linked.nIndex == 0)
    {
        return false;
    }
    // Outlines and advance are in the em-1024 square in every cache: the glyph is taken as it is.
    const uint32_t nKey = glyph.nKey;
    glyph = linked;
    glyph.nKey = nKey;
    return true;
}

double CGlyphCache::GetKerningAmount(char32_t first, char32_t second)
{
    if (!m_pFace || !FT_HAS_KERNING(m_pFace->m_face))
    {
        return 0;
    }
    const bool bAscii = first < 128 && second < 128;
    if (bAscii)
    {
        if (m_aAsciiKerning.empty())
        {
            m_aAsciiKerning.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
        }
        const float f = m_aAsciiKerning[first * 128 + second];
        if (!std::isnan(f))
        {
            return f;
        }
    }
    const uint64_t key = uint64_t(first) << 32 | uint32_t(second);
    const auto it = m_kerning.find(key);
    if (it != m_kerning.end())
    {
        return it->second;
    }
    FT_Face f = m_pFace->m_face;
    FT_Vector v = {0, 0};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, FT_ULong(first)), FT_Get_Char_Index(f, FT_ULong(second)),
                   FT_KERNING_UNSCALED, &v);
    const double d = v.x * m_dScale;
    m_kerning.emplace(key, d);
    if (bAscii)
    {
        m_aAsciiKerning[first * 128 + second] = float(d);
    }
    return d;
}

void CGlyphCache::Shape(const char16_t* pText, int nTextLength, int nStart, int nLength, bool bRightToLeft,
                        std::vector<SShapedGlyph>& aOut)
{
    aOut.clear();
    if (!m_pFace || nLength <= 0)
    {
        return;
    }
    CGlyphCacheFace& face = *m_pFace;
    if (!face.m_hbFont)
    {
        hb_face_t* pHbFace = hb_ft_face_create_referenced(face.m_face);
        face.m_hbFont = hb_font_create(pHbFace);
        hb_face_destroy(pHbFace);
        // Positions in design units; m_dScale takes them to the em-1024 square like every metric here.
        const int nUnits = int(face.m_face->units_per_EM);
        hb_font_set_scale(face.m_hbFont, nUnits, nUnits);
        face.m_hbBuffer = hb_buffer_create();
    }
    hb_buffer_t* pBuffer = face.m_hbBuffer;
    hb_buffer_reset(pBuffer);
    hb_buffer_add_utf16(pBuffer, reinterpret_cast<const uint16_t*>(pText), nTextLength, unsigned(nStart),
                        nLength);
    hb_buffer_set_direction(pBuffer, bRightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(pBuffer);
    hb_shape(face.m_hbFont, pBuffer, nullptr, 0);
    unsigned nGlyphs = 0;
    const hb_glyph_info_t* pInfo = hb_buffer_get_glyph_infos(pBuffer, &nGlyphs);
    const hb_glyph_position_t* pPos = hb_buffer_get_glyph_positions(pBuffer, nullptr);
    aOut.resize(nGlyphs);
    for (unsigned g = 0; g < nGlyphs; ++g)
    {
        SShapedGlyph& out = aOut[g];
        out.nCluster = int(pInfo[g].cluster);
        const char32_t code = out.nCluster < nTextLength ? char32_t(pText[out.nCluster]) : 0;
        // The character's own glyph keeps its plain key, shared with unshaped text; another form
        // of it, or a glyph the font lacks (index 0), is told apart by its index.
        const uint32_t nIndex = pInfo[g].codepoint;
        const CGlyphCore& plain = GetGlyph(code);
        out.pGlyph = nIndex == 0 || plain.nIndex == nIndex
                         ? &plain
                         : &GetGlyph(char32_t(nIndex) << 16 | (code & 0xFFFF));
        // A glyph the font lacks and another font lends has that font's advance, not the advance of
        // this font's missing-glyph box.
        out.dAdvance = nIndex == 0 && plain.nIndex != 0 ? plain.dAdvance : pPos[g].x_advance * m_dScale;
        out.dOffsetX = pPos[g].x_offset * m_dScale;
        out.dOffsetY = -pPos[g].y_offset * m_dScale;
    }
}

uint32_t CGlyphCache::GetCodePageMask() const
{
    FT_Face f = m_pFace ? m_pFace->m_face : nullptr;
    const auto* pOs2 = f ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)) : nullptr;
    // Version 0 tables end before the code page range.
    return pOs2 && pOs2->version >= 1 && pOs2->version != 0xFFFF ? uint32_t(pOs2->ulCodePageRange1) : 0u;
}
