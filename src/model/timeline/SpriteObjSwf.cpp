// A movie clip in a generated movie: one DefineSprite holding its own timeline, frame by frame.
#include <algorithm>

#include "SpriteObj.h"
#include "swf/writer/Swf.h"

namespace
{
// The clip's path, the names of it and its enclosing clips joined with "/" from the outermost one.
QString SpritePath(CBrivoObj* p)
{
    QStringList aNames;
    for (; p && !p->IsScene(); p = p->GetParent())
    {
        if (p->IsSprite())
        {
            aNames.prepend(p->GetName());
        }
    }
    return aNames.join(u'/');
}
} // namespace

bool CSpriteObj::WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame)
{
    if (!pSwf)
    {
        return false;
    }
    if (WriteRuntimeSharedImport(pSwf))
    {
        return true;
    }
    if (IsLibraryInstance())
    {
        // An instance shows its library item's definition, written once per generation.
        auto* pItem = DynamicDowncast<CSimpleSymbolObj>(GetLibraryItem());
        if (!pItem || m_bDefinitionBusy)
        {
            return false;
        }
        m_bDefinitionBusy = true;
        if (!pItem->HasCharacter())
        {
            pItem->WriteDefinition(pSwf, nOwnCharacter, nFrame);
        }
        m_placeInfo.m_nCharacterId = pItem->GetPlaceInfo().m_nCharacterId;
        m_bDefinitionBusy = false;
        return true;
    }
    if (IsReadyToPlace(pSwf) && (nOwnCharacter == 0 || HasCharacter()))
    {
        return false;
    }
    if (pSwf->GetMode() != 0)
    {
        return CSymbolObj::WriteDefinition(pSwf, 1, 0);
    }
    m_placeInfo.m_nCharacterId = 0;
    // A masked clip clips everything above its back-most child with that child.
    CSymbolObj* pMask = UsesMask() ? AsSymbol(GetChildren().GetTail()) : nullptr;
    for (POSITION pos = GetChildren().GetTailPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetPrev(pos)); p && p != this)
        {
            p->SetMaskLayer(p == pMask);
        }
    }
    for (POSITION pos = GetChildren().GetTailPosition(); pos && !pSwf->IsAbortRequested();)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetPrev(pos));
        if (p && p != this && !p->IsExcluded())
        {
            if (p == pMask)
            {
                p->EnsureDefined(pSwf, nFrame);
            }
            else
            {
                p->WriteDefinition(pSwf, 0, nFrame);
            }
        }
    }
    const int N = std::max(1, GetFrameCount());
    int nDepth = 1;
    AssignChildDepths(pSwf, nDepth);
    // The events clip is defined before the clip that places it.
    const bool bEventSprite = WriteEventSprite(pSwf);
    const uint16_t nId = BeginSpriteDefinition(pSwf, N);
    for (int i = 0; i < N && !pSwf->IsAbortRequested(); ++i)
    {
        if (N == i + 1 && N > 1 && IsStopAtEnd())
        {
            pSwf->BeginDeferredSegment();
            pSwf->EmitStop();
            pSwf->RestoreSegment();
        }
        CompileFrameEvents(pSwf, i);
        WriteChildFrames(pSwf, i, pMask);
        if (i == 0 && bEventSprite)
        {
            // Above the children: it shows nothing and only runs the clip's load and enterFrame code.
            PlaceEventSpriteAt(pSwf, nDepth);
        }
        pSwf->FlushDeferredCode();
        if (i + 1 < N)
        {
            pSwf->ShowFrame();
        }
    }
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
    if (pMask)
    {
        pMask->SetMaskLayer(false);
    }
    m_placeInfo.m_nCharacterId = nUsed;
    m_placeInfo.m_nDefinitionMark = nUsed;
    if (pSwf->GetVersion() >= 5 && IsExported() && !GetExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nUsed, GetExportName(), GetLinkageClassName());
    }
    pSwf->SetSpriteName(nUsed, SpritePath(this));
    return true;
}

// One frame of the children, from the back-most. When the mask came, went or plays frames of its own,
// the objects it clips are written again even when they did not change, so that each stands under the
// mask as it is now.
void CSpriteObj::WriteChildFrames(CSwf* pSwf, int nFrame, CSymbolObj* pMask)
{
    bool bMasking = false;
    for (POSITION pos = GetChildren().GetTailPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetPrev(pos));
        if (!p)
        {
            continue;
        }
        if (p == pMask)
        {
            const bool bWasOnDisplay = p->IsOnDisplay();
            p->WriteFrameToSwf(pSwf, nFrame, p->GetLocalMatrix(), p->GetColorTransform());
            const bool bOnDisplay = p->IsOnDisplay();
            auto* pClip = DynamicDowncast<CSpriteObj>(p);
            bMasking = bOnDisplay != bWasOnDisplay || (bOnDisplay && pClip && pClip->GetFrameCount() > 1);
            continue;
        }
        if (!bMasking)
        {
            p->WriteFrameToSwf(pSwf, nFrame, p->GetLocalMatrix(), p->GetColorTransform());
            continue;
        }
        std::vector<const void*> aForced = pSwf->GetForcedObjects();
        aForced.insert(aForced.begin(), p);
        pSwf->SetForcedObjects(aForced);
        p->WriteFrameToSwf(pSwf, nFrame, p->GetLocalMatrix(), p->GetColorTransform());
        aForced.erase(aForced.begin());
        pSwf->SetForcedObjects(aForced);
    }
}
