// CDocObj::WriteMovieBody: one SWF movie body for a movie document, everything after the eight bytes of
// the file header up to the End tag.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "DocObj.h"
#include "MovieSwf.h"
#include "document/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/SoundStreamWriter.h"
#include "model/ContentList.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/SwfTimeline.h"
#include "model/TextFontsInTree.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kMaxFrames = 16000; // the player's limit of frames in a movie

// One body write: the inputs and what the steps hand on to each other.
struct SBody
{
    SBody(CDocObj& d, CSwf& w)
        : doc(d)
        , swf(w)
    {
    }
    CDocObj& doc;
    CSwf& swf;
    bool bNoFile = false;
    bool bFull = false;
    CBrivoObj* pTimeline = nullptr;
    CBrivoObj* pStart = nullptr;
    int nFirst = -1;
    int nLast = -1;
    CBrivoObj* pBackground = nullptr; // the background scene that plays beside the timeline
    int nFrameCount = 0;
    int nDepth = 1;
    std::vector<CBrivoObj*> aScenes;
};

ISwfTimeline& Timeline(CBrivoObj* p)
{
    return *GetSwfTimeline(p);
}

// The abort flag of the writer takes the document's cancel flag.
bool AbortRequested(SBody& b)
{
    if (b.doc.SwfState().bCancel)
    {
        b.swf.RequestAbort();
    }
    return b.swf.IsAbortRequested();
}

// Asks whether the movie may be raised to SWF 6; false when it may not (no window to ask in, or No).
bool AskForSwf6(CDocObj& doc)
{
    QString strReason;
    if (!doc.SwfState().bHasFrameWindow || !doc.GetSwf6Requirement(strReason))
    {
        return false;
    }
    const QString strText =
        FormatResString(IDS_MOVIE_SWF6_QUESTION, {strReason, QString::number(doc.GetSwfVersion())});
    if (BzMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return false;
    }
    doc.SetSwfVersion(6);
    return true;
}

// ---- Frame count and header ----

void FindBackgroundScene(SBody& b)
{
    if (b.pTimeline == nullptr || b.pTimeline->IsSprite() || Timeline(b.pTimeline).IsBackgroundScene())
    {
        return;
    }
    for (CBrivoObj* p : b.aScenes)
    {
        if (p == b.pTimeline)
        {
            break;
        }
        if (Timeline(p).IsBackgroundScene() && !(b.bFull && p->IsExcluded()))
        {
            b.pBackground = p;
        }
    }
}

bool CountFrames(SBody& b)
{
    if (b.pTimeline != nullptr)
    {
        if (!Timeline(b.pTimeline).CompileScript(b.swf, b.bFull) ||
            (b.pBackground && !Timeline(b.pBackground).CompileScript(b.swf, b.bFull)))
        {
            return false;
        }
    }
    if (!b.bFull)
    {
        b.nFrameCount = 1;
    }
    else if (b.pTimeline != nullptr)
    {
        Timeline(b.pTimeline).SetStartFrame(0);
        b.nFrameCount = Timeline(b.pTimeline).GetSwfFrameCount();
        if (b.pBackground)
        {
            Timeline(b.pBackground).SetStartFrame(0);
            b.nFrameCount = std::max(b.nFrameCount, Timeline(b.pBackground).GetSwfFrameCount());
        }
    }
    else
    {
        std::vector<SSceneSpan> aSpans;
        for (CBrivoObj* p : b.aScenes)
        {
            if (!Timeline(p).CompileScript(b.swf, true))
            {
                return false;
            }
            aSpans.push_back({p->IsExcluded() ? 0 : Timeline(p).GetSwfFrameCount(), Timeline(p).GetOverlap(),
                              Timeline(p).IsBackgroundScene()});
        }
        std::vector<int> aStarts;
        b.nFrameCount = LayOutScenes(aSpans, aStarts);
        for (size_t i = 0; i < b.aScenes.size(); ++i)
        {
            Timeline(b.aScenes[i]).SetStartFrame(aStarts[i]);
        }
    }
    if (b.pStart != nullptr && b.nFirst >= 0 && b.nLast >= 0)
    {
        b.nFrameCount = b.nLast - b.nFirst + 1;
    }
    return true;
}

