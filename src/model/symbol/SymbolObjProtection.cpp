// Layout flags (hidden, locked, outlines only), the protections a component author applies with
// their passwords, and the aspect locks.
#include <algorithm>

#include "SymbolObj.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"

// ---- Layout ----

void CSymbolObj::SetHideInLayout(bool b)
{
    const int n = b ? (m_nLayoutFlags | 1) : (m_nLayoutFlags & ~1);
    if (n != m_nLayoutFlags)
    {
        m_nLayoutFlags = n;
        BumpRevision();
    }
}

void CSymbolObj::SetLockInLayout(bool b)
{
    m_nLayoutFlags = b ? (m_nLayoutFlags | 2) : (m_nLayoutFlags & ~2);
}

bool CSymbolObj::IsHiddenInLayout() const
{
    if (IsExpanded())
    {
        return false;
    }
    if (GetHideInLayout())
    {
        return true;
    }
    const CSymbolObj* pParent = AsSymbol(GetParent());
    return pParent && pParent->IsHiddenInLayout();
}

bool CSymbolObj::IsLockedInLayout() const
{
    if (IsExpanded())
    {
        return false;
    }
    if (GetLockInLayout() || IsHiddenInLayout())
    {
        return true;
    }
    const CSymbolObj* pParent = AsSymbol(GetParent());
    return pParent && pParent->IsLockedInLayout();
}

bool CSymbolObj::IsOutlinesOnly() const
{
    const CSymbolObj* pParent = AsSymbol(GetParent());
    if (!pParent || pParent->IsExpanded())
    {
        return m_bOutlinesOnly;
    }
    return pParent->IsOutlinesOnly();
}

void CSymbolObj::SetOutlinesOnly(bool b)
{
    if (b == m_bOutlinesOnly)
    {
        return;
    }
    m_bOutlinesOnly = b;
    InvalidateView();
    // Instances of one library symbol are drawn alike: the value spreads over the library.
    CSymbolObj* pMaster = HasLibraryItemName() ? AsSymbol(GetLibraryItem()) : nullptr;
    if (!pMaster)
    {
        return;
    }
    for (POSITION pos = pMaster->GetInstances().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(pMaster->GetInstances().GetNext(pos)))
        {
            p->SetOutlinesOnly(b);
        }
    }
    pMaster->SetOutlinesOnly(b);
}

uint32_t CSymbolObj::GetOutlineColor() const
{
    const CSymbolObj* pParent = AsSymbol(GetParent());
    return (pParent && !pParent->IsExpanded()) ? pParent->GetOutlineColor() : m_nOutlineColor;
}

uint32_t GetOutlineDrawColor(const CSymbolObj* pSymbol)
{
    if (!pSymbol || !pSymbol->IsOutlinesOnly())
    {
        return 0;
    }
    const uint32_t n = pSymbol->GetOutlineColor();
    return 0xFF000000u | (n & 0xFFu) << 16 | (n & 0xFF00u) | (n >> 16 & 0xFFu);
}

void CSymbolObj::SetAspectLock(int i, bool b)
{
    m_anAspectLocks[i & 3] = b ? 1 : 0;
}

// ---- Protections ----

bool CSymbolObj::GetProtected(int k) const
{
    if (k < PROT_PASSWORD_COUNT && Passwords()[k].HasPassword() && !IsUnlocked(k))
    {
        return true;
    }
    return m_abProtection[k];
}

bool CSymbolObj::GetReadonlyScript() const
{
    if (GetScriptServices().bSimplifiedScripting && !m_bGuidedScriptUsable)
    {
        return true;
    }
    return GetProtected(PROT_READONLY_SCRIPT);
}

namespace
{
// Every field as a new record has it: no password, no digest and no cached answer.
bool IsNewRecord(const CPasswordRecord& r)
{
    return r.m_nNoPassword == 1 && r.m_aDigest == std::array<uint8_t, 20>{} && !r.m_bKnown &&
           r.m_nKnownGeneration == 0;
}
} // namespace

const CSymbolObj::PasswordRecords& CSymbolObj::Passwords() const
{
    static const PasswordRecords kNew{};
    return m_pPasswords ? *m_pPasswords : kNew;
}

CSymbolObj::PasswordRecords& CSymbolObj::EditPasswords() const
{
    if (!m_pPasswords)
    {
        m_pPasswords = std::make_unique<PasswordRecords>();
    }
    return *m_pPasswords;
}

void CSymbolObj::SetPasswords(const PasswordRecords& records)
{
    if (std::all_of(records.begin(), records.end(), IsNewRecord))
    {
        m_pPasswords.reset();
    }
    else
    {
        EditPasswords() = records;
    }
}

