#include "foundation/LoadFailObjs.h"

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/StringTable.h"

using bztest::Bytes;

namespace
{
// A versioned record with a guard, like every persistent class.
class CLfTestValue : public CObject
{
    DECLARE_SERIAL(CLfTestValue)
public:
    static constexpr int kVersion = 3;
    uint8_t m_nWrittenVersion = kVersion;
    size_t m_nStackDepthInside = 0;
    void Serialize(CArchive& ar) override
    {
        CLoadFailObjs guard(ar, this);
        uint8_t v = m_nWrittenVersion;
        if (ar.IsStoring())
        {
            ar << v;
        }
        else
        {
            ar >> v;
            CheckSchemaVersion(ar, v, kVersion); // storing writes fixtures of any version here
        }
        m_nStackDepthInside = LoadingObjectStack().size();
    }
};
IMPLEMENT_SERIAL(CLfTestValue, CObject, VERSIONABLE_SCHEMA | 3)

// A node family with an owner, freed by the failed-load clean-up when it has none.
class CLfTestNode : public CObject
{
    DECLARE_SERIAL(CLfTestNode)
public:
    static int s_nLive;
    CLfTestNode* m_pParent = nullptr;
    std::vector<CLfTestNode*> m_aChildren;
    bool m_bFailInside = false;

    CLfTestNode() { ++s_nLive; }
    ~CLfTestNode() override
    {
        CLoadFailObjs::ForgetObject(this);
        for (auto* c : m_aChildren)
        {
            delete c;
        }
        --s_nLive;
    }
    void Serialize(CArchive& ar) override
    {
        CLoadFailObjs guard(ar, this);
        if (ar.IsStoring())
        {
            ar << uint8_t(1) << m_bFailInside << uint32_t(m_aChildren.size());
            for (auto* c : m_aChildren)
            {
                ar.WriteObject(c);
            }
            return;
        }
        uint8_t v;
        ar >> v;
        CheckSchemaVersion(ar, v, 1);
        ar >> m_bFailInside;
        uint32_t n;
        ar >> n;
        for (uint32_t i = 0; i < n; ++i)
        {
            auto* c = ar.ReadObjectOf<CLfTestNode>();
            c->m_pParent = this;
            m_aChildren.push_back(c);
        }
        if (m_bFailInside)
        {
            throw CArchiveException(CArchiveException::genericException);
        }
    }
};
IMPLEMENT_SERIAL(CLfTestNode, CObject, VERSIONABLE_SCHEMA | 1)
int CLfTestNode::s_nLive = 0;

const bool s_bHandlerRegistered = []
{
    RegisterFailedLoadHandler({[](CObject* p) { return p->IsKindOf(RUNTIME_CLASS(CLfTestNode)); },
                               [](CObject* p)
                               {
                                   auto* n = static_cast<CLfTestNode*>(p);
                                   if (!n->m_pParent)
                                   {
                                       delete n;
                                   }
                               }});
    return true;
}();

class CFakeDocument : public ISerialDocument
{
public:
    bool m_bPaste = false;
    bool m_bWarnings = true;
    bool IsPasteInProgress() const override { return m_bPaste; }
    bool AreVersionWarningsOn() const override { return m_bWarnings; }
    QString GetCreatorBuildName() const override { return {}; }
};
CFakeDocument s_doc;

class LoadFailObjsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteFailedLoadObjects(0); // what earlier tests' refused loads left
        SetSerialDocumentResolver([](CArchive& ar) -> ISerialDocument*
                                  { return ar.m_pDocument ? &s_doc : nullptr; });
        s_doc = CFakeDocument();
        ResetNewerFileWarning();
        ResetNewerPasteWarning();
        SetRunningBuildName(QStringLiteral("Brivo Zanth 3.0 build 1"));
    }
    void TearDown() override
    {
        SetSerialDocumentResolver(nullptr);
        EXPECT_TRUE(LoadingObjectStack().empty());
    }

    static Bytes Store(CObject* p)
    {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        ar.WriteObject(p);
        ar.Close();
        return f.Detach();
    }
    // Loads one object with an archive that belongs to the fake document; the failed-load clean-up
    // runs as the document's own handler does.
    static CObject* LoadAsDocument(const Bytes& b)
    {
        CMemFile f(b);
        CArchive ar(&f, CArchive::load);
        ar.m_pDocument = reinterpret_cast<CObject*>(&s_doc);
        try
        {
            return ar.ReadObject(nullptr);
        }
        catch (...)
        {
            DeleteFailedLoadObjects(0);
            throw;
        }
    }
};
} // namespace

TEST_F(LoadFailObjsTest, GuardPushesWhileLoadingAndNeverWhileStoring)
{
    CLfTestValue v;
    Bytes b = Store(&v);
    EXPECT_EQ(v.m_nStackDepthInside, 0u);
    std::unique_ptr<CObject> p(LoadAsDocument(b));
    EXPECT_EQ(static_cast<CLfTestValue*>(p.get())->m_nStackDepthInside, 1u);
}

