// The per-letter effects' placements at chosen frames, against values worked out by hand from the
// formulas: a letter at local frame l of a timeline of length L has progress t = (l + 1) / L, the
// last frame of the effect shows every freezing letter's end state, and the cascade starts letters
// d = (F - o) / n frames apart with the overlap o = F x percent / 100.

#include "effects/LetterEffects.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/Numeric.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
constexpr double kPi = std::numbers::pi;

CMatrix3 At(double tx, double ty)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(tx, ty));
    return m;
}

// A letter placed at (x, y) in the text, 100 twips wide and 200 high above its baseline, its pivot
// half way up.
SEffectLetter Letter(double x, double y, bool bDrawable = true)
{
    SEffectLetter l;
    l.m_matrix = l.m_localMatrix = At(x, y);
    l.m_ptAnchor = CDoublePoint(0, -100);
    l.m_rcBounds = l.m_rcGlyph = CDoubleRect(0.0, -200.0, 100.0, 0.0);
    l.m_bDrawable = bDrawable;
    return l;
}

STextEffectTarget Text(std::initializer_list<SEffectLetter> letters)
{
    STextEffectTarget t;
    t.m_aLetters = letters;
    t.m_rcBounds = CDoubleRect(0.0, -200.0, 1000.0, 0.0);
    return t;
}

void ExpectMatrix(const CMatrix3& m, double a, double b, double c, double d, double tx, double ty)
{
    EXPECT_NEAR(m(0, 0), a, 1e-9);
    EXPECT_NEAR(m(0, 1), b, 1e-9);
    EXPECT_NEAR(m(1, 0), c, 1e-9);
    EXPECT_NEAR(m(1, 1), d, 1e-9);
    EXPECT_NEAR(m(2, 0), tx, 1e-9);
    EXPECT_NEAR(m(2, 1), ty, 1e-9);
}
} // namespace

// ---- Cascade ----

TEST(Cascade, TimingFollowsFromTheGivenPercentage)
{
    CEffectScaleLetter e;
    e.SetFrameCount(40);
    e.m_dTimingPercent = 10;
    struct Case
    {
        int nMode;
        int n;
        double d, o, u;
    };
    const Case cases[] = {
        {CTextEffectWithCascadeObj::TIMING_OVERLAP, 5, 7.2, 4, 11.2},
        {CTextEffectWithCascadeObj::TIMING_DELAY, 5, 4, 20, 24},
        {CTextEffectWithCascadeObj::TIMING_DURATION, 5, 9, -5, 4}, // u = 4: d = 36 / 4, o = (20 - 40) / 4
        {CTextEffectWithCascadeObj::TIMING_DURATION, 1, 0, 0, 4},  // one slot: no division by n - 1
        {CTextEffectWithCascadeObj::TIMING_OVERLAP, 0, 0, 4, 0},   // no slot
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " n " << c.n);
        e.m_nTimingMode = c.nMode;
        EXPECT_NEAR(e.GetCascadeDelay(c.n, 40), c.d, 1e-12);
        EXPECT_NEAR(e.GetCascadeOverlap(c.n, 40), c.o, 1e-12);
        EXPECT_NEAR(e.GetLetterDuration(c.n, 40), c.u, 1e-12);
    }
}

TEST(Cascade, OrdersGiveLettersTheirSlots)
{
    struct Case
    {
        const char* pName;
        int nDirection;
        bool bInterleaved;
        int nInclude;
        std::vector<double> keys; // start frame / delay, in text order
    };
    const Case cases[] = {
        {"text order", 0, false, 0, {0, 1, 2, 3, 4}},
        {"reverse", 1, false, 0, {4, 3, 2, 1, 0}},
        {"ends inwards", 2, false, 0, {0, 2, 4, 3, 1}},
        {"centre outwards", 3, false, 0, {4, 2, 0, 1, 3}},
    };
    STextEffectTarget text =
        Text({Letter(0, 0), Letter(100, 0), Letter(200, 0), Letter(300, 0), Letter(400, 0)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CEffectScaleLetter e;
        e.SetFrameCount(40);
        e.m_nTimingMode = CTextEffectWithCascadeObj::TIMING_DELAY; // d = 4
        e.m_nDirection = c.nDirection;
        e.m_bInterleaved = c.bInterleaved;
        e.m_nInclude = c.nInclude;
        ASSERT_EQ(e.BuildLetterTable(text), 5);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(e.GetEntryStart(i), c.keys[size_t(i)] * 4, 1e-12) << i;
        }
    }
    // Six slots interleaved: 0..5 become 0, 5, 2, 3, 4, 1.
    CEffectScaleLetter e;
    e.SetFrameCount(60);
    e.m_nTimingMode = CTextEffectWithCascadeObj::TIMING_DELAY; // d = 6
    e.m_bInterleaved = true;
    STextEffectTarget six = text;
    six.m_aLetters.push_back(Letter(500, 0));
    ASSERT_EQ(e.BuildLetterTable(six), 6);
    const double interleaved[] = {0, 5, 2, 3, 4, 1};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(e.GetEntryStart(i), interleaved[i] * 6, 1e-12) << i;
    }
}

TEST(Cascade, SpacesKeepSlotsOnlyWhenAllCharsCount)
{
    // A, space, B.
    STextEffectTarget text = Text({Letter(0, 0), Letter(100, 0, false), Letter(200, 0)});
    CEffectScaleLetter e;
    e.SetFrameCount(40);
    e.m_nTimingMode = CTextEffectWithCascadeObj::TIMING_DELAY; // d = 4
    e.m_nInclude = 1;
    ASSERT_EQ(e.BuildLetterTable(text), 2);
    EXPECT_EQ(e.GetEntryLetter(1), 2);
    EXPECT_DOUBLE_EQ(e.GetEntryStart(1), 8); // two delays after the A
    e.m_nInclude = 0;
    ASSERT_EQ(e.BuildLetterTable(text), 2);
    EXPECT_DOUBLE_EQ(e.GetEntryStart(1), 4);
    // By x position with all letters at one x: all start together.
    e.m_nInclude = 2;
    STextEffectTarget same = Text({Letter(50, 0), Letter(50, 100), Letter(50, 200)});
    ASSERT_EQ(e.BuildLetterTable(same), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(e.GetEntryStart(i), 0) << i;
    }
}

TEST(Cascade, LettersAreAddedFrozenAndRepeatedOnTheirOwnTimelines)
{
    // Two letters over 10 frames, overlap 10 %: o = 1, d = 4.5, u = 5.5.
    STextEffectTarget text = Text({Letter(0, 0), Letter(100, 0)});
    CEffectScaleLetter e;
    e.SetFrameCount(10);
    ASSERT_EQ(e.BuildLetterTable(text), 2);
    EXPECT_DOUBLE_EQ(e.GetLetterTimelineLengthFrames(), 5.5);
    struct Case
    {
        int nFrame;
        bool bHidden1;  // the second letter ("Add" at start)
        double dLocal1; // its local frame
    };
    for (const Case& c : {Case{0, true, -1}, Case{3, true, -1}, Case{4, false, -0.5}, Case{7, false, 2.5},
                          Case{9, false, 4.5}, Case{10, false, 4.5}})
    {
        SCOPED_TRACE(c.nFrame);
        STextEffectTarget t = text;
        const auto a = e.ComputeFrame(c.nFrame, t);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_FALSE(a[0].m_bHidden);
        EXPECT_EQ(a[1].m_bHidden, c.bHidden1);
        EXPECT_DOUBLE_EQ(e.GetLetterTime(c.nFrame, 10, 1).m_dLocal, c.dLocal1);
    }
    // Repeating at both ends: each letter loops over the whole effect, wrapped.
    e.m_nAtStart = e.m_nAtEnd = CTextEffectWithCascadeObj::AT_REPEATING;
    e.BuildLetterTable(text);
    EXPECT_DOUBLE_EQ(e.GetLetterTimelineLengthFrames(), 10);
    EXPECT_DOUBLE_EQ(e.GetLetterTime(2, 10, 1).m_dLocal, 2 - 4.5 + 10);
    EXPECT_DOUBLE_EQ(e.GetLetterTime(9, 10, 0).m_dLocal, 9);
    // "Remove" at end hides a letter after its last frame, and on the effect's last frame.
    e.m_nAtStart = CTextEffectWithCascadeObj::AT_FREEZE;
    e.m_nAtEnd = CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE;
    STextEffectTarget t = text;
    const auto a = e.ComputeFrame(6, t); // letter 0: raw 6 > 5.5 - 1
    EXPECT_TRUE(a[0].m_bHidden);
    EXPECT_FALSE(a[1].m_bHidden);
    EXPECT_FALSE(e.LeavesVisible());
}

