#include "Archive.h"

#include <algorithm>
#include <array>
#include <bit>

#include <QByteArray>

#include "LoadFailObjs.h"

// Measured in the debug build with the address sanitizer on the main thread's 8 MB stack: a movie of
// this many nested groups loads, saves, generates and closes with room to spare, while a few thousand
// overflowed while loading. Ordinary movies nest a few levels.
const int CArchive::nMaxObjectDepth = 512;

CArchive::CArchive(CFile* pFile, unsigned nMode)
    : m_pFile(pFile)
    , m_bLoading((nMode & load) != 0)
    , m_bNoFlushOnDelete((nMode & bNoFlushOnDelete) != 0)
{
    if (!m_bLoading)
    {
        m_nStoreCapacity = kStoreBufferSize;
        m_pStoreBuffer = std::make_unique_for_overwrite<uint8_t[]>(m_nStoreCapacity);
        return;
    }
    m_loadArray.push_back({}); // index 0: null
    if (!pFile)
    {
        return;
    }
    m_nFileStart = pFile->GetPosition();
    if (pFile->IsMemoryFile())
    {
        // Read the memory file's bytes in place.
        auto* pMem = static_cast<CMemFile*>(pFile);
        const auto& bytes = pMem->GetBytes();
        m_pLoadData = bytes.data() + std::min<uint64_t>(m_nFileStart, bytes.size());
        m_nLoadSize = bytes.size() - std::min<uint64_t>(m_nFileStart, bytes.size());
    }
    else
    {
        uint64_t len = pFile->GetLength();
        uint64_t rest = len > m_nFileStart ? len - m_nFileStart : 0;
        m_aLoadOwned.resize(rest);
        uint64_t got = pFile->Read(m_aLoadOwned.data(), rest);
        m_aLoadOwned.resize(got);
        m_pLoadData = m_aLoadOwned.data();
        m_nLoadSize = got;
    }
}

CArchive::~CArchive()
{
    if (!m_bClosed && !m_bNoFlushOnDelete)
    {
        try
        {
            Close();
        }
        catch (...)
        {
            // A destructor must not throw; a failed flush was the caller's to see through Close().
        }
    }
}

void CArchive::Flush()
{
    if (!m_pFile)
    {
        return;
    }
    if (m_bLoading)
    {
        // Leave the file positioned after what was consumed, as a buffered reader would.
        m_pFile->Seek(static_cast<int64_t>(m_nFileStart + m_nLoadPos), CFile::begin);
        return;
    }
    if (m_nStoreUsed != 0)
    {
        m_pFile->Write(m_pStoreBuffer.get(), m_nStoreUsed);
        m_nStoredBefore += m_nStoreUsed;
        m_nStoreUsed = 0;
    }
}

void CArchive::Close()
{
    if (m_bClosed)
    {
        return;
    }
    m_bClosed = true;
    Flush();
}

void CArchive::Abort()
{
    m_nStoreUsed = 0;
    m_bClosed = true;
}

void CArchive::RequireLoading() const
{
    if (!m_bLoading)
    {
        throw CArchiveException(CArchiveException::writeOnly);
    }
}

void CArchive::RequireStoring() const
{
    if (m_bLoading)
    {
        throw CArchiveException(CArchiveException::readOnly);
    }
}

void CArchive::ThrowEndOfFile() const
{
    throw CArchiveException(CArchiveException::endOfFile,
                            QStringLiteral("at byte %1 of %2").arg(m_nLoadPos).arg(m_nLoadSize));
}

// ---- Raw bytes ----

uint64_t CArchive::Read(void* pBuf, uint64_t nCount)
{
    RequireLoading();
    uint64_t n = std::min(nCount, GetRemaining());
    if (n)
    {
        std::memcpy(pBuf, m_pLoadData + m_nLoadPos, n);
        m_nLoadPos += n;
    }
    return n;
}

void CArchive::ReadExactSlow(void* pBuf, uint64_t nCount)
{
    RequireLoading();
    if (nCount > GetRemaining())
    {
        ThrowEndOfFile();
    }
    if (nCount)
    {
        std::memcpy(pBuf, m_pLoadData + m_nLoadPos, nCount);
        m_nLoadPos += nCount;
    }
}

