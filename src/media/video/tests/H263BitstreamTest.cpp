#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "media/video/FlvFrameDecoder.h"
#include "media/video/H263Dsp.h"
#include "media/video/H263Encoder.h"
#include "media/video/H263Tables.h"

namespace
{
// Bits most significant first, for pictures made up in a test.
struct SBits
{
    std::vector<uint8_t> a;
    int nUsed = 0; // bits
    SBits& Put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i, ++nUsed)
        {
            if (nUsed % 8 == 0)
            {
                a.push_back(0);
            }
            a.back() |= uint8_t(((v >> i) & 1) << (7 - nUsed % 8));
        }
        return *this;
    }
    SBits& Put(const h263::SCode& c) { return Put(c.nBits, c.nLength); }
};

// The picture header of an I picture with 8-bit size fields.
SBits IntraHeader(int nVersion, int nWidth, int nHeight, int nQuant)
{
    SBits b;
    b.Put(1, 17)
        .Put(uint32_t(nVersion), 5)
        .Put(0, 8)
        .Put(0, 3)
        .Put(uint32_t(nWidth), 8)
        .Put(uint32_t(nHeight), 8);
    b.Put(0, 2).Put(0, 1).Put(uint32_t(nQuant), 5).Put(0, 1);
    return b;
}

// One intra macroblock whose blocks have the DC byte nDc and no other coefficient.
void FlatMacroblock(SBits& b, int nDc)
{
    b.Put(h263::kIntraMcbpc[0]).Put(h263::kCbpy[0]);
    for (int i = 0; i < 6; ++i)
    {
        b.Put(uint32_t(nDc), 8);
    }
}
} // namespace

// Every code of every list reads back as itself: no code is the prefix of another.
TEST(H263Bitstream, CodeListsDecodeToThemselves)
{
    struct SList
    {
        const char* pName;
        const h263::SCode* pCodes;
        int nCount, nBits;
        const h263::SLookup* pLookup;
    };
    const SList aLists[] = {
        {"intra MCBPC", h263::kIntraMcbpc, 9, h263::kMcbpcBits, h263::IntraMcbpcLookup()},
        {"inter MCBPC", h263::kInterMcbpc, 21, h263::kMcbpcBits, h263::InterMcbpcLookup()},
        {"CBPY", h263::kCbpy, 16, h263::kCbpyBits, h263::CbpyLookup()},
        {"MVD", h263::kMvd, 33, h263::kMvdBits, h263::MvdLookup()},
        {"TCOEF", h263::kTcoef, 103, h263::kTcoefBits, h263::TcoefLookup()},
    };
    for (const SList& l : aLists)
    {
        SCOPED_TRACE(l.pName);
        for (int i = 0; i < l.nCount; ++i)
        {
            const h263::SLookup& e = l.pLookup[l.pCodes[i].nBits << (l.nBits - l.pCodes[i].nLength)];
            EXPECT_EQ(i, e.nValue) << "code " << i;
            EXPECT_EQ(l.pCodes[i].nLength, e.nLength) << "code " << i;
        }
    }
    // Events and their index agree both ways; levels past a run's table take the escape.
    for (int i = 0; i < h263::kTcoefCount; ++i)
    {
        const h263::STcoefEvent& e = h263::kTcoefEvents[size_t(i)];
        EXPECT_EQ(i, h263::TcoefIndex(e.nLast, e.nRun, e.nLevel));
    }
    EXPECT_EQ(-1, h263::TcoefIndex(0, 0, 13));
    EXPECT_EQ(-1, h263::TcoefIndex(0, 11, 2));
    EXPECT_EQ(-1, h263::TcoefIndex(1, 41, 1));
}