bool CSymbolObj::IsUnlocked(int k) const
{
    if (k < 0 || k >= PROT_PASSWORD_COUNT)
    {
        return true;
    }
    // The answer is cached in the record, as in one that holds a password.
    return EditPasswords()[k].IsUnlocked();
}

void CSymbolObj::SetPassword(int k, const QString& strPassword)
{
    if (k < 0 || k >= PROT_PASSWORD_COUNT)
    {
        return;
    }
    PasswordRecords records = Passwords();
    records[k].SetFromText(strPassword);
    records[k].m_nKnownGeneration = 0;
    SetPasswords(records);
    Invalidate();
    if (k == PROT_CONCEAL_SCRIPT)
    {
        OutlineTrees().RebuildNode(this);
    }
}

bool CSymbolObj::SetProtectionFlag(int k, bool b)
{
    if (m_abProtection[k] == b)
    {
        return false;
    }
    m_abProtection[k] = b;
    return true;
}

namespace
{
// The script selection of a symbol and its descendants is cleared when its script is concealed.
void ClearScriptSelections(CSymbolObj* p)
{
    p->GetEventList().ResetSelection();
    p->SetScriptTopLine(0);
    p->SetScriptSelection(-1, -1);
    for (POSITION pos = p->GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* pChild = AsSymbol(p->GetChildren().GetNext(pos)))
        {
            ClearScriptSelections(pChild);
        }
    }
}
} // namespace

void CSymbolObj::SetConcealScript(bool b)
{
    if (!SetProtectionFlag(PROT_CONCEAL_SCRIPT, b))
    {
        return;
    }
    if (b)
    {
        ClearScriptSelections(this);
    }
    OutlineTrees().UpdateObjectInAllTrees(this);
    Invalidate();
}

void CSymbolObj::SetConcealChildren(bool b)
{
    if (!SetProtectionFlag(PROT_CONCEAL_CHILDREN, b))
    {
        return;
    }
    if (b)
    {
        DeselectChildren(false);
    }
    OutlineTrees().UpdateObjectInAllTrees(this);
    Invalidate();
}

void CSymbolObj::SetReadonlyScript(bool b)
{
    if (!SetProtectionFlag(PROT_READONLY_SCRIPT, b))
    {
        return;
    }
    b ? OutlineTrees().UpdateObjectInAllTrees(this) : OutlineTrees().RebuildNode(this);
    Invalidate();
}

void CSymbolObj::SetReadonlyChildren(bool b)
{
    if (!SetProtectionFlag(PROT_READONLY_CHILDREN, b))
    {
        return;
    }
    b ? OutlineTrees().UpdateObjectInAllTrees(this) : OutlineTrees().RebuildNode(this);
    Invalidate();
}

void CSymbolObj::SetReadonlyProperties(bool b)
{
    if (SetProtectionFlag(PROT_READONLY_PROPERTIES, b))
    {
        Invalidate();
    }
}

void CSymbolObj::SetReadonlyParameters(bool b)
{
    if (SetProtectionFlag(PROT_READONLY_PARAMETERS, b))
    {
        Invalidate();
    }
}

void CSymbolObj::SetExposeAsChild(bool b)
{
    if (SetProtectionFlag(PROT_EXPOSE_AS_CHILD, b))
    {
        b ? OutlineTrees().RebuildNode(this) : OutlineTrees().UpdateObjectInAllTrees(this);
    }
}

void CSymbolObj::SetExcluded(bool b)
{
    if (SetProtectionFlag(PROT_EXCLUDED, b))
    {
        BumpRevision();
        Invalidate();
    }
}

void CSymbolObj::CopyLayoutAndProtection(const CSymbolObj& source)
{
    if (&source == this)
    {
        return;
    }
    SetHideInLayout(source.GetHideInLayout());
    SetLockInLayout(source.GetLockInLayout());
    for (int i = 0; i < 4; ++i)
    {
        SetAspectLock(i, source.m_anAspectLocks[i] != 0);
    }
    m_nOutlineColor = source.m_nOutlineColor;
    m_bOutlinesOnly = source.m_bOutlinesOnly;
    m_abProtection[PROT_EXPOSE_AS_CHILD] = source.m_abProtection[PROT_EXPOSE_AS_CHILD];
    m_abProtection[PROT_EXCLUDED] = source.m_abProtection[PROT_EXCLUDED];
    PasswordRecords records = Passwords();
    records[PROT_EXCLUDED].CopyDigest(source.Passwords()[PROT_EXCLUDED]);
    records[PROT_EXCLUDED].m_bKnown = source.Passwords()[PROT_EXCLUDED].m_bKnown;
    SetPasswords(records);
    CopyAssetAttributesFrom(source);
}
