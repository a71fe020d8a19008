// The Import Video dialog's Audio page: the sound's own settings and the movie's soundtrack settings,
// the codec warnings, both descriptions, and the playback of the source's sound.
#include "panels/dialogs/ui/ImportVideoAudioPage.h"

#include <atomic>
#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "MediaCharacters.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "document/DocObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Formats.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/ImportVideoControls.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "player/core/PlayerInterfaces.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;
using dialogtest::Copy;
using dialogtest::NewMedia;
using dialogtest::SOUND_ONLY;
using dialogtest::VIDEO_AND_SOUND;
using importvideo::IsItemEnabled;

namespace
{
using Page = CImportVideoAudioPage;

// Counts the sample frames the page's playback hands out.
class CCountingOut : public IAudioOut
{
public:
    explicit CCountingOut(std::shared_ptr<std::atomic<int64_t>> pFrames)
        : m_pFrames(std::move(pFrames))
    {
    }
    bool Open(int, int) override { return true; }
    void Close() override {}
    int Write(const int16_t*, int nFrames) override
    {
        *m_pFrames += nFrames;
        return nFrames;
    }

private:
    std::shared_ptr<std::atomic<int64_t>> m_pFrames;
};

// MP3 encoder formats: with or without 44.1 kHz, or none at all.
enum EEncoders
{
    NO_MP3,
    MP3_WITHOUT_44K,
    MP3_ALL
};

void InstallEncoders(EEncoders e)
{
    mp3formats::ClearMp3Formats();
    if (e == NO_MP3)
    {
        return;
    }
    std::vector<CACMMP3Format> a = {{nullptr, 0, 4000, 22050, 1, 3},
                                    {nullptr, 1, 8000, 22050, 2, 3},
                                    {nullptr, 2, 2000, 11025, 1, 3},
                                    {nullptr, 3, 1000, 5512, 1, 3}};
    if (e == MP3_ALL)
    {
        a.push_back({nullptr, 4, 16000, 44100, 2, 3});
        a.push_back({nullptr, 5, 8000, 44100, 1, 3});
    }
    mp3formats::AddDriver("LAME MP3", a);
}

struct SAudioPageTest : ::testing::Test
{
    SAudioPageTest() { InstallEncoders(MP3_ALL); }
    ~SAudioPageTest() override { InstallEncoders(MP3_ALL); }

    // The dialog over one character, prepared; its Audio page is shown.
    std::unique_ptr<CInsertVideoDlg> Open(const MediaHandle& h, int nMode, bool bEmbedded = true)
    {
        auto pDlg = std::make_unique<CInsertVideoDlg>(nullptr, nMode, bEmbedded);
        pDlg->AddMediaCharacter(h, Copy(h));
        EXPECT_TRUE(pDlg->Prepare());
        EXPECT_NE(pDlg->GetAudioPage(), nullptr);
        pDlg->GetSheet()->setCurrentWidget(pDlg->GetAudioPage());
        pDlg->show();
        return pDlg;
    }
    template <class T = QWidget>
    static T* Control(CInsertVideoDlg& dlg, int nId)
    {
        return qobject_cast<T*>(FindControl(dlg.GetAudioPage(), nId));
    }
    static void Choose(CInsertVideoDlg& dlg, int nId, int nIndex)
    {
        auto* p = Control<QComboBox>(dlg, nId);
        ASSERT_NE(p, nullptr) << nId;
        p->setCurrentIndex(nIndex);
        Q_EMIT p->activated(nIndex);
    }
    static bool Shown(CInsertVideoDlg& dlg, int nId)
    {
        QWidget* p = Control(dlg, nId);
        return p && p->isVisibleTo(dlg.GetAudioPage());
    }

    CProfileScope profile;
    bztest::CRecordingMessageService messages;
    SPanelMovie movie;
};
} // namespace

