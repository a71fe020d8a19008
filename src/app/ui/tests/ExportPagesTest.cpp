// The export settings sheet's pages (the SWF page's percentages, HTML, AVI, GIF, PNG and Soundtrack): their
// rules, and OK writing them into the movie as one undo step.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/ExportMediaSettings.h"
#include "app/MovieExport.h"
#include "app/ui/ExportMediaPages.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/StringIds.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Formats.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "panels/object/ui/PropListPage.h"

namespace
{
class ExportPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMovieSettings& s = m_doc.GetDocObj()->EditSettings();
        s.m_stageSize = CDoublePoint(400, 300);
        s.SizeExportsToStage();
    }
    CDocObj* Movie() { return m_doc.GetDocObj(); }
    const CMovieSettings& Stored() { return Movie()->GetSettings(); }
    template <typename T>
    T* Find(CExportSettingsSheet& sheet, int nPage, const char* pszName)
    {
        QWidget* pPage = sheet.findChild<QWidget*>(QStringLiteral("ExportPage%1").arg(nPage));
        T* pControl = pPage ? pPage->findChild<T*>(QString::fromLatin1(pszName)) : nullptr;
        EXPECT_NE(pControl, nullptr) << pszName;
        return pControl;
    }

    CBrivoDoc m_doc;
};

TEST_F(ExportPagesTest, TheTreeListsThePagesAndTheLastPageIsRemembered)
{
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_SWF);
        QTreeWidget* pTree = sheet.findChild<QTreeWidget*>();
        ASSERT_NE(pTree, nullptr);
        QStringList aTitles;
        for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        {
            aTitles << pTree->topLevelItem(i)->text(0);
        }
        EXPECT_EQ(QStringLiteral("SWF|Script|HTML|AVI Movie|GIF Animation|PNG Sequence|Soundtrack"),
                  aTitles.join(u'|'));
        // Picking the fifth row shows the GIF page, whose index is not its row.
        pTree->setCurrentItem(pTree->topLevelItem(4));
        EXPECT_EQ(CExportSettingsSheet::PAGE_GIF, sheet.GetCurrentPage());
        sheet.reject();
    }
    CExportSettingsSheet again(&m_doc);
    EXPECT_EQ(CExportSettingsSheet::PAGE_GIF, again.GetCurrentPage());
    again.SetCurrentPage(CExportSettingsSheet::PAGE_SOUNDTRACK);
    EXPECT_EQ(CExportSettingsSheet::PAGE_SOUNDTRACK, again.GetCurrentPage());
}

// An export whose settings the Export preferences do not ask for shows no sheet, so the next sheet opens
// on the page that was shown last; one that shows the sheet opens it on its own page.
TEST_F(ExportPagesTest, AnExportThatSkipsTheSheetLeavesThePageUsedLast)
{
    const int nShow = GetOption(OPT_SHOW_EXPORT_SETTINGS);
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_SOUNDTRACK);
        sheet.reject();
    }
    SetOption(OPT_SHOW_EXPORT_SETTINGS, 0);
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_HTML, false, true);
        EXPECT_EQ(QDialog::Accepted, sheet.exec());
    }
    EXPECT_EQ(CExportSettingsSheet::PAGE_SOUNDTRACK, CExportSettingsSheet(&m_doc).GetCurrentPage());
    SetOption(OPT_SHOW_EXPORT_SETTINGS, 1);
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_GIF, false, true);
        EXPECT_EQ(CExportSettingsSheet::PAGE_GIF, sheet.GetCurrentPage());
    }
    EXPECT_EQ(CExportSettingsSheet::PAGE_GIF, CExportSettingsSheet(&m_doc).GetCurrentPage());
    SetOption(OPT_SHOW_EXPORT_SETTINGS, nShow);
}

