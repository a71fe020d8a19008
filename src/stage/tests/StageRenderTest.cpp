#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/SlideEffect.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "images/BitsCore.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditText.h"
#include "player/host/FrameRenderer.h"
#include "player/host/NativePlayerWnd.h"
#include "player/raster/EditorShapes.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "stage/EditFrameSource.h"
#include "stage/StageRenderer.h"
#include "stage/ViewDockedPanelInfo.h"
#include "swf/writer/Swf.h"
#include "text/TextObj.h"
#include "text/TextPreview.h"

namespace
{
const QColor kAround(192, 192, 192);
const QColor kStage(0x20, 0x80, 0xE0);

// A 400 x 300 movie with a blue background.
void MakeMovie(CBrivoDoc& doc)
{
    CMovieSettings& s = doc.GetDocObj()->EditSettings();
    s.m_stageSize = CDoublePoint(400, 300);
    s.m_clrBackground = CColor(0x20, 0x80, 0xE0, 255);
}

SStagePaint PaintAt(double dZoom, const QSize& client)
{
    SStagePaint p;
    p.client = client;
    p.dStageRight = 400 * 20;
    p.dStageBottom = 300 * 20;
    p.clrAround = kAround;
    p.clrStage = kStage;
    p.view.SetScales(dZoom, dZoom);
    // The stage centre at the client centre.
    p.view.SetTranslation(p.view.GetTranslationMapping(
        CDoublePoint(200 * 20, 150 * 20), CDoublePoint(client.width() * 10.0, client.height() * 10.0)));
    return p;
}

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A scene of the movie for the effect cases, and an effect of an object from nStart for nCount frames.
CSceneObj* AddEffectsScene(CBrivoDoc& doc)
{
    MakeMovie(doc);
    auto* pScene = new CSceneObj(doc.GetDocObj());
    doc.GetDocObj()->AddChildTail(pScene);
    return pScene;
}

template <typename TEffect>
TEffect* AddEffectTo(CSymbolObj* pObject, int nStart, int nCount)
{
    auto* p = new TEffect;
    p->SetStartFrame(nStart);
    p->SetFrameCount(nCount);
    pObject->AddEffect(p);
    return p;
}
} // namespace

TEST(CStageOnlyFrameSource, WritesAMovieOfTheStageSizeAndBackground)
{
    CBrivoDoc doc;
    MakeMovie(doc);
    QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, false);
    ASSERT_GE(swf.size(), 20);
    EXPECT_EQ(swf.left(3), QByteArray("FWS"));
    // Frame rectangle: 14-bit fields, (0, 8000, 0, 6000) twips; then 25 frames a second and one frame.
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("70 00 0F A0 00 00 BB 80 00 19 01 00"),
                                   std::vector<uint8_t>(swf.begin() + 8, swf.begin() + 20)));
    // SetBackgroundColor (tag 9, 3 bytes).
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("43 02 20 80 E0"),
                                   std::vector<uint8_t>(swf.begin() + 20, swf.begin() + 25)));
    EXPECT_EQ(EditFrameSource().WriteEditFrameSwf(nullptr, false), QByteArray());
}

TEST(RenderEditFrame, DrawsTheStageAtEveryZoom)
{
    CBrivoDoc doc;
    MakeMovie(doc);
    const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, false);
    const QSize client(300, 200);
    for (double dZoom : {0.25, 0.5, 1.0, 2.0, 8.0})
    {
        SCOPED_TRACE(dZoom);
        SStagePaint paint = PaintAt(dZoom, client);
        QImage image = RenderEditFrame(swf, paint);
        ASSERT_EQ(image.size(), client);
        QRect stage = StageRectInClient(paint);
        EXPECT_EQ(stage.width(), int(std::lround(400 * dZoom)));
        EXPECT_EQ(At(image, 150, 100), kStage); // the centre is always on the stage
        if (stage.left() > 1)
        {
            EXPECT_EQ(At(image, stage.left() - 2, 100), kAround);
            EXPECT_EQ(At(image, stage.left() + 2, 100), kStage);
        }
        if (stage.bottom() < client.height() - 2)
        {
            EXPECT_EQ(At(image, 150, stage.bottom() + 2), kAround);
        }
    }
}

TEST(RenderEditFrame, DamagedMovieLeavesOnlyTheBackground)
{
    SStagePaint paint = PaintAt(1.0, QSize(100, 80));
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("FWS\x07\xFF\xFF\xFF\x7F", 8), QByteArray("CWS\x07garbage!")})
    {
        QImage image = RenderEditFrame(bad, paint);
        ASSERT_EQ(image.size(), QSize(100, 80));
        EXPECT_EQ(At(image, 50, 40), kStage);
    }
    EXPECT_TRUE(RenderEditFrame(QByteArray(), PaintAt(1.0, QSize(0, 10))).isNull());
}

TEST(ViewDockedPanelInfo, RoundTripsAndReadsSchemaOne)
{
    ViewDockedPanelInfo info;
    info.m_nLeft = 10;
    info.m_nTop = 20;
    info.m_nRight = 310;
    info.m_nBottom = 420;
    info.m_nPanelId = 3030;
    info.m_bActive = true;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        info.Serialize(ar);
        ar.Close();
    }
    std::vector<uint8_t> bytes = file.GetBytes();
    EXPECT_TRUE(
        bztest::BytesEqual(bztest::Hex("02000000 0A000000 14000000 36010000 A4010000 D60B0000 01"), bytes));
    CMemFile in(bytes);
    ViewDockedPanelInfo back;
    {
        CArchive ar(&in, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back, info);

    CMemFile old(bztest::Hex("01000000 00000000 00000000 64000000 64000000 D60B0000"));
    CArchive ar(&old, CArchive::load);
    ViewDockedPanelInfo one;
    one.m_bActive = true;
    one.Serialize(ar);
    EXPECT_FALSE(one.m_bActive);
    EXPECT_EQ(one.m_nPanelId, 3030);

    CMemFile bad(bztest::Hex("07000000"));
    CArchive arBad(&bad, CArchive::load);
    EXPECT_THROW(one.Serialize(arBad), CArchiveException);
}