// The result's description names the compression, the bits of that compression (the sample size, the
// ADPCM bits or 16 for MP3), the channels with their trailing blank, the rate and the estimated size;
// only the field of the chosen compression is shown.
TEST_F(SAudioPageTest, TheExportedTextAndFieldsFollowTheCompression)
{
    const MediaHandle h = NewMedia(SOUND_ONLY); // a second at 11025 Hz, mono
    h->SetCompression(CMediaCore::COMPRESSION_PCM);
    auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
    struct SCase
    {
        int nCompression, nRate, nChannels, nSize, nAdpcmBits;
        const char* pszText;
        bool bSize, bAdpcm, bBitrate;
    };
    const SCase aCases[] = {
        {CMediaCore::COMPRESSION_PCM, 2, 0, 1, 3, "PCM 16 bit mono  22.1 kHz Size: 43 KB", true, false,
         false},
        {CMediaCore::COMPRESSION_PCM, 1, 0, 0, 3, "PCM 8 bit mono  11.0 kHz Size: 10 KB", true, false, false},
        {CMediaCore::COMPRESSION_PCM, 0, 1, 1, 3, "PCM 16 bit stereo  5.5 kHz Size: 21 KB", true, false,
         false},
        {CMediaCore::COMPRESSION_ADPCM, 1, 0, 1, 2, "ADPCM 4 bit mono  11.0 kHz Size: 5 KB", false, true,
         false},
        {CMediaCore::COMPRESSION_ADPCM, 1, 0, 1, 0, "ADPCM 2 bit mono  11.0 kHz Size: 2 KB", false, true,
         false},
        {CMediaCore::COMPRESSION_MP3, 2, 0, 1, 0, "MP3 16 bit mono  22.1 kHz Size: 4 KB", false, false, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        Choose(*pDlg, Page::IDC_COMPRESSION, c.nCompression);
        Choose(*pDlg, Page::IDC_RATE, c.nRate);
        Choose(*pDlg, Page::IDC_CHANNELS, c.nChannels);
        if (c.nCompression == CMediaCore::COMPRESSION_PCM)
        {
            Choose(*pDlg, Page::IDC_SIZE, c.nSize);
        }
        if (c.nCompression == CMediaCore::COMPRESSION_ADPCM)
        {
            Choose(*pDlg, Page::IDC_ADPCM_BITS, c.nAdpcmBits);
        }
        EXPECT_EQ(Control<QLineEdit>(*pDlg, Page::IDC_EXPORTED)->text().toStdString(), c.pszText);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_SIZE), c.bSize);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_SIZE_LABEL), !c.bBitrate);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_ADPCM_BITS), c.bAdpcm);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_BITRATE), c.bBitrate);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_BITRATE_LABEL), c.bBitrate);
    }
}

// The settings chosen are what every working character holds after the save.
TEST_F(SAudioPageTest, TheSaveGivesEveryCharacterTheChosenSound)
{
    struct SCase
    {
        int nCompression, nRate, nChannels, nSize, nAdpcmBits;
    };
    for (const SCase& c :
         {SCase{CMediaCore::COMPRESSION_ADPCM, 2, 1, 1, 1}, SCase{CMediaCore::COMPRESSION_PCM, 0, 0, 0, 3},
          SCase{CMediaCore::COMPRESSION_MP3, 3, 1, 1, 3}})
    {
        SCOPED_TRACE(c.nCompression);
        const MediaHandle h = NewMedia(SOUND_ONLY);
        auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
        Choose(*pDlg, Page::IDC_COMPRESSION, c.nCompression);
        Choose(*pDlg, Page::IDC_RATE, c.nRate);
        Choose(*pDlg, Page::IDC_CHANNELS, c.nChannels);
        Choose(*pDlg, Page::IDC_SIZE, c.nSize);
        Choose(*pDlg, Page::IDC_ADPCM_BITS, c.nAdpcmBits);
        pDlg->SaveToCharacters();
        const CMediaCore& saved = *pDlg->GetWorkingCharacter(0).Get();
        EXPECT_EQ(saved.m_nCompression, c.nCompression);
        EXPECT_EQ(saved.m_nSampleIndex, c.nRate);
        EXPECT_EQ(saved.m_bMono, c.nChannels == 0);
        EXPECT_EQ(saved.m_bSound8Bit, c.nSize == 0);
        EXPECT_EQ(saved.m_nBitsADPCM, c.nAdpcmBits + 2);
        if (c.nCompression == CMediaCore::COMPRESSION_MP3)
        {
            EXPECT_EQ(saved.m_nMP3Format, 4) << "the 44.1 kHz stereo format";
        }
    }
}

