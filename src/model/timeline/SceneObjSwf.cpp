// A scene's frames in a generated movie: frame label, frame scripts, the placements of its objects
// frame by frame, the stop at its end, and the removal of its objects when the next scene starts.
#include <algorithm>

#include "SceneObj.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/MovieDocument.h"
#include "model/symbol/FrameLabelRegistry.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptMovieServices.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
// The symbols among a container's children, back-most (list tail) first: the order of a frame's
// placements.
std::vector<CSymbolObj*> ChildSymbolsBackToFront(CSymbolObj& container)
{
    std::vector<CSymbolObj*> a;
    for (POSITION pos = container.GetChildren().GetTailPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(container.GetChildren().GetPrev(pos)))
        {
            a.push_back(p);
        }
    }
    return a;
}
} // namespace

// ---- What the movie body writer asks ----

int CSceneObj::GetSwfFrameCount()
{
    // During a generation the body writer asks on every frame: the count taken by CompileScript.
    const CMovieDocument* pDoc = GetDocObj();
    if (pDoc && pDoc->GetCurrentSwf())
    {
        return m_nSwfFrameCount;
    }
    return GetFrameCount();
}

uint32_t CSceneObj::GetBackgroundColor() const
{
    return GetBackgroundColor(false).GetArgb();
}

bool CSceneObj::CompileScript(CSwf& swf, bool)
{
    PrepareForPass(&swf, true);
    // The body writer asks for the frame count on every frame; it walks every object's effects.
    m_nSwfFrameCount = GetFrameCount();
    m_nSwfFrameCountKey = swf.GetGenerationKey();
    return !swf.IsAbortRequested();
}

bool CSceneObj::WriteFrames(CSwf& swf, CBrivoObj* pStart, int nFrame, int nFirstDepth, int, bool bStopAtEnd,
                            int nFirst, int nLast)
{
    return WriteTimeline(&swf, pStart, nFrame, false, nFirstDepth, std::max(1, nFirstDepth - 1), bStopAtEnd,
                         nFirst, nLast, false);
}

// ---- Frames ----

void CSceneObj::WriteSceneLabel(CSwf* pSwf)
{
    const QString strName = GetPathName();
    if (!m_bLabelScene || strName.isEmpty())
    {
        return;
    }
    pSwf->BeginTag(TAG_FRAME_LABEL);
    pSwf->WriteString(strName);
    if (m_bAnchor)
    {
        pSwf->WriteU8(1); // a named anchor: browsers can address the frame
        if (IScriptMovieServices* pMovie = GetScriptMovieServices())
        {
            pMovie->AddNamedAnchor(this, strName);
        }
    }
    pSwf->EndTag();
    // The scene's name is a label of the main timeline like those that frame scripts set.
    if (!RegisterFrameLabel(pSwf, this, strName))
    {
        SetScriptErrorContext(GetTargetPath());
        ErrorDuplicateFrameLabel(strName);
        ReportScriptErrorForText(strName);
        SetScriptErrorContext(QString());
    }
}

