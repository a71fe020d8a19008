// Effect settings as script properties and the pages' exchange: every setting is a property in a
// fixed order, an expression drives a setting once it is read, and saving the pages for several
// effects applies only what the user changed.
#include "effects/EffectSettings.h"

#include <gtest/gtest.h>

#include "ScriptErrorLines.h"
#include "effects/EffectExpressions.h"
#include "effects/LetterEffects.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"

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

TEST(EffectSettings, EveryLetterEffectPublishesItsOwnSettingsAfterTheBases)
{
    // Eight cascade settings first; the Transform family adds its 43, the 3-D effects the camera's 34.
    CEffectSnake snake;
    CEffectAlternate alternate;
    CEffectSqueeze squeeze;
    CEffectWave wave;
    CEffect3dSpin spin;
    CEffect3dWave wave3d;
    CEffectCartwheel vortex;
    CEffectExplode explode;
    snake.m_adPhase[9] = 33;
    explode.m_nRandomSeed = 7;
    const struct
    {
        const char* pszName;
        CEffectObj* pEffect;
        size_t nCount;
        size_t nIndex;
        const char* pszProperty;
        double dValue;
    } cases[] = {
        {"snake flags", &snake, 8 + 43 + 75, 51, "_isfollow", 0},
        {"snake waves", &snake, 8 + 43 + 75, 57, "_yoffsetwave", 1},
        {"snake phases", &snake, 8 + 43 + 75, 85, "_colorphase", 33},
        {"snake last", &snake, 8 + 43 + 75, 125, "_colordecayperiod", 0},
        {"alternate", &alternate, 8 + 43 + 12, 53, "_xoffsetalt", 1},
        {"squeeze", &squeeze, 8 + 43 + 1, 51, "_alignment", 0},
        {"wave", &wave, 8 + 28, 9, "_yoffset", -20},
        {"wave length", &wave, 8 + 28, 29, "_wavelength", 300},
        {"camera", &spin, 8 + 34 + 30, 8, "_cameraisperspective", 0},
        {"camera middle axis", &spin, 8 + 34 + 30, 21, "_camerahasxposmiddle", 0},
        {"camera target end", &spin, 8 + 34 + 30, 41, "_cameraztarend", 0},
        {"spin", &spin, 8 + 34 + 30, 42, "_xanglestart", 90},
        {"spin tint colour", &spin, 8 + 34 + 30, 71, "_coloraddend", 0},
        {"3d wave", &wave3d, 8 + 34 + 54, 53, "_amplitudex", 10},
        {"3d wave last", &wave3d, 8 + 34 + 54, 95, "_decayout", 0},
        {"vortex", &vortex, 8 + 34 + 22, 42, "_gravitation", 4},
        {"vortex last", &vortex, 8 + 34 + 22, 63, "_commonaxis", 0},
        {"explode", &explode, 8 + 34 + 21, 50, "_randomseed", 7},
        {"explode last", &explode, 8 + 34 + 21, 62, "_playdirection", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const EffectSettingTable t = GetEffectSettings(*c.pEffect);
        ASSERT_EQ(t.size(), c.nCount);
        EXPECT_EQ(t[c.nIndex].m_strName, QString::fromLatin1(c.pszProperty));
        EXPECT_EQ(t[c.nIndex].Get(), c.dValue);
    }
}

TEST(EffectSettings, SnakeAndCameraExpressionsDriveTheirSettings)
{
    CScriptErrorLines errors;
    CEffectSnake snake;
    snake.SetExpression(QStringLiteral("_yoffsetphase"), QStringLiteral("_xoffsetphase + 45"));
    snake.SetExpression(QStringLiteral("_alphawave"), QStringLiteral("2 + 1"));
    snake.SetExpression(QStringLiteral("_xoffsetperiod"), QStringLiteral("(3"));
    snake.SetExpression(QStringLiteral("_alphaperiod"), QStringLiteral("nosuch(2)"));
    EXPECT_TRUE(ApplyEffectExpressions(snake));
    EXPECT_EQ(snake.m_adPhase[1], 45);
    EXPECT_EQ(snake.m_anWave[8], 3);
    // The text that does not parse is reported in the parser's words; it and the call of a function
    // nobody defined give no number, so their settings keep their values.
    EXPECT_EQ(snake.m_adPeriod[0], 1);
    EXPECT_EQ(snake.m_adPeriod[8], 1);
    ASSERT_FALSE(errors.m_aLines.empty());
    EXPECT_TRUE(errors.m_aLines.front().startsWith(QStringLiteral("Expecting ) but found ''")))
        << errors.m_aLines.front().toStdString();

    // A middle mode's axes are published one by one and the mode is rebuilt from them: x, y and z
    // without y is the mode x and z.
    CEffect3dSpin spin;
    spin.m_nPositionMiddleMode = 0;
    spin.SetExpression(QStringLiteral("_camerahasyposmiddle"), QStringLiteral("0"));
    spin.SetExpression(QStringLiteral("_camerahasztarmiddle"), QStringLiteral("1"));
    spin.SetExpression(QStringLiteral("_zanglemid"), QStringLiteral("_eduration * 3"));
    EXPECT_TRUE(ApplyEffectExpressions(spin));
    EXPECT_EQ(spin.m_nPositionMiddleMode, 2);
    EXPECT_EQ(spin.m_nTargetMiddleMode, 6);
    EXPECT_EQ(spin.m_aAngle[2].dMiddle, 60);
}

TEST(EffectSettings, PagesSpreadAWaveAndAPlayDirectionToTheOtherSelectedEffects)
{
    // The Snake's x offset wave changes on the page of one of two; the other takes the wave, and its
    // x offset runs through the mean of its own ends again; nothing else of it changes.
    CEffectSnake other;
    other.m_startKey.xOffset = -40;
    other.m_endKey.xOffset = 80;
    other.m_middleKey.xOffset = 7;
    other.m_adPeriod[1] = 3;
    CEffectSnake snapshot;
    CEffectSnake edited;
    edited.m_anWave[0] = 3;
    EXPECT_TRUE(ApplyChangedSettings(other, edited, snapshot));
    EXPECT_EQ(other.m_anWave[0], 3);
    EXPECT_EQ(other.m_middleKey.xOffset, 20);
    EXPECT_EQ(other.m_adPeriod[1], 3);
    EXPECT_TRUE(other.AreSettingsChanged());

    // A 3-D effect played the other way exchanges its letters' fate at the start and the end.
    CEffect3dSpin spin;
    CEffect3dSpin spinSnapshot;
    CEffect3dSpin spinEdited;
    spinEdited.m_nPlayDirection = 1;
    const int nAtStart = spin.m_nAtStart;
    const int nAtEnd = spin.m_nAtEnd;
    EXPECT_TRUE(ApplyChangedSettings(spin, spinEdited, spinSnapshot));
    EXPECT_EQ(spin.m_nPlayDirection, 1);
    EXPECT_EQ(spin.m_nAtStart, nAtEnd);
    EXPECT_EQ(spin.m_nAtEnd, nAtStart);
}

namespace
{
CEffectObj::SCustomRow CustomRow(const char* pszName, int nKind, const char* pszValue)
{
    CEffectObj::SCustomRow r;
    r.m_strName = QString::fromLatin1(pszName);
    r.m_strLabel = r.m_strName.toUpper();
    r.m_nKind = nKind;
    r.m_strValue = QString::fromLatin1(pszValue);
    return r;
}

double PropertyOf(CEffectObj& effect, const char* pszName)
{
    KVObjectHandle h = MakeEffectExpressions(effect);
    return h->GetPropertyValue(QString::fromLatin1(pszName), false).ToNumber();
}
} // namespace

TEST(EffectSettings, CustomPagesLoadAndSaveTheRowsOfSeveralEffects)
{
    CEffectObj a;
    a.CustomRows() = {CustomRow("speed", 0, "2*3"), CustomRow("on", CUSTOM_CHECK_BOX, "1"),
                      CustomRow("tint", CUSTOM_COLOR, "16711680")};
    CEffectObj b;
    b.CustomRows() = {CustomRow("speed", 0, "9"), CustomRow("on", CUSTOM_CHECK_BOX, "0"),
                      CustomRow("tint", CUSTOM_COLOR, "255")};
    EXPECT_EQ(PropertyOf(a, "speed"), 6);

    // The pages show a's rows: the check box from the value's number, the colour opaque.
    SCustomPages pages = LoadCustomPages(a);
    EXPECT_EQ(pages.m_aRows[0].m_strValue, QStringLiteral("2*3"));
    EXPECT_TRUE(pages.m_aRows[1].m_bChecked);
    EXPECT_EQ(pages.m_aRows[2].m_nColor, 0xFFFF0000u);
    EXPECT_TRUE(pages.m_aRows[3].m_strName.isEmpty());

    // Only the speed changes on the page: a and b take it, b keeps its own check box and colour.
    CEffectObj reference;
    reference.CopyEffectFrom(a);
    pages.m_aRows[0].m_strValue = QStringLiteral("4");
    EXPECT_TRUE(SaveCustomValuePage(b, pages, reference));
    EXPECT_TRUE(SaveCustomValuePage(a, pages, reference));
    EXPECT_EQ(PropertyOf(a, "speed"), 4);
    EXPECT_EQ(b.GetCustomRows()[0].m_strValue, QStringLiteral("4"));
    EXPECT_EQ(b.GetCustomRows()[1].m_strValue, QStringLiteral("0"));
    EXPECT_EQ(b.GetCustomRows()[2].m_strValue, QStringLiteral("255"));
    EXPECT_TRUE(b.AreSettingsChanged());
    EXPECT_EQ(b.GetCustomRows().size(), 3u); // no empty rows after the last one

    // A box cleared saves "0", a colour saves its number; loading it gives the colour back.
    pages.m_aRows[1].m_bChecked = false;
    pages.m_aRows[2].m_nColor = 0xFF00FF00u;
    EXPECT_TRUE(SaveCustomValuePage(a, pages, reference));
    EXPECT_EQ(a.GetCustomRows()[1].m_strValue, QStringLiteral("0"));
    EXPECT_EQ(a.GetCustomRows()[2].m_strValue, QStringLiteral("65280"));
    EXPECT_EQ(LoadCustomPages(a).m_aRows[2].m_nColor, 0xFF00FF00u);

    // The edit page renames a row and shows the custom page; saving the same page again changes
    // nothing.
    CEffectObj editReference;
    editReference.CopyEffectFrom(a);
    SCustomPages edit = LoadCustomPages(a);
    edit.m_aRows[3].m_strName = QStringLiteral("extra");
    edit.m_bCustomPage = true;
    EXPECT_TRUE(SaveCustomEditPage(b, edit, editReference));
    EXPECT_EQ(b.GetCustomRows().size(), 4u);
    EXPECT_EQ(b.GetCustomRows()[3].m_strName, QStringLiteral("extra"));
    EXPECT_TRUE(b.IsCustomPageShown());
    EXPECT_FALSE(SaveCustomEditPage(b, edit, editReference));
}

// The cascade's timing reaches scripts in frames; an expression for the one of the timing mode
// gives the percentage the effect keeps, the others are only read.
TEST(EffectSettings, CascadeTimingIsPublishedInFramesAndReadByItsMode)
{
    CEffectScaleLetter e;
    e.SetFrameCount(20);
    e.m_nTimingMode = CTextEffectWithCascadeObj::TIMING_DELAY;
    e.m_dTimingPercent = 10;
    e.SetExpression(QStringLiteral("_alphaend"), QStringLiteral("_cdelay * 10"));
    EXPECT_TRUE(ApplyEffectExpressions(e));
    EXPECT_EQ(e.m_endKey.alpha, 20) << "a delay of 10 % of 20 frames is 2 frames";
    e.SetExpression(QStringLiteral("_cdelay"), QStringLiteral("25"));
    e.SetExpression(QStringLiteral("_coverlap"), QStringLiteral("90"));
    EXPECT_TRUE(ApplyEffectExpressions(e));
    EXPECT_EQ(e.m_dTimingPercent, 25);
    e.m_nTimingMode = CTextEffectWithCascadeObj::TIMING_DURATION;
    e.m_dTimingPercent = 50;
    ApplyEffectExpressions(e);
    EXPECT_EQ(e.m_dTimingPercent, 50) << "the duration has no expression";
}