// The soundtrack group is shown, and saved into the movie, for embedded video and the media details; an
// import to an external FLV file hides it, names the own group for "sound" and takes ADPCM away.
TEST_F(SAudioPageTest, TheSoundtrackGroupAppliesToEmbeddedSound)
{
    struct SCase
    {
        int nMode;
        bool bEmbedded;
        bool bTrack;
        const char* pszCaption;
    };
    const SCase aCases[] = {
        {CInsertVideoDlg::MODE_DETAILS, false, true, "Export settings for playSound"},
        {CInsertVideoDlg::MODE_IMPORT, true, true, "Export settings for playSound"},
        {CInsertVideoDlg::MODE_IMPORT, false, false, "Export settings for sound"},
        {CInsertVideoDlg::MODE_CONVERT, false, false, "Export settings for sound"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszCaption + std::to_string(c.nMode));
        CMovieSettings& s = movie.pDoc->EditSettings();
        s.m_nSoundCompression = CMediaCore::COMPRESSION_PCM;
        s.m_nSoundSampleRate = 3;
        s.m_nSoundChannels = 1;
        s.m_nSoundOption = 2;
        const MediaHandle h = NewMedia(VIDEO_AND_SOUND);
        h->SetCompression(CMediaCore::COMPRESSION_ADPCM);
        auto pDlg = std::make_unique<CInsertVideoDlg>(nullptr, c.nMode, c.bEmbedded);
        pDlg->AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(pDlg->Prepare());
        ASSERT_NE(pDlg->GetAudioPage(), nullptr);
        pDlg->show();
        EXPECT_EQ(Shown(*pDlg, Page::IDC_TRACK_GROUP), c.bTrack);
        EXPECT_EQ(Control<QGroupBox>(*pDlg, Page::IDC_OWN_GROUP)->title(), QLatin1String(c.pszCaption));
        EXPECT_EQ(
            IsItemEnabled(Control<QComboBox>(*pDlg, Page::IDC_COMPRESSION), CMediaCore::COMPRESSION_ADPCM),
            c.bTrack);
        EXPECT_FALSE(IsItemEnabled(Control<QComboBox>(*pDlg, Page::IDC_TRACK_COMPRESSION),
                                   CMediaCore::COMPRESSION_ADPCM));
        EXPECT_EQ(Control<QComboBox>(*pDlg, Page::IDC_TRACK_RATE)->currentIndex(), 3);
        Choose(*pDlg, Page::IDC_TRACK_RATE, 1);
        Choose(*pDlg, Page::IDC_TRACK_CHANNELS, 2);
        Choose(*pDlg, Page::IDC_TRACK_SIZE, 0);
        pDlg->SaveToCharacters();
        EXPECT_EQ(pDlg->GetWorkingCharacter(0)->m_nCompression,
                  c.bTrack ? CMediaCore::COMPRESSION_ADPCM : CMediaCore::COMPRESSION_MP3);
        EXPECT_EQ(s.m_nSoundSampleRate, c.bTrack ? 1 : 3);
        EXPECT_EQ(s.m_nSoundChannels, c.bTrack ? 2 : 1);
        EXPECT_EQ(s.m_nSoundOption, c.bTrack ? 1 : 2);
    }
}

