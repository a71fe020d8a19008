// A symbol's part of a generated movie: its definition (a DefineSprite of its children, once per
// generation), its placement frame by frame under its effects, and its frame scripts.
#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include <QSet>

#include "SymbolObj.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/symbol/EffectPresence.h"
#include "model/symbol/FrameLabelRegistry.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "swf/writer/Swf.h"

namespace
{
bool IsLeftOut(CSimpleSymbolObj* p, CSwf* pSwf)
{
    return pSwf && pSwf->GetMode() == 0 ? p->IsExcluded() : p->IsHiddenInLayout();
}

// The frame labels each timeline of one generation carries (letter case ignored, as players find
// labels): the scenes share the movie's main timeline (null key), each movie clip has its own.
struct SFrameLabelsWritten : CSwf::SAttachment
{
    std::map<const void*, QSet<QString>> labels;
};
const char kFrameLabelsWrittenKey = 0;
} // namespace

// ---- Tests of the generation ----

bool CSymbolObj::NeedsInstanceScript() const
{
    if (m_bUsesPhysics)
    {
        return true;
    }
    // Most objects have neither list: each frame asks this of every object it writes.
    const CEventList* pList = m_pExportEventList && m_pExportEventList->HasChildren()
                                  ? m_pExportEventList.get()
                                  : m_pEventList.get();
    if (!pList)
    {
        return false;
    }
    for (POSITION pos = pList->GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = pList->GetNextItem(pos);
        if (e->IsInclude() || (e->IsSelfEvent() && !e->IsButtonEvent()) || e->IsFrameEvent() ||
            e->IsSpecial() || e->IsFunction() || e->IsClass() || e->IsChangedEvent())
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::NeedsInstance(int) const
{
    // A scene is never a named instance, whatever flag its record carries.
    return NeedsInstanceScript() || (m_bTargetable && !IsScene());
}

bool CSymbolObj::IsFlattenable(CSwf* pSwf)
{
    const int nMode = pSwf ? pSwf->GetMode() : 0;
    if (pSwf && nMode == 1)
    {
        return false;
    }
    return !NeedsInstance(0) && HasFlatteningEffect();
}

bool CSymbolObj::CanWriteChildrenFlattened()
{
    if (NeedsInstance(0) || !IsFlattenable(nullptr) || !IsAnonymous())
    {
        return false;
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->HasDrawableContent() && !p->HasCharacter())
        {
            return false;
        }
    }
    return true;
}

bool CSymbolObj::PlacesChildrenDirectly()
{
    // A leaf has no children to place: asked on every placement, it answers before the longer tests.
    if (!GetChildren().GetHeadPosition() || !CanWriteChildrenFlattened())
    {
        return false;
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p->GetPlaceInfo().m_nCharacterId != -1 && p->GetPlaceInfo().m_nDepth != 0)
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::IsExportInstance(CSwf* pSwf)
{
    return pSwf && pSwf->GetMode() == 0 && NeedsInstance(0);
}

int CSymbolObj::GetEffectivePreloadMode()
{
    if (m_nPreloadMode != 4)
    {
        return m_nPreloadMode;
    }
    for (CBrivoObj* p = GetParent(); p; p = p->GetParent())
    {
        if (p->IsScene())
        {
            if (CSymbolObj* pScene = AsSymbol(p); pScene && pScene->m_nPreloadMode != 4)
            {
                return pScene->m_nPreloadMode;
            }
            break;
        }
    }
    return 0;
}

// ---- Compile pass ----

void CSymbolObj::PrepareForPass(CSwf* pSwf, bool bQuiet)
{
    if (m_nPassStamp == CSwf::GetGenerationPass())
    {
        return;
    }
    CSimpleSymbolObj::PrepareForPass(pSwf, bQuiet);
    const bool bExport = pSwf && pSwf->GetMode() == 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos));
        if (p && p != this && !(bExport ? p->IsExcluded() : (!bQuiet && p->IsHiddenInLayout())))
        {
            p->PrepareForPass(pSwf, bQuiet);
        }
    }
    m_nEventSpriteId = 0;
    m_nButtonWrapperId = 0;
    m_bEffectGroupBusy = false;
    // The events of the export are parsed again from the text; without a script converter the
    // editor's events stand for them (GetEventsForOutput).
    if (bExport && GetScriptServices().pfnConvert && !GetScriptText().isEmpty())
    {
        SyncScriptText();
        ClearCompiledEvents();
        ReparseScript();
    }
    else if (bExport && !GetScriptServices().pfnConvert)
    {
        ClearCompiledEvents(); // taken from the text again (GetEventsForOutput)
    }
}

