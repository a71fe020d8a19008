#include <cstring>
#include <functional>
#include <string_view>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "model/EffectObj.h"

using bztest::Bytes;

namespace
{
Bytes Store(CEffectObj& effect)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    effect.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}

void Load(CEffectObj& effect, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    effect.Serialize(ar);
}

// The bytes a writer puts out, for building records of older schemas by hand.
Bytes Write(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.GetBytes();
}

// A new effect's body today: four ints, the smoothing byte, the path type byte, three flag bytes,
// three "empty" bytes, the custom and expression counts, the custom-page flag, the path type again,
// four audio levels, nine video ints, ten video doubles, the audio option and two colours.
constexpr size_t kDefaultBodySize = 16 + 1 + 1 + 3 + 3 + 4 + 4 + 4 + 4 + 32 + 36 + 80 + 4 + 8;

// The node record in front of the schema byte, as a new effect writes it.
Bytes NodePrefix()
{
    CEffectObj effect;
    Bytes b = Store(effect);
    b.resize(b.size() - kDefaultBodySize - 1);
    return b;
}

Bytes Record(uint8_t nSchema, const std::function<void(CArchive&)>& body)
{
    Bytes b = NodePrefix();
    b.push_back(nSchema);
    const Bytes rest = Write(body);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The record from its schema byte on: the node record in front carries the object's key, which a
// load outside an undo step renews.
Bytes Body(const Bytes& b)
{
    return Bytes(b.begin() + NodePrefix().size(), b.end());
}

void WriteOldState(CArchive& ar, int32_t nMode, double x, double y)
{
    ar << nMode << x << y;
}
} // namespace

TEST(CEffectObjRecord, NewEffectStoresEmptyStatesAndReadsBack)
{
    CEffectObj effect;
    EXPECT_EQ(effect.GetStartFrame(), 0);
    EXPECT_EQ(effect.GetFrameCount(), 0);
    EXPECT_TRUE(effect.IsContinueFromPrevious());
    EXPECT_EQ(effect.GetSmoothing(), 1);
    EXPECT_EQ(effect.GetKeyCount(), -1);
    EXPECT_EQ(effect.GetAudioLevel(0), -1.0);
    EXPECT_TRUE(effect.GetStartState().IsEmpty());

    const Bytes b = Store(effect);
    const size_t nBody = b.size() - kDefaultBodySize;
    EXPECT_EQ(b[nBody - 1], 24); // the schema byte
    // The three "empty" bytes follow the four ints, two path bytes and three flags.
    EXPECT_EQ(b[nBody + 16 + 2 + 3], 1);
    EXPECT_EQ(b[nBody + 16 + 2 + 4], 1);
    EXPECT_EQ(b[nBody + 16 + 2 + 5], 1);
    CEffectObj copy;
    Load(copy, b);
    EXPECT_TRUE(copy.IsEqual(&effect));
    EXPECT_EQ(Body(Store(copy)), Body(b));
}