// A save that changes no soundtrack setting leaves the movie as it was: the bit rate the list shows for
// an automatic MP3 format stays automatic, and without an MP3 encoder the "None" shown is not stored.
TEST_F(SAudioPageTest, AnUntouchedSoundtrackLeavesTheMovie)
{
    for (EEncoders e : {MP3_ALL, NO_MP3})
    {
        SCOPED_TRACE(int(e));
        InstallEncoders(e);
        const CMovieSettings before = movie.pDoc->GetSettings();
        ASSERT_EQ(before.m_nSoundMp3Format, -1);
        ASSERT_EQ(before.m_nSoundCompression, CMediaCore::COMPRESSION_MP3);
        const int nSteps = movie.UndoCount();
        const MediaHandle h = NewMedia(VIDEO_AND_SOUND);
        auto pDlg = Open(h, CInsertVideoDlg::MODE_IMPORT);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_TRACK_BITRATE), e == MP3_ALL);
        Choose(*pDlg, Page::IDC_COMPRESSION, CMediaCore::COMPRESSION_ADPCM);
        pDlg->SaveToCharacters();
        const CMovieSettings& after = movie.pDoc->GetSettings();
        EXPECT_EQ(after.m_nSoundMp3Format, -1);
        EXPECT_EQ(after.m_nSoundCompression, before.m_nSoundCompression);
        EXPECT_EQ(after.m_nSoundSampleRate, before.m_nSoundSampleRate);
        EXPECT_EQ(after.m_nSoundOption, before.m_nSoundOption);
        EXPECT_EQ(movie.UndoCount(), nSteps);
    }
}

// A movie whose soundtrack is already ADPCM shows its ADPCM bits (the entry itself cannot be chosen),
// and an MP3 soundtrack lists the bit rates of its rate and channels.
TEST_F(SAudioPageTest, TheSoundtrackGroupShowsTheFieldOfItsCompression)
{
    CMovieSettings& s = movie.pDoc->EditSettings();
    s.m_nSoundCompression = CMediaCore::COMPRESSION_ADPCM;
    s.m_nSoundAdpcmBits = 3;
    const MediaHandle h = NewMedia(SOUND_ONLY);
    auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
    EXPECT_TRUE(Shown(*pDlg, Page::IDC_TRACK_ADPCM_BITS));
    EXPECT_FALSE(Shown(*pDlg, Page::IDC_TRACK_SIZE));
    EXPECT_FALSE(Shown(*pDlg, Page::IDC_TRACK_BITRATE));
    EXPECT_EQ(Control<QComboBox>(*pDlg, Page::IDC_TRACK_ADPCM_BITS)->currentText(), QStringLiteral("3 bits"));
    Choose(*pDlg, Page::IDC_TRACK_COMPRESSION, CMediaCore::COMPRESSION_MP3);
    Choose(*pDlg, Page::IDC_TRACK_RATE, 3);
    Choose(*pDlg, Page::IDC_TRACK_CHANNELS, 2);
    auto* pList = Control<QComboBox>(*pDlg, Page::IDC_TRACK_BITRATE);
    EXPECT_TRUE(Shown(*pDlg, Page::IDC_TRACK_BITRATE));
    ASSERT_EQ(pList->count(), 1);
    Choose(*pDlg, Page::IDC_TRACK_BITRATE, 0);
    pDlg->SaveToCharacters();
    EXPECT_EQ(s.m_nSoundCompression, CMediaCore::COMPRESSION_MP3);
    EXPECT_EQ(s.m_nSoundMp3Format, 1) << "22 kHz stereo";
}

