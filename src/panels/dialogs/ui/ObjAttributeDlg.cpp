#include "panels/dialogs/ui/ObjAttributeDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/prefs/KnownPasswords.h"
#include "app/prefs/PasswordAttempts.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"
#include "panels/dialogs/StringIds.h"
#include "panels/dialogs/ui/AttributeKeyPrompt.h"
#include "panels/library/ui/AssetsPage.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using S = CSymbolObj;
using SAttribute = CObjAttributeDlg::SAttribute;

// The group boxes, in the order they stand; the outline settings stand above them.
enum EGroup : int
{
    GROUP_TOP = -1,
    GROUP_EDITING = 0,
    GROUP_ACCESS,
    GROUP_VISIBILITY,
    GROUP_GENERAL,
    GROUP_COUNT
};
constexpr unsigned kGroupTitles[GROUP_COUNT] = {IDS_ATTR_GROUP_EDITING, IDS_ATTR_GROUP_ACCESS,
                                                IDS_ATTR_GROUP_VISIBILITY, IDS_ATTR_GROUP_GENERAL};
constexpr int kOutlineId = 2369;
constexpr int kAspectResizingId = 1952;

SAttribute Flag(int nId, unsigned nLabel, int nGroup, bool (S::*pfnGet)() const, void (S::*pfnSet)(bool))
{
    return SAttribute{nId,
                      nLabel,
                      -1,
                      0,
                      0,
                      nGroup,
                      [pfnGet](const S* p) { return (p->*pfnGet)(); },
                      [pfnSet](S* p, bool b) { (p->*pfnSet)(b); }};
}

SAttribute Protection(int nId, unsigned nLabel, int nProtection, int nKeyId, int nLockId, int nGroup,
                      bool (S::*pfnGet)() const, void (S::*pfnSet)(bool))
{
    SAttribute a = Flag(nId, nLabel, nGroup, pfnGet, pfnSet);
    a.nProtection = nProtection;
    a.nKeyId = nKeyId;
    a.nLockId = nLockId;
    return a;
}

SAttribute AspectLock(int nId, unsigned nLabel, int nIndex)
{
    return SAttribute{nId,
                      nLabel,
                      -1,
                      0,
                      0,
                      GROUP_EDITING,
                      [nIndex](const S* p) { return p->GetAspectLock(nIndex) != 0; },
                      [nIndex](S* p, bool b) { p->SetAspectLock(nIndex, b); }};
}

std::vector<SAttribute> Attributes()
{
    return {
        Flag(kOutlineId, IDS_ATTR_VIEW_AS_OUTLINE, GROUP_TOP, &S::GetOutlinesOnly, &S::SetOutlinesOnly),
        Flag(1969, IDS_ATTR_LOCK_WHILE_EDITING, GROUP_EDITING, &S::GetLockInLayout, &S::SetLockInLayout),
        Flag(1820, IDS_ATTR_HIDE_WHILE_EDITING, GROUP_EDITING, &S::GetHideInLayout, &S::SetHideInLayout),
        AspectLock(kAspectResizingId, IDS_ATTR_ASPECT_RESIZING, 1),
        AspectLock(2196, IDS_ATTR_ASPECT_SCALING, 0),
        Protection(3029, IDS_ATTR_READONLY_SCRIPT, S::PROT_READONLY_SCRIPT, 3039, 3025, GROUP_ACCESS,
                   &S::GetReadonlyScript, &S::SetReadonlyScript),
        Protection(2959, IDS_ATTR_READONLY_CHILDREN, S::PROT_READONLY_CHILDREN, 3036, 3022, GROUP_ACCESS,
                   &S::GetReadonlyChildren, &S::SetReadonlyChildren),
        Protection(3028, IDS_ATTR_READONLY_PROPERTIES, S::PROT_READONLY_PROPERTIES, 3038, 3024, GROUP_ACCESS,
                   &S::GetReadonlyProperties, &S::SetReadonlyProperties),
        Protection(3027, IDS_ATTR_READONLY_PARAMETERS, S::PROT_READONLY_PARAMETERS, 3037, 3023, GROUP_ACCESS,
                   &S::GetReadonlyParameters, &S::SetReadonlyParameters),
        Protection(3004, IDS_ATTR_CONCEAL_SCRIPT, S::PROT_CONCEAL_SCRIPT, 3034, 3020, GROUP_VISIBILITY,
                   &S::GetConcealScript, &S::SetConcealScript),
        Protection(3005, IDS_ATTR_CONCEAL_CHILDREN, S::PROT_CONCEAL_CHILDREN, 3033, 3019, GROUP_VISIBILITY,
                   &S::GetConcealChildren, &S::SetConcealChildren),
        Protection(1611, IDS_ATTR_EXCLUDE, S::PROT_EXCLUDED, 3035, 3021, GROUP_GENERAL, &S::GetExcluded,
                   &S::SetExcluded),
        Flag(CObjAttributeDlg::IDC_EXPOSE_AS_CHILD, IDS_ATTR_EXPOSE_AS_CHILD, GROUP_GENERAL,
             &S::GetExposeAsChild, &S::SetExposeAsChild),
    };
}

