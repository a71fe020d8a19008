#include "player/host/FlashPersistStream.h"

#include <cstdint>

#include <QString>

namespace flashstream
{
namespace
{
constexpr char kMark[] = "fUfU";
constexpr uint32_t kExtentWidth = 14340;
constexpr uint32_t kExtentHeight = 9869;
constexpr uint16_t kTypeString = 8;
constexpr uint16_t kTypeBoolean = 11;

void U16(QByteArray& b, uint16_t n)
{
    b.append(char(n & 0xFF)).append(char(n >> 8));
}

void U32(QByteArray& b, uint32_t n)
{
    U16(b, uint16_t(n & 0xFFFF));
    U16(b, uint16_t(n >> 16));
}

// A string property: its type, the byte length of its UTF-16 text with the terminating zero, the text.
void String(QByteArray& b, const char* pText)
{
    U16(b, kTypeString);
    const QString str = QString::fromLatin1(pText);
    U32(b, uint32_t((str.size() + 1) * 2));
    for (const QChar c : str)
    {
        U16(b, c.unicode());
    }
    U16(b, 0);
}

void Boolean(QByteArray& b, bool bValue)
{
    U16(b, kTypeBoolean);
    U16(b, bValue ? 0xFFFF : 0);
}

QByteArray PropertyBlock()
{
    QByteArray b;
    U32(b, kExtentWidth);
    U32(b, kExtentHeight);
    String(b, "");
    String(b, "");
    String(b, "");
    String(b, "Opaque");
    Boolean(b, true);
    Boolean(b, true);
    String(b, "High");
    String(b, "");
    Boolean(b, true);
    String(b, "");
    String(b, "always");
    String(b, "ShowAll");
    Boolean(b, false);
    Boolean(b, true);
    String(b, "");
    String(b, "");
    return b;
}
} // namespace

QByteArray MakeFlashPersistStream(const QByteArray& movie)
{
    QByteArray stream(kMark, 4);
    U32(stream, uint32_t(movie.size()));
    stream.append(movie);
    stream.append(PropertyBlock());
    return stream;
}

bool ReadFlashPersistStream(const QByteArray& stream, QByteArray* pMovie)
{
    if (stream.size() < kHeaderSize + kPropertyBlockSize || !stream.startsWith(QByteArray(kMark, 4)))
    {
        return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(stream.constData()) + 4;
    const uint32_t nLength =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (int64_t(nLength) != int64_t(stream.size()) - kHeaderSize - kPropertyBlockSize ||
        stream.right(kPropertyBlockSize) != PropertyBlock())
    {
        return false;
    }
    *pMovie = stream.mid(kHeaderSize, qsizetype(nLength));
    return true;
}
} // namespace flashstream
