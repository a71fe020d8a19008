#include "effects_ui/ui/WaveTypewriterPages.h"

#include <cmath>

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "effects/LetterEffects.h"
#include "effects_ui/StringIds.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "text/TextObj.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using F = CEffectSettingsPage;

// ---- Wave ----

constexpr int kWholeObject = 2772;
constexpr int kDirectionGroup = 1421;
constexpr int kDirections[4] = {1720, 2929, 1894, 2098};
constexpr int kDirectionIcons[4] = {534, 533, 536, 538}; // forward, backward, inwards, outwards

// A row of the wave's amounts: the X (or only) value and its "+90°" toggle, the Y value with its
// unit label and toggle, and the X=Y link (0 for none).
struct SWaveRow
{
    unsigned nName;
    unsigned nUnit;
    int nX, nXUnit, nXPhase;
    int nY, nYUnit, nYPhase;
    int nLink;
};
const SWaveRow kRows[] = {{IDS_ROW_POSITION, 0, 2749, 0, 2756, 2750, 0, 2757, 0},
                          {IDS_ROW_SPACING, IDS_EFFECT_UNIT_PERCENT, 2766, 0, 2760, 2767, 2768, 2761, 2747},
                          {IDS_ROW_SCALE, IDS_EFFECT_UNIT_PERCENT, 2763, 0, 2758, 2764, 2765, 2759, 2746},
                          {IDS_ROW_ANGLE, IDS_UNIT_DEGREES, 2738, 0, 2753, 2739, 2740, 2754, 2745},
                          {IDS_ROW_ALPHA, IDS_EFFECT_UNIT_PERCENT, 2737, 0, 2752, 0, 0, 0, 0},
                          {IDS_ROW_COLOR, IDS_EFFECT_UNIT_PERCENT, 2742, 0, 2755, 0, 0, 0, 0}};
constexpr int kColor = 2741;

const std::vector<F::SField> kWaveFields = {
    {kWholeObject, F::FIELD_FLAG, "_iswholeobject"},
    {2762, F::FIELD_FLAG, "_isrotate"},
    {2769, F::FIELD_FLAG, "_isstartstraight"},
    {2744, F::FIELD_FLAG, "_isendstraight"},
    {2743, F::FIELD_FLAG, "_isdecay"},
    F::Choice(kDirections[0], "_playdirection", {1720, 2929, 1894, 2098}),
    {2751, F::FIELD_WHOLE, "_cycles"},
    {2748, F::FIELD_NUMBER, "_wavelength"},
    {2749, F::FIELD_NUMBER, "_xoffset"},
    {2756, F::FIELD_FLAG, "_xphase"},
    {2750, F::FIELD_NUMBER, "_yoffset"},
    {2757, F::FIELD_FLAG, "_yphase"},
    {2766, F::FIELD_NUMBER, "_xspacing"},
    {2760, F::FIELD_FLAG, "_xspacingphase"},
    {2767, F::FIELD_NUMBER, "_yspacing"},
    {2761, F::FIELD_FLAG, "_yspacingphase"},
    {2747, F::FIELD_FLAG},
    {2763, F::FIELD_NUMBER, "_xscale"},
    {2758, F::FIELD_FLAG, "_xscalephase"},
    {2764, F::FIELD_NUMBER, "_yscale"},
    {2759, F::FIELD_FLAG, "_yscalephase"},
    {2746, F::FIELD_FLAG},
    {2738, F::FIELD_NUMBER, "_xangle"},
    {2753, F::FIELD_FLAG, "_xanglephase"},
    {2739, F::FIELD_NUMBER, "_yangle"},
    {2754, F::FIELD_FLAG, "_yanglephase"},
    {2745, F::FIELD_FLAG},
    {2737, F::FIELD_NUMBER, "_alpha"},
    {2752, F::FIELD_FLAG, "_alphaphase"},
    {2742, F::FIELD_NUMBER, "_colormul"},
    {2755, F::FIELD_FLAG, "_colorphase"},
    {kColor, F::FIELD_COLOR, "_coloradd"}};

// ---- Typewriter ----

constexpr int kCharInterval = 2700;
constexpr int kFlashInterval = 2698;
constexpr int kFlashesAtStart = 2695;
constexpr int kFlashesAtEnd = 2692;
constexpr int kCursorChar = 2691;
constexpr int kCursorLabel = 2699;
constexpr int kShowCursor = 2701;
constexpr int kStartRow[3] = {2696, kFlashesAtStart, 2697};
constexpr int kEndRow[3] = {2693, kFlashesAtEnd, 2694};
// The underscore, the cursor of a new page.
constexpr int kDefaultCursor = 95;

