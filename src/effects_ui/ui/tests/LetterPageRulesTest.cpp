// The rules of the per-letter effects' pages: the cascade's timing and what it leaves to change,
// linked X and Y rows, switched-off columns, Snake lengths, the 3-D pages' middles, midpoints and
// gravity, the wave's direction and the typewriter's cursor rows.
#include "EffectPagesFixture.h"
#include "SyntheticMouse.h"
#include "effects/LetterEffects.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/SnakePage.h"
#include "effects_ui/ui/Text3dPages.h"
#include "effects_ui/ui/WaveTypewriterPages.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// The suite of this file's tests.
class LetterPagesTest : public EffectPagesTest
{
};

template <class TEffect>
TEffect* Added(EffectPagesTest& t, int nCommand)
{
    return static_cast<TEffect*>(t.AddEffect(QStringLiteral("T"), nCommand));
}
} // namespace

// "Whole object" leaves nothing of the cascade to set; letters that repeat cannot be timed by a
// duration, which is stored as a delay; a wave never runs back.
TEST_F(LetterPagesTest, CascadeOffAndRepeatingLetters)
{
    auto* pEffect = Added<CEffectScaleLetter>(*this, 35020);
    ASSERT_NE(pEffect, nullptr);
    auto* pPage = Page<CEffectCascadeDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(Enabled(pPage, 1720));
    Click(pPage, 2772);
    ASSERT_TRUE(pEffect->m_bWholeObject);
    for (const int nId : {1263, 1720, 1891, 1882, 1043, 2178, 2521, 1411})
    {
        EXPECT_FALSE(Enabled(pPage, nId)) << nId;
    }
    Click(pPage, 2772);
    // "Repeating" at the end: "Duration" cannot be chosen, and a duration the page holds is stored
    // as a delay.
    Click(pPage, 2182);
    EXPECT_EQ(pEffect->m_nAtEnd, int(CTextEffectWithCascadeObj::AT_REPEATING));
    EXPECT_FALSE(Enabled(pPage, 2522));
    pPage->SetFieldValue(2521, CTextEffectWithCascadeObj::TIMING_DURATION);
    pPage->SetFieldValue(1442, 60);
    pPage->StoreIntoEffect(*pEffect, *pEffect);
    EXPECT_EQ(pEffect->m_nTimingMode, int(CTextEffectWithCascadeObj::TIMING_DELAY));
    Object(QStringLiteral("T"))->DeleteAllEffects();

    ASSERT_NE(Added<CEffectWave>(*this, 35044), nullptr);
    auto* pWavePage = Page<CEffectCascadeDlg>();
    ASSERT_NE(pWavePage, nullptr);
    if (!pWavePage->GetFieldValue(1263))
    {
        Click(pWavePage, 1263);
    }
    EXPECT_TRUE(Enabled(pWavePage, 1891));
    EXPECT_FALSE(Enabled(pWavePage, 1970)) << "a wave has no forward and backward";
}

// The order buttons show their pictures rather than "-->-->" text, interleaved and forward-and-back
// their pictures beside their captions. A duration of the whole length on a text of four letters
// comes back as no delay and a full overlap.
TEST_F(LetterPagesTest, CascadeOrderPicturesAndAWholeLengthDuration)
{
    auto* pEffect = Added<CEffectScaleLetter>(*this, 35020);
    ASSERT_NE(pEffect, nullptr);
    auto* pPage = Page<CEffectCascadeDlg>();
    ASSERT_NE(pPage, nullptr);
    struct
    {
        int nId, nIcon;
        const char* pszName;
        bool bCaption;
    } const cases[] = {
        {1720, 534, "-->-->", false}, {2929, 533, "<--<--", false},     {1894, 536, "--><--", false},
        {2098, 538, "<---->", false}, {1891, 537, "Interleaved", true}, {1970, 535, "Fwd+Bwd", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nId);
        auto* pButton = qobject_cast<CFlatButton*>(FindControl(pPage, c.nId));
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetIconId(), c.nIcon);
        const QString strName = QString::fromLatin1(c.pszName);
        EXPECT_EQ(pButton->GetWindowText(), c.bCaption ? strName : QString());
        if (!c.bCaption)
        {
            EXPECT_EQ(pButton->accessibleName(), strName);
        }
    }
    pPage->SetFieldValue(2521, CTextEffectWithCascadeObj::TIMING_DURATION);
    pPage->SetFieldValue(1442, 100);
    pPage->StoreIntoEffect(*pEffect, *pEffect);
    pPage->LoadFromEffectValues(*pEffect);
    EXPECT_EQ(pEffect->m_nTimingMode, int(CTextEffectWithCascadeObj::TIMING_DURATION));
    EXPECT_NEAR(pPage->GetFieldValue(1411), 0, 1e-9);
    EXPECT_NEAR(pPage->GetFieldValue(2099), 100, 1e-9);
    EXPECT_NEAR(pPage->GetFieldValue(1442), 100, 1e-9);
}

