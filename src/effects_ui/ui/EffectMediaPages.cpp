#include "effects_ui/ui/EffectMediaPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "effects_ui/EffectPageValues.h"
#include "effects_ui/StringIds.h"
#include "foundation/Color.h"
#include "foundation/StringTable.h"
#include "media/ui/VideoAdvancedDlg.h"
#include "model/EffectObj.h"
#include "model/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
template <class T>
T* Control(const QWidget* pPage, int nId)
{
    return qobject_cast<T*>(FindControl(pPage, nId));
}

// ---- Audio ----

constexpr int kAudioRestart = 2194;
constexpr int kAudioChoice = 1147;
// Left and right at the start, left and right at the end.
constexpr int kLevelEdits[4] = {1941, 2201, 1940, 2199};
constexpr int kStartUniform = 2703;
constexpr int kEndUniform = 2702;
constexpr unsigned kChoiceTexts[AUDIO_CHOICE_COUNT] = {
    IDS_AUDIO_UNCHANGED,         IDS_AUDIO_RESET,        IDS_AUDIO_MUTE,         IDS_AUDIO_FADE_IN,
    IDS_AUDIO_FADE_OUT,          IDS_AUDIO_LEFT_ONLY,    IDS_AUDIO_RIGHT_ONLY,   IDS_AUDIO_PAN_LEFT_TO_RIGHT,
    IDS_AUDIO_PAN_RIGHT_TO_LEFT, IDS_AUDIO_MENU_JUMP_TO, IDS_AUDIO_MENU_RAMP_TO, IDS_AUDIO_MENU_CUSTOM};

bool ChangesOverTime(int nChoice)
{
    return nChoice == AUDIO_FADE_IN || nChoice == AUDIO_FADE_OUT || nChoice == AUDIO_PAN_LEFT_TO_RIGHT ||
           nChoice == AUDIO_PAN_RIGHT_TO_LEFT || nChoice == AUDIO_RAMP_TO || nChoice == AUDIO_CUSTOM;
}

// ---- Video ----

constexpr int kVideoRestart = 2194;
constexpr int kStartKeyframe = 2556;
constexpr int kVideoAdvanced = 1049;
// Per row: the start and end check boxes, the start and end value controls, the range label.
struct SVideoRow
{
    unsigned nName;
    int anChecks[2];
    int anValues[2];
    unsigned nRange;
};
const SVideoRow kVideoRows[VIDEO_ROW_COUNT] = {
    {IDS_VIDEO_BACKGROUND, {2067, 2066}, {1304, 1299}, 0},
    {IDS_VIDEO_CONTRAST, {2069, 2068}, {1339, 1337}, IDS_VIDEO_RANGE_100},
    {IDS_VIDEO_BRIGHTNESS, {2065, 2064}, {1205, 1204}, IDS_VIDEO_RANGE_100},
    {IDS_VIDEO_SATURATION, {2075, 2074}, {2234, 2231}, IDS_VIDEO_RANGE_100},
    {IDS_VIDEO_HUE, {2071, 2070}, {1825, 1822}, IDS_VIDEO_RANGE_180},
    {IDS_VIDEO_RESOLUTION, {2073, 2072}, {2193, 2191}, IDS_VIDEO_RANGE_RESOLUTION}};
} // namespace

// ---- CEffectAudioPage ----

CEffectAudioPage::CEffectAudioPage(QWidget* pParent)
    : CEffectPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EFFECT_AUDIO_PAGE));
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(NewCheckBox(this, kAudioRestart, LoadResString(IDS_MEDIA_RESTART)), 0, 0, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_AUDIO_VOLUME), this), 1, 0);
    m_pChoice = new CComboboxButton(false, this);
    SetControlId(m_pChoice, kAudioChoice);
    for (const unsigned nText : kChoiceTexts)
    {
        m_pChoice->AddItem(LoadResString(nText), int(nText));
    }
    pGrid->addWidget(m_pChoice, 1, 1, 1, 3);
    pGrid->addWidget(new QLabel(LoadResString(IDS_AUDIO_LEFT), this), 2, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_AUDIO_RIGHT), this), 2, 3);
    const unsigned kRowNames[2] = {IDS_COLUMN_START, IDS_COLUMN_END};
    const int kUniform[2] = {kStartUniform, kEndUniform};
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        pGrid->addWidget(new QLabel(LoadResString(kRowNames[nSide]), this), 3 + nSide, 0);
        pGrid->addWidget(NewNumberEdit(this, kLevelEdits[2 * nSide]), 3 + nSide, 1);
        pGrid->addWidget(NewCheckBox(this, kUniform[nSide], LoadResString(IDS_AUDIO_UNIFORM)), 3 + nSide, 2);
        pGrid->addWidget(NewNumberEdit(this, kLevelEdits[2 * nSide + 1]), 3 + nSide, 3);
        pGrid->addWidget(new QLabel(LoadResString(IDS_EFFECT_UNIT_PERCENT), this), 3 + nSide, 4);
    }
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(5, 1);
}

