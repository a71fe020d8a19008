// The text box: heights of lines and lines of heights, the sizes the stage shows, the three layout
// handles (where they stand, what they hit, what a drag of each does) and resizing by a matrix.
//
// The numbers are worked out by hand from Liberation Sans, the face "Arial" is drawn with: 2048
// units per em, Windows ascent 1854, Windows descent 434, line height 2355. In em-1024 units: ascent
// 927, descent 217, leading 33.5. At 20 pixels one em unit is 20 x 20 / 1024 = 0.390625 twips.
#include <cfloat>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "AnchorChecks.h"
#include "TestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
bool HasLiberationSans()
{
    QString strFile, strFamily;
    int nIndex = 0;
    return FindFontFile(u"Liberation Sans"_qs, false, false, &strFile, &nIndex, &strFamily);
}

// A text of one run of Arial at a size, static, dynamic (1) or with a device font (3).
std::unique_ptr<CTextObj> MakeText(const QString& str, int nSize, int nKind, double dSpacing = 0)
{
    auto p = std::make_unique<CTextObj>(str);
    p->SetFontSizeInRange(0, int(str.size()), nSize);
    p->SetParagraphLineSpacing(0, int(str.size()), dSpacing);
    if (nKind == 1)
    {
        p->SetDynamic();
    }
    else if (nKind == 3)
    {
        p->SetUseDeviceFont(true);
    }
    p->RefreshLayout();
    return p;
}

class CTextGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasLiberationSans())
        {
            GTEST_SKIP() << "Liberation Sans is not installed";
        }
    }
};
} // namespace

TEST_F(CTextGeometryTest, HeightsOfLinesAndLinesOfHeights)
{
    // Embedded fonts: gap = round(spacing x size x 20 / 100) + round(size x 20 / 1024 x leading),
    // line = trunc(size x descent x 20 / 1024) + trunc(size x ascent x 20 / 1024); a field adds 80.
    //   20 px:  gap 0 + round(13.09) = 13, line 84 + 362 = 446
    //   20 px, spacing 50: gap 200 + 13 = 213
    //   36 px:  gap round(23.55) = 24, line 152 + 651 = 803
    // Device fonts in whole pixels at 20 px: ascent 18.1 and descent 4.24 rounded outwards, 19 and 5,
    //   line round(23.0) = 23, so height 24 and leading 0; 2 lines: 2 x 24 x 20 = 960, plus 80.
    const struct
    {
        const char* pszName;
        int nSize, nKind;
        double dSpacing;
        int nLines, nHeight;
    } kHeights[] = {
        {"no lines", 20, 0, 0, 0, 0},
        {"one static line", 20, 0, 0, 1, 446},
        {"three static lines", 20, 0, 0, 3, 2 * 13 + 3 * 446},
        {"one dynamic line has the gutter", 20, 1, 0, 1, 446 + 80},
        {"three dynamic lines", 20, 1, 0, 3, 2 * 13 + 3 * 446 + 80},
        {"line spacing", 20, 0, 50, 2, 213 + 2 * 446},
        {"a larger size", 36, 0, 0, 2, 24 + 2 * 803},
        {"a device font", 20, 3, 0, 2, 960 + 80},
    };
    for (const auto& c : kHeights)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(u"Lines"_qs, c.nSize, c.nKind, c.dSpacing);
        EXPECT_EQ(t->HeightForLines(c.nLines), c.nHeight);
        // The height of n lines holds n lines (one at least).
        EXPECT_EQ(t->LinesForHeight(c.nHeight), std::max(1, c.nLines));
    }

    // Heights between: lines = round((gap + height) / (gap + line)), at least 1.
    const struct
    {
        int nKind, nTwips, nLines;
    } kLines[] = {
        {0, 1000, 2},       // 1013 / 459 = 2.21
        {0, 1150, 3},       // 1163 / 459 = 2.53
        {0, 100, 1},        // 113 / 459 rounds to 0: one line
        {1, 1000, 2},       // (13 + 920) / 459 = 2.03
        {1, 40, 1},         // less than the gutter
        {3, 1040 + 479, 3}, // device: (960 + 479) / 480 = 3.0, the gutter taken off
        {3, 1040 + 200, 2}, // device: (960 + 200) / 480 = 2.42
    };
    for (const auto& c : kLines)
    {
        SCOPED_TRACE(c.nTwips);
        auto t = MakeText(u"Lines"_qs, 20, c.nKind);
        EXPECT_EQ(t->LinesForHeight(c.nTwips), c.nLines);
    }
}

