#include "panels/tools/ui/SpritePrefsPage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/commands/ComponentAuthoring.h"
#include "document/undo/StateList.h"
#include "foundation/CachedOptions.h"
#include "foundation/DrawingToolsMode.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/MediaCore.h"
#include "panels/tools/StringIds.h"
#include "panels/trees/ui/OutlinePage.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr uint64_t kMegabyte = 1048576;
// The largest undo buffer the edit takes (megabytes); more than any machine gives a movie.
constexpr int kMaxUndoMegabytes = 1 << 20;

enum EPair : int
{
    PAIR_SELECT_BY,
    PAIR_DRAG_SELECTS,
    PAIR_DOUBLE_CLICK,
    PAIR_TOOLBOX
};

std::function<void()>& AuthoringOff()
{
    static std::function<void()> s_fn;
    return s_fn;
}

void ExchangePair(bool bSave, QRadioButton* const aPair[2], int& nValue)
{
    if (bSave)
    {
        nValue = aPair[1]->isChecked() ? 1 : 0;
    }
    else
    {
        aPair[nValue == 1 ? 1 : 0]->setChecked(true);
    }
}

void ExchangeCheck(bool bSave, QCheckBox* pBox, bool& bValue)
{
    if (bSave)
    {
        bValue = pBox->isChecked();
    }
    else
    {
        pBox->setChecked(bValue);
    }
}
} // namespace

void CSpritePrefsPage::SetComponentAuthoringOffHandler(std::function<void()> fn)
{
    AuthoringOff() = std::move(fn);
}

CSpritePrefsPage::CSpritePrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EDIT_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);
    AddChoicePair(pGrid, 0, PAIR_SELECT_BY, IDS_EDIT_PREFS_SELECT_BY, IDS_EDIT_PREFS_CLICK_INSIDE,
                  IDC_SELECT_INSIDE, IDS_EDIT_PREFS_CLICK_BOX, IDC_SELECT_BY_BOX);
    AddChoicePair(pGrid, 2, PAIR_DRAG_SELECTS, IDS_EDIT_PREFS_DRAG_SELECTS, IDS_EDIT_PREFS_OVERLAPPING,
                  IDC_SELECT_OVERLAPPING, IDS_EDIT_PREFS_WITHIN, IDC_SELECT_WITHIN);
    AddChoicePair(pGrid, 4, PAIR_DOUBLE_CLICK, IDS_EDIT_PREFS_DOUBLE_CLICK, IDS_EDIT_PREFS_EDIT_IN_PLACE,
                  IDC_EDIT_IN_PLACE, IDS_EDIT_PREFS_OPEN_CLIP, IDC_OPEN_CLIP);
    m_pResetClip = AddCheck(pGrid, 6, IDS_EDIT_PREFS_ON_CLOSING, IDS_EDIT_PREFS_RESET_CLIP, IDC_RESET_CLIP);
    AddChoicePair(pGrid, 7, PAIR_TOOLBOX, IDS_EDIT_PREFS_TOOLBOX, IDS_EDIT_PREFS_TOOLS_STAY, IDC_TOOLS_STAY,
                  IDS_EDIT_PREFS_AUTO_REVERT, IDC_AUTO_REVERT);
    m_pWebSafe = AddCheck(pGrid, 9, IDS_EDIT_PREFS_COLOR_PICKER, IDS_EDIT_PREFS_WEB_SAFE, IDC_WEB_SAFE);

    m_pAutoSave = AddCheck(pGrid, 10, IDS_EDIT_PREFS_AUTO_SAVE, IDS_EDIT_PREFS_EVERY, IDC_AUTO_SAVE);
    m_pMinutes = new QSpinBox(this);
    m_pMinutes->setRange(kMinMinutes, kMaxMinutes);
    SetControlId(m_pMinutes, IDC_AUTO_SAVE_MINUTES);
    auto* pMinutesRow = new QHBoxLayout;
    pMinutesRow->addWidget(m_pAutoSave);
    pMinutesRow->addWidget(m_pMinutes);
    pMinutesRow->addWidget(new QLabel(LoadResString(IDS_EDIT_PREFS_MINUTES), this));
    pMinutesRow->addStretch(1);
    pGrid->addLayout(pMinutesRow, 10, 1);

    m_pLog = new QCheckBox(LoadResString(IDS_EDIT_PREFS_LOG), this);
    SetControlId(m_pLog, IDC_LOG_CHANGES);
    pGrid->addWidget(m_pLog, 11, 0, 1, 2);
    m_pUndoSize = new QLineEdit(this);
    m_pUndoSize->setValidator(new QIntValidator(0, kMaxUndoMegabytes, m_pUndoSize));
    SetControlId(m_pUndoSize, IDC_UNDO_SIZE);
    auto* pUndoRow = new QHBoxLayout;
    pUndoRow->addWidget(m_pUndoSize);
    pUndoRow->addWidget(new QLabel(LoadResString(IDS_EDIT_PREFS_UNDO_UNIT), this));
    pUndoRow->addStretch(1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_EDIT_PREFS_UNDO_SIZE), this), 12, 0);
    pGrid->addLayout(pUndoRow, 12, 1);
    m_pComponents = new QCheckBox(LoadResString(IDS_EDIT_PREFS_COMPONENTS), this);
    SetControlId(m_pComponents, IDC_ALLOW_COMPONENT_AUTHORING);
    pGrid->addWidget(m_pComponents, 13, 0, 1, 2);
    pGrid->setColumnStretch(1, 1);
    pLayout->addStretch(1);

    connect(m_pLog, &QCheckBox::clicked, this, [this] { OnLogClicked(); });
    connect(m_pAutoSave, &QCheckBox::clicked, this,
            [this]
            {
                DoDataExchange(true);
                DoDataExchange(false);
            });
}