// Transforms: X=Y copies the X row into the Y row and hides it; a switched-off start column stores
// neutral starts and stays off; a colour without a middle stores the mean of its ends.
TEST_F(LetterPagesTest, TransformsLinksColumnsAndColourMiddle)
{
    auto* pEffect = Added<CEffectScaleLetter>(*this, 35020);
    ASSERT_NE(pEffect, nullptr);
    pEffect->m_startKey.yScale = 150; // the scale rows differ: not linked
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectScaleLetterDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(Shown(pPage, 2321));
    pEffect->SetExpression(QStringLiteral("_xscaleend"), QStringLiteral("50 + 25"));
    m_pPanel->UpdateFromSelection();
    Click(pPage, 2269);
    EXPECT_EQ(pEffect->m_startKey.yScale, pEffect->m_startKey.xScale);
    EXPECT_EQ(pEffect->GetExpression(QStringLiteral("_yscaleend")), QStringLiteral("50 + 25"));
    EXPECT_FALSE(Shown(pPage, 2321));
    EXPECT_FALSE(Shown(pPage, 2284)) << "the Y label of the pair goes too";

    pEffect->m_startKey.colorAdd = 0x0000FF; // red
    pEffect->m_endKey.colorAdd = 0xFF0000;   // blue
    m_pPanel->UpdateFromSelection();
    Click(pPage, 2307);
    EXPECT_EQ(pEffect->m_startKey.xOffset, 0);
    EXPECT_EQ(pEffect->m_startKey.xScale, 100);
    EXPECT_EQ(pEffect->m_startKey.colorAdd, 0u);
    EXPECT_EQ(pEffect->m_middleKey.colorAdd, 0x7F0000u) << "mean of black and blue";
    EXPECT_EQ(pPage->GetFieldValue(2307), 0) << "the switch stays off";
    EXPECT_FALSE(Enabled(pPage, 2317));
    Click(pPage, 2307);
    pEffect->m_startKey.colorAdd = 0x0000FF;
    m_pPanel->UpdateFromSelection();
    Type(pPage, 2317, QStringLiteral("5"));
    EXPECT_EQ(pEffect->m_middleKey.colorAdd, 0x7F007Fu) << "red and blue give 127, 0, 127";
}

// Alternate: X=Y for spacing hides the Y choices and copies the X choice into Y on apply.
TEST_F(LetterPagesTest, AlternateLinksCopyTheXChoice)
{
    auto* pEffect = Added<CEffectAlternate>(*this, 35003);
    ASSERT_NE(pEffect, nullptr);
    auto* pPage = Page<CEffectAlternateDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(Shown(pPage, 1116)) << "equal rows start linked";
    Click(pPage, 1121);
    EXPECT_TRUE(Shown(pPage, 1116));
    Click(pPage, 1113); // X spacing: opposite
    EXPECT_EQ(pEffect->m_anMode[2], int(CEffectAlternate::ALT_OPPOSITE));
    EXPECT_EQ(pEffect->m_anMode[3], int(CEffectAlternate::ALT_SAME)) << "unlinked, Y keeps its own";
    Click(pPage, 1121);
    EXPECT_EQ(pEffect->m_anMode[3], int(CEffectAlternate::ALT_OPPOSITE));
    EXPECT_FALSE(Shown(pPage, 1116));
}

