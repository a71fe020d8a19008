// Another movie document inserted into the open one: the file is read into a hidden movie, its
// library merged into this movie's, and its scenes brought over as new scenes, or as a movie clip or
// group with the scenes' objects (one clip per scene when the movie has several).
#include "MovieInsert.h"

#include <QFileInfo>

#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "document/DocumentOwner.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "document/import/FileImport.h"
#include "document/import/ImportOptions.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/StringIds.h"

namespace
{
IContentConflictResolver* g_pResolver = nullptr;

// The owner of a movie read for an insert: no window, no undo store and no views; the archive only
// needs an application document to bind the movie's objects to.
class CInsertSourceOwner : public CObject, public IDocumentOwner
{
public:
    CInsertSourceOwner()
        : m_pDoc(new CDocObj(this))
    {
    }
    ~CInsertSourceOwner() override
    {
        m_pDoc->SetOwner(nullptr);
        CBrivoObj::DeleteObject(m_pDoc);
        CBrivoObj::FlushPendingDeletes();
    }
    CInsertSourceOwner(const CInsertSourceOwner&) = delete;
    CInsertSourceOwner& operator=(const CInsertSourceOwner&) = delete;

    CDocObj* GetDocObj() override { return m_pDoc; }
    bool HasDocObj(const CDocObj* pDoc) const override { return pDoc == m_pDoc; }
    QString GetTitle() const override { return QFileInfo(m_strPath).completeBaseName(); }
    const QString& GetPath() const { return m_strPath; }
    void SetPath(const QString& str) { m_strPath = str; }
    bool IsModified() const override { return false; }
    void SetModifiedFlag(bool) override {}
    void AnnounceChange(const QString&, bool, bool, const std::vector<int>&, bool, int) override {}
    void DeleteUndoStore() override {}
    void DiscardLastUndoState() override {}
    void SerializeWholeMovieState(CArchive&, bool) override {}
    void BeginEditBatch() override {}
    void EndEditBatch() override {}
    void RefreshPanels() override {}
    void UpdateViews() override {}
    void RefreshViews() override {}
    void InvalidateStage() override {}
    void NoteRestoredObject(const std::vector<int>&) override {}
    void FinishFocusedPanelEdit() override {}
    void InvalidateAllTrees() override {}

private:
    CDocObj* m_pDoc;
    QString m_strPath;
};

// What one movie writes of an object, read into another movie's object: the record of the file,
// written with the source movie and read with the target, so that each side's resources and library
// look-ups are its own movie's.
bool CopyBetweenMovies(CDocObj& from, CBrivoObj& source, CDocObj& to, CBrivoObj& target)
{
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        SetArchiveDocument(ar, &from);
        CCopyingObjectsScope copying(&from);
        source.Serialize(ar);
        ar.Close();
    }
    CMemFile file(stored.Detach());
    CArchive ar(&file, CArchive::load);
    SetArchiveDocument(ar, &to);
    const int nStackBefore = static_cast<int>(LoadingObjectStack().size());
    try
    {
        CCopyingObjectsScope copying(&to);
        target.Serialize(ar);
        return true;
    }
    catch (const CException&)
    {
        DeleteFailedLoadObjects(nStackBefore);
        return false;
    }
}

// A new object of the source's class in the target movie, with the source's record; null when the
// class cannot be made or the record does not read back.
CBrivoObj* CloneIntoMovie(CDocObj& from, CBrivoObj& source, CDocObj& to, CBrivoObj* pParent)
{
    auto* pCopy = DynamicDowncast<CBrivoObj>(source.GetRuntimeClass()->CreateObject());
    if (!pCopy)
    {
        return nullptr;
    }
    pCopy->SetParent(pParent);
    if (!CopyBetweenMovies(from, source, to, *pCopy))
    {
        pCopy->SetParent(nullptr);
        CBrivoObj::DeleteObject(pCopy);
        return nullptr;
    }
    return pCopy;
}

