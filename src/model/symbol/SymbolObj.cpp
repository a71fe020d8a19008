// The symbol's life: construction, reset, copy, equality, end of life, names and small accessors.
#include "SymbolObj.h"

#include "authoring/runtime/KVObjectBase.h"
#include "foundation/Archive.h"
#include "foundation/CachedOptions.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/ObjectIdSerials.h"
#include "model/StringIds.h"
#include "script/parser/words/ScriptWords.h"

IMPLEMENT_SERIAL(CSymbolObj, CSimpleSymbolObj, VERSIONABLE_SCHEMA | CSymbolObj::kSchema)

uint32_t GetDefaultOutlineColor()
{
    return uint32_t(GetOption(OPT_HIGHLIGHT_COLOR));
}

// ---- Construction ----

namespace
{
// The identity stamps the two event lists took when every symbol made them with itself. A new movie
// saves its media cores' stamps, so they are still passed over, and the same movie made by the same
// steps saves the same bytes as before the lists were made on first use.
constexpr uint64_t kEventListStamps = 2;
} // namespace

CSymbolObj::CSymbolObj()
    : m_effectList(this)
{
    objectidserials::Skip(kEventListStamps);
    ResetOwnContents(true);
}

CSymbolObj::CSymbolObj(CBrivoObj* pParent)
    : CSimpleSymbolObj(pParent)
    , m_effectList(this)
{
    objectidserials::Skip(kEventListStamps);
    ResetOwnContents(true);
}

CSymbolObj::CSymbolObj(const CSymbolObj& source, CBrivoObj* pParent)
    : CSimpleSymbolObj(pParent)
    , m_effectList(this)
{
    objectidserials::Skip(kEventListStamps);
    ResetContents(true);
    CopyFrom(source, true);
}

CSymbolObj::~CSymbolObj()
{
    if (!AreContentsDeleted())
    {
        DeleteContents();
    }
    m_handlesObject.Reset();
    m_aHandleObjects.clear();
}

void CSymbolObj::Reset(bool bReleaseScriptObjects)
{
    ResetContents(bReleaseScriptObjects);
}

void CSymbolObj::ResetContents(bool bReleaseScriptObjects)
{
    ResetLocal(bReleaseScriptObjects);
    ResetOwnContents(bReleaseScriptObjects);
}

const CSymbolObj::SLinkage& CSymbolObj::Linkage() const
{
    static const SLinkage kNone;
    return m_pLinkage ? *m_pLinkage : kNone;
}

const CSymbolObj::SScriptView& CSymbolObj::ScriptView() const
{
    static const SScriptView kNew;
    return m_pScriptView ? *m_pScriptView : kNew;
}

void CSymbolObj::SetScriptErrorState(const QString& strText, int nPosition)
{
    SetScriptViewField(&SScriptView::strErrorText, strText);
    SetScriptViewField(&SScriptView::nErrorPosition, nPosition);
}

void CSymbolObj::ResetOwnContents(bool bReleaseScriptObjects)
{
    m_pDragMatrix.reset();
    m_nExportPass = 0;
    for (int& n : m_anAspectLocks)
    {
        n = 0;
    }
    m_bPlacementMark = m_bTrackAsMenu = m_bMakeHotspot = m_bTargetable = m_bMaskLayer = false;
    SetUsesPhysics(false);
    SetButtonState(0);
    SetScriptText(QString());
    m_nReferenceAnchor = 10;
    m_nTransformAnchor = 10;
    SetReferencePointRaw(CDoublePoint(0, 0));
    StoreTransformOrigin(CDoublePoint(0, 0));
    m_nPreloadMode = 4;
    if (bReleaseScriptObjects)
    {
        m_handlesObject.Reset();
        m_aHandleObjects.clear();
        m_nReferenceAnchor = 10;
        m_nTransformAnchor = 10;
        m_bTrackAsMenu = m_bMakeHotspot = false;
    }
    InvalidateCachedFrame();
    m_bEffectGroupBusy = false;
    m_nEventSpriteId = 0;
    m_nButtonWrapperId = 0;
    m_bEffectSortFlag = false;
    if (const CSymbolObj* pParent = AsSymbol(GetParent()))
    {
        m_nOutlineColor = pParent->m_nOutlineColor;
        m_bOutlinesOnly = pParent->GetOutlinesOnly();
    }
    else
    {
        m_nOutlineColor = GetDefaultOutlineColor();
    }
    if (m_pScriptView)
    {
        SScriptView& view = *m_pScriptView;
        view.nTopLine = view.nSavedTopLine = 0;
        view.nSelectionStart = view.nSelectionEnd = 0;
        view.nSavedSelectionStart = view.nSavedSelectionEnd = 0;
    }
    m_bInsertingStatement = false;
    m_pLinkage.reset();
    ClearDerivedArrays();
    m_nLastChangedHandle = 0;
    m_bHandleChanged = false;
    m_bQuietFlag = false;
    m_bSimplifiedLayout = false;
}

