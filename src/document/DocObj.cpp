#include "DocObj.h"

#include <algorithm>

#include "DocumentOwner.h"
#include "DocumentServices.h"
#include "MovieSwf.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/CachedOptions.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "images/ImageRegistry.h"
#include "media/StringIds.h"
#include "media/cache/MediaCache.h"
#include "model/ContentList.h"
#include "model/GuideLine.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"

IMPLEMENT_SERIAL(CDocObj, CBrivoObj, VERSIONABLE_SCHEMA | CDocObj::kSchema)

namespace
{
IDocumentClipboard s_silentClipboard;
CServiceSlot<IDocumentClipboard> s_clipboard(&s_silentClipboard);

// The GIF, AVI and PNG export flags, which the profile gives a new movie.
constexpr int CMovieSettings::*kExportFlags[] = {
    &CMovieSettings::m_nGifAllowFrameRateChange, &CMovieSettings::m_nGifTransparency,
    &CMovieSettings::m_nAviAllowFrameRateChange, &CMovieSettings::m_nAviTransparency,
    &CMovieSettings::m_nAviExportAudio,          &CMovieSettings::m_nPngAllowFrameRateChange,
    &CMovieSettings::m_nPngTransparency};

} // namespace

IDocumentClipboard* SetDocumentClipboard(IDocumentClipboard* p)
{
    return s_clipboard.Install(p);
}

IDocumentClipboard& DocumentClipboard()
{
    return *s_clipboard;
}

QString MakeRunningBuildName()
{
    return QStringLiteral("Brivo Zanth (%1)").arg(QStringLiteral(BZ_VERSION));
}

CDocObj* GetDocumentOfArchive(CArchive& ar)
{
    // CDocObj is the one movie document there is.
    return static_cast<CDocObj*>(GetDocObjFromArchive(ar));
}

CMovieDocument* IDocumentOwner::GetMovieDocument()
{
    return GetDocObj();
}

// ---- Life ----

CDocObj::CDocObj()
    : CDocObj(nullptr)
{
}

CDocObj::CDocObj(IDocumentOwner* pOwner)
    : m_pOwner(pOwner)
    , m_pSettings(std::make_unique<CMovieSettings>())
    , m_pSwfState(std::make_unique<SMovieSwfState>())
    , m_pMediaCache(std::make_unique<MediaCache>())
    , m_pImageRegistry(std::make_unique<CImageRegistry>())
{
    m_pExportSettings = new CExportSettingsObj(this);
    m_pContentList = new CContentList(this);
    SetDefaults(true, true);
}

CDocObj::~CDocObj()
{
    if (!AreContentsDeleted())
    {
        DeleteContents();
    }
}

// The movie body writer keeps the writer of the generation under way in the generation state; the
// objects ask the document for it, so both see one value.
CSwf* CDocObj::GetCurrentSwf() const
{
    return m_pSwfState->pCurrentSwfWriter;
}

void CDocObj::SetCurrentSwf(CSwf* pSwf)
{
    m_pSwfState->pCurrentSwfWriter = pSwf;
}

bool CDocObj::IsGenerationCancelled() const
{
    return m_pSwfState->bCancel;
}

// A movie without an application document has no batch.
// The trees of the program rebuild once, when the outermost batch ends.
void CDocObj::BeginEditBatch()
{
    OutlineTrees().BeginUpdateAllTrees();
    if (m_pOwner)
    {
        m_pOwner->BeginEditBatch();
    }
}

void CDocObj::EndEditBatch()
{
    OutlineTrees().EndUpdateAllTrees();
    if (m_pOwner)
    {
        m_pOwner->EndEditBatch();
    }
}

// The archive carries the owner as a CObject; the owner is a CObject and an IDocumentOwner both.
CObject* CDocObj::GetArchiveOwner() const
{
    return dynamic_cast<CObject*>(m_pOwner);
}

