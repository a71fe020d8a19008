#include <functional>
#include <vector>

#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "model/CompressibleBytes.h"
#include "model/ContentList.h"

using bztest::Bytes;

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

Bytes Write(const std::function<void(CArchive&)>& fn, CBrivoDoc* pOwner = nullptr)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = pOwner;
    fn(ar);
    ar.Close();
    return file.GetBytes();
}

Bytes Store(CBrivoObj& node, CBrivoDoc* pOwner = nullptr)
{
    return Write([&node](CArchive& ar) { node.Serialize(ar); }, pOwner);
}

void Load(CBrivoObj& node, const Bytes& bytes, CBrivoDoc* pOwner = nullptr)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pOwner;
    node.Serialize(ar);
}

// The parts of an older node record, written in the order of version v.
struct SOldRecord
{
    using Writer = std::function<void(CArchive&)>;
    SOldRecord(unsigned nVersion, Writer scripts, Writer tables, Writer location = nullptr)
        : v(nVersion)
        , fnScripts(std::move(scripts))
        , fnTables(std::move(tables))
        , fnLocation(std::move(location))
    {
    }
    unsigned v;
    Writer fnScripts;  // after the selection
    Writer fnTables;   // after the scripts
    Writer fnLocation; // the location flags and source fields
    Writer fnValues = [](CArchive& ar) { ar << int32_t(0); };
};

Bytes OldRecord(const SOldRecord& r)
{
    return Write(
        [&r](CArchive& ar)
        {
            ar << uint8_t(r.v) << N(u"old") << QString();
            if (r.v >= 14)
            {
                ar << uint8_t(0); // identity flags: a file, no stamp
            }
            else if (r.v >= 10)
            {
                ar << int32_t(2) << int32_t(0) << uint32_t(7) << uint32_t(0) << int32_t(0); // identity stamp
            }
            if (r.fnLocation)
            {
                r.fnLocation(ar);
            }
            else if (r.v >= 5)
            {
                ar << uint32_t(1);
            }
            ar.WriteCount(0); // children
            ar << int32_t(0); // selection
            if (r.fnScripts)
            {
                r.fnScripts(ar);
            }
            if (r.fnTables)
            {
                r.fnTables(ar);
            }
            if (r.v >= 9)
            {
                r.fnValues(ar);
            }
            if (r.v >= 21)
            {
                ar << uint64_t(99);
            }
        });
}

void WriteScriptBlocks(CArchive& ar, const std::vector<QString>& aScripts)
{
    for (const QString& str : aScripts)
    {
        StoreCompressibleBytes(ar, ScriptToBlockBytes(str), true, 8);
    }
}

// The parameter, constant and wizard-file tables of a record of version v, all empty.
void WriteEmptyTables(CArchive& ar, unsigned v)
{
    int nArrays = (v < 13 ? 1 : 0) + 2 + (v >= 19 ? 1 : 0) + (v >= 20 ? 1 : 0);
    if (v >= 8)
    {
        nArrays += (v >= 18 ? 1 : 0) + 2 + (v >= 12 ? 1 : 0) + 1 + (v >= 28 ? 1 : 0);
        nArrays += v >= 28 ? 5 : (v >= 26 ? 4 : (v >= 23 ? 3 : 0));
        nArrays += v >= 24 ? (v >= 28 ? 3 : 2) : 0;
    }
    for (int i = 0; i < nArrays; ++i)
    {
        ar.WriteCount(0);
    }
    if (v >= 24)
    {
        ar << QString();
    }
}
} // namespace

TEST(CBrivoObjRecord, EmptyNodeLayout)
{
    CBrivoObj node;
    const Bytes bytes = Store(node);
    Bytes expected = bztest::Hex("1C FF FE FF 00 FF FE FF 00 00 01 00 00 00 00 00 00 00 00 00 0E 00 00 00");
    for (int i = 0; i < 14; ++i)
    {
        const Bytes block = bztest::Hex("00 00 00");
        expected.insert(expected.end(), block.begin(), block.end());
    }
    for (int i = 0; i < 18; ++i)
    {
        expected.push_back(0);
        expected.push_back(0);
    }
    const Bytes tail = bztest::Hex("FF FE FF 00 00 00 00 00");
    expected.insert(expected.end(), tail.begin(), tail.end());
    // The node's key stays out of a file: it is not read back from one.
    ASSERT_NE(node.GetKey(), 0u);
    expected.insert(expected.end(), 8, 0);
    EXPECT_TRUE(bztest::BytesEqual(expected, bytes));
}

