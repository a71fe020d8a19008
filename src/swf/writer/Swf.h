#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "swf/writer/SwfBuffer.h"

// ---- Bit counts ----

// Number of significant bits of an unsigned value (0 for 0).
int GetUnsignedBitCount(uint32_t nValue);
// Bits a signed field needs for the value: 0 for 0, else the significant bits of the value (of its
// complement when negative) plus the sign bit, so -1 needs 1 and 1 needs 2.
int GetSignedBitCount(int32_t nValue);

// A SWF MATRIX as the six values of the record: 16.16 fixed scale and skew terms, twips translation.
struct SSwfMatrixRecord
{
    int32_t nScaleX = 0x10000;
    int32_t nRotateSkew0 = 0;
    int32_t nRotateSkew1 = 0;
    int32_t nScaleY = 0x10000;
    int32_t nTranslateX = 0;
    int32_t nTranslateY = 0;
};

// The in-memory SWF writer: output segments, the primitive value writers, tag framing and character
// ids. Every operation does nothing (and answers 0) while the writer is not active.
class CSwf
{
public:
    static constexpr int kSegmentCount = 9;
    static constexpr int kFrameSegment = 8; // the per-frame buffers, selected with a frame key
    static constexpr int kStagedSpriteSegment = 6;
    static constexpr int kDeferredSegment = 7;

    // The scratch writer: export mode, SWF 5, active, no document.
    CSwf();
    virtual ~CSwf();
    CSwf(const CSwf&) = delete;
    CSwf& operator=(const CSwf&) = delete;

    bool IsActive() const { return m_bActive; }
    void SetActive(bool b) { m_bActive = b; }
    int GetVersion() const { return m_nVersion; }
    void SetVersion(int nVersion) { m_nVersion = nVersion; }
    int GetMode() const { return m_nMode; }
    bool IsExportMode() const { return m_nMode == 0; }

    // ---- Primitive writers (little-endian; byte writers first complete a partial bit byte) ----
    void WriteU8(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(1);
        m_pCur->m_pData[m_pCur->m_nLength++] = uint8_t(v);
    }
    void WriteU16(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(2);
        uint8_t* p = m_pCur->m_pData + m_pCur->m_nLength;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        m_pCur->m_nLength += 2;
    }
    void WriteU32(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(4);
        uint8_t* p = m_pCur->m_pData + m_pCur->m_nLength;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        m_pCur->m_nLength += 4;
    }
    void WriteBytes(const void* p, size_t n);
    void WriteFloat(float f);
    // The SWF push layout of a double: the high 32-bit half first, then the low half.
    void WriteDouble(double d);
    // Red, green, blue and, when asked, alpha from a colour packed as 0xAARRGGBB.
    void WriteRGB(uint32_t nArgb, bool bAlpha);
    // Zero-terminated, or prefixed by an 8-bit length without terminator. SWF 6 and later write UTF-8;
    // earlier versions one byte per character (Windows-1252 for characters above 255).
    void WriteString(const QString& str, bool bLengthPrefixed = false);
    // The bytes WriteString would write for the text, without terminator or prefix.
    QByteArray EncodeString(const QString& str) const;