// Items whose names the merge changed in the source movie follow there too, so that the copies of
// its objects link to the names the items have in this movie.
void RenameInSource(CDocObj& source, CBrivoObj* pItem, const QString& strOld, const QString& strNew)
{
    if (strOld == strNew)
    {
        return;
    }
    pItem->SetNameRaw(strNew);
    source.RelinkLibraryInstances(strOld, strNew);
    source.OnLibraryItemRenamed(pItem, strOld, strNew);
}

void ReleaseObject(CBrivoObj* p)
{
    if (p)
    {
        p->SetParent(nullptr);
        CBrivoObj::DeleteObject(p);
    }
}

const QString kMovieSection = QStringLiteral("InsertBZM");

SMovieInsertOptions ReadMovieInsertOptions()
{
    SMovieInsertOptions o;
    ReadProfileFlags(kMovieSection, {{"IncludeBackground", o.bIncludeBackground},
                                     {"ImportAsScene", o.bImportAsScene},
                                     {"ImportAsSprite", o.bImportAsSprite},
                                     {"Masked", o.bMasked}});
    return o;
}

// Whether the last movie insert ended because the user cancelled its options.
bool s_bInsertCancelled = false;

// Show File Information of the options dialog: the file, the stage size, the frame rate and the
// scripts of the movie's scenes.
QString DescribeMovie(const CDocObj& source, const std::vector<CSceneObj*>& aScenes)
{
    const QString kEnd = QStringLiteral("\r\n");
    const CMovieSettings& s = source.GetSettings();
    return FormatResString(IDS_IMPORT_FILENAME, {GetInsertSourcePath(source)}) + kEnd +
           FormatResString(IDS_IMPORT_FRAME_SIZE, {QString::number(qRound(s.m_stageSize.x)),
                                                   QString::number(qRound(s.m_stageSize.y))}) +
           kEnd + FormatResString(IDS_IMPORT_FRAME_RATE, {QString::number(s.m_dFrameRate, 'f', 2)}) + kEnd +
           ScriptSummaries(std::vector<CBrivoObj*>(aScenes.begin(), aScenes.end()));
}

// Shows the options dialog when the program has one: false when cancelled or no scene was chosen.
// The chosen options are stored; the scenes not chosen leave aScenes.
bool ChooseMovieOptions(const CDocObj& source, std::vector<CSceneObj*>& aScenes, bool bToLibrary,
                        SMovieInsertOptions& o)
{
    IImportOptionsChooser* pChooser = GetImportOptionsChooser();
    if (!pChooser)
    {
        return true;
    }
    SAnimationImportOptions a;
    a.nSource = IMPORT_SOURCE_MOVIE;
    a.bToLibrary = bToLibrary;
    a.nItemCount = int(aScenes.size());
    for (const CSceneObj* pScene : aScenes)
    {
        a.aItemNames.append(pScene->GetName());
    }
    a.strSummary = DescribeMovie(source, aScenes);
    a.nImportAs = ImportAsChoice(bToLibrary, o.bImportAsScene, o.bImportAsSprite);
    a.bIncludeBackground = o.bIncludeBackground;
    a.bMasked = o.bMasked;
    if (!pChooser->ChooseAnimationOptions(a) || a.aSelected.empty())
    {
        return false;
    }
    o.bIncludeBackground = a.bIncludeBackground;
    o.bMasked = a.bMasked;
    WriteProfileFlags(kMovieSection, {{"IncludeBackground", o.bIncludeBackground}, {"Masked", o.bMasked}});
    TakeImportAsChoice(kMovieSection, a, o.bImportAsScene, o.bImportAsSprite);
    std::vector<CSceneObj*> aChosen;
    for (int i = 0; i < int(aScenes.size()); ++i)
    {
        if (IsImportItemSelected(a.aSelected, i))
        {
            aChosen.push_back(aScenes[size_t(i)]);
        }
    }
    aScenes = std::move(aChosen);
    return true;
}