void CDocObj::SetDefaults(bool bResetContents, bool bResetLibrary)
{
    m_nUndoLimitHint = 2000;
    CBrivoObj::ResetContents(bResetContents);
    m_bModifiedSinceReset = false;
    if (GetRunningBuildName().isEmpty())
    {
        SetRunningBuildName(MakeRunningBuildName());
    }
    SetCurrentFileCreatorName(GetRunningBuildName());
    m_strBuildName = GetRunningBuildName();
    if (bResetContents)
    {
        m_bDirectEditing = false;
    }
    CMovieSettings& s = *m_pSettings;
    const CMovieSettings previous = s;
    s = CMovieSettings();
    s.SizeExportsToStage();
    if (!bResetContents)
    {
        // The export flags come from the profile only when a movie starts anew (below).
        for (int CMovieSettings::*pFlag : kExportFlags)
        {
            s.*pFlag = previous.*pFlag;
        }
    }
    // No Video for Windows compressors exist here, so the default codec is the uncompressed one.
    s.m_nAviCodec = kFourccUncompressed;
    s.m_strAviCodecName = LoadResString(IDS_UNCOMPRESSED);
    if (!m_pContentList)
    {
        m_pContentList = new CContentList(this);
    }
    else if (bResetLibrary)
    {
        m_pContentList->Reset(bResetContents);
    }
    if (!m_pExportSettings)
    {
        m_pExportSettings = new CExportSettingsObj(this);
    }
    m_pExportSettings->Reset(bResetContents);
    CKVObjectBase* pHtml = m_pExportSettings->GetComponentScope().Get();
    pHtml->ClearChangedNames();
    pHtml->SetRecordChanges(false);
    const struct
    {
        const char16_t* pszName;
        CKVValue value;
    } kHtmlDefaults[] = {{u"play", CKVValue(true)},        {u"loop", CKVValue(true)},
                         {u"menu", CKVValue(true)},        {u"fullsize", CKVValue(false)},
                         {u"devicefont", CKVValue(false)}, {u"base", CKVValue(QString())},
                         {u"quality", CKVValue(u"high")},  {u"scale", CKVValue(u"showall")},
                         {u"wmode", CKVValue(u"window")},  {u"align", CKVValue(u"default")},
                         {u"salign", CKVValue(QString())}, {u"allowscriptaccess", CKVValue(u"samedomain")}};
    for (const auto& param : kHtmlDefaults)
    {
        pHtml->SetProperty(QString::fromUtf16(param.pszName), param.value, false);
    }
    pHtml->ClearChangedNames();
    pHtml->SetRecordChanges(true);
    m_nSelectToolMode =
        Profile::GetInt(QStringLiteral("Movie"), QStringLiteral("SelectToolMode"), m_nSelectToolMode);
    if (bResetContents)
    {
        SetModified(false);
        if (m_pOwner)
        {
            m_pOwner->DeleteUndoStore();
        }
    }
    s.m_nGifAllowFrameRateChange = GetOption(OPT_GIF_ALLOW_CHANGE_FPS);
    s.m_nGifTransparency = GetOption(OPT_GIF_EXPORT_ALPHA);
    s.m_nAviAllowFrameRateChange = GetOption(OPT_AVI_ALLOW_CHANGE_FPS);
    s.m_nAviTransparency = GetOption(OPT_AVI_EXPORT_ALPHA);
    s.m_nAviExportAudio = GetOption(OPT_AVI_EXPORT_AUDIO);
    s.m_nPngAllowFrameRateChange = GetOption(OPT_PNG_ALLOW_CHANGE_FPS);
    s.m_nPngTransparency = GetOption(OPT_PNG_EXPORT_ALPHA);
}