TEST_F(CTextGeometryTest, BoxHeightAndLinesFollowEachOther)
{
    auto t = MakeText(u"Lines"_qs, 20, 1);
    t->m_bAutoSizeHeight = false;
    // Three lines: 1444 twips, 72 pixels truncated; 72 pixels hold round(1453 / 459) = 3 lines.
    t->SetBoxLines(3);
    EXPECT_EQ(t->m_nBoxLines, 3);
    EXPECT_EQ(t->m_nBoxHeight, 72);
    // 50 pixels hold round((13 + 920) / 459) = 2 lines; the height stays as given.
    t->SetBoxHeight(50);
    EXPECT_EQ(t->m_nBoxHeight, 50);
    EXPECT_EQ(t->m_nBoxLines, 2);
    // An unchanged value changes nothing unless forced.
    t->m_nBoxLines = 7;
    t->SetBoxHeight(50);
    EXPECT_EQ(t->m_nBoxLines, 7);
    t->SetBoxHeight(50, true);
    EXPECT_EQ(t->m_nBoxLines, 2);
}

TEST_F(CTextGeometryTest, RunLineMetricsComeFromTheRunsFont)
{
    auto t = MakeText(u"ab"_qs, 20, 0);
    t->SetFontSizeInRange(1, 2, 40);
    const auto [a0, b0] = t->GetRunLineMetrics(0, false, 50);
    EXPECT_DOUBLE_EQ(a0, 927 * 0.390625);
    EXPECT_DOUBLE_EQ(b0, 217 * 0.390625);
    // With spacing: the leading and size x spacing x 20 / 100 on top.
    const auto [a1, b1] = t->GetRunLineMetrics(1, true, 50);
    EXPECT_DOUBLE_EQ(a1, (927 + 33.5) * 0.78125 + 400);
    EXPECT_DOUBLE_EQ(b1, 217 * 0.78125);
    // The layout's lines use them: the first line is ascent + descent of its tallest run.
    EXPECT_EQ(t->GetLineCount(true), 1);
    EXPECT_DOUBLE_EQ(t->GetBoxRect().GetHeight(), std::floor((927 + 217) * 0.78125 + 0.5));
}

TEST_F(CTextGeometryTest, ScaledSizesAndPixelAlignment)
{
    auto t = MakeText(u"Box"_qs, 20, 0);
    t->SetMarginsEnabled(true);
    t->SetRightMargin(100);
    CMatrix3 m;
    m.SetScales(2, 0.5);
    t->SetMatrix(m);
    EXPECT_FALSE(t->NeedsPixelAlignment());
    EXPECT_DOUBLE_EQ(t->GetBoxWidthScaled(), 200);
    t->m_nBoxLines = 3; // 1364 twips, 68.2 pixels
    EXPECT_DOUBLE_EQ(t->GetBoxHeightScaled(), 68.2 * 0.5);
    t->SetBoxWidthScaled(300);
    EXPECT_EQ(t->m_nBoxWidth, 3000);
    t->SetIndentScaled(20); // 10 pixels of the box
    EXPECT_EQ(t->m_aParagraphIndents[0], 200);
    EXPECT_DOUBLE_EQ(t->GetIndentScaled(), 20);

    // A pixel font keeps whole pixels.
    t->SetFontTypeInRange(0, 3, FontTypePixelSharp);
    EXPECT_TRUE(t->NeedsPixelAlignment());
    EXPECT_DOUBLE_EQ(t->GetBoxHeightScaled(), 68 * 0.5);
    t->SetUseDeviceFont(true);
    EXPECT_FALSE(t->NeedsPixelAlignment());

    // Zero scales leave the box as it is.
    m.SetScales(0, 0);
    t->SetMatrix(m);
    t->SetBoxWidthScaled(50);
    t->SetBoxHeightScaled(50);
    EXPECT_EQ(t->m_nBoxWidth, 3000);
}

