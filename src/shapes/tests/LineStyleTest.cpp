#include "shapes/LineStyle.h"

#include "foundation/Exceptions.h"
#include "foundation/Matrix3.h"
#include "foundation/tests/FoundationTest.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/Character.h"
#include "swf/model/RGBA.h"
#include "swf/reader/SwfArchive.h"
#include "swf/tests/SwfTestUtil.h"

using namespace bztest;

namespace
{
// A shape layer that divides line widths and counts width changes.
class CTestLayer : public CChild, public ILineStyleHost
{
public:
    explicit CTestLayer(CChild* pParent, int nDivisor = 1)
        : CChild(pParent)
        , m_nDivisor(nDivisor)
    {
    }
    int GetLineWidthDivisor() const override { return m_nDivisor; }
    void OnLineWidthChanged() override { ++m_nChanges; }
    int m_nDivisor;
    int m_nChanges = 0;
};

Bytes WriteStyle(CLineStyle& style)
{
    CSwf swf;
    style.WriteToSwf(swf);
    return swftest::Written(swf);
}

Bytes WriteArray(CLineStyleArray& a, bool bCompacted = false)
{
    CSwf swf;
    if (bCompacted)
    {
        a.WriteCompactedToSwf(swf);
    }
    else
    {
        a.WriteToSwf(swf);
    }
    return swftest::Written(swf);
}

void ExpectSameStyle(const CLineStyle& a, const CLineStyle& b)
{
    EXPECT_EQ(a.m_nWidth, b.m_nWidth);
    ASSERT_EQ(a.m_pColor == nullptr, b.m_pColor == nullptr);
    if (a.m_pColor)
    {
        EXPECT_TRUE(a.m_pColor->m_color == b.m_pColor->m_color);
        EXPECT_EQ(&b, b.m_pColor->GetParent());
    }
    EXPECT_EQ(a.m_nStartCap, b.m_nStartCap);
    EXPECT_EQ(a.m_nJoin, b.m_nJoin);
    EXPECT_EQ(a.m_bNoHScale, b.m_bNoHScale);
    EXPECT_EQ(a.m_bNoVScale, b.m_bNoVScale);
    EXPECT_EQ(a.m_bPixelHinting, b.m_bPixelHinting);
    EXPECT_EQ(a.m_bNoClose, b.m_bNoClose);
    EXPECT_EQ(a.m_nEndCap, b.m_nEndCap);
    EXPECT_EQ(a.m_nMiterLimit, b.m_nMiterLimit);
    EXPECT_EQ(a.m_aDashPattern, b.m_aDashPattern);
}

CLineStyle* MakeStyle(uint32_t nArgb, uint16_t nWidth)
{
    return new CLineStyle(nullptr, nArgb, nWidth);
}
} // namespace

// ---- SWF output ----

TEST(CLineStyle, WritesLineStyle2UnderDefineShape4)
{
    CCharacter shape4(83);
    CLineStyle style(nullptr, 0x80102030u, 40);
    style.SetParent(&shape4);
    style.m_nStartCap = 1;
    style.m_nEndCap = 2;
    style.m_bNoClose = 1;
    style.m_nMiterLimit = 0x0300;
    // Round join: no miter limit follows the option bits.
    EXPECT_TRUE(BytesEqual(Hex("2800 4006 10203080"), WriteStyle(style)));
    style.m_nJoin = CLineStyle::JOIN_MITER;
    style.m_bPixelHinting = 1;
    EXPECT_TRUE(BytesEqual(Hex("2800 6106 0003 10203080"), WriteStyle(style)));
}

TEST(CLineStyle, WritesLineStyleUnderOlderShapes)
{
    CCharacter shape(2);
    CCharacter shape3(32);
    CLineStyle style(nullptr, 0x80102030u, 20);
    style.SetParent(&shape);
    EXPECT_TRUE(BytesEqual(Hex("1400 102030"), WriteStyle(style)));
    style.SetParent(&shape3);
    EXPECT_TRUE(BytesEqual(Hex("1400 10203080"), WriteStyle(style)));
    CLineStyle bare;
    bare.SetParent(&shape);
    EXPECT_TRUE(BytesEqual(Hex("0000 000000"), WriteStyle(bare)));
    bare.SetParent(&shape3);
    EXPECT_TRUE(BytesEqual(Hex("0000 00000000"), WriteStyle(bare)));
}

