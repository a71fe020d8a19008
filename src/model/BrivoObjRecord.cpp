// The record that every node of a movie writes first: name, library link, identity, source
// location, children, selection, component scripts, tables and values, and the key.
#include <utility>
#include <vector>

#include "BrivoObj.h"
#include "CompressibleBytes.h"
#include "authoring/runtime/KVObjectBase.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

namespace
{
constexpr uint8_t kIdentityPresent = 1; // the record carries the identity stamp (undo snapshots)
constexpr uint8_t kChildrenOmitted = 2; // the snapshot keeps the children as they are
constexpr uint32_t kLocationExpanded = 1;
constexpr uint32_t kLocationSource = 2;
constexpr size_t kCompressThreshold = 8; // bytes: scripts of three characters or more

const QString kOldCreatorMarker = QStringLiteral("Brivo v2.01 Version 2.01 ");

// Folder kinds of records before 27 used a shorter numbering.
int RenumberOldFolderKind(int nKind)
{
    static const int kMap[] = {0, 1, 9, 10, 12, 17, 18, 20};
    return (nKind >= 0 && nKind <= 7) ? kMap[nKind] : nKind;
}

// Saves and restores the serializing flag around one record, also when the read fails.
struct SSerializingFlag
{
    bool& bFlag;
    bool bSaved;
    explicit SSerializingFlag(bool& b)
        : bFlag(b)
        , bSaved(b)
    {
        bFlag = true;
    }
    ~SSerializingFlag() { bFlag = bSaved; }
};
} // namespace

void CBrivoObj::Serialize(CArchive& ar)
{
    SSerializingFlag serializing(m_bSerializing);
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    if (!pDoc)
    {
        pDoc = GetDocObj();
    }
    if (ar.IsStoring())
    {
        StoreRecord(ar, pDoc);
    }
    else
    {
        LoadRecord(ar, pDoc);
    }
}

bool CBrivoObj::PrepareForLoad(CMovieDocument* pDoc)
{
    if (!pDoc)
    {
        return false;
    }
    SSnapshotContext* pContext = pDoc->GetSnapshotContext();
    if (pContext && (pContext->m_nKind == 2 || pContext->m_nKind == 4))
    {
        if (!HasUpdateScript())
        {
            return false; // the snapshot keeps this node's children; its fields are all read again
        }
        pContext->m_nKind = 0;
    }
    ResetWith(false, !(pContext && !pContext->m_bKeep));
    return true;
}

// ---- Storing ----

void CBrivoObj::StoreRecord(CArchive& ar, CMovieDocument* pDoc)
{
    if (IsDocObj())
    {
        ar << static_cast<uint8_t>(0);
    }
    CLoadFailObjs guard(ar, this);
    ar << static_cast<uint8_t>(kSchema);
    CheckSchemaVersion(ar, kSchema, kSchema);
    if (IsDocObj())
    {
        ar << GetRunningBuildName();
        if (pDoc && pDoc->AreVersionWarningsOn() && ar.GetFile() && !ar.GetFile()->IsMemoryFile())
        {
            ProgressWindow().Open(ar.GetFile()->GetFilePath());
        }
    }
    ar << m_strName << LinkName();
    SSnapshotContext* pContext = pDoc ? pDoc->GetSnapshotContext() : nullptr;
    uint8_t nIdentity = 0;
    if (pContext)
    {
        nIdentity = kIdentityPresent;
        if ((pContext->m_nKind == 2 || pContext->m_nKind == 4) && !HasUpdateScript())
        {
            nIdentity |= kChildrenOmitted;
        }
        else if (pContext->m_nKind == 2 || pContext->m_nKind == 4)
        {
            pContext->m_nKind = 0; // this node and every node after it are written whole
        }
    }
    ar << nIdentity;
    if (nIdentity & kIdentityPresent)
    {
        m_objectId.Serialize(ar);
    }
    const SRareRecord& rare = Rare();
    const bool bSource =
        !rare.strSourceFileName.isEmpty() || !rare.strSourceFolder.isEmpty() || rare.nSourceFolderKind != 0;
    ar << static_cast<uint32_t>((m_nExpanded ? kLocationExpanded : 0) | (bSource ? kLocationSource : 0));
    if (bSource)
    {
        ar << rare.strSourceFileName << rare.strSourceFolder << static_cast<uint8_t>(rare.nSourceFolderKind);
    }
    if (!(nIdentity & kChildrenOmitted))
    {
        ar.WriteCount(static_cast<uint64_t>(GetChildCount()));
        for (POSITION p = GetChildren().GetHeadPosition(); p;)
        {
            ar.WriteObject(GetChildren().GetNext(p));
        }
    }
    const int nKindAfterChildren = pContext ? pContext->m_nKind : 0;
    ar << static_cast<int32_t>(GetSelection().GetCount());
    for (POSITION p = GetSelection().GetHeadPosition(); p;)
    {
        ar << static_cast<int32_t>(GetChildIndex(GetSelection().GetNext(p)));
    }
    ar << static_cast<int32_t>(kComponentEventCount);
    for (const QString& strScript : GetComponentDefinition().m_aEventScripts)
    {
        StoreCompressibleBytes(ar, ScriptToBlockBytes(strScript), !(nIdentity & kIdentityPresent),
                               kCompressThreshold);
    }
    GetComponentDefinition().StoreTables(ar);
    ar << QString(); // reserved
    StoreComponentValues(ar);
    // The key is read back only with the identity of a snapshot; any other load gives the node a new
    // key from the process's counter. A saved file holds 0 there, so saving the same movie gives the
    // same bytes whatever the process opened before.
    ar << ((nIdentity & kIdentityPresent) ? m_nKey : uint64_t(0));
    if (pContext)
    {
        pContext->m_nKind = nKindAfterChildren;
    }
}