void CDocObj::DeleteContents()
{
    if (AreContentsDeleted())
    {
        return;
    }
    MarkBeingDeleted();
    SetDeletingContents(true);
    // The direct-editing list owns its symbol editor as the movie owns its scenes.
    m_directEditSelection.RemoveAll();
    {
        const CScopedFlag guard(m_bDirectEditing);
        DestroyChildren();
    }
    CBrivoObj::DeleteContents();
    if (m_pContentList)
    {
        m_pContentList->ResetSelectionList();
        m_pContentList->SetParent(nullptr);
        DeleteObject(m_pContentList);
        m_pContentList = nullptr;
    }
    if (m_pExportSettings)
    {
        m_pExportSettings->SetParent(nullptr);
        DeleteObject(m_pExportSettings);
        m_pExportSettings = nullptr;
    }
    DeleteDrawingToolSettings();
    DeleteTextToolSettings();
    DeleteAllGuides();
}

void CDocObj::MarkBeingDeleted()
{
    CBrivoObj::MarkBeingDeleted();
    if (m_pContentList)
    {
        m_pContentList->MarkBeingDeleted();
    }
    if (m_pExportSettings)
    {
        m_pExportSettings->MarkBeingDeleted();
    }
}

void CDocObj::ResetWith(bool bReleaseScriptObjects, bool bSecond)
{
    // A nested record (without the library) leaves the library as it is.
    SetDefaults(bReleaseScriptObjects, bSecond && m_bFullDocumentRecord);
}

void CDocObj::Reset(bool bReleaseScriptObjects)
{
    SetDefaults(bReleaseScriptObjects, true);
}

bool CDocObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pDoc = DynamicDowncast<CDocObj>(pOther);
    return pDoc && CBrivoObj::IsEqual(pOther) && m_pSettings->IsEqualForComparison(*pDoc->m_pSettings) &&
           (m_pExportSettings == pDoc->m_pExportSettings ||
            (m_pExportSettings && m_pExportSettings->IsEqual(pDoc->m_pExportSettings)));
}

// ---- Children lists ----

CObjectList& CDocObj::GetChildren()
{
    return m_bDirectEditing ? m_directEditChildren : CBrivoObj::GetChildren();
}

const CObjectList& CDocObj::GetChildren() const
{
    return m_bDirectEditing ? m_directEditChildren : CBrivoObj::GetChildren();
}

CPosList& CDocObj::GetSelection()
{
    return m_bDirectEditing ? m_directEditSelection : CBrivoObj::GetSelection();
}

const CPosList& CDocObj::GetSelection() const
{
    return m_bDirectEditing ? m_directEditSelection : CBrivoObj::GetSelection();
}

void CDocObj::SetName(const QString& strName)
{
    SetNameRaw(strName.trimmed());
}

bool CDocObj::UsesLibraryItem(const CBrivoObj* pItem)
{
    const bool bSaved = m_bDirectEditing;
    bool bUses = false;
    for (bool bMode : {false, true})
    {
        m_bDirectEditing = bMode;
        bUses = bUses || CBrivoObj::UsesLibraryItem(pItem);
    }
    m_bDirectEditing = bSaved;
    return bUses || (m_pContentList && m_pContentList->UsesLibraryItem(pItem));
}

void CDocObj::DropLibraryItem(const CBrivoObj* pItem, bool bDeleteUsers)
{
    const bool bSaved = m_bDirectEditing;
    for (bool bMode : {false, true})
    {
        m_bDirectEditing = bMode;
        CBrivoObj::DropLibraryItem(pItem, bDeleteUsers);
    }
    m_bDirectEditing = bSaved;
    if (m_pContentList)
    {
        m_pContentList->DropLibraryItem(pItem, bDeleteUsers);
    }
}

// ---- Shared resources ----

template <typename Fn>
bool CDocObj::AnyResourceRoot(Fn&& fn) const
{
    for (const CObjectList* pList : {&CBrivoObj::GetChildren(), &m_directEditChildren})
    {
        for (POSITION pos = pList->GetHeadPosition(); pos;)
        {
            if (fn(*pList->GetNext(pos)))
            {
                return true;
            }
        }
    }
    return m_pContentList && fn(*m_pContentList);
}

