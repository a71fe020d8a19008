// "Image Details": the pages change working copies of every bitmap of the sheet, the movie's bitmaps
// change only while previewing on stage, and the library's editing puts them back and applies OK as
// one undo step.
#include "panels/library/ui/ImagePropertiesDialog.h"

#include <cstdio>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "GalleryReady.h"
#include "MovieBytes.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "images/ImageObj.h"
#include "model/DocUpdateScope.h"
#include "model/timeline/SceneObj.h"
#include "panels/library/ui/AssetsPage.h"
#include "panels/library/ui/ImagePropertiesPages.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// A movie whose library holds the images Logo (100 x 50) and Sky (40 x 30).
class ImagePropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pDocObj->ResetScenes();
        CDocUpdateScope scope(m_pDocObj);
        m_hLogo = NewBitmap(100, 50);
        m_hSky = NewBitmap(40, 30);
        m_pDocObj->AddImageFromHandle(m_hLogo, QStringLiteral("Logo"), false);
        m_pDocObj->AddImageFromHandle(m_hSky, QStringLiteral("Sky"), false);
    }
    BitmapHandle NewBitmap(int nWidth, int nHeight)
    {
        BitmapHandle h(new CBitsJPEG(m_pDocObj));
        QImage image(nWidth, nHeight, QImage::Format_ARGB32);
        image.fill(0xff806040);
        h->SetImage(image);
        return h;
    }
    // Logo read from a 30 x 20 PNG of one colour in a scratch folder; answers the file's path.
    QString LoadLogoFromPng(QRgb colour)
    {
        const QString strPath = m_dir.filePath(QStringLiteral("logo.png"));
        QImage image(30, 20, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(strPath));
        EXPECT_TRUE(m_hLogo->LoadFromFile(strPath));
        return strPath;
    }
    int States() { return m_doc.GetUndoStore()->GetCount(); }
    // Runs the library's image editing (of both images unless told) with the step done in the open sheet.
    bool EditWith(std::function<void(CImagePropertiesDialog&)> fnStep,
                  std::vector<BitmapHandle> aBitmaps = {})
    {
        QTimer::singleShot(0,
                           [fnStep]
                           {
                               auto* pSheet =
                                   qobject_cast<CImagePropertiesDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pSheet, nullptr);
                               fnStep(*pSheet);
                           });
        if (aBitmaps.empty())
        {
            aBitmaps = {m_hLogo, m_hSky};
        }
        return libraryedit::EditImages(aBitmaps, m_pDocObj, nullptr);
    }
    template <class T>
    static T* Control(QWidget& sheet, int nId)
    {
        return qobject_cast<T*>(FindControl(&sheet, nId));
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    bztest::CRecordingMessageService m_messages;
    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    BitmapHandle m_hLogo, m_hSky;
};
} // namespace

// A brightness typed on the Appearance page changes both working copies, not the movie; OK copies them
// in as one step, which Undo takes back.
TEST_F(ImagePropertiesTest, OkAppliesEveryWorkingCopyAsOneStep)
{
    const std::vector<uint8_t> before = bztest::SavedMovieBytes(m_doc);
    const int nStates = States();
    ASSERT_TRUE(EditWith(
        [](CImagePropertiesDialog& sheet)
        {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Image Details"));
            EXPECT_EQ(sheet.GetImageCount(), 2);
            // Two images: no linkage page, and no source to open.
            EXPECT_EQ(sheet.GetLinkagePage(), nullptr);
            EXPECT_FALSE(Control<QWidget>(sheet, CImagePropertiesDialog::IDC_OPEN_IMAGE)->isEnabled());
            Control<QSpinBox>(sheet, 1449)->setValue(40); // brightness
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(sheet.GetWorkingCopy(i)->GetBrightness(), 40);
                EXPECT_EQ(sheet.GetMovieBitmap(i)->GetBrightness(), 0);
            }
            EXPECT_TRUE(sheet.IsChanged());
            sheet.accept();
        }));
    EXPECT_EQ(m_hLogo->GetBrightness(), 40);
    EXPECT_EQ(m_hSky->GetBrightness(), 40);
    EXPECT_EQ(States(), nStates + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Image properties changed"));
    m_doc.Undo();
    EXPECT_EQ(bztest::SavedMovieBytes(m_doc), before);
}