void CSymbolObj::CopyFrom(const CSymbolObj& source, bool bWithScript)
{
    if (&source == this)
    {
        return;
    }
    CSimpleSymbolObj::CopyFrom(source);
    m_bPlacementMark = source.GetPlacementMark();
    m_bTrackAsMenu = source.GetTrackAsMenu();
    m_bMakeHotspot = source.GetMakeHotspot();
    m_bMaskLayer = source.m_bMaskLayer;
    StoreTargetable(source.GetTargetable());
    SetUsesPhysics(source.GetUsesPhysics());
    SetButtonState(source.GetButtonState());
    m_nReferenceAnchor = source.m_nReferenceAnchor;
    m_nTransformAnchor = source.m_nTransformAnchor;
    SetReferencePointRaw(source.m_referencePoint);
    StoreTransformOrigin(source.m_transformOrigin);
    m_nPreloadMode = source.m_nPreloadMode;
    m_handlesObject.Reset();
    m_aHandleObjects.clear();
    SetHideInLayout(source.GetHideInLayout());
    SetLockInLayout(source.GetLockInLayout());
    for (int i = 0; i < 4; ++i)
    {
        m_anAspectLocks[i] = source.m_anAspectLocks[i];
    }
    m_nEventSpriteId = source.m_nEventSpriteId;
    m_nButtonWrapperId = source.m_nButtonWrapperId;
    for (int k = 0; k <= PROT_PASSWORD_COUNT; ++k)
    {
        m_abProtection[k] = source.m_abProtection[k];
    }
    m_bGuidedScriptUsable = source.m_bGuidedScriptUsable;
    SetPasswords(source.Passwords());
    CopyAssetAttributesFrom(source);
    if (bWithScript)
    {
        SetScriptText(const_cast<CSymbolObj&>(source).GetScriptText());
        m_bScriptNeedsCheck = true;
        const SScriptView& from = source.ScriptView();
        SetScriptViewField(&SScriptView::nTopLine, from.nTopLine);
        SetScriptViewField(&SScriptView::nSavedTopLine, from.nSavedTopLine);
        SetScriptSelection(from.nSelectionStart, from.nSelectionEnd);
        SetScriptViewField(&SScriptView::nSavedSelectionStart, from.nSavedSelectionStart);
        SetScriptViewField(&SScriptView::nSavedSelectionEnd, from.nSavedSelectionEnd);
        SetScriptViewField(&SScriptView::anGuidedSelections, from.anGuidedSelections);
    }
    m_aHandleNames = source.m_aHandleNames;
    m_handlePositions.Copy(source.m_handlePositions);
    m_aHandleLimits = source.m_aHandleLimits;
    m_aHandleCounters = source.m_aHandleCounters;
    m_nLastChangedHandle = 0;
    m_bHandleChanged = false;
    m_nTransformPanelSetting1 = source.m_nTransformPanelSetting1;
    m_nTransformPanelSetting2 = source.m_nTransformPanelSetting2;
}