// "Class performance vs compatibility:" and its choice are there for SWF 6 and later only.
TEST_F(ExportPagesTest, TheClassPerformanceLabelFollowsItsChoice)
{
    const int nScript = CExportSettingsSheet::PAGE_SCRIPT;
    CExportSettingsSheet sheet(&m_doc, nullptr, nScript);
    auto* pChoice = Find<QComboBox>(sheet, nScript, "ClassPerformance");
    ASSERT_NE(pChoice, nullptr);
    auto* pForm = qobject_cast<QFormLayout*>(pChoice->parentWidget()->layout());
    ASSERT_NE(pForm, nullptr);
    QWidget* pLabel = pForm->labelForField(pChoice);
    ASSERT_NE(pLabel, nullptr);
    for (const auto& [nVersionIndex, bEnabled] :
         {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{6, true},
          std::pair{1, false}})
    {
        sheet.GetVersionBox(nScript)->setCurrentIndex(nVersionIndex);
        EXPECT_EQ(bEnabled, pChoice->isEnabled()) << nVersionIndex;
        EXPECT_EQ(bEnabled, pLabel->isEnabled()) << nVersionIndex;
    }
}

TEST_F(ExportPagesTest, OkWithoutChangesRecordsNothingAndCancelChangesNothing)
{
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_HTML);
        sheet.accept();
    }
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_GIF);
        Find<QComboBox>(sheet, CExportSettingsSheet::PAGE_GIF, "NumberOfColors")->setCurrentIndex(2);
        sheet.reject();
    }
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(8, Stored().m_nGifColorBits);
}

TEST_F(ExportPagesTest, PercentagesTypedBeyondTheRangeTakeTheNearerBound)
{
    struct SCase
    {
        const char* pszField;
        const char* pszTyped;
        double dShown;
    };
    const SCase aCases[] = {
        {"ImageQuality", "150", 100},
        {"ImageResolution", "-20", 0},
        {"ShapeQuality", "40", 40},
    };
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_SWF);
        for (const SCase& c : aCases)
        {
            auto* pBox = Find<QDoubleSpinBox>(sheet, CExportSettingsSheet::PAGE_SWF, c.pszField);
            ASSERT_NE(pBox, nullptr);
            pBox->selectAll();
            QTest::keyClicks(pBox, QString::fromLatin1(c.pszTyped));
            QTest::keyClick(pBox, Qt::Key_Return);
            EXPECT_EQ(c.dShown, pBox->value()) << c.pszField << " " << c.pszTyped;
            EXPECT_EQ(QStringLiteral("%1 %").arg(c.dShown), pBox->text()) << c.pszField;
        }
        sheet.accept();
    }
    // The movie keeps the reductions, 100 less each percentage.
    EXPECT_EQ(0, Stored().m_dImageQualityReduction);
    EXPECT_EQ(100, Stored().m_dImageResolutionReduction);
    EXPECT_EQ(60, Stored().m_dShapeQualityReduction);
}