void CArchive::WriteSlow(const void* pBuf, uint64_t nCount)
{
    RequireStoring();
    if (nCount == 0)
    {
        return;
    }
    if (nCount > m_nStoreCapacity - m_nStoreUsed && m_pFile)
    {
        // The buffer goes to the file when full, as a buffered archive does: it stays small and warm,
        // and a large save is copied once.
        Flush();
        if (nCount >= m_nStoreCapacity)
        {
            m_pFile->Write(pBuf, nCount);
            m_nStoredBefore += nCount;
            return;
        }
    }
    if (nCount > m_nStoreCapacity - m_nStoreUsed)
    {
        // Without a file the buffer keeps everything; doubling keeps growing it linear.
        const size_t nNewCapacity = std::max<size_t>(m_nStoreCapacity * 2, m_nStoreUsed + nCount);
        auto pNew = std::make_unique_for_overwrite<uint8_t[]>(nNewCapacity);
        if (m_nStoreUsed != 0)
        {
            std::memcpy(pNew.get(), m_pStoreBuffer.get(), m_nStoreUsed);
        }
        m_pStoreBuffer = std::move(pNew);
        m_nStoreCapacity = nNewCapacity;
    }
    std::memcpy(m_pStoreBuffer.get() + m_nStoreUsed, pBuf, nCount);
    m_nStoreUsed += nCount;
}

uint64_t CArchive::GetPosition() const
{
    return m_bLoading ? m_nLoadPos : m_nStoredBefore + m_nStoreUsed;
}

void CArchive::SeekRelative(int64_t nOffset)
{
    RequireLoading();
    int64_t target = static_cast<int64_t>(m_nLoadPos) + nOffset;
    if (target < 0 || static_cast<uint64_t>(target) > m_nLoadSize)
    {
        ThrowEndOfFile();
    }
    m_nLoadPos = static_cast<uint64_t>(target);
}

// ---- Count form ----

void CArchive::WriteCount(uint64_t nCount)
{
    if (nCount < 0xFFFF)
    {
        *this << static_cast<uint16_t>(nCount);
        return;
    }
    *this << static_cast<uint16_t>(0xFFFF);
    if (nCount < 0xFFFFFFFFu)
    {
        *this << static_cast<uint32_t>(nCount);
        return;
    }
    *this << static_cast<uint32_t>(0xFFFFFFFFu) << static_cast<uint64_t>(nCount);
}

uint64_t CArchive::ReadCount()
{
    uint16_t wCount = 0;
    *this >> wCount;
    if (wCount != 0xFFFF)
    {
        return wCount;
    }
    uint32_t dwCount = 0;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFFu)
    {
        return dwCount;
    }
    uint64_t qwCount = 0;
    *this >> qwCount;
    return qwCount;
}

uint64_t CArchive::ReadCount(size_t nMinElementSize)
{
    uint64_t n = ReadCount();
    if (nMinElementSize && n > GetRemaining() / nMinElementSize)
    {
        throw CArchiveException(CArchiveException::badIndex,
                                QStringLiteral("count %1 exceeds the remaining data").arg(n));
    }
    return n;
}

// ---- String form ----

namespace
{
void WriteStringLength(CArchive& ar, uint64_t nLength, bool bWide)
{
    if (bWide)
    {
        ar << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFE);
    }
    if (nLength < 255)
    {
        ar << static_cast<uint8_t>(nLength);
        return;
    }
    ar << static_cast<uint8_t>(0xFF);
    if (nLength < 0xFFFE)
    {
        ar << static_cast<uint16_t>(nLength);
        return;
    }
    ar << static_cast<uint16_t>(0xFFFF);
    if (nLength < 0xFFFFFFFFu)
    {
        ar << static_cast<uint32_t>(nLength);
        return;
    }
    ar << static_cast<uint32_t>(0xFFFFFFFFu) << static_cast<uint64_t>(nLength);
}

// Reads the length prefix; *pCharSize becomes 2 when the wide marker was present.
uint64_t ReadStringLength(CArchive& ar, int* pCharSize)
{
    *pCharSize = 1;
    uint8_t bLength = 0;
    ar >> bLength;
    if (bLength < 0xFF)
    {
        return bLength;
    }
    uint16_t wLength = 0;
    ar >> wLength;
    if (wLength == 0xFFFE)
    {
        *pCharSize = 2;
        ar >> bLength;
        if (bLength < 0xFF)
        {
            return bLength;
        }
        ar >> wLength;
    }
    if (wLength < 0xFFFF)
    {
        return wLength;
    }
    uint32_t dwLength = 0;
    ar >> dwLength;
    if (dwLength < 0xFFFFFFFFu)
    {
        return dwLength;
    }
    uint64_t qwLength = 0;
    ar >> qwLength;
    return qwLength;
}