template <typename Fn>
void CDocObj::ForEachResourceRoot(Fn&& fn)
{
    AnyResourceRoot(
        [&fn](CBrivoObj& root)
        {
            fn(root);
            return false;
        });
}

bool CDocObj::UsesBitmap(const BitmapHandle& h) const
{
    return h.Get() && AnyResourceRoot([&h](CBrivoObj& root) { return root.UsesBitmap(h); });
}

void CDocObj::DropBitmap(const BitmapHandle& h, bool bDeleteUsers)
{
    ForEachResourceRoot([&](CBrivoObj& root) { root.DropBitmap(h, bDeleteUsers); });
}

bool CDocObj::UsesGradient(const GradientHandle& h) const
{
    return h.Get() && AnyResourceRoot([&h](CBrivoObj& root) { return root.UsesGradient(h); });
}

void CDocObj::DropGradient(const GradientHandle& h, bool bDeleteUsers)
{
    ForEachResourceRoot([&](CBrivoObj& root) { root.DropGradient(h, bDeleteUsers); });
}

bool CDocObj::UsesSolidColor(const SolidColorHandle& h) const
{
    return h.Get() && AnyResourceRoot([&h](CBrivoObj& root) { return root.UsesSolidColor(h); });
}

void CDocObj::DropSolidColor(const SolidColorHandle& h, bool bDeleteUsers)
{
    ForEachResourceRoot([&](CBrivoObj& root) { root.DropSolidColor(h, bDeleteUsers); });
}

bool CDocObj::UsesMedia(const MediaHandle& h) const
{
    return h.Get() && AnyResourceRoot([&h](CBrivoObj& root) { return root.UsesMedia(h); });
}

void CDocObj::DropMedia(const MediaHandle& h, bool bDeleteUsers)
{
    ForEachResourceRoot([&](CBrivoObj& root) { root.DropMedia(h, bDeleteUsers); });
}

bool CDocObj::UsesFontStyle(const FontStyleHandle& h) const
{
    return h.Get() && AnyResourceRoot([&h](CBrivoObj& root) { return root.UsesFontStyle(h); });
}

void CDocObj::DropFontStyle(const FontStyleHandle& h, bool bDeleteUsers)
{
    ForEachResourceRoot([&](CBrivoObj& root) { root.DropFontStyle(h, bDeleteUsers); });
}

// ---- Settings ----

double CDocObj::GetFrameRate() const
{
    return m_pSettings->m_dFrameRate;
}

void CDocObj::SetFrameRate(double dRate)
{
    if (dRate == m_pSettings->m_dFrameRate)
    {
        return;
    }
    m_pSettings->m_dFrameRate = std::clamp(dRate, 1.0, 255.0);
    DropCachedMediaOf(nullptr, -1);
}

int CDocObj::GetSwfVersion() const
{
    // The automatic setting needs the movie's SWF 6 features, which its generation decides.
    return m_pSettings->m_nSwfVersion >= 0 ? m_pSettings->m_nSwfVersion : 4;
}

int CDocObj::SetSwfVersion(int nVersion)
{
    const int nPrevious = GetSwfVersion();
    if (nVersion != nPrevious)
    {
        m_pSettings->m_nSwfVersion = nVersion;
    }
    return nPrevious;
}

void CDocObj::SetGifSize(int nWidth, int nHeight)
{
    m_pSettings->m_nGifWidth = std::min(nWidth, 65535);
    m_pSettings->m_nGifHeight = std::min(nHeight, 65535);
}

void CDocObj::SetGifColorBits(int nBits)
{
    m_pSettings->m_nGifColorBits = std::clamp(nBits, 1, 8);
}

void CDocObj::SetPencilSmoothing(int n)
{
    m_pSettings->m_nPencilSmoothing = std::max(n, 0);
}

