// External media objects in exported movies: an empty video display of the object's size, wrapped
// with its start-up call in a clip of the player class "ExternalFLV", which the movie defines once.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "app/MovieExport.h"
#include "document/DocObj.h"
#include "media/ExternalObj.h"
#include "media/flv/FlvFileWriter.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/writer/Swf.h"

using namespace symswf;
using swfread::STag;
using swfread::U16;

namespace
{
constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kDefineVideoStream = 60;
constexpr uint16_t kDoInitAction = 59;
constexpr uint16_t kDoAction = 12;
constexpr uint16_t kExportAssets = 56;
constexpr uint16_t kPlaceObject2 = 26;

CExternalObj* AddExternal(CBrivoObj* pScene, const QString& strUrl, int nWidth = 160, int nHeight = 120)
{
    auto* p = new CExternalObj;
    pScene->AddChildTail(p);
    p->SetUrl(strUrl);
    p->SetSize(nWidth, nHeight);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(4000, 3000));
    p->SetLocalMatrix(at);
    return p;
}

swfread::SMovie Export(CBrivoDoc& app)
{
    return swfread::ReadMovie(ExportMovie(app));
}

// An FLV file of nFrames H.263 key frames, each a plain picture of one colour (0xRRGGBB), at 12 a second.
bool WritePlainFlv(const QString& strPath, int nWidth, int nHeight, int nFrames, uint32_t nRgb)
{
    FlvFrameEncoder encoder;
    FlvFileWriter flv;
    if (!encoder.Open(2, nWidth, nHeight, nFrames, -1, 1 / 12.0, 90, 0, 0, 0) || !flv.Open(strPath))
    {
        return false;
    }
    flv.WriteHeader(true, false);
    std::vector<uint8_t> aPixels(size_t(nWidth) * size_t(nHeight) * 4);
    for (size_t i = 0; i < aPixels.size(); i += 4)
    {
        aPixels[i] = uint8_t(nRgb);
        aPixels[i + 1] = uint8_t(nRgb >> 8);
        aPixels[i + 2] = uint8_t(nRgb >> 16);
    }
    for (int f = 0; f < nFrames; ++f)
    {
        if (!encoder.EncodePicture(aPixels.data(), true))
        {
            return false;
        }
        flv.WriteVideoTag(f / 12.0, true, 2, encoder.GetOutput().GetData(), encoder.GetOutput().GetSize());
    }
    return flv.Close();
}

// The text of the wrapper clip's start-up call: the address the movie plays.
QByteArray StartUpCall(const swfread::SMovie& m)
{
    for (const STag* t : swfread::TagsWithCode(m.aTags, kDefineSprite))
    {
        for (const STag* a : swfread::TagsWithCode(t->aChildren, kDoAction))
        {
            return a->body;
        }
    }
    return QByteArray();
}

// The names ExportAssets tags give, in order.
std::vector<std::pair<uint16_t, QString>> Exports(const std::vector<STag>& aTags)
{
    std::vector<std::pair<uint16_t, QString>> a;
    for (const STag* t : swfread::TagsWithCode(aTags, kExportAssets))
    {
        a.emplace_back(U16(t->body, 2), QString::fromLatin1(t->body.mid(4).constData()));
    }
    return a;
}

// The sprites whose first frame carries the label.
std::vector<const STag*> SpritesLabelled(const std::vector<STag>& aTags, const QString& strLabel)
{
    std::vector<const STag*> a;
    for (const STag* t : swfread::TagsWithCode(aTags, kDefineSprite))
    {
        if (swfread::FrameLabels(t->aChildren) == std::vector<QString>{strLabel})
        {
            a.push_back(t);
        }
    }
    return a;
}
} // namespace

