#include "app/prefs/Password.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "model/symbol/SymbolPassword.h"

namespace
{
constexpr size_t kRecordSize = 21;
} // namespace

CPassword::CPassword()
{
    m_bytes.fill(0);
    m_bytes[0] = 1;
}

CPassword::CPassword(const QString& strText)
    : m_bytes(ComputePasswordDigest(strText))
{
}

CPassword CPassword::FromDigest(const Digest& digest)
{
    CPassword password;
    password.m_bytes[0] = 0;
    std::copy(digest.begin(), digest.end(), password.m_bytes.begin() + 1);
    return password;
}

CPassword CPassword::FromRecord(const CPasswordRecord& record)
{
    return record.HasPassword() ? FromDigest(record.m_aDigest) : CPassword();
}

CPassword::Digest CPassword::GetDigest() const
{
    Digest digest;
    std::copy(m_bytes.begin() + 1, m_bytes.end(), digest.begin());
    return digest;
}

bool CPassword::operator==(const CPassword& other) const
{
    if (IsEmpty() || other.IsEmpty())
    {
        return IsEmpty() == other.IsEmpty();
    }
    return std::equal(m_bytes.begin() + 1, m_bytes.end(), other.m_bytes.begin() + 1);
}

bool CPassword::Matches(const QString& strText) const
{
    if (IsEmpty() && strText.isEmpty())
    {
        return true;
    }
    return *this == CPassword(strText);
}

bool CPassword::AcceptsText(const QString& strText) const
{
    return IsEmpty() || Matches(strText);
}

void CPassword::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << uint8_t(IsEmpty() ? 1 : 0);
        if (!IsEmpty())
        {
            ar.Write(m_bytes.data() + 1, kRecordSize - 1);
        }
        return;
    }
    uint8_t nEmpty = 1;
    ar >> nEmpty;
    m_bytes.fill(0);
    m_bytes[0] = nEmpty != 0 ? 1 : 0;
    if (nEmpty == 0)
    {
        ar.ReadExact(m_bytes.data() + 1, kRecordSize - 1);
    }
}

void CPassword::SerializeArray(CArchive& ar, std::vector<CPassword>& aPasswords)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(aPasswords.size());
        for (const CPassword& p : aPasswords)
        {
            ar.Write(p.m_bytes.data(), kRecordSize);
        }
        return;
    }
    // The count is checked against what the archive still holds before anything is allocated.
    const uint64_t nCount = ar.ReadCount(kRecordSize);
    aPasswords.assign(size_t(nCount), CPassword());
    for (CPassword& p : aPasswords)
    {
        ar.ReadExact(p.m_bytes.data(), kRecordSize);
        p.m_bytes[0] = p.m_bytes[0] != 0 ? 1 : 0;
    }
}
