// The custom parameter pages (Author, Custom), the Audio page of an effect of a sound object, and the
// effects of an object protected against changes.
#include <QSlider>

#include "EffectPagesFixture.h"
#include "SyntheticMouse.h"
#include "effects/WholeObjectEffects.h"
#include "effects_ui/ui/EffectCustomPages.h"
#include "effects_ui/ui/EffectMediaPages.h"
#include "effects_ui/ui/WholeObjectPages.h"
#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
class CustomMediaPagesTest : public EffectPagesTest
{
public:
    void TearDown() override
    {
        SetEffectAuthoringMode(false);
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowAuthoring"), 0);
        EffectPagesTest::TearDown();
    }
    // Effect-authoring mode, as the "Author" box turns it on.
    void Author(bool bOn)
    {
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowAuthoring"), 1);
        SetEffectAuthoringMode(bOn);
        m_pPanel->ResetPages();
    }
    // A sound object "S" of a second of silence.
    CAudioObj* AddSound()
    {
        auto* pSound = new CAudioObj;
        pSound->SetNameRaw(QStringLiteral("S"));
        m_pScene->AddChildTail(pSound);
        auto* pCore = new CMediaCore;
        auto* pSource = new CMediaObj;
        const std::vector<int16_t> aSamples(11025, 0);
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
        pCore->SetMediaObj(pSource);
        pSound->AttachMediaCore(pCore);
        return pSound;
    }
};

} // namespace

TEST(CustomPage, TickFrequencyKeepsAboutFifteenTicks)
{
    const struct
    {
        int nRange;
        int nFrequency;
    } cases[] = {{0, 1}, {10, 1}, {15, 1}, {16, 10}, {100, 10}, {159, 10}, {160, 100}, {1000, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRange);
        EXPECT_EQ(TickFrequencyFor(c.nRange), c.nFrequency);
    }
}

// The Custom page shows one control per parameter: a slider with its value, a check box, a colour;
// a prompt without a variable shows nothing and keeps no value. A drag shows the value as it goes
// and changes the effect once, when it ends; a check box stores "1" or "0".
TEST_F(CustomMediaPagesTest, CustomPageControlsAndSliderDrags)
{
    CEffectObj* pEffect = AddEffect(QStringLiteral("R"), 35008);
    ASSERT_NE(pEffect, nullptr);
    pEffect->CustomRows() = {
        {QStringLiteral("size"), QStringLiteral("Size"), 2, 0, 100, QStringLiteral("40")},
        {QStringLiteral("bold"), QStringLiteral("Bold"), 1, 0, 0, QStringLiteral("yes")},
        {QStringLiteral("ink"), QStringLiteral("Ink"), 3, 0, 0, QStringLiteral("255")},
        {QString(), QStringLiteral("Note"), 0, 0, 0, QStringLiteral("x")}};
    m_pPanel->ResetPages();
    EXPECT_EQ(PageTitles(), (QStringList{QStringLiteral("Custom"), QStringLiteral("Fade")}));
    auto* pPage = Page<CEffectCustomDlg>();
    ASSERT_NE(pPage, nullptr);
    auto* pSlider = qobject_cast<QSlider*>(FindControl(pPage, 1391));
    ASSERT_NE(pSlider, nullptr);
    EXPECT_TRUE(Shown(pPage, 1391));
    EXPECT_EQ(pSlider->tickInterval(), 10);
    EXPECT_EQ(pSlider->value(), 40);
    EXPECT_TRUE(Shown(pPage, 1356)) << "the check box";
    EXPECT_FALSE(Shown(pPage, 1383)) << "its prompt is the box's caption";
    EXPECT_TRUE(Shown(pPage, 1366)) << "the colour";
    EXPECT_FALSE(Shown(pPage, 1385));
    EXPECT_FALSE(Shown(pPage, 1376));

    m_doc.GetUndoStore()->Clear();
    pPage->OnSliderMoved(0, 70, false);
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(pPage, 1373))->text(), QStringLiteral("70"));
    EXPECT_EQ(pEffect->GetCustomRows()[0].m_strValue, QStringLiteral("40")) << "not while dragging";
    EXPECT_EQ(Steps(), 0);
    pPage->OnSliderMoved(0, 70, true);
    EXPECT_EQ(pEffect->GetCustomRows()[0].m_strValue, QStringLiteral("70"));
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(pEffect->GetCustomRows().size() <= 3 || pEffect->GetCustomRows()[3].m_strValue.isEmpty());

    // A move by the keys ends where it is: the row's value and the effect follow at once.
    const struct
    {
        Qt::Key nKey;
        const char* pszValue;
    } keys[] = {{Qt::Key_Right, "71"}, {Qt::Key_PageUp, "81"}, {Qt::Key_Home, "0"}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.pszValue);
        const int nSteps = Steps();
        QTest::keyClick(pSlider, k.nKey);
        QCoreApplication::processEvents();
        EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(pPage, 1373))->text(), QLatin1String(k.pszValue));
        EXPECT_EQ(pEffect->GetCustomRows()[0].m_strValue, QLatin1String(k.pszValue));
        EXPECT_EQ(Steps(), nSteps + 1);
    }

    QWidget* pCheck = FindControl(pPage, 1356);
    bztest::ClickOn(pCheck, pCheck->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(pEffect->GetCustomRows()[1].m_strValue, QStringLiteral("1"));
}

