#include "SymbolPassword.h"

#include <cstring>

#include "foundation/Archive.h"
#include "foundation/ServiceSlot.h"
#include "foundation/Sha1.h"

namespace
{
// Without an application list no password is known; its generation never changes, so the first
// check of each record is the only one.
class CEmptyPasswordList : public IPasswordList
{
public:
    bool Contains(const std::array<uint8_t, 20>&) const override { return false; }
    int GetGeneration() const override { return 1; }
};

CEmptyPasswordList g_emptyList;
CServiceSlot<IPasswordList> g_passwordList;
} // namespace

IPasswordList* SetPasswordList(IPasswordList* pList)
{
    return g_passwordList.Install(pList);
}

IPasswordList& PasswordList()
{
    return g_passwordList.Get() ? *g_passwordList : g_emptyList;
}

void CPasswordRecord::SetFromText(const QString& strText)
{
    const PasswordDigest digest = ComputePasswordDigest(strText);
    m_nNoPassword = digest[0];
    std::memcpy(m_aDigest.data(), digest.data() + 1, 20);
}

void CPasswordRecord::Clear()
{
    m_nNoPassword = 1;
    m_aDigest.fill(0);
}

bool CPasswordRecord::DigestEquals(const CPasswordRecord& other) const
{
    if (!HasPassword())
    {
        return !other.HasPassword();
    }
    return other.HasPassword() && m_aDigest == other.m_aDigest;
}

void CPasswordRecord::CopyDigest(const CPasswordRecord& other)
{
    m_nNoPassword = other.m_nNoPassword;
    if (other.HasPassword())
    {
        m_aDigest = other.m_aDigest;
    }
}

void CPasswordRecord::Store(CArchive& ar) const
{
    ar << m_nNoPassword;
    if (HasPassword())
    {
        ar.Write(m_aDigest.data(), 20);
    }
}

void CPasswordRecord::Load(CArchive& ar)
{
    ar >> m_nNoPassword;
    if (m_nNoPassword == 0)
    {
        ar.ReadExact(m_aDigest.data(), 20);
    }
    m_nKnownGeneration = 0;
}

bool CPasswordRecord::IsUnlocked() const
{
    IPasswordList& list = PasswordList();
    // Generation 0 (a new or loaded record) always checks, whatever generation the list is at.
    if (m_nKnownGeneration == 0 || m_nKnownGeneration != list.GetGeneration())
    {
        m_bKnown = !HasPassword() || list.Contains(m_aDigest);
        m_nKnownGeneration = list.GetGeneration();
    }
    return m_bKnown;
}
