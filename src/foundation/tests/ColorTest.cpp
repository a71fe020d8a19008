#include "foundation/Color.h"

#include <QString>

#include "FoundationTest.h"
#include "foundation/Exceptions.h"
#include "swf/model/ColorTransform.h"

using namespace bztest;

namespace
{
void ExpectSameColor(const CColor& a, const CColor& b)
{
    EXPECT_EQ(a.m_nRed, b.m_nRed);
    EXPECT_EQ(a.m_nGreen, b.m_nGreen);
    EXPECT_EQ(a.m_nBlue, b.m_nBlue);
    EXPECT_EQ(a.m_nAlpha, b.m_nAlpha);
    EXPECT_EQ(a.m_dHue, b.m_dHue);
    EXPECT_EQ(a.m_dSaturation, b.m_dSaturation);
    EXPECT_EQ(a.m_dValue, b.m_dValue);
}

struct SHsv
{
    double h, s, v;
};

SHsv Hsv(double r, double g, double b)
{
    SHsv out{};
    RgbToHsv(r, g, b, out.h, out.s, out.v);
    return out;
}
} // namespace

TEST(CColor, RgbToHsv)
{
    const struct
    {
        const char* name;
        uint8_t r, g, b;
        SHsv expected;
    } cases[] = {
        {"red", 255, 0, 0, {0, 1, 1}},
        {"blue", 0, 0, 255, {240, 1, 1}},
        {"grey", 128, 128, 128, {0, 0, 128 / 255.0}},
        {"magenta side", 255, 0, 128, {360 - 60 * 128 / 255.0, 1, 1}},
        {"green", 0, 255, 0, {120, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SHsv hsv = Hsv(c.r, c.g, c.b);
        EXPECT_NEAR(c.expected.h, hsv.h, 1e-9);
        EXPECT_NEAR(c.expected.s, hsv.s, 1e-9);
        EXPECT_NEAR(c.expected.v, hsv.v, 1e-9);
    }
}

TEST(CColor, HueSurvivesBlackAndGrey)
{
    CColor black;
    black.SetHsv(200, 0, 0);
    EXPECT_EQ(0, black.m_nRed + black.m_nGreen + black.m_nBlue);
    EXPECT_EQ(200.0, black.m_dHue);
    black.SetHsv(200, 1, 1);
    EXPECT_EQ(0, black.m_nRed);
    EXPECT_EQ(170, black.m_nGreen);
    EXPECT_EQ(255, black.m_nBlue);

    CColor grey(128, 128, 128, 255);
    grey.SetHsv(33, 0, 128 / 255.0);
    grey.SetRgb(128, 128, 128); // unchanged bytes leave the cache alone
    EXPECT_EQ(33.0, grey.m_dHue);
    grey.SetRgb(255, 0, 0);
    EXPECT_EQ(0.0, grey.m_dHue);
}

TEST(CColor, CacheSwitchedOff)
{
    CColor c(10, 20, 30, 255);
    c.m_dValue = -1.0;
    EXPECT_TRUE(c.IsHsvOff());
    c.SetRgb(200, 100, 50);
    EXPECT_EQ(-1.0, c.m_dValue);
    EXPECT_EQ(200, c.m_nRed);
}

TEST(CColor, ReferencesAndText)
{
    const CColor red(255, 0, 0, 255);
    EXPECT_EQ("FFFF0000", red.ToHexString());
    EXPECT_EQ("00000000", CColor(0, 0, 0, 0).ToHexString());
    const CColor fromRef(0x00332211u, 0x80);
    EXPECT_EQ(0x11, fromRef.m_nRed);
    EXPECT_EQ(0x33, fromRef.m_nBlue);
    EXPECT_EQ(0x00332211u, fromRef.GetColorRef());
    CColor c;
    const uint8_t bgra[] = {1, 2, 3, 4};
    c.SetFromBgra(bgra);
    EXPECT_EQ(0x04030201u, c.GetArgb());
    EXPECT_TRUE(c != CColor());
    EXPECT_TRUE(CColor(c) == c);
}

TEST(CColor, RecordRoundTrip)
{
    CColor c(12, 34, 56, 78);
    c.SetHsv(300, 0.25, 0.5);
    const Bytes bytes = StoreRecord(c);
    EXPECT_TRUE(BytesEqual(
        Join({Hex("03"), Hex("80 60 80 4E"), DoubleBytes(300), DoubleBytes(0.25), DoubleBytes(0.5)}), bytes));
    CColor loaded;
    LoadRecord(bytes, loaded);
    ExpectSameColor(c, loaded);
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));
}

TEST(CColor, ReadsOlderRecords)
{
    CColor v2;
    LoadRecord(Join({Hex("02 FF010000 02000000 03000000 80000000"), DoubleBytes(10), DoubleBytes(0.5),
                     DoubleBytes(0.75)}),
               v2);
    EXPECT_EQ(0x80FF0203u, v2.GetArgb()); // only the low byte of each integer
    EXPECT_EQ(10.0, v2.m_dHue);

    CColor v1;
    LoadRecord(Hex("01 FF000000 00000000 00000000 FF000000"), v1);
    EXPECT_EQ(0xFFFF0000u, v1.GetArgb());
    EXPECT_EQ(1.0, v1.m_dValue); // computed from the bytes

    CColor off;
    off.m_dValue = -1.0;
    LoadRecord(Hex("00 00000000 FF000000 00000000 FF000000"), off);
    EXPECT_TRUE(off.IsHsvOff());

    CColor damaged;
    LoadRecord(Join({Hex("03 FF000080"), DoubleBytes(std::nan("")), DoubleBytes(1), DoubleBytes(1)}),
               damaged);
    EXPECT_EQ(0.0, damaged.m_dHue);
    EXPECT_EQ(1.0, damaged.m_dValue);
    EXPECT_THROW(LoadRecord(Hex("04"), damaged), CUserException);
}

