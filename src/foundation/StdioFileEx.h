#pragma once

#include <vector>

#include <QString>

#include "File.h"

// A line-oriented text file in ANSI (Windows-1252 here), UTF-8, UTF-16 little-endian or UTF-16
// big-endian. Reading recognises the encoding from the byte-order mark; writing puts the mark of the
// chosen encoding at the start of a new file. Script text, component and template files and other
// user-editable text go through it.
//
// ANSI and UTF-8 files are text-mode streams: CR LF reads as LF and LF writes as CR LF. UTF-16 files
// are binary.
class CStdioFileEx : public CFile
{
public:
    enum Encoding
    {
        ENCODING_ANSI = 0,
        ENCODING_UTF8 = 1,
        ENCODING_UTF16LE = 2,
        ENCODING_UTF16BE = 3
    };
    // Stream type flags of the open mode.
    static constexpr unsigned typeText = 0x4000;
    static constexpr unsigned typeBinary = 0x8000;

    // Writers set it after opening and before the first write; reading sets it from the mark.
    int m_nEncoding = ENCODING_ANSI;

    CStdioFileEx() = default;
    ~CStdioFileEx() override;

    bool Open(const QString& strPath, unsigned nOpenFlags, int* pCause = nullptr) override;
    void Close() override;
    // Chooses the encoding of a file opened for reading and the stream type that goes with it;
    // files opened for creating or writing keep the caller's encoding.
    void DetectEncoding(const QString& strPath, unsigned& nOpenFlags);
    // One line without its line ending; false at the end of the file.
    bool ReadString(QString& str);
    // The text in the file's encoding; no line ending is added.
    void WriteString(const QString& str);

    uint64_t Seek(int64_t lOff, SeekPosition from) override;
    uint64_t GetPosition() const override;

private:
    int ReadByte();
    bool ReadUnit(uint16_t& nUnit);
    void DropReadBuffer();

    bool m_bTextMode = true;
    std::vector<uint8_t> m_aBuffer; // bytes read ahead of the logical position
    size_t m_nBufferPos = 0;
};
