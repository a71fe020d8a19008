#include "model/ObjectId.h"

#include "TestSupport.h"
#include "foundation/Archive.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
Bytes StoreId(UObjectId& id)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        id.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

void LoadId(const Bytes& bytes, UObjectId& id)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    id.Serialize(ar);
    EXPECT_EQ(0u, ar.GetRemaining());
}
} // namespace

TEST(UObjectId, SerialsFollowTheCounterWithCarryIntoTheHighWord)
{
    UObjectId a;
    UObjectId b;
    EXPECT_EQ(a.GetSerial() + 1, b.GetSerial());
    EXPECT_FALSE(a.IsNull());

    const uint64_t nSaved = UObjectId::PeekNextSerial();
    UObjectId::SetNextSerial(0xFFFFFFFFull);
    UObjectId low;
    UObjectId high;
    EXPECT_EQ(0xFFFFFFFFull, low.GetSerial());
    EXPECT_EQ(0x100000000ull, high.GetSerial());
    UObjectId::SetNextSerial(nSaved);
}

TEST(UObjectId, RevisionChangesEquality)
{
    UObjectId id;
    UObjectId before(true);
    before.CopyFrom(id);
    EXPECT_TRUE(id.IsEqual(before));
    id.BumpRevision();
    EXPECT_FALSE(id.IsEqual(before));
    id.Renew();
    EXPECT_EQ(0, id.GetRevision());
    EXPECT_NE(before.GetSerial(), id.GetSerial());
}

TEST(UObjectId, NullStampsEqualEachOtherAndNullPointers)
{
    UObjectId null1(true);
    UObjectId null2(true);
    UObjectId real;
    EXPECT_TRUE(null1.IsEqual(null2)); // serials differ, still equal
    EXPECT_TRUE(null1.IsEqual(nullptr));
    EXPECT_FALSE(real.IsEqual(nullptr));
    EXPECT_FALSE(real.IsEqual(null1));
    EXPECT_FALSE(null1.IsEqual(real));
}

TEST(UObjectId, RoundTripsItsRecord)
{
    UObjectId id;
    id.SetRevision(7);
    const Bytes bytes = StoreId(id);
    ASSERT_EQ(20u, bytes.size());
    EXPECT_TRUE(BytesEqual(Hex("02 00 00 00  00 00 00 00"), Bytes(bytes.begin(), bytes.begin() + 8)));

    UObjectId loaded(true);
    LoadId(bytes, loaded);
    EXPECT_EQ(id.GetSerial(), loaded.GetSerial());
    EXPECT_EQ(7, loaded.GetRevision());
    EXPECT_FALSE(loaded.IsNull());
    EXPECT_TRUE(loaded.IsEqual(id));
    EXPECT_TRUE(BytesEqual(bytes, StoreId(loaded)));
}

TEST(UObjectId, ReadsAStoredSerialOfBothHalves)
{
    UObjectId id;
    LoadId(Hex("02000000 01000000 44332211 88776655 09000000"), id);
    EXPECT_EQ(0x5566778811223344ull, id.GetSerial());
    EXPECT_TRUE(id.IsNull());
    EXPECT_EQ(9, id.GetRevision());
}

TEST(UObjectId, VersionOneRecordKeepsTheOwnSerial)
{
    UObjectId id;
    const uint64_t nOwn = id.GetSerial();
    LoadId(Hex("01000000 00000000 AABBCCDD 1122334455667788 05000000"), id);
    EXPECT_EQ(nOwn, id.GetSerial());
    EXPECT_EQ(5, id.GetRevision());
}

TEST(UObjectId, ShortRecordThrows)
{
    UObjectId id;
    EXPECT_THROW(LoadId(Hex("02000000 00000000 01020304"), id), CArchiveException);
}
