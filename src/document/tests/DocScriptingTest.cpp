// The movie's scripting object, and component scripts that change a movie through it.
#include <array>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "DocTestSupport.h"
#include "ProfileScope.h"
#include "ScriptFolders.h"
#include "app/BrivoDocScripting.h"
#include "app/files/FileLocation.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVScope.h"
#include "document/MovieFolders.h"
#include "document/undo/StateList.h"
#include "foundation/LastUsedFolders.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

namespace
{
CKVValue Read(CBrivoObj* pNode, const QString& strName)
{
    return pNode->GetScriptObject().Get()->GetPropertyValue(strName, false);
}

void Write(CBrivoObj* pNode, const QString& strName, const CKVValue& value)
{
    pNode->GetScriptObject().Get()->SetProperty(strName, value, false);
}

// Runs statements with the node as `this`, as its component scripts run.
bool RunScript(CBrivoObj* pNode, const QString& strScript)
{
    CKVScope scope;
    scope.Init(pNode->GetScriptObject(), CKVGlobal::GetInstance());
    bool bOk = false;
    scope.ExecuteScript(strScript, bOk);
    return bOk;
}

struct SMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestSceneNode>(pDoc, N(u"scene"));
    CBrivoObj* pClip = AddNode<CNamedTestNode>(pScene, N(u"clip"));
    SMovie() { CStateList::SetMaxUndoRedoBufferSize(0); }
    ~SMovie() { CStateList::SetMaxUndoRedoBufferSize(0); }
};
} // namespace

TEST(DocScripting, MoviePropertiesReadAndWrite)
{
    SMovie m;
    m.pDoc->SetModified(false);
    struct
    {
        const char16_t* pszName;
        CKVValue write;
        const char* pszReadBack;
        bool bModifies;
    } const kRows[] = {
        {u"backgroundColor", CKVValue(int(0xFF336699u)), "-13408615", true},   // opaque reads negative
        {u"backgroundColor", CKVValue(int(0x80112233u)), "-2146360781", true}, // alpha is kept
        {u"frameRate", CKVValue(300.0), "255", true},                          // the movie's limits hold
        {u"frameRate", CKVValue(0.5), "1", true},
        {u"width", CKVValue(640), "640", true},
        {u"height", CKVValue(u"480"), "480", true},
    };
    for (const auto& row : kRows)
    {
        SCOPED_TRACE(QString::fromUtf16(row.pszName).toStdString());
        m.pDoc->SetModified(false);
        Write(m.pDoc, N(row.pszName), row.write);
        EXPECT_EQ(Read(m.pDoc, N(row.pszName)).ToString().toStdString(), row.pszReadBack);
        EXPECT_EQ(m.pDoc->IsModified(), row.bModifies);
    }
    EXPECT_EQ(m.pDoc->GetSettings().m_stageSize, CDoublePoint(640, 480));
    EXPECT_EQ(m.pDoc->GetSettings().m_clrBackground.GetArgb(), 0x80112233u);

    // Writing the value a property has changes nothing.
    m.pDoc->SetModified(false);
    Write(m.pDoc, N(u"width"), CKVValue(640.0));
    EXPECT_FALSE(m.pDoc->IsModified());
    Write(m.pDoc, N(u"modified"), CKVValue(true));
    EXPECT_TRUE(m.pDoc->IsModified());
    EXPECT_TRUE(Read(m.pDoc, N(u"modified")).ToBoolean());

    // A name the movie does not know is the node's own.
    Write(m.pDoc, N(u"myValue"), CKVValue(7));
    EXPECT_EQ(Read(m.pDoc, N(u"myValue")).ToInteger(), 7);
    // Reading a method name twice gives the same function.
    EXPECT_EQ(Read(m.pDoc, N(u"addNewScene")).GetObjectPointer(),
              Read(m.pDoc, N(u"addNewScene")).GetObjectPointer());
}