bool CSceneObj::WriteTimeline(CSwf* pSwf, CBrivoObj* pTarget, int nStart, bool bOmitLastShowFrame,
                              int nFirstDepth, int nBackgroundDepth, bool bForceStop, int nRangeStart,
                              int nRangeEnd, bool bCompile)
{
    if (!pSwf)
    {
        return false;
    }
    CMovieDocument* pDoc = GetDocObj();
    if (pSwf->IsAbortRequested() || (pDoc && pDoc->IsGenerationCancelled()))
    {
        pSwf->RequestAbort();
        return false;
    }
    int f = -1;
    if (nStart >= 0)
    {
        if (nStart < m_nSwfFrame)
        {
            return true;
        }
        f = nStart - m_nSwfFrame;
    }
    const bool bStop = bForceStop || (m_bStopAtEnd && !m_bBackground);
    DeleteBackgroundShape();
    m_bBackgroundPlaced = false;
    m_bStageMaskPlaced = false;
    if (bCompile)
    {
        PrepareForPass(pSwf, true);
    }
    // The fixed items stand where the scene's first frame put them; the movie writer's later frames
    // pass the depth that follows the scene's objects.
    if (f < 1 || nStart == 0)
    {
        m_nTimelineDepth = nFirstDepth;
        m_nBackgroundDepth = nBackgroundDepth;
    }
    m_nFinalDepth = nFirstDepth;
    int d = m_nFinalDepth;
    if (pSwf->GetMode() != 0 || (pTarget && pTarget != this && IsAncestorOrSelf(pTarget)))
    {
        // The stage and preview show one frame of the timeline: no scripts and no ShowFrame.
        AssignChildDepths(pSwf, d);
        m_nFinalDepth = d;
        const int nShown = pSwf->GetMode() == 1 ? -1 : m_nCurrentFrame;
        for (POSITION pos = GetChildren().GetTailPosition(); pos;)
        {
            if (CSymbolObj* p = AsSymbol(GetChildren().GetPrev(pos)))
            {
                p->DrawFrame(pSwf, nShown);
            }
        }
        return !pSwf->IsAbortRequested();
    }
    if (f < 1 || nStart == 0)
    {
        // The scene's load and enterFrame code and its component values run in its events clip, which
        // stands below the scene's objects on the main timeline.
        if (NeedsEventSprite(pSwf))
        {
            PlaceEventSpriteAt(pSwf, d);
        }
        AssignChildDepths(pSwf, d);
        m_nFinalDepth = d;
    }
    // The frame count walks every object's effects: taken once, on the first frame written, unless
    // CompileScript took it in this generation (the movie stays as it is while a generation runs).
    if ((f < 1 || nStart == 0) &&
        (m_nSwfFrameCountKey == 0 || m_nSwfFrameCountKey != pSwf->GetGenerationKey()))
    {
        m_nSwfFrameCount = GetFrameCount();
    }
    const int N = m_nSwfFrameCount;
    if (f < 1 || nStart == 0)
    {
        // Each frame visits only the children that write in it (the body writer asks frame by frame).
        m_exportSchedule.Build(ChildSymbolsBackToFront(*this), N, *pSwf);
    }
    bool bResult = true;
    for (int i = f < 0 ? 0 : f; bResult && i < (f < 0 ? N : f + 1); ++i)
    {
        if (i == 0 || (nStart == 0 && f > 0))
        {
            WriteSceneLabel(pSwf);
        }
        bResult = WriteTimelineFrame(pSwf, i, nStart, bStop, nRangeStart, nRangeEnd);
        if (f < 0 && !(i >= N - 1 && bOmitLastShowFrame))
        {
            pSwf->ShowFrame();
        }
    }
    if (pSwf->HasActionOverflow())
    {
        BzMessageBox(FormatResString(IDS_SCRIPT_TOO_LONG, {GetPathName()}), MB_OK);
        pSwf->ClearActionOverflow();
        return false;
    }
    return bResult && !pSwf->IsAbortRequested();
}

bool CSceneObj::WriteTimelineFrame(CSwf* pSwf, int i, int, bool bStop, int nRangeStart, int nRangeEnd)
{
    const int N = m_nSwfFrameCount;
    const bool bOutside = (nRangeStart > 0 && i < nRangeStart) || (nRangeEnd >= 0 && nRangeEnd < i);
    if (bOutside)
    {
        // A partial generation jumps over the frames before its range.
        pSwf->BeginDeferredSegment();
        pSwf->EmitGotoFrame(uint32_t(m_nSwfFrame + nRangeStart));
        pSwf->EmitPlay();
        pSwf->RestoreSegment();
    }
    else
    {
        if (bStop && i == N - m_nOverlap - 1)
        {
            pSwf->BeginDeferredSegment();
            pSwf->EmitStop();
            pSwf->RestoreSegment();
        }
        CompileFrameEvents(pSwf, i);
    }
    const bool bScheduled = m_exportSchedule.IsFor(*pSwf, N);
    std::vector<CSymbolObj*> aAll;
    if (!bScheduled)
    {
        aAll = ChildSymbolsBackToFront(*this);
    }
    const std::vector<CSymbolObj*>& aObjects = bScheduled ? m_exportSchedule.GetObjectsAt(i) : aAll;
    for (CSymbolObj* p : aObjects)
    {
        if (pSwf->IsAbortRequested())
        {
            return false;
        }
        if (!p->WriteFrameToSwf(pSwf, i, p->GetLocalMatrix(), p->GetColorTransform()))
        {
            return false;
        }
    }
    pSwf->FlushDeferredCode();
    return true;
}

void CSceneObj::WriteTimelineRemoval(CSwf* pSwf)
{
    if (!pSwf)
    {
        return;
    }
    if (m_bBackgroundPlaced)
    {
        pSwf->WriteRemoveObject2(uint32_t(m_nBackgroundDepth));
        m_bBackgroundPlaced = false;
    }
    int nDepth = m_nTimelineDepth;
    if (m_bStageMaskPlaced)
    {
        pSwf->WriteRemoveObject2(uint32_t(nDepth++));
        m_bStageMaskPlaced = false;
    }
    if (NeedsEventSprite(pSwf))
    {
        pSwf->WriteRemoveObject2(uint32_t(nDepth++));
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSimpleSymbolObj* p = SymbolOf(GetChildren().GetNext(pos)); p && p != this)
        {
            p->RemoveFromFrame(pSwf);
        }
    }
}
