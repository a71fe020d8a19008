// The zlib stream deflated in pieces on several threads: any inflater reads back the same bytes, the
// bytes do not depend on the number of threads, and short input is compress2's own stream.
#include "swf/writer/ParallelDeflate.h"

#include <algorithm>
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

// The stream started early, while the input was still being written, is byte for byte the stream of
// the final input: pieces deflated from bytes that came out as expected are kept (the one the thread
// was in the middle of is completed with the final bytes), the rest made again.
TEST(CSpeculativeDeflate, FinalStreamIsTheWholeCompressOfTheFinalBytes)
{
    struct SCase
    {
        const char* name;
        size_t nFinal;
        size_t nExpected;   // bytes handed over early, taken from the final bytes
        size_t nChangedAt;  // one expected byte that the final bytes do not have; SIZE_MAX none
        size_t nExtraAfter; // expected bytes beyond the final end (the writer took some back)
        size_t nKept;       // pieces of the result the thread began
    };
    constexpr size_t kNone = SIZE_MAX;
    const SCase cases[] = {
        {"all as expected", 5 * kBlock + 700, 5 * kBlock + 700, kNone, 0, 6},
        {"expected in two parts before the end", 5 * kBlock + 700, 3 * kBlock + 10, kNone, 0, 4},
        {"final ends on a piece boundary", 3 * kBlock, 3 * kBlock, kNone, 0, 3},
        {"one piece, all as expected", 20000, 20000, kNone, 0, 1},
        {"one whole piece, all as expected", kBlock, kBlock, kNone, 0, 1},
        {"final shorter than expected", 3 * kBlock + 50, 3 * kBlock + 50, kNone, 2 * kBlock, 3},
        {"change inside piece 1 spoils its window for piece 2", 5 * kBlock + 1, 5 * kBlock + 1,
         kBlock + kBlock / 2, 0, 1},
        {"change on the first byte", 4 * kBlock + 9, 4 * kBlock + 9, 0, 0, 0},
        {"change on the last byte of piece 2", 4 * kBlock + 9, 4 * kBlock + 9, 3 * kBlock - 1, 0, 2},
        {"nothing expected", 4 * kBlock + 9, 0, kNone, 0, 0},
        {"final shorter than a piece", 1000, 3 * kBlock, kNone, 0, 0},
        {"empty final", 0, 2 * kBlock, kNone, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes finalBytes = MakeInput(c.nFinal);
        Bytes expected = MakeInput(c.nExpected + c.nExtraAfter);
        expected.resize(c.nExpected + c.nExtraAfter);
        if (c.nChangedAt != kNone)
        {
            expected[c.nChangedAt] ^= 0x5A;
        }
        CSpeculativeDeflate early(9);
        // Handed over in uneven parts, as frames of different sizes finish.
        for (size_t nAt = 0; nAt < expected.size();)
        {
            const size_t n = std::min(expected.size() - nAt, size_t(7919 + nAt % 5000));
            early.Append(expected.data() + nAt, n);
            nAt += n;
        }
        EXPECT_EQ(expected.size(), early.GetExpectedLength());
        early.WaitForPieces();
        QByteArray out("prefix");
        ASSERT_TRUE(early.Finish(finalBytes.data(), finalBytes.size(), out, 2));
        ASSERT_TRUE(out.startsWith("prefix"));
        EXPECT_EQ(Compress(finalBytes, 1), out.mid(6));
        EXPECT_EQ(c.nKept, early.GetKeptPieces());
    }
}

// Finishing while the thread is still deflating, or before it has anything, gives the same bytes.
TEST(CSpeculativeDeflate, FinishAtAnyMomentGivesTheSameBytes)
{
    const Bytes in = MakeInput(9 * kBlock + 77);
    const QByteArray whole = Compress(in, 1);
    for (size_t nHanded : {size_t(0), kBlock, 4 * kBlock + 1, in.size()})
    {
        SCOPED_TRACE(nHanded);
        CSpeculativeDeflate early(9);
        early.Append(in.data(), nHanded);
        QByteArray out;
        ASSERT_TRUE(early.Finish(in.data(), in.size(), out, 0));
        EXPECT_EQ(whole, out);
        EXPECT_LE(early.GetKeptPieces(), (nHanded + kBlock - 1) / kBlock);
    }
}

// However the thread is handed the bytes (one at a time, around the lookahead zlib keeps, across the
// piece boundaries), each piece fed to zlib in parts comes out as the piece deflated in one call.
TEST(CSpeculativeDeflate, AnyDivisionOfTheInputGivesTheSameBytes)
{
    struct SCase
    {
        const char* name;
        std::vector<size_t> aParts; // part sizes, repeated to the end of the input
    };
    const SCase cases[] = {
        {"single bytes and short parts", {1, 2, 3, 1, 250}},
        {"around zlib's lookahead", {261, 262, 263, 258, 3}},
        {"whole pieces", {kBlock}},
        {"across piece boundaries", {kBlock - 1, 2, kBlock - 3, kBlock + 5}},
        {"one byte before the thread starts", {CSpeculativeDeflate::kStartLength - 1, 1, 9000}},
    };
    for (const size_t n : {size_t(3 * kBlock + 500), size_t(2 * kBlock), size_t(9000)})
    {
        const Bytes in = MakeInput(n);
        const QByteArray whole = Compress(in, 1);
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", " << n << " bytes");
            CSpeculativeDeflate early(9);
            size_t nPart = 0;
            for (size_t nAt = 0; nAt < n; ++nPart)
            {
                const size_t nSize = std::min(n - nAt, c.aParts[nPart % c.aParts.size()]);
                early.Append(in.data() + nAt, nSize);
                // The thread takes each part as one feed.
                early.WaitForPieces();
                nAt += nSize;
            }
            QByteArray out;
            ASSERT_TRUE(early.Finish(in.data(), n, out, 2));
            EXPECT_EQ(whole, out);
            EXPECT_EQ((n + kBlock - 1) / kBlock, early.GetKeptPieces());
        }
    }
}
