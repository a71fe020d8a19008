#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

class QFile;

// A file of bytes with a position, as archives read and write it. The base class is a file on disk;
// CMemFile keeps its bytes in memory (clipboard data, undo snapshots, embedded records).
class CFile
{
public:
    enum OpenFlags : unsigned
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000
    };
    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2
    };

    CFile();
    CFile(const QString& strPath, unsigned nOpenFlags); // throws CFileException
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; false (and the cause in *pCause) when it cannot be opened.
    virtual bool Open(const QString& strPath, unsigned nOpenFlags, int* pCause = nullptr);
    virtual void Close();
    virtual bool IsOpen() const;

    virtual uint64_t Read(void* pBuf, uint64_t nCount);
    virtual void Write(const void* pBuf, uint64_t nCount); // throws CFileException
    virtual uint64_t Seek(int64_t lOff, SeekPosition from);
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t nNewLen);
    virtual void Flush();

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }

    // Full path of the file on disk; empty for memory files.
    virtual QString GetFilePath() const { return m_strFilePath; }
    QString GetFileName() const;
    virtual bool IsMemoryFile() const { return false; }

protected:
    QString m_strFilePath;

private:
    std::unique_ptr<QFile> m_pFile;
};

// A growable file in memory.
class CMemFile : public CFile
{
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<uint8_t> bytes);
    CMemFile(const void* pData, size_t nSize);

    bool Open(const QString& strPath, unsigned nOpenFlags, int* pCause = nullptr) override;
    void Close() override;
    bool IsOpen() const override { return true; }
    uint64_t Read(void* pBuf, uint64_t nCount) override;
    void Write(const void* pBuf, uint64_t nCount) override;
    uint64_t Seek(int64_t lOff, SeekPosition from) override;
    uint64_t GetPosition() const override { return m_nPosition; }
    uint64_t GetLength() const override { return m_aBytes.size(); }
    void SetLength(uint64_t nNewLen) override;
    void Flush() override {}
    bool IsMemoryFile() const override { return true; }

    const std::vector<uint8_t>& GetBytes() const { return m_aBytes; }
    // Takes the bytes out of the file, leaving it empty.
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> m_aBytes;
    uint64_t m_nPosition = 0;
};
