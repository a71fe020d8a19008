#include "swf/model/Tag.h"

#include <map>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/Character.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_SERIAL(CTag, CChild, VERSIONABLE_SCHEMA | CTag::kSchema)

void CTag::Serialize(CArchive& ar)
{
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nCode;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar >> m_nCode;
}

void CTag::CopyFrom(const CChild* pOther)
{
    if (const CTag* pTag = DynamicDowncast<CTag>(pOther))
    {
        m_nLength = pTag->m_nLength;
    }
}

bool CTag::IsEqual(const CChild* pOther) const
{
    const CTag* pTag = DynamicDowncast<CTag>(pOther);
    return pTag != nullptr && pTag->m_nCode == m_nCode;
}

bool CTag::ReadFromSwf(CSwfArchive& /*ar*/)
{
    return true;
}

void CTag::WriteToSwf(CSwf& /*swf*/)
{
}

void CTag::PrepareForSwf(CSwf& /*swf*/)
{
}

// ---- The tag factory ----

namespace
{
std::map<uint16_t, PFN_CREATE_SWF_TAG>& TagClasses()
{
    static std::map<uint16_t, PFN_CREATE_SWF_TAG> classes;
    return classes;
}

// Moves the input to an offset; past the end it stops at the end (a damaged length).
void SeekToOffset(CSwfArchive& ar, uint64_t nOffset)
{
    if (!ar.Seek(int64_t(nOffset), CSwfArchive::begin))
    {
        ar.Seek(0, CSwfArchive::end);
    }
}
} // namespace

void RegisterSwfTagClass(uint16_t nCode, PFN_CREATE_SWF_TAG pfnCreate)
{
    TagClasses()[nCode] = pfnCreate;
}

CTag* CTag::CreateTagFromSwf(CSwfArchive& ar, CChild* pParent, int nIdFilter)
{
    const uint32_t nStart = ar.GetPosition();
    uint16_t nHeader = 0;
    if (!ar.ReadU16(&nHeader, 1))
    {
        return nullptr;
    }
    const uint16_t nCode = nHeader >> 6;
    uint32_t nLength = nHeader & 0x3F;
    if (nLength == 0x3F && !ar.ReadU32(&nLength, 1))
    {
        return nullptr;
    }
    const uint32_t nHeaderSize = ar.GetPosition() - nStart;
    CTag* pTag = nullptr;
    bool bRead = true;
    const auto it = TagClasses().find(nCode);
    if (it != TagClasses().end())
    {
        pTag = it->second(nCode, ar);
    }
    else if (nCode == TAG_END || nCode == TAG_SHOW_FRAME)
    {
        pTag = new CTag(nCode); // End and ShowFrame: nothing to read
    }
    if (pTag == nullptr)
    {
        // Codes without a class keep their code and length only.
        pTag = new CTag(nCode);
        bRead = false;
    }
    pTag->SetLength(nLength);
    pTag->SetParent(pParent);
    const uint32_t nBodyStart = ar.GetPosition();
    const uint64_t nBodyEnd = uint64_t(nBodyStart) + nLength;
    if (nIdFilter != -1 && bRead)
    {
        auto* pCharacter = DynamicDowncast<CCharacter>(pTag);
        if (pCharacter != nullptr && pCharacter->CCharacter::ReadFromSwf(ar) &&
            pCharacter->GetCharacterId() == nIdFilter)
        {
            ar.Seek(nBodyStart, CSwfArchive::begin);
        }
        else if (pCharacter != nullptr || nCode != TAG_JPEG_TABLES)
        {
            // Other tags are not read in filtered mode (the timeline still sees their codes), except
            // the JPEG tables that a picked DefineBits image needs.
            bRead = false;
        }
    }
    if (!bRead)
    {
        SeekToOffset(ar, nBodyEnd);
        pTag->SetSizeInFile(nHeaderSize + nLength);
        return pTag;
    }
    const bool bOk = pTag->ReadFromSwf(ar);
    // Whatever the reader consumed, the next tag starts where the header says.
    SeekToOffset(ar, nBodyEnd);
    pTag->SetSizeInFile(ar.GetPosition() - nStart);
    if (!bOk)
    {
        delete pTag;
        return nullptr;
    }
    return pTag;
}