void CEffectAudioPage::LoadFromEffectValues(CEffectObj& effect)
{
    LoadAudioPage(effect, m_values);
    m_bMono = IsMonoSound(effect);
    m_bSingleFrame = effect.IsSingleFrame();
}

bool CEffectAudioPage::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveAudioPage(effect, shown, m_values);
}

bool CEffectAudioPage::IsChoiceOffered(int nChoice) const
{
    // One channel alone, or a pan between the two, means nothing to a mono sound; a change over
    // time nothing to an effect of one frame.
    const bool bOneChannel = nChoice == AUDIO_LEFT_ONLY || nChoice == AUDIO_RIGHT_ONLY ||
                             nChoice == AUDIO_PAN_LEFT_TO_RIGHT || nChoice == AUDIO_PAN_RIGHT_TO_LEFT;
    return !(m_bMono && bOneChannel) && !(m_bSingleFrame && ChangesOverTime(nChoice));
}

bool CEffectAudioPage::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    ExchangeCheck(bSave, Control<CFlatButton>(this, kAudioRestart), m_values.m_bRestart);
    if (bSave)
    {
        if (m_pChoice->GetCurSel() >= 0)
        {
            m_values.m_nChoice = m_pChoice->GetCurSel();
        }
    }
    else
    {
        m_pChoice->SelectByPosition(m_values.m_nChoice);
    }
    for (int i = 0; i < 4; ++i)
    {
        if (!ExchangeNumber(bSave, Control<QLineEdit>(this, kLevelEdits[i]), m_values.m_adPercent[i]))
        {
            return false;
        }
    }
    ExchangeCheck(bSave, Control<CFlatButton>(this, kStartUniform), m_values.m_bStartUniform);
    ExchangeCheck(bSave, Control<CFlatButton>(this, kEndUniform), m_values.m_bEndUniform);
    if (!bSave)
    {
        UpdateControls();
    }
    return true;
}

void CEffectAudioPage::UpdateControls()
{
    // The object no longer plays sound: the panel drops this page.
    CEffectObj* pEffect = GetEffect();
    if (!pEffect || !GetEffectTarget(*pEffect).HasAudioPage())
    {
        if (GetHostPanel())
        {
            GetHostPanel()->RequestResetPages();
        }
        return;
    }
    const int nChoice = m_values.m_nChoice;
    const bool bStart = nChoice == AUDIO_JUMP_TO || nChoice == AUDIO_CUSTOM;
    const bool bEnd = nChoice == AUDIO_RAMP_TO || nChoice == AUDIO_CUSTOM;
    EnableDlgControl(kLevelEdits[0], bStart);
    EnableDlgControl(kStartUniform, bStart && !m_bMono);
    EnableDlgControl(kLevelEdits[1], bStart && !m_values.m_bStartUniform);
    EnableDlgControl(kLevelEdits[2], bEnd);
    EnableDlgControl(kEndUniform, bEnd && !m_bMono);
    EnableDlgControl(kLevelEdits[3], bEnd && !m_values.m_bEndUniform);
    if (QMenu* pMenu = m_pChoice->GetPopup())
    {
        const QList<QAction*> aItems = pMenu->actions();
        for (int i = 0; i < int(aItems.size()) && i < AUDIO_CHOICE_COUNT; ++i)
        {
            aItems[i]->setEnabled(IsChoiceOffered(i));
        }
    }
}

// ---- CEffectVideoPage ----