    // An n-bit field, most significant bit first; out-of-range values are clamped into the field.
    void WriteBits(int64_t nValue, int nBits, bool bSigned);
    // Completes a partial bit byte: the next write starts byte-aligned.
    void FlushBits()
    {
        if (m_nPendingBits != 0)
        {
            m_pCur->m_nLength++;
            m_nPendingBits = 0;
            m_pCur->Reserve(0);
        }
    }
    void WriteRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom);
    void WriteSignedPair(int32_t x, int32_t y);
    // A null record writes the identity.
    void WriteMatrixRecord(const SSwfMatrixRecord* pRecord);
    // CXFORMWITHALPHA from eight terms in the order multiply R, add R, multiply G, add G, multiply B,
    // add B, multiply A, add A (multiply terms on the scale of 256). A null array writes no terms.
    void WriteCxformWithAlpha(const int32_t* pTerms);

    // ---- Position and patching in the current segment ----
    // The byte length, or with bInBytes false the position in bits (pending bits included).
    uint32_t GetPosition(bool bInBytes = true) const;
    uint32_t GetBytePosition();
    void SetPosition(uint32_t nOffset, int nPendingBits);
    // Discards what was written from the offset on (zero-filled).
    void TruncateAt(uint32_t nOffset);
    // Moves back to patch an earlier field; SeekBack returns. The save slot is single.
    void SeekTo(uint32_t nOffset);
    void SeekBack();
    uint8_t* GetCurrentBufferData() { return m_pCur->GetData(); }
    uint8_t* GetDataAt(uint32_t nOffset) { return m_pCur->GetData() + nOffset; }
    // Overwrites a 16-bit value at an earlier offset and stays where it was.
    void PatchU16At(uint32_t nOffset, uint32_t v);

    // ---- Segments ----
    void SelectSegment(int nSegment, int nFrameKey = 0);
    int GetCurrentSegment() const { return m_nCurrentSegment; }
    int GetCurrentFrameKey() const { return m_nCurrentFrameKey; }
    void SetCurrentFrameKey(int nKey);
    CSwfBuffer* GetSegmentBuffer(int nSegment, int nFrameKey = 0);
    CSwfBuffer* GetCurrentBuffer() { return m_pCur; }
    void EnsureCapacity(int nSegment, int nFrameKey, int64_t n);
    int GetFrameBufferCount() const { return int(m_aFrameBuffers.size()); }
    // Creates n per-frame buffers (8,192 bytes each), replacing any earlier ones.
    void CreateFrameBuffers(int nCount);

    // ---- Tags ----
    // Writes the header word code × 64, remembers its offset as the open tag's start and answers it.
    uint32_t BeginTag(uint32_t nCode);
    // Closes the open tag: a short header for bodies under 63 bytes unless forced, else the long form
    // (body moved 4 bytes on, 32-bit length after the header). Answers the whole tag's size.
    uint32_t EndTag(bool bForceLong = false);
    void WriteEndTag();
    int32_t GetTagStart() const { return m_nTagStart; }
    void SetTagStart(int32_t nOffset) { m_nTagStart = nOffset; }
    uint32_t GetTagCodeAt(int nSegment, int nFrameKey, uint32_t nOffset);
    uint32_t GetTagCharacterIdAt(int nSegment, int nFrameKey, uint32_t nOffset);
    // "FWS", the version byte and a zero length (patched by the merge) at the start of the segment.
    void WriteHeader();

    // ---- Character ids ----
    // The next id (the counter is pre-incremented and wraps at 16 bits); 0 while inactive.
    uint16_t NewCharacterId();
    // Gives a freshly allocated id back when it is still the latest one handed out.
    void ReleaseCharacterId(uint16_t nId);
    uint16_t GetLastCharacterId() const { return m_nNextCharacterId; }

protected:
    void Initialise(int nMode);
    void SelectCurrentBuffer();

    // ---- Options and identity ----
    int m_nMode = 0;
    int m_nVersion = 5;
    bool m_bActive = false;

    // ---- Output ----
    CSwfBuffer m_aSegments[kSegmentCount];
    std::vector<std::unique_ptr<CSwfBuffer>> m_aFrameBuffers;
    CSwfBuffer m_scratchFrameBuffer; // stands in for a frame key outside the per-frame buffers
    CSwfBuffer* m_pCur = &m_aSegments[0];
    int m_nCurrentSegment = 0;
    int m_nCurrentFrameKey = 0;
    int m_nPendingBits = 0;
    int32_t m_nTagStart = 0;
    uint32_t m_nSeekSaveOffset = 0;
    int m_nSeekSaveBits = 0;

    // ---- Characters ----
    uint16_t m_nNextCharacterId = 0;
};