TEST(CLineStyle, LineStyle2AlwaysCarriesOneColourOrFill)
{
    CCharacter shape4(83);
    CLineStyle bare;
    bare.SetParent(&shape4);
    EXPECT_TRUE(BytesEqual(Hex("0000 0000 00000000"), WriteStyle(bare)));
    CLineStyle filled(nullptr, 0xFF112233u, 20);
    filled.SetParent(&shape4);
    auto* pFill = new CFillSolid(); // no colour of its own: opaque black
    pFill->SetParent(&filled);
    filled.m_pFill = pFill;
    // The has-fill bit, then the fill record alone: its type byte and an RGBA colour inside DefineShape4.
    EXPECT_TRUE(BytesEqual(Hex("1400 0800 00 000000FF"), WriteStyle(filled)));
}

TEST(CLineStyle, WidthDividedByTheShapeDivisor)
{
    CCharacter shape(2);
    CTestLayer layer(&shape, 4);
    CLineStyle style(nullptr, 0xFF000000u, 30);
    style.SetParent(&layer);
    EXPECT_EQ(8, style.GetSwfWidth()); // 7.5 rounds up
    EXPECT_TRUE(BytesEqual(Hex("0800 000000"), WriteStyle(style)));
    style.SetWidth(40);
    EXPECT_EQ(1, layer.m_nChanges);
    EXPECT_EQ(10, style.GetSwfWidth());
}

// ---- SWF input ----

