#include <memory>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/Tag.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;
using swftest::Load;
using swftest::Store;

namespace
{
TEST(CChild, RecordIsTheSchemaByte)
{
    CChild child;
    EXPECT_TRUE(BytesEqual(Hex("02"), Store(child)));
    Load(child, Hex("02"));
}

TEST(CTag, RecordRoundTripKeepsTheCodeOnly)
{
    CTag tag(39);
    tag.SetLength(100);
    tag.SetSizeInFile(106);
    const Bytes bytes = Store(tag);
    EXPECT_TRUE(BytesEqual(Hex("02 01 27 00"), bytes));
    CTag loaded;
    Load(loaded, bytes);
    EXPECT_EQ(39, loaded.GetCode());
    EXPECT_EQ(0u, loaded.GetLength());
    EXPECT_TRUE(BytesEqual(bytes, Store(loaded)));
}

TEST(CTag, NewerSchemaIsRefused)
{
    bztest::CRecordingMessageService messages;
    ResetNewerFileWarning();
    CTag tag;
    EXPECT_THROW(Load(tag, Hex("02 02 27 00")), CUserException);
    CChild child;
    EXPECT_THROW(Load(child, Hex("03")), CUserException);
    ResetNewerFileWarning();
}

TEST(CChild, VersionOneParentLinkIsReadAndDropped)
{
    // A tag of schema 1 inside a record that wrote the parent back-reference: the parent object is
    // written first through the object form, then the child's record refers back to it.
    CTag parent(39);
    CTag child(26, &parent);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&parent);
        ar << uint8_t(1);        // CChild schema 1
        ar.WriteObject(&parent); // the old parent link: a back-reference
        ar << uint8_t(1) << uint16_t(26);
        ar.Close();
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    std::unique_ptr<CObject> pParent(ar.ReadObject(RUNTIME_CLASS(CTag)));
    CTag loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(26, loaded.GetCode());
    EXPECT_EQ(nullptr, loaded.GetParent());
    EXPECT_EQ(0u, ar.GetRemaining());
}

TEST(CChild, CloneCopyEqualityAndParents)
{
    CTag root(39);
    CChild middle(&root);
    CTag leaf(26, &middle);
    EXPECT_EQ(&root, leaf.FindParentOfKind(RUNTIME_CLASS(CTag)));
    EXPECT_EQ(&middle, leaf.FindParentOfKind(RUNTIME_CLASS(CChild)));
    // The search starts at the parent, not at the record itself.
    EXPECT_EQ(nullptr, root.FindParentOfKind(RUNTIME_CLASS(CTag)));

    leaf.SetLength(12);
    std::unique_ptr<CChild> pClone(leaf.Clone(&root));
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(RUNTIME_CLASS(CTag), pClone->GetRuntimeClass());
    EXPECT_EQ(&root, pClone->GetParent());
    auto* pTagClone = static_cast<CTag*>(pClone.get());
    EXPECT_EQ(12u, pTagClone->GetLength());
    // A copy takes the length, not the code, so the clone of a plain tag carries code 0.
    EXPECT_EQ(0, pTagClone->GetCode());

    CTag a(12);
    CTag b(12);
    b.SetLength(99);
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsDifferent(&b));
    CTag c(1);
    EXPECT_TRUE(a.IsDifferent(&c));
    EXPECT_FALSE(a.IsEqual(&middle));
    EXPECT_TRUE(middle.IsEqual(&a));

    std::unique_ptr<CChild> pEmpty(middle.CreateEmpty(nullptr));
    ASSERT_NE(nullptr, pEmpty);
    EXPECT_EQ(nullptr, pEmpty->GetParent());
}
} // namespace
