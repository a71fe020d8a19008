#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/video/CodecMemory.h"

// Decodes the pictures of FLV video tags: H.263 (codec 2, a compact FLV picture header over H.263
// macroblocks) and Screen Video (codec 3, zlib blocks of 24-bit pixels). One object follows one
// stream: inter pictures predict from the picture it decoded before, and unchanged Screen Video blocks
// keep the pixels it held. Every call reads only the bytes it is given; damaged data ends the call
// with false.
class FlvFrameDecoder
{
public:
    // The largest picture we allocate for, in pixels: 4096 x 4096 (a 16-bit size field could ask for
    // 17 GB of planes).
    static constexpr int64_t kMaxPixels = 4096 * 4096;

    FlvFrameDecoder();
    ~FlvFrameDecoder();
    FlvFrameDecoder(const FlvFrameDecoder&) = delete;
    FlvFrameDecoder& operator=(const FlvFrameDecoder&) = delete;

    // Frees the pictures and resets the temporal reference.
    void Init();
    // One H.263 picture (the tag body after its flags byte). With bHeaderOnly only the picture header
    // is read: width and height are then valid and nothing is allocated.
    bool DecodeH263(const uint8_t* pData, size_t n, bool bHeaderOnly);
    // One Screen Video frame (the tag body after its flags byte).
    bool DecodeScreenVideo(const uint8_t* pData, size_t n, bool bHeaderOnly);
    // A whole video tag body, its flags byte first: codec 2 or 3 by the low four bits; other codecs
    // fail.
    bool DecodeTag(const uint8_t* pData, size_t n);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The codec of the last picture decoded whole (2 or 3), 0 before one.
    int GetCodec() const { return m_nCodec; }
    // The last picture as 32-bit pixels (blue, green, red, 255), top row first, nPitch bytes a row;
    // width x height pixels of the last header. False when no picture of that size was decoded.
    bool CopyBgra(uint8_t* pOut, int nPitch) const;

    // ---- The H.263 picture (planes of the macroblock-aligned size) ----
    const uint8_t* GetY() const { return m_pCur ? m_pCur->pY : nullptr; }
    const uint8_t* GetCb() const { return m_pCur ? m_pCur->pCb : nullptr; }
    const uint8_t* GetCr() const { return m_pCur ? m_pCur->pCr : nullptr; }
    int GetLumaPitch() const { return m_nLumaPitch; }
    int GetChromaPitch() const { return m_nChromaPitch; }
    // Fields of the last picture header.
    int GetVersion() const { return m_nVersion; }
    int GetPictureType() const { return m_nPictureType; }
    int GetTemporalReference() const { return m_nTemporalRef; }
    int GetTemporalDelta() const { return m_nTemporalDelta; }
    // Overlapped block motion compensation of inter macroblocks' luminance (H.263 Annex F) instead of
    // one prediction per block; off by default (see DecodeH263 in the .cpp for why).
    void SetOverlappedPrediction(bool b) { m_bOverlapped = b; }

    // ---- The Screen Video image: width x height x 4 bytes (blue, green, red, 255), top row first ----
    const std::vector<uint8_t>& GetScreenImage() const { return m_aScreen; }

private:
    struct SPlanes
    {
        CodecMemory memory;
        uint8_t *pY = nullptr, *pCb = nullptr, *pCr = nullptr; // the picture's top-left pixel
    };
    // One macroblock's mode (0 INTER, 1 INTER+Q, 2 INTER4V, 3 INTRA, 4 INTRA+Q) and vectors in half
    // pels: [0] the macroblock's, [1 + k] block k's.
    struct SMacroblock
    {
        uint8_t nMode;
        uint8_t nCbp;
        bool bCoded;
        int16_t aMv[5][2];
    };
    class BitReader;

    bool ReadHeader(BitReader& bits, int& nWidth, int& nHeight);
    bool Allocate(int nWidth, int nHeight);
    void ExtendEdges(SPlanes& planes) const;
    void ResetBorders();
    bool ParseMacroblock(BitReader& bits, int nMbX, int nMbY, bool bInter, int16_t* pCoefficients);
    bool ParseBlock(BitReader& bits, int16_t* pBlock, bool bIntra, bool bCoded);
    int ReadVector(BitReader& bits, int nPredictor);
    void PredictVectorOf(int nMbX, int nMbY, int nBlock, int& nPx, int& nPy) const;
    void Reconstruct(int nMbX, int nMbY, int16_t* pCoefficients);
    void PredictLuma(int nMbX, int nMbY, const SMacroblock& mb, uint8_t* pDst);
    SMacroblock& Mb(int nMbX, int nMbY) { return m_aMb[size_t((nMbY + 1) * (m_nMbCols + 2) + nMbX + 1)]; }
    const SMacroblock& Mb(int nMbX, int nMbY) const
    {
        return m_aMb[size_t((nMbY + 1) * (m_nMbCols + 2) + nMbX + 1)];
    }

    int m_nWidth = 0, m_nHeight = 0;           // the last header's
    int m_nAllocWidth = 0, m_nAllocHeight = 0; // the planes'
    int m_nCodec = 0;
    int m_nVersion = 0;
    int m_nTemporalRef = 0, m_nPrevTemporalRef = 0, m_nTemporalDelta = 0;
    int m_nPictureType = 0;
    bool m_bDeblocking = false;
    int m_nQuant = 1;
    int m_nMbCols = 0, m_nMbRows = 0;
    int m_nLumaPitch = 0, m_nChromaPitch = 0;
    bool m_bOverlapped = false;
    std::vector<SMacroblock> m_aMb; // (rows + 1) x (columns + 2), a border above, left and right
    SPlanes m_aPlanes[2];
    SPlanes* m_pCur = nullptr;
    SPlanes* m_pRef = nullptr;
    std::vector<uint8_t> m_aPadded; // the tag bytes with zero bytes after them, for the bit reader
    std::vector<uint8_t> m_aScreen;
    std::vector<uint8_t> m_aBlock; // one inflated Screen Video block
};
