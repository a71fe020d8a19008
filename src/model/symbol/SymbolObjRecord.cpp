// The symbol's record in the movie file, which also serves clipboard copies, duplicates and undo
// snapshots. Readers accept every older schema; each step below notes the versions that hold it.
#include "SymbolObj.h"
#include "SymbolScriptPasses.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/CompressibleBytes.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/EventSoundPasses.h"
#include "model/LibrarySound.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/StringIds.h"

namespace
{
constexpr size_t kScriptCompressThreshold = 8; // bytes: three characters and the terminator
constexpr int kSnapshotProtectionLayout = 0;
const QString kBuild20080620 = QStringLiteral("Brivo Zanth 2 (2008.06.20)");

// Restores a flag when the reading ends, also when it fails.
struct SFlagRestore
{
    bool& bFlag;
    bool bSaved;
    SFlagRestore(bool& b, bool bValue)
        : bFlag(b)
        , bSaved(b)
    {
        bFlag = bValue;
    }
    ~SFlagRestore() { bFlag = bSaved; }
};

int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}

double ReadDouble(CArchive& ar)
{
    double d = 0;
    ar >> d;
    return d;
}

uint8_t ReadByte(CArchive& ar)
{
    uint8_t n = 0;
    ar >> n;
    return n;
}

CDoublePoint ReadIntPoint(CArchive& ar)
{
    const int32_t x = ReadInt(ar);
    const int32_t y = ReadInt(ar);
    return CDoublePoint(x, y);
}

// A protection value: 0 for false, any other number for true. Writers store a random non-zero
// number so that the flags cannot be found by comparing records.
int32_t ProtectionValue(CArchive& ar, bool b)
{
    if (!b)
    {
        return 0;
    }
    const int n = ar.GetRandom().Next();
    return n == 0 ? 1 : n;
}

bool IsSnapshot(CMovieDocument* pDoc)
{
    return pDoc && pDoc->GetSnapshotContext() != nullptr;
}

// A symbol reads its effect and event lists as holding nothing else; a damaged file that puts another
// kind of node in one is refused.
template <typename T>
void RefuseOtherKinds(const CBrivoObjWithChildren<T>& list)
{
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        if (!DynamicDowncast<T>(list.GetChildren().GetNext(pos)))
        {
            throw CArchiveException(CArchiveException::badClass,
                                    QStringLiteral("A symbol's list holds a node of another kind"));
        }
    }
}

// The movie opens with a word that a script it read can be viewed but not edited in its guided form.
void ReportUnsupportedScript(CSymbolObj& symbol)
{
    if ((!symbol.IsScriptValid() || !CanHoldScriptAsStatements(symbol)) &&
        GetStatementServices().pfnMarkUnsupportedScript != nullptr)
    {
        GetStatementServices().pfnMarkUnsupportedScript();
    }
}
} // namespace

QString ComposeEventScriptText(const CEventObj& event)
{
    const QString strHeader = event.GetHeaderText().trimmed();
    QString str;
    if (event.HasChildren() && GetStatementServices().pfnPrintStatements != nullptr)
    {
        str = strHeader + QStringLiteral(" {\n") + GetStatementServices().pfnPrintStatements(&event, 1) +
              QStringLiteral("}\n");
    }
    else if (const QString strBody = event.GetBodyText(); strBody.trimmed().startsWith(u'{'))
    {
        // A body kept with its braces.
        str = strHeader + u' ' + strBody.trimmed() + u'\n';
    }
    else
    {
        str = strHeader + QStringLiteral(" {\n") + strBody;
        if (!strBody.isEmpty() && !strBody.endsWith(u'\n'))
        {
            str += u'\n';
        }
        str += QStringLiteral("}\n");
    }
    str.remove(u'\r');
    return str;
}

bool WriteScriptOfLoadedEvents(CSymbolObj& symbol)
{
    const CEventList& list = std::as_const(symbol).GetEventList();
    if (!list.HasChildren() || !symbol.GetScriptText().trimmed().isEmpty())
    {
        return false;
    }
    QString strText;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        strText += ComposeEventScriptText(*list.GetNextItem(pos));
    }
    symbol.SetScriptText(strText, false);
    ReportUnsupportedScript(symbol);
    return true;
}

