#include "stage/ViewDockedPanelInfo.h"

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"

void ViewDockedPanelInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kSchema << m_nLeft << m_nTop << m_nRight << m_nBottom << m_nPanelId
           << uint8_t(m_bActive ? 1 : 0);
        return;
    }
    int32_t nSchema = 0;
    ar >> nSchema;
    if (nSchema < 1 || nSchema > kSchema)
    {
        throw CArchiveException(CArchiveException::badSchema);
    }
    ar >> m_nLeft >> m_nTop >> m_nRight >> m_nBottom >> m_nPanelId;
    m_bActive = false;
    if (nSchema > 1)
    {
        uint8_t b = 0;
        ar >> b;
        m_bActive = b != 0;
    }
}
