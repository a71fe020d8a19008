#include "BrivoDoc.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <QFile>
#include <QFileInfo>

#include "app/DocumentSaving.h"
#include "app/StoredScripts.h"
#include "document/BackupSettings.h"
#include "document/DocObj.h"
#include "document/DocumentActivityObserver.h"
#include "document/MovieFolders.h"
#include "document/StringIds.h"
#include "document/undo/StateList.h"
#include "foundation/Archive.h"
#include "foundation/CachedOptions.h"
#include "foundation/FileWrite.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringIds.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"

IMPLEMENT_DYNCREATE(CBrivoDoc, CObject)

namespace
{
IDocumentFrame s_silentFrame;
CServiceSlot<IDocumentFrame> s_frame(&s_silentFrame);

QString ReasonOf(const CException& e)
{
    if (const auto* pArchive = dynamic_cast<const CArchiveException*>(&e))
    {
        if (pArchive->m_cause == CArchiveException::tooDeep)
        {
            return FormatResString(IDS_TOO_DEEP, {QString::number(CArchive::nMaxObjectDepth)});
        }
        return LoadResString(pArchive->m_cause == CArchiveException::endOfFile ? IDS_TRUNCATED : IDS_DAMAGED);
    }
    return e.GetErrorMessage().isEmpty() ? LoadResString(IDS_DAMAGED) : e.GetErrorMessage();
}
} // namespace

IDocumentFrame* SetDocumentFrame(IDocumentFrame* p)
{
    return s_frame.Install(p);
}

IDocumentFrame& DocumentFrame()
{
    return *s_frame;
}

// ---- Life ----

CBrivoDoc::CBrivoDoc() = default;

CBrivoDoc::~CBrivoDoc()
{
    DeleteContents();
    CBrivoObj::FlushPendingDeletes();
}

CDocObj* CBrivoDoc::GetDocObj()
{
    if (!m_pDocObj)
    {
        m_pDocObj = new CDocObj(this);
    }
    return m_pDocObj;
}

QString CBrivoDoc::GetTemplatePath() const
{
    return m_pDocObj ? m_pDocObj->GetSourcePath() : QString();
}

void CBrivoDoc::SetTemplatePath(const QString& strPath)
{
    if (m_pDocObj || !strPath.isEmpty())
    {
        GetDocObj()->SetSourceFile(strPath);
    }
}

CDocObj* CBrivoDoc::DetachDocObj()
{
    CDocObj* pDoc = m_pDocObj;
    m_pDocObj = nullptr;
    if (pDoc)
    {
        pDoc->SetOwner(nullptr);
    }
    return pDoc;
}

CDocObj* CBrivoDoc::AttachDocObj(CDocObj* pDoc)
{
    CDocObj* pOld = DetachDocObj();
    m_pDocObj = pDoc;
    if (pDoc)
    {
        pDoc->SetOwner(this);
    }
    return pOld;
}

void CBrivoDoc::DeleteContents()
{
    m_pUndoStore.reset();
    if (CDocObj* pDoc = DetachDocObj())
    {
        CBrivoObj::DeleteObject(pDoc);
    }
}

void CBrivoDoc::SetTitle(const QString& str)
{
    m_strTitle = QFileInfo(str).completeBaseName();
}

void CBrivoDoc::SetModifiedFlag(bool bModified)
{
    if (bModified == m_bModified)
    {
        return;
    }
    m_bModified = bModified;
    DocumentFrame().OnModifiedFlagChanged(this);
    NotifyModifiedChanged(this, bModified);
}

// ---- Files ----