TEST(CBrivoObjRecord, ScriptsOfThreeCharactersAreCompressed)
{
    struct SCase
    {
        QString script;
        uint8_t nFlag;
    } cases[] = {{N(u"ab"), 0}, {N(u"abc"), 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script.toStdString());
        const Bytes bytes =
            Write([&c](CArchive& ar) { StoreCompressibleBytes(ar, ScriptToBlockBytes(c.script), true, 8); });
        EXPECT_EQ(bytes.front(), c.nFlag);
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(BlockBytesToScript(LoadCompressibleBytes(ar)), c.script);
    }
}

// Blocks read one after another on one thread share one inflate stream: a damaged block in between
// is refused and leaves the stream fit for the next one.
TEST(CBrivoObjRecord, CompressedBlocksReadInTurnAfterADamagedOne)
{
    const QString good = N(u"this._x = parameters.x * 2; // a script long enough to compress");
    const Bytes block =
        Write([&good](CArchive& ar) { StoreCompressibleBytes(ar, ScriptToBlockBytes(good), true, 8); });
    ASSERT_EQ(block.front(), 1);
    // Flag (1 byte), stated length (4), then the stream's length and bytes.
    struct SCase
    {
        const char* name;
        int nLengthDelta;   // added to the stated length
        size_t nStreamByte; // a byte of the stream to damage, counted from the end; 0 none
        bool bOk;
    } cases[] = {{"good", 0, 0, true},
                 {"stated length one short", -1, 0, false},
                 {"good after a short one", 0, 0, true},
                 {"stated length one long", 1, 0, false},
                 {"damaged check sum", 0, 2, false},
                 {"good at the end", 0, 0, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = block;
        bytes[1] = static_cast<uint8_t>(bytes[1] + c.nLengthDelta);
        if (c.nStreamByte > 0)
        {
            bytes[bytes.size() - c.nStreamByte] ^= 0x40;
        }
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        if (c.bOk)
        {
            EXPECT_EQ(BlockBytesToScript(LoadCompressibleBytes(ar)), good);
        }
        else
        {
            EXPECT_THROW(LoadCompressibleBytes(ar), CArchiveException);
        }
    }
    DeleteFailedLoadObjects(0);
    CBrivoObj::FlushPendingDeletes();
}

TEST(CBrivoObjRecord, RichNodeRoundTrip)
{
    CTestSymbol source;
    source.SetNameRaw(N(u"rich"));
    AddNode(&source, N(u"first"));
    CBrivoObj* pSecond = AddNode<CTestScene>(&source, N(u"second"));
    AddNode(pSecond, N(u"inner"));
    source.SelectOnlyChild(pSecond);
    source.SetEventScript(ceUpdate, N(u"update();"));
    source.SetEventScript(ceIdle, N(u"i"));
    source.EditComponentDefinition().AddParameter(N(u"p"), N(u"P"), N(u"?"), ptNumber, 4, N(u"this._x"),
                                                  false);
    source.EditComponentDefinition().m_aConstantNames = {N(u"C")};
    source.EditComponentDefinition().m_aConstantTypes = {ptInt};
    source.EditComponentDefinition().m_aConstantValues = {N(u"1")};
    source.EditComponentDefinition().m_aConstantExported = {false};
    source.EditComponentDefinition().m_aConstantComments = {N(u"note")};
    source.GetComponentScope().Get()->SetProperty(N(u"p"), CKVValue(2.5), false);
    source.StoreExpanded(false);
    const Bytes bytes = Store(source);
    CTestSymbol loaded;
    Load(loaded, bytes);
    EXPECT_TRUE(loaded.IsEqual(&source));
    EXPECT_EQ(ChildNames(&loaded), QStringList({N(u"first"), N(u"second")}));
    EXPECT_EQ(SelectedNames(&loaded), QStringList({N(u"second")}));
    EXPECT_EQ(loaded.GetChildren().GetTail()->GetRuntimeClass(), RUNTIME_CLASS(CTestScene));
    EXPECT_EQ(loaded.GetChildren().GetTail()->GetParent(), &loaded);
    EXPECT_EQ(loaded.GetExpandedFlag(), 0);
    EXPECT_NE(loaded.GetKey(), source.GetKey()); // a file's key is not taken over
    // Stored again, the loaded tree gives the same bytes: nothing of the process's history gets in.
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(loaded)));
    EXPECT_EQ(loaded.GetEventScript(ceIdle), N(u"i"));
    CBrivoObj::FlushPendingDeletes();
}