TEST(CLineStyle, ReadsLineStylesKeepingWidthAndColour)
{
    struct
    {
        const char* name;
        uint16_t nCode;
        const char* bytes;
        uint32_t nArgb;
        bool bOk;
    } cases[] = {
        {"LINESTYLE", 2, "1400 102030", 0xFF102030u, true},
        {"LINESTYLE with alpha", 32, "1400 10203080", 0x80102030u, true},
        {"LINESTYLE2 fill dropped", 83, "1400 0800 00 AABBCCDD", 0xFF000000u, true},
        {"LINESTYLE2 gradient fill dropped", 83, "1400 0800 10 00 02 00 11223344 FF 55667788", 0xFF000000u,
         true},
        {"short colour", 2, "1400 1020", 0xFF102000u, false},
        {"short fill", 83, "1400 0800 10", 0xFF000000u, false},
        {"unknown fill type", 83, "1400 0800 77", 0xFF000000u, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCharacter shape(c.nCode);
        CLineStyle style;
        style.SetParent(&shape);
        style.m_nJoin = 2;
        const Bytes bytes = Hex(c.bytes);
        CSwfArchive ar(bytes.data(), bytes.size());
        EXPECT_EQ(c.bOk, style.ReadFromSwf(ar));
        EXPECT_EQ(20, style.m_nWidth);
        EXPECT_EQ(0, style.m_nJoin);
        EXPECT_EQ(0, style.m_nStartCap + style.m_nEndCap + style.m_bPixelHinting + style.m_bNoClose);
        EXPECT_EQ(nullptr, style.m_pFill);
        ASSERT_NE(nullptr, style.m_pColor);
        if (c.bOk)
        {
            EXPECT_EQ(c.nArgb, style.m_pColor->m_color.GetArgb());
            EXPECT_EQ(0u, ar.GetRemaining());
        }
    }
}

TEST(CLineStyle, LineStyle2KeepsCapsJoinsAndFlagsThroughAReadAndAWrite)
{
    // Options byte 1: start cap (2 bits), join (2), has fill, no-h-scale, no-v-scale, pixel hinting;
    // byte 2: 5 reserved bits, no-close, end cap (2). A miter join brings its 8.8 limit.
    struct
    {
        const char* name;
        const char* bytes;
        uint8_t nStartCap, nJoin, nEndCap;
        uint16_t nMiter;
        uint8_t aFlags[4];   // no-h-scale, no-v-scale, pixel hinting, no-close
        const char* written; // nullptr: the bytes read
    } cases[] = {
        {"round caps and join", "1400 0000 10203080", 0, 0, 0, 0, {0, 0, 0, 0}, nullptr},
        {"no caps, bevel join", "1400 5001 10203080", 1, 1, 1, 0, {0, 0, 0, 0}, nullptr},
        {"square caps, miter 2.5", "1400 A002 8002 10203080", 2, 2, 2, 0x0280, {0, 0, 0, 0}, nullptr},
        {"miter limit 1", "1400 2000 0001 10203080", 0, 2, 0, 0x0100, {0, 0, 0, 0}, nullptr},
        {"mixed caps and every flag", "1400 8705 10203080", 2, 0, 1, 0, {1, 1, 1, 1}, nullptr},
        {"round start, square end", "1400 0002 10203080", 0, 0, 2, 0, {0, 0, 0, 0}, nullptr},
        {"miter with a dropped fill",
         "1400 2800 0004 00 AABBCCDD",
         0,
         2,
         0,
         0x0400,
         {0, 0, 0, 0},
         "1400 2000 0004 000000FF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCharacter shape(83);
        CLineStyle style;
        style.SetParent(&shape);
        const Bytes bytes = Hex(c.bytes);
        CSwfArchive ar(bytes.data(), bytes.size());
        ASSERT_TRUE(style.ReadFromSwf(ar));
        EXPECT_EQ(0u, ar.GetRemaining());
        EXPECT_EQ(c.nStartCap, style.m_nStartCap);
        EXPECT_EQ(c.nJoin, style.m_nJoin);
        EXPECT_EQ(c.nEndCap, style.m_nEndCap);
        EXPECT_EQ(c.nMiter, style.m_nMiterLimit);
        EXPECT_EQ(c.aFlags[0], style.m_bNoHScale);
        EXPECT_EQ(c.aFlags[1], style.m_bNoVScale);
        EXPECT_EQ(c.aFlags[2], style.m_bPixelHinting);
        EXPECT_EQ(c.aFlags[3], style.m_bNoClose);
        EXPECT_TRUE(BytesEqual(Hex(c.written ? c.written : c.bytes), WriteStyle(style)));
    }
    // A miter limit cut short is an error.
    CCharacter shape(83);
    CLineStyle style;
    style.SetParent(&shape);
    const Bytes bytes = Hex("1400 2000 80");
    CSwfArchive ar(bytes.data(), bytes.size());
    EXPECT_FALSE(style.ReadFromSwf(ar));
}

// ---- Dash patterns, copies and equality ----

TEST(CLineStyle, DashPatternText)
{
    const struct
    {
        const char* text;
        std::vector<uint32_t> pattern;
        const char* back;
    } cases[] = {
        {"..--", {2, 2}, "--.."},  {"-- -", {2, 1, 1}, "--.-"}, {"", {}, ""},
        {"-x-", {1, 1, 1}, "-.-"}, {"---", {3}, "---"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CLineStyle style;
        style.SetDashPatternText(c.text);
        EXPECT_EQ(c.pattern, style.m_aDashPattern);
        EXPECT_EQ(QString(c.back), style.GetDashPatternText());
    }
    CLineStyle zero;
    zero.m_aDashPattern = {0, 2};
    EXPECT_EQ("-..", zero.GetDashPatternText());
}

TEST(CLineStyle, CopyAndEquality)
{
    CLineStyle a(nullptr, 0xFF010203u, 20);
    a.m_nJoin = 2;
    a.m_nMiterLimit = 0x200;
    a.m_aDashPattern = {4, 2};
    CLineStyle b;
    EXPECT_FALSE(a.IsEqual(&b));
    b.CopyFrom(&a);
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_NE(a.m_pColor, b.m_pColor);
    EXPECT_EQ(&b, b.m_pColor->GetParent());
    b.m_aDashPattern.push_back(1);
    EXPECT_FALSE(a.IsEqual(&b));
    CLineStyle noColour;
    CLineStyle keeps(nullptr, 0xFF0000FFu, 1);
    keeps.CopyFrom(&noColour); // the other has no colour: this one keeps its own
    ASSERT_NE(nullptr, keeps.m_pColor);
    EXPECT_EQ(0xFF0000FFu, keeps.m_pColor->m_color.GetArgb());
    std::unique_ptr<CChild> pClone(a.Clone(nullptr));
    EXPECT_TRUE(a.IsEqual(pClone.get()));
}

// ---- Records ----

TEST(CLineStyle, RecordRoundTrip)
{
    CLineStyle style(nullptr, 0x80FF0000u, 60);
    style.m_nStartCap = 1;
    style.m_nJoin = 2;
    style.m_bNoHScale = 1;
    style.m_nEndCap = 2;
    style.m_nMiterLimit = 0x0280;
    style.m_aDashPattern = {5, 3};
    const Bytes bytes = StoreRecord(style);
    CLineStyle loaded;
    LoadRecord(bytes, loaded);
    ExpectSameStyle(style, loaded);
    EXPECT_TRUE(loaded.IsEqual(&style));
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));
    // The colour travels as an object: a new-class record naming CRGBA after the schema byte.
    EXPECT_TRUE(BytesEqual(Hex("02 04 FFFF 0200 0500"), Bytes(bytes.begin(), bytes.begin() + 8)));
}

TEST(CLineStyle, ReadsOlderRecords)
{
    const Bytes colour = Join({Hex("02 02 03 FF000080"), DoubleBytes(0), DoubleBytes(1), DoubleBytes(1)});
    CLineStyle v3;
    v3.m_aDashPattern = {9};
    LoadRecord(Join({Hex("02 03"), colour, Hex("2800 0200 0600 0000 0200 0000")}), v3);
    ASSERT_NE(nullptr, v3.m_pColor);
    EXPECT_EQ(0x80FF0000u, v3.m_pColor->m_color.GetArgb());
    EXPECT_EQ(&v3, v3.m_pColor->GetParent());
    EXPECT_EQ(40, v3.m_nWidth);
    EXPECT_EQ((std::vector<uint32_t>{6, 2}), v3.m_aDashPattern);
    EXPECT_EQ(0, v3.m_nJoin + v3.m_nStartCap + v3.m_nMiterLimit);

    CLineStyle v1;
    v1.m_aDashPattern = {9};
    LoadRecord(Join({Hex("02 01"), colour, Hex("2800")}), v1);
    EXPECT_TRUE(v1.m_aDashPattern.empty()); // cleared on load; version 1 stores none
    EXPECT_EQ(40, v1.m_nWidth);
}

TEST(CLineStyleArray, WritesCountsByShapeTag)
{
    const struct
    {
        uint16_t nCode;
        int nStyles;
        const char* header;
        int nWritten;
    } cases[] = {
        {2, 300, "FF", 255}, {22, 300, "FF 2C01", 300}, {2, 254, "FE", 254}, {22, 255, "FF FF00", 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nCode << " " << c.nStyles);
        CCharacter shape(c.nCode);
        CLineStyleArray a;
        a.SetParent(&shape);
        for (int i = 0; i < c.nStyles; ++i)
        {
            a.AddStyle(MakeStyle(0xFF000000u, uint16_t(i)), true);
        }
        const Bytes bytes = WriteArray(a);
        const Bytes header = Hex(c.header);
        EXPECT_TRUE(BytesEqual(header, Bytes(bytes.begin(), bytes.begin() + header.size())));
        EXPECT_EQ(header.size() + 5u * c.nWritten, bytes.size());
        CSwfArchive ar(bytes.data(), bytes.size());
        CLineStyleArray read;
        read.SetParent(&shape);
        ASSERT_TRUE(read.ReadFromSwf(ar));
        EXPECT_EQ(c.nWritten, read.GetCount());
        EXPECT_EQ(c.nWritten - 1, read.GetAt(c.nWritten - 1)->m_nWidth);
    }
}

TEST(CLineStyleArray, AddStyleReusesEqualStyles)
{
    CLineStyleArray a;
    EXPECT_EQ(0, a.AddStyle(nullptr, false));
    EXPECT_EQ(1, a.AddNewStyle(nullptr, 0xFF000000u, 20));
    EXPECT_EQ(2, a.AddNewStyle(nullptr, 0xFFFF0000u, 20));
    EXPECT_EQ(2, a.AddStyle(MakeStyle(0xFFFF0000u, 20), false));
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(3, a.AddStyle(MakeStyle(0xFFFF0000u, 20), true));
    EXPECT_EQ(&a, a.GetAt(2)->GetParent());
    EXPECT_FALSE(a.HasTranslucentStyle());
    a.AddNewStyle(nullptr, 0x80FF0000u, 20);
    EXPECT_TRUE(a.HasTranslucentStyle());

    CLineStyleArray b;
    EXPECT_EQ(1, b.TakeStyleFrom(a, 1, false));
    EXPECT_EQ(nullptr, a.GetAt(1));
    EXPECT_EQ(4, a.GetCount());
    EXPECT_EQ(&b, b.GetAt(0)->GetParent());
    EXPECT_EQ(0, b.TakeStyleFrom(a, 1, false)); // nothing left there
}

TEST(CLineStyleArray, ScaleCopyAndEquality)
{
    CLineStyleArray a;
    a.AddNewStyle(nullptr, 0xFF000000u, 20);
    a.AddNewStyle(nullptr, 0xFF00FF00u, 15);
    CLineStyleArray copy;
    copy.CopyFrom(&a);
    EXPECT_TRUE(copy.IsEqual(&a));
    EXPECT_EQ(&copy, copy.GetAt(1)->GetParent());
    CMatrix3 m;
    m.SetScales(2, 2);
    copy.ScaleWidths(m);
    EXPECT_EQ(40, copy.GetAt(0)->m_nWidth);
    EXPECT_EQ(30, copy.GetAt(1)->m_nWidth);
    EXPECT_FALSE(copy.IsEqual(&a));
    copy.ScaleWidths(CMatrix3());
    EXPECT_EQ(40, copy.GetAt(0)->m_nWidth);
}

TEST(CLineStyleArray, CompactsEqualStylesForThePreview)
{
    CCharacter shape(22);
    CLineStyleArray a;
    a.SetParent(&shape);
    a.AddStyle(MakeStyle(0xFF102030u, 20), true);
    a.AddStyle(MakeStyle(0xFF405060u, 20), true);
    a.AddStyle(MakeStyle(0xFF102030u, 20), true);
    a.AddStyle(MakeStyle(0xFF1020FFu, 20), true); // differs only in blue: shares the first output style
    a.BuildOutputMap();
    EXPECT_EQ(2, a.GetOutputCount());
    EXPECT_EQ(0, a.GetOutputIndex(0));
    EXPECT_EQ(1, a.GetOutputIndex(1));
    EXPECT_EQ(2, a.GetOutputIndex(2));
    EXPECT_EQ(1, a.GetOutputIndex(3));
    EXPECT_EQ(1, a.GetOutputIndex(4));
    EXPECT_TRUE(BytesEqual(Hex("02 1400 102030 1400 405060"), WriteArray(a, true)));
    // Under DefineShape4 lines that differ in caps, join or miter limit are drawn differently: they
    // keep their own output styles, while styles equal in all of them still share one.
    CCharacter shape4(83);
    CLineStyleArray b;
    b.SetParent(&shape4);
    const struct
    {
        uint8_t nCap, nJoin;
        uint16_t nMiter;
        int nOutput;
    } styles[] = {{0, 0, 0, 1},      {1, 1, 0, 2}, {2, 2, 0x0400, 3},
                  {2, 2, 0x0180, 4}, {1, 1, 0, 2}, {0, 0, 0, 1}};
    for (const auto& c : styles)
    {
        CLineStyle* p = MakeStyle(0xFF102030u, 20);
        p->m_nStartCap = p->m_nEndCap = c.nCap;
        p->m_nJoin = c.nJoin;
        p->m_nMiterLimit = c.nMiter;
        b.AddStyle(p, true);
    }
    b.BuildOutputMap();
    EXPECT_EQ(4, b.GetOutputCount());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(styles[i].nOutput, b.GetOutputIndex(i + 1)) << i;
    }
    CLineStyleArray single;
    single.AddNewStyle(nullptr, 0xFF000000u, 1);
    single.BuildOutputMap();
    EXPECT_EQ(1, single.GetOutputCount());
}