// A component authored on a scene lives on in the movie clip that takes the scene's place: its
// definition, its parameters' values and its handles.
void TakeComponent(CSceneObj& scene, CSymbolObj& into)
{
    if (scene.HasComponentDefinition())
    {
        into.EditComponentDefinition() = scene.GetComponentDefinition();
        into.OnComponentDefinitionEdited();
    }
    if (scene.HasComponentValues())
    {
        into.GetComponentScope().Get()->AssignFrom(scene.GetComponentScope().Get());
    }
    for (int i = 0; i < scene.GetHandleCount(); ++i)
    {
        into.AddHandle(scene.GetHandleName(i), scene.GetHandlePoint(i, false), scene.GetHandleCode(i),
                       scene.GetHandleCounter(i));
    }
}

// Moves every child, the script and the component of a copied scene into the symbol, keeping the
// children's order.
void MoveSceneContent(CSceneObj* pScene, CSymbolObj* pInto)
{
    while (pScene->HasChildren())
    {
        CBrivoObj* p = pScene->GetChildren().GetTail();
        pScene->RemoveChildAt(pScene->GetChildren().GetTailPosition());
        p->SetParent(pInto);
        pInto->AddChildHead(p);
    }
    const QString strScript = pScene->GetScriptText();
    if (!strScript.isEmpty())
    {
        pInto->SetScriptText(strScript);
    }
    TakeComponent(*pScene, *pInto);
}

// A wrapper made around a single component gives way to it: the component is what was inserted, so
// that selecting it shows its parameters. A wrapper with a script, effects or a definition of its own
// stays, and so does one whose component animates on its timeline. Answers the object to insert.
CSymbolObj* UnwrapComponent(CSymbolObj* pObject)
{
    if (pObject->GetChildCount() != 1 || pObject->HasComponentDefinition() ||
        !pObject->GetEffectList().GetChildren().IsEmpty() || !pObject->GetScriptText().trimmed().isEmpty())
    {
        return pObject;
    }
    CSymbolObj* pChild = AsSymbol(pObject->GetChildren().GetHead());
    if (!pChild || !pChild->HasComponentDefinition() || !pChild->GetEffectList().GetChildren().IsEmpty())
    {
        return pObject;
    }
    if (pChild->GetName().isEmpty() || pChild->IsGroup())
    {
        pChild->SetNameRaw(pObject->GetName());
    }
    pObject->RemoveChildAt(pObject->GetChildren().GetHeadPosition());
    pChild->SetParent(pObject->GetParent());
    ReleaseObject(pObject);
    return pChild;
}
} // namespace

IContentConflictResolver* SetContentConflictResolver(IContentConflictResolver* p)
{
    IContentConflictResolver* pOld = g_pResolver;
    g_pResolver = p;
    return pOld;
}

QString GetInsertSourcePath(const CDocObj& source)
{
    const auto* pOwner = dynamic_cast<const CInsertSourceOwner*>(source.GetOwner());
    return pOwner ? pOwner->GetPath() : QString();
}

InsertSourceMovie LoadMovieForInsert(const QString& strPath)
{
    auto* pOwner = new CInsertSourceOwner;
    pOwner->SetPath(strPath);
    auto release = [](CDocObj* pDoc)
    {
        if (pDoc)
        {
            delete dynamic_cast<CInsertSourceOwner*>(pDoc->GetOwner());
        }
    };
    CDocObj* pDoc = pOwner->GetDocObj();
    try
    {
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = pOwner;
        pDoc->Reset(false);
        pDoc->Serialize(ar);
    }
    catch (const CException&)
    {
        DeleteFailedLoadObjects(0);
        delete pOwner;
        return {nullptr, release};
    }
    return {pDoc, release};
}

