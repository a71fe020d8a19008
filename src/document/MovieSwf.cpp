// The movie body writer: header fields, background, support clips, classes, stage borders and the
// frames of the scenes, in the order players expect them (definitions before the placements that use
// them, classes before the frames that create their instances).
#include "MovieSwf.h"

#include <algorithm>
#include <cmath>

#include "DocObj.h"
#include "document/DocumentServices.h"
#include "document/StringIds.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"
#include "model/SwfTimeline.h"
#include "shapes/core/ShapeCore.h"
#include "swf/writer/Swf.h"

namespace
{
CServiceSlot<IGenerationProgress> s_progress;
} // namespace

std::vector<CBrivoObj*> GetSwfScenes(const CDocObj& doc)
{
    std::vector<CBrivoObj*> aScenes;
    const CObjectList& children = doc.GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
    {
        CBrivoObj* p = children.GetNext(pos);
        if (GetSwfTimeline(p) != nullptr)
        {
            aScenes.push_back(p);
        }
    }
    return aScenes;
}

ISwfTimeline* GetSwfTimeline(CBrivoObj* pObject)
{
    return dynamic_cast<ISwfTimeline*>(pObject);
}

IGenerationProgress* SetGenerationProgress(IGenerationProgress* p)
{
    return s_progress.Install(p);
}

IGenerationProgress* GetGenerationProgress()
{
    return s_progress.Get();
}

SMovieSwfState::SMovieSwfState() = default;
SMovieSwfState::~SMovieSwfState() = default;

// ---- Pure steps ----

uint16_t SwfFrameRateValue(double dFramesPerSecond)
{
    const double d = std::round(dFramesPerSecond * 256.0);
    if (!(d >= 1.0))
    {
        return 1;
    }
    return d > 65535.0 ? 65535 : uint16_t(d);
}

int LayOutScenes(const std::vector<SSceneSpan>& aScenes, std::vector<int>& aStarts)
{
    aStarts.assign(aScenes.size(), 0);
    int64_t nRunning = 0;
    int64_t nTotal = 0;
    for (size_t i = 0; i < aScenes.size(); ++i)
    {
        const SSceneSpan& s = aScenes[i];
        const int nFrames = std::max(0, s.nFrames);
        aStarts[i] = int(std::min<int64_t>(nRunning, INT32_MAX));
        nTotal = std::max(nTotal, nRunning + nFrames);
        if (!s.bBackground)
        {
            const bool bLast = i + 1 == aScenes.size();
            const int nOverlap = bLast ? 0 : std::clamp(s.nOverlap, 0, nFrames);
            nRunning += nFrames - nOverlap;
        }
    }
    return int(std::min<int64_t>(nTotal, INT32_MAX));
}

std::vector<int> OrderClassesForOutput(const std::vector<std::pair<QString, QString>>& aClasses)
{
    const int n = int(aClasses.size());
    std::vector<int> aOrder(n);
    for (int i = 0; i < n; ++i)
    {
        aOrder[i] = i;
    }
    const bool bAnyBase =
        std::any_of(aClasses.begin(), aClasses.end(), [](const auto& c) { return !c.second.isEmpty(); });
    if (!bAnyBase)
    {
        return aOrder;
    }
    std::vector<int> aLevel(n);
    for (int i = 0; i < n; ++i)
    {
        aLevel[i] = aClasses[i].second.isEmpty() ? 32767 : 0;
    }
    auto find = [&](const QString& strName) -> int
    {
        for (int i = 0; i < n; ++i)
        {
            if (aClasses[i].first == strName)
            {
                return i;
            }
        }
        return -1;
    };
    for (int i = 0; i < n; ++i)
    {
        // The k-th ancestor gets at least level k; a cycle of names ends after n steps.
        QString strBase = aClasses[i].second;
        for (int k = 1; k <= n && !strBase.isEmpty(); ++k)
        {
            const int j = find(strBase);
            if (j < 0)
            {
                break;
            }
            aLevel[j] = std::max(aLevel[j], k);
            strBase = aClasses[j].second;
        }
    }
    std::stable_sort(aOrder.begin(), aOrder.end(), [&](int a, int b) { return aLevel[a] > aLevel[b]; });
    return aOrder;
}

// ---- What the writer asks of the document ----

bool CDocObj::IsRotateShrinkFixOn() const
{
    return GetSettings().m_nRotateShrinkFix != 0;
}

bool CDocObj::GetTraceSetting() const
{
    return GetSettings().m_nIncludeTracing != 0;
}

bool CDocObj::WantsGlobalMouseSupport() const
{
    return GetSettings().m_nGlobalMouseProperties != 0;
}

bool CDocObj::WantsGlobalMathSupport() const
{
    return GetSettings().m_nSharedMathLibrary != 0;
}

double CDocObj::GetStageWidth() const
{
    return GetSettings().m_stageSize.x;
}

double CDocObj::GetStageHeight() const
{
    return GetSettings().m_stageSize.y;
}

QString CDocObj::GetSceneName(int nIndex) const
{
    const std::vector<CBrivoObj*> aScenes = GetSwfScenes(*this);
    return nIndex >= 0 && nIndex < int(aScenes.size()) ? aScenes[size_t(nIndex)]->GetName() : QString();
}

int CDocObj::GetFrameCount(CBrivoObj* pTimeline) const
{
    if (pTimeline != nullptr)
    {
        ISwfTimeline* pSwf = GetSwfTimeline(pTimeline);
        return pSwf ? pSwf->GetSwfFrameCount() : 1;
    }
    std::vector<SSceneSpan> aSpans;
    for (CBrivoObj* p : GetSwfScenes(*this))
    {
        ISwfTimeline* pSwf = GetSwfTimeline(p);
        aSpans.push_back(
            {p->IsExcluded() ? 0 : pSwf->GetSwfFrameCount(), pSwf->GetOverlap(), pSwf->IsBackgroundScene()});
    }
    std::vector<int> aStarts;
    return LayOutScenes(aSpans, aStarts);
}

void CDocObj::PrepareForSwf(bool bExport)
{
    // The stage's own drawing generates its preview form all the time; only a movie that plays or is
    // written out begins a new run of output.
    if (bExport)
    {
        StagePreview().ClearDebugOutput();
    }
}

bool CDocObj::GetSwf6Requirement(QString& strReason)
{
    strReason.clear();
    if (!SwfState().aFrameLabelNames.isEmpty())
    {
        strReason = LoadResString(IDS_MOVIE_SWF6_LABELS);
        return true;
    }
    // Classes need the SWF 6 class actions: the first scene defining one is named.
    for (CBrivoObj* p : GetSwfScenes(*this))
    {
        std::vector<ISwfClassEvent*> aClasses;
        GetSwfTimeline(p)->CollectClassEvents(aClasses);
        if (!aClasses.empty())
        {
            strReason = LoadResString(IDS_MOVIE_SWF6_CLASS) + u'\n' + p->GetTargetPath();
            return true;
        }
    }
    return false;
}

bool CDocObj::IsSwfVersionSufficient()
{
    QString strReason;
    return GetSwfVersion() >= 6 || !GetSwf6Requirement(strReason);
}
