#include "ActionAsm.h"

#include <cstring>

namespace acttest
{
void U16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(uint8_t(v >> (8 * i)));
    }
}

namespace
{

void Text(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// Bit fields, most significant bit first, as shape records and rectangles are packed.
class CBits
{
public:
    void Put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
        {
            m_nAcc = uint8_t(m_nAcc << 1 | ((v >> i) & 1));
            if (++m_nUsed == 8)
            {
                Byte();
            }
        }
    }
    Bytes Take()
    {
        if (m_nUsed > 0)
        {
            m_nAcc = uint8_t(m_nAcc << (8 - m_nUsed));
            Byte();
        }
        return m_out;
    }

private:
    void Byte()
    {
        m_out.push_back(m_nAcc);
        m_nAcc = 0;
        m_nUsed = 0;
    }
    Bytes m_out;
    uint8_t m_nAcc = 0;
    int m_nUsed = 0;
};

// Bits a signed field needs for each of the values.
int SignedBits(std::initializer_list<int32_t> values)
{
    int n = 2;
    for (int32_t v : values)
    {
        while (v < -(1 << (n - 1)) || v >= (1 << (n - 1)))
        {
            ++n;
        }
    }
    return n;
}
} // namespace

CActions& CActions::Push(const Bytes& item)
{
    return Record(0x96, item);
}

CActions& CActions::Str(const std::string& s)
{
    Bytes b{0};
    Text(b, s);
    return Push(b);
}

CActions& CActions::Num(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Bytes b{6};
    U32(b, uint32_t(bits >> 32));
    U32(b, uint32_t(bits));
    return Push(b);
}

CActions& CActions::Float(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Bytes b{1};
    U32(b, bits);
    return Push(b);
}

CActions& CActions::Int(int32_t n)
{
    Bytes b{7};
    U32(b, uint32_t(n));
    return Push(b);
}

CActions& CActions::Bool(bool v)
{
    return Push({5, uint8_t(v ? 1 : 0)});
}

CActions& CActions::Null()
{
    return Push({2});
}

CActions& CActions::Undef()
{
    return Push({3});
}

CActions& CActions::Reg(uint8_t r)
{
    return Push({4, r});
}

CActions& CActions::Const(uint16_t n)
{
    if (n < 256)
    {
        return Push({8, uint8_t(n)});
    }
    return Push({9, uint8_t(n), uint8_t(n >> 8)});
}

CActions& CActions::Op(uint8_t nCode)
{
    m_out.push_back(nCode);
    return *this;
}

CActions& CActions::Record(uint8_t nCode, const Bytes& body)
{
    m_out.push_back(nCode);
    U16(m_out, uint32_t(body.size()));
    m_out.insert(m_out.end(), body.begin(), body.end());
    return *this;
}

CActions& CActions::SetVar(const std::string& name)
{
    // name below the value: push the name, swap, set
    return Str(name).Op(0x4D).Op(0x1D);
}

CActions& CActions::Pool(std::initializer_list<std::string> items)
{
    Bytes b;
    U16(b, uint32_t(items.size()));
    for (const auto& s : items)
    {
        Text(b, s);
    }
    return Record(0x88, b);
}

CActions& CActions::SetTarget(const std::string& s)
{
    Bytes b;
    Text(b, s);
    return Record(0x8B, b);
}

CActions& CActions::Function(const std::string& name, std::initializer_list<std::string> params,
                             const CActions& body)
{
    Bytes code = body.Build(false);
    Bytes b;
    Text(b, name);
    U16(b, uint32_t(params.size()));
    for (const auto& p : params)
    {
        Text(b, p);
    }
    U16(b, uint32_t(code.size()));
    Record(0x9B, b);
    m_out.insert(m_out.end(), code.begin(), code.end());
    return *this;
}

CActions& CActions::Branch(uint8_t nCode, int nLabel)
{
    Record(nCode, {0, 0});
    m_aFixups.push_back({m_out.size() - 2, nLabel});
    return *this;
}

CActions& CActions::Label(int nLabel)
{
    m_aLabels.push_back({nLabel, m_out.size()});
    return *this;
}

Bytes CActions::Build(bool bEnd) const
{
    Bytes out = m_out;
    for (const auto& f : m_aFixups)
    {
        for (const auto& l : m_aLabels)
        {
            if (l.first == f.second)
            {
                int32_t nOffset = int32_t(l.second) - int32_t(f.first + 2);
                out[f.first] = uint8_t(nOffset);
                out[f.first + 1] = uint8_t(nOffset >> 8);
            }
        }
    }
    if (bEnd)
    {
        out.push_back(0);
    }
    return out;
}