TEST(H263Bitstream, PictureHeaders)
{
    struct SCase
    {
        const char* pName;
        std::function<void(SBits&)> fields; // after the temporal reference
        bool bOk;
        int nWidth, nHeight;
    };
    const SCase aCases[] = {
        {"8-bit size", [](SBits& b) { b.Put(0, 3).Put(0x40, 8).Put(0x30, 8); }, true, 64, 48},
        {"16-bit size", [](SBits& b) { b.Put(1, 3).Put(700, 16).Put(20, 16); }, true, 700, 20},
        {"size code 5", [](SBits& b) { b.Put(5, 3); }, true, 320, 240},
        {"size code 7", [](SBits& b) { b.Put(7, 3); }, false, 0, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SBits b;
        b.Put(0, 5).Put(1, 17).Put(0, 5).Put(9, 8); // junk bits before the start code are skipped
        c.fields(b);
        b.Put(1, 2).Put(0, 1).Put(5, 5).Put(1, 1).Put(0xAB, 8).Put(0, 1); // one byte of extra information
        FlvFrameDecoder decoder;
        EXPECT_EQ(c.bOk, decoder.DecodeH263(b.a.data(), b.a.size(), true));
        if (!c.bOk)
        {
            continue;
        }
        EXPECT_EQ(c.nWidth, decoder.GetWidth());
        EXPECT_EQ(c.nHeight, decoder.GetHeight());
        EXPECT_EQ(9, decoder.GetTemporalReference());
        EXPECT_EQ(1, decoder.GetPictureType());
        EXPECT_EQ(nullptr, decoder.GetY()); // a header-only call allocates nothing
    }
}

// Intra DC values, escapes of both versions and dequantisation, each read back through the pixels of
// a one-macroblock picture against the inverse transform of the coefficients expected.
TEST(H263Bitstream, CoefficientsAndDequantisation)
{
    struct SCase
    {
        const char* pName;
        int nVersion, nQuant;
        std::function<void(SBits&)> event; // the one TCOEF event of block 0
        int nExpected;                     // the coefficient at scan position 1
    };
    auto escape1 = [](int nFlag, int nLevel)
    {
        return [=](SBits& b)
        {
            b.Put(h263::kTcoef[h263::kTcoefEscape])
                .Put(uint32_t(nFlag), 1)
                .Put(1, 1)
                .Put(0, 6)
                .Put(uint32_t(nLevel), nFlag ? 11 : 7);
        };
    };
    auto code = [](int nLevel, int nSign) {
        return [=](SBits& b) { b.Put(h263::kTcoef[h263::TcoefIndex(1, 0, nLevel)]).Put(uint32_t(nSign), 1); };
    };
    const SCase aCases[] = {
        {"version 1, 11-bit escape 0x7FF is -1", 1, 10, escape1(1, 0x7FF), -29},
        {"version 1, 7-bit escape 0x40 is -64", 1, 1, escape1(0, 0x40), -129},
        {"version 0, 8-bit escape 0x80 is -128", 0, 1,
         [](SBits& b) { b.Put(h263::kTcoef[h263::kTcoefEscape]).Put(1, 1).Put(0, 6).Put(0x80, 8); }, -257},
        {"QUANT 10, LEVEL -3 gives -69", 0, 10, code(3, 1), -69},
        {"QUANT 11, LEVEL 3 gives 77", 0, 11, code(3, 0), 77},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SBits b = IntraHeader(c.nVersion, 16, 16, c.nQuant);
        b.Put(h263::kIntraMcbpc[0]).Put(h263::kCbpy[8]); // Y0 coded
        b.Put(16, 8);
        c.event(b);
        for (int i = 1; i < 6; ++i)
        {
            b.Put(16, 8);
        }
        FlvFrameDecoder decoder;
        ASSERT_TRUE(decoder.DecodeH263(b.a.data(), b.a.size(), false));
        int16_t aBlock[64] = {};
        aBlock[0] = 128;
        aBlock[h263::kZigzag[1]] = int16_t(c.nExpected);
        h263::InverseDct(aBlock);
        uint8_t aExpected[64];
        h263::PutBlock(aBlock, aExpected, 8);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                ASSERT_EQ(aExpected[y * 8 + x], decoder.GetY()[y * decoder.GetLumaPitch() + x])
                    << x << ", " << y;
            }
        }
        EXPECT_EQ(16, decoder.GetY()[8]); // block 1 holds its DC alone
    }
}

TEST(H263Bitstream, IntraDcAndStuffing)
{
    // DC bytes 1 and 254 are flat blocks of 1 and 254; 255 means 128; 128 is refused.
    struct SCase
    {
        int nDc, nPixel;
    };
    for (const SCase& c : {SCase{1, 1}, SCase{254, 254}, SCase{255, 128}, SCase{128, -1}})
    {
        SCOPED_TRACE(c.nDc);
        SBits b = IntraHeader(0, 16, 16, 4);
        FlatMacroblock(b, c.nDc);
        FlvFrameDecoder decoder;
        ASSERT_EQ(c.nPixel >= 0, decoder.DecodeH263(b.a.data(), b.a.size(), false));
        if (c.nPixel >= 0)
        {
            EXPECT_EQ(c.nPixel, decoder.GetY()[15 * decoder.GetLumaPitch() + 15]);
        }
    }
    // A 100 x 50 picture has 7 x 4 macroblocks; stuffing before one takes no macroblock's place.
    SBits b = IntraHeader(0, 100, 50, 4);
    for (int i = 0; i < 28; ++i)
    {
        if (i == 5)
        {
            b.Put(h263::kIntraMcbpc[8]);
        }
        FlatMacroblock(b, 10 + i);
    }
    FlvFrameDecoder decoder;
    ASSERT_TRUE(decoder.DecodeH263(b.a.data(), b.a.size(), false));
    EXPECT_EQ(10 + 27, decoder.GetY()[49 * decoder.GetLumaPitch() + 99]);
    EXPECT_EQ(10 + 5, decoder.GetY()[5 * 16]);
    // One macroblock fewer is damage.
    b.a.resize(b.a.size() - 7);
    EXPECT_FALSE(decoder.DecodeH263(b.a.data(), b.a.size(), false));
}

