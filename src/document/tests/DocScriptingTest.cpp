// The movie's scripting object, and component scripts that change a movie through it.
#include "DocTestSupport.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVScope.h"
#include "document/undo/StateList.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"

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