TEST_F(ExportPagesTest, GifLoopsColoursAndSizeAreWrittenAsOneUndoStep)
{
    const int nGif = CExportSettingsSheet::PAGE_GIF;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nGif);
        Find<QCheckBox>(sheet, nGif, "UseMovieSize")->setChecked(false);
        Find<QCheckBox>(sheet, nGif, "LockAspect")->setChecked(true);
        // The height follows the width at the stage's 4:3.
        Find<QSpinBox>(sheet, nGif, "Width")->setValue(200);
        EXPECT_EQ(150, Find<QSpinBox>(sheet, nGif, "Height")->value());
        Find<QComboBox>(sheet, nGif, "NumberOfColors")->setCurrentIndex(3); // 16 colours
        Find<QRadioButton>(sheet, nGif, "LoopCounted")->setChecked(true);
        EXPECT_TRUE(Find<QSpinBox>(sheet, nGif, "LoopCount")->isEnabled());
        Find<QSpinBox>(sheet, nGif, "LoopCount")->setValue(1);
        sheet.accept();
    }
    EXPECT_EQ(200, Stored().m_nGifWidth);
    EXPECT_EQ(150, Stored().m_nGifHeight);
    EXPECT_EQ(0, Stored().m_nGifUseMovieSize);
    EXPECT_EQ(4, Stored().m_nGifColorBits);
    // Counted once: count 1 with looping off.
    EXPECT_EQ(1, Stored().m_nGifLoopCount);
    EXPECT_EQ(0, Stored().m_nGifLoops);
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nGif);
        EXPECT_TRUE(Find<QRadioButton>(sheet, nGif, "LoopCounted")->isChecked());
        Find<QRadioButton>(sheet, nGif, "LoopForever")->setChecked(true);
        sheet.accept();
    }
    EXPECT_EQ(0, Stored().m_nGifLoopCount);
    EXPECT_EQ(1, Stored().m_nGifLoops);
    ASSERT_TRUE(m_doc.CanUndo());
    m_doc.Undo();
    EXPECT_EQ(1, Stored().m_nGifLoopCount);
    m_doc.Undo();
    EXPECT_EQ(8, Stored().m_nGifColorBits);
    EXPECT_EQ(1, Stored().m_nGifUseMovieSize);
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(ExportPagesTest, SidesAndLoopCountTypedBeyondTheRangeTakeTheNearerBound)
{
    struct SCase
    {
        int nPage;
        const char* pszField;
        const char* pszTyped;
        int nShown;
    };
    const SCase aCases[] = {
        {CExportSettingsSheet::PAGE_GIF, "Width", "20000", 10000},
        {CExportSettingsSheet::PAGE_PNG, "Height", "12345", 10000},
        {CExportSettingsSheet::PAGE_AVI, "Width", "10001", 10000},
        {CExportSettingsSheet::PAGE_GIF, "LoopCount", "70000", 65535},
    };
    {
        CExportSettingsSheet sheet(&m_doc);
        for (const SCase& c : aCases)
        {
            sheet.SetCurrentPage(c.nPage);
            Find<QCheckBox>(sheet, c.nPage, "UseMovieSize")->setChecked(false);
            if (c.nPage == CExportSettingsSheet::PAGE_GIF)
            {
                Find<QRadioButton>(sheet, c.nPage, "LoopCounted")->setChecked(true);
            }
            auto* pBox = Find<QSpinBox>(sheet, c.nPage, c.pszField);
            ASSERT_NE(pBox, nullptr);
            ASSERT_TRUE(pBox->isEnabled()) << c.pszField;
            pBox->selectAll();
            QTest::keyClicks(pBox, QString::fromLatin1(c.pszTyped));
            QTest::keyClick(pBox, Qt::Key_Return);
            EXPECT_EQ(c.nShown, pBox->value()) << c.pszField << " " << c.pszTyped;
            EXPECT_EQ(QString::number(c.nShown), pBox->cleanText()) << c.pszField;
        }
        sheet.accept();
    }
    EXPECT_EQ(10000, Stored().m_nGifWidth);
    EXPECT_EQ(10000, Stored().m_nPngHeight);
    EXPECT_EQ(10000, Stored().m_nAviWidth);
    EXPECT_EQ(65535, Stored().m_nGifLoopCount);
}

// A side emptied while the aspect is locked counts as 1: the other side follows at once, and the emptied
// field shows 1 when it is left.
TEST_F(ExportPagesTest, AnEmptiedSideCountsAsOne)
{
    const int nGif = CExportSettingsSheet::PAGE_GIF;
    CExportSettingsSheet sheet(&m_doc, nullptr, nGif);
    Find<QCheckBox>(sheet, nGif, "UseMovieSize")->setChecked(false);
    Find<QCheckBox>(sheet, nGif, "LockAspect")->setChecked(true);
    auto* pWidth = Find<QSpinBox>(sheet, nGif, "Width");
    auto* pHeight = Find<QSpinBox>(sheet, nGif, "Height");
    ASSERT_TRUE(pWidth && pHeight);
    pWidth->setValue(200);
    ASSERT_EQ(150, pHeight->value());
    pWidth->selectAll();
    QTest::keyClick(pWidth, Qt::Key_Backspace);
    EXPECT_EQ(1, pHeight->value()); // 300 / 400 rounded
    EXPECT_TRUE(pWidth->cleanText().isEmpty());
    QTest::keyClick(pWidth, Qt::Key_Return);
    EXPECT_EQ(1, pWidth->value());
    EXPECT_EQ(QStringLiteral("1"), pWidth->cleanText());
    sheet.accept();
    EXPECT_EQ(1, Stored().m_nGifWidth);
    EXPECT_EQ(1, Stored().m_nGifHeight);
}