// The list layouts keep: a count, then the records; damaged bytes give no list rather than part of one.
TEST(ViewDockedPanelInfo, ListRoundTripsAndRefusesDamagedBytes)
{
    std::vector<ViewDockedPanelInfo> a(2);
    a[0].m_nPanelId = 3021;
    a[1].m_nPanelId = 5032;
    a[1].m_nRight = 200;
    a[1].m_bActive = true;
    const std::vector<uint8_t> bytes = WriteDockedPanelList(a);
    EXPECT_TRUE(bztest::BytesEqual(bztest::Hex("02000000"
                                               "02000000 00000000 00000000 00000000 00000000 CD0B0000 00"
                                               "02000000 00000000 00000000 C8000000 00000000 A8130000 01"),
                                   bytes));
    std::vector<ViewDockedPanelInfo> back;
    ASSERT_TRUE(ReadDockedPanelList(bytes, back));
    EXPECT_EQ(back, a);
    EXPECT_TRUE(ReadDockedPanelList(bztest::Hex("00000000"), back));
    EXPECT_TRUE(back.empty());

    struct SCase
    {
        const char* pszName;
        std::vector<uint8_t> bytes;
    };
    const SCase aDamaged[] = {
        {"empty", {}},
        {"cut off", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)},
        {"a count past the bytes", bztest::Hex("FFFFFF7F 02000000")},
        {"a negative count", bztest::Hex("FFFFFFFF")},
        {"an unknown schema", bztest::Hex("01000000 09000000 00000000 00000000 00000000 00000000 CD0B0000")},
    };
    for (const SCase& c : aDamaged)
    {
        SCOPED_TRACE(c.pszName);
        back = a;
        EXPECT_FALSE(ReadDockedPanelList(c.bytes, back));
        EXPECT_TRUE(back.empty());
    }
}

TEST(CDocumentFrameSource, DrawsTheShapesOfTheOpenSceneAtEveryZoom)
{
    CBrivoDoc doc;
    MakeMovie(doc);
    CDocObj* pDocObj = doc.GetDocObj();
    auto* pScene = new CSceneObj(pDocObj);
    pDocObj->AddChildTail(pScene);
    // 40..200 x 40..140 pixels, in the drawing tools' default fill (red 122, green 186, blue 255), no line.
    ASSERT_NE(pScene->AddRectangleShape(800, 800, 4000, 2800, false, true), nullptr);
    pDocObj->SelectOnlyChild(pScene);
    const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, false);
    ASSERT_FALSE(swf.isEmpty());
    const QSize client(600, 400);
    const QColor kFill(122, 186, 255);
    for (double dZoom : {0.5, 1.0, 2.0})
    {
        SCOPED_TRACE(dZoom);
        const SStagePaint paint = PaintAt(dZoom, client);
        const QImage image = RenderEditFrame(swf, paint);
        ASSERT_EQ(image.size(), client);
        // Model pixels (x, y) show at the client centre plus (x - 200, y - 150) times the zoom.
        auto at = [&](double x, double y) {
            return At(image, int(std::lround(300 + (x - 200) * dZoom)),
                      int(std::lround(200 + (y - 150) * dZoom)));
        };
        EXPECT_EQ(at(120, 90), kFill); // inside the rectangle
        EXPECT_EQ(at(50, 50), kFill);
        EXPECT_EQ(at(250, 90), kStage); // beside it, on the stage
        EXPECT_EQ(at(120, 200), kStage);
    }
}

// The edit frame carries bitmaps by number (tag 1023); the stage's player shows the live bitmap, where
// the exported movie shows it also when the bitmap is exported with fewer pixels than it has.
TEST(RenderEditFrame, ShowsBitmapsByReferenceWhereTheMovieShowsThem)
{
    struct SCase
    {
        int nSize;       // the image's width and height, in four squares of colour
        int nResolution; // exported at this percentage of its pixels
    };
    const QRgb aColors[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 0)}};
    for (const SCase c : {SCase{2, 100}, SCase{4, 50}, SCase{8, 25}})
    {
        SCOPED_TRACE(c.nSize);
        QImage image(c.nSize, c.nSize, QImage::Format_ARGB32);
        for (int y = 0; y < c.nSize; ++y)
        {
            for (int x = 0; x < c.nSize; ++x)
            {
                image.setPixel(x, y, aColors[2 * y / c.nSize][2 * x / c.nSize]);
            }
        }
        CBitsJPEG bits;
        bits.SetImage(image);
        auto pShape = std::make_unique<CShapeCore>(0);
        auto* pLayer = new CShapeWithStyle;
        pShape->AddShapeWithStyle(pLayer);
        auto* pFill = new CFillBitmap(nullptr, false, &bits, CMatrix3());
        pFill->SetSmoothed(false);
        pFill->GetBitmapHandle()->SetResolution(c.nResolution);
        ASSERT_EQ(pFill->GetBitmapHandle()->GetOutputWidth(), 2);
        pFill->FitToRect(QRect(100 * 20, 100 * 20, 80 * 20, 80 * 20));
        const int nFill = pLayer->GetFills().AddStyle(pFill, true);
        pLayer->AddRectangle(100 * 20, 100 * 20, 180 * 20, 180 * 20, 0, nFill, 0);
        const int aHost[4] = {};
        CSwf preview(nullptr, nullptr, nullptr, aHost, false);
        ASSERT_FALSE(preview.IsExportMode());
        const QByteArray movie = bztest_shapes::WriteShapeMovie(preview, {pShape.get()}, 400, 300);
        EXPECT_TRUE(movie.contains(QByteArray::fromHex("c6ff"))) << "tag 1023 with 6 bytes";
        const QImage frame = RenderEditFrame(movie, PaintAt(1.0, QSize(400, 300)));
        CSwf exporter;
        const QImage exported =
            RenderEditFrame(bztest_shapes::WriteShapeMovie(exporter, {pShape.get()}, 400, 300),
                            PaintAt(1.0, QSize(400, 300)));
        // Each square of colour covers a quarter of the 80 x 80 rectangle.
        for (int y = 102; y < 178; y += 4)
        {
            for (int x = 102; x < 178; x += 4)
            {
                const std::string expected =
                    QColor(aColors[y < 140 ? 0 : 1][x < 140 ? 0 : 1]).name().toStdString();
                ASSERT_EQ(At(frame, x, y).name().toStdString(), expected) << x << ", " << y;
                ASSERT_EQ(At(exported, x, y).name().toStdString(), expected)
                    << x << ", " << y << " in the exported movie";
            }
        }
    }
}

