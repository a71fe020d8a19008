// The text object: defaults, its movie-file record (current and older schemas, damaged records),
// run upkeep and formatting of ranges, and line-break opportunities.
#include "text/TextObj.h"

#include <functional>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "text/GlyphCache.h"
#include "text/LineBreaks.h"

namespace
{
using bztest_graphic::Write;

// A refused record: the loader frees what the failed load left on the loading stack.
void ExpectRefused(const bztest::Bytes& bytes);

std::unique_ptr<CTextObj> ReadBack(const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<CTextObj>(ar.ReadObjectOf<CTextObj>());
}

void ExpectRefused(const bztest::Bytes& bytes)
{
    const int nDepth = int(LoadingObjectStack().size());
    EXPECT_ANY_THROW(ReadBack(bytes));
    DeleteFailedLoadObjects(nDepth);
    CBrivoObj::FlushPendingDeletes();
}

// Font runs as "length:face/size/bold/italic/type" joined by spaces, to compare whole lists at once.
std::string FontRuns(const CTextObj& t)
{
    std::string s;
    for (const CFontStyle& r : t.m_aFontStyles)
    {
        s += (s.empty() ? "" : " ") + std::to_string(r.m_nRunLength) + ":" + r.m_strFaceName.toStdString() +
             "/" + std::to_string(r.m_nSize) + (r.m_bBold ? "b" : "") + (r.m_bItalic ? "i" : "") + "/" +
             std::to_string(r.m_nFontType);
    }
    return s;
}

std::string ColorRuns(const CTextObj& t)
{
    std::string s;
    for (const CColorStyle& r : t.m_aColorStyles)
    {
        s += (s.empty() ? "" : " ") + std::to_string(r.m_nRunLength) + ":" + std::to_string(r.m_color.m_nRed);
    }
    return s;
}

std::unique_ptr<CTextObj> RichText()
{
    auto p = std::make_unique<CTextObj>(u"Hello world\rSecond line"_qs);
    p->SetBoldInRange(0, 5, true);
    p->SetFontSizeInRange(6, 11, 24);
    p->SetColorInRange(3, 8, CColor(200, 10, 10, 128));
    p->SetCharacterSpacingInRange(0, 4, 12.345);
    p->SetAutoKernInRange(12, 18, false);
    p->SetParagraphAlignment(12, 13, 2);
    p->SetParagraphLineSpacing(0, 1, 25);
    p->m_nTextType = 1;
    p->m_bFixedWidth = true;
    p->m_nBoxWidth = 4000;
    p->m_strVariableName = u"score"_qs;
    p->m_strEmbedCharacters = u"xyz"_qs;
    p->m_nEmbedGroups = 5;
    p->m_dShapeQuality = 60;
    p->m_bBorder = true;
    p->m_nMaxChars = 12;
    p->m_nAntiAliasThickness = -100;
    p->m_nAntiAliasSharpness = 300;
    p->m_bAdvancedAntiAliasing = true;
    p->m_aFontStyles[0].SetFaceName(u"Liberation Serif"_qs);
    p->SetNameRaw(u"label"_qs);
    return p;
}
} // namespace

// ---- Defaults ----

TEST(CTextObj, ANewTextReadsTextInTheDefaultStyle)
{
    CTextObj t;
    EXPECT_EQ(t.GetText(), u"Text"_qs);
    EXPECT_EQ(FontRuns(t), "4:Arial/36/0");
    ASSERT_EQ(t.m_aKernStyles.size(), 1u);
    EXPECT_TRUE(t.m_aKernStyles[0].m_bAutoKern);
    EXPECT_EQ(t.m_aKernStyles[0].m_nRunLength, 4);
    EXPECT_EQ(t.m_aColorStyles[0].m_color.GetArgb(), 0xFF000000u);
    EXPECT_EQ(t.GetParagraphCount(), 1);
    EXPECT_EQ(t.m_nBoxLines, 1);
    EXPECT_EQ(t.m_nBoxHeight, t.HeightForLines(1) / 20); // laid out at once: its one line
    EXPECT_FALSE(t.IsFieldText());

    CTextObj empty(QString(), nullptr);
    EXPECT_EQ(FontRuns(empty), "0:Arial/36/0");
    EXPECT_EQ(empty.m_aColorStyles[0].m_nRunLength, 0);
}

