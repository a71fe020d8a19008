#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <QString>

#include "CrtRand.h"
#include "Exceptions.h"
#include "File.h"
#include "Object.h"
#include "PointerIndexMap.h"

class QByteArray;

// The binary archive of movie documents, clipboard data and undo snapshots. It writes and reads the
// bytes of the MFC binary archive: little-endian values, the count and string forms, and objects as
// class records (new-class tag, schema word, class name) followed by their own record, with class
// and object back-references.
//
// Loading reads from one bounded buffer that knows how much remains; every read past the end, bad
// length, unknown class or wrong back-reference throws CArchiveException.
class CArchive
{
public:
    enum Mode : unsigned
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    // Tags of the object form.
    static constexpr uint16_t wNullTag = 0;
    static constexpr uint16_t wNewClassTag = 0xFFFF;
    static constexpr uint16_t wClassTag = 0x8000;
    static constexpr uint32_t dwBigClassTag = 0x80000000u;
    static constexpr uint16_t wBigObjectTag = 0x7FFF;
    static constexpr uint32_t nMaxMapCount = 0x3FFFFFFEu;
    static constexpr int nMaxClassNameLength = 64;
    // Objects read inside objects: a movie's groups, sprites and buttons nest through their records,
    // and reading, saving, generating and freeing a movie each recurse once per level. A deeper file
    // is refused (tooDeep) before it can overflow the stack, so no loaded movie is deeper than this;
    // storing refuses the same depth, so that nothing is saved that could not be opened again.
    static const int nMaxObjectDepth;
    // Bytes a storing archive collects before it writes them to its file.
    static constexpr size_t kStoreBufferSize = 64 * 1024;

    CArchive(CFile* pFile, unsigned nMode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_bLoading; }
    bool IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }

    // Writes pending bytes to the file (storing); hands the unread position back to the file (loading).
    void Flush();
    void Close();
    // Drops pending bytes without writing them.
    void Abort();

    // ---- Raw bytes ----
    uint64_t Read(void* pBuf, uint64_t nCount); // may return fewer bytes at the end
    // Throws endOfFile when short. Inline: every value of every record comes through here.
    void ReadExact(void* pBuf, uint64_t nCount)
    {
        if (nCount != 0 && nCount <= m_nLoadSize - m_nLoadPos)
        {
            std::memcpy(pBuf, m_pLoadData + m_nLoadPos, nCount);
            m_nLoadPos += nCount;
            return;
        }
        ReadExactSlow(pBuf, nCount);
    }
    void Write(const void* pBuf, uint64_t nCount)
    {
        if (nCount != 0 && nCount <= m_nStoreCapacity - m_nStoreUsed)
        {
            std::memcpy(m_pStoreBuffer.get() + m_nStoreUsed, pBuf, nCount);
            m_nStoreUsed += nCount;
            return;
        }
        WriteSlow(pBuf, nCount);
    }

    // Loading: bytes left and the logical position from the start of the archive's data.
    uint64_t GetRemaining() const { return m_nLoadSize - m_nLoadPos; }
    uint64_t GetPosition() const;
    // Loading: moves the read position by a signed offset within the data already loaded.
    void SeekRelative(int64_t nOffset);

    // ---- Values (little-endian) ----
    template <typename T>
    requires std::is_arithmetic_v<T> CArchive& operator<<(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t b = value ? 1 : 0;
            Write(&b, 1);
        }
        else
        {
            Write(&value, sizeof(T));
        }
        return *this;
    }

    template <typename T>
    requires std::is_arithmetic_v<T> CArchive& operator>>(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t b = 0;
            ReadExact(&b, 1);
            value = b != 0;
        }
        else
        {
            ReadExact(&value, sizeof(T));
        }
        return *this;
    }

    // ---- Count form: 16-bit below 0xFFFF, else 0xFFFF and a 32-bit count ----
    void WriteCount(uint64_t nCount);
    uint64_t ReadCount();
    // A count of elements that each take at least nMinElementSize bytes; refused when they cannot
    // fit in what remains, so a damaged count never causes a huge allocation.
    uint64_t ReadCount(size_t nMinElementSize);

    // ---- String form: always written wide; narrow (system code page) and wide both read ----
    CArchive& operator<<(const QString& str);
    CArchive& operator>>(QString& str);
    CArchive& operator<<(const char16_t* psz) { return *this << QString::fromUtf16(psz); }
    void WriteWideString(const QString& str) { *this << str; }
    // The older narrow form (8-bit characters without the wide marker), for fixtures and old data.
    void WriteNarrowString(const QByteArray& str);
    QString ReadString()
    {
        QString s;
        *this >> s;
        return s;
    }

    // ---- Object form ----
    void WriteObject(const CObject* pOb);
    // Reads an object record, creating a new object by class name or answering a back-reference.
    // With pClassRefRequested, an object of another kind is refused (badClass).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    template <typename T>
    T* ReadObjectOf()
    {
        return static_cast<T*>(ReadObject(T::GetThisClass()));
    }
    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class record; answers null and the object index in *pObTag for an object reference.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                                   unsigned* pSchema = nullptr, uint32_t* pObTag = nullptr);
    // Enters an object into the map without writing it, so later references to it become back-references.
    void MapObject(const CObject* pOb);

    // How many object records are being read or written inside one another at this moment.
    int GetObjectDepth() const { return m_nObjectDepth; }
    // How many script values are being read inside one another: they nest without object records.
    int& ValueDepth() { return m_nValueDepth; }

    // Draws for records that store a random number (the symbol's protection layout and values). Every
    // archive starts from the same seed, so the same movie always gives the same bytes.
    CCrtRand& GetRandom() { return m_random; }

    // The preview-frame mode of movies before version 30: their scene records set it while they load
    // and the movie record, read after its scenes, takes it over.
    int GetOldPreviewFrameMarker() const { return m_nOldPreviewFrameMarker; }
    void SetOldPreviewFrameMarker(int n) { m_nOldPreviewFrameMarker = n; }
    // Set for the rest of the load once a symbol record older than version 37 was read: the shape
    // records of such files already hold their fills in the shape's own space.
    bool IsOldSymbolRecordLoad() const { return m_bOldSymbolRecordLoad; }
    void SetOldSymbolRecordLoad() { m_bOldSymbolRecordLoad = true; }

    // Schema of the class record of the object being read (0xFFFFFFFF when none).
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned nSchema) { m_nObjectSchema = nSchema; }

    // The document the archived objects belong to (the program's movie document), or null.
    CObject* m_pDocument = nullptr;