// While the stage previews a frame, an object with effects is drawn where its effects have it at the
// container's current frame, where its handles are, and at its own place at frame 0.
TEST(CDocumentFrameSource, APreviewedFrameDrawsObjectsWhereTheirEffectsHaveThem)
{
    CBrivoDoc doc;
    CSceneObj* pScene = AddEffectsScene(doc);
    CDocObj* pDocObj = doc.GetDocObj();
    // 40..200 x 40..140 pixels, moved by (150, 100) pixels over frames 0 to 10.
    CSymbolObj* pShape = pScene->AddRectangleShape(800, 800, 4000, 2800, false, true);
    ASSERT_NE(pShape, nullptr);
    auto* pMove = AddEffectTo<CEffectTransform>(pShape, 0, 10);
    CMatrix3 end = pShape->GetMatrix();
    end.Translate(CDoublePoint(150 * 20, 100 * 20));
    pMove->SetEndMatrix(end);
    pDocObj->SelectOnlyChild(pScene);
    pDocObj->EditSettings().m_nPreviewFrame = 1;
    const QColor kFill(122, 186, 255);
    const struct
    {
        int nFrame;
        QPoint inside, outside; // model pixels
    } kCases[] = {
        {0, {120, 90}, {300, 200}},
        {5, {195, 140}, {60, 50}},
        {20, {270, 190}, {120, 90}}, // after the effect it stays at its end
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nFrame);
        SetTimelineCurrentFrame(pScene, c.nFrame);
        pShape->InvalidateCachedFramesUpward();
        const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, true);
        ASSERT_FALSE(swf.isEmpty());
        const QImage image = RenderEditFrame(swf, PaintAt(1.0, QSize(400, 300)));
        EXPECT_EQ(At(image, c.inside.x(), c.inside.y()), kFill);
        EXPECT_EQ(At(image, c.outside.x(), c.outside.y()), kStage);
        // The handles go by the same placement: the shape's box centre lies on the filled pixels.
        const CDoublePoint centre =
            pShape->GetMatrix().TransformPoint(
                pShape->GetLocalMatrix().InverseTransformPoint(CDoublePoint(2400, 1800))) /
            20;
        EXPECT_EQ(At(image, int(centre.x), int(centre.y)), kFill);
    }
}

// A previewed frame leaves out an object that the movie has taken off the stage at that frame: after
// its Remove, and before a Place that brings it in; where the movie shows it, the frame draws it.
TEST(CDocumentFrameSource, APreviewedFrameLeavesOutWhatTheMovieRemoved)
{
    CBrivoDoc doc;
    CSceneObj* pScene = AddEffectsScene(doc);
    CDocObj* pDocObj = doc.GetDocObj();
    // 40..200 x 40..140 pixels.
    CSymbolObj* pRemoved = pScene->AddRectangleShape(800, 800, 4000, 2800, false, true);
    AddEffectTo<CEffectTransform>(pRemoved, 0, 3);
    AddEffectTo<CEffectHide>(pRemoved, 5, 1);
    // 240..360 x 40..140 pixels.
    CSymbolObj* pPlaced = pScene->AddRectangleShape(4800, 800, 7200, 2800, false, true);
    AddEffectTo<CEffectShow>(pPlaced, 4, 1)->SetStartMatrix(pPlaced->GetLocalMatrix());
    pDocObj->SelectOnlyChild(pScene);
    pDocObj->EditSettings().m_nPreviewFrame = 1;
    const QColor kFill(122, 186, 255);
    const struct
    {
        int nFrame;
        bool bRemovedShown, bPlacedShown;
    } kCases[] = {
        {0, true, false}, {3, true, false}, {4, true, true}, {5, false, true}, {9, false, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nFrame);
        SetTimelineCurrentFrame(pScene, c.nFrame);
        pRemoved->InvalidateCachedFramesUpward();
        pPlaced->InvalidateCachedFramesUpward();
        const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, true);
        ASSERT_FALSE(swf.isEmpty());
        const QImage image = RenderEditFrame(swf, PaintAt(1.0, QSize(400, 300)));
        EXPECT_EQ(At(image, 120, 90), c.bRemovedShown ? kFill : kStage);
        EXPECT_EQ(At(image, 300, 90), c.bPlacedShown ? kFill : kStage);
    }
}