TEST(Cascade, ForwardAndBackwardFoldsTheTimeline)
{
    EXPECT_DOUBLE_EQ(FoldForwardBackward(2, 10), 3);
    EXPECT_DOUBLE_EQ(FoldForwardBackward(7, 10), 5);
    EXPECT_DOUBLE_EQ(FoldForwardBackward(9, 10), 1);
}

TEST(Cascade, BlockRoundTripsAndOldBlocksHoldFrames)
{
    CEffectRevertText e;
    e.SetFrameCount(40);
    e.m_bCascading = true;
    e.m_bLoop = true;
    e.m_nDirection = 2;
    e.m_bInterleaved = true;
    e.m_nAtStart = 3;
    e.m_nAtEnd = 0;
    e.m_nInclude = 2;
    e.m_nTimingMode = 2;
    e.m_dTimingPercent = 25;
    CEffectRevertText loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
    // Version 4 of the Revert record holds the block without its byte, its timing in frames.
    std::vector<uint8_t> bytes = Stored(e);
    const size_t nBlock = bytes.size() - (1 + 6 * 4 + 8);
    ASSERT_EQ(bytes[nBlock - 1], CEffectRevertText::kSchema);
    bytes[nBlock - 1] = 4;
    bytes.erase(bytes.begin() + long(nBlock));
    const double dFrames = 8;
    std::memcpy(&bytes[bytes.size() - 8], &dFrames, 8);
    CEffectRevertText old;
    Load(old, bytes);
    EXPECT_DOUBLE_EQ(old.m_dTimingPercent, 20);
    EXPECT_EQ(old.m_nDirection, 2);
    EXPECT_TRUE(old.m_bInterleaved);
    // A block newer than this program refuses the load.
    bytes = Stored(e);
    bytes[nBlock] = 4;
    CEffectRevertText newer;
    EXPECT_THROW(Load(newer, bytes), CUserException);
}

// ---- Transform ----

TEST(TransformEffect, KeysGoFromStartThroughMiddleToEnd)
{
    // One letter at (400, 100), pivot at its origin; 10 frames, not cascading: t = (frame + 1) / 10.
    CEffectScaleLetter e;
    e.SetFrameCount(10);
    e.m_bCascading = false;
    e.m_startKey = ScaleLetterKey{};
    e.m_startKey.xOffset = 10;
    e.m_startKey.yOffset = -5;
    e.m_startKey.xSpacing = 200; // start position (400 x 2 + 200, 100 - 100) = (1000, 0)
    e.m_startKey.alpha = 50;
    e.m_startKey.colorMul = 100;
    e.m_startKey.colorAdd = 200; // red 200
    e.m_abHasMiddle[6] = true;
    e.m_middleKey.xAngle = 90;
    struct Case
    {
        int nFrame;
        double t;
    };
    for (const Case& c : {Case{0, 0.1}, Case{4, 0.5}, Case{9, 1.0}, Case{10, 1.0}})
    {
        SCOPED_TRACE(c.nFrame);
        STextEffectTarget text = Text({Letter(400, 100)});
        text.m_aLetters[0].m_ptAnchor = CDoublePoint(0, 0);
        const auto a = e.ComputeFrame(c.nFrame, text);
        ASSERT_EQ(a.size(), 1u);
        const double ax = 4 * c.t * (1 - c.t) * 90 * kPi / 180; // x axis through 90 degrees and back
        ExpectMatrix(a[0].m_matrix, std::cos(ax), std::sin(ax), 0, 1, 1000 - 600 * c.t, 100 * c.t);
        const double k = 1 - c.t; // tint from 100 % to none
        EXPECT_EQ(a[0].m_color.m_nAlphaMul, RoundToInt((50 + 50 * c.t) * 2.56));
        EXPECT_EQ(a[0].m_color.m_nRedMul, RoundToInt((1 - k) * 256));
        EXPECT_EQ(a[0].m_color.m_nRedAdd, RoundToInt(RoundToInt(200 * k) * k));
        EXPECT_EQ(a[0].m_color.m_nGreenAdd, 0);
    }
}

TEST(TransformEffect, NewEffectShrinksLettersFromDoubleSizeAboutTheirPivot)
{
    CEffectScaleLetter e;
    e.SetFrameCount(10);
    e.m_bCascading = false;
    EXPECT_EQ(e.m_nAtStart, 0);
    EXPECT_EQ(e.m_nAtEnd, 1);
    for (int nFrame : {0, 4, 9})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        const double s = 2 - std::min(1.0, (nFrame + 1) / 10.0);
        // The pivot (0, -100) stays at (400, 900).
        ExpectMatrix(a[0].m_matrix, s, 0, 0, s, 400, 900 + 100 * s);
    }
    // Middle colour without a flag: the bytes' means, rounded down.
    SLetterKeys keys;
    e.m_startKey.colorAdd = 0xFF0000;
    e.m_endKey.colorAdd = 0x0000FF;
    e.GetLetterKeyStates(keys, SLetterValues{}, SLetterTime{});
    EXPECT_EQ(keys.nColorB, 0x7F007Fu);
    EXPECT_DOUBLE_EQ(keys.tint.a, 0);
}

TEST(TransformEffect, RecordWritesOnlyKeysThatDifferFromNeutral)
{
    CEffectScaleLetter e;
    CEffectScaleLetter loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
    e.m_abHasMiddle[9] = true;
    e.m_middleKey.colorMul = 40;
    e.m_middleKey.colorAdd = 0x123456;
    e.m_endKey.alpha = 0;
    CEffectScaleLetter loaded2;
    Load(loaded2, Stored(e));
    EXPECT_TRUE(loaded2.IsEqual(&e));
    EXPECT_FALSE(loaded2.LeavesVisible());
    // Start key, end key, middle block: 1 + 84 + 1 + 84 + 1 + 10 x 4 + 8 + 4, then the cascade block.
    const size_t nBase = Stored(loaded).size() - (1 + 84 + 1 + 1 + 33);
    EXPECT_EQ(Stored(e).size(), nBase + 1 + 84 + 1 + 84 + 1 + 40 + 12 + 33);
}

namespace
{
// The effect and text-effect records every Transform record starts with (frame count 20), and a
// cascade block of the current layout, cut from a stored new effect: its schema byte, the start key
// (1 + 84), two empty flags, then the cascade block of 33 bytes.
struct STransformParts
{
    std::vector<uint8_t> head;
    std::vector<uint8_t> cascade;
};
STransformParts TransformParts(int nDirection)
{
    CEffectScaleLetter e;
    e.m_nDirection = nDirection;
    const std::vector<uint8_t> bytes = Stored(e);
    const size_t nHead = bytes.size() - (1 + 1 + 84 + 1 + 1 + 33);
    return {std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(nHead)),
            std::vector<uint8_t>(bytes.end() - 33, bytes.end())};
}
} // namespace

