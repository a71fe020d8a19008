#include "player/script/ObjectInstance.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "foundation/ScriptNames.h"
#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditText.h"
#include "player/script/Builtins.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptText.h"
#include "player/stream/Clip.h"

SPlayer* SObjectInstance::s_pCurrentPlayer = nullptr;

namespace
{
// The registry: every live script object by slot. Slots are cleared, never reused, until the registry
// is emptied with no object left.
std::vector<SObjectInstance*>& Registry()
{
    static std::vector<SObjectInstance*> s_aObjects;
    return s_aObjects;
}

// The first object of each clip's list (SObjectInstance::SetHomeClip).
std::unordered_map<const SClip*, SObjectInstance*>& ClipObjects()
{
    static std::unordered_map<const SClip*, SObjectInstance*> s_objects;
    return s_objects;
}

int64_t& LiveObjects()
{
    static int64_t s_nLive = 0;
    return s_nLive;
}

// The script face of each placed object that has one, so that finding it is no walk over every object
// (a movie that makes thousands of clips paid with the square of their number).
std::unordered_map<const SDisplayObject*, SObjectInstance*>& Faces()
{
    static std::unordered_map<const SDisplayObject*, SObjectInstance*> s_faces;
    return s_faces;
}
} // namespace

// ---- Member map ----

unsigned CMemberMap::Hash(const QString& s)
{
    unsigned h = 0;
    for (QChar ch : s)
    {
        h = (h << 5) + h + ch.unicode();
    }
    return h;
}

int CMemberMap::FindIndex(const QString& strKey) const
{
    for (int i = m_aBuckets[Hash(strKey) % kBuckets]; i >= 0; i = m_aEntries[size_t(i)].nNext)
    {
        if (m_aEntries[size_t(i)].strKey == strKey)
        {
            return i;
        }
    }
    return -1;
}

CStringAndType* CMemberMap::Find(const QString& strKey)
{
    int i = FindIndex(strKey);
    return i < 0 ? nullptr : &m_aEntries[size_t(i)].value;
}

const CStringAndType* CMemberMap::Find(const QString& strKey) const
{
    int i = FindIndex(strKey);
    return i < 0 ? nullptr : &m_aEntries[size_t(i)].value;
}

int CMemberMap::FindOrAdd(const QString& strKey)
{
    int i = FindIndex(strKey);
    if (i >= 0)
    {
        return i;
    }
    if (!m_aFree.empty())
    {
        i = m_aFree.back();
        m_aFree.pop_back();
    }
    else
    {
        i = int(m_aEntries.size());
        m_aEntries.emplace_back();
    }
    SEntry& e = m_aEntries[size_t(i)];
    e.strKey = strKey;
    e.value = CStringAndType();
    unsigned nBucket = Hash(strKey) % kBuckets;
    e.nNext = m_aBuckets[nBucket];
    m_aBuckets[nBucket] = i;
    ++m_nCount;
    return i;
}

CStringAndType& CMemberMap::Set(const QString& strKey)
{
    return m_aEntries[size_t(FindOrAdd(strKey))].value;
}

CStringAndType& CMemberMap::SetShown(const QString& strKey)
{
    SEntry& e = m_aEntries[size_t(FindOrAdd(strKey))];
    e.bHidden = false;
    return e.value;
}

bool CMemberMap::Remove(const QString& strKey)
{
    unsigned nBucket = Hash(strKey) % kBuckets;
    for (int* pLink = &m_aBuckets[nBucket]; *pLink >= 0; pLink = &m_aEntries[size_t(*pLink)].nNext)
    {
        SEntry& e = m_aEntries[size_t(*pLink)];
        if (e.strKey == strKey)
        {
            int i = *pLink;
            *pLink = e.nNext;
            e = SEntry();
            m_aFree.push_back(i);
            --m_nCount;
            return true;
        }
    }
    return false;
}

void CMemberMap::Hide(const QString& strKey)
{
    int i = FindIndex(strKey);
    if (i >= 0)
    {
        m_aEntries[size_t(i)].bHidden = true;
    }
}