void CSymbolObj::Serialize(CArchive& ar)
{
    CSimpleSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        StoreRecord(ar);
    }
    else
    {
        LoadRecord(ar);
    }
    ReportProgress(ar);
}

// ---- Storing ----

void CSymbolObj::StoreRecord(CArchive& ar)
{
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    if (!pDoc)
    {
        pDoc = GetDocObj();
    }
    const bool bSnapshot = IsSnapshot(pDoc);
    ExchangeSchemaByte(ar, kSchema);
    if (pDoc && pDoc->IsPasteInProgress())
    {
        StoreLibraryDependencies(ar);
    }
    ar << int32_t(bSnapshot ? 1 : 0);
    CMatrix3 m = GetLocalMatrix();
    m.SetTranslation(m.GetTranslation() / 20.0);
    m.Serialize(ar);
    m_effectList.Serialize(ar);
    const int nLayout = bSnapshot ? kSnapshotProtectionLayout : ar.GetRandom().Next() * 4 / 32768;
    ar << int32_t(nLayout);
    if (nLayout == 0)
    {
        StoreProtectionBlock(ar);
    }
    ar << int32_t(m_nLayoutFlags) << int32_t(m_nReferenceAnchor);
    m_colorTransform.Serialize(ar);
    if (nLayout == 1)
    {
        StoreProtectionBlock(ar);
    }
    ar << int32_t(m_nPreloadMode) << int32_t(m_bTargetable) << int32_t(m_bUsesPhysics);
    ar << m_referencePoint.x << m_referencePoint.y;
    if (nLayout == 2)
    {
        StoreProtectionBlock(ar);
    }
    ar << uint8_t((m_bTrackAsMenu ? 1 : 0) | (m_bMakeHotspot ? 2 : 0)) << int32_t(m_nButtonState);
    StoreCompressibleBytes(ar, ScriptToBlockBytes(GetScriptText()), !bSnapshot, kScriptCompressThreshold);
    if (nLayout == 3)
    {
        StoreProtectionBlock(ar);
    }
    ar << uint32_t(m_nOutlineColor) << int32_t(m_bOutlinesOnly);
    ar << int32_t(m_nTransformAnchor) << m_transformOrigin.x << m_transformOrigin.y;
    for (int n : m_anAspectLocks)
    {
        ar << int32_t(n);
    }
    const SScriptView& view = ScriptView();
    ar << int32_t(view.nTopLine) << int32_t(view.nSelectionStart) << int32_t(view.nSelectionEnd);
    ar << int32_t(1) << int32_t(m_aOutlineRegions.size());
    for (const SOutlineRegion& r : m_aOutlineRegions)
    {
        ar << int32_t(1) << r.nStart << r.nEnd << int32_t(r.bCollapsed);
    }
    ar << int32_t(view.nSavedSelectionStart) << int32_t(view.nSavedSelectionEnd)
       << int32_t(view.nSavedTopLine);
    // No temporary transform group belongs to a symbol outside the stage tools.
    ar << uint8_t(0);
    const SLinkage& linkage = Linkage();
    ar << uint8_t(linkage.bExport) << linkage.strExportName << int32_t(linkage.nExportFrame)
       << linkage.strClassName << uint8_t(linkage.bImportForRS) << linkage.strURL << linkage.strImportName;
    ar << m_originOffset.x << m_originOffset.y << m_reservedPoint.x << m_reservedPoint.y;
    WriteStringArray(ar, std::vector<QString>(m_aHandleNames.begin(), m_aHandleNames.end()));
    const_cast<CDoublePointArray&>(m_handlePositions).Serialize(ar);
    WriteInt32Array(ar, m_aHandleLimits);
    WriteInt32Array(ar, m_aHandleCounters);
    ar << int32_t(m_aSavedEventSelection.size());
    for (int n : m_aSavedEventSelection)
    {
        ar << int32_t(n);
    }
    for (int n : view.anGuidedSelections)
    {
        ar << int32_t(n);
    }
    const uint8_t nSimplified = (m_bSimplifiedLayout && GetScriptServices().bSimplifiedScripting) ? 1 : 0;
    ar << nSimplified << nSimplified;
    ar << int32_t(m_nTransformPanelSetting1) << int32_t(m_nTransformPanelSetting2);
}

