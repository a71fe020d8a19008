#include "panels/placement/ui/TransformPointControls.h"

#include <QGridLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/TransformPoints.h"
#include "stage/GroupTransform.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/dialogs/ControlId.h"

CTransformPointControls::CTransformPointControls(CTextPropPage& page, QGridLayout* pGrid, int nRow,
                                                 int nColumn, QHBoxLayout* pButtons, int nGroupId)
    : QObject(&page)
    , m_page(page)
{
    QWidget* pDialog = page.GetDialog();
    m_pPicker = new CHandlesCtrl(0, pDialog);
    SetControlId(m_pPicker, IDC_HANDLES);
    m_pPicker->setFixedSize(27, 27);
    pGrid->addWidget(m_pPicker, nRow, nColumn, 2, 1);
    connect(m_pPicker, &CHandlesCtrl::Command, this, &CTransformPointControls::OnPickHandle);
    const auto checkBox = [pDialog](int nId)
    {
        auto* p = new CCheckboxButton(pDialog);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        CApplyTriggers::SetOwnHandler(p);
        return p;
    };
    m_pTogether = checkBox(IDC_TOGETHER);
    pGrid->addWidget(m_pTogether, nRow + 2, nColumn);
    connect(m_pTogether, &CFlatButton::Command, this, &CTransformPointControls::OnTogether);
    m_pGroup = checkBox(nGroupId);
    pButtons->addWidget(m_pGroup);
    connect(m_pGroup, &CFlatButton::Command, this, &CTransformPointControls::OnGroupOption);
    m_pGroup->SetButtonCheck(GroupTransformState::Get().IsTransformAsGroup() ? 1 : 0);
}

CSymbolObj* CTransformPointControls::GetCurrentObject() const
{
    CDocObj* pDoc = m_page.GetDocObj();
    CSymbolObj* p = pDoc ? AsSymbol(pDoc->GetCurrentSymbol()) : nullptr;
    return p && !p->IsScene() && p->GetParent() ? p : nullptr;
}

void CTransformPointControls::Load(CSymbolObj* pObject, bool bPickerEnabled, bool bTogetherEnabled)
{
    m_pGroup->SetButtonCheck(GroupTransformState::Get().IsTransformAsGroup() ? 1 : 0);
    bool bTogether = PointsTogether();
    if (pObject && bTogether && (KeepsItemReference(*pObject) || TransformPointLeavesReference(*pObject)))
    {
        bTogether = false;
    }
    m_pTogether->SetButtonCheck(bTogether ? 1 : 0);
    m_pPicker->SetSelection(pObject ? FindTransformHandle(*pObject, m_pPicker->GetSelection()) : 0);
    m_pPicker->setEnabled(pObject && bPickerEnabled);
    m_pTogether->setEnabled(pObject && bTogetherEnabled);
}

bool CTransformPointControls::IsAsGroup() const
{
    return m_pGroup->GetButtonCheck() != 0;
}

void CTransformPointControls::OnPickHandle()
{
    const bool bTogether = m_pTogether->GetButtonCheck() != 0;
    PointsTogether() = bTogether;
    if (CSymbolObj* p = GetCurrentObject())
    {
        PickTransformHandle(*p, m_pPicker->GetSelection(), bTogether);
    }
    m_page.ApplyAndRefresh();
}

void CTransformPointControls::OnTogether()
{
    const bool bTogether = m_pTogether->GetButtonCheck() != 0;
    PointsTogether() = bTogether;
    if (CSymbolObj* p = GetCurrentObject())
    {
        JoinTransformPoints(*p);
    }
    m_page.ApplyAndRefresh();
}

void CTransformPointControls::OnGroupOption()
{
    GroupTransformState::Get().SetTransformAsGroup(IsAsGroup());
    if (CBrivoDoc* pDoc = m_page.GetDocument())
    {
        pDoc->UpdateViews();
    }
    m_page.ApplyAndRefresh();
}
