// The methods of the movie's scripting object and of its library: scenes, commands, saving, importing,
// playing a range, the upload list and the library's file names.
#include "DocObjScriptMethods.h"

#include "DocObj.h"
#include "DocumentOwner.h"
#include "DocumentScriptHost.h"
#include "MovieFolders.h"
#include "authoring/runtime/KVFileAccess.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVNativeMethodTable.h"
#include "authoring/runtime/KVScope.h"
#include "document/CommandIds.h"
#include "model/BrivoScriptObject.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

namespace
{
using Args = std::vector<CKVValue>;

constexpr int kPlayFramesCommand = 33271;

CDocObj* MovieOfCall(CKVScope* pScope)
{
    CBrivoObj* pNode = pScope ? NodeOfScriptValue(CKVValue(pScope->m_this)) : nullptr;
    return (pNode && pNode->IsDocObj()) ? static_cast<CDocObj*>(pNode) : nullptr;
}

CKVValue MethodAddNewScene(CKVScope* pScope, Args& a)
{
    if (CDocObj* pDoc = MovieOfCall(pScope))
    {
        CBrivoObj* pScene = pDoc->AddNewScene();
        if (pScene && !a.empty())
        {
            pScene->SetName(a[0].ToString());
        }
    }
    return CKVValue();
}

CKVValue MethodEditScene(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    if (!pDoc || a.empty())
    {
        return CKVValue();
    }
    const int nIndex = std::max(a[0].ToInteger(), 0);
    int n = 0;
    for (POSITION pos = pDoc->GetChildren().GetHeadPosition(); pos; ++n)
    {
        CBrivoObj* pChild = pDoc->GetChildren().GetNext(pos);
        if (n == nIndex)
        {
            pDoc->SelectWithModifiers(pChild, false, false, false);
            break;
        }
    }
    return CKVValue();
}

CKVValue MethodDeleteScene(CKVScope* pScope, Args&)
{
    if (CDocObj* pDoc = MovieOfCall(pScope))
    {
        pDoc->DeleteSelectedChildren();
    }
    return CKVValue();
}

CKVValue MethodRenameScene(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    if (pScene && !a.empty())
    {
        pScene->SetName(a[0].ToString());
    }
    return CKVValue();
}

// ---- Commands, saving and importing ----

// A menu command on the movie's document; a movie without one does nothing.
CKVValue RunCommand(CKVScope* pScope, int nId)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    IDocumentOwner* pOwner = pDoc ? pDoc->GetOwner() : nullptr;
    return pOwner ? CKVValue(DocumentScriptHost().RunCommand(*pOwner, nId)) : CKVValue();
}

template <int nId>
CKVValue MethodCommand(CKVScope* pScope, Args&)
{
    return RunCommand(pScope, nId);
}

// save and saveAs make the written file the document's; saveCopyAs leaves the document's file as it is.
// Without a path, save and saveCopyAs run File > Save, saveAs File > Save As.
template <bool bSaveAs, bool bCopy>
CKVValue MethodSave(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    IDocumentOwner* pOwner = pDoc ? pDoc->GetOwner() : nullptr;
    if (!pOwner)
    {
        return CKVValue();
    }
    if (a.empty())
    {
        DocumentScriptHost().RunCommand(*pOwner, bSaveAs ? ID_FILE_SAVE_AS : ID_FILE_SAVE);
        return CKVValue();
    }
    const bool bReplace = a.size() > 1 ? a[1].ToBoolean() : !bCopy;
    // A movie's scripts write files only where its other file functions may.
    if (!MayKVScriptWrite(pScope, a[0].ToString()))
    {
        ReportKVFileRefused(a[0].ToString());
        return CKVValue(false);
    }
    return CKVValue(DocumentScriptHost().Save(*pOwner, a[0].ToString(), bReplace));
}

// The files named go onto the stage, or into the library when the method is the library's; without
// arguments the file dialog of the kind asks for them. The result is the object the last file made
// (undefined when the last one failed, even if others were imported, or when the user chose none).
template <int nKind>
CKVValue MethodImport(CKVScope* pScope, Args& a)
{
    CBrivoObj* pNode = pScope ? NodeOfScriptValue(CKVValue(pScope->m_this)) : nullptr;
    CBrivoObj* pMovie = pNode ? pNode->GetDocObj() : nullptr;
    if (!pMovie || !pMovie->IsDocObj())
    {
        return CKVValue();
    }
    auto* pDoc = static_cast<CDocObj*>(pMovie);
    const bool bToLibrary = pNode != pMovie;
    QStringList aPaths;
    for (const CKVValue& path : a)
    {
        aPaths.append(path.ToString());
    }
    if (a.empty())
    {
        IDocumentOwner* pOwner = pDoc->GetOwner();
        aPaths = pOwner ? DocumentScriptHost().ChooseImportFiles(*pOwner, nKind) : QStringList();
    }
    CBrivoObj* pLast = nullptr;
    for (const QString& strPath : aPaths)
    {
        int nResult = 0;
        pLast = pDoc->InsertFile(nKind, strPath, bToLibrary, nResult);
    }
    return pLast ? ScriptObjectOf(pLast) : CKVValue();
}

