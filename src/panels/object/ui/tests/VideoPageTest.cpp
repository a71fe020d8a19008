// The video page: streaming, the link to a library video, the import filter, and the encoding settings
// its "Details..." and the advanced H.263 settings give the media, as the exported VideoFrame tags
// show them.
#include "panels/object/ui/VideoPage.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "MovieBytes.h"
#include "SwfTagReader.h"
#include "document/LibraryMedia.h"
#include "media/MediaContentObj.h"
#include "media/VideoObj.h"
#include "media/ui/VideoAdvancedDlg.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/ImportVideoVideoPage.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/object/ui/ObjectPage.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
constexpr uint16_t kVideoFrame = 61;
constexpr int kPictures = 6;

// The picture header of an H.263 VideoFrame body: its type (0 intra, 1 inter) and quantizer.
struct SPicture
{
    int nType = -1;
    int nQuantizer = -1;
    int nBytes = 0;
};

SPicture ReadPicture(const QByteArray& body)
{
    // StreamID and FrameNum, then the picture: start code (17 bits), version (5), temporal reference
    // (8), picture size (3) with an 8- or 16-bit width and height for sizes 0 and 1, type (2), deblocking
    // (1), quantizer (5).
    int nBit = 4 * 8;
    const auto bits = [&](int n)
    {
        int v = 0;
        for (int i = 0; i < n; ++i, ++nBit)
        {
            v = v << 1 | ((uint8_t(body[nBit / 8]) >> (7 - nBit % 8)) & 1);
        }
        return v;
    };
    SPicture p;
    p.nBytes = int(body.size()) - 4;
    if (body.size() < 12 || bits(17) != 1)
    {
        return p;
    }
    bits(5 + 8);
    const int nSize = bits(3);
    if (nSize <= 1)
    {
        bits(nSize == 0 ? 16 : 32);
    }
    p.nType = bits(2);
    bits(1);
    p.nQuantizer = bits(5);
    return p;
}

void CollectFrames(const std::vector<swfread::STag>& aTags, std::vector<SPicture>& aOut)
{
    for (const swfread::STag& t : aTags)
    {
        if (t.nCode == kVideoFrame)
        {
            aOut.push_back(ReadPicture(t.body));
        }
        CollectFrames(t.aChildren, aOut);
    }
}

struct SVideoPanel
{
    SPanelMovie movie;
    CObjectPage panel;
    SVideoPanel()
    {
        CMovieSettings& s = movie.pDoc->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_dFrameRate = 12;
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(320, 400);
        panel.show();
    }
    CVideoPage* Page() const { return dynamic_cast<CVideoPage*>(panel.GetCurrentPage()); }
    // The pictures of the exported movie, in order.
    std::vector<SPicture> ExportedPictures()
    {
        const QByteArray movieBytes = bztest::ExportedMovieBytes(movie.pDoc);
        EXPECT_FALSE(movieBytes.isEmpty());
        std::vector<SPicture> a;
        CollectFrames(swfread::ReadMovie(movieBytes).aTags, a);
        return a;
    }
};

int CountIntra(const std::vector<SPicture>& a)
{
    return int(std::count_if(a.begin(), a.end(), [](const SPicture& p) { return p.nType == 0; }));
}

int InterBytes(const std::vector<SPicture>& a)
{
    int n = 0;
    for (const SPicture& p : a)
    {
        n += p.nType == 1 ? p.nBytes : 0;
    }
    return n;
}

// Runs the media details of the page and changes the dialog's video settings before OK.
void EditDetails(CVideoPage& page, const std::function<void(QWidget&)>& fnChange)
{
    QTimer::singleShot(0,
                       [fnChange]
                       {
                           auto* pDlg = qobject_cast<CInsertVideoDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           fnChange(*pDlg);
                           pDlg->accept();
                       });
    page.EditMediaDetails();
}
} // namespace

TEST(CVideoPage, ShowsTheVideoAndStreamingReachesEverySelectedVideoAsOneStep)
{
    SVideoPanel f;
    CVideoObj* a = bztest::AddBarVideo(f.movie.pScene, QStringLiteral("a"));
    CVideoObj* b = bztest::AddBarVideo(f.movie.pScene, QStringLiteral("b"));
    f.movie.Select({a, b});
    ASSERT_NE(f.Page(), nullptr);
    EXPECT_TRUE(f.Page()->GetMediaText()->text().startsWith(QStringLiteral("bar.flv\r\n64 x 48 pixels")));
    EXPECT_TRUE(f.Page()->GetStreamingBox()->isChecked());
    const int nSteps = f.movie.UndoCount();
    f.Page()->GetStreamingBox()->setChecked(false);
    f.Page()->ApplyAndRefresh();
    EXPECT_FALSE(a->IsStreaming());
    EXPECT_FALSE(b->IsStreaming());
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    // A video whose properties are locked keeps its flag.
    b->SetReadonlyProperties(true);
    f.Page()->GetStreamingBox()->setChecked(true);
    f.Page()->ApplyAndRefresh();
    EXPECT_TRUE(a->IsStreaming());
    EXPECT_FALSE(b->IsStreaming());
}

