// Grouping the selected objects into a movie clip, button or group, taking groups apart, wrapping
// each object into a container of its own, and breaking texts into letters or shapes.
#include <algorithm>
#include <functional>
#include <vector>

#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "model/EffectObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SpriteObj.h"
#include "text/TextObj.h"

namespace
{
constexpr int kKindContainer = 0;

// A text breaks apart when it has letters: they are its children in the outline, kept by the text itself.
bool IsTextWithLetters(CSymbolObj* p)
{
    auto* pText = DynamicDowncast<CTextObj>(p);
    if (!pText)
    {
        return false;
    }
    if (pText->HasChildren())
    {
        return true;
    }
    if (pText->IsLayoutDirty())
    {
        pText->UpdateLayout();
    }
    return !pText->GetLetters().empty();
}

bool NoAudioSelected(CSymbolObj* pContainer)
{
    return !doccmd::AnyUsable(pContainer, false, [](CSymbolObj* p) { return p->IsAudio(); });
}

// A new movie clip without effects of its own counts for no frame of the timeline it sits in, while
// the objects moved into it go on playing their frames inside it: the timeline would end before
// them. The clip is kept, where it stands, from the first frame to the end of its contents.
void KeepClipForItsFrames(CBrivoObj* pNew)
{
    auto* pClip = DynamicDowncast<CSpriteObj>(pNew);
    CSymbolObj* pParent = pClip ? AsSymbol(pClip->GetParent()) : nullptr;
    if (!pClip || pClip->HasEffects() || !pParent || !(pParent->IsScene() || pParent->IsSprite()))
    {
        return;
    }
    int nFrames = 0;
    for (POSITION pos = pClip->GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(pClip->GetChildren().GetNext(pos)))
        {
            nFrames = std::max(nFrames, p->GetFrameSpan(nullptr, false, false));
        }
    }
    if (nFrames <= 1)
    {
        return;
    }
    auto* pStill = new CEffectTransform;
    pStill->SetStartFrame(0);
    pStill->SetFrameCount(nFrames);
    pStill->SetStartMatrix(pClip->GetLocalMatrix());
    pStill->SetEndMatrix(pClip->GetLocalMatrix());
    pClip->AddEffect(pStill);
}

// Runs fnEach on every usable selected object, after one announcement on the container; true when
// fnEach succeeded for some object.
bool ForEachUsable(CSymbolObj* pContainer, bool bAnnounce, bool bRespectLocks, unsigned nDescriptionId,
                   const std::function<bool(CSymbolObj*)>& fnEach)
{
    if (!pContainer)
    {
        return false;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, nDescriptionId, kKindContainer);
    }
    bool bAny = false;
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        if (!(bRespectLocks && p->AreChildrenReadonly()))
        {
            bAny |= fnEach(p);
        }
    }
    return bAny;
}
} // namespace

CBrivoObj* CDocObj::GroupAsMovieClip(bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    if (!pContainer)
    {
        return nullptr;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_AS_MOVIECLIP, kKindContainer);
    }
    CBrivoObj* pClip = pContainer->GroupSelectionAsSprite();
    KeepClipForItsFrames(pClip);
    return pClip;
}

CBrivoObj* CDocObj::GroupAsButton(bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    if (!pContainer)
    {
        return nullptr;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_AS_BUTTON, kKindContainer);
    }
    return pContainer->GroupSelectionAsButton();
}

CBrivoObj* CDocObj::GroupAsGroup(bool bAnnounce, bool bRespectLocks, bool bWrapObjectsWithEffects)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    if (!pContainer)
    {
        return nullptr;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_AS_GROUP, kKindContainer);
    }
    // A plain group has no timeline of its own: the effects of its objects would no longer play.
    if (bWrapObjectsWithEffects && pContainer->SelectionHasEffects())
    {
        pContainer->ConvertSelectionToSprites(true, true, true, bRespectLocks);
    }
    return pContainer->GroupSelection();
}

