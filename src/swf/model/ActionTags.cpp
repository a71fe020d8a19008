#include "swf/model/ActionTags.h"

#include <algorithm>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_SERIAL(CDoAction, CCharacter, VERSIONABLE_SCHEMA | CDoAction::kSchema)
IMPLEMENT_SERIAL(CDoInitAction, CDoAction, VERSIONABLE_SCHEMA | CDoInitAction::kSchema)

static_assert(TAG_DO_ACTION == 12 && TAG_DO_INIT_ACTION == 59);

// ---- DoAction ----

void CDoAction::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        ClearActions();
    }
    CCharacter::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    m_actions.Serialize(ar);
}

void CDoAction::CopyFrom(const CChild* pOther)
{
    CCharacter::CopyFrom(pOther);
    if (const auto* pAction = DynamicDowncast<CDoAction>(pOther))
    {
        m_actions.Records() = pAction->m_actions.Records();
    }
}

bool CDoAction::IsEqual(const CChild* pOther) const
{
    const auto* pAction = DynamicDowncast<CDoAction>(pOther);
    return pAction != nullptr && pAction->GetRuntimeClass() == GetRuntimeClass() &&
           pAction->m_actions == m_actions && CCharacter::IsEqual(pOther);
}

bool CDoAction::ReadFromSwf(CSwfArchive& ar)
{
    // A tag read alone has no length: its records end at the End action.
    return GetLength() == 0 ? ReadActions(ar) : ReadActionsWithin(ar, GetLength());
}

void CDoAction::WriteToSwf(CSwf& /*swf*/)
{
}

void CDoAction::PrepareForSwf(CSwf& /*swf*/)
{
}

bool CDoAction::ReadActions(CSwfArchive& ar)
{
    m_strReadError.clear();
    return ReadActionRecords(ar, m_actions, &m_strReadError);
}

bool CDoAction::ReadActionsWithin(CSwfArchive& ar, uint32_t nLength)
{
    // Within a movie the records end with the tag: a block whose End action is missing must not take
    // the tags after it for actions.
    m_strReadError.clear();
    m_actions.RemoveAll();
    std::vector<uint8_t> body(ar.GetRemaining(nLength));
    if (!body.empty() && !ar.ReadBytes(body.data(), body.size()))
    {
        body.clear();
    }
    return ReadActionRecords(body.data(), body.size(), m_actions, &m_strReadError);
}

// ---- DoInitAction ----

void CDoInitAction::Serialize(CArchive& ar)
{
    CDoAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_nSpriteId;
    }
    else
    {
        ar >> m_nSpriteId;
    }
}

void CDoInitAction::CopyFrom(const CChild* pOther)
{
    CDoAction::CopyFrom(pOther);
    const auto* pInit = DynamicDowncast<CDoInitAction>(pOther);
    m_nSpriteId = pInit != nullptr ? pInit->m_nSpriteId : -1;
}

bool CDoInitAction::IsEqual(const CChild* pOther) const
{
    const auto* pInit = DynamicDowncast<CDoInitAction>(pOther);
    return pInit != nullptr && pInit->m_nSpriteId == m_nSpriteId && CDoAction::IsEqual(pOther);
}

bool CDoInitAction::ReadFromSwf(CSwfArchive& ar)
{
    uint16_t nSprite = 0;
    if (!ar.ReadU16(&nSprite))
    {
        ClearActions();
        return false;
    }
    m_nSpriteId = nSprite;
    return GetLength() == 0 ? ReadActions(ar)
                            : ReadActionsWithin(ar, GetLength() - std::min<uint32_t>(GetLength(), 2));
}

// ---- Tag factory ----

void RegisterActionTagClasses()
{
    RegisterSwfTagClass(TAG_DO_ACTION, [](uint16_t, CSwfArchive&) -> CTag* { return new CDoAction; });
    RegisterSwfTagClass(TAG_DO_INIT_ACTION,
                        [](uint16_t, CSwfArchive&) -> CTag* { return new CDoInitAction; });
}