TEST_F(CTextGeometryTest, CentredPixelFieldsAreAnOddNumberOfPixelsWideOnOldMovies)
{
    const struct
    {
        int nSwfVersion, nWidth, nAlign;
        double dScaled;
    } kCases[] = {
        {6, 2028, 1, 101},   // 101.4 pixels, centred: 2 x round(51.2) - 1
        {6, 2008, 1, 101},   // 100.4 pixels, centred: 2 x round(50.7) - 1
        {6, 2008, 0, 100},   // left aligned: whole pixels
        {7, 2028, 1, 101.4}, // a field on SWF 7 keeps its width
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nWidth);
        bztest_graphic::SMovie movie;
        movie.doc.EditSettings().m_nSwfVersion = c.nSwfVersion;
        auto* t = new CTextObj(u"Centre"_qs, movie.pScene);
        movie.pScene->AddChildTail(t);
        t->SetDynamic();
        t->SetFontTypeInRange(0, 6, FontTypePixelSmooth);
        t->SetParagraphAlignment(0, 6, c.nAlign);
        t->m_nBoxWidth = c.nWidth;
        EXPECT_DOUBLE_EQ(t->GetBoxWidthScaled(), c.dScaled);
        // The laid-out box has that width and its gutter; on old movies its top is on a whole pixel.
        t->RefreshLayout();
        const CDoubleRect& rc = t->GetBoxRect();
        EXPECT_DOUBLE_EQ(rc.GetWidth(), c.dScaled * 20 + 80);
        if (c.nSwfVersion < 7)
        {
            EXPECT_DOUBLE_EQ(std::fmod(rc.top, 20), 0.0);
            EXPECT_DOUBLE_EQ(rc.left, c.nAlign == 1 ? -(c.dScaled * 20 / 2 + 40) : -1040);
        }
    }
}

TEST_F(CTextGeometryTest, FieldBoxesCountTheirLinesAsPlayersMeasureThem)
{
    // Three lines of a field at 20 pixels: line 446 twips (ascent and descent each cut to whole
    // twips), gaps round(13.09) = 13, and the 80 twips of the gutter. Baselines step by
    // round(13.09) + round(84.77) + round(362.11) = 460; the first stands 362.1 below the lines' top.
    const struct
    {
        bool bAutoSize, bPixels;
        int nBoxLines, nBoxHeight;
        double dHeight;
    } kCases[] = {
        {true, false, 1, 50, 3 * 446 + 2 * 13 + 80}, // grows to its three lines
        {false, false, 2, 0, 2 * 446 + 13 + 80},     // keeps two lines; the third scrolls
        {false, true, 0, 30, (30 - 4) * 20 + 80},    // keeps 30 pixels
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.dHeight);
        auto t = MakeText(u"a\rb\rc"_qs, 20, 1);
        t->m_bAutoSizeHeight = c.bAutoSize;
        t->m_bHeightInPixels = c.bPixels;
        if (c.nBoxLines > 0)
        {
            t->SetBoxLines(c.nBoxLines, true);
        }
        if (c.bPixels)
        {
            t->SetBoxHeight(c.nBoxHeight, true);
        }
        t->RefreshLayout();
        const CDoubleRect& rc = t->GetBoxRect();
        EXPECT_DOUBLE_EQ(rc.GetHeight(), c.dHeight);
        ASSERT_EQ(t->GetGlyphs().size(), 3u);
        EXPECT_NEAR(t->GetGlyphs()[0].y - (rc.top + 40), 362.1, 0.6);
        EXPECT_DOUBLE_EQ(t->GetGlyphs()[1].y - t->GetGlyphs()[0].y, 460);
        EXPECT_DOUBLE_EQ(t->GetGlyphs()[2].y - t->GetGlyphs()[1].y, 460);
        if (c.bAutoSize)
        {
            // The box takes the lines it has, and its height in pixels follows them.
            EXPECT_EQ(t->m_nBoxLines, 3);
            EXPECT_EQ(t->m_nBoxHeight, t->HeightForLines(3) / 20);
        }
    }
}