void CMemberMap::Keys(QStringList& aOut) const
{
    for (int nBucket = 0; nBucket < kBuckets; ++nBucket)
    {
        for (int i = m_aBuckets[nBucket]; i >= 0; i = m_aEntries[size_t(i)].nNext)
        {
            if (!m_aEntries[size_t(i)].bHidden)
            {
                aOut.append(m_aEntries[size_t(i)].strKey);
            }
        }
    }
}

void CMemberMap::Clear()
{
    m_aEntries.clear();
    m_aFree.clear();
    for (int& b : m_aBuckets)
    {
        b = -1;
    }
    m_nCount = 0;
}

// ---- Construction and the registry ----

SObjectInstance::SObjectInstance()
{
    m_pOwnerPlayer = s_pCurrentPlayer;
    AddObjectMethods(this);
    m_nIndex = int32_t(Registry().size());
    Registry().push_back(this);
    // The object is made, as its maker expects; past the heap's budget the scripts stop.
    const int64_t nHeap = ++LiveObjects() * kObjectHeapBytes;
    if (s_pCurrentPlayer && nHeap > s_pCurrentPlayer->m_nScriptHeapLimit)
    {
        StopAtScriptHeapLimit(*s_pCurrentPlayer);
    }
}

SObjectInstance::~SObjectInstance()
{
    --LiveObjects();
    SetHomeClip(nullptr);
    auto& reg = Registry();
    if (m_nIndex >= 0 && size_t(m_nIndex) < reg.size() && reg[size_t(m_nIndex)] == this)
    {
        reg[size_t(m_nIndex)] = nullptr;
    }
    else
    {
        for (auto& p : reg)
        {
            if (p == this)
            {
                p = nullptr;
            }
        }
    }
    Clear();
}

void SObjectInstance::Clear()
{
    if (m_pDisplayObject)
    {
        const auto it = Faces().find(m_pDisplayObject);
        if (it != Faces().end() && it->second == this)
        {
            Faces().erase(it);
        }
    }
    m_pDisplayObject = nullptr;
    m_bFunction = false;
    m_aParams.clear();
    m_aCode.clear();
    if (m_pNative && !m_pNative->IsNativeFunction())
    {
        delete m_pNative;
    }
    m_pNative = nullptr;
}

void SObjectInstance::DestroyAll(SPlayer* pPlayer)
{
    auto& reg = Registry();
    bool bOthers = false;
    for (size_t i = 0; i < reg.size(); ++i)
    {
        SObjectInstance* p = reg[i];
        if (!p)
        {
            continue;
        }
        if (p->m_pOwnerPlayer == pPlayer && pPlayer)
        {
            delete p; // clears its own slot
        }
        else if (p->m_pOwnerPlayer)
        {
            bOthers = true;
        }
    }
    if (bOthers)
    {
        return;
    }
    // No player keeps objects: the built-in objects go too and are made afresh for the next movie,
    // so that nothing a movie stored in them reaches the next one.
    for (size_t i = 0; i < reg.size(); ++i)
    {
        delete reg[i];
    }
    reg.clear();
    Faces().clear();
    ClipObjects().clear();
}

SObjectInstance* SObjectInstance::ForDisplayObject(SDisplayObject* pObject)
{
    if (!pObject)
    {
        return nullptr;
    }
    const auto it = Faces().find(pObject);
    if (it != Faces().end())
    {
        return it->second;
    }
    auto* pNew = new SObjectInstance;
    pNew->m_pDisplayObject = pObject;
    Faces().emplace(pObject, pNew);
    pNew->SetHomeClip(pObject->m_pClip);
    if (pObject->m_pOwner && pObject->m_pOwner->m_pPlayer)
    {
        pNew->m_pOwnerPlayer = pObject->m_pOwner->m_pPlayer;
    }
    return pNew;
}

void SObjectInstance::ForgetDisplayObject(SDisplayObject* pObject)
{
    const auto it = Faces().find(pObject);
    if (it != Faces().end())
    {
        it->second->m_pDisplayObject = nullptr;
        Faces().erase(it);
    }
}

