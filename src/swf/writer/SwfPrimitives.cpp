// The primitive value writers of CSwf: bytes, numbers, strings, bit fields and the RECT, MATRIX and
// CXFORMWITHALPHA records.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "foundation/Numeric.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfBitPacker.h"

namespace
{
// The largest GetSignedBitCount of the values, at most nLimit: the significant bits of all the
// magnitudes (complements of negative values) ORed together, plus the sign bit.
int MaxSignedBits(std::initializer_list<int32_t> values, int nLimit)
{
    uint32_t nMagnitudes = 0;
    bool bAnyNonZero = false;
    for (int32_t v : values)
    {
        nMagnitudes |= v < 0 ? ~uint32_t(v) : uint32_t(v);
        bAnyNonZero = bAnyNonZero || v != 0;
    }
    return bAnyNonZero ? std::min(GetUnsignedBitCount(nMagnitudes) + 1, nLimit) : 0;
}

// A SWF sized pair: the bit count of the larger value (5 bits), then both values in that many bits.
void AddSignedPair(CSwfBitPacker& bits, int32_t x, int32_t y)
{
    bits.AddSizedPair(MaxSignedBits({x, y}, 31), 5, x, y);
}

// Characters 0x80-0x9F of code page 1252 by their Unicode code points.
uint8_t EncodeWindows1252(char16_t c)
{
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    {
        return uint8_t(c);
    }
    for (int i = 0; i < 32; ++i)
    {
        if (kHigh[i] == c)
        {
            return uint8_t(0x80 + i);
        }
    }
    return '?';
}
} // namespace

// ---- Bytes, numbers and strings ----

void CSwf::WriteBytes(const void* p, size_t n)
{
    if (!m_bActive || n == 0)
    {
        return;
    }
    FlushBits();
    m_pCur->EnsureCapacity(int64_t(m_pCur->m_nLength) + int64_t(n));
    std::memcpy(m_pCur->m_pData + m_pCur->m_nLength, p, n);
    m_pCur->m_nLength += uint32_t(n);
}

void CSwf::WriteFloat(float f)
{
    WriteU32(std::bit_cast<uint32_t>(f));
}

void CSwf::WriteDouble(double d)
{
    const auto bits = std::bit_cast<uint64_t>(d);
    WriteU32(uint32_t(bits >> 32));
    WriteU32(uint32_t(bits));
}

void CSwf::WriteRGB(uint32_t nArgb, bool bAlpha)
{
    WriteU8(nArgb >> 16);
    WriteU8(nArgb >> 8);
    WriteU8(nArgb);
    if (bAlpha)
    {
        WriteU8(nArgb >> 24);
    }
}

QByteArray CSwf::EncodeString(const QString& str) const
{
    if (m_nVersion >= 6)
    {
        return str.toUtf8();
    }
    QByteArray bytes(str.size(), Qt::Uninitialized);
    const char16_t* p = reinterpret_cast<const char16_t*>(str.utf16());
    const bool bLatin1 = std::all_of(p, p + str.size(), [](char16_t c) { return c <= 0xFF; });
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        bytes[i] = char(bLatin1 ? uint8_t(p[i]) : EncodeWindows1252(p[i]));
    }
    return bytes;
}

void CSwf::WriteString(const QString& str, bool bLengthPrefixed)
{
    if (!m_bActive)
    {
        return;
    }
    const QByteArray bytes = EncodeString(str);
    if (bLengthPrefixed)
    {
        // The length byte wraps at 256 (the writer does not cut the text).
        WriteU8(uint32_t(bytes.size()) & 0xFF);
        WriteBytes(bytes.constData(), size_t(bytes.size()));
    }
    else
    {
        // A zero-terminated text ends at its first zero: a character 0 in it (the script escape \0)
        // would otherwise split it in two and shift every text read after it.
        const qsizetype nEnd = bytes.indexOf('\0');
        WriteBytes(bytes.constData(), size_t(nEnd < 0 ? bytes.size() : nEnd));
        WriteU8(0);
    }
}

// ---- Records ----

void CSwf::WriteRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
{
    if (!m_bActive)
    {
        return;
    }
    const int n = MaxSignedBits({nLeft, nTop, nRight, nBottom}, 31);
    CSwfBitPacker bits(*this);
    bits.AddSizedPair(n, 5, nLeft, nRight);
    bits.Add(nTop, n, true);
    bits.Add(nBottom, n, true);
    bits.Flush();
}

void CSwf::WriteSignedPair(int32_t x, int32_t y)
{
    if (!m_bActive)
    {
        return;
    }
    CSwfBitPacker bits(*this);
    AddSignedPair(bits, x, y);
    bits.Flush();
}