bool CDocObj::Ungroup(bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    if (!pContainer)
    {
        return false;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_UNGROUP, kKindContainer);
    }
    return pContainer->UngroupSelection(bRespectLocks);
}

bool CDocObj::GroupEachAsMovieClip(bool bAnnounce, bool bKeepEffectsInside, bool bKeepScript,
                                   bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    if (!pContainer)
    {
        return false;
    }
    if (bAnnounce)
    {
        doccmd::AnnounceOn(pContainer, IDS_UNDO_GROUP_EACH_AS_MOVIECLIP, kKindContainer);
    }
    const bool bAll =
        pContainer->ConvertSelectionToSprites(bKeepEffectsInside, bKeepScript, false, bRespectLocks);
    std::vector<CBrivoObj*> aNew;
    pContainer->CollectSelectedChildren(aNew);
    for (CBrivoObj* p : aNew)
    {
        KeepClipForItsFrames(p);
    }
    return bAll;
}

bool CDocObj::GroupEachAsButton(bool bAnnounce, bool bKeepEffectsInside, bool bKeepScript, bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return ForEachUsable(pContainer, bAnnounce, bRespectLocks, IDS_UNDO_GROUP_EACH_AS_BUTTON,
                         [=](CSymbolObj* p)
                         { return p->ConvertToButton(bKeepEffectsInside, bKeepScript) != nullptr; });
}

bool CDocObj::SplitEachIntoLetters(bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return ForEachUsable(pContainer, bAnnounce, bRespectLocks, IDS_UNDO_SPLIT_INTO_LETTERS,
                         [](CSymbolObj* p) { return p->BreakIntoLetters(); });
}

bool CDocObj::SplitEachIntoShapes(bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return ForEachUsable(pContainer, bAnnounce, bRespectLocks, IDS_UNDO_SPLIT_INTO_SHAPES,
                         [](CSymbolObj* p) { return p->BreakIntoShapes(); });
}

bool CDocObj::CanGroupAsMovieClip(bool bRespectLocks)
{
    return doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks) != nullptr;
}

bool CDocObj::CanGroupAsButton(bool bRespectLocks)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    return pContainer && NoAudioSelected(pContainer);
}

bool CDocObj::CanUngroup(bool bRespectLocks)
{
    CSymbolObj* pContainer =
        doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), bRespectLocks);
    return pContainer && doccmd::AnyUsable(pContainer, bRespectLocks,
                                           [pContainer](CSymbolObj* p) {
                                               return pContainer->IsSymbolEditor() ? p->GetChildCount() == 1
                                                                                   : p->HasChildren();
                                           });
}

bool CDocObj::CanGroupEachAsMovieClip(bool bRespectLocks)
{
    return doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks) != nullptr;
}

bool CDocObj::CanGroupEachAsButton(bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    if (!pContainer || pContainer->IsButton())
    {
        return false;
    }
    for (CBrivoObj* p = pContainer; p; p = p->GetParent())
    {
        if (p->IsButton())
        {
            return false;
        }
    }
    return !doccmd::AnyUsable(pContainer, bRespectLocks, [](CSymbolObj* p) { return p->IsAudio(); });
}

bool CDocObj::CanSplitEachIntoLetters(bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return pContainer && doccmd::AnyUsable(pContainer, bRespectLocks, &IsTextWithLetters);
}

bool CDocObj::CanSplitEachIntoShapes(bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfActiveTimeline(this), bRespectLocks);
    return pContainer &&
           doccmd::AnyUsable(pContainer, bRespectLocks,
                             [](CSymbolObj* p) { return IsTextWithLetters(p) || p->IsShapeWithGeometry(); });
}

bool CDocObj::CanChangeSelection()
{
    CSymbolObj* pContainer = doccmd::GuardedContainer(doccmd::ContainerOfFirstSelectedChild(this), true);
    if (!pContainer)
    {
        return false;
    }
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        if (p->ArePropertiesLocked())
        {
            return false;
        }
    }
    return true;
}