CEffectVideoPage::CEffectVideoPage(QWidget* pParent)
    : CEffectPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EFFECT_VIDEO_PAGE));
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(NewCheckBox(this, kVideoRestart, LoadResString(IDS_MEDIA_RESTART)), 0, 0, 1, 2);
    pGrid->addWidget(NewCheckBox(this, kStartKeyframe, LoadResString(IDS_VIDEO_START_KEYFRAME)), 0, 2, 1, 3);
    pGrid->addWidget(new QLabel(LoadResString(IDS_COLUMN_START), this), 1, 0, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_COLUMN_END), this), 1, 2, 1, 2);
    int nLine = 2;
    for (const SVideoRow& r : kVideoRows)
    {
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            pGrid->addWidget(NewCheckBox(this, r.anChecks[nSide], LoadResString(r.nName)), nLine, 2 * nSide);
            if (&r == &kVideoRows[VIDEO_BACKGROUND])
            {
                auto* pColor = new CColorMenuButton(false, true, this);
                SetControlId(pColor, r.anValues[nSide]);
                pGrid->addWidget(pColor, nLine, 2 * nSide + 1);
            }
            else
            {
                pGrid->addWidget(NewNumberEdit(this, r.anValues[nSide]), nLine, 2 * nSide + 1);
            }
        }
        if (r.nRange)
        {
            pGrid->addWidget(new QLabel(LoadResString(r.nRange), this), nLine, 4);
        }
        ++nLine;
    }
    // The template's encoder controls are there for their commands and not shown: the page offers
    // the advanced settings through the button's command alone.
    auto* pAdvanced = new CFlatButton(this, LoadResString(IDS_VIDEO_ADVANCED_BUTTON));
    SetControlId(pAdvanced, kVideoAdvanced);
    SetOwnHandler(pAdvanced);
    pAdvanced->hide();
    connect(pAdvanced, &CFlatButton::Command, this, [this](int, int) { OnAdvanced(); });
    pGrid->addWidget(pAdvanced, nLine, 0, 1, 5, Qt::AlignHCenter);
    pGrid->setRowStretch(nLine + 1, 1);
    pGrid->setColumnStretch(5, 1);
}

void CEffectVideoPage::OnAdvanced()
{
    CVideoAdvancedDlg dlg(this);
    dlg.SetExhaustiveSearch(m_values.m_bExhaustiveSearch ? 1 : 0);
    if (dlg.exec() != QDialog::Accepted || (dlg.GetExhaustiveSearch() != 0) == m_values.m_bExhaustiveSearch)
    {
        return;
    }
    m_values.m_bExhaustiveSearch = dlg.GetExhaustiveSearch() != 0;
    ApplyChanges();
}

void CEffectVideoPage::LoadFromEffectValues(CEffectObj& effect)
{
    LoadVideoPage(effect, m_values);
    m_bSingleFrame = effect.IsSingleFrame();
}

bool CEffectVideoPage::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveVideoPage(effect, shown, m_values);
}

bool CEffectVideoPage::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    ExchangeCheck(bSave, Control<CFlatButton>(this, kVideoRestart), m_values.m_bRestart);
    ExchangeCheck(bSave, Control<CFlatButton>(this, kStartKeyframe), m_values.m_bStartKeyframe);
    for (int nRow = 0; nRow < VIDEO_ROW_COUNT; ++nRow)
    {
        const SVideoRow& r = kVideoRows[nRow];
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            ExchangeCheck(bSave, Control<CFlatButton>(this, r.anChecks[nSide]),
                          m_values.m_abSet[nSide][nRow]);
            if (nRow != VIDEO_BACKGROUND)
            {
                if (!ExchangeNumber(bSave, Control<QLineEdit>(this, r.anValues[nSide]),
                                    m_values.m_adValue[nSide][nRow]))
                {
                    return false;
                }
                continue;
            }
            if (auto* pColor = Control<XColorButton>(this, r.anValues[nSide]))
            {
                if (bSave)
                {
                    m_values.m_anBackground[nSide] = pColor->GetColor().GetColorRef() & 0xFFFFFFu;
                }
                else
                {
                    pColor->SetColor(CColor(m_values.m_anBackground[nSide] & 0xFFFFFFu, 255));
                }
            }
        }
    }
    if (!bSave)
    {
        UpdateControls();
    }
    return true;
}

void CEffectVideoPage::UpdateControls()
{
    CEffectObj* pEffect = GetEffect();
    if (!pEffect || !GetEffectTarget(*pEffect).HasVideoPage())
    {
        if (GetHostPanel())
        {
            GetHostPanel()->RequestResetPages();
        }
        return;
    }
    for (int nRow = 0; nRow < VIDEO_ROW_COUNT; ++nRow)
    {
        const SVideoRow& r = kVideoRows[nRow];
        // An effect of one frame has no end of its own.
        EnableDlgControl(r.anChecks[1], !m_bSingleFrame);
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            EnableDlgControl(r.anValues[nSide],
                             m_values.m_abSet[nSide][nRow] && (nSide == 0 || !m_bSingleFrame));
        }
    }
}