// Short strings read lately, by a hash of their bytes: a string read again shares the text of the
// first instead of allocating its own copy (names, fonts and values repeat throughout a movie).
constexpr size_t kStringCacheSize = 256;
constexpr uint64_t kMaxCachedStringLength = 32;

// A quick hash of a few bytes, eight at a time.
uint64_t HashShortBytes(const uint8_t* p, size_t n)
{
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t nHash = n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        nHash = (nHash ^ w) * kMix;
        nHash ^= nHash >> 29;
    }
    uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    nHash = (nHash ^ w) * kMix;
    return nHash ^ (nHash >> 32);
}

// Reads the characters of a wide string whose length was read and checked.
void ReadWideString(const uint8_t* p, QString& str, uint64_t nLength)
{
    const size_t nBytes = nLength * 2;
    QString* pCached = nullptr;
    if (std::endian::native == std::endian::little && nLength != 0 && nLength <= kMaxCachedStringLength)
    {
        // The library is loaded with the program, so the cache can live in the thread's static block,
        // which is reached without a call on every string.
        thread_local std::array<QString, kStringCacheSize> s_aStringCache
            __attribute__((tls_model("initial-exec")));
        pCached = &s_aStringCache[HashShortBytes(p, nBytes) % kStringCacheSize];
        if (pCached->size() == static_cast<qsizetype>(nLength) &&
            std::memcmp(pCached->constData(), p, nBytes) == 0)
        {
            str = *pCached;
            return;
        }
    }
    str.resize(static_cast<qsizetype>(nLength));
    std::memcpy(str.data(), p, nBytes);
    if constexpr (std::endian::native != std::endian::little)
    {
        for (QChar& c : str)
        {
            c = QChar(static_cast<char16_t>((c.unicode() >> 8) | (c.unicode() << 8)));
        }
    }
    if (pCached)
    {
        *pCached = str;
    }
}
} // namespace

CArchive& CArchive::operator<<(const QString& str)
{
    WriteStringLength(*this, static_cast<uint64_t>(str.size()), true);
    static_assert(sizeof(QChar) == 2);
    if constexpr (std::endian::native == std::endian::little)
    {
        Write(str.utf16(), static_cast<uint64_t>(str.size()) * 2);
    }
    else
    {
        for (QChar c : str)
        {
            *this << static_cast<uint16_t>(c.unicode());
        }
    }
    return *this;
}

void CArchive::WriteNarrowString(const QByteArray& str)
{
    WriteStringLength(*this, static_cast<uint64_t>(str.size()), false);
    Write(str.constData(), static_cast<uint64_t>(str.size()));
}

CArchive& CArchive::operator>>(QString& str)
{
    int nCharSize = 1;
    uint64_t nLength = ReadStringLength(*this, &nCharSize);
    if (nLength > GetRemaining() / static_cast<uint64_t>(nCharSize))
    {
        ThrowEndOfFile();
    }
    if (nCharSize == 2)
    {
        ReadWideString(m_pLoadData + m_nLoadPos, str, nLength);
        m_nLoadPos += nLength * 2;
    }
    else
    {
        str = DecodeWindows1252(reinterpret_cast<const char*>(m_pLoadData + m_nLoadPos), nLength);
        m_nLoadPos += nLength;
    }
    return *this;
}

