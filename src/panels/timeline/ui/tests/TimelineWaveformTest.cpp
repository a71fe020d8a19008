// Sound rows of the timeline: the cells the sound plays through and, with Show Waveforms, its waveform
// in the waveform colours of the preferences.
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/timeline/WaveformColours.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/timeline/ui/TimelineCtrl.h"

namespace
{
constexpr int kRow = 24;     // pixels per row
constexpr int kFrame = 16;   // pixels per frame
constexpr int kRate = 11025; // samples per second of the test sounds
constexpr int kSoundRow = 1; // the sound is the scene's only child
constexpr QRgb kRed = 0xFFFF0000u;

// One second of mono sound: a full-scale square wave, or silence.
std::vector<int16_t> Sound(bool bLoud)
{
    std::vector<int16_t> a(size_t(kRate), 0);
    if (bLoud)
    {
        for (size_t i = 0; i < a.size(); ++i)
        {
            a[i] = (i / 50) % 2 ? 30000 : -30000;
        }
    }
    return a;
}

// A movie of one scene holding a sound stream; the timeline shows it in a 880 x 120 window.
class TimelineWaveformTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        Profile::Remove(QStringLiteral("Timeline"));
        ForgetWaveformColours();
        CTimelineCtrl::SetBaseMetrics(kRow, kFrame);
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        ASSERT_NE(m_pScene, nullptr);
        m_pDocObj->SelectOnlyChild(m_pScene);
        m_pScene->SetCurrentFrame(0, false);
        m_ctrl = std::make_unique<CTimelineCtrl>();
        m_ctrl->SetDocument(&m_doc);
        m_ctrl->resize(880, 120);
        m_ctrl->show();
    }
    void TearDown() override
    {
        m_ctrl.reset();
        Profile::Remove(QStringLiteral("Timeline"));
        ForgetWaveformColours();
    }

    CMediaObj* AddSound(bool bLoud)
    {
        auto* pAudio = new CAudioObj;
        m_pScene->AddChildTail(pAudio);
        auto* pCore = new CMediaCore;
        auto* pSource = new CMediaObj;
        const std::vector<int16_t> a = Sound(bLoud);
        pSource->SetPcmData(a.data(), int(a.size()), kRate, 1);
        pCore->SetMediaObj(pSource);
        pAudio->AttachMediaCore(pCore);
        m_pScene->DeselectAll(false);
        m_ctrl->OnContainerChanged();
        return pSource;
    }
    QImage Picture() { return m_ctrl->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The sound row's first frame cell, inside its frame.
    QImage FirstCell(const QImage& image)
    {
        return image.copy(m_ctrl->GetCellRect(kSoundRow, 0).adjusted(1, 1, -1, -1));
    }
    static int Count(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                n += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
    // The rows of an image that hold a pixel of the colour.
    static std::vector<int> RowsWith(const QImage& image, QRgb colour)
    {
        std::vector<int> a;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                if (image.pixel(x, y) == colour)
                {
                    a.push_back(y);
                    break;
                }
            }
        }
        return a;
    }

    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    std::unique_ptr<CTimelineCtrl> m_ctrl;
};
} // namespace

TEST_F(TimelineWaveformTest, ShowWaveformsDrawsTheSoundInItsCells)
{
    SetWaveformColours({0xFFu /* red */, 0xFF00u, GetDefaultWaveformColours().nBackground});
    AddSound(true);
    const QImage off = Picture();
    EXPECT_EQ(0, Count(off, kRed)) << "no waveform while the switch is off";
    // The cells the sound plays through take the waveform background, the others stay window.
    const QRgb background = QColor(GetDefaultWaveformColours().nBackground & 0xFF,
                                   (GetDefaultWaveformColours().nBackground >> 8) & 0xFF,
                                   GetDefaultWaveformColours().nBackground >> 16)
                                .rgb();
    EXPECT_GT(Count(FirstCell(off), background), 0);

    m_ctrl->SetShowWaveforms(true);
    const QImage on = Picture();
    EXPECT_NE(off, on);
    const QImage cell = FirstCell(on);
    EXPECT_GT(Count(cell, kRed), cell.height()) << "a loud sound fills its cells from top to bottom";
    // Only the cells within the sound: 1 s at the movie's rate, none past it.
    const int nFrames = int(std::ceil(m_pDocObj->GetFrameRate()));
    EXPECT_GT(Count(on.copy(m_ctrl->GetCellRect(kSoundRow, nFrames - 1)), kRed), 0);
    const QRect rcPast = m_ctrl->GetCellRect(kSoundRow, nFrames + 1);
    ASSERT_FALSE(rcPast.isEmpty());
    EXPECT_EQ(0, Count(on.copy(rcPast), kRed));

    m_ctrl->SetShowWaveforms(false);
    EXPECT_EQ(off, Picture()) << "switching off brings the plain cells back";
}

