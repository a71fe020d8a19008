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
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/StringIds.h"
#include "script/statements/events/EventKinds.h"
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

// ---- Function page ----

CEventFunctionDlg::CEventFunctionDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
{
    setObjectName(QStringLiteral("CEventFunctionDlg"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(4, 2, 4, 2);
    m_pName = new QLineEdit(this);
    m_pType = new QLineEdit(this);
    ConnectApply(m_pName);
    ConnectApply(m_pType);
    pGrid->addWidget(new QLabel(LoadResString(IDS_PAGE_FUNCTION), this), 0, 0);
    pGrid->addWidget(m_pName, 0, 1, 1, 3);
    pGrid->addWidget(new QLabel(LoadResString(IDS_PAGE_TYPE), this), 1, 0);
    pGrid->addWidget(m_pType, 1, 1, 1, 3);
    pGrid->addWidget(new QLabel(LoadResString(IDS_PAGE_ARGS), this), 2, 0, Qt::AlignTop);
    pGrid->addWidget(new QLabel(LoadResString(IDS_PAGE_OPEN_PAREN), this), 2, 1, Qt::AlignTop);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({LoadResString(IDS_PAGE_SEQ_COLUMN), LoadResString(IDS_PAGE_ARG_COLUMN)});
    m_pList->setColumnWidth(0, 30);
    m_pList->setColumnWidth(1, 300);
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    pGrid->addWidget(m_pList, 2, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_PAGE_CLOSE_PAREN), this), 2, 3, Qt::AlignBottom);
    auto* pButtons = new QVBoxLayout;
    const auto button = [this, pButtons](const QString& strText, unsigned nTip)
    {
        auto* p = new QToolButton(this);
        p->setText(strText);
        p->setToolTip(LoadResString(nTip));
        pButtons->addWidget(p);
        return p;
    };
    m_pAdd = button(QStringLiteral("+"), IDS_PAGE_ADD_PARAMETER_TIP);
    m_pRemove = button(QStringLiteral("-"), IDS_PAGE_REMOVE_PARAMETER_TIP);
    m_pUp = button(QString(), IDS_PAGE_PARAMETER_UP_TIP);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = button(QString(), IDS_PAGE_PARAMETER_DOWN_TIP);
    m_pDown->setArrowType(Qt::DownArrow);
    pButtons->addStretch(1);
    pGrid->addLayout(pButtons, 2, 4);
    pGrid->setColumnStretch(2, 1);
    pGrid->setRowStretch(2, 1);
    connect(m_pAdd, &QToolButton::clicked, this, [this] { AddParameter(); });
    connect(m_pRemove, &QToolButton::clicked, this, [this] { RemoveParameter(); });
    connect(m_pUp, &QToolButton::clicked, this, [this] { MoveParameter(-1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { MoveParameter(1); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pList, &QTreeWidget::itemChanged, this, [this] { OnRowEdited(); });
    UpdateButtons();
}

bool CEventFunctionDlg::CanEdit() const
{
    return dynamic_cast<CEventFunction*>(GetEditedEvent()) != nullptr;
}

void CEventFunctionDlg::LoadFields()
{
    auto* pFunction = dynamic_cast<CEventFunction*>(GetEditedEvent());
    if (!pFunction)
    {
        return;
    }
    m_pName->setText(pFunction->GetFunctionName());
    m_pType->setText(pFunction->GetReturnType());
    m_aParameters = pFunction->GetParameters();
    FillList();
}

int CEventFunctionDlg::GetSelectedRow() const
{
    QTreeWidgetItem* pItem = m_pList->currentItem();
    return pItem && pItem->isSelected() ? m_pList->indexOfTopLevelItem(pItem) : -1;
}

void CEventFunctionDlg::SelectRow(int nRow)
{
    if (QTreeWidgetItem* pItem = m_pList->topLevelItem(nRow))
    {
        m_pList->setCurrentItem(pItem);
        pItem->setSelected(true);
        m_pList->scrollToItem(pItem);
    }
    UpdateButtons();
}

void CEventFunctionDlg::FillList()
{
    bool bSame = m_pList->topLevelItemCount() == m_aParameters.size();
    for (int i = 0; bSame && i < m_aParameters.size(); ++i)
    {
        bSame = m_pList->topLevelItem(i)->text(1) == m_aParameters[i];
    }
    if (!bSame)
    {
        const int nSelected = GetSelectedRow();
        m_bFilling = true;
        m_pList->clear();
        for (int i = 0; i < m_aParameters.size(); ++i)
        {
            auto* pItem = new QTreeWidgetItem(m_pList, {QString::number(i + 1), m_aParameters[i]});
            pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
        }
        m_bFilling = false;
        if (nSelected >= 0 && nSelected < m_aParameters.size())
        {
            SelectRow(nSelected);
        }
    }
    UpdateButtons();
}

void CEventFunctionDlg::ReadList()
{
    m_aParameters.clear();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
    {
        m_aParameters.append(m_pList->topLevelItem(i)->text(1));
    }
}

void CEventFunctionDlg::UpdateButtons()
{
    const int nRow = GetSelectedRow();
    m_pRemove->setEnabled(nRow >= 0);
    m_pUp->setEnabled(nRow > 0);
    m_pDown->setEnabled(nRow >= 0 && nRow < m_pList->topLevelItemCount() - 1);
}

void CEventFunctionDlg::OnRowEdited()
{
    // A name typed in the list applies at once, unless the user has gone on to the name or type box,
    // which apply when they are left.
    if (m_bFilling || m_pName->hasFocus() || m_pType->hasFocus())
    {
        return;
    }
    ReadList();
    ApplyAndRefresh();
}

void CEventFunctionDlg::AddParameter()
{
    ReadList();
    const int nSelected = GetSelectedRow();
    const int nNew =
        nSelected < 0 || nSelected == m_aParameters.size() - 1 ? int(m_aParameters.size()) : nSelected + 1;
    m_aParameters.insert(nNew, QString());
    FillList();
    SelectRow(nNew);
    ApplyAndRefresh();
    SelectRow(nNew);
    if (QTreeWidgetItem* pItem = m_pList->topLevelItem(nNew))
    {
        m_pList->setFocus();
        m_pList->editItem(pItem, 1);
    }
}

void CEventFunctionDlg::RemoveParameter()
{
    ReadList();
    const int nSelected = GetSelectedRow();
    if (nSelected < 0)
    {
        return;
    }
    m_aParameters.removeAt(nSelected);
    FillList();
    SelectRow(std::min(nSelected, int(m_aParameters.size()) - 1));
    ApplyAndRefresh();
    UpdateButtons();
}

void CEventFunctionDlg::MoveParameter(int nBy)
{
    ReadList();
    const int nSelected = GetSelectedRow();
    const int nOther = nSelected + nBy;
    if (nSelected < 0 || nOther < 0 || nOther >= m_aParameters.size())
    {
        return;
    }
    m_aParameters.swapItemsAt(nSelected, nOther);
    FillList();
    SelectRow(nOther);
    ApplyAndRefresh();
    SelectRow(nOther);
}

void CEventFunctionDlg::ReadSignature(QString& strName, QStringList& aParameters, QString& strType)
{
    ReadList();
    strName = m_pName->text().trimmed();
    strType = m_pType->text().trimmed();
    aParameters.clear();
    for (const QString& str : m_aParameters)
    {
        // A parameter left without a name still takes its place in the list.
        aParameters.append(str.trimmed().isEmpty() ? LoadResString(IDS_PLACEHOLDER_UNNAMED) : str.trimmed());
    }
}

// With simplified scripting the declaration the page would write is checked first, so that a name
// that breaks the script is refused (and said once) instead of written.
bool CEventFunctionDlg::AcceptApplyAndRefresh()
{
    auto* pFunction = dynamic_cast<CEventFunction*>(GetEditedEvent());
    if (!pFunction || !GetScriptServices().bSimplifiedScripting)
    {
        return true;
    }
    QString strName, strType;
    QStringList aParameters;
    ReadSignature(strName, aParameters, strType);
    if (strName == pFunction->GetFunctionName() && strType == pFunction->GetReturnType() &&
        aParameters == pFunction->GetParameters())
    {
        m_strRefusedDeclaration.clear();
        return true;
    }
    CEventFunction candidate;
    candidate.SetSignature(strName, aParameters, strType);
    const QString strDeclaration = candidate.FormatHeader() + QStringLiteral(" {\n}");
    if (strDeclaration == m_strRefusedDeclaration)
    {
        return false;
    }
    if (!CheckScriptText(strDeclaration))
    {
        // Remembered only until the events already queued (the focus leaving the box) are handled.
        m_strRefusedDeclaration = strDeclaration;
        QTimer::singleShot(0, this, [this] { m_strRefusedDeclaration.clear(); });
        return false;
    }
    m_strRefusedDeclaration.clear();
    return true;
}

bool CEventFunctionDlg::Apply(int nFlags)
{
    auto* pFunction = dynamic_cast<CEventFunction*>(GetEditedEvent());
    if (!pFunction)
    {
        return false;
    }
    QString strName, strType;
    QStringList aParameters;
    ReadSignature(strName, aParameters, strType);
    if (strName == pFunction->GetFunctionName() && strType == pFunction->GetReturnType() &&
        aParameters == pFunction->GetParameters())
    {
        return false;
    }
    pFunction->SetSignature(strName, aParameters, strType);
    if (GetHost())
    {
        GetHost()->ApplyAssistantEvent(pFunction, nFlags);
    }
    return true;
}