// "Preload content:" starts on the bitmap's own mode ("Object default" for a new bitmap); the choice
// reaches every bitmap on OK, and Undo takes it back.
TEST_F(ImagePropertiesTest, PreloadContentIsEditedOnTheExportPage)
{
    m_hSky->SetPreloadMode(1);
    const std::vector<uint8_t> before = bztest::SavedMovieBytes(m_doc);
    ASSERT_TRUE(EditWith(
        [](CImagePropertiesDialog& sheet)
        {
            auto* pPreload = Control<QComboBox>(sheet, ImagePropertiesExportDlg::IDC_PRELOAD);
            ASSERT_NE(pPreload, nullptr);
            EXPECT_EQ(pPreload->count(), 5);
            EXPECT_EQ(pPreload->currentText(), QStringLiteral("Object default"));
            pPreload->setCurrentIndex(2);
            Q_EMIT pPreload->activated(2);
            EXPECT_EQ(sheet.GetWorkingCopy(1)->GetPreloadMode(), 2);
            sheet.accept();
        }));
    EXPECT_EQ(m_hLogo->GetPreloadMode(), 2);
    EXPECT_EQ(m_hSky->GetPreloadMode(), 2);
    EXPECT_NE(bztest::SavedMovieBytes(m_doc), before);
    // Undo reads the movie back into new bitmaps: the saved movie shows the modes it restored.
    m_doc.Undo();
    EXPECT_EQ(bztest::SavedMovieBytes(m_doc), before);
}

// "Preview on stage" shows the edit in the movie at once; Cancel puts every bitmap back and records
// nothing. The check box is remembered.
TEST_F(ImagePropertiesTest, CancelAfterAPreviewOnStageRestoresTheMovie)
{
    const std::vector<uint8_t> before = bztest::SavedMovieBytes(m_doc);
    const int nStates = States();
    EditWith(
        [](CImagePropertiesDialog& sheet)
        {
            QTest::mouseClick(Control<QCheckBox>(sheet, CImagePropertiesDialog::IDC_PREVIEW_ON_STAGE),
                              Qt::LeftButton, {}, QPoint(4, 4));
            ASSERT_TRUE(sheet.IsPreviewOnStage());
            sheet.GetPage(CImagePropertiesDialog::PAGE_EFFECTS)->findChildren<QRadioButton*>()[1]->click();
            EXPECT_EQ(sheet.GetMovieBitmap(0)->GetEffect(), 1);
            EXPECT_EQ(sheet.GetMovieBitmap(1)->GetEffect(), 1);
            sheet.reject();
        });
    EXPECT_EQ(m_hLogo->GetEffect(), 0);
    EXPECT_EQ(States(), nStates);
    EXPECT_EQ(bztest::SavedMovieBytes(m_doc), before);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("InsertImage"), QStringLiteral("UpdDoc"), 0), 1);
}

