// What the SWF import makes of masks, init actions, the program's own support clips and hairlines,
// shapes that keep their bytes through an export, an import and a second export, and a shape placed
// several times.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "document/import/SwfImport.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/swfimport/ActionDecompiler.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfFile.h"
#include "swf/tests/SwfImportTestUtil.h"

namespace
{
using bztest::Hex;

constexpr const char* kShape = "0100 00 00 00 00 00"; // DefineShape 1, empty

struct SImported
{
    CBrivoDoc app;
    CSceneObj* pScene = nullptr;
};

void Import(SImported& imported, const QByteArray& movie)
{
    CDocObj* pDoc = imported.app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    ASSERT_TRUE(swf.ImportData(movie, QStringLiteral("test.swf"))) << swf.GetReport().toStdString();
    imported.pScene = ImportSwfMovie(pDoc, swf, SSwfConvertOptions(), true);
    ASSERT_NE(imported.pScene, nullptr);
}

QByteArray Sprite(uint16_t nId, const swfimport::CMovieBuilder& tags, uint16_t nFrames)
{
    bztest::Bytes body = {uint8_t(nId), uint8_t(nId >> 8), uint8_t(nFrames), uint8_t(nFrames >> 8)};
    body.insert(body.end(), tags.Tags().begin(), tags.Tags().end());
    return QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size()));
}

bztest::Bytes BytesOf(const QByteArray& a)
{
    return bztest::Bytes(a.begin(), a.end());
}
} // namespace

// A clip whose back-most placement clips all the others is a masked clip; a mask on the main timeline,
// where nothing can mask, is left out so that what it clipped shows whole.
TEST(SwfImportMask, AMaskOverAClipsWholeTimelineMakesAMaskedClip)
{
    swfimport::CMovieBuilder inner;
    inner.Tag(26, "42 0100 0100 FFFF").Tag(26, "02 0200 0100").ShowFrame().End();
    swfimport::CMovieBuilder b;
    b.Tag(2, kShape).Tag(39, BytesOf(Sprite(3, inner, 1)));
    b.Tag(26, "02 0100 0300").Tag(26, "42 0200 0100 0300").Tag(26, "02 0300 0100");
    b.ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 1));
    ASSERT_EQ(imported.pScene->GetChildCount(), 2);
    auto* pClip = DynamicDowncast<CSpriteObj>(imported.pScene->GetChildren().GetTail());
    ASSERT_NE(pClip, nullptr);
    EXPECT_TRUE(pClip->IsMasked());
    EXPECT_EQ(pClip->GetChildCount(), 2);
    EXPECT_TRUE(pClip->UsesMask());

    // A mask that leaves a placement above its clip depth does not make the clip masked.
    swfimport::CMovieBuilder partial;
    partial.Tag(26, "42 0100 0100 0200").Tag(26, "02 0200 0100").Tag(26, "02 0300 0100").ShowFrame().End();
    swfimport::CMovieBuilder c;
    c.Tag(2, kShape).Tag(39, BytesOf(Sprite(3, partial, 1))).Tag(26, "02 0100 0300").ShowFrame().End();
    SImported second;
    Import(second, c.Plain(6, 1));
    auto* pPartial = DynamicDowncast<CSpriteObj>(second.pScene->GetChildren().GetHead());
    ASSERT_NE(pPartial, nullptr);
    EXPECT_FALSE(pPartial->IsMasked());
    EXPECT_EQ(pPartial->GetChildCount(), 2);
}