void CDocObj::SetSelectToolMode(int nMode)
{
    if (nMode != m_nSelectToolMode)
    {
        m_nSelectToolMode = nMode;
        Profile::WriteInt(QStringLiteral("Movie"), QStringLiteral("SelectToolMode"), nMode);
    }
}

void CDocObj::AddGuide(bool bVertical, double dPosition)
{
    m_aGuides.push_back(new CGuideLine(bVertical, dPosition));
}

void CDocObj::DeleteAllGuides()
{
    for (CGuideLine* p : m_aGuides)
    {
        delete p;
    }
    m_aGuides.clear();
}

// ---- Announcements ----

void CDocObj::SetModified(bool bModified)
{
    if (bModified)
    {
        m_bModifiedSinceReset = true;
    }
    if (m_pOwner)
    {
        m_pOwner->SetModifiedFlag(bModified);
    }
}

bool CDocObj::IsModified() const
{
    return m_pOwner ? m_pOwner->IsModified() : m_bModifiedSinceReset;
}

void CDocObj::AnnounceChangeAt(bool bWholeMovie, const QString& strDescription, const std::vector<int>& aPath,
                               bool bForce, int nKind)
{
    if (m_pOwner)
    {
        m_pOwner->AnnounceChange(strDescription, m_bDirectEditing, bWholeMovie, aPath, bForce, nKind);
    }
}

void CDocObj::AnnounceDocumentChange(bool bWholeMovie, const QString& strDescription, bool bForce, int nKind)
{
    AnnounceChangeAt(bWholeMovie, strDescription, {}, bForce, nKind);
}

void CDocObj::AnnounceMovieChange(const QString& strDescription, bool bForce, int nKind)
{
    AnnounceDocumentChange(true, strDescription, bForce, nKind);
}

void CDocObj::AnnounceChange(const QString& strDescription, bool bForce, int nKind)
{
    // A change announced on the movie root is a whole-movie change.
    AnnounceMovieChange(strDescription, bForce, nKind);
}

void CDocObj::AnnounceObjectChange(bool bWholeMovie, const QString& strDescription, CBrivoObj* pObject,
                                   bool bForce, int nKind)
{
    if (!pObject)
    {
        AnnounceDocumentChange(bWholeMovie, strDescription, bForce, nKind);
        return;
    }
    std::vector<int> aPath;
    CBrivoObj* p = pObject;
    while (p->GetParent() && p->GetParent() != this)
    {
        CBrivoObj* pParent = p->GetParent();
        const int nIndex = pParent->GetChildIndex(pParent->FindChildPosition(p));
        if (nIndex >= 0)
        {
            aPath.push_back(nIndex);
        }
        p = pParent;
    }
    const int nTop = p->GetParent() == this ? GetChildIndex(FindChildPosition(p)) : -1;
    if (nTop < 0)
    {
        AnnounceDocumentChange(bWholeMovie, strDescription, bForce, nKind);
        return;
    }
    aPath.push_back(nTop);
    std::reverse(aPath.begin(), aPath.end());
    AnnounceChangeAt(bWholeMovie, strDescription, aPath, bForce, nKind);
}

// ---- Services ----

SSnapshotContext* CDocObj::GetSnapshotContext() const
{
    return (m_pSnapshotContext && m_pSnapshotContext->m_bActive) ? m_pSnapshotContext : nullptr;
}

CBrivoObj* CDocObj::GetEditedContainer()
{
    return GetOpenTimelineContainer();
}

CBrivoObj* CDocObj::FindLibraryItem(const QString& strName, const CRuntimeClass* pClass)
{
    // Items of one family share names: the class is widened to the family's base below the item.
    const CRuntimeClass* pFamily = pClass;
    while (pFamily && pFamily->m_pBaseClass && pFamily->m_pBaseClass != RUNTIME_CLASS(CBrivoObj) &&
           std::string_view(pFamily->m_pBaseClass->m_lpszClassName) != "CContentObj")
    {
        pFamily = pFamily->m_pBaseClass;
    }
    return m_pContentList ? m_pContentList->FindItem(strName, pFamily) : nullptr;
}

