#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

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

// Data still being made behind an archive's buffer (a compressed body inflated while it is read): the
// archive asks here for more before it decides that its input ends.
class ISwfGrowingData
{
public:
    virtual ~ISwfGrowingData() = default;
    // Waits until at least nBytes bytes are there or no more will come; answers how many are there,
    // with bComplete set when that is all of them.
    virtual size_t WaitForBytes(size_t nBytes, bool& bComplete) = 0;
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
    // The buffer given to the constructor is the start of what pMore makes (which outlives the
    // archive); every read waits for the bytes it needs, and the archive ends where pMore's data ends.
    void SetGrowingData(ISwfGrowingData* pMore) { m_pMore = pMore; }

    // ---- Bytes (each first discards pending bits) ----
    bool ReadBytes(void* pDest, size_t n);
    bool ReadU8(uint8_t* pDest, size_t nCount = 1);
    bool ReadU16(uint16_t* pDest, size_t nCount = 1);
    bool ReadU32(uint32_t* pDest, size_t nCount = 1);

    // ---- Bits (never aligned first, so records continue bit by bit across fields) ----
    // A field of up to 32 bits is cut from the eight bytes at the read position in one load; only the
    // last bytes of the data take the byte-by-byte way. Past the end the bits that were there come in
    // the high end of the field, the rest zero, and the read answers false.
    bool ReadUBits(uint32_t& nDest, int nBits)
    {
        const size_t nBitPos = m_nPos * 8 - size_t(m_nBitCount);
        const size_t nByte = nBitPos >> 3;
        if (nBits <= 0 || nBits > 32 || m_nSize - nByte < 8)
        {
            return ReadUBitsNearEnd(nDest, nBits);
        }
        const uint64_t nWindow = qFromBigEndian<quint64>(m_pData + nByte);
        nDest = uint32_t((nWindow << (nBitPos & 7)) >> (64 - nBits));
        const size_t nEnd = nBitPos + size_t(nBits);
        m_nPos = (nEnd + 7) >> 3;
        m_nBitCount = int(m_nPos * 8 - nEnd);
        return true;
    }
    bool ReadSBits(int32_t& nDest, int nBits)
    {
        uint32_t nValue = 0;
        const bool bOk = ReadUBits(nValue, nBits);
        nDest = SignExtend(nValue, nBits);
        return bOk;
    }
    // The field's top bit repeated above it.
    static int32_t SignExtend(uint32_t nValue, int nBits)
    {
        if (nBits > 0 && nBits < 32 && (nValue & (1u << (nBits - 1))) != 0)
        {
            nValue |= ~((1u << nBits) - 1);
        }
        return int32_t(nValue);
    }
    void ResetBits() { m_nBitCount = 0; }
    // A 5-bit size, then two signed fields of that size.
    bool ReadBitPair(int32_t& a, int32_t& b)
    {
        uint32_t nBits = 0;
        return ReadUBits(nBits, 5) && ReadSBits(a, int(nBits)) && ReadSBits(b, int(nBits));
    }

    // ---- Records ----
    // Colours as four bytes in memory order blue, green, red, alpha (the layout CColor takes). RGB
    // gives alpha 255. On a short read the bytes read so far are stored.
    bool ReadRGB(uint8_t* pBgra);
    bool ReadRGBA(uint8_t* pBgra);
    bool ReadMatrix(SSwfMatrixFields& matrix);
    // A RECT as left (Xmin), top (Ymin), right (Xmax), bottom (Ymax) in twips; pending bits are
    // discarded first and the 5-bit field size read.
    bool ReadRect(int32_t* pLtrb);
    // CXFORM, or CXFORMWITHALPHA with bWithAlpha, as the eight terms multiply red, green, blue, alpha
    // (256 = unchanged), then add red, green, blue, alpha. Terms not in the record keep the identity.
    bool ReadCxform(int32_t* pTerms, bool bWithAlpha);
    // A string: nLength < 0 up to and including a zero byte, 0 a length byte and that many bytes, > 0
    // exactly that many bytes. UTF-8 from SWF 6 on, else Latin-1 (the 8-bit text of older players).
    bool ReadString(QString& str, int nLength);

    // ---- Signature ----
    // Finds "FWS" or "CWS" at the start of the data, in 4-byte steps, or after the image of a Windows
    // executable that a stand-alone player movie is appended to; sets the version from the fourth
    // byte and answers the 4-byte word (signature in the low 24 bits), 0 when none is found.
    uint32_t ReadSignature();