QString WithoutMnemonic(QString str)
{
    return str.remove(u'&');
}
} // namespace

CObjAttributeDlg::CObjAttributeDlg(CSymbolObj* pSymbol, QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_pSymbol(pSymbol)
    , m_aAttributes(Attributes())
{
    Build();
}

CObjAttributeDlg::CObjAttributeDlg(std::vector<CSymbolObj*> aSymbols, QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_pSymbol(aSymbols.empty() ? nullptr : aSymbols.front())
    , m_aList(std::move(aSymbols))
    , m_bListForm(true)
    , m_aAttributes(Attributes())
{
    Build();
}

CObjAttributeDlg::~CObjAttributeDlg() = default;

void CObjAttributeDlg::Build()
{
    // What the key buttons teach the store is undone by Cancel.
    SaveKnownPasswordsSnapshot();
    m_bSnapshotTaken = true;
    setWindowTitle(LoadResString(IDS_OBJECT_ATTRIBUTES_TITLE));
    auto* pDialogLayout = new QVBoxLayout(this);
    auto* pTabs = new QTabWidget(this);
    pDialogLayout->addWidget(pTabs);
    auto* pAttributesPage = new QWidget(pTabs);
    pTabs->addTab(pAttributesPage, LoadResString(IDS_OBJECT_ATTRIBUTES_TITLE));
    auto* pLayout = new QVBoxLayout(pAttributesPage);
    auto* pTop = new QFormLayout;
    pLayout->addLayout(pTop);
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, IDC_NAME);
    pTop->addRow(LoadResString(IDS_ATTR_NAME), m_pName);
    m_pOutlineColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pOutlineColor, IDC_OUTLINE_COLOR);
    m_pOutlineColorLabel = new QLabel(LoadResString(IDS_ATTR_OUTLINE_COLOR), this);
    SetControlId(m_pOutlineColorLabel, IDC_OUTLINE_COLOR_LABEL);
    m_pOutlineColorLabel->setBuddy(m_pOutlineColor);

    QGridLayout* aGroups[GROUP_COUNT];
    for (int g = 0; g < GROUP_COUNT; ++g)
    {
        auto* pBox = new QGroupBox(LoadResString(kGroupTitles[g]).trimmed(), this);
        aGroups[g] = new QGridLayout(pBox);
        aGroups[g]->setColumnStretch(0, 1);
        pLayout->addWidget(pBox);
    }
    for (const SAttribute& a : m_aAttributes)
    {
        auto* pCheck = new QCheckBox(LoadResString(a.nLabel), this);
        SetControlId(pCheck, a.nId);
        m_aChecks.push_back(pCheck);
        m_aValues.push_back(m_pSymbol && a.fnGet(m_pSymbol));
        m_aKeys.emplace_back();
        m_aKeyButtons.push_back(nullptr);
        m_aLocks.push_back(nullptr);
        if (a.nGroup == GROUP_TOP)
        {
            pTop->addRow(pCheck);
            pTop->addRow(m_pOutlineColorLabel, m_pOutlineColor);
            continue;
        }
        QGridLayout* pGrid = aGroups[a.nGroup];
        const int nRow = pGrid->rowCount();
        pGrid->addWidget(pCheck, nRow, 0);
        if (a.nProtection < 0)
        {
            continue;
        }
        auto* pLock = new QLabel(this);
        SetControlId(pLock, a.nLockId);
        pGrid->addWidget(pLock, nRow, 1);
        m_aLocks.back() = pLock;
        auto* pKey = new CFlatButton(this, LoadResString(IDS_ATTR_SET_PASSWORD));
        SetControlId(pKey, a.nKeyId);
        pKey->SetIconId(IDI_KEY);
        pKey->SetFlat(false);
        // Wide enough for either caption: a key once set turns the button into "Change Password...".
        pKey->SetWindowText(LoadResString(IDS_ATTR_CHANGE_PASSWORD));
        const int nWidest = pKey->sizeHint().width();
        pKey->SetWindowText(LoadResString(IDS_ATTR_SET_PASSWORD));
        pKey->setMinimumWidth(std::max(nWidest, pKey->sizeHint().width()));
        const int nCheckId = a.nId;
        connect(pKey, &CFlatButton::Command, this, [this, nCheckId](int, int) { OnKey(nCheckId); });
        pGrid->addWidget(pKey, nRow, 2);
        m_aKeyButtons.back() = pKey;
    }
    m_strName = m_pSymbol ? m_pSymbol->GetName() : QString();
    m_nOutlineColor = m_pSymbol ? m_pSymbol->GetOutlineColor() : 0;
    LoadKeys();
    if (m_pSymbol && m_pSymbol->HasAssetAttributes())
    {
        m_pAssets = new CAssetsPage(pTabs);
        m_pAssets->LoadFrom(*m_pSymbol, true);
        pTabs->addTab(m_pAssets, m_pAssets->GetTitle());
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CObjAttributeDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CObjAttributeDlg::reject);
    pDialogLayout->addWidget(pButtons);
}