void CBrivoDoc::ReadFile(const QString& strPath)
{
    CFile file(strPath, CFile::modeRead);
    // A movie begins with a zero byte, or, written before that byte was, with its schema byte. Text,
    // pictures and other files begin otherwise: they are no movie, however far they would read as one.
    uint8_t nFirst = 0;
    if (file.Read(&nFirst, 1) == 1 && nFirst > CBrivoObj::kSchema)
    {
        throw CArchiveException(CArchiveException::badSchema);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
}

void CBrivoDoc::Serialize(CArchive& ar)
{
    CDocObj* pDoc = GetDocObj();
    if (ar.IsStoring())
    {
        // The file never records an open in-place edit.
        const bool bDirect = pDoc->IsDirectEditing();
        pDoc->SetDirectEditing(false);
        try
        {
            pDoc->Serialize(ar);
        }
        catch (...)
        {
            pDoc->SetDirectEditing(bDirect);
            throw;
        }
        pDoc->SetDirectEditing(bDirect);
        return;
    }
    pDoc->SetDirectEditing(false);
    InvalidateAllTrees();
    pDoc->Reset(false);
    pDoc->Serialize(ar);
}

bool CBrivoDoc::OpenDocument(const QString& strPath, QString* pstrError)
{
    // The file is read into a document of its own; only a complete movie replaces the open one.
    auto pLoaded = std::make_unique<CBrivoDoc>();
    QString strError;
    // Nothing the file holds runs while it is read; the decision comes once the movie is whole.
    pLoaded->GetDocObj()->SetStoredScriptsAllowed(false);
    // What the reading reports (the change report's caption) names the movie by its file.
    pLoaded->SetTitle(strPath);
    try
    {
        pLoaded->ReadFile(strPath);
    }
    catch (const CScriptException&)
    {
        // A script the reader could not divide into statements.
        strError = LoadResString(IDS_SCRIPT_UNSUPPORTED_FORMATTING);
        BzMessageBox(strError, MB_OK | MB_ICONWARNING);
    }
    catch (const CUserException&)
    {
        strError = QStringLiteral("-"); // the reader has told the user
    }
    catch (const CException& e)
    {
        strError = FormatResString(IDS_CANNOT_READ, {strPath, ReasonOf(e)});
        BzMessageBox(strError, MB_OK | MB_ICONERROR);
    }
    if (!strError.isEmpty())
    {
        DeleteFailedLoadObjects(0);
        pLoaded.reset();
        CBrivoObj::FlushPendingDeletes();
        if (pstrError)
        {
            *pstrError = strError;
        }
        return false;
    }
    CDocObj* pNew = pLoaded->DetachDocObj();
    pLoaded.reset();
    CDocObj* pOld = AttachDocObj(pNew);
    m_pUndoStore.reset();
    if (pOld)
    {
        CBrivoObj::DeleteObject(pOld);
    }
    CBrivoObj::FlushPendingDeletes();
    SetPathName(strPath);
    SetTitle(strPath);
    m_strBackedUpPath.clear();
    if (pNew->GetName() != m_strTitle)
    {
        pNew->SetNameRaw(m_strTitle);
    }
    SetModifiedFlag(false);
    pNew->PurgeMissingFileParameters(QFileInfo(strPath).absoluteFilePath());
    // The scripts that came with the file are code of whoever made it: they run when the user lets
    // them (asked once per file), never unasked.
    pNew->SetStoredScriptsAllowed(MayRunStoredScripts(strPath, *pNew));
    return true;
}

bool CBrivoDoc::SaveDocument(const QString& strPath, QString* pstrError)
{
    QString strReason;
    CMemFile memory;
    // What the symbol editor holds goes back into the movie, so that the file has it.
    if (m_pDocObj && m_pDocObj->IsDirectEditing())
    {
        m_pDocObj->EndDirectEditing(nullptr, nullptr);
    }
    // A read-only movie is kept as it is; the program offers to save it under another name.
    if (GetWriteTarget(strPath) == TARGET_READ_ONLY)
    {
        strReason = LoadResString(IDS_TARGET_READ_ONLY);
    }
    else
    {
        SerializeToMemory(memory, strReason);
    }
    if (strReason.isEmpty() && KeepBackup(strPath, strReason))
    {
        const auto& bytes = memory.GetBytes();
        WriteWholeFile(strPath, QByteArrayView(bytes.data(), qsizetype(bytes.size())), &strReason);
    }
    if (!strReason.isEmpty())
    {
        const QString strError = FormatResString(IDS_CANNOT_SAVE, {strPath, strReason});
        BzMessageBox(strError, MB_OK | MB_ICONERROR);
        if (pstrError)
        {
            *pstrError = strError;
        }
        return false;
    }
    SetPathName(strPath);
    SetTitle(strPath);
    SetModifiedFlag(false);
    if (m_pUndoStore)
    {
        m_pUndoStore->OnSaved();
    }
    // Scripts allowed in the movie stay allowed in the file it was saved as.
    if (m_pDocObj && m_pDocObj->AreStoredScriptsAllowed() && HasStoredScripts(*m_pDocObj))
    {
        RememberStoredScriptAnswer(strPath, true);
    }
    // The file is now this build's.
    if (m_pDocObj)
    {
        m_pDocObj->SetCreatorBuildName(GetRunningBuildName());
    }
    return true;
}

void CBrivoDoc::SerializeToMemory(CMemFile& memory, QString& strReason)
{
    try
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    }
    catch (const CException& e)
    {
        const auto* pArchive = dynamic_cast<const CArchiveException*>(&e);
        strReason =
            pArchive && pArchive->m_cause == CArchiveException::tooDeep ? ReasonOf(e) : e.GetErrorMessage();
    }
}