bool CSymbolObj::IsEqual(const CBrivoObj* pOther) const
{
    const CSymbolObj* p = AsSymbol(pOther);
    if (!p)
    {
        return false;
    }
    if (p != this)
    {
        if (!CSimpleSymbolObj::IsEqual(pOther) || GetHideInLayout() != p->GetHideInLayout() ||
            GetLockInLayout() != p->GetLockInLayout())
        {
            return false;
        }
        for (int k = 0; k < PROT_PASSWORD_COUNT; ++k)
        {
            if (m_abProtection[k] != p->m_abProtection[k] || !(Passwords()[k] == p->Passwords()[k]))
            {
                return false;
            }
        }
        for (int i = 0; i < 4; ++i)
        {
            if (m_anAspectLocks[i] != p->m_anAspectLocks[i])
            {
                return false;
            }
        }
        if (m_bGuidedScriptUsable != p->m_bGuidedScriptUsable || m_bPlacementMark != p->m_bPlacementMark ||
            m_bTrackAsMenu != p->m_bTrackAsMenu || m_bMakeHotspot != p->m_bMakeHotspot ||
            m_bTargetable != p->m_bTargetable || m_bUsesPhysics != p->m_bUsesPhysics ||
            m_nButtonState != p->m_nButtonState || m_nPreloadMode != p->m_nPreloadMode ||
            m_nReferenceAnchor != p->m_nReferenceAnchor)
        {
            return false;
        }
        if (m_nReferenceAnchor == 10 && !m_referencePoint.IsNear(p->m_referencePoint, 1e-10))
        {
            return false;
        }
    }
    if (m_aHandleNames != p->m_aHandleNames ||
        m_handlePositions.GetSize() != p->m_handlePositions.GetSize() ||
        m_aHandleLimits != p->m_aHandleLimits || m_aHandleCounters != p->m_aHandleCounters)
    {
        return false;
    }
    for (int i = 0; i < m_handlePositions.GetSize(); ++i)
    {
        if (!m_handlePositions[i].IsNear(p->m_handlePositions[i], 1e-10))
        {
            return false;
        }
    }
    return true;
}

// ---- End of life ----

void CSymbolObj::MarkBeingDeleted()
{
    CSimpleSymbolObj::MarkBeingDeleted();
    m_effectList.MarkBeingDeleted();
    for (CEventList* pList : MadeEventLists())
    {
        if (pList)
        {
            pList->MarkBeingDeleted();
        }
    }
}

void CSymbolObj::DeleteContents()
{
    if (AreContentsDeleted())
    {
        return;
    }
    CSimpleSymbolObj::DeleteContents();
    StageTools().ForgetTransformedSymbol(this);
    if (m_pVideoStandIn)
    {
        CBrivoObj::DeleteObject(m_pVideoStandIn);
        m_pVideoStandIn = nullptr;
    }
    ClearScriptObjects();
    // The member lists end here, while the parent chain still stands: a symbol whose deletion was
    // deferred may outlive its parent, and a list emptied only in its own destructor would ask its
    // owner's freed parent for the movie.
    m_effectList.DeleteContents();
    for (CEventList* pList : MadeEventLists())
    {
        if (pList)
        {
            pList->DeleteContents();
        }
    }
}

void CSymbolObj::OnLoaded()
{
    CSimpleSymbolObj::OnLoaded();
    RestoreEventSelection();
}

void CSymbolObj::OnLoaded2()
{
    if (m_pScriptView)
    {
        SScriptView& view = *m_pScriptView;
        view.nSelectionStart = view.nSavedSelectionStart;
        view.nSelectionEnd = view.nSavedSelectionEnd;
        view.nTopLine = view.nSavedTopLine;
    }
    CSimpleSymbolObj::OnLoaded2();
    RestoreEventSelection();
}

void CSymbolObj::PurgeMissingFileParameters(const QString& strBaseFolder)
{
    CSimpleSymbolObj::PurgeMissingFileParameters(strBaseFolder);
    RestoreEventSelection();
}

void CSymbolObj::OnSelected()
{
    CSimpleSymbolObj::OnSelected();
    RestoreEventSelection();
}

void CSymbolObj::RememberEventSelection()
{
    CBrivoObj* pParent = GetParent();
    if (!pParent || !pParent->IsChildSelected(this) || HasSelection())
    {
        return;
    }
    m_aSavedEventSelection.clear();
    int nIndex = 0;
    const CEventList& events = EventsOrEmpty();
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos; ++nIndex)
    {
        if (events.IsChildSelected(events.GetNextItem(pos)))
        {
            m_aSavedEventSelection.push_back(nIndex);
        }
    }
}