    // ---- Nesting ----
    // Timelines inside timelines (sprites in sprites) each read on the same stack; a damaged file
    // could nest them as deep as its length allows. Enter answers false past the limit.
    static constexpr int kMaxNesting = 32;
    bool EnterNested()
    {
        if (m_nNesting >= kMaxNesting)
        {
            return false;
        }
        ++m_nNesting;
        return true;
    }
    void LeaveNested() { --m_nNesting; }
    int GetNesting() const { return m_nNesting; }

    // ---- The first problem met ----
    // Readers that stop on damaged input say why here; the first reason is kept, later ones (the
    // readers around it giving up in turn) are dropped.
    void SetError(const QString& str)
    {
        if (m_strError.isEmpty())
        {
            m_strError = str;
        }
    }
    const QString& GetError() const { return m_strError; }

    // ---- Progress ----
    // Told of each frame a timeline finishes (the frames that timeline has read); answers false to stop
    // the reading, as when the user cancels. Once stopped, the reading stays stopped.
    void SetFrameProgress(std::function<bool(int)> fn) { m_fnFrameProgress = std::move(fn); }
    bool ReportFrame(int nFramesRead)
    {
        if (!m_bStopped && m_fnFrameProgress && !m_fnFrameProgress(nFramesRead))
        {
            m_bStopped = true;
        }
        return !m_bStopped;
    }
    bool IsStopped() const { return m_bStopped; }
    // Problems the reading went on after (a placement left out); the first few are kept.
    void AddWarning(const QString& str)
    {
        if (m_aWarnings.size() < kMaxWarnings)
        {
            m_aWarnings.append(str);
        }
    }
    const QStringList& GetWarnings() const { return m_aWarnings; }
    static constexpr qsizetype kMaxWarnings = 20;

    // ---- Position ----
    uint32_t GetPosition() const { return uint32_t(m_nPos); }
    // The length and what remains of it wait for growing data to be complete.
    uint32_t GetLength() const
    {
        GrowTo(0, SIZE_MAX);
        return uint32_t(m_nSize);
    }
    size_t GetRemaining() const
    {
        GrowTo(0, SIZE_MAX);
        return m_nSize - m_nPos;
    }
    // What remains, but at most nAtMost: growing data is waited for only that far.
    size_t GetRemaining(size_t nAtMost) const
    {
        GrowTo(m_nPos, nAtMost);
        return nAtMost <= m_nSize - m_nPos ? nAtMost : m_nSize - m_nPos;
    }
    // Whether n more bytes follow the read position. Growing data is waited for only until those
    // bytes, and the few after them that a bit read at their end looks at, are there.
    bool HasBytes(size_t n)
    {
        GrowTo(m_nPos, n > SIZE_MAX - 8 ? SIZE_MAX : n + 8);
        return n <= m_nSize - m_nPos;
    }
    // Moves within the data (pending bits discarded); false, and no move, outside it.
    bool Seek(int64_t nOffset, SeekFrom from);

    CMovieDocument* GetOwner() const { return m_pOwner; }
    // The file the data came from, for reports (empty for data in memory).
    const QString& GetName() const { return m_strName; }
    void SetName(const QString& str) { m_strName = str; }
    // The JPEGTables of the file being imported (a tables-only JPEG stream, empty when the file has
    // none), which its DefineBits tags need; null while no file is being imported.
    const QByteArray* GetImportJpegTables() const { return m_pImportJpegTables; }
    void SetImportJpegTables(const QByteArray* pTables) { m_pImportJpegTables = pTables; }
    uint8_t GetVersion() const { return m_nVersion; }
    void SetVersion(uint8_t n) { m_nVersion = n; }

private:
    friend class CSwfBitCursor;
    bool ReadUBitsNearEnd(uint32_t& nDest, int nBits);
    // Waits for growing data until nCount bytes from nFrom are there (or all of it is).
    void GrowTo(size_t nFrom, size_t nCount) const
    {
        if (m_pMore != nullptr && nCount > m_nSize - nFrom)
        {
            WaitForGrowth(nFrom, nCount);
        }
    }
    void WaitForGrowth(size_t nFrom, size_t nCount) const;