TEST(TransformEffect, OldRecordsReadTheirLayouts)
{
    const STransformParts parts = TransformParts(3);
    {
        // Version 3, reversed (r = 1): 5 frames of overlap out of 20 (25 %), start x scale 150, x angle
        // 30, transparency 40 (alpha 60), offsets (10, -5); direction 2, include 3, cascading. The
        // end defaults to the text's look, and a reversed effect swaps start and end.
        COldRecord r;
        r.Bytes(parts.head).Byte(3).Long(5);
        r.Double(150).Double(30).Double(40).Double(10).Double(-5);
        r.Long(2).Long(1).Long(3).Long(1);
        CEffectScaleLetter e;
        Load(e, r.bytes);
        const ScaleLetterKey start{0, 0, 100, 100, 100, 100, 0, 0, 100, 0, 0};
        const ScaleLetterKey end{10, -5, 100, 100, 150, 150, 30, 30, 60, 0, 0};
        EXPECT_EQ(e.m_startKey, start);
        EXPECT_EQ(e.m_endKey, end);
        EXPECT_EQ(e.m_nTimingMode, CTextEffectWithCascadeObj::TIMING_OVERLAP);
        EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25.0);
        EXPECT_EQ(e.m_nDirection, 2);
        EXPECT_EQ(e.m_nInclude, 3);
        EXPECT_TRUE(e.m_bCascading);
        EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_FREEZE);
        EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    }
    {
        // Version 10: every value in the order the settings were added, the middle key with its
        // flags, then the cascade block with its own schema byte.
        COldRecord r;
        r.Bytes(parts.head).Byte(10);
        r.Double(150).Double(30).Double(80).Double(10).Double(-5); // start x scale, x angle, alpha, offsets
        r.Double(1).Double(2).Double(50).Double(45).Double(20);    // end offsets, x scale, x angle, alpha
        r.Double(160).Double(60).Double(35).Double(55);            // start and end y scale, y angle
        r.Double(200).Double(300).Double(40).Long(0x0000FF);       // start spacing, tint
        r.Double(90).Double(80).Double(10).Long(0xFF0000);         // end spacing, tint
        for (int i = 0; i < 10; ++i)
        {
            r.Double(i == 8 ? 70 : 0); // middle: alpha 70
        }
        r.Long(0x00FF00);
        for (int i = 0; i < 10; ++i)
        {
            r.Long(i == 8 ? 1 : 0);
        }
        r.Bytes(parts.cascade);
        CEffectScaleLetter e;
        Load(e, r.bytes);
        const ScaleLetterKey start{10, -5, 200, 300, 150, 160, 30, 35, 80, 40, 0x0000FF};
        const ScaleLetterKey end{1, 2, 90, 80, 50, 60, 45, 55, 20, 10, 0xFF0000};
        EXPECT_EQ(e.m_startKey, start);
        EXPECT_EQ(e.m_endKey, end);
        EXPECT_TRUE(e.m_abHasMiddle[8]);
        EXPECT_FALSE(e.m_abHasMiddle[0]);
        EXPECT_DOUBLE_EQ(e.m_middleKey.alpha, 70);
        EXPECT_EQ(e.m_nDirection, 3); // from the cascade block
    }
    {
        // Version 0 stored nothing: the new effect's start key, its alpha read as a transparency of
        // 100; all characters count; the timing percentage changes sign.
        COldRecord r;
        r.Bytes(parts.head).Byte(0);
        CEffectScaleLetter e;
        Load(e, r.bytes);
        EXPECT_DOUBLE_EQ(e.m_startKey.alpha, 0);
        EXPECT_DOUBLE_EQ(e.m_startKey.yScale, 200);
        EXPECT_EQ(e.m_nInclude, 1);
        EXPECT_DOUBLE_EQ(e.m_dTimingPercent, -CEffectScaleLetter().m_dTimingPercent);
        EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    }
}

// Alternate version 3: start offsets (10, 20), x angle 30, x scale 150, transparency 40 (alpha 60),
// a LONG of no lasting effect; period 3, cascading, 5 frames of overlap of 20 (25 %), direction 1,
// include 2; r = 1 (letters added at the start, frozen at the end); end offsets (1, 2), x scale 90,
// x angle 5, alpha 80; modes x offset 1, y offset 0, x angle 2, x scale 1, alpha 0. No phase, y
// follows x (modes too), spacing and colour modes 2, no cascade block.
TEST(AlternateEffect, OldRecordsReadTheirLayouts)
{
    CTextEffectObj head;
    head.SetFrameCount(20);
    COldRecord r;
    r.Bytes(Stored(head)).Byte(3);
    r.Double(10).Double(20).Double(30).Double(150).Double(60).Long(7);
    r.Double(3).Long(1).Long(5).Long(1).Long(2);
    r.Long(1).Double(1).Double(2).Double(90).Double(5).Double(80);
    r.Long(1).Long(0).Long(2).Long(1).Long(0);
    CEffectAlternate e;
    Load(e, r.bytes);
    const ScaleLetterKey start{10, 20, 100, 100, 150, 150, 30, 30, 60, 0, 0};
    const ScaleLetterKey end{1, 2, 100, 100, 90, 90, 5, 5, 80, 0, 0};
    EXPECT_EQ(e.m_startKey, start);
    EXPECT_EQ(e.m_endKey, end);
    EXPECT_EQ(e.m_dPeriod, 3);
    EXPECT_EQ(e.m_dPhase, 0);
    const int modes[CEffectScaleLetter::kChannelCount] = {1, 0, 2, 2, 1, 1, 2, 2, 0, 2};
    for (int i = 0; i < CEffectScaleLetter::kChannelCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.m_anMode[i], modes[i]);
    }
    EXPECT_TRUE(e.m_bCascading);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25.0);
    EXPECT_EQ(e.m_nDirection, 1);
    EXPECT_EQ(e.m_nInclude, 2);
    EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_FREEZE);
}

// Squeeze version 4: x spacing 50 at the start and 100 at the end (p < q: the squeeze opened up, so
// start and end are exchanged for offsets, scale, angle and alpha), alignment 2, start x scale 150,
// x angle 10 and transparency 30 (alpha 70); cascading, all characters by x (2), direction 3,
// 4 frames of overlap out of 20 (20 %). Letters freeze at both ends; y follows x; no tint.
TEST(SqueezeEffect, OldRecordsReadTheirLayouts)
{
    CTextEffectObj head;
    head.SetFrameCount(20);
    COldRecord r;
    r.Bytes(Stored(head)).Byte(4);
    r.Long(50).Long(100).Long(2);
    r.Double(150).Double(10).Double(30);
    r.Long(1).Long(2).Long(3).Long(4);
    CEffectSqueeze e;
    Load(e, r.bytes);
    const ScaleLetterKey start{0, 0, 50, 100, 100, 100, 0, 0, 100, 0, 0};
    const ScaleLetterKey end{0, 0, 100, 100, 150, 150, 10, 10, 70, 0, 0};
    EXPECT_EQ(e.m_startKey, start);
    EXPECT_EQ(e.m_endKey, end);
    EXPECT_EQ(e.m_nAlignment, 2);
    EXPECT_TRUE(e.m_bCascading);
    EXPECT_EQ(e.m_nInclude, 2);
    EXPECT_EQ(e.m_nDirection, 3);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 20.0);
    EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_FREEZE);
    EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_FREEZE);
}

// ---- Revert ----

