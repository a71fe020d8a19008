// Edit text fields and gradient fills of a movie made by another tool, through import, save, reopen and
// export: the written definitions keep what the text and shape objects keep, and the import report
// names what a field loses.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QStringList>

#include <gtest/gtest.h>

#include "GeneratedSwfMovies.h"
#include "document/import/SwfImport.h"
#include "foundation/Matrix3.h"
#include "images/BitsCore.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "swf/model/DisplayList.h"
#include "swf/model/FontTags.h"
#include "swf/reader/SwfFile.h"
#include "text/GlyphCache.h"

namespace
{
// A movie read back with the import's reader: what each frame places.
struct SReadBack
{
    explicit SReadBack(const QByteArray& movie)
    {
        EXPECT_TRUE(file.ImportData(movie, QStringLiteral("movie.swf"))) << file.GetReport().toStdString();
    }

    template <typename T>
    std::vector<std::pair<const T*, CMatrix3>> Placed(size_t nFrame) const
    {
        std::vector<std::pair<const T*, CMatrix3>> a;
        const auto& frames = file.GetRootSprite().GetFrames();
        if (nFrame >= frames.size())
        {
            return a;
        }
        for (const auto& pEntry : frames[nFrame]->GetEntries())
        {
            CCharacter* p = nullptr;
            if (file.GetCharacterMap().Lookup(pEntry->GetCharacterId(), p) && DynamicDowncast<T>(p))
            {
                a.emplace_back(static_cast<const T*>(p), pEntry->GetMatrix());
            }
        }
        return a;
    }

    CSwfFile file;
};

// The movie of every case and its round trip, made once for the suite.
class SwfImportFields : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fields = gensw::EditTextCases();
        s_gradients = gensw::GradientCases();
        s_original = gensw::WriteImportCasesMovie(s_fields, s_gradients);
        s_back = gensw::ImportSaveReopenExport(s_original, &s_report);
    }
    static std::vector<gensw::SEditTextCase> s_fields;
    static std::vector<gensw::SGradientCase> s_gradients;
    static QByteArray s_original, s_back;
    static QString s_report;
};
std::vector<gensw::SEditTextCase> SwfImportFields::s_fields;
std::vector<gensw::SGradientCase> SwfImportFields::s_gradients;
QByteArray SwfImportFields::s_original, SwfImportFields::s_back;
QString SwfImportFields::s_report;

// ---- Edit text fields ----

struct SPlacedField
{
    const CEditTextCore* p = nullptr;
    CMatrix3 m;
    const CCharacterMap* pMap = nullptr;
    bool HasLayout() const { return p->m_bHasLayout; }
    // The text's area: the bounds less the margins.
    CDoublePoint AreaTopLeft() const
    {
        return m.TransformPoint(
            CDoublePoint(p->m_aBounds[0] + (HasLayout() ? p->m_nLeftMargin : 0), p->m_aBounds[1]));
    }
    int AreaWidth() const
    {
        return p->m_aBounds[2] - p->m_aBounds[0] - (HasLayout() ? p->m_nLeftMargin + p->m_nRightMargin : 0);
    }
    const CDefineFont* Font() const
    {
        CCharacter* pFont = nullptr;
        return pMap->Lookup(p->m_nFontId, pFont) ? DynamicDowncast<CDefineFont>(pFont) : nullptr;
    }
};

QString Flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString Number(double d)
{
    return QString::number(d, 'f', 1);
}

// A field of DefineEditText as the round trip compares it, and whether a text object keeps it for the
// case (the others are shown in the table only).
struct SFieldRow
{
    const char* pName;
    std::function<QString(const SPlacedField&)> value;
    std::function<bool(const gensw::SEditTextCase&)> kept;
};

