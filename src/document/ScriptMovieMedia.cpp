// The movie's answers to the compile of its scripts: the library sounds that playSound and stopSound
// name, the named anchors that setLabelAnchor records, and the scenes and frame labels that scene jumps
// name. Installed with this file, so that every program that has movies has them.
#include <algorithm>

#include "DocObj.h"
#include "MovieSwf.h"
#include "media/MediaSwfFormat.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"
#include "script/parser/compile/ScriptMovieServices.h"
#include "swf/writer/Swf.h"

namespace
{
class CScriptMovieMedia : public IScriptMovieServices
{
public:
    CScriptMovieMedia() { SetScriptMovieServices(this); }
    ~CScriptMovieMedia() override { SetScriptMovieServices(nullptr); }

    CCharacter* FindSound(CBrivoObj* pObject, const QString& strName) override
    {
        // The library item holds the character: it outlives the pass that writes it.
        return FindLibrarySound(pObject != nullptr ? pObject->GetDocObj() : nullptr, strName).Get();
    }

    void DescribeSound(const CCharacter& sound, SSwfSoundSettings& settings) override
    {
        const auto* pCore = DynamicDowncast<CMediaCore>(&sound);
        if (pCore == nullptr)
        {
            return;
        }
        GetSwfSoundFormat(*pCore, &settings.nFormat, &settings.nRateCode);
        settings.nSampleCount = uint32_t(std::max(pCore->m_nSampleCount, 0));
    }

    void AddNamedAnchor(CBrivoObj* pObject, const QString& strLabel) override
    {
        CBrivoObj* pTimeline = pObject != nullptr ? pObject->FindTimelineContainer() : nullptr;
        if (pTimeline == nullptr || pTimeline->IsSprite())
        {
            return;
        }
        CMovieDocument* pMovie = pTimeline->GetDocObj();
        if (pMovie == nullptr || !pMovie->IsDocObj())
        {
            return;
        }
        QStringList& aAnchors = static_cast<CDocObj*>(pMovie)->SwfState().aFrameLabelNames;
        if (!aAnchors.contains(strLabel))
        {
            aAnchors.append(strLabel);
        }
    }

    bool FindScene(CBrivoObj* pNode, const QString& strScene, SScriptScene& scene) override
    {
        CBrivoObj* pTimeline = pNode != nullptr ? pNode->FindTimelineContainer() : nullptr;
        CBrivoObj* pScene = pTimeline != nullptr ? ::FindScene(pTimeline, strScene) : nullptr;
        ISwfTimeline* pSceneTimeline = pScene != nullptr ? GetSwfTimeline(pScene) : nullptr;
        CMovieDocument* pMovie = pScene != nullptr ? pScene->GetDocObj() : nullptr;
        if (pSceneTimeline == nullptr || pMovie == nullptr || !pMovie->IsDocObj())
        {
            return false;
        }
        scene.pScene = pScene;
        scene.nFrameCount = std::max(pSceneTimeline->GetSwfFrameCount(), 0);
        scene.nOffset = SceneOffset(*static_cast<CDocObj*>(pMovie), pScene);
        return true;
    }

    int FindFrameLabel(CBrivoObj* pScene, const QString& strLabel, bool& bUnique) override
    {
        bUnique = true;
        auto* p = DynamicDowncast<CSceneObj>(pScene);
        return p != nullptr ? p->FindFrameLabel(strLabel, bUnique) : -1;
    }

private:
    // Where the scene starts in the movie's main timeline. While the movie is written, the start the
    // writer gave it, which also holds for a preview of the scene alone; otherwise the scenes laid out
    // as an export of the whole movie lays them out.
    static int SceneOffset(CDocObj& doc, CBrivoObj* pScene)
    {
        const ISwfTimeline& timeline = *GetSwfTimeline(pScene);
        if (doc.GetCurrentSwf() != nullptr && timeline.GetStartFrame() >= 0)
        {
            return timeline.GetStartFrame();
        }
        const std::vector<CBrivoObj*> aScenes = GetSwfScenes(doc);
        std::vector<SSceneSpan> aSpans;
        for (CBrivoObj* p : aScenes)
        {
            ISwfTimeline& t = *GetSwfTimeline(p);
            aSpans.push_back(
                {p->IsExcluded() ? 0 : t.GetSwfFrameCount(), t.GetOverlap(), t.IsBackgroundScene()});
        }
        std::vector<int> aStarts;
        LayOutScenes(aSpans, aStarts);
        const auto it = std::find(aScenes.begin(), aScenes.end(), pScene);
        return it != aScenes.end() ? aStarts[size_t(it - aScenes.begin())] : 0;
    }
} s_scriptMovieMedia;
} // namespace