void SObjectInstance::ForgetClip(SClip* pClip)
{
    const auto it = ClipObjects().find(pClip);
    if (it == ClipObjects().end())
    {
        return;
    }
    for (SObjectInstance* p = it->second; p;)
    {
        SObjectInstance* pNext = p->m_pNextOfClip;
        p->m_pHomeClip = nullptr;
        p->m_pPrevOfClip = p->m_pNextOfClip = nullptr;
        p = pNext;
    }
    ClipObjects().erase(it);
}

void SObjectInstance::SetHomeClip(SClip* pClip)
{
    if (pClip == m_pHomeClip)
    {
        return;
    }
    // The clip itself is never read here: a clip that went without being forgotten is only a key.
    if (m_pHomeClip)
    {
        if (m_pNextOfClip)
        {
            m_pNextOfClip->m_pPrevOfClip = m_pPrevOfClip;
        }
        if (m_pPrevOfClip)
        {
            m_pPrevOfClip->m_pNextOfClip = m_pNextOfClip;
        }
        else if (!m_pNextOfClip)
        {
            ClipObjects().erase(m_pHomeClip);
        }
        else
        {
            ClipObjects()[m_pHomeClip] = m_pNextOfClip;
        }
    }
    m_pHomeClip = pClip;
    m_pPrevOfClip = nullptr;
    m_pNextOfClip = nullptr;
    if (pClip)
    {
        SObjectInstance*& pHead = ClipObjects()[pClip];
        m_pNextOfClip = pHead;
        if (pHead)
        {
            pHead->m_pPrevOfClip = this;
        }
        pHead = this;
    }
}

