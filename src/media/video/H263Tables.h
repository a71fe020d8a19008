#pragma once

#include <array>
#include <cstdint>

// The variable-length codes of H.263 pictures below the picture layer (ITU-T H.263, tables 7 to 16),
// shared by our decoder and encoder, and the decoder's look-up tables built from them.
namespace h263
{
// One code: its bits right-aligned and its length.
struct SCode
{
    uint16_t nBits;
    uint8_t nLength;
};

// ---- Code lists (index order as noted) ----

// MCBPC of intra pictures: 0-3 INTRA with CBPC 0-3, 4-7 INTRA+Q, 8 stuffing.
extern const SCode kIntraMcbpc[9];
// MCBPC of inter pictures: index = CBPC + 4 x row with rows INTER, INTRA, INTER+Q, INTRA+Q, INTER4V,
// then 20 stuffing.
extern const SCode kInterMcbpc[21];
// CBPY, indexed by the intra pattern (an inter pattern is its complement).
extern const SCode kCbpy[16];
// MVD magnitudes 0 to 32 in half pels; a sign bit follows every magnitude but 0.
extern const SCode kMvd[33];
// TCOEF: 58 events with LAST 0, then 44 with LAST 1, in order of run, then level; 102 is the escape.
constexpr int kTcoefCount = 102;
constexpr int kTcoefEscape = 102;
extern const SCode kTcoef[103];
struct STcoefEvent
{
    uint8_t nLast, nRun, nLevel;
};
extern const std::array<STcoefEvent, kTcoefCount> kTcoefEvents;
// Index of (last, run, level) in kTcoef, or -1 when the event has no code of its own (it is escaped).
int TcoefIndex(int nLast, int nRun, int nLevel);

// The zigzag scan: scan position to coefficient index (row x 8 + column).
extern const uint8_t kZigzag[64];

// ---- Decoder look-ups: peek the code's longest length, get the entry ----

// Entry of a look-up: the value (code index) and the code length; length 0 marks an invalid code.
struct SLookup
{
    int16_t nValue;
    uint8_t nLength;
};
constexpr int kMcbpcBits = 9, kCbpyBits = 6, kMvdBits = 12, kTcoefBits = 12;
const SLookup* IntraMcbpcLookup(); // 1 << kMcbpcBits entries
const SLookup* InterMcbpcLookup();
const SLookup* CbpyLookup();
const SLookup* MvdLookup();
const SLookup* TcoefLookup();
} // namespace h263