TEST(CLineStyleArray, StylesFromPens)
{
    CLineStyleArray a;
    CLineStyleArray::SPen nullPen;
    nullPen.nStyle = 5;
    EXPECT_EQ(0, a.AddStyleFromPen(nullptr, nullPen, 0, {1, 1}));

    CLineStyleArray::SPen dash;
    dash.nStyle = 1;
    dash.nWidth = 3;
    dash.nColorRef = 0x00332211;
    EXPECT_EQ(1, a.AddStyleFromPen(nullptr, dash, 2.0, {10, 10})); // 3 logical = 6 device, x10 = 60 twips
    const CLineStyle* p = a.GetAt(0);
    EXPECT_EQ(60, p->m_nWidth);
    EXPECT_EQ(0xFF112233u, p->m_pColor->m_color.GetArgb());
    EXPECT_EQ((std::vector<uint32_t>{18, 6}), p->m_aDashPattern);

    CLineStyleArray::SPen hairline;
    hairline.nWidth = 0;
    a.AddStyleFromPen(nullptr, hairline, 0, {1, 1});
    EXPECT_EQ(0, a.GetAt(1)->m_nWidth);

    CLineStyleArray::SPen geometric;
    geometric.bExtended = true;
    geometric.nStyle = 0x10000 | 3; // geometric dash-dot
    geometric.nWidth = 60;
    a.AddStyleFromPen(nullptr, geometric, 0, {1, 1});
    EXPECT_EQ((std::vector<uint32_t>{6, 6, 1, 5}), a.GetAt(2)->m_aDashPattern);

    CLineStyleArray::SPen cosmetic = geometric;
    cosmetic.nStyle = 1;
    a.AddStyleFromPen(nullptr, cosmetic, 0, {1, 1});
    EXPECT_EQ(0, a.GetAt(3)->m_nWidth);
    EXPECT_EQ((std::vector<uint32_t>{18, 3}), a.GetAt(3)->m_aDashPattern);

    CLineStyleArray::SPen user = geometric;
    user.nStyle = 0x10000 | 7;
    user.aUserStyle = {100, 10};
    a.AddStyleFromPen(nullptr, user, 0, {1, 1});
    EXPECT_EQ((std::vector<uint32_t>{5, 1}), a.GetAt(4)->m_aDashPattern);
}