namespace
{
// The frame of the exported movie (timeline frames count from 0), as the player draws it.
QImage MovieFrame(CBrivoDoc& doc, int nFrame)
{
    SSwfOptions options;
    options.pDocument = doc.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf"); // written in memory only
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return QImage();
    }
    SFrameRenderRequest request;
    request.nFrame = nFrame + 1;
    return RenderSwfFrame(swf.GetFileBytes(false), request).image.convertToFormat(QImage::Format_RGB32);
}

// The pixels where two pictures of one size differ by more than a third of a channel's range (edges
// that the two drawings anti-alias a little differently stay below it), or by more than nChannel;
// all of them when the sizes differ.
int DifferingPixels(const QImage& a, const QImage& b, int nChannel = 80)
{
    if (a.size() != b.size())
    {
        return a.width() * a.height() + 1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q))}) > nChannel
                     ? 1
                     : 0;
        }
    }
    return n;
}

// The PlaceObject2 records of an uncompressed movie that move what stands at their depth.
int MovingPlacements(const QByteArray& swf)
{
    if (!swf.startsWith("FWS") || swf.size() < 9)
    {
        return -1;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(swf.constData());
    const int nBits = p[8] >> 3; // the frame rectangle's field size
    int nAt = 8 + (5 + 4 * nBits + 7) / 8 + 4;
    int n = 0;
    while (nAt + 2 <= swf.size())
    {
        const int nHead = p[nAt] | (p[nAt + 1] << 8);
        nAt += 2;
        int nLength = nHead & 0x3F;
        if (nLength == 0x3F && nAt + 4 <= swf.size())
        {
            nLength = int(p[nAt] | (p[nAt + 1] << 8) | (p[nAt + 2] << 16) | (uint32_t(p[nAt + 3]) << 24));
            nAt += 4;
        }
        if ((nHead >> 6) == 0 || nLength < 0 || nAt + nLength > swf.size())
        {
            break;
        }
        n += (nHead >> 6) == 26 && nLength > 0 && (p[nAt] & 0x01) ? 1 : 0;
        nAt += nLength;
    }
    return n;
}

// "HHHH" at (100, 100) pixels.
CTextObj* AddLetters(CSceneObj* pScene)
{
    auto* pText = new CTextObj(QStringLiteral("HHHH"), nullptr);
    pScene->AddChildTail(pText);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(2000, 2000));
    pText->SetLocalMatrix(at);
    return pText;
}

// A movie of the effect cases (SWF 6) with the object that fnBuild makes in its scene, the scene
// selected. Answers the object (null when none was made).
CSymbolObj* BuildEffectCase(CBrivoDoc& doc, CSceneObj*& pScene,
                            const std::function<CSymbolObj*(CSceneObj*)>& fnBuild)
{
    pScene = AddEffectsScene(doc);
    doc.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSymbolObj* pObject = fnBuild(pScene);
    doc.GetDocObj()->SelectOnlyChild(pScene);
    return pObject;
}

// The stage's previewed frame, as a click on the ruler at the frame shows it; swf receives the
// one-frame movie the stage draws.
QImage PreviewedFrame(CBrivoDoc& doc, CSceneObj* pScene, CSymbolObj* pObject, int nFrame, QByteArray& swf)
{
    SetTimelineCurrentFrame(pScene, nFrame);
    pObject->InvalidateCachedFramesUpward();
    swf = EditFrameSource().WriteEditFrameSwf(&doc, true);
    return RenderEditFrame(swf, PaintAt(1.0, QSize(400, 300))).convertToFormat(QImage::Format_RGB32);
}
} // namespace

// Effects that write the frames they cover themselves show on a previewed frame as the movie shows
// them at that frame: a typewriter's letters typed so far and its cursor, letters growing one by one
// from double size, a streak blur's copies behind the object.
TEST(CDocumentFrameSource, APreviewedFrameShowsLettersAndBlurCopiesAsTheMovieDoes)
{
    const struct
    {
        const char* pszName;
        std::function<CSymbolObj*(CSceneObj*)> fnBuild; // answers the object with the effect
        std::vector<int> aFrames;
    } kCases[] = {
        {"typewriter",
         [](CSceneObj* pScene)
         {
             CTextObj* pText = AddLetters(pScene);
             auto* pTypewriter = new CEffectTypewriter(&pText->GetEffectList());
             pTypewriter->SetStartFrame(0);
             pText->AddEffect(pTypewriter);
             pTypewriter->RefreshTiming(); // the first H is typed at frame 12, the last at 15
             return pText;
         },
         {2, 13, 14}},
        {"growing letters",
         [](CSceneObj* pScene)
         {
             CTextObj* pText = AddLetters(pScene);
             auto* pGrow = AddEffectTo<CEffectScaleLetter>(pText, 0, 10);
             pGrow->m_dTimingPercent = 30; // cascading: the letters start one after another
             return pText;
         },
         {1, 4, 7}},
        {"streak blur",
         [](CSceneObj* pScene)
         {
             CSymbolObj* pShape = pScene->AddRectangleShape(800, 800, 4000, 2800, false, true);
             auto* pBlur = AddEffectTo<CEffectBlur>(pShape, 0, 21);
             pBlur->SetBlur(CEffectBlur::BLUR_STREAK, 0, false, 2, 100);
             return pShape;
         },
         {5, 10, 14}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc doc;
        CSceneObj* pScene = nullptr;
        CSymbolObj* pObject = BuildEffectCase(doc, pScene, c.fnBuild);
        ASSERT_NE(pObject, nullptr);
        CDocObj* pDocObj = doc.GetDocObj();
        const QImage edited =
            RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&doc, false), PaintAt(1.0, QSize(400, 300)))
                .convertToFormat(QImage::Format_RGB32);
        std::vector<QImage> aMovie;
        for (const int nFrame : c.aFrames)
        {
            aMovie.push_back(MovieFrame(doc, nFrame));
            ASSERT_FALSE(aMovie.back().isNull());
            // The effect shows at this frame: the movie differs from the object edited.
            ASSERT_GT(DifferingPixels(aMovie.back(), edited), 40) << nFrame;
        }
        // The stage previews the frames one after another, as clicks on the ruler do.
        pDocObj->EditSettings().m_nPreviewFrame = 1;
        for (size_t i = 0; i < c.aFrames.size(); ++i)
        {
            SCOPED_TRACE(c.aFrames[i]);
            QByteArray swf;
            const QImage preview = PreviewedFrame(doc, pScene, pObject, c.aFrames[i], swf);
            ASSERT_FALSE(swf.isEmpty());
            EXPECT_LE(DifferingPixels(preview, aMovie[i]), 8);
            // A movie of one frame places what it shows; nothing stands on a depth to be moved.
            EXPECT_EQ(MovingPlacements(swf), 0);
        }
    }
}