// The crop arrows stop where one pixel is left beside the opposite margin; a typed margin that leaves
// nothing brings the warning and the previous margin back; a margin typed digit by digit counts once
// it is whole.
TEST_F(ImagePropertiesTest, CropLeavesAtLeastOnePixel)
{
    m_hLogo->SetCropRight(30);
    CImagePropertiesDialog sheet(m_pDocObj, CImagePropertiesDialog::PAGE_CROP);
    sheet.AddBitmap(m_hLogo);
    QTimer::singleShot(0,
                       [&sheet, this]
                       {
                           auto* pLeft = Control<QSpinBox>(sheet, ImagePropertiesCropDlg::IDC_LEFT);
                           pLeft->setValue(60);
                           pLeft->stepBy(20);
                           EXPECT_EQ(pLeft->value(), 69);
                           EXPECT_EQ(sheet.GetWorkingCopy(0)->GetCropLeft(), 69);
                           pLeft->setValue(70);
                           Q_EMIT pLeft->editingFinished();
                           EXPECT_EQ(pLeft->value(), 69);
                           EXPECT_EQ(sheet.GetWorkingCopy(0)->GetCropLeft(), 69);
                           ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
                           EXPECT_EQ(m_messages.m_aMessages[0],
                                     QStringLiteral("You cannot crop an image to less than 1x1 pixel"));
                           // Typed digit by digit, a margin counts once it is whole: "65" is not applied
                           // as 6 on the way, and "70" brings the warning and 65 back, not its first digit.
                           pLeft->setFocus();
                           for (const char* pszTyped : {"65", "70"})
                           {
                               pLeft->selectAll();
                               QTest::keyClicks(pLeft, QLatin1String(pszTyped));
                               EXPECT_NE(sheet.GetWorkingCopy(0)->GetCropLeft(), 6) << pszTyped;
                               EXPECT_NE(sheet.GetWorkingCopy(0)->GetCropLeft(), 7) << pszTyped;
                               QTest::keyClick(pLeft, Qt::Key_Return);
                               EXPECT_EQ(pLeft->value(), 65) << pszTyped;
                               EXPECT_EQ(sheet.GetWorkingCopy(0)->GetCropLeft(), 65) << pszTyped;
                           }
                           ASSERT_EQ(m_messages.m_aMessages.size(), 2u);
                           EXPECT_EQ(m_messages.m_aMessages[1], m_messages.m_aMessages[0]);
                           sheet.reject();
                       });
    sheet.DoModal();
    // One image: the linkage page is there as well; the crop page was the first shown.
    EXPECT_NE(sheet.GetLinkagePage(), nullptr);
    EXPECT_EQ(m_hLogo->GetCropLeft(), 0);
}

