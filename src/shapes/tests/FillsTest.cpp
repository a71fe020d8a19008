#include <memory>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/Matrix.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;
using namespace bztest_shapes;

namespace
{
// A shape of the given tag code with one layer, for the tag-dependent colour and count rules.
struct SShapeWithLayer
{
    CShapeCore shape;
    CShapeWithStyle* pLayer;
    explicit SShapeWithLayer(uint16_t nCode)
        : shape(nCode)
        , pLayer(new CShapeWithStyle)
    {
        shape.AddShapeWithStyle(pLayer);
    }
};

QImage TestImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            image.setPixel(x, y, qRgba(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 0, 255));
        }
    }
    return image;
}
} // namespace

// ---- Copy and comparison of the three fill kinds ----

// A copy of a solid, gradient or bitmap fill holds its own copy of the data, compares equal both ways,
// and stops comparing equal when its matrix or data changes; a fill of another kind copies nothing.
TEST(CFillStyle, CopiesOwnTheirDataAndCompareEqual)
{
    const CColor aColors[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 128)};
    const uint8_t aRatios[2] = {0, 255};
    const CMatrix3 matrix(2, 0, 0, 0, 3, 0, 40, 60, 1);
    auto* pBits = new CBitsJPEG;
    pBits->SetImage(TestImage(6, 4));
    CFillBitmap bitmap(nullptr, true, pBits, matrix);
    delete pBits;
    CFillGrad gradient(nullptr, true, aColors, aRatios, 2, matrix);
    CFillSolid solid(nullptr, CColor(10, 20, 30, 255));
    CFillStyle* const fills[] = {&solid, &gradient, &bitmap};
    for (CFillStyle* pFill : fills)
    {
        SCOPED_TRACE(pFill->GetRuntimeClass()->m_lpszClassName);
        std::unique_ptr<CFillStyle> pCopy(static_cast<CFillStyle*>(pFill->Clone(nullptr)));
        ASSERT_NE(nullptr, pCopy);
        EXPECT_TRUE(pCopy->IsEqual(pFill));
        EXPECT_TRUE(pFill->IsEqual(pCopy.get()));
        EXPECT_EQ(pFill->GetSwfType(), pCopy->GetSwfType());
        for (const CFillStyle* pOther : fills)
        {
            if (pOther != pFill)
            {
                pCopy->CopyFrom(pOther);
                EXPECT_TRUE(pCopy->IsEqual(pFill)) << "a fill of another kind was copied";
                EXPECT_FALSE(pCopy->IsEqual(pOther));
            }
        }
        if (pFill->GetMatrix())
        {
            pCopy->SetMatrix(CMatrix3());
            EXPECT_FALSE(pCopy->IsEqual(pFill));
        }
    }
    // The data are the copy's own: changing them leaves the original as it was.
    CFillSolid solidCopy;
    solidCopy.CopyFrom(&solid);
    EXPECT_NE(solidCopy.GetColorHandle(), solid.GetColorHandle());
    solidCopy.GetColorHandle()->m_color = CColor(1, 2, 3, 255);
    EXPECT_FALSE(solidCopy.IsEqual(&solid));
    EXPECT_EQ(CColor(10, 20, 30, 255), solid.GetColor());
    CFillGrad gradientCopy;
    gradientCopy.CopyFrom(&gradient);
    EXPECT_NE(gradientCopy.GetGradientHandle(), gradient.GetGradientHandle());
    EXPECT_TRUE(gradientCopy.IsEqual(&gradient));
}

// ---- Solid colours ----

