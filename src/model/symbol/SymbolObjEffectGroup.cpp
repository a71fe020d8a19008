// The end of an effect baked into a sprite of its own. While an effect that flattens its object runs,
// the object's children stand directly on the parent's display list; at the effect's last frame they
// are gathered into one DefineSprite, which then carries the object into the effects that follow, so
// the next effect moves one character instead of every child.
#include <vector>

#include "SymbolObj.h"
#include "model/EffectObj.h"
#include "swf/writer/Swf.h"

bool CSymbolObj::NeedsEffectGroup(CSwf* pSwf, int nFrame, const CEffectObj* pEffect, int nLast,
                                  POSITION posNext)
{
    if (nFrame != nLast || !pSwf || pSwf->GetMode() == 1 || !pEffect || !pEffect->LeavesVisible())
    {
        return false;
    }
    const CEffectObj* pNext = posNext ? m_effectList.GetItemAt(posNext) : nullptr;
    if (!pNext)
    {
        return NeedsButtonWrapper(pSwf);
    }
    if (pNext->GetStartFrame() > nLast + 1 && NeedsButtonWrapper(pSwf))
    {
        return true;
    }
    // A sound or a preparation of the next effect needs the children where they stand.
    return !pNext->PlaysSound() && !pNext->NeedsPreparation();
}

void CSymbolObj::WriteEffectGroup(CSwf* pSwf, const CMatrix3& m, const CColorTransform& c)
{
    // The object alone: what its effects placed in its stead stays.
    CSimpleSymbolObj::RemoveFromFrame(pSwf);
    const bool bEventSprite = NeedsEventSprite(pSwf);
    const bool bButtonWrapper = NeedsButtonWrapper(pSwf) && !HasOwnFrameWriter(pSwf);
    if (IsFlattenable(pSwf))
    {
        // The children's places inside the sprite are not their places on the parent's list.
        PushPlaceInfo(true);
        const uint16_t nId = BeginSpriteDefinition(pSwf, 1);
        PlaceInfo().m_nOwnCharacterId = 0;
        PlaceInfo().m_nSecondCharacterId = 0;
        const bool bCull = m_bCullOffStage;
        m_bCullOffStage = false;
        const CMatrix3 identity;
        const CColorTransform identityColor;
        if (bEventSprite)
        {
            PlaceEventSprite(pSwf, identity, identityColor);
        }
        if (bButtonWrapper)
        {
            PlaceButtonWrapper(pSwf, identity, identityColor);
        }
        // The flattened write overwrites each child's preview placement with the one it gives it.
        std::vector<std::pair<CMatrix3, CColorTransform>> aSaved;
        auto forEachChild = [this](auto&& fn)
        {
            for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
            {
                if (CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos)); p && p != this)
                {
                    fn(p->GetPlaceInfo());
                }
            }
        };
        forEachChild(
            [&aSaved](CPlaceInfo& info)
            {
                aSaved.emplace_back(info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW],
                                    info.m_aColorTransform[CPlaceInfo::PAIR_PREVIEW]);
            });
        if (!(bButtonWrapper && m_bMakeHotspot))
        {
            WriteChildrenFlattened(pSwf, identity, identityColor);
        }
        const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
        size_t i = 0;
        forEachChild(
            [&aSaved, &i](CPlaceInfo& info)
            {
                info.m_aMatrix[CPlaceInfo::PAIR_PREVIEW] = aSaved[i].first;
                info.m_aColorTransform[CPlaceInfo::PAIR_PREVIEW] = aSaved[i].second;
                ++i;
            });
        PopPlaceInfo(true);
        pSwf->SetSpriteName(nUsed, u'[' + GetName().left(80) + QStringLiteral(" as effect group]"));
        PlaceInfo().m_nCharacterId = nUsed;
        PlaceInfo().m_nSecondCharacterId = nUsed;
        m_bCullOffStage = bCull;
    }
    // The sprite stands at the object's own depth from here on; later effects move it.
    WritePlacement(pSwf, m, c);
}