// A slider spans its parameter's range with about fifteen ticks at most, and stands at the leading
// whole number of the value; bounds as far apart as an int allows are no trouble.
TEST_F(CustomMediaPagesTest, SliderRangeTicksAndPosition)
{
    CEffectObj* pEffect = AddEffect(QStringLiteral("R"), 35008);
    ASSERT_NE(pEffect, nullptr);
    const struct
    {
        int nMinimum, nMaximum;
        const char* pszValue;
        int nTicks, nPosition;
    } cases[] = {{0, 100, "40", 10, 40},
                 {0, 10, "7", 1, 7},
                 {0, 100, "40.5", 10, 40},
                 {0, 100, " 25 px", 10, 25},
                 {-2000000000, 2000000000, "-1500000000", 1000000000, -1500000000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszValue);
        pEffect->CustomRows() = {{QStringLiteral("size"), QStringLiteral("Size"), 2, c.nMinimum, c.nMaximum,
                                  QLatin1String(c.pszValue)}};
        m_pPanel->ResetPages();
        auto* pPage = Page<CEffectCustomDlg>();
        ASSERT_NE(pPage, nullptr);
        auto* pSlider = qobject_cast<QSlider*>(FindControl(pPage, 1391));
        ASSERT_NE(pSlider, nullptr);
        EXPECT_EQ(pSlider->minimum(), c.nMinimum);
        EXPECT_EQ(pSlider->maximum(), c.nMaximum);
        EXPECT_EQ(pSlider->tickInterval(), c.nTicks);
        EXPECT_EQ(pSlider->value(), c.nPosition);
        EXPECT_EQ(Text(pPage, 1373), QLatin1String(c.pszValue));
    }
}