void CSymbolObj::StoreProtectionBlock(CArchive& ar)
{
    ar << ProtectionValue(ar, GetExposeAsChild()) << ProtectionValue(ar, GetConcealScript())
       << ProtectionValue(ar, GetConcealChildren()) << ProtectionValue(ar, GetReadonlyScript())
       << ProtectionValue(ar, GetReadonlyChildren()) << ProtectionValue(ar, GetReadonlyProperties())
       << ProtectionValue(ar, GetReadonlyParameters()) << ProtectionValue(ar, GetExcluded());
    for (const CPasswordRecord& r : Passwords())
    {
        r.Store(ar);
    }
}

void CSymbolObj::StoreLibraryDependencies(CArchive& ar)
{
    // The library sounds that the event scripts play travel with a pasted symbol, event by event in
    // the order each script names them; a name the library does not hold as a sound goes as a null.
    CMovieDocument* pDoc = GetDocObj();
    std::vector<CBrivoObj*> aItems;
    {
        CSymbolScriptLock lock(this);
        const CEventList& events = EventsOrEmpty();
        for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
        {
            const CEventObj* e = events.GetNextItem(pos);
            for (const QString& strName : ScanSoundNames(*e, this))
            {
                aItems.push_back(FindLibrarySoundItem(pDoc, strName));
            }
        }
    }
    ar << int32_t(aItems.size());
    for (CBrivoObj* p : aItems)
    {
        ar.WriteObject(p);
    }
}

// ---- Loading ----