SObjectInstance* SObjectInstance::FromRef(const char* pText)
{
    if (!pText)
    {
        return nullptr;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (pText[i] != 1)
        {
            return nullptr;
        }
    }
    char aHex[9] = {};
    for (int i = 0; i < 8; ++i)
    {
        char ch = pText[4 + i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
        {
            return nullptr; // a reference the player did not make
        }
        aHex[i] = ch;
    }
    if (pText[12] != 0)
    {
        return nullptr;
    }
    unsigned long n = 0;
    for (int i = 0; i < 8; ++i)
    {
        n = n * 16 + unsigned(aHex[i] <= '9' ? aHex[i] - '0' : aHex[i] - 'a' + 10);
    }
    const auto& reg = Registry();
    return n < reg.size() ? reg[n] : nullptr;
}

SObjectInstance* SObjectInstance::FromRef(const std::string& strText)
{
    return strText.size() == kObjectRefLength ? FromRef(strText.c_str()) : nullptr;
}

SObjectInstance* SObjectInstance::FromWideRef(const QString& strText)
{
    if (!IsObjectRefText(strText))
    {
        return nullptr;
    }
    // The reference's characters as bytes; any beyond one byte is no hexadecimal digit.
    char aText[kObjectRefLength + 1];
    for (int i = 0; i < kObjectRefLength; ++i)
    {
        const char16_t ch = strText[i].unicode();
        aText[i] = ch < 0x80 ? char(ch) : '?';
    }
    aText[kObjectRefLength] = 0;
    return FromRef(aText);
}

std::string SObjectInstance::MakeRef(const SObjectInstance* pObject)
{
    std::string out(kObjectRefLength, '\x01');
    unsigned n = unsigned(pObject ? pObject->m_nIndex : -1);
    for (int i = kObjectRefLength - 1; i >= 4; --i, n >>= 4)
    {
        out[size_t(i)] = "0123456789abcdef"[n & 15];
    }
    return out;
}

// ---- Functions and payloads ----

void SObjectInstance::DefineFunction(const uint8_t* pCode, int nLength)
{
    m_bFunction = true;
    m_aCode.assign(pCode, pCode + (nLength > 0 ? nLength : 0));
    m_aCode.push_back(0);
    m_aCode.push_back(0);
    auto* pProto = new SObjectInstance;
    pProto->SetHomeClip(m_pHomeClip);
    pProto->m_members.Set(QStringLiteral("constructor")) = {QString::fromLatin1(MakeRef(this).c_str()),
                                                            VALUE_STRING};
    pProto->m_members.Hide(QStringLiteral("constructor"));
    m_members.Set(QStringLiteral("prototype")) = {QString::fromLatin1(MakeRef(pProto).c_str()), VALUE_STRING};
    m_members.Hide(QStringLiteral("prototype"));
}

void SObjectInstance::SetParamCount(int n)
{
    m_aParams.assign(size_t(n > 0 ? n : 0), std::string());
}

void SObjectInstance::SetParamName(int i, const char* pName)
{
    if (i >= 0 && i < int(m_aParams.size()))
    {
        m_aParams[size_t(i)] = pName ? pName : "";
    }
}

const char* SObjectInstance::GetParamName(int i) const
{
    return i >= 0 && i < int(m_aParams.size()) ? m_aParams[size_t(i)].c_str() : nullptr;
}

void SObjectInstance::SetNativeData(CNativeData* pData)
{
    if (m_pNative && m_pNative != pData && !m_pNative->IsNativeFunction())
    {
        delete m_pNative;
    }
    m_pNative = pData;
}

CNativeFunction* SObjectInstance::AsNativeFunction() const
{
    return IsNativeFunction() ? static_cast<CNativeFunction*>(m_pNative) : nullptr;
}

int SObjectInstance::GetVersion() const
{
    return m_pHomeClip ? m_pHomeClip->m_pLevelRoot->m_nVersion : 5;
}

SPlayer* SObjectInstance::GetPlayer() const
{
    if (m_pHomeClip && m_pHomeClip->m_pPlayer)
    {
        return m_pHomeClip->m_pPlayer;
    }
    return m_pOwnerPlayer ? m_pOwnerPlayer : s_pCurrentPlayer;
}

// ---- Members ----

QString SObjectInstance::NormalizeName(const QString& strName)
{
    return strName.trimmed().toLower();
}

bool SObjectInstance::GetOwnMember(const QString& strNameIn, QString* pText, int* pType)
{
    QString strName = NormalizeName(strNameIn);
    pText->clear();
    *pType = VALUE_UNDEFINED;
    // A text field's text (text fields are objects from SWF 6). The fields bound to a variable take its
    // new value once the running scripts end; a script that set the variable reads the new text here.
    if (m_pDisplayObject && m_pDisplayObject->m_pEditText && strName == QLatin1String("text") &&
        m_pDisplayObject->m_pClip && m_pDisplayObject->m_pClip->m_pPlayer &&
        m_pDisplayObject->m_pClip->m_pPlayer->GetSwfVersion() >= 6)
    {
        m_pDisplayObject->m_pEditText->RefreshFromVariable(*m_pDisplayObject->m_pClip->m_pPlayer);
        *pText = m_pDisplayObject->m_pEditText->Text();
        *pType = VALUE_STRING;
        return true;
    }
    // Only a clip's own timeline object has variables. The player reads the variables of any other
    // display object (a button, a text field) through its script face, that is through this very
    // function: asking the player here again would never end.
    if (m_pDisplayObject && m_pDisplayObject->m_pClip &&
        m_pDisplayObject->m_pClip->m_pObject == m_pDisplayObject)
    {
        SPlayer* pPlayer = m_pDisplayObject->m_pClip->m_pPlayer;
        if (!pPlayer)
        {
            return false;
        }
        bool bUtf8 = pPlayer->IsUtf8();
        std::string strValue;
        if (!pPlayer->GetVariableAt(m_pDisplayObject, WideToMovieText(strName, bUtf8).c_str(), &strValue,
                                    pType, true, true, false))
        {
            return false;
        }
        *pText = MovieTextToWide(strValue, bUtf8);
        return true;
    }
    if (m_pNative)
    {
        CStringAndType v;
        if (m_pNative->GetElement(strName, &v))
        {
            *pText = v.m_str;
            *pType = v.m_nType;
            return true;
        }
    }
    if (const CStringAndType* p = m_members.Find(strName))
    {
        *pText = p->m_str;
        *pType = p->m_nType;
        return true;
    }
    return false;
}

bool SObjectInstance::FindInPrototypes(const QString& strName, QString* pText, int* pType)
{
    // Two walkers: the slow one looks the member up, the fast one runs two prototypes ahead; when they
    // meet, the chain is a cycle.
    SObjectInstance* pSlow = this;
    SObjectInstance* pFast = this;
    for (;;)
    {
        pSlow = pSlow->GetProto();
        if (!pSlow)
        {
            return false;
        }
        if (pSlow->GetOwnMember(strName, pText, pType))
        {
            return true;
        }
        for (int i = 0; i < 2 && pFast; ++i)
        {
            pFast = pFast->GetProto();
        }
        if (pFast && pFast == pSlow)
        {
            ReportScriptMessage(GetPlayer(), m_pDisplayObject, 0, QStringLiteral("__proto__ cycle detected"),
                                true);
            return false;
        }
    }
}

bool SObjectInstance::GetMember(const QString& strName, QString* pText, int* pType)
{
    if (GetOwnMember(strName, pText, pType))
    {
        return true;
    }
    if (GetVersion() < 5)
    {
        return false;
    }
    return FindInPrototypes(strName, pText, pType);
}

bool SObjectInstance::GetMemberNumber(const QString& strName, double* pOut, bool bUtf8)
{
    QString strText;
    int nType = VALUE_UNDEFINED;
    if (!GetMember(strName, &strText, &nType))
    {
        return false;
    }
    return TextToNumber(WideToMovieText(strText, bUtf8).c_str(), pOut, bUtf8);
}

void SObjectInstance::SetMember(const QString& strNameIn, const QString& strText, int nType)
{
    QString strName = NormalizeName(strNameIn);
    if (m_pDisplayObject)
    {
        SClip* pClip = m_pDisplayObject->m_pClip;
        SPlayer* pPlayer = pClip ? pClip->m_pPlayer : nullptr;
        if (SEditText* pField = m_pDisplayObject->m_pEditText;
            pField && pPlayer && pPlayer->GetSwfVersion() >= 6 && strName == QLatin1String("text"))
        {
            // The field shows the text, and its variable takes it.
            pField->SetWideText(WideValueToDisplayText(strText));
            if (pPlayer && !pField->VariableName().empty())
            {
                pPlayer->SetVariableAt(m_pDisplayObject->m_pParent, pField->VariableName().c_str(),
                                       pField->GetText(pPlayer->IsUtf8()).c_str(), VALUE_STRING, true, true);
            }
        }
        else if (pPlayer && pClip->m_pObject == m_pDisplayObject)
        {
            bool bUtf8 = pPlayer->IsUtf8();
            pPlayer->SetVariable(this, pClip, WideToMovieText(strName, bUtf8).c_str(),
                                 WideToMovieText(strText, bUtf8).c_str(), nType, true, false);
        }
        else
        {
            ReportScriptMessage(GetPlayer(), m_pDisplayObject, IDS_SCRIPT_CANNOT_FIND, strName, true);
        }
        return;
    }
    if (m_pNative && m_pNative->SetElement(strName, strText, nType))
    {
        return;
    }
    if (strName == QLatin1String("__proto__"))
    {
        m_members.Set(strName) = {strText, nType};
        m_members.Hide(strName);
    }
    else if (strName == QLatin1String("constructor") || strName == QLatin1String("prototype"))
    {
        m_members.Set(strName) = {strText, nType}; // a hidden link stays hidden when a script sets it
    }
    else
    {
        m_members.SetShown(strName) = {strText, nType}; // a script's own toString is listed, say
    }
}

void SObjectInstance::HideMember(const QString& strName)
{
    m_members.Hide(NormalizeName(strName));
}

void SObjectInstance::SetMemberNumber(const QString& strName, int32_t n)
{
    SetMember(strName, QString::number(n), VALUE_INTEGER);
}

bool SObjectInstance::DeleteMember(const QString& strNameIn)
{
    QString strName = NormalizeName(strNameIn);
    if (m_pDisplayObject)
    {
        SClip* pClip = m_pDisplayObject->m_pClip;
        if (!pClip)
        {
            return false;
        }
        bool bUtf8 = pClip->m_pPlayer && pClip->m_pPlayer->IsUtf8();
        const std::string strNarrow = WideToMovieText(strName, bUtf8);
        if (!pClip->FindVariable(strNarrow.c_str()))
        {
            return false;
        }
        pClip->RemoveVariable(strNarrow.c_str(), false);
        return true;
    }
    if (m_pNative && m_pNative->DeleteElement(strName))
    {
        return true;
    }
    return m_members.Remove(strName);
}

SObjectInstance* SObjectInstance::GetProto()
{
    const CStringAndType* p = m_members.Find(QStringLiteral("__proto__"));
    if (!p || p->m_nType != VALUE_STRING)
    {
        return nullptr;
    }
    return FromWideRef(p->m_str);
}

SObjectInstance* SObjectInstance::GetConstructor()
{
    const CStringAndType* p = m_members.Find(QStringLiteral("constructor"));
    if (!p || p->m_nType != VALUE_STRING)
    {
        return nullptr;
    }
    return FromWideRef(p->m_str);
}

void SObjectInstance::ListMemberNames(QStringList& aOut)
{
    if (m_pDisplayObject)
    {
        SClip* pClip = m_pDisplayObject->m_pClip;
        bool bUtf8 = pClip && pClip->m_pPlayer && pClip->m_pPlayer->IsUtf8();
        if (pClip && pClip->m_pObject == m_pDisplayObject)
        {
            for (SClipVariable* v = pClip->m_pVarHead; v; v = v->m_pNext)
            {
                aOut.append(MovieTextToWide(v->m_strName, bUtf8));
            }
        }
        for (SDisplayObject* c = m_pDisplayObject->m_pFirstChild; c; c = c->m_pNext)
        {
            if (!c->m_strName.empty())
            {
                aOut.append(MovieTextToWide(c->m_strName, bUtf8));
            }
        }
        return;
    }
    if (m_pNative)
    {
        m_pNative->ElementNames(aOut);
    }
    m_members.Keys(aOut);
}

void SObjectInstance::PushMemberNames(SPlayer& player)
{
    QStringList aNames;
    ListMemberNames(aNames);
    player.Push("", VALUE_NULL);
    for (const QString& s : aNames)
    {
        player.PushString(WideToMovieText(s, player.IsUtf8()).c_str());
    }
}

QString SObjectInstance::ToDisplayText()
{
    if (m_pDisplayObject)
    {
        SPlayer* pPlayer = m_pDisplayObject->m_pClip ? m_pDisplayObject->m_pClip->m_pPlayer : nullptr;
        return pPlayer ? MovieTextToWide(DotTargetPath(*pPlayer, m_pDisplayObject), pPlayer->IsUtf8())
                       : QString();
    }
    if (m_pNative)
    {
        return m_pNative->ToText();
    }
    return QStringLiteral("Object");
}

bool SObjectInstance::GetMemberByNarrowName(const char* pName, bool bUtf8, std::string* pText, int* pType)
{
    QString strText;
    if (!GetMember(MovieTextToWide(pName, bUtf8), &strText, pType))
    {
        return false;
    }
    *pText = WideToMovieText(strText, bUtf8);
    return true;
}

void SObjectInstance::SetMemberByNarrowNames(const char* pName, const char* pText, bool bUtf8, int nType)
{
    SetMember(MovieTextToWide(pName, bUtf8), MovieTextToWide(pText, bUtf8), nType);
}

void SetMemberByNarrowName(SObjectInstance* pObject, const char* pName, bool bUtf8, const QString& strValue,
                           int nType)
{
    if (pObject)
    {
        pObject->SetMember(MovieTextToWide(pName, bUtf8), strValue, nType);
    }
}

bool DeleteMemberByNarrowName(SObjectInstance* pObject, const char* pName, bool bUtf8)
{
    return pObject && pObject->DeleteMember(MovieTextToWide(pName, bUtf8));
}

// ---- Built-in objects of the table ----

SSpecialObjectInstance::SSpecialObjectInstance(int nIndex)
    : m_nBuiltinIndex(nIndex)
{
    m_pOwnerPlayer = nullptr;
    if (CNativeFunction* pNative = GetNativeFunction(nIndex))
    {
        SetNativeData(pNative);
    }
}

SSpecialObjectInstance::~SSpecialObjectInstance()
{
    ClearBuiltinSlot(m_nBuiltinIndex, this);
}
