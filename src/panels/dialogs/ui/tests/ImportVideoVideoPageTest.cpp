// The Video page of the Import Video dialog: its limits and locks, which controls each format shows, the
// sizes it states, what it saves into the characters, and what each setting does to the written video.
#include "panels/dialogs/ui/ImportVideoVideoPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MediaCharacters.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/StringIds.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "player/preview/MediaPreview.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/controls/UpDownCtrl.h"
#include "ui/framework/dialogs/ControlId.h"

using dialogtest::Copy;

namespace
{
constexpr int kWidth = 64, kHeight = 48, kFrames = 24;
constexpr double kRate = 12.0;

// A character over a source of 24 H.263 pictures of 64 x 48 at 12 a second: a gradient that moves.
// strFileCodec names the codec of the file they were re-encoded from, if any.
MediaHandle NewVideo(const QString& strFileCodec = {})
{
    FlvFrameEncoder encoder;
    EXPECT_TRUE(encoder.Open(2, kWidth, kHeight, kFrames, -kFrames, 1 / kRate, 90, 0, 0, 0));
    auto* pSource = new CMediaObj;
    std::vector<uint8_t> aPixels(size_t(kWidth) * kHeight * 4);
    for (int f = 0; f < kFrames; ++f)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* p = &aPixels[size_t(y * kWidth + x) * 4];
                p[0] = uint8_t(x * 4 + f * 8);
                p[1] = uint8_t(y * 5);
                p[2] = uint8_t((x ^ y) * 3 + f);
            }
        }
        EXPECT_TRUE(encoder.EncodePicture(aPixels.data(), f == 0));
        auto* pTag = new CFLVTag(encoder.GetOutput().GetSize(), encoder.GetOutput().GetData());
        pTag->m_nFlags = uint8_t((f == 0 ? 0x10 : 0x20) | 2);
        pTag->m_dTime = f / kRate;
        pSource->m_aVideoTags.push_back(pTag);
    }
    pSource->m_dVideoDuration = kFrames / kRate;
    pSource->m_dFrameRate = kRate;
    pSource->m_aVideoTypes.push_back(NewFlvVideoMediaType(kWidth, kHeight, 2));
    pSource->SetFilePath(QStringLiteral("/tmp/clip.avi"));
    pSource->m_strSourceVideoCodec = strFileCodec;
    return dialogtest::CharacterOf(pSource, 2);
}

// The dialog in a mode over one video, embedded or not, in a format.
struct SPageDialog
{
    SPageDialog(int nMode, bool bEmbedded, int nFormat = CInsertVideoDlg::FORMAT_H263,
                const QString& strFileCodec = {})
        : dlg(nullptr, nMode, false)
        , h(NewVideo(strFileCodec))
    {
        dlg.AddMediaCharacter(h, Copy(h));
        EXPECT_TRUE(dlg.Prepare());
        if (auto* pFormat = Find<QComboBox>(CInsertVideoDlg::IDC_FORMAT);
            pFormat && nFormat != dlg.GetVideoFormat())
        {
            pFormat->setCurrentIndex(nFormat);
            Q_EMIT pFormat->activated(nFormat);
        }
        if (nMode == CInsertVideoDlg::MODE_IMPORT)
        {
            Find<QRadioButton>(bEmbedded ? CInsertVideoDlg::IDC_EMBEDDED : CInsertVideoDlg::IDC_EXTERNAL)
                ->click();
        }
        pPage = dlg.GetVideoPage();
        EXPECT_NE(pPage, nullptr);
    }
    template <class T>
    T* Find(int nId)
    {
        return qobject_cast<T*>(FindControl(&dlg, nId));
    }
    QLineEdit* Edit(int nId) { return Find<QLineEdit>(nId); }
    // Types into an edit and leaves it.
    void Type(int nId, const QString& str)
    {
        Edit(nId)->setText(str);
        Q_EMIT Edit(nId)->editingFinished();
    }
    QString Text(int nId) { return Edit(nId)->text(); }
    bool Shown(int nId) { return !FindControl(&dlg, nId)->isHidden(); }