TEST(H263Bitstream, TransformAndVectors)
{
    // DC 8 is a flat 1, DC 2040 a flat 255.
    for (const int nDc : {8, 2040})
    {
        int16_t aBlock[64] = {};
        aBlock[0] = int16_t(nDc);
        h263::InverseDct(aBlock);
        for (const int16_t v : aBlock)
        {
            ASSERT_EQ(nDc / 8, v);
        }
    }
    // Chrominance vectors.
    EXPECT_EQ(3, h263::ChromaVector(6));
    EXPECT_EQ(2, h263::ChromaVector(4));
    EXPECT_EQ(-1, h263::ChromaVector(-1));
    EXPECT_EQ(1, h263::ChromaVector4(1 + 1 + 1 + 2));
    EXPECT_EQ(-3, h263::ChromaVector4(-24));
    // Horizontal half-pel averaging of pixels 1 and 2 gives 2 everywhere.
    std::vector<uint8_t> aRef(24 * 24);
    for (size_t i = 0; i < aRef.size(); ++i)
    {
        aRef[i] = uint8_t(1 + (i & 1));
    }
    uint8_t aOut[64];
    h263::PredictHalfPel(aOut, 8, aRef.data(), 24, 8, true, false);
    for (const uint8_t v : aOut)
    {
        ASSERT_EQ(2, v);
    }
}

// Overlapped compensation equals the plain prediction when every vector is the block's own, and
// differs near the edge that a neighbour with another vector shares.
TEST(H263Bitstream, OverlappedCompensation)
{
    std::vector<uint8_t> aRef(64 * 64);
    for (size_t i = 0; i < aRef.size(); ++i)
    {
        aRef[i] = uint8_t((i * 37) ^ (i >> 6) * 11);
    }
    const uint8_t* pAt = aRef.data() + 24 * 64 + 24;
    uint8_t aPlain[64], aOverlapped[64];
    h263::PredictVector(aPlain, 8, pAt, 64, 8, 3, -2);
    h263::PredictOverlapped(aOverlapped, 8, pAt, 64, {{3, -2}, {3, -2}, {3, -2}, {3, -2}, {3, -2}});
    EXPECT_EQ(0, std::memcmp(aPlain, aOverlapped, 64));
    h263::PredictVector(aPlain, 8, pAt, 64, 8, 0, 0);
    h263::PredictOverlapped(aOverlapped, 8, pAt, 64, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {8, 0}});
    EXPECT_NE(aPlain[7], aOverlapped[7]);   // the right edge takes a quarter from the right neighbour
    EXPECT_EQ(aPlain[27], aOverlapped[27]); // the middle columns do not
}

// Damaged pictures end in false or a picture, never a read outside the data: every prefix of a real
// picture and pictures with flipped bits.
TEST(H263Bitstream, DamagedPicturesFailCleanly)
{
    const int w = 48, h = 32;
    std::vector<uint8_t> aY(w * h + 1), aC(w * h / 4); // the second picture starts a pixel on
    for (size_t i = 0; i < aY.size(); ++i)
    {
        aY[i] = uint8_t(i * 7 + (i >> 4));
    }
    for (size_t i = 0; i < aC.size(); ++i)
    {
        aC[i] = uint8_t(100 + i % 50);
    }
    H263Encoder encoder(w, h, true);
    std::vector<std::vector<uint8_t>> aPictures;
    for (int i = 0; i < 2; ++i)
    {
        encoder.AnalyseFrame(aY.data() + i, w, aC.data(), aC.data(), w / 2, i == 0);
        encoder.SetQuantizer(3);
        const size_t n = encoder.EncodePicture();
        encoder.ReconstructPicture(false);
        encoder.NextPicture();
        aPictures.emplace_back(encoder.GetBitstream(), encoder.GetBitstream() + n);
    }
    FlvFrameDecoder decoder;
    for (size_t n = 0; n < aPictures[1].size(); ++n)
    {
        ASSERT_TRUE(decoder.DecodeH263(aPictures[0].data(), aPictures[0].size(), false));
        decoder.DecodeH263(aPictures[1].data(), n, false);
    }
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i)
    {
        std::vector<uint8_t> a = aPictures[i & 1];
        for (int k = 0; k < 3; ++k)
        {
            a[random() % a.size()] ^= uint8_t(1 << (random() % 8));
        }
        decoder.DecodeH263(a.data(), a.size(), false);
    }
    // A picture far larger than we allocate for is refused.
    SBits b;
    b.Put(1, 17)
        .Put(0, 5)
        .Put(0, 8)
        .Put(1, 3)
        .Put(60000, 16)
        .Put(60000, 16)
        .Put(0, 2)
        .Put(0, 1)
        .Put(4, 5)
        .Put(0, 1);
    EXPECT_FALSE(decoder.DecodeH263(b.a.data(), b.a.size(), false));
    EXPECT_TRUE(decoder.DecodeH263(b.a.data(), b.a.size(), true));
}