TEST_F(CTextGeometryTest, AStaticTextsBoxLinesAndHeightFollowItsLines)
{
    auto t = MakeText(u"one\rtwo"_qs, 20, 0);
    EXPECT_EQ(t->m_nBoxLines, 2);
    EXPECT_EQ(t->m_nBoxHeight, t->HeightForLines(2) / 20);
    t->SetText(u"one"_qs);
    t->RefreshLayout();
    EXPECT_EQ(t->m_nBoxLines, 1);
    EXPECT_EQ(t->m_nBoxHeight, t->HeightForLines(1) / 20);
}

TEST_F(CTextGeometryTest, PixelAlignedTextKeepsItsBoxOnWholePixels)
{
    // Each size gives an odd twip count somewhere; the vector text keeps it, the pixel-aligned one
    // has every edge on a whole pixel.
    for (const int nSize : {11, 13, 20, 27})
    {
        SCOPED_TRACE(nSize);
        auto vector = MakeText(u"Wave\rto"_qs, nSize, 0);
        auto pixel = MakeText(u"Wave\rto"_qs, nSize, 0);
        pixel->SetFontTypeInRange(0, 7, FontTypeVectorPixelAligned);
        pixel->RefreshLayout();
        const CDoubleRect& v = vector->GetBoxRect();
        const CDoubleRect& p = pixel->GetBoxRect();
        for (const double d : {p.left, p.top, p.right, p.bottom})
        {
            EXPECT_DOUBLE_EQ(std::fmod(d, 20), 0.0);
        }
        EXPECT_NEAR(p.GetWidth(), v.GetWidth(), 20);
        EXPECT_NEAR(p.GetHeight(), v.GetHeight(), 20);
    }
}

TEST_F(CTextGeometryTest, TheTextTemplateTakesBackTheWidthItRemembers)
{
    bztest_graphic::SMovie movie;
    CTextObj* pTemplate = movie.doc.GetTextToolSettings();
    ASSERT_TRUE(pTemplate->IsTextTemplate());
    pTemplate->SetRightMargin(150);
    // Laid out without a box, the empty template has no width left.
    pTemplate->m_bFixedWidth = false;
    pTemplate->RefreshLayout();
    EXPECT_EQ(pTemplate->m_nBoxWidth, 0);
    pTemplate->ApplyTemplateWidth();
    EXPECT_EQ(pTemplate->m_nBoxWidth, 3000);

    // A text of the movie is no template; nor does a template with text take the width.
    auto* t = new CTextObj(u"x"_qs, movie.pScene);
    movie.pScene->AddChildTail(t);
    EXPECT_FALSE(t->IsTextTemplate());
    t->m_nBoxWidth = 100;
    t->ApplyTemplateWidth();
    EXPECT_EQ(t->m_nBoxWidth, 100);
    pTemplate->SetText(u"x"_qs);
    pTemplate->m_nBoxWidth = 100;
    pTemplate->ApplyTemplateWidth();
    EXPECT_EQ(pTemplate->m_nBoxWidth, 100);
}

TEST_F(CTextGeometryTest, ABoxBeingDrawnIsTheTextsBounds)
{
    auto t = MakeText(u"Drawn"_qs, 20, 0);
    const CDoubleRect box = t->GetBoxRect();
    t->SetDrawnBoxSize(QPoint(100, -40)); // dragged up
    const CDoubleRect rc = t->CSimpleSymbolObj::GetBounds(0, true, false);
    EXPECT_EQ(rc, CDoubleRect(-1000, -400, 1000, 400));
    t->ClearDrawnBoxSize();
    EXPECT_EQ(t->CSimpleSymbolObj::GetBounds(0, true, false), box);
}

