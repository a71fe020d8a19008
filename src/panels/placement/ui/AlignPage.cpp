#include "panels/placement/ui/AlignPage.h"

#include <QGridLayout>
#include <QLabel>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
constexpr int kAlignToId = 1057;
constexpr int kSizeById = 1050;

// The command buttons by group, in the order they are laid out.
struct SGroup
{
    unsigned nCaption;
    std::initializer_list<int> aCommands;
};
const SGroup kGroups[] = {
    {IDS_ALIGN_GROUP_ALIGN, {33231, 33221, 33241, 33218, 33245, 33222, 33220, 33219}},
    {IDS_ALIGN_GROUP_DISTRIBUTE, {33228, 33226, 33229, 33223, 33230, 33227, 33225, 33224}},
    {IDS_ALIGN_GROUP_SPACE, {33243, 33244, 33242}},
    {IDS_ALIGN_GROUP_SAME, {33235, 33236, 33232}}};

// A command's prompt is "long text\nshort text": the button shows the short one, its tooltip the long.
QString PromptPart(int nCommand, bool bShort)
{
    const QString str = LoadResString(unsigned(nCommand));
    const int n = str.indexOf(QLatin1Char('\n'));
    return n < 0 ? str : bShort ? str.mid(n + 1) : str.left(n);
}
} // namespace

CAlignPage::CAlignPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CAlignPage"));
}

QString CAlignPage::GetTitle() const
{
    return LoadResString(IDS_ALIGN_PANEL);
}

void CAlignPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setSpacing(2);
    int nRow = 0;
    for (const SGroup& group : kGroups)
    {
        pGrid->addWidget(new QLabel(LoadResString(group.nCaption), pDialog), nRow++, 0, 1, 4);
        int nColumn = 0;
        for (const int nCommand : group.aCommands)
        {
            auto* pButton = new CFlatButton(pDialog, PromptPart(nCommand, true));
            SetControlId(pButton, nCommand);
            pButton->setToolTip(PromptPart(nCommand, false));
            CApplyTriggers::SetOwnHandler(pButton);
            connect(pButton, &CFlatButton::Command, this,
                    [this, nCommand](int, int) { OnCommand(nCommand); });
            pGrid->addWidget(pButton, nRow, nColumn);
            if (++nColumn == 4)
            {
                nColumn = 0;
                ++nRow;
            }
        }
        if (nColumn)
        {
            ++nRow;
        }
    }
    const auto choice =
        [this, pDialog](int nId, std::initializer_list<unsigned> aItems, void (CAlignPage::*pfn)(int))
    {
        auto* p = new CComboboxButton(true, pDialog);
        SetControlId(p, nId);
        for (const unsigned nText : aItems)
        {
            p->AddItem(LoadResString(nText));
        }
        CApplyTriggers::SetOwnHandler(p);
        connect(p, &CFlatButton::Command, this,
                [this, p, pfn](int, int nCode)
                {
                    if (nCode == CBN_SELENDOK)
                    {
                        (this->*pfn)(p->GetCurSel());
                    }
                });
        return p;
    };
    pGrid->addWidget(new QLabel(LoadResString(IDS_ALIGN_TO), pDialog), nRow, 0, 1, 2);
    m_pAlignTo = choice(kAlignToId,
                        {IDS_ALIGN_ALL_SELECTED, IDS_ALIGN_LAST_SELECTED, IDS_ALIGN_PARENT, IDS_ALIGN_STAGE},
                        &CAlignPage::OnAlignTo);
    pGrid->addWidget(m_pAlignTo, nRow++, 2, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_SIZE_BY), pDialog), nRow, 0, 1, 2);
    m_pSizeBy = choice(kSizeById, {IDS_SIZE_BY_SCALING, IDS_SIZE_BY_RESIZING}, &CAlignPage::OnSizeBy);
    pGrid->addWidget(m_pSizeBy, nRow++, 2, 1, 2);
    pGrid->setRowStretch(nRow, 1);
    pGrid->setColumnStretch(4, 1);
}

CFlatButton* CAlignPage::GetCommandButton(int nCommand) const
{
    return qobject_cast<CFlatButton*>(FindControl(GetDialog(), nCommand));
}

bool CAlignPage::IsApplicable() const
{
    CDocObj* pDoc = GetDocObj();
    CBrivoObj* pCurrent = pDoc ? pDoc->GetCurrentSymbol() : nullptr;
    return pCurrent && !pCurrent->IsScene() && pCurrent->GetParentSymbol() &&
           pCurrent->GetParentSymbol()->FindTimelineContainer();
}

void CAlignPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pAlignTo)
    {
        return;
    }
    UpdateEnabledState();
    m_pAlignTo->SetCurSel(CDocObj::GetAlignTo());
    m_pSizeBy->SetCurSel(CDocObj::GetAlignBy() == 1 ? 1 : 0);
    // Each button is enabled when the document can carry its command out now.
    CBrivoDoc* pDoc = GetDocument();
    for (const SGroup& group : kGroups)
    {
        for (const int nCommand : group.aCommands)
        {
            EnableDlgControl(nCommand, pDoc && pDoc->UpdateMenuCommand(nCommand).bEnabled);
        }
    }
}

void CAlignPage::OnCommand(int nCommand)
{
    // The document runs the command in an update scope of its own, as one undo step.
    if (CBrivoDoc* pDoc = GetDocument())
    {
        pDoc->RunMenuCommand(nCommand);
    }
    UpdateFromSelection();
}

void CAlignPage::OnAlignTo(int nIndex)
{
    if (GetDocument() && nIndex >= 0 && nIndex != CDocObj::GetAlignTo())
    {
        CDocObj::SetAlignTo(nIndex);
    }
    UpdateFromSelection();
}

void CAlignPage::OnSizeBy(int nIndex)
{
    if (GetDocument() && nIndex >= 0 && nIndex != CDocObj::GetAlignBy())
    {
        CDocObj::SetAlignBy(nIndex);
    }
    UpdateFromSelection();
}