const std::vector<SFieldRow>& FieldRows()
{
    const auto always = [](const gensw::SEditTextCase&) { return true; };
    const auto never = [](const gensw::SEditTextCase&) { return false; };
    static const std::vector<SFieldRow> rows = {
        {"text area x", [](const SPlacedField& f) { return Number(f.AreaTopLeft().x); }, always},
        {"text area y", [](const SPlacedField& f) { return Number(f.AreaTopLeft().y); }, always},
        {"text area width", [](const SPlacedField& f) { return QString::number(f.AreaWidth()); }, always},
        {"height",
         [](const SPlacedField& f) { return QString::number(f.p->m_aBounds[3] - f.p->m_aBounds[1]); },
         always},
        {"matrix",
         [](const SPlacedField& f)
         { return QString::asprintf("%.4f %.4f %.4f %.4f", f.m(0, 0), f.m(0, 1), f.m(1, 0), f.m(1, 1)); },
         always},
        // A bordered box keeps its bounds; the margins of one without border are part of its area.
        {"bounds width",
         [](const SPlacedField& f) { return QString::number(f.p->m_aBounds[2] - f.p->m_aBounds[0]); },
         [](const gensw::SEditTextCase& c) { return c.field.m_bBorder; }},
        {"left margin",
         [](const SPlacedField& f) { return QString::number(f.HasLayout() ? f.p->m_nLeftMargin : 0); },
         never},
        {"right margin",
         [](const SPlacedField& f) { return QString::number(f.HasLayout() ? f.p->m_nRightMargin : 0); },
         never},
        {"indent", [](const SPlacedField& f) { return QString::number(f.HasLayout() ? f.p->m_nIndent : 0); },
         always},
        {"leading",
         [](const SPlacedField& f) { return QString::number(f.HasLayout() ? int16_t(f.p->m_nLeading) : 0); },
         always},
        {"align", [](const SPlacedField& f) { return QString::number(f.HasLayout() ? f.p->m_nAlign : 0); },
         always},
        {"font name",
         [](const SPlacedField& f)
         {
             const CDefineFont* pFont = f.Font();
             const SFontInfo* pInfo = pFont ? pFont->GetFontInfo() : nullptr;
             return pInfo ? pInfo->strName : QString();
         },
         always},
        {"font glyphs",
         [](const SPlacedField& f)
         {
             const CDefineFont* pFont = f.Font();
             return !pFont                       ? QStringLiteral("none")
                    : pFont->GetGlyphs().empty() ? QStringLiteral("none (device font)")
                                                 : QStringLiteral("outlines");
         },
         always},
        {"font height", [](const SPlacedField& f) { return QString::number(f.p->m_nFontHeight); }, always},
        {"text colour",
         [](const SPlacedField& f)
         { return QString::number(f.p->m_bHasTextColor ? f.p->m_nTextArgb : 0xFF000000u, 16); },
         always},
        {"border", [](const SPlacedField& f) { return Flag(f.p->m_bBorder); }, always},
        {"word wrap", [](const SPlacedField& f) { return Flag(f.p->m_bWordWrap); }, always},
        // Players treat a dynamic field's multi-line flag as the text object writes it (always on).
        {"multi-line", [](const SPlacedField& f) { return Flag(f.p->m_bMultiline); },
         [](const gensw::SEditTextCase& c) { return !c.field.m_bReadOnly; }},
        {"password", [](const SPlacedField& f) { return Flag(f.p->m_bPassword); }, always},
        {"read only", [](const SPlacedField& f) { return Flag(f.p->m_bReadOnly); }, always},
        {"no select", [](const SPlacedField& f) { return Flag(f.p->m_bNoSelect); }, always},
        {"HTML", [](const SPlacedField& f) { return Flag(f.p->m_bHtml); }, always},
        {"use outlines", [](const SPlacedField& f) { return Flag(f.p->m_bUseOutlines); }, always},
        {"max length",
         [](const SPlacedField& f) { return QString::number(f.p->m_bHasMaxLength ? f.p->m_nMaxLength : 0); },
         always},
        {"variable", [](const SPlacedField& f) { return f.p->m_strVariableName; }, always},
        // Players break lines at CR and LF alike; the text object writes LF.
        {"text",
         [](const SPlacedField& f)
         {
             QString str = f.p->m_bHasText ? f.p->m_strInitialText : QString();
             return str.replace(u'\r', u'\n');
         },
         always},
    };
    return rows;
}

