#include "swf/model/ButtonTags.h"

#include "swf/model/ActionRecords.h"
#include "swf/model/CharacterMap.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_DYNCREATE(CDefineButton, CCharacter)
IMPLEMENT_DYNCREATE(CDefineButton2, CDefineButton)
IMPLEMENT_DYNCREATE(CDefineButtonCxform, CTag)

namespace
{
// The condition of a DefineButton's actions: OverDownToOverUp, the release of the button.
constexpr uint16_t kReleaseCondition = 8;

bool SameRecords(const std::vector<SButtonRecord>& a, const std::vector<SButtonRecord>& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].nStateFlags != b[i].nStateFlags || a[i].nCharacterId != b[i].nCharacterId ||
            a[i].nDepth != b[i].nDepth)
        {
            return false;
        }
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                if (a[i].matrix(r, c) != b[i].matrix(r, c))
                {
                    return false;
                }
            }
        }
    }
    return true;
}
} // namespace

void CDefineButton::ClearButton()
{
    m_nTrackAsMenu = 0;
    m_aRecords.clear();
    m_aConditions.clear();
    m_aConditionActions.clear();
    m_aRecordCxforms.clear();
}

bool CDefineButton::ReadButtonRecords(CSwfArchive& ar, bool bWithCxforms)
{
    for (;;)
    {
        SButtonRecord record;
        if (!ar.ReadU8(&record.nStateFlags))
        {
            return false;
        }
        if (record.nStateFlags == 0)
        {
            return true;
        }
        SSwfMatrixFields f;
        if (!ar.ReadU16(&record.nCharacterId) || !ar.ReadU16(&record.nDepth) || !ar.ReadMatrix(f))
        {
            return false;
        }
        record.matrix = CMatrix3(f.dScaleX, f.dRotateSkew0, 0.0, f.dRotateSkew1, f.dScaleY, 0.0,
                                 f.nTranslateX, f.nTranslateY, 1.0);
        if (bWithCxforms)
        {
            SSwfCxform cxform;
            if (!ar.ReadCxform(cxform.aTerms, true))
            {
                return false;
            }
            m_aRecordCxforms.push_back(cxform);
        }
        m_aRecords.push_back(record);
    }
}

bool CDefineButton::ReadFromSwf(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    ClearButton();
    if (!CCharacter::ReadFromSwf(ar) || !ReadButtonRecords(ar, false))
    {
        return false;
    }
    QByteArray actions;
    if (!ReadActionRecordBytes(ar, actions, nBodyEnd - std::min(nBodyEnd, ar.GetPosition())))
    {
        return false;
    }
    if (actions.size() > 1)
    {
        m_aConditions.push_back(kReleaseCondition);
        m_aConditionActions.push_back(actions);
    }
    return true;
}

void CDefineButton::SetRecordColorTransform(size_t nIndex, const SSwfCxform& cxform)
{
    if (m_aRecordCxforms.size() <= nIndex)
    {
        m_aRecordCxforms.resize(nIndex + 1);
    }
    m_aRecordCxforms[nIndex] = cxform;
}

void CDefineButton::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CDefineButton>(pOther))
    {
        CCharacter::CopyFrom(pOther);
        m_nTrackAsMenu = p->m_nTrackAsMenu;
        m_aRecords = p->m_aRecords;
        m_aConditions = p->m_aConditions;
        m_aConditionActions = p->m_aConditionActions;
        m_aRecordCxforms = p->m_aRecordCxforms;
    }
}

bool CDefineButton::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CDefineButton>(pOther);
    return p != nullptr && CCharacter::IsEqual(pOther) && p->m_nTrackAsMenu == m_nTrackAsMenu &&
           SameRecords(p->m_aRecords, m_aRecords) && p->m_aConditions == m_aConditions &&
           p->m_aConditionActions == m_aConditionActions && p->m_aRecordCxforms == m_aRecordCxforms;
}

bool CDefineButton::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    bool bChanged = false;
    for (SButtonRecord& r : m_aRecords)
    {
        if (r.nCharacterId == nOldId)
        {
            r.nCharacterId = nNewId;
            bChanged = true;
        }
    }
    return bChanged;
}

bool CDefineButton2::ReadFromSwf(CSwfArchive& ar)
{
    const uint32_t nBodyEnd = ar.GetPosition() + GetLength();
    ClearButton();
    uint16_t nOffset = 0;
    if (!CCharacter::ReadFromSwf(ar) || !ar.ReadU8(&m_nTrackAsMenu) || !ar.ReadU16(&nOffset) ||
        !ReadButtonRecords(ar, true))
    {
        return false;
    }
    while (nOffset != 0)
    {
        uint16_t nConditions = 0;
        QByteArray actions;
        if (!ar.ReadU16(&nOffset) || !ar.ReadU16(&nConditions) ||
            !ReadActionRecordBytes(ar, actions, nBodyEnd - std::min(nBodyEnd, ar.GetPosition())))
        {
            return false;
        }
        m_aConditions.push_back(nConditions);
        m_aConditionActions.push_back(actions);
    }
    return true;
}

bool CDefineButton2::IsEqual(const CChild* pOther) const
{
    return DynamicDowncast<CDefineButton2>(pOther) != nullptr && CDefineButton::IsEqual(pOther);
}

bool CDefineButtonCxform::ReadFromSwf(CSwfArchive& ar)
{
    return ar.ReadU16(&m_nButtonId) && ar.ReadCxform(m_cxform.aTerms, false);
}

void CDefineButtonCxform::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(m_nButtonId);
    m_cxform.WriteToSwf(swf, false);
    swf.EndTag();
}

void CDefineButtonCxform::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CDefineButtonCxform>(pOther))
    {
        CTag::CopyFrom(pOther);
        m_nButtonId = p->m_nButtonId;
        m_cxform = p->m_cxform;
    }
}

bool CDefineButtonCxform::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CDefineButtonCxform>(pOther);
    return p != nullptr && CTag::IsEqual(pOther) && p->m_nButtonId == m_nButtonId && p->m_cxform == m_cxform;
}

void ApplyButtonCxform(CCharacterMap& map, const CDefineButtonCxform& tag)
{
    CCharacter* pCharacter = nullptr;
    if (map.Lookup(tag.GetButtonId(), pCharacter))
    {
        if (auto* pButton = DynamicDowncast<CDefineButton>(pCharacter))
        {
            pButton->SetRecordColorTransform(0, tag.GetColorTransform());
        }
    }
}
