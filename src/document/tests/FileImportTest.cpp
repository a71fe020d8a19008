// Files inserted into a movie by import kind and extension: pictures, text and GIF animations onto the
// stage or into the library, and damaged or unsupported files refused with a message naming them.
#include "document/import/FileImport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/StringIds.h"
#include "images/ImageObj.h"
#include "images/ImageServices.h"
#include "images/StringIds.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
int WriteToVector(GifFileType* gif, const GifByteType* p, int n)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(gif->UserData);
    pOut->insert(pOut->end(), p, p + n);
    return n;
}

struct SGifFrame
{
    int nDelay;    // hundredths of a second
    int nDisposal; // 0..3
    uint8_t nIndex;
};

// A GIF of two colours whose 4 x 2 frames each fill the top left of the screen with one of them.
QByteArray MakeAnimatedGif(const std::vector<SGifFrame>& frames, int nLoops, int nScreenWidth = 4,
                           int nScreenHeight = 2)
{
    std::vector<uint8_t> out;
    int nError = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &nError);
    EGifSetGifVersion(gif, true);
    GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* pMap = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, nScreenWidth, nScreenHeight, 8, 0, pMap);
    if (nLoops >= 0)
    {
        const GifByteType loop[3] = {1, GifByteType(nLoops), GifByteType(nLoops >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const SGifFrame& f : frames)
    {
        const GifByteType control[4] = {GifByteType(f.nDisposal << 2), GifByteType(f.nDelay),
                                        GifByteType(f.nDelay >> 8), 0};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
        GifPixelType row[4] = {f.nIndex, f.nIndex, f.nIndex, f.nIndex};
        EGifPutLine(gif, row, 4);
        EGifPutLine(gif, row, 4);
    }
    EGifCloseFile(gif, &nError);
    GifFreeMapObject(pMap);
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

// The image warnings shown, each with its key.
struct CImageWarnings : IImageStatus
{
    void ShowStatusText(const QString&) override {}
    void ShowWarning(unsigned nKey, const QString& strText) override
    {
        aWarnings.emplace_back(nKey, strText);
    }
    std::vector<std::pair<unsigned, QString>> aWarnings;
};

class FileImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_pDoc = m_app.GetDocObj();
        m_pDoc->InitNewMovie();
        m_pScene = m_pDoc->ResetScenes();
    }

    QString Write(const QString& strName, const QByteArray& bytes)
    {
        const QString strPath = m_dir.filePath(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return strPath;
    }

    QByteArray PictureBytes(const char* pszFormat)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 30));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, pszFormat));
        return bytes;
    }

    QTemporaryDir m_dir;
    CBrivoDoc m_app;
    CDocObj* m_pDoc = nullptr;
    CBrivoObj* m_pScene = nullptr;
};
} // namespace

TEST_F(FileImportTest, PicturesBecomeBitmapShapesOnTheStageOrImagesInTheLibrary)
{
    struct SCase
    {
        const char* pszFile;
        const char* pszFormat;
    };
    for (const SCase& c : {SCase{"p.png", "PNG"}, SCase{"p.bmp", "BMP"}, SCase{"p.jpg", "JPEG"}})
    {
        SCOPED_TRACE(c.pszFile);
        const QString strPath = Write(QString::fromLatin1(c.pszFile), PictureBytes(c.pszFormat));
        int nResult = 0;
        CBrivoObj* pObject = m_pDoc->InsertFile(IMPORT_IMAGE, strPath, false, nResult);
        auto* pShape = DynamicDowncast<CGraphicObj>(pObject);
        ASSERT_TRUE(pShape);
        EXPECT_EQ(pShape->GetParent(), m_pScene);
        EXPECT_TRUE(m_pScene->IsChildSelected(pShape));
        EXPECT_TRUE(pShape->GetShapeCore().HasBitmapFill());
        EXPECT_EQ(pShape->GetSourcePath(), strPath);

        CBrivoObj* pItem = m_pDoc->InsertFile(IMPORT_ANY, strPath, true, nResult);
        auto* pImage = DynamicDowncast<CImageObj>(pItem);
        ASSERT_TRUE(pImage);
        EXPECT_EQ(pImage->GetParent(), m_pDoc->GetContentList());
        EXPECT_EQ(pImage->GetBitsHandle()->GetWidth(), 6);
    }
}

