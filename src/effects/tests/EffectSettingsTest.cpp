// Effect settings as script properties and the pages' exchange: every setting is a property in a
// fixed order, an expression drives a setting once it is read, and saving the pages for several
// effects applies only what the user changed.
#include "effects/EffectSettings.h"

#include <gtest/gtest.h>

#include "ScriptErrorLines.h"
#include "effects/LetterEffects.h"

TEST(EffectSettings, TransformPublishesItsSettingsInTheirOrder)
{
    CEffectScaleLetter e;
    const EffectSettingTable t = GetEffectSettings(e);
    // Eight cascade settings, then the 43 of the keys: start, end and middle keys of eleven values,
    // then the ten has-middle flags.
    ASSERT_EQ(t.size(), 8u + 43u);
    const struct
    {
        size_t nIndex;
        const char* pszName;
        double dValue;
    } cases[] = {
        {1, "_iscascading", 1},     {5, "_catstart", 0},        {8, "_xoffsetstart", 0},
        {12, "_xscalestart", 200},  {18, "_coloraddstart", 0},  {19, "_xoffsetend", 0},
        {27, "_alphaend", 100},     {30, "_xoffsetmiddle", 0},  {41, "_hasxoffsetmiddle", 0},
        {50, "_hascolormiddle", 0}, {49, "_hasalphamiddle", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(t[c.nIndex].m_strName, QString::fromLatin1(c.pszName));
        EXPECT_EQ(t[c.nIndex].Get(), c.dValue);
    }
}

TEST(EffectSettings, ExpressionsDriveSettingsAndAWrongOneLeavesItsValue)
{
    CScriptErrorLines errors;
    CEffectScaleLetter e;
    e.SetFrameCount(12);
    // A setting may read the duration and other settings, themselves published with their values.
    e.SetExpression(QStringLiteral("_xscalestart"), QStringLiteral("_eduration * 10"));
    e.SetExpression(QStringLiteral("_alphaend"), QStringLiteral("_yscalestart / 4"));
    e.SetExpression(QStringLiteral("_coloraddend"), QStringLiteral("255 * 256"));
    e.SetExpression(QStringLiteral("_hasalphamiddle"), QStringLiteral("1"));
    e.SetExpression(QStringLiteral("_xangleend"), QStringLiteral("2 * * 3"));
    e.m_endKey.xAngle = 15;
    EXPECT_TRUE(ApplyEffectExpressions(e));
    EXPECT_EQ(e.m_startKey.xScale, 120);
    EXPECT_EQ(e.m_endKey.alpha, 50); // 200 / 4
    EXPECT_EQ(e.m_endKey.colorAdd, 0xFF00u);
    EXPECT_TRUE(e.m_abHasMiddle[8]);
    // The wrong expression is reported and its setting keeps its value.
    EXPECT_EQ(e.m_endKey.xAngle, 15);
    EXPECT_FALSE(errors.m_aLines.empty());
    // Without expressions nothing changes.
    CEffectScaleLetter plain;
    EXPECT_FALSE(ApplyEffectExpressions(plain));
}

TEST(EffectSettings, SavingForSeveralEffectsAppliesOnlyWhatChanged)
{
    // The pages show effect A; B is selected too. The user changes A's end alpha to 0 and A's start
    // x angle expression; B's own start scale stays.
    CEffectScaleLetter a;
    CEffectScaleLetter b;
    b.m_startKey.xScale = 150;
    b.m_endKey.xAngle = 90;
    CEffectScaleLetter snapshot; // A as the pages loaded it
    CEffectScaleLetter edited;   // the pages' values after the change
    edited.m_endKey.alpha = 0;
    edited.SetExpression(QStringLiteral("_xanglestart"), QStringLiteral("45"));

    EXPECT_TRUE(ApplyChangedSettings(b, edited, snapshot));
    EXPECT_EQ(b.m_endKey.alpha, 0);
    EXPECT_EQ(b.m_startKey.xScale, 150);
    EXPECT_EQ(b.m_endKey.xAngle, 90);
    EXPECT_EQ(b.GetExpression(QStringLiteral("_xanglestart")), QStringLiteral("45"));
    EXPECT_TRUE(ApplyChangedSettings(a, edited, snapshot));
    EXPECT_EQ(a.m_endKey.alpha, 0);
    EXPECT_EQ(a.m_startKey.xScale, 200);
    // Saving again changes nothing more.
    EXPECT_FALSE(ApplyChangedSettings(b, edited, snapshot));
}