TEST_F(TimelineWaveformTest, TheWaveFollowsTheSoundAndTheColourOptions)
{
    SetWaveformColours({0xFFu /* red */, 0xFF00u /* green */, 0xFFFFFFu});
    m_ctrl->SetShowWaveforms(true);
    CMediaObj* pSilent = AddSound(false);
    const QImage silent = Picture();
    EXPECT_EQ(1u, RowsWith(FirstCell(silent), kRed).size()) << "a silent sound is a flat line at the centre";

    // New sound in the same source makes its summary stale; the next paint draws the new one.
    const std::vector<int16_t> aLoud = Sound(true);
    pSilent->SetPcmData(aLoud.data(), int(aLoud.size()), kRate, 1);
    m_ctrl->viewport()->update();
    const QImage loud = Picture();
    EXPECT_NE(silent, loud);
    EXPECT_GT(RowsWith(FirstCell(loud), kRed).size(), size_t(kRow / 2));

    // Another foreground colour reaches the drawing; the current cell of the selected row takes the
    // selected-frame colour.
    SetWaveformColours({0xFF0000u /* blue */, 0xFF00u, 0xFFFFFFu});
    m_ctrl->viewport()->update();
    const QImage blue = Picture();
    EXPECT_NE(loud, blue);
    EXPECT_EQ(0, Count(blue, kRed));
    EXPECT_GT(Count(blue, 0xFF0000FFu), 0);
    m_pScene->SelectOnlyChild(m_pScene->GetChildren().GetHead());
    m_ctrl->viewport()->update();
    const QImage selected = Picture();
    EXPECT_GT(Count(FirstCell(selected), 0xFF00FF00u), 0);
    EXPECT_EQ(0, Count(FirstCell(selected), 0xFF0000FFu));
}

TEST_F(TimelineWaveformTest, TheSummaryIsBuiltOnceNotAtEveryPaint)
{
    m_ctrl->SetShowWaveforms(true);
    CMediaObj* pSource = AddSound(true);
    EXPECT_TRUE(pSource->m_bWaveformStale);
    Picture();
    ASSERT_FALSE(pSource->m_bWaveformStale);
    const auto pSummary = pSource->m_pWaveMin;
    ASSERT_TRUE(pSummary);
    m_ctrl->ScrollFramesBy(4);
    Picture();
    EXPECT_EQ(pSummary, pSource->m_pWaveMin) << "later paints draw from the kept summary";
}

// An effect bar on a sound row carries the wave of the frames it spans, at the effect's volume.
TEST_F(TimelineWaveformTest, EffectBarsOfASoundCarryItsWave)
{
    SetWaveformColours({0xFFu /* red */, 0xFF00u, 0xFFFFFFu});
    AddSound(true);
    auto* pStream = DynamicDowncast<CMediaStreamObj>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pStream, nullptr);
    CEffectObj* e = CreateEffectForCommand(35045, &pStream->GetEffectList()); // Move
    e->SetStartFrame(2);
    e->SetFrameCount(6);
    pStream->AddEffect(e);
    m_ctrl->OnContainerChanged();
    const QRect rcBar = m_ctrl->GetCellsRect(kSoundRow, 2, 6).adjusted(1, 1, -1, -1);
    EXPECT_EQ(0, Count(Picture().copy(rcBar), kRed));
    m_ctrl->SetShowWaveforms(true);
    const int nFull = Count(Picture().copy(rcBar), kRed);
    EXPECT_GT(nFull, 6 * kFrame);
    // At no volume the wave is a flat line along each lane's centre.
    for (int i = 0; i < 4; ++i)
    {
        e->SetAudioLevel(i, 0);
    }
    m_ctrl->viewport()->update();
    const QImage quiet = Picture().copy(rcBar);
    EXPECT_LT(Count(quiet, kRed), nFull);
    EXPECT_EQ(1u, RowsWith(quiet, kRed).size());
}

// A movie clip instance of a library sound shows that sound's wave in its own row.
TEST_F(TimelineWaveformTest, AClipOfALibrarySoundShowsTheLibrarySound)
{
    SetWaveformColours({0xFFu /* red */, 0xFF00u, 0xFFFFFFu});
    m_ctrl->SetShowWaveforms(true);
    m_pDocObj->EnsureContentList();
    auto* pItem = new CAudioObj;
    pItem->SetName(QStringLiteral("Beep"));
    m_pDocObj->GetContentList()->AddChildTail(pItem);
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> a = Sound(true);
    pSource->SetPcmData(a.data(), int(a.size()), kRate, 1);
    pCore->SetMediaObj(pSource);
    pItem->AttachMediaCore(pCore);

    auto* pClip = new CSpriteObj;
    m_pScene->AddChildTail(pClip);
    m_pScene->DeselectAll(false);
    m_ctrl->OnContainerChanged();
    EXPECT_EQ(0, Count(FirstCell(Picture()), kRed)) << "a clip of no sound has no wave";

    pClip->SetLibraryItemName(QStringLiteral("Beep"));
    ASSERT_EQ(pClip->GetLibraryItem(), pItem);
    m_ctrl->OnContainerChanged();
    EXPECT_GT(Count(FirstCell(Picture()), kRed), kRow / 2);
}