QString DecodeWindows1252(const char* p, size_t n)
{
    // Code points of bytes 0x80-0x9F in code page 1252; the undefined ones map to themselves.
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.resize(static_cast<qsizetype>(n));
    QChar* d = out.data();
    for (size_t i = 0; i < n; ++i)
    {
        auto b = static_cast<uint8_t>(p[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

// ---- Object form ----

void CArchive::CheckCount()
{
    if (m_nMapCount >= nMaxMapCount)
    {
        throw CArchiveException(CArchiveException::badIndex, QStringLiteral("too many objects"));
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    RequireStoring();
    if (!pClassRef->IsSerializable())
    {
        throw CArchiveException(CArchiveException::badClass, QString::fromLatin1(pClassRef->m_lpszClassName) +
                                                                 QStringLiteral(" is not serialisable"));
    }
    if (const uint32_t nIndex = m_storeMap.Find(pClassRef); nIndex != CPointerIndexMap::kAbsent)
    {
        uint32_t nClassIndex = nIndex;
        if (nClassIndex < wBigObjectTag)
        {
            *this << static_cast<uint16_t>(wClassTag | nClassIndex);
        }
        else
        {
            *this << wBigObjectTag << static_cast<uint32_t>(dwBigClassTag | nClassIndex);
        }
        return;
    }
    *this << wNewClassTag;
    auto nLen = static_cast<uint16_t>(std::strlen(pClassRef->m_lpszClassName));
    *this << pClassRef->GetSchemaWord() << nLen;
    Write(pClassRef->m_lpszClassName, nLen);
    CheckCount();
    m_storeMap.Set(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb)
{
    RequireStoring();
    if (!pOb)
    {
        *this << wNullTag;
        return;
    }
    if (const uint32_t nIndex = m_storeMap.Find(pOb); nIndex != CPointerIndexMap::kAbsent)
    {
        uint32_t nObIndex = nIndex;
        if (nObIndex < wBigObjectTag)
        {
            *this << static_cast<uint16_t>(nObIndex);
        }
        else
        {
            *this << wBigObjectTag << nObIndex;
        }
        return;
    }
    if (m_nObjectDepth >= nMaxObjectDepth)
    {
        // Written, it would be a file that no reader opens.
        throw CArchiveException(CArchiveException::tooDeep,
                                QStringLiteral("more than %1 levels").arg(nMaxObjectDepth));
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    m_storeMap.Set(pOb, m_nMapCount++);
    ++m_nObjectDepth;
    try
    {
        const_cast<CObject*>(pOb)->Serialize(*this);
    }
    catch (...)
    {
        --m_nObjectDepth;
        throw;
    }
    --m_nObjectDepth;
}

void CArchive::MapObject(const CObject* pOb)
{
    // Both directions take the next index, also for an object already in the map (a record that maps
    // itself after WriteObject did): the reader's array gets the object twice, the writer's map moves
    // it to the new index, and the two counts stay in step.
    if (!pOb)
    {
        return;
    }
    CheckCount();
    if (IsStoring())
    {
        m_storeMap.Set(pOb, m_nMapCount++);
    }
    else
    {
        m_loadArray.push_back({nullptr, const_cast<CObject*>(pOb)});
        ++m_nMapCount;
    }
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, unsigned* pSchema,
                                         uint32_t* pObTag)
{
    RequireLoading();
    uint16_t wTag = 0;
    *this >> wTag;
    uint32_t obTag = 0;
    if (wTag == wBigObjectTag)
    {
        *this >> obTag;
    }
    else
    {
        obTag = (static_cast<uint32_t>(wTag & wClassTag) << 16) | (wTag & ~wClassTag & 0xFFFFu);
    }
    if (!(obTag & dwBigClassTag))
    {
        if (!pObTag)
        {
            throw CArchiveException(CArchiveException::badIndex,
                                    QStringLiteral("object found where a class was expected"));
        }
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClassRef = nullptr;
    unsigned nSchema = 0;
    if (wTag == wNewClassTag)
    {
        uint16_t wSchema = 0;
        uint16_t nLen = 0;
        *this >> wSchema >> nLen;
        if (nLen >= nMaxClassNameLength)
        {
            throw CArchiveException(CArchiveException::badClass, QStringLiteral("class name too long"));
        }
        char szClassName[nMaxClassNameLength + 1] = {};
        ReadExact(szClassName, nLen);
        pClassRef = CRuntimeClass::FromName(std::string_view(szClassName, nLen));
        // Only a class that writes itself into archives is made from one: the program's other creatable
        // classes (its document, records read from SWF files) are never written, so a file naming one
        // is damaged.
        if (!pClassRef || !pClassRef->m_pfnCreateObject || !pClassRef->IsSerializable())
        {
            throw CArchiveException(
                CArchiveException::badClass,
                QStringLiteral("unknown class \"%1\"").arg(QString::fromLatin1(szClassName, nLen)));
        }
        nSchema = wSchema;
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema)
        {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            {
                throw CArchiveException(CArchiveException::badSchema,
                                        QString::fromLatin1(pClassRef->m_lpszClassName));
            }
        }
        CheckCount();
        m_loadArray.push_back({pClassRef, nullptr, nSchema});
        ++m_nMapCount;
    }
    else
    {
        uint32_t nClassIndex = obTag & ~dwBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].pClass)
        {
            throw CArchiveException(CArchiveException::badIndex,
                                    QStringLiteral("bad class reference %1").arg(nClassIndex));
        }
        pClassRef = m_loadArray[nClassIndex].pClass;
        nSchema = m_loadArray[nClassIndex].nSchema; // the schema its class record gave
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    {
        throw CArchiveException(CArchiveException::badClass,
                                QStringLiteral("\"%1\" where a \"%2\" was expected")
                                    .arg(QString::fromLatin1(pClassRef->m_lpszClassName),
                                         QString::fromLatin1(pClassRefRequested->m_lpszClassName)));
    }
    if (pSchema)
    {
        *pSchema = nSchema;
    }
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    unsigned nSchema = 0;
    uint32_t obTag = 0;
    const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClassRef)
    {
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass)
        {
            throw CArchiveException(CArchiveException::badIndex,
                                    QStringLiteral("bad object reference %1").arg(obTag));
        }
        CObject* pOb = m_loadArray[obTag].pObject;
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
        {
            throw CArchiveException(CArchiveException::badClass,
                                    QStringLiteral("object reference of the wrong kind"));
        }
        return pOb;
    }

    if (m_nObjectDepth >= nMaxObjectDepth)
    {
        throw CArchiveException(CArchiveException::tooDeep,
                                QStringLiteral("more than %1 levels").arg(nMaxObjectDepth));
    }
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
    {
        throw CMemoryException();
    }
    CheckCount();
    size_t nIndex = m_loadArray.size();
    m_loadArray.push_back({nullptr, pOb});
    ++m_nMapCount;
    unsigned nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_nObjectDepth;
    try
    {
        pOb->Serialize(*this);
    }
    catch (...)
    {
        --m_nObjectDepth;
        m_nObjectSchema = nSchemaSave;
        // Objects that the failed-load clean-up knows (document nodes, SWF records still on the loading
        // stack) are freed there; anything else created here would otherwise leak.
        if (!IsLeftForFailedLoadCleanup(pOb))
        {
            CLoadFailObjs::ForgetObject(pOb);
            m_loadArray[nIndex].pObject = nullptr;
            delete pOb;
        }
        throw;
    }
    --m_nObjectDepth;
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

unsigned CArchive::GetObjectSchema()
{
    unsigned n = m_nObjectSchema;
    m_nObjectSchema = 0xFFFFFFFFu; // can only be read once, as in MFC
    return n;
}

// ---- Array forms ----

void WriteStringArray(CArchive& ar, const std::vector<QString>& a)
{
    ar.WriteCount(a.size());
    for (const QString& s : a)
    {
        ar << s;
    }
}

void ReadStringArray(CArchive& ar, std::vector<QString>& a)
{
    uint64_t n = ar.ReadCount(1);
    a.clear();
    a.reserve(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        a.push_back(ar.ReadString());
    }
}

void WriteInt32Array(CArchive& ar, const std::vector<int32_t>& a)
{
    ar.WriteCount(a.size());
    for (int32_t v : a)
    {
        ar << v;
    }
}

void ReadInt32Array(CArchive& ar, std::vector<int32_t>& a)
{
    uint64_t n = ar.ReadCount(4);
    a.resize(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        ar >> a[i];
    }
}

void WriteBoolArray(CArchive& ar, const std::vector<bool>& a)
{
    ar.WriteCount(a.size());
    for (bool v : a)
    {
        ar << v;
    }
}

void ReadBoolArray(CArchive& ar, std::vector<bool>& a)
{
    uint64_t n = ar.ReadCount(1);
    a.assign(n, false);
    for (uint64_t i = 0; i < n; ++i)
    {
        bool b = false;
        ar >> b;
        a[i] = b;
    }
}

void WriteByteArray(CArchive& ar, const std::vector<uint8_t>& a)
{
    ar.WriteCount(a.size());
    ar.Write(a.data(), a.size());
}

void ReadByteArray(CArchive& ar, std::vector<uint8_t>& a)
{
    uint64_t n = ar.ReadCount(1);
    a.resize(n);
    ar.ReadExact(a.data(), n);
}