TEST(DocScripting, SceneMethodsThroughScripts)
{
    SMovie m;
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.addNewScene('Extra'); _root.addNewScene();")));
    ASSERT_EQ(m.pDoc->GetChildCount(), 3);
    EXPECT_EQ(ChildNames(m.pDoc).at(1), N(u"Extra"));
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.editScene(1); _root.renameScene('Renamed');")));
    EXPECT_EQ(ChildNames(m.pDoc).at(1), N(u"Renamed"));
    EXPECT_EQ(SelectedNamesOf(m.pDoc), QStringList({N(u"Renamed")}));
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.deleteScene(); _root.editScene(99); _root.renameScene();")));
    EXPECT_EQ(m.pDoc->GetChildCount(), 2);
    EXPECT_FALSE(ChildNames(m.pDoc).contains(N(u"Renamed")));
    // A method called on another object does nothing.
    ASSERT_TRUE(RunScript(m.pClip, N(u"var f = _root.addNewScene; this.f = f; this.f('x');")));
    EXPECT_EQ(m.pDoc->GetChildCount(), 2);
}

TEST(DocScripting, ComponentScriptChangesTheMovieInOneUndoStep)
{
    SMovie m;
    m.pClip->EditComponentDefinition().AddParameter(N(u"rate"), N(u"Rate"), QString(), ptNumber, 1, QString(),
                                                    true);
    m.pClip->SetEventScript(ceApplyBefore,
                            N(u"_root.frameRate = parameters.rate;\r\n"
                              u"_root.backgroundColor = 0xFF336699;\r\n"
                              u"if (this.parameterChanged == 'rate') _root.addNewScene('Credits');\r\n"
                              u"this.name = 'speedy';\r\n"));
    const bztest::Bytes before = SaveToBytes(m.app);
    const int nStates = m.app.GetUndoStore()->GetCount();

    // The parameter edit of the authoring page: one recorded change, then the apply.
    m.pDoc->AnnounceMovieChange(N(u"Author component for clip"), false, 0);
    m.pClip->GetComponentScope().Get()->SetProperty(N(u"rate"), CKVValue(12), false);
    m.pClip->ApplyChangedParameters();

    EXPECT_FALSE(m.pClip->HasComponentScriptFailed());
    EXPECT_EQ(m.pDoc->GetFrameRate(), 12);
    EXPECT_EQ(m.pDoc->GetSettings().m_clrBackground.GetArgb(), 0xFF336699u);
    EXPECT_EQ(ChildNames(m.pDoc), QStringList({N(u"scene"), N(u"Credits")}));
    EXPECT_EQ(m.pClip->GetName(), N(u"speedy"));
    EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates + 1);
    EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), N(u"Author component for clip"));

    // Undo gives back the movie as it was (it selects the restored scene, which the comparison of
    // movies leaves aside).
    m.app.Undo();
    CBrivoDoc copy;
    LoadFromBytes(copy, before);
    EXPECT_TRUE(MoviesEqual(copy.GetDocObj(), m.pDoc));
    EXPECT_EQ(m.pDoc->GetFrameRate(), 25);
    EXPECT_EQ(m.pDoc->GetChildCount(), 1);
}

TEST(DocScripting, LibraryItemsByIndexAndByName)
{
    SMovie m;
    CBrivoObj* pLibrary = m.pDoc->GetContentList();
    CBrivoObj* pFirst = AddNode(pLibrary, N(u"logo"));
    CBrivoObj* pSecond = AddNode(pLibrary, N(u"logo"));
    AddNode(pLibrary, QString());
    CKVValue items = Read(pLibrary, N(u"items"));
    ASSERT_TRUE(items.IsArray());
    EXPECT_EQ(items.GetMember(N(u"length"), false).ToInteger(), 3);
    EXPECT_EQ(items.GetMember(N(u"0"), false).GetObjectPointer(), pFirst->GetScriptObject().Get());
    // A later item of the same name wins; an item without a name is left out.
    CKVValue named = Read(pLibrary, N(u"namedItems"));
    EXPECT_EQ(named.GetMember(N(u"logo"), false).GetObjectPointer(), pSecond->GetScriptObject().Get());
    QStringList aNames;
    named.GetObjectPointer()->GetPropertyNames(aNames);
    EXPECT_EQ(aNames, QStringList({N(u"logo")}));
    // The library's names are read-only: a write goes to the node's own store, the items stay.
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.library.items = 5;")));
    EXPECT_TRUE(Read(pLibrary, N(u"items")).IsArray());
}