constexpr SKVNativeMethod kImportMethods[] = {
    {u"importSound", MethodImport<0>},  {u"importVideo", MethodImport<1>},
    {u"importImage", MethodImport<2>},  {u"importAnimation", MethodImport<3>},
    {u"importVector", MethodImport<4>}, {u"importText", MethodImport<5>},
};

// ---- Playing a range of the open timeline ----

// Plays frames of the open timeline with the range the arguments give, then puts the timeline's own
// range back; a range the arguments leave unchanged plays as it is.
template <bool bFromCurrent>
CKVValue MethodPlayFrames(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    CBrivoObj* pCurrent = pDoc ? pDoc->GetCurrentSymbol() : nullptr;
    auto* pTimeline = DynamicDowncast<CSceneObj>(pCurrent ? pCurrent->FindOpenTimelineContainer() : nullptr);
    if (!pTimeline)
    {
        return CKVValue();
    }
    const int nSavedFirst = pTimeline->GetFrameSelectionStart();
    const int nSavedLast = pTimeline->GetFrameSelectionEnd();
    if (!bFromCurrent && (a.size() == 1 || a.size() == 2))
    {
        const int nFirst = a[0].ToInteger();
        const int nLast = a.size() == 1 ? pTimeline->GetFrameCount() : a[1].ToInteger() - 1;
        pTimeline->SetFrameSelection(nFirst, nLast);
    }
    else if (bFromCurrent && a.size() <= 1)
    {
        const int nCurrent = pTimeline->GetCurrentFrame();
        const int nLast = a.empty() ? pTimeline->GetFrameCount() - 1 : nCurrent + a[0].ToInteger();
        pTimeline->SetFrameSelection(nCurrent, nLast);
    }
    CKVValue result = RunCommand(pScope, kPlayFramesCommand);
    pTimeline->SetFrameSelection(nSavedFirst, nSavedLast);
    return result;
}

// ---- The upload list ----

// Adds a file (and the folder on the server it goes to) to the movie's upload list: as text or binary,
// alone or with what its folder holds.
template <bool bAscii, bool bRecurse>
CKVValue MethodAddToUploads(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    if (!pDoc || a.empty())
    {
        return CKVValue();
    }
    SFtpUpload upload;
    upload.m_strFile = a[0].ToString();
    upload.m_strRootPath = a.size() > 1 ? a[1].ToString() : QString();
    upload.m_bRecurse = bRecurse;
    upload.m_nType = bAscii ? 0 : 1;
    pDoc->EditSettings().m_aFtpUploads.push_back(upload);
    return CKVValue(true);
}

CKVValue MethodClearUploads(CKVScope* pScope, Args&)
{
    if (CDocObj* pDoc = MovieOfCall(pScope))
    {
        pDoc->EditSettings().m_aFtpUploads.clear();
    }
    return CKVValue();
}

// No uploader is installed with the program: the list stays with the movie and the call answers false.
CKVValue MethodEnqueueUploads(CKVScope* pScope, Args&)
{
    return MovieOfCall(pScope) ? CKVValue(false) : CKVValue();
}

// ---- The library's file names ----

template <bool bAbsolute>
CKVValue MethodFileSpec(CKVScope* pScope, Args& a)
{
    CBrivoObj* pNode = pScope ? NodeOfScriptValue(CKVValue(pScope->m_this)) : nullptr;
    CBrivoObj* pMovie = pNode ? pNode->GetDocObj() : nullptr;
    if (!pMovie || !pMovie->IsDocObj() || a.empty())
    {
        return CKVValue();
    }
    const auto* pDoc = static_cast<const CDocObj*>(pMovie);
    const QString strPath = a[0].ToString();
    return CKVValue(bAbsolute ? ResolveFilePath(*pDoc, strPath, 0) : MakeRelativePath(*pDoc, strPath, 0));
}