// What the GIF, PNG and AVI pages remember for new movies: "Allow changing framerate during export" and
// "Export transparency" (and the AVI page's "Export audio") of each page shown when the sheet is closed
// with OK.
TEST_F(ExportPagesTest, PicturePagesShownRememberTheirChoicesForNewMovies)
{
    struct SCase
    {
        int nPage;
        EOption nAllowFrameRate;
        EOption nTransparency;
        int CMovieSettings::*pNewTransparency;
    };
    const SCase aCases[] = {
        {CExportSettingsSheet::PAGE_GIF, OPT_GIF_ALLOW_CHANGE_FPS, OPT_GIF_EXPORT_ALPHA,
         &CMovieSettings::m_nGifTransparency},
        {CExportSettingsSheet::PAGE_PNG, OPT_PNG_ALLOW_CHANGE_FPS, OPT_PNG_EXPORT_ALPHA,
         &CMovieSettings::m_nPngTransparency},
        {CExportSettingsSheet::PAGE_AVI, OPT_AVI_ALLOW_CHANGE_FPS, OPT_AVI_EXPORT_ALPHA,
         &CMovieSettings::m_nAviTransparency},
    };
    for (const SCase& c : aCases)
    {
        SetOption(c.nAllowFrameRate, 1);
        SetOption(c.nTransparency, 0);
        SetOption(OPT_AVI_EXPORT_AUDIO, 1);
        {
            // A page that was never shown leaves the remembered choices alone.
            CExportSettingsSheet sheet(&m_doc, nullptr, CExportSettingsSheet::PAGE_SWF);
            Find<QCheckBox>(sheet, c.nPage, "ExportTransparency")->setChecked(true);
            sheet.accept();
        }
        EXPECT_EQ(0, GetOption(c.nTransparency)) << c.nPage;
        {
            CExportSettingsSheet sheet(&m_doc, nullptr, c.nPage);
            Find<QCheckBox>(sheet, c.nPage, "AllowFrameRateChange")->setChecked(false);
            Find<QCheckBox>(sheet, c.nPage, "ExportTransparency")->setChecked(true);
            if (c.nPage == CExportSettingsSheet::PAGE_AVI)
            {
                Find<QCheckBox>(sheet, c.nPage, "ExportAudio")->setChecked(false);
            }
            sheet.accept();
        }
        EXPECT_EQ(0, GetOption(c.nAllowFrameRate)) << c.nPage;
        EXPECT_EQ(1, GetOption(c.nTransparency)) << c.nPage;
        EXPECT_EQ(c.nPage == CExportSettingsSheet::PAGE_AVI ? 0 : 1, GetOption(OPT_AVI_EXPORT_AUDIO));
        // A new movie starts with them.
        CBrivoDoc fresh;
        EXPECT_EQ(1, fresh.GetDocObj()->GetSettings().*c.pNewTransparency) << c.nPage;
        SetOption(c.nAllowFrameRate, 1);
        SetOption(c.nTransparency, 0);
        SetOption(OPT_AVI_EXPORT_AUDIO, 1);
    }
}