namespace
{
// The frames of the exported movie; fewer than asked for when one cannot be drawn.
std::vector<QImage> MovieFrames(CBrivoDoc& doc, const std::vector<int>& aFrames)
{
    std::vector<QImage> aMovie;
    for (const int nFrame : aFrames)
    {
        QImage image = MovieFrame(doc, nFrame);
        if (image.isNull())
        {
            break;
        }
        aMovie.push_back(std::move(image));
    }
    return aMovie;
}

// The stage previews the frames one after another, as clicks on the ruler do: each shows what the
// movie shows at that frame, in a movie of one frame that places what it shows (nothing stands on a
// depth to be moved).
void ExpectPreviewsShowTheMovie(CBrivoDoc& doc, CSceneObj* pScene, CSymbolObj* pObject,
                                const std::vector<int>& aFrames, const std::vector<QImage>& aMovie)
{
    doc.GetDocObj()->EditSettings().m_nPreviewFrame = 1;
    for (size_t i = 0; i < aFrames.size() && i < aMovie.size(); ++i)
    {
        SCOPED_TRACE(aFrames[i]);
        QByteArray swf;
        const QImage preview = PreviewedFrame(doc, pScene, pObject, aFrames[i], swf);
        ASSERT_FALSE(swf.isEmpty());
        EXPECT_LE(DifferingPixels(preview, aMovie[i]), 8);
        EXPECT_EQ(MovingPlacements(swf), 0);
    }
}

// A Move of the object by (0, 60) pixels over frames 18 to 21, and one that leaves it where it is at
// frames 28 and 29 (the movie plays on past frame 25).
void AddLaterMoves(CSymbolObj* pObject)
{
    auto* pMove = AddEffectTo<CEffectTransform>(pObject, 18, 4);
    pMove->EndState().m_nPositionMode = 0x24; // both components: current + value
    pMove->EndState().m_ptPosition = CDoublePoint(0, 60);
    AddEffectTo<CEffectTransform>(pObject, 28, 2);
}

// The rectangle of the effect cases (40..200 x 40..140 pixels) with an effect of ten frames from
// frame 5.
CSymbolObj* ShapeFromFrame5(CSceneObj* pScene, CEffectObj* pEffect)
{
    CSymbolObj* pShape = pScene->AddRectangleShape(800, 800, 4000, 2800, false, true);
    pEffect->SetStartFrame(5);
    pShape->AddEffect(pEffect);
    return pShape;
}
} // namespace