void CBrivoDoc::WriteChangeLog()
{
    // "Log changes into [AppPath]/log.bzm": the movie as it stood before each recorded change, so that
    // the edits up to a failure can be gone through again. Not while a symbol is edited on its own (the
    // movie is then not whole), and neither the movie's path nor its changed state moves.
    if (!m_pDocObj || m_pDocObj->IsSymbolEditorWithContent())
    {
        return;
    }
    const QString strPath = FolderLocations().GetBaseFolder(1) + QStringLiteral("/log.bzm");
    QString strReason;
    if (!WriteWholeCopy(strPath, strReason))
    {
        BzMessageBox(FormatResString(IDS_CANNOT_SAVE, {strPath, strReason}), MB_OK | MB_ICONERROR);
    }
}

bool CBrivoDoc::WriteWholeCopy(const QString& strPath, QString& strReason)
{
    CMemFile memory;
    SetProgressAllowed(false);
    SerializeToMemory(memory, strReason);
    if (strReason.isEmpty())
    {
        const auto& bytes = memory.GetBytes();
        WriteWholeFile(strPath, QByteArrayView(bytes.data(), qsizetype(bytes.size())), &strReason);
    }
    SetProgressAllowed(true);
    return strReason.isEmpty();
}

bool CBrivoDoc::SaveCopy(const QString& strPath)
{
    // What the symbol editor holds goes back into the movie, so that the copy has it.
    if (m_pDocObj && m_pDocObj->IsDirectEditing())
    {
        m_pDocObj->EndDirectEditing(nullptr, nullptr);
    }
    QString strReason;
    return m_pDocObj && WriteWholeCopy(strPath, strReason);
}

bool NeedsSaving(CBrivoDoc& doc)
{
    return doc.IsModified() ||
           (!doc.GetPathName().isEmpty() && doc.GetDocObj()->GetCreatorBuildName() != GetRunningBuildName());
}

bool CBrivoDoc::KeepBackup(const QString& strPath, QString& strReason)
{
    const QString strBackup = GetBackupPath(strPath);
    // Only a regular file is worth keeping; a backup of the opened state is taken once, at the first save.
    if (strBackup.isEmpty() || GetWriteTarget(strPath) != TARGET_FILE || IsSameFile(strBackup, strPath) ||
        (GetBackupOfOpenedState() && IsSameFile(m_strBackedUpPath, strPath)))
    {
        return true;
    }
    QFile previous(strPath);
    QByteArray bytes;
    if (previous.open(QIODevice::ReadOnly))
    {
        bytes = previous.readAll();
    }
    QString strWhy = previous.errorString();
    // The backup is as private as the movie: a new one gets the movie's permission bits and group.
    if (previous.error() != QFileDevice::NoError ||
        !WriteWholeFile(strBackup, bytes, &strWhy, GetPermissionBits(strPath), GetFileGroup(strPath)))
    {
        strReason = FormatResString(IDS_BACKUP_FAILED, {strBackup, strWhy});
        return false;
    }
    m_strBackedUpPath = strPath;
    return true;
}

void CBrivoDoc::SerializeWholeMovieState(CArchive& ar, bool bFullDocument)
{
    GetDocObj()->SerializeBody(ar, bFullDocument);
}

// ---- Undo ----

void CBrivoDoc::AnnounceChange(const QString& strDescription, bool bDirectEditing, bool bWholeMovie,
                               const std::vector<int>& aPath, bool bForce, int nKind)
{
    m_bChangedInBatch = m_bChangedInBatch || m_nEditBatchNesting > 0;
    NoteChangedPath(bWholeMovie, aPath);
    if (m_nUndoBatchState == 2)
    {
        return;
    }
    if (m_bHoldNextStep)
    {
        m_bHoldNextStep = false;
        GetUndoStore()->Hold(strDescription, bDirectEditing, bWholeMovie, aPath, bForce, nKind);
        return;
    }
    GetUndoStore()->Record(strDescription, bDirectEditing, bWholeMovie, aPath, bForce, nKind);
    if (GetOption(OPT_ALWAYS_SAVE_LOG) != 0)
    {
        WriteChangeLog();
    }
    if (m_nUndoBatchState == 1)
    {
        m_nUndoBatchState = 2;
    }
}