const CEventList& CSymbolObj::GetEventsForOutput()
{
    ReparseScript();
    return m_pExportEventList && m_pExportEventList->HasChildren() ? *m_pExportEventList : EventsOrEmpty();
}

bool RegisterFrameLabel(CSwf* pSwf, const CSymbolObj* pTimeline, const QString& strLabel)
{
    if (pSwf == nullptr || pTimeline == nullptr)
    {
        return true;
    }
    auto* pWritten = static_cast<SFrameLabelsWritten*>(pSwf->FindAttachment(&kFrameLabelsWrittenKey));
    if (pWritten == nullptr)
    {
        pWritten = static_cast<SFrameLabelsWritten*>(
            &pSwf->Attach(&kFrameLabelsWrittenKey, std::make_unique<SFrameLabelsWritten>()));
    }
    const void* pKey = pTimeline->IsSprite() ? static_cast<const void*>(pTimeline) : nullptr;
    QSet<QString>& set = pWritten->labels[pKey];
    const QString strKey = strLabel.toCaseFolded();
    if (set.contains(strKey))
    {
        return false;
    }
    set.insert(strKey);
    return true;
}

void CSymbolObj::CompileFrameEvents(CSwf* pSwf, int nFrame)
{
    if (!pSwf)
    {
        return;
    }
    CSymbolScriptLock lock(this);
    const QString strScript = GetScriptText();
    const CEventList& list = GetEventsForOutput();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = list.GetNextItem(pos);
        if (!e->IsFrameEvent() || e->GetFrame() != nFrame)
        {
            continue;
        }
        pSwf->BeginDeferredSegment();
        e->CompileStatements(pSwf, this, strScript);
        pSwf->RestoreSegment();
        // Then what the body puts among the frame's tags (its labels), unless the body failed to
        // compile: its error has been reported once already.
        if (!HasScriptError())
        {
            e->CompileCommands(pSwf, this, strScript,
                               [pSwf, this](const QString& strLabel)
                               { return RegisterFrameLabel(pSwf, this, strLabel); });
        }
    }
}

// ---- Definitions ----

uint16_t CSymbolObj::BeginSpriteDefinition(CSwf* pSwf, int nFrameCount)
{
    if (!pSwf || !pSwf->IsActive())
    {
        return 0;
    }
    pSwf->BeginDefinitionStaging();
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginSprite(nId, uint16_t(std::clamp(nFrameCount, 1, 0xFFFF)));
    return nId;
}

uint16_t CSymbolObj::EndSpriteDefinition(CSwf* pSwf, uint16_t nId, bool bFinishFrame)
{
    if (!pSwf || !pSwf->IsActive())
    {
        return nId;
    }
    pSwf->EndSprite(bFinishFrame);
    uint16_t nUsed = nId;
    if (pSwf->GetMode() == 0)
    {
        // A sprite equal to one written earlier in this movie (two copies of one group) is dropped
        // and the earlier one's id is used.
        if (const uint16_t n = pSwf->ReuseIdenticalSprite())
        {
            nUsed = n;
        }
    }
    pSwf->EndDefinitionStaging();
    return nUsed;
}

// A symbol shared from another movie at run time: only its import (and its export name) is written,
// and the imported id stands for the definition.
bool CSymbolObj::WriteRuntimeSharedImport(CSwf* pSwf)
{
    if (!pSwf || pSwf->GetMode() != 0 || !IsRuntimeSharedImport())
    {
        return false;
    }
    if (HasCharacter())
    {
        return true; // imported earlier in this generation
    }
    const uint16_t nId = pSwf->WriteAssetLinkage(pSwf->NewCharacterId(), this);
    PlaceInfo().m_nCharacterId = nId;
    if (pSwf->GetVersion() >= 5 && GetLinkageExport() && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nId, GetLinkageExportName(), GetLinkageClassName());
    }
    return true;
}