// A previewed frame shows each kind of effect as the movie shows it at that frame, whether the effect
// has not started yet, covers the frame or ended before it: an ended effect has left the object in
// its end state (grown, turned, faded, its letters shrunk), also when a later effect has moved it on
// from there.
TEST(CDocumentFrameSource, APreviewedFrameShowsEveryEffectAsTheMovieDoesBeforeDuringAndAfterIt)
{
    // Each effect covers frames 5 to 14; a Move follows at frames 18 to 21. Frame 2 is before the
    // effect, 9 under it, 16 after it, 20 under the Move and 25 after the Move too.
    const std::vector<int> aFrames = {2, 9, 16, 20, 25};
    const struct
    {
        const char* pszName;
        std::function<CSymbolObj*(CSceneObj*)> fnBuild; // answers the object with the effects
    } kCases[] = {
        {"move that scales and turns",
         [](CSceneObj* pScene)
         {
             auto* pMove = new CEffectTransform;
             pMove->SetFrameCount(10);
             pMove->EndState().m_nScaleMode = 0x90;
             pMove->EndState().m_ptScale = CDoublePoint(60, 150);
             pMove->EndState().m_nAngleMode = 0x90;
             pMove->EndState().m_ptAngles = CDoublePoint(30, 120);
             return ShapeFromFrame5(pScene, pMove);
         }},
        {"zoom in",
         [](CSceneObj* pScene) { return ShapeFromFrame5(pScene, new CEffectZoom(false, nullptr)); }},
        {"fade in",
         [](CSceneObj* pScene) { return ShapeFromFrame5(pScene, new CEffectFade(false, nullptr)); }},
        {"slide in", [](CSceneObj* pScene)
         { return ShapeFromFrame5(pScene, new CEffectSlide(false, CEffectSlide::SIDE_LEFT, nullptr)); }},
        {"streak blur",
         [](CSceneObj* pScene)
         {
             auto* pBlur = new CEffectBlur;
             pBlur->SetFrameCount(10);
             pBlur->SetBlur(CEffectBlur::BLUR_STREAK, 0, false, 2, 100);
             return ShapeFromFrame5(pScene, pBlur);
         }},
        {"letters shrinking to half their size",
         [](CSceneObj* pScene)
         {
             CTextObj* pText = AddLetters(pScene);
             auto* pShrink = AddEffectTo<CEffectScaleLetter>(pText, 5, 10);
             pShrink->m_startKey.xScale = pShrink->m_startKey.yScale = 100;
             pShrink->m_endKey.xScale = pShrink->m_endKey.yScale = 50;
             pShrink->m_endKey.xOffset = 40;
             return pText;
         }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc doc;
        CSceneObj* pScene = nullptr;
        CSymbolObj* pObject = BuildEffectCase(doc, pScene, c.fnBuild);
        ASSERT_NE(pObject, nullptr);
        AddLaterMoves(pObject);
        const std::vector<QImage> aMovie = MovieFrames(doc, aFrames);
        ASSERT_EQ(aMovie.size(), aFrames.size());
        // The effect shows (a fade half way too): its frames differ from the frame before it, and the
        // frame after the Move from the frame before the Move.
        ASSERT_GT(DifferingPixels(aMovie[1], aMovie[0], 20), 40);
        ASSERT_GT(DifferingPixels(aMovie[4], aMovie[2], 20), 40);
        ExpectPreviewsShowTheMovie(doc, pScene, pObject, aFrames, aMovie);
    }
}

// Two letter effects on one text, one after the other: a previewed frame shows the letters as the
// movie does before, during and after each, the second effect starting every letter where the first
// left it, whether it follows the first at once or after a pause, and whatever letters it hides.
TEST(CDocumentFrameSource, APreviewedFrameShowsTwoLetterEffectsInTurnAsTheMovieDoes)
{
    // The first effect shrinks the letters to half their size over frames 5 to 14.
    auto shrink = [](CTextObj* pText)
    {
        auto* p = AddEffectTo<CEffectScaleLetter>(pText, 5, 10);
        p->m_startKey.xScale = p->m_startKey.yScale = 100;
        p->m_endKey.xScale = p->m_endKey.yScale = 50;
        return p;
    };
    const struct
    {
        const char* pszName;
        int nSecondStart;
        std::function<void(CEffectScaleLetter*)> fnSetSecond; // from the defaults: letters grow in one by one
    } kCases[] = {
        {"moved 40 pixels right at once", 15,
         [](CEffectScaleLetter* p)
         {
             p->m_bCascading = false;
             p->m_startKey.xScale = p->m_startKey.yScale = 100;
             p->m_endKey.xOffset = 40;
         }},
        {"turned and moved down after a pause", 20,
         [](CEffectScaleLetter* p)
         {
             p->m_bCascading = false;
             p->m_startKey.xScale = p->m_startKey.yScale = 100;
             p->m_endKey.xAngle = p->m_endKey.yAngle = 90;
             p->m_endKey.yOffset = 40;
         }},
        {"added one by one at once", 15, [](CEffectScaleLetter* p) { p->m_dTimingPercent = 30; }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc doc;
        CSceneObj* pScene = nullptr;
        CSymbolObj* pObject =
            BuildEffectCase(doc, pScene,
                            [&](CSceneObj* pIn)
                            {
                                CTextObj* pText = AddLetters(pIn);
                                shrink(pText);
                                c.fnSetSecond(AddEffectTo<CEffectScaleLetter>(pText, c.nSecondStart, 10));
                                // A square below that stands until frame 39: the
                                // movie plays on past the letter effects.
                                AddEffectTo<CEffectTransform>(
                                    pIn->AddRectangleShape(800, 4000, 2000, 5000, false, true), 38, 2);
                                return pText;
                            });
        ASSERT_NE(pObject, nullptr);
        // Before, during and after the first; during the second, at its start, half way and at its
        // end; after both.
        const int n2 = c.nSecondStart;
        const std::vector<int> aFrames = {2, 9, 14, 15, 17, n2, n2 + 4, n2 + 9, n2 + 14};
        const std::vector<QImage> aMovie = MovieFrames(doc, aFrames);
        ASSERT_EQ(aMovie.size(), aFrames.size());
        // The letters change under each effect: the first shrinks them, the second moves them on.
        ASSERT_GT(DifferingPixels(aMovie[2], aMovie[0], 20), 40);
        ASSERT_GT(DifferingPixels(aMovie[6], aMovie[2], 20), 40);
        ExpectPreviewsShowTheMovie(doc, pScene, pObject, aFrames, aMovie);
    }
}

// A picture imported to the stage, as File > Import To Stage > Image does, draws its own pixels in edit
// mode, not the red of a bitmap fill whose bitmap the stage's player does not know.
TEST(CDocumentFrameSource, AnImportedPictureDrawsItsPixels)
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 160, 0));
    const QString strPath = dir.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(picture.save(strPath));
    CBrivoDoc doc;
    MakeMovie(doc);
    CDocObj* pDocObj = doc.GetDocObj();
    auto* pScene = new CSceneObj(pDocObj);
    pDocObj->AddChildTail(pScene);
    pDocObj->SelectOnlyChild(pScene);
    int nResult = 0;
    CBrivoObj* pPicture = pDocObj->InsertFile(IMPORT_IMAGE, strPath, false, nResult);
    ASSERT_NE(pPicture, nullptr) << nResult;
    const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, false);
    ASSERT_FALSE(swf.isEmpty());
    const QImage image = RenderEditFrame(swf, PaintAt(1.0, QSize(400, 300)));
    // The picture lands at the stage's centre, which the client's centre shows.
    EXPECT_EQ(At(image, 200, 150), QColor(0, 160, 0));
    int nRed = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            nRed += At(image, x, y) == QColor(255, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(nRed, 0);
}