TEST(CEffectObjRecord, EveryFieldSurvivesStoringAndLoading)
{
    CEffectObj effect;
    effect.SetStartFrame(7);
    effect.SetFrameCount(12);
    effect.SetTransformPageOptions(64);
    effect.SetResetAtStart(true);
    effect.SetSmoothing(2);
    effect.SetKeyCount(2);
    effect.SetFirstKeyPoint(CDoublePoint(100, -40));
    effect.SetLastKeyPoint(CDoublePoint(-20, 60));
    effect.SetOrientToPath(true);
    effect.SetKeyedStart(true);
    SEffectState& s = effect.StartState();
    s.m_nPositionMode = SEffectState::MODE_ADD_X | SEffectState::MODE_SUBTRACT_Y;
    s.m_ptPosition = CDoublePoint(12.35, -3.05);
    SEffectState& e = effect.EndState();
    e.m_nAlphaMode = SEffectState::MODE_ABSOLUTE_X;
    e.m_dAlpha = 40;
    e.m_nColorMode = SEffectState::MODE_SUBTRACT_X;
    e.m_nRedAdd = 30;
    e.m_dRed = 50;
    e.m_dGreen = 60;
    e.m_dBlue = 70;
    e.m_bSeparateChannels = 1;
    effect.Easing().m_aAmount[SEffectEasing::CHANNEL_VIDEO] = -3.5;
    effect.Easing().m_abEaseOut[SEffectEasing::CHANNEL_VIDEO] = true;
    effect.Easing().m_abEaseIn[SEffectEasing::CHANNEL_SCALE] = true;
    effect.SetAudioLevel(3, 0.25);
    effect.CustomRows().push_back(
        {QStringLiteral("speed"), QStringLiteral("Speed"), 2, 0, 10, QStringLiteral("2*3")});
    effect.SetExpression(QStringLiteral("speed"), QStringLiteral("2*3"));

    const Bytes b = Store(effect);
    CEffectObj copy;
    Load(copy, b);
    EXPECT_TRUE(copy.IsEqual(&effect));
    EXPECT_EQ(copy.GetStartState().m_nPositionMode, s.m_nPositionMode);
    EXPECT_EQ(copy.GetStartState().m_ptPosition, s.m_ptPosition);
    EXPECT_TRUE(copy.IsResetAtStart());
    EXPECT_EQ(copy.GetTransformPageOptions(), 64);
    EXPECT_EQ(copy.GetSmoothing(), 2);
    EXPECT_EQ(copy.GetLastKeyPoint(), CDoublePoint(-20, 60));
    EXPECT_TRUE(copy.IsOrientToPath());
    EXPECT_FALSE(copy.IsContinueFromPrevious());
    EXPECT_EQ(copy.GetEasing(), effect.GetEasing());
    EXPECT_EQ(copy.GetAudioLevel(3), 0.25);
    EXPECT_EQ(copy.GetExpression(QStringLiteral("speed")), QStringLiteral("2*3"));
    EXPECT_EQ(Body(Store(copy)), Body(b));
}

TEST(CEffectObjRecord, PositionsAreKeptToATwip)
{
    CEffectObj effect;
    effect.StartState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    effect.StartState().m_ptPosition = CDoublePoint(10.031, -0.024);
    CEffectObj copy;
    Load(copy, Store(effect));
    EXPECT_DOUBLE_EQ(copy.GetStartState().m_ptPosition.x, 10.05);
    EXPECT_DOUBLE_EQ(copy.GetStartState().m_ptPosition.y, -0.0);
}

