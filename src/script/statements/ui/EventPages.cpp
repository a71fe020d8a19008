#include "EventPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/ui/StringIds.h"

namespace
{
const unsigned s_anConditionTexts[CEventDlg::kConditionCount] = {
    IDS_PAGE_PRESS,    IDS_PAGE_RELEASE,   IDS_PAGE_RELEASE_OUTSIDE, IDS_PAGE_ROLL_OVER,
    IDS_PAGE_ROLL_OUT, IDS_PAGE_DRAG_OVER, IDS_PAGE_DRAG_OUT};

// The key menu: its names in groups.
const char* const s_apszKeyGroups[][4] = {{"Space"},
                                          {"Left", "Right", "Up", "Down"},
                                          {"Home", "End"},
                                          {"PageUp", "PageDown"},
                                          {"Insert", "Delete", "Backspace"},
                                          {"Tab", "Enter", "Escape"}};

// The symbol whose script holds the event.
CSymbolObj* OwningSymbol(CBrivoObj* pObject)
{
    while (pObject && !dynamic_cast<CSymbolObj*>(pObject))
    {
        pObject = pObject->GetParent();
    }
    return dynamic_cast<CSymbolObj*>(pObject);
}
} // namespace

const uint32_t CEventDlg::s_anConditionBits[CEventDlg::kConditionCount] = {
    EVENT_PRESS,    EVENT_RELEASE,   EVENT_RELEASE_OUTSIDE, EVENT_ROLL_OVER,
    EVENT_ROLL_OUT, EVENT_DRAG_OVER, EVENT_DRAG_OUT};

CEventDlg::CEventDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
{
    setObjectName(QStringLiteral("CEventDlg"));
    auto* pRow = new QHBoxLayout(this);
    pRow->setContentsMargins(4, 2, 4, 2);
    auto* pGrid = new QGridLayout;
    for (int i = 0; i < kConditionCount; ++i)
    {
        m_apConditions[i] = new QCheckBox(LoadResString(s_anConditionTexts[i]), this);
        pGrid->addWidget(m_apConditions[i], i % 4, i / 4);
        connect(m_apConditions[i], &QCheckBox::clicked, this, [this] { ApplyAndRefresh(); });
    }
    auto* pKeyRow = new QHBoxLayout;
    pKeyRow->addWidget(new QLabel(LoadResString(IDS_PAGE_KEY), this));
    m_pKey = new QLineEdit(this);
    m_pKey->setObjectName(QStringLiteral("KeyBox"));
    ConnectApply(m_pKey);
    pKeyRow->addWidget(m_pKey, 1);
    m_pKeyMenu = new QToolButton(this);
    m_pKeyMenu->setToolTip(LoadResString(IDS_PAGE_SELECT_KEY));
    m_pKeyMenu->setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(m_pKeyMenu);
    bool bFirst = true;
    for (const auto& group : s_apszKeyGroups)
    {
        if (!bFirst)
        {
            pMenu->addSeparator();
        }
        bFirst = false;
        for (const char* psz : group)
        {
            if (psz)
            {
                const QString strKey = QString::fromLatin1(psz);
                pMenu->addAction(strKey, this, [this, strKey] { ChooseKey(strKey); });
            }
        }
    }
    m_pKeyMenu->setMenu(pMenu);
    pKeyRow->addWidget(m_pKeyMenu);
    pGrid->addLayout(pKeyRow, 3, 1);
    pRow->addLayout(pGrid, 1);
    auto* pScope = new QGroupBox(LoadResString(IDS_PAGE_SCOPE), this);
    auto* pScopeColumn = new QVBoxLayout(pScope);
    m_pSelf = new QRadioButton(LoadResString(IDS_PAGE_THIS_OBJECT), pScope);
    m_pParent = new QRadioButton(LoadResString(IDS_PAGE_PARENT), pScope);
    pScopeColumn->addWidget(m_pSelf);
    pScopeColumn->addWidget(m_pParent);
    auto* pGroup = new QButtonGroup(this);
    pGroup->addButton(m_pSelf);
    pGroup->addButton(m_pParent);
    connect(pGroup, &QButtonGroup::buttonClicked, this, [this] { ApplyAndRefresh(); });
    pRow->addWidget(pScope);
}

bool CEventDlg::CanEdit() const
{
    return GetEditedEvent() != nullptr;
}

void CEventDlg::LoadFields()
{
    CEventObj* pEvent = GetEditedEvent();
    if (!pEvent)
    {
        return;
    }
    const uint32_t nFlags = pEvent->GetConditionFlags();
    CSymbolObj* pOwner = OwningSymbol(pEvent);
    const bool bSelf = pEvent->IsSelfEvent();
    const bool bAllowed =
        !pOwner || (bSelf ? pOwner->CanHaveSelfMouseEvents() : pOwner->CanHaveButtonMouseEvents());
    for (int i = 0; i < kConditionCount; ++i)
    {
        const QSignalBlocker block(m_apConditions[i]);
        m_apConditions[i]->setChecked((nFlags & s_anConditionBits[i]) != 0);
        m_apConditions[i]->setEnabled(bAllowed);
    }
    m_pKey->setText(KeyNameFromCode(nFlags));
    m_pSelf->setChecked(bSelf);
    m_pParent->setChecked(!bSelf);
}

uint32_t CEventDlg::GetConditionsFromControls() const
{
    uint32_t nFlags = 0;
    for (int i = 0; i < kConditionCount; ++i)
    {
        if (m_apConditions[i]->isChecked())
        {
            nFlags |= s_anConditionBits[i];
        }
    }
    if (!m_pKey->text().isEmpty())
    {
        nFlags |= KeyCodeFromName(m_pKey->text());
    }
    return nFlags;
}

bool CEventDlg::Apply(int nFlags)
{
    CEventObj* pEvent = GetEditedEvent();
    if (!pEvent)
    {
        return false;
    }
    const uint32_t nConditions = GetConditionsFromControls();
    const bool bSelf = m_pSelf->isChecked();
    if (nConditions == pEvent->GetConditionFlags() && bSelf == pEvent->IsSelfEvent())
    {
        return false;
    }
    pEvent->SetConditionFlags(nConditions);
    pEvent->SetSelfEvent(bSelf);
    if (GetHost())
    {
        GetHost()->ApplyAssistantEvent(pEvent, nFlags);
    }
    return true;
}

void CEventDlg::ChooseKey(const QString& strKey)
{
    m_pKey->setText(strKey);
    ApplyAndRefresh();
}