bool CDocObj::MergeLibraryFrom(CDocObj& source)
{
    CContentList* pFrom = source.GetContentList();
    if (!pFrom || !pFrom->HasChildren())
    {
        return true;
    }
    EnsureContentList();
    bool bReplaceAll = false;
    std::vector<CBrivoObj*> aItems;
    for (POSITION pos = pFrom->GetChildren().GetHeadPosition(); pos;)
    {
        aItems.push_back(pFrom->GetChildren().GetNext(pos));
    }
    for (CBrivoObj* pItem : aItems)
    {
        const CRuntimeClass* pClass = pItem->GetRuntimeClass();
        CBrivoObj* pCopy = CloneIntoMovie(source, *pItem, *this, m_pContentList);
        if (!pCopy)
        {
            continue;
        }
        const QString strName = pCopy->GetName();
        CBrivoObj* pExisting = FindLibraryItem(strName, pClass);
        if (!pExisting)
        {
            pExisting = FindLibraryItemByName(strName);
        }
        bool bReplace = false;
        if (pExisting && pExisting->GetRuntimeClass() == pClass && pExisting->IsEqual(pCopy))
        {
            // The same item: the movie's own is used.
            ReleaseObject(pCopy);
            continue;
        }
        if (pExisting && pExisting->GetRuntimeClass() == pClass && bReplaceAll)
        {
            bReplace = true;
        }
        else if (pExisting && g_pResolver)
        {
            SContentConflict conflict;
            conflict.pIncoming = pCopy;
            conflict.pExisting = pExisting;
            conflict.strIncomingName = MakeUniqueLibraryName(strName, pClass);
            conflict.strExistingName = conflict.strIncomingName;
            switch (g_pResolver->Resolve(*this, source, conflict))
            {
            case CONFLICT_REPLACE:
                bReplace = true;
                bReplaceAll = conflict.bApplyToAll;
                break;
            case CONFLICT_RENAME_INCOMING:
                pCopy->SetNameRaw(conflict.strIncomingName);
                break;
            case CONFLICT_RENAME_EXISTING:
            {
                const QString strOld = pExisting->GetName();
                pExisting->SetNameRaw(conflict.strExistingName);
                RelinkLibraryInstances(strOld, conflict.strExistingName);
                OnLibraryItemRenamed(pExisting, strOld, conflict.strExistingName);
                break;
            }
            default:
                ReleaseObject(pCopy);
                return false;
            }
        }
        // Without an answer of the user's, the incoming item takes a free name ("_Copy").
        pCopy->SetParent(nullptr);
        CBrivoObj* pUsed = AddContent(pCopy, pClass, bReplace);
        if (pUsed != pCopy)
        {
            ReleaseObject(pCopy);
        }
        if (pUsed)
        {
            RenameInSource(source, pItem, pItem->GetName(), pUsed->GetName());
        }
    }
    return true;
}

CBrivoObj* CDocObj::InsertMovieFile(const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QStringLiteral(".bzm"));
    auto pSource = LoadMovieForInsert(strFull);
    if (!pSource)
    {
        return nullptr;
    }
    CBrivoObj* pResult = InsertMovie(*pSource, false, false, bToLibrary);
    if (!pResult && s_bInsertCancelled)
    {
        nResult = IDS_INSERT_CANCELLED;
    }
    return pResult;
}