TEST(CSolidColor, DefaultsSwatchAndBackgroundTag)
{
    CSolidColor black;
    EXPECT_EQ(black.m_color, CColor(0, 0, 0, 255));
    EXPECT_TRUE(black.IsEqual(&black));
    CSetBackgroundColor background;
    EXPECT_EQ(background.m_color, CColor(255, 255, 255, 255));
    // The swatch of translucent red over light grey.
    QImage image(8, 8, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        CSolidColor(CColor(255, 0, 0, 128)).DrawSwatch(painter, QRect(0, 0, 8, 8));
    }
    EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(224, 96, 96));
    // SetBackgroundColor reads and writes three bytes.
    const Bytes body = Hex("0A 14 1E");
    CSwfArchive ar(body.data(), body.size());
    ASSERT_TRUE(background.ReadFromSwf(ar));
    EXPECT_EQ(background.m_color, CColor(10, 20, 30, 255));
    CSwf swf;
    background.WriteToSwf(swf);
    EXPECT_TRUE(BytesEqual(Hex("43 02 0A 14 1E"), Written(swf)));
}

// ---- Fill lists ----

TEST(CFillStyleArray, AddStyleReusesEqualFills)
{
    CFillStyleArray fills;
    EXPECT_EQ(fills.AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 255)), false), 1);
    EXPECT_EQ(fills.AddStyle(new CFillSolid(nullptr, CColor(9, 9, 9, 255)), false), 2);
    EXPECT_EQ(fills.AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 255)), false), 1);
    EXPECT_EQ(fills.GetCount(), 2);
    EXPECT_EQ(fills.AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 255)), true), 3);
    EXPECT_EQ(fills.AddStyle(nullptr, false), 0);
}

TEST(CFillStyleArray, ExtendedCountsByTag)
{
    struct SCase
    {
        const char* name;
        uint16_t nCode;
        int nFills;
        Bytes prefix;
        int nWritten;
    };
    const SCase cases[] = {{"DefineShape2, 255", 22, 255, Hex("FF FF 00"), 255},
                           {"DefineShape, 255", 2, 255, Hex("FF"), 255},
                           {"DefineShape, 300", 2, 300, Hex("FF"), 255},
                           {"DefineShape3, 300", 32, 300, Hex("FF 2C 01"), 300}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SShapeWithLayer s(c.nCode);
        for (int i = 0; i < c.nFills; ++i)
        {
            s.pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(uint8_t(i), 0, 0, 255)), true);
        }
        CSwf swf;
        s.pLayer->GetFills().WriteToSwf(swf);
        const Bytes bytes = Written(swf);
        const size_t nColour = c.nCode == 32 ? 4 : 3;
        ASSERT_EQ(bytes.size(), c.prefix.size() + size_t(c.nWritten) * (1 + nColour));
        EXPECT_TRUE(BytesEqual(c.prefix, Bytes(bytes.begin(), bytes.begin() + long(c.prefix.size()))));
    }
}

TEST(CFillSolid, ColourBytesFollowTheTag)
{
    for (const uint16_t nCode : {uint16_t(2), uint16_t(32)})
    {
        SCOPED_TRACE(nCode);
        SShapeWithLayer s(nCode);
        s.pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(255, 0, 0, 128)), true);
        CSwf swf;
        s.pLayer->GetFills().GetAt(0)->WriteToSwf(swf);
        EXPECT_TRUE(BytesEqual(nCode == 32 ? Hex("00 FF 00 00 80") : Hex("00 FF 00 00"), Written(swf)));
    }
}