void CSymbolObj::LoadRecord(CArchive& ar)
{
    SFlagRestore quiet(m_bQuietFlag, true);
    const unsigned v = CheckSchemaVersion(ar, ReadByte(ar), kSchema);
    if (v < 37)
    {
        ar.SetOldSymbolRecordLoad();
    }
    ClearScriptObjects();
    m_strScript.clear();
    // The emptied text is valid: a snapshot that restores an empty script must not keep the state of
    // the text it replaces.
    m_bScriptNeedsCheck = false;
    m_bScriptValid = true;
    SetScriptErrorState(QString(), -1);
    m_aPendingEdits.clear();
    QString strText;
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    if (!pDoc)
    {
        pDoc = GetDocObj();
    }
    if (v >= 53 && pDoc && pDoc->IsPasteInProgress())
    {
        LoadLibraryDependencies(ar);
    }
    int32_t nUndoMark = v >= 40 ? ReadInt(ar) : 0;
    if (nUndoMark != 0)
    {
        MarkBoundsStale();
    }
    if (v >= 1)
    {
        CMatrix3 m;
        m.Serialize(ar);
        m.SetTranslation(m.GetTranslation() * 20.0);
        SetLocalMatrix(m);
        RefreshPlacementCopies();
        m_effectList.Serialize(ar);
        RefuseOtherKinds(m_effectList);
    }
    if (v >= 1 && v <= 28)
    {
        EventList().Serialize(ar);
        RefuseOtherKinds(EventList());
    }
    m_effectList.SetParent(this);
    for (CEventList* pList : MadeEventLists())
    {
        if (!pList)
        {
            continue;
        }
        if (v < 1 || v > 28)
        {
            pList->DeleteAllChildren();
        }
        pList->SetParent(this);
    }
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        m_effectList.GetNextItem(pos)->OnLoadedWithOwner();
    }
    for (bool& b : m_abProtection)
    {
        b = false;
    }
    if (m_pPasswords)
    {
        PasswordRecords records = *m_pPasswords;
        for (CPasswordRecord& r : records)
        {
            r.Clear();
            r.m_nKnownGeneration = 0;
        }
        SetPasswords(records);
    }
    m_bGuidedScriptUsable = true;
    const int nLayout = v >= 20 ? ReadInt(ar) : -1;
    if (nLayout > 3 || (v >= 20 && nLayout < 0))
    {
        throw CArchiveException(CArchiveException::badSchema, QStringLiteral("Bad protection layout"));
    }
    if (nLayout == 0)
    {
        LoadProtectionBlock(ar, v);
    }
    LoadLayoutAndAnchor(ar, v);
    if (v >= 6)
    {
        m_colorTransform.Serialize(ar);
        RefreshPlacementCopies();
    }
    if (nLayout == 1)
    {
        LoadProtectionBlock(ar, v);
    }
    m_nPreloadMode = v >= 7 ? ReadInt(ar) : 4;
    m_bTargetable = v >= 9 ? ReadInt(ar) != 0 : false;
    m_bUsesPhysics = v >= 15 ? ReadInt(ar) != 0 : false;
    if (v >= 24)
    {
        const double x = ReadDouble(ar);
        SetReferencePointRaw(CDoublePoint(x, ReadDouble(ar)));
    }
    else
    {
        SetReferencePointRaw(v >= 10 ? ReadIntPoint(ar) : CDoublePoint(0, 0));
    }
    if (nLayout == 2)
    {
        LoadProtectionBlock(ar, v);
    }
    const uint8_t nFlags = v >= 11 ? ReadByte(ar) : 0;
    m_bTrackAsMenu = (nFlags & 1) != 0;
    m_bMakeHotspot = (nFlags & 2) != 0;
    m_nButtonState = v >= 13 ? ReadInt(ar) : 0;
    LoadScriptText(ar, v, strText);
    if (nLayout == 3)
    {
        LoadProtectionBlock(ar, v);
    }
    if (NeedsInstance(0))
    {
        CSimpleSymbolObj::SetName(GetName());
    }
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* pPrevious = m_effectList.GetNextItem(pos);
        const CEffectObj* pNext = pos ? m_effectList.GetItemAt(pos) : nullptr;
        if (pNext && pNext->GetStartFrame() < pPrevious->GetEndFrame())
        {
            SortEffectsByStartFrame();
            break;
        }
    }
    if (v >= 18 && v <= 39)
    {
        nUndoMark = ReadInt(ar);
    }
    LoadOutlineAndOldProtection(ar, v);
    LoadTransformOrigin(ar, v);
    LoadEditorState(ar, v);
    if (v >= 32 && ReadByte(ar) != 0)
    {
        LoadTransformGroup(ar);
    }
    if (v >= 38)
    {
        SLinkage linkage;
        linkage.bExport = ReadByte(ar) != 0;
        linkage.strExportName = ar.ReadString();
        linkage.nExportFrame = ReadInt(ar);
        linkage.strClassName = v >= 39 ? ar.ReadString() : QString();
        linkage.bImportForRS = ReadByte(ar) != 0;
        linkage.strURL = ar.ReadString();
        linkage.strImportName = ar.ReadString();
        if (linkage == SLinkage())
        {
            m_pLinkage.reset();
        }
        else
        {
            m_pLinkage = std::make_unique<SLinkage>(std::move(linkage));
        }
    }
    LoadOriginAndHandles(ar, v);
    if (nUndoMark != 0)
    {
        InvalidateCachedFramesUpward();
        if (!GetLibraryMaster() && (GetName().isEmpty() || CBrivoObj::GetName().isEmpty()) && pDoc)
        {
            pDoc->PropagateReferenceAnchor(this, m_nReferenceAnchor, m_referencePoint, false);
        }
    }
    strText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    SetScriptText(strText);
    const bool bFromFile = nUndoMark == 0 && !(pDoc && pDoc->IsPasteInProgress());
    if (bFromFile && !strText.isEmpty())
    {
        ReportUnsupportedScript(*this);
    }
    if (m_bTargetable && (HasScalingEffect() || HasMediaEffects()))
    {
        m_bTargetable = false;
    }
    LoadSelectionsAndLayout(ar, v);
}