void WriteHeaderFields(SBody& b)
{
    const CMovieSettings& s = b.doc.GetSettings();
    b.swf.WriteRect(0, 0, int32_t(std::lround(s.m_stageSize.x * 20)),
                    int32_t(std::lround(s.m_stageSize.y * 20)));
    b.swf.WriteU16(SwfFrameRateValue(s.m_dFrameRate));
    b.swf.WriteU16(uint32_t(std::max(0, b.nFrameCount)));
    b.swf.MarkBodyStart();
}

uint32_t ChooseBackground(SBody& b)
{
    const uint32_t nMovie = b.doc.GetSettings().m_clrBackground.GetArgb() | 0xFF000000u;
    if (b.bFull && !b.bNoFile)
    {
        return nMovie;
    }
    if (b.pTimeline != nullptr && b.pTimeline->IsSprite())
    {
        // A movie clip opened for editing shows the background of the timeline it sits in.
        CBrivoObj* p = b.pTimeline;
        for (int nGuard = 0; nGuard < 1000 && !p->IsScene() && GetSwfTimeline(p) &&
                             Timeline(p).UsesParentBackground() && p->GetParent();
             ++nGuard)
        {
            CBrivoObj* pContainer = p->GetParent()->FindActiveTimelineContainer();
            if (pContainer == nullptr || pContainer == p || GetSwfTimeline(pContainer) == nullptr)
            {
                break;
            }
            p = pContainer;
        }
        return Timeline(p).GetBackgroundColor();
    }
    if (b.bFull)
    {
        return nMovie;
    }
    // The editing view's background preference, a colour reference (red in the low byte).
    const uint32_t nRef = uint32_t(GetOption(OPT_BACKGROUND_COLOR));
    return 0xFF000000u | ((nRef & 0xFF) << 16) | (nRef & 0xFF00) | ((nRef >> 16) & 0xFF);
}

// ---- Prologue of a full generation ----

void WriteClasses(SBody& b)
{
    if (b.swf.GetVersion() < 5)
    {
        return;
    }
    std::vector<ISwfClassEvent*> aClasses;
    for (CBrivoObj* p : b.aScenes)
    {
        Timeline(p).CollectClassEvents(aClasses);
    }
    std::vector<std::pair<QString, QString>> aNames;
    for (ISwfClassEvent* p : aClasses)
    {
        aNames.emplace_back(p->GetSwfClassName(), p->GetSwfBaseClassName());
    }
    for (int i : OrderClassesForOutput(aNames))
    {
        aClasses[size_t(i)]->WriteClassDefinition(b.swf);
    }
}

std::unique_ptr<CShapeCore> BorderShape(const CMovieSettings& s, uint32_t nArgb, uint16_t nWidth,
                                        bool bDashed)
{
    auto pShape = std::make_unique<CShapeCore>();
    auto* pLayer = new CShapeWithStyle;
    pShape->AddShapeWithStyle(pLayer);
    auto* pLine = new CLineStyle(nullptr, nArgb, nWidth);
    if (bDashed)
    {
        pLine->m_aDashPattern = {2, 2};
    }
    const int nLine = pLayer->GetLines().AddStyle(pLine, true);
    pLayer->AddRectangle(1, 1, int(std::lround(s.m_stageSize.x * 20)) - 2,
                         int(std::lround(s.m_stageSize.y * 20)) - 2, nLine, 0, 0);
    return pShape;
}

