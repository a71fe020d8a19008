// Imported SWF movies become the program's objects: placed shapes, buttons and clips with their names,
// placements and scripts, display-list changes as show and hide effects, frame actions as frame events.
#include <tuple>
#include <vector>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "GeneratedSwfMovies.h"
#include "RecordedMessages.h"
#include "ScriptErrorCapture.h"
#include "document/import/FileImport.h"
#include "document/import/SwfImport.h"
#include "foundation/StringTable.h"
#include "media/cache/MediaCache.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/swfimport/ActionDecompiler.h"
#include "shapes/object/GraphicObj.h"
#include "swf/StringIds.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfFile.h"
#include "swf/tests/SwfImportTestUtil.h"
#include "swf/writer/Swf.h"
#include "text/TextObj.h"

namespace
{
using bztest::Hex;

// An empty DefineShape with the id 1: no styles, only the end record.
constexpr const char* kShape = "0100 00 00 00 00 00";
// DefineButton2 with the id 2: shape 1 in all four states, then a release condition that stops and a
// press condition that plays.
constexpr const char* kButton = "0200 00 0B00  0F 0100 0100 00 00  00  0600 0800 0700  0000 0400 0600";
// PlaceObject2 of shape 1 at depth 1, named "box", moved to (20, 40) twips.
constexpr const char* kPlaceBox = "26 0100 0100 0E5140 626F7800";
// PlaceObject2 of shape 1 at depth 2 with two clip events: load (stop) and keyPress "A" (play).
constexpr const char* kPlaceWithClipEvents =
    "82 0200 0100  0000 01000200  01000000 02000000 0700  00000200 03000000 41 0600  00000000";
// PlaceObject2 of button 2 at depth 3.
constexpr const char* kPlaceButton = "02 0300 0200";

struct SImported
{
    CBrivoDoc app;
    CSceneObj* pScene = nullptr;
};

void Import(SImported& imported, const QByteArray& movie, bool bWithEvents = true)
{
    CDocObj* pDoc = imported.app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    ASSERT_TRUE(swf.ImportData(movie, QStringLiteral("test.swf"))) << swf.GetReport().toStdString();
    SSwfConvertOptions options;
    options.bWithEvents = bWithEvents;
    imported.pScene = ImportSwfMovie(pDoc, swf, options, true);
    ASSERT_NE(imported.pScene, nullptr);
}

CSymbolObj* ChildAt(CBrivoObj* pParent, int nIndex)
{
    POSITION pos = pParent->GetChildren().GetHeadPosition();
    for (int i = 0; pos && i < nIndex; ++i)
    {
        pParent->GetChildren().GetNext(pos);
    }
    return pos ? DynamicDowncast<CSymbolObj>(pParent->GetChildren().GetAt(pos)) : nullptr;
}

QByteArray OneFrameMovie(bool bFrameActions)
{
    swfimport::CMovieBuilder b;
    b.Tag(2, Hex(kShape)).Tag(34, Hex(kButton));
    b.Tag(26, Hex(kPlaceBox)).Tag(26, Hex(kPlaceWithClipEvents)).Tag(26, Hex(kPlaceButton));
    if (bFrameActions)
    {
        b.Tag(12, Hex("07 00"));
    }
    b.ShowFrame().End();
    return b.Plain(6, 1);
}

TEST(SwfMovieImport, TheMovieTakesTheFileFrameRateWithinItsLimits)
{
    // The header holds the rate in 8.8 fixed point, so 255.996 frames a second is the most a file can
    // ask for. The movie keeps 1 to 255, and a new rate empties the cache of media frames encoded at
    // the old one.
    const struct
    {
        const char* pszName;
        uint16_t nRate;
        double dExpected; // 0: the movie's rate before the import
    } kCases[] = {
        {"a rate of 0 leaves the movie's own", 0x0000, 0},
        {"half a frame a second is raised to one", 0x0080, 1},
        {"the largest rate a header holds is lowered to 255", 0xFFFF, 255},
        {"an ordinary rate is taken as it is", 0x0C80, 12.5},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        swfimport::CMovieBuilder b;
        b.ShowFrame().End();
        QByteArray movie = b.Plain(6, 1);
        // After the signature, version, length and the 9-byte frame rectangle: the rate, low byte first.
        movie[17] = char(c.nRate & 0xFF);
        movie[18] = char(c.nRate >> 8);
        SImported imported;
        CDocObj* pDoc = imported.app.GetDocObj();
        pDoc->InitNewMovie();
        pDoc->ResetScenes();
        const double dBefore = pDoc->GetFrameRate();
        pDoc->GetMediaCache()->AddSoundEntry(pDoc);
        CSwfFile swf(pDoc);
        ASSERT_TRUE(swf.ImportData(movie, QStringLiteral("rate.swf"))) << swf.GetReport().toStdString();
        ASSERT_NE(ImportSwfMovie(pDoc, swf, SSwfConvertOptions(), true), nullptr);
        const double dExpected = c.dExpected == 0 ? dBefore : c.dExpected;
        EXPECT_DOUBLE_EQ(pDoc->GetFrameRate(), dExpected);
        EXPECT_EQ(pDoc->GetMediaCache()->GetCount(), dExpected == dBefore ? 1 : 0);
    }
}

TEST(SwfMovieImport, PlacedCharactersBecomeObjectsInDepthOrder)
{
    SImported imported;
    Import(imported, OneFrameMovie(true));
    CSceneObj* pScene = imported.pScene;
    ASSERT_EQ(pScene->GetChildCount(), 3);
    // The head of the children is the front: the deepest placement comes first.
    auto* pButton = DynamicDowncast<CButtonObj>(ChildAt(pScene, 0));
    auto* pClip = DynamicDowncast<CGraphicObj>(ChildAt(pScene, 1));
    auto* pBox = DynamicDowncast<CGraphicObj>(ChildAt(pScene, 2));
    ASSERT_NE(pButton, nullptr);
    ASSERT_NE(pClip, nullptr);
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetName().toStdString(), "box");
    // Shown from the first frame to the last in one place: the placement is the object's own.
    EXPECT_TRUE(pBox->GetEffectList().GetChildren().IsEmpty());
    EXPECT_EQ(pBox->GetLocalMatrix().GetTranslation().x, 20);
    EXPECT_EQ(pBox->GetLocalMatrix().GetTranslation().y, 40);
    // Every state of the button holds the shape.
    for (int nState = CButtonObj::STATE_UP; nState <= CButtonObj::STATE_HIT; ++nState)
    {
        SCOPED_TRACE(nState);
        CSymbolObj* pState = pButton->GetStateChild(nState);
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetChildCount(), 1);
    }
}