void CObjAttributeDlg::LoadKeys()
{
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        const int k = m_aAttributes[i].nProtection;
        m_aKeys[i] = SKey();
        if (k >= 0 && m_pSymbol)
        {
            m_aKeys[i].key = CPassword::FromRecord(m_pSymbol->GetPasswordDigest(k));
        }
    }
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

const SAttribute* CObjAttributeDlg::FindAttribute(int nCheckId, size_t* pIndex) const
{
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        if (m_aAttributes[i].nId == nCheckId)
        {
            if (pIndex)
            {
                *pIndex = i;
            }
            return &m_aAttributes[i];
        }
    }
    return nullptr;
}

QCheckBox* CObjAttributeDlg::GetCheck(int nId) const
{
    size_t i = 0;
    return FindAttribute(nId, &i) ? m_aChecks[i] : nullptr;
}

CFlatButton* CObjAttributeDlg::GetKeyButton(int nCheckId) const
{
    size_t i = 0;
    return FindAttribute(nCheckId, &i) ? m_aKeyButtons[i] : nullptr;
}

int CObjAttributeDlg::GetLockIcon(int nCheckId) const
{
    size_t i = 0;
    return FindAttribute(nCheckId, &i) && m_aLocks[i] ? m_aLocks[i]->property("bzIconId").toInt() : 0;
}