// Snake: a change of length mode converts every length; a "Fixed" row shows its shape alone and the
// Transforms row of the same transform its middle alone; without decay the half-life hides.
TEST_F(LetterPagesTest, SnakeLengthsFixedRowsAndDecay)
{
    auto* pEffect = Added<CEffectSnake>(*this, 35038);
    ASSERT_NE(pEffect, nullptr);
    pEffect->m_anWave[0] = 1; // x offset: sine
    pEffect->m_adPeriod[0] = 25;
    pEffect->m_anWave[1] = 1;
    pEffect->m_adPeriod[1] = 0;
    pEffect->m_bCyclesOrPeriod = false;
    pEffect->m_anWave[4] = 0; // x scale: fixed
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectSnakeDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(Shown(pPage, 2451));
    EXPECT_TRUE(Shown(pPage, 2452)) << "a period is a percentage";
    EXPECT_TRUE(Shown(pPage, 2490));
    EXPECT_FALSE(Shown(pPage, 2455)) << "a fixed row shows its shape alone";
    EXPECT_FALSE(Shown(pPage, 2416)) << "no decay: no half-life";
    Choose(pPage, 2401, 1);
    EXPECT_TRUE(pEffect->m_bCyclesOrPeriod);
    EXPECT_EQ(pEffect->m_adPeriod[0], 4);
    EXPECT_EQ(pEffect->m_adPeriod[1], 100);
    EXPECT_FALSE(Shown(pPage, 2452));
    Click(pPage, 2407);
    EXPECT_TRUE(Shown(pPage, 2416));
    auto* pTransforms = Page<CEffectScaleLetterDlg>();
    ASSERT_NE(pTransforms, nullptr);
    EXPECT_TRUE(pTransforms->IsSingleValueRow(4));
    EXPECT_TRUE(Shown(pTransforms, 2299));
    EXPECT_FALSE(Shown(pTransforms, 2319));
    EXPECT_FALSE(Shown(pTransforms, 2260));
}