// ---- The record ----

TEST(CTextObjRecord, StoresAndLoadsEveryMember)
{
    auto p = RichText();
    p->UpdateLayout(); // layout settles the box lines and width, which loading lays out again
    const bztest::Bytes first = Write([&](CArchive& ar) { ar.WriteObject(p.get()); });
    auto q = ReadBack(first);
    ASSERT_TRUE(q);
    EXPECT_TRUE(p->HasSameContent(q.get()));
    EXPECT_EQ(FontRuns(*q), FontRuns(*p));
    EXPECT_EQ(ColorRuns(*q), ColorRuns(*p));
    EXPECT_EQ(q->m_aKernStyles.size(), p->m_aKernStyles.size());
    EXPECT_EQ(q->m_aParagraphAlignments, p->m_aParagraphAlignments);
    EXPECT_EQ(q->GetName(), u"label"_qs);
    bztest_graphic::AdoptKeys(*p, *q);
    const bztest::Bytes second = Write([&](CArchive& ar) { ar.WriteObject(q.get()); });
    EXPECT_TRUE(bztest::BytesEqual(first, second));
}

TEST(CTextObjRecord, AFaceOfThirtyOneCharactersReadsBackWhole)
{
    CTextObj t(u"ab"_qs);
    const QString strLong = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"_qs; // 31 characters
    bztest::Bytes bytes;
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        CFontStyleCore core;
        core.m_strFaceName = strLong;
        core.m_nSize = 12;
        core.WriteCore(ar);
        ar << int32_t(77);
        ar.Close();
        bytes = file.GetBytes();
    }
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CFontStyleCore core;
    core.ReadCore(ar, true);
    int32_t nAfter = 0;
    ar >> nAfter;
    EXPECT_EQ(core.m_strFaceName, strLong);
    EXPECT_EQ(core.m_nSize, 12);
    EXPECT_EQ(nAfter, 77);
}

TEST(CTextObjRecord, NewerAndTruncatedRecordsAreRefused)
{
    auto p = RichText();
    const bztest::Bytes whole = Write([&](CArchive& ar) { ar.WriteObject(p.get()); });
    // The schema byte follows the symbol record; find it as the byte before the font run count (3 runs).
    const bztest::Bytes symbol = Write([&](CArchive& ar) { p->CSymbolObj::Serialize(ar); });
    const size_t nSchemaAt =
        whole.size() - (Write([&](CArchive& ar) { p->Serialize(ar); }).size() - symbol.size());
    ASSERT_LT(nSchemaAt, whole.size());
    ASSERT_EQ(whole[nSchemaAt], 44);
    bztest::Bytes newer = whole;
    newer[nSchemaAt] = 45;
    ExpectRefused(newer);
    for (size_t nCut : {nSchemaAt, nSchemaAt + 1, nSchemaAt + 9, whole.size() - 1})
    {
        SCOPED_TRACE(nCut);
        const bztest::Bytes cut(whole.begin(), whole.begin() + long(nCut));
        ExpectRefused(cut);
    }
    // A run count far beyond the record is refused before anything is allocated.
    bztest::Bytes huge = whole;
    huge[nSchemaAt + 1] = 0xFF;
    huge[nSchemaAt + 2] = 0xFF;
    huge[nSchemaAt + 3] = 0xFF;
    huge[nSchemaAt + 4] = 0x7F;
    ExpectRefused(huge);
}