bool CSymbolObj::WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame)
{
    if (!pSwf)
    {
        return false;
    }
    if (WriteRuntimeSharedImport(pSwf))
    {
        return true;
    }
    const int nMode = pSwf->GetMode();
    const bool bOwn = nOwnCharacter != 0 || nMode == 1 || !IsFlattenable(pSwf);
    // An empty group has nothing to define in a movie.
    if (!HasChildren() && !(nMode != 0 && NeedsInstance(0)))
    {
        return true;
    }
    if (IsReadyToPlace(pSwf) && !(bOwn && !HasCharacter()))
    {
        return true;
    }
    for (POSITION pos = GetChildren().GetTailPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetPrev(pos));
        if (p && p != this && !IsLeftOut(p, pSwf))
        {
            p->EnsureDefined(pSwf, nFrame);
        }
    }
    if (!bOwn && !(nMode == 0 && IsExportInstance(pSwf)))
    {
        return true;
    }
    WriteChildrenSprite(pSwf);
    return true;
}

void CSymbolObj::WriteChildrenSprite(CSwf* pSwf, const std::vector<SChildPlacement>* pChildren)
{
    PushPlaceInfo(true);
    const uint16_t nId = BeginSpriteDefinition(pSwf, 1);
    // The children stand relative to the reference point, which the placement adds back
    // (m_definitionShift).
    const CDoublePoint anchor = GetReferenceAnchorPoint();
    const CDoublePoint savedOffset = pSwf->GetOriginOffsetA();
    pSwf->SetOriginOffsetA(savedOffset + GetPlacementOffset() + anchor);
    std::vector<SChildPlacement> aAll;
    if (!pChildren)
    {
        for (POSITION pos = GetChildren().GetTailPosition(); pos;)
        {
            CSimpleSymbolObj* p = SymbolOf(GetChildren().GetPrev(pos));
            if (p && p != this && !IsLeftOut(p, pSwf))
            {
                aAll.push_back({p, p->GetColorTransform()});
            }
        }
        pChildren = &aAll;
    }
    int nCounter = 1;
    for (const SChildPlacement& placement : *pChildren)
    {
        CSimpleSymbolObj* p = placement.pChild;
        CPlaceInfo& child = p->GetPlaceInfo();
        nCounter += p->GetLeadingDepthCount(pSwf);
        child.m_nFirstDepth = nCounter;
        nCounter += p->GetOwnDepthCount(pSwf);
        child.m_nNextDepth = nCounter;
        nCounter += p->GetFollowingDepthCount(pSwf);
        child.m_nDepth = 0;
        child.m_bPlaced = false;
        p->WriteFrame(pSwf, p->GetLocalMatrix(), placement.colorTransform, false);
    }
    pSwf->SetOriginOffsetA(savedOffset);
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
    PopPlaceInfo(true);
    PlaceInfo().m_nCharacterId = nUsed;
    PlaceInfo().m_nSecondCharacterId = nUsed;
    PlaceInfo().m_nDefinitionMark = nUsed;
    PlaceInfo().m_definitionShift = CDoublePoint(0, 0) - (GetPlacementOffset() + anchor);
    pSwf->SetSpriteName(nUsed, GetPathName());
    if (pSwf->GetVersion() >= 5 && GetLinkageExport() && !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nUsed, GetLinkageExportName(), GetLinkageClassName());
    }
}

void CSymbolObj::WriteAsSpriteDefinition(CSwf* pSwf)
{
    const uint16_t nId = BeginSpriteDefinition(pSwf, 1);
    PlaceInfo().m_nOwnCharacterId = 0;
    PlaceInfo().m_nSecondCharacterId = 0;
    const bool bCull = m_bCullOffStage;
    m_bCullOffStage = false;
    if (HasCharacter())
    {
        WritePlacement(pSwf, CMatrix3(), CColorTransform());
    }
    else
    {
        WriteChildrenFlattened(pSwf, CMatrix3(), CColorTransform());
    }
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
    if (pSwf)
    {
        pSwf->SetSpriteName(nUsed, u'[' + GetPathName().left(80) + QStringLiteral(" as sprite]"));
    }
    PlaceInfo().m_nSecondCharacterId = nUsed;
    m_bCullOffStage = bCull;
}

// ---- Frames ----