TEST_F(CTextGeometryTest, HandlesStandAtTheIndentsAndTheMargin)
{
    auto t = MakeText(u"Handles"_qs, 20, 0);
    t->SetMarginsEnabled(true);
    t->SetRightMargin(200);
    t->SetParagraphIndent(0, 7, 15); // 300 twips
    const struct
    {
        int nDirection, nIndent;
        // Expected handles as (corner of the box, offset): 0 left/top, 1 right/bottom, 2 centre.
        CDoublePoint a[3];
    } kCases[] = {
        {0, 300, {{0, 0}, {0, 1}, {0, 2}}}, {0, -300, {{0, 0}, {0, 1}, {0, 2}}},
        {1, 300, {{1, 0}, {0, 0}, {2, 0}}}, {2, 300, {{1, 0}, {1, 1}, {1, 2}}},
        {3, 300, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nDirection * 1000 + c.nIndent);
        t->m_nDirection = c.nDirection;
        t->m_aParagraphIndents[0] = c.nIndent;
        t->SetLayoutDirty();
        t->UpdateLayout();
        const CDoubleRect rc = t->GetBoxRect();
        const double ind = std::max(0, c.nIndent), hang = c.nIndent < 0 ? -c.nIndent : 0;
        const double W = 4000;
        const CDoublePoint kExpected[4][3] = {
            {{rc.left + ind, rc.top}, {rc.left + hang, rc.bottom}, {rc.left + W, (rc.top + rc.bottom) / 2}},
            {{rc.right, rc.top + ind}, {rc.left, rc.top + hang}, {(rc.left + rc.right) / 2, rc.top + W}},
            {{rc.right - ind, rc.top},
             {rc.right - hang, rc.bottom},
             {rc.right - W, (rc.top + rc.bottom) / 2}},
            {{rc.left, rc.top + ind}, {rc.right, rc.top + hang}, {(rc.left + rc.right) / 2, rc.top + W}},
        };
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(t->GetHandlePosition(i), kExpected[c.nDirection][i]) << "handle " << i;
        }
        EXPECT_EQ(t->GetHandlePosition(5), rc.GetCenter());
    }

    // A field: one line of handles at the top, the margin 4 pixels further for the gutter; a field
    // that keeps its height has the margin handle at its bottom corner.
    auto f = MakeText(u"Field"_qs, 20, 1);
    f->SetRightMargin(100);
    f->m_bAutoSizeHeight = false;
    f->SetLayoutDirty();
    f->UpdateLayout();
    const CDoubleRect rc = f->GetBoxRect();
    CDoublePoint a[3];
    ASSERT_EQ(f->GetHandles(a, 3), 3);
    EXPECT_EQ(a[0], CDoublePoint(rc.left, rc.top));
    EXPECT_EQ(a[1], a[0]);
    EXPECT_EQ(a[2], CDoublePoint(rc.left + 2000 + 80, rc.bottom));
    EXPECT_EQ(f->GetHandles(a, 2), 2);
}

TEST_F(CTextGeometryTest, HandleHitsAreWithinSixtyUnits)
{
    auto t = MakeText(u"Handles"_qs, 20, 0);
    t->SetMarginsEnabled(true);
    t->SetRightMargin(200);
    t->SetParagraphIndent(0, 7, -10); // hanging by 200 twips
    t->UpdateLayout();
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(1000, 500));
    t->SetMatrix(m);
    const CDoubleRect rc = t->GetBoxRect();
    const CDoublePoint h0(1000 + rc.left, 500 + rc.top);
    const CDoublePoint h1(1000 + rc.left + 200, 500 + rc.bottom);
    const CDoublePoint h2(1000 + rc.left + 4000, 500 + (rc.top + rc.bottom) / 2);
    const struct
    {
        CDoublePoint pt;
        int nHit;
    } kCases[] = {
        {h0, 0},
        {h0 + CDoublePoint(60, -60), 0},
        {h0 + CDoublePoint(61, 0), -1},
        {h1 + CDoublePoint(-60, 60), 1},
        {h1 + CDoublePoint(0, 61), -1},
        {h2 + CDoublePoint(60, 0), 2},
        {h2 + CDoublePoint(0, -61), -1},
        {CDoublePoint(1000, 500), -1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pt.x * 100000 + c.pt.y);
        EXPECT_EQ(t->HitTestHandles(c.pt), c.nHit);
    }
    // The right margin's handle can be left out; in a view the reach is 60 units of the view.
    EXPECT_EQ(t->HitTestHandles(h2, t->GetMatrix(), true), -1);
    CMatrix3 zoom;
    zoom.SetScale(2);
    CMatrix3 view = t->GetMatrix();
    view.Multiply(zoom);
    EXPECT_EQ(t->HitTestHandles(h0 * 2 + CDoublePoint(60, 0), view, false), 0);
    EXPECT_EQ(t->HitTestHandles(h0 * 2 + CDoublePoint(61, 0), view, false), -1);
}