namespace
{
// The bytes of a text record of an older schema: the symbol record of a plain text, then the fields
// the test writes after the schema byte.
bztest::Bytes OldRecord(int nSchema, const std::function<void(CArchive&)>& fields,
                        const QString& strName = {})
{
    CTextObj t(u"x"_qs);
    t.SetNameRaw(strName);
    const bztest::Bytes whole = Write([&](CArchive& ar) { ar.WriteObject(&t); });
    const size_t nOwn = Write([&](CArchive& ar) { t.Serialize(ar); }).size() -
                        Write([&](CArchive& ar) { t.CSymbolObj::Serialize(ar); }).size();
    bztest::Bytes bytes(whole.begin(), whole.end() - long(nOwn));
    const bztest::Bytes body = Write(
        [&](CArchive& ar)
        {
            ar << uint8_t(nSchema);
            fields(ar);
        });
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void WriteOld36(CArchive& ar, const QString& strText, int nTextType, int nFontFlagsU, int nFontFlagsF)
{
    ar << u"Arial"_qs << int32_t(20) << int32_t(1) << int32_t(0); // face, size, bold, italic
    ar << int32_t(0);                                             // alignment (before the swap)
    CColor(10, 20, 30, 255).Serialize(ar);
    ar << int32_t(1);                                     // export as (schema 7 and later)
    ar << 5.0 << 10.0;                                    // character spacing, line spacing
    ar << strText;                                        // text
    ar << int32_t(3) << int32_t(0);                       // font sharing, direction
    ar << int32_t(0) << int32_t(0) << int32_t(0);         // fixed width, box width, indent
    ar << int32_t(0) << int32_t(nTextType) << int32_t(0); // use parent, text type, device font
    ar << 100.0;                                          // quality
    ar << int32_t(1) << int32_t(1) << int32_t(0) << int32_t(0) << int32_t(1) << int32_t(0);
    ar << uint8_t(0x2F) << QString();                   // embed groups and characters
    ar << int32_t(50) << int32_t(0);                    // box height, in pixels
    ar << int32_t(1);                                   // auto kern
    ar << int32_t(0) << int32_t(0);                     // selectable, auto size
    ar << int32_t(0);                                   // old variable flag
    ar << u"v"_qs;                                      // variable
    ar << int32_t(0) << int32_t(0);                     // device alias, HTML
    ar << int32_t(nFontFlagsU) << int32_t(nFontFlagsF); // font type flags
    ar << int32_t(1);                                   // bounds hit area
    ar << int32_t(0);                                   // aspect lock
    ar << uint8_t(0);                                   // not being edited
}
} // namespace

TEST(CTextObjRecord, Schema36RecordsLoadWithOneRunAndNormalisedLineEnds)
{
    const struct
    {
        const char* pszName;
        QString strText;
        int nU, nF;
        QString strExpected;
        int nType;
    } kCases[] = {
        {"CR LF becomes CR", u"a\r\nb"_qs, 0, 0, u"a\rb"_qs, 0},
        {"LF alone becomes CR", u"a\nb"_qs, 1, 0, u"a\rb"_qs, 1},
        {"pixel smooth flags", u"ab"_qs, 0, 3, u"ab"_qs, 3},
        {"pixel sharp flags", u"ab"_qs, 0, 1, u"ab"_qs, 2},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto p = ReadBack(OldRecord(36, [&](CArchive& ar) { WriteOld36(ar, c.strText, 0, c.nU, c.nF); }));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetText(), c.strExpected);
        const std::string strLength = std::to_string(c.strExpected.size());
        EXPECT_EQ(FontRuns(*p), strLength + ":Arial/20b/" + std::to_string(c.nType));
        EXPECT_EQ(p->m_aKernStyles[0].m_nRunLength, int(c.strExpected.size()));
        EXPECT_EQ(p->m_aKernStyles[0].m_dCharacterSpacing, 5.0);
        EXPECT_EQ(p->GetParagraphCount(), int(c.strExpected.count(u'\r')) + 1);
        EXPECT_EQ(p->m_aParagraphLineSpacing, std::vector<double>(size_t(p->GetParagraphCount()), 10.0));
        // Before schema 33 alignments were numbered differently; 36 keeps the value.
        EXPECT_EQ(p->m_aParagraphAlignments[0], 0);
        EXPECT_EQ(p->m_aColorStyles[0].m_color.GetArgb(), 0xFF0A141Eu);
        EXPECT_EQ(p->m_nExportAs, 1);
    }
}