// The document's own names: title, file, window flags; a movie without a view has no zoom.
TEST(DocScripting, DocumentNamesReadAndWrite)
{
    SMovie m;
    Write(m.pDoc, N(u"name"), CKVValue(N(u"Tour")));
    EXPECT_EQ(m.app.GetTitle(), N(u"Tour"));
    EXPECT_EQ(Read(m.pDoc, N(u"name")).ToString(), N(u"Tour"));
    Write(m.pDoc, N(u"path"), CKVValue(N(u"/movies/tour.bzm")));
    EXPECT_EQ(m.app.GetPathName(), N(u"/movies/tour.bzm"));
    EXPECT_EQ(Read(m.pDoc, N(u"path")).ToString(), N(u"/movies/tour.bzm"));

    EXPECT_TRUE(Read(m.pDoc, N(u"appearInUI")).ToBoolean());
    m.pDoc->SetModified(false);
    Write(m.pDoc, N(u"appearInUI"), CKVValue(false));
    EXPECT_TRUE(m.app.IsHidden());
    EXPECT_TRUE(m.pDoc->IsModified()); // the refresh marks the movie changed
    for (const char16_t* pszFlag : {u"closeToHide", u"unclosable"})
    {
        SCOPED_TRACE(QString::fromUtf16(pszFlag).toStdString());
        EXPECT_FALSE(Read(m.pDoc, N(pszFlag)).ToBoolean());
        Write(m.pDoc, N(pszFlag), CKVValue(true));
        EXPECT_TRUE(Read(m.pDoc, N(pszFlag)).ToBoolean());
    }
    EXPECT_TRUE(m.app.IsUnclosable());
    // Each document has flags of its own.
    CBrivoDoc other;
    EXPECT_FALSE(Read(other.GetDocObj(), N(u"closeToHide")).ToBoolean());
    EXPECT_TRUE(Read(m.pDoc, N(u"zoomFactor")).IsUndefined());
    EXPECT_FALSE(Read(m.pDoc, N(u"playing")).ToBoolean());

    // A movie without a document answers nothing and ignores writes.
    CDocObj loose(nullptr);
    EXPECT_TRUE(Read(&loose, N(u"name")).IsUndefined());
    Write(&loose, N(u"name"), CKVValue(N(u"x")));
    EXPECT_TRUE(Read(&loose, N(u"name")).IsUndefined());
}

TEST(DocScripting, SaveAndSaveCopyAs)
{
    QTemporaryDir dir;
    const QString strCopy = dir.filePath(QStringLiteral("copy.bzm"));
    const QString strOwn = dir.filePath(QStringLiteral("own.bzm"));
    SMovie m;
    m.app.SetPathName(QString());
    m.pDoc->SetModified(true);
    // A movie never saved has no folder of its own: its scripts write only where the user allows.
    QTemporaryDir elsewhere;
    const QString strRefused = elsewhere.filePath(QStringLiteral("refused.bzm"));
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.saveCopyAs('") + strRefused + N(u"');")));
    EXPECT_FALSE(QFileInfo::exists(strRefused));
    const bztest::CAllowedScriptFolder allowed(dir.path());
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.saveCopyAs('") + strCopy + N(u"');")));
    EXPECT_TRUE(QFileInfo::exists(strCopy));
    EXPECT_TRUE(m.app.GetPathName().isEmpty()); // a copy leaves the document's file alone
    EXPECT_TRUE(m.app.IsModified());
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.save('") + strOwn + N(u"', true);")));
    EXPECT_EQ(m.app.GetPathName(), strOwn);
    EXPECT_FALSE(m.app.IsModified());
    // The saved movie opens again.
    CBrivoDoc reopened;
    EXPECT_TRUE(reopened.OpenDocument(strOwn));
}

// Importing through the movie or the library: the result is the last file's object, undefined when the
// last file could not be read.
TEST(DocScripting, ImportMethodsAnswerTheLastObject)
{
    SMovie m;
    ASSERT_TRUE(RunScript(m.pClip, N(u"this.r1 = _root.importImage('/no/such/picture.png');")));
    EXPECT_TRUE(Read(m.pClip, N(u"r1")).IsUndefined());
    m.pDoc->SetModified(false);
    // Merely reading an import method marks the movie changed.
    Read(m.pDoc->GetContentList(), N(u"importText"));
    EXPECT_TRUE(m.pDoc->IsModified());
    m.pDoc->SetModified(false);
    Read(m.pDoc, N(u"previewStop"));
    EXPECT_FALSE(m.pDoc->IsModified());
    // The library's import methods are objects of their own.
    EXPECT_NE(Read(m.pDoc, N(u"importText")).GetObjectPointer(),
              Read(m.pDoc->GetContentList(), N(u"importText")).GetObjectPointer());
}