TEST(SwfMovieImport, AnEditTextFieldBecomesATextFieldWithItsOptions)
{
    // DefineEditText 1: a 100 x 20 pixel input field with text "hi", word wrap, multiline, at most 50
    // characters, a border and HTML, bound to the variable "score"; placed at depth 1 as "field".
    swfimport::CMovieBuilder b;
    b.Tag(37, Hex("0100 60003E80000C80 E2 0A 3200 73636F726500 686900"));
    b.Tag(26, Hex("22 0100 0100 6669656C6400"));
    b.ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 1));
    ASSERT_EQ(imported.pScene->GetChildCount(), 1);
    auto* pText = DynamicDowncast<CTextObj>(ChildAt(imported.pScene, 0));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetName(), QStringLiteral("field"));
    EXPECT_EQ(pText->GetText(), QStringLiteral("hi"));
    EXPECT_TRUE(pText->IsInputText());
    EXPECT_EQ(pText->GetTextVariableName(), QStringLiteral("score"));
    EXPECT_TRUE(pText->m_bBorder);
    EXPECT_TRUE(pText->m_bRenderAsHtml);
    EXPECT_TRUE(pText->m_bWordWrap);
    EXPECT_EQ(pText->m_nMaxChars, 50);
    EXPECT_EQ(pText->GetParent(), imported.pScene);
}