namespace
{
// One text record of any older schema, written field by field in the order that schema stored them.
struct SOldText
{
    int nSchema;
    QString strText = u"ab"_qs;
    int nExportAs = 1;
    int nTextType = 0;
    int nOldVariableFlag = 0;
    int nAlignment = 0;
    int nSize = 20;
    int8_t nTypeT = 0; // the whole text's type flags of schemas 37 to 39
    uint8_t nTypeB = 0;
    int nTypeU = 0, nTypeF = 0; // the font flags of schemas 32 to 36
};

void WriteOldText(CArchive& ar, const SOldText& o)
{
    const int s = o.nSchema;
    const auto i32 = [&](int v) { ar << int32_t(v); };
    if (s >= 37)
    {
        i32(1);
        i32(int(o.strText.size()));
        for (QChar c : u"Arial\n"_qs)
        {
            ar << uint16_t(c.unicode());
        }
        ar << int32_t(o.nSize) << uint8_t(1) << uint8_t(0); // size, bold, italic
        if (s >= 40)
        {
            ar << uint8_t(0);
        }
        i32(1);
        ar << int32_t(o.strText.size()) << uint8_t(1) << 0.0; // kerning run
        i32(1);
        i32(int(o.strText.size()));
        CColor(10, 20, 30, 255).Serialize(ar);
        ar.WriteCount(1);
        ar << 0.0; // line spacing
        ar.WriteCount(1);
        i32(0); // indent
        ar.WriteCount(1);
        i32(o.nAlignment);
        if (s < 40)
        {
            ar << o.nTypeT << o.nTypeB;
        }
    }
    else
    {
        ar << u"Arial"_qs;
        i32(o.nSize);
        i32(1); // bold
        i32(0); // italic
        i32(o.nAlignment);
        CColor(10, 20, 30, 255).Serialize(ar);
    }
    if (s >= 2)
    {
        i32(o.nExportAs);
    }
    if (s >= 3 && s < 37)
    {
        ar << 0.0 << 0.0; // character and line spacing
    }
    if (s >= 4)
    {
        ar << o.strText;
    }
    if (s >= 5 && s < 20)
    {
        i32(0); // the name is kept
    }
    if (s >= 6)
    {
        i32(3); // font sharing
    }
    if (s >= 9)
    {
        i32(0); // direction
    }
    if (s >= 10)
    {
        i32(0); // fixed width
        if (s < 12)
        {
            i32(0);
        }
        i32(0); // box width
        if (s < 37)
        {
            i32(0); // indent
        }
    }
    if (s >= 11)
    {
        i32(0); // use parent name
    }
    if (s >= 13)
    {
        i32(o.nTextType);
    }
    if (s >= 14)
    {
        i32(0); // device font
    }
    if (s >= 15)
    {
        ar << 100.0;
    }
    if (s >= 16 && s <= 20)
    {
        i32(0);
    }
    if (s >= 17)
    {
        i32(1); // word wrap
        i32(1); // multiline
        i32(1); // password
        if (s < 19)
        {
            i32(0);
        }
        i32(1); // border
        i32(1); // lines
        i32(0); // max characters
    }
    if (s >= 18)
    {
        ar << uint8_t(0x2F) << QString();
    }
    if (s >= 22)
    {
        i32(50);
        i32(0);
    }
    if (s >= 23 && s <= 36)
    {
        i32(1); // auto kern
    }
    if (s >= 25)
    {
        i32(0); // selectable
    }
    if (s >= 26)
    {
        i32(0); // auto size
    }
    if (s >= 27 && s <= 38)
    {
        i32(o.nOldVariableFlag);
    }
    if (s >= 29)
    {
        ar << QString();
    }
    if (s >= 30)
    {
        i32(0); // device font alias
    }
    if (s >= 31)
    {
        i32(0); // HTML
    }
    if (s >= 32 && s <= 36)
    {
        i32(o.nTypeU);
        i32(o.nTypeF);
    }
    if (s >= 34)
    {
        i32(0); // bounds hit area
    }
    if (s >= 35 && s <= 43)
    {
        i32(0); // aspect lock
    }
    if (s >= 36)
    {
        ar << uint8_t(0);
    }
    if (s >= 41)
    {
        i32(0);
        i32(0);
        i32(0);
    }
}
} // namespace