TEST(RevertEffect, LettersGoBackInAStraightBlend)
{
    CEffectRevertText e;
    e.SetFrameCount(10);
    for (int nFrame : {0, 4, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000)});
        SEffectLetter& l = text.m_aLetters[0];
        // An earlier effect left the letter at double size further right, transparent.
        l.m_effectMatrix.SetComponents(1000, 1000, 2, 2, 0, 90);
        l.m_effectColor = CColorTransform(0, 256, 256, 256, 0, 0, 0, 0);
        e.BeginEffect(text);
        const auto a = e.ComputeFrame(nFrame, text);
        const double t = std::min(1.0, (nFrame + 1) / 10.0);
        // Pivot (0, -100): from (1000, 800) to (400, 900); the scale from 2 to 1.
        const double s = 2 - t;
        const double px = 1000 - 600 * t, py = 800 + 100 * t;
        ExpectMatrix(a[0].m_matrix, s, 0, 0, s, px, py + 100 * s);
        EXPECT_EQ(a[0].m_color.m_nAlphaMul, RoundToInt(256 * t));
        EXPECT_TRUE(e.LeavesVisible());
    }
}

TEST(RevertEffect, OldRecordsReadWithTheirDefaults)
{
    CEffectRevertText e;
    e.SetFrameCount(20);
    std::vector<uint8_t> bytes = Stored(e);
    const size_t nSchemaAt = bytes.size() - (1 + 6 * 4 + 8) - 1;
    bytes[nSchemaAt] = 2;
    bytes.resize(nSchemaAt + 1);
    CEffectRevertText old;
    Load(old, bytes);
    EXPECT_FALSE(old.m_bCascading);
    EXPECT_EQ(old.m_nInclude, 1);
    EXPECT_EQ(old.m_nTimingMode, 1);
    EXPECT_DOUBLE_EQ(old.m_dTimingPercent, 10); // two frames of 20
}

// ---- Camera ----

TEST(Camera, DefaultCameraLeavesLettersWhereTheyAre)
{
    for (bool bPerspective : {false, true})
    {
        SCOPED_TRACE(bPerspective);
        CEffect3dSpin e;
        e.SetFrameCount(10);
        e.m_bCascading = false;
        e.m_aAngle[0] = SKeyedValue{};
        e.m_bPerspective = bPerspective;
        STextEffectTarget text = Text({Letter(400, 1000)});
        const auto a = e.ComputeFrame(3, text);
        ExpectMatrix(a[0].m_matrix, 1, 0, 0, 1, 400, 1000);
    }
}

TEST(Camera, ZoomAndMiddleModesMoveTheCamera)
{
    // Zoom 200 %: the picture plane lies twice the camera distance away, so a letter at z 0 doubles
    // about the line of sight.
    CEffect3dSpin e;
    e.SetFrameCount(10);
    e.m_bCascading = false;
    e.m_aAngle[0] = SKeyedValue{};
    e.m_bPerspective = true;
    e.m_zoom = SKeyedValue{200, false, 200, 200};
    STextEffectTarget text = Text({Letter(400, 1000)});
    const auto a = e.ComputeFrame(3, text);
    ExpectMatrix(a[0].m_matrix, 2, 0, 0, 2, 800, 2000);
    // Middle mode 5: y follows the three-point curve, x and z straight lines (pixels x 20).
    e.m_aPosition[0] = CDouble3DPoint(0, 0, 250);
    e.m_aPosition[1] = CDouble3DPoint(0, 100, 0);
    e.m_aPosition[2] = CDouble3DPoint(100, 0, 250);
    e.m_nPositionMiddleMode = 5;
    e.UpdateCamera(0, 4, 10); // t = 0.5
    EXPECT_NEAR(e.GetCameraPosition().x, 1000, 1e-9);
    EXPECT_NEAR(e.GetCameraPosition().y, 2000, 1e-9);
    EXPECT_NEAR(e.GetCameraPosition().z, 5000, 1e-9);
}

TEST(Camera, FlatLettersKeepAThickness)
{
    SEffectLetter l = Letter(0, 0);
    l.m_rcBounds = CDoubleRect(0.0, 0.0, 200.0, 0.0);
    CDoublePoint a[4];
    ASSERT_EQ(CTextEffectWithCameraObj::GetLetterCorners(a, l), 4);
    EXPECT_EQ(a[0], CDoublePoint(0, -10));
    EXPECT_EQ(a[2], CDoublePoint(200, 10));
}

TEST(Camera, BlockRoundTripsAndVersionOneGetsMiddles)
{
    CEffect3dSpin e;
    e.m_bPerLetterCamera = true;
    e.m_bCommonAxis = true;
    e.m_nRotationOrder = 4;
    e.m_roll = SKeyedValue{10, true, 20, 30};
    e.m_anTintColor[1] = 0xABCDEF;
    e.m_aTarget[1] = CDouble3DPoint(1, 2, 3);
    e.m_aAngle[2] = SKeyedValue{1, true, 2, 3};
    CEffect3dSpin loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));

    // A 3D Wave of schema 6 holds the camera block of version 1, without its byte.
    CEffect3dWave wave;
    wave.m_alpha.dMiddle = 7;
    std::vector<uint8_t> bytes = Stored(wave);
    const size_t nCascade = 1 + 6 * 4 + 8;
    const size_t nCameraV1 = 12 * 8 + 4 + 24 + 4 + 24 + 8 + 10 * 8 + 8;
    const size_t nCamera = 1 + nCameraV1 + 4 + 8 + 4 + 8 + 4 + 8 + 4 + 8 + 4 + 4 + 8 + 12;
    const size_t nCameraAt = bytes.size() - nCascade - nCamera;
    const size_t nSchemaAt = nCameraAt - 16 - 11 * 4 - 30 * 8 - 1;
    ASSERT_EQ(bytes[nSchemaAt], CEffect3dWave::kSchema);
    ASSERT_EQ(bytes[nCameraAt], CTextEffectWithCameraObj::kCameraSchema);
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + long(nSchemaAt));
    old.push_back(6);
    // Schema 6: amplitudes x, y, z, three skipped doubles, phases, four fix flags, two skipped LONGs.
    old.resize(old.size() + 3 * 8 + 3 * 8 + 3 * 8 + 6 * 4, 0);
    old.insert(old.end(), bytes.end() - long(nCascade + nCamera + 16),
               bytes.end() - long(nCascade + nCamera));
    old.insert(old.end(), bytes.begin() + long(nCameraAt + 1),
               bytes.begin() + long(nCameraAt + 1 + nCameraV1));
    old.insert(old.end(), bytes.end() - long(nCascade), bytes.end()); // with its byte since schema 6
    CEffect3dWave loadedWave;
    Load(loadedWave, old);
    EXPECT_EQ(loadedWave.m_alpha.dMiddle, 100);
    EXPECT_FALSE(loadedWave.m_alpha.bHasMiddle);
    EXPECT_EQ(loadedWave.m_adAmplitude[0], 0);
    EXPECT_EQ(loadedWave.m_adFrequencyVert[0], 1); // kept from the defaults
}

// ---- 3D Spin ----