// Records of older schemas, built field by field as those versions wrote them.
TEST(CEffectObjRecord, ReadsOlderSchemas)
{
    struct Case
    {
        const char* name;
        uint8_t nSchema;
        std::function<void(CArchive&)> body;
        std::function<void(const CEffectObj&)> check;
    };
    // Schema 4: the old layout with tied scale and angle flags and modes 1 and 2.
    auto schema4 = [](CArchive& ar)
    {
        ar << int32_t(5) << int32_t(8);
        WriteOldState(ar, 2, 10, 20);   // start position, absolute
        WriteOldState(ar, 0, 0, 0);     // end position, unchanged
        ar << int32_t(1);               // same end scale
        WriteOldState(ar, 1, 50, 0);    // start scale, relative
        WriteOldState(ar, 2, 200, 0);   // end scale, absolute, y tied to x
        ar << int32_t(1);               // same end angle
        WriteOldState(ar, 0, 0, 0);     // start angles
        WriteOldState(ar, 2, 30, 0);    // end angles, y = x + 90
        ar << int32_t(2) << 25.0;       // start alpha, absolute
        ar << int32_t(0) << 0.0;        // end alpha
        ar << int32_t(9);               // page options
        ar << int32_t(1) << int32_t(0); // start scale y = x; start angle untouched
        ar << int32_t(1);               // reset at start
    };
    auto schema9 = [](bool bWithStart)
    {
        return [bWithStart](CArchive& ar)
        {
            ar << int32_t(0) << int32_t(10);
            WriteOldState(ar, bWithStart ? 0x90 : 0, 1, 2);
            WriteOldState(ar, 0x90, 3, 4);
            for (int i = 0; i < 4; ++i)
            {
                WriteOldState(ar, 0, 0, 0); // scale and angles
            }
            ar << int32_t(0) << 0.0 << int32_t(0) << 0.0; // alpha
            ar << int32_t(0) << int32_t(0);               // page options, reset at start
            ar << int32_t(0) << int32_t(0x10);            // colour modes
            for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7})
            {
                ar << n; // add terms, start and end alternating
            }
            for (double d : {10.0, 20.0, 10.0, 20.0, 10.0, 40.0})
            {
                ar << d; // multipliers, start and end alternating
            }
            for (double d : {1.0, 2.0, 3.0, 4.0, 5.0})
            {
                ar << d; // easing amounts
            }
            for (int32_t n : {1, 0, 0, 0, 0, 0, 0, 0, 0, 1})
            {
                ar << n; // ease-in, then ease-out flags
            }
            ar << int32_t(5) << int32_t(1) << int32_t(0); // smoothing, orient, override
        };
    };
    // Schema 13: the reset flag at the end of a non-empty start state; schema 20 audio levels.
    auto layout = [](uint8_t nSchema)
    {
        return [nSchema](CArchive& ar)
        {
            ar << int32_t(2) << int32_t(6) << int32_t(0);
            if (nSchema >= 14)
            {
                ar << int32_t(0);
            }
            ar << uint8_t(1) << uint8_t(0) << uint8_t(0) << uint8_t(0); // smoothing, flags
            ar << uint8_t(0);                                           // start state
            // A start state of an absolute 50 % scale, without the separate-channels int.
            WriteOldState(ar, 0, 0, 0);
            WriteOldState(ar, 0x90, 50, 50);
            WriteOldState(ar, 0, 0, 0);
            ar << int32_t(0) << 0.0 << int32_t(0);
            for (int i = 0; i < 4; ++i)
            {
                ar << int32_t(0);
            }
            ar << 100.0 << 100.0 << 100.0;
            if (nSchema <= 13)
            {
                ar << int32_t(1); // reset at start
            }
            ar << uint8_t(1) << uint8_t(1);                                 // end state, easing
            ar << int32_t(1) << QStringLiteral("n") << QStringLiteral("l"); // one custom row
            if (nSchema >= 15)
            {
                ar << int32_t(3) << int32_t(0) << int32_t(9);
            }
            ar << QStringLiteral("1+1") << int32_t(0) << int32_t(0); // value, no expressions, page flag
            if (nSchema >= 16)
            {
                ar << 0.0 << 0.0 << -2.0 << -2.0;
            }
            if (nSchema >= 17)
            {
                ar << int32_t(4);
            }
            if (nSchema >= 18)
            {
                for (int i = 0; i < 8; ++i)
                {
                    ar << int32_t(i);
                }
                for (int i = 0; i < 10; ++i)
                {
                    ar << double(i);
                }
            }
            if (nSchema >= 19)
            {
                ar << int32_t(0);
            }
            if (nSchema >= 20)
            {
                ar << uint32_t(0xFFFFFFFF) << uint32_t(0xFFFFFFFF);
            }
        };
    };
    // Schema 22 states carry the separate-channels int; the scale state is the same otherwise.
    auto schema22 = [](CArchive& ar)
    {
        ar << int32_t(0) << int32_t(3) << int32_t(0) << int32_t(0);
        ar << uint8_t(0) << uint8_t(0) << uint8_t(0) << uint8_t(1); // no smoothing; continues
        ar << uint8_t(1) << uint8_t(0);
        SEffectState e;
        e.m_nAngleMode = 0x90;
        e.m_ptAngles = CDoublePoint(45, 135);
        e.Write(ar);
        ar << uint8_t(1) << int32_t(0) << int32_t(0) << int32_t(0);
        for (int i = 0; i < 4; ++i)
        {
            ar << 0.5;
        }
        for (int i = 0; i < 9; ++i)
        {
            ar << int32_t(0);
        }
        for (int i = 0; i < 10; ++i)
        {
            ar << 0.0;
        }
        ar << int32_t(0) << uint32_t(0) << uint32_t(0);
    };
    const Case cases[] = {
        {"schema 0 has no body", 0, [](CArchive&) {},
         [](const CEffectObj& e)
         {
             EXPECT_TRUE(e.GetStartState().IsEmpty());
             EXPECT_EQ(e.GetSmoothing(), 0);
         }},
        {"schema 4 converts modes and tied components", 4, schema4,
         [](const CEffectObj& e)
         {
             EXPECT_EQ(e.GetStartFrame(), 5);
             EXPECT_EQ(e.GetFrameCount(), 8);
             EXPECT_EQ(e.GetStartState().m_nPositionMode, 0x90);
             EXPECT_EQ(e.GetStartState().m_nScaleMode, 0x24);
             EXPECT_EQ(e.GetStartState().m_ptScale, CDoublePoint(50, 50));
             EXPECT_EQ(e.GetEndState().m_ptScale, CDoublePoint(200, 200));
             EXPECT_EQ(e.GetEndState().m_ptAngles, CDoublePoint(30, 120));
             EXPECT_EQ(e.GetStartState().m_nAlphaMode, 0x90);
             EXPECT_EQ(e.GetTransformPageOptions(), 9);
             EXPECT_TRUE(e.IsResetAtStart());
             EXPECT_FALSE(e.IsContinueFromPrevious()); // it has a start state
         }},
        {"schema 9 with a start state does not continue", 9, schema9(true),
         [](const CEffectObj& e)
         {
             EXPECT_FALSE(e.IsContinueFromPrevious());
             EXPECT_EQ(e.GetEndState().m_nColorMode, 0x10);
             EXPECT_EQ(e.GetEndState().m_nAlphaAdd, 1);
             EXPECT_EQ(e.GetStartState().m_nRedAdd, 2);
             EXPECT_EQ(e.GetEndState().m_nBlueAdd, 7);
             EXPECT_EQ(e.GetEndState().m_dBlue, 40.0);
             EXPECT_TRUE(e.GetEndState().m_bSeparateChannels);
             EXPECT_EQ(e.GetEasing().m_aAmount[SEffectEasing::CHANNEL_COLOR], 5.0);
             EXPECT_TRUE(e.GetEasing().m_abEaseIn[SEffectEasing::CHANNEL_POSITION]);
             EXPECT_TRUE(e.GetEasing().m_abEaseOut[SEffectEasing::CHANNEL_COLOR]);
             EXPECT_EQ(e.GetSmoothing(), 1);
             EXPECT_TRUE(e.IsOrientToPath());
         }},
        {"schema 9 without a start state continues", 9, schema9(false),
         [](const CEffectObj& e) { EXPECT_TRUE(e.IsContinueFromPrevious()); }},
        {"schema 13 keeps the reset flag in the start state", 13, layout(13),
         [](const CEffectObj& e)
         {
             EXPECT_TRUE(e.IsResetAtStart());
             EXPECT_EQ(e.GetStartState().m_ptScale, CDoublePoint(50, 50));
             ASSERT_EQ(e.GetCustomRows().size(), 1u);
             EXPECT_EQ(e.GetCustomRows()[0].m_strValue, QStringLiteral("1+1"));
             EXPECT_EQ(e.GetCustomRows()[0].m_nKind, 0);
         }},
        {"schema 20 turns silent levels into no change", 20, layout(20),
         [](const CEffectObj& e)
         {
             EXPECT_FALSE(e.IsResetAtStart());
             EXPECT_EQ(e.GetCustomRows()[0].m_nMaximum, 9);
             EXPECT_EQ(e.GetAudioLevel(0), -1.0);
             EXPECT_EQ(e.GetAudioLevel(1), -1.0);
             EXPECT_EQ(e.GetAudioLevel(2), 1.0);
             EXPECT_EQ(e.GetAudioLevel(3), 1.0);
         }},
        {"schema 21 keeps the levels as stored", 21, layout(21),
         [](const CEffectObj& e)
         {
             EXPECT_EQ(e.GetAudioLevel(0), 0.0);
             EXPECT_EQ(e.GetAudioLevel(3), -2.0);
         }},
        {"schema 22 reads the separate-channels flag", 22, schema22,
         [](const CEffectObj& e)
         {
             EXPECT_EQ(e.GetSmoothing(), 0);
             EXPECT_EQ(e.GetEndState().m_ptAngles, CDoublePoint(45, 135));
             EXPECT_EQ(e.GetKeyCount(), -1);
             EXPECT_EQ(e.GetAudioLevel(2), 0.5);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectObj effect;
        ASSERT_NO_THROW(Load(effect, Record(c.nSchema, c.body)));
        c.check(effect);
    }
}

TEST(CEffectObjRecord, RefusesNewerAndTruncatedRecords)
{
    CEffectObj effect;
    effect.EndState().m_nAlphaMode = 0x10;
    Bytes b = Store(effect);
    const Bytes newer = Record(25, [](CArchive&) {});
    CEffectObj target;
    EXPECT_THROW(Load(target, newer), CException);
    for (size_t nCut : {size_t(1), size_t(40), b.size() / 2})
    {
        SCOPED_TRACE(nCut);
        Bytes cut(b.begin(), b.end() - nCut);
        CEffectObj partial;
        EXPECT_THROW(Load(partial, cut), CException);
    }
    // A count of custom rows beyond what remains is refused before anything is allocated.
    const Bytes huge = Record(24,
                              [](CArchive& ar)
                              {
                                  ar << int32_t(0) << int32_t(1) << int32_t(0) << int32_t(0);
                                  ar << uint8_t(1) << int8_t(-1) << uint8_t(0) << uint8_t(0) << uint8_t(1);
                                  ar << uint8_t(1) << uint8_t(1) << uint8_t(1) << int32_t(0x7FFFFFFF);
                              });
    CEffectObj bad;
    EXPECT_THROW(Load(bad, huge), CException);
}

// The settings an effect keeps in blocks made on first use (the easing, the audio levels and video
// settings of sound and video effects): each one set alone is kept by a copy and by the record, a
// reset makes it unset again, and setting it back to its unset value leaves an effect that stores the
// same record as a new one.
TEST(CEffectObjRecord, BlockSettingsAreKeptByCopiesAndRecordsAndDropWithAReset)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(CEffectObj&)> set;
        std::function<bool(const CEffectObj&)> isSet;
        std::function<void(CEffectObj&)> unset;
    };
    const SCase aCases[] = {
        {"easing", [](CEffectObj& e) { e.Easing().m_abEaseIn[SEffectEasing::CHANNEL_ALPHA] = true; },
         [](const CEffectObj& e) { return e.GetEasing().m_abEaseIn[SEffectEasing::CHANNEL_ALPHA]; },
         [](CEffectObj& e) { e.Easing() = SEffectEasing(); }},
        {"eased amount",
         [](CEffectObj& e)
         {
             e.Easing().m_abEaseOut[SEffectEasing::CHANNEL_SCALE] = true;
             e.Easing().m_aAmount[SEffectEasing::CHANNEL_SCALE] = 40;
         },
         [](const CEffectObj& e) { return e.GetEasing().m_aAmount[SEffectEasing::CHANNEL_SCALE] == 40; },
         [](CEffectObj& e)
         {
             e.Easing().m_abEaseOut[SEffectEasing::CHANNEL_SCALE] = false;
             e.Easing().m_aAmount[SEffectEasing::CHANNEL_SCALE] = 0;
         }},
        {"audio level", [](CEffectObj& e) { e.SetAudioLevel(2, 0.5); },
         [](const CEffectObj& e) { return e.GetAudioLevel(2) == 0.5; },
         [](CEffectObj& e) { e.SetAudioLevel(2, -1.0); }},
        {"audio restart", [](CEffectObj& e) { e.SetAudioRestart(true); },
         [](const CEffectObj& e) { return e.IsAudioRestart(); },
         [](CEffectObj& e) { e.SetAudioRestart(false); }},
        {"video end value", [](CEffectObj& e) { e.SetVideoValue(true, SEffectVideoValues::HUE, 45); },
         [](const CEffectObj& e) { return e.GetVideoValue(true, SEffectVideoValues::HUE) == 45; },
         [](CEffectObj& e) { e.ClearVideoValue(true, SEffectVideoValues::HUE); }},
        {"video start colour", [](CEffectObj& e) { e.SetVideoColor(false, 0x00102030); },
         [](const CEffectObj& e) { return e.GetVideoColor(false) == 0x00102030; },
         [](CEffectObj& e) { e.SetVideoColor(false, 0xFFFFFFFF); }},
        {"exhaustive search", [](CEffectObj& e) { e.SetVideoExhaustiveSearch(true); },
         [](const CEffectObj& e) { return e.IsVideoExhaustiveSearch(); },
         [](CEffectObj& e) { e.SetVideoExhaustiveSearch(false); }},
    };
    CEffectObj fresh;
    const Bytes freshBody = Body(Store(fresh));
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CEffectObj effect;
        ASSERT_FALSE(c.isSet(effect));
        c.set(effect);
        EXPECT_TRUE(c.isSet(effect));
        EXPECT_NE(Body(Store(effect)), freshBody);
        CEffectObj copy;
        copy.CopyEffectFrom(effect);
        EXPECT_TRUE(c.isSet(copy));
        CEffectObj loaded;
        Load(loaded, Store(effect));
        EXPECT_TRUE(c.isSet(loaded));
        EXPECT_EQ(Body(Store(loaded)), Body(Store(effect)));
        // A copy of a plain effect over one with the setting drops it.
        copy.CopyEffectFrom(fresh);
        EXPECT_FALSE(c.isSet(copy));
        loaded.Reset(true);
        EXPECT_FALSE(c.isSet(loaded));
        EXPECT_EQ(Body(Store(loaded)), freshBody);
        c.unset(effect);
        EXPECT_FALSE(c.isSet(effect));
        EXPECT_EQ(Body(Store(effect)), freshBody);
    }
}