private:
    void CheckCount();
    void RequireLoading() const;
    void RequireStoring() const;
    [[noreturn]] void ThrowEndOfFile() const;
    void ReadExactSlow(void* pBuf, uint64_t nCount);
    void WriteSlow(const void* pBuf, uint64_t nCount);

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bNoFlushOnDelete;
    bool m_bClosed = false;

    // Loading: the bytes being read, either the memory file's own or a copy of the disk file's rest.
    const uint8_t* m_pLoadData = nullptr;
    uint64_t m_nLoadSize = 0;
    uint64_t m_nLoadPos = 0;
    uint64_t m_nFileStart = 0; // file position at which the loaded data starts
    std::vector<uint8_t> m_aLoadOwned;

    // Storing: bytes waiting to be written, the first m_nStoreUsed of the buffer. The capacity is not
    // zero-filled: memory is touched only as it is written.
    std::unique_ptr<uint8_t[]> m_pStoreBuffer;
    size_t m_nStoreCapacity = 0;
    size_t m_nStoreUsed = 0;
    uint64_t m_nStoredBefore = 0;

    // Object and class map. Index 0 stands for null.
    uint32_t m_nMapCount = 1;
    CPointerIndexMap m_storeMap;
    struct SLoadEntry
    {
        const CRuntimeClass* pClass = nullptr;
        CObject* pObject = nullptr;
        unsigned nSchema = 0; // of a class entry: the schema word its record carried
    };
    std::vector<SLoadEntry> m_loadArray;
    unsigned m_nObjectSchema = 0xFFFFFFFFu;
    int m_nObjectDepth = 0;
    CCrtRand m_random;
    int m_nOldPreviewFrameMarker = 0;
    bool m_bOldSymbolRecordLoad = false;
    int m_nValueDepth = 0;
};

// Array forms used by records: a count, then the elements.
void WriteStringArray(CArchive& ar, const std::vector<QString>& a);
void ReadStringArray(CArchive& ar, std::vector<QString>& a);
void WriteInt32Array(CArchive& ar, const std::vector<int32_t>& a);
void ReadInt32Array(CArchive& ar, std::vector<int32_t>& a);
void WriteBoolArray(CArchive& ar, const std::vector<bool>& a); // one byte each
void ReadBoolArray(CArchive& ar, std::vector<bool>& a);
void WriteByteArray(CArchive& ar, const std::vector<uint8_t>& a);
void ReadByteArray(CArchive& ar, std::vector<uint8_t>& a);

// Decodes 8-bit text of the Windows Western code page (1252), the narrow form of older files.
QString DecodeWindows1252(const char* p, size_t n);