TEST(Spin3dEffect, LettersTurnAboutXIntoThePlane)
{
    // Parallel projection (the default): turning about X by a squeezes the letter's height by cos a
    // about its pivot (400, 900). a runs from 90 to 0.
    CEffect3dSpin e;
    e.SetFrameCount(10);
    e.m_bCascading = false;
    e.m_alpha = SKeyedValue{0, false, 0, 100};
    for (int nFrame : {0, 4, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        const double p = std::min(1.0, (nFrame + 1) / 10.0);
        const double c = std::cos(90 * (1 - p) * kPi / 180);
        ExpectMatrix(a[0].m_matrix, 1, 0, 0, c, 400, 900 + 100 * c);
        EXPECT_EQ(a[0].m_color.m_nAlphaMul, RoundToInt(p * 256));
    }
    // Reversed play runs the channels from end to start.
    e.m_nPlayDirection = 1;
    STextEffectTarget text = Text({Letter(400, 1000)});
    const auto a = e.ComputeFrame(9, text);
    ExpectMatrix(a[0].m_matrix, 1, 0, 0, 0, 400, 900);
    EXPECT_FALSE(e.LeavesVisible()); // ends at its start alpha of 0
}

TEST(Spin3dEffect, RotationOrdersComposeTheTurns)
{
    const CDouble3DPoint p(100, 0, 0);
    // Z by 90 then Y by 90: (100, 0, 0) -> (0, 100, 0) -> (0, 100, 0).
    const CDouble3DPoint zy = CEffect3dSpin::Rotate(p, 4, 0, 90, 90);
    EXPECT_NEAR(zy.x, 0, 1e-9);
    EXPECT_NEAR(zy.y, 100, 1e-9);
    // Y by 90 then Z by 90: (100, 0, 0) -> (0, 0, -100) -> (0, 0, -100).
    const CDouble3DPoint yz = CEffect3dSpin::Rotate(p, 2, 0, 90, 90);
    EXPECT_NEAR(yz.z, -100, 1e-9);
    EXPECT_NEAR(CEffect3dSpin::Rotate(p, 9, 0, 90, 90).x, 100, 1e-12);
}

// ---- 3D Wave ----

TEST(Wave3dEffect, UniformWavesMoveWholeLetters)
{
    // Without space frequencies every corner moves alike: x by cos(-2 pi t) x 10 % of the text's
    // width (1000), y by sin(-2 pi t) x 10 % of its height (200); t = local / length.
    CEffect3dWave e;
    e.SetFrameCount(10);
    e.m_bPerspective = false;
    e.m_adFrequencyVert[CEffect3dWave::CH_X] = 0;
    e.m_adFrequencyHorz[CEffect3dWave::CH_Y] = 0;
    for (int nFrame : {0, 3, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 0)});
        const auto a = e.ComputeFrame(nFrame, text);
        const double t = std::min(nFrame, 9) / 10.0;
        const double dx = std::cos(-2 * kPi * t) * 100, dy = std::sin(-2 * kPi * t) * 20;
        ExpectMatrix(a[0].m_matrix, 1, 0, 0, 1, 400 + dx, dy);
        EXPECT_TRUE(a[0].m_color.IsIdentity());
    }
}

TEST(Wave3dEffect, EnvelopeAndOpacityWave)
{
    CEffect3dWave e;
    e.m_bFixLeft = e.m_bFixRight = true;
    EXPECT_DOUBLE_EQ(e.GetEnvelope(0.5, 0.5, 0.3), 1);
    EXPECT_DOUBLE_EQ(e.GetEnvelope(0.5, 0.25, 0.3), 0.75);
    EXPECT_DOUBLE_EQ(e.GetEnvelope(0.5, 0, 0.3), 0);
    e.m_bFixLeft = e.m_bFixRight = false;
    e.m_dDelayIn = 20;
    e.m_dDecayOut = 20;
    EXPECT_DOUBLE_EQ(e.GetEnvelope(0, 0, 0), 0);
    EXPECT_NEAR(e.GetEnvelope(0.1, 0, 0), std::sin(kPi / 2 * std::sin(kPi / 4)), 1e-12);
    EXPECT_DOUBLE_EQ(e.GetEnvelope(0.5, 0, 0), 1);
    e.m_dDelayIn = 70;
    e.m_dDecayOut = 60;
    EXPECT_NEAR(e.GetEnvelope(0.5, 0, 0),
                std::sin(kPi / 2 * std::sin(kPi / 2 * 0.5 / 0.7)) *
                    std::sin(kPi / 2 * std::sin(kPi / 2 * 0.5 / 0.6)) * 1.3,
                1e-12);

    // Alpha only, no radius: q = (cos(-2 pi t) + 1) / 2 runs 100 % -> middle 0 % -> 100 %.
    CEffect3dWave w;
    w.SetFrameCount(8);
    w.m_abHasChannel[CEffect3dWave::CH_X] = w.m_abHasChannel[CEffect3dWave::CH_Y] = false;
    w.m_abHasChannel[CEffect3dWave::CH_ALPHA] = true;
    w.m_adFrequencyRadius[CEffect3dWave::CH_ALPHA] = 0;
    struct Case
    {
        int nFrame;
        int nAlpha;
    };
    for (const Case& c : {Case{0, 256}, Case{1, 181}, Case{2, 0}, Case{4, 256}})
    {
        SCOPED_TRACE(c.nFrame);
        STextEffectTarget text = Text({Letter(400, 0)});
        const auto a = w.ComputeFrame(c.nFrame, text);
        // Frame 1: q = (cos(pi / 4) + 1) / 2 = 0.8536, above the middle: 256 x (2q - 1) = 181.02.
        EXPECT_EQ(a[0].m_color.m_nAlphaMul, c.nAlpha);
    }
}

// ---- Alternate ----

