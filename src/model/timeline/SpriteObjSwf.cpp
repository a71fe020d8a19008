// A movie clip in a generated movie: one DefineSprite holding its own timeline, frame by frame.
#include <algorithm>

#include "SpriteObj.h"
#include "foundation/Color.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "model/symbol/SymbolServices.h"
#include "swf/model/Character.h"
#include "swf/model/SwfCodes.h"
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

// A clip with mouse or key handlers of its own ("on (press)", "onSelfEvent (press)") carries them in
// a button placed inside it, since SWF gives handlers of mouse and keys only to buttons. Inside a
// button the handlers belong to the button itself.
bool NeedsClipButtonWrapper(CSpriteObj* pClip)
{
    CBrivoObj* pParent = pClip->GetParent();
    return !(pParent && pParent->FindButtonAncestor()) && pClip->HasSelfOrButtonEvents();
}

// The wrapper: a DefineButton2 whose only record is a hit area over the clip's children (a black
// rectangle that is never shown) and whose condition records are the clip's handlers. Its id goes to
// the clip's button wrapper id; false when it needs none or nothing could be written.
bool WriteClipButtonWrapper(CSpriteObj* pClip, CSwf* pSwf)
{
    pClip->SetButtonWrapperId(0);
    if (!NeedsClipButtonWrapper(pClip) || !pSwf->IsActive())
    {
        return false;
    }
    CDoubleRect bounds;
    bool bAny = false;
    for (POSITION pos = pClip->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pClip->GetChildren().GetNext(pos));
        if (!p || p == pClip)
        {
            continue;
        }
        const CDoubleRect rc = p->GetBoundsInParent(0, false);
        bounds = bAny ? (bounds | rc) : rc;
        bAny = true;
    }
    const SIntRect rc = bounds.ToRect();
    CCharacter* pShape = bAny ? SymbolShapes().CreateFilledRectangle(rc.left, rc.top, rc.right, rc.bottom,
                                                                     CColor(0, 0, 0, 255))
                              : nullptr;
    uint16_t nHitShape = 0;
    if (pShape)
    {
        pSwf->AdoptObject(pShape);
        nHitShape = pSwf->WriteCharacterTag(pShape, 0xFFFF, pClip, nullptr);
    }
    if (nHitShape == 0)
    {
        return false;
    }
    // The sounds the handlers play are defined before the button that plays them.
    const bool bSounds = PrepareSymbolButtonSounds(*pClip, pSwf);
    pSwf->BeginDefinitionStaging();
    const uint32_t nTagStart = pSwf->BeginTag(TAG_DEFINE_BUTTON2);
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->WriteU16(nId);
    pSwf->WriteU8(pClip->GetTrackAsMenu() ? 1 : 0);
    const uint32_t nActionOffset = pSwf->GetBytePosition();
    pSwf->WriteU16(0);
    pSwf->WriteU8(8); // the hit test state only
    pSwf->WriteU16(nHitShape);
    pSwf->WriteU16(1);
    pSwf->WriteMatrix(nullptr, true);
    pSwf->WriteColorTransform(nullptr);
    pSwf->WriteU8(0);
    // The action offset counts from its own field to the first record; the last record's size is 0.
    const uint32_t nFirstRecord = pSwf->GetBytePosition();
    uint32_t nLastRecord = 0;
    uint32_t nFlags = 0;
    pClip->WriteConditionActions(pSwf, nLastRecord, false, nFlags);
    if (pSwf->GetBytePosition() != nFirstRecord)
    {
        pSwf->PatchU16At(nActionOffset, nFirstRecord - nActionOffset);
        pSwf->PatchU16At(nLastRecord, 0);
    }
    pSwf->EndTag();
    if (bSounds)
    {
        WriteSymbolButtonSounds(*pClip, pSwf, nId);
    }
    pSwf->SetTagStart(int32_t(nTagStart));
    const uint16_t nSame = pSwf->ReuseIdenticalButton();
    pSwf->EndDefinitionStaging();
    pClip->SetButtonWrapperId(nSame ? nSame : nId);
    return true;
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
        // The item lives in the library, outside the scenes that start every object's pass: the ids
        // of the last generation would otherwise stand, and a second export (or the stage after an
        // export) placed an id the movie no longer defines, so the clip vanished.
        pItem->PrepareForPass(pSwf, true);
        if (!pItem->HasCharacter())
        {
            pItem->WriteDefinition(pSwf, nOwnCharacter, nFrame);
        }
        PlaceInfo().m_nCharacterId = pItem->GetPlaceInfo().m_nCharacterId;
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
    PlaceInfo().m_nCharacterId = 0;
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
    // The events clip and the button wrapper are defined before the clip that places them.
    const bool bEventSprite = WriteEventSprite(pSwf);
    const bool bButtonWrapper = WriteClipButtonWrapper(this, pSwf);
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
        if (i == 0 && bButtonWrapper)
        {
            // Above the children, so that it catches the mouse over all of them.
            pSwf->WritePlaceObject2(uint16_t(GetButtonWrapperId()), nullptr, nullptr, uint16_t(nDepth), false,
                                    QStringLiteral("_button"), 0, 0);
            ++nDepth;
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
    PlaceInfo().m_nCharacterId = nUsed;
    PlaceInfo().m_nDefinitionMark = nUsed;
    if (pSwf->GetVersion() >= 5 && GetLinkageExport() && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nUsed, GetLinkageExportName(), GetLinkageClassName());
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