TEST(CFillStyle, FactoryKnowsTheFillTypes)
{
    struct SCase
    {
        const char* name;
        Bytes body;
        bool bOk;
        bool bSolid;
    };
    const SCase cases[] = {{"type 1 is solid", Hex("01 10 20 30"), true, true},
                           {"type 3 is solid", Hex("03 10 20 30"), true, true},
                           {"type 0x11 fails", Hex("11 00 00"), false, false},
                           {"short solid", Hex("00 10"), false, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SShapeWithLayer s(2);
        CSwfArchive ar(c.body.data(), c.body.size());
        std::unique_ptr<CFillStyle> p(CFillStyle::CreateFromSwf(ar, &s.pLayer->GetFills()));
        EXPECT_EQ(p != nullptr, c.bOk);
        if (p)
        {
            EXPECT_EQ(p->IsSolid(), c.bSolid);
            EXPECT_EQ(static_cast<CFillSolid*>(p.get())->GetColor(), CColor(0x10, 0x20, 0x30, 255));
        }
    }
}

TEST(CFillStyleArray, MovieFileRoundTrip)
{
    CFillStyleArray fills;
    fills.AddStyle(new CFillSolid(nullptr, CColor(1, 2, 3, 4)), true);
    const CColor colors[3] = {CColor(255, 0, 0, 255), CColor(0, 255, 0, 128), CColor(0, 0, 255, 255)};
    const uint8_t ratios[3] = {0, 100, 255};
    CMatrix3 m(0.5, 0.1, 0, -0.1, 0.5, 0, 100, 200, 1);
    fills.AddStyle(new CFillGrad(nullptr, true, colors, ratios, 3, m), true);
    auto* pBitmap = new CBitsJPEG;
    pBitmap->SetImage(TestImage(4, 3));
    pBitmap->SetTiled(true);
    pBitmap->SetSmoothed(true);
    fills.AddStyle(new CFillBitmap(nullptr, true, pBitmap, m), true);
    delete pBitmap;
    const Bytes bytes = StoreObject(&fills);
    const std::unique_ptr<CFillStyleArray> back = LoadObject<CFillStyleArray>(bytes);
    ASSERT_EQ(back->GetCount(), 3);
    EXPECT_TRUE(back->IsEqual(&fills));
    EXPECT_TRUE(static_cast<CFillGrad*>(back->GetAt(1))->IsRadialGradient());
    const CFillBitmap::Handle h = static_cast<CFillBitmap*>(back->GetAt(2))->GetBitmapHandle();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GetFillStyleType(), 0x40);
    EXPECT_EQ(h->GetImage(), TestImage(4, 3));
    EXPECT_TRUE(BytesEqual(bytes, StoreObject(back.get())));
}

// ---- Gradients ----

TEST(CGradient, StopsStaySortedAndAreCappedAtEight)
{
    CGradient g;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_GE(g.AddStop(CColor(0, 0, 0, 255), 255 - i * 10, true), 0);
    }
    EXPECT_EQ(g.AddStop(CColor(1, 1, 1, 255), 7, true), -1);
    EXPECT_EQ(g.GetCount(), 8);
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_LE(g.GetRecord(i - 1)->m_nRatio, g.GetRecord(i)->m_nRatio);
    }
    CGradient h;
    h.AddStop(CColor(1, 0, 0, 255), 50, true);
    EXPECT_EQ(h.AddStop(CColor(2, 0, 0, 255), 50, true), 1);  // after the equal one
    EXPECT_EQ(h.AddStop(CColor(3, 0, 0, 255), 50, false), 0); // replaces the first equal one
    EXPECT_EQ(h.GetRecord(0)->m_color.m_nRed, 3);
    EXPECT_EQ(h.GetCount(), 2);
}

TEST(CGradient, ColourAtARatio)
{
    CGradient g;
    EXPECT_EQ(g.ColorAt(100), CColor(0, 0, 0, 0));
    g.AddStop(CColor(0, 0, 0, 255), 64, true);
    g.AddStop(CColor(255, 255, 255, 0), 192, true);
    EXPECT_EQ(g.ColorAt(0), CColor(0, 0, 0, 255));
    EXPECT_EQ(g.ColorAt(128), CColor(128, 128, 128, 128));
    EXPECT_EQ(g.ColorAt(255), CColor(255, 255, 255, 0));
}

TEST(CGradient, SwfReadsAtMostEightStopsInFileOrderAndWritesNoSpreadBits)
{
    // Spread 1 (reflect), interpolation 0, 12 stops (RGB, no tag: ratio and three bytes each).
    Bytes body{uint8_t(0x40 | 12)};
    for (int i = 0; i < 12; ++i)
    {
        body.insert(body.end(), {uint8_t(240 - i * 20), uint8_t(i), 0, 0});
    }
    CSwfArchive ar(body.data(), body.size());
    CTag tag(2);
    CGradient g;
    g.SetParent(&tag);
    ASSERT_TRUE(g.ReadFromSwf(ar, 0x10));
    EXPECT_EQ(g.GetCount(), 8);
    EXPECT_EQ(g.GetSpreadMode(), 1);
    // The falling ratios stay as the movie has them: players draw the stops in that order.
    EXPECT_EQ(g.GetRecord(0)->m_nRatio, 240);
    EXPECT_EQ(g.GetRecord(7)->m_nRatio, 100);
    CSwf swf;
    g.WriteToSwf(swf, 0x10);
    EXPECT_EQ(Written(swf)[0], 8);
}