// Outlines of the stage for the editing view: a black hairline, and a white dashed one over it when the
// background is not white, so that the edge shows on any background.
void WriteStageBorders(SBody& b)
{
    SMovieSwfState& st = b.doc.SwfState();
    if (!b.bNoFile || st.bSuppressStageBorder || (b.pTimeline && b.pTimeline->IsSprite()))
    {
        return;
    }
    const CMovieSettings& s = b.doc.GetSettings();
    st.pBorderBlack = BorderShape(s, 0xFF000000u, 0, false);
    uint16_t nId = b.swf.WriteCharacterTag(st.pBorderBlack.get(), 0xFFFF, nullptr, nullptr);
    b.swf.WritePlaceObject2(nId, nullptr, nullptr, uint16_t(b.nDepth++), false,
                            QStringLiteral("_stageBorderBlack"), 0, 0);
    if ((s.m_clrBackground.GetArgb() & 0xFFFFFFu) != 0xFFFFFFu)
    {
        st.pBorderWhite = BorderShape(s, 0xFFFFFFFFu, 1, true);
        nId = b.swf.WriteCharacterTag(st.pBorderWhite.get(), 0xFFFF, nullptr, nullptr);
        b.swf.WritePlaceObject2(nId, nullptr, nullptr, uint16_t(b.nDepth++), false,
                                QStringLiteral("_stageBorderWhite"), 0, 0);
    }
}

void WriteFullPrologue(SBody& b)
{
    for (CBrivoObj* p : b.aScenes)
    {
        Timeline(p).ResetSwfExportState();
    }
    for (CBrivoObj* p : b.aScenes)
    {
        Timeline(p).MarkSwfExportState();
    }
    WriteClasses(b);
    b.doc.PlaceMouseSprite(b.swf, b.nDepth);
    b.doc.PlaceMathSprite(b.swf, b.nDepth);
    b.doc.PlacePhysicsSprite(b.swf, b.nDepth);
    b.doc.PlacePropertySprite(b.swf, b.nDepth);
    if (b.doc.GetSettings().m_nSceneNavigationWhenLoaded != 0 && b.swf.GetVersion() >= 7)
    {
        // _lockroot makes _root inside this movie mean this movie when another loads it.
        b.swf.BeginDeferredSegment();
        b.swf.PushVariablePathDefault(QStringLiteral("_lockroot"));
        b.swf.PushBoolean(true);
        b.swf.EmitSetVariable();
        b.swf.RestoreSegment();
    }
    WriteStageBorders(b);
}

// ---- Frames ----

// A timeline given for preview, beside the background scene that plays under it.
bool WriteTimelineFrames(SBody& b)
{
    ISwfTimeline& t = Timeline(b.pTimeline);
    const bool bTimelineExcluded = b.pTimeline->IsExcluded();
    const int nBase = b.nDepth;
    bool bResult = true;
    if (b.pBackground == nullptr || b.pBackground->IsExcluded())
    {
        if (!bTimelineExcluded)
        {
            bResult = t.WriteFrames(b.swf, b.pStart, -1, nBase + 1, 1, false, b.nFirst, b.nLast);
        }
    }
    else if (b.pStart != nullptr && b.pStart != b.pTimeline)
    {
        ISwfTimeline& bg = Timeline(b.pBackground);
        bResult = bg.WriteFrames(b.swf, b.pStart, -1, nBase + 1, 1, false, -1, -1);
        if (bResult && !bTimelineExcluded)
        {
            bResult = t.WriteFrames(b.swf, b.pStart, -1, bg.GetNextFreeDepth(), 2, false, b.nFirst, b.nLast);
        }
    }
    else
    {
        ISwfTimeline& bg = Timeline(b.pBackground);
        int nTimelineDepth = nBase + 1;
        for (int n = 0; n < b.nFrameCount && bResult; ++n)
        {
            if (n == 0 && b.nFirst >= 1)
            {
                b.swf.BeginDeferredSegment();
                b.swf.EmitGotoFrame(uint32_t(b.nFirst + t.GetStartFrame()));
                b.swf.EmitPlay();
                b.swf.RestoreSegment();
            }
            bResult = bg.WriteFrames(b.swf, b.pStart, n, nBase + 1, 1, false, -1, -1);
            if (n == 0)
            {
                nTimelineDepth = bg.GetNextFreeDepth();
            }
            if (bResult && !bTimelineExcluded)
            {
                bResult = t.WriteFrames(b.swf, b.pStart, n, nTimelineDepth, 2, false, -1, -1);
            }
            b.swf.ShowFrame();
        }
    }
    b.swf.WriteEndTag();
    return bResult;
}

