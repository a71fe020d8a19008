#include "SwfTagReader.h"

#include <QtEndian>

namespace swfread
{
uint16_t U16(const QByteArray& b, int i)
{
    return i + 1 < b.size() ? uint16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)) : 0;
}

namespace
{
// Bits from a byte array, most significant first, as SWF records store them.
class CBitReader
{
public:
    CBitReader(const QByteArray& bytes, int nOffset)
        : m_bytes(bytes)
        , m_nBit(int64_t(nOffset) * 8)
    {
    }
    uint32_t Bits(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++m_nBit)
        {
            const int64_t nByte = m_nBit / 8;
            const int nBit = nByte < m_bytes.size() ? (uint8_t(m_bytes[nByte]) >> (7 - m_nBit % 8)) & 1 : 0;
            v = (v << 1) | uint32_t(nBit);
        }
        return v;
    }
    int32_t SignedBits(int n)
    {
        const uint32_t v = Bits(n);
        return n > 0 && (v >> (n - 1)) ? int32_t(v | ~((1u << n) - 1)) : int32_t(v);
    }
    int ByteOffset() const { return int((m_nBit + 7) / 8); }

private:
    const QByteArray& m_bytes;
    int64_t m_nBit;
};

uint32_t U32(const QByteArray& b, int i)
{
    return uint32_t(U16(b, i)) | (uint32_t(U16(b, i + 2)) << 16);
}

std::vector<STag> ReadTags(const QByteArray& b, int nPos, int nEnd)
{
    std::vector<STag> aTags;
    while (nPos + 2 <= nEnd)
    {
        const uint16_t nHeader = U16(b, nPos);
        nPos += 2;
        STag tag;
        tag.nCode = uint16_t(nHeader >> 6);
        int64_t nLength = nHeader & 0x3F;
        if (nLength == 0x3F)
        {
            nLength = U32(b, nPos);
            nPos += 4;
        }
        if (nPos + nLength > nEnd)
        {
            break;
        }
        tag.body = b.mid(nPos, qsizetype(nLength));
        nPos += int(nLength);
        if (tag.nCode == 39 && tag.body.size() >= 4)
        {
            tag.aChildren = ReadTags(tag.body, 4, int(tag.body.size()));
        }
        aTags.push_back(std::move(tag));
        if (aTags.back().nCode == 0)
        {
            break;
        }
    }
    return aTags;
}
} // namespace

SMovie ReadMovie(const QByteArray& file)
{
    SMovie m;
    if (file.size() < 8 || (file[0] != 'F' && file[0] != 'C') || file.mid(1, 2) != "WS")
    {
        return m;
    }
    m.bCompressed = file[0] == 'C';
    m.nVersion = uint8_t(file[3]);
    m.nFileLength = U32(file, 4);
    QByteArray b = file.left(8);
    if (m.bCompressed)
    {
        // qUncompress wants the expected length first, big-endian.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(m.nFileLength > 8 ? m.nFileLength - 8 : 0, packed.data());
        packed += file.mid(8);
        b += qUncompress(packed);
    }
    else
    {
        b = file;
    }
    CBitReader r(b, 8);
    const int nBits = int(r.Bits(5));
    for (int32_t& v : m.aRect)
    {
        v = r.SignedBits(nBits);
    }
    const int nPos = r.ByteOffset();
    m.nRate = U16(b, nPos);
    m.nFrames = U16(b, nPos + 2);
    m.header = b.left(nPos + 4);
    m.aTags = ReadTags(b, nPos + 4, int(b.size()));
    m.bOk = b.size() == qsizetype(m.nFileLength) && !m.aTags.empty() && m.aTags.back().nCode == 0;
    return m;
}

QByteArray WriteTag(uint16_t nCode, const QByteArray& body)
{
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(uint16_t(nCode << 6 | 0x3F), out.data());
    qToLittleEndian<quint32>(quint32(body.size()), out.data() + 2);
    return out + body;
}

QByteArray WriteMovie(const QByteArray& header, const std::vector<STag>& aTags)
{
    QByteArray out = header;
    if (out.size() < 8)
    {
        return {};
    }
    out[0] = 'F';
    for (const STag& t : aTags)
    {
        out += WriteTag(t.nCode, t.body);
    }
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 4);
    return out;
}

SPlace ReadPlaceObject2(const QByteArray& body)
{
    SPlace p;
    if (body.size() < 3)
    {
        return p;
    }
    const uint8_t nFlags = uint8_t(body[0]);
    p.nDepth = U16(body, 1);
    int nPos = 3;
    if (nFlags & 0x02)
    {
        p.nCharacterId = U16(body, nPos);
        nPos += 2;
    }
    if (nFlags & 0x04)
    {
        CBitReader r(body, nPos);
        for (int i = 0; i < 2; ++i)
        {
            if (r.Bits(1))
            {
                const int n = int(r.Bits(5));
                r.Bits(2 * n);
            }
        }
        const int n = int(r.Bits(5));
        p.bHasMatrix = true;
        p.tx = r.SignedBits(n);
        p.ty = r.SignedBits(n);
        nPos = r.ByteOffset();
    }
    if (nFlags & 0x08)
    {
        CBitReader r(body, nPos);
        const bool bAdd = r.Bits(1);
        const bool bMult = r.Bits(1);
        const int n = int(r.Bits(4));
        if (bMult)
        {
            r.Bits(3 * n); // red, green, blue
            p.nAlphaMultiplier = r.SignedBits(n);
        }
        r.Bits(bAdd ? 4 * n : 0);
        nPos = r.ByteOffset();
    }
    if (nFlags & 0x10)
    {
        nPos += 2;
    }
    if (nFlags & 0x20)
    {
        const qsizetype nEnd = body.indexOf('\0', nPos);
        p.strName = QString::fromUtf8(body.mid(nPos, nEnd < 0 ? -1 : nEnd - nPos));
    }
    return p;
}

std::vector<const STag*> TagsWithCode(const std::vector<STag>& aTags, uint16_t nCode)
{
    std::vector<const STag*> a;
    for (const STag& t : aTags)
    {
        if (t.nCode == nCode)
        {
            a.push_back(&t);
        }
    }
    return a;
}

std::vector<QString> PlacedNames(const std::vector<STag>& aTags)
{
    std::vector<QString> a;
    for (const STag* p : TagsWithCode(aTags, 26))
    {
        const SPlace place = ReadPlaceObject2(p->body);
        a.push_back(place.strName + u'@' + QString::number(place.nDepth));
    }
    return a;
}

std::vector<QString> FrameLabels(const std::vector<STag>& aTags)
{
    std::vector<QString> a;
    for (const STag& t : aTags)
    {
        if (t.nCode == 43)
        {
            a.push_back(QString::fromUtf8(t.body.left(t.body.indexOf('\0'))));
        }
        const std::vector<QString> aInner = FrameLabels(t.aChildren);
        a.insert(a.end(), aInner.begin(), aInner.end());
    }
    return a;
}

std::vector<std::vector<const STag*>> TagsByFrame(const std::vector<STag>& aTags)
{
    std::vector<std::vector<const STag*>> aFrames(1);
    for (const STag& t : aTags)
    {
        if (t.nCode == 1)
        {
            aFrames.emplace_back();
        }
        else if (t.nCode != 0)
        {
            aFrames.back().push_back(&t);
        }
    }
    aFrames.pop_back();
    return aFrames;
}

} // namespace swfread
