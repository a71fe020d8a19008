#include "BrivoObj.h"

#include "BrivoScriptObject.h"
#include "ObjectKeyTable.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CBrivoObj, CObject, VERSIONABLE_SCHEMA | CBrivoObj::kSchema)

namespace
{
// ---- Object keys: one process-wide map, so that panels find a node again without a pointer ----
CObjectKeyTable& KeyMap()
{
    static CObjectKeyTable table;
    return table;
}
uint64_t s_nKeyCounter = 0;

// ---- Deferred deletion ----
std::vector<CBrivoObj*>& PendingDeletes()
{
    static std::vector<CBrivoObj*> list;
    return list;
}
bool s_bImmediateDelete = false;

// ---- Rename log and script context ----
std::vector<SRenamePair>& RenameLog()
{
    static std::vector<SRenamePair> log;
    return log;
}

QString& ScriptContextText()
{
    static QString str;
    return str;
}

bool ClaimsBrivoObj(CObject* p)
{
    return DynamicDowncast<CBrivoObj>(p) != nullptr;
}

// A node that never got a parent was being read when the load failed: nobody owns it. The movie
// document itself belongs to its application document.
void DisposeOrphanBrivoObj(CObject* p)
{
    auto* pNode = static_cast<CBrivoObj*>(p);
    if (!pNode->IsDocObj() && !pNode->GetParent())
    {
        CBrivoObj::DeleteObject(pNode);
    }
}

struct SRegisterFailedLoadHandler
{
    SRegisterFailedLoadHandler() { RegisterBrivoObjFailedLoadHandler(); }
} s_registerFailedLoadHandler;
} // namespace

void RegisterBrivoObjFailedLoadHandler()
{
    static bool s_bRegistered = false;
    if (!s_bRegistered)
    {
        s_bRegistered = true;
        RegisterFailedLoadHandler({ClaimsBrivoObj, DisposeOrphanBrivoObj});
    }
}

// ---- Construction and destruction ----

CBrivoObj::CBrivoObj()
{
    Construct();
}

CBrivoObj::CBrivoObj(CBrivoObj* pParent)
    : m_pParent(pParent)
{
    Construct();
}

CBrivoObj::CBrivoObj(const CBrivoObj& source, CBrivoObj* pParent)
    : CObject()
    , CHasAssetAttributes()
    , m_pParent(pParent)
{
    ResetContents(true);
    CopyFrom(source);
    AssignNewKey();
}

void CBrivoObj::Construct()
{
    // The members start as ResetContents leaves them (no children, selection, library link, source
    // file, component or script object yet), so a new node is not reset: an imported movie makes
    // several nodes for each object it places.
    AssignNewKey();
}

CBrivoObj::~CBrivoObj()
{
    if (!m_bContentsDeleted)
    {
        DeleteContents();
    }
    DetachScriptObject();
    CLoadFailObjs::ForgetObject(this);
    RemoveKey();
    m_componentScope.Reset();
    m_scriptObject.Reset();
    // A library item must never keep an entry for a destroyed instance.
    if (CBrivoObj* pItem = InstanceOf())
    {
        pItem->RemoveInstance(this);
    }
    ClearInstances();
}

void CBrivoObj::DetachScriptObject()
{
    if (auto* pWrapper = dynamic_cast<CKVBrivoObjObject*>(m_scriptObject.Get()))
    {
        pWrapper->DetachHost();
    }
}

// ---- Component definition ----

const CComponentDefinition& CBrivoObj::GetComponentDefinition() const
{
    static const CComponentDefinition s_empty;
    return m_pComponent ? *m_pComponent : s_empty;
}

CComponentDefinition& CBrivoObj::EditComponentDefinition()
{
    if (!m_pComponent)
    {
        m_pComponent = std::make_unique<CComponentDefinition>();
    }
    return *m_pComponent;
}

QString CBrivoObj::GetEventScript(eComponentEvent nEvent) const
{
    return (nEvent >= 0 && nEvent < kComponentEventCount) ? GetComponentDefinition().m_aEventScripts[nEvent]
                                                          : QString();
}

void CBrivoObj::SetEventScript(eComponentEvent nEvent, const QString& strScript)
{
    if (nEvent < 0 || nEvent >= kComponentEventCount)
    {
        return;
    }
    if (GetComponentDefinition().m_aEventScripts[nEvent] != strScript)
    {
        EditComponentDefinition().m_aEventScripts[nEvent] = strScript;
        m_bComponentScriptFailed = false;
    }
}

bool CBrivoObj::HasComponentValues() const
{
    CKVObjectBase* pScope = m_componentScope.Get();
    return pScope && pScope->GetPropertyCount() > 0;
}

