#include "app/prefs/KnownPasswords.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/Profile.h"
#include "model/symbol/SymbolPassword.h"

namespace
{
const QString kSection = QStringLiteral("Passwords");
const QString kCount = QStringLiteral("Count");
// A count beyond this in the settings file is damage, not a list anyone typed.
constexpr int kMaxStoredCount = 10000;

QString ValueName(const char* pszName, int n)
{
    return QString::fromLatin1(pszName) + u'_' + QString::number(n);
}

// The store and what this run has learnt about its verifiers. A derivation costs about a tenth of a
// second, so each (verifier, digest) pair is derived at most once a run: a recognised verifier keeps
// its digest across reloads, and a mismatch is remembered.
class CKnownPasswordStore : public IPasswordList
{
public:
    bool Load();
    bool Save();
    void EnsureLoaded()
    {
        if (!m_bLoaded)
        {
            Load();
        }
    }
    int Find(const CPassword& password);
    void Add(const SKnownPassword& entry);
    void Changed() { ++m_nGeneration; }

    bool Contains(const std::array<uint8_t, 20>& aDigest) const override
    {
        return const_cast<CKnownPasswordStore*>(this)->Find(CPassword::FromDigest(aDigest)) >= 0;
    }
    int GetGeneration() const override
    {
        const_cast<CKnownPasswordStore*>(this)->EnsureLoaded();
        return m_nGeneration;
    }

    std::vector<SKnownPassword> m_aEntries;
    std::vector<SKnownPassword> m_aSnapshot;
    bool m_bLoaded = false;
    int m_nGeneration = 0;

private:
    bool Matches(SKnownPassword& entry, const CPassword& password);

    std::map<QString, CPassword> m_recognised;                    // verifier text -> its digest
    std::set<std::pair<QString, CPassword::Digest>> m_mismatches; // pairs derived in vain
};

CKnownPasswordStore& Store()
{
    static CKnownPasswordStore s_store;
    return s_store;
}

bool CKnownPasswordStore::Matches(SKnownPassword& entry, const CPassword& password)
{
    if (!entry.password.IsEmpty())
    {
        return entry.password == password;
    }
    if (!entry.verifier.IsValid())
    {
        return false;
    }
    const QString strKey = entry.verifier.ToText();
    if (const auto it = m_recognised.find(strKey); it != m_recognised.end())
    {
        entry.password = it->second;
        return entry.password == password;
    }
    const auto pair = std::make_pair(strKey, password.GetDigest());
    if (m_mismatches.count(pair) != 0)
    {
        return false;
    }
    if (!entry.verifier.Verify(password))
    {
        m_mismatches.insert(pair);
        return false;
    }
    entry.password = password;
    m_recognised[strKey] = password;
    return true;
}

int CKnownPasswordStore::Find(const CPassword& password)
{
    EnsureLoaded();
    if (password.IsEmpty())
    {
        return -1;
    }
    for (size_t i = 0; i < m_aEntries.size(); ++i)
    {
        if (Matches(m_aEntries[i], password))
        {
            return int(i);
        }
    }
    return -1;
}

void CKnownPasswordStore::Add(const SKnownPassword& entry)
{
    EnsureLoaded();
    SKnownPassword added = entry;
    // A known password only takes the new description: found by its digest through what this run
    // has learnt, or by the very same verifier, or by an entry whose digest this verifier recognises
    // (the same password typed again beside its stored hash, whose salt differs).
    int nKnown = -1;
    if (!added.password.IsEmpty())
    {
        nKnown = Find(added.password);
    }
    else if (added.verifier.IsValid())
    {
        const auto it = std::find_if(m_aEntries.begin(), m_aEntries.end(),
                                     [&](const SKnownPassword& e) {
                                         return e.verifier == added.verifier ||
                                                (!e.password.IsEmpty() && added.verifier.Verify(e.password));
                                     });
        nKnown = it == m_aEntries.end() ? -1 : int(it - m_aEntries.begin());
    }
    else
    {
        return;
    }
    if (nKnown >= 0)
    {
        m_aEntries[size_t(nKnown)].strDescription = added.strDescription;
        Changed();
        return;
    }
    if (!added.verifier.IsValid())
    {
        added.verifier = CPasswordVerifier::Make(added.password);
        m_recognised[added.verifier.ToText()] = added.password;
    }
    m_aEntries.push_back(added);
    Changed();
}

bool CKnownPasswordStore::Load()
{
    m_aEntries.clear();
    const std::map<QString, QString> values = Profile::GetSection(kSection);
    const auto Value = [&values](const QString& strName)
    {
        const auto it = values.find(strName);
        return it == values.end() ? QString() : it->second;
    };
    bool bCountOk = false;
    const int nCount = std::clamp(Value(kCount).toInt(&bCountOk), 0, kMaxStoredCount);
    bool bClearTextFound = false;
    for (int n = 1; bCountOk && n <= nCount; ++n)
    {
        SKnownPassword entry;
        entry.strDescription = Value(ValueName("Description", n));
        if (const auto verifier = CPasswordVerifier::Parse(Value(ValueName("Key", n))))
        {
            entry.verifier = *verifier;
            if (const auto it = m_recognised.find(entry.verifier.ToText()); it != m_recognised.end())
            {
                entry.password = it->second;
            }
            m_aEntries.push_back(entry);
            continue;
        }
        const QString strClearText = Value(ValueName("Password", n));
        if (!strClearText.isEmpty())
        {
            bClearTextFound = true;
            entry.password = CPassword(strClearText);
            entry.verifier = CPasswordVerifier::Make(entry.password);
            m_recognised[entry.verifier.ToText()] = entry.password;
            m_aEntries.push_back(entry);
        }
    }
    m_bLoaded = true;
    Changed();
    // A password in the clear does not stay in the settings file a moment longer than needed.
    if (bClearTextFound)
    {
        Save();
    }
    return true;
}

bool CKnownPasswordStore::Save()
{
    EnsureLoaded();
    // The whole section is written anew in one write, so that no value of an older layout (a password
    // in the clear) or of a longer list survives.
    std::vector<std::pair<QString, QString>> aValues;
    int k = 0;
    for (SKnownPassword& e : m_aEntries)
    {
        if (!e.verifier.IsValid())
        {
            if (e.password.IsEmpty())
            {
                continue;
            }
            e.verifier = CPasswordVerifier::Make(e.password);
        }
        ++k;
        aValues.emplace_back(ValueName("Key", k), e.verifier.ToText());
        aValues.emplace_back(ValueName("Description", k), e.strDescription);
    }
    aValues.emplace_back(kCount, QString::number(k));
    if (!Profile::ReplaceSection(kSection, aValues))
    {
        // What could not be written stays in memory for this run rather than being read back as lost.
        Changed();
        return false;
    }
    return Load();
}
} // namespace

