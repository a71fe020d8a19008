#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/video/CodecMemory.h"

// Our Sorenson H.263 encoder (FLV video codec 2): one picture at a time from planar 4:2:0 YCbCr, I
// pictures of intra macroblocks and P pictures of 16 x 16 inter or intra macroblocks with half-pel
// vectors that stay inside the picture, no quantiser changes within a picture. Its reconstruction is
// the prediction every H.263 decoder makes, so pictures decode without drift.
class H263Encoder
{
public:
    // Widths and heights of 1 to 65535; bWideSearch also tries every position within 4 pixels of the
    // best start of the motion search.
    H263Encoder(int nWidth, int nHeight, bool bWideSearch);

    // Loads the source picture (planes of width x height and half that, rounded up, with the given
    // pitches) and prepares the coefficients of every macroblock for an I or a P picture (a P picture's
    // intra transform waits until EncodePicture needs it).
    void AnalyseFrame(const uint8_t* pY, int nPitchY, const uint8_t* pCb, const uint8_t* pCr, int nPitchC,
                      bool bKey);
    // Clamped to 1-31; P pictures use at least 2.
    void SetQuantizer(int q);
    // Writes the picture with the current quantiser; returns its byte count.
    size_t EncodePicture();
    // Rebuilds the picture as a decoder will; with bMeasure returns the luma PSNR against the source.
    double ReconstructPicture(bool bMeasure);
    // The reconstruction becomes the reference; the temporal reference advances.
    void NextPicture();
    const uint8_t* GetBitstream() const { return m_aBits.data(); }
    size_t GetBitstreamSize() const { return m_nBitsUsed; }
    int GetSizeCode() const { return m_nSizeCode; }
    // The planes ReconstructPicture made, of the macroblock-aligned size.
    const uint8_t* GetReconstructedY() const { return m_reconstruction.pY; }
    const uint8_t* GetReconstructedCb() const { return m_reconstruction.pCb; }
    const uint8_t* GetReconstructedCr() const { return m_reconstruction.pCr; }
    int GetLumaPitch() const { return m_nLumaPitch; }
    int GetChromaPitch() const { return m_nChromaPitch; }
    bool IsKeyPicture() const { return m_bKey; }

private:
    struct SMacroblock
    {
        int16_t aIntra[6][64];    // forward DCT of the source blocks, raster order
        int16_t aInter[6][64];    // of the motion-compensated residual
        int16_t aLevels[6][64];   // levels of the set chosen, raster order
        uint8_t aPredC[2][64];    // the motion-compensated chroma prediction of P pictures
        int nMeX, nMeY;           // the motion search's vector, half pels
        int nMvX, nMvY;           // the vector written: the search's, or 0 for intra
        bool bIntra;              // the mode chosen
        uint8_t nIntraReady;      // bit k: aIntra holds this picture's transform of blocks 2k and 2k + 1
        uint8_t nInterReady;      // the same for aInter
        uint16_t aResidualSum[6]; // each block's sum of absolute residual differences
        uint8_t nCbp;
    };
    struct SPlanes
    {
        uint8_t* pBase = nullptr; // the top-left byte of the margin
        uint8_t *pY = nullptr, *pCb = nullptr, *pCr = nullptr;
    };
    class BitWriter;
    class BitCounter;
    // One way of coding a macroblock: each block's TCOEF events as the writer takes them, each packed
    // as (bits << 5) | length, the coded-block pattern and the bits of the blocks (intra DC bytes
    // included). The events are made once and serve both to measure the candidate and to write it.
    struct SCandidate
    {
        uint32_t aCodes[6][64];
        uint8_t aCount[6];
        int nCbp;
        int nBlockBits;
        // No blocks coded yet; intra candidates start with their six INTRADC bytes.
        void Clear(bool bIntra)
        {
            nCbp = 0;
            nBlockBits = bIntra ? 6 * 8 : 0;
        }
    };

    size_t PlaneBytes() const;
    void PlacePlanes(SPlanes& planes, uint8_t* pBase) const;
    void ExtendEdges(SPlanes& planes) const;
    void Interpolate();
    void SourceBlocks(int nMbX, int nMbY, const uint8_t* pSrc[6]) const;
    void ResidualSums(int nMbX, int nMbY, const uint8_t* const pSrc[6]);
    void TransformPair(int nMbX, int nMbY, int nPair, bool bInter);
    // nPreviousX, nPreviousY: the macroblock's vector in the picture before.
    void EstimateMotion(int nMbX, int nMbY, int nPreviousX, int nPreviousY);
    int Cost(const uint8_t* pSrc, int nPosX, int nPosY, int nBar) const;
    const uint8_t* HalfPelAt(int nPosX, int nPosY) const;
    const uint8_t* LumaPrediction(int nMbX, int nMbY, int nMvX, int nMvY) const;
    void PredictChroma(SMacroblock& mb, int nMbX, int nMbY) const;
    // The constants of the quantisation by one quantiser.
    struct SQuantizer
    {
        explicit SQuantizer(int nQuantizer);
        int q;
        int nMultiplier, nShift; // a / 2q is (a nMultiplier) >> (16 + nShift), for a below 2^15
    };
    uint64_t Quantize(const int16_t* pCoefficients, int16_t* pLevels, bool bIntra,
                      const SQuantizer& quantizer) const;
    static void CodeBlock(const int16_t* pLevels, uint64_t nMask, bool bIntra, int b, SCandidate& c);
    void WriteHeader(BitWriter& bits, int q) const;
    template <typename Sink>
    bool PutMacroblockHeader(Sink& bits, int nMbX, int nMbY, bool bIntra, int nCbp) const;
    size_t MacroblockBits(int nMbX, int nMbY, bool bIntra, const SCandidate& c) const;
    void WriteMacroblock(BitWriter& bits, int nMbX, int nMbY, bool bIntra, const int16_t (*pLevels)[64],
                         const SCandidate& c) const;
    void PredictMv(int nMbX, int nMbY, int& nPx, int& nPy) const;

    int m_nWidth, m_nHeight, m_nSizeCode;
    int m_nMbCols, m_nMbRows;
    int m_nLumaPitch, m_nChromaPitch;
    bool m_bWideSearch;
    int m_nQuantI = 8, m_nQuantP = 8;
    int m_nTemporalRef = 0;
    bool m_bKey = true;
    bool m_bHaveReference = false;
    bool m_bAvx2; // the wide kernels, chosen when the encoder is made
    // One block holds the macroblocks, the three pictures and the half-pel planes.
    CodecMemory m_memory;
    SMacroblock* m_pMb = nullptr;
    SPlanes m_source, m_reference, m_reconstruction;
    uint8_t* m_pHalfPel[3] = {};  // reference luma at (x + 1/2, y), (x, y + 1/2), (x + 1/2, y + 1/2)
    std::vector<uint8_t> m_aBits; // grows, never shrinks; the picture is its first m_nBitsUsed bytes
    size_t m_nBitsUsed = 0;
};
