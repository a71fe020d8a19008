// The rules of the effects' own pages: what a store adds to what the user entered (linked rows,
// switched-off columns, converted lengths), and what a load shows, hides, enables and disables.
#include <QGroupBox>

#include "EffectPagesFixture.h"
#include "SyntheticMouse.h"
#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/SnakePage.h"
#include "effects_ui/ui/Text3dPages.h"
#include "effects_ui/ui/WaveTypewriterPages.h"
#include "effects_ui/ui/WholeObjectPages.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// The suite of this file's tests.
class WholeObjectPagesTest : public EffectPagesTest
{
};

} // namespace

// Slide: the position box says where the object goes once the direction is out. Blur: another kind
// of blur keeps only a direction it has, and the acceleration amount waits for an acceleration.
TEST_F(WholeObjectPagesTest, SlideCaptionAndBlurDirections)
{
    ASSERT_NE(AddEffect(QStringLiteral("R"), 35025), nullptr);
    auto* pSlide = Page<CEffectSlideDlg>();
    ASSERT_NE(pSlide, nullptr);
    auto* pBox = qobject_cast<QGroupBox*>(FindControl(pSlide, 2373));
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->title(), QStringLiteral("Slide In From"));
    Click(pSlide, 2376);
    EXPECT_EQ(Page<CEffectSlideDlg>() ? pBox->title() : QString(), QStringLiteral("Slide Out To"));
    EXPECT_EQ(FirstEffect(QStringLiteral("R"))->GetDisplayLabel(), QStringLiteral("Slide Out To Left"));
    Object(QStringLiteral("R"))->DeleteAllEffects();

    auto* pBlur = static_cast<CEffectBlur*>(AddEffect(QStringLiteral("R"), 35004));
    ASSERT_NE(pBlur, nullptr);
    pBlur->m_nBlurMode = CEffectBlur::BLUR_STREAK;
    pBlur->m_nBlurDirection = 7;
    pBlur->m_dBlurEasing = 30;
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectBlurDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_FALSE(Enabled(pPage, 1196)) << "no acceleration yet";
    Choose(pPage, 1199, 0);
    EXPECT_EQ(pBlur->m_nBlurMode, 0);
    EXPECT_EQ(pBlur->m_nBlurDirection, 0) << "a stretch has no eighth direction";
    EXPECT_EQ(qobject_cast<CMenuButton*>(FindControl(pPage, 1193))->GetSelectedText(),
              QStringLiteral("Horizontal"));
    Click(pPage, 1194);
    EXPECT_TRUE(pBlur->m_bBlurEaseOut);
    EXPECT_TRUE(Enabled(pPage, 1196));
    Click(pPage, 1194);
    EXPECT_FALSE(Enabled(pPage, 1196));
    EXPECT_EQ(pBlur->m_dBlurEasing, 30) << "the amount keeps its value";
}

// Values out of range are limited where the effect or the movie file has a limit, and a text that
// is no number is refused and changes nothing.
TEST_F(WholeObjectPagesTest, OutOfRangeValuesAreLimitedOrRefused)
{
    auto* pBlur = static_cast<CEffectBlur*>(AddEffect(QStringLiteral("R"), 35004));
    ASSERT_NE(pBlur, nullptr);
    const struct
    {
        const char* pszText;
        int nExpected;
        int nSteps;
    } cases[] = {{"5000", CEffectBlur::kMaxCopies, 1}, {"-3", 0, 1}, {"many", 0, 0}, {"12", 12, 1}};
    bztest::CRecordingMessageService messages;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        m_doc.GetUndoStore()->Clear();
        messages.m_aMessages.clear();
        Type(Page<CEffectBlurDlg>(), 1192, QLatin1String(c.pszText));
        EXPECT_EQ(pBlur->m_nBlurCopies, c.nExpected);
        EXPECT_EQ(Steps(), c.nSteps);
        EXPECT_EQ(messages.m_aMessages.size(), c.nSteps ? 0u : 1u) << "a text that is no number is refused";
    }
}

// A number edit refuses the texts that read as no finite number ("inf" and "nan" among them) with the
// message for an invalid number, and the effect keeps its value.
TEST_F(WholeObjectPagesTest, NumberEditsRefuseInfiniteAndNotANumber)
{
    auto* pBlur = static_cast<CEffectBlur*>(AddEffect(QStringLiteral("R"), 35004));
    ASSERT_NE(pBlur, nullptr);
    pBlur->m_bBlurEaseIn = true;
    pBlur->m_dBlurEasing = 30;
    m_pPanel->UpdateFromSelection();
    ASSERT_TRUE(Enabled(Page<CEffectBlurDlg>(), 1196));
    const struct
    {
        const char* pszText;
        double dExpected;
        int nSteps;
    } cases[] = {{"inf", 30, 0}, {"-inf", 30, 0}, {"nan", 30, 0}, {"1e999", 30, 0}, {"2.5", 2.5, 1}};
    bztest::CRecordingMessageService messages;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        m_doc.GetUndoStore()->Clear();
        messages.m_aMessages.clear();
        Type(Page<CEffectBlurDlg>(), 1196, QLatin1String(c.pszText));
        EXPECT_EQ(pBlur->m_dBlurEasing, c.dExpected);
        EXPECT_EQ(Steps(), c.nSteps);
        EXPECT_EQ(messages.m_aMessages.size(), c.nSteps ? 0u : 1u);
    }
}

// Repeat Frames: a repeat count of 0 is worked out from the effect's length at the next load.
TEST_F(WholeObjectPagesTest, RepeatFramesShowsItsNormalisedRange)
{
    auto* pRepeat = static_cast<CEffectRepeatFrames*>(AddEffect(QStringLiteral("R"), 35018));
    ASSERT_NE(pRepeat, nullptr);
    pRepeat->SetStartFrame(40);
    pRepeat->SetRepeat(0, 3, 4);
    ASSERT_EQ(pRepeat->GetFrameCount(), 12);
    pRepeat->SetRepeat(0, 3, 0);
    EXPECT_EQ(pRepeat->GetFrameCount(), 12) << "a count of 0 follows from the length";
    m_pPanel->UpdateFromSelection();
    auto* pPage = Page<CEffectRepeatFramesDlg>();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(pPage, 2180))->text(), QStringLiteral("4"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(pPage, 2179))->text(), QStringLiteral("3"));
}