TEST(SwfMovieImport, ScriptsBecomeEventsOnlyWhenAsked)
{
    const QString strRelease = FormatEventHeader(EVENT_RELEASE, false);
    const QString strPress = FormatEventHeader(EVENT_PRESS, false);
    const QString strKeyA = FormatEventHeader(65u << 9, true);
    ASSERT_EQ(65u << 9, 33280u);
    {
        SImported imported;
        Import(imported, OneFrameMovie(true));
        const QString strScene = imported.pScene->GetScriptText();
        EXPECT_TRUE(strScene.contains(QStringLiteral("onFrame (1)"))) << strScene.toStdString();
        EXPECT_TRUE(strScene.contains(QStringLiteral("stop()"))) << strScene.toStdString();
        const QString strButton = ChildAt(imported.pScene, 0)->GetScriptText();
        EXPECT_TRUE(strButton.contains(strRelease)) << strButton.toStdString();
        EXPECT_TRUE(strButton.contains(strPress)) << strButton.toStdString();
        EXPECT_EQ(strButton.count(QStringLiteral("{")), 2) << strButton.toStdString();
        const QString strClip = ChildAt(imported.pScene, 1)->GetScriptText();
        EXPECT_EQ(strClip.count(QStringLiteral("onSelfEvent (load)")), 1) << strClip.toStdString();
        EXPECT_TRUE(strClip.contains(strKeyA)) << strClip.toStdString();
    }
    {
        SImported imported;
        Import(imported, OneFrameMovie(true), false);
        EXPECT_TRUE(imported.pScene->GetScriptText().isEmpty());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(ChildAt(imported.pScene, i)->GetScriptText().isEmpty()) << i;
        }
    }
}

TEST(SwfMovieImport, PlacementsTakeTheMatrixOnlyWhenPlaced)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    ASSERT_TRUE(swf.ImportData(OneFrameMovie(false), QStringLiteral("test.swf")));
    const auto& entries = swf.GetRootSprite().GetFrames().front()->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    CActionDecompiler decompiler;
    SSwfConvertContext context;
    context.pMap = &swf.GetCharacterMap();
    context.pDecompiler = &decompiler;
    auto* pScene = DynamicDowncast<CSymbolObj>(pDoc->GetChildren().GetHead());
    for (bool bPlaced : {false, true})
    {
        SCOPED_TRACE(bPlaced);
        auto* pShape =
            DynamicDowncast<CGraphicObj>(ConvertPlacedCharacter(*entries[0], pScene, context, bPlaced));
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->GetName().toStdString(), "box");
        EXPECT_EQ(pShape->GetLocalMatrix().GetTranslation().x, bPlaced ? 20 : 0);
        CBrivoObj::DeleteObject(pShape);
    }
    // A placement of an id the file never defined gives nothing.
    CPlaceObject2 undefined;
    undefined.SetCharacterId(77);
    EXPECT_EQ(ConvertPlacedCharacter(undefined, pScene, context, true), nullptr);
    CBrivoObj::FlushPendingDeletes();
}

// A shape placed at (0, 0), moved to (100, 0) in the second frame, removed in the third and placed
// again in the fourth.
TEST(SwfMovieImport, DisplayListChangesBecomeShowAndHideEffects)
{
    swfimport::CMovieBuilder b;
    b.Tag(2, Hex(kShape));
    b.Tag(26, Hex("06 0100 0100 00")).ShowFrame();
    // Move: x = 100 twips in 8-bit fields.
    b.Tag(26, Hex("05 0100 10C800")).ShowFrame();
    b.Tag(28, Hex("0100")).ShowFrame();
    b.Tag(26, Hex("06 0100 0100 00")).ShowFrame();
    b.End();
    SImported imported;
    Import(imported, b.Plain(6, 4));
    ASSERT_EQ(imported.pScene->GetChildCount(), 1);
    const CEffectList& effects = ChildAt(imported.pScene, 0)->GetEffectList();
    std::vector<std::pair<int, bool>> aEffects; // start frame, leaves visible
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = effects.GetNextItem(pos);
        aEffects.emplace_back(p->GetStartFrame(), p->LeavesVisible());
    }
    const std::vector<std::pair<int, bool>> aExpected = {{0, true}, {1, true}, {2, false}, {3, true}};
    EXPECT_EQ(aEffects, aExpected);
}