// Two objects: one holder clip labelled "ExternalFLV" with the class's init actions, and two wrappers,
// each exported as "_" and its id in hexadecimal; each wrapper holds the video as "_video" and starts it
// with "play" (auto-play) or "load".
TEST(ExternalMediaSwf, TwoObjectsShareOnePlayerClass)
{
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    AddExternal(pScene, QStringLiteral("clips/one.flv"), 320, 240);
    AddExternal(pScene, QStringLiteral("two.flv"), 70000, 120)->SetAutoPlay(false);
    const swfread::SMovie m = Export(app);
    ASSERT_TRUE(m.bOk);

    const auto aHolders = SpritesLabelled(m.aTags, QStringLiteral("ExternalFLV"));
    ASSERT_EQ(aHolders.size(), 1u);
    const uint16_t nHolder = U16(aHolders[0]->body, 0);
    int nClassInits = 0;
    for (const STag* t : swfread::TagsWithCode(m.aTags, kDoInitAction))
    {
        nClassInits += U16(t->body, 0) == nHolder;
    }
    EXPECT_EQ(nClassInits, 1);

    // The objects' video displays, whichever the movie writes first.
    const auto aStreams = swfread::TagsWithCode(m.aTags, kDefineVideoStream);
    ASSERT_EQ(aStreams.size(), 2u);
    const bool bFirstIsOne = U16(aStreams[0]->body, 4) == 320;
    const QByteArray one = aStreams[bFirstIsOne ? 0 : 1]->body;
    const QByteArray two = aStreams[bFirstIsOne ? 1 : 0]->body;
    EXPECT_EQ(U16(one, 2), 0);   // frames
    EXPECT_EQ(U16(one, 4), 320); // width
    EXPECT_EQ(U16(one, 6), 240);
    EXPECT_EQ(uint8_t(one[8]), 0x01); // smoothing
    EXPECT_EQ(uint8_t(one[9]), 0);    // codec
    EXPECT_EQ(U16(two, 4), 4464);     // 70000 in 16 bits

    const auto aExports = Exports(m.aTags);
    ASSERT_EQ(aExports.size(), 2u);
    std::vector<uint16_t> aWrappers;
    for (const auto& [nWrapper, strName] : aExports)
    {
        SCOPED_TRACE(nWrapper);
        aWrappers.push_back(nWrapper);
        EXPECT_EQ(strName, QStringLiteral("_") + QString::number(nWrapper, 16));
        const STag* pWrapper = nullptr;
        for (const STag* t : swfread::TagsWithCode(m.aTags, kDefineSprite))
        {
            if (U16(t->body, 0) == nWrapper)
            {
                pWrapper = t;
            }
        }
        ASSERT_NE(pWrapper, nullptr);
        const auto aActions = swfread::TagsWithCode(pWrapper->aChildren, kDoAction);
        ASSERT_EQ(aActions.size(), 1u);
        const bool bOne = aActions[0]->body.contains("clips/one.flv");
        EXPECT_TRUE(aActions[0]->body.contains(bOne ? "play" : "load"));
        EXPECT_TRUE(bOne || aActions[0]->body.contains("two.flv"));
        const auto aPlaced = swfread::TagsWithCode(pWrapper->aChildren, kPlaceObject2);
        ASSERT_EQ(aPlaced.size(), 1u);
        const swfread::SPlace place = swfread::ReadPlaceObject2(aPlaced[0]->body);
        EXPECT_EQ(place.strName, QStringLiteral("_video"));
        EXPECT_EQ(place.nCharacterId, U16(bOne ? one : two, 0));
        // The wrapper's own init actions register the class for its export name.
        bool bRegistered = false;
        for (const STag* t : swfread::TagsWithCode(m.aTags, kDoInitAction))
        {
            bRegistered |= U16(t->body, 0) == nWrapper && t->body.contains("registerClass");
        }
        EXPECT_TRUE(bRegistered);
    }
    // The main timeline places the wrappers.
    std::vector<uint16_t> aPlacedIds;
    for (const STag* t : swfread::TagsWithCode(m.aTags, kPlaceObject2))
    {
        aPlacedIds.push_back(swfread::ReadPlaceObject2(t->body).nCharacterId);
    }
    std::sort(aPlacedIds.begin(), aPlacedIds.end());
    std::sort(aWrappers.begin(), aWrappers.end());
    EXPECT_EQ(aPlacedIds, aWrappers);
}

