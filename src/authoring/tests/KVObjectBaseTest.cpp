#include "authoring/runtime/KVObjectBase.h"

#include "TestSupport.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/Archive.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// Counts destructions, to check that releases reach DeleteThis.
class CCountedObject : public CKVObjectBase
{
public:
    explicit CCountedObject(int* pDeleted)
        : CKVObjectBase(nullptr)
        , m_pDeleted(pDeleted)
    {
    }
    ~CCountedObject() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// A function object whose call records its scope and arguments.
class CRecordingFunction : public CKVObjectBase
{
public:
    CRecordingFunction()
        : CKVObjectBase(nullptr)
    {
    }
    bool IsFunction() const override { return true; }
    CKVValue Call(CKVScope* pScope, std::vector<CKVValue>& aArgs) override
    {
        m_pThis = pScope ? pScope->m_this.Get() : nullptr;
        m_aArgs = aArgs;
        return CKVValue(u"called");
    }
    CKVObjectBase* m_pThis = nullptr;
    std::vector<CKVValue> m_aArgs;
};

QStringList Names(CKVObjectBase* p)
{
    QStringList a;
    p->GetPropertyNames(a);
    return a;
}
} // namespace

TEST(CKVObjectBase, ListsNamesInBucketOrder)
{
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    EXPECT_TRUE(Names(h.Get()).isEmpty());
    // "a" hashes to bucket 12 and "x" to bucket 1, so x comes first whatever the insertion order.
    h.Get()->SetProperty(N(u"a"), CKVValue(1), false);
    h.Get()->SetProperty(N(u"x"), CKVValue(2), false);
    EXPECT_EQ(Names(h.Get()), QStringList({N(u"x"), N(u"a")}));
    EXPECT_EQ(CKVPropertyMap::HashName(N(u"x")) % 17, 1u);
    // Within one bucket the newest record comes first ("b" and "s" share bucket 13).
    ASSERT_EQ(CKVPropertyMap::HashName(N(u"b")) % 17, CKVPropertyMap::HashName(N(u"s")) % 17);
    h.Get()->SetProperty(N(u"b"), CKVValue(3), false);
    h.Get()->SetProperty(N(u"s"), CKVValue(4), false);
    EXPECT_EQ(Names(h.Get()), QStringList({N(u"x"), N(u"a"), N(u"s"), N(u"b")}));
}

TEST(CKVObjectBase, DeletionRespectsPermanentFlag)
{
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    CKVObjectBase* p = h.Get();
    p->SetProperty(N(u"sealed"), CKVValue(1), false);
    p->SealProperties();
    p->SetProperty(N(u"later"), CKVValue(2), false);
    EXPECT_EQ(Names(p), QStringList({N(u"later")}));
    p->DeleteProperty(N(u"sealed"), false);
    p->DeleteProperty(N(u"later"), false);
    EXPECT_EQ(p->GetPropertyCount(), 1);
    p->DeleteProperty(N(u"sealed"), true);
    EXPECT_EQ(p->GetPropertyCount(), 0);
}

TEST(CKVObjectBase, StoresOnlyChangedValuesAndRecordsThem)
{
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    CKVObjectBase* p = h.Get();
    EXPECT_FALSE(p->SetProperty(N(u"missing"), CKVValue(1), true));
    EXPECT_EQ(p->GetPropertyCount(), 0);
    p->SetProperty(N(u"n"), CKVValue(1), false);
    p->SetRecordChanges(true);
    EXPECT_TRUE(p->SetProperty(N(u"n"), CKVValue(1.0), false));
    EXPECT_EQ(p->GetPropertyValue(N(u"n"), true).GetType(), vtInteger);
    QStringList changed;
    p->GetChangedNames(changed);
    EXPECT_TRUE(changed.isEmpty());
    p->SetProperty(N(u"n"), CKVValue(2), false);
    p->SetProperty(N(u"n"), CKVValue(3), false);
    p->GetChangedNames(changed);
    EXPECT_EQ(changed, QStringList({N(u"n")}));
    p->SetPropertyFlags(N(u"n"), pfReadOnly, pfReadOnly);
    EXPECT_FALSE(p->SetProperty(N(u"n"), CKVValue(4), false));
    EXPECT_EQ(p->GetPropertyValue(N(u"n"), true).ToInteger(), 3);
}

TEST(CKVObjectBase, EqualityCountsHiddenProperties)
{
    KVObjectHandle a = MakeKVObject(new CKVObjectBase(nullptr));
    KVObjectHandle b = MakeKVObject(new CKVObjectBase(nullptr));
    a.Get()->SetProperty(N(u"x"), CKVValue(1), false);
    a.Get()->SetProperty(N(u"y"), CKVValue(u"t"), false);
    b.Get()->SetProperty(N(u"y"), CKVValue(u"t"), false);
    b.Get()->SetProperty(N(u"x"), CKVValue(true), false);
    EXPECT_TRUE(a.Get()->IsEqual(b.Get()));
    b.Get()->SetProperty(N(u"h"), CKVValue(1), false);
    b.Get()->SetPropertyFlags(N(u"h"), pfHidden, pfHidden);
    EXPECT_FALSE(a.Get()->IsEqual(b.Get()));
    EXPECT_FALSE(a.Get()->IsEqual(nullptr));
}