bool CObjAttributeDlg::IsLockEnabled(int nCheckId) const
{
    size_t i = 0;
    return FindAttribute(nCheckId, &i) && m_aLocks[i] && m_aLocks[i]->isEnabled();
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

bool CObjAttributeDlg::IsAccessible(size_t i) const
{
    return m_aAttributes[i].nProtection < 0 || m_aKeys[i].key.IsEmpty() || IsKnownPassword(m_aKeys[i].key);
}

void CObjAttributeDlg::EnableDrawingControls(bool bActive)
{
    // A library item has no display of its own while editing.
    const bool bDrawable = bActive && m_pSymbol->HasDrawableContent() && !m_pSymbol->IsLibraryItem();
    for (size_t i = 0; i < m_aChecks.size(); ++i)
    {
        const SAttribute& a = m_aAttributes[i];
        if (a.nProtection >= 0)
        {
            continue;
        }
        bool bEnabled = a.nId == IDC_EXPOSE_AS_CHILD ? bActive : bDrawable;
        // Shapes keep their aspect while resized; a group has no such resizing.
        if (a.nId == kAspectResizingId)
        {
            bEnabled = bEnabled && m_pSymbol->IsShape();
        }
        EnableChild(m_aChecks[i], bEnabled);
    }
    EnableChild(m_pOutlineColor, bDrawable);
    EnableChild(m_pOutlineColorLabel, bDrawable);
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
        m_nOutlineColor = m_pOutlineColor->GetColor().GetColorRef();
        return;
    }
    m_pName->setText(m_strName);
    m_pOutlineColor->SetColor(CColor(m_nOutlineColor, 255));
    const bool bActive = m_pSymbol && m_pSymbol->GetDocObj();
    EnableChild(m_pName, bActive && CanEditName());
    EnableDrawingControls(bActive);
    for (size_t i = 0; i < m_aChecks.size(); ++i)
    {
        m_aChecks[i]->setChecked(m_aValues[i]);
        if (m_aAttributes[i].nProtection < 0)
        {
            continue;
        }
        const bool bAccessible = IsAccessible(i);
        const bool bHasKey = !m_aKeys[i].key.IsEmpty();
        EnableChild(m_aChecks[i], bActive && bAccessible);
        const int nIcon = bAccessible ? IDI_UNLOCKED : IDI_LOCKED;
        m_aLocks[i]->setProperty("bzIconId", nIcon);
        m_aLocks[i]->setPixmap(CXFlat::LoadIconById(nIcon).pixmap(16, 16));
        EnableChild(m_aLocks[i], bActive && bHasKey);
        m_aKeyButtons[i]->SetWindowText(
            LoadResString(bHasKey ? IDS_ATTR_CHANGE_PASSWORD : IDS_ATTR_SET_PASSWORD));
        EnableChild(m_aKeyButtons[i], bActive);
    }
}

void CObjAttributeDlg::OnKey(int nCheckId)
{
    size_t i = 0;
    const SAttribute* pAttribute = FindAttribute(nCheckId, &i);
    if (!pAttribute || pAttribute->nProtection < 0 || !m_pSymbol || !m_pSymbol->GetDocObj())
    {
        return;
    }
    DoDataExchange(true);
    SKey& key = m_aKeys[i];
    const QString strLabel = WithoutMnemonic(m_aChecks[i]->text());
    SAttributeKeyRequest request;
    request.strLabel = strLabel;
    request.key = key.key;
    request.strDescription =
        m_pSymbol->GetDocObj()->GetName() + u':' + m_pSymbol->GetInstanceName() + u' ' + strLabel;
    if (key.key.IsEmpty())
    {
        request.nKind = EAttributeKeyPrompt::set;
    }
    else if (const int nKnown = FindKnownPassword(key.key); nKnown >= 0)
    {
        request.nKind = EAttributeKeyPrompt::change;
        request.strDescription = GetKnownPasswordDescription(nKnown);
    }
    else
    {
        request.nKind = EAttributeKeyPrompt::enter;
    }
    std::vector<bool> aWasAccessible;
    for (size_t j = 0; j < m_aAttributes.size(); ++j)
    {
        aWasAccessible.push_back(IsAccessible(j));
    }
    if (!AskAttributeKey(this, request))
    {
        return;
    }
    if (request.nKind == EAttributeKeyPrompt::enter)
    {
        if (!key.key.Matches(request.strPassword))
        {
            // Each wrong answer in a row waits longer before the next can be given.
            OnWrongPassword();
            BzMessageBox(IDS_ATTR_INCORRECT_PASSWORD, MB_OK);
            return;
        }
        OnRightPassword();
    }
    else
    {
        key.strNewText = request.strPassword;
        key.bChanged = true;
        key.key = CPassword(request.strPassword);
    }
    if (!request.strPassword.isEmpty())
    {
        AddKnownPassword(request.strPassword, request.strDescription, false);
        m_bRemembered = true;
        OutlineTrees().InvalidateAllTrees();
        m_pSymbol->GetDocObj()->RefreshPanels();
    }
    // A protection that opened shows the flag the author stored, not the locked state it showed before;
    // left as it was, OK would write the locked state as the flag.
    for (size_t j = 0; j < m_aAttributes.size(); ++j)
    {
        if (!aWasAccessible[j] && IsAccessible(j))
        {
            m_aValues[j] = m_aAttributes[j].fnGet(m_pSymbol);
        }
    }
    DoDataExchange(false);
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
    if (m_nOutlineColor != m_pSymbol->GetOutlineColor())
    {
        return true;
    }
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        if (m_aValues[i] != m_aAttributes[i].fnGet(m_pSymbol) || m_aKeys[i].bChanged)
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
    bool bWritten = false;
    if (CanEditName() && m_strName != pFirst->GetName())
    {
        pTarget->SetName(m_strName);
        bWritten = true;
    }
    if (m_nOutlineColor != pFirst->GetOutlineColor())
    {
        pTarget->SetOutlineColor(m_nOutlineColor);
        bWritten = true;
    }
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        const SAttribute& a = m_aAttributes[i];
        // A key set here counts as known; another symbol's own key must be known to the store.
        const bool bTargetAccessible = a.nProtection < 0 || !pTarget->HasPassword(a.nProtection) ||
                                       pTarget->IsUnlocked(a.nProtection) ||
                                       (pTarget == pFirst && IsAccessible(i));
        // Only what the user changed, and never a protection whose key the session does not know.
        if (m_aValues[i] != a.fnGet(pFirst) && bTargetAccessible)
        {
            a.fnSet(pTarget, m_aValues[i]);
            bWritten = true;
        }
    }
    // The keys last, so that the values above compare with the first symbol as it was.
    for (size_t i = 0; i < m_aAttributes.size(); ++i)
    {
        const int k = m_aAttributes[i].nProtection;
        const bool bTargetAccessible =
            !pTarget->HasPassword(k) || pTarget->IsUnlocked(k) || (pTarget == pFirst && IsAccessible(i));
        if (k >= 0 && m_aKeys[i].bChanged && bTargetAccessible)
        {
            pTarget->SetPassword(k, m_aKeys[i].strNewText);
        }
    }
    pTarget->Invalidate();
    // The trees' rows show the name and the editing flags (hidden, locked, outline colour): without
    // this notice they kept the old label and flags until something rebuilt them.
    if (bWritten)
    {
        OutlineTrees().UpdateObjectInAllTrees(pTarget);
    }
}

