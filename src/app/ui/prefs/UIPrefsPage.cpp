#include "app/ui/prefs/UIPrefsPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/prefs/StringIds.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "panels/timeline/WaveformColours.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
// "Open documents at 100%" is kept as the initial zoom: 2 starts at 100 per cent, 1 fits the stage.
constexpr int kZoomFit = 1;
constexpr int kZoom100 = 2;

// The colours kept as options, with the button that edits each.
struct SColourOption
{
    int nId;
    EOption nOption;
};
constexpr SColourOption kColourOptions[] = {
    {CUIPrefsPage::IDC_BACKGROUND, OPT_BACKGROUND_COLOR},
    {CUIPrefsPage::IDC_HIGHLIGHT, OPT_HIGHLIGHT_COLOR},
    {CUIPrefsPage::IDC_AUTHORING, OPT_AC_COLOR},
    {CUIPrefsPage::IDC_KEY_FRAME, OPT_KEY_FRAME_COLOR},
    {CUIPrefsPage::IDC_SPECIAL_HANDLE, OPT_SPECIAL_HANDLE_COLOR},
    {CUIPrefsPage::IDC_DISABLED, OPT_DISABLED_COLOR},
};
// The check boxes kept as plain options, in the order they are stored.
struct SCheckOption
{
    int nId;
    EOption nOption;
};
constexpr SCheckOption kCheckOptions[] = {
    {CUIPrefsPage::IDC_BOUNDING_BOXES, OPT_SHOW_BOUNDING_BOX},
    {CUIPrefsPage::IDC_OUTLINES, OPT_SHOW_OUTLINES},
    {CUIPrefsPage::IDC_OUTLINES_DRAGGING, OPT_SHOW_ORIGINAL_POSITION},
    {CUIPrefsPage::IDC_HIGH_QUALITY, OPT_SMOOTH_EDGES_AND_IMAGES},
    {CUIPrefsPage::IDC_ADJUST_ZOOM, OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE},
};

QLabel* Label(unsigned nText, QWidget* pParent)
{
    return new QLabel(LoadResString(nText), pParent);
}
} // namespace

CUIPrefsPage::CUIPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_UI_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QGridLayout;
    pTop->addWidget(AddColour(IDC_BACKGROUND, this), 0, 0);
    pTop->addWidget(Label(IDS_UI_PREFS_BACKGROUND, this), 0, 1);
    pTop->addWidget(AddColour(IDC_DISABLED, this), 1, 0);
    pTop->addWidget(Label(IDS_UI_PREFS_DISABLED, this), 1, 1);
    pTop->setColumnStretch(1, 1);
    pLayout->addLayout(pTop);
    auto* pGroups = new QHBoxLayout;
    pGroups->addWidget(AddColourGroup(IDS_UI_PREFS_HANDLES, {{IDC_HIGHLIGHT, IDS_UI_PREFS_STANDARD},
                                                             {IDC_KEY_FRAME, IDS_UI_PREFS_KEYFRAMES},
                                                             {IDC_SPECIAL_HANDLE, IDS_UI_PREFS_SPECIAL},
                                                             {IDC_AUTHORING, IDS_UI_PREFS_AUTHORING}}));
    pGroups->addWidget(
        AddColourGroup(IDS_UI_PREFS_WAVEFORMS, {{IDC_WAVE_FOREGROUND, IDS_UI_PREFS_WAVE_FOREGROUND},
                                                {IDC_WAVE_SELECTED, IDS_UI_PREFS_WAVE_SELECTED},
                                                {IDC_WAVE_BACKGROUND, IDS_UI_PREFS_WAVE_BACKGROUND}}));
    pLayout->addLayout(pGroups);
    pLayout->addLayout(AddCheckRows());

    auto* pReset = new QPushButton(LoadResString(IDS_UI_PREFS_RESET), this);
    SetControlId(pReset, IDC_RESET);
    connect(pReset, &QPushButton::clicked, this, [this] { ResetColours(); });
    auto* pResetRow = new QHBoxLayout;
    pResetRow->addWidget(pReset);
    pResetRow->addStretch(1);
    pLayout->addLayout(pResetRow);
    pLayout->addStretch(1);
}