// Snake: the page knows how many frames a letter's own timeline lasts for the four letters of "T":
// the letter duration of the cascade, or the whole effect where the letters are not timed one after
// another or repeat.
TEST_F(LetterPagesTest, SnakeLetterTimelineLength)
{
    auto* pEffect = Added<CEffectSnake>(*this, 35038);
    ASSERT_NE(pEffect, nullptr);
    using C = CTextEffectWithCascadeObj;
    const struct
    {
        const char* pszName;
        bool bCascading;
        int nTimingMode;
        double dPercent;
        int nAtEnd;
        double dExpected;
    } cases[] = {
        {"an overlap of 4 frames: (40 + 4 x 3) / 4", true, C::TIMING_OVERLAP, 10, C::AT_FREEZE, 13},
        {"a letter duration of half the effect", true, C::TIMING_DURATION, 50, C::AT_FREEZE, 20},
        {"a delay of 8 frames: 40 - 3 x 8", true, C::TIMING_DELAY, 20, C::AT_FREEZE, 16},
        {"letters that repeat run over the whole effect", true, C::TIMING_OVERLAP, 10, C::AT_REPEATING, 40},
        {"letters all at once run over the whole effect", false, C::TIMING_OVERLAP, 10, C::AT_FREEZE, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        pEffect->SetFrameCount(40);
        pEffect->m_bCascading = c.bCascading;
        pEffect->m_nTimingMode = c.nTimingMode;
        pEffect->m_dTimingPercent = c.dPercent;
        pEffect->m_nAtEnd = c.nAtEnd;
        m_pPanel->UpdateFromSelection();
        auto* pPage = Page<CEffectSnakeDlg>();
        ASSERT_NE(pPage, nullptr);
        EXPECT_DOUBLE_EQ(pPage->GetLetterTimelineLength(), c.dExpected);
    }
}

// 3D Spin: without the middle column no row keeps a middle; spinning backwards exchanges what the
// letters do at the start and at the end.
TEST_F(LetterPagesTest, SpinMiddleColumnAndDirection)
{
    auto* pEffect = Added<CEffect3dSpin>(*this, 35001);
    ASSERT_NE(pEffect, nullptr);
    pEffect->m_aAngle[0].bHasMiddle = true;
    pEffect->m_nAtStart = CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE;
    pEffect->m_nAtEnd = CTextEffectWithCascadeObj::AT_CONTINUOUS;
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffect3dSpinDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(Shown(pPage, 2007));
    EXPECT_FALSE(Shown(pPage, 2009)) << "Y spin has no middle";
    Click(pPage, 1999);
    EXPECT_FALSE(pEffect->m_aAngle[0].bHasMiddle);
    EXPECT_FALSE(Shown(pPage, 2007));
    EXPECT_FALSE(Shown(pPage, 1808));
    Click(pPage, 1005);
    EXPECT_EQ(pEffect->m_nPlayDirection, 1);
    EXPECT_EQ(pEffect->m_nAtStart, int(CTextEffectWithCascadeObj::AT_CONTINUOUS));
    EXPECT_EQ(pEffect->m_nAtEnd, int(CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE));
}

// Vortex: swirling inwards exchanges what the letters do at the start and at the end; the cascade
// page then shows one choice per group, and an edit there keeps the exchanged choices.
TEST_F(LetterPagesTest, SwirlDirectionReloadsTheCascadeChoices)
{
    using C = CTextEffectWithCascadeObj;
    auto* pEffect = Added<CEffectCartwheel>(*this, 35005);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_EQ(pEffect->m_nAtStart, int(C::AT_FREEZE));
    ASSERT_EQ(pEffect->m_nAtEnd, int(C::AT_ADD_OR_REMOVE));
    auto* pCascade = Page<CEffectCascadeDlg>();
    ASSERT_NE(pCascade, nullptr);
    Click(Page<CEffectCartwheelDlg>(), 1260);
    ASSERT_EQ(pEffect->m_nAtStart, int(C::AT_ADD_OR_REMOVE));
    ASSERT_EQ(pEffect->m_nAtEnd, int(C::AT_FREEZE));
    Page<CEffectCascadeDlg>();
    const auto Checked = [pCascade](int nId)
    {
        auto* p = qobject_cast<CFlatButton*>(FindControl(pCascade, nId));
        return p && p->GetCheck() > 0;
    };
    const struct
    {
        int nButton;
        bool bChecked;
    } cases[] = {{1043, true}, {1732, false}, {2178, false}, {1731, true}, {1335, false}, {2182, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Checked(c.nButton), c.bChecked) << c.nButton;
    }
    Click(pCascade, 1891);
    EXPECT_TRUE(pEffect->m_bInterleaved);
    EXPECT_EQ(pEffect->m_nAtStart, int(C::AT_ADD_OR_REMOVE));
    EXPECT_EQ(pEffect->m_nAtEnd, int(C::AT_FREEZE));
}

// 3D Wave: the colour and alpha amplitudes are never set on the page. Vortex: the midpoint's choice
// leaves its other coordinates to be given.
TEST_F(LetterPagesTest, WaveAmplitudesAndVortexMidpoint)
{
    auto* pWave = Added<CEffect3dWave>(*this, 35002);
    ASSERT_NE(pWave, nullptr);
    auto* pPage = Page<CEffect3dWaveDlg>();
    ASSERT_NE(pPage, nullptr);
    for (const int nSwitch : {1271, 1269})
    {
        if (!pPage->GetFieldValue(nSwitch))
        {
            Click(pPage, nSwitch);
        }
    }
    EXPECT_TRUE(Enabled(pPage, 1463)) << "the colour wave's frequency";
    EXPECT_FALSE(Enabled(pPage, 1445));
    EXPECT_FALSE(Enabled(pPage, 1444));
    Object(QStringLiteral("T"))->DeleteAllEffects();

    auto* pVortex = Added<CEffectCartwheel>(*this, 35005);
    ASSERT_NE(pVortex, nullptr);
    auto* pVortexPage = Page<CEffectCartwheelDlg>();
    ASSERT_NE(pVortexPage, nullptr);
    const struct
    {
        int nChoice;
        bool bX, bY, bZ;
    } cases[] = {
        {0, true, true, true}, {17, false, true, true}, {13, true, false, false}, {21, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nChoice);
        Choose(pVortexPage, 1258, c.nChoice);
        EXPECT_EQ(pVortex->m_nMidpointMode, c.nChoice);
        EXPECT_EQ(Shown(pVortexPage, 2013), c.bX);
        EXPECT_EQ(Shown(pVortexPage, 2014), c.bY);
        EXPECT_EQ(Shown(pVortexPage, 2015), c.bZ);
    }
}

// Explode: the named gravity directions stand for their angles, a turn away included; any other
// angle is "Other", whose angle can be typed.
TEST_F(LetterPagesTest, ExplodeGravityDirections)
{
    auto* pEffect = Added<CEffectExplode>(*this, 35007);
    ASSERT_NE(pEffect, nullptr);
    auto* pPage = Page<CEffectExplodeDlg>();
    ASSERT_NE(pPage, nullptr);
    Choose(pPage, 1617, 1);
    EXPECT_EQ(pEffect->m_dGravityDirection, 270) << "Up";
    const struct
    {
        double dAngle;
        int nChoice;
    } cases[] = {{360, 3}, {-90, 1}, {90, 0}, {45, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dAngle);
        pEffect->m_dGravityDirection = c.dAngle;
        // A page that shows "Other" keeps it: start each case from a named direction.
        pPage->SetFieldValue(1617, 0);
        m_pPanel->UpdateFromSelection();
        EXPECT_EQ(pPage->GetFieldValue(1617), c.nChoice);
        EXPECT_EQ(Enabled(pPage, 1618), c.nChoice == 4);
    }
    Type(pPage, 1618, QStringLiteral("30"));
    EXPECT_EQ(pEffect->m_dGravityDirection, 30) << "an angle typed with Other stays";
    EXPECT_EQ(pPage->GetFieldValue(1617), 4);
}

// Wave: a whole object has no direction to choose; a Y value that differs from X unlinks the pair.
// Typewriter: a cursor that never flashes has no line-end rows, and without typing none at all.
TEST_F(LetterPagesTest, WaveDirectionAndTypewriterCursorRows)
{
    auto* pWave = Added<CEffectWave>(*this, 35044);
    ASSERT_NE(pWave, nullptr);
    pWave->m_dYScale = 150;
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectWaveDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetFieldValue(2746), 0);
    EXPECT_TRUE(Enabled(pPage, 2764));
    Click(pPage, 2772);
    EXPECT_FALSE(Enabled(pPage, 1720));
    EXPECT_TRUE(Enabled(pPage, 2751));
    EXPECT_TRUE(Enabled(pPage, 2748));
    Object(QStringLiteral("T"))->DeleteAllEffects();

    auto* pType = Added<CEffectTypewriter>(*this, 35043);
    ASSERT_NE(pType, nullptr);
    auto* pTypePage = Page<CEffectTypewriterDlg>();
    ASSERT_NE(pTypePage, nullptr);
    EXPECT_TRUE(Shown(pTypePage, 2695));
    const int nFrames = pType->GetFrameCount();
    Type(pTypePage, 2700, QStringLiteral("3"));
    EXPECT_GT(pType->GetFrameCount(), nFrames) << "slower typing makes the effect longer";
    Type(pTypePage, 2698, QStringLiteral("0.00000000001"));
    EXPECT_FALSE(Shown(pTypePage, 2695)) << "an interval this small is no flashing";
    EXPECT_FALSE(Shown(pTypePage, 2693));
    EXPECT_TRUE(Shown(pTypePage, 2691)) << "the cursor shows while typing";
    Click(pTypePage, 2701);
    EXPECT_FALSE(pType->m_bShowCursorWhileTyping);
    EXPECT_FALSE(Shown(pTypePage, 2691));
    EXPECT_FALSE(Shown(pTypePage, 2699));
}

