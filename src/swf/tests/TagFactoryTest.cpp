#include <memory>

#include "TestSupport.h"
#include "swf/model/Character.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"

using bztest::Hex;

namespace
{
// A shape definition whose reader takes the id and one byte, or fails on a body byte of 0xFF.
class CTestShapeTag : public CCharacter
{
public:
    explicit CTestShapeTag(uint16_t nCode)
        : CCharacter(nCode)
    {
    }
    bool ReadFromSwf(CSwfArchive& ar) override
    {
        return CCharacter::ReadFromSwf(ar) && ar.ReadU8(&m_nByte) && m_nByte != 0xFF;
    }
    uint8_t m_nByte = 0;
};

class CTagFactory : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterSwfTagClass(2,
                            [](uint16_t nCode, CSwfArchive&) -> CTag* { return new CTestShapeTag(nCode); });
    }
    // Reads every tag of the bytes.
    static std::vector<std::unique_ptr<CTag>> ReadAll(const bztest::Bytes& bytes, int nIdFilter = -1)
    {
        CSwfArchive ar(bytes.data(), bytes.size());
        std::vector<std::unique_ptr<CTag>> tags;
        while (CTag* pTag = CTag::CreateTagFromSwf(ar, nullptr, nIdFilter))
        {
            tags.emplace_back(pTag);
        }
        return tags;
    }
};

TEST_F(CTagFactory, ReadsHeadersAndSkipsBodiesItHasNoClassFor)
{
    // DefineSound (14) with 3 body bytes; a long header whose length (2) is below 63; ShowFrame; End.
    const auto tags = ReadAll(Hex("83 03 AA BB CC  BF 03 02 00 00 00 DD EE  40 00  00 00"));
    ASSERT_EQ(4u, tags.size());
    EXPECT_EQ(14, tags[0]->GetCode());
    EXPECT_EQ(3u, tags[0]->GetLength());
    EXPECT_EQ(5u, tags[0]->GetSizeInFile());
    EXPECT_EQ(14, tags[1]->GetCode());
    EXPECT_EQ(2u, tags[1]->GetLength());
    EXPECT_EQ(8u, tags[1]->GetSizeInFile());
    EXPECT_EQ(1, tags[2]->GetCode());
    EXPECT_EQ(0, tags[3]->GetCode());
    EXPECT_EQ(2u, tags[3]->GetSizeInFile());
}

TEST_F(CTagFactory, RepositionsAfterShortReadsAndDropsFailedTags)
{
    // A DefineShape of 5 body bytes whose reader takes 3; then ShowFrame.
    auto tags = ReadAll(Hex("85 00 07 00 42 99 99  40 00"));
    ASSERT_EQ(2u, tags.size());
    auto* pShape = DynamicDowncast<CTestShapeTag>(tags[0].get());
    ASSERT_NE(nullptr, pShape);
    EXPECT_EQ(7, pShape->GetCharacterId());
    EXPECT_EQ(0x42, pShape->m_nByte);
    EXPECT_EQ(7u, pShape->GetSizeInFile());
    EXPECT_EQ(1, tags[1]->GetCode());
    // A reader that fails ends the stream.
    EXPECT_TRUE(ReadAll(Hex("83 00 07 00 FF  40 00")).empty());
    // A length past the end of the input: the tag ends at the end.
    EXPECT_EQ(1u, ReadAll(Hex("BF 03 FF FF FF 7F 01")).size());
    EXPECT_TRUE(ReadAll(Hex("BF 03 02 00")).empty()); // the 32-bit length is cut off
}

TEST_F(CTagFactory, IdFilterReadsOnlyThatCharacter)
{
    const auto tags = ReadAll(Hex("83 00 07 00 42  83 00 08 00 43  40 00"), 8);
    ASSERT_EQ(3u, tags.size());
    auto* pOther = DynamicDowncast<CTestShapeTag>(tags[0].get());
    ASSERT_NE(nullptr, pOther);
    EXPECT_EQ(7, pOther->GetCharacterId()); // only the probed id
    EXPECT_EQ(0, pOther->m_nByte);
    auto* pWanted = DynamicDowncast<CTestShapeTag>(tags[1].get());
    ASSERT_NE(nullptr, pWanted);
    EXPECT_EQ(0x43, pWanted->m_nByte);
    EXPECT_EQ(1, tags[2]->GetCode());
}
} // namespace