TEST(CVideoPage, TheImportFilterFollowsTheCurrentFilesExtension)
{
    const struct
    {
        const char* pszPath;
        const char* pszFirstFilter;
    } aCases[] = {
        {"/a/clip.avi", "All Video Files"}, {"/a/clip.FLV", "All Video Files"},
        {"/a/song.mp3", "All Audio Files"}, {"/a/picture.png", "All Image Files"},
        {"/a/notes.xyz", "*.* (*)"},        {"", "*.* (*)"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszPath);
        EXPECT_TRUE(CVideoPage::ImportFilterFor(QString::fromLatin1(c.pszPath))
                        .startsWith(QLatin1String(c.pszFirstFilter)));
    }
}

TEST(CVideoPage, TheEncodingSettingsReachTheExportedPictures)
{
    const struct
    {
        const char* pszName;
        std::function<void(QWidget&)> fnDetails; // the change in the details dialog; null: none
        bool bAdvancedExhaustive;                // the change in the advanced H.263 settings
        std::function<void(const std::vector<SPicture>&, const std::vector<SPicture>&)> fnCheck;
    } aCases[] = {
        {"lower quality: a coarser quantizer",
         [](QWidget& dlg)
         {
             qobject_cast<QLineEdit*>(FindControl(&dlg, CImportVideoVideoPage::IDC_QUALITY))
                 ->setText(QStringLiteral("10"));
         },
         false,
         [](const std::vector<SPicture>& base, const std::vector<SPicture>& now)
         {
             ASSERT_FALSE(now.empty());
             EXPECT_GT(now.front().nQuantizer, base.front().nQuantizer);
         }},
        {"a key frame every quarter second: more intra pictures",
         [](QWidget& dlg)
         {
             qobject_cast<QLineEdit*>(FindControl(&dlg, CImportVideoVideoPage::IDC_KEYFRAME_INTERVAL))
                 ->setText(QStringLiteral("0.25"));
         },
         false,
         [](const std::vector<SPicture>& base, const std::vector<SPicture>& now)
         {
             EXPECT_EQ(CountIntra(base), 1);
             EXPECT_GT(CountIntra(now), 1);
             EXPECT_EQ(now.front().nType, 0);
         }},
        {"deep motion detection: other inter pictures",
         [](QWidget& dlg) {
             qobject_cast<QCheckBox*>(FindControl(&dlg, CImportVideoVideoPage::IDC_DEEP_MOTION))
                 ->setChecked(true);
         },
         false,
         [](const std::vector<SPicture>& base, const std::vector<SPicture>& now)
         {
             EXPECT_EQ(CountIntra(now), CountIntra(base));
             EXPECT_NE(InterBytes(now), InterBytes(base));
         }},
        {"exhaustive motion search from the advanced settings", nullptr, true,
         [](const std::vector<SPicture>& base, const std::vector<SPicture>& now)
         {
             EXPECT_EQ(CountIntra(now), CountIntra(base));
             EXPECT_NE(InterBytes(now), InterBytes(base));
         }},
    };
    std::vector<SPicture> aBase;
    {
        SVideoPanel f;
        bztest::AddBarVideo(f.movie.pScene, QStringLiteral("v"));
        aBase = f.ExportedPictures();
        ASSERT_GE(aBase.size(), size_t(kPictures));
        EXPECT_EQ(aBase.front().nType, 0);
    }
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SVideoPanel f;
        CVideoObj* pVideo = bztest::AddBarVideo(f.movie.pScene, QStringLiteral("v"));
        f.movie.Select({pVideo});
        ASSERT_NE(f.Page(), nullptr);
        if (c.fnDetails)
        {
            const int nSteps = f.movie.UndoCount();
            EditDetails(*f.Page(), c.fnDetails);
            EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        }
        if (c.bAdvancedExhaustive)
        {
            QTimer::singleShot(0,
                               []
                               {
                                   auto* pDlg =
                                       qobject_cast<CVideoAdvancedDlg*>(QApplication::activeModalWidget());
                                   ASSERT_NE(pDlg, nullptr);
                                   pDlg->GetExhaustiveBox()->setChecked(true);
                                   pDlg->accept();
                               });
            EXPECT_TRUE(EditAdvancedH263Settings(*pVideo->GetMediaCore(), f.Page()));
            EXPECT_TRUE(pVideo->GetMediaCore()->m_bDeepMotion);
        }
        c.fnCheck(aBase, f.ExportedPictures());
    }
}

TEST(CVideoPage, PlusOnALinkedVideoBreaksTheLink)
{
    SVideoPanel f;
    CVideoObj* pVideo = bztest::AddBarVideo(f.movie.pScene, QStringLiteral("v"));
    const CMediaContentObj* pItem =
        AddMediaCopyToLibrary(*f.movie.pDoc, pVideo->GetMediaHandle(), QStringLiteral("clip"), false);
    ASSERT_NE(pItem, nullptr);
    pVideo->SetMediaName(pItem->GetName());
    f.movie.Select({pVideo});
    ASSERT_NE(f.Page(), nullptr);
    auto* pPlus = qobject_cast<QToolButton*>(FindControl(f.Page(), IDC_MEDIA_ADD_TO_LIBRARY));
    ASSERT_NE(pPlus, nullptr);
    const int nSteps = f.movie.UndoCount();
    pPlus->click();
    EXPECT_TRUE(pVideo->GetMediaName().isEmpty());
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_TRUE(f.movie.UndoText().startsWith(QStringLiteral("Link ")));
}