// A JPEG that must be recompressed for the SWF (progressive, grey) is told about when it is imported,
// onto the stage or into the library, under the warning's own key; a plain one is not.
TEST_F(FileImportTest, JpegsThatMustBeRecompressedAreToldAboutOnImport)
{
    CImageWarnings warnings;
    IImageStatus* pOld = SetImageStatus(&warnings);
    const struct
    {
        const char* pszFile;
        bool bWarns;
    } kCases[] = {{"progressive.jpg", true}, {"grey.jpg", true}, {"baseline.jpg", false}};
    for (const auto& c : kCases)
    {
        for (const bool bToLibrary : {false, true})
        {
            SCOPED_TRACE(std::string(c.pszFile) + (bToLibrary ? " to the library" : " to the stage"));
            warnings.aWarnings.clear();
            const QString strPath =
                QStringLiteral(BZ_SOURCE_DIR "/tests/data/images/") + QLatin1String(c.pszFile);
            int nResult = 0;
            ASSERT_NE(m_pDoc->InsertFile(IMPORT_IMAGE, strPath, bToLibrary, nResult), nullptr);
            ASSERT_EQ(warnings.aWarnings.size(), c.bWarns ? 1u : 0u);
            if (c.bWarns)
            {
                EXPECT_EQ(warnings.aWarnings[0].first, unsigned(IDS_JPEG_RECOMPRESSION_TITLE));
                EXPECT_TRUE(warnings.aWarnings[0].second.contains(QLatin1String(c.pszFile)))
                    << warnings.aWarnings[0].second.toStdString();
            }
        }
    }
    SetImageStatus(pOld);
}

// A JPEG cut short is told about as cut, not as a file of advanced features nor as one of an unknown
// kind: cut half-way through its picture it comes in as far as it reaches, with the recompression
// notice saying why it is recompressed; cut before its picture it is refused with that reason.
TEST_F(FileImportTest, CutJpegsAreToldAboutAsCut)
{
    CImageWarnings warnings;
    IImageStatus* pOld = SetImageStatus(&warnings);
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
        }
    }
    QByteArray whole;
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    const qsizetype nScan = whole.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(nScan, 0);
    const qsizetype nPicture =
        nScan + 2 + (qsizetype(uint8_t(whole[nScan + 2])) << 8 | uint8_t(whole[nScan + 3]));
    const struct
    {
        const char* pszFile;
        qsizetype nLength;
        bool bInserted;
    } kCases[] = {{"half.jpg", nPicture + (whole.size() - nPicture) / 2, true},
                  {"before-picture.jpg", nPicture, false},
                  {"in-header.jpg", nScan - 10, false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszFile);
        warnings.aWarnings.clear();
        const QString strPath = Write(QString::fromLatin1(c.pszFile), whole.left(c.nLength));
        int nResult = 0;
        CBrivoObj* pObject = m_pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult);
        ASSERT_EQ(pObject != nullptr, c.bInserted);
        if (c.bInserted)
        {
            ASSERT_EQ(warnings.aWarnings.size(), 1u);
            EXPECT_EQ(warnings.aWarnings[0].first, unsigned(IDS_JPEG_RECOMPRESSION_TITLE));
            EXPECT_EQ(
                warnings.aWarnings[0].second,
                QStringLiteral("JPEG image half.jpg ends before its picture does: the part it holds will be "
                               "recompressed, and the rest of the picture is grey.\n\nYou can change the "
                               "quality setting in Image Details to reduce the size."));
            continue;
        }
        EXPECT_TRUE(warnings.aWarnings.empty());
        EXPECT_EQ(nResult, int(IDS_IMAGE_FILE_ENDS_EARLY));
        EXPECT_EQ(DescribeInsertFailure(nResult, strPath),
                  QStringLiteral("The file ends before the picture does.\n") + strPath);
    }
    SetImageStatus(pOld);
}