// The Assets page of one image shows the bitmap's own linkage; what is typed there reaches the bitmap on
// OK as the sheet's one step, which Undo takes back.
TEST_F(ImagePropertiesTest, TheAssetsPageEditsTheBitmapsLinkage)
{
    m_hLogo->SetLinkageExportName(QStringLiteral("logo"));
    m_hLogo->SetLinkageExportFrame(3);
    const std::vector<uint8_t> before = bztest::SavedMovieBytes(m_doc);
    const int nStates = States();
    ASSERT_TRUE(EditWith(
        [](CImagePropertiesDialog& sheet)
        {
            CAssetsPage* pPage = sheet.GetLinkagePage();
            ASSERT_NE(pPage, nullptr);
            auto* pName = qobject_cast<QLineEdit*>(FindControl(pPage, CAssetsPage::IDC_ASSET_NAME));
            auto* pFrame = qobject_cast<QLineEdit*>(FindControl(pPage, CAssetsPage::IDC_FRAME));
            auto* pEnable = qobject_cast<QCheckBox*>(FindControl(pPage, CAssetsPage::IDC_ENABLE_ASSET));
            ASSERT_TRUE(pName && pFrame && pEnable);
            EXPECT_EQ(pName->text(), QStringLiteral("logo"));
            EXPECT_EQ(pFrame->text(), QStringLiteral("3"));
            pName->selectAll();
            QTest::keyClicks(pName, QStringLiteral("brand"));
            ASSERT_TRUE(pEnable->isEnabled());
            pEnable->click();
            sheet.accept();
        },
        {m_hLogo}));
    EXPECT_TRUE(m_hLogo->GetLinkageExport());
    EXPECT_EQ(m_hLogo->GetLinkageExportName(), QStringLiteral("brand"));
    EXPECT_EQ(m_hLogo->GetLinkageExportFrame(), 3);
    EXPECT_EQ(States(), nStates + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Image properties changed"));
    m_doc.Undo();
    EXPECT_EQ(bztest::SavedMovieBytes(m_doc), before);
}

// The compression menu follows the export format and flags; "As imported" switches the adjustment pages
// and the quality, resolution and transparency off; a lossless format keeps only the quality off.
TEST_F(ImagePropertiesTest, CompressionModesAndTheControlsTheyEnable)
{
    const struct
    {
        int nFormat;
        bool b8, b16;
        int nCommand;
    } modes[] = {
        {BITS_FORMAT_AS_IMPORTED, true, false, 33529}, {BITS_FORMAT_AUTO, false, false, 34562},
        {BITS_FORMAT_AUTO, true, false, 34805},        {BITS_FORMAT_AUTO, false, true, 34804},
        {BITS_FORMAT_AUTO, true, true, 34694},         {BITS_FORMAT_8BIT, false, false, 34523},
        {BITS_FORMAT_16BIT, false, false, 34505},      {BITS_FORMAT_32BIT, false, false, 34514},
        {BITS_FORMAT_JPEG, false, false, 34511},       {BITS_FORMAT_JPEG_AS_IMPORTED, false, false, 0}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.nCommand);
        CBitsJPEG bits(m_pDocObj);
        bits.SetExportFormat(m.nFormat);
        bits.SetEightBitIfSmaller(m.b8);
        bits.SetSixteenBitIfSmaller(m.b16);
        EXPECT_EQ(ImagePropertiesExportDlg::GetExportModeCommand(bits), m.nCommand);
        if (m.nCommand && m.nFormat != BITS_FORMAT_AS_IMPORTED)
        {
            CBitsJPEG other(m_pDocObj);
            other.SetEightBitIfSmaller(!m.b8);
            ImagePropertiesExportDlg::SetExportMode(m.nCommand, other);
            EXPECT_EQ(ImagePropertiesExportDlg::GetExportModeCommand(other), m.nCommand);
        }
    }

    EditWith(
        [](CImagePropertiesDialog& sheet)
        {
            auto* pCompression = Control<QComboBox>(sheet, ImagePropertiesExportDlg::IDC_COMPRESSION);
            const auto choose = [pCompression](int nCommand)
            {
                pCompression->setCurrentIndex(pCompression->findData(nCommand));
                Q_EMIT pCompression->activated(pCompression->currentIndex());
            };
            choose(34505); // Force 16 bpp (PNG)
            EXPECT_EQ(sheet.GetWorkingCopy(1)->GetExportFormat(), BITS_FORMAT_16BIT);
            EXPECT_FALSE(Control<QWidget>(sheet, ImagePropertiesExportDlg::IDC_QUALITY)->isEnabled());
            EXPECT_TRUE(Control<QWidget>(sheet, ImagePropertiesExportDlg::IDC_RESOLUTION)->isEnabled());
            EXPECT_TRUE(sheet.GetPage(CImagePropertiesDialog::PAGE_APPEARANCE)->isEnabled());
            choose(33529); // As imported
            EXPECT_FALSE(Control<QWidget>(sheet, ImagePropertiesExportDlg::IDC_RESOLUTION)->isEnabled());
            EXPECT_FALSE(Control<QWidget>(sheet, ImagePropertiesExportDlg::IDC_HAS_TRANSPARENT)->isEnabled());
            for (int nPage : {CImagePropertiesDialog::PAGE_APPEARANCE, CImagePropertiesDialog::PAGE_EFFECTS,
                              CImagePropertiesDialog::PAGE_CROP})
            {
                EXPECT_FALSE(sheet.GetPage(nPage)->isEnabled()) << nPage;
            }
            choose(34562);
            EXPECT_TRUE(sheet.GetPage(CImagePropertiesDialog::PAGE_CROP)->isEnabled());
            // A tolerance typed beyond the range is stored as 255: the key's top byte is 0.
            Control<QCheckBox>(sheet, ImagePropertiesExportDlg::IDC_HAS_TRANSPARENT)->click();
            auto* pTolerance = Control<QSpinBox>(sheet, ImagePropertiesExportDlg::IDC_TOLERANCE);
            ASSERT_TRUE(pTolerance->isEnabled());
            pTolerance->selectAll();
            QTest::keyClicks(pTolerance, QStringLiteral("300"));
            QTest::keyClick(pTolerance, Qt::Key_Return);
            EXPECT_EQ(pTolerance->value(), 255);
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_TRUE(sheet.GetWorkingCopy(i)->GetHasTransparentColor());
                EXPECT_EQ(sheet.GetWorkingCopy(i)->GetTransparentColorKey() >> 24, 0u);
            }
            sheet.reject();
        });
}

