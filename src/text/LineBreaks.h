#pragma once

#include <cstdint>

// Where a line may break between two characters, by the pair-table method of the Unicode line
// breaking algorithm: every UTF-16 unit gets a line-break class, and a table over the first 26 classes
// gives the action between two neighbours.

// Line-break classes; 0 to 25 index the pair table.
enum ELineBreakClass
{
    LB_OP,
    LB_CL,
    LB_QU,
    LB_GL,
    LB_NS,
    LB_EX,
    LB_SY,
    LB_IS,
    LB_PR,
    LB_PO,
    LB_NU,
    LB_AL,
    LB_ID,
    LB_IN,
    LB_HY,
    LB_BA,
    LB_BB,
    LB_B2,
    LB_ZW,
    LB_CM,
    LB_WJ,
    LB_H2,
    LB_H3,
    LB_JL,
    LB_JV,
    LB_JT,
    LB_SA,
    LB_SP,
    LB_PS,
    LB_BK,
    LB_CR,
    LB_LF,
    LB_NL,
    LB_CB,
    LB_SG,
    LB_AI,
    LB_XX
};

// Break actions between character i and i + 1.
enum ELineBreakAction
{
    BREAK_DIRECT = 0,
    BREAK_INDIRECT = 1,           // only after spaces
    BREAK_COMBINING_INDIRECT = 2, // a combining mark after a space
    BREAK_COMBINING_PROHIBITED = 3,
    BREAK_PROHIBITED = 4,
    BREAK_EXPLICIT = 5 // the end of an analysed run
};

struct SLineBreakRange
{
    uint16_t nStart; // first code unit
    uint32_t nEnd;   // one past the last
    uint8_t nClass;
};

extern const SLineBreakRange g_aLineBreakRanges[];
extern const int g_nLineBreakRangeCount;

// The class of each of nCount code units (AI and XX read as AL, CB as B2).
void GetLineBreakClasses(const char16_t* pText, uint8_t* pClasses, int nCount);
// Fills pActions[i] with the action between characters i and i + 1, run after run.
void FindLineBreaks(const char16_t* pText, uint8_t* pActions, int nCount);
// One run from the start of the classes; answers the characters consumed.
int FindLineBreaksInRun(const uint8_t* pClasses, uint8_t* pActions, int nCount, bool bLegacyMarks);
// A run of South-East Asian characters, which break only through the shaping engine's own analysis.
int FindComplexBreaks(uint8_t nClassBefore, const uint8_t* pClasses, uint8_t* pActions, int nCount);
// A break is allowed before character i (i > 0) when the action between i - 1 and i allows one.
inline bool IsBreakAllowed(uint8_t nAction)
{
    return nAction != BREAK_COMBINING_PROHIBITED && nAction != BREAK_PROHIBITED;
}
