#include "swf/model/Character.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CCharacter, CTag, VERSIONABLE_SCHEMA | CCharacter::kSchema)

namespace
{
bool IsBitmapCode(uint16_t nCode)
{
    return nCode == TAG_DEFINE_BITS || nCode == TAG_DEFINE_BITS_LOSSLESS || nCode == TAG_DEFINE_BITS_JPEG2 ||
           nCode == TAG_DEFINE_BITS_JPEG3 || nCode == TAG_DEFINE_BITS_LOSSLESS2;
}
} // namespace

void CCharacter::Serialize(CArchive& ar)
{
    CTag::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nCharacterId << m_nOutputKind << m_bLinkageExport
           << m_strLinkageExportName << m_nLinkageExportFrame << m_strLinkageClassName
           << m_bLinkageImportForRS << m_strLinkageURL << m_strLinkageImportName;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar >> m_nCharacterId;
    if (nSchema == 1)
    {
        int32_t nDropped = 0; // a value of the first version that nothing uses
        ar >> nDropped;
    }
    if (nSchema >= 3)
    {
        ar >> m_nOutputKind;
    }
    else
    {
        // Bitmaps followed the owner's preload mode before the kind was stored.
        m_nOutputKind = IsBitmapCode(m_nCode) ? kOutputKindFromOwner : 0;
    }
    if (nSchema >= 4)
    {
        ar >> m_bLinkageExport >> m_strLinkageExportName >> m_nLinkageExportFrame;
        if (nSchema >= 5)
        {
            ar >> m_strLinkageClassName;
        }
        ar >> m_bLinkageImportForRS >> m_strLinkageURL >> m_strLinkageImportName;
    }
}

bool CCharacter::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU16(&m_nCharacterId, 1);
}

bool CCharacter::RemapCharacterId(uint16_t /*nOldId*/, uint16_t /*nNewId*/)
{
    return false;
}

CCharacterMap* CCharacter::GetCharacterMap() const
{
    return FindParentOf<CCharacterMap>();
}

bool CCharacter::WriteAsAsset(CSwf& swf, int /*nFrame*/)
{
    KeepCharacterId(&swf, this);
    swf.WriteCharacterTag(this, 0xFFFF, nullptr);
    return true;
}
