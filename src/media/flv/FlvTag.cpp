#include "media/flv/FlvTag.h"

#include <cstring>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CFLVTag, CObject, VERSIONABLE_SCHEMA | CFLVTag::kSchema)

// ---- SharedByteArray ----

uint8_t* SharedByteArray::GetWritableData()
{
    if (!m_p)
    {
        return nullptr;
    }
    if (m_p.use_count() > 1)
    {
        m_p = std::make_shared<SBytes>(*m_p);
    }
    return m_p->data();
}

void SharedByteArray::Assign(const uint8_t* pSource, size_t n)
{
    if (n == 0)
    {
        m_p.reset();
        return;
    }
    auto p = std::make_shared<SBytes>(n);
    if (pSource)
    {
        std::memcpy(p->data(), pSource, n);
    }
    m_p = std::move(p);
}

bool SharedByteArray::operator==(const SharedByteArray& other) const
{
    if (GetSize() != other.GetSize())
    {
        return false;
    }
    return GetSize() == 0 || std::memcmp(GetData(), other.GetData(), GetSize()) == 0;
}

// ---- CFLVTag ----

CFLVTag::CFLVTag(size_t n, const uint8_t* pSource)
{
    m_data.Assign(pSource, n);
}

CFLVTag::CFLVTag(const CFLVTag& other)
    : CObject(other)
    , m_data(other.m_data)
    , m_nFlags(other.m_nFlags)
    , m_dTime(other.m_dTime)
{
}

CFLVTag& CFLVTag::operator=(const CFLVTag& other)
{
    if (this != &other)
    {
        m_data = other.m_data;
        m_nFlags = other.m_nFlags;
        m_dTime = other.m_dTime;
    }
    return *this;
}

int FlvRateOfCode(int nCode)
{
    constexpr int kRates[4] = {5512, 11025, 22050, 44100};
    return kRates[nCode & 3];
}

uint8_t FlvRateCode(int nSampleRate)
{
    if (nSampleRate <= 5512)
    {
        return 0;
    }
    if (nSampleRate <= 11025)
    {
        return 1;
    }
    if (nSampleRate <= 22050)
    {
        return 2;
    }
    return 3;
}

void CFLVTag::SetAudioFormat(int nSampleRate, int nChannels, int nBitsPerSample, uint8_t byFallback)
{
    switch (nSampleRate)
    {
    case 5512:
        m_nFlags = 0x00;
        break;
    case 11025:
        m_nFlags = 0x04;
        break;
    case 22050:
        m_nFlags = 0x08;
        break;
    case 44100:
        m_nFlags = 0x0C;
        break;
    default:
        m_nFlags = byFallback;
        break;
    }
    if (nChannels == 2)
    {
        m_nFlags |= 0x01;
    }
    if (nBitsPerSample != 8)
    {
        m_nFlags |= 0x02;
    }
}

bool CFLVTag::operator==(const CFLVTag& other) const
{
    if (m_nFlags != other.m_nFlags || m_dTime != other.m_dTime || m_data.GetSize() != other.m_data.GetSize())
    {
        return false;
    }
    const size_t n = m_data.GetSize();
    if (n == 0)
    {
        return true;
    }
    const uint8_t* a = m_data.GetData();
    const uint8_t* b = other.m_data.GetData();
    if (!IsRawSample() || n < kRawAddressOffset + 4)
    {
        return std::memcmp(a, b, n) == 0;
    }
    // The capture address says where the bytes lay in memory, not what they are.
    return std::memcmp(a, b, kRawAddressOffset) == 0 &&
           std::memcmp(a + kRawAddressOffset + 4, b + kRawAddressOffset + 4, n - kRawAddressOffset - 4) == 0;
}

void CFLVTag::Serialize(CArchive& ar)
{
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        const size_t n = m_data.GetSize();
        ar.WriteCount(n);
        if (n)
        {
            ar.Write(m_data.GetData(), n);
        }
        ar << m_dTime << m_nFlags;
    }
    else
    {
        m_data.Detach();
        const uint64_t n = ar.ReadCount(1);
        m_data.Assign(nullptr, static_cast<size_t>(n));
        if (n)
        {
            ar.ReadExact(m_data.GetWritableData(), static_cast<size_t>(n));
        }
        ar >> m_dTime >> m_nFlags;
    }
}