TEST_F(LoadFailObjsTest, GuardForTheTopObjectPushesNothing)
{
    CLfTestValue v;
    CMemFile f;
    CArchive ar(&f, CArchive::load);
    {
        CLoadFailObjs outer(ar, &v);
        {
            CLoadFailObjs inner(ar, &v);
            EXPECT_EQ(LoadingObjectStack().size(), 1u);
        }
        EXPECT_EQ(LoadingObjectStack().size(), 1u);
    }
    EXPECT_TRUE(LoadingObjectStack().empty());
}

TEST_F(LoadFailObjsTest, SchemaCheckComparesTheUnsignedByte)
{
    struct
    {
        uint8_t stored;
        bool passes;
    } cases[] = {{0, true}, {3, true}, {4, false}, {255, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.stored));
        CLfTestValue v;
        v.m_nWrittenVersion = c.stored;
        Bytes b = Store(&v);
        bztest::CRecordingMessageService messages;
        if (c.passes)
        {
            std::unique_ptr<CObject> p(LoadAsDocument(b));
            EXPECT_NE(p, nullptr);
        }
        else
        {
            EXPECT_THROW(LoadAsDocument(b), CUserException);
        }
    }
}

TEST_F(LoadFailObjsTest, NewerFileMessageOncePerLoadAndPasteMessageOncePerPaste)
{
    CLfTestValue v;
    v.m_nWrittenVersion = 9;
    Bytes b = Store(&v);
    bztest::CRecordingMessageService messages;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_THROW(LoadAsDocument(b), CUserException);
    }
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].startsWith(QStringLiteral("File \"")));
    EXPECT_TRUE(
        messages.m_aMessages[0].contains(QStringLiteral("was saved with an unknown build of Brivo\n")));
    EXPECT_TRUE(messages.m_aMessages[0].contains(
        QStringLiteral("You are trying to read it with Brivo Zanth 3.0 build 1")));

    s_doc.m_bPaste = true;
    for (int paste = 0; paste < 2; ++paste)
    {
        ResetNewerPasteWarning();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_THROW(LoadAsDocument(b), CUserException);
        }
    }
    ASSERT_EQ(messages.m_aMessages.size(), 3u);
    EXPECT_EQ(messages.m_aMessages[1],
              QStringLiteral("You cannot paste data from a later build of this program."));
    EXPECT_EQ(messages.m_aMessages[2], messages.m_aMessages[1]);

    // Warnings off, or no document: the same refusal without a message.
    s_doc = CFakeDocument();
    s_doc.m_bWarnings = false;
    ResetNewerFileWarning();
    EXPECT_THROW(LoadAsDocument(b), CUserException);
    EXPECT_EQ(messages.m_aMessages.size(), 3u);
}

TEST_F(LoadFailObjsTest, FailedLoadFreesUnattachedObjectsOnly)
{
    // root -> a -> (b, c); c fails after its own children were attached.
    auto* root = new CLfTestNode;
    auto* a = new CLfTestNode;
    auto* b2 = new CLfTestNode;
    auto* c = new CLfTestNode;
    auto* d = new CLfTestNode;
    c->m_aChildren.push_back(d);
    c->m_bFailInside = true;
    a->m_aChildren = {b2, c};
    root->m_aChildren = {a};
    Bytes bytes = Store(root);
    delete root;
    ASSERT_EQ(CLfTestNode::s_nLive, 0);

    EXPECT_THROW(LoadAsDocument(bytes), CArchiveException);
    EXPECT_EQ(CLfTestNode::s_nLive, 0) << "every node of the failed load is freed";
}

TEST_F(LoadFailObjsTest, ValueObjectsReadByPointerDoNotLeakOnFailure)
{
    CLfTestValue v;
    Bytes b = Store(&v);
    b.pop_back(); // truncate inside the record
    EXPECT_THROW(LoadAsDocument(b), CArchiveException);
}

TEST(StringTable, FormatsMessagesWithNumberedArguments)
{
    EXPECT_EQ(FormatMessageText(QStringLiteral("Generating scene %1: %2!d! frames"),
                                {QStringLiteral("A"), QStringLiteral("12")}),
              QStringLiteral("Generating scene A: 12 frames"));
    EXPECT_EQ(FormatMessageText(QStringLiteral("%2 before %1, 100%% %n"),
                                {QStringLiteral("x"), QStringLiteral("y")}),
              QStringLiteral("y before x, 100% \n"));
    EXPECT_EQ(LoadResString(6083),
              QStringLiteral("You cannot paste data from a later build of this program."));
    EXPECT_TRUE(LoadResString(1).isEmpty());
}

TEST_F(LoadFailObjsTest, ValueReadIntoALocalLeavesNoEntryBehind)
{
    // The local is destroyed while the exception travels on; the clean-up must not see it.
    Bytes truncated; // not even the schema byte
    CMemFile f(truncated);
    CArchive ar(&f, CArchive::load);
    try
    {
        CLfTestValue local;
        local.Serialize(ar);
        ADD_FAILURE() << "no exception";
    }
    catch (const CArchiveException&)
    {
    }
    for (CObject* p : LoadingObjectStack())
    {
        EXPECT_EQ(p, nullptr);
    }
    DeleteFailedLoadObjects(0);
}