// Without automatic scripting and an instance of its own only the video display is written, and the
// placement names it; an empty URL writes the wrapper without a start-up call; below SWF 6 there is no
// class and no registration, though the wrapper and its call stay.
TEST(ExternalMediaSwf, WrapperClassAndCallFollowTheSettings)
{
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        CExternalObj* p =
            AddExternal(AddScene(app.GetDocObj(), QStringLiteral("s")), QStringLiteral("a.flv"));
        p->SetAutomaticScript(false);
        const swfread::SMovie m = Export(app);
        EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kDefineSprite).empty());
        const auto aStreams = swfread::TagsWithCode(m.aTags, kDefineVideoStream);
        ASSERT_EQ(aStreams.size(), 1u);
        const auto aPlaced = swfread::TagsWithCode(m.aTags, kPlaceObject2);
        ASSERT_EQ(aPlaced.size(), 1u);
        EXPECT_EQ(swfread::ReadPlaceObject2(aPlaced[0]->body).nCharacterId, U16(aStreams[0]->body, 0));
    }
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        AddExternal(AddScene(app.GetDocObj(), QStringLiteral("s")), QString());
        const swfread::SMovie m = Export(app);
        EXPECT_EQ(SpritesLabelled(m.aTags, QStringLiteral("ExternalFLV")).size(), 1u);
        ASSERT_EQ(Exports(m.aTags).size(), 1u);
        for (const STag* t : swfread::TagsWithCode(m.aTags, kDefineSprite))
        {
            EXPECT_TRUE(swfread::TagsWithCode(t->aChildren, kDoAction).empty());
        }
    }
    {
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 5;
        AddExternal(AddScene(app.GetDocObj(), QStringLiteral("s")), QStringLiteral("a.flv"));
        const swfread::SMovie m = Export(app);
        EXPECT_TRUE(SpritesLabelled(m.aTags, QStringLiteral("ExternalFLV")).empty());
        EXPECT_TRUE(Exports(m.aTags).empty());
        const auto aSprites = swfread::TagsWithCode(m.aTags, kDefineSprite);
        ASSERT_EQ(aSprites.size(), 1u);
        EXPECT_EQ(swfread::TagsWithCode(aSprites[0]->aChildren, kDoAction).size(), 1u);
    }
}

// The class compiles for every version that has it.
namespace
{
constexpr uint16_t kDefineShape3 = 32;

// The translation of a PlaceObject2 record that has a matrix, in twips.
CDoublePoint PlacedAt(const QByteArray& body)
{
    int nBit = 8 * (uint8_t(body[0]) & 0x02 ? 5 : 3); // flags, depth and the character id
    const auto read = [&](int nCount, bool bSigned)
    {
        int32_t n = 0;
        for (int i = 0; i < nCount; ++i, ++nBit)
        {
            n = (n << 1) | ((uint8_t(body[nBit / 8]) >> (7 - nBit % 8)) & 1);
        }
        return bSigned && nCount > 0 && (n >> (nCount - 1)) ? n - (1 << nCount) : n;
    };
    for (int nPart = 0; nPart < 2; ++nPart) // scale, then rotation
    {
        if (read(1, false))
        {
            const int nBits = read(5, false);
            read(2 * nBits, false);
        }
    }
    const int nBits = read(5, false);
    const int32_t x = read(nBits, true);
    return CDoublePoint(x, read(nBits, true));
}

// Where the stage movie of the scene puts the top-left corner of the object's box.
CDoublePoint StageBoxCorner(CBrivoDoc& app, CSceneObj* pScene)
{
    const int aHost[4] = {};
    const CSwf stage(app.GetDocObj(), pScene, pScene, aHost, false);
    const swfread::SMovie m = swfread::ReadMovie(stage.GetFileBytes(false));
    const auto aBoxes = swfread::TagsWithCode(m.aTags, kDefineShape3);
    if (!m.bOk || aBoxes.size() != 1)
    {
        ADD_FAILURE() << "the stage movie has no box";
        return CDoublePoint();
    }
    for (const STag* t : swfread::TagsWithCode(m.aTags, kPlaceObject2))
    {
        if (swfread::ReadPlaceObject2(t->body).nCharacterId == U16(aBoxes[0]->body, 0))
        {
            return PlacedAt(t->body);
        }
    }
    ADD_FAILURE() << "the stage movie does not place the box";
    return CDoublePoint();
}
} // namespace

// The stage draws the box centred on the object's origin, as the movie shows the video, also once the
// movie was exported (the export puts the video into a clip of its own, which the stage's box is not).
TEST(ExternalMediaSwf, StageBoxStaysCentredAfterAnExport)
{
    CBrivoDoc app;
    app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    AddExternal(pScene, QStringLiteral("clip.flv"), 160, 120); // its origin at (4000, 3000) twips
    const CDoublePoint centred(4000 - 160 * 10, 3000 - 120 * 10);
    EXPECT_EQ(StageBoxCorner(app, pScene), centred);
    ASSERT_TRUE(Export(app).bOk);
    EXPECT_EQ(StageBoxCorner(app, pScene), centred) << "after an export";
}

TEST(ExternalMediaSwf, PlayerClassCompiles)
{
    for (int nVersion = 6; nVersion <= 8; ++nVersion)
    {
        SCOPED_TRACE(nVersion);
        EXPECT_FALSE(ExternalFlvClassActions(nVersion).isEmpty());
    }
}