// Init actions run before the frame's own: statements they can be read into come first in the
// frame's event; a block the statements cannot express (a function definition) is left out whole.
// The support clips the program places on a main timeline of its own are left out.
TEST(SwfImportMask, InitActionsComeFirstAndOwnSupportClipsStayOut)
{
    swfimport::CMovieBuilder empty;
    empty.ShowFrame().End();
    swfimport::CMovieBuilder b;
    b.Tag(39, BytesOf(Sprite(3, empty, 1)));
    b.Tag(26, "22 0100 0300 5F70727000");   // named "_prp"
    b.Tag(26, "22 0200 0300 6F7468657200"); // named "other"
    b.Tag(12, "07 00");
    b.Tag(59, "0300 96 0300 006100 96 0500 07 05000000 1D 00"); // a = 5
    b.Tag(59, "0300 9B 0600 6600 0000 0000 96 0300 006200 00"); // function f() {} and a push
    b.ShowFrame().End();
    SImported imported;
    Import(imported, b.Plain(6, 1));
    EXPECT_EQ(ChildNames(imported.pScene), QStringList{QStringLiteral("other")});
    const QString strScript = imported.pScene->GetScriptText();
    const qsizetype nAssign = strScript.indexOf(QStringLiteral("a = 5"));
    const qsizetype nStop = strScript.indexOf(QStringLiteral("stop()"));
    EXPECT_GE(nAssign, 0) << strScript.toStdString();
    EXPECT_GT(nStop, nAssign) << strScript.toStdString();
    EXPECT_FALSE(strScript.contains(u'b')) << strScript.toStdString();
}

// Shapes keep their bytes through an export, an import and a second export: a hairline outline stays
// a hairline and thin and thick outlines keep their widths.
TEST(SwfImportMask, ShapesAndHairlinesKeepTheirBytesThroughTheRoundTrip)
{
    STestMovie movie;
    int nLeft = 200;
    for (uint16_t nWidth : {uint16_t(0), uint16_t(1), uint16_t(20), uint16_t(100)})
    {
        // Centred on its origin, as every shape of a movie read from a file (and so every imported
        // shape) is.
        AddOutlinedRectangle(movie.pScene, nLeft, 200, nLeft + 1000, 1400, 0xFF2040C0, nWidth)->Recenter();
        nLeft += 1400;
    }
    const QByteArray first = symswf::ExportMovie(movie.app);

    CBrivoDoc second;
    CDocObj* pSecond = second.GetDocObj();
    pSecond->InitNewMovie();
    pSecond->ResetScenes();
    CSwfFile swf(pSecond);
    ASSERT_TRUE(swf.ImportData(first, QStringLiteral("first.swf")));
    ASSERT_NE(ImportSwfMovie(pSecond, swf, SSwfConvertOptions(), true), nullptr);
    const QByteArray again = symswf::ExportMovie(second);

    const auto shapesOf = [](const QByteArray& file)
    {
        QStringList a;
        const swfread::SMovie movie = swfread::ReadMovie(file);
        for (uint16_t nCode : {uint16_t(2), uint16_t(22)})
        {
            for (const swfread::STag* p : swfread::TagsWithCode(movie.aTags, nCode))
            {
                a.push_back(QString::fromLatin1(p->body.mid(2).toHex())); // without the id
            }
        }
        a.sort();
        return a;
    };
    const QStringList a = shapesOf(first), b = shapesOf(again);
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a, b);
}

// A conversion that may take the file's outlines gives every placement of a shape the outline a
// copying conversion gives it: the first placement takes the shape's layers, the others copy them.
TEST(SwfImportMask, EveryPlacementOfAShapeGetsTheSameOutlineWhetherTakenOrCopied)
{
    STestMovie movie;
    for (int i = 0; i < 3; ++i)
    {
        // The same rectangle three times: the export writes the shape once and places it three times.
        AddOutlinedRectangle(movie.pScene, 200, 200, 1200, 1400, 0xFF2040C0, 20);
    }
    const QByteArray first = symswf::ExportMovie(movie.app);

    CBrivoDoc copied, taken;
    for (CBrivoDoc* pApp : {&copied, &taken})
    {
        const bool bTake = pApp == &taken;
        SCOPED_TRACE(bTake);
        CDocObj* pDoc = pApp->GetDocObj();
        pDoc->InitNewMovie();
        pDoc->ResetScenes();
        CSwfFile swf(pDoc);
        ASSERT_TRUE(swf.ImportData(first, QStringLiteral("first.swf")));
        const auto& entries = swf.GetRootSprite().GetFrames().front()->GetEntries();
        ASSERT_EQ(entries.size(), 3u);
        CCharacter* pCharacter = nullptr;
        ASSERT_TRUE(swf.GetCharacterMap().Lookup(entries.front()->GetCharacterId(), pCharacter));
        const auto* pShape = DynamicDowncast<CShapeCore>(pCharacter);
        ASSERT_NE(pShape, nullptr);
        ASSERT_FALSE(pShape->GetLayers().empty());
        CActionDecompiler decompiler;
        SSwfConvertContext context;
        context.pMap = &swf.GetCharacterMap();
        context.pDecompiler = &decompiler;
        context.bTakeShapes = bTake;
        auto* pScene = DynamicDowncast<CSymbolObj>(pDoc->GetChildren().GetHead());
        ConvertSwfTimeline(pScene, swf.GetRootSprite(), context);
        EXPECT_EQ(pShape->GetLayers().empty(), bTake);
        ASSERT_EQ(pScene->GetChildCount(), 3);
    }
    CBrivoObj* pCopiedScene = copied.GetDocObj()->GetChildren().GetHead();
    CBrivoObj* pTakenScene = taken.GetDocObj()->GetChildren().GetHead();
    const auto* pReference = DynamicDowncast<CGraphicObj>(pCopiedScene->GetChildren().GetHead());
    ASSERT_NE(pReference, nullptr);
    for (CBrivoObj* pScene : {pCopiedScene, pTakenScene})
    {
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            const auto* pObject = DynamicDowncast<CGraphicObj>(pScene->GetChildren().GetNext(pos));
            ASSERT_NE(pObject, nullptr);
            EXPECT_TRUE(pObject->HasSameShape(pReference));
            EXPECT_EQ(pObject->GetShapeCore().GetOwnerObject(), pObject);
        }
    }
}