CBrivoObj* CDocObj::FindLibrarySymbol(const QString& strName)
{
    if (!m_pContentList)
    {
        return nullptr;
    }
    for (POSITION p = m_pContentList->GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pItem = m_pContentList->GetChildren().GetNext(p);
        if (pItem->IsSymbol() && pItem->GetName() == strName)
        {
            return pItem;
        }
    }
    return nullptr;
}

void CDocObj::RelinkLibraryInstances(const QString& strOld, const QString& strNew)
{
    const bool bSaved = m_bDirectEditing;
    for (bool bMode : {false, true})
    {
        m_bDirectEditing = bMode;
        CObjectList& children = GetChildren();
        for (POSITION p = children.GetHeadPosition(); p; p = CObjectList::NextOf(p))
        {
            CBrivoObj* pChild = children.GetAt(p);
            CBrivoObj* pReplacement = pChild->RenameLibraryReferences(strOld, strNew);
            if (pReplacement != pChild)
            {
                ReplaceChildAt(p, pReplacement);
            }
        }
    }
    m_bDirectEditing = bSaved;
}

void CDocObj::OnLibraryItemRenamed(CBrivoObj* pItem, const QString& strOld, const QString& strNew)
{
    if (pItem->IsContent() && !pItem->IsSymbol())
    {
        RenameReferences(strOld, strNew);
    }
}

void CDocObj::ReadLegacyResourceTables(CArchive& ar)
{
    // Files of versions 3 to 5 kept their bitmaps and gradients in two tables of objects. Their
    // classes are the images' and gradients', which turn them into library items after the load;
    // until those classes are registered such files stop at the archive's unknown-class error.
    for (int nTable = 0; nTable < 2; ++nTable)
    {
        const uint64_t nCount = ar.ReadCount(2);
        for (uint64_t i = 0; i < nCount; ++i)
        {
            CObject* p = ar.ReadObject(nullptr);
            if (p && !DynamicDowncast<CBrivoObj>(p))
            {
                delete p;
            }
        }
    }
}

void CDocObj::LogOperation(int, const QString&, CBrivoObj*, int, int)
{
}

void CDocObj::ShowEffectSettingsFor(CEffectObj* pEffect)
{
    if (m_pOwner)
    {
        m_pOwner->ShowEffectSettingsFor(pEffect);
    }
}

void CDocObj::CopySelectionToClipboard()
{
    DocumentClipboard().CopySelection(this);
}

void CDocObj::DeleteSelectionCommand()
{
    DocumentClipboard().DeleteSelection(this);
}

void CDocObj::PasteClipboardInto(CBrivoObj* pContainer)
{
    DocumentClipboard().PasteInto(this, pContainer);
}

// ---- Refresh forwarders ----

bool CDocObj::ShouldForward() const
{
    return m_pOwner && !IsSerializing() && !IsDeletingContents() && m_bLiveDocument &&
           m_pOwner->HasDocObj(this);
}

void CDocObj::OnModified()
{
    if (ShouldForward())
    {
        m_pOwner->RefreshViews();
    }
}

void CDocObj::NotifyModified()
{
    SetModified(true);
    OnModified();
}

void CDocObj::InvalidateDocumentView()
{
    if (ShouldForward() && !m_bRedrawSuppressed)
    {
        m_pOwner->InvalidateStage();
    }
}

void CDocObj::UpdateViews()
{
    if (ShouldForward())
    {
        m_pOwner->UpdateViews();
    }
}

void CDocObj::UpdatePanels()
{
    if (ShouldForward())
    {
        m_pOwner->RefreshPanels();
    }
}

void CDocObj::RefreshPanels()
{
    if (ShouldForward())
    {
        m_pOwner->RefreshPanels();
    }
}