// Every older schema reads the fields of its time and converts the values that have changed meaning:
// the export choice, the alignment numbers, the font type flags, the text taken from the name, the
// variable an old field showed and the pixel fonts too large for pixels.
TEST(CTextObjRecord, OlderSchemasReadTheFieldsOfTheirTime)
{
    const struct
    {
        const char* pszName;
        SOldText old;
        QString strText, strName, strVariable;
        int nExportAs, nAlignment;
        std::string strRuns;
        bool bBorder;
    } kCases[] = {
        {"1: the text is the name, the name goes",
         {1},
         u"label"_qs,
         u""_qs,
         u""_qs,
         2,
         1,
         "5:Arial/20b/0",
         false},
        {"2: export choice 0 is 2",
         {2, u""_qs, 0},
         u"label"_qs,
         u""_qs,
         u""_qs,
         2,
         1,
         "5:Arial/20b/0",
         false},
        {"5: own text, export choice 3 is 1",
         {5, u"ab"_qs, 3},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         1,
         1,
         "2:Arial/20b/0",
         false},
        {"7: export choice 5 is 4, then 2",
         {7, u"ab"_qs, 5},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         2,
         1,
         "2:Arial/20b/0",
         false},
        {"11: alignment 1 is 0",
         {11, u"ab"_qs, 1, 0, 0, 1},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         1,
         0,
         "2:Arial/20b/0",
         false},
        {"27 static: no border",
         {27, u"ab"_qs, 1, 0, 0, 2},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         1,
         2,
         "2:Arial/20b/0",
         false},
        {"28 field: the name's variable",
         {28, u"ab"_qs, 1, 1, 1, 3},
         u"ab"_qs,
         u"label"_qs,
         QChar(7) + u"label_var"_qs,
         1,
         5,
         "2:Arial/20b/0",
         true},
        {"32: font flags 3",
         {32, u"ab"_qs, 1, 0, 0, 0, 20, 0, 0, 0, 3},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         1,
         1,
         "2:Arial/20b/3",
         true},
        {"33: alignment kept",
         {33, u"ab"_qs, 1, 0, 0, 2, 20, 0, 0, 7, 0},
         u"ab"_qs,
         u"label"_qs,
         u""_qs,
         1,
         2,
         "2:Arial/20b/1",
         true},
        {"37: one type for all runs",
         {37, u"abc"_qs, 1, 0, 0, 1, 20, 1, 0},
         u"abc"_qs,
         u"label"_qs,
         u""_qs,
         1,
         1,
         "3:Arial/20b/2",
         true},
        {"39: a pixel font of 2000 is not pixels",
         {39, u"abc"_qs, 1, 0, 0, 0, 2000, 2, 0},
         u"abc"_qs,
         u"label"_qs,
         u""_qs,
         1,
         0,
         "3:Arial/2000b/1",
         true},
        {"40: the type in each run",
         {40, u"abc"_qs, 2},
         u"abc"_qs,
         u"label"_qs,
         u""_qs,
         2,
         0,
         "3:Arial/20b/0",
         true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto p = ReadBack(OldRecord(
            c.old.nSchema, [&](CArchive& ar) { WriteOldText(ar, c.old); }, u"label"_qs));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetText(), c.strText);
        EXPECT_EQ(p->GetName(), c.strName);
        EXPECT_EQ(p->m_strVariableName, c.strVariable);
        EXPECT_EQ(p->m_nExportAs, c.nExportAs);
        EXPECT_EQ(p->m_aParagraphAlignments, std::vector<int32_t>{c.nAlignment});
        EXPECT_EQ(FontRuns(*p), c.strRuns);
        EXPECT_EQ(p->m_bBorder, c.bBorder);
    }
}