void CBrivoObj::StoreComponentValues(CArchive& ar)
{
    if (!HasComponentValues())
    {
        ar << static_cast<int32_t>(0);
        return;
    }
    CKVObjectBase* pScope = m_componentScope.Get();
    QStringList aNames;
    pScope->GetPropertyNames(aNames);
    ar << static_cast<int32_t>(aNames.size());
    for (const QString& strName : aNames)
    {
        ar << strName << pScope->GetPropertyValue(strName, true);
    }
}

// ---- Loading ----

void CBrivoObj::LoadRecord(CArchive& ar, CMovieDocument* pDoc)
{
    const bool bResetBefore = PrepareForLoad(pDoc);
    if (pDoc && pDoc->IsAbortLoading())
    {
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("Unknown error reading drawing"));
    }
    CLoadFailObjs guard(ar, this);
    if (IsDocObj())
    {
        uint8_t nMarker = 0;
        ar >> nMarker;
        if (nMarker != 0)
        {
            ar.SeekRelative(-1); // files from before the marker start with the schema byte
        }
    }
    uint8_t nStored = 0;
    ar >> nStored;
    unsigned v = nStored;
    if (IsDocObj())
    {
        QString strCreator;
        if (v >= 4)
        {
            strCreator = ar.ReadString();
        }
        else if (v == 3)
        {
            const uint64_t nStart = ar.GetPosition();
            if (ar.ReadString() == kOldCreatorMarker)
            {
                v = 2;
            }
            else
            {
                ar.SeekRelative(static_cast<int64_t>(nStart) - static_cast<int64_t>(ar.GetPosition()));
            }
        }
        if (pDoc)
        {
            pDoc->SetCreatorBuildName(strCreator);
        }
        SetCurrentFileCreatorName(strCreator);
        if (pDoc && pDoc->AreVersionWarningsOn() && ar.GetFile() && !ar.GetFile()->IsMemoryFile())
        {
            ProgressWindow().Open(ar.GetFile()->GetFilePath());
        }
    }
    CheckSchemaVersion(ar, nStored, kSchema);
    if (IsDocObj() && v >= 3 && v <= 5 && pDoc && !pDoc->IsPasteInProgress())
    {
        pDoc->ReadLegacyResourceTables(ar);
    }
    if (v == 0)
    {
        return;
    }
    SetCachedDocObj(GetDocObjFromArchive(ar) ? GetDocObjFromArchive(ar) : GetDocObj());
    const QString strName = ar.ReadString();
    ForgetLibraryLink();
    if (QString strItemName = v >= 2 ? ar.ReadString() : QString(); !strItemName.isEmpty())
    {
        EditLink().strItemName = std::move(strItemName);
    }
    uint8_t nIdentity = 0;
    if (v >= 10)
    {
        if (v >= 14)
        {
            ar >> nIdentity;
        }
        if (v < 14 || (GetDocObjFromArchive(ar) && (nIdentity & kIdentityPresent)))
        {
            m_objectId.Serialize(ar);
        }
        if (!(nIdentity & kIdentityPresent))
        {
            m_objectId.Renew();
        }
    }
    ClearSourceFile();
    m_nExpanded = 1;
    if (v >= 5)
    {
        uint32_t nLocation = 0;
        ar >> nLocation;
        m_nExpanded = (nLocation & kLocationExpanded) ? 1 : 0;
        if (v >= 18 && (nLocation & kLocationSource))
        {
            uint8_t nKind = 0;
            SRareRecord& loaded = EditRare();
            ar >> loaded.strSourceFileName >> loaded.strSourceFolder >> nKind;
            loaded.nSourceFolderKind = v < 27 ? RenumberOldFolderKind(nKind) : nKind;
        }
    }
    StageTools().EndGroupTransform();
    GetSelection().RemoveAll();
    const bool bIdentity = (nIdentity & kIdentityPresent) != 0;
    if (!(bIdentity && (nIdentity & kChildrenOmitted)))
    {
        if (!bResetBefore && HasChildren())
        {
            DestroyChildren(); // a snapshot of a node whose children were kept brings them back whole
        }
        LoadChildren(ar);
    }
    LoadSelection(ar, v);
    if (v >= 7)
    {
        CComponentDefinition definition = GetComponentDefinition();
        LoadEventScripts(ar, v, definition);
        definition.LoadTables(ar, v);
        m_pComponent =
            definition.IsEmpty() ? nullptr : std::make_unique<CComponentDefinition>(std::move(definition));
        if (v >= 9)
        {
            LoadComponentValues(ar, v);
        }
    }
    if (v >= 21)
    {
        uint64_t nKey = 0;
        ar >> nKey;
        if (bIdentity)
        {
            SetKey(static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey >> 32));
        }
        else
        {
            AssignNewKey();
        }
    }
    else
    {
        AssignNewKey();
    }
    if (HasSelection())
    {
        StageTools().EndGroupTransform();
        StageTools().EndTextEditingIfDeselected();
    }
    ReparentChildren(this);
    SetName(strName);
}