// Reading these names (and the import names) also marks the movie changed and refreshes its panels.
const SKVNativeMethod kMovieMethods[] = {
    {u"addNewScene", MethodAddNewScene},
    {u"editScene", MethodEditScene},
    {u"deleteScene", MethodDeleteScene},
    {u"renameScene", MethodRenameScene},
    {u"addFileToFTPList", MethodAddToUploads<false, false>},
    {u"addASCIIFileToFTPList", MethodAddToUploads<true, false>},
    {u"addFileToFTPListRecursive", MethodAddToUploads<false, true>},
    {u"addASCIIFileToFTPListRecursive", MethodAddToUploads<true, true>},
    {u"clearFTPList", MethodClearUploads},
    {u"enqueueFTPList", MethodEnqueueUploads},
};

// Saving, closing, testing, previewing and exporting: each method runs the menu command it names.
const SKVNativeMethod kMovieCommandMethods[] = {
    {u"save", MethodSave<false, false>},
    {u"saveAs", MethodSave<true, false>},
    {u"saveCopyAs", MethodSave<false, true>},
    {u"close", MethodCommand<ID_FILE_CLOSE>},
    {u"testInBrowser", MethodCommand<ID_TEST_IN_BROWSER>},
    {u"testInPlayer", MethodCommand<ID_TEST_IN_PLAYER>},
    {u"previewFrame", MethodCommand<33390>},
    {u"previewGotoEnd", MethodCommand<33268>},
    {u"previewPlayMovie", MethodCommand<33272>},
    {u"previewPlayEffect", MethodCommand<33270>},
    {u"previewPlayTimeline", MethodCommand<33273>},
    {u"previewRewind", MethodCommand<33274>},
    {u"previewStepBack", MethodCommand<33275>},
    {u"previewStepForward", MethodCommand<33276>},
    {u"previewStop", MethodCommand<33277>},
    {u"previewPlayFrames", MethodPlayFrames<false>},
    {u"previewPlayFramesFromCurrent", MethodPlayFrames<true>},
    {u"exportAVI", MethodCommand<ID_EXPORT_AVI>},
    {u"exportGIF", MethodCommand<ID_EXPORT_GIF>},
    {u"exportPNG", MethodCommand<ID_EXPORT_PNG>},
    {u"exportSWF", MethodCommand<ID_EXPORT_SWF>},
    {u"exportEXE", MethodCommand<ID_EXPORT_EXE>},
    {u"publish", MethodCommand<ID_EXPORT_HTML>},
};

constexpr SKVNativeMethod kFileSpecMethods[] = {
    {u"makeAbsoluteFileSpec", MethodFileSpec<true>},
    {u"makeRelativeFileSpec", MethodFileSpec<false>},
};
} // namespace

CKVValue ScriptObjectOf(CBrivoObj* pNode)
{
    return CKVValue(pNode ? pNode->GetScriptObject() : KVObjectHandle());
}

bool FindMovieMethod(const QString& strName, CKVValue& value)
{
    static CKVNativeMethodTable s_table(kMovieMethods);
    static CKVNativeMethodTable s_imports(kImportMethods);
    return s_table.Find(strName, value) || s_imports.Find(strName, value);
}

bool FindMovieCommandMethod(const QString& strName, CKVValue& value)
{
    static CKVNativeMethodTable s_table(kMovieCommandMethods);
    return s_table.Find(strName, value);
}

// The library keeps method objects of its own for the import names.
bool FindLibraryMethod(const QString& strName, CKVValue& value)
{
    static CKVNativeMethodTable s_imports(kImportMethods);
    static CKVNativeMethodTable s_table(kFileSpecMethods);
    return s_imports.Find(strName, value) || s_table.Find(strName, value);
}

namespace
{
const CDocObj* s_pApplyingAfterOpen = nullptr;
} // namespace

int ApplyQueuedParameterChanges(CDocObj& doc)
{
    // Held back, they stay queued in the movie for when its scripts are allowed.
    if (!doc.AreStoredScriptsAllowed() || doc.GetSettings().m_aPendingAfterOpenScripts.empty())
    {
        return 0;
    }
    std::vector<QString> aNames;
    aNames.swap(doc.EditSettings().m_aPendingAfterOpenScripts);
    const KVObjectHandle scope = doc.GetComponentScope();
    for (const QString& strName : aNames)
    {
        scope.Get()->RecordChangedName(strName);
    }
    const CDocObj* pOuter = s_pApplyingAfterOpen;
    s_pApplyingAfterOpen = &doc;
    doc.ApplyChangedParameters();
    s_pApplyingAfterOpen = pOuter;
    return int(aNames.size());
}

bool IsApplyingAfterOpenScripts(const CDocObj& doc)
{
    return s_pApplyingAfterOpen == &doc;
}