TEST(CTextObjRecord, MissingFacesAreReplacedAndReported)
{
    CTextObj::ClearFontSubstitutions();
    CTextObj t(u"ab"_qs);
    t.m_aFontStyles[0].SetFaceName(u"No Such Face Anywhere"_qs);
    t.m_aFontStyles[0].m_nFontType = FontTypeFlashTypePixelAligned;
    const bztest::Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(&t); });
    auto p = ReadBack(bytes);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_aFontStyles[0].m_strFaceName, u"Arial"_qs);
    EXPECT_EQ(p->m_aFontStyles[0].m_nFontType, FontTypeVectorPixelAligned);
    ASSERT_EQ(CTextObj::GetFontSubstitutionCount(), 1);
    QString strMissing, strSubstitute;
    ASSERT_TRUE(CTextObj::GetFontSubstitution(0, &strMissing, &strSubstitute));
    EXPECT_EQ(strMissing, u"No Such Face Anywhere"_qs);
    EXPECT_EQ(strSubstitute, u"Arial"_qs);
    EXPECT_FALSE(CTextObj::GetFontSubstitution(1, &strMissing, &strSubstitute));
    CTextObj::ClearFontSubstitutions();
}

// ---- Copies and comparison ----

TEST(CTextObj, CopiesKeepTheHitAreaOptionOfTheTarget)
{
    auto p = RichText();
    CTextObj copy;
    copy.m_bBoundsHitArea = false;
    copy.CopyFrom(*p, true);
    EXPECT_FALSE(copy.m_bBoundsHitArea);
    EXPECT_TRUE(copy.HasSameContent(p.get()));
    EXPECT_TRUE(copy.IsEqual(p.get()));
    copy.m_bUseParentName = true;
    EXPECT_TRUE(copy.HasSameContent(p.get()));
    EXPECT_FALSE(copy.IsEqual(p.get()));
}

// ---- Formatting ----

TEST(CTextObjFormat, StylesSplitAndMergeRuns)
{
    CTextObj t(u"abcdefghij"_qs);
    t.SetBoldInRange(3, 6, true);
    EXPECT_EQ(FontRuns(t), "3:Arial/36/0 3:Arial/36b/0 4:Arial/36/0");
    t.SetBoldInRange(0, 10, true);
    EXPECT_EQ(FontRuns(t), "10:Arial/36b/0");

    CTextObj c(u"abcdefg"_qs);
    c.SetColorInRange(3, 7, CColor(9, 0, 0, 255)); // A 3, B 4
    c.SetColorInRange(2, 5, CColor(5, 0, 0, 255));
    EXPECT_EQ(ColorRuns(c), "2:0 3:5 2:9");
    CTextObj d(u"abcdefg"_qs);
    d.SetColorInRange(3, 7, CColor(9, 0, 0, 255));
    d.SetColorInRange(3, 4, CColor(0, 0, 0, 255));
    EXPECT_EQ(ColorRuns(d), "4:0 3:9");

    // An empty selection of a text changes nothing; an empty text's single run takes the value.
    CTextObj e(u"abc"_qs);
    e.SetBoldInRange(1, 1, true);
    EXPECT_EQ(FontRuns(e), "3:Arial/36/0");
    CTextObj none(QString(), nullptr);
    none.SetBoldInRange(0, 0, true);
    EXPECT_EQ(FontRuns(none), "0:Arial/36b/0");
}

TEST(CTextObjFormat, ReadersReportCommonOrMixedValues)
{
    CTextObj t(u"abcdef"_qs);
    t.SetFontSizeInRange(3, 6, 20);
    EXPECT_EQ(t.GetFontSizeInRange(0, 3), 36);
    EXPECT_EQ(t.GetFontSizeInRange(3, 6), 20);
    EXPECT_EQ(t.GetFontSizeInRange(2, 4), -1);
    EXPECT_EQ(t.GetBoldInRange(0, 6), 0);
    t.m_bRenderAsHtml = true;
    t.SetBoldInRange(0, 2, true);
    EXPECT_EQ(t.GetBoldInRange(0, 6), 0);
    t.m_aFontStyles[0].m_nFontType = FontTypePixelSharp;
    t.SetFontSizeInRange(0, 3, 2000);
    t.m_bRenderAsHtml = false;
    EXPECT_EQ(t.GetFontSizeInRange(0, 1), 2000); // device text (HTML) keeps any size
    CTextObj px(u"ab"_qs);
    px.m_aFontStyles[0].m_nFontType = FontTypePixelSharp;
    px.SetFontSizeInRange(0, 2, 2000);
    EXPECT_EQ(px.GetFontSizeInRange(0, 2), 1024);
    px.SetCharacterSpacingInRange(0, 2, 1.23456);
    EXPECT_DOUBLE_EQ(px.GetCharacterSpacingInRange(0, 2), 1.23);
}

