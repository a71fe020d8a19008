#include "CompressibleBytes.h"

#include <new>

#include <zlib.h>

#include "foundation/Archive.h"

namespace
{
// zlib cannot inflate more than about 1032 bytes from one compressed byte; a stated length beyond
// that comes from a damaged file and would only make us allocate for nothing.
constexpr uint64_t kMaxInflateRatio = 1032;

// One deflate stream serves every block: setting up a level-9 stream clears some 270 KB of tables,
// which for a movie of many scripts cost more than compressing them. A reset stream writes the same
// bytes as a new one (zlib format, level 9, the default window and memory level).
class CBlockDeflater
{
public:
    CBlockDeflater() { m_bReady = deflateInit(&m_stream, 9) == Z_OK; }
    ~CBlockDeflater()
    {
        if (m_bReady)
        {
            deflateEnd(&m_stream);
        }
    }
    CBlockDeflater(const CBlockDeflater&) = delete;
    CBlockDeflater& operator=(const CBlockDeflater&) = delete;

    bool Compress(const std::vector<uint8_t>& aBytes, std::vector<uint8_t>& aOut)
    {
        if (!m_bReady || deflateReset(&m_stream) != Z_OK)
        {
            return false;
        }
        aOut.resize(aBytes.size() / 100 + aBytes.size() + 16);
        m_stream.next_in = const_cast<Bytef*>(aBytes.data());
        m_stream.avail_in = static_cast<uInt>(aBytes.size());
        m_stream.next_out = aOut.data();
        m_stream.avail_out = static_cast<uInt>(aOut.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
        {
            return false;
        }
        aOut.resize(m_stream.total_out);
        return true;
    }

private:
    z_stream m_stream{};
    bool m_bReady = false;
};

// One inflate stream serves every block on a thread, as the deflater does on save: a new stream per
// block allocates its state and its 32 KiB window each time, and on a large movie whose heap is full
// of small objects those allocations came to cost more than the inflating.
class CBlockInflater
{
public:
    CBlockInflater() { m_bReady = inflateInit(&m_stream) == Z_OK; }
    ~CBlockInflater()
    {
        if (m_bReady)
        {
            inflateEnd(&m_stream);
        }
    }
    CBlockInflater(const CBlockInflater&) = delete;
    CBlockInflater& operator=(const CBlockInflater&) = delete;

    // Inflates one whole zlib stream into exactly aOut.size() bytes; false when the stream is damaged,
    // ends early, or holds more than that.
    bool Uncompress(const std::vector<uint8_t>& aCompressed, std::vector<uint8_t>& aOut)
    {
        if (!m_bReady || inflateReset(&m_stream) != Z_OK)
        {
            return false;
        }
        m_stream.next_in = const_cast<Bytef*>(aCompressed.data());
        m_stream.avail_in = static_cast<uInt>(aCompressed.size());
        // An empty output still needs a place for zlib to find it full.
        uint8_t nSpare = 0;
        m_stream.next_out = aOut.empty() ? &nSpare : aOut.data();
        m_stream.avail_out = static_cast<uInt>(aOut.size());
        const int nResult = inflate(&m_stream, Z_FINISH);
        return nResult == Z_STREAM_END && m_stream.total_out == aOut.size();
    }

private:
    z_stream m_stream{};
    bool m_bReady = false;
};

bool TryUncompress(const std::vector<uint8_t>& aCompressed, std::vector<uint8_t>& aOut)
{
    thread_local CBlockInflater s_inflater;
    return s_inflater.Uncompress(aCompressed, aOut);
}

bool TryCompress(const std::vector<uint8_t>& aBytes, std::vector<uint8_t>& aOut)
{
    // One stream per thread, reused from block to block: a save on one thread never shares it with
    // a save on another.
    thread_local CBlockDeflater s_deflater;
    return s_deflater.Compress(aBytes, aOut);
}
} // namespace

void StoreCompressibleBytes(CArchive& ar, const std::vector<uint8_t>& aBytes, bool bCompress,
                            size_t nThreshold)
{
    if (bCompress && aBytes.size() >= nThreshold)
    {
        std::vector<uint8_t> aCompressed;
        bool bDone = false;
        try
        {
            bDone = TryCompress(aBytes, aCompressed);
        }
        catch (const std::bad_alloc&)
        {
            bDone = false; // stored raw instead
        }
        if (bDone)
        {
            ar << static_cast<uint8_t>(1) << static_cast<int32_t>(aBytes.size());
            WriteByteArray(ar, aCompressed);
            return;
        }
    }
    ar << static_cast<uint8_t>(0);
    WriteByteArray(ar, aBytes);
}

std::vector<uint8_t> LoadCompressibleBytes(CArchive& ar)
{
    uint8_t nFlag = 0;
    ar >> nFlag;
    std::vector<uint8_t> aBytes;
    if (nFlag == 0)
    {
        ReadByteArray(ar, aBytes);
        return aBytes;
    }
    int32_t nLength = 0;
    ar >> nLength;
    std::vector<uint8_t> aCompressed;
    ReadByteArray(ar, aCompressed);
    if (nLength < 0 || static_cast<uint64_t>(nLength) > (aCompressed.size() + 1) * kMaxInflateRatio)
    {
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("Could not uncompress data"));
    }
    aBytes.resize(static_cast<size_t>(nLength));
    if (!TryUncompress(aCompressed, aBytes))
    {
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("Could not uncompress data"));
    }
    return aBytes;
}

std::vector<uint8_t> ScriptToBlockBytes(const QString& strScript)
{
    std::vector<uint8_t> a;
    if (strScript.isEmpty())
    {
        return a;
    }
    a.reserve(static_cast<size_t>(strScript.size()) * 2 + 2);
    for (QChar c : strScript)
    {
        a.push_back(static_cast<uint8_t>(c.unicode() & 0xFF));
        a.push_back(static_cast<uint8_t>(c.unicode() >> 8));
    }
    a.push_back(0);
    a.push_back(0);
    return a;
}

QString BlockBytesToScript(const std::vector<uint8_t>& aBytes)
{
    QString str;
    str.reserve(static_cast<qsizetype>(aBytes.size() / 2));
    for (size_t i = 0; i + 1 < aBytes.size(); i += 2)
    {
        const char16_t c = static_cast<char16_t>(aBytes[i] | (aBytes[i + 1] << 8));
        if (c == 0)
        {
            break;
        }
        str.append(QChar(c));
    }
    return str;
}