// Two shapes placed in the first frame: the back one (depth 1) moves in the second, the front one
// (depth 2) in the third while the back one stays, nothing changes in the fourth, and the front one
// is removed in the fifth. Each object takes an effect only where its own depth changes, and the last
// entry of the last frame (the back one) is placed there again, as every import places it.
TEST(SwfMovieImport, AnObjectThatStopsMovingTakesNoMoreEffects)
{
    swfimport::CMovieBuilder b;
    b.Tag(2, Hex(kShape));
    b.Tag(26, Hex("06 0100 0100 00")).Tag(26, Hex("06 0200 0100 00")).ShowFrame();
    b.Tag(26, Hex("05 0100 10C800")).ShowFrame();
    b.Tag(26, Hex("05 0200 10C800")).ShowFrame();
    b.ShowFrame();
    b.Tag(28, Hex("0200")).ShowFrame();
    b.End();
    SImported imported;
    Import(imported, b.Plain(6, 5));
    ASSERT_EQ(imported.pScene->GetChildCount(), 2);
    struct SCase
    {
        const char* pszName;
        int nChild;                                           // front-most first
        std::vector<std::tuple<int, bool, double>> aExpected; // start frame, leaves visible, end x
    };
    const SCase kCases[] = {
        {"back, moved in the second frame", 1, {{0, true, 0.0}, {1, true, 100.0}, {4, true, 100.0}}},
        {"front, moved in the third frame and removed",
         0,
         {{0, true, 0.0}, {2, true, 100.0}, {4, false, 0.0}}},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const CEffectList& effects = ChildAt(imported.pScene, c.nChild)->GetEffectList();
        std::vector<std::tuple<int, bool, double>> aEffects;
        for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = effects.GetNextItem(pos);
            // The shape is empty, so re-centring leaves the positions as placed.
            aEffects.emplace_back(p->GetStartFrame(), p->LeavesVisible(),
                                  p->LeavesVisible() ? p->GetEndPosition().x : 0.0);
        }
        EXPECT_EQ(aEffects, c.aExpected);
    }
}

// Every imported rectangle is re-centred on its middle, in a movie of more objects than are finished
// at once: its outline is centred on its origin, and its own placement and its effects' positions
// place that middle where the file placed it. One that never moved keeps no effects.
// A small movie, and one large enough that the import asks for its objects' memory ahead of the walk
// that recentres them. In both the front-most rectangle moves (the last frame's last entry takes an
// effect in any case).
class SwfMovieImportRecentring : public ::testing::TestWithParam<int>
{
};