QGroupBox* CUIPrefsPage::AddColourGroup(unsigned nTitle,
                                        const std::vector<std::pair<int, unsigned>>& aColours)
{
    auto* pGroup = new QGroupBox(LoadResString(nTitle), this);
    auto* pGrid = new QGridLayout(pGroup);
    int nRow = 0;
    for (const auto& [nId, nText] : aColours)
    {
        pGrid->addWidget(AddColour(nId, pGroup), nRow, 0);
        QLabel* pLabel = Label(nText, pGroup);
        pGrid->addWidget(pLabel, nRow++, 1);
        if (nId == IDC_AUTHORING)
        {
            m_pAuthoringLabel = pLabel;
            SetControlId(pLabel, IDC_AUTHORING_LABEL);
        }
    }
    pGrid->setColumnStretch(1, 1);
    return pGroup;
}

QGridLayout* CUIPrefsPage::AddCheckRows()
{
    auto* pChecks = new QGridLayout;
    const struct
    {
        unsigned nLabel;
        std::vector<std::pair<int, unsigned>> aBoxes;
    } aRows[] = {
        {IDS_UI_PREFS_SELECTION,
         {{IDC_BOUNDING_BOXES, IDS_UI_PREFS_BOUNDING_BOXES},
          {IDC_OUTLINES, IDS_UI_PREFS_OUTLINES},
          {IDC_OUTLINES_DRAGGING, IDS_UI_PREFS_OUTLINES_DRAGGING}}},
        {IDS_UI_PREFS_QUALITY, {{IDC_HIGH_QUALITY, IDS_UI_PREFS_HIGH_QUALITY}}},
        {IDS_UI_PREFS_ZOOM,
         {{IDC_OPEN_100, IDS_UI_PREFS_OPEN_100}, {IDC_ADJUST_ZOOM, IDS_UI_PREFS_ADJUST_ZOOM}}},
        {IDS_UI_PREFS_THUMBNAILS, {{IDC_THUMBNAILS, IDS_UI_PREFS_SHOW_THUMBNAILS}}},
        {IDS_UI_PREFS_STARTUP, {{IDC_STARTUP_MENU, IDS_UI_PREFS_SHOW_STARTUP}}},
    };
    int nRow = 0;
    for (const auto& row : aRows)
    {
        pChecks->addWidget(Label(row.nLabel, this), nRow, 0, Qt::AlignTop);
        for (const auto& [nId, nText] : row.aBoxes)
        {
            pChecks->addWidget(AddCheck(nId, nText), nRow++, 1);
        }
    }
    pChecks->setColumnStretch(1, 1);
    return pChecks;
}

CColorMenuButton* CUIPrefsPage::AddColour(int nId, QWidget* pParent)
{
    // The interface colours with their names; no transparency.
    auto* pButton = new CColorMenuButton(false, true, pParent);
    SetControlId(pButton, nId);
    pButton->setFixedSize(pButton->sizeHint().expandedTo(QSize(40, 20)));
    m_aColours.push_back({nId, pButton, 0});
    return pButton;
}

QCheckBox* CUIPrefsPage::AddCheck(int nId, unsigned nText)
{
    auto* pBox = new QCheckBox(LoadResString(nText), this);
    SetControlId(pBox, nId);
    m_aChecks.push_back({nId, pBox, false});
    return pBox;
}

CUIPrefsPage::SColour& CUIPrefsPage::Colour(int nId)
{
    return *std::find_if(m_aColours.begin(), m_aColours.end(),
                         [nId](const SColour& c) { return c.nId == nId; });
}

CUIPrefsPage::SCheck& CUIPrefsPage::Check(int nId)
{
    return *std::find_if(m_aChecks.begin(), m_aChecks.end(), [nId](const SCheck& c) { return c.nId == nId; });
}