// Without an MP3 encoder MP3 is never kept and the no-codec warning shows; with encoders that lack
// 44.1 kHz the rate moves down (the own rate to 22.050 kHz, the soundtrack's to "Highest") and the
// rate warning shows while MP3 is chosen.
TEST_F(SAudioPageTest, TheCodecWarningsFollowTheEncoders)
{
    struct SCase
    {
        EEncoders eEncoders;
        int nCompression, nRate, nTrackRate;
        bool bNoMp3, bNo44k;
    };
    const SCase aCases[] = {
        {NO_MP3, CMediaCore::COMPRESSION_PCM, 3, 4, true, false},
        {MP3_WITHOUT_44K, CMediaCore::COMPRESSION_MP3, 2, 5, false, true},
        {MP3_ALL, CMediaCore::COMPRESSION_MP3, 3, 4, false, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(int(c.eEncoders));
        InstallEncoders(c.eEncoders);
        CMovieSettings& s = movie.pDoc->EditSettings();
        s.m_nSoundCompression = CMediaCore::COMPRESSION_MP3;
        s.m_nSoundSampleRate = 4;
        const MediaHandle h = NewMedia(SOUND_ONLY);
        h->SetCompression(CMediaCore::COMPRESSION_MP3);
        h->SetSampleIndex(3);
        auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
        EXPECT_EQ(Control<QComboBox>(*pDlg, Page::IDC_COMPRESSION)->currentIndex(), c.nCompression);
        EXPECT_EQ(Control<QComboBox>(*pDlg, Page::IDC_RATE)->currentIndex(), c.nRate);
        EXPECT_EQ(Control<QComboBox>(*pDlg, Page::IDC_TRACK_RATE)->currentIndex(), c.nTrackRate);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_WARNING_ICON), c.bNoMp3 || c.bNo44k);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_CODEC_LINK), c.bNoMp3 || c.bNo44k);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_NO_MP3), c.bNoMp3);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_NO_MP3_END), c.bNoMp3);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_NO_44K), c.bNo44k);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_NO_44K_END), c.bNo44k);
        EXPECT_EQ(
            IsItemEnabled(Control<QComboBox>(*pDlg, Page::IDC_COMPRESSION), CMediaCore::COMPRESSION_MP3),
            !c.bNoMp3);
        EXPECT_EQ(IsItemEnabled(Control<QComboBox>(*pDlg, Page::IDC_RATE), 3), !c.bNo44k);
        if (c.bNo44k)
        {
            // The warning goes with MP3.
            Choose(*pDlg, Page::IDC_COMPRESSION, CMediaCore::COMPRESSION_PCM);
            Choose(*pDlg, Page::IDC_TRACK_COMPRESSION, CMediaCore::COMPRESSION_PCM);
            EXPECT_FALSE(Shown(*pDlg, Page::IDC_NO_44K));
        }
    }
}

// Without a 44.1 kHz encoder format the rate warning shows while either compression is MP3, the
// soundtrack's too when its group is not shown (an import to an external FLV file).
TEST_F(SAudioPageTest, TheRateWarningCountsEitherCompression)
{
    InstallEncoders(MP3_WITHOUT_44K);
    using C = CMediaCore;
    struct
    {
        bool bEmbedded;
        int nOwn, nTrack;
        bool bWarning;
    } const aCases[] = {
        {true, C::COMPRESSION_MP3, C::COMPRESSION_PCM, true},
        {true, C::COMPRESSION_PCM, C::COMPRESSION_MP3, true},
        {false, C::COMPRESSION_PCM, C::COMPRESSION_MP3, true},
        {false, C::COMPRESSION_MP3, C::COMPRESSION_PCM, true},
        {true, C::COMPRESSION_PCM, C::COMPRESSION_PCM, false},
        {false, C::COMPRESSION_PCM, C::COMPRESSION_PCM, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.bEmbedded) + std::to_string(c.nOwn) + std::to_string(c.nTrack));
        movie.pDoc->EditSettings().m_nSoundCompression = c.nTrack;
        const MediaHandle h = NewMedia(VIDEO_AND_SOUND);
        h->SetCompression(c.nOwn);
        auto pDlg = std::make_unique<CInsertVideoDlg>(nullptr, CInsertVideoDlg::MODE_IMPORT, false);
        pDlg->AddMediaCharacter(h, Copy(h));
        ASSERT_TRUE(pDlg->Prepare());
        qobject_cast<QAbstractButton*>(FindControl(pDlg.get(), c.bEmbedded ? CInsertVideoDlg::IDC_EMBEDDED
                                                                           : CInsertVideoDlg::IDC_EXTERNAL))
            ->click();
        ASSERT_NE(pDlg->GetAudioPage(), nullptr);
        pDlg->show();
        EXPECT_EQ(Shown(*pDlg, Page::IDC_TRACK_GROUP), c.bEmbedded);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_NO_44K), c.bWarning);
        EXPECT_EQ(Shown(*pDlg, Page::IDC_WARNING_ICON), c.bWarning);
    }
}