void CSymbolObj::RestoreEventSelection()
{
    CBrivoObj* pParent = GetParent();
    if (!pParent || !pParent->HasSingleSelection() || pParent->GetFirstSelectedChild() != this ||
        HasSelection() || IsScriptConcealed() || m_aSavedEventSelection.empty())
    {
        return;
    }
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && pDoc->IsCopyingObjects())
    {
        return;
    }
    CEventList& events = EventList();
    events.ResetSelectionList();
    size_t nNext = 0;
    int nIndex = 0;
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos && nNext < m_aSavedEventSelection.size();
         ++nIndex)
    {
        const POSITION posEvent = pos;
        CEventObj* pEvent = events.GetNextItem(pos);
        if (nIndex == m_aSavedEventSelection[nNext])
        {
            if (!events.IsChildSelected(pEvent))
            {
                events.GetSelection().AddHead(posEvent);
                events.OnChildSelectedAt(posEvent, true);
            }
            ++nNext;
        }
    }
}

// ---- Types and names ----

bool CSymbolObj::IsGroup() const
{
    return GetRuntimeClass() == RUNTIME_CLASS(CSymbolObj) && !IsButtonState();
}

bool CSymbolObj::IsLeaf() const
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        // The virtual test answers what the class walk of a downcast would, in one call: this runs
        // several times for each enclosing group on every change of a deep chain.
        const CBrivoObj* pChild = GetChildren().GetNext(pos);
        if (pChild->IsSimpleSymbol() && static_cast<const CSimpleSymbolObj*>(pChild)->IsCullable())
        {
            return false;
        }
    }
    return true;
}

bool CSymbolObj::IsInSymbolEditor() const
{
    for (const CBrivoObj* p = GetParent(); p; p = p->GetParent())
    {
        if (p->IsSymbolEditor())
        {
            return true;
        }
    }
    return false;
}

QString CSymbolObj::GetInstanceName() const
{
    const QString strName = GetName();
    return strName.isEmpty() ? GetLibraryItemLabel() : strName;
}

QString CSymbolObj::GetDisplayName() const
{
    if (IsButtonState())
    {
        return LoadResString(IDS_BUTTON) + QStringLiteral(" State");
    }
    return LoadResString(IDS_GROUP);
}

QString CSymbolObj::GetTypeName() const
{
    return IsButtonState() ? QStringLiteral("button state") : QStringLiteral("group");
}

int CSymbolObj::GetImageIndex() const
{
    if (IsButtonState())
    {
        return 9;
    }
    return IsGroup() ? 8 : 3;
}

int CSymbolObj::GetStateIconIndex() const
{
    if (IsButtonState())
    {
        return 531;
    }
    return IsGroup() ? 584 : 0;
}

void CSymbolObj::SetName(const QString& strNameIn)
{
    QString strName = strNameIn;
    if (IsInSymbolEditor() || IsLibraryItem() || IsNamedInstance(nullptr, true))
    {
        strName = MakeValidVariableNameOrEmpty(strName);
    }
    const QString strOld = GetName();
    if (strName == strOld)
    {
        return;
    }
    CSimpleSymbolObj::SetName(strName);
    CMovieDocument* pDoc = GetDocObj();
    if (CanBeLibraryItem() && !strOld.isEmpty() && !HasLibraryItemName() && pDoc)
    {
        pDoc->PropagateReferenceAnchor(this, m_nReferenceAnchor, m_referencePoint, true);
    }
    if (IsKnownPropertyName(GetName()) && !IsSerializing() && !(pDoc && pDoc->IsCopyingObjects()))
    {
        BzSwitchableMessageBox(IDS_RESERVED_NAME_TITLE,
                               FormatResString(IDS_RESERVED_NAME_WARNING, {GetName()}),
                               MB_OK | MB_ICONWARNING);
    }
}

void CSymbolObj::SetTargetable(bool b)
{
    if (b == m_bTargetable)
    {
        return;
    }
    m_bTargetable = b;
    if (!b)
    {
        return;
    }
    SetName(GetPathName());
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && !GetName().isEmpty() && !HasLibraryItemName())
    {
        pDoc->PropagateReferenceAnchor(this, m_nReferenceAnchor, m_referencePoint, true);
    }
}

QString CSymbolObj::GetLoadLabelName() const
{
    return QStringLiteral("_load") + GetInstanceName();
}