// However narrow the panel, every check and radio button of these pages keeps room for its whole
// caption: the page scrolls rather than cut "Forward" or the Snake's "=" links down to nothing.
TEST_F(LetterPagesTest, ButtonCaptionsAreNeverCut)
{
    const struct
    {
        int nCommand;
        const char* pszName;
    } cases[] = {{35038, "Snake"},   {35001, "3D Spin"}, {35002, "3D Wave"},   {35005, "Vortex"},
                 {35007, "Explode"}, {35044, "Wave"},    {35043, "Typewriter"}};
    m_pPanel->resize(300, 700);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Object(QStringLiteral("T"))->DeleteAllEffects();
        ASSERT_NE(AddEffect(QStringLiteral("T"), c.nCommand), nullptr);
        CEffectPage* pPage = Pages().front();
        m_pPanel->GetSheet()->SetActivePage(pPage);
        QCoreApplication::processEvents();
        int nButtons = 0;
        for (CFlatButton* p : pPage->findChildren<CFlatButton*>())
        {
            if ((qobject_cast<CCheckboxButton*>(p) || qobject_cast<CRadioboxButton*>(p)) &&
                p->isVisibleTo(pPage))
            {
                ++nButtons;
                EXPECT_GE(p->width(), p->sizeHint().width())
                    << GetDlgCtrlID(p) << " " << p->windowTitle().toStdString();
            }
        }
        EXPECT_GT(nButtons, 0);
    }
}
