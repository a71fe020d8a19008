#include "panels/dialogs/ui/ObjAttributeDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"
#include "panels/dialogs/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_OBJECT_ATTRIBUTES = 5122;

using S = CSymbolObj;
using SAttribute = CObjAttributeDlg::SAttribute;

SAttribute Flag(int nId, unsigned nLabel, int nProtection, bool (S::*pfnGet)() const, void (S::*pfnSet)(bool))
{
    return SAttribute{nId, nLabel, nProtection, [pfnGet](const S* p) { return (p->*pfnGet)(); },
                      [pfnSet](S* p, bool b) { (p->*pfnSet)(b); }};
}

SAttribute AspectLock(int nId, unsigned nLabel, int nIndex)
{
    return SAttribute{nId, nLabel, -1, [nIndex](const S* p) { return p->GetAspectLock(nIndex) != 0; },
                      [nIndex](S* p, bool b) { p->SetAspectLock(nIndex, b); }};
}

std::vector<SAttribute> Attributes()
{
    return {
        Flag(2369, IDS_ATTR_VIEW_AS_OUTLINE, -1, &S::GetOutlinesOnly, &S::SetOutlinesOnly),
        Flag(1969, IDS_ATTR_LOCK_WHILE_EDITING, -1, &S::GetLockInLayout, &S::SetLockInLayout),
        Flag(1820, IDS_ATTR_HIDE_WHILE_EDITING, -1, &S::GetHideInLayout, &S::SetHideInLayout),
        AspectLock(1952, IDS_ATTR_ASPECT_RESIZING, 1),
        AspectLock(2196, IDS_ATTR_ASPECT_SCALING, 0),
        Flag(3029, IDS_ATTR_READONLY_SCRIPT, S::PROT_READONLY_SCRIPT, &S::GetReadonlyScript,
             &S::SetReadonlyScript),
        Flag(2959, IDS_ATTR_READONLY_CHILDREN, S::PROT_READONLY_CHILDREN, &S::GetReadonlyChildren,
             &S::SetReadonlyChildren),
        Flag(3028, IDS_ATTR_READONLY_PROPERTIES, S::PROT_READONLY_PROPERTIES, &S::GetReadonlyProperties,
             &S::SetReadonlyProperties),
        Flag(3027, IDS_ATTR_READONLY_PARAMETERS, S::PROT_READONLY_PARAMETERS, &S::GetReadonlyParameters,
             &S::SetReadonlyParameters),
        Flag(3004, IDS_ATTR_CONCEAL_SCRIPT, S::PROT_CONCEAL_SCRIPT, &S::GetConcealScript,
             &S::SetConcealScript),
        Flag(3005, IDS_ATTR_CONCEAL_CHILDREN, S::PROT_CONCEAL_CHILDREN, &S::GetConcealChildren,
             &S::SetConcealChildren),
        Flag(1611, IDS_ATTR_EXCLUDE, S::PROT_EXCLUDED, &S::GetExcluded, &S::SetExcluded),
        Flag(3016, IDS_ATTR_EXPOSE_AS_CHILD, -1, &S::GetExposeAsChild, &S::SetExposeAsChild),
    };
}
} // namespace

CObjAttributeDlg::CObjAttributeDlg(CSymbolObj* pSymbol, QWidget* pParent)
    : CXDialog(IDD_OBJECT_ATTRIBUTES, pParent)
    , m_pSymbol(pSymbol)
    , m_aAttributes(Attributes())
{
    Build();
}

CObjAttributeDlg::CObjAttributeDlg(std::vector<CSymbolObj*> aSymbols, QWidget* pParent)
    : CXDialog(IDD_OBJECT_ATTRIBUTES, pParent)
    , m_pSymbol(aSymbols.empty() ? nullptr : aSymbols.front())
    , m_aList(std::move(aSymbols))
    , m_bListForm(true)
    , m_aAttributes(Attributes())
{
    Build();
}