TEST_F(ExportPagesTest, PictureSizeRules)
{
    SPictureExportSettings p;
    p.dStageWidth = 400;
    p.dStageHeight = 300;
    p.bLockAspect = true;
    p.nWidth = 20000;
    p.FirstLoad();
    // Each side is kept within 10000 after the locked height is computed.
    EXPECT_EQ(10000, p.nWidth);
    EXPECT_EQ(10000, p.nHeight);
    p.HeightEdited(0); // an empty field counts as 1
    EXPECT_EQ(1, p.nHeight);
    EXPECT_EQ(1, p.nWidth);
    p.WidthEdited(321);
    EXPECT_EQ(241, p.nHeight); // 240.75 rounded
    p.bUseMovieSize = true;
    p.FirstLoad();
    EXPECT_EQ(400, p.nWidth);
    EXPECT_EQ(300, p.nHeight);
    // With the movie's size in use, a stored size that differs is no change.
    SPictureExportSettings stored =
        SPictureExportSettings::FromMovie(Movie(), SPictureExportSettings::KIND_PNG);
    stored.nWidth += 10;
    EXPECT_FALSE(stored.DiffersFrom(Movie(), SPictureExportSettings::KIND_PNG));
    stored.bUseMovieSize = false;
    EXPECT_TRUE(stored.DiffersFrom(Movie(), SPictureExportSettings::KIND_PNG));
}

TEST_F(ExportPagesTest, PngAndAviPagesWriteTheirSettings)
{
    const int nPng = CExportSettingsSheet::PAGE_PNG, nAvi = CExportSettingsSheet::PAGE_AVI;
    const uint32_t nOldCodec = Stored().m_nAviCodec;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nPng);
        EXPECT_FALSE(Find<QSpinBox>(sheet, nPng, "Width")->isEnabled()); // the movie's size is in use
        Find<QCheckBox>(sheet, nPng, "ExportTransparency")->setChecked(true);
        Find<QSpinBox>(sheet, nPng, "ExtraFrames")->setValue(3);
        Find<QComboBox>(sheet, nAvi, "Compressor")->setCurrentIndex(1); // Cinepak
        Find<QCheckBox>(sheet, nAvi, "ExportAudio")->setChecked(false);
        EXPECT_FALSE(Find<QComboBox>(sheet, nAvi, "SoundCaptureDriver")->isEnabled());
        sheet.accept();
    }
    EXPECT_EQ(1, Stored().m_nPngTransparency);
    EXPECT_EQ(3, Stored().m_nPngExtraFrames);
    EXPECT_EQ(kFourccCinepak, Stored().m_nAviCodec);
    EXPECT_EQ(0, Stored().m_nAviExportAudio);
    // One step for all pages.
    m_doc.Undo();
    EXPECT_EQ(0, Stored().m_nPngTransparency);
    EXPECT_EQ(nOldCodec, Stored().m_nAviCodec);
    EXPECT_FALSE(m_doc.CanUndo());
}

// Only uncompressed AVI frames keep the see-through background: with "Export transparency" on, a
// compressor is refused with a warning and the choice stays as it was; without it, it is taken.
TEST_F(ExportPagesTest, AviCompressorsThatLoseTransparencyAreRefused)
{
    const int nAvi = CExportSettingsSheet::PAGE_AVI;
    const uint32_t nUncompressed = Stored().m_nAviCodec;
    for (const bool bTransparent : {true, false})
    {
        SCOPED_TRACE(bTransparent);
        bztest::CRecordingMessageService messages;
        CExportSettingsSheet sheet(&m_doc, nullptr, nAvi);
        Find<QCheckBox>(sheet, nAvi, "ExportTransparency")->setChecked(bTransparent);
        auto* pCompressor = Find<QComboBox>(sheet, nAvi, "Compressor");
        pCompressor->setCurrentIndex(2); // Motion JPEG
        sheet.accept();
        if (bTransparent)
        {
            ASSERT_EQ(messages.m_aMessages.size(), size_t(1));
            EXPECT_EQ(messages.m_aMessages[0], LoadResString(IDS_AVI_CODEC_INCOMPATIBLE));
            EXPECT_EQ(pCompressor->currentIndex(), 0);
            EXPECT_EQ(Stored().m_nAviCodec, nUncompressed);
        }
        else
        {
            EXPECT_TRUE(messages.m_aMessages.empty());
            EXPECT_EQ(Stored().m_nAviCodec, kAviCodecChoices[2].nFourcc);
        }
    }
}