const std::vector<F::SField> kTypewriterFields = {{kCharInterval, F::FIELD_NUMBER, "charinterval"},
                                                  {kFlashInterval, F::FIELD_NUMBER, "flashinterval"},
                                                  {kFlashesAtStart, F::FIELD_WHOLE, "flashesatlinestart"},
                                                  {kFlashesAtEnd, F::FIELD_WHOLE, "flashesatlineend"},
                                                  {kCursorChar, F::FIELD_CHAR, "cursorchar"},
                                                  {kShowCursor, F::FIELD_FLAG, "showcursor"}};
} // namespace

// ---- CEffectWaveDlg ----

CEffectWaveDlg::CEffectWaveDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_WAVE_PAGE, kWaveFields, pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(NewFieldControl(kWholeObject, IDS_WHOLE_OBJECT), 0, 0, 1, 3);
    pGrid->addWidget(NewFieldControl(2762, IDS_WAVE_ROTATE), 0, 3, 1, 4);
    pGrid->addWidget(NewFieldControl(2769, IDS_WAVE_START_FLAT), 1, 0, 1, 3);
    pGrid->addWidget(NewFieldControl(2744, IDS_WAVE_END_FLAT), 1, 3, 1, 4);
    pGrid->addWidget(NewFieldControl(2743, IDS_WAVE_DECAY), 2, 0, 1, 7);
    QGroupBox* pDirection = NewGroup(IDS_GROUP_DIRECTION, kDirectionGroup);
    auto* pDirections = new QGridLayout(pDirection);
    const unsigned kTexts[4] = {IDS_ORDER_FORWARD, IDS_ORDER_BACKWARD, IDS_ORDER_INWARDS, IDS_ORDER_OUTWARDS};
    for (int i = 0; i < 4; ++i)
    {
        pDirections->addWidget(NewFieldControl(kDirections[i], kTexts[i]), i / 2, i % 2);
        SetButtonPicture(kDirections[i], kDirectionIcons[i], false);
    }
    pGrid->addWidget(pDirection, 3, 0, 1, 7);
    pGrid->addWidget(NewLabel(IDS_WAVE_CYCLES), 4, 0);
    pGrid->addWidget(NewFieldControl(2751), 4, 1);
    pGrid->addWidget(NewLabel(IDS_WAVE_LENGTH), 5, 0);
    pGrid->addWidget(NewFieldControl(2748), 5, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_PIXELS), 5, 2);
    // Columns: name, X and unit, "+90°", Y and unit, "+90°", the link.
    pGrid->addWidget(NewLabel(IDS_COLUMN_X), 6, 1);
    pGrid->addWidget(NewLabel(IDS_WAVE_PHASE), 6, 3);
    pGrid->addWidget(NewLabel(IDS_COLUMN_Y), 6, 4);
    pGrid->addWidget(NewLabel(IDS_WAVE_PHASE), 6, 6);
    int nLine = 7;
    for (const SWaveRow& r : kRows)
    {
        pGrid->addWidget(NewLabel(r.nName), nLine, 0);
        pGrid->addWidget(NewFieldControl(r.nX), nLine, 1);
        if (r.nUnit)
        {
            pGrid->addWidget(NewLabel(r.nUnit, r.nXUnit), nLine, 2);
        }
        pGrid->addWidget(NewFieldControl(r.nXPhase), nLine, 3);
        if (r.nY)
        {
            pGrid->addWidget(NewFieldControl(r.nY), nLine, 4);
            if (r.nUnit)
            {
                pGrid->addWidget(NewLabel(r.nUnit, r.nYUnit), nLine, 5);
            }
            pGrid->addWidget(NewFieldControl(r.nYPhase), nLine, 6);
        }
        if (r.nLink)
        {
            pGrid->addWidget(NewFieldControl(r.nLink, IDS_LABEL_XY), nLine, 7);
        }
        if (r.nX == 2742)
        {
            pGrid->addWidget(NewFieldControl(kColor), nLine, 4);
        }
        ++nLine;
    }
    pGrid->setRowStretch(nLine, 1);
    pGrid->setColumnStretch(8, 1);
    for (const SWaveRow& r : kRows)
    {
        if (r.nLink)
        {
            SetFieldValue(r.nLink, 1);
        }
    }
}

