// What authoring scripts see of an effect through its script wrapper: its timing and motion-path
// settings as properties, each set one changing the field it names and nothing when the value is
// the one it has; and the labels that name an effect in lists.
#include <functional>

#include <gtest/gtest.h>

#include "authoring/runtime/KVValue.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// An object with two Move effects of ten frames, frames 0-9 and 10-19, both with paths of two
// control points.
struct STwoMoves
{
    STwoMoves()
    {
        for (int i = 0; i < 2; ++i)
        {
            auto* e = new CEffectTransform(&symbol.GetEffectList());
            e->SetStartFrame(10 * i);
            e->SetFrameCount(10);
            e->SetKeyCount(2);
            e->SetFirstKeyPoint(CDoublePoint(100, 0));
            e->SetLastKeyPoint(CDoublePoint(-100, 40));
            symbol.AddEffect(e);
            a[i] = e;
        }
    }
    CKVValue Get(const char16_t* pszName)
    {
        return CKVValue(a[0]->GetScriptObject()).GetMember(QString::fromUtf16(pszName), false);
    }
    void Set(const char16_t* pszName, const CKVValue& v)
    {
        CKVValue(a[0]->GetScriptObject()).SetMember(QString::fromUtf16(pszName), v, false);
    }

    CSymbolObj symbol{nullptr};
    CEffectObj* a[2] = {};
};
} // namespace

// Each property set through the script wrapper changes its field; reading it back gives the value
// the effect holds.
TEST(EffectScriptProperties, SettingAPropertyChangesItsField)
{
    const struct
    {
        const char* pszCase;
        const char16_t* pszProperty;
        CKVValue value;
        std::function<double(const CEffectObj&)> field;
        double dExpected;
        double dReadBack;
    } cases[] = {
        {"start frame", u"startFrame", CKVValue(7), [](const CEffectObj& e) { return e.GetStartFrame(); }, 7,
         7},
        // The effect moves so that it ends there, keeping its length.
        {"end frame", u"endFrame", CKVValue(30), [](const CEffectObj& e) { return e.GetStartFrame(); }, 21,
         30},
        {"duration", u"duration", CKVValue(15), [](const CEffectObj& e) { return e.GetFrameCount(); }, 15,
         15},
        // An effect lasts at least a frame.
        {"no duration", u"duration", CKVValue(0), [](const CEffectObj& e) { return e.GetFrameCount(); }, 1,
         1},
        {"reset", u"resetAtStart", CKVValue(true), [](const CEffectObj& e) { return e.IsResetAtStart(); }, 1,
         1},
        {"own start", u"continueFromPrevious", CKVValue(false),
         [](const CEffectObj& e) { return e.IsContinueFromPrevious(); }, 0, 0},
        {"orient", u"orientToPath", CKVValue(true), [](const CEffectObj& e) { return e.IsOrientToPath(); }, 1,
         1},
        {"override", u"orientOverride", CKVValue(true),
         [](const CEffectObj& e) { return e.IsOrientOverride(); }, 1, 1},
        {"straight path", u"motionPathType", CKVValue(0), [](const CEffectObj& e) { return e.GetKeyCount(); },
         0, 0},
        // Unsmoothing keeps the control points as they were.
        {"unsmoothed", u"smoothMotionPathAtKeyframe", CKVValue(false),
         [](const CEffectObj& e) { return e.GetSmoothing() * 1000 + e.GetFirstKeyPoint().x; }, 100, 0},
        {"symmetrical", u"motionPathTypeAtKeyframe", CKVValue(2),
         [](const CEffectObj& e) { return e.GetSmoothing(); }, 2, 2},
        // "complex" is read only: a plain effect stays a plain one.
        {"complex", u"complex", CKVValue(true), [](const CEffectObj& e) { return e.IsTextEffect(); }, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        STwoMoves m;
        m.Set(c.pszProperty, c.value);
        EXPECT_EQ(c.field(*m.a[0]), c.dExpected);
        EXPECT_EQ(m.Get(c.pszProperty).ToNumber(), c.dReadBack);
        EXPECT_EQ(m.a[1]->GetStartFrame(), 10) << "the other effect stays where it is";
    }
}

// Continuing from the effect before makes an own start state meaningless: setting it drops it.
TEST(EffectScriptProperties, ContinuingDropsTheOwnStartState)
{
    STwoMoves m;
    m.a[0]->SetContinueFromPrevious(false);
    m.a[0]->StartState().m_nAlphaMode = SEffectState::MODE_ABSOLUTE_X;
    m.a[0]->StartState().m_dAlpha = 40;
    m.Set(u"continueFromPrevious", CKVValue(true));
    EXPECT_TRUE(m.a[0]->IsContinueFromPrevious());
    EXPECT_FALSE(m.a[0]->HasOwnStartPlacement());
}

// The label of an effect in lists: its name, its kind when the name is another, and its frames
// counted from 1.
TEST(EffectLabels, ListLabelNamesTheKindAndTheFrames)
{
    STwoMoves m;
    EXPECT_EQ(m.a[1]->GetDisplayLabel(), QStringLiteral("Move"));
    EXPECT_EQ(m.a[1]->GetListLabel(), QStringLiteral("Move; Duration: 10 from 11 to 20"));
    m.a[1]->SetName(QStringLiteral("Glide"));
    EXPECT_EQ(m.a[1]->GetLabel(), QStringLiteral("Glide"));
    EXPECT_EQ(m.a[1]->GetListLabel(), QStringLiteral("Glide; Type: Move; Duration: 10 from 11 to 20"));
    CEffectShow place;
    place.SetStartFrame(4);
    place.SetFrameCount(1);
    EXPECT_EQ(place.GetListLabel(), QStringLiteral("Place; Frame: 5"));
}