CBrivoObj* CDocObj::InsertMovie(CDocObj& source, bool bNoDialog, bool bNoAnnounce, bool bToLibrary)
{
    s_bInsertCancelled = false;
    std::vector<CSceneObj*> aSourceScenes;
    for (POSITION pos = source.GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* pScene = DynamicDowncast<CSceneObj>(source.GetChildren().GetNext(pos)))
        {
            aSourceScenes.push_back(pScene);
        }
    }
    if (aSourceScenes.empty())
    {
        return nullptr;
    }
    SMovieInsertOptions o = bNoDialog ? SMovieInsertOptions() : ReadMovieInsertOptions();
    s_bInsertCancelled = !bNoDialog && !ChooseMovieOptions(source, aSourceScenes, bToLibrary, o);
    if (s_bInsertCancelled)
    {
        return nullptr;
    }
    if (bToLibrary)
    {
        o.bImportAsScene = false;
        o.bImportAsSprite = true;
    }
    CSymbolObj* pTarget = o.bImportAsScene ? nullptr : GetInsertTarget();
    if (!o.bImportAsScene && !pTarget)
    {
        return nullptr;
    }
    const QString strObjectName = source.GetOwner() ? source.GetOwner()->GetTitle() : QString();
    // The merge below changes the library, so the step is announced for the whole movie before it:
    // Undo then takes the merged items away with the inserted objects.
    if (!bNoAnnounce)
    {
        AnnounceChange(o.bImportAsScene ? LoadResString(IDS_INSERT_BZM_DRAWING)
                                        : QStringLiteral("Insert ") + strObjectName,
                       false, 0);
    }
    if (!MergeLibraryFrom(source))
    {
        return nullptr;
    }
    const CMovieSettings& s = source.GetSettings();
    const int nRight = int(s.m_stageSize.x * 20 + 0.5), nBottom = int(s.m_stageSize.y * 20 + 0.5);
    const CColor background = s.m_clrBackground;
    const QString strSourcePath = GetInsertSourcePath(source);

    // Each scene copied into this movie, detached.
    std::vector<CSceneObj*> aScenes;
    for (CSceneObj* pFrom : aSourceScenes)
    {
        auto* pScene = new CSceneObj(this);
        if (!CopyBetweenMovies(source, *pFrom, *this, *pScene))
        {
            ReleaseObject(pScene);
            continue;
        }
        pScene->SetNameRaw(pFrom->GetName());
        aScenes.push_back(pScene);
    }
    if (aScenes.empty())
    {
        return nullptr;
    }

    if (o.bImportAsScene)
    {
        for (CSceneObj* pScene : aScenes)
        {
            if (o.bIncludeBackground)
            {
                AddBackgroundRectangle(pScene, 0, 0, nRight, nBottom, background, false);
            }
            pScene->SetSourceFile(strSourcePath);
            AddChildTail(pScene);
        }
        SelectOnlyChild(aScenes.back());
        UpdateViews();
        return aScenes.back();
    }

    CSymbolObj* pObject = o.bImportAsSprite ? new CSpriteObj(pTarget, 1) : new CSymbolObj(pTarget);
    pObject->SetName(strObjectName);
    // A movie clip of one scene takes that scene's objects when none of them animates; otherwise each
    // scene becomes a movie clip of its own, which keeps its timeline.
    bool bDirect = o.bImportAsSprite && aScenes.size() == 1;
    if (bDirect)
    {
        for (POSITION pos = aScenes[0]->GetChildren().GetHeadPosition(); pos && bDirect;)
        {
            const CSymbolObj* p = AsSymbol(aScenes[0]->GetChildren().GetNext(pos));
            bDirect = !p || p->GetEffectList().GetChildren().IsEmpty();
        }
    }
    for (CSceneObj* pScene : aScenes)
    {
        if (bDirect)
        {
            MoveSceneContent(pScene, pObject);
        }
        else
        {
            auto* pClip = new CSpriteObj(pObject, 1);
            pClip->SetNameRaw(pScene->GetName());
            MoveSceneContent(pScene, pClip);
            pObject->AddChildHead(pClip);
        }
        ReleaseObject(pScene);
    }
    CBrivoObj::FlushPendingDeletes();
    if (!pObject->HasChildren())
    {
        ReleaseObject(pObject);
        return nullptr;
    }
    CSymbolObj* pInserted =
        o.bImportAsSprite && !o.bIncludeBackground && !o.bMasked ? UnwrapComponent(pObject) : pObject;
    if (pInserted != pObject)
    {
        CBrivoObj::FlushPendingDeletes();
    }
    else
    {
        if (o.bIncludeBackground)
        {
            AddBackgroundRectangle(pObject, 0, 0, nRight, nBottom, background, false);
        }
        if (auto* pSprite = DynamicDowncast<CSpriteObj>(pObject))
        {
            pSprite->SetShowFirstFrameWhenClosing(true);
            pSprite->SetMasked(o.bMasked);
            if (o.bMasked)
            {
                CGraphicObj* pMask =
                    AddBackgroundRectangle(pObject, 0, 0, nRight, nBottom, CColor(0, 0, 0, 0), false);
                pMask->SetName(QStringLiteral("Mask"));
            }
        }
    }
    pInserted->SetSourceFile(strSourcePath);
    pInserted->OnTransformChanged();
    if (bToLibrary)
    {
        return AddNewSymbolToLibrary(pInserted);
    }
    pTarget->InsertObject(pInserted, true);
    return pInserted;
}

