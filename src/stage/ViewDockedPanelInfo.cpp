#include "stage/ViewDockedPanelInfo.h"

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"

namespace
{
// The smallest record (schema 1): schema, rectangle and panel id.
constexpr size_t kMinRecordBytes = 24;
} // namespace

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

std::vector<uint8_t> WriteDockedPanelList(const std::vector<ViewDockedPanelInfo>& aPanels)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << int32_t(aPanels.size());
        for (ViewDockedPanelInfo info : aPanels)
        {
            info.Serialize(ar);
        }
        ar.Close();
    }
    return file.GetBytes();
}

bool ReadDockedPanelList(const std::vector<uint8_t>& bytes, std::vector<ViewDockedPanelInfo>& aPanels)
{
    aPanels.clear();
    CMemFile file(bytes);
    try
    {
        CArchive ar(&file, CArchive::load);
        int32_t nCount = 0;
        ar >> nCount;
        // A count the bytes cannot hold is damage, not a reason to reserve memory for it.
        if (nCount < 0 || size_t(nCount) > bytes.size() / kMinRecordBytes)
        {
            return false;
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            ViewDockedPanelInfo info;
            info.Serialize(ar);
            aPanels.push_back(info);
        }
    }
    catch (const CException&)
    {
        aPanels.clear();
        return false;
    }
    return true;
}