// Custom rows, expressions and a path saved for editing live in a block an effect makes on first
// use. Each is kept by what kept it before (a copy takes the rows, a record the rows and the
// expressions, neither the saved path), and a reset leaves the effect as a fresh one.
TEST(CEffectObjRecord, RarelySetFieldsAreKeptByCopiesAndRecordsAndDropWithAReset)
{
    CEffectObj fresh;
    const Bytes freshBody = Body(Store(fresh));
    CEffectObj effect;
    EXPECT_TRUE(effect.GetCustomRows().empty());
    EXPECT_TRUE(effect.GetExpressions().empty());
    EXPECT_EQ(effect.GetSavedKeyCount(), -1);
    effect.SetExpression(QStringLiteral("none"), QString());
    EXPECT_EQ(Body(Store(effect)), freshBody);

    effect.CustomRows().push_back(
        {QStringLiteral("speed"), QStringLiteral("Speed"), 0, 0, 9, QStringLiteral("2*3")});
    effect.SetExpression(QStringLiteral("_alphaend"), QStringLiteral("1+1"));
    effect.SetKeyCount(2);
    effect.SetFirstKeyPoint(CDoublePoint(20, 40));
    effect.SetLastKeyPoint(CDoublePoint(-20, 10));
    effect.SaveKeys();
    effect.SetKeyCount(0);
    EXPECT_NE(Body(Store(effect)), freshBody);

    CEffectObj copy;
    copy.CopyEffectFrom(effect);
    EXPECT_EQ(copy.GetCustomRows(), effect.GetCustomRows());
    EXPECT_TRUE(copy.GetExpressions().empty());
    EXPECT_EQ(copy.GetSavedKeyCount(), -1);
    CEffectObj loaded;
    Load(loaded, Store(effect));
    EXPECT_EQ(loaded.GetCustomRows(), effect.GetCustomRows());
    EXPECT_EQ(loaded.GetExpression(QStringLiteral("_alphaend")), QStringLiteral("1+1"));
    EXPECT_EQ(loaded.GetSavedKeyCount(), -1);
    EXPECT_EQ(Body(Store(loaded)), Body(Store(effect)));

    EXPECT_EQ(effect.GetSavedKeyCount(), 2);
    effect.RestoreSavedKeys();
    EXPECT_EQ(effect.GetKeyCount(), 2);
    EXPECT_EQ(effect.GetFirstKeyPoint(), CDoublePoint(20, 40));
    EXPECT_EQ(effect.GetLastKeyPoint(), CDoublePoint(-20, 10));

    // Trailing empty rows go; a copy of a plain effect drops the rows; a reset drops everything.
    loaded.CustomRows().emplace_back();
    loaded.TrimCustomRows();
    EXPECT_EQ(loaded.GetCustomRows().size(), 1u);
    copy.CopyEffectFrom(fresh);
    EXPECT_TRUE(copy.GetCustomRows().empty());
    effect.Reset(true);
    EXPECT_TRUE(effect.GetCustomRows().empty());
    EXPECT_TRUE(effect.GetExpressions().empty());
    EXPECT_EQ(effect.GetSavedKeyCount(), -1);
    EXPECT_EQ(Body(Store(effect)), freshBody);
}

