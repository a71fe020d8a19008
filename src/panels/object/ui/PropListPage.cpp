#include "panels/object/ui/PropListPage.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/PropListCtrl.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "model/DocUpdateScope.h"
#include "panels/base/ui/SymbolPage.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/ObjectPageModal.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kMinimumSize = 200;
// The main window's commands the panel menu offers for the symbol: Remove Authoring, Author Component,
// Object Attributes... and Track as Menu.
constexpr int kSymbolCommands[] = {33743, 33048, 33076, 33073};

// Before its parameters are shown, a component brings them up to date: its Apply scripts and its
// Update script run (only the Update script while one of the movie's component scripts runs already).
// Showing a component never marks the movie modified.
void BringParametersUpToDate(CBrivoObj* pSymbol)
{
    if (!pSymbol || !CPropListCtrl::FindDefinitionOwner(pSymbol))
    {
        return;
    }
    auto* pDoc = DynamicDowncast<CDocObj>(pSymbol->GetDocObj());
    const bool bWasModified = pDoc && pDoc->IsModified();
    if (pDoc && pDoc->IsComponentScriptRunning())
    {
        pSymbol->RunUpdateEvent();
    }
    else
    {
        pSymbol->RefreshComponent();
    }
    if (pDoc && !bWasModified && pDoc->IsModified())
    {
        pDoc->SetModified(false);
    }
}
} // namespace

// ---- CPropListPage ----

CPropListPage::CPropListPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CPropListPage"));
}

QString CPropListPage::GetTitle() const
{
    return LoadResString(IDS_PROPLIST_TITLE);
}

void CPropListPage::OnInitDialog()
{
    auto* pLayout = new QVBoxLayout(GetDialog());
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pGrid = new CPropListCtrl(GetDialog());
    SetControlId(m_pGrid, CPropListCtrl::IDC);
    pLayout->addWidget(m_pGrid);
    setMinimumSize(kMinimumSize, kMinimumSize);
    connect(m_pGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* p, int) { OnItemChanged(p); });
    connect(m_pGrid, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* p) { OnGroupToggled(p); });
    connect(m_pGrid, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* p) { OnGroupToggled(p); });
    connect(m_pGrid, &CPropListCtrl::objectPropertiesRequested, this,
            [this](const QPoint& pt, QTreeWidgetItem* p) { OnObjectProperties(pt, p); });
}

void CPropListPage::BuildPanelMenu(QMenu* pMenu)
{
    PreparePanelMenu(pMenu);
    IPanelFrame* pFrame = GetFrame();
    if (!pFrame)
    {
        return;
    }
    bool bSeparated = false;
    for (const int nId : kSymbolCommands)
    {
        // As in the main window's Modify menu, only what can be done now is offered.
        const IPanelFrame::SCommandState state = pFrame->GetCommandState(nId);
        QAction* pCommand = pFrame->GetCommand(nId);
        if (!state.bEnabled || !pCommand)
        {
            continue;
        }
        if (!bSeparated)
        {
            pMenu->addSeparator();
            bSeparated = true;
        }
        QAction* pAction = pMenu->addAction(pCommand->text());
        pAction->setData(nId);
        pAction->setCheckable(state.bCheckable);
        pAction->setChecked(state.bChecked);
    }
}

void CPropListPage::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    BuildPanelMenu(&menu);
    e->accept();
    QAction* pChosen = menu.exec(e->globalPos());
    const int nId = pChosen ? pChosen->data().toInt() : 0;
    if (std::find(std::begin(kSymbolCommands), std::end(kSymbolCommands), nId) != std::end(kSymbolCommands))
    {
        if (IPanelFrame* pFrame = GetFrame())
        {
            pFrame->SendCommand(nId);
        }
    }
    else if (nId)
    {
        OnPanelMenuCommand(nId);
    }
}