TEST_P(SwfMovieImportRecentring, EveryImportedShapeIsRecentredOnItsMiddle)
{
    const int kCount = GetParam();
    SImported imported;
    Import(imported, gensw::WriteMovingRectanglesMovie(kCount));
    ASSERT_EQ(imported.pScene->GetChildCount(), kCount);
    using Effects = std::vector<std::tuple<int, double, double>>; // start frame, end x, end y
    for (int i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        const gensw::SRectangle r = gensw::MovingRectangleOf(i);
        const double cx = (r.nLeft + r.nRight) / 2.0;
        const double cy = (r.nTop + r.nBottom) / 2.0;
        // The front-most child, at the deepest depth, comes first.
        const auto* pShape = DynamicDowncast<CGraphicObj>(ChildAt(imported.pScene, kCount - 1 - i));
        ASSERT_NE(pShape, nullptr);
        const CDoubleRect box = pShape->GetShapeCore().MeasureBounds(false);
        EXPECT_EQ(std::vector<double>({box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom()}),
                  std::vector<double>({r.nLeft - cx, r.nTop - cy, r.nRight - cx, r.nBottom - cy}));
        const double x = gensw::kRectangleStepX * i + cx;
        const CDoublePoint own = pShape->GetLocalMatrix().GetTranslation();
        EXPECT_EQ(std::vector<double>({own.x, own.y}), std::vector<double>({x, cy}));
        Effects aExpected;
        if (gensw::MovingRectangleMoves(i))
        {
            aExpected = {{0, x, cy}, {1, x + gensw::kRectangleMoveX, cy + gensw::kRectangleMoveY}};
        }
        Effects aEffects;
        const CEffectList& effects = pShape->GetEffectList();
        for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = effects.GetNextItem(pos);
            aEffects.emplace_back(p->GetStartFrame(), p->GetEndPosition().x, p->GetEndPosition().y);
        }
        EXPECT_EQ(aEffects, aExpected);
    }
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, SwfMovieImportRecentring, ::testing::Values(41, 1101));

// PlaceObject2 of shape 1 at a depth (or a move there), translated by (x, 0) twips in 8-bit fields.
bztest::Bytes PlaceAt(uint16_t nDepth, int nX, bool bMove)
{
    const uint32_t nMatrix = (8u << 17) | (uint32_t(nX) << 9); // no scale, no turn, 8-bit translation
    bztest::Bytes body = {uint8_t(bMove ? 0x05 : 0x06), uint8_t(nDepth & 0xFF), uint8_t(nDepth >> 8)};
    if (!bMove)
    {
        body.insert(body.end(), {0x01, 0x00});
    }
    body.insert(body.end(), {uint8_t(nMatrix >> 16), uint8_t(nMatrix >> 8), uint8_t(nMatrix)});
    return body;
}

// Twenty shapes at depths 1 to 20, each placed at x = its depth. The second frame moves depths 2 and
// 15 (far apart), removes 3 and 12; the third places new shapes at 12 (behind 13) and 30 (in front of
// all) and moves 20; the fourth changes nothing, and the last entry (depth 30) is placed there again.
// Every object takes its effects in its own depth's frames (one never changed takes its placement as its
// own and keeps none), and the children keep the depth order.
TEST(SwfMovieImport, FarApartAndRemovedDepthsTakeTheirOwnEffects)
{
    swfimport::CMovieBuilder b;
    b.Tag(2, Hex(kShape));
    for (uint16_t d = 1; d <= 20; ++d)
    {
        b.Tag(26, PlaceAt(d, d, false));
    }
    b.ShowFrame();
    b.Tag(26, PlaceAt(2, 102, true))
        .Tag(28, Hex("0300"))
        .Tag(28, Hex("0C00"))
        .Tag(26, PlaceAt(15, 115, true));
    b.ShowFrame();
    b.Tag(26, PlaceAt(12, 50, false)).Tag(26, PlaceAt(20, 120, true)).Tag(26, PlaceAt(30, 60, false));
    b.ShowFrame().ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 4));
    using Effects = std::vector<std::tuple<int, bool, double>>; // start frame, leaves visible, end x
    std::vector<std::pair<double, Effects>> aExpected; // front-most child first: its own x, its effects
    aExpected.push_back({60.0, {{2, true, 60.0}, {3, true, 60.0}}});
    aExpected.push_back({20.0, {{0, true, 20.0}, {2, true, 120.0}}});
    for (int d = 19; d >= 1; --d)
    {
        if (d == 12)
        {
            aExpected.push_back({50.0, {{2, true, 50.0}}});
        }
        const double x = d;
        switch (d)
        {
        case 2:
        case 15:
            aExpected.push_back({x, {{0, true, x}, {1, true, 100.0 + x}}});
            break;
        case 3:
        case 12:
            aExpected.push_back({x, {{0, true, x}, {1, false, 0.0}}});
            break;
        default:
            aExpected.push_back({x, {}});
            break;
        }
    }
    ASSERT_EQ(imported.pScene->GetChildCount(), int(aExpected.size()));
    for (int i = 0; i < int(aExpected.size()); ++i)
    {
        SCOPED_TRACE(i);
        const CSymbolObj* pChild = ChildAt(imported.pScene, i);
        const CEffectList& effects = pChild->GetEffectList();
        Effects aEffects;
        for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* p = effects.GetNextItem(pos);
            aEffects.emplace_back(p->GetStartFrame(), p->LeavesVisible(),
                                  p->LeavesVisible() ? p->GetEndPosition().x : 0.0);
        }
        EXPECT_EQ(pChild->GetLocalMatrix().GetTranslation().x, aExpected[size_t(i)].first);
        EXPECT_EQ(aEffects, aExpected[size_t(i)].second);
    }
}
} // namespace