// The volume runs from an effect's start level to its end level along its audio easing: the wave
// drawn across its bar and the level of each frame follow the eased curve, not a straight line.
TEST_F(TimelineWaveformTest, TheVolumeFollowsTheEffectsAudioEasing)
{
    SetWaveformColours({0xFFu /* red */, 0xFF00u, 0xFFFFFFu});
    AddSound(true);
    auto* pStream = DynamicDowncast<CMediaStreamObj>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pStream, nullptr);
    CEffectObj* e = CreateEffectForCommand(35045, &pStream->GetEffectList()); // Move
    e->SetStartFrame(0);
    e->SetFrameCount(8);
    pStream->AddEffect(e);
    for (int i = 0; i < 4; ++i)
    {
        e->SetAudioLevel(i, i < 2 ? 0.0 : 1.0); // silent at the start, full at the end
    }
    m_ctrl->SetShowWaveforms(true);
    m_ctrl->OnContainerChanged();
    const QRect rcFirstHalf = m_ctrl->GetCellsRect(kSoundRow, 0, 4).adjusted(1, 1, -1, -1);
    const int nLinear = Count(Picture().copy(rcFirstHalf), kRed);

    constexpr int kAudio = SEffectEasing::CHANNEL_AUDIO;
    e->Easing().m_aAmount[kAudio] = 8; // a slow start
    e->Easing().m_abEaseIn[kAudio] = true;
    m_ctrl->viewport()->update();
    const int nEased = Count(Picture().copy(rcFirstHalf), kRed);
    EXPECT_LT(nEased, nLinear) << "easing in keeps the first half quieter";

    struct SCase
    {
        const char* pszName;
        double dAmount;
        double dExpected; // the level at the beginning of the middle frame
    };
    const SCase aCases[] = {{"straight", 0, 0.5}, {"eased", 8, std::pow(0.5, 16)}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        e->Easing().m_aAmount[kAudio] = c.dAmount;
        double adStart[2] = {-1, -1}, adEnd[2] = {-1, -1};
        CMediaStreamObj::GetVolumeOfEffectsAt(pStream->GetEffectList(), 4, adStart, adEnd);
        const double dLeft = adStart[0], dRight = adStart[1];
        EXPECT_NEAR(c.dExpected, dLeft, 1e-9);
        EXPECT_NEAR(c.dExpected, dRight, 1e-9);
        // The effect's bar ends where its last frame ends: at the end level, eased or not.
        CMediaStreamObj::GetVolumeOfEffectsAt(pStream->GetEffectList(), 7, adStart, adEnd);
        EXPECT_DOUBLE_EQ(1.0, adEnd[0]);
    }
}

// A sound's Play effect has a lilac bar of its own, its green taken to seven eighths as the sound plays
// through it; a Move after the sound's end keeps the window's colour.
TEST_F(TimelineWaveformTest, APlayBarIsLilac)
{
    AddSound(false);
    auto* pStream = DynamicDowncast<CMediaStreamObj>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pStream, nullptr);
    auto* pPlay = new CEffectSoundPlay(&pStream->GetEffectList());
    pPlay->SetStartFrame(0);
    pStream->AddEffect(pPlay);
    pPlay->RefreshTiming();
    CEffectObj* pMove = CreateEffectForCommand(35045, &pStream->GetEffectList());
    pMove->SetStartFrame(pPlay->GetFrameCount());
    pMove->SetFrameCount(2);
    pStream->AddEffect(pMove);
    m_ctrl->OnContainerChanged();
    const QImage image = Picture();
    const QRect rcPlay = m_ctrl->GetCellsRect(kSoundRow, 0, pPlay->GetFrameCount());
    EXPECT_EQ(QColor(image.pixel(rcPlay.right() - 4, rcPlay.bottom() - 2)), QColor(153, 153 * 7 / 8, 255));
    const QRect rcMove = m_ctrl->GetCellsRect(kSoundRow, pMove->GetStartFrame(), 2);
    const QColor window = m_ctrl->palette().color(QPalette::Base);
    EXPECT_EQ(QColor(image.pixel(rcMove.right() - 4, rcMove.bottom() - 2)), window);
}
