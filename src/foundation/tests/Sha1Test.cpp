#include "foundation/Sha1.h"

#include <string>

#include "TestSupport.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
Bytes Digest(const std::string& s)
{
    Bytes out(20);
    Sha1Digest(reinterpret_cast<const uint8_t*>(s.data()), s.size(), out.data());
    return out;
}
} // namespace

TEST(Sha1, Fips180TestVectors)
{
    EXPECT_TRUE(BytesEqual(Hex("A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D"), Digest("abc")));
    EXPECT_TRUE(BytesEqual(Hex("84983E44 1C3BD26E BAAE4AA1 F95129E5 E54670F1"),
                           Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
    EXPECT_TRUE(
        BytesEqual(Hex("34AA973C D4C4DAA4 F61EEB2B DBAD2731 6534016F"), Digest(std::string(1000000, 'a'))));
    EXPECT_TRUE(BytesEqual(Hex("DA39A3EE 5E6B4B0D 3255BFEF 95601890 AFD80709"), Digest("")));
}

TEST(Sha1, PiecewiseUpdatesEqualOneUpdate)
{
    const std::string text(1000, 'x');
    SSha1Context context;
    Sha1Init(context);
    for (size_t i = 0; i < text.size(); i += 37)
    {
        const size_t n = std::min<size_t>(37, text.size() - i);
        Sha1Update(context, reinterpret_cast<const uint8_t*>(text.data()) + i, n);
    }
    Bytes out(20);
    Sha1Final(out.data(), context);
    EXPECT_TRUE(BytesEqual(Digest(text), out));
    EXPECT_EQ(0u, context.m_aState[0]); // cleared
}

TEST(Sha1, PasswordDigests)
{
    const PasswordDigest empty = ComputePasswordDigest("");
    EXPECT_EQ(1, empty[0]);
    const PasswordDigest ab = ComputePasswordDigest("a,b");
    EXPECT_EQ(0, ab[0]);
    EXPECT_TRUE(ab == ComputePasswordDigest("a_b"));
    EXPECT_FALSE(ab == ComputePasswordDigest("a.b"));
    // The digest is of the UTF-16 code units: "a" is the bytes 61 00.
    Bytes expected(20);
    const uint8_t units[] = {0x61, 0x00};
    Sha1Digest(units, 2, expected.data());
    const PasswordDigest a = ComputePasswordDigest("a");
    EXPECT_TRUE(BytesEqual(expected, Bytes(a.begin() + 1, a.end())));
}