// Every imported shape has its reference point at the centre of its box and stays where the file put
// it: on the main timeline (the shape's first placement, which takes the outline, and a later one that
// copies it) and inside clips, however deep.
TEST(SwfImportMask, EveryImportedShapeIsCentredOnItsOriginWhereverItIsPlaced)
{
    STestMovie movie;
    auto* pOuter = new CSpriteObj(movie.pScene, 1);
    movie.pScene->AddChildTail(pOuter);
    auto* pInner = new CSpriteObj(pOuter, 1);
    pOuter->AddChildTail(pInner);
    AddOutlinedRectangle(pInner, 3000, 400, 3600, 1000, 0xFF20C040, 20);
    AddOutlinedRectangle(pOuter, 2000, 300, 2800, 900, 0xFFC04020, 20);
    for (int i = 0; i < 2; ++i)
    {
        // The same rectangle twice: written once, placed twice.
        AddOutlinedRectangle(movie.pScene, 200, 200, 1200, 1400, 0xFF2040C0, 20);
    }
    const QByteArray file = symswf::ExportMovie(movie.app);

    SImported imported;
    Import(imported, file);
    std::vector<CGraphicObj*> aShapes;
    const auto collect = [&](CBrivoObj* pNode, auto& self) -> void
    {
        for (POSITION pos = pNode->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* pChild = pNode->GetChildren().GetNext(pos);
            if (auto* pShape = DynamicDowncast<CGraphicObj>(pChild))
            {
                aShapes.push_back(pShape);
            }
            self(pChild, self);
        }
    };
    collect(imported.pScene, collect);
    ASSERT_EQ(aShapes.size(), 4u);
    std::vector<CDoubleRect> aPlaced;
    for (CGraphicObj* pShape : aShapes)
    {
        const CDoubleRect box = pShape->GetShapeCore().MeasureBounds(true);
        EXPECT_NEAR(box.GetCenter().x, 0, 1);
        EXPECT_NEAR(box.GetCenter().y, 0, 1);
        aPlaced.push_back(pShape->GetWorldMatrix(false).TransformRect(box));
    }
    // How many shapes the file's placement puts on the rectangle (within a twip).
    const auto countAt = [&](double dLeft, double dTop, double dRight, double dBottom)
    {
        return std::count_if(aPlaced.begin(), aPlaced.end(),
                             [&](const CDoubleRect& r)
                             {
                                 return std::abs(r.left - dLeft) <= 1 && std::abs(r.top - dTop) <= 1 &&
                                        std::abs(r.right - dRight) <= 1 && std::abs(r.bottom - dBottom) <= 1;
                             });
    };
    EXPECT_EQ(countAt(200, 200, 1200, 1400), 2);
    EXPECT_EQ(countAt(2000, 300, 2800, 900), 1);
    EXPECT_EQ(countAt(3000, 400, 3600, 1000), 1);
}