// As WriteEffectFrame below writes the object's frames.
bool IsOnStageAtFrame(const CSymbolObj& object, int nFrame)
{
    const CEffectList& list = object.GetEffectList();
    bool bOnStage = true;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = list.GetNextItem(pos);
        if (e->GetStartFrame() > nFrame)
        {
            if (e == list.GetHeadItem())
            {
                bOnStage = !e->PlacesObject();
            }
            break;
        }
        if (e->RemovesObject())
        {
            bOnStage = false;
        }
        else if (nFrame >= e->GetLastFrame())
        {
            bOnStage = e->LeavesVisible() || object.NeedsInstance(0) || object.HasEvents();
        }
        else
        {
            bOnStage = true;
        }
        if (nFrame <= e->GetLastFrame())
        {
            break;
        }
    }
    return bOnStage;
}

const CEffectObj* CSymbolObj::EffectCoveringFrame(int nFrame) const
{
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = m_effectList.GetNextItem(pos);
        if (e->GetStartFrame() <= nFrame && nFrame <= e->GetLastFrame())
        {
            return e;
        }
    }
    return nullptr;
}

namespace
{
// A previewed frame: the letter effects that ended before it write their last frame again, each
// where the effects had the object then, as the letters stay where the movie last placed them. (A
// blur's last frame is the object alone, which its placement gives.) Answers whether the last effect
// before the frame is one of them, whose letters then stand in for the object.
bool WriteEndedLetterFrames(CSymbolObj& object, CSwf* pSwf, int nFrame)
{
    const CEffectList& list = object.GetEffectList();
    bool bStandIn = false;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = list.GetNextItem(pos);
        if (e->GetLastFrame() >= nFrame)
        {
            break;
        }
        if (!e->IsTextEffect())
        {
            bStandIn = false;
            continue;
        }
        const int nLast = e->GetLastFrame();
        bStandIn = e->WriteOwnFrame(object, pSwf, nLast - e->GetStartFrame(), object.GetMatrixAtFrame(nLast),
                                    object.GetColorTransformAtFrame(nLast));
    }
    return bStandIn;
}
} // namespace

void CSymbolObj::DrawFrame(CSwf* pSwf, int nFrame)
{
    // The edit frame of a previewed frame shows the object where its effects have it at that frame, as
    // the stage's handles do; the placement copies hold only its own (frame 0) placement. Where the
    // movie has taken the object off the stage, the frame leaves it out.
    if (pSwf && pSwf->GetMode() == 2 && nFrame >= 0 && HasEffects() && !IgnoresPreview())
    {
        if (!IsOnStageAtFrame(*this, nFrame))
        {
            return;
        }
        // A letter effect that ended before the frame left its letters where it took them, standing
        // in for the object until an effect after it places the object again.
        const bool bStandIn = !IsHiddenInLayout() && WriteEndedLetterFrames(*this, pSwf, nFrame);
        const CMatrix3 m = GetMatrixAtFrame(nFrame);
        const CColorTransform c = GetColorTransformAtFrame(nFrame);
        // An effect that writes the frames it covers itself (the letters of a text, a blur's copies)
        // draws this frame too, as the movie shows it. A sound's effects place nothing in the movie;
        // the stage keeps showing the object.
        const CEffectObj* e = EffectCoveringFrame(nFrame);
        if (e && !e->PlaysSound() && !IsHiddenInLayout() &&
            e->WriteOwnFrame(*this, pSwf, nFrame - e->GetStartFrame(), m, c))
        {
            return;
        }
        if (!e && bStandIn)
        {
            return;
        }
        WriteFrameToSwf(pSwf, nFrame, m, c);
        return;
    }
    WriteFrameToSwf(pSwf, nFrame, PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_PREVIEW],
                    PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_PREVIEW]);
}

bool CSymbolObj::WriteFrameToSwf(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c)
{
    if (!pSwf)
    {
        return false;
    }
    if (pSwf->GetMode() != 0)
    {
        if (!IsHiddenInLayout())
        {
            WritePlacement(pSwf, m, c);
        }
    }
    else if (!IsExcluded())
    {
        WriteExportFrame(pSwf, nFrame, m, c, 0);
    }
    if (pSwf->HasActionOverflow())
    {
        BzMessageBox(FormatResString(IDS_SCRIPT_TOO_LONG, {GetTargetPath()}), MB_OK);
        pSwf->ClearActionOverflow();
        return false;
    }
    return !pSwf->IsAbortRequested();
}