// Update Original asks once; Cancel changes nothing; OK bakes the adjustments into the pixels and puts
// the settings back to neutral, the quality kept.
TEST_F(ImagePropertiesTest, UpdateOriginalBakesTheAdjustmentsAfterAsking)
{
    m_hLogo->SetBrightness(50);
    m_hLogo->SetQuality(70);
    EditWith(
        [this](CImagePropertiesDialog& sheet)
        {
            auto* pButton = Control<QPushButton>(sheet, CImagePropertiesDialog::IDC_UPDATE_ORIGINAL);
            const QRgb before = sheet.GetWorkingCopy(0)->GetImage().pixel(1, 1);
            m_messages.m_nAnswer = IDCANCEL;
            pButton->click();
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetBrightness(), 50);
            m_messages.m_nAnswer = IDOK;
            pButton->click();
            EXPECT_EQ(m_messages.m_aMessages.size(), 2u);
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetBrightness(), 0);
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetQuality(), 70);
            EXPECT_NE(sheet.GetWorkingCopy(0)->GetImage().pixel(1, 1), before);
            // The movie's pixels are untouched until OK.
            EXPECT_EQ(sheet.GetMovieBitmap(0)->GetImage().pixel(1, 1), before);
            sheet.accept();
        });
    EXPECT_EQ(m_hLogo->GetBrightness(), 0);
    EXPECT_EQ(m_hLogo->GetQuality(), 70);
}

// "Imported image properties" on the Export and Crop pages tells the picture and the size of its file.
TEST_F(ImagePropertiesTest, TheImportedLineTellsTheFilesSize)
{
    const QString strPath = LoadLogoFromPng(0x802060a0);
    const QString strExpected = QStringLiteral("30x20 PNG 8 bpp Size: %1 B").arg(QFileInfo(strPath).size());
    EditWith(
        [&](CImagePropertiesDialog& sheet)
        {
            for (int nPage : {CImagePropertiesDialog::PAGE_EXPORT, CImagePropertiesDialog::PAGE_CROP})
            {
                SCOPED_TRACE(nPage);
                auto* pLine =
                    Control<QLineEdit>(*sheet.GetPage(nPage), ImagePropertiesExportDlg::IDC_IMPORTED);
                EXPECT_EQ(pLine ? pLine->text() : QString(), strExpected);
            }
            sheet.reject();
        },
        {m_hLogo});
}