bool MakeUniqueInstanceName(CSymbolObj& symbol)
{
    CSymbolObj* pSymbol = &symbol;
    CBrivoObj* pContainer = pSymbol->GetParent();
    if (!pContainer)
    {
        return false;
    }
    const QString strBase = pSymbol->GetName();
    QString strCandidate = strBase;
    const auto isTaken = [&]
    {
        for (POSITION p = pContainer->GetChildren().GetHeadPosition(); p;)
        {
            auto* pOther = dynamic_cast<CSymbolObj*>(pContainer->GetChildren().GetNext(p));
            if (pOther && pOther != pSymbol && pOther->GetName() == strCandidate)
            {
                return true;
            }
        }
        return false;
    };
    for (int n = 1; isTaken(); ++n)
    {
        strCandidate = NumberedCopyName(strBase, n);
    }
    if (strCandidate == strBase)
    {
        return false;
    }
    pSymbol->SetName(strCandidate);
    return true;
}

CSymbolObj* InsertComponentMovie(CDocObj& doc, CDocObj& component, const CDoublePoint* pPosition,
                                 bool bNoAnnounce, bool bQuiet)
{
    const CMovieSettings& mine = doc.GetSettings();
    const CMovieSettings& theirs = component.GetSettings();
    const int nVersion = component.GetSwfVersion(), nOwnVersion = doc.GetSwfVersion();
    const bool bVersion = nVersion > nOwnVersion;
    const bool bSwf6 = theirs.m_nExposeSwf6Properties != 0 && mine.m_nExposeSwf6Properties == 0;
    const bool bPhysics = theirs.m_nPhysicsProperties != 0 && mine.m_nPhysicsProperties == 0;
    QStringList aLines;
    if (bVersion)
    {
        aLines.append(FormatResString(IDS_COMPONENT_NEEDS_SWF_VERSION,
                                      {QString::number(nVersion), QString::number(nOwnVersion)}));
    }
    if (bSwf6)
    {
        aLines.append(LoadResString(IDS_COMPONENT_NEEDS_SWF6_PROPERTIES));
    }
    if (bPhysics)
    {
        aLines.append(LoadResString(IDS_COMPONENT_NEEDS_PHYSICS_PROPERTIES));
    }
    bool bAdjust = false, bAnnounced = false;
    if (!aLines.isEmpty())
    {
        bAdjust = bQuiet;
        if (!bQuiet)
        {
            const QString strQuestion = LoadResString(IDS_COMPONENT_INCOMPATIBLE) + QStringLiteral("\r\n") +
                                        aLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                                        LoadResString(IDS_COMPONENT_UPDATE_SETTINGS);
            bAdjust = BzMessageBox(strQuestion, MB_YESNO | MB_ICONWARNING) == IDYES;
        }
        // Announced quietly too, so that Undo gives the movie's settings back with the insert.
        if (bAdjust && !bNoAnnounce)
        {
            doc.AnnounceChange(LoadResString(IDS_UNDO_ADJUST_COMPONENT_SETTINGS), false, 4);
            bAnnounced = true;
        }
    }
    if (bAdjust)
    {
        if (bVersion)
        {
            doc.SetSwfVersion(nVersion);
        }
        CMovieSettings& s = doc.EditSettings();
        if (bSwf6)
        {
            s.m_nExposeSwf6Properties = 1;
        }
        if (bPhysics)
        {
            s.m_nPhysicsProperties = 1;
        }
    }
    CSymbolObj* pSymbol = AsSymbol(doc.InsertMovie(component, true, bNoAnnounce, false));
    if (!pSymbol)
    {
        return nullptr;
    }
    if (bAnnounced)
    {
        // The settings and the insert are undone together.
        doc.CancelUndoStep();
    }
    if (pSymbol->IsExpanded())
    {
        pSymbol->SetExpanded(false);
    }
    // A second copy of a component beside the first is told apart by its name.
    MakeUniqueInstanceName(*pSymbol);
    if (pPosition)
    {
        pSymbol->SetPosition(CDoublePoint(pPosition->x / 20.0, pPosition->y / 20.0));
    }
    return pSymbol;
}
