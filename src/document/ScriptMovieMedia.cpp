// The movie's answers to the tag passes of its frame scripts: the library sounds that playSound and
// stopSound name, and the named anchors that setLabelAnchor records. Installed with this file, so that
// every program that has movies has them.
#include <algorithm>

#include "DocObj.h"
#include "MovieSwf.h"
#include "media/MediaSwfFormat.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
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
} s_scriptMovieMedia;
} // namespace
