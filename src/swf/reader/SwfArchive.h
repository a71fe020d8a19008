#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>

class CMovieDocument;

// The fields of a SWF MATRIX as records keep them: scale and skew as doubles (16.16 value / 65536),
// translation in twips.
struct SSwfMatrixFields
{
    double dScaleX = 1.0;
    double dScaleY = 1.0;
    double dRotateSkew0 = 0.0;
    double dRotateSkew1 = 0.0;
    int32_t nTranslateX = 0;
    int32_t nTranslateY = 0;
};

// The SWF input stream over a byte buffer: byte reads, little-endian integers and bit fields (most
// significant bit first). No read throws or goes past the end: each answers false when the input ends
// and callers stop at the first false.
class CSwfArchive
{
public:
    enum SeekFrom
    {
        begin = 0,
        current = 1,
        end = 2
    };

    // Reads the given bytes; the archive keeps a shallow copy of the array.
    explicit CSwfArchive(const QByteArray& data, CMovieDocument* pOwner = nullptr);
    CSwfArchive(const uint8_t* pData, size_t nSize, CMovieDocument* pOwner = nullptr);
    virtual ~CSwfArchive() = default;

    // ---- Bytes (each first discards pending bits) ----
    bool ReadBytes(void* pDest, size_t n);
    bool ReadU8(uint8_t* pDest, size_t nCount = 1);
    bool ReadU16(uint16_t* pDest, size_t nCount = 1);
    bool ReadU32(uint32_t* pDest, size_t nCount = 1);

    // ---- Bits (never aligned first, so records continue bit by bit across fields) ----
    bool ReadUBits(uint32_t& nDest, int nBits);
    bool ReadSBits(int32_t& nDest, int nBits);
    void ResetBits() { m_nBitCount = 0; }
    // A 5-bit size, then two signed fields of that size.
    bool ReadBitPair(int32_t& a, int32_t& b);

    // ---- Records ----
    // Colours as four bytes in memory order blue, green, red, alpha (the layout CColor takes). RGB
    // gives alpha 255. On a short read the bytes read so far are stored.
    bool ReadRGB(uint8_t* pBgra);
    bool ReadRGBA(uint8_t* pBgra);
    bool ReadMatrix(SSwfMatrixFields& matrix);

    // ---- Position ----
    uint32_t GetPosition() const { return uint32_t(m_nPos); }
    uint32_t GetLength() const { return uint32_t(m_nSize); }
    size_t GetRemaining() const { return m_nSize - m_nPos; }
    // Moves within the data (pending bits discarded); false, and no move, outside it.
    bool Seek(int64_t nOffset, SeekFrom from);

    CMovieDocument* GetOwner() const { return m_pOwner; }
    // The JPEGTables of the file being imported (a tables-only JPEG stream, empty when the file has
    // none), which its DefineBits tags need; null while no file is being imported.
    const QByteArray* GetImportJpegTables() const { return m_pImportJpegTables; }
    void SetImportJpegTables(const QByteArray* pTables) { m_pImportJpegTables = pTables; }
    uint8_t GetVersion() const { return m_nVersion; }
    void SetVersion(uint8_t n) { m_nVersion = n; }

private:
    QByteArray m_data; // keeps the bytes alive when constructed from an array
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nPos = 0;
    int m_nBitCount = 0;      // unread bits of m_nBitBuffer
    uint8_t m_nBitBuffer = 0; // right-aligned
    uint8_t m_nVersion = 0;
    CMovieDocument* m_pOwner = nullptr;
    const QByteArray* m_pImportJpegTables = nullptr; // not owned
};