    CProfileScope profile;
    bztest::CRecordingMessageService messages;
    CInsertVideoDlg dlg;
    MediaHandle h;
    CImportVideoVideoPage* pPage = nullptr;
};
} // namespace

// Every field is limited when the page is read; a locked frame height is the width, a locked stage
// height follows the source's aspect in the width's unit.
TEST(ImportVideoVideoPage, FieldsAreLimitedAndLocked)
{
    using P = CImportVideoVideoPage;
    struct SCase
    {
        const char* pName;
        int nId;
        const char* pszTyped;
        int nShownId;
        const char* pszShown;
    };
    const SCase cases[] = {
        {"quality below", P::IDC_QUALITY, "-5", P::IDC_QUALITY, "1"},
        {"quality above", P::IDC_QUALITY, "150", P::IDC_QUALITY, "100"},
        {"interval below", P::IDC_KEYFRAME_INTERVAL, "-5", P::IDC_KEYFRAME_INTERVAL, "0"},
        {"interval above", P::IDC_KEYFRAME_INTERVAL, "5000", P::IDC_KEYFRAME_INTERVAL, "1000"},
        {"stage width below", P::IDC_STAGE_WIDTH, "0", P::IDC_STAGE_WIDTH, "1"},
        {"stage width above", P::IDC_STAGE_WIDTH, "20000", P::IDC_STAGE_WIDTH, "10000"},
        {"stage lock in percent", P::IDC_STAGE_WIDTH, "50", P::IDC_STAGE_HEIGHT, "50"},
        {"frame width above", P::IDC_FRAME_WIDTH, "150", P::IDC_FRAME_WIDTH, "100"},
        {"frame lock", P::IDC_FRAME_WIDTH, "40", P::IDC_FRAME_HEIGHT, "40"},
        {"not a number", P::IDC_FRAME_WIDTH, "wide", P::IDC_FRAME_WIDTH, "1"},
        {"bit rate below", P::IDC_BIT_RATE, "0", P::IDC_BIT_RATE, "1"},
        {"bit rate above", P::IDC_BIT_RATE, "99999999", P::IDC_BIT_RATE, "10000000"},
        {"block above", P::IDC_BLOCK_WIDTH, "20", P::IDC_BLOCK_WIDTH, "15"},
        {"block below", P::IDC_BLOCK_HEIGHT, "0", P::IDC_BLOCK_HEIGHT, "1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true);
        d.Type(c.nId, QLatin1String(c.pszTyped));
        EXPECT_EQ(d.Text(c.nShownId).toStdString(), c.pszShown);
    }
    // A locked frame height typed is replaced by the width; a locked stage width of 320 pixels on the
    // 64 x 48 source gives 240 pixels.
    SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true);
    d.Type(P::IDC_FRAME_HEIGHT, QStringLiteral("30"));
    EXPECT_EQ(d.Text(P::IDC_FRAME_HEIGHT), QStringLiteral("100"));
    auto* pUnit = d.Find<QComboBox>(P::IDC_WIDTH_UNIT);
    pUnit->setCurrentIndex(P::UNIT_PIXEL);
    Q_EMIT pUnit->activated(P::UNIT_PIXEL);
    EXPECT_EQ(d.Text(P::IDC_STAGE_WIDTH), QStringLiteral("64")) << "pixels start at the source's width";
    d.Type(P::IDC_STAGE_WIDTH, QStringLiteral("320"));
    EXPECT_EQ(d.Text(P::IDC_STAGE_HEIGHT), QStringLiteral("240"));
    EXPECT_EQ(d.Find<QComboBox>(P::IDC_HEIGHT_UNIT)->currentIndex(), P::UNIT_PIXEL);
    EXPECT_EQ(d.pPage->GetOutputWidth(), 320);
    EXPECT_EQ(d.pPage->GetOutputHeight(), 240);
    // The spin steps the interval by one second and stops at 1000 and at 0.
    auto* pSpin = d.Find<CUpDownCtrl>(P::IDC_KEYFRAME_SPIN);
    d.Type(P::IDC_KEYFRAME_INTERVAL, QStringLiteral("999.5"));
    pSpin->GetUpButton()->click();
    pSpin->GetUpButton()->click();
    EXPECT_EQ(d.Text(P::IDC_KEYFRAME_INTERVAL), QStringLiteral("1000"));
    EXPECT_EQ(pSpin->GetPos(), 1000);
    d.Type(P::IDC_KEYFRAME_INTERVAL, QStringLiteral("1.5"));
    pSpin->GetDownButton()->click();
    EXPECT_EQ(d.Text(P::IDC_KEYFRAME_INTERVAL), QStringLiteral("0.5"));
    pSpin->GetDownButton()->click();
    EXPECT_EQ(d.Text(P::IDC_KEYFRAME_INTERVAL), QStringLiteral("0"));
    EXPECT_EQ(pSpin->GetPos(), 0);
}