TEST(CLineStyleArray, RecordRoundTripWithBackReferences)
{
    CLineStyleArray a;
    a.AddNewStyle(nullptr, 0xFF000000u, 20);
    a.AddNewStyle(nullptr, 0x80FFFFFFu, 40);
    CRGBA after(1, 2, 3, 4);
    // The array, then a second reference to it and a later object: indexes stay in step although the
    // records map themselves.
    const Bytes bytes = StoreWith(
        [&](CArchive& ar)
        {
            ar.WriteObject(&a);
            ar.WriteObject(&a);
            ar.WriteObject(&after);
            ar.WriteObject(&after);
        });
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 std::unique_ptr<CLineStyleArray> pLoaded(ar.ReadObjectOf<CLineStyleArray>());
                 EXPECT_EQ(pLoaded.get(), ar.ReadObjectOf<CLineStyleArray>());
                 std::unique_ptr<CRGBA> pAfter(ar.ReadObjectOf<CRGBA>());
                 EXPECT_EQ(pAfter.get(), ar.ReadObjectOf<CRGBA>());
                 ASSERT_EQ(2, pLoaded->GetCount());
                 EXPECT_TRUE(pLoaded->IsEqual(&a));
                 EXPECT_EQ(pLoaded.get(), pLoaded->GetAt(1)->GetParent());
                 EXPECT_TRUE(pAfter->IsEqual(&after));
             });
    CLineStyleArray loaded;
    LoadRecord(StoreRecord(a), loaded);
    EXPECT_TRUE(BytesEqual(StoreRecord(a), StoreRecord(loaded)));
}

TEST(CLineStyleArray, RefusesAStyleOwnedTwice)
{
    CLineStyleArray a;
    a.AddNewStyle(nullptr, 0xFF000000u, 20);
    // The array maps itself as object 1; the style's class record is 2 and the style object 3. A count
    // of 2 followed by a back-reference to object 3 names the style a second time.
    Bytes twice = StoreRecord(a);
    ASSERT_EQ(0x01, twice[2]);
    twice[2] = 2;
    const Bytes ref = Hex("0300");
    twice.insert(twice.end(), ref.begin(), ref.end());
    CLineStyleArray loaded;
    try
    {
        LoadRecord(twice, loaded);
        ADD_FAILURE() << "loaded a style owned twice";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_TRUE(QString(e.what()).contains("owned twice")) << e.what();
    }
}