namespace
{
// Opening or dropping a SWF file inserts its timeline as a movie clip named after the file.
TEST(SwfMovieImport, ASwfFileIsInsertedAsAMovieClip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("movie.swf"));
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OneFrameMovie(true));
    }
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    int nResult = 0;
    auto* pClip = DynamicDowncast<CSpriteObj>(pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult));
    ASSERT_NE(pClip, nullptr) << nResult;
    EXPECT_EQ(pClip->GetName().toStdString(), "movie");
    EXPECT_EQ(pClip->GetChildCount(), 3);
    EXPECT_EQ(pClip->GetParent(), pDoc->GetChildren().GetHead());
}

TEST(SwfMovieImport, LeftOutContentIsAnnouncedOnceBeforeTheImport)
{
    struct SCase
    {
        const char* name;
        const char* actions;
        size_t nWarnings;
    } cases[] = {
        {"everything imported", "07 00", 0},
        {"a jump is left out", "99 02 00 00 00 07 00", 1},
        {"a local variable is left out", "96 03 00 00 76 00 3C 00", 1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("movie.swf"));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            swfimport::CMovieBuilder b;
            b.Tag(2, Hex(kShape)).Tag(26, Hex(kPlaceBox)).Tag(12, Hex(c.actions)).ShowFrame().End();
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(b.Plain(6, 1));
        }
        // The stage and the library take the same road through the importer: one box on either.
        for (bool bToLibrary : {false, true})
        {
            SCOPED_TRACE(bToLibrary ? "into the library" : "onto the stage");
            CRecordedMessages messages;
            CBrivoDoc app;
            CDocObj* pDoc = app.GetDocObj();
            pDoc->InitNewMovie();
            pDoc->ResetScenes();
            int nResult = 0;
            EXPECT_NE(pDoc->InsertFile(IMPORT_ANY, strPath, bToLibrary, nResult), nullptr) << nResult;
            ASSERT_EQ(messages.m_aTexts.size(), c.nWarnings);
            if (c.nWarnings != 0)
            {
                EXPECT_EQ(messages.m_aTexts[0], LoadResString(IDS_IMPORT_SOME_NOT_IMPORTED));
            }
        }
    }
}
} // namespace

