// Line break opportunities: classification by range table, then the pair table walked run by run.
#include "text/LineBreaks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// Row: class before; column: class after (OP CL QU GL NS EX SY IS PR PO NU AL ID IN HY BA BB B2 ZW CM
// WJ H2 H3 JL JV JT).
const uint8_t kPairTable[26][26] = {
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4}, // OP
    {0, 4, 1, 1, 4, 4, 4, 4, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // CL
    {4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1}, // QU
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1}, // GL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // NS
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // EX
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // SY
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // IS
    {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 1}, // PR
    {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // PO
    {0, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // NU
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // AL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // ID
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // IN
    {0, 4, 1, 0, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // HY
    {0, 4, 1, 0, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // BA
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1}, // BB
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4, 4, 2, 4, 0, 0, 0, 0, 0}, // B2
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, // ZW
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0}, // CM
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1}, // WJ
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1}, // H2
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1}, // H3
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 0}, // JL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1}, // JV
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1}, // JT
};

uint8_t ClassOfInTable(char16_t c);

// Most text is ASCII: its classes are looked up once.
uint8_t ClassOf(char16_t c)
{
    static const auto s_ascii = []
    {
        std::array<uint8_t, 128> a{};
        for (char16_t k = 0; k < 128; ++k)
        {
            a[k] = ClassOfInTable(k);
        }
        return a;
    }();
    return c < 128 ? s_ascii[c] : ClassOfInTable(c);
}

uint8_t ClassOfInTable(char16_t c)
{
    const SLineBreakRange* pEnd = g_aLineBreakRanges + g_nLineBreakRangeCount;
    const SLineBreakRange* p =
        std::upper_bound(g_aLineBreakRanges, pEnd, uint32_t(c),
                         [](uint32_t v, const SLineBreakRange& r) { return v < r.nEnd; });
    if (p != pEnd && c >= p->nStart)
    {
        return p->nClass;
    }
    // Ideographs and Hangul syllables outside the table still break like ideographs.
    if ((c >= 0x3400 && c <= 0x4DB5) || (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0xAC00 && c <= 0xD7A3))
    {
        return LB_ID;
    }
    return LB_XX;
}
} // namespace

void GetLineBreakClasses(const char16_t* pText, uint8_t* pClasses, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        uint8_t c = ClassOf(pText[i]);
        if (c == LB_AI || c == LB_XX)
        {
            c = LB_AL;
        }
        else if (c == LB_CB)
        {
            c = LB_B2;
        }
        pClasses[i] = c;
    }
}

int FindComplexBreaks(uint8_t, const uint8_t* pClasses, uint8_t* pActions, int nCount)
{
    int i = 1;
    for (; i < nCount; ++i)
    {
        pActions[i - 1] = BREAK_PROHIBITED;
        if (pClasses[i] != LB_SA)
        {
            break;
        }
    }
    return i;
}

int FindLineBreaksInRun(const uint8_t* pClasses, uint8_t* pActions, int nCount, bool bLegacyMarks)
{
    if (nCount <= 0)
    {
        return 0;
    }
    uint8_t cur = pClasses[0];
    if (cur == LB_LF || cur == LB_NL)
    {
        cur = LB_BK;
    }
    else if (cur == LB_SP)
    {
        cur = LB_WJ;
    }
    int i = 1;
    for (; i < nCount && cur != LB_BK; ++i)
    {
        if (cur == LB_CR && pClasses[i] != LB_LF)
        {
            break;
        }
        const uint8_t cls = pClasses[i];
        switch (cls)
        {
        case LB_SP:
            pActions[i - 1] = BREAK_PROHIBITED;
            continue;
        case LB_BK:
        case LB_LF:
        case LB_NL:
            pActions[i - 1] = BREAK_PROHIBITED;
            cur = LB_BK;
            continue;
        case LB_CR:
            pActions[i - 1] = BREAK_PROHIBITED;
            cur = LB_CR;
            continue;
        default:
            break;
        }
        if (cur == LB_SA || cls == LB_SA)
        {
            const int nPassed = FindComplexBreaks(cur, pClasses + i - 1, pActions + i - 1, nCount - (i - 1));
            i += nPassed - 1;
            if (i >= nCount)
            {
                break;
            }
            cur = pClasses[i];
            continue;
        }
        if (cur >= 26 || cls >= 26)
        {
            // Classes the table leaves out (a run started by CR and the like) attach like a letter.
            pActions[i - 1] = BREAK_PROHIBITED;
            cur = cls;
            continue;
        }
        const bool bAfterSpace = pClasses[i - 1] == LB_SP;
        uint8_t nAction = kPairTable[cur][cls];
        if (nAction == BREAK_INDIRECT)
        {
            pActions[i - 1] = bAfterSpace ? BREAK_INDIRECT : BREAK_PROHIBITED;
        }
        else if (nAction == BREAK_COMBINING_PROHIBITED)
        {
            pActions[i - 1] = BREAK_COMBINING_PROHIBITED;
            if (!bAfterSpace)
            {
                continue;
            }
        }
        else if (nAction == BREAK_COMBINING_INDIRECT)
        {
            pActions[i - 1] = BREAK_PROHIBITED;
            if (bAfterSpace)
            {
                if (bLegacyMarks)
                {
                    if (i >= 2)
                    {
                        pActions[i - 2] = pClasses[i - 2] == LB_SP ? BREAK_INDIRECT : BREAK_DIRECT;
                    }
                }
                else
                {
                    pActions[i - 1] = BREAK_COMBINING_INDIRECT;
                }
            }
            else
            {
                continue;
            }
        }
        else
        {
            pActions[i - 1] = nAction;
        }
        cur = cls;
    }
    pActions[i - 1] = BREAK_EXPLICIT;
    return i;
}

void FindLineBreaks(const char16_t* pText, uint8_t* pActions, int nCount)
{
    if (nCount <= 0)
    {
        return;
    }
    // The classes of each text are found in this thread's array, which keeps its room for the next.
    thread_local std::vector<uint8_t> aClasses;
    aClasses.resize(static_cast<size_t>(nCount));
    GetLineBreakClasses(pText, aClasses.data(), nCount);
    int nDone = 0;
    while (nDone < nCount)
    {
        const int n = FindLineBreaksInRun(aClasses.data() + nDone, pActions + nDone, nCount - nDone, false);
        nDone += std::max(n, 1);
    }
}
