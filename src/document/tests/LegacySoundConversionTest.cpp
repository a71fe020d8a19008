// Movies from earlier versions kept sound in library sound items and placed soundtracks; after loading
// they become media items and audio objects that play the same sound.
#include <gtest/gtest.h>

#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "media/LegacySound.h"
#include "media/MediaContentObj.h"
#include "media/MediaStreamObj.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"

namespace
{
// A soundtrack as schema 1 wrote it: it names its library item.
CSoundtrackObj* OldSoundtrack(const QString& strItem)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CSymbolObj symbol;
        symbol.Serialize(ar);
        ar << uint8_t(1) << strItem << int32_t(0);
    }
    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    auto* p = new CSoundtrackObj;
    p->Serialize(ar);
    return p;
}
} // namespace

TEST(LegacySoundConversion, SoundItemsAndSoundtracksBecomeMediaItemsAndAudioObjects)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->EnsureContentList();
    auto* pSound = new CSoundPCM;
    pSound->SetNameRaw(QStringLiteral("beep"));
    pSound->m_nChannels = 1;
    pSound->m_nFrames = 2756;
    pSound->m_nBytesPerSample = 2;
    pSound->m_nSampleRate = 11025;
    pSound->m_aSamples.assign(2756, 1200);
    pSound->m_nCompression = 0;
    pSound->m_nRateIndex = 1;
    pSound->m_bMono = true;
    pDoc->GetContentList()->AddChildTail(pSound);

    CSceneObj* pScene = symswf::AddScene(pDoc, QStringLiteral("s"));
    CSoundtrackObj* pTrack = OldSoundtrack(QStringLiteral("beep"));
    pScene->AddChildTail(pTrack);
    auto* pEffect = new CEffectTransform(&pTrack->GetEffectList());
    pEffect->SetStartFrame(3);
    pEffect->SetFrameCount(10);
    pTrack->GetEffectList().AddChildTail(pEffect);
    CSoundtrackObj* pNameless = OldSoundtrack(QStringLiteral("nothing"));
    pScene->AddChildTail(pNameless);

    EXPECT_TRUE(ConvertLegacySounds(pDoc));
    auto* pItem = DynamicDowncast<CMediaContentObj>(pDoc->FindLibraryItem(QStringLiteral("beep"), nullptr));
    ASSERT_NE(pItem, nullptr);
    ASSERT_NE(pItem->GetMediaCore(), nullptr);
    EXPECT_TRUE(pItem->GetMediaCore()->HasAudio());
    EXPECT_EQ(pItem->GetMediaCore()->m_nCompression, CMediaCore::COMPRESSION_PCM);

    // The soundtrack of the item is an audio object of its name with a transform effect over the same
    // frames; the one whose item is missing stays as it was.
    std::vector<CAudioObj*> aAudio;
    int nTracks = 0;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pScene->GetChildren().GetNext(pos);
        if (auto* pAudio = DynamicDowncast<CAudioObj>(p))
        {
            aAudio.push_back(pAudio);
        }
        nTracks += DynamicDowncast<CSoundtrackObj>(p) != nullptr;
    }
    EXPECT_EQ(nTracks, 1);
    ASSERT_EQ(aAudio.size(), 1u);
    EXPECT_EQ(aAudio[0]->GetName(), QStringLiteral("beep"));
    EXPECT_EQ(aAudio[0]->GetMediaCore(), pItem->GetMediaCore());
    EXPECT_TRUE(aAudio[0]->HasSound());
    const CEffectList& effects = aAudio[0]->GetEffectList();
    const CEffectObj* pMove = effects.GetItemAt(effects.GetChildren().GetHeadPosition());
    ASSERT_NE(pMove, nullptr);
    EXPECT_EQ(pMove->GetStartFrame(), 3);
    EXPECT_EQ(pMove->GetFrameCount(), 10);

    // Nothing more to convert; the movie exports.
    EXPECT_FALSE(ConvertLegacySounds(pDoc));
    EXPECT_FALSE(symswf::ExportMovie(app).isEmpty());
}