// A GRADIENT read inside each shape tag and written back inside the same tag: a DefineShape4 keeps
// all of it (15 stops, the spread and interpolation modes, stops out of order or at one ratio, the
// focal point), the older shape tags write what they allow (at most eight stops, both modes 0).
TEST(CGradient, SwfRecordsComeBackAsTheirTagAllows)
{
    const auto stops = [](int n, bool bRgba, std::vector<int> ratios)
    {
        Bytes b;
        for (int i = 0; i < n; ++i)
        {
            const int nRatio = size_t(i) < ratios.size() ? ratios[size_t(i)] : i * 17;
            b.insert(b.end(), {uint8_t(nRatio), uint8_t(i * 16), 0x80, 0x40});
            if (bRgba)
            {
                b.push_back(0xFF);
            }
        }
        return b;
    };
    const auto join = [](uint8_t nFlags, Bytes b, Bytes tail)
    {
        b.insert(b.begin(), nFlags);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct SCase
    {
        const char* pName;
        uint16_t nTag;
        uint8_t nFillType;
        Bytes in;
        Bytes out;
    };
    const Bytes fifteen = stops(15, true, {});
    const Bytes fallen = stops(4, true, {0, 200, 100, 255});
    const Bytes shared = stops(4, true, {0, 128, 128, 255});
    const Bytes focal = Hex("00 C0"); // -0.25 in FIXED8
    const SCase aCases[] = {
        {"15 stops, reflect, linear RGB in DefineShape4", 83, 0x10, join(0x5F, fifteen, {}),
         join(0x5F, fifteen, {})},
        {"repeat with stops out of order in DefineShape4", 83, 0x12, join(0x84, fallen, {}),
         join(0x84, fallen, {})},
        {"two stops at one ratio in DefineShape3", 32, 0x10, join(0x04, shared, {}), join(0x04, shared, {})},
        {"focal point in DefineShape4", 83, 0x13, join(0x04, fallen, focal), join(0x04, fallen, focal)},
        {"reflect in DefineShape3 is written as pad", 32, 0x10, join(0x44, fallen, {}),
         join(0x04, fallen, {})},
        {"RGB stops in DefineShape2", 22, 0x12, join(0x03, stops(3, false, {}), {}),
         join(0x03, stops(3, false, {}), {})},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CTag tag(c.nTag);
        CGradient g(c.nFillType != 0x10);
        g.SetParent(&tag);
        CSwfArchive ar(c.in.data(), c.in.size());
        ASSERT_TRUE(g.ReadFromSwf(ar, c.nFillType));
        CSwf swf;
        g.WriteToSwf(swf, g.GetSwfTypeFor(c.nTag));
        EXPECT_TRUE(BytesEqual(Written(swf), c.out));
    }
}

// Moving a stop keeps every stop, also in a DefineShape4 gradient of more stops than a new one may
// join: the stop goes after those of its ratio or below.
TEST(CGradient, MovingAStopKeepsAllStops)
{
    struct SCase
    {
        const char* pName;
        int nStops;
        int nIndex;
        int nRatio;
        int nNewIndex;
    };
    const SCase aCases[] = {
        {"two stops, the first to the end", 2, 0, 255, 1}, {"eight stops, one to the middle", 8, 7, 40, 3},
        {"fifteen stops, one to the start", 15, 14, 0, 1}, {"fifteen stops, one to the end", 15, 2, 255, 14},
        {"fifteen stops, one in place", 15, 5, 85, 5},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        // Read from a DefineShape4 GRADIENT: RGBA stops at 0, 17, 34 ... with red the stop's number.
        Bytes body{uint8_t(c.nStops)};
        for (int i = 0; i < c.nStops; ++i)
        {
            body.insert(body.end(), {uint8_t(i * 17), uint8_t(i), 0, 0, 0xFF});
        }
        CSwfArchive ar(body.data(), body.size());
        CTag tag(83);
        CGradient g;
        g.SetParent(&tag);
        ASSERT_TRUE(g.ReadFromSwf(ar, 0x10));
        ASSERT_EQ(g.GetCount(), c.nStops);
        EXPECT_EQ(g.SetRecordRatio(c.nIndex, c.nRatio), c.nNewIndex);
        ASSERT_EQ(g.GetCount(), c.nStops);
        EXPECT_EQ(g.GetRecord(c.nNewIndex)->m_color.m_nRed, c.nIndex);
        EXPECT_EQ(g.GetRecord(c.nNewIndex)->m_nRatio, c.nRatio);
        for (int i = 1; i < c.nStops; ++i)
        {
            EXPECT_LE(g.GetRecord(i - 1)->m_nRatio, g.GetRecord(i)->m_nRatio) << i;
        }
    }
    CGradient empty;
    EXPECT_EQ(empty.SetRecordRatio(0, 10), -1);
    // A stop taken out goes back beside those of its ratio, up to the fifteen a gradient can hold.
    for (int i = 0; i < CGradient::kMaxShape4Stops; ++i)
    {
        EXPECT_EQ(empty.RestoreStop(CColor(uint8_t(i), 0, 0, 255), 100), i);
    }
    EXPECT_EQ(empty.RestoreStop(CColor(0, 0, 0, 255), 100), -1);
    EXPECT_EQ(empty.GetCount(), CGradient::kMaxShape4Stops);
    EXPECT_EQ(empty.GetRecord(14)->m_color.m_nRed, 14);
}

TEST(CFillGrad, FocalGradientReadsAsRadial)
{
    SShapeWithLayer s(83);
    // Type 0x13, identity MATRIX (one byte of zero flags and size), one stop RGBA, focal 0.5 (0x0080).
    const Bytes body = Hex("13 00 01 00 11 22 33 44 80 00");
    CSwfArchive ar(body.data(), body.size());
    std::unique_ptr<CFillStyle> p(CFillStyle::CreateFromSwf(ar, &s.pLayer->GetFills()));
    ASSERT_NE(p, nullptr);
    auto* g = static_cast<CFillGrad*>(p.get());
    EXPECT_TRUE(g->IsRadialGradient());
    EXPECT_DOUBLE_EQ(g->GetGradientHandle()->GetFocalPoint(), 0.5);
    EXPECT_EQ(g->GetSwfType(), 0x12);
    // Written again it is focal where the tag allows it, plain radial elsewhere.
    EXPECT_EQ(g->GetSwfTypeFor(83), 0x13);
    EXPECT_EQ(g->GetSwfTypeFor(32), 0x12);
}

TEST(CFillRadialGrad, OldKindGetsARadialCopyOfASharedGradient)
{
    // A linear gradient shared by two fills; loading an old radial kind must not change the other one.
    CFillGrad::Handle shared(new CGradient(false));
    shared->AddStop(CColor(255, 0, 0, 255), 0, true);
    CFillGrad plain(nullptr, shared, CMatrix3());
    CFillRadialGrad radial;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // A version-5 CFillGrad record of the radial kind holding the shared linear gradient.
        radial.CFillStyle::Serialize(ar);
        ar << uint8_t(5);
        CMatrix3().Serialize(ar);
        ar.WriteObject(shared.Get());
        ar << uint8_t(1);
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    radial.Serialize(ar);
    EXPECT_TRUE(radial.GetGradientHandle()->IsRadial());
    EXPECT_FALSE(plain.GetGradientHandle()->IsRadial());
}

TEST(CFillGrad, FirstSchemaReadsTheOldTwoDimensionalMatrix)
{
    CMatrix old;
    old.m_dScaleX = 2.0;
    old.m_dScaleY = 3.0;
    old.m_dRotateSkew0 = 0.5;
    old.m_dRotateSkew1 = 0.25;
    old.m_nTranslateX = 40;
    old.m_nTranslateY = -60;
    CGradient gradient(false);
    gradient.AddStop(CColor(0, 255, 0, 255), 128, true);
    CFillGrad fill;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // A version-1 CFillGrad record: the 2D matrix, then the gradient's record inline.
        fill.CFillStyle::Serialize(ar);
        ar << uint8_t(1);
        old.Serialize(ar);
        gradient.Serialize(ar);
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    fill.Serialize(ar);
    EXPECT_EQ(*fill.GetMatrix(), CMatrix3(2.0, 0.5, 0.0, 0.25, 3.0, 0.0, 40.0, -60.0, 1.0));
    ASSERT_TRUE(fill.GetGradientHandle());
    EXPECT_TRUE(fill.GetGradientHandle()->IsEqual(&gradient));
}

// ---- Bitmap fills ----

TEST(CFillBitmap, NaturalBoundsAndFitToRect)
{
    auto* pBits = new CBitsJPEG;
    pBits->SetImage(TestImage(100, 50));
    CFillBitmap fill(nullptr, false, pBits, CMatrix3());
    delete pBits;
    CDoubleRect rc;
    fill.GetNaturalBounds(rc);
    EXPECT_EQ(rc, CDoubleRect(-1000.0, -500.0, 1000.0, 500.0));
    ASSERT_TRUE(fill.FitToRect(QRect(0, 0, 2000, 1000)));
    EXPECT_EQ(*fill.GetMatrix(), CMatrix3(1, 0, 0, 0, 1, 0, 1000, 500, 1));
}

TEST(CFillBitmap, UntransformedFillIsWrittenOneTwipUpAndLeft)
{
    SShapeWithLayer s(2);
    auto* pBits = new CBitsJPEG;
    pBits->SetImage(TestImage(10, 8));
    s.pLayer->GetFills().AddStyle(new CFillBitmap(nullptr, false, pBits, CMatrix3()), true);
    delete pBits;
    s.shape.SetOutputOffset(5, 7);
    CMatrix3 m;
    const uint8_t nType =
        static_cast<CFillBitmap*>(s.pLayer->GetFillStyle(1))->ComputeSwfMatrix(&s.shape, m, true);
    EXPECT_EQ(nType, 0x43); // clipped, not smoothed
    EXPECT_EQ(m, CMatrix3(20, 0, 0, 0, 20, 0, -100 - 1 + 5, -80 - 1 + 7, 1));
}

// A bitmap far to the left and above the shape's origin, clipped and smoothed, in an untransformed
// shape and in one scaled by the shape divisor: the MATRIX carries the translation itself in as many
// bits as it needs, the type stays clipped, and reading the fill back gives the same fill matrix.
TEST(CFillBitmap, FarBitmapKeepsItsPlaceAndTypeThroughTheSwfReader)
{
    const struct
    {
        const char* pszName;
        double x, y;
    } kCases[] = {
        {"left", -40000, 0},
        {"above", 300, -32769},
        {"far left and above", -1000000, -70000.25},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SShapeWithLayer s(2);
        auto* pBits = new CBitsJPEG;
        pBits->SetImage(TestImage(10, 10));
        pBits->SetSmoothed(true);
        pBits->SetCharacterId(9);
        CMatrix3 m(2, 0, 0, 0, 1, 0, c.x, c.y, 1);
        s.pLayer->GetFills().AddStyle(new CFillBitmap(nullptr, false, pBits, m), true);
        auto* pFill = static_cast<CFillBitmap*>(s.pLayer->GetFillStyle(1));
        CMatrix3 out;
        EXPECT_EQ(pFill->ComputeSwfMatrix(&s.shape, out, true), 0x41);
        // Output pixels (20 twips, centred) through the fill matrix.
        EXPECT_EQ(out.GetTranslation(), CDoublePoint(c.x - 200, c.y - 100));

        CSwf swf;
        pFill->WriteToSwf(swf);
        const Bytes body = Written(swf);
        CCharacterMap map;
        SShapeWithLayer back(2);
        back.shape.SetParent(&map);
        map.AddCharacter(pBits, true, true);
        CSwfArchive ar(body.data(), body.size());
        CFillStyle* pRead = CFillStyle::CreateFromSwf(ar, &back.pLayer->GetFills());
        ASSERT_NE(pRead, nullptr);
        back.pLayer->GetFills().AddStyle(pRead, true);
        EXPECT_EQ(pRead->GetSwfType(), 0x41);
        const CMatrix3 expected(2, 0, 0, 0, 1, 0, std::round(c.x), std::round(c.y), 1);
        EXPECT_EQ(*static_cast<CFillBitmap*>(pRead)->GetMatrix(), expected);
        back.shape.SetParent(nullptr);
    }
}

// Each of the four bitmap fill types, read with its bitmap defined before the shape or after it, is
// written with the type it was read with: the bitmap character brings no smoothing of its own.
TEST(CFillBitmap, ImportedFillsKeepTheirTileAndSmoothingType)
{
    for (const uint8_t nType : {uint8_t(0x40), uint8_t(0x41), uint8_t(0x42), uint8_t(0x43)})
    {
        for (const bool bDefinedFirst : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << "type " << int(nType) << (bDefinedFirst ? " after" : " before") << " its bitmap");
            CCharacterMap map;
            SShapeWithLayer s(2);
            s.shape.SetParent(&map);
            const auto define = [&map]
            {
                auto* pBits = new CBitsJPEG;
                pBits->SetImage(TestImage(8, 4));
                pBits->SetCharacterId(9);
                map.AddCharacter(pBits, true, true);
            };
            if (bDefinedFirst)
            {
                define();
            }
            const Bytes body = {nType, 9, 0, 0}; // bitmap id 9, identity MATRIX
            CSwfArchive ar(body.data(), body.size());
            CFillStyle* pFill = CFillStyle::CreateFromSwf(ar, &s.pLayer->GetFills());
            ASSERT_NE(pFill, nullptr);
            s.pLayer->GetFills().AddStyle(pFill, true);
            if (!bDefinedFirst)
            {
                define();
            }
            EXPECT_EQ(pFill->GetSwfType(), nType);
            s.shape.SetParent(nullptr);
        }
    }
}