// The library link is stored by name: read into another node, copied or read over with a record of
// none, a node links to what the record says, and the item counts its instances.
TEST(CBrivoObjRecord, TheLibraryLinkIsStoredCopiedAndReadOver)
{
    CBrivoDoc app;
    CBrivoObj* pLogo = AddNode(app.GetDocObj()->GetContentList(), N(u"Logo"));
    CBrivoObj* pScene = AddNode<CTestScene>(app.GetDocObj(), N(u"scene"));
    std::vector<CBrivoObj*> nodes;
    for (const char16_t* psz : {u"linked", u"read", u"copy"})
    {
        nodes.push_back(AddNode(pScene, N(psz)));
    }
    CBrivoObj* pLinked = nodes[0];
    CBrivoObj* pRead = nodes[1];
    CBrivoObj* pCopy = nodes[2];
    EXPECT_TRUE(pRead->GetLibraryItemName().isEmpty());
    EXPECT_EQ(pRead->GetLibraryItem(), nullptr);
    EXPECT_TRUE(pLogo->GetInstances().IsEmpty());
    pLinked->SetLibraryItemName(N(u"Logo"));
    const Bytes linked = Store(*pLinked);
    const Bytes plain = Store(*pRead);
    EXPECT_FALSE(bztest::BytesEqual(linked, plain));
    Load(*pRead, linked);
    pCopy->CopyFrom(*pLinked);
    for (CBrivoObj* p : {pLinked, pRead, pCopy})
    {
        EXPECT_EQ(p->GetLibraryItemName(), N(u"Logo"));
        EXPECT_EQ(p->GetLibraryItem(), pLogo);
        EXPECT_TRUE(p->IsEqual(pLinked));
    }
    EXPECT_EQ(pLogo->GetInstances().GetCount(), 3);
    EXPECT_TRUE(bztest::BytesEqual(linked, Store(*pRead)));
    Load(*pRead, plain);
    EXPECT_TRUE(pRead->GetLibraryItemName().isEmpty());
    EXPECT_EQ(pRead->GetLibraryItem(), nullptr);
    EXPECT_FALSE(pRead->IsEqual(pLinked));
    EXPECT_TRUE(bztest::BytesEqual(plain, Store(*pRead)));
    CBrivoObj::FlushPendingDeletes();
}

TEST(CBrivoObjRecord, OlderScriptLayouts)
{
    const std::vector<QString> aFifteen = {N(u"u"), N(u"ab"), N(u"aa"), N(u"o"),    N(u"s"),
                                           N(u"c"), N(u"e"),  N(u"up"), N(u"1"),    N(u"2"),
                                           N(u"3"), N(u"4"),  N(u"5"),  N(u"idle"), N(u"extra")};
    struct SCase
    {
        const char* name;
        SOldRecord record;
        std::vector<QString> expected; // file-index order
    } cases[] = {
        {"version 16 strings",
         {16, [](CArchive& ar) { ar << N(u"u") << N(u"ab") << N(u"aa"); },
          [](CArchive& ar) { WriteEmptyTables(ar, 16); }},
         {N(u"u"), N(u"ab"), QString()}},
        {"version 17 three blocks",
         {17,
          [](CArchive& ar) {
              WriteScriptBlocks(ar, {N(u"u"), N(u"ab"), N(u"aa")});
          },
          [](CArchive& ar) { WriteEmptyTables(ar, 17); }},
         {N(u"u"), N(u"ab"), N(u"aa")}},
        {"version 23 eight blocks",
         {23,
          [](CArchive& ar) {
              WriteScriptBlocks(ar, {N(u"a"), N(u"b"), N(u"c"), N(u"d"), N(u"e"), N(u"f"), N(u"g"), N(u"h")});
          },
          [](CArchive& ar) { WriteEmptyTables(ar, 23); }},
         {N(u"a"), N(u"b"), N(u"c"), N(u"d"), N(u"e"), N(u"f"), N(u"g"), N(u"h")}},
        {"version 25 with fifteen blocks",
         {25,
          [&aFifteen](CArchive& ar)
          {
              ar << int32_t(15);
              WriteScriptBlocks(ar, aFifteen);
          },
          [](CArchive& ar) { WriteEmptyTables(ar, 25); }},
         std::vector<QString>(aFifteen.begin(), aFifteen.begin() + 14)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBrivoObj node;
        Load(node, OldRecord(c.record));
        EXPECT_EQ(node.GetName(), N(u"old"));
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(node.GetEventScript(static_cast<eComponentEvent>(i)), c.expected[i]) << i;
        }
    }
}

