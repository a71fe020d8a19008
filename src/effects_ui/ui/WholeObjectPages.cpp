#include "effects_ui/ui/WholeObjectPages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "effects/StringIds.h"
#include "effects_ui/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
using F = CEffectSettingsPage;

// ---- Fade and Zoom ----

constexpr int kFadeIn = 1688;
constexpr int kFadeOut = 1689;
const std::vector<F::SField> kFadeFields = {F::Choice(kFadeIn, "fadeout", {kFadeIn, kFadeOut})};

constexpr int kZoomIn = 2784;
constexpr int kZoomOut = 2786;
const std::vector<F::SField> kZoomFields = {F::Choice(kZoomIn, "zoomout", {kZoomIn, kZoomOut})};

// ---- Slide ----

constexpr int kSlideIn = 2374;
constexpr int kSlideOut = 2376;
constexpr int kPositionGroup = 2373;
// The position buttons in the order of their choices, and where each sits in the 3 x 3 box.
struct SSide
{
    int nId;
    unsigned nText;
    int nRow;
    int nColumn;
};
const SSide kSides[] = {{2375, IDS_EFFECT_SIDE_LEFT, 1, 0},  {2377, IDS_EFFECT_SIDE_RIGHT, 1, 2},
                        {2378, IDS_EFFECT_SIDE_TOP, 0, 1},   {2370, IDS_EFFECT_SIDE_BOTTOM, 2, 1},
                        {2379, IDS_SLIDE_TOP_LEFT, 0, 0},    {2380, IDS_SLIDE_TOP_RIGHT, 0, 2},
                        {2371, IDS_SLIDE_BOTTOM_LEFT, 2, 0}, {2372, IDS_SLIDE_BOTTOM_RIGHT, 2, 2}};
const std::vector<F::SField> kSlideFields = {
    F::Choice(kSlideIn, "slideout", {kSlideIn, kSlideOut}),
    F::Choice(2375, "slideside", {2375, 2377, 2378, 2370, 2379, 2380, 2371, 2372})};

// ---- Blur ----

constexpr int kBlurMode = 1199;
constexpr int kBlurDirection = 1193;
constexpr int kBlurFade = 1198;
constexpr int kBlurAmount = 1192;
constexpr int kBlurScale = 1200;
constexpr int kBeginBlurred = 1893;
constexpr int kBeginClear = 2736;
constexpr int kAccelerateAtStart = 1195;
constexpr int kAccelerateAtEnd = 1194;
constexpr int kAccelerationLabel = 1197;
constexpr int kAcceleration = 1196;
// The directions of each kind of blur: stretched, mirrored copies, a streak from a stage edge.
const std::vector<unsigned> kBlurDirections[3] = {
    {IDS_DIRECTION_HORIZONTAL, IDS_DIRECTION_VERTICAL, IDS_DIRECTION_BOTH},
    {IDS_DIRECTION_HORIZONTAL, IDS_DIRECTION_VERTICAL, IDS_DIRECTION_FDIAGONAL, IDS_DIRECTION_BDIAGONAL},
    {IDS_EFFECT_SIDE_LEFT, IDS_EFFECT_SIDE_RIGHT, IDS_EFFECT_SIDE_TOP_LEFT, IDS_EFFECT_SIDE_TOP,
     IDS_EFFECT_SIDE_TOP_RIGHT, IDS_EFFECT_SIDE_BOTTOM_LEFT, IDS_EFFECT_SIDE_BOTTOM,
     IDS_EFFECT_SIDE_BOTTOM_RIGHT}};
const std::vector<F::SField> kBlurFields = {
    F::Menu(kBlurMode, "blurmode", {IDS_BLUR_MODE_ZOOM, IDS_BLUR_MODE_MIRROR, IDS_BLUR_MODE_SLIDE}),
    F::Menu(kBlurDirection, "blurdirection", kBlurDirections[0]),
    {kBlurFade, F::FIELD_FLAG, "blurfade"},
    {kBlurAmount, F::FIELD_WHOLE, "blurcopies"},
    {kBlurScale, F::FIELD_WHOLE, "blurspread"},
    F::Choice(kBeginBlurred, "blurout", {kBeginBlurred, kBeginClear}),
    {kAccelerateAtStart, F::FIELD_FLAG, "blureasein"},
    {kAccelerateAtEnd, F::FIELD_FLAG, "blureaseout"},
    {kAcceleration, F::FIELD_NUMBER, "blureasing"}};

const std::vector<unsigned>& BlurDirectionsOf(double dMode)
{
    const int nMode = int(dMode);
    return kBlurDirections[nMode >= 0 && nMode < 3 ? nMode : 0];
}

// ---- Repeat Frames ----

constexpr int kRepeatStart = 2181;
constexpr int kRepeatLength = 2179;
constexpr int kRepeatCount = 2180;
const std::vector<F::SField> kRepeatFields = {{kRepeatStart, F::FIELD_WHOLE, "repeatfirst"},
                                              {kRepeatLength, F::FIELD_WHOLE, "repeatlength"},
                                              {kRepeatCount, F::FIELD_WHOLE, "repeatcount"}};
} // namespace

// ---- CEffectFadeDlg ----

CEffectFadeDlg::CEffectFadeDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_FADE_PAGE, kFadeFields, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(
        NewButtonColumn(IDS_GROUP_DIRECTION, 0, {{kFadeIn, IDS_FADE_IN}, {kFadeOut, IDS_FADE_OUT}}));
    pLayout->addStretch(1);
}

// ---- CEffectZoomDlg ----