// In effect-authoring mode the Author page defines the parameters: a slider gets its range edits;
// "Only show the "Custom" page" leaves the effect's own page out once the author is done.
TEST_F(CustomMediaPagesTest, AuthorPageDefinesParametersAndCanHideTheOwnPage)
{
    ASSERT_NE(AddEffect(QStringLiteral("R"), 35008), nullptr);
    Author(true);
    EXPECT_EQ(PageTitles(),
              (QStringList{QStringLiteral("Author"), QStringLiteral("Custom"), QStringLiteral("Fade")}));
    auto* pPage = Page<CEffectEditCustomDlg>();
    ASSERT_NE(pPage, nullptr);
    auto type = [&](int nId, const QString& str)
    {
        auto* p = qobject_cast<QLineEdit*>(FindControl(pPage, nId));
        p->setFocus();
        p->setText(str);
        QTest::keyClick(p, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    type(1532, QStringLiteral("Size"));
    type(1550, QStringLiteral("size"));
    EXPECT_FALSE(Shown(pPage, 1522));
    auto* pKind = qobject_cast<CMenuButton*>(FindControl(pPage, 1541));
    pKind->SelectByPosition(2);
    Q_EMIT pKind->Command(1541, CBN_SELENDOK);
    QCoreApplication::processEvents();
    CEffectObj* pEffect = FirstEffect(QStringLiteral("R"));
    ASSERT_EQ(pEffect->GetCustomRows().size(), 1u);
    EXPECT_EQ(pEffect->GetCustomRows()[0].m_nKind, 2);
    EXPECT_TRUE(Shown(pPage, 1522));
    EXPECT_TRUE(Shown(pPage, 1513));

    QWidget* pOnly = FindControl(pPage, 1531);
    bztest::ClickOn(pOnly, pOnly->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(pEffect->IsCustomPageShown());
    Author(false);
    EXPECT_EQ(PageTitles(), QStringList{QStringLiteral("Custom")})
        << "the Custom page stands for the Fade page";
}

// A sound object's effect has its volume and easing pages only; a choice that changes over time is
// not offered to an effect of one frame; the page goes once the object has no sound.
TEST_F(CustomMediaPagesTest, AudioPageOfASoundObject)
{
    AddSound();
    ASSERT_NE(AddEffect(QStringLiteral("S"), 35045), nullptr);
    EXPECT_EQ(PageTitles(), (QStringList{QStringLiteral("Easing"), QStringLiteral("Audio")}));
    auto* pPage = Page<CEffectAudioPage>();
    ASSERT_NE(pPage, nullptr);
    auto* pChoice = qobject_cast<CMenuButton*>(FindControl(pPage, 1147));
    pChoice->SelectByPosition(AUDIO_FADE_OUT);
    Q_EMIT pChoice->Command(1147, CBN_SELENDOK);
    QCoreApplication::processEvents();
    CEffectObj* pEffect = FirstEffect(QStringLiteral("S"));
    EXPECT_EQ(pEffect->GetAudioLevel(2), 0.0);
    EXPECT_EQ(pEffect->GetDisplayLabel(), QStringLiteral("Fade out"));
    EXPECT_TRUE(pPage->IsChoiceOffered(AUDIO_RAMP_TO));
    Object(QStringLiteral("S"))->DeleteAllEffects();

    ASSERT_NE(AddEffect(QStringLiteral("S"), 35021), nullptr);
    auto* pPlacePage = Page<CEffectAudioPage>();
    ASSERT_NE(pPlacePage, nullptr);
    EXPECT_FALSE(pPlacePage->IsChoiceOffered(AUDIO_FADE_IN)) << "a single frame does not fade";
    EXPECT_TRUE(pPlacePage->IsChoiceOffered(AUDIO_MUTE));

    static_cast<CAudioObj*>(Object(QStringLiteral("S")))->AttachMediaCore(nullptr);
    m_pPanel->UpdateFromSelection();
    QCoreApplication::processEvents();
    EXPECT_FALSE(PageTitles().contains(QStringLiteral("Audio")));
}

// The effects of an object protected against changes show their settings on disabled pages, and an
// apply leaves them as they are.
TEST_F(CustomMediaPagesTest, AProtectedObjectsEffectStaysAsItIs)
{
    CEffectObj* pEffect = AddEffect(QStringLiteral("R"), 35008);
    ASSERT_NE(pEffect, nullptr);
    Object(QStringLiteral("R"))->SetReadonlyProperties(true);
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectFadeDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(FindControl(pPage, 1689)->isEnabled());
    const std::vector<uint8_t> before = bztest::SavedMovieBytes(m_doc);
    m_doc.GetUndoStore()->Clear();
    // The control is disabled: set it as a script of the page would, and apply.
    qobject_cast<CFlatButton*>(FindControl(pPage, 1689))->SelectInGroup(1);
    pPage->ApplyNow();
    m_pPanel->GetNameEdit()->setText(QStringLiteral("Other"));
    m_pPanel->ApplyToSelection();
    EXPECT_FALSE(static_cast<CEffectFade*>(pEffect)->IsFadeOut());
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(bztest::BytesEqual(before, bztest::SavedMovieBytes(m_doc)));
}

// The header of a protected object's effect shows its name, duration and switches greyed as the
// pages are, and so does the load button, which would put another effect in its place; they come
// back when the protection goes.
TEST_F(CustomMediaPagesTest, AProtectedObjectsHeaderIsGreyed)
{
    ASSERT_NE(AddEffect(QStringLiteral("R"), 35008), nullptr);
    const int kHeaderFields[] = {1415, 1443, 2111, 2185, 1959};
    for (const bool bLocked : {true, false})
    {
        SCOPED_TRACE(bLocked ? "protected" : "unprotected");
        Object(QStringLiteral("R"))->SetReadonlyProperties(bLocked);
        m_pPanel->UpdateFromSelection();
        for (const int nId : kHeaderFields)
        {
            SCOPED_TRACE(nId);
            QWidget* pControl = FindControl(m_pPanel.get(), nId);
            ASSERT_NE(pControl, nullptr);
            EXPECT_EQ(pControl->isEnabled(), !bLocked);
        }
    }
}