namespace
{
// The pixels of the image that are within a few steps of the colour.
int PixelsNear(const QImage& image, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor p = At(image, x, y);
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                             std::abs(p.blue() - c.blue()) <
                         24
                     ? 1
                     : 0;
        }
    }
    return n;
}
} // namespace

// An object shown as outlines is drawn as thin lines in its outline colour, its fill left out; inside
// a symbol shown as outlines the symbol's setting and colour count until the symbol is opened.
TEST(CDocumentFrameSource, ObjectsShownAsOutlinesDrawTheirEdgesInTheOutlineColour)
{
    const QColor kFill(122, 186, 255); // the drawing tools' default fill
    const QColor kRed(255, 0, 0), kGreen(0, 160, 0);
    constexpr uint32_t kRedBgr = 0x0000FF, kGreenBgr = 0x00A000;
    struct SCase
    {
        const char* pszName;
        bool bOwn, bGroup, bExpanded;
        QColor clrEdge; // invalid: drawn filled
    };
    const SCase aCases[] = {
        {"plain", false, false, false, QColor()},
        {"own flag", true, false, false, kRed},
        {"in an outlined group", false, true, false, kGreen},
        {"own flag in an outlined group", true, true, false, kGreen},
        {"in an opened outlined group", false, true, true, QColor()},
        {"own flag in an opened group", true, true, true, kRed},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc doc;
        MakeMovie(doc);
        CDocObj* pDocObj = doc.GetDocObj();
        auto* pScene = new CSceneObj(pDocObj);
        pDocObj->AddChildTail(pScene);
        CSymbolObj* pParent = pScene;
        CSymbolObj* pGroup = nullptr;
        if (c.bGroup || c.bExpanded)
        {
            pGroup = new CSymbolObj(pScene);
            pScene->AddChildTail(pGroup);
            pGroup->SetOutlineColor(kGreenBgr);
            pGroup->SetOutlinesOnly(c.bGroup);
            pParent = pGroup;
        }
        // 40..200 x 40..140 pixels, no line.
        CSymbolObj* pRect = pParent->AddRectangleShape(800, 800, 4000, 2800, false, true);
        ASSERT_NE(pRect, nullptr);
        pRect->SetOutlineColor(kRedBgr);
        pRect->SetOutlinesOnly(c.bOwn);
        if (pGroup)
        {
            pGroup->SetExpanded(c.bExpanded);
        }
        pDocObj->SelectOnlyChild(pScene);
        const QImage image =
            RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&doc, false), PaintAt(1.0, QSize(400, 300)));
        if (!c.clrEdge.isValid())
        {
            EXPECT_EQ(At(image, 120, 90), kFill);
            EXPECT_EQ(PixelsNear(image, kRed) + PixelsNear(image, kGreen), 0);
            continue;
        }
        EXPECT_EQ(At(image, 120, 90), kStage); // no fill inside
        EXPECT_EQ(PixelsNear(image, kFill), 0);
        // The four edges, one pixel wide: about 2 x (160 + 100) pixels.
        const int nEdge = PixelsNear(image, c.clrEdge);
        EXPECT_GT(nEdge, 400);
        EXPECT_LT(nEdge, 1100);
        EXPECT_EQ(PixelsNear(image, c.clrEdge == kRed ? kGreen : kRed), 0);
    }
}

// Letters shown as outlines take the outline colour, and go back to their own when it is switched off
// again: the letters the stage keeps for drawing follow the setting.
TEST(CDocumentFrameSource, TextShownAsOutlinesTakesTheOutlineColour)
{
    CBrivoDoc doc;
    MakeMovie(doc);
    CDocObj* pDocObj = doc.GetDocObj();
    auto* pScene = new CSceneObj(pDocObj);
    pDocObj->AddChildTail(pScene);
    CTextObj* pText = AddLetters(pScene);
    pText->SetOutlineColor(0x0000FF);
    pDocObj->SelectOnlyChild(pScene);
    auto render = [&] {
        return RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&doc, false),
                               PaintAt(1.0, QSize(400, 300)));
    };
    const int nPlainRed = PixelsNear(render(), QColor(255, 0, 0));
    EXPECT_EQ(nPlainRed, 0);
    pText->SetOutlinesOnly(true);
    EXPECT_GT(PixelsNear(render(), QColor(255, 0, 0)), 20);
    pText->SetOutlinesOnly(false);
    EXPECT_EQ(PixelsNear(render(), QColor(255, 0, 0)), 0);
}

