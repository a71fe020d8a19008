// The Control menu: playing the movie, the open timeline, the current effect or the selected frames
// in the stage window and stopping; the frame preview with rewinding, stepping and going to the end
// of the open timeline while it is on.
#include <algorithm>

#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kPlayMovie = 33272,
    kPlayTimeline = 33273,
    kPlayEffect = 33270,
    kPlayFrames = 33271,
    kStop = 33277,
    kPreviewFrame = 33390,
    kPreviewFrameToolbar = 33566,
    kRewind = 33274,
    kStepBack = 33275,
    kStepForward = 33276,
    kCueToEnd = 33268
};

// Stops so far: a movie whose first frame stopped it as it started has had its stop already.
int s_nStops = 0;

// The open timeline container; null for none or for the symbol editor.
CBrivoObj* PreviewedTimeline(CDocObj* pDoc)
{
    CBrivoObj* pContainer = pDoc->GetOpenTimelineContainer();
    return pContainer && !pContainer->IsSymbolEditor() ? pContainer : nullptr;
}

bool HasSelectedEffect(CSymbolObj* pSymbol)
{
    CEffectList& effects = pSymbol->GetEffectList();
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        if (effects.IsChildSelected(effects.GetChildren().GetNext(pos)))
        {
            return true;
        }
    }
    return false;
}

// Whether a play command can start, by id.
bool CanPlay(CDocObj* pDoc, int nId)
{
    if (!StagePreview().IsStageReady(pDoc))
    {
        return false;
    }
    CBrivoObj* pTimeline = PreviewedTimeline(pDoc);
    switch (nId)
    {
    case kPlayMovie:
    {
        CBrivoObj* pActive = pDoc->GetActiveTimelineContainer();
        return pDoc->HasChildren() && pDoc->GetFirstSelectedChild() && pActive &&
               !pActive->IsSymbolEditor() && !pDoc->IsDirectEditing();
    }
    case kPlayEffect:
    {
        CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
        CBrivoObj* pParent = pCurrent ? pCurrent->GetParent() : nullptr;
        return pTimeline && pParent && !pParent->IsSymbolEditor() && HasSelectedEffect(pCurrent);
    }
    default:
        return pTimeline != nullptr;
    }
}

// The radio mark of a play command: the preview kinds it stands for.
bool IsPlayingAs(CDocObj* pDoc, int nId)
{
    if (!pDoc->IsPlaying())
    {
        return false;
    }
    const int nKind = pDoc->GetPreviewKind();
    switch (nId)
    {
    case kPlayMovie:
        return nKind == CDocObj::kPreviewMovie;
    case kPlayTimeline:
        return nKind == CDocObj::kPreviewTimeline || nKind == CDocObj::kPreviewFrames;
    case kPlayEffect:
        return nKind == CDocObj::kPreviewEffect;
    default:
        return nKind == CDocObj::kPreviewFrames;
    }
}
} // namespace

void CBrivoDoc::StopPlaying()
{
    CDocObj* pDoc = GetDocObj();
    IStagePreview& stage = StagePreview();
    ++s_nStops;
    pDoc->SetStopPending(false);
    if (pDoc->IsPreviewFrameActive() && stage.IsStageReady(pDoc))
    {
        pDoc->StopStagePreview();
        InvalidateStage();
        stage.RedrawStageNow(pDoc);
    }
    {
        CDocUpdateScope scope(pDoc);
        if (pDoc->IsPlaying() || stage.IsStagePlaying(pDoc))
        {
            pDoc->StopStagePreview();
        }
        InvalidateStage();
    }
    stage.RestoreTools();
    stage.RedrawStageNow(pDoc);
    stage.ReloadPlacementPanels();
}

void CBrivoDoc::StartPlaying(int nId)
{
    CDocObj* pDoc = GetDocObj();
    IStagePreview& stage = StagePreview();
    int nStops = 0;
    {
        CDocUpdateScope scope(pDoc);
        if (pDoc->IsPlaying())
        {
            StopPlaying();
        }
        nStops = s_nStops;
        // Play Movie alone remembers the tool that Stop brings back.
        stage.SuspendTools(nId == kPlayMovie);
        switch (nId)
        {
        case kPlayMovie:
            pDoc->PreviewMovie();
            break;
        case kPlayTimeline:
            pDoc->PreviewOpenTimeline();
            break;
        case kPlayEffect:
            pDoc->PreviewEffect();
            break;
        default:
            pDoc->PreviewFrames(false);
            break;
        }
    }
    if (!pDoc->IsPlaying() && s_nStops == nStops)
    {
        // Nothing could be played: the tools come back as after Stop.
        StopPlaying();
    }
}

void CBrivoDoc::HandlePlaybackCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const bool bPreview = pDoc->GetSettings().m_nPreviewFrame != 0;
    CBrivoObj* pTimeline = PreviewedTimeline(pDoc);
    switch (nId)
    {
    case kPlayMovie:
    case kPlayTimeline:
    case kPlayEffect:
    case kPlayFrames:
        ui.bEnabled = CanPlay(pDoc, nId);
        ui.bChecked = IsPlayingAs(pDoc, nId);
        break;
    case kStop:
        ui.bEnabled = pDoc->IsPlaying();
        break;
    case kPreviewFrame:
    case kPreviewFrameToolbar:
        ui.bEnabled = pDoc->HasChildren() && pTimeline && !pDoc->IsPlaying();
        ui.bChecked = bPreview;
        break;
    case kRewind:
    case kCueToEnd:
        ui.bEnabled = bPreview && pTimeline && !pDoc->IsPlaying() && StagePreview().IsStageReady(pDoc);
        break;
    case kStepBack:
    case kStepForward:
        ui.bEnabled = bPreview && pTimeline && !pDoc->IsPlaying();
        break;
    default:
        return;
    }
    ui.bKnown = true;
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    switch (nId)
    {
    case kPlayMovie:
    case kPlayTimeline:
    case kPlayEffect:
    case kPlayFrames:
        StartPlaying(nId);
        return;
    case kStop:
        StopPlaying();
        return;
    default:
        break;
    }
    CDocUpdateScope scope(pDoc);
    if (nId == kPreviewFrame || nId == kPreviewFrameToolbar)
    {
        pDoc->EditSettings().m_nPreviewFrame = bPreview ? 0 : 1;
        InvalidateStage();
        return;
    }
    const int nLast = std::max(TimelineFrameCount(pTimeline) - 1, 0);
    const int nCurrent = TimelineCurrentFrame(pTimeline);
    int nFrame = nCurrent;
    switch (nId)
    {
    case kRewind:
        nFrame = 0;
        break;
    case kStepBack:
        nFrame = std::max(nCurrent - 1, 0);
        break;
    case kStepForward:
        // Stepping stops at the last frame; from a frame beyond it (chosen in the Timeline) it stays.
        nFrame = std::max(std::min(nCurrent + 1, nLast), nCurrent);
        break;
    default:
        nFrame = nLast;
        break;
    }
    SetTimelineCurrentFrameNotify(pTimeline, nFrame);
    InvalidateStage();
}