// Another file for the picture: a bare name takes the extension of the chosen file type; the current
// name, a bare name under "All Image Files" and a damaged file load nothing, the last two with a
// warning that says why.
TEST_F(ImagePropertiesTest, AnotherFileReplacesThePictureOnlyWhenItReads)
{
    const QString strLogo = LoadLogoFromPng(0xff2060a0);
    QImage other(40, 10, QImage::Format_ARGB32);
    other.fill(0xff10c020);
    ASSERT_TRUE(other.save(m_dir.filePath(QStringLiteral("other.png"))));
    QFile damaged(m_dir.filePath(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    damaged.close();
    const QString strBare = m_dir.filePath(QStringLiteral("other"));
    EditWith(
        [&](CImagePropertiesDialog& sheet)
        {
            const struct
            {
                QString strPath;
                int nFileType;
                const char* pszWarning; // none: no message
            } refused[] = {{strLogo, 5, nullptr},
                           {strBare, 1, "Unable to read the file"},
                           {damaged.fileName(), 0, "damaged.png is damaged"}};
            for (const auto& c : refused)
            {
                SCOPED_TRACE(c.strPath.toStdString());
                m_messages.m_aMessages.clear();
                EXPECT_FALSE(sheet.LoadSourceFile(c.strPath, true, c.nFileType));
                EXPECT_EQ(sheet.GetWorkingCopy(0)->GetWidth(), 30);
                EXPECT_EQ(m_messages.m_aMessages.size(), c.pszWarning ? 1u : 0u);
                if (c.pszWarning && !m_messages.m_aMessages.empty())
                {
                    EXPECT_TRUE(m_messages.m_aMessages[0].contains(QString::fromUtf8(c.pszWarning)))
                        << m_messages.m_aMessages[0].toStdString();
                }
            }
            m_messages.m_aMessages.clear();
            EXPECT_TRUE(sheet.LoadSourceFile(strBare, true, 5));
            EXPECT_TRUE(m_messages.m_aMessages.empty());
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetWidth(), 40);
            EXPECT_EQ(sheet.GetMovieBitmap(0)->GetWidth(), 30);
            sheet.reject();
        },
        {m_hLogo});
}

// Reload reads the source file again; a file that has since been damaged or cut short leaves the
// picture as it was and says why, and one that is fine again is then read.
TEST_F(ImagePropertiesTest, ReloadOfADamagedFileKeepsThePicture)
{
    const QString strPath = LoadLogoFromPng(0xff2060a0);
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    file.close();
    const auto rewrite = [&](const QByteArray& bytes)
    {
        QFile out(strPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    EditWith(
        [&](CImagePropertiesDialog& sheet)
        {
            auto* pReload = Control<QAbstractButton>(sheet, CImagePropertiesDialog::IDC_RELOAD);
            ASSERT_NE(pReload, nullptr);
            for (const QByteArray& damaged :
                 {png.left(png.size() / 2), png.left(20), QByteArray("not a picture")})
            {
                SCOPED_TRACE(damaged.size());
                rewrite(damaged);
                m_messages.m_aMessages.clear();
                pReload->click();
                EXPECT_EQ(sheet.GetWorkingCopy(0)->GetWidth(), 30);
                EXPECT_EQ(sheet.GetWorkingCopy(0)->GetImage().pixel(5, 5), 0xff2060a0u);
                // Checked without leaving the step, so that the sheet is still closed below.
                EXPECT_EQ(m_messages.m_aMessages.size(), 1u);
                const QString strMessage =
                    m_messages.m_aMessages.empty() ? QString() : m_messages.m_aMessages[0];
                EXPECT_TRUE(strMessage.contains(QStringLiteral("Unable to read the file")));
                EXPECT_TRUE(strMessage.contains(QStringLiteral("logo.png")));
            }
            QImage wider(40, 20, QImage::Format_ARGB32);
            wider.fill(0xff10c020);
            ASSERT_TRUE(wider.save(strPath));
            m_messages.m_aMessages.clear();
            pReload->click();
            EXPECT_TRUE(m_messages.m_aMessages.empty());
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetWidth(), 40);
            EXPECT_EQ(sheet.GetWorkingCopy(0)->GetImage().pixel(5, 5), 0xff10c020u);
            sheet.accept();
        },
        {m_hLogo});
    EXPECT_EQ(m_hLogo->GetWidth(), 40);
}

// The sheet on two images at its Appearance page, for scripts/screenshot-gallery.sh image.
TEST_F(ImagePropertiesTest, DISABLED_ImageDetailsGallery)
{
    QImage image(100, 50, QImage::Format_ARGB32);
    for (int y = 0; y < 50; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            image.setPixel(x, y, qRgb(x * 2, y * 4, 160));
        }
    }
    m_hLogo->SetImage(image);
    m_hLogo->SetBrightness(30);
    m_hLogo->SetEffect(2);
    CImagePropertiesDialog sheet(m_pDocObj, CImagePropertiesDialog::PAGE_APPEARANCE);
    sheet.AddBitmap(m_hLogo);
    sheet.move(20, 20);
    bztest::AnnounceGalleryWhenDrawn();
    sheet.DoModal();
}