TEST_F(CTextGeometryTest, DraggingEachHandleSetsTheBoxAndKeepsItsCorner)
{
    const struct
    {
        const char* pszName;
        int nKind, nHandle;
        double dx; // from the box's left edge (twips)
        int nIndent, nBoxWidth;
    } kCases[] = {
        {"first-line indent", 0, 0, 300, 300, 2000},
        {"first-line indent left of the box", 0, 0, -100, 0, 2000},
        {"hanging indent", 0, 1, 200, -200, 2000},
        {"hanging indent left of the box", 0, 1, -100, 0, 2000},
        {"right margin of a static text", 0, 2, 3000, 0, 3000},
        {"right margin of a field less its gutter", 1, 2, 3000, 0, 2920},
        {"right margin left of the box", 0, 2, -50, 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(u"Drag me"_qs, 20, c.nKind);
        // The margin's handle makes a text without margins fixed width.
        t->SetMarginsEnabled(c.nHandle != 2);
        t->SetRightMargin(100);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(5000, 3000));
        t->SetMatrix(m);
        t->UpdateLayout();
        const CDoubleRect before = t->GetBoxRect();
        const CDoublePoint corner = t->GetMatrix().TransformPoint(before.GetTopLeft());
        const int nAnchor = t->GetStoredReferenceAnchor();
        t->DragHandle(c.nHandle, before.left + c.dx, before.top + 100);
        EXPECT_TRUE(t->m_bFixedWidth);
        EXPECT_EQ(t->m_aParagraphIndents[0], c.nIndent);
        if (c.nHandle == 2)
        {
            // A box narrower than a word grows to it.
            double dWidest = 0;
            for (double w : t->GetLineWidths())
            {
                dWidest = std::max(dWidest, w);
            }
            EXPECT_EQ(t->m_nBoxWidth, std::max(c.nBoxWidth, RoundToInt(dWidest)));
        }
        else
        {
            EXPECT_EQ(t->m_nBoxWidth, 2000);
        }
        // The box's top-left corner stays where it was on the stage.
        const CDoublePoint after = t->GetMatrix().TransformPoint(t->GetBoxRect().GetTopLeft());
        EXPECT_NEAR(after.x, corner.x, 0.5);
        EXPECT_NEAR(after.y, corner.y, 0.5);
        EXPECT_EQ(t->GetStoredReferenceAnchor(), nAnchor);
    }

    // Other handle numbers do nothing.
    auto t = MakeText(u"Drag me"_qs, 20, 0);
    t->DragHandle(3, 1000, 1000);
    EXPECT_FALSE(t->m_bFixedWidth);
}

// The margin dragged left of an indented line's first letter: the box takes the letter in and the
// indent stays (a layout that is not a drag narrows the indent instead).
TEST_F(CTextGeometryTest, DraggingTheMarginPastAnIndentedLetterWidensTheBox)
{
    auto t = MakeText(u"MM"_qs, 20, 0);
    t->SetMarginsEnabled(true);
    t->SetRightMargin(100);
    t->m_aParagraphIndents[0] = 900;
    t->RefreshLayout();
    const CDoubleRect rc = t->GetBoxRect();
    t->DragHandle(2, rc.left + 950, rc.top + 100);
    EXPECT_EQ(t->m_aParagraphIndents[0], 900);
    EXPECT_EQ(t->m_nBoxWidth, RoundToInt(900 + t->GetLineWidths()[0]));
    EXPECT_FALSE(t->IsResizingBox());
    t->RefreshLayout();
    EXPECT_EQ(t->m_aParagraphIndents[0], 900);
}

