// The File menu's Import To Stage and Import to Library commands: the document picks the kind and
// the destination, asks for the files and inserts each one.
#include <iterator>

#include <QFileInfo>

#include "BrivoDoc.h"
#include "app/ImportFileChoice.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "document/undo/StateList.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "panels/object/StringIds.h"

namespace
{
struct SImportCommand
{
    int nId;
    int nKind;
    bool bToLibrary;
};

constexpr SImportCommand kImportCommands[] = {
    {33182, IMPORT_SOUND, false},     {33184, IMPORT_VIDEO, false},    {33180, IMPORT_IMAGE, false},
    {33535, IMPORT_ANIMATION, false}, {33537, IMPORT_VECTOR, false},   {33539, IMPORT_TEXT, false},
    {33181, IMPORT_SOUND, true},      {33455, IMPORT_SOUND, true},     {33183, IMPORT_VIDEO, true},
    {33179, IMPORT_IMAGE, true},      {33530, IMPORT_ANIMATION, true}, {33532, IMPORT_VECTOR, true},
    {33534, IMPORT_TEXT, true}};

// The file dialog's title, filter and state id of each import kind, by kind: each kind keeps its own
// folder.
constexpr unsigned kTitles[] = {IDS_IMPORT_TITLE_AUDIO,     IDS_IMPORT_TITLE_VIDEO,  IDS_IMPORT_TITLE_IMAGE,
                                IDS_IMPORT_TITLE_ANIMATION, IDS_IMPORT_TITLE_VECTOR, IDS_IMPORT_TITLE_TEXT};
constexpr unsigned kFilters[] = {IDS_IMPORT_FILTER_AUDIO,  IDS_IMPORT_FILTER_VIDEO,
                                 IDS_IMPORT_FILTER_IMAGE,  IDS_IMPORT_FILTER_ANIMATION,
                                 IDS_IMPORT_FILTER_VECTOR, IDS_IMPORT_FILTER_TEXT};
constexpr int kStateIds[] = {41003, 41002, 41004, 41005, 41006, 41007};
// The title of the box that tells why a file of the kind was not inserted.
constexpr unsigned kFailureTitles[] = {IDS_INSERT_TITLE_SOUND,  IDS_INSERT_TITLE_VIDEO,
                                       IDS_INSERT_TITLE_IMAGE,  IDS_INSERT_TITLE_ANIMATION,
                                       IDS_INSERT_TITLE_VECTOR, IDS_INSERT_TITLE_TEXT};

const SImportCommand* FindImportCommand(int nId)
{
    for (const SImportCommand& c : kImportCommands)
    {
        if (c.nId == nId)
        {
            return &c;
        }
    }
    return nullptr;
}
} // namespace

QStringList ChooseImportFiles(int nKind)
{
    if (nKind < 0 || nKind >= int(std::size(kTitles)))
    {
        return QStringList();
    }
    // No name is proposed, and the folder is the one the kind's prompt kept.
    return DocumentFrame().ChooseFilesToOpen(LoadResString(kTitles[nKind]), LoadResString(kFilters[nKind]),
                                             QString(), true, kStateIds[nKind]);
}

int CBrivoDoc::ImportWithDialog(int nKind, bool bToLibrary)
{
    const QStringList aPaths = ChooseImportFiles(nKind);
    if (aPaths.isEmpty())
    {
        return 0;
    }
    // One step for the whole import, named after the first file: what the inserts announce themselves
    // goes into it. A stage import may add library items too, so the step keeps the whole movie. It
    // is taken now but joins the undo list only with the first change: while an insert still asks
    // or reads, the movie is not marked changed and there is nothing to undo.
    CDocObj* pDoc = GetDocObj();
    CStateList* pStore = GetUndoStore();
    BeginSingleUndoStep();
    m_bHoldNextStep = true;
    pDoc->AnnounceChange(LoadResString(IDS_UNDO_IMPORT) + QFileInfo(aPaths.front()).fileName(), false, 0);
    m_bHoldNextStep = false;
    const int nStepsBefore = pStore->GetCount();
    int nDone = 0;
    for (const QString& strPath : aPaths)
    {
        int nResult = 0;
        if (pDoc->InsertFile(nKind, strPath, bToLibrary, nResult))
        {
            ++nDone;
        }
        else if (!IsSilentInsertResult(nResult))
        {
            BzTitledMessageBox(DescribeInsertFailure(nResult, QFileInfo(strPath).absoluteFilePath()),
                               LoadResString(kFailureTitles[nKind]), MB_OK | MB_ICONWARNING);
        }
    }
    EndSingleUndoStep();
    if (nDone == 0)
    {
        if (!pStore->DropHeld() && pStore->GetCount() > nStepsBefore)
        {
            DiscardLastUndoState();
        }
    }
    else
    {
        pStore->CommitHeld();
    }
    return nDone;
}

bool CBrivoDoc::ImportFile(const QString& strPath)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    const bool bHadScene = pDoc->HasChildren();
    if (!bHadScene)
    {
        pDoc->ResetScenes();
    }
    int nResult = 0;
    if (pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult))
    {
        return true;
    }
    if (!IsSilentInsertResult(nResult))
    {
        BzTitledMessageBox(
            FormatResString(IDS_INSERT_CONTENT_FAILED, {LoadResString(unsigned(nResult)), strPath}),
            LoadResString(IDS_INSERT_CONTENT_TITLE), MB_OK | MB_ICONWARNING);
    }
    if (!bHadScene)
    {
        DeleteContents();
    }
    return false;
}

void CBrivoDoc::HandleImportCommand(int nId, bool bRun, SCommandUi& ui)
{
    const SImportCommand* pCommand = FindImportCommand(nId);
    if (!pCommand)
    {
        return;
    }
    ui.bKnown = true;
    ui.bEnabled = CanEditCurrentContainer();
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    CDocUpdateScope scope(pDoc);
    ImportWithDialog(pCommand->nKind, pCommand->bToLibrary);
    if (pCommand->nKind >= IMPORT_ANIMATION)
    {
        pDoc->RefreshLibraryTree();
    }
}