bool CSymbolObj::WriteExportFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c, int)
{
    m_bEffectGroupBusy = false;
    if (nFrame < 0)
    {
        WriteFrame(pSwf, m, c, false);
        return true;
    }
    if (!HasEffects())
    {
        // Without effects the object is placed once and stays; later frames leave it alone.
        if (nFrame == 0)
        {
            WriteDefinition(pSwf, 0, 0);
            WriteFrame(pSwf, m, c, false);
        }
        return true;
    }
    WriteEffectFrame(pSwf, nFrame, m, c);
    return true;
}

// The frame under the effects: the effect that covers the frame places, moves or removes the object;
// before the first effect it stands at its own placement unless that effect brings it in.
void CSymbolObj::WriteEffectFrame(CSwf* pSwf, int nFrame, const CMatrix3& m, const CColorTransform& c)
{
    const CEffectObj* pFirst = nullptr;
    const CEffectObj* pCovering = nullptr;
    POSITION posNext = nullptr; // the effect after the covering one
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = m_effectList.GetNextItem(pos);
        pFirst = pFirst ? pFirst : e;
        if (e->GetStartFrame() <= nFrame && nFrame <= e->GetLastFrame())
        {
            pCovering = e;
            posNext = pos;
            break;
        }
    }
    if (!pCovering)
    {
        if (pFirst && nFrame == 0 && nFrame < pFirst->GetStartFrame() && !pFirst->PlacesObject())
        {
            WriteDefinition(pSwf, 0, 0);
            WriteFrame(pSwf, m, c, false);
        }
        return;
    }
    if (pCovering->RemovesObject())
    {
        if (nFrame == pCovering->GetStartFrame())
        {
            RemoveFromFrame(pSwf);
        }
        return;
    }
    if (nFrame == pCovering->GetStartFrame() && pCovering == pFirst)
    {
        WriteDefinition(pSwf, 0, nFrame);
    }
    // The movie does not change while the writer generates it, so the walk of the effects made for
    // this frame is kept for the frames after it.
    const uint64_t nKey = pSwf ? pSwf->GetGenerationKey() : 0;
    const SPlacementAtFrame placement = GetPlacementAtFrameKept(nKey, nFrame);
    const CMatrix3& mFrame = placement.m_matrix;
    const CColorTransform& cFrame = placement.m_color;
    if (pCovering->WriteOwnFrame(*this, pSwf, nFrame - pCovering->GetStartFrame(), mFrame, cFrame))
    {
        return;
    }
    // An effect that leaves the object invisible (faded or zoomed out) takes it off the display list
    // at its last frame instead of placing it at nothing, unless scripts or events may still reach
    // it by name.
    if (nFrame == pCovering->GetLastFrame() && !pCovering->LeavesVisible() && !NeedsInstance(0) &&
        !HasEvents())
    {
        RemoveFromFrame(pSwf);
        return;
    }
    if (!NeedsPlacementEachFrame() && !IsPlacedOnDisplay() &&
        NeedsEffectGroup(pSwf, nFrame, pCovering, pCovering->GetLastFrame(), posNext))
    {
        WriteEffectGroup(pSwf, mFrame, cFrame);
        return;
    }
    WriteFrame(pSwf, mFrame, cFrame, false);
}

// Without effects the object writes only in frame 0. With them it writes in the frames its effects
// cover, in frame 0 (placed before the first effect) and on the last frame of the effects (media
// writers finish there). A media stream plays on past the effects, so such an object writes anywhere.
void CSymbolObj::GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges)
{
    aRanges.clear();
    aRanges.emplace_back(0, 0);
    if (!HasEffects())
    {
        return;
    }
    if (GetFirstStreamLength() > 0 || GetSecondStreamLength() > 0)
    {
        aRanges.emplace_back(0, std::numeric_limits<int>::max());
        return;
    }
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* e = m_effectList.GetNextItem(pos);
        aRanges.emplace_back(e->GetStartFrame(), e->GetLastFrame());
    }
    const int nLast = GetEffectsEndFrame() - 1;
    aRanges.emplace_back(nLast, nLast);
}

void CSymbolObj::AssignChildDepths(CSwf* pSwf, int& nCounter)
{
    for (POSITION pos = GetChildren().GetTailPosition(); pos;)
    {
        CSimpleSymbolObj* p = SymbolOf(GetChildren().GetPrev(pos));
        if (p && p != this && !IsLeftOut(p, pSwf))
        {
            AllocateChildDepths(pSwf, p, nCounter, nullptr);
        }
    }
}