namespace
{
// Movie clips that each place the one before twice double the objects with every level: the conversion
// stops making objects at its budget instead of running out of memory.
TEST(SwfMovieImport, ClipsPlacingEachOtherStopAtTheObjectBudget)
{
    swfimport::CMovieBuilder b;
    b.Tag(2, Hex(kShape));
    for (int nId = 2; nId <= 21; ++nId)
    {
        const auto nPlaced = uint8_t(nId - 1);
        // DefineSprite: id, one frame, two placements of the previous character, ShowFrame, End.
        bztest::Bytes sprite = {uint8_t(nId), 0, 1, 0};
        for (uint8_t nDepth : {uint8_t(1), uint8_t(2)})
        {
            const bztest::Bytes place = {0x85, 0x06, 0x02, nDepth, 0, nPlaced, 0};
            sprite.insert(sprite.end(), place.begin(), place.end());
        }
        const bztest::Bytes tail = {0x40, 0x00, 0x00, 0x00};
        sprite.insert(sprite.end(), tail.begin(), tail.end());
        b.Tag(39, sprite);
    }
    b.Tag(26, Hex("02 0100 1500")).ShowFrame().End();
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    ASSERT_TRUE(swf.ImportData(b.Plain(6, 1), QStringLiteral("nested.swf"))) << swf.GetReport().toStdString();
    CActionDecompiler decompiler;
    SSwfConvertContext context;
    context.pMap = &swf.GetCharacterMap();
    context.pDecompiler = &decompiler;
    context.nMaxObjects = 500;
    auto* pScene = DynamicDowncast<CSymbolObj>(pDoc->GetChildren().GetHead());
    ConvertSwfTimeline(pScene, swf.GetRootSprite(), context);
    EXPECT_EQ(context.nObjects, 500);
    EXPECT_EQ(pScene->GetChildCount(), 1);
}

// A damaged file's button that shows itself in its up state: the conversion nests the button in itself
// only eight levels deep, and ends.
TEST(SwfMovieImport, AButtonThatShowsItselfIsNestedOnlySoDeep)
{
    swfimport::CMovieBuilder b;
    // DefineButton2 with the id 2: one record, up state, character 2 at depth 1; no conditions.
    b.Tag(34, Hex("0200 00 0000  01 0200 0100 00 00  00"));
    b.Tag(26, Hex(kPlaceButton)).ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 1));
    ASSERT_EQ(imported.pScene->GetChildCount(), 1);
    int nDepth = 0;
    auto* pButton = DynamicDowncast<CButtonObj>(ChildAt(imported.pScene, 0));
    while (pButton)
    {
        ++nDepth;
        CSymbolObj* pUp = pButton->GetStateChild(CButtonObj::STATE_UP);
        pButton = pUp ? DynamicDowncast<CButtonObj>(ChildAt(pUp, 0)) : nullptr;
    }
    EXPECT_EQ(nDepth, 8);
}
} // namespace