TEST_F(CTextGeometryTest, TheMarginOfAFieldThatKeepsItsHeightAlsoSizesIt)
{
    auto t = MakeText(u"Field"_qs, 20, 1);
    t->SetRightMargin(100);
    t->m_bAutoSizeHeight = false;
    t->UpdateLayout();
    const CDoubleRect rc = t->GetBoxRect();
    // 60 pixels: round((13 + 1200 - 80) / 459) = 2 lines.
    t->DragHandle(2, rc.left + 2480, rc.top + 1200);
    EXPECT_EQ(t->m_nBoxWidth, 2400);
    EXPECT_EQ(t->m_nBoxHeight, 60);
    EXPECT_EQ(t->m_nBoxLines, 2);
}

TEST_F(CTextGeometryTest, ScalingABoxTextScalesItsBoxNotItsLetters)
{
    auto f = MakeText(u"Field"_qs, 20, 1);
    f->SetRightMargin(100);
    f->m_bAutoSizeHeight = false;
    f->SetBoxHeight(60);
    f->UpdateLayout();
    const double dHeight = f->GetBoxRect().GetHeight();
    CBrivoObj::ScaleBy(f.get(), 2, 1.5);
    EXPECT_EQ(f->m_nBoxWidth, (2 * (100 + 4) - 4) * 20);
    EXPECT_EQ(f->m_nBoxHeight, RoundToInt(1.5 * dHeight / 20));
    EXPECT_EQ(f->GetMatrix().GetScales(), CDoublePoint(1, 1));

    // A text without a box scales as any object.
    auto t = MakeText(u"Plain"_qs, 20, 0);
    CBrivoObj::ScaleBy(t.get(), 2, 1.5);
    EXPECT_EQ(t->GetMatrix().GetScales(), CDoublePoint(2, 1.5));
}

TEST_F(CTextGeometryTest, ScriptBoxPropertiesUseTheScaledSizes)
{
    auto t = MakeText(u"Box"_qs, 20, 1);
    t->m_bAutoSizeHeight = false; // a field that keeps the height it is given
    t->SetRightMargin(100);
    CMatrix3 m;
    m.SetScales(2, 2);
    t->SetMatrix(m);
    CKVValue v;
    ASSERT_TRUE(t->GetTextProperty(u"boxWidthScaled"_qs, v));
    EXPECT_DOUBLE_EQ(v.ToNumber(), 200);
    ASSERT_TRUE(t->SetProperty(u"boxWidthScaled"_qs, CKVValue(300.0), false));
    EXPECT_EQ(t->m_nBoxWidth, 3000);
    ASSERT_TRUE(t->SetProperty(u"boxHeightScaled"_qs, CKVValue(120.0), false));
    EXPECT_EQ(t->m_nBoxHeight, 60);
    ASSERT_TRUE(t->GetTextProperty(u"boxHeightScaled"_qs, v));
    EXPECT_DOUBLE_EQ(v.ToNumber(), 120);
}

TEST_F(CTextGeometryTest, EachReferenceAnchorNamesAPointOfTheBoxAndMovesNothing)
{
    bztest_graphic::SMovie movie;
    auto* t = new CTextObj(u"Anchored text"_qs, movie.pScene);
    movie.pScene->AddChildTail(t);
    t->SetFontSizeInRange(0, 13, 20);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(5000, 3000));
    t->SetMatrix(m);
    t->UpdateLayout();
    bztest::ExpectAnchorsNameBoxPointsAndMoveNothing(*t);
}