TEST(CKVObjectBase, SaveAndLoadKeepVisiblePropertiesInOrder)
{
    KVObjectHandle a = MakeKVObject(new CKVObjectBase(nullptr));
    a.Get()->SetProperty(N(u"hidden"), CKVValue(1), false);
    a.Get()->SealProperties();
    a.Get()->SetProperty(N(u"a"), CKVValue(u"text"), false);
    a.Get()->SetProperty(N(u"x"), CKVValue(2.5), false);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        a.Get()->Save(ar);
        ar.Close();
    }
    file.SeekToBegin();
    KVObjectHandle b = MakeKVObject(new CKVObjectBase(nullptr));
    {
        CArchive ar(&file, CArchive::load);
        b.Get()->Load(ar);
    }
    EXPECT_EQ(Names(b.Get()), QStringList({N(u"x"), N(u"a")}));
    EXPECT_EQ(b.Get()->GetPropertyCount(), 2);
    EXPECT_EQ(b.Get()->GetPropertyValue(N(u"x"), true).ToNumber(), 2.5);
}

TEST(CKVObjectBase, StandardPropertiesAreReadOnlyForScripts)
{
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    KVObjectHandle p1 = MakeKVObject(new CKVObjectBase(nullptr));
    KVObjectHandle p2 = MakeKVObject(new CKVObjectBase(nullptr));
    h.Get()->SetPrototype(p1);
    h.Get()->SetPrototype(p2);
    EXPECT_EQ(h.Get()->GetPrototype().Get(), p2.Get());
    EXPECT_FALSE(h.Get()->SetProperty(N(u"prototype"), CKVValue(1), false));
    EXPECT_EQ(h.Get()->GetPrototype().Get(), p2.Get());
    h.Get()->SetConstructor(p1);
    EXPECT_EQ(h.Get()->FindPropertyRecord(N(u"constructor"))->m_flags, pfHidden | pfPermanent | pfReadOnly);
    EXPECT_TRUE(Names(h.Get()).isEmpty());
}

TEST(CKVObjectBase, AccessorsRunInTheirObjectsScope)
{
    auto* pGetter = new CRecordingFunction;
    auto* pSetter = new CRecordingFunction;
    KVObjectHandle getter = MakeKVObject(pGetter);
    KVObjectHandle setter = MakeKVObject(pSetter);
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    h.Get()->SetProperty(N(u"p"), CKVValue(), false);
    auto* pRec = const_cast<KVSPropertyValue*>(h.Get()->FindPropertyRecord(N(u"p")));
    pRec->m_getter = getter;
    pRec->m_setter = setter;
    EXPECT_EQ(h.Get()->GetPropertyValue(N(u"p"), true).ToString(), QStringLiteral("called"));
    EXPECT_EQ(pGetter->m_pThis, h.Get());
    EXPECT_TRUE(h.Get()->SetProperty(N(u"p"), CKVValue(7), false));
    ASSERT_EQ(pSetter->m_aArgs.size(), 1u);
    EXPECT_EQ(pSetter->m_aArgs[0].ToInteger(), 7);
    pRec->m_setter.Reset();
    EXPECT_FALSE(h.Get()->SetProperty(N(u"p"), CKVValue(8), false));
}

TEST(CKVObjectBase, CallMethodCallsThePropertysFunction)
{
    auto* pFunction = new CRecordingFunction;
    KVObjectHandle function = MakeKVObject(pFunction);
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    h.Get()->SetProperty(N(u"m"), CKVValue(function), false);
    std::vector<CKVValue> aArgs{CKVValue(1), CKVValue(u"b")};
    EXPECT_EQ(h.Get()->CallMethod(nullptr, N(u"m"), aArgs).ToString(), QStringLiteral("called"));
    EXPECT_EQ(pFunction->m_pThis, h.Get());
    EXPECT_EQ(pFunction->m_aArgs.size(), 2u);
    EXPECT_TRUE(h.Get()->CallMethodNoArgs(nullptr, N(u"none")).IsUndefined());
}

TEST(CKVObjectBase, LastReleaseDeletesAndClearReleasesHeldObjects)
{
    int nDeleted = 0;
    {
        KVObjectHandle outer = MakeKVObject(new CCountedObject(&nDeleted));
        KVObjectHandle inner = MakeKVObject(new CCountedObject(&nDeleted));
        outer.Get()->SetProperty(N(u"child"), CKVValue(inner), false);
        inner.Reset();
        EXPECT_EQ(nDeleted, 0);
        outer.Get()->Clear();
        EXPECT_EQ(nDeleted, 1);
    }
    EXPECT_EQ(nDeleted, 2);
}

TEST(CKVObjectBase, ObjectsOfAGlobalAreListedNewestFirst)
{
    CKVGlobal* pGlobal = CKVGlobal::GetInstance();
    CKVObjectBase* pBefore = pGlobal->GetNewestObject();
    KVObjectHandle a = MakeKVObject(new CKVObjectBase(pGlobal));
    KVObjectHandle b = MakeKVObject(new CKVObjectBase(pGlobal));
    EXPECT_EQ(pGlobal->GetNewestObject(), b.Get());
    EXPECT_EQ(b.Get()->GetNextLive(), a.Get());
    EXPECT_EQ(a.Get()->GetPrevLive(), b.Get());
    b.Reset();
    EXPECT_EQ(pGlobal->GetNewestObject(), a.Get());
    a.Reset();
    EXPECT_EQ(pGlobal->GetNewestObject(), pBefore);
}