TEST(CBrivoObjRecord, OlderTableLayouts)
{
    // Version 26: comments follow the constant names; every constant counts as exported.
    SOldRecord r26{26, [](CArchive& ar) { ar << int32_t(0); },
                   [](CArchive& ar)
                   {
                       for (int i = 0; i < 9; ++i) // the parameter table of version 26
                       {
                           ar.WriteCount(0);
                       }
                       WriteStringArray(ar, {N(u"K")});
                       WriteStringArray(ar, {N(u"the comment")});
                       WriteInt32Array(ar, {ptInt});
                       WriteStringArray(ar, {N(u"5")});
                       ar.WriteCount(0);
                       ar.WriteCount(0);
                       ar << QString();
                   }};
    CBrivoObj node26;
    Load(node26, OldRecord(r26));
    EXPECT_EQ(node26.GetComponentDefinition().m_aConstantComments, std::vector<QString>({N(u"the comment")}));
    EXPECT_EQ(node26.GetComponentDefinition().m_aConstantValues, std::vector<QString>({N(u"5")}));
    EXPECT_EQ(node26.GetComponentDefinition().m_aConstantExported, std::vector<bool>({true}));

    // Version 11: types and controls by name; an unknown type name yields no type.
    SOldRecord r11{11, [](CArchive& ar) { ar << N(u"") << N(u"") << N(u""); },
                   [](CArchive& ar)
                   {
                       ar.WriteCount(0);                         // the dropped byte array
                       WriteStringArray(ar, {N(u"a"), N(u"b")}); // names
                       WriteStringArray(ar, {N(u"A"), N(u"B")}); // prompts
                       WriteStringArray(ar, {N(u"Number"), N(u"Mystery")});
                       WriteStringArray(ar, {N(u"EDIT"), N(u"check")});
                       WriteStringArray(ar, {QString(), QString()}); // associated properties
                   }};
    CBrivoObj node11;
    Load(node11, OldRecord(r11));
    const CComponentDefinition& d = node11.GetComponentDefinition();
    EXPECT_EQ(d.m_aParameterTypes, std::vector<int32_t>({ptNumber}));
    EXPECT_EQ(d.m_aParameterControls, std::vector<int32_t>({1, 20})); // check boxes became boolean rows
    EXPECT_EQ(d.m_aParameterDisplayNames.size(), 2u);
    EXPECT_EQ(d.m_aParameterExported, std::vector<bool>({true, true}));
}

TEST(CBrivoObjRecord, OldFolderKindsAreRenumbered)
{
    for (unsigned v : {26u, 27u})
    {
        SCOPED_TRACE(v);
        SOldRecord r{v, [](CArchive& ar) { ar << int32_t(0); },
                     [v](CArchive& ar) { WriteEmptyTables(ar, v); },
                     [](CArchive& ar) { ar << uint32_t(3) << N(u"file.bzm") << N(u"Sub\\") << uint8_t(3); }};
        CBrivoObj node;
        Load(node, OldRecord(r));
        EXPECT_EQ(node.GetSourceFolderKind(), v == 26 ? 10 : 3);
        EXPECT_EQ(node.GetSourceFileName(), N(u"file.bzm"));
    }
}

TEST(CBrivoObjRecord, NoComponentValuesReleaseTheScope)
{
    CBrivoObj node;
    node.GetComponentScope().Get()->SetProperty(N(u"x"), CKVValue(1), false);
    SOldRecord r{28, [](CArchive& ar) { ar << int32_t(0); }, [](CArchive& ar) { WriteEmptyTables(ar, 28); }};
    Load(node, OldRecord(r));
    EXPECT_FALSE(node.HasComponentValues());
}