void CSymbolObj::RestoreLibraryLinks(const QStringList& aNames, int& nIndex)
{
    if (nIndex < aNames.size())
    {
        const QString& strName = aNames[nIndex];
        if (!strName.isEmpty())
        {
            CBrivoObj::SetLibraryItemName(strName);
        }
    }
    ++nIndex;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            p->RestoreLibraryLinks(aNames, nIndex);
        }
    }
}

// ---- Library tests ----

bool CSymbolObj::CanBecomeLibraryItem()
{
    if (ArePropertiesReadonlyAny() || HasLibraryItemName() || IsScene())
    {
        return false;
    }
    CMovieDocument* pDoc = GetDocObj();
    return pDoc && (!pDoc->IsSymbolEditorWithContent() || !IsInSymbolEditor());
}

bool CSymbolObj::CanUnlinkFromLibrary()
{
    return HasLibraryItemName() && !IsScene();
}

bool CSymbolObj::CanEditLibraryItem()
{
    return HasLibraryItemName() && !ArePropertiesReadonlyAny() && !IsScene();
}

bool CSymbolObj::CanSwapLibraryItem()
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc || ArePropertiesReadonlyAny() || pDoc->GetActiveTimelineContainer() == this ||
        !pDoc->GetContentList())
    {
        return false;
    }
    int nFound = 0;
    for (POSITION pos = pDoc->GetContentList()->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pDoc->GetContentList()->GetChildren().GetNext(pos));
        if (p && !p->ArePropertiesReadonlyAny() && !p->IsScene() && ++nFound == 2)
        {
            return CanUnlinkFromLibrary();
        }
    }
    return false;
}

bool CSymbolObj::IsMasterReady()
{
    CSimpleSymbolObj* pMaster = GetLibraryMaster();
    CSymbolObj* pSymbol = AsSymbol(pMaster);
    return pSymbol ? pSymbol->IsMasterReady() : true;
}

CSimpleSymbolObj* CSymbolObj::GetLibraryMaster()
{
    return m_pMasterOverride;
}

bool CSymbolObj::IsNamedInstance(CSwf*, bool bRequireName)
{
    return NeedsInstance(0) && (!bRequireName || !GetName().isEmpty());
}

// ---- Invalidation ----

void CSymbolObj::Invalidate()
{
    if (IsBeingDeleted() || IsDeletingContents())
    {
        return;
    }
    InvalidateAll();
}

void CSymbolObj::InvalidateAll()
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc || pDoc->IsBeingDeleted() || pDoc->IsRedrawSuppressed())
    {
        return;
    }
    CBrivoObj* pScene = FindSceneAncestor();
    if (!pScene || pDoc->GetFirstSelectedChild() == pScene)
    {
        pDoc->InvalidateView();
    }
}

void CSymbolObj::InvalidateMediaCache()
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    BumpRevision();
    pDoc->DropCachedMediaOf(this, 0);
    BumpContainerRevision();
    pDoc->DropCachedMediaOf(this, 1);
}

void CSymbolObj::OnMediaChanged(const MediaHandle&)
{
    InvalidateMediaCache();
}

void CSymbolObj::NotifyMovieWriter(CSwf* pSwf)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            p->NotifyMovieWriter(pSwf);
        }
    }
}

void CSymbolObj::ClearExportPass()
{
    m_nExportPass = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            p->ClearExportPass();
        }
    }
}

bool CSymbolObj::HasDrawableContent()
{
    if (CSimpleSymbolObj::HasDrawableContent())
    {
        return true;
    }
    // A group that holds a named movie clip must be placed, or the clip and its scripts never play.
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p != this && p->NeedsInstance(0))
        {
            return true;
        }
    }
    return false;
}

int CSymbolObj::CountDrawableChildren()
{
    int n = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->HasDrawableContent())
        {
            ++n;
        }
    }
    return n;
}

// ---- Copies through memory archives ----

CSymbolObj* CSymbolObj::CloneByArchive()
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return nullptr;
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SetArchiveDocument(ar, pDoc);
        ar.WriteObject(this);
        ar.Close();
    }
    CMemFile copy(file.Detach());
    CArchive ar(&copy, CArchive::load);
    SetArchiveDocument(ar, pDoc);
    const int nStackBefore = static_cast<int>(LoadingObjectStack().size());
    try
    {
        return ar.ReadObjectOf<CSymbolObj>();
    }
    catch (...)
    {
        DeleteFailedLoadObjects(nStackBefore);
        throw;
    }
}