void CBrivoObj::SetParameterChanged(const QString& strName, const CKVValue& lastValue)
{
    SRareRecord& rare = EditRare();
    rare.strParameterChanged = strName;
    rare.pParameterLastValue = std::make_unique<CKVValue>(lastValue);
}

const CBrivoObj::SRareRecord& CBrivoObj::Rare() const
{
    static const SRareRecord kNone;
    return m_pRare ? *m_pRare : kNone;
}

CBrivoObj::SRareRecord& CBrivoObj::EditRare()
{
    if (!m_pRare)
    {
        m_pRare = std::make_unique<SRareRecord>();
    }
    return *m_pRare;
}

void CBrivoObj::ClearSourceFile()
{
    if (m_pRare)
    {
        m_pRare->strSourceFileName.clear();
        m_pRare->strSourceFolder.clear();
        m_pRare->nSourceFolderKind = 0;
    }
}

void CBrivoObj::ClearParameterChanged()
{
    if (m_pRare)
    {
        m_pRare->strParameterChanged.clear();
        m_pRare->pParameterLastValue.reset();
    }
}

int CBrivoObj::DrawIcon(int)
{
    const int nId = GetStateIconIndex();
    if (nId > 0)
    {
        m_nCachedIconId = nId;
    }
    return GetImageIndex();
}

// ---- Object keys ----

void CBrivoObj::SetKey(uint32_t nLow, uint32_t nHigh)
{
    if (m_nKey != 0)
    {
        RemoveKey();
    }
    m_nKey = (static_cast<uint64_t>(nHigh) << 32) | nLow;
    ListKey();
}

void CBrivoObj::ListKey() const
{
    KeyMap().Set(m_nKey, const_cast<CBrivoObj*>(this));
    m_bKeyListed = true;
}

void CBrivoObj::RemoveKey()
{
    if (m_nKey == 0)
    {
        return;
    }
    if (m_bKeyListed)
    {
        KeyMap().Remove(m_nKey, this);
    }
    m_nKey = 0;
    m_bKeyListed = false;
}

void CBrivoObj::AssignNewKey()
{
    if (m_nKey != 0)
    {
        RemoveKey();
    }
    ++s_nKeyCounter;
    m_nKey = s_nKeyCounter;
    m_bKeyListed = false;
}

CBrivoObj* CBrivoObj::LookupObjectByKey(uint32_t nLow, uint32_t nHigh)
{
    return KeyMap().Find((static_cast<uint64_t>(nHigh) << 32) | nLow);
}

uint64_t CBrivoObj::GetKeyCounter()
{
    return s_nKeyCounter;
}

void CBrivoObj::SetKeyCounter(uint64_t nCounter)
{
    s_nKeyCounter = nCounter;
}

// ---- Deferred deletion ----

void CBrivoObj::DeleteObject(CBrivoObj* pNode)
{
    if (!pNode)
    {
        return;
    }
    if (!pNode->m_bContentsDeleted)
    {
        pNode->DeleteContents();
    }
    pNode->DetachScriptObject();
    PendingDeletes().push_back(pNode);
    if (s_bImmediateDelete)
    {
        FlushPendingDeletes();
    }
}

void CBrivoObj::FlushPendingDeletes()
{
    auto& list = PendingDeletes();
    // Destructors may queue further nodes; they are destroyed in the same flush.
    for (size_t i = 0; i < list.size(); ++i)
    {
        CBrivoObj* p = list[i];
        list[i] = nullptr;
        delete p;
    }
    list.clear();
}

int CBrivoObj::GetPendingDeleteCount()
{
    return static_cast<int>(PendingDeletes().size());
}

void CBrivoObj::SetImmediateDelete(bool b)
{
    s_bImmediateDelete = b;
}

// ---- Guards and repaints ----

bool CBrivoObj::EnterGuard(uint8_t nBit)
{
    if (m_nGuardBits & nBit)
    {
        return false;
    }
    m_nGuardBits |= nBit;
    return true;
}

// ---- Rename log and script context ----

const std::vector<SRenamePair>& GetRenameLog()
{
    return RenameLog();
}

void AddToRenameLog(const QString& strEntered, const QString& strReplacement)
{
    for (const SRenamePair& pair : RenameLog())
    {
        if (pair.strEntered.compare(strEntered, Qt::CaseInsensitive) == 0 &&
            pair.strReplacement.compare(strReplacement, Qt::CaseInsensitive) == 0)
        {
            return;
        }
    }
    RenameLog().push_back({strEntered, strReplacement});
}

void ClearRenameLog()
{
    RenameLog().clear();
}

const QString& GetScriptContextText()
{
    return ScriptContextText();
}

void SetScriptContextText(const QString& str)
{
    ScriptContextText() = str;
}