// Every exported object of the tree and of the library, by the frame (1 .. count) its definition
// must precede; excluded objects are skipped with their descendants.
void CollectExportedAssets(CBrivoObj* pRoot, int nFrameCount, std::map<int, std::vector<CBrivoObj*>>& map)
{
    std::vector<CBrivoObj*> aStack{pRoot};
    while (!aStack.empty())
    {
        CBrivoObj* p = aStack.back();
        aStack.pop_back();
        if (p->IsExcluded())
        {
            continue;
        }
        if (p != pRoot && p->HasAssetAttributes() && p->GetLinkageExport())
        {
            map[std::clamp(p->GetLinkageExportFrame(), 1, std::max(1, nFrameCount))].push_back(p);
        }
        const CObjectList& children = p->GetChildren();
        std::vector<CBrivoObj*> aChildren;
        for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
        {
            aChildren.push_back(children.GetNext(pos));
        }
        aStack.insert(aStack.end(), aChildren.rbegin(), aChildren.rend());
    }
}

// Fonts are defined before the scene that first shows them: those shared by the whole movie with the
// first scene holding such a text, the scene's own with the scene.
void WriteSceneFonts(SBody& b, CBrivoObj* pScene)
{
    SMovieSwfState& st = b.doc.SwfState();
    const int nVersion = b.swf.GetVersion();
    // The scene is walked once for both questions.
    const std::vector<const ISwfTextFonts*> aTexts = TextsInTree(pScene);
    if (!st.bFontsForMovieQueued && HasTextNeedingFonts(aTexts, true, false))
    {
        st.bFontsForMovieQueued = true;
        CollectFontsInTree(st.fonts, &b.doc, nVersion, true, false);
    }
    CollectFontsOfTexts(st.fonts, aTexts, nVersion, false, true);
    st.fonts.WritePendingFonts(b.swf, GetSwfFontWriter());
}