void CSpritePrefsPage::AddChoicePair(QGridLayout* pGrid, int nRow, int nPair, unsigned nLabel,
                                     unsigned nFirst, int nFirstId, unsigned nSecond, int nSecondId)
{
    auto* pGroup = new QButtonGroup(this);
    QRadioButton** aPair = m_aPairs[nPair];
    aPair[0] = new QRadioButton(LoadResString(nFirst), this);
    aPair[1] = new QRadioButton(LoadResString(nSecond), this);
    SetControlId(aPair[0], nFirstId);
    SetControlId(aPair[1], nSecondId);
    pGroup->addButton(aPair[0]);
    pGroup->addButton(aPair[1]);
    pGrid->addWidget(new QLabel(LoadResString(nLabel), this), nRow, 0);
    pGrid->addWidget(aPair[0], nRow, 1);
    pGrid->addWidget(aPair[1], nRow + 1, 1);
}

QCheckBox* CSpritePrefsPage::AddCheck(QGridLayout* pGrid, int nRow, unsigned nLabel, unsigned nText, int nId)
{
    auto* pBox = new QCheckBox(LoadResString(nText), this);
    SetControlId(pBox, nId);
    pGrid->addWidget(new QLabel(LoadResString(nLabel), this), nRow, 0);
    pGrid->addWidget(pBox, nRow, 1);
    return pBox;
}

bool CSpritePrefsPage::OnInitDialog()
{
    m_values.nSelectByBox = GetOption(OPT_SELECT_BY_BOUNDING_BOX);
    m_values.nSelectWithin = GetOption(OPT_SELECT_COMPLETELY_WITHIN);
    m_values.nOpenClip = COutlinePage::GetOpenSpriteOnDoubleClick() ? 1 : 0;
    m_values.bResetClip = GetResetFrameOnCollapseSprite();
    m_values.nAutoRevert = IsDrawingToolsMode() ? 1 : 0;
    m_values.bWebSafe = IsForceWebSafe();
    m_values.bLogChanges = GetOption(OPT_ALWAYS_SAVE_LOG) != 0;
    m_values.nUndoMegabytes = int(CStateList::GetMaxUndoRedoBufferSize() / kMegabyte);
    m_values.bComponentAuthoring = doccmd::GetAllowComponentAuthoringOption();
    m_values.nMinutes = GetOption(OPT_AUTO_SAVE_MINUTES);
    m_values.bAutoSave = m_values.nMinutes > 0;
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CSpritePrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    SValues& v = m_values;
    if (!bSave && v.nMinutes < kMinMinutes)
    {
        v.bAutoSave = false;
        v.nMinutes = kMinutesWhenOff;
    }
    ExchangePair(bSave, m_aPairs[PAIR_SELECT_BY], v.nSelectByBox);
    ExchangePair(bSave, m_aPairs[PAIR_DRAG_SELECTS], v.nSelectWithin);
    ExchangePair(bSave, m_aPairs[PAIR_DOUBLE_CLICK], v.nOpenClip);
    ExchangePair(bSave, m_aPairs[PAIR_TOOLBOX], v.nAutoRevert);
    ExchangeCheck(bSave, m_pResetClip, v.bResetClip);
    ExchangeCheck(bSave, m_pWebSafe, v.bWebSafe);
    ExchangeCheck(bSave, m_pLog, v.bLogChanges);
    ExchangeCheck(bSave, m_pComponents, v.bComponentAuthoring);
    ExchangeCheck(bSave, m_pAutoSave, v.bAutoSave);
    if (bSave)
    {
        v.nMinutes = m_pMinutes->value();
        bool bOk = false;
        const int nMegabytes = m_pUndoSize->text().toInt(&bOk);
        if (bOk && nMegabytes >= 0)
        {
            v.nUndoMegabytes = nMegabytes;
        }
        return true;
    }
    m_pMinutes->setValue(std::clamp(v.nMinutes, kMinMinutes, kMaxMinutes));
    m_pUndoSize->setText(QString::number(v.nUndoMegabytes));
    EnableChild(m_pMinutes, v.bAutoSave);
    return true;
}

void CSpritePrefsPage::OnLogClicked()
{
    DoDataExchange(true);
    // Every change then writes the whole movie once more.
    if (m_values.bLogChanges)
    {
        BzMessageBox(IDS_EDIT_PREFS_LOG_WARNING, MB_OK | MB_ICONINFORMATION);
    }
}

bool CSpritePrefsPage::OnApply()
{
    DoDataExchange(true);
    const SValues& v = m_values;
    SetResetFrameOnCollapseSprite(v.bResetClip);
    COutlinePage::SetOpenSpriteOnDoubleClick(v.nOpenClip != 0);
    SetForceWebSafe(v.bWebSafe);
    SetDrawingToolsMode(v.nAutoRevert != 0);
    SetOption(OPT_SELECT_BY_BOUNDING_BOX, v.nSelectByBox);
    SetOption(OPT_SELECT_COMPLETELY_WITHIN, v.nSelectWithin);
    SetOption(OPT_AUTO_SAVE_MINUTES, v.bAutoSave ? v.nMinutes : -1);
    SetOption(OPT_ALWAYS_SAVE_LOG, v.bLogChanges ? 1 : 0);
    CStateList::SetMaxUndoRedoBufferSize(v.nUndoMegabytes);
    const bool bWasAuthoring = doccmd::GetAllowComponentAuthoringOption();
    doccmd::SetAllowComponentAuthoringOption(v.bComponentAuthoring);
    if (bWasAuthoring && !v.bComponentAuthoring && AuthoringOff())
    {
        AuthoringOff()();
    }
    return CXPropertyPage::OnApply();
}
