// The zlib stream deflated in pieces on several threads: any inflater reads back the same bytes, the
// bytes do not depend on the number of threads, and short input is compress2's own stream.
#include "swf/writer/ParallelDeflate.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "TestSupport.h"

using bztest::Bytes;
using bztest::BytesEqual;

namespace
{
constexpr size_t kBlock = CParallelDeflate::kBlockSize;

// Movie-like input: runs of repeated records with a counter in them, so matches reach across the
// pieces, mixed with stretches of noise from a fixed-seed generator.
Bytes MakeInput(size_t n)
{
    Bytes a(n);
    uint32_t nSeed = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        const bool bNoise = (i / 5000) % 3 == 2;
        a[i] = bNoise ? uint8_t(nSeed >> 16) : uint8_t((i % 37) ^ (i / 1000));
    }
    return a;
}

QByteArray Compress(const Bytes& in, int nThreads)
{
    QByteArray out("prefix");
    EXPECT_TRUE(CParallelDeflate::Compress(in.data(), in.size(), 9, out, nThreads));
    EXPECT_TRUE(out.startsWith("prefix"));
    return out.mid(6);
}

Bytes Inflate(const QByteArray& stream, size_t nExpected)
{
    Bytes out(nExpected + 16);
    uLongf nOut = uLongf(out.size());
    const int nRet = uncompress(out.data(), &nOut, reinterpret_cast<const Bytef*>(stream.constData()),
                                uLong(stream.size()));
    EXPECT_EQ(Z_OK, nRet);
    out.resize(nRet == Z_OK ? nOut : 0);
    return out;
}
} // namespace

TEST(CParallelDeflate, RoundTripsAcrossPieceBoundaries)
{
    struct SCase
    {
        const char* name;
        size_t n;
    };
    const SCase cases[] = {{"empty", 0},
                           {"shorter than a piece", 1000},
                           {"exactly one piece", kBlock},
                           {"one byte into a second piece", kBlock + 1},
                           {"several pieces and a part", 5 * kBlock + 123},
                           {"exactly four pieces", 4 * kBlock}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes in = MakeInput(c.n);
        for (int nThreads : {1, 3, 8})
        {
            SCOPED_TRACE(nThreads);
            const QByteArray stream = Compress(in, nThreads);
            EXPECT_TRUE(BytesEqual(in, Inflate(stream, c.n)));
        }
    }
}

TEST(CParallelDeflate, SameBytesWithAnyNumberOfThreads)
{
    const Bytes in = MakeInput(7 * kBlock + 999);
    const QByteArray one = Compress(in, 1);
    for (int nThreads : {2, 4, 16, 0})
    {
        SCOPED_TRACE(nThreads);
        EXPECT_EQ(one, Compress(in, nThreads));
    }
    // Level 9 and a 32 KiB window announced in the header, as zlib itself writes them.
    ASSERT_GE(one.size(), 6);
    EXPECT_EQ(0x78, uint8_t(one[0]));
    EXPECT_EQ(0xDA, uint8_t(one[1]));
    EXPECT_EQ(0, (uint8_t(one[0]) * 256 + uint8_t(one[1])) % 31);
}

TEST(CParallelDeflate, OnePieceIsCompress2Stream)
{
    const Bytes in = MakeInput(kBlock);
    std::vector<Bytef> expected(compressBound(uLong(in.size())));
    uLongf n = uLongf(expected.size());
    ASSERT_EQ(Z_OK, compress2(expected.data(), &n, in.data(), uLong(in.size()), 9));
    const QByteArray stream = Compress(in, 4);
    EXPECT_TRUE(
        BytesEqual(Bytes(expected.begin(), expected.begin() + n), Bytes(stream.begin(), stream.end())));
}

// Repetitive movie bytes lose little to the pieces: each starts with the window before it.
TEST(CParallelDeflate, PiecesKeepTheWindow)
{
    Bytes in(8 * kBlock);
    for (size_t i = 0; i < in.size(); ++i)
    {
        in[i] = uint8_t((i % 1000) * 7 % 251);
    }
    std::vector<Bytef> whole(compressBound(uLong(in.size())));
    uLongf nWhole = uLongf(whole.size());
    ASSERT_EQ(Z_OK, compress2(whole.data(), &nWhole, in.data(), uLong(in.size()), 9));
    const QByteArray stream = Compress(in, 4);
    // A piece costs its flush marker and block header (some 20 bytes); without the window every piece
    // would also repeat the 1,000-byte pattern as literals, some 700 bytes more.
    EXPECT_LT(size_t(stream.size()), size_t(nWhole) + 8 * 64);
    EXPECT_TRUE(BytesEqual(in, Inflate(stream, in.size())));
}