// Base folders: the movie keeps the export folders (relative to its own folder when inside it), the
// remembered folders stand in for those not set or gone, and a write of baseFolder sets every stored kind.
TEST(DocScripting, BaseFoldersStoredRelativeToTheMovie)
{
    CProfileScope profile;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("movies/out"));
    QDir(home.path()).mkpath(QStringLiteral("elsewhere"));
    const QString strMovies = home.filePath(QStringLiteral("movies"));
    SMovie m;
    m.app.SetPathName(strMovies + N(u"/tour.bzm"));
    EXPECT_EQ(Read(m.pDoc, N(u"baseBZMFolder")).ToString(), strMovies + u'/');

    m.pDoc->SetModified(false);
    Write(m.pDoc, N(u"baseSWFFolder"), CKVValue(strMovies + N(u"/out")));
    EXPECT_EQ(m.pDoc->GetSettings().m_astrBaseFolders[0], N(u"out"));
    EXPECT_EQ(Read(m.pDoc, N(u"baseSWFFolder")).ToString(), strMovies + N(u"/out/"));
    EXPECT_TRUE(m.pDoc->IsModified()); // the folder is saved with the movie

    const QString strElsewhere = home.filePath(QStringLiteral("elsewhere"));
    Write(m.pDoc, N(u"basePublishFolder"), CKVValue(strElsewhere));
    EXPECT_EQ(m.pDoc->GetSettings().m_astrBaseFolders[1], strElsewhere);
    EXPECT_EQ(Read(m.pDoc, N(u"baseHTMLFolder")).ToString(), strElsewhere + u'/');
    EXPECT_EQ(Read(m.pDoc, N(u"basePublishFolder")).ToString(), strElsewhere + u'/');

    // A stored folder that is gone reads as the remembered folder of its kind.
    m.pDoc->EditSettings().m_astrBaseFolders[6] = N(u"gone");
    SetLastUsedFolder(FILE_KIND_PNG, strElsewhere);
    EXPECT_EQ(Read(m.pDoc, N(u"basePNGFolder")).ToString(), strElsewhere + u'/');

    // baseFolder writes the stored kinds only; the movie's own folder stays.
    Write(m.pDoc, N(u"baseFolder"), CKVValue(strElsewhere));
    for (const QString& str : m.pDoc->GetSettings().m_astrBaseFolders)
    {
        EXPECT_EQ(str, strElsewhere);
    }
    EXPECT_EQ(Read(m.pDoc, N(u"baseBZMFolder")).ToString(), strMovies + u'/');

    // The library turns paths into paths relative to the movie and back.
    ASSERT_TRUE(RunScript(
        m.pClip, N(u"this.rel = _root.library.makeRelativeFileSpec('") + strMovies +
                     N(u"/pics/a.png'); this.abs = _root.library.makeAbsoluteFileSpec('pics/a.png');")));
    EXPECT_EQ(Read(m.pClip, N(u"rel")).ToString(), N(u"pics/a.png"));
    EXPECT_EQ(Read(m.pClip, N(u"abs")).ToString(), strMovies + N(u"/pics/a.png"));
}