CEffectZoomDlg::CEffectZoomDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_ZOOM_PAGE, kZoomFields, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(
        NewButtonColumn(IDS_GROUP_DIRECTION, 0, {{kZoomIn, IDS_ZOOM_IN}, {kZoomOut, IDS_ZOOM_OUT}}));
    pLayout->addStretch(1);
}

// ---- CEffectSlideDlg ----

CEffectSlideDlg::CEffectSlideDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_SLIDE_PAGE, kSlideFields, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(
        NewButtonColumn(IDS_GROUP_DIRECTION, 0, {{kSlideIn, IDS_SLIDE_IN}, {kSlideOut, IDS_SLIDE_OUT}}));
    QGroupBox* pPosition = NewGroup(IDS_GROUP_POSITION, kPositionGroup);
    auto* pGrid = new QGridLayout(pPosition);
    for (const SSide& side : kSides)
    {
        pGrid->addWidget(NewFieldControl(side.nId, side.nText), side.nRow, side.nColumn);
    }
    pLayout->addWidget(pPosition);
    pLayout->addStretch(1);
}

void CEffectSlideDlg::UpdateControls()
{
    UpdatePositionCaption();
}

void CEffectSlideDlg::UpdatePositionCaption()
{
    if (auto* pGroup = qobject_cast<QGroupBox*>(GetControl(kPositionGroup)))
    {
        pGroup->setTitle(LoadResString(IsFieldOn(kSlideIn) ? IDS_SLIDE_OUT_TO : IDS_SLIDE_IN_FROM));
    }
}

// ---- CEffectBlurDlg ----

CEffectBlurDlg::CEffectBlurDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_BLUR_PAGE, kBlurFields, pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewLabel(IDS_BLUR_MODE), 0, 0);
    pGrid->addWidget(NewFieldControl(kBlurMode), 0, 1, 1, 2);
    pGrid->addWidget(NewLabel(IDS_BLUR_DIRECTION), 1, 0);
    pGrid->addWidget(NewFieldControl(kBlurDirection), 1, 1, 1, 2);
    pGrid->addWidget(NewFieldControl(kBlurFade, IDS_BLUR_FADE), 2, 0, 1, 3);
    pGrid->addWidget(NewLabel(IDS_BLUR_AMOUNT), 3, 0);
    pGrid->addWidget(NewFieldControl(kBlurAmount), 3, 1);
    pGrid->addWidget(NewLabel(IDS_BLUR_SCALE), 4, 0);
    pGrid->addWidget(NewFieldControl(kBlurScale), 4, 1);
    pGrid->addWidget(NewLabel(IDS_EFFECT_UNIT_PERCENT), 4, 2);
    pGrid->addWidget(NewButtonColumn(IDS_GROUP_BEGIN_WITH, 0,
                                     {{kBeginBlurred, IDS_BLUR_BLURRED}, {kBeginClear, IDS_BLUR_CLEAR}}),
                     5, 0, 1, 3);
    QGroupBox* pAcceleration = NewGroup(IDS_GROUP_ACCELERATION);
    auto* pAccelerationGrid = new QGridLayout(pAcceleration);
    pAccelerationGrid->addWidget(NewFieldControl(kAccelerateAtStart, IDS_AT_START), 0, 0);
    pAccelerationGrid->addWidget(NewFieldControl(kAccelerateAtEnd, IDS_AT_END), 0, 1);
    pAccelerationGrid->addWidget(NewLabel(IDS_AMOUNT, kAccelerationLabel), 1, 0);
    pAccelerationGrid->addWidget(NewFieldControl(kAcceleration), 1, 1);
    pGrid->addWidget(pAcceleration, 6, 0, 1, 3);
    pGrid->setRowStretch(7, 1);
    pGrid->setColumnStretch(3, 1);
}

void CEffectBlurDlg::KeepDirectionInMode()
{
    const double dDirection = GetFieldValue(kBlurDirection);
    if (!(dDirection >= 0 && dDirection < double(BlurDirectionsOf(GetFieldValue(kBlurMode)).size())))
    {
        SetFieldValue(kBlurDirection, 0);
    }
}

void CEffectBlurDlg::OnStore()
{
    // Another kind of blur keeps the direction only where it has one of that number.
    KeepDirectionInMode();
}

void CEffectBlurDlg::FillDirectionMenu()
{
    SetMenuItems(kBlurDirection, BlurDirectionsOf(GetFieldValue(kBlurMode)));
    KeepDirectionInMode();
    if (auto* pButton = qobject_cast<CMenuButton*>(GetControl(kBlurDirection)))
    {
        pButton->SelectByPosition(int(GetFieldValue(kBlurDirection)));
    }
}

void CEffectBlurDlg::UpdateControls()
{
    FillDirectionMenu();
    // The amount means something only with an acceleration; it keeps its value meanwhile.
    EnableId(kAcceleration, IsFieldOn(kAccelerateAtStart) || IsFieldOn(kAccelerateAtEnd));
}

// ---- CEffectRepeatFramesDlg ----

CEffectRepeatFramesDlg::CEffectRepeatFramesDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_REPEAT_FRAMES_PAGE, kRepeatFields, pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewLabel(IDS_REPEAT_START), 0, 0);
    pGrid->addWidget(NewFieldControl(kRepeatStart), 0, 1);
    pGrid->addWidget(NewLabel(IDS_REPEAT_LENGTH), 1, 0);
    pGrid->addWidget(NewFieldControl(kRepeatLength), 1, 1);
    pGrid->addWidget(NewLabel(IDS_REPEAT_COUNT), 2, 0);
    pGrid->addWidget(NewFieldControl(kRepeatCount), 2, 1);
    pGrid->setRowStretch(3, 1);
    pGrid->setColumnStretch(2, 1);
}