TEST(AlternateEffect, EveryOtherLetterComesFromTheOtherSide)
{
    // Defaults: start y offset 50 pixels, "Opposite" on the offsets (w = -1, +1, -1, +1), the rest
    // "Same" with |w| = 1; 10 frames, not cascading, so t = (frame + 1) / 10.
    CEffectAlternate e;
    e.SetFrameCount(10);
    for (int nFrame : {0, 4, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text =
            Text({Letter(0, 1000), Letter(100, 1000), Letter(200, 1000), Letter(300, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        ASSERT_EQ(a.size(), 4u);
        const double t = std::min(1.0, (nFrame + 1) / 10.0);
        for (int i = 0; i < 4; ++i)
        {
            const double w = i % 2 == 0 ? -1 : 1;
            ExpectMatrix(a[size_t(i)].m_matrix, 1, 0, 0, 1, 100 * i, 1000 + w * 1000 * (1 - t));
            EXPECT_TRUE(a[size_t(i)].m_color.IsIdentity());
        }
    }
}

TEST(AlternateEffect, FactorsFollowThePattern)
{
    CEffectAlternate e;
    e.m_dPeriod = 4;
    const double opposite[] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(e.GetFactor(CEffectAlternate::ALT_OPPOSITE, i), opposite[i], 1e-12) << i;
        EXPECT_NEAR(e.GetFactor(CEffectAlternate::ALT_SAME, i), std::abs(opposite[i]), 1e-12) << i;
        EXPECT_EQ(e.GetFactor(7, i), 1) << i; // an unknown mode acts as "All"
    }
    e.m_dPeriod = 2;
    e.m_dPhase = 1;
    EXPECT_NEAR(e.GetFactor(CEffectAlternate::ALT_OPPOSITE, 1), -1, 1e-12);
    EXPECT_NEAR(e.GetFactor(CEffectAlternate::ALT_OPPOSITE, 0), 1, 1e-12);

    // Opacity weighted -1 fades out instead of in; a tint colour weighted 0.5 halves its bytes.
    CEffectAlternate f;
    f.m_dPeriod = 6; // letter 1: w = -cos(60) = -0.5
    f.m_anMode[8] = CEffectAlternate::ALT_OPPOSITE;
    f.m_anMode[9] = CEffectAlternate::ALT_SAME;
    f.m_startKey.alpha = 0;
    f.m_startKey.colorAdd = 0x3264C8; // 200, 100, 50
    f.m_startKey.colorMul = 100;
    SLetterKeys keys;
    keys.alpha.a = keys.alpha.b = keys.alpha.c = 256;
    SLetterValues cur;
    cur.m_dAlpha = 256;
    SLetterTime t;
    t.m_nIndex = 1;
    f.GetLetterKeyStates(keys, cur, t);
    EXPECT_DOUBLE_EQ(keys.alpha.a, 256);       // (1 - 0.5 + 0.5 x 100 / 100) x 256, exchanged
    EXPECT_DOUBLE_EQ(keys.alpha.c, 0.5 * 256); // (1 - 0.5 + 0) x 256
    EXPECT_EQ(keys.nColorA, 0x193264u);        // 100, 50, 25
    EXPECT_DOUBLE_EQ(keys.tint.a, 0.5);
    CEffectAlternate loaded;
    Load(loaded, Stored(f));
    EXPECT_TRUE(loaded.IsEqual(&f));
}

// ---- Squeeze ----

TEST(SqueezeEffect, LettersCloseUpTowardsTheAnchor)
{
    // Start x spacing 200 %: x_k = c + F_k (x - c) with c the anchor; t = (frame + 1) / 10.
    struct Case
    {
        int nAlignment;
        double c;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 400}, Case{2, 1000}})
    {
        CEffectSqueeze e;
        e.SetFrameCount(10);
        e.m_nAlignment = c.nAlignment;
        e.m_startKey.ySpacing = 300; // plays no part
        for (int nFrame : {0, 4, 9, 10})
        {
            SCOPED_TRACE(testing::Message() << "alignment " << c.nAlignment << " frame " << nFrame);
            STextEffectTarget text = Text({Letter(400, 1000), Letter(1000, 1000)});
            const auto a = e.ComputeFrame(nFrame, text);
            const double t = std::min(1.0, (nFrame + 1) / 10.0);
            const double F = 2 - t;
            for (int i = 0; i < 2; ++i)
            {
                const double x = i == 0 ? 400 : 1000;
                ExpectMatrix(a[size_t(i)].m_matrix, 1, 0, 0, 1, c.c + F * (x - c.c), 1000);
            }
        }
    }
    CEffectSqueeze e;
    e.m_nAlignment = 3;
    e.m_endKey.xOffset = 5;
    e.SetFrameCount(10);
    STextEffectTarget text = Text({Letter(400, 1000)});
    EXPECT_NEAR(e.ComputeFrame(9, text)[0].m_matrix.GetTranslation().x, 100, 1e-9);
    CEffectSqueeze loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
}

// ---- Wave ----

TEST(WaveEffect, ACrestLiftsAndTurnsTheLetterAsItPasses)
{
    // One letter (no width, so the span is 360 x 1 cycle); 10 frames: the front's phase is
    // P = 36 (frame + 1) and the letter's h = -P. Crest s = (sin(h - 90) + 1) / 2 lifts it by
    // s x 20 pixels; it turns by atan(cos(h - 90) x K), K = 20 x -1 x 0.5 / 300 x 2 pi.
    CEffectWave e;
    e.SetFrameCount(10);
    const double K = -20 * 0.5 / 300 * 2 * kPi;
    for (int nFrame : {0, 4, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        EXPECT_DOUBLE_EQ(e.GetPhaseSpan(), 360);
        const double h = -36.0 * (nFrame + 1);
        const bool bActive = h >= -360; // past the train the letter lies flat again
        const double s = bActive ? (std::sin((h - 90) * kPi / 180) + 1) / 2 : 0;
        const double sl = bActive ? std::atan(std::cos((h - 90) * kPi / 180) * K) : 0;
        const double y = 900 - 400 * s;
        ExpectMatrix(a[0].m_matrix, std::cos(sl), std::sin(sl), -std::sin(sl), std::cos(sl),
                     400 - 100 * std::sin(sl), y + 100 * std::cos(sl));
    }
    // Half way the letter rides the crest, upright.
    STextEffectTarget text = Text({Letter(400, 1000)});
    EXPECT_NEAR(e.ComputeFrame(4, text)[0].m_matrix.GetTranslation().y, 600, 1e-9);
}

TEST(WaveEffect, OldRecordsReadTheirWaysAndNewOnesRoundTrip)
{
    CEffectWave e;
    e.SetFrameCount(20);
    e.m_abPhase[CEffectWave::PH_ALPHA] = true;
    e.m_nColorAdd = 0x102030;
    e.m_bEndStraight = false;
    CEffectWave loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
    EXPECT_EQ(loaded.GetLegacyPeriod(), 0);

    std::vector<uint8_t> bytes = Stored(e);
    const size_t nSchemaAt =
        bytes.size() - (4 + 8 + 4 + 4 + 2 * 8 + 3 * 8 + 4 * 8 + 10 * 4 + 8 + 4 + 4 + 4 + 8) - 1;
    ASSERT_EQ(bytes[nSchemaAt], CEffectWave::kSchema);
    // Version 8 held both straight flags inverted.
    bytes[nSchemaAt] = 8;
    CEffectWave v8;
    Load(v8, bytes);
    EXPECT_FALSE(v8.m_bStartStraight);
    EXPECT_TRUE(v8.m_bEndStraight);
    // Version 6: a period of frames instead of cycles, and no straight flags.
    bytes[nSchemaAt] = 6;
    bytes[nSchemaAt + 1] = 6;
    bytes.resize(bytes.size() - 8);
    CEffectWave v6;
    Load(v6, bytes);
    EXPECT_EQ(v6.m_nCycles, 3); // (20 - 1) / 6
    EXPECT_EQ(v6.GetLegacyPeriod(), 6);
    EXPECT_TRUE(v6.m_bStartStraight && v6.m_bEndStraight);
}

// A record before the wave train (version 6) ran one wave every 6 frames over the effect's 20. On a
// single object nothing crosses a text (extra 0): 20 / 6 = 3 whole waves, 18 frames. The wave moves
// one frame later, a Place holds its end state in the frame it left, and another Place takes the
// last frame of the old span, 5 + 20 - 1 = 24.
TEST(WaveEffect, OldWavesBecomeTrainsWithPlacesAroundThem)
{
    CEffectWave e;
    e.SetStartFrame(5);
    e.SetFrameCount(20);
    std::vector<uint8_t> bytes = Stored(e);
    const size_t nSchemaAt =
        bytes.size() - (4 + 8 + 4 + 4 + 2 * 8 + 3 * 8 + 4 * 8 + 10 * 4 + 8 + 4 + 4 + 4 + 8) - 1;
    ASSERT_EQ(bytes[nSchemaAt], CEffectWave::kSchema);
    bytes[nSchemaAt] = 6;
    bytes[nSchemaAt + 1] = 6; // the period, where the cycles are now
    bytes.resize(bytes.size() - 8);

    CSceneObj scene(nullptr);
    auto* pObject = new CSymbolObj(&scene);
    scene.AddChildTail(pObject);
    auto* pWave = new CEffectWave(&pObject->GetEffectList());
    Load(*pWave, bytes);
    pObject->AddEffect(pWave);
    pWave->ConvertToCurrentForm();

    std::vector<const CEffectObj*> a;
    for (POSITION pos = pObject->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        a.push_back(pObject->GetEffectList().GetNextItem(pos));
    }
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[0]->IsShow());
    EXPECT_EQ(a[0]->GetStartFrame(), 5);
    EXPECT_EQ(a[1], pWave);
    EXPECT_EQ(pWave->GetStartFrame(), 6);
    EXPECT_EQ(pWave->GetFrameCount(), 18);
    EXPECT_EQ(pWave->m_nCycles, 3);
    EXPECT_TRUE(a[2]->IsShow());
    EXPECT_EQ(a[2]->GetStartFrame(), 24);
    // Converted once: a second call changes nothing.
    pWave->ConvertToCurrentForm();
    EXPECT_EQ(pObject->GetEffectList().GetChildren().GetCount(), 3);
}

// ---- Vortex ----

TEST(VortexEffect, LettersTravelTheParabolaToTheGravitationPoint)
{
    struct Case
    {
        const char* pName;
        int nMidpointMode;
        CDouble3DPoint gravitation; // pixels, anchored at Custom
    };
    // The letter's centre S = (400, 900); straight: S + p (G - S); default midpoint at the point:
    // S (1 - p)(1 - 2p) + G p (3 - 2p).
    for (const Case& c :
         {Case{"straight", 21, CDouble3DPoint(100, 0, 0)}, Case{"parabola", 4, CDouble3DPoint(0, 0, 0)}})
    {
        CEffectCartwheel e;
        e.SetFrameCount(10);
        e.m_bCascading = false;
        e.m_nGravitationAnchor = c.nMidpointMode == 21 ? 0 : 4;
        e.m_gravitation = c.gravitation;
        e.m_nMidpointMode = c.nMidpointMode;
        const CDoublePoint G = c.nMidpointMode == 21 ? CDoublePoint(2000, 0) : CDoublePoint(0, -200); // top
        for (int nFrame : {0, 4, 9, 10})
        {
            SCOPED_TRACE(testing::Message() << c.pName << " frame " << nFrame);
            STextEffectTarget text = Text({Letter(400, 1000)});
            const auto a = e.ComputeFrame(nFrame, text);
            const double p = std::min(1.0, (nFrame + 1) / 10.0);
            const double w0 = c.nMidpointMode == 21 ? 1 - p : (1 - p) * (1 - 2 * p);
            const double w1 = c.nMidpointMode == 21 ? p : p * (3 - 2 * p);
            ExpectMatrix(a[0].m_matrix, 1, 0, 0, 1, 400 * w0 + G.x * w1, 900 * w0 + G.y * w1 + 100);
        }
    }
    // Turning about Z by up to 90 degrees, reversed: the letter arrives unturned in its place.
    CEffectCartwheel e;
    e.SetFrameCount(10);
    e.m_bCascading = false;
    e.m_nPlayDirection = 1;
    e.m_adRotate[2] = 90;
    e.m_bPerspective = false;
    STextEffectTarget text = Text({Letter(400, 1000)});
    ExpectMatrix(e.ComputeFrame(9, text)[0].m_matrix, 1, 0, 0, 1, 400, 1000);
    text = Text({Letter(400, 1000)});
    const double az = 90 * 0.5 * kPi / 180; // frame 4: half way back
    const CMatrix3 m = e.ComputeFrame(4, text)[0].m_matrix;
    EXPECT_NEAR(m(0, 0), std::cos(az), 1e-9);
    EXPECT_NEAR(m(0, 1), std::sin(az), 1e-9);
    CEffectCartwheel loaded;
    e.m_nRotationOrder = 3;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
}

// ---- Explode ----

TEST(ExplodeEffect, LettersFlyFromTheBombAtTheirDrawnSpeed)
{
    // The C runtime's generator from seed 1 gives 41, 18467, 6334, 26500, 19169.
    CEffectExplode r;
    r.SeedRandom(1);
    for (int n : {41, 18467, 6334, 26500, 19169})
    {
        EXPECT_EQ(r.NextRandom(), n);
    }
    // One letter at centre (400, 900); bomb (0, 30) pixels: D = (400, 300), d = 25 pixels. Draws:
    // the letter's depth, three spins (rotate 0 turns nothing), then the speed 19169:
    // k = (19169 / 32767 + 1) x 8 T / 25 with T = the letter's local frame; p = c + D k / 2.
    CEffectExplode e;
    e.SetFrameCount(10);
    e.m_bPerspective = false;
    e.m_dGravityStrength = 0;
    e.m_dZSpread = 0;
    for (int nFrame : {0, 4, 9, 10})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        const double T = std::min(nFrame, 9);
        const double k = (19169.0 / 32767 + 1) * 8 * T / 25;
        ExpectMatrix(a[0].m_matrix, 1, 0, 0, 1, 400 + 200 * k, 900 + 150 * k + 100);
    }
    // Without speed the letter stays in its place whatever the gravity.
    e.m_dVelocity = 0;
    e.m_dGravityStrength = 3;
    STextEffectTarget text = Text({Letter(400, 1000)});
    ExpectMatrix(e.ComputeFrame(6, text)[0].m_matrix, 1, 0, 0, 1, 400, 1000);
    CEffectExplode loaded;
    e.m_dCenterRandom = 12;
    e.m_bCenterIndividual = true;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
}

