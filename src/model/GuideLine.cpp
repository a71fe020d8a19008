#include "GuideLine.h"

#include "foundation/Archive.h"

void CGuideLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int32_t>(m_bVertical ? 1 : 0) << m_dPosition;
    }
    else
    {
        int32_t nOrientation = 0;
        ar >> nOrientation >> m_dPosition;
        m_bVertical = nOrientation != 0;
    }
}