// The independent player accepts the movie, and a script reaches the wrapper as an instance of the
// class: its methods are functions and its properties answer through their getters.
TEST(ExternalMediaSwfOracle, WrapperIsAnInstanceOfThePlayerClass)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_nSwfVersion = 6;
    s.m_nIncludeTracing = 1;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    CExternalObj* p = AddExternal(pScene, QString());
    p->SetNameRaw(QStringLiteral("ext"));
    p->SetTargetable(true);
    AddFrameScript(pScene, 0,
                   QStringLiteral("trace(typeof(ext.play)); trace(typeof(ext.seekToPrevNavCuePoint)); "
                                  "trace(ext.volume); trace(ext.muted); trace(typeof(ext._video));"));
    const QByteArray movie = ExportMovie(app);
    const QStringList aArgs = {QStringLiteral("--frames"), QStringLiteral("2")};
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie, aArgs);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    const bztest::SOracleResult trace = bztest::RunOracle(QStringLiteral("trace"), movie, aArgs);
    EXPECT_EQ("function\nfunction\n100\nfalse\nobject", trace.aLines.join(u'\n').toStdString())
        << trace.strErrors.toStdString();
}

// The video an inserted FLV names is linked relative to the SWF written, however the movie stored it: a
// name relative to the movie's folder is rebased onto the SWF's, an absolute path inside the SWF's folder
// loses that folder, and a web address stands.
TEST(ExternalMediaSwf, ExportedLinkIsRelativeToTheSwf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site/media")));
    const QString strSite = dir.filePath(QStringLiteral("site"));
    struct SCase
    {
        const char* pName;
        QString strStored, strSwf;
        QByteArray written;
    };
    const SCase cases[] = {
        {"absolute beside the SWF", strSite + QStringLiteral("/clip.flv"), strSite + QStringLiteral("/a.swf"),
         "clip.flv"},
        {"absolute below the SWF", strSite + QStringLiteral("/media/clip.flv"),
         strSite + QStringLiteral("/a.swf"), "media/clip.flv"},
        {"relative to the movie", QStringLiteral("site/clip.flv"), strSite + QStringLiteral("/media/a.swf"),
         "../clip.flv"},
        {"web address", QStringLiteral("http://example.com/clip.flv"), strSite + QStringLiteral("/a.swf"),
         "http://example.com/clip.flv"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CBrivoDoc app;
        app.GetDocObj()->EditSettings().m_nSwfVersion = 7;
        AddExternal(AddScene(app.GetDocObj(), QStringLiteral("s")), c.strStored);
        ASSERT_TRUE(ExportSwfFile(app.GetDocObj(), c.strSwf, dir.path()).bOk);
        QFile file(c.strSwf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray call = StartUpCall(swfread::ReadMovie(file.readAll()));
        EXPECT_TRUE(call.contains(QByteArray(c.written) + '\0')) << call.toStdString();
        EXPECT_FALSE(call.contains(dir.path().toUtf8()));
    }
}

// A movie exported beside its FLV, then copied with it into another folder (the original folder gone),
// shows the video's picture in the independent player.
TEST(ExternalMediaSwfOracle, CopiedMoviePlaysItsVideo)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir authored, published;
    const QString strFlv = authored.filePath(QStringLiteral("clip.flv"));
    ASSERT_TRUE(WritePlainFlv(strFlv, 64, 48, 12, 0xD02020));
    CBrivoDoc app;
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_nSwfVersion = 7;
    s.m_stageSize = CDoublePoint(400, 300); // the box is centred at (200, 150)
    AddExternal(AddScene(app.GetDocObj(), QStringLiteral("s")), strFlv, 64, 48);
    const QString strSwf = authored.filePath(QStringLiteral("movie.swf"));
    ASSERT_TRUE(ExportSwfFile(app.GetDocObj(), strSwf, authored.path()).bOk);
    for (const char* pName : {"movie.swf", "clip.flv"})
    {
        ASSERT_TRUE(
            QFile::copy(authored.filePath(QLatin1String(pName)), published.filePath(QLatin1String(pName))));
    }
    ASSERT_TRUE(authored.remove());

    const QString strOut = published.filePath(QStringLiteral("frames"));
    const bztest::SOracleResult r = bztest::RunOracleOnFile(
        QStringLiteral("render"), published.filePath(QStringLiteral("movie.swf")),
        {QStringLiteral("--out"), strOut, QStringLiteral("--frames"), QStringLiteral("6")});
    ASSERT_EQ(0, r.nExitCode) << r.strErrors.toStdString();
    const QImage frame(strOut + QStringLiteral("/frame-6.png"));
    ASSERT_FALSE(frame.isNull());
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 90) << middle.name().toStdString();
}