// ---- Typewriter ----

TEST(TypewriterEffect, LettersAppearAfterTheFirstFlashesAndTheCursorBlinks)
{
    // "Hi" with the defaults (c 1, x 4, s 1, e 2): length ceil((4 + 8) + 16 + 2) = 30; H from frame
    // 12, i from 13. Before 12 the cursor stands on H and shows in the even flash intervals; from 13
    // on everything is typed and it flashes one advance after i, shown in the even intervals from
    // frame 13.
    CEffectTypewriter e;
    STextEffectTarget text = Text({Letter(0, 1000), Letter(100, 1000)});
    text.m_aLetters[0].m_nChar = 'H';
    text.m_aLetters[1].m_nChar = 'i';
    text.m_aLetters[0].m_dAdvance = text.m_aLetters[1].m_dAdvance = 100;
    EXPECT_EQ(e.UpdateFrameCount(text), 30);
    SEffectLetter cursor = Letter(0, 0);
    cursor.m_rcGlyph = CDoubleRect(0.0, -20.0, 100.0, 0.0); // centre (50, -10); a letter's (50, -100)
    e.SetCursorLetter(cursor);
    struct Case
    {
        int nFrame;
        size_t nTyped;
        double dCursorX; // where the cursor stands; < 0 not written
        bool bCursorShown;
    };
    for (const Case& c :
         {Case{0, 0, 0, true}, Case{5, 0, 0, false}, Case{11, 0, 0, true}, Case{12, 1, 100, true},
          Case{13, 2, 200, true}, Case{17, 2, 200, false}, Case{21, 2, 200, true}, Case{29, 2, 200, false}})
    {
        SCOPED_TRACE(c.nFrame);
        const auto a = e.ComputeFrame(c.nFrame, text);
        const size_t nCursor = c.dCursorX < 0 ? 0 : 1;
        ASSERT_EQ(a.size(), c.nTyped + nCursor);
        for (size_t i = 0; i < c.nTyped; ++i)
        {
            EXPECT_EQ(a[i].m_nLetter, int(i));
            EXPECT_EQ(a[i].m_matrix, text.m_aLetters[i].m_matrix);
        }
        if (nCursor)
        {
            EXPECT_EQ(a.back().m_nLetter, CEffectTypewriter::kCursor);
            EXPECT_EQ(a.back().m_matrix.GetTranslation(), CDoublePoint(c.dCursorX, 1000 + 90));
            EXPECT_EQ(a.back().m_bHidden, !c.bCursorShown);
        }
    }
    // Right to left, the cursor after the typed letters stands one cursor advance to their left;
    // on a letter still to be typed it stands on that letter.
    text.m_bRightToLeft = true;
    cursor.m_dAdvance = 30;
    e.SetCursorLetter(cursor);
    EXPECT_EQ(e.ComputeFrame(13, text).back().m_matrix.GetTranslation(), CDoublePoint(70, 1090));
    EXPECT_EQ(e.ComputeFrame(0, text).back().m_matrix.GetTranslation(), CDoublePoint(0, 1090));
    text.m_bRightToLeft = false;
    // Without flashes the cursor shows all along, but the last frame takes it away.
    CEffectTypewriter plain;
    plain.m_dFlashInterval = 0;
    plain.SetCursorLetter(cursor);
    ASSERT_EQ(plain.UpdateFrameCount(text), 2);
    EXPECT_FALSE(plain.ComputeFrame(0, text).back().m_bHidden);
    EXPECT_EQ(plain.ComputeFrame(1, text).back().m_nLetter, CEffectTypewriter::kCursor);
    EXPECT_TRUE(plain.ComputeFrame(1, text).back().m_bHidden);
    // Two lines joined by CR LF: 2 e x for the CR, x + 2 s x for the LF.
    STextEffectTarget lines = Text({Letter(0, 0), Letter(0, 0, false), Letter(0, 0, false), Letter(0, 500)});
    lines.m_aLetters[1].m_nChar = 13;
    lines.m_aLetters[2].m_nChar = 10;
    EXPECT_EQ(e.UpdateFrameCount(lines), 12 * 2 + 16 * 2 + 2);
    EXPECT_EQ(e.ComputeFrame(12 + 1 + 16 + 12 - 1, lines).size(), 2u); // before the second line's letter
    // No cursor when it neither shows while typing nor flashes.
    e.m_bShowCursorWhileTyping = false;
    e.m_nFlashesAtLineStart = e.m_nFlashesAtLineEnd = 0;
    EXPECT_FALSE(e.NeedsCursor());
}