CStateList* CBrivoDoc::GetUndoStore()
{
    if (!m_pUndoStore)
    {
        m_pUndoStore = std::make_unique<CStateList>(this);
    }
    return m_pUndoStore.get();
}

void CBrivoDoc::DeleteUndoStore()
{
    m_pUndoStore.reset();
}

bool CBrivoDoc::CanUndo() const
{
    return m_pUndoStore && m_pUndoStore->CanUndo();
}

bool CBrivoDoc::CanRedo() const
{
    return m_pUndoStore && m_pUndoStore->CanRedo();
}

void CBrivoDoc::Undo()
{
    RunUndoStep(false);
}

void CBrivoDoc::Redo()
{
    RunUndoStep(true);
}

void CBrivoDoc::RunUndoStep(bool bRedo)
{
    if (!m_pDocObj)
    {
        return;
    }
    NotifyBeforeUndoRedo(this);
    {
        CDocUpdateScope batch(m_pDocObj);
        InvalidateAllTrees();
        if (m_pUndoStore)
        {
            bRedo ? m_pUndoStore->Redo() : m_pUndoStore->Undo();
        }
    }
    NotifyAfterUndoRedo(this);
}

void CBrivoDoc::ForgetDirectEditingSteps()
{
    if (m_pUndoStore)
    {
        m_pUndoStore->DropDirectEditingStates();
    }
}

void CBrivoDoc::DiscardLastUndoState()
{
    if (m_pUndoStore)
    {
        m_pUndoStore->DiscardLast();
    }
}

void CBrivoDoc::BeginSingleUndoStep()
{
    if (m_nUndoBatchState == 0)
    {
        m_nUndoBatchState = 1;
    }
}

void CBrivoDoc::EndSingleUndoStep()
{
    m_nUndoBatchState = 0;
}

// ---- Edit batches and refreshes ----

namespace
{
// What is selected, level by level from the movie root: every selected child of a level, then the
// walk goes on into its first selected child; the deepest selection (an effect or event) ends it.
std::vector<const void*> SelectionPath(CBrivoObj* pRoot)
{
    std::vector<const void*> a;
    for (CBrivoObj* p = pRoot; p; p = p->GetFirstSelectedChild())
    {
        std::vector<CBrivoObj*> aSelected;
        p->CollectSelectedChildren(aSelected);
        a.insert(a.end(), aSelected.begin(), aSelected.end());
        a.push_back(nullptr);
    }
    if (pRoot)
    {
        a.push_back(pRoot->GetDeepestSelection(false));
    }
    return a;
}

// What a batch compares at its end: the selection and, last, the timeline being edited. A batch that
// opens or closes a movie clip shows the stage in other coordinates: all of it is drawn again.
std::vector<const void*> BatchMark(CDocObj* pDoc)
{
    std::vector<const void*> a = SelectionPath(pDoc);
    a.push_back(pDoc ? pDoc->GetOpenTimelineContainer() : nullptr);
    return a;
}

// The object at a path of child indices from the movie root; null when the path names none.
CBrivoObj* ObjectAtPath(CBrivoObj* pRoot, const std::vector<int>& aPath)
{
    CBrivoObj* p = pRoot;
    for (int nIndex : aPath)
    {
        const POSITION pos = p && nIndex >= 0 ? p->GetChildren().FindIndex(nIndex) : nullptr;
        if (!pos)
        {
            return nullptr;
        }
        p = p->GetChildren().GetAt(pos);
    }
    return p;
}
} // namespace

void CBrivoDoc::BeginEditBatch()
{
    if (m_nEditBatchNesting++ == 0)
    {
        m_aBatchSelection = BatchMark(m_pDocObj);
        m_bChangedInBatch = false;
        m_bWholeStageDue = false;
        m_aChangedPaths.clear();
    }
}