void CEffectWaveDlg::OnStore()
{
    for (const SWaveRow& r : kRows)
    {
        if (r.nLink && IsFieldOn(r.nLink))
        {
            SetFieldValue(r.nY, GetFieldValue(r.nX));
            SetFieldValue(r.nYPhase, GetFieldValue(r.nXPhase));
        }
    }
}

void CEffectWaveDlg::UpdateControls()
{
    for (const SWaveRow& r : kRows)
    {
        if (!r.nLink)
        {
            continue;
        }
        const bool bLinked = IsFieldOn(r.nLink) && IsNearlyEqual(GetFieldValue(r.nY), GetFieldValue(r.nX)) &&
                             GetFieldValue(r.nYPhase) == GetFieldValue(r.nXPhase);
        SetFieldValue(r.nLink, bLinked);
        ShowFieldValue(r.nLink);
        EnableControls({r.nY, r.nYUnit, r.nYPhase}, !bLinked);
    }
    // The whole object waves as one: the direction of the train means nothing then.
    const bool bLetters = !IsFieldOn(kWholeObject);
    EnableControls({kDirectionGroup, kDirections[0], kDirections[1], kDirections[2], kDirections[3]},
                   bLetters);
}

// ---- CEffectTypewriterDlg ----

CEffectTypewriterDlg::CEffectTypewriterDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_TYPEWRITER_PAGE, kTypewriterFields, pParent)
{
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewLabel(IDS_TYPE_SHOW_EVERY), 0, 0);
    pGrid->addWidget(NewFieldControl(kCharInterval), 0, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_FRAMES), 0, 2);
    pGrid->addWidget(NewLabel(IDS_TYPE_FLASH_EVERY), 1, 0);
    pGrid->addWidget(NewFieldControl(kFlashInterval), 1, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_FRAMES), 1, 2);
    pGrid->addWidget(NewLabel(IDS_TYPE_AT_LINE_START, kStartRow[0]), 2, 0);
    pGrid->addWidget(NewFieldControl(kFlashesAtStart), 2, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_TIMES, kStartRow[2]), 2, 2);
    pGrid->addWidget(NewLabel(IDS_TYPE_AT_LINE_END, kEndRow[0]), 3, 0);
    pGrid->addWidget(NewFieldControl(kFlashesAtEnd), 3, 1);
    pGrid->addWidget(NewLabel(IDS_UNIT_TIMES, kEndRow[2]), 3, 2);
    pGrid->addWidget(NewLabel(IDS_TYPE_CURSOR_CHAR, kCursorLabel), 4, 0);
    pGrid->addWidget(NewFieldControl(kCursorChar), 4, 1);
    pGrid->addWidget(NewFieldControl(kShowCursor, IDS_TYPE_SHOW_CURSOR), 5, 0, 1, 3);
    pGrid->setRowStretch(6, 1);
    pGrid->setColumnStretch(3, 1);
    SetFieldValue(kCharInterval, 2.0);
    SetFieldValue(kFlashInterval, 4.0);
    SetFieldValue(kCursorChar, kDefaultCursor);
}

void CEffectTypewriterDlg::LoadFromEffectValues(CEffectObj& effect)
{
    CEffectSettingsPage::LoadFromEffectValues(effect);
    if (m_bFontTaken || !DynamicDowncast<CEffectTypewriter>(&effect))
    {
        return;
    }
    // The cursor shows in the font of the text's first letter.
    const auto* pText = DynamicDowncast<CTextObj>(effect.FindSymbolAncestor());
    auto* pButton = qobject_cast<CCursorCharButton*>(GetControl(kCursorChar));
    if (pText && pButton && !pText->GetText().isEmpty())
    {
        QFont font(pText->GetFontFaceInRange(0, 1));
        font.setPixelSize(std::max(1, pText->GetFontSizeInRange(0, 1)));
        pButton->SetCharFont(&font);
        m_bFontTaken = true;
    }
}

void CEffectTypewriterDlg::UpdateControls()
{
    const bool bFlashes = !IsWithinTolerance(GetFieldValue(kFlashInterval));
    ShowControls({kStartRow[0], kStartRow[1], kStartRow[2], kEndRow[0], kEndRow[1], kEndRow[2]}, bFlashes);
    const bool bCursor =
        IsFieldOn(kShowCursor) || (bFlashes && (IsFieldOn(kFlashesAtStart) || IsFieldOn(kFlashesAtEnd)));
    ShowControls({kCursorLabel, kCursorChar}, bCursor);
}
