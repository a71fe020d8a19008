#include "images/Dib.h"

#include <memory>

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"

namespace
{
using Bytes = std::vector<uint8_t>;
const auto& Store = imagefixtures::StoreArchive;
const auto& Load = imagefixtures::LoadArchive;

// The archive's object form: new-class tag, schema word, name length and name, then the record.
constexpr size_t kClassRecordSize = 2 + 2 + 2 + 4;

std::unique_ptr<CDib> ReadDib(const Bytes& bytes)
{
    std::unique_ptr<CDib> p;
    Load(bytes, [&](CArchive& ar) { p.reset(ar.ReadObjectOf<CDib>()); });
    return p;
}
} // namespace

TEST(Dib, CreateFillsAThirtyTwoBitBottomUpHeader)
{
    const CDib dib(CDib::SRect{10, 20, 13, 22});
    ASSERT_TRUE(dib.IsValid());
    const CDib::SInfoHeader& h = dib.GetHeader();
    EXPECT_EQ(h.nSize, 40u);
    EXPECT_EQ(h.nWidth, 3);
    EXPECT_EQ(h.nHeight, 2); // positive: rows bottom-up
    EXPECT_EQ(h.nPlanes, 1);
    EXPECT_EQ(h.nBitCount, 32);
    EXPECT_EQ(h.nCompression, 0u);
    EXPECT_EQ(h.nSizeImage, 24u);
    EXPECT_EQ(dib.GetBits().size(), 24u);

    for (const CDib::SRect rc : {CDib::SRect{}, CDib::SRect{5, 5, 5, 9}, CDib::SRect{9, 0, 5, 4}})
    {
        EXPECT_FALSE(CDib(rc).IsValid());
    }
}

TEST(DibRecord, StoresTheRectangleAndTheBitsAndReadsThemBack)
{
    CDib dib(CDib::SRect{-1, 2, 1, 5}); // 2 x 3
    for (size_t i = 0; i < dib.GetBits().size(); ++i)
    {
        dib.GetBits()[i] = uint8_t(i * 7);
    }
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&dib); });
    ASSERT_EQ(bytes.size(), kClassRecordSize + 1 + 16 + 24);
    EXPECT_EQ(bytes[2], CDib::kSchema);

    const std::unique_ptr<CDib> back = ReadDib(bytes);
    ASSERT_TRUE(back && back->IsValid());
    EXPECT_EQ(back->GetRect().nLeft, -1);
    EXPECT_EQ(back->GetRect().nTop, 2);
    EXPECT_EQ(back->GetRect().nRight, 1);
    EXPECT_EQ(back->GetRect().nBottom, 5);
    EXPECT_EQ(back->GetBits(), dib.GetBits());
    EXPECT_EQ(back->GetHeader().nSizeImage, 24u);
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(back.get()); }), bytes);

    // Without bits only the byte 0.
    const CDib empty;
    const Bytes emptyBytes = Store([&](CArchive& ar) { ar.WriteObject(&empty); });
    ASSERT_EQ(emptyBytes.size(), kClassRecordSize + 1);
    EXPECT_EQ(emptyBytes.back(), 0);
    EXPECT_FALSE(ReadDib(emptyBytes)->IsValid());
}

TEST(DibRecord, DamagedNewerAndOversizedRecordsAreRefused)
{
    const CDib dib(CDib::SRect{0, 0, 2, 3});
    const Bytes good = Store([&](CArchive& ar) { ar.WriteObject(&dib); });
    auto refused = [](const Bytes& bytes)
    {
        try
        {
            ReadDib(bytes);
        }
        catch (const CException&)
        {
            return true;
        }
        return false;
    };
    EXPECT_FALSE(refused(good));
    for (size_t n = 1; n < good.size(); n += 5)
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + ptrdiff_t(n))));
    }
    Bytes newer = good;
    newer[2] = CDib::kSchema + 1;
    EXPECT_TRUE(refused(newer));
    // A rectangle of 65,536 x 65,536 pixels over 24 bytes of bits: refused before anything is allocated.
    Bytes huge = good;
    const size_t nRight = kClassRecordSize + 1 + 8;
    huge[nRight + 2] = 1;
    huge[nRight + 6] = 1;
    EXPECT_TRUE(refused(huge));
    // An inverted rectangle marked valid.
    Bytes inverted = good;
    inverted[kClassRecordSize + 1] = 9;
    EXPECT_TRUE(refused(inverted));
}