TEST_F(ExportPagesTest, HtmlPageReducesTheSwfNameAndSwitchesTheTemplate)
{
    EXPECT_EQ(QStringLiteral("intro.swf"),
              SHtmlExportSettings::NormalizeSwfFileName(QStringLiteral("C:\\site\\intro.htm")));
    EXPECT_EQ(QStringLiteral("intro.swf"),
              SHtmlExportSettings::NormalizeSwfFileName(QStringLiteral("/site/intro")));
    EXPECT_EQ(QString(), SHtmlExportSettings::NormalizeSwfFileName(QStringLiteral("/site/")));
    const int nHtml = CExportSettingsSheet::PAGE_HTML;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        QLineEdit* pName = Find<QLineEdit>(sheet, nHtml, "SwfFileName");
        EXPECT_FALSE(pName->isEnabled());
        Find<QCheckBox>(sheet, nHtml, "SpecifySwfFile")->setChecked(true);
        EXPECT_TRUE(pName->isEnabled());
        pName->setText(QStringLiteral("/some/folder/intro.htm"));
        sheet.accept(); // OK reads the field as leaving it would
    }
    EXPECT_FALSE(Stored().m_bHtmlDefaultSwfFileName);
    EXPECT_EQ(QStringLiteral("intro.swf"), Stored().m_strHtmlSwfFileName);
    EXPECT_TRUE(Stored().m_bHtmlDefaultTemplate);
}

TEST_F(ExportPagesTest, SoundtrackMp3AtTheLowestRateIsStoredAsEleven)
{
    CMovieSettings& s = Movie()->EditSettings();
    s.m_nSoundCompression = SSoundtrackExportSettings::COMPRESS_MP3;
    s.m_nSoundSampleRate = SSoundtrackExportSettings::RATE_5K;
    const int nPage = CExportSettingsSheet::PAGE_SOUNDTRACK;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nPage);
        EXPECT_EQ(SSoundtrackExportSettings::RATE_11K,
                  Find<QComboBox>(sheet, nPage, "SampleRate")->currentIndex());
        EXPECT_FALSE(Find<QComboBox>(sheet, nPage, "AdpcmBits")->isEnabled());
        sheet.accept();
    }
    EXPECT_EQ(SSoundtrackExportSettings::RATE_11K, Stored().m_nSoundSampleRate);
    // ADPCM stays while the user does not pick another compression, and cannot be picked again.
    s.m_nSoundCompression = SSoundtrackExportSettings::COMPRESS_ADPCM;
    s.m_nSoundAdpcmBits = 3;
    CExportSettingsSheet sheet(&m_doc, nullptr, nPage);
    QComboBox* pCompression = Find<QComboBox>(sheet, nPage, "Compression");
    EXPECT_EQ(SSoundtrackExportSettings::COMPRESS_ADPCM, pCompression->currentIndex());
    EXPECT_TRUE(Find<QComboBox>(sheet, nPage, "AdpcmBits")->isEnabled());
    EXPECT_EQ(1, Find<QComboBox>(sheet, nPage, "AdpcmBits")->currentIndex());
    EXPECT_FALSE(sheet.GetSettings().soundtrack.DiffersFrom(Movie()));
}