// The folders and settings a component script writes are one undo step, and undo gives them back.
TEST(DocScripting, SettingsAndFoldersWrittenByAComponentUndoInOneStep)
{
    QTemporaryDir dir;
    SMovie m;
    m.app.SetPathName(dir.filePath(QStringLiteral("tour.bzm")));
    QDir(dir.path()).mkpath(QStringLiteral("gifs"));
    m.pClip->SetEventScript(
        ceApplyBefore, N(u"_root.baseGIFFolder = '") + dir.filePath(QStringLiteral("gifs")) +
                           N(u"';\r\n_root.width = 321;\r\n_root.addFileToFTPList('a.swf', 'www');\r\n"));
    const int nStates = m.app.GetUndoStore()->GetCount();
    m.pDoc->AnnounceMovieChange(N(u"Author component for clip"), false, 0);
    m.pClip->ApplyChangedParameters();
    EXPECT_FALSE(m.pClip->HasComponentScriptFailed());
    EXPECT_EQ(m.pDoc->GetSettings().m_astrBaseFolders[5], N(u"gifs"));
    EXPECT_EQ(m.pDoc->GetSettings().m_stageSize.x, 321);
    ASSERT_EQ(m.pDoc->GetSettings().m_aFtpUploads.size(), 1u);
    EXPECT_EQ(m.pDoc->GetSettings().m_aFtpUploads[0].m_strRootPath, N(u"www"));
    EXPECT_EQ(m.app.GetUndoStore()->GetCount(), nStates + 1);
    m.app.Undo();
    EXPECT_TRUE(m.pDoc->GetSettings().m_astrBaseFolders[5].isEmpty());
    EXPECT_NE(m.pDoc->GetSettings().m_stageSize.x, 321);
    EXPECT_TRUE(m.pDoc->GetSettings().m_aFtpUploads.empty());
}

namespace
{
// Records the commands scripts run and the frame range of the current scene at that moment.
class CRecordingHost : public CBrivoDocScriptHost
{
public:
    CRecordingHost() { m_pOld = SetDocumentScriptHost(this); }
    ~CRecordingHost() override { SetDocumentScriptHost(m_pOld); }
    bool RunCommand(IDocumentOwner& owner, int nId) override
    {
        auto* pScene = DynamicDowncast<CSceneObj>(DocumentOf(owner)->GetDocObj()->GetCurrentSymbol());
        aRuns.push_back({nId, pScene ? pScene->GetFrameSelectionStart() : -9,
                         pScene ? pScene->GetFrameSelectionEnd() : -9});
        return true;
    }
    QStringList ChooseImportFiles(IDocumentOwner&, int nKind) override
    {
        aAskedKinds.push_back(nKind);
        return aChosen;
    }
    std::vector<std::array<int, 3>> aRuns;
    std::vector<int> aAskedKinds;
    QStringList aChosen; // what the user picks in the file dialog

private:
    IDocumentScriptHost* m_pOld = nullptr;
};
} // namespace

TEST(DocScripting, CommandsAndPlayingARange)
{
    CRecordingHost host;
    SMovie m;
    auto* pScene = static_cast<CSceneObj*>(m.pDoc->AddNewScene());
    pScene->SetCurrentFrame(3);
    pScene->SetFrameSelection(-1, -1);
    const int nCount = pScene->GetFrameCount();
    ASSERT_TRUE(
        RunScript(m.pClip, N(u"_root.previewPlayFrames(2, 5); _root.previewPlayFrames(); "
                             u"_root.previewPlayFrames(1); _root.previewPlayFramesFromCurrent(2); "
                             u"_root.previewStop(); _root.close(); _root.exportSWF(); _root.publish();")));
    const std::vector<std::array<int, 3>> aExpected = {{33271, 2, 4},   {33271, -1, -1}, {33271, 1, nCount},
                                                       {33271, 3, 5},   {33277, -1, -1}, {57602, -1, -1},
                                                       {33093, -1, -1}, {33090, -1, -1}};
    EXPECT_EQ(host.aRuns, aExpected);
    // The scene's own range is back after each play.
    EXPECT_EQ(pScene->GetFrameSelectionStart(), -1);
    EXPECT_EQ(pScene->GetFrameSelectionEnd(), -1);
}