TEST_F(SwfImportFields, EditTextFieldsAreWrittenBackWithTheFieldsATextObjectKeeps)
{
    const SReadBack original(s_original), back(s_back);
    for (size_t k = 0; k < s_fields.size(); ++k)
    {
        const gensw::SEditTextCase& c = s_fields[k];
        SCOPED_TRACE(c.pName);
        const auto a = original.Placed<CEditTextCore>(k);
        const auto b = back.Placed<CEditTextCore>(k);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        const SPlacedField fa{a[0].first, a[0].second, &original.file.GetCharacterMap()};
        const SPlacedField fb{b[0].first, b[0].second, &back.file.GetCharacterMap()};
        QString strTable = QStringLiteral("field | original | round trip | kept\n");
        for (const SFieldRow& row : FieldRows())
        {
            strTable += QStringLiteral("%1 | %2 | %3 | %4\n")
                            .arg(QString::fromLatin1(row.pName), row.value(fa), row.value(fb),
                                 row.kept(c) ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        SCOPED_TRACE(strTable.toStdString());
        for (const SFieldRow& row : FieldRows())
        {
            if (row.kept(c))
            {
                EXPECT_EQ(row.value(fa).toStdString(), row.value(fb).toStdString()) << row.pName;
            }
        }
    }
}

// A device-font field is written with its font's name and style alone: players draw it with a font of
// their own and never read outlines.
TEST_F(SwfImportFields, DeviceFontFieldsWriteTheirFontWithoutGlyphs)
{
    const SReadBack back(s_back);
    int nDeviceFields = 0;
    for (size_t k = 0; k < s_fields.size(); ++k)
    {
        if (!s_fields[k].bDeviceFont)
        {
            continue;
        }
        SCOPED_TRACE(s_fields[k].pName);
        const auto b = back.Placed<CEditTextCore>(k);
        ASSERT_EQ(b.size(), 1u);
        const SPlacedField f{b[0].first, b[0].second, &back.file.GetCharacterMap()};
        ASSERT_NE(f.Font(), nullptr);
        EXPECT_TRUE(f.Font()->GetGlyphs().empty());
        EXPECT_EQ(f.Font()->GetFontInfo()->strName.toStdString(), gensw::kDeviceFace);
        ++nDeviceFields;
    }
    EXPECT_EQ(nDeviceFields, 2);
}

// What a text object cannot keep of a field is listed in the import report, field by field; a field
// that keeps everything is not named.
TEST(SwfImportFieldsReport, NamesWhatEachFieldLoses)
{
    std::vector<gensw::SEditTextCase> cases(4);
    cases[0].pName = "keeps everything";
    cases[0].field = gensw::MakeField(10, 10, 200, 40, QStringLiteral("Fine"), 20, 0xFF000000);
    cases[1].pName = "bordered with margins";
    cases[1].field = gensw::MakeField(10, 10, 200, 40, QStringLiteral("Margins"), 20, 0xFF000000);
    cases[1].field.m_bBorder = true;
    cases[1].field.m_bHasLayout = true;
    cases[1].field.m_nLeftMargin = 100;
    cases[1].field.m_nRightMargin = 50;
    cases[2].pName = "height between pixels";
    cases[2].field = gensw::MakeField(10, 10, 200, 40, QStringLiteral("Height"), 20, 0xFF000000);
    cases[2].field.m_aBounds[3] += 7;
    cases[3].pName = "a font not installed";
    cases[3].field = gensw::MakeField(10, 10, 200, 40, QStringLiteral("Font"), 20, 0xFF000000);
    cases[3].bDeviceFont = true;
    cases[3].field.m_bUseOutlines = false;
    // The device font of the movie is named after a face no machine has.
    QByteArray movie = gensw::WriteImportCasesMovie(cases, {});
    const QByteArray face = QByteArray(gensw::kDeviceFace);
    const QByteArray missing = QByteArray("Nofa5");
    ASSERT_EQ(face.size(), missing.size());
    movie.replace(char(face.size()) + face, char(missing.size()) + missing);
    QString strReport;
    ASSERT_FALSE(gensw::ImportSaveReopenExport(movie, &strReport).isEmpty());
    const QStringList aLines = strReport.split(QStringLiteral("\r\n"));
    const qsizetype nHeading = aLines.indexOf(QStringLiteral("Text fields changed by the import:"));
    ASSERT_GE(nHeading, 0) << strReport.toStdString();
    const QStringList expected = {
        QStringLiteral(
            "* EditText 11: its margins (5 and 2.5 pixels) are not kept, as a text object has none "
            "beside its border"),
        QStringLiteral("* EditText 12: its height of 30.35 pixels is rounded to 30 pixels"),
        QStringLiteral("* EditText 13: the font 'Nofa5' is not installed and is replaced with '%1'")
            .arg(GetFallbackFaceName()),
    };
    EXPECT_EQ(aLines.mid(nHeading + 1, expected.size()), expected) << strReport.toStdString();
}

// ---- Gradients and the translucent picture ----

QString DescribeFill(const CShapeCore& shape, const CMatrix3& placement)
{
    const CFillStyle* pFill = shape.GetFirstFillStyle();
    if (!pFill || !pFill->GetMatrix())
    {
        return QStringLiteral("no fill with a matrix");
    }
    const CMatrix3 m = pFill->GetMatrix()->Multiplied(placement);
    QString str = QString::asprintf("matrix %.5f %.5f %.5f %.5f %.0f %.0f", m(0, 0), m(0, 1), m(1, 0),
                                    m(1, 1), m(2, 0), m(2, 1));
    if (DynamicDowncast<CFillBitmap>(pFill))
    {
        return str + QString::asprintf(", bitmap type %02x", pFill->GetSwfType());
    }
    const auto* pGrad = DynamicDowncast<CFillGrad>(pFill);
    const CGradient* g = pGrad ? pGrad->GetGradientHandle().Get() : nullptr;
    if (!g)
    {
        return str + QStringLiteral(", no gradient");
    }
    str += QString::asprintf(", %s, spread %d, interpolation %d, focal %.3f, stops",
                             g->IsRadial() ? "radial" : "linear", g->GetSpreadMode(),
                             g->GetInterpolationMode(), g->GetFocalPoint());
    for (int i = 0; i < g->GetCount(); ++i)
    {
        str += QString::asprintf(" %d:%08x", g->GetRecord(i)->m_nRatio, g->GetRecord(i)->m_color.GetArgb());
    }
    return str;
}

// The largest difference of a channel between two pictures, premultiplied as the movie holds them.
int PictureDifference(const CShapeCore& a, const CShapeCore& b)
{
    const auto picture = [](const CShapeCore& shape)
    {
        const auto* pFill = DynamicDowncast<CFillBitmap>(shape.GetFirstFillStyle());
        return pFill && pFill->GetBitmapHandle() ? pFill->GetBitmapHandle()->GetImage() : QImage();
    };
    const QImage p = picture(a), q = picture(b);
    if (p.isNull() || p.size() != q.size())
    {
        return 256;
    }
    const auto pre = [](QRgb c, int v) { return v * qAlpha(c) / 255; };
    int nWorst = 0;
    for (int y = 0; y < p.height(); ++y)
    {
        for (int x = 0; x < p.width(); ++x)
        {
            const QRgb c = p.pixel(x, y), d = q.pixel(x, y);
            nWorst = std::max({nWorst, std::abs(qAlpha(c) - qAlpha(d)),
                               std::abs(pre(c, qRed(c)) - pre(d, qRed(d))),
                               std::abs(pre(c, qGreen(c)) - pre(d, qGreen(d))),
                               std::abs(pre(c, qBlue(c)) - pre(d, qBlue(d)))});
        }
    }
    return nWorst;
}

// Every gradient keeps its kind, stops (their number, order and shared ratios), spread, interpolation,
// focal point and the matrix that places it; the translucent pictures keep their type and colours: the
// lossless one exactly, the JPEG one within what encoding it again changes.
TEST_F(SwfImportFields, GradientFillsAreWrittenBackAsTheyWereRead)
{
    const SReadBack original(s_original), back(s_back);
    const auto a = original.Placed<CShapeCore>(s_fields.size());
    const auto b = back.Placed<CShapeCore>(s_fields.size());
    ASSERT_EQ(a.size(), s_gradients.size());
    ASSERT_EQ(b.size(), s_gradients.size());
    for (size_t i = 0; i < s_gradients.size(); ++i)
    {
        const gensw::SGradientCase& c = s_gradients[i];
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(DescribeFill(*a[i].first, a[i].second).toStdString(),
                  DescribeFill(*b[i].first, b[i].second).toStdString());
        if (c.nPictureId != 0)
        {
            constexpr int kJpegLevels = 4;
            EXPECT_LE(PictureDifference(*a[i].first, *b[i].first), c.bJpeg ? kJpegLevels : 0);
        }
    }
}
} // namespace
