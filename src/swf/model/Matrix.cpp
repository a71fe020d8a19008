#include "swf/model/Matrix.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CMatrix, CChild, VERSIONABLE_SCHEMA | CMatrix::kSchema)

int32_t ToFixed16(double d)
{
    return RoundToInt(d * 65536.0);
}

CMatrix::CMatrix(double dScaleX, double dScaleY, double dRotateSkew0, double dRotateSkew1,
                 int32_t nTranslateX, int32_t nTranslateY)
    : m_dScaleX(dScaleX)
    , m_dScaleY(dScaleY)
    , m_dRotateSkew0(dRotateSkew0)
    , m_dRotateSkew1(dRotateSkew1)
    , m_nTranslateX(nTranslateX)
    , m_nTranslateY(nTranslateY)
{
}

void CMatrix::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CMatrix>(pOther);
    if (!p || p == this)
    {
        return;
    }
    m_dScaleX = p->m_dScaleX;
    m_dScaleY = p->m_dScaleY;
    m_dRotateSkew0 = p->m_dRotateSkew0;
    m_dRotateSkew1 = p->m_dRotateSkew1;
    m_nTranslateX = p->m_nTranslateX;
    m_nTranslateY = p->m_nTranslateY;
}

bool CMatrix::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CMatrix>(pOther);
    return p && ToFixed16(m_dScaleX) == ToFixed16(p->m_dScaleX) &&
           ToFixed16(m_dScaleY) == ToFixed16(p->m_dScaleY) &&
           ToFixed16(m_dRotateSkew0) == ToFixed16(p->m_dRotateSkew0) &&
           ToFixed16(m_dRotateSkew1) == ToFixed16(p->m_dRotateSkew1) && m_nTranslateX == p->m_nTranslateX &&
           m_nTranslateY == p->m_nTranslateY;
}

bool CMatrix::ReadFromSwf(CSwfArchive& ar)
{
    SSwfMatrixFields fields;
    const bool bOk = ar.ReadMatrix(fields);
    m_dScaleX = fields.dScaleX;
    m_dScaleY = fields.dScaleY;
    m_dRotateSkew0 = fields.dRotateSkew0;
    m_dRotateSkew1 = fields.dRotateSkew1;
    m_nTranslateX = fields.nTranslateX;
    m_nTranslateY = fields.nTranslateY;
    return bOk;
}

void CMatrix::WriteToSwf(CSwf& swf)
{
    swf.FlushBits();
    SSwfMatrixRecord record;
    record.nScaleX = ToFixed16(m_dScaleX);
    record.nScaleY = ToFixed16(m_dScaleY);
    record.nRotateSkew0 = ToFixed16(m_dRotateSkew0);
    record.nRotateSkew1 = ToFixed16(m_dRotateSkew1);
    record.nTranslateX = m_nTranslateX;
    record.nTranslateY = m_nTranslateY;
    swf.WriteMatrixRecord(&record);
}

void CMatrix::Serialize(CArchive& ar)
{
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema); // one version so far
    if (ar.IsStoring())
    {
        ar << m_dScaleX << m_dScaleY << m_dRotateSkew0 << m_dRotateSkew1 << m_nTranslateX << m_nTranslateY;
        return;
    }
    ar >> m_dScaleX >> m_dScaleY >> m_dRotateSkew0 >> m_dRotateSkew1 >> m_nTranslateX >> m_nTranslateY;
}