TEST(CTextObjFormat, ParagraphSettingsAndDynamicTextCollapse)
{
    CTextObj t(u"one\rtwo\rthree"_qs);
    ASSERT_EQ(t.GetParagraphCount(), 3);
    t.SetParagraphAlignment(4, 6, 2);
    EXPECT_EQ(t.m_aParagraphAlignments, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(t.GetAlignmentInRange(0, 13), -1);
    t.m_nBoxWidth = 2000; // 100 pixels
    t.SetParagraphIndent(0, 1, 500);
    EXPECT_EQ(t.m_aParagraphIndents[0], 2000);
    t.SetParagraphIndent(0, 1, -500);
    EXPECT_EQ(t.m_aParagraphIndents[0], -2000);
    t.m_aParagraphIndents[0] = 600; // 30 pixels
    t.SetRightMargin(10);
    EXPECT_EQ(t.m_nBoxWidth, 600);
    t.SetBoldInRange(0, 2, true);
    EXPECT_TRUE(t.HasMixedStyles());
    t.SetDynamic();
    EXPECT_EQ(FontRuns(t), "13:Arial/36b/0");
    EXPECT_EQ(t.m_aParagraphAlignments, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(t.m_nTextType, 1);
}

TEST(CTextObj, RemovingCharactersKeepsRunsCoveringTheText)
{
    CTextObj t(u"abcdef"_qs);
    t.SetBoldInRange(2, 4, true); // 2 plain, 2 bold, 2 plain
    t.RemoveRangeFromRuns(2, 4);
    EXPECT_EQ(FontRuns(t), "4:Arial/36/0");
}

// ---- Line breaks ----

TEST(LineBreaks, ActionsFollowThePairTable)
{
    const struct
    {
        const char* pszName;
        std::u16string text;
        std::vector<uint8_t> expected;
    } kCases[] = {
        {"letter space letter", u"a b", {4, 1, 5}},     {"CR LF stays together", u"a\r\n", {4, 4, 5}},
        {"mark after space", u"a \u0301", {4, 2, 5}},   {"mark after letter", u"a\u0301", {4, 5}},
        {"Thai run", u"\u0e01\u0e02\u0e03", {4, 4, 5}}, {"hyphen", u"a-b", {4, 0, 5}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<uint8_t> actions(c.text.size());
        FindLineBreaks(c.text.data(), actions.data(), int(c.text.size()));
        EXPECT_EQ(actions, c.expected);
    }
}

// The trees and the timeline label an unnamed text by what it shows, never as a group.
TEST(CTextObj, IsLabelledByItsNameElseByItsText)
{
    const struct
    {
        const char* pszCase;
        QString strName, strText, strLabel;
    } kCases[] = {
        {"short text", QString(), u"Hello, world"_qs, u"Hello, world"_qs},
        {"sixteen characters", QString(), u"0123456789abcdef"_qs, u"0123456789abcdef"_qs},
        {"longer text", QString(), u"0123456789abcdefg"_qs, u"0123456789abcdef..."_qs},
        {"a name wins", u"title"_qs, u"Hello"_qs, u"title"_qs},
        {"two lines make one", QString(), u"Hello, world\rVQAFPLNK"_qs, u"Hello, world VQA..."_qs},
        {"a CR LF pair is one space", QString(), u"ab\r\ncd"_qs, u"ab cd"_qs},
        {"nothing typed: its kind", QString(), QString(), u"Text"_qs},
        {"a name and nothing typed", u"title"_qs, QString(), u"title"_qs},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        CTextObj text(c.strText);
        text.SetNameRaw(c.strName);
        EXPECT_EQ(text.GetInstanceName(), c.strLabel);
        EXPECT_EQ(text.GetLibraryItemLabel(), u"Text"_qs);
    }
}