// What each format shows: Screen Video the block size alone among the rate controls; DU Dariv and Flash 8
// Video the quality mode with the quality (manual) or the bit rate (custom); deep motion only for DU Dariv;
// the size on stage only for embedded video. Flash 8 Video embedded on import is one pass; with two
// passes "Adjust manually" is off and turns into "Custom bitrate".
TEST(ImportVideoVideoPage, ControlsFollowTheFormat)
{
    using P = CImportVideoVideoPage;
    {
        SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true, CInsertVideoDlg::FORMAT_SCREEN);
        EXPECT_TRUE(d.Shown(P::IDC_BLOCK_WIDTH));
        EXPECT_FALSE(d.Shown(P::IDC_QUALITY_MODE));
        EXPECT_FALSE(d.Shown(P::IDC_QUALITY));
        EXPECT_FALSE(d.Shown(P::IDC_BIT_RATE));
        EXPECT_FALSE(FindControl(&d.dlg, P::IDC_DEEP_MOTION)->isEnabled());
        EXPECT_TRUE(d.Shown(P::IDC_STAGE_WIDTH));
    }
    {
        SPageDialog d(CInsertVideoDlg::MODE_IMPORT, false);
        EXPECT_FALSE(d.Shown(P::IDC_BLOCK_WIDTH));
        EXPECT_TRUE(d.Shown(P::IDC_QUALITY_MODE));
        auto* pMode = d.Find<QComboBox>(P::IDC_QUALITY_MODE);
        pMode->setCurrentIndex(P::QUALITY_MANUAL);
        Q_EMIT pMode->activated(P::QUALITY_MANUAL);
        EXPECT_TRUE(d.Shown(P::IDC_QUALITY));
        EXPECT_TRUE(d.Shown(P::IDC_QUALITY_SLIDER));
        EXPECT_FALSE(d.Shown(P::IDC_BIT_RATE));
        EXPECT_TRUE(FindControl(&d.dlg, P::IDC_DEEP_MOTION)->isEnabled());
        EXPECT_FALSE(d.Shown(P::IDC_STAGE_WIDTH)) << "an external FLV has no size on stage";
        EXPECT_FALSE(d.Shown(P::IDC_TWO_PASS));
        pMode->setCurrentIndex(P::QUALITY_CUSTOM_BITRATE);
        Q_EMIT pMode->activated(P::QUALITY_CUSTOM_BITRATE);
        EXPECT_TRUE(d.Shown(P::IDC_BIT_RATE));
        EXPECT_FALSE(d.Shown(P::IDC_QUALITY));
        // The quality slider moves the quality.
        pMode->setCurrentIndex(P::QUALITY_MANUAL);
        Q_EMIT pMode->activated(P::QUALITY_MANUAL);
        d.Find<QSlider>(P::IDC_QUALITY_SLIDER)->setValue(33);
        EXPECT_EQ(d.Text(P::IDC_QUALITY), QStringLiteral("33"));
    }
    {
        // Flash 8 Video needs a codec this system lacks, so the page is driven as the format would set it.
        SPageDialog d(CInsertVideoDlg::MODE_CONVERT, false);
        d.pPage->UpdateControls();
        EXPECT_TRUE(d.Shown(P::IDC_TWO_PASS)) << "two passes are offered when converting";
    }
}

