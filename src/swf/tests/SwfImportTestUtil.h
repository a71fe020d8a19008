#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QByteArray>

#include <zlib.h>

#include "TestSupport.h"

namespace swfimport
{
inline QByteArray ToQByteArray(const bztest::Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Hand-built SWF data: tags with short or long headers, and a movie header around them.
class CMovieBuilder
{
public:
    CMovieBuilder& Tag(uint16_t nCode, const bztest::Bytes& body, bool bLong = false)
    {
        if (body.size() < 63 && !bLong)
        {
            U16(uint16_t(nCode << 6 | body.size()));
        }
        else
        {
            U16(uint16_t(nCode << 6 | 0x3F));
            U32(uint32_t(body.size()));
        }
        m_tags.insert(m_tags.end(), body.begin(), body.end());
        return *this;
    }
    CMovieBuilder& Tag(uint16_t nCode, const char* pszHex) { return Tag(nCode, bztest::Hex(pszHex)); }
    CMovieBuilder& Raw(const bztest::Bytes& bytes)
    {
        m_tags.insert(m_tags.end(), bytes.begin(), bytes.end());
        return *this;
    }
    CMovieBuilder& ShowFrame() { return Tag(1, bztest::Bytes()); }
    CMovieBuilder& End() { return Tag(0, bztest::Bytes()); }
    const bztest::Bytes& Tags() const { return m_tags; }

    // The header (a 550 x 400 pixel frame in 15-bit fields, 12 frames a second) and the tags; the
    // length field is the length of the whole file unless given.
    bztest::Bytes Header(uint16_t nFrames) const
    {
        // 01111, then 0, 11000, 0, 8000 in 15 bits each: 65 bits in 9 bytes.
        bztest::Bytes header = bztest::Hex("78 00 05 5F 00 00 0F A0 00");
        header.push_back(0x00);
        header.push_back(0x0C); // 12.0 frames a second
        header.push_back(uint8_t(nFrames & 0xFF));
        header.push_back(uint8_t(nFrames >> 8));
        return header;
    }
    QByteArray Plain(uint8_t nVersion, uint16_t nFrames, int64_t nLength = -1) const
    {
        bztest::Bytes body = Header(nFrames);
        body.insert(body.end(), m_tags.begin(), m_tags.end());
        bztest::Bytes file = {'F', 'W', 'S', nVersion};
        AppendU32(file, uint32_t(nLength >= 0 ? nLength : int64_t(body.size() + 8)));
        file.insert(file.end(), body.begin(), body.end());
        return ToQByteArray(file);
    }
    QByteArray Compressed(uint8_t nVersion, uint16_t nFrames) const
    {
        bztest::Bytes body = Header(nFrames);
        body.insert(body.end(), m_tags.begin(), m_tags.end());
        std::vector<uint8_t> packed(compressBound(uLong(body.size())));
        uLongf nPacked = uLongf(packed.size());
        compress2(packed.data(), &nPacked, body.data(), uLong(body.size()), 9);
        bztest::Bytes file = {'C', 'W', 'S', nVersion};
        AppendU32(file, uint32_t(body.size() + 8));
        file.insert(file.end(), packed.begin(), packed.begin() + ptrdiff_t(nPacked));
        return ToQByteArray(file);
    }

    static void AppendU32(bztest::Bytes& bytes, uint32_t n)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(uint8_t(n >> (8 * i)));
        }
    }

private:
    void U16(uint16_t n)
    {
        m_tags.push_back(uint8_t(n & 0xFF));
        m_tags.push_back(uint8_t(n >> 8));
    }
    void U32(uint32_t n) { AppendU32(m_tags, n); }

    bztest::Bytes m_tags;
};
} // namespace swfimport