// The stage shows a button as the user edits it: the Up state alone, or the states being edited; with
// "show all states" every state, the others faded while some are edited.
TEST(CDocumentFrameSource, AButtonShowsTheStatesBeingEdited)
{
    const QColor kFill(122, 186, 255); // the drawing tools' default fill
    enum EShown
    {
        HIDDEN,
        FULL,
        FADED, // a fifth of the fill over the stage
        MOSTLY // seven tenths of it
    };
    struct SCase
    {
        const char* pszName;
        bool bShowAll;
        std::vector<int> aEdited; // states selected in the button
        EShown up, over, down;
    };
    const SCase aCases[] = {
        {"nothing edited", false, {}, FULL, HIDDEN, HIDDEN},
        {"over edited", false, {CButtonObj::STATE_OVER}, HIDDEN, FULL, HIDDEN},
        {"over and down edited", false, {CButtonObj::STATE_OVER, CButtonObj::STATE_DOWN}, HIDDEN, FULL, FULL},
        {"all shown", true, {}, FULL, FULL, FULL},
        {"all shown, down edited", true, {CButtonObj::STATE_DOWN}, FADED, FADED, MOSTLY},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc doc;
        CSceneObj* pScene = AddEffectsScene(doc);
        auto* pButton = new CButtonObj(pScene);
        pScene->AddChildTail(pButton);
        pButton->CreateDefaultStates();
        pButton->SetAutoOverState(false);
        pButton->SetAutoDownState(false);
        // Up at 40..100, Over at 160..220, Down at 280..340 pixels across, 40..100 down; no line.
        const int aLeft[] = {40, 160, 280};
        for (int n = CButtonObj::STATE_UP; n <= CButtonObj::STATE_DOWN; ++n)
        {
            const int x = aLeft[n - 1] * 20;
            ASSERT_NE(pButton->GetStateChild(n)->AddRectangleShape(x, 800, x + 1200, 2000, false, true),
                      nullptr);
        }
        pButton->SetShowAllStates(c.bShowAll);
        doc.GetDocObj()->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(pButton);
        pButton->DeselectChildren(false);
        for (int n : c.aEdited)
        {
            pButton->AddToSelection(pButton->GetStateChild(n), false);
        }
        const QImage image =
            RenderEditFrame(EditFrameSource().WriteEditFrameSwf(&doc, false), PaintAt(1.0, QSize(400, 300)));
        const auto Expect = [&](int nLeft, EShown shown)
        {
            const QColor p = At(image, nLeft + 30, 70);
            switch (shown)
            {
            case HIDDEN:
                EXPECT_EQ(p, kStage);
                break;
            case FULL:
                EXPECT_EQ(p, kFill);
                break;
            case FADED:
                EXPECT_NEAR(p.red(), kStage.red() + (kFill.red() - kStage.red()) / 5, 3);
                break;
            case MOSTLY:
                EXPECT_NEAR(p.red(), kStage.red() + (kFill.red() - kStage.red()) * 7 / 10, 3);
                break;
            }
        };
        Expect(aLeft[0], c.up);
        Expect(aLeft[1], c.over);
        Expect(aLeft[2], c.down);
    }
}

namespace
{
// The stage's look-up of live texts; its player never moves on in time.
class CLiveTexts : public IPreviewObjects
{
public:
    const IEditorShape* FindShape(uint32_t) const override { return nullptr; }
    const IEditorText* FindText(uint32_t nRef) const override { return FindPreviewText(nRef); }
    const SBitmap* FindBitmap(uint32_t) const override { return nullptr; }
};

class CFrozenClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return 1000; }
};

SEditText* FirstField(SDisplayObject* pObject)
{
    for (; pObject; pObject = pObject->m_pNext)
    {
        if (pObject->m_pEditText)
        {
            return pObject->m_pEditText;
        }
        if (SEditText* p = FirstField(pObject->m_pFirstChild))
        {
            return p;
        }
    }
    return nullptr;
}

// A dynamic text of the default face at 20 pixels.
CTextObj* AddField(CSceneObj* pScene, const QString& str, int nBoxWidth)
{
    auto* pText = new CTextObj(str, pScene);
    pScene->AddChildTail(pText);
    pText->SetDynamic();
    pText->SetFontSizeInRange(0, int(str.size()), 20);
    pText->m_nBoxWidth = nBoxWidth;
    pText->RefreshLayout();
    return pText;
}
} // namespace

// The stage draws a field through the player with the lines the text's own layout broke it into,
// which follow the player of the movie's version: after a wrap SWF 5 keeps the blanks, SWF 6 and 7 drop
// one and SWF 8 all of them.
TEST(CDocumentFrameSource, AFieldShowsTheLinesItsTextWasBrokenInto)
{
    const struct
    {
        int nVersion;
        std::vector<int> starts;
    } aCases[] = {{5, {0, 2}}, {6, {0, 3}}, {7, {0, 3}}, {8, {0, 4}}};
    // Below SWF 8 a line's width counts its blanks: "aa " just does not fit the box.
    CBrivoDoc measured;
    measured.GetDocObj()->EditSettings().m_nSwfVersion = 7;
    const int nBox = int(AddField(AddEffectsScene(measured), u"aa "_qs, 4000)->GetLineWidths().front()) - 1;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nVersion);
        CBrivoDoc doc;
        CSceneObj* pScene = AddEffectsScene(doc);
        doc.GetDocObj()->EditSettings().m_nSwfVersion = c.nVersion;
        CTextObj* pText = AddField(pScene, u"aa  b"_qs, nBox);
        ASSERT_EQ(pText->GetLineStarts(), c.starts);
        doc.GetDocObj()->SelectOnlyChild(pScene);
        const QByteArray swf = EditFrameSource().WriteEditFrameSwf(&doc, false);
        ASSERT_FALSE(swf.isEmpty());

        CFrozenClock clock;
        NativePlayerWnd player(&clock);
        CLiveTexts texts;
        player.SetPreviewObjects(&texts);
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 400, 0, 300));
        ASSERT_TRUE(player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()));
        player.Paint(SRect::Make(0, 400, 0, 300));
        SEditText* pField = FirstField(player.m_root.m_pObject);
        ASSERT_TRUE(pField);
        ASSERT_TRUE(pField->Layout());
        std::vector<int> starts;
        for (int l = 0; l < pField->LineCount(); ++l)
        {
            starts.push_back(pField->LineStart(l));
        }
        EXPECT_EQ(starts, c.starts);
    }
}
