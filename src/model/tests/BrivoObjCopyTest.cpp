#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "model/ContentList.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// A movie with library symbols Logo and Badge and a scene with two nodes.
struct SLibraryMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pLogo = AddNode(pDoc->GetContentList(), N(u"Logo"));
    CBrivoObj* pBadge = AddNode(pDoc->GetContentList(), N(u"Badge"));
    CBrivoObj* pScene = AddNode<CTestScene>(pDoc, N(u"scene"));
    CBrivoObj* a = AddNode(pScene, N(u"a"));
    CBrivoObj* b = AddNode(pScene, N(u"b"));
};
} // namespace

TEST(CBrivoObjCopy, CopiesThePersistentStateButNotTheChildrenOrKey)
{
    CTestSymbol source;
    source.SetNameRaw(N(u"source"));
    source.SetEventScript(ceButton3, N(u"b3();"));
    source.EditComponentDefinition().AddParameter(N(u"p"), N(u"P"), N(u"prompt"), ptString, 1, QString(),
                                                  true);
    source.GetComponentScope().Get()->SetProperty(N(u"p"), CKVValue(u"v"), false);
    AddNode(&source, N(u"child"));
    source.SetSourceFolder(N(u"/nowhere/"));
    CTestSymbol copy(source, nullptr);
    EXPECT_EQ(copy.GetName(), N(u"source"));
    EXPECT_EQ(copy.GetEventScript(ceButton3), N(u"b3();"));
    EXPECT_EQ(copy.GetComponentDefinition().m_aParameterPrompts, std::vector<QString>({N(u"prompt")}));
    EXPECT_EQ(copy.GetComponentScope().Get()->GetPropertyValue(N(u"p"), true).ToString(), N(u"v"));
    EXPECT_NE(copy.GetComponentScope().Get(), source.GetComponentScope().Get());
    EXPECT_FALSE(copy.HasChildren());
    EXPECT_NE(copy.GetKey(), source.GetKey());
    EXPECT_EQ(copy.GetSourceFolder(), source.GetSourceFolder());
    copy.CopyFrom(copy); // onto itself: nothing changes
    EXPECT_EQ(copy.GetName(), N(u"source"));
}

// The source file and the parameter a script last changed sit apart from the node until first set:
// a copy keeps them, a new node and a reset one have none, and setting a folder keeps the file.
TEST(CBrivoObjCopy, TheSourceFileAndTheChangedParameterAreCopiedAndReset)
{
    const auto lastValue = [](CBrivoObj& node)
    {
        CKVValue value;
        node.GetProperty(N(u"parameterLastValue"), value, false);
        return value.ToString();
    };
    CTestSymbol fresh;
    EXPECT_TRUE(fresh.GetSourcePath().isEmpty());
    EXPECT_TRUE(fresh.GetParameterChanged().isEmpty());
    EXPECT_TRUE(lastValue(fresh).isEmpty());
    CTestSymbol source;
    source.SetSourceFile(N(u"/nowhere/parts/clip.bzm"));
    source.SetParameterChanged(N(u"rate"), CKVValue(u"slow"));
    CTestSymbol copy(source, nullptr);
    EXPECT_EQ(copy.GetSourcePath(), source.GetSourcePath());
    EXPECT_EQ(copy.GetSourceFileName(), N(u"clip.bzm"));
    EXPECT_EQ(copy.GetParameterChanged(), N(u"rate"));
    EXPECT_EQ(lastValue(copy), N(u"slow"));
    EXPECT_TRUE(copy.IsEqual(&source));
    copy.SetSourceFolder(QString());
    EXPECT_EQ(copy.GetSourceFileName(), N(u"clip.bzm"));
    EXPECT_TRUE(copy.GetSourceFolderRaw().isEmpty());
    EXPECT_FALSE(copy.IsEqual(&source));
    copy.CopyFrom(fresh);
    EXPECT_TRUE(copy.GetSourcePath().isEmpty());
    EXPECT_TRUE(copy.GetParameterChanged().isEmpty());
    source.Reset(true);
    EXPECT_TRUE(source.GetSourcePath().isEmpty());
    EXPECT_TRUE(lastValue(source).isEmpty());
}

TEST(CBrivoObjCopy, EqualityComparesWhatTheRecordMeans)
{
    CTestSymbol a;
    CTestSymbol b;
    a.SetNameRaw(N(u"n"));
    b.SetNameRaw(N(u"n"));
    a.EditComponentDefinition().m_aParameterRowStates = {true};
    a.StoreExpanded(false);
    EXPECT_TRUE(a.IsEqual(&b)); // row states, expanded state and keys do not count
    b.GetComponentScope();      // an empty scope on one side is no component value
    EXPECT_TRUE(a.IsEqual(&b));
    b.SetNameRaw(N(u"N"));
    EXPECT_FALSE(a.IsEqual(&b));
    b.SetNameRaw(N(u"n"));
    CTestScene c;
    c.SetNameRaw(N(u"n"));
    EXPECT_FALSE(a.IsEqual(&c)); // run-time classes differ
    EXPECT_FALSE(a.IsEqual(nullptr));
    AddNode(&a, N(u"x"));
    AddNode(&b, N(u"y"));
    EXPECT_FALSE(a.IsEqual(&b));
    b.GetComponentScope().Get()->SetProperty(N(u"v"), CKVValue(1), false);
    EXPECT_FALSE(a.IsEqual(&b));
}