// Any change of a setting makes the stated size unknown until the caller gives one again; the result
// names the size on stage and the format.
TEST(ImportVideoVideoPage, ChangesForgetTheEncodedSize)
{
    using P = CImportVideoVideoPage;
    SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true);
    d.dlg.SetEncodedSize(5 * 1024 + 600, true);
    d.pPage->UpdateControls();
    EXPECT_EQ(d.Text(P::IDC_EXPORTED), QStringLiteral("DU Dariv 64x48 Size: 6 KB"));
    d.Type(P::IDC_STAGE_WIDTH, QStringLiteral("50"));
    EXPECT_FALSE(d.dlg.IsEncodedSizeKnown());
    EXPECT_EQ(d.Text(P::IDC_EXPORTED), QStringLiteral("DU Dariv 32x24 Size: unknown"));
    for (int nId : {int(P::IDC_DEEP_MOTION), int(P::IDC_FRAME_LOCK), int(P::IDC_STAGE_LOCK)})
    {
        SCOPED_TRACE(nId);
        d.dlg.SetEncodedSize(1024, true);
        d.Find<QCheckBox>(nId)->click();
        EXPECT_FALSE(d.dlg.IsEncodedSizeKnown());
    }
}

// The imported text names the codec of the file the pictures came from, not the H.263 they were
// re-encoded to; tags of the file's own are named by their codec.
TEST(ImportVideoVideoPage, ImportedTextNamesTheFilesOwnCodec)
{
    using P = CImportVideoVideoPage;
    struct
    {
        const char* pFileCodec;
        const char* pText;
    } const aCases[] = {
        {"", "DU Dariv 64x48 12 bit 2.00 s 24.0 frames"},
        {"avc1", "avc1 64x48 12 bit 2.00 s 24.0 frames"},
        {"h264", "h264 64x48 12 bit 2.00 s 24.0 frames"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pFileCodec);
        SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true, CInsertVideoDlg::FORMAT_H263,
                      QLatin1String(c.pFileCodec));
        EXPECT_EQ(d.Text(P::IDC_IMPORTED), QLatin1String(c.pText));
        EXPECT_EQ(d.Text(P::IDC_EXPORTED), QStringLiteral("DU Dariv 64x48 Size: unknown")) << "the output";
    }
}