// The scenes of the whole movie, frame by frame: each scene writes the frames of its span, background
// scenes under the scenes that follow them.
bool WriteWholeMovieFrames(SBody& b)
{
    SMovieSwfState& st = b.doc.SwfState();
    // The movie's soundtrack: the audio objects of every scene mixed into one stream, its head in the
    // first frame and a block in each frame that has sound.
    std::vector<std::pair<CBrivoObj*, int>> aSoundTimelines;
    for (CBrivoObj* p : b.aScenes)
    {
        aSoundTimelines.emplace_back(p, Timeline(p).GetStartFrame());
    }
    CSoundStreamWriter soundtrack;
    soundtrack.InitForTimelines(b.doc.GetSettings(), aSoundTimelines);
    const bool bSoundtrack = soundtrack.WriteHead(&b.swf);
    std::map<int, std::vector<CBrivoObj*>> assets;
    CollectExportedAssets(&b.doc, b.nFrameCount, assets);
    if (b.doc.GetContentList())
    {
        CollectExportedAssets(b.doc.GetContentList(), b.nFrameCount, assets);
    }
    IGenerationProgress* pProgress = st.bShowProgress ? GetGenerationProgress() : nullptr;
    CBrivoObj* pActiveBackground = nullptr;
    bool bResult = true;
    bool bLastShown = false;
    int nFirstDepth = b.nDepth;
    int nScenesStarted = 0;
    for (int nFrame = 0; nFrame < b.nFrameCount && (!pProgress || pProgress->IsOpen()); ++nFrame)
    {
        // Each frame's block comes first, so that the frame that closes the movie carries it too.
        if (bSoundtrack && nFrame >= soundtrack.GetFirstFrame() && nFrame <= soundtrack.GetLastFrame())
        {
            soundtrack.WriteFrame(&b.swf, nFrame - soundtrack.GetFirstFrame(), nullptr, nullptr, nullptr,
                                  true);
        }
        if (const auto it = assets.find(nFrame + 1); it != assets.end())
        {
            for (CBrivoObj* p : it->second)
            {
                if (p->HasAssetAttributes() && p->GetLinkageExport())
                {
                    p->WriteAsAsset(b.swf, nFrame);
                }
            }
        }
        for (CBrivoObj* p : b.aScenes)
        {
            if (p->IsExcluded())
            {
                continue;
            }
            ISwfTimeline& t = Timeline(p);
            const int s = t.GetStartFrame();
            const int l = s + t.GetSwfFrameCount() - 1;
            if (AbortRequested(b))
            {
                st.pCurrentSwfWriter = nullptr;
                return false;
            }
            if (t.IsBackgroundScene() && nFrame == s)
            {
                if (pActiveBackground)
                {
                    Timeline(pActiveBackground).WriteRemoveAll(b.swf);
                }
                pActiveBackground = p;
            }
            else if (!t.IsBackgroundScene() && nFrame == l + 1)
            {
                t.WriteRemoveAll(b.swf);
            }
            if (nFrame < s || nFrame > l || !bResult)
            {
                continue;
            }
            const bool bLastChild = !b.doc.GetChildren().IsEmpty() && b.doc.GetChildren().GetTail() == p;
            const bool bStopAtEnd = bLastChild && b.doc.GetSettings().m_nStopAtEnd != 0;
            if (nFrame == s)
            {
                WriteSceneFonts(b, p);
                ++nScenesStarted;
            }
            bResult = t.WriteFrames(b.swf, nullptr, nFrame, nFirstDepth, nScenesStarted, bStopAtEnd, -1, -1);
            if (nFrame == s)
            {
                nFirstDepth = t.GetNextFreeDepth();
            }
            if (nFrame == l)
            {
                if (nFrame == b.nFrameCount - 1 && bLastChild)
                {
                    b.swf.ShowFrame();
                    bLastShown = true;
                }
                b.swf.MarkSection();
            }
            if (AbortRequested(b))
            {
                st.bCancel = false;
                st.pCurrentSwfWriter = nullptr;
                return false;
            }
            if (!bResult)
            {
                break;
            }
        }
        if (nFrame < b.nFrameCount - 1)
        {
            b.swf.ShowFrame();
        }
        if (pProgress)
        {
            pProgress->Report(double(nFrame + 1) / b.nFrameCount); // a cancel closes it and ends the loop
        }
    }
    if (pProgress && !pProgress->IsOpen())
    {
        st.bCancelledByUser = true; // the user closed the progress window: generation was cancelled
        return false;
    }
    if (!bLastShown)
    {
        b.swf.ShowFrame();
    }
    b.swf.WriteEndTag();
    return bResult;
}

// Stage rendering: the single frame the editing view shows, over the background scene's frame.
bool WriteStageFrame(SBody& b)
{
    bool bResult = true;
    int nFirstDepth = 1;
    int nSceneCount = 1;
    if (b.pTimeline != nullptr)
    {
        ISwfTimeline& t = Timeline(b.pTimeline);
        const int nShown = b.swf.GetMode() == 1 ? -1 : t.GetCurrentFrame();
        if (b.pBackground != nullptr)
        {
            ISwfTimeline& bg = Timeline(b.pBackground);
            const int nBgFrame =
                std::clamp(t.GetStartFrame() + nShown - bg.GetStartFrame(), 0, bg.GetSwfFrameCount());
            const int nSaved = bg.GetCurrentFrame();
            bg.SetCurrentFrame(nBgFrame);
            bResult = bg.WriteFrames(b.swf, b.pStart, -1, 2, 1, false, -1, -1);
            bg.SetCurrentFrame(nSaved);
            nFirstDepth = bg.GetNextFreeDepth();
            nSceneCount = 2;
        }
        if (bResult)
        {
            bResult = t.WriteFrames(b.swf, b.pStart, -1, nFirstDepth, nSceneCount, false, -1, -1);
        }
    }
    b.swf.WriteEndTag();
    return bResult;
}
} // namespace