TEST(CBrivoObjRecord, SnapshotsKeepChildrenAndIdentity)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pNode = AddNode(pDoc, N(u"node"));
    CBrivoObj* pChild = AddNode(pNode, N(u"child"));
    SSnapshotContext context;
    context.m_nKind = 4;
    pDoc->SetSnapshotContext(&context);
    const Bytes bytes = Store(*pNode, &app);
    const uint64_t nKey = pNode->GetKey();
    pNode->SetNameRaw(N(u"renamed"));
    pNode->AssignNewKey();
    Load(*pNode, bytes, &app);
    pDoc->SetSnapshotContext(nullptr);
    EXPECT_EQ(pNode->GetName(), N(u"node"));
    EXPECT_EQ(pNode->GetKey(), nKey); // the stamp's key comes back
    EXPECT_EQ(pNode->GetChildAt(pNode->GetChildren().GetHeadPosition()), pChild); // kept, not read again
}

TEST(CBrivoObjRecord, DamagedRecordsAreRefused)
{
    bztest::CRecordingMessageService messages;
    CBrivoObj good;
    good.SetEventScript(ceUpdate, N(u"a long enough script"));
    const Bytes bytes = Store(good);
    {
        Bytes newer = bytes;
        newer[0] = 29;
        CBrivoObj node;
        EXPECT_THROW(Load(node, newer), CUserException);
    }
    for (size_t nCut : std::vector<size_t>{1, 10, 30, bytes.size() - 1})
    {
        SCOPED_TRACE(nCut);
        CBrivoObj node;
        EXPECT_THROW(Load(node, Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(nCut))),
                     CArchiveException);
    }
    // A compressed block whose stated length does not match its stream.
    const Bytes block =
        Write([](CArchive& ar) { StoreCompressibleBytes(ar, ScriptToBlockBytes(N(u"abcdef")), true, 8); });
    Bytes wrong = block;
    wrong[1] = static_cast<uint8_t>(wrong[1] + 1);
    CMemFile file(wrong);
    CArchive ar(&file, CArchive::load);
    try
    {
        LoadCompressibleBytes(ar);
        FAIL() << "no exception";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_TRUE(e.GetErrorMessage().endsWith(N(u"Could not uncompress data")));
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
    }
    DeleteFailedLoadObjects(0);
    CBrivoObj::FlushPendingDeletes();
}

// A damaged file can list, among a node's children, a node whose record is still being read (the node
// itself or one above it). Such entries are dropped, so the nodes read form a tree with one root.
TEST(CBrivoObjRecord, ANodeStillBeingReadIsNotTakenAsAChild)
{
    struct SCase
    {
        const char* pszName;
        int nListedBack; // 0: the root lists itself; 1: its child lists the root; 2: the grandchild does
    };
    for (const SCase& c : std::vector<SCase>{
             {"root lists itself", 0}, {"child lists the root", 1}, {"grandchild lists the root", 2}})
    {
        SCOPED_TRACE(c.pszName);
        auto* pRoot = new CBrivoObj;
        pRoot->SetNameRaw(N(u"root"));
        CBrivoObj* pChild = AddNode<CBrivoObj>(pRoot, N(u"child"));
        CBrivoObj* pGrandchild = AddNode<CBrivoObj>(pChild, N(u"grandchild"));
        CBrivoObj* aNodes[] = {pRoot, pChild, pGrandchild};
        CBrivoObj* pLister = aNodes[c.nListedBack];
        // The list entry alone makes the stored back-reference; the parent link stays as it was.
        pLister->GetChildren().AddTail(pRoot);
        const Bytes bytes = Write([pRoot](CArchive& ar) { ar.WriteObject(pRoot); });
        pLister->GetChildren().RemoveAt(pLister->GetChildren().GetTailPosition());
        DestroyTree(pRoot);

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        auto* pLoaded = ar.ReadObjectOf<CBrivoObj>();
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetParent(), nullptr);
        ASSERT_EQ(ChildNames(pLoaded), QStringList{N(u"child")});
        auto* pLoadedChild = pLoaded->GetChildAt(pLoaded->GetChildren().GetHeadPosition());
        EXPECT_EQ(pLoadedChild->GetParent(), pLoaded);
        ASSERT_EQ(ChildNames(pLoadedChild), QStringList{N(u"grandchild")});
        auto* pLoadedGrandchild = pLoadedChild->GetChildAt(pLoadedChild->GetChildren().GetHeadPosition());
        EXPECT_EQ(pLoadedGrandchild->GetParent(), pLoadedChild);
        EXPECT_FALSE(pLoadedGrandchild->HasChildren());
        DestroyTree(pLoaded);
    }
}