// A change inside a batch: the area the object covers now is drawn again (the change follows), and
// once more with what it covers at the batch's end. A change of the whole movie, or of an object the
// stage cannot place, draws the whole stage.
void CBrivoDoc::NoteChangedPath(bool bWholeMovie, const std::vector<int>& aPath)
{
    if (m_nEditBatchNesting <= 0 || m_bWholeStageDue)
    {
        return;
    }
    if (bWholeMovie || aPath.empty())
    {
        m_bWholeStageDue = true;
        return;
    }
    if (std::find(m_aChangedPaths.begin(), m_aChangedPaths.end(), aPath) != m_aChangedPaths.end())
    {
        return;
    }
    m_aChangedPaths.push_back(aPath);
    CBrivoObj* pObject = ObjectAtPath(m_pDocObj, aPath);
    m_bWholeStageDue = !pObject || !DocumentFrame().InvalidateStageObject(this, pObject);
}

bool CBrivoDoc::InvalidateChangedObjects()
{
    for (const std::vector<int>& aPath : m_aChangedPaths)
    {
        CBrivoObj* pObject = ObjectAtPath(m_pDocObj, aPath);
        if (!pObject || !DocumentFrame().InvalidateStageObject(this, pObject))
        {
            return false;
        }
    }
    return true;
}

void CBrivoDoc::NoteRestoredObject(const std::vector<int>& aPath)
{
    if (m_nEditBatchNesting <= 0)
    {
        UpdateViews();
        InvalidateStage();
        return;
    }
    m_bChangedInBatch = true;
    NoteChangedPath(false, aPath);
}

void CBrivoDoc::EndEditBatch()
{
    if (m_nEditBatchNesting <= 0 || --m_nEditBatchNesting > 0)
    {
        return;
    }
    const std::vector<const void*> aMark = BatchMark(m_pDocObj);
    if (m_aBatchSelection.empty() || aMark.back() != m_aBatchSelection.back())
    {
        m_bWholeStageDue = true;
        m_bChangedInBatch = true;
    }
    if (m_bRefreshDue)
    {
        m_bRefreshDue = false;
        DocumentFrame().RefreshAllPanels(this);
        DocumentFrame().UpdateAllViews(this);
    }
    else if (m_bChangedInBatch && !m_bWholeStageDue && !m_aChangedPaths.empty() && InvalidateChangedObjects())
    {
        // Only some objects changed: their areas of the stage, before and after, are drawn again, and
        // the panels reload once; a new selection shows its handles.
        DocumentFrame().ReloadPanels(this, aMark != m_aBatchSelection);
    }
    else if (m_bChangedInBatch || aMark != m_aBatchSelection)
    {
        // A change (a handle drag on the stage, typing, a zoom) or a new selection shows in the panels,
        // so that no panel keeps, and later writes back, what it loaded before. A batch that changed
        // nothing reloads nothing.
        DocumentFrame().RefreshAllPanels(this);
    }
    m_bChangedInBatch = false;
    m_bWholeStageDue = false;
    m_aChangedPaths.clear();
    m_aBatchSelection.clear();
}

void CBrivoDoc::RefreshPanels()
{
    if (m_nEditBatchNesting == 0)
    {
        DocumentFrame().RefreshAllPanels(this);
    }
    else
    {
        m_bRefreshDue = true;
    }
}

void CBrivoDoc::UpdateViews()
{
    if (m_nEditBatchNesting == 0)
    {
        DocumentFrame().UpdateAllViews(this);
    }
    else
    {
        m_bRefreshDue = true;
    }
}

// Inside a batch the views wait for its end: it draws the areas of the objects the batch announced
// as changed (the undo states record exactly those, so nothing else changed), or the whole stage.
void CBrivoDoc::RefreshViews()
{
    if (m_nEditBatchNesting > 0)
    {
        m_bChangedInBatch = true;
        return;
    }
    DocumentFrame().RefreshViews(this);
}

void CBrivoDoc::InvalidateStage()
{
    if (m_nEditBatchNesting > 0)
    {
        m_bChangedInBatch = true;
        return;
    }
    DocumentFrame().InvalidateStage(this);
}

void CBrivoDoc::FinishFocusedPanelEdit()
{
    DocumentFrame().FinishFocusedPanelEdit();
}

// The trees hold the objects they show: a restored state replaces them, so every tree rebuilds.
void CBrivoDoc::ShowEffectSettingsFor(CEffectObj* pEffect)
{
    DocumentFrame().ShowEffectPanel(this, pEffect);
}

void CBrivoDoc::InvalidateAllTrees()
{
    OutlineTrees().InvalidateAllTrees();
    DocumentFrame().InvalidateAllTrees();
}
