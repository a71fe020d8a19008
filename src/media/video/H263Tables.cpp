#include "media/video/H263Tables.h"

#include <array>
#include <cstddef>

namespace h263
{
const SCode kIntraMcbpc[9] = {{1, 1}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {1, 6}, {2, 6}, {3, 6}, {1, 9}};

const SCode kInterMcbpc[21] = {
    {1, 1}, {3, 4}, {2, 4}, {5, 6}, // INTER
    {3, 5}, {4, 8}, {3, 8}, {3, 7}, // INTRA
    {3, 3}, {7, 7}, {6, 7}, {5, 9}, // INTER+Q
    {4, 6}, {4, 9}, {3, 9}, {2, 9}, // INTRA+Q
    {2, 3}, {5, 7}, {4, 7}, {5, 8}, // INTER4V
    {1, 9},                         // stuffing
};

const SCode kCbpy[16] = {{3, 4}, {5, 5}, {4, 5}, {9, 4},  {3, 5}, {7, 4}, {2, 6}, {11, 4},
                         {2, 5}, {3, 6}, {5, 4}, {10, 4}, {4, 4}, {8, 4}, {6, 4}, {3, 2}};

const SCode kMvd[33] = {{1, 1},   {1, 2},   {1, 3},   {1, 4},   {3, 6},   {5, 7},   {4, 7},
                        {3, 7},   {11, 9},  {10, 9},  {9, 9},   {17, 10}, {16, 10}, {15, 10},
                        {14, 10}, {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 10},  {8, 10},
                        {7, 10},  {6, 10},  {5, 10},  {4, 10},  {7, 11},  {6, 11},  {5, 11},
                        {4, 11},  {3, 11},  {2, 11},  {3, 12},  {2, 12}};

const SCode kTcoef[103] = {
    // LAST 0: run 0 levels 1-12, run 1 levels 1-6, run 2 levels 1-4, runs 3-6 levels 1-3,
    // runs 7-10 levels 1-2, runs 11-26 level 1.
    {0x2, 2},
    {0xf, 4},
    {0x15, 6},
    {0x17, 7},
    {0x1f, 8},
    {0x25, 9},
    {0x24, 9},
    {0x21, 10},
    {0x20, 10},
    {0x7, 11},
    {0x6, 11},
    {0x20, 11},
    {0x6, 3},
    {0x14, 6},
    {0x1e, 8},
    {0xf, 10},
    {0x21, 11},
    {0x50, 12},
    {0xe, 4},
    {0x1d, 8},
    {0xe, 10},
    {0x51, 12},
    {0xd, 5},
    {0x23, 9},
    {0xd, 10},
    {0xc, 5},
    {0x22, 9},
    {0x52, 12},
    {0xb, 5},
    {0xc, 10},
    {0x53, 12},
    {0x13, 6},
    {0xb, 10},
    {0x54, 12},
    {0x12, 6},
    {0xa, 10},
    {0x11, 6},
    {0x9, 10},
    {0x10, 6},
    {0x8, 10},
    {0x16, 7},
    {0x55, 12},
    {0x15, 7},
    {0x14, 7},
    {0x1c, 8},
    {0x1b, 8},
    {0x21, 9},
    {0x20, 9},
    {0x1f, 9},
    {0x1e, 9},
    {0x1d, 9},
    {0x1c, 9},
    {0x1b, 9},
    {0x1a, 9},
    {0x22, 11},
    {0x23, 11},
    {0x56, 12},
    {0x57, 12},
    // LAST 1: run 0 levels 1-3, run 1 levels 1-2, runs 2-40 level 1.
    {0x7, 4},
    {0x19, 9},
    {0x5, 11},
    {0xf, 6},
    {0x4, 11},
    {0xe, 6},
    {0xd, 6},
    {0xc, 6},
    {0x13, 7},
    {0x12, 7},
    {0x11, 7},
    {0x10, 7},
    {0x1a, 8},
    {0x19, 8},
    {0x18, 8},
    {0x17, 8},
    {0x16, 8},
    {0x15, 8},
    {0x14, 8},
    {0x13, 8},
    {0x18, 9},
    {0x17, 9},
    {0x16, 9},
    {0x15, 9},
    {0x14, 9},
    {0x13, 9},
    {0x12, 9},
    {0x11, 9},
    {0x7, 10},
    {0x6, 10},
    {0x5, 10},
    {0x4, 10},
    {0x24, 11},
    {0x25, 11},
    {0x26, 11},
    {0x27, 11},
    {0x58, 12},
    {0x59, 12},
    {0x5a, 12},
    {0x5b, 12},
    {0x5c, 12},
    {0x5d, 12},
    {0x5e, 12},
    {0x5f, 12},
    // Escape.
    {0x3, 7}};

namespace
{
// Levels per run, the shape of the TCOEF table.
constexpr uint8_t kLevelsLast0[27] = {12, 6, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1,
                                      1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr uint8_t LevelsLast1(int nRun)
{
    return nRun == 0 ? 3 : nRun == 1 ? 2 : 1;
}

struct STcoefEvents
{
    uint8_t aRun[102] = {}, aLevel[102] = {}, aLast[102] = {};
    int16_t aIndex[2][64][13] = {}; // [last][run][level], -1 when escaped
};

constexpr STcoefEvents MakeEvents()
{
    STcoefEvents e;
    for (int l = 0; l < 2; ++l)
    {
        for (int r = 0; r < 64; ++r)
        {
            for (int v = 0; v < 13; ++v)
            {
                e.aIndex[l][r][v] = -1;
            }
        }
    }
    int i = 0;
    for (int nRun = 0; nRun < 27; ++nRun)
    {
        for (int nLevel = 1; nLevel <= kLevelsLast0[nRun]; ++nLevel, ++i)
        {
            e.aRun[i] = uint8_t(nRun), e.aLevel[i] = uint8_t(nLevel), e.aLast[i] = 0;
            e.aIndex[0][nRun][nLevel] = int16_t(i);
        }
    }
    for (int nRun = 0; nRun <= 40; ++nRun)
    {
        for (int nLevel = 1; nLevel <= LevelsLast1(nRun); ++nLevel, ++i)
        {
            e.aRun[i] = uint8_t(nRun), e.aLevel[i] = uint8_t(nLevel), e.aLast[i] = 1;
            e.aIndex[1][nRun][nLevel] = int16_t(i);
        }
    }
    return e;
}
constexpr STcoefEvents kEvents = MakeEvents();

template <int N, int BITS>
std::array<SLookup, (1 << BITS)> MakeLookup(const SCode (&aCodes)[N])
{
    std::array<SLookup, (1 << BITS)> a{};
    for (int i = 0; i < N; ++i)
    {
        const int nShift = BITS - aCodes[i].nLength;
        const int nFirst = aCodes[i].nBits << nShift;
        for (int j = 0; j < (1 << nShift); ++j)
        {
            a[size_t(nFirst + j)] = {int16_t(i), aCodes[i].nLength};
        }
    }
    return a;
}
} // namespace

const std::array<STcoefEvent, kTcoefCount> kTcoefEvents = []
{
    std::array<STcoefEvent, kTcoefCount> a{};
    for (int i = 0; i < kTcoefCount; ++i)
    {
        a[size_t(i)] = {kEvents.aLast[i], kEvents.aRun[i], kEvents.aLevel[i]};
    }
    return a;
}();

int TcoefIndex(int nLast, int nRun, int nLevel)
{
    if (nRun < 0 || nRun > 63 || nLevel < 1 || nLevel > 12)
    {
        return -1;
    }
    return kEvents.aIndex[nLast ? 1 : 0][nRun][nLevel];
}

const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

const SLookup* IntraMcbpcLookup()
{
    static const auto a = MakeLookup<9, kMcbpcBits>(kIntraMcbpc);
    return a.data();
}
const SLookup* InterMcbpcLookup()
{
    static const auto a = MakeLookup<21, kMcbpcBits>(kInterMcbpc);
    return a.data();
}
const SLookup* CbpyLookup()
{
    static const auto a = MakeLookup<16, kCbpyBits>(kCbpy);
    return a.data();
}
const SLookup* MvdLookup()
{
    static const auto a = MakeLookup<33, kMvdBits>(kMvd);
    return a.data();
}
const SLookup* TcoefLookup()
{
    static const auto a = MakeLookup<103, kTcoefBits>(kTcoef);
    return a.data();
}
} // namespace h263