// The line ends of this program's texts are carriage returns alone: while a line's end flashes run,
// the cursor flashes after that line's last letter, hidden first, as after a CR LF, and does not
// yet stand on the next line's first letter. "H", CR, "i" with the defaults: H typed at 12, the CR's
// 16 frames from 13, i at 29; the text ends at frame 12 + 32 + 2 - 1.
TEST(TypewriterEffect, ALinesEndFlashesStayAfterTheLineEndedByACarriageReturn)
{
    CEffectTypewriter e;
    STextEffectTarget text = Text({Letter(0, 0), Letter(100, 0, false), Letter(0, 500)});
    text.m_aLetters[0].m_nChar = 'H';
    text.m_aLetters[1].m_nChar = 13;
    text.m_aLetters[2].m_nChar = 'i';
    text.m_aLetters[0].m_dAdvance = text.m_aLetters[2].m_dAdvance = 100;
    EXPECT_EQ(e.UpdateFrameCount(text), 12 + 32 + 2);
    SEffectLetter cursor = Letter(0, 0);
    cursor.m_rcGlyph = CDoubleRect(0.0, -20.0, 100.0, 0.0); // a cursor 90 twips below a letter's centre
    e.SetCursorLetter(cursor);
    struct Case
    {
        int nFrame;
        size_t nTyped;
        CDoublePoint cursorAt;
        bool bCursorShown;
    };
    for (const Case& c : {Case{11, 0, CDoublePoint(0, 90), true}, Case{12, 1, CDoublePoint(100, 90), true},
                          Case{13, 1, CDoublePoint(100, 90), false}, Case{17, 1, CDoublePoint(100, 90), true},
                          Case{21, 1, CDoublePoint(100, 90), false}, Case{28, 1, CDoublePoint(100, 90), true},
                          Case{29, 2, CDoublePoint(100, 590), true}})
    {
        SCOPED_TRACE(c.nFrame);
        const auto a = e.ComputeFrame(c.nFrame, text);
        ASSERT_EQ(a.size(), c.nTyped + 1); // the CR draws nothing
        EXPECT_EQ(a.back().m_nLetter, CEffectTypewriter::kCursor);
        EXPECT_EQ(a.back().m_matrix.GetTranslation(), c.cursorAt);
        EXPECT_EQ(a.back().m_bHidden, !c.bCursorShown);
    }
}

TEST(TypewriterEffect, VersionOneRecordsHoldWholeIntervals)
{
    CEffectTypewriter e;
    e.m_dCharInterval = 3;
    e.m_dFlashInterval = 5;
    e.m_bShowCursorWhileTyping = false;
    CEffectTypewriter loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
    // Version 1: the intervals as LONGs, no show-cursor flag.
    std::vector<uint8_t> bytes = Stored(e);
    const size_t nSchemaAt = bytes.size() - (8 + 8 + 4 * 4) - 1;
    ASSERT_EQ(bytes[nSchemaAt], 2);
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + long(nSchemaAt));
    const int32_t aOld[] = {3, 5, 1, 2, 95};
    old.push_back(1);
    for (int32_t n : aOld)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&n);
        old.insert(old.end(), p, p + 4);
    }
    CEffectTypewriter v1;
    Load(v1, old);
    EXPECT_EQ(v1.m_dCharInterval, 3.0);
    EXPECT_EQ(v1.m_dFlashInterval, 5.0);
    EXPECT_TRUE(v1.m_bShowCursorWhileTyping);
}

// ---- Snake ----

TEST(SnakeEffect, LettersRideTheCircleOneBehindTheOther)
{
    // Defaults: x and y offsets swing from -100 to 100 pixels as sine and cosine, one cycle per
    // letter timeline (L = 20): the path is 100 sin, 100 cos of 18 (u + 1) degrees (pixels), and the
    // path speed is (5 + 5) x 20 pi twips a frame. A letter sits s = x / speed frames behind.
    CEffectSnake e;
    EXPECT_EQ(e.GetFrameCount(), 20);
    const double dStep = 200 * kPi;
    for (int nFrame : {0, 10, 19, 20})
    {
        SCOPED_TRACE(nFrame);
        STextEffectTarget text = Text({Letter(400, 1000), Letter(400 + dStep, 1000)});
        const auto a = e.ComputeFrame(nFrame, text);
        EXPECT_NEAR(e.GetPathStep(), dStep, 1e-9);
        for (int i = 0; i < 2; ++i)
        {
            const double x = i == 0 ? 400 : 400 + dStep;
            const double u = std::min(nFrame, 19) - x / dStep;
            const double ang = 18 * (u + 1) * kPi / 180;
            ExpectMatrix(a[size_t(i)].m_matrix, 1, 0, 0, 1, 2000 * std::sin(ang),
                         900 + 2000 * std::cos(ang) + 100);
        }
    }
}

TEST(SnakeEffect, WaveformsAndDecay)
{
    struct Case
    {
        const char* pName;
        int nType;
        double dAngle;
        double dExpected;
    };
    const Case cases[] = {
        {"sine", 1, 30, 0.5},     {"triangle", 2, 45, 0.5},  {"triangle down", 2, 315, -0.5},
        {"square", 3, 200, -1},   {"saw up", 4, 90, -0.5},   {"saw down", 5, 90, 0.5},
        {"sqr+tri", 6, 60, 1},    {"bounce", 7, 180, 1},     {"gravity", 8, 360, -7},
        {"pulse on", 9, 36, 1},   {"pulse off", 9, 40, -1},  {"fixed", 0, 77, 0},
        {"negative", 3, -90, -1}, {"pulse at 0", 9, 720, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(CEffectSnake::SnakeWave(c.nType, c.dAngle, 10), c.dExpected, 1e-12) << c.pName;
    }
    // Square alpha from 0 to 100 at u = 10 of 20: the wave is -1 (198 degrees), the start value; a
    // decay of 50 % towards the middle halves the swing there.
    CEffectSnake e;
    e.m_anWave[8] = 3;
    e.m_startKey.alpha = 0;
    EXPECT_DOUBLE_EQ(e.SnakeChannelValue(8, 10, 20, 0, 0, 100), 0);
    e.m_adDecay[8] = 50;
    e.m_abDecayAmplitude[8] = true;
    EXPECT_DOUBLE_EQ(e.SnakeChannelValue(8, 10, 20, 0, 0, 100), 25);
    e.m_anWhich[8] = 4; // from the middle: measured from the end of the timeline
    EXPECT_DOUBLE_EQ(e.SnakeChannelValue(8, 9, 20, 0, 0, 100), 25);
    // A fixed channel gives the mean of its ends; cycles near zero mean one timeline.
    EXPECT_DOUBLE_EQ(e.SnakeChannelValue(5, 3, 20, 80, 0, 120), 100);
    e.m_adPeriod[0] = 0;
    EXPECT_DOUBLE_EQ(e.PeriodFrames(0, 40), 40);

    e.m_abDecayPeriod[2] = true;
    CEffectSnake loaded;
    Load(loaded, Stored(e));
    EXPECT_TRUE(loaded.IsEqual(&e));
    CEffectSnake plain;
    CEffectSnake loadedPlain;
    Load(loadedPlain, Stored(plain));
    EXPECT_TRUE(loadedPlain.IsEqual(&plain));
    EXPECT_EQ(loadedPlain.m_anWhich[3], 1);
}
