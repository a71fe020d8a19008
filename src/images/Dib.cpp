#include "images/Dib.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CDib, CObject, VERSIONABLE_SCHEMA | CDib::kSchema)

CDib::CDib(const SRect& rc)
{
    Create(rc);
}

void CDib::Create(const SRect& rc)
{
    m_rc = rc;
    m_header = SInfoHeader();
    m_aBits.clear();
    const int64_t w = m_rc.GetWidth(), h = m_rc.GetHeight();
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX || w * h > int64_t(UINT32_MAX / 4))
    {
        return;
    }
    m_header.nSize = 40;
    m_header.nWidth = int32_t(w);
    m_header.nHeight = int32_t(h);
    m_header.nPlanes = 1;
    m_header.nBitCount = 32;
    m_header.nSizeImage = uint32_t(w * h * 4);
    m_aBits.assign(size_t(w * h * 4), 0);
}

bool CDib::IsValid() const
{
    return !m_aBits.empty() && m_rc.GetWidth() > 0 && m_rc.GetHeight() > 0;
}

// The record has no schema byte of its own: the class record's schema word is the version.
void CDib::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << uint8_t(IsValid());
        if (IsValid())
        {
            ar << m_rc.nLeft << m_rc.nTop << m_rc.nRight << m_rc.nBottom;
            ar.Write(m_aBits.data(), m_aBits.size());
        }
        return;
    }
    CLoadFailObjs guard(ar, this);
    const unsigned nSchema = ar.GetObjectSchema();
    if (nSchema != 0xFFFFFFFFu)
    {
        CheckSchemaVersion(ar, uint8_t(std::min(nSchema, 255u)), kSchema);
    }
    uint8_t bValid = 0;
    ar >> bValid;
    if (!bValid)
    {
        return;
    }
    SRect rc;
    ar >> rc.nLeft >> rc.nTop >> rc.nRight >> rc.nBottom;
    // The bits must be in the file before they are allocated: a damaged rectangle would otherwise ask
    // for gigabytes.
    const int64_t w = rc.GetWidth(), h = rc.GetHeight();
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > ar.GetRemaining() / 4)
    {
        throw CArchiveException(CArchiveException::badIndex,
                                QStringLiteral("bitmap of %1 x %2 pixels").arg(w).arg(h));
    }
    Create(rc);
    ar.ReadExact(m_aBits.data(), m_aBits.size());
}