// What the page saves is what the character writes: each setting changes the FLV file or the movie's
// video (the size on stage).
TEST(ImportVideoVideoPage, EachSettingChangesTheWrittenVideo)
{
    using P = CImportVideoVideoPage;
    QTemporaryDir dir;
    // The FLV file the character writes with what the page saved, read back.
    auto write = [&](SPageDialog& d, const char* pszName)
    {
        d.pPage->SaveToCharacters();
        CMediaCore& core = *d.dlg.GetWorkingCharacter(0).Get();
        core.m_nStreams = 2;
        core.m_nVideoCodec = d.dlg.GetVideoFormat() == CInsertVideoDlg::FORMAT_SCREEN ? 3 : 2;
        const QString strPath = dir.filePath(QLatin1String(pszName));
        EXPECT_EQ(unsigned(IDS_CONVERT_SUCCESS), d.h->GetMediaObj()->ExportFLV(strPath, kRate, core));
        auto media = std::make_unique<CMediaObj>();
        EXPECT_EQ(0, media->Open(strPath, true));
        return media;
    };
    auto keys = [](const CMediaObj& m)
    {
        int n = 0;
        for (const CFLVTag* p : m.m_aVideoTags)
        {
            n += (p->m_nFlags >> 4) == 1;
        }
        return n;
    };
    auto bytes = [](const CMediaObj& m)
    {
        size_t n = 0;
        for (const CFLVTag* p : m.m_aVideoTags)
        {
            n += p->m_data.GetSize();
        }
        return n;
    };
    SPageDialog base(CInsertVideoDlg::MODE_IMPORT, true);
    const auto pBase = write(base, "base.flv");
    int w = 0, h = 0;
    pBase->GetFrameSize(0, w, h);
    EXPECT_EQ(QSize(w, h), QSize(64, 48));

    // Frame size: 50 % with the lock gives 32 x 24 pictures.
    SPageDialog half(CInsertVideoDlg::MODE_IMPORT, true);
    half.Type(P::IDC_FRAME_WIDTH, QStringLiteral("50"));
    write(half, "half.flv")->GetFrameSize(0, w, h);
    EXPECT_EQ(QSize(w, h), QSize(32, 24));
    // Quality: lower quality, fewer bytes.
    SPageDialog low(CInsertVideoDlg::MODE_IMPORT, true);
    low.Type(P::IDC_QUALITY, QStringLiteral("5"));
    EXPECT_LT(bytes(*write(low, "low.flv")), bytes(*pBase));
    // Key-frame interval: half a second at 12 frames a second is a key frame every 6.
    SPageDialog often(CInsertVideoDlg::MODE_IMPORT, true);
    often.Type(P::IDC_KEYFRAME_INTERVAL, QStringLiteral("0.5"));
    EXPECT_GT(keys(*write(often, "keys.flv")), keys(*pBase));
    EXPECT_EQ(keys(*pBase), 3) << "a second's interval: the first, the thirteenth and the last";
    // Screen Video block size: 2 units are 32-pixel blocks in the picture header.
    SPageDialog screen(CInsertVideoDlg::MODE_IMPORT, true, CInsertVideoDlg::FORMAT_SCREEN);
    screen.Type(P::IDC_BLOCK_WIDTH, QStringLiteral("2"));
    screen.Type(P::IDC_BLOCK_HEIGHT, QStringLiteral("3"));
    const auto pScreen = write(screen, "screen.flv");
    ASSERT_FALSE(pScreen->m_aVideoTags.empty());
    const uint8_t* p = pScreen->m_aVideoTags[0]->m_data.GetData();
    EXPECT_EQ(p[0] >> 4, 1) << "(32 / 16) - 1";
    EXPECT_EQ(p[2] >> 4, 2) << "(48 / 16) - 1";
    // Size on stage: a video object shows the picture at 200 % of its size.
    SPageDialog stage(CInsertVideoDlg::MODE_IMPORT, true);
    stage.Type(P::IDC_STAGE_WIDTH, QStringLiteral("200"));
    stage.pPage->SaveToCharacters();
    CVideoObj video;
    auto* pCore = new CMediaCore;
    pCore->CopyFrom(stage.dlg.GetWorkingCharacter(0).Get());
    video.AttachMediaCore(pCore);
    EXPECT_EQ(video.GetVideoFrameSize(), CDoublePoint(128, 96));
}

// The preview shows the source's first picture, still, until Play; Stop holds it at the first picture
// again.
TEST(ImportVideoVideoPage, ThePreviewWaitsForPlay)
{
    SPageDialog d(CInsertVideoDlg::MODE_IMPORT, true);
    d.dlg.show();
    CPicture* pPicture = d.pPage->GetPreviewPicture();
    ASSERT_NE(pPicture, nullptr);
    auto running = [&]
    {
        pPicture->repaint();
        QCoreApplication::processEvents();
        return pPicture->GetMediaPreview() && pPicture->GetMediaPreview()->IsRunning();
    };
    ASSERT_NE(pPicture->GetMediaPreview(), nullptr);
    EXPECT_FALSE(running()) << "shown, not played";
    d.pPage->OnPlay();
    EXPECT_TRUE(running());
    d.pPage->OnStop();
    EXPECT_FALSE(running());
    EXPECT_EQ(pPicture->GetMediaPosition(), 0);
    d.dlg.hide();
}