Bytes Tag(int nCode, const Bytes& body)
{
    Bytes b;
    if (body.size() < 63)
    {
        U16(b, uint32_t(nCode << 6 | int(body.size())));
    }
    else
    {
        U16(b, uint32_t(nCode << 6 | 63));
        U32(b, uint32_t(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes DoAction(const CActions& a)
{
    return Tag(12, a.Build());
}

Bytes ShowFrame()
{
    return Tag(1, {});
}

Bytes Sprite(uint16_t nId, uint16_t nFrames, const std::vector<Bytes>& tags)
{
    Bytes b;
    U16(b, nId);
    U16(b, nFrames);
    for (const auto& t : tags)
    {
        b.insert(b.end(), t.begin(), t.end());
    }
    b.push_back(0);
    b.push_back(0);
    return Tag(39, b);
}

Bytes PlaceSprite(uint16_t nDepth, uint16_t nId, const char* pName)
{
    // PlaceObject2 with a character, an identity matrix and a name.
    Bytes b{uint8_t(0x02 | 0x04 | 0x20)};
    U16(b, nDepth);
    U16(b, nId);
    b.push_back(0); // empty matrix record
    Text(b, pName);
    return Tag(26, b);
}

Bytes Remove(uint16_t nDepth)
{
    Bytes b;
    U16(b, nDepth);
    return Tag(28, b);
}

Bytes RectShape(uint16_t nId, int x0, int y0, int x1, int y1)
{
    const int32_t X0 = x0 * 20, Y0 = y0 * 20, X1 = x1 * 20, Y1 = y1 * 20;
    Bytes b;
    U16(b, nId);
    CBits bounds;
    const int nRect = SignedBits({X0, X1, Y0, Y1});
    bounds.Put(uint32_t(nRect), 5);
    for (int32_t v : {X0, X1, Y0, Y1})
    {
        bounds.Put(uint32_t(v), nRect);
    }
    const Bytes rect = bounds.Take();
    b.insert(b.end(), rect.begin(), rect.end());
    b.insert(b.end(), {1, 0x00, 0, 0, 0, 0}); // one solid black fill, no line styles
    CBits records;
    records.Put(1, 4); // fill bits
    records.Put(0, 4); // line bits
    records.Put(0, 1); // a style change: move to the corner, fill 0 is style 1
    records.Put(0x03, 5);
    const int nMove = SignedBits({X0, Y0});
    records.Put(uint32_t(nMove), 5);
    records.Put(uint32_t(X0), nMove);
    records.Put(uint32_t(Y0), nMove);
    records.Put(1, 1);
    for (const auto& [dx, dy] : {std::pair{X1 - X0, 0}, {0, Y1 - Y0}, {X0 - X1, 0}, {0, Y0 - Y1}})
    {
        const int nLine = SignedBits({dx, dy});
        records.Put(1, 1); // an edge, straight
        records.Put(1, 1);
        records.Put(uint32_t(nLine - 2), 4);
        records.Put(0, 1); // not a general line: horizontal or vertical
        records.Put(dy == 0 ? 0 : 1, 1);
        records.Put(uint32_t(dy == 0 ? dx : dy), nLine);
    }
    records.Put(0, 6); // end of shape
    const Bytes shape = records.Take();
    b.insert(b.end(), shape.begin(), shape.end());
    return Tag(2, b);
}

Bytes Place(uint16_t nDepth, uint16_t nId)
{
    Bytes b{uint8_t(0x02 | 0x04)};
    U16(b, nDepth);
    U16(b, nId);
    b.push_back(0); // empty matrix record
    return Tag(26, b);
}

QByteArray Movie(uint8_t nVersion, const std::vector<Bytes>& tags, uint16_t nFrames)
{
    // Stage 40 x 30 pixels: RECT with nbits 11 (800 and 600 twips need 11 bits).
    Bytes body = {0x58, 0x00, 0x64, 0x00, 0x01, 0x2C, 0x00}; // nbits 11: 0, 800, 0, 600
    body.push_back(0);
    body.push_back(12); // 12 frames per second
    U16(body, nFrames);
    Bytes bg = Tag(9, {255, 255, 255});
    body.insert(body.end(), bg.begin(), bg.end());
    for (const auto& t : tags)
    {
        body.insert(body.end(), t.begin(), t.end());
    }
    body.push_back(0);
    body.push_back(0);
    Bytes out = {'F', 'W', 'S', nVersion};
    U32(out, uint32_t(body.size() + 8));
    out.insert(out.end(), body.begin(), body.end());
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

QByteArray ScriptMovie(uint8_t nVersion, const CActions& a)
{
    return Movie(nVersion, {DoAction(a), ShowFrame()});
}
} // namespace acttest