void CSymbolObj::LoadLibraryDependencies(CArchive& ar)
{
    const int32_t nCount = ReadInt(ar);
    if (nCount < 0 || uint64_t(nCount) > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad dependency count"));
    }
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    CContentList* pLibrary = pDoc ? pDoc->GetContentList() : nullptr;
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto* pObject = DynamicDowncast<CBrivoObj>(ar.ReadObject(nullptr));
        if (!pObject || pObject->IsDeletingContents() || !pLibrary ||
            pLibrary->FindChildPosition(pObject) != nullptr)
        {
            continue;
        }
        if (CBrivoObj* pExisting = pLibrary->FindItem(pObject->GetName(), pObject->GetRuntimeClass()))
        {
            // A symbol pasted back into the movie it came from finds its sounds there already; only
            // a different item under a taken name is worth a word.
            if (!pExisting->IsEqual(pObject))
            {
                BzMessageBox(FormatResString(IDS_LIBRARY_NAME_EXISTS, {pObject->GetName()}), MB_OK);
            }
            CBrivoObj::DeleteObject(pObject);
            continue;
        }
        // The item carries its resource with it: it joins the library as it was read.
        pLibrary->AddChildTail(pObject);
    }
}

void CSymbolObj::LoadProtectionBlock(CArchive& ar, unsigned v)
{
    if (v >= 37)
    {
        for (int k :
             {PROT_EXPOSE_AS_CHILD, PROT_CONCEAL_SCRIPT, PROT_CONCEAL_CHILDREN, PROT_READONLY_SCRIPT,
              PROT_READONLY_CHILDREN, PROT_READONLY_PROPERTIES, PROT_READONLY_PARAMETERS, PROT_EXCLUDED})
        {
            m_abProtection[k] = ReadInt(ar) != 0;
        }
        PasswordRecords records = Passwords();
        for (CPasswordRecord& r : records)
        {
            r.Load(ar);
        }
        SetPasswords(records);
        return;
    }
    if (v >= 36)
    {
        m_abProtection[PROT_EXPOSE_AS_CHILD] = ReadInt(ar) != 0;
    }
    const bool bConceal = ReadInt(ar) != 0;
    m_abProtection[PROT_CONCEAL_SCRIPT] = m_abProtection[PROT_CONCEAL_CHILDREN] = bConceal;
    if (v < 34)
    {
        return;
    }
    const bool bReadonly = ReadInt(ar) != 0;
    for (int k :
         {PROT_READONLY_SCRIPT, PROT_READONLY_CHILDREN, PROT_READONLY_PROPERTIES, PROT_READONLY_PARAMETERS})
    {
        m_abProtection[k] = bReadonly;
    }
    m_abProtection[PROT_EXCLUDED] = ReadInt(ar) != 0;
    CPasswordRecord conceal;
    CPasswordRecord readonly;
    conceal.Load(ar);
    readonly.Load(ar);
    PasswordRecords records = Passwords();
    records[PROT_EXCLUDED].Load(ar);
    records[PROT_CONCEAL_SCRIPT].CopyDigest(conceal);
    records[PROT_CONCEAL_CHILDREN].CopyDigest(conceal);
    for (int k :
         {PROT_READONLY_SCRIPT, PROT_READONLY_CHILDREN, PROT_READONLY_PROPERTIES, PROT_READONLY_PARAMETERS})
    {
        records[k].CopyDigest(readonly);
    }
    SetPasswords(records);
}

void CSymbolObj::LoadLayoutAndAnchor(CArchive& ar, unsigned v)
{
    m_nLayoutFlags = v >= 2 ? ReadInt(ar) : 0;
    if (v >= 3 && v <= 7)
    {
        StoreExpanded(ReadInt(ar) != 0);
    }
    else if (v < 3)
    {
        StoreExpanded(true);
    }
    if (v >= 12)
    {
        m_nReferenceAnchor = ReadInt(ar);
    }
    else if (v >= 4)
    {
        // Before 12 the codes started without the custom-absolute code 0 in the middle.
        const int32_t n = ReadInt(ar);
        m_nReferenceAnchor = n >= 5 ? n + 1 : n;
    }
    else
    {
        m_nReferenceAnchor = 5;
    }
}

