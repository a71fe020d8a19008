#include "media/MediaTypes.h"

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "media/flv/FlvTag.h"

IMPLEMENT_SERIAL(CSampleDescriptionObj, CObject, VERSIONABLE_SCHEMA | CSampleDescriptionObj::kSchema)
IMPLEMENT_SERIAL(CMediaTypeObj, CObject, VERSIONABLE_SCHEMA | CMediaTypeObj::kSchema)

void SerializeMediaBlock(CArchive& ar, std::vector<uint8_t>& a, bool bKeepOnEmptyLoad)
{
    if (ar.IsStoring())
    {
        ar << static_cast<uint32_t>(a.size());
        if (!a.empty())
        {
            ar.Write(a.data(), a.size());
        }
        return;
    }
    uint32_t n = 0;
    ar >> n;
    if (n == 0)
    {
        if (!bKeepOnEmptyLoad)
        {
            a.clear();
        }
        return;
    }
    if (n > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile, "media block longer than the record");
    }
    std::vector<uint8_t> aNew(n);
    ar.ReadExact(aNew.data(), n);
    a = std::move(aNew);
}

CSampleDescriptionObj& CSampleDescriptionObj::operator=(const CSampleDescriptionObj& other)
{
    if (this != &other)
    {
        m_aData = other.m_aData;
    }
    return *this;
}

void CSampleDescriptionObj::Serialize(CArchive& ar)
{
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    SerializeMediaBlock(ar, m_aData, true);
}

bool CMediaTypeObj::operator==(const CMediaTypeObj& other) const
{
    return m_majorType == other.m_majorType && m_subtype == other.m_subtype &&
           m_bFixedSizeSamples == other.m_bFixedSizeSamples &&
           m_bTemporalCompression == other.m_bTemporalCompression && m_nSampleSize == other.m_nSampleSize &&
           m_formatType == other.m_formatType && m_aFormat == other.m_aFormat;
}

void CMediaTypeObj::Serialize(CArchive& ar)
{
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar.Write(m_majorType.data(), 16);
        ar.Write(m_subtype.data(), 16);
        ar << m_bFixedSizeSamples << m_bTemporalCompression << m_nSampleSize;
        ar.Write(m_formatType.data(), 16);
    }
    else
    {
        ar.ReadExact(m_majorType.data(), 16);
        ar.ReadExact(m_subtype.data(), 16);
        ar >> m_bFixedSizeSamples >> m_bTemporalCompression >> m_nSampleSize;
        ar.ReadExact(m_formatType.data(), 16);
    }
    SerializeMediaBlock(ar, m_aFormat);
}

template <typename T>
void SerializeObjectArray(CArchive& ar, std::vector<T*>& a)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(a.size());
        for (T* p : a)
        {
            ar.WriteObject(p);
        }
        return;
    }
    // Every element takes at least a 2-byte class or object reference.
    const uint64_t n = ar.ReadCount(2);
    a.reserve(a.size() + static_cast<size_t>(n));
    for (uint64_t i = 0; i < n; ++i)
    {
        a.push_back(ar.ReadObjectOf<T>());
    }
}

template void SerializeObjectArray<CFLVTag>(CArchive&, std::vector<CFLVTag*>&);
template void SerializeObjectArray<CSampleDescriptionObj>(CArchive&, std::vector<CSampleDescriptionObj*>&);
template void SerializeObjectArray<CMediaTypeObj>(CArchive&, std::vector<CMediaTypeObj*>&);