void CObjAttributeDlg::Build()
{
    setWindowTitle(LoadResString(IDS_OBJECT_ATTRIBUTES_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pLayout->addLayout(pForm);
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, 2042);
    pForm->addRow(LoadResString(IDS_ATTR_NAME), m_pName);
    for (const SAttribute& a : m_aAttributes)
    {
        auto* pCheck = new QCheckBox(LoadResString(a.nLabel), this);
        SetControlId(pCheck, a.nId);
        pForm->addRow(pCheck);
        m_aChecks.push_back(pCheck);
        m_aValues.push_back(m_pSymbol && a.fnGet(m_pSymbol));
    }
    m_strName = m_pSymbol ? m_pSymbol->GetName() : QString();
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

bool CObjAttributeDlg::OnInitDialog()
{
    const bool bFirst = !IsInitialized();
    CXDialog::OnInitDialog();
    if (bFirst)
    {
        DoDataExchange(false);
    }
    return true;
}

QCheckBox* CObjAttributeDlg::GetCheck(int nId) const
{
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        if (m_aAttributes[i].nId == nId)
        {
            return m_aChecks[i];
        }
    }
    return nullptr;
}

bool CObjAttributeDlg::CanEditName() const
{
    if (!m_pSymbol || (m_bListForm && m_aList.size() > 1))
    {
        return false;
    }
    const CBrivoObj* pParent = m_pSymbol->GetParent();
    if (!pParent || !pParent->HasMultipleSelection())
    {
        return true;
    }
    // Selected siblings with two different names keep them.
    std::vector<CBrivoObj*> aSelected;
    pParent->CollectSelectedChildren(aSelected);
    QString strSeen;
    for (const CBrivoObj* p : aSelected)
    {
        if (!p->GetName().isEmpty())
        {
            if (!strSeen.isEmpty() && strSeen != p->GetName())
            {
                return false;
            }
            strSeen = p->GetName();
        }
    }
    return true;
}

bool CObjAttributeDlg::IsAccessible(const SAttribute& a) const
{
    return a.nProtection < 0 || !m_pSymbol->HasPassword(a.nProtection) ||
           m_pSymbol->IsUnlocked(a.nProtection);
}

void CObjAttributeDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_strName = m_pName->text().trimmed();
        for (size_t i = 0; i < m_aChecks.size(); ++i)
        {
            m_aValues[i] = m_aChecks[i]->isChecked();
        }
        return;
    }
    m_pName->setText(m_strName);
    const bool bActive = m_pSymbol && m_pSymbol->GetDocObj();
    m_pName->setEnabled(bActive && CanEditName());
    const bool bLibraryItem = bActive && m_pSymbol->IsLibraryItem();
    for (size_t i = 0; i < m_aChecks.size(); ++i)
    {
        const SAttribute& a = m_aAttributes[i];
        m_aChecks[i]->setChecked(m_aValues[i]);
        bool bEnabled = bActive && IsAccessible(a);
        // A library item has no display of its own while editing.
        if (a.nProtection < 0 && a.nId != 3016)
        {
            bEnabled = bEnabled && !bLibraryItem;
        }
        m_aChecks[i]->setEnabled(bEnabled);
    }
}

bool CObjAttributeDlg::IsModified() const
{
    if (!m_pSymbol)
    {
        return false;
    }
    if (CanEditName() && m_strName != m_pSymbol->GetName())
    {
        return true;
    }
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        if (m_aValues[i] != m_aAttributes[i].fnGet(m_pSymbol))
        {
            return true;
        }
    }
    return false;
}

void CObjAttributeDlg::ApplyToSymbol(CSymbolObj* pFirst, CSymbolObj* pTarget)
{
    CDocUpdateScope scope(pTarget->GetDocObj());
    pTarget->Invalidate();
    if (CanEditName() && m_strName != pFirst->GetName())
    {
        pTarget->SetName(m_strName);
    }
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        const SAttribute& a = m_aAttributes[i];
        // Only what the user changed, and never a protection whose key the session does not know.
        if (m_aValues[i] != a.fnGet(pFirst) &&
            (a.nProtection < 0 || !pTarget->HasPassword(a.nProtection) || pTarget->IsUnlocked(a.nProtection)))
        {
            a.fnSet(pTarget, m_aValues[i]);
        }
    }
    pTarget->Invalidate();
}

bool CObjAttributeDlg::ApplyChanges()
{
    if (!m_pSymbol || !m_pSymbol->GetDocObj() || !IsModified())
    {
        return false;
    }
    CMovieDocument* pDoc = m_pSymbol->GetDocObj();
    CDocUpdateScope scope(pDoc);
    std::vector<CSymbolObj*> aTargets;
    CBrivoObj* pParent = m_pSymbol->GetParent();
    if (m_bListForm)
    {
        pDoc->AnnounceChange(LoadResString(IDS_EDIT_ATTRIBUTES_MULTIPLE), false, 0);
        aTargets.assign(m_aList.begin() + 1, m_aList.end());
    }
    else if (pParent && pParent->HasMultipleSelection())
    {
        pParent->AnnounceChange(LoadResString(IDS_EDIT_ATTRIBUTES_WITHIN) + pParent->GetName(), false, 0);
    }
    else
    {
        m_pSymbol->AnnounceChange(LoadResString(IDS_EDIT_ATTRIBUTES_FOR) + m_pSymbol->GetName(), false, 4);
    }
    // The other selected symbols of the parent, then the symbol itself, which the others compare with.
    if (pParent)
    {
        std::vector<CBrivoObj*> aSelected;
        pParent->CollectSelectedChildren(aSelected);
        for (CBrivoObj* p : aSelected)
        {
            if (CSymbolObj* pSymbol = AsSymbol(p);
                pSymbol && pSymbol != m_pSymbol &&
                std::find(aTargets.begin(), aTargets.end(), pSymbol) == aTargets.end())
            {
                aTargets.push_back(pSymbol);
            }
        }
    }
    for (CSymbolObj* pTarget : aTargets)
    {
        ApplyToSymbol(m_pSymbol, pTarget);
    }
    ApplyToSymbol(m_pSymbol, m_pSymbol);
    return true;
}

void CObjAttributeDlg::accept()
{
    DoDataExchange(true);
    ApplyChanges();
    CXDialog::accept();
}