void CSwf::WriteMatrixRecord(const SSwfMatrixRecord* pRecord)
{
    if (!m_bActive)
    {
        return;
    }
    const SSwfMatrixRecord m = pRecord ? *pRecord : SSwfMatrixRecord();
    CSwfBitPacker bits(*this);
    // HasScale and HasRotate: a flag bit, then, when set, a sized pair.
    const bool bScale = m.nScaleX != 0x10000 || m.nScaleY != 0x10000;
    bits.Add(bScale ? 1 : 0, 1, false);
    if (bScale)
    {
        AddSignedPair(bits, m.nScaleX, m.nScaleY);
    }
    const bool bRotate = m.nRotateSkew0 != 0 || m.nRotateSkew1 != 0;
    bits.Add(bRotate ? 1 : 0, 1, false);
    if (bRotate)
    {
        AddSignedPair(bits, m.nRotateSkew0, m.nRotateSkew1);
    }
    AddSignedPair(bits, m.nTranslateX, m.nTranslateY);
    bits.Flush();
}

void CSwf::WriteCxformWithAlpha(const int32_t* pTerms)
{
    if (!m_bActive)
    {
        return;
    }
    bool bMult = false;
    bool bAdd = false;
    int n = 0;
    if (pTerms != nullptr)
    {
        for (int i = 0; i < 8; i += 2)
        {
            bMult = bMult || pTerms[i] != 256;
            bAdd = bAdd || pTerms[i + 1] != 0;
        }
        // The size covers every term, also those that are not written.
        for (int i = 0; i < 8; ++i)
        {
            n = std::max(n, GetSignedBitCount(pTerms[i]));
        }
        n = std::min(n, 15);
    }
    CSwfBitPacker bits(*this);
    bits.Add(bAdd ? 1 : 0, 1, false);
    bits.Add(bMult ? 1 : 0, 1, false);
    bits.Add(bAdd || bMult ? n : 0, 4, false);
    for (int i = 0; bMult && i < 8; i += 2)
    {
        bits.Add(pTerms[i], n, true);
    }
    for (int i = 1; bAdd && i < 8; i += 2)
    {
        bits.Add(pTerms[i], n, true);
    }
    bits.Flush();
}

// ---- Edges ----

namespace
{
constexpr int32_t kEdgeMax = 65535; // the range of a 17-bit signed edge delta
constexpr int32_t kEdgeMin = -65536;

// The part of a delta that one record can carry, the other component scaled with it.
void ClampEdgeStep(int64_t nMain, int64_t nOther, int32_t& nMainStep, int32_t& nOtherStep)
{
    if (nMain > kEdgeMax)
    {
        nMainStep = kEdgeMax;
        nOtherStep = RoundToInt(double(nOther) * kEdgeMax / double(nMain));
    }
    else if (nMain < kEdgeMin)
    {
        nMainStep = kEdgeMin;
        nOtherStep = RoundToInt(double(nOther) * kEdgeMin / double(nMain));
    }
    else
    {
        nMainStep = int32_t(nMain);
        nOtherStep = int32_t(nOther);
    }
}
} // namespace

void CSwf::WriteStraightEdge(int32_t dx, int32_t dy)
{
    if (!m_bActive)
    {
        return;
    }
    CSwfBitPacker bits(*this);
    int64_t nRestX = dx;
    int64_t nRestY = dy;
    while (nRestX != 0 || nRestY != 0)
    {
        int32_t nStepX = 0;
        int32_t nStepY = 0;
        if (nRestX != 0 && nRestY != 0)
        {
            if (std::llabs(nRestX) < std::llabs(nRestY))
            {
                ClampEdgeStep(nRestY, nRestX, nStepY, nStepX);
            }
            else
            {
                ClampEdgeStep(nRestX, nRestY, nStepX, nStepY);
            }
        }
        else
        {
            nStepX = int32_t(std::clamp<int64_t>(nRestX, kEdgeMin, kEdgeMax));
            nStepY = int32_t(std::clamp<int64_t>(nRestY, kEdgeMin, kEdgeMax));
        }
        const int nBits =
            std::clamp(std::max(GetSignedBitCount(nStepX), GetSignedBitCount(nStepY)) - 2, 0, 15);
        // TypeFlag 1 (edge), StraightFlag 1, NumBits (4 bits), then GeneralLineFlag and, for a
        // horizontal or vertical line, VertLineFlag: one field, most significant bit first.
        const int nHead = 0x30 | nBits;
        if (nStepX != 0 && nStepY != 0)
        {
            bits.Add(nHead << 1 | 1, 7, false);
            bits.Add(nStepX, nBits + 2, true);
            bits.Add(nStepY, nBits + 2, true);
        }
        else
        {
            bits.Add(nHead << 2 | (nStepY != 0 ? 1 : 0), 8, false);
            bits.Add(nStepY != 0 ? nStepY : nStepX, nBits + 2, true);
        }
        nRestX -= nStepX;
        nRestY -= nStepY;
    }
    bits.Flush();
}