// The soundtrack's bit rates are those of the rate and channels the movie's soundtrack takes with this
// sound: a fixed choice, else ("Lowest", "Highest") the highest among the movie's mixed sounds and this
// one.
TEST_F(SAudioPageTest, TheSoundtrackBitRatesFollowTheMoviesSounds)
{
    struct
    {
        bool bMovieSound;
        int nRateMode, nChannelsMode;
        int nFormat; // the one format listed (MP3_ALL has one a rate and channel count)
    } const aCases[] = {
        {false, 0, 0, 2}, // Lowest without the movie's sound: this sound's own 11.025 kHz mono
        {false, 4, 2, 4}, // fixed 44.1 kHz stereo
        {true, 0, 0, 4},  // Lowest: the movie's 44.1 kHz stereo
        {true, 5, 3, 4},  // Highest
        {true, 2, 1, 2},  // fixed 11.025 kHz mono
        {true, 3, 0, 1},  // fixed 22.050 kHz, the sounds' channels: stereo
    };
    for (const auto& c : aCases)
    {
        // The movie's sound: 44.1 kHz stereo in the scene (no timeline is open, so the whole movie counts).
        if (c.bMovieSound && movie.pScene->GetChildren().IsEmpty())
        {
            auto* pAudio = new CAudioObj;
            movie.pScene->AddChildTail(pAudio);
            auto* pCore = new CMediaCore;
            auto* pSource = new CMediaObj;
            const std::vector<int16_t> aSamples(44100 * 2, 0);
            pSource->SetPcmData(aSamples.data(), 44100, 44100, 2);
            pCore->SetMediaObj(pSource);
            pAudio->AttachMediaCore(pCore);
        }
        SCOPED_TRACE(std::to_string(c.bMovieSound) + std::to_string(c.nRateMode) +
                     std::to_string(c.nChannelsMode));
        CMovieSettings& s = movie.pDoc->EditSettings();
        s.m_nSoundCompression = CMediaCore::COMPRESSION_MP3;
        s.m_nSoundSampleRate = c.nRateMode;
        s.m_nSoundChannels = c.nChannelsMode;
        const MediaHandle h = NewMedia(SOUND_ONLY);
        h->SetCompression(CMediaCore::COMPRESSION_PCM);
        h->SetSampleIndex(1);
        h->SetMono(true);
        auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
        auto* pList = Control<QComboBox>(*pDlg, Page::IDC_TRACK_BITRATE);
        ASSERT_EQ(pList->count(), 1);
        EXPECT_EQ(pList->itemText(0), mp3formats::GetMp3FormatText(*mp3formats::GetMp3Format(c.nFormat)));
    }
}

// The source's description counts its frames at the movie's frame rate.
TEST_F(SAudioPageTest, TheImportedTextCountsTheMoviesFrames)
{
    movie.pDoc->SetFrameRate(12);
    const MediaHandle h = NewMedia(SOUND_ONLY);
    auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
    EXPECT_EQ(Control<QLineEdit>(*pDlg, Page::IDC_IMPORTED)->text().toStdString(),
              "PCM 16 bit mono  11.0 kHz 1.00 s 12.0 frames");
}

// Play hands the source's sound to the audio output, pause holds it, stop ends it, and the sound's end
// stops the playback by itself.
TEST_F(SAudioPageTest, PlayAndStopPlayTheSound)
{
    const MediaHandle h = NewMedia(SOUND_ONLY);
    auto pDlg = Open(h, CInsertVideoDlg::MODE_DETAILS);
    Page* pPage = pDlg->GetAudioPage();
    auto pFrames = std::make_shared<std::atomic<int64_t>>(0);
    pPage->SetAudioOutFactory([pFrames] { return std::make_unique<CCountingOut>(pFrames); });
    EXPECT_EQ(*pFrames, 0) << "silent until played";
    pPage->OnPlay();
    EXPECT_TRUE(pPage->IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return *pFrames > 0; }, 5000));
    pPage->OnPlay(); // pause
    EXPECT_FALSE(pPage->IsPlaying());
    pPage->OnStop();
    EXPECT_FALSE(pPage->IsPlaying());
    pPage->OnPlay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pPage->IsPlaying(); }, 10000))
        << "the end of the sound stops it";
}