TEST(CFillBitmap, ALaterBitmapDefinitionResolvesAWaitingFill)
{
    CCharacterMap map;
    SShapeWithLayer s(2);
    s.shape.SetParent(&map);
    // Type 0x41 (clipped, smoothed), bitmap id 9, MATRIX scale 20 (16.16: 20 << 16) and translation 0.
    CSwf swf;
    swf.WriteU8(0x41);
    swf.WriteU16(9);
    SSwfMatrixRecord r;
    r.nScaleX = r.nScaleY = 20 << 16;
    r.nTranslateX = -200;
    r.nTranslateY = -100;
    swf.WriteMatrixRecord(&r);
    const Bytes body = Written(swf);
    CSwfArchive ar(body.data(), body.size());
    CFillStyle* pFill = CFillStyle::CreateFromSwf(ar, &s.pLayer->GetFills());
    ASSERT_NE(pFill, nullptr);
    s.pLayer->GetFills().AddStyle(pFill, true);
    auto* pBits = new CBitsJPEG;
    pBits->SetImage(TestImage(20, 10));
    pBits->SetCharacterId(9);
    map.AddCharacter(pBits, true, true);
    auto* pBitmapFill = static_cast<CFillBitmap*>(pFill);
    EXPECT_EQ(pBitmapFill->GetBitmapHandle()->GetWidth(), 20);
    // The SWF matrix maps output pixels; the model matrix maps the natural bounds: identity here.
    EXPECT_EQ(*pBitmapFill->GetMatrix(), CMatrix3());
    s.shape.SetParent(nullptr);
}