// The bitrate list offers the MP3 formats of the soundtrack as the export writes it: "Highest" and
// "Lowest" take the rate and channels of the movie's sounds (22.050 kHz mono here), so a bitrate picked
// there is the one the export uses. A compression other than MP3 leaves the stored format alone.
TEST_F(ExportPagesTest, SoundtrackBitratesAreThoseOfTheRateTheSoundtrackTakes)
{
    mp3formats::EnumerateMp3Formats();
    ASSERT_GT(mp3formats::GetFormatCount(), 0);
    CDocObj* pMovie = Movie();
    pMovie->InitNewMovie();
    CBrivoObj* pScene = pMovie->ResetScenes();
    auto* pAudio = new CAudioObj;
    pScene->AddChildTail(pAudio);
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> aSamples(22050, 1000);
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 22050, 1);
    pCore->SetMediaObj(pSource);
    pAudio->AttachMediaCore(pCore);

    struct SCase
    {
        const char* pName;
        int nRate, nChannels; // the page's choices
        int nListedRate, nListedChannels;
    };
    const SCase cases[] = {
        {"highest", SSoundtrackExportSettings::RATE_HIGHEST, 3, 22050, 1},
        {"lowest", SSoundtrackExportSettings::RATE_LOWEST, 0, 22050, 1},
        {"fixed", SSoundtrackExportSettings::RATE_44K, 2, 44100, 2},
        {"5.5 kHz is written at 11", SSoundtrackExportSettings::RATE_5K, 1, 11025, 1},
    };
    const int nPage = CExportSettingsSheet::PAGE_SOUNDTRACK;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CMovieSettings& s = pMovie->EditSettings();
        s.m_nSoundCompression = SSoundtrackExportSettings::COMPRESS_MP3;
        s.m_nSoundSampleRate = c.nRate;
        s.m_nSoundChannels = c.nChannels;
        s.m_nSoundMp3Format = -1;
        CExportSettingsSheet sheet(&m_doc, nullptr, nPage);
        QComboBox* pBitrate = Find<QComboBox>(sheet, nPage, "Bitrate");
        ASSERT_GT(pBitrate->count(), 0);
        const std::vector<int> aListed = mp3formats::ListMp3Formats(c.nListedRate == 22050   ? 3
                                                                    : c.nListedRate == 44100 ? 4
                                                                                             : 2,
                                                                    c.nListedChannels);
        ASSERT_EQ(int(aListed.size()), pBitrate->count());
        pBitrate->setCurrentIndex(pBitrate->count() - 1);
        sheet.accept();
        const CACMMP3Format* pChosen = mp3formats::GetMp3Format(Stored().m_nSoundMp3Format);
        ASSERT_NE(pChosen, nullptr);
        EXPECT_EQ(c.nListedRate, pChosen->m_nSampleRate);
        EXPECT_EQ(c.nListedChannels, pChosen->m_nChannels);
    }
    // Without MP3 the format a movie keeps stays: opening and confirming changes nothing.
    CMovieSettings& s = pMovie->EditSettings();
    s.m_nSoundCompression = SSoundtrackExportSettings::COMPRESS_NONE;
    const int nKept = s.m_nSoundMp3Format;
    CExportSettingsSheet sheet(&m_doc, nullptr, nPage);
    EXPECT_FALSE(sheet.GetSettings().soundtrack.DiffersFrom(pMovie));
    sheet.accept();
    EXPECT_EQ(nKept, Stored().m_nSoundMp3Format);
}
} // namespace