namespace
{
bool SameBits(const SEffectState& a, const SEffectState& b)
{
    return std::memcmp(&a, &b, sizeof(SEffectState)) == 0;
}
} // namespace

// A Place effect's two states hold the same values and are kept once. Every road that changes one of
// them leaves the other as it was, and the record, a copy and a loaded effect keep both, to the bit.
TEST(CEffectObjRecord, StatesHeldOnceKeepTheOtherWhenOneIsEdited)
{
    CMatrix3 m;
    m.SetComponents(200.0, -60.0, 1.5, 0.5, 30.0, 120.0);
    const CColorTransform c(200, 256, 128, 64, 10, -20, 30, 0);

    CEffectShow fourSetters;
    fourSetters.SetStartMatrix(m);
    fourSetters.SetEndMatrix(m);
    fourSetters.SetStartColorTransform(c);
    fourSetters.SetEndColorTransform(c);
    CEffectShow placed;
    placed.SetPlacement(m, c);
    EXPECT_TRUE(SameBits(placed.GetStartState(), fourSetters.GetStartState()));
    EXPECT_TRUE(SameBits(placed.GetEndState(), fourSetters.GetEndState()));
    EXPECT_EQ(Body(Store(placed)), Body(Store(fourSetters)));

    struct SCase
    {
        const char* pszName;
        bool bChangesEnd; // else the start
        std::function<void(CEffectObj&)> edit;
    };
    const SCase aCases[] = {
        {"start state", false, [](CEffectObj& e) { e.StartState().m_dAlpha = 25.0; }},
        {"end state", true, [](CEffectObj& e) { e.EndState().m_ptScale.x = 300.0; }},
        {"start position", false, [](CEffectObj& e) { e.SetStartPosition(CDoublePoint(20, 40), false); }},
        {"end position", true, [](CEffectObj& e) { e.SetEndPosition(CDoublePoint(-20, 80), false); }},
        {"start matrix", false, [](CEffectObj& e) { e.SetStartMatrix(CMatrix3()); }},
        {"end matrix", true, [](CEffectObj& e) { e.SetEndMatrix(CMatrix3()); }},
        {"start colour", false, [](CEffectObj& e) { e.SetStartColorTransform(CColorTransform()); }},
        {"end colour", true, [](CEffectObj& e) { e.SetEndColorTransform(CColorTransform()); }},
        {"start dropped", false, [](CEffectObj& e) { e.DropOwnStartPlacement(); }},
        // Equal values with other bits are two states: a zero angle and a negative zero one.
        {"negative zero", true,
         [](CEffectObj& e)
         {
             e.StartState().m_ptAngles.x = 0.0;
             e.EndState().m_ptAngles.x = -0.0;
         }},
    };
    for (const SCase& k : aCases)
    {
        SCOPED_TRACE(k.pszName);
        CEffectShow effect;
        effect.SetPlacement(m, c);
        if (std::string_view(k.pszName) == "negative zero")
        {
            effect.StartState().m_ptAngles.x = 0.0;
        }
        const SEffectState start = effect.GetStartState();
        const SEffectState end = effect.GetEndState();
        k.edit(effect);
        const SEffectState& kept = k.bChangesEnd ? effect.GetStartState() : effect.GetEndState();
        const SEffectState& changed = k.bChangesEnd ? effect.GetEndState() : effect.GetStartState();
        EXPECT_TRUE(SameBits(kept, k.bChangesEnd ? start : end));
        EXPECT_FALSE(SameBits(changed, k.bChangesEnd ? end : start));

        CEffectShow copy;
        copy.CopyEffectFrom(effect);
        CEffectShow loaded;
        Load(loaded, Store(effect));
        for (const CEffectObj* p :
             {static_cast<const CEffectObj*>(&copy), static_cast<const CEffectObj*>(&loaded)})
        {
            EXPECT_TRUE(SameBits(p->GetStartState(), effect.GetStartState()));
            EXPECT_TRUE(SameBits(p->GetEndState(), effect.GetEndState()));
            EXPECT_TRUE(p->IsEqual(&effect));
        }
        EXPECT_EQ(Body(Store(loaded)), Body(Store(effect)));
        EXPECT_FALSE(effect.IsEqual(&placed));

        // Copying the placed effect over the edited one, and a reset, make its states one again.
        copy.CopyEffectFrom(placed);
        EXPECT_TRUE(SameBits(copy.GetEndState(), placed.GetEndState()));
        EXPECT_EQ(Body(Store(copy)), Body(Store(placed)));
        loaded.Reset(true);
        EXPECT_TRUE(loaded.GetStartState().IsEmpty());
        EXPECT_TRUE(loaded.GetEndState().IsEmpty());
    }

    // Moving both positions at once sets what the two setters set, to one place or two.
    for (const CDoublePoint& ptStart : {CDoublePoint(300, -40), CDoublePoint(120, 60)})
    {
        const CDoublePoint ptEnd(300, -40);
        CEffectShow both;
        both.SetPlacement(m, c);
        both.SetStartAndEndPosition(ptStart, ptEnd);
        CEffectShow apart;
        apart.SetPlacement(m, c);
        apart.SetEndPosition(ptEnd, false);
        apart.SetStartPosition(ptStart, false);
        EXPECT_TRUE(SameBits(both.GetStartState(), apart.GetStartState()));
        EXPECT_TRUE(SameBits(both.GetEndState(), apart.GetEndState()));
        EXPECT_EQ(both.GetStartPosition(), ptStart);
        EXPECT_EQ(both.GetEndPosition(), ptEnd);
        EXPECT_EQ(Body(Store(both)), Body(Store(apart)));
    }

    // Setting the end back to the start's values gives the placed effect's record again.
    CEffectShow effect;
    effect.SetPlacement(m, c);
    effect.SetEndMatrix(CMatrix3());
    effect.SetEndColorTransform(CColorTransform());
    EXPECT_FALSE(SameBits(effect.GetEndState(), placed.GetEndState()));
    effect.SetEndMatrix(m);
    effect.SetEndColorTransform(c);
    EXPECT_TRUE(SameBits(effect.GetEndState(), placed.GetEndState()));
    EXPECT_EQ(Body(Store(effect)), Body(Store(placed)));
}