    QByteArray m_data; // keeps the bytes alive when constructed from an array
    const uint8_t* m_pData = nullptr;
    // The bytes there are; with growing data the bytes there so far, which only the waits change.
    mutable size_t m_nSize = 0;
    mutable ISwfGrowingData* m_pMore = nullptr; // not owned; null once all the data is there
    size_t m_nPos = 0;
    int m_nBitCount = 0; // unread low bits of the byte before m_nPos (0 to 7)
    uint8_t m_nVersion = 0;
    int m_nNesting = 0;
    QString m_strError;
    QString m_strName;
    QStringList m_aWarnings;
    CMovieDocument* m_pOwner = nullptr;
    const QByteArray* m_pImportJpegTables = nullptr; // not owned
    std::function<bool(int)> m_fnFrameProgress;
    bool m_bStopped = false;
};

// Bit fields read with the read position held by the cursor instead of the archive, for long runs of
// small fields such as the records of a shape (a large movie has millions): the position can stay in a
// register from field to field. The reads are the archive's ReadUBits, ReadSBits and ReadBitPair. While
// a cursor is open nothing else reads the archive: Store gives the position back to the archive (the
// destructor does too) and Load takes it again after other reads.
class CSwfBitCursor
{
public:
    explicit CSwfBitCursor(CSwfArchive& ar)
        : m_ar(ar)
        , m_pData(ar.m_pData)
    {
        Load();
    }
    ~CSwfBitCursor() { Store(); }
    CSwfBitCursor(const CSwfBitCursor&) = delete;
    CSwfBitCursor& operator=(const CSwfBitCursor&) = delete;

    // Also takes the archive's size again: growing data may have grown in the archive's reads.
    void Load()
    {
        m_nBitPos = m_ar.m_nPos * 8 - size_t(m_ar.m_nBitCount);
        m_nSize = m_ar.m_nSize;
    }
    void Store()
    {
        m_ar.m_nPos = (m_nBitPos + 7) >> 3;
        m_ar.m_nBitCount = int(m_ar.m_nPos * 8 - m_nBitPos);
    }

    bool ReadUBits(uint32_t& nDest, int nBits)
    {
        const size_t nByte = m_nBitPos >> 3;
        if (nBits <= 0 || nBits > 32 || nByte + 8 > m_nSize)
        {
            Store();
            const bool bOk = m_ar.ReadUBits(nDest, nBits);
            Load();
            return bOk;
        }
        const uint64_t nWindow = qFromBigEndian<quint64>(m_pData + nByte);
        nDest = uint32_t((nWindow << (m_nBitPos & 7)) >> (64 - nBits));
        m_nBitPos += size_t(nBits);
        return true;
    }
    bool ReadSBits(int32_t& nDest, int nBits)
    {
        uint32_t nValue = 0;
        const bool bOk = ReadUBits(nValue, nBits);
        nDest = CSwfArchive::SignExtend(nValue, nBits);
        return bOk;
    }
    bool ReadBitPair(int32_t& a, int32_t& b)
    {
        uint32_t nBits = 0;
        return ReadUBits(nBits, 5) && ReadSBits(a, int(nBits)) && ReadSBits(b, int(nBits));
    }

    // ---- Several fields from one load ----
    // A record of small fields can be cut from one window of the bits ahead instead of field by field,
    // by a loop that keeps the read position in a register of its own and sets it back after: the
    // data, its size (growing data is not waited for: where too few bytes are there, the field reads
    // above are used) and the read position in bits.
    const uint8_t* GetData() const { return m_pData; }
    size_t GetSize() const { return m_nSize; }
    size_t GetBitPosition() const { return m_nBitPos; }
    void SetBitPosition(size_t nBitPos) { m_nBitPos = nBitPos; }
    // The bits from a read position, most significant first: at least the first 57 are the input's
    // (where 8 bytes or more are there from the position's byte).
    static uint64_t WindowAt(const uint8_t* pData, size_t nBitPos)
    {
        return qFromBigEndian<quint64>(pData + (nBitPos >> 3)) << (nBitPos & 7);
    }
    // The unsigned and the signed field of 1 to 32 bits that starts nAt bits into a window.
    static uint32_t UField(uint64_t nWindow, int nAt, int nBits)
    {
        return uint32_t((nWindow << nAt) >> (64 - nBits));
    }
    static int32_t SField(uint64_t nWindow, int nAt, int nBits)
    {
        return int32_t(int64_t(nWindow << nAt) >> (64 - nBits));
    }

private:
    CSwfArchive& m_ar;
    const uint8_t* const m_pData;
    size_t m_nSize = 0;
    size_t m_nBitPos = 0;
};