bool CDocObj::WriteMovieBody(CSwf& swf, bool bNoOutputFile, CBrivoObj* pTimeline, CBrivoObj* pStart,
                             int nFirstFrame, int nLastFrame)
{
    SBody b(*this, swf);
    b.bNoFile = bNoOutputFile;
    b.bFull = swf.GetMode() == 0;
    b.pTimeline = pTimeline && GetSwfTimeline(pTimeline) ? pTimeline : nullptr;
    b.pStart = pStart && GetSwfTimeline(pStart) ? pStart : nullptr;
    b.nFirst = nFirstFrame;
    b.nLast = nLastFrame;
    b.aScenes = GetSwfScenes(*this);
    SMovieSwfState& st = SwfState();
    st.bCancelledByUser = false;

    // Before Export belongs to an export to a file; the switch that lets wizards be opened for editing
    // holds it back too.
    if (!bNoOutputFile && !AreWizardScriptsIgnored())
    {
        RunBeforeExportEvent();
    }
    st.aFrameLabelNames.clear();
    if (b.bFull && !IsSwfVersionSufficient() && !AskForSwf6(*this))
    {
        return false;
    }
    swf.SetVersion(GetSwfVersion());
    if (AbortRequested(b))
    {
        return false;
    }
    st.pCurrentSwfWriter = &swf;
    st.pLastSwf.reset();
    std::fill(std::begin(st.aSupportScriptWritten), std::end(st.aSupportScriptWritten), uint16_t(0));
    st.fonts.Clear();
    st.bFontsForMovieQueued = false;
    if (CContentList* pLibrary = GetContentList())
    {
        const CObjectList& items = pLibrary->GetChildren();
        for (POSITION pos = items.GetHeadPosition(); pos != nullptr;)
        {
            items.GetNext(pos)->OnAfterLoad();
        }
    }

    FindBackgroundScene(b);
    bool bResult = CountFrames(b);
    if (bResult && b.nFrameCount >= kMaxFrames)
    {
        BzMessageBox(FormatResString(IDS_MOVIE_TOO_MANY_FRAMES,
                                     {QString::number(b.nFrameCount), QString::number(kMaxFrames)}),
                     MB_OK);
        bResult = false;
    }
    if (bResult)
    {
        WriteHeaderFields(b);
        if (b.bFull && !bNoOutputFile && GetSettings().m_nAllowImportTextAsText != 0)
        {
            // The tag of code 25, with no body, marks the movie for importers that keep text as text.
            // (Players that do not know it pass over it: Ruffle notes it as an unknown tag.)
            swf.BeginTag(TAG_PATHS_ARE_POSTSCRIPT);
            swf.EndTag();
        }
        swf.WriteSetBackgroundColor(ChooseBackground(b));
        if (b.bFull)
        {
            if (bNoOutputFile)
            {
                WriteDebuggingSprite(swf);
            }
            if ((swf.GetBodyWriterOption() || bNoOutputFile) && swf.GetVersion() >= 6)
            {
                WritePathRebasingSprite(swf);
            }
        }
        b.nDepth = 1;
        if (b.bFull)
        {
            WriteFullPrologue(b);
            IGenerationProgress* pProgress = st.bShowProgress ? GetGenerationProgress() : nullptr;
            if (pProgress)
            {
                pProgress->Open(LoadResString(IDS_MOVIE_GENERATING_SWF), 1);
                pProgress->Report(0.0);
            }
            swf.SelectSegment(CSwf::kTimelineSegment);
            bResult = b.pTimeline ? WriteTimelineFrames(b) : WriteWholeMovieFrames(b);
            swf.SelectSegment(0);
            if (pProgress && pProgress->IsOpen())
            {
                pProgress->Close();
            }
        }
        else
        {
            bResult = WriteStageFrame(b);
        }
    }
    st.pCurrentSwfWriter = nullptr;
    if (b.bFull)
    {
        if (swf.HasActionOverflow())
        {
            BzMessageBox(FormatResString(IDS_MOVIE_SCRIPT_TOO_COMPLEX, {GetTargetPath()}), MB_OK);
            swf.ClearActionOverflow();
            bResult = false;
        }
        if (bResult && !IsSwfVersionSufficient() && st.bHasFrameWindow)
        {
            AskForSwf6(*this);
            bResult = false;
        }
    }
    return bResult;
}