TEST(DocScripting, UploadListPublishProfileAndQueuedScripts)
{
    SMovie m;
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.addASCIIFileToFTPListRecursive('site', 'www'); "
                                     u"this.q = _root.enqueueFTPList();")));
    ASSERT_EQ(m.pDoc->GetSettings().m_aFtpUploads.size(), 1u);
    const SFtpUpload& upload = m.pDoc->GetSettings().m_aFtpUploads[0];
    EXPECT_TRUE(upload.m_bRecurse);
    EXPECT_EQ(upload.m_nType, 0);
    EXPECT_FALSE(Read(m.pClip, N(u"q")).ToBoolean()); // no uploader here
    ASSERT_TRUE(RunScript(m.pClip, N(u"_root.clearFTPList();")));
    EXPECT_TRUE(m.pDoc->GetSettings().m_aFtpUploads.empty());

    // A movie that names no profile answers the program's own templates folder.
    EXPECT_EQ(Read(m.pDoc, N(u"currentPublishProfile")).ToString(),
              HTMLTemplateLocation().GetOriginalDefaultFolder());
    m.pDoc->EditSettings().m_strHtmlTemplate = N(u"/t/page.html");
    m.pDoc->EditSettings().m_bHtmlDefaultTemplate = false;
    EXPECT_EQ(Read(m.pDoc, N(u"currentPublishProfile")).ToString(), N(u"/t/page.html"));

    // The queued parameter changes are applied with the flag set while the movie's Apply scripts run,
    // and are gone after.
    m.pDoc->SetEventScript(ceApplyAfter, N(u"this.seen = this.applyingAfterReplaceContent;"));
    m.pDoc->EditSettings().m_aPendingAfterOpenScripts = {N(u"title")};
    EXPECT_EQ(ApplyQueuedParameterChanges(*m.pDoc), 1);
    EXPECT_TRUE(Read(m.pDoc, N(u"seen")).ToBoolean());
    EXPECT_FALSE(Read(m.pDoc, N(u"applyingAfterReplaceContent")).ToBoolean());
    EXPECT_TRUE(m.pDoc->GetSettings().m_aPendingAfterOpenScripts.empty());
}

TEST(DocScripting, ImportWithoutArgumentsAsksWithTheFileDialogOfItsKind)
{
    CRecordingHost host;
    SMovie m;
    QTemporaryDir dir;
    const QString strPicture = dir.filePath(N(u"red.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(strPicture));

    // Cancelled: nothing imported, undefined.
    ASSERT_TRUE(RunScript(m.pClip, N(u"this.none = _root.importImage();")));
    EXPECT_TRUE(Read(m.pClip, N(u"none")).IsUndefined());
    // Chosen: the object made, into the library when the library asks.
    host.aChosen = {strPicture};
    m.pDoc->EnsureContentList();
    const int nItems = int(m.pDoc->GetContentList()->GetChildren().GetCount());
    ASSERT_TRUE(RunScript(m.pClip, N(u"this.item = _root.library.importImage(); "
                                     u"this.sound = _root.importSound();")));
    EXPECT_TRUE(Read(m.pClip, N(u"item")).IsObject());
    EXPECT_EQ(int(m.pDoc->GetContentList()->GetChildren().GetCount()), nItems + 1);
    EXPECT_TRUE(Read(m.pClip, N(u"sound")).IsUndefined()); // a picture is no sound
    EXPECT_EQ(host.aAskedKinds, (std::vector<int>{2, 2, 0}));
}

// The names of the parameters that a replaced movie changed are queued in the movie that replaced it:
// once it is open, its Apply scripts run for each of them (after a first run for none), and the queue
// is gone.
TEST(DocScripting, QueuedParameterChangesApplyOnceWhenTheMovieOpens)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"queued.bzm"));
    {
        CBrivoDoc doc;
        doc.GetDocObj()->SetEventScript(
            ceApplyBefore,
            N(u"this.frameRate = this.frameRate + 1; this.applied = '[' + this.parameterChanged + ']';"));
        doc.GetDocObj()->EditSettings().m_aPendingAfterOpenScripts = {N(u"title"), N(u"colour"), N(u"title")};
        ASSERT_TRUE(doc.SaveDocument(strPath));
    }
    CBrivoDoc doc;
    ASSERT_TRUE(doc.OpenDocument(strPath));
    EXPECT_TRUE(Read(doc.GetDocObj(), N(u"applied")).IsUndefined()); // not while it is read
    doc.ResetAfterClose();
    // Three runs (none, "title", "colour"), the last for "colour".
    EXPECT_EQ(doc.GetDocObj()->GetSettings().m_dFrameRate, 28.0);
    EXPECT_EQ(Read(doc.GetDocObj(), N(u"applied")).ToString(), N(u"[colour]"));
    EXPECT_TRUE(doc.GetDocObj()->GetSettings().m_aPendingAfterOpenScripts.empty());
    EXPECT_TRUE(doc.IsModified()); // the queue is gone from the movie, not yet from its file
}
