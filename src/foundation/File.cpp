#include "File.h"

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "Exceptions.h"

CFile::CFile() = default;

CFile::CFile(const QString& strPath, unsigned nOpenFlags)
{
    int cause = 0;
    if (!Open(strPath, nOpenFlags, &cause))
    {
        throw CFileException(static_cast<CFileException::Cause>(cause), strPath);
    }
}

CFile::~CFile()
{
    if (m_pFile)
    {
        m_pFile->close();
    }
}

bool CFile::Open(const QString& strPath, unsigned nOpenFlags, int* pCause)
{
    Close();
    auto file = std::make_unique<QFile>(strPath);
    QIODevice::OpenMode mode;
    if (nOpenFlags & modeReadWrite)
    {
        mode = QIODevice::ReadWrite;
    }
    else if (nOpenFlags & modeWrite)
    {
        mode = QIODevice::WriteOnly;
    }
    else
    {
        mode = QIODevice::ReadOnly;
    }
    if ((nOpenFlags & (modeWrite | modeReadWrite)) && !(nOpenFlags & modeCreate) && !file->exists())
    {
        if (pCause)
        {
            *pCause = CFileException::fileNotFound;
        }
        return false;
    }
    if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate))
    {
        mode |= QIODevice::Truncate;
    }
    if (!file->open(mode))
    {
        if (pCause)
        {
            switch (file->error())
            {
            case QFileDevice::OpenError:
                *pCause =
                    QFileInfo::exists(strPath) ? CFileException::accessDenied : CFileException::fileNotFound;
                break;
            case QFileDevice::PermissionsError:
                *pCause = CFileException::accessDenied;
                break;
            default:
                *pCause = CFileException::genericException;
                break;
            }
        }
        return false;
    }
    m_pFile = std::move(file);
    m_strFilePath = QFileInfo(strPath).absoluteFilePath();
    return true;
}

void CFile::Close()
{
    if (m_pFile)
    {
        m_pFile->close();
        m_pFile.reset();
    }
}

bool CFile::IsOpen() const
{
    return m_pFile != nullptr;
}

uint64_t CFile::Read(void* pBuf, uint64_t nCount)
{
    if (!m_pFile || nCount == 0)
    {
        return 0;
    }
    qint64 n = m_pFile->read(static_cast<char*>(pBuf), static_cast<qint64>(nCount));
    return n < 0 ? 0 : static_cast<uint64_t>(n);
}

void CFile::Write(const void* pBuf, uint64_t nCount)
{
    if (nCount == 0)
    {
        return;
    }
    if (!m_pFile || m_pFile->write(static_cast<const char*>(pBuf), static_cast<qint64>(nCount)) !=
                        static_cast<qint64>(nCount))
    {
        throw CFileException(CFileException::diskFull, m_strFilePath,
                             m_pFile ? m_pFile->errorString() : QString());
    }
}

uint64_t CFile::Seek(int64_t lOff, SeekPosition from)
{
    if (!m_pFile)
    {
        return 0;
    }
    int64_t base = from == begin ? 0 : from == current ? m_pFile->pos() : m_pFile->size();
    int64_t target = std::max<int64_t>(0, base + lOff);
    m_pFile->seek(target);
    return static_cast<uint64_t>(m_pFile->pos());
}

uint64_t CFile::GetPosition() const
{
    return m_pFile ? static_cast<uint64_t>(m_pFile->pos()) : 0;
}

uint64_t CFile::GetLength() const
{
    return m_pFile ? static_cast<uint64_t>(m_pFile->size()) : 0;
}

void CFile::SetLength(uint64_t nNewLen)
{
    if (m_pFile)
    {
        m_pFile->resize(static_cast<qint64>(nNewLen));
    }
}

void CFile::Flush()
{
    if (m_pFile)
    {
        m_pFile->flush();
    }
}

QString CFile::GetFileName() const
{
    return QFileInfo(GetFilePath()).fileName();
}

// ---- Memory file ----

namespace
{
constexpr uint64_t kLongGrowthFrom = uint64_t(64) << 10;
constexpr uint64_t kLongGrowthFactor = 8;
// Past this size a file doubles as a plain vector would: eight times a very large file could ask for
// more memory than the machine may promise at once.
constexpr uint64_t kLongGrowthUpTo = uint64_t(64) << 20;
} // namespace

CMemFile::CMemFile(std::vector<uint8_t> bytes)
    : m_aBytes(std::move(bytes))
{
}

CMemFile::CMemFile(const void* pData, size_t nSize)
    : m_aBytes(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nSize)
{
}

bool CMemFile::Open(const QString&, unsigned, int* pCause)
{
    if (pCause)
    {
        *pCause = CFileException::genericException;
    }
    return false;
}

void CMemFile::Close()
{
    m_nPosition = 0;
}

uint64_t CMemFile::Read(void* pBuf, uint64_t nCount)
{
    if (m_nPosition >= m_aBytes.size())
    {
        return 0;
    }
    uint64_t n = std::min<uint64_t>(nCount, m_aBytes.size() - m_nPosition);
    std::memcpy(pBuf, m_aBytes.data() + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* pBuf, uint64_t nCount)
{
    if (nCount == 0)
    {
        return;
    }
    // Bytes over the current end are appended rather than zero-filled first and then overwritten: a
    // save to memory writes every byte of the movie through here.
    if (m_nPosition > m_aBytes.size())
    {
        m_aBytes.resize(m_nPosition); // a seek past the end leaves zeros up to the new bytes
    }
    // A large file grows in long steps: each time the vector moves, the whole file is copied into pages
    // the system has to map afresh, while reserved pages that nothing has written to yet cost nothing.
    const uint64_t nEnd = m_nPosition + nCount;
    if (nEnd > m_aBytes.capacity() && nEnd >= kLongGrowthFrom)
    {
        m_aBytes.reserve(static_cast<size_t>(nEnd < kLongGrowthUpTo ? nEnd * kLongGrowthFactor : nEnd * 2));
    }
    const auto* p = static_cast<const uint8_t*>(pBuf);
    const uint64_t nOverwritten = std::min<uint64_t>(nCount, m_aBytes.size() - m_nPosition);
    if (nOverwritten != 0)
    {
        std::memcpy(m_aBytes.data() + m_nPosition, p, nOverwritten);
    }
    m_aBytes.insert(m_aBytes.end(), p + nOverwritten, p + nCount);
    m_nPosition += nCount;
}

uint64_t CMemFile::Seek(int64_t lOff, SeekPosition from)
{
    int64_t base = from == begin ? 0 : from == current ? int64_t(m_nPosition) : int64_t(m_aBytes.size());
    m_nPosition = static_cast<uint64_t>(std::max<int64_t>(0, base + lOff));
    return m_nPosition;
}

void CMemFile::SetLength(uint64_t nNewLen)
{
    m_aBytes.resize(nNewLen);
    m_nPosition = std::min<uint64_t>(m_nPosition, nNewLen);
}

std::vector<uint8_t> CMemFile::Detach()
{
    m_nPosition = 0;
    return std::exchange(m_aBytes, {});
}