void CPropListPage::UpdateFromSelection()
{
    if (m_bApplying || !m_pGrid)
    {
        return;
    }
    CReloadGuard guard(this);
    if (!guard.Entered())
    {
        return;
    }
    CBrivoObj* pSymbol = GetCurrentSymbol();
    BringParametersUpToDate(pSymbol);
    m_pGrid->Fill(pSymbol);
    EnableChild(m_pGrid, CPropListCtrl::CanEditParameters(pSymbol));
}

bool CPropListPage::HasChanges() const
{
    return m_pGrid && m_pGrid->DiffersFrom(GetEditedSymbol());
}

void CPropListPage::ApplyToObject(CBrivoObj* pEdited, CBrivoObj* pTarget)
{
    if (m_pGrid)
    {
        m_pGrid->WriteTo(pEdited, pTarget);
    }
}

void CPropListPage::ApplyToSelection()
{
    if (m_bApplying)
    {
        return;
    }
    m_bApplying = true;
    CBrivoObj* pCurrent = GetCurrentSymbol();
    CBrivoObj* pEdited = GetEditedSymbol();
    CDocObj* pDoc = GetDocObj();
    if (!pCurrent || !pEdited || !pDoc || !HasChanges())
    {
        m_bApplying = false;
        return;
    }
    CBrivoObj* pDeepest = pDoc->GetDeepestSelectedSymbol(false);
    const bool bSeveral = pDeepest && pDeepest->HasMultipleSelection();
    CBrivoObj* pOwner = bSeveral ? pDeepest : pCurrent;
    {
        CDocUpdateScope scope(pDoc);
        if (bSeveral)
        {
            CBrivoObj* pContainer = pDeepest->FindActiveTimelineContainer();
            (pContainer ? pContainer : pDeepest)
                ->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_PROPERTIES) + pDeepest->GetInstanceName(),
                                 false, 0);
            std::vector<CBrivoObj*> aSelected;
            pDeepest->CollectSelectedChildren(aSelected);
            for (CBrivoObj* pChild : aSelected)
            {
                if (pChild != pEdited && pChild != pCurrent)
                {
                    ApplyToObject(pEdited, pChild);
                }
            }
        }
        else
        {
            pCurrent->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_PROPERTY) + pCurrent->GetInstanceName(),
                                     false, 0);
        }
        ApplyToObject(pEdited, pEdited);
        pOwner->ApplyChangedParameters();
        pDoc->SetModified(true);
    }
    m_bApplying = false;
}

void CPropListPage::OnGroupToggled(QTreeWidgetItem* pItem)
{
    if (m_bChanging || m_bApplying || !m_pGrid || m_pGrid->IsFilling())
    {
        return;
    }
    m_pGrid->StoreGroupState(GetCurrentSymbol(), pItem);
}

void CPropListPage::OnObjectProperties(const QPoint& ptScreen, QTreeWidgetItem* pItem)
{
    const CProp* pProp = m_pGrid ? m_pGrid->GetProp(pItem) : nullptr;
    CBrivoObj* pSymbol = GetCurrentSymbol();
    if (!pProp || !pSymbol)
    {
        return;
    }
    // The row's associated property names the objects (names or target paths, separated by ";"); its
    // control parameters name the controls the form locks. Both are read now: the reloads while the form
    // is open may rebuild the grid.
    CObjectPageModal form(GetDocObj(), pProp->GetAssocProperty(), ptScreen, pProp->GetControlParams(), this);
    form.DoModal();
}

void CPropListPage::OnItemChanged(QTreeWidgetItem* pItem)
{
    if (m_bChanging || !m_pGrid || m_pGrid->IsFilling())
    {
        return;
    }
    m_bChanging = true;
    const int nIndex = CPropListCtrl::ParameterIndexOf(pItem);
    if (!m_bApplying)
    {
        ApplyAndRefresh();
    }
    // The reload may have rebuilt the grid: the changed row is selected again.
    if (QTreeWidgetItem* p = m_pGrid->FindParameterItem(nIndex))
    {
        m_pGrid->setCurrentItem(p);
    }
    m_bChanging = false;
}