// ---- Colour transforms ----

TEST(CColorTransform, ApplyRoundsTowardZero)
{
    const struct
    {
        const char* name;
        int32_t m, a;
        uint8_t in, out;
    } cases[] = {
        {"identity", 256, 0, 77, 77},
        {"half of 255", 128, 0, 255, 128},
        {"half of 1", 128, 0, 1, 1},
        {"negative multiply truncates toward zero", -256, 255, 100, 156},
        {"clamped high", 512, 100, 200, 255},
        {"clamped low", 256, -300, 10, 0},
        {"huge terms do not overflow", 2147483647, 2147483647, 255, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CColorTransform t(c.m, c.m, c.m, c.m, c.a, c.a, c.a, c.a);
        CColor color(c.in, c.in, c.in, c.in);
        t.Apply(color);
        EXPECT_EQ(c.out, color.m_nRed);
        EXPECT_EQ(c.out, color.m_nAlpha);
    }
}

TEST(CColorTransform, ApplyLeavesTheCacheOfUnchangedColours)
{
    CColor grey(100, 100, 100, 255);
    grey.SetHsv(45, 0, 100 / 255.0);
    CColorTransform alphaOnly;
    alphaOnly.m_nAlphaMul = 128;
    alphaOnly.Apply(grey);
    EXPECT_EQ(128, grey.m_nAlpha);
    EXPECT_EQ(45.0, grey.m_dHue);
}

TEST(CColorTransform, Concatenation)
{
    const CColorTransform t(0, 100, 256, 300, 10, 20, 30, 40);
    CColorTransform left;
    left.Concatenate(t);
    EXPECT_TRUE(left == t);
    EXPECT_TRUE(t * CColorTransform() == t);
    const CColorTransform negative(-256, 256, 256, 256, 0, 0, 0, 0);
    const CColorTransform product = negative * negative;
    EXPECT_EQ(256, product.m_nAlphaMul);
    // (-65536 + 128) / 256 = -255.5, truncated toward zero, in either order.
    EXPECT_EQ(-255, (negative * CColorTransform()).m_nAlphaMul);
    EXPECT_EQ(-255, (CColorTransform() * negative).m_nAlphaMul);
    const CColorTransform a(128, 128, 128, 128, 10, 10, 10, 10);
    const CColorTransform b(256, 512, 256, 256, 5, 0, 0, 0);
    const CColorTransform ab = a * b;
    EXPECT_EQ(128, ab.m_nAlphaMul);
    EXPECT_EQ(15, ab.m_nAlphaAdd);
    EXPECT_EQ(256, ab.m_nRedMul);
    EXPECT_EQ(20, ab.m_nRedAdd);
}

TEST(CColorTransform, IdentityZeroAndTint)
{
    CColorTransform t;
    EXPECT_TRUE(t.IsIdentity());
    t.SetTint(CColor(10, 20, 30, 40));
    CColor c(200, 200, 200, 200);
    t.Apply(c);
    EXPECT_EQ(0x280A141Eu, c.GetArgb());
    t.SetZero();
    t.Apply(c);
    EXPECT_EQ(0u, c.GetArgb());
    t.SetIdentity();
    EXPECT_TRUE(t.IsIdentity());
}

TEST(CColorTransform, Interpolation)
{
    SColorTransformInterpolation r;
    r.m_start.SetZero();
    r.m_end = CColorTransform(256, 256, 256, 256, 100, 100, 100, 100);
    r.m_dCount = 1;
    r.m_dFrame = 0;
    EXPECT_TRUE(InterpolateColorTransform(r) == r.m_end);
    r.m_bReverse = true;
    EXPECT_TRUE(InterpolateColorTransform(r) == r.m_start);

    r.m_bReverse = false;
    r.m_dCount = 4;
    r.m_dFrame = 1; // linear progress 2/4
    const CColorTransform half = InterpolateColorTransform(r);
    EXPECT_EQ(128, half.m_nRedMul);
    EXPECT_EQ(50, half.m_nAlphaAdd);
    r.m_dAlphaEasing = 2; // ease in on alpha only: 0.5^2
    r.m_bAlphaEaseIn = true;
    const CColorTransform eased = InterpolateColorTransform(r);
    EXPECT_EQ(64, eased.m_nAlphaMul);
    EXPECT_EQ(25, eased.m_nAlphaAdd);
    EXPECT_EQ(128, eased.m_nGreenMul);
    r.m_bReverse = true;
    EXPECT_EQ(128, InterpolateColorTransform(r).m_nRedMul);
    EXPECT_EQ(3, InterpolateEased(0, 10, 0, 4, false, false, 0, false, false)); // 2.5 rounds up
    EXPECT_EQ(8, InterpolateEased(0, 10, 0, 4, true, false, 0, false, false));  // 10 - 2.5 = 7.5
}

TEST(CColorTransform, RecordRoundTrip)
{
    const CColorTransform t(1, 2, 3, 4, -5, -6, -7, -8);
    CColorTransform copy(t);
    const Bytes bytes = StoreRecord(copy);
    EXPECT_TRUE(
        BytesEqual(Hex("01 01000000 FBFFFFFF 02000000 FAFFFFFF 03000000 F9FFFFFF 04000000 F8FFFFFF"), bytes));
    CColorTransform loaded;
    LoadRecord(bytes, loaded);
    EXPECT_TRUE(loaded == t);
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));
    EXPECT_THROW(LoadRecord(Hex("02"), loaded), CUserException);
}