TEST(CBrivoObjCopy, ResetKeepsTheName)
{
    CTestSymbol node;
    node.SetNameRaw(N(u"kept"));
    node.SetEventScript(ceIdle, N(u"x"));
    AddNode(&node, N(u"child"));
    node.Reset(true);
    EXPECT_EQ(node.GetName(), N(u"kept"));
    EXPECT_FALSE(node.HasChildren());
    EXPECT_TRUE(node.GetEventScript(ceIdle).isEmpty());
    CBrivoObj::FlushPendingDeletes();
}

TEST(CBrivoObjCopy, LibraryLinksResolveAndFollowRenames)
{
    SLibraryMovie m;
    EXPECT_EQ(m.a->SetLibraryItemName(N(u"Logo")), m.a);
    EXPECT_EQ(m.a->GetLibraryItem(), m.pLogo);
    EXPECT_EQ(m.pLogo->GetInstances().GetCount(), 1);
    EXPECT_EQ(m.a->GetLibraryItemLabel(), N(u"Instance of Logo"));
    // An unknown name keeps the previous link name.
    m.a->SetLibraryItemName(N(u"Missing"));
    EXPECT_EQ(m.a->GetLibraryItemName(), N(u"Logo"));
    // Renaming the item renames the link of every instance.
    m.pLogo->SetName(N(u"NewLogo"));
    EXPECT_EQ(m.a->GetLibraryItemName(), N(u"NewLogo"));
    EXPECT_EQ(m.a->GetLibraryItem(), m.pLogo);
    // A node never links to itself or to an ancestor.
    m.pLogo->SetLibraryItemName(N(u"NewLogo"));
    EXPECT_TRUE(m.pLogo->GetLibraryItemName().isEmpty());
}

TEST(CBrivoObjCopy, ChainsOfLinksEndAtTheirFirstPlainItem)
{
    SLibraryMovie m;
    m.pBadge->SetLibraryItemName(N(u"Logo"));
    m.a->SetLibraryItemName(N(u"Badge"));
    EXPECT_EQ(m.a->ResolveLibraryItem(), m.pLogo);
    // A cycle of links answers null instead of looping.
    m.pLogo->SetLibraryItemName(N(u"Badge"));
    EXPECT_EQ(m.a->ResolveLibraryItem(), nullptr);
    m.pLogo->SetExcluded(false);
    EXPECT_FALSE(m.a->IsExcluded());
    m.pBadge->SetLibraryItemName(QString());
    m.pBadge->SetExcluded(true);
    EXPECT_TRUE(m.a->IsExcluded());
}

TEST(CBrivoObjCopy, DeletingAnItemUnlinksItsInstances)
{
    SLibraryMovie m;
    m.a->SetLibraryItemName(N(u"Logo"));
    m.b->SetLibraryItemName(N(u"Logo"));
    EXPECT_TRUE(m.pDoc->UsesLibraryItem(m.pLogo));
    m.pDoc->GetContentList()->DeleteChildAt(m.pDoc->GetContentList()->FindChildPosition(m.pLogo));
    EXPECT_TRUE(m.a->GetLibraryItemName().isEmpty());
    EXPECT_EQ(m.a->GetLibraryItem(), nullptr);
    CBrivoObj::FlushPendingDeletes();
    EXPECT_EQ(m.b->GetLibraryItem(), nullptr);
}

TEST(CBrivoObjCopy, DroppingAnItemUnlinksOrDeletesItsUsers)
{
    for (bool bDelete : {false, true})
    {
        SCOPED_TRACE(bDelete ? "delete users" : "unlink users");
        SLibraryMovie m;
        CBrivoObj* pInner = AddNode(m.b, N(u"inner"));
        m.b->SetLibraryItemName(N(u"Logo"));
        pInner->SetLibraryItemName(N(u"Logo"));
        m.pScene->DropLibraryItem(m.pLogo, bDelete);
        if (bDelete)
        {
            EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"a")}));
        }
        else
        {
            EXPECT_TRUE(m.b->GetLibraryItemName().isEmpty());
            EXPECT_TRUE(pInner->GetLibraryItemName().isEmpty());
        }
        CBrivoObj::FlushPendingDeletes();
    }
}

TEST(CBrivoObjCopy, SourceFoldersAreKeptRelativeToTheStandardFolders)
{
    class CFolders : public IFolderLocations
    {
    public:
        QString GetBaseFolder(int nKind) const override
        {
            return nKind == 20 ? QStringLiteral("/opt/comps") : IFolderLocations::GetBaseFolder(nKind);
        }
    } folders;
    IFolderLocations* pOld = SetFolderLocations(&folders);
    CBrivoObj node;
    node.SetSourceFolder(N(u"/OPT/COMPS/Sub"));
    EXPECT_EQ(node.GetSourceFolderRaw(), N(u"Sub\\"));
    EXPECT_EQ(node.GetSourceFolderKind(), 20);
    EXPECT_EQ(node.GetSourceFolder(), N(u"/opt/comps/Sub/"));
    node.SetSourceFile(N(u"/elsewhere/x/file.bzm"));
    EXPECT_EQ(node.GetSourceFolderKind(), 0);
    EXPECT_EQ(node.GetSourcePath(), N(u"/elsewhere/x/file.bzm"));
    SetFolderLocations(pOld);
}
