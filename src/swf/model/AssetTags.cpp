#include "swf/model/AssetTags.h"

#include "swf/model/CharacterMap.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_DYNCREATE(CJPEGTables, CTag)
IMPLEMENT_DYNCREATE(CImportAssetTag, CCharacter)
IMPLEMENT_DYNCREATE(CExportAssets, CTag)

// ---- JPEGTables ----

bool CJPEGTables::ReadFromSwf(CSwfArchive& ar)
{
    m_tables.clear();
    const uint32_t nStart = ar.GetPosition();
    const uint32_t nEnd = nStart + GetLength();
    auto readMarker = [&ar, nEnd](uint16_t& nMarker)
    {
        uint8_t ab[2] = {};
        if (nEnd - ar.GetPosition() < 2 || !ar.ReadU8(ab, 2))
        {
            return false;
        }
        nMarker = uint16_t(ab[0] << 8 | ab[1]);
        return true;
    };
    uint16_t nMarker = 0;
    if (!readMarker(nMarker))
    {
        return false;
    }
    if (nMarker == 0xFFD9 && !readMarker(nMarker))
    {
        return false;
    }
    if (nMarker != 0xFFD8)
    {
        return false;
    }
    for (;;)
    {
        if (!readMarker(nMarker))
        {
            return false;
        }
        if (nMarker == 0xFFD9 || nMarker == 0xFFDA)
        {
            break;
        }
        // DQT, DHT and APPn carry a length that counts its own two bytes; anything else is taken
        // as it comes, two bytes at a time.
        if (nMarker == 0xFFDB || nMarker == 0xFFC4 || (nMarker >= 0xFFE0 && nMarker <= 0xFFEF))
        {
            uint16_t nLength = 0;
            if (!readMarker(nLength) || nLength < 2 || nEnd - ar.GetPosition() < uint32_t(nLength - 2) ||
                !ar.Seek(nLength - 2, CSwfArchive::current))
            {
                return false;
            }
        }
    }
    const uint32_t nUsed = ar.GetPosition() - nStart;
    if (!ar.Seek(nStart, CSwfArchive::begin))
    {
        return false;
    }
    m_tables.resize(qsizetype(nUsed));
    return ar.ReadBytes(m_tables.data(), nUsed);
}

void CJPEGTables::WriteToSwf(CSwf& swf)
{
    if (m_tables.isEmpty())
    {
        return;
    }
    swf.BeginTag(GetCode());
    swf.WriteBytes(m_tables.constData(), size_t(m_tables.size()));
    swf.EndTag();
}

void CJPEGTables::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CJPEGTables>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_tables = p->m_tables;
    }
}

bool CJPEGTables::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CJPEGTables>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_tables == m_tables;
}

// ---- ImportAssets ----

bool CImportAssetTag::ReadFromSwf(CSwfArchive& ar)
{
    uint16_t nCount = 0;
    uint16_t nReserved = 0;
    if (!ar.ReadString(m_strImportURL, -1) || (GetCode() == TAG_IMPORT_ASSETS2 && !ar.ReadU16(&nReserved)) ||
        !ar.ReadU16(&nCount))
    {
        return false;
    }
    for (uint16_t i = 0; i < nCount; ++i)
    {
        if (!ar.ReadU16(&m_nCharacterId) || !ar.ReadString(m_strImportName, -1))
        {
            return false;
        }
    }
    return true;
}

void CImportAssetTag::WriteToSwf(CSwf& swf)
{
    const bool bImportAssets2 = swf.GetVersion() >= 8;
    swf.BeginTag(bImportAssets2 ? TAG_IMPORT_ASSETS2 : TAG_IMPORT_ASSETS);
    swf.WriteString(GetLinkageURL());
    if (bImportAssets2)
    {
        swf.WriteU8(1);
        swf.WriteU8(0);
    }
    swf.WriteU16(1);
    swf.WriteU16(GetCharacterId());
    swf.WriteString(GetLinkageImportName());
    swf.EndTag();
}

void CImportAssetTag::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CImportAssetTag>(pOther))
    {
        CCharacter::CopyFrom(pOther);
        SetCode(p->GetCode());
        m_strImportURL = p->m_strImportURL;
        m_strImportName = p->m_strImportName;
    }
}

bool CImportAssetTag::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CImportAssetTag>(pOther);
    return p != nullptr && CCharacter::IsEqual(pOther) && p->m_strImportURL == m_strImportURL &&
           p->m_strImportName == m_strImportName;
}

// ---- ExportAssets ----

bool CExportAssets::ReadFromSwf(CSwfArchive& ar)
{
    m_aAssets.clear();
    uint16_t nCount = 0;
    if (!ar.ReadU16(&nCount))
    {
        return false;
    }
    for (uint16_t i = 0; i < nCount; ++i)
    {
        std::pair<uint16_t, QString> asset;
        if (!ar.ReadU16(&asset.first) || !ar.ReadString(asset.second, -1))
        {
            return false;
        }
        m_aAssets.push_back(std::move(asset));
    }
    return true;
}

void CExportAssets::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CExportAssets>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_aAssets = p->m_aAssets;
    }
}

bool CExportAssets::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CExportAssets>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_aAssets == m_aAssets;
}

void CExportAssets::ApplyTo(CCharacterMap& map) const
{
    for (const auto& [nId, strName] : m_aAssets)
    {
        CCharacter* pCharacter = nullptr;
        if (map.Lookup(nId, pCharacter))
        {
            pCharacter->SetLinkageExport(true);
            pCharacter->SetLinkageExportName(strName);
        }
    }
}