namespace
{
struct SToolRun
{
    int nExit = -1;
    QString strOutput;
    QString strError;
};

SToolRun RunBzImport(const QStringList& args)
{
    SToolRun r;
    QProcess p;
    p.start(QStringLiteral(BZ_BINARY_DIR "/bzimport"), args);
    if (!p.waitForFinished(120000))
    {
        return r;
    }
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.strOutput = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.strError = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The developer tool: a SWF file or a picture imported into a new movie that is saved and opens again;
// a damaged file gives a clear message and no movie.
TEST(BzImportTool, ImportsIntoANewMovieAndSavesIt)
{
    if (!QFile::exists(QStringLiteral(BZ_BINARY_DIR "/bzimport")))
    {
        GTEST_SKIP() << "bzimport is not built";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strSwf = dir.filePath(QStringLiteral("in.swf"));
    const QString strPng = dir.filePath(QStringLiteral("in.png"));
    const QString strBad = dir.filePath(QStringLiteral("bad.swf"));
    {
        QFile swf(strSwf);
        ASSERT_TRUE(swf.open(QIODevice::WriteOnly));
        swf.write(OneFrameMovie(true));
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(strPng));
        QFile bad(strBad);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(OneFrameMovie(true).left(30));
    }
    struct SCase
    {
        const char* pszName;
        QString strIn;
        int nExit;
        int nChildren; // of the saved movie's scene; -1: nothing saved
    };
    const SCase aCases[] = {
        {"swf", strSwf, 0, 3},
        {"picture", strPng, 0, 1},
        {"damaged swf", strBad, 1, -1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strOut = dir.filePath(QString::fromLatin1(c.pszName) + QStringLiteral(".bzm"));
        const SToolRun r = RunBzImport({c.strIn, strOut});
        EXPECT_EQ(r.nExit, c.nExit) << r.strError.toStdString();
        if (c.nChildren < 0)
        {
            EXPECT_FALSE(r.strError.isEmpty());
            EXPECT_FALSE(QFile::exists(strOut)) << "a failed import saved a movie";
            continue;
        }
        CBrivoDoc app;
        QString strError;
        ASSERT_TRUE(app.OpenDocument(strOut, &strError)) << strError.toStdString();
        auto* pScene = DynamicDowncast<CSceneObj>(app.GetDocObj()->GetChildren().GetHead());
        ASSERT_NE(pScene, nullptr);
        EXPECT_EQ(pScene->GetChildCount(), c.nChildren);
    }
    EXPECT_TRUE(RunBzImport({strSwf}).strOutput.startsWith(QStringLiteral("Filename: ")));
    // The output must not replace the file being imported.
    const QByteArray before = OneFrameMovie(true);
    const SToolRun same = RunBzImport({strSwf, strSwf});
    EXPECT_EQ(same.nExit, 2);
    QFile kept(strSwf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
}
} // namespace

namespace
{
// A labelled frame whose actions trace: its event names the label and calls trace, and the new movie
// compiles it without a script error (a frame event's statements may label their frame) and labels
// the frame again.
TEST(SwfMovieImport, ALabelledFrameCompilesIntoTheNewMovie)
{
    swfimport::CMovieBuilder b;
    b.Tag(43, Hex("676F00"));
    // trace("hi") as SWF 6 writes it: the argument, its count, the function name, a call, a pop.
    b.Tag(12, Hex("96 0400 00 686900  96 0500 07 01000000  96 0700 00 747261636500  3D 17 00"));
    b.ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 1));
    const QString strScript = imported.pScene->GetScriptText();
    EXPECT_TRUE(strScript.contains(QStringLiteral("setLabel(\"go\")"))) << strScript.toStdString();
    EXPECT_TRUE(strScript.contains(QStringLiteral("trace(\"hi\")"))) << strScript.toStdString();
    bztest::CCapturedScriptErrors errors;
    SSwfOptions options;
    options.pDocument = imported.app.GetDocObj();
    CSwf swf(options);
    EXPECT_TRUE(swf.GetResult());
    EXPECT_TRUE(errors.aLines.isEmpty()) << errors.aLines.join(u'\n').toStdString();
    const QByteArray file = swf.GetFileBytes(false);
    EXPECT_TRUE(file.contains(QByteArray::fromHex("c30a676f00")))
        << "the FrameLabel tag (code 43, 3 bytes) is missing";
}
} // namespace

// A movie of 31 shapes, 11 texts and 968 placements over 30 frames, imported into a new movie, saves the
// bytes it always has: the digest is of the bytes saved before the import's copying and measuring of
// outlines were made faster.
TEST(SwfMovieImport, AnImportedMovieSavesTheBytesItAlwaysHas)
{
    CBrivoDoc app;
    app.GetDocObj()->InitNewMovie();
    app.GetDocObj()->ResetScenes();
    CSwfFile swf(app.GetDocObj());
    ASSERT_TRUE(swf.ImportFile(QStringLiteral(BZ_TEST_DATA_DIR "/import/effects.swf")));
    ASSERT_NE(ImportSwfMovie(app.GetDocObj(), swf, SSwfConvertOptions(), true), nullptr);
    const bztest::Bytes bytes = SaveToBytes(app);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
        QCryptographicHash::Sha256);
    EXPECT_EQ(bytes.size(), 683581U);
    EXPECT_EQ(digest.toHex().toStdString(),
              "3ab2b5fe85190d639328d772a9bc62d7423274cf2b63bd9ba6f3b373adf5bb67");
}