// The HTML page's grid shows the parameters the template in use declares; a value typed there goes into
// the movie's parameters on OK and into the published page. A template without parameters gives a grey,
// disabled grid; switching the custom template off shows the default template's at once; OK without a
// change records nothing.
TEST_F(ExportPagesTest, HtmlTemplateParametersAreEditedInTheGrid)
{
    QTemporaryDir dir;
    const QString strTemplate = dir.filePath(QStringLiteral("greeting.bzhtml"));
    const QString strPlain = dir.filePath(QStringLiteral("plain.bzhtml"));
    for (const auto& [strPath, pszText] :
         {std::pair{strTemplate, "<p>[[greeting]]</p><i>[[signature]]</i>$SWF$"},
          std::pair{strPlain, "<p>$SWF$</p>"}})
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pszText);
    }
    CMovieSettings& s = Movie()->EditSettings();
    s.m_bHtmlDefaultTemplate = false;
    s.m_strHtmlTemplate = strTemplate;
    const int nHtml = CExportSettingsSheet::PAGE_HTML;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        sheet.accept();
    }
    EXPECT_FALSE(m_doc.CanUndo()) << "nothing changed";
    s.m_strHtmlTemplate = strPlain;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        auto* pGrid = Find<CPropListCtrl>(sheet, nHtml, "TemplateParameters");
        ASSERT_NE(pGrid, nullptr);
        EXPECT_FALSE(pGrid->isEnabled()) << "a template without parameters";
        EXPECT_TRUE(pGrid->ValueRows().empty());
        s.m_strHtmlTemplate = strTemplate;
        sheet.reject();
    }
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        auto* pGrid = Find<CPropListCtrl>(sheet, nHtml, "TemplateParameters");
        EXPECT_EQ(pGrid->ValueRows().size(), 2u);
        Find<QCheckBox>(sheet, nHtml, "CustomTemplate")->setChecked(false);
        auto* pPage = sheet.findChild<CExportHtmlPage*>();
        ASSERT_NE(pPage, nullptr);
        // The default template's own parameters, none of the custom one's.
        for (QTreeWidgetItem* pRow : pGrid->ValueRows())
        {
            EXPECT_NE(pRow->text(0), QStringLiteral("signature"));
        }
        sheet.reject();
    }
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        auto* pGrid = Find<CPropListCtrl>(sheet, nHtml, "TemplateParameters");
        ASSERT_NE(pGrid, nullptr);
        EXPECT_TRUE(pGrid->isEnabled());
        QStringList aNames;
        for (QTreeWidgetItem* pRow : pGrid->ValueRows())
        {
            aNames << pRow->text(0);
            if (pRow->text(0) == QStringLiteral("greeting"))
            {
                pRow->setText(1, QStringLiteral("Hello & welcome"));
            }
        }
        EXPECT_EQ(aNames, QStringList({QStringLiteral("greeting"), QStringLiteral("signature")}));
        sheet.accept();
    }
    EXPECT_TRUE(m_doc.CanUndo());
    EXPECT_EQ(Movie()->GetHtmlParameter(QStringLiteral("greeting")).ToString(),
              QStringLiteral("Hello & welcome"));
    const QString strPage = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(ExportMovieAs(Movie(), MOVIE_EXPORT_HTML, strPage, dir.path()).bOk);
    QFile page(strPage);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<p>Hello &amp; welcome</p>"));
}

// A template taken on the page itself (here by ticking "Custom template:" for the movie's custom path)
// keeps the values its parameters are given in the grid, and the exported page shows them.
TEST_F(ExportPagesTest, ParametersOfATemplateTakenOnThePageKeepTheirValues)
{
    QTemporaryDir dir;
    const QString strTemplate = dir.filePath(QStringLiteral("chosen.bzhtml"));
    {
        QFile file(strTemplate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>[[greeting]]</p>[[<parameters><parameter name=\"signature\"/></parameters>]]"
                   "<i>[[signature]]</i>$SWF$");
    }
    CMovieSettings& s = Movie()->EditSettings();
    s.m_bHtmlDefaultTemplate = true;
    s.m_strHtmlTemplate = strTemplate;
    const int nHtml = CExportSettingsSheet::PAGE_HTML;
    {
        CExportSettingsSheet sheet(&m_doc, nullptr, nHtml);
        Find<QCheckBox>(sheet, nHtml, "CustomTemplate")->setChecked(true);
        auto* pGrid = Find<CPropListCtrl>(sheet, nHtml, "TemplateParameters");
        ASSERT_NE(pGrid, nullptr);
        ASSERT_EQ(pGrid->ValueRows().size(), 2u);
        for (QTreeWidgetItem* pRow : pGrid->ValueRows())
        {
            pRow->setText(1, pRow->text(0) == QStringLiteral("greeting") ? QStringLiteral("Hello")
                                                                         : QStringLiteral("Ann"));
        }
        sheet.accept();
    }
    EXPECT_FALSE(Stored().m_bHtmlDefaultTemplate);
    EXPECT_EQ(Movie()->GetHtmlParameter(QStringLiteral("greeting")).ToString(), QStringLiteral("Hello"));
    EXPECT_EQ(Movie()->GetHtmlParameter(QStringLiteral("signature")).ToString(), QStringLiteral("Ann"));
    const QString strPage = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(ExportMovieAs(Movie(), MOVIE_EXPORT_HTML, strPage, dir.path()).bOk);
    QFile page(strPage);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("<p>Hello</p>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<i>Ann</i>")) << html.toStdString();
}