TEST_F(FileImportTest, DamagedUnsupportedAndMismatchedFilesAreRefusedWithTheirMessage)
{
    QByteArray png = PictureBytes("PNG");
    struct SCase
    {
        const char* pszFile;
        QByteArray bytes;
        int nKind;
        unsigned nExpected;
    };
    const SCase cases[] = {
        {"cut.png", png.left(png.size() / 2), IMPORT_IMAGE, IDS_IMAGE_FILE_ENDS_EARLY},
        {"noise.jpg", QByteArray(300, '\x5a'), IMPORT_IMAGE, IDS_FILE_NOT_SUPPORTED},
        {"empty.bmp", QByteArray(), IMPORT_ANY, IDS_FILE_NOT_SUPPORTED},
        {"layers.psd", png, IMPORT_IMAGE, IDS_FILE_NOT_SUPPORTED},
        {"movie.swf", QByteArray("FWS"), IMPORT_IMAGE, IDS_FILE_NOT_SUPPORTED},
        {"movie.swf", QByteArray("FWS"), IMPORT_ANY, IDS_FILE_NOT_SUPPORTED},
        {"cut.gif", MakeAnimatedGif({{0, 1, 0}, {0, 1, 1}}, -1).left(20), IMPORT_ANIMATION,
         IDS_IMAGE_FILE_ENDS_EARLY},
        {"cut-frame.gif", MakeAnimatedGif({{0, 1, 0}, {0, 1, 1}}, -1).chopped(4), IMPORT_ANY,
         IDS_IMAGE_FILE_ENDS_EARLY},
        {"noise.gif", QByteArray("GIF89a") + QByteArray(300, '\x5a'), IMPORT_ANY, IDS_INSERT_UNABLE_TO_READ},
        {"notes.txt", QByteArray("x"), IMPORT_IMAGE, IDS_FILE_NOT_SUPPORTED},
        {"huge.gif", MakeAnimatedGif({{0, 1, 0}, {0, 1, 1}}, -1, 8000, 8000), IMPORT_ANIMATION,
         IDS_FILE_NOT_SUPPORTED},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        const QString strPath = Write(QString::fromLatin1(c.pszFile), c.bytes);
        int nResult = 0;
        EXPECT_EQ(m_pDoc->InsertFile(c.nKind, strPath, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(c.nExpected));
        EXPECT_FALSE(IsSilentInsertResult(nResult));
        EXPECT_TRUE(DescribeInsertFailure(nResult, strPath).endsWith(QStringLiteral("\n") + strPath));
        EXPECT_EQ(m_pScene->GetChildCount(), 0);
        EXPECT_EQ(m_pDoc->GetContentList()->GetChildCount(), 0);
    }
}

TEST_F(FileImportTest, TextFilesJoinTheirLinesIntoOneTextObject)
{
    Write(QStringLiteral("notes.txt"), QByteArray("ab\r\ncd\n"));
    int nResult = 0;
    // Without an extension the text file of that name is read.
    auto* pText = DynamicDowncast<CTextObj>(
        m_pDoc->InsertTextFile(m_dir.filePath(QStringLiteral("notes")), false, nResult));
    ASSERT_TRUE(pText);
    EXPECT_EQ(pText->GetText(), QStringLiteral("abcd"));
    EXPECT_EQ(pText->GetParent(), m_pScene);
    EXPECT_EQ(pText->GetName(), QStringLiteral("notes"));
}

TEST_F(FileImportTest, AnimatedGifsBecomeMovieClipsThatRepeatTheirTimingAndLooping)
{
    m_pDoc->SetFrameRate(12);
    // Three frames with no delay (a tenth of a second each: 1.2 frames at 12 per second).
    const QString strPath =
        Write(QStringLiteral("walk.gif"), MakeAnimatedGif({{0, 1, 0}, {0, 1, 1}, {0, 1, 0}}, 3));
    int nResult = 0;
    auto* pSprite =
        DynamicDowncast<CSpriteObj>(m_pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult));
    ASSERT_TRUE(pSprite);
    EXPECT_EQ(pSprite->GetParent(), m_pScene);
    EXPECT_EQ(ChildNames(pSprite), (QStringList{"Frame 3", "Frame 2", "Frame 1"}));
    EXPECT_TRUE(pSprite->GetScriptText().contains(QStringLiteral("if (loops >= 3) {")));

    // Each whole-canvas frame shows at its start and hides where the next starts; the last one is held.
    std::vector<std::vector<int>> aStarts;
    for (POSITION p = pSprite->GetChildren().GetTailPosition(); p; p = CObjectList::PrevOf(p))
    {
        auto* pShape = AsSymbol(pSprite->GetChildren().GetAt(p));
        std::vector<int> a;
        for (POSITION e = pShape->GetEffectList().GetChildren().GetHeadPosition(); e;)
        {
            a.push_back(pShape->GetEffectList().GetNextItem(e)->GetStartFrame());
        }
        aStarts.push_back(a);
    }
    EXPECT_EQ(aStarts, (std::vector<std::vector<int>>{{0, 1}, {1, 2}, {2, 3}}));

    // A single-frame GIF is a picture like any other.
    const QString strStill = Write(QStringLiteral("still.gif"), MakeAnimatedGif({{0, 1, 1}}, -1));
    EXPECT_TRUE(DynamicDowncast<CGraphicObj>(m_pDoc->InsertFile(IMPORT_ANIMATION, strStill, false, nResult)));
}