CColorMenuButton* CUIPrefsPage::GetColourButton(int nId) const
{
    for (const SColour& c : m_aColours)
    {
        if (c.nId == nId)
        {
            return c.pButton;
        }
    }
    return nullptr;
}

QCheckBox* CUIPrefsPage::GetCheckBox(int nId) const
{
    for (const SCheck& c : m_aChecks)
    {
        if (c.nId == nId)
        {
            return c.pBox;
        }
    }
    return nullptr;
}

bool CUIPrefsPage::OnInitDialog()
{
    for (const SColourOption& o : kColourOptions)
    {
        Colour(o.nId).nValue = uint32_t(GetOption(o.nOption));
    }
    const SWaveformColours waves = GetWaveformColours();
    Colour(IDC_WAVE_FOREGROUND).nValue = waves.nForeground;
    Colour(IDC_WAVE_SELECTED).nValue = waves.nSelected;
    Colour(IDC_WAVE_BACKGROUND).nValue = waves.nBackground;
    for (const SCheckOption& o : kCheckOptions)
    {
        Check(o.nId).bValue = GetOption(o.nOption) != 0;
    }
    Check(IDC_OPEN_100).bValue = CViewWnd::GetInitialZoomOption() == kZoom100;
    Check(IDC_THUMBNAILS).bValue = GetOption(OPT_SHOW_FORMATTING) != 0;
    Check(IDC_STARTUP_MENU).bValue = IsStartupScreenEnabled();
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CUIPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    for (SColour& c : m_aColours)
    {
        if (bSave)
        {
            c.nValue = c.pButton->GetColor().GetColorRef();
        }
        else
        {
            c.pButton->SetColor(CColor(c.nValue, 255));
        }
    }
    for (SCheck& c : m_aChecks)
    {
        if (bSave)
        {
            c.bValue = c.pBox->isChecked();
        }
        else
        {
            c.pBox->setChecked(c.bValue);
        }
    }
    if (!bSave)
    {
        // Its colour is kept (and written back as it is) while component authoring is not allowed.
        const bool bAuthoring = doccmd::GetAllowComponentAuthoringOption();
        ShowChild(Colour(IDC_AUTHORING).pButton, bAuthoring);
        ShowChild(m_pAuthoringLabel, bAuthoring);
    }
    return true;
}

void CUIPrefsPage::ResetColours()
{
    DoDataExchange(true);
    for (const SColourOption& o : kColourOptions)
    {
        Colour(o.nId).nValue = uint32_t(OptionDefault(o.nOption));
    }
    const SWaveformColours waves = GetDefaultWaveformColours();
    Colour(IDC_WAVE_FOREGROUND).nValue = waves.nForeground;
    Colour(IDC_WAVE_SELECTED).nValue = waves.nSelected;
    Colour(IDC_WAVE_BACKGROUND).nValue = waves.nBackground;
    DoDataExchange(false);
}

bool CUIPrefsPage::OnApply()
{
    DoDataExchange(true);
    // Each setter writes only a change; those of the panels' colours and options refresh the panels.
    for (const SColourOption& o : kColourOptions)
    {
        SetOption(o.nOption, int(Colour(o.nId).nValue));
    }
    SetWaveformColours({Colour(IDC_WAVE_FOREGROUND).nValue, Colour(IDC_WAVE_SELECTED).nValue,
                        Colour(IDC_WAVE_BACKGROUND).nValue});
    for (const SCheckOption& o : kCheckOptions)
    {
        SetOption(o.nOption, Check(o.nId).bValue ? 1 : 0);
    }
    CViewWnd::SetInitialZoomOption(Check(IDC_OPEN_100).bValue ? kZoom100 : kZoomFit);
    SetOption(OPT_SHOW_FORMATTING, Check(IDC_THUMBNAILS).bValue ? 1 : 0);
    SetStartupScreenEnabled(Check(IDC_STARTUP_MENU).bValue);
    return CXPropertyPage::OnApply();
}
