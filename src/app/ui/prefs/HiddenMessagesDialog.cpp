#include "app/ui/prefs/HiddenMessagesDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/prefs/StringIds.h"
#include "app/ui/prefs/StringIds.h"
#include "authoring/components/ui/StringIds.h"
#include "document/StringIds.h"
#include "document/commands/StringIds.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "images/StringIds.h"
#include "media/StringIds.h"
#include "model/StringIds.h"
#include "player/StringIds.h"
#include "script/statements/StringIds.h"
#include "stage/StringIds.h"
#include "text/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/docking/DockingCommonBase.h"
#include "ui/framework/docking/StringIds.h"

namespace
{
// Recorded with the warnings but a switch of the Appearance page, never listed here.
constexpr unsigned kStartupScreenKey = 5159;

// The warnings the program shows through "Do not display this warning again", and the plain switches kept
// with them, in the order they are recorded.
constexpr unsigned kKnownWarnings[] = {
    kStartupScreenKey,
    IDS_JPEG_RECOMPRESSION_TITLE,
    IDS_CLOSE_SYMBOL_EDITOR_TITLE,
    IDS_SCRIPT_TOO_MANY_TITLE,
    IDS_SCRIPT_ERROR_TITLE,
    IDS_LAYOUT_NOT_UNDOCKABLE,
    IDS_DEVICE_FONT_TRANSFORM_TITLE,
    IDS_PWD_DELETE_ALL_TITLE,
    IDS_PLAY_ZOOM_TITLE,
    IDS_WARN_IMMEDIATE_GRIPPER_TIPS,
    IDS_WARN_NO_MP3_ENCODER,
    IDS_WARN_SOUND_CAPTURE,
    IDS_WARN_AVI_EXTERNAL_FLV,
    IDS_WARN_PARAMS_MISMATCH,
    IDS_CONFIRM_EVENT_DELETE_TITLE,
    IDS_RESERVED_NAME_TITLE,
    IDS_WARN_UNDO_UNAPPLIED,
};

// Earlier versions kept two warnings under other keys; their answers move to the keys used now.
struct SMovedKey
{
    unsigned nOld;
    unsigned nNew;
};
constexpr SMovedKey kMovedKeys[] = {
    {50141, IDS_JPEG_RECOMPRESSION_TITLE},
    {42010, IDS_PLAY_ZOOM_TITLE},
};

void MoveOldKeys()
{
    const QString strSection = QStringLiteral("SuppressWarning");
    for (const SMovedKey& k : kMovedKeys)
    {
        const QString strOld = QString::number(k.nOld);
        if (!Profile::Contains(strSection, strOld))
        {
            continue;
        }
        if (GetMessageState(k.nNew) == MSGSTATE_NEVER)
        {
            SetMessageState(k.nNew, GetMessageState(k.nOld));
        }
        Profile::Remove(strSection, strOld);
    }
}
} // namespace

void RegisterKnownWarnings()
{
    MoveOldKeys();
    for (unsigned nKey : kKnownWarnings)
    {
        RegisterMessage(nKey);
    }
}

HiddenMessagesDialog::HiddenMessagesDialog(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_WARNING_PREFS_TITLE));
    auto* pGrid = new QGridLayout(this);
    auto* pDisable = new QPushButton(LoadResString(IDS_WARNING_PREFS_DISABLE_ALL), this);
    auto* pEnable = new QPushButton(LoadResString(IDS_WARNING_PREFS_ENABLE_ALL), this);
    SetControlId(pDisable, IDC_DISABLE_ALL);
    SetControlId(pEnable, IDC_ENABLE_ALL);
    m_pList = new QListWidget(this);
    SetControlId(m_pList, IDC_LIST);
    pGrid->addWidget(new QLabel(LoadResString(IDS_WARNING_PREFS_LABEL), this), 0, 0);
    pGrid->addWidget(pDisable, 0, 1);
    pGrid->addWidget(pEnable, 0, 2);
    pGrid->addWidget(m_pList, 1, 0, 1, 3);
    pGrid->setColumnStretch(0, 1);
    // A click anywhere on a warning's line flips its tick, as one on the box itself does (the box flips it
    // before the click is reported).
    connect(m_pList, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* pItem)
            {
                m_pPressed = pItem;
                m_bPressedChecked = pItem->checkState() == Qt::Checked;
            });
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* pItem)
            {
                if (pItem == m_pPressed && (pItem->checkState() == Qt::Checked) == m_bPressedChecked)
                {
                    pItem->setCheckState(m_bPressedChecked ? Qt::Unchecked : Qt::Checked);
                }
                m_pPressed = nullptr;
            });
    connect(pEnable, &QPushButton::clicked, this, [this] { EnableAll(true); });
    connect(pDisable, &QPushButton::clicked, this, [this] { EnableAll(false); });
}

bool HiddenMessagesDialog::OnInitDialog()
{
    Fill();
    return CXPropertyPage::OnInitDialog();
}

void HiddenMessagesDialog::Fill()
{
    m_pPressed = nullptr;
    m_aEntries.clear();
    m_pList->clear();
    for (const auto& [strName, bHidden] : ListMessageStates())
    {
        bool bNumber = false;
        const unsigned nKey = strName.toUInt(&bNumber);
        // A key without a title of ours (a warning of another version, a damaged value) is not listed;
        // a title is shown as the string table has it.
        const QString strTitle = bNumber ? LoadResString(nKey) : QString();
        if (strTitle.trimmed().isEmpty() || nKey == kStartupScreenKey)
        {
            continue;
        }
        auto* pItem = new QListWidgetItem(strTitle, m_pList);
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        pItem->setCheckState(bHidden ? Qt::Unchecked : Qt::Checked);
        m_aEntries.push_back({nKey, bHidden});
    }
}

std::vector<unsigned> HiddenMessagesDialog::GetListedKeys() const
{
    std::vector<unsigned> aKeys;
    for (const SEntry& e : m_aEntries)
    {
        aKeys.push_back(e.nKey);
    }
    return aKeys;
}

void HiddenMessagesDialog::EnableAll(bool bShown)
{
    for (int i = 0; i < m_pList->count(); ++i)
    {
        m_pList->item(i)->setCheckState(bShown ? Qt::Checked : Qt::Unchecked);
    }
}

bool HiddenMessagesDialog::OnApply()
{
    const bool bTipsWereOn = IsMessageEnabled(IDS_WARN_IMMEDIATE_GRIPPER_TIPS);
    for (int i = 0; i < m_pList->count(); ++i)
    {
        SEntry& entry = m_aEntries[size_t(i)];
        const bool bHidden = m_pList->item(i)->checkState() != Qt::Checked;
        if (bHidden != entry.bInitialHidden)
        {
            SetMessageState(entry.nKey, bHidden ? MSGSTATE_OFF : MSGSTATE_SHOWN);
            entry.bInitialHidden = bHidden;
        }
    }
    // The immediate tooltips of the panels change at once.
    const bool bTipsOn = IsMessageEnabled(IDS_WARN_IMMEDIATE_GRIPPER_TIPS);
    if (bTipsOn != bTipsWereOn)
    {
        XDockingCommonBase::SetImmediateGripperTips(bTipsOn);
    }
    return CXPropertyPage::OnApply();
}
