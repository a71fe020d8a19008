// The Control menu's frame preview: switching the preview-frame mode, and rewinding, stepping and
// going to the end of the open timeline while it is on.
#include <algorithm>

#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kPreviewFrame = 33390,
    kPreviewFrameToolbar = 33566,
    kRewind = 33274,
    kStepBack = 33275,
    kStepForward = 33276,
    kCueToEnd = 33268
};

// The open timeline container the preview shows; null for none or for the symbol editor.
CBrivoObj* PreviewedTimeline(CDocObj* pDoc)
{
    CBrivoObj* pContainer = pDoc->GetOpenTimelineContainer();
    return pContainer && !pContainer->IsSymbolEditor() ? pContainer : nullptr;
}
} // namespace

void CBrivoDoc::HandlePlaybackCommand(int nId, bool bRun, SCommandUi& ui)
{
    CDocObj* pDoc = GetDocObj();
    const bool bPreview = pDoc->GetSettings().m_nPreviewFrame != 0;
    CBrivoObj* pTimeline = PreviewedTimeline(pDoc);
    switch (nId)
    {
    case kPreviewFrame:
    case kPreviewFrameToolbar:
        ui.bEnabled = pDoc->HasChildren() && pTimeline;
        ui.bChecked = bPreview;
        break;
    case kRewind:
    case kStepBack:
    case kStepForward:
    case kCueToEnd:
        ui.bEnabled = bPreview && pTimeline;
        break;
    default:
        return;
    }
    ui.bKnown = true;
    if (!bRun || !ui.bEnabled)
    {
        return;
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
        nFrame = std::min(nCurrent + 1, nLast);
        break;
    default:
        nFrame = nLast;
        break;
    }
    SetTimelineCurrentFrameNotify(pTimeline, nFrame);
    InvalidateStage();
}