bool SKnownPassword::IsSamePassword(const SKnownPassword& other) const
{
    if (!password.IsEmpty() && !other.password.IsEmpty())
    {
        return password == other.password;
    }
    if (verifier.IsValid() && other.verifier.IsValid() && verifier == other.verifier)
    {
        return true;
    }
    if (!password.IsEmpty() && other.verifier.IsValid())
    {
        return other.verifier.Verify(password);
    }
    return !other.password.IsEmpty() && verifier.IsValid() && verifier.Verify(other.password);
}

bool LoadKnownPasswords()
{
    return Store().Load();
}

bool SaveKnownPasswords()
{
    return Store().Save();
}

int FindKnownPassword(const CPassword& password)
{
    return Store().Find(password);
}

bool IsKnownPassword(const CPassword& password)
{
    return FindKnownPassword(password) >= 0;
}

int FindKnownPasswordText(const QString& strText)
{
    return FindKnownPassword(CPassword(strText));
}

int GetKnownPasswordCount()
{
    Store().EnsureLoaded();
    return int(Store().m_aEntries.size());
}

QString GetKnownPasswordDescription(int nIndex)
{
    return GetKnownPassword(nIndex).strDescription;
}

SKnownPassword GetKnownPassword(int nIndex)
{
    Store().EnsureLoaded();
    const std::vector<SKnownPassword>& a = Store().m_aEntries;
    return nIndex >= 0 && nIndex < int(a.size()) ? a[size_t(nIndex)] : SKnownPassword();
}

void AddKnownPassword(const QString& strText, const QString& strDescription, bool bSave)
{
    if (strText.isEmpty())
    {
        return;
    }
    AddKnownPasswordEntry(SKnownPassword{strDescription, CPassword(strText), {}}, bSave);
}

void AddKnownPasswordEntry(const SKnownPassword& entry, bool bSave)
{
    Store().Add(entry);
    if (bSave)
    {
        Store().Save();
    }
}

void ClearKnownPasswords(bool bSave)
{
    Store().EnsureLoaded();
    Store().m_aEntries.clear();
    Store().Changed();
    if (bSave)
    {
        Store().Save();
    }
}

void SaveKnownPasswordsSnapshot()
{
    Store().EnsureLoaded();
    Store().m_aSnapshot = Store().m_aEntries;
}

void RestoreKnownPasswordsSnapshot()
{
    Store().EnsureLoaded();
    Store().m_aEntries = Store().m_aSnapshot;
    Store().Changed();
}

int GetKnownPasswordsGeneration()
{
    return Store().GetGeneration();
}

IPasswordList& KnownPasswordList()
{
    return Store();
}