// An edit that grows or shrinks the box moves the text so that its reference point keeps its place on
// the stage: a corner or edge point of the box stays put, and a point of its own keeps its share of the
// box. The letters on the side of that point do not move.
TEST_F(CTextGeometryTest, AnEditKeepsTheReferencePointWhereItStandsOnTheStage)
{
    const struct
    {
        const char* pszName;
        int nAnchor;
        int nKind; // 0 static, 1 dynamic
        std::function<void(CTextObj&)> edit;
    } kCases[] = {
        {"typing widens a static text from its top-left", 1, 0,
         [](CTextObj& t) { t.SetText(t.GetText() + u" and more"_qs); }},
        {"deleting narrows it from its right edge", 6, 0, [](CTextObj& t) { t.SetText(u"Sh"_qs); }},
        {"a larger size grows about the bottom-right corner", 9, 0,
         [](CTextObj& t) { t.SetFontSizeInRange(0, int(t.GetText().size()), 40); }},
        {"a new line grows a field down from its top centre", 2, 1,
         [](CTextObj& t) { t.SetText(t.GetText() + u"\rsecond line"_qs); }},
        {"bold widens about the centre", 5, 0, [](CTextObj& t) { t.SetBoldInRange(0, 5, true); }},
        {"a point of its own keeps its share of the box", 10, 0,
         [](CTextObj& t) { t.SetText(t.GetText() + t.GetText()); }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(u"Short text"_qs, 20, c.nKind);
        CMatrix3 m;
        m.SetScales(2, 1.5);
        m.SetTranslation(CDoublePoint(5000, 3000));
        t->SetMatrix(m);
        if (c.nAnchor == 10)
        {
            // A quarter of the way in from the left, at the top.
            const CDoubleRect& box = t->GetBoxRect();
            t->SetReferencePointRaw(CDoublePoint(-box.GetWidth() / 4, -box.GetHeight() / 2));
        }
        t->SetReferenceAnchor(c.nAnchor, false);
        t->UpdateLayout();
        const CDoubleRect before = t->GetBoxRect();
        const CDoublePoint at = t->GetMatrix().TransformPoint(t->GetAnchorPointIn(c.nAnchor, before));
        const STextGlyph first = t->GetGlyphs().front();
        const CDoublePoint firstAt = t->GetMatrix().TransformPoint(CDoublePoint(first.x, first.y));

        c.edit(*t);
        t->UpdateLayout();
        const CDoubleRect after = t->GetBoxRect();
        ASSERT_FALSE(after == before);
        const CDoublePoint now = t->GetMatrix().TransformPoint(t->GetAnchorPointIn(c.nAnchor, after));
        EXPECT_NEAR(now.x, at.x, 1e-6);
        EXPECT_NEAR(now.y, at.y, 1e-6);
        // The scale stays; only the translation makes up the change.
        EXPECT_EQ(t->GetMatrix().GetScales(), CDoublePoint(2, 1.5));
        if (c.nAnchor == 1)
        {
            // Left-aligned letters stand where they stood (glyphs sit on whole twips of the text's
            // own space, which the placement scales by 2).
            const STextGlyph& g = t->GetGlyphs().front();
            const CDoublePoint gAt = t->GetMatrix().TransformPoint(CDoublePoint(g.x, g.y));
            EXPECT_NEAR(gAt.x, firstAt.x, 2.0);
            EXPECT_NEAR(gAt.y, firstAt.y, 2.0);
        }
        if (c.nAnchor == 10)
        {
            // The point is still a quarter of the way in.
            EXPECT_NEAR(t->GetCustomReferencePoint().x, -after.GetWidth() / 4, 1.0);
        }
    }

    // The transform tool's scale of a box places the box itself: the layout leaves it where the tool's
    // matrix put it.
    auto f = MakeText(u"Field"_qs, 20, 1);
    f->SetRightMargin(100);
    f->UpdateLayout();
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(4000, 2000));
    f->SetMatrix(m);
    CBrivoObj::ScaleBy(f.get(), 2, 1);
    EXPECT_EQ(f->GetMatrix().GetTranslation(), CDoublePoint(4000, 2000));
}