void CSymbolObj::LoadScriptText(CArchive& ar, unsigned v, QString& strText)
{
    if (v >= 40)
    {
        strText = BlockBytesToScript(LoadCompressibleBytes(ar));
    }
    else if (v >= 14)
    {
        strText = ar.ReadString();
    }
    if (v == 16 && ReadInt(ar) != 0)
    {
        if (CMovieDocument* pDoc = GetDocObjFromArchive(ar) ? GetDocObjFromArchive(ar) : GetDocObj())
        {
            pDoc->EditSettings().m_nExposeSwf6Properties = 1;
        }
    }
}

void CSymbolObj::LoadOutlineAndOldProtection(CArchive& ar, unsigned v)
{
    if (v < 19)
    {
        if (m_nLayoutFlags == 2)
        {
            // Hidden-states mark of old buttons: the button shows all its states instead.
            m_nLayoutFlags = 0;
            if (IsButton())
            {
                SetProperty(QStringLiteral("showAllStates"), CKVValue(true), false);
            }
        }
        else if (m_nLayoutFlags == 3)
        {
            m_nLayoutFlags = 2;
        }
        return;
    }
    uint32_t nColor = 0;
    ar >> nColor;
    m_nOutlineColor = nColor;
    m_bOutlinesOnly = ReadInt(ar) != 0;
    if (v > 33)
    {
        return;
    }
    const int32_t nExcluded = ReadInt(ar);
    m_abProtection[PROT_EXCLUDED] = v >= 25 ? nExcluded != 0 : nExcluded == 0;
    const bool bReadonly = v >= 33 ? ReadInt(ar) != 0 : false;
    for (int k :
         {PROT_READONLY_SCRIPT, PROT_READONLY_CHILDREN, PROT_READONLY_PROPERTIES, PROT_READONLY_PARAMETERS})
    {
        m_abProtection[k] = bReadonly;
    }
}

void CSymbolObj::LoadTransformOrigin(CArchive& ar, unsigned v)
{
    if (v < 23)
    {
        m_nTransformAnchor = m_nReferenceAnchor;
        StoreTransformOrigin(m_referencePoint);
        return;
    }
    m_nTransformAnchor = ReadInt(ar);
    CDoublePoint origin;
    if (v >= 24)
    {
        origin.x = ReadDouble(ar);
        origin.y = ReadDouble(ar);
    }
    else
    {
        origin = ReadIntPoint(ar);
    }
    if (v < 35 && m_nTransformAnchor != 10)
    {
        origin = CDoublePoint(0, 0);
    }
    StoreTransformOrigin(origin);
}

void CSymbolObj::LoadEditorState(CArchive& ar, unsigned v)
{
    m_anAspectLocks[0] = v >= 26 ? ReadInt(ar) : 0;
    for (int i = 1; i < 4; ++i)
    {
        m_anAspectLocks[i] = v >= 55 ? ReadInt(ar) : 0;
    }
    SetScriptViewField(&SScriptView::nTopLine, v >= 27 ? int(ReadInt(ar)) : 0);
    SetScriptViewField(&SScriptView::nSelectionStart, v >= 28 ? int(ReadInt(ar)) : 0);
    SetScriptViewField(&SScriptView::nSelectionEnd, v >= 28 ? int(ReadInt(ar)) : 0);
    if (v >= 30)
    {
        ReadInt(ar); // the list's version
        const int32_t nCount = ReadInt(ar);
        if (nCount < 0 || uint64_t(nCount) * 16 > ar.GetRemaining())
        {
            throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad outline region count"));
        }
        m_aOutlineRegions.assign(size_t(nCount), SOutlineRegion());
        for (SOutlineRegion& r : m_aOutlineRegions)
        {
            ReadInt(ar); // the element's version
            r.nStart = ReadInt(ar);
            r.nEnd = ReadInt(ar);
            r.bCollapsed = ReadInt(ar) != 0;
        }
    }
    if (v >= 31)
    {
        const int nStart = ReadInt(ar);
        const int nEnd = ReadInt(ar);
        const int nTopLine = ReadInt(ar);
        SetScriptViewField(&SScriptView::nSavedSelectionStart, nStart);
        SetScriptViewField(&SScriptView::nSavedSelectionEnd, nEnd);
        SetScriptViewField(&SScriptView::nSavedTopLine, nTopLine);
    }
    else
    {
        SetScriptViewField(&SScriptView::nSavedSelectionStart, 0);
        SetScriptViewField(&SScriptView::nSavedSelectionEnd, 0);
        SetScriptViewField(&SScriptView::nSavedTopLine, 0);
    }
}