void CBrivoObj::LoadChildren(CArchive& ar)
{
    // Every entry takes at least a two-byte object tag.
    const uint64_t nCount = ar.ReadCount(2);
    for (uint64_t i = 0; i < nCount; ++i)
    {
        auto* pChild = static_cast<CBrivoObj*>(ar.ReadObject(RUNTIME_CLASS(CBrivoObj)));
        // Null entries are dropped, and so are references to nodes that already have a place in the
        // tree or whose record is still being read (this node or one above it, not linked up yet): a
        // damaged file must not make one node the child of two parents, nor close a loop.
        if (!pChild || pChild->GetParent() || pChild->IsAncestorOrSelf(this) || pChild->IsDocObj() ||
            IsStillBeingLoaded(pChild))
        {
            continue;
        }
        GetChildren().AddTail(pChild);
        pChild->m_pParent = this;
        pChild->m_cachedPosition = nullptr;
        if (!pChild->m_bNoCachedDocBelow)
        {
            NoteCachedDocBelow(); // the record's document was cached before the link was made
        }
    }
}

void CBrivoObj::LoadSelection(CArchive& ar, unsigned v)
{
    int32_t nCount = 0;
    ar >> nCount;
    if (nCount < 0 || static_cast<uint64_t>(nCount) * 4 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad selection size"));
    }
    std::vector<int32_t> aIndexes(static_cast<size_t>(nCount));
    for (int32_t& n : aIndexes)
    {
        ar >> n;
    }
    if (v < 2 || IsEvent() || IsAction())
    {
        return;
    }
    for (int32_t n : aIndexes)
    {
        const POSITION pos = n >= 0 && n < GetChildCount() ? GetChildren().FindIndex(n) : nullptr;
        if (pos && !GetSelection().Find(pos))
        {
            GetSelection().AddTail(pos);
        }
    }
    if (IsDocObj() && HasChildren() && !HasSelection())
    {
        GetSelection().AddTail(GetChildren().GetHeadPosition());
    }
}

void CBrivoObj::LoadEventScripts(CArchive& ar, unsigned v, CComponentDefinition& definition)
{
    auto& aScripts = definition.m_aEventScripts;
    if (v < 17)
    {
        ar >> aScripts[ceUpdate] >> aScripts[ceApplyBefore] >> aScripts[ceApplyAfter];
        aScripts[ceApplyAfter].clear();
        return;
    }
    int32_t nBlocks = v <= 22 ? 3 : (v <= 24 ? 8 : 0);
    if (v >= 25)
    {
        ar >> nBlocks;
        // A block takes at least its flag byte and a count.
        if (nBlocks < 0 || static_cast<uint64_t>(nBlocks) * 3 > ar.GetRemaining())
        {
            throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad script count"));
        }
    }
    for (int32_t i = 0; i < nBlocks; ++i)
    {
        const QString strScript = BlockBytesToScript(LoadCompressibleBytes(ar));
        if (i < kComponentEventCount)
        {
            aScripts[static_cast<size_t>(i)] = strScript;
        }
    }
}

void CBrivoObj::LoadComponentValues(CArchive& ar, unsigned v)
{
    int32_t nCount = 0;
    ar >> nCount;
    if (nCount == 0)
    {
        m_componentScope.Reset();
        return;
    }
    // Each entry takes at least a name length and a type byte.
    if (nCount < 0 || static_cast<uint64_t>(nCount) * 2 > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad component value count"));
    }
    CKVObjectBase* pScope = GetComponentScope().Get();
    pScope->SetRecordChanges(false);
    pScope->ClearChangedNames();
    std::vector<std::pair<QString, CKVValue>> aPairs(static_cast<size_t>(nCount));
    for (auto& [strName, value] : aPairs)
    {
        ar >> strName >> value;
        if (v < 16 && value.IsString())
        {
            value = CKVValue(value.ToString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }
    pScope->SetStoredProperties(aPairs);
    pScope->ClearChangedNames();
    pScope->SetRecordChanges(true);
}