bool CObjAttributeDlg::AssetsDiffer() const
{
    return m_pAssets && m_pSymbol && m_pAssets->DiffersFrom(*m_pSymbol);
}

void CObjAttributeDlg::ApplyAssets(const std::vector<CSymbolObj*>& aListTargets)
{
    if (!AssetsDiffer())
    {
        return;
    }
    for (CSymbolObj* pTarget : aListTargets)
    {
        m_pAssets->ApplyTo(*m_pSymbol, *pTarget);
    }
    CBrivoObj* pParent = m_pSymbol->GetParent();
    if (pParent && pParent->HasMultipleSelection())
    {
        m_pAssets->ApplyToSelection(m_pSymbol, pParent);
    }
    else
    {
        m_pAssets->ApplyTo(*m_pSymbol, *m_pSymbol);
    }
}

bool CObjAttributeDlg::ApplyChanges()
{
    if (!m_pSymbol || !m_pSymbol->GetDocObj() || !(IsModified() || AssetsDiffer()))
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
    // The assets after the attributes, each compared with the first symbol's own values.
    std::vector<CSymbolObj*> aListTargets;
    if (m_bListForm)
    {
        aListTargets.assign(m_aList.begin() + 1, m_aList.end());
    }
    ApplyAssets(aListTargets);
    ApplyToSymbol(m_pSymbol, m_pSymbol);
    return true;
}

void CObjAttributeDlg::accept()
{
    DoDataExchange(true);
    if (m_pAssets)
    {
        m_pAssets->DoDataExchange(true);
    }
    ApplyChanges();
    // What the key buttons taught the store outlives the dialog.
    if (m_bRemembered)
    {
        SaveKnownPasswords();
    }
    m_bSnapshotTaken = false;
    CXDialog::accept();
}

void CObjAttributeDlg::reject()
{
    if (m_bSnapshotTaken)
    {
        RestoreKnownPasswordsSnapshot();
        m_bSnapshotTaken = false;
    }
    CXDialog::reject();
}

// ---- The key prompt ----

namespace
{
AttributeKeyPrompt& PromptSlot()
{
    static AttributeKeyPrompt s_fn;
    return s_fn;
}
} // namespace

void SetAttributeKeyPrompt(AttributeKeyPrompt fn)
{
    PromptSlot() = std::move(fn);
}

bool AskAttributeKey(QWidget* pParent, SAttributeKeyRequest& request)
{
    return PromptSlot() && PromptSlot()(pParent, request);
}