void CSymbolObj::LoadTransformGroup(CArchive& ar)
{
    // The state of the stage tools' temporary group, saved with the object that owned it. The group
    // is dissolved right after reading, so its record is read into a stand-in and dropped.
    CSymbolObj group;
    group.Serialize(ar);
    ReadByte(ar);
    group.DeleteContents();
}

void CSymbolObj::LoadOriginAndHandles(CArchive& ar, unsigned v)
{
    bool bHasOrigin = v >= 56;
    if (v >= 50 && v <= 55)
    {
        bHasOrigin = IsLeaf();
    }
    else if (v >= 41 && v <= 49)
    {
        bHasOrigin = GetCurrentFileCreatorName() == kBuild20080620 ? IsLeaf() : !HasChildren();
    }
    if (bHasOrigin)
    {
        m_originOffset.x = ReadDouble(ar);
        m_originOffset.y = ReadDouble(ar);
        m_reservedPoint.x = ReadDouble(ar);
        m_reservedPoint.y = ReadDouble(ar);
    }
    if (v >= 42)
    {
        std::vector<QString> aNames;
        ReadStringArray(ar, aNames);
        m_aHandleNames = QStringList(aNames.begin(), aNames.end());
        m_handlePositions.Serialize(ar);
        ReadInt32Array(ar, m_aHandleLimits);
    }
    if (v >= 43)
    {
        ReadInt32Array(ar, m_aHandleCounters);
    }
    if (v == 44)
    {
        std::vector<int32_t> aDropped;
        ReadInt32Array(ar, aDropped);
    }
}

void CSymbolObj::LoadSelectionsAndLayout(CArchive& ar, unsigned v)
{
    m_aSavedEventSelection.clear();
    if (v >= 46)
    {
        const int32_t nCount = ReadInt(ar);
        if (nCount < 0 || uint64_t(nCount) * 4 > ar.GetRemaining())
        {
            throw CArchiveException(CArchiveException::endOfFile,
                                    QStringLiteral("Bad event selection count"));
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            m_aSavedEventSelection.push_back(ReadInt(ar));
        }
    }
    std::array<int, 6> anGuided = ScriptView().anGuidedSelections;
    for (unsigned k = 0; k < 3; ++k)
    {
        if (v >= 47 + k)
        {
            anGuided[k * 2] = ReadInt(ar);
            anGuided[k * 2 + 1] = ReadInt(ar);
        }
    }
    SetScriptViewField(&SScriptView::anGuidedSelections, anGuided);
    if (v >= 51)
    {
        ReadByte(ar);
    }
    if (v >= 52)
    {
        m_bSimplifiedLayout = ReadByte(ar) != 0;
    }
    m_nTransformPanelSetting1 = v >= 57 ? ReadInt(ar) : 0;
    m_nTransformPanelSetting2 = v >= 57 ? ReadInt(ar) : 0;
    if (GetScriptServices().bSimplifiedScripting && !m_bSimplifiedLayout)
    {
        m_bSimplifiedLayout = !HasChildScript(false);
    }
}

void CSymbolObj::ReportProgress(CArchive& ar)
{
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    CFile* pFile = ar.GetFile();
    if (!pDoc || !pDoc->AreVersionWarningsOn() || !pFile || pFile->IsMemoryFile() ||
        !ProgressWindow().IsOpen())
    {
        return;
    }
    const uint32_t nLength = uint32_t(pFile->GetLength());
    const uint32_t nPosition = uint32_t(pFile->GetPosition());
    QString strText = GetInstanceName();
    const QString strCreator = pDoc->GetCreatorBuildName();
    if (!strCreator.isEmpty() && strCreator != GetRunningBuildName())
    {
        strText += QLatin1Char('\n') + strCreator;
    }
    if (!ProgressWindow().Update(strText, nLength ? double(nPosition) / nLength : 0.0))
    {
        throw CUserException();
    }
}
