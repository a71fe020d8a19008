// Metafiles inserted as shapes: each filled or stroked figure a shape with the brush's fill and the
// pen's outline (a zero-width pen a hairline), in a group named after the file that a drawing of one
// shape does without; damaged files are refused with the import's message.
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "images/tests/MetafileFixtures.h"
#include "media/StringIds.h"
#include "model/timeline/SceneObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

namespace
{
using metafilefixtures::Bytes;
using metafilefixtures::EmfOf;
using metafilefixtures::EmfRecord;

// A red rectangle without outline, then, when asked, a circle outlined by a blue zero-width pen.
Bytes Drawing(bool bWithCircle)
{
    Bytes records;
    EmfRecord(records, 39, {1, 0, 0x0000FF, 0}); // red solid brush, object 1
    EmfRecord(records, 37, {1});
    EmfRecord(records, 37, {int64_t(0x80000008)}); // the null pen
    EmfRecord(records, 43, {10, 10, 60, 40});
    if (bWithCircle)
    {
        EmfRecord(records, 38, {2, 0, 0, 0, 0xFF0000}); // blue pen of width 0, object 2
        EmfRecord(records, 37, {2});
        EmfRecord(records, 37, {int64_t(0x80000005)}); // the null brush
        EmfRecord(records, 42, {70, 10, 90, 30});
    }
    return EmfOf(QRect(0, 0, 100, 50), records);
}

QString Write(const QTemporaryDir& dir, const QString& strName, const Bytes& bytes)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return strPath;
}

CShapeWithStyle* LayerOf(CBrivoObj* p)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(p);
    return pShape ? pShape->GetShapeCore().GetFirstLayer() : nullptr;
}

// A new movie with one scene.
struct SNewMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = nullptr;

    SNewMovie()
    {
        pDoc->InitNewMovie();
        pScene = pDoc->ResetScenes();
    }
};
} // namespace

TEST(MetafileImport, FiguresBecomeShapesWithTheBrushAndPenOfTheirRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SNewMovie m;
    CDocObj* pDoc = m.pDoc;
    CBrivoObj* pScene = m.pScene;

    int nResult = 0;
    CBrivoObj* pGroup = pDoc->InsertFile(
        IMPORT_VECTOR, Write(dir, QStringLiteral("drawing.emf"), Drawing(true)), false, nResult);
    ASSERT_NE(pGroup, nullptr) << nResult;
    EXPECT_EQ(pGroup->GetName(), QStringLiteral("drawing"));
    ASSERT_EQ(pGroup->GetChildCount(), 2);
    CShapeWithStyle* pRect = LayerOf(pGroup->GetChildren().GetTail());
    CShapeWithStyle* pCircle = LayerOf(pGroup->GetChildren().GetHead());
    ASSERT_TRUE(pRect && pCircle);
    EXPECT_EQ(pRect->GetFills().GetCount(), 1);
    EXPECT_EQ(pRect->GetLines().GetCount(), 0);
    const CDoubleRect bounds = pRect->GetBounds();
    EXPECT_NEAR(bounds.GetWidth(), 1000, 21);
    EXPECT_NEAR(bounds.GetHeight(), 600, 21);
    EXPECT_EQ(pCircle->GetFills().GetCount(), 0);
    ASSERT_EQ(pCircle->GetLines().GetCount(), 1);
    EXPECT_EQ(pCircle->GetLines().GetAt(0)->m_nWidth, 0);

    // One figure: the shape itself, named after the file.
    CBrivoObj* pOne =
        pDoc->InsertFile(IMPORT_ANY, Write(dir, QStringLiteral("box.emf"), Drawing(false)), false, nResult);
    ASSERT_NE(DynamicDowncast<CGraphicObj>(pOne), nullptr);
    EXPECT_EQ(pOne->GetName(), QStringLiteral("box"));
    EXPECT_EQ(pOne->GetParent(), pScene);

    // A damaged file and a file of another kind are refused with the import's message.
    Bytes cut = Drawing(true);
    cut.resize(cut.size() / 2);
    for (const QString& strName : {QStringLiteral("cut.emf"), QStringLiteral("text.wmf")})
    {
        const QString strPath =
            Write(dir, strName, strName == QLatin1String("cut.emf") ? cut : Bytes(40, 'x'));
        EXPECT_EQ(pDoc->InsertFile(IMPORT_VECTOR, strPath, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_FILE_NOT_SUPPORTED));
    }
    EXPECT_EQ(pScene->GetChildCount(), 2);
}

// A metafile on the clipboard is pasted as the shapes of its drawing.
TEST(MetafileImport, AMetafileOnTheClipboardIsPastedAsShapes)
{
    SNewMovie m;
    CDocObj* pDoc = m.pDoc;
    CBrivoObj* pScene = m.pScene;
    QMimeData data;
    const Bytes bytes = Drawing(true);
    data.setData(QStringLiteral("image/x-emf"),
                 QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    data.setText(QStringLiteral("only when there is no drawing"));
    ASSERT_TRUE(pDoc->PasteFromMimeData(data, nullptr, 2, true));
    ASSERT_EQ(pScene->GetChildCount(), 1);
    CBrivoObj* pGroup = pScene->GetChildren().GetHead();
    EXPECT_EQ(pGroup->GetChildCount(), 2);
    EXPECT_EQ(DynamicDowncast<CGraphicObj>(pGroup->GetChildren().GetTail()) != nullptr, true);

    // A damaged drawing leaves the text to be pasted.
    QMimeData damaged;
    damaged.setData(QStringLiteral("image/x-emf"), QByteArray("EMF? no"));
    damaged.setText(QStringLiteral("words"));
    ASSERT_TRUE(pDoc->PasteFromMimeData(damaged, nullptr, 2, true));
    EXPECT_EQ(pScene->GetChildCount(), 2);
}

namespace
{
constexpr int kSaveDc = 33, kRestoreDc = 34, kBeginPath = 59, kEndPath = 60, kSelectClipPath = 67;
constexpr int kIntersectClipRect = 30, kExcludeClipRect = 29, kRectangle = 43, kPolyline = 4, kPolygon = 3;

// The circle of the box 20,10 - 40,30 as the clip.
void ClipToCircle(Bytes& records)
{
    EmfRecord(records, kBeginPath, {});
    EmfRecord(records, 42, {20, 10, 40, 30});
    EmfRecord(records, kEndPath, {});
    EmfRecord(records, kSelectClipPath, {5}); // replaces the clip
}

struct SClipCase
{
    const char* pName;
    bool bLine; // a line of a black pen, else a red fill without outline
    void (*pRecords)(Bytes&);
    double dWidth, dHeight;                       // the shape's box, in twips
    std::vector<std::pair<QPoint, bool>> aProbes; // twips from the box's top-left: filled or not
};
} // namespace

namespace
{
// One case: the drawing inserted gives one shape with the case's box and filled points.
void ExpectClippedShape(const SClipCase& c, const QTemporaryDir& dir)
{
    SNewMovie m;
    Bytes records;
    if (c.bLine)
    {
        EmfRecord(records, 38, {1, 0, 0, 0, 0x000000}); // black pen of width 0, object 1
        EmfRecord(records, 37, {1});
        EmfRecord(records, 37, {int64_t(0x80000005)}); // the null brush
    }
    else
    {
        EmfRecord(records, 39, {1, 0, 0x0000FF, 0}); // red solid brush, object 1
        EmfRecord(records, 37, {1});
        EmfRecord(records, 37, {int64_t(0x80000008)}); // the null pen
    }
    c.pRecords(records);
    int nResult = 0;
    CBrivoObj* pShape = m.pDoc->InsertFile(
        IMPORT_VECTOR, Write(dir, QStringLiteral("clipped.emf"), EmfOf(QRect(0, 0, 100, 50), records)), false,
        nResult);
    auto* pGraphic = DynamicDowncast<CGraphicObj>(pShape);
    ASSERT_NE(pGraphic, nullptr) << nResult;
    CShapeWithStyle* pLayer = LayerOf(pShape);
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetFills().GetCount(), c.bLine ? 0 : 1);
    EXPECT_EQ(pLayer->GetLines().GetCount(), c.bLine ? 1 : 0);
    const CDoubleRect bounds = pLayer->GetBounds();
    EXPECT_NEAR(bounds.GetWidth(), c.dWidth, 21);
    EXPECT_NEAR(bounds.GetHeight(), c.dHeight, 21);
    for (const auto& [probe, bFilled] : c.aProbes)
    {
        const CDoublePoint pt(bounds.left + probe.x(), bounds.top + probe.y());
        EXPECT_EQ(pGraphic->GetShapeCore().HitTest(pt, CMatrix3()), bFilled) << probe.x() << "," << probe.y();
    }
}
} // namespace

// What the drawing's clip hides is cut from its shapes: fills keep the area inside the clip, lines
// their parts inside it, and saved clips come back with the state they were saved in.
TEST(MetafileImport, ClipPathsAndRegionsCutTheShapesTheyClip)
{
    const std::vector<SClipCase> aCases = {
        {"a circle's path clips a large rectangle to the circle",
         false,
         [](Bytes& r)
         {
             ClipToCircle(r);
             EmfRecord(r, kRectangle, {0, 0, 100, 50});
         },
         400,
         400,
         {{QPoint(200, 200), true}}},
        {"a triangle's path clips a rectangle to the triangle",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kBeginPath, {});
             EmfRecord(r, kPolygon, {0, 0, 100, 50, 3, 0, 0, 100, 0, 0, 50});
             EmfRecord(r, kEndPath, {});
             EmfRecord(r, kSelectClipPath, {5});
             EmfRecord(r, kRectangle, {0, 0, 100, 50});
         },
         2000,
         1000,
         {{QPoint(200, 200), true}, {QPoint(1800, 800), false}, {QPoint(1000, 800), false}}},
        {"a clip selected after a save is gone after the restore",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kSaveDc, {});
             ClipToCircle(r);
             EmfRecord(r, kRestoreDc, {-1});
             EmfRecord(r, kRectangle, {10, 10, 60, 40});
         },
         1000,
         600,
         {{QPoint(20, 20), true}, {QPoint(980, 580), true}}},
        {"the restore brings back the clip current at the save",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kIntersectClipRect, {0, 0, 30, 50});
             EmfRecord(r, kSaveDc, {});
             EmfRecord(r, kIntersectClipRect, {0, 0, 10, 50});
             EmfRecord(r, kRestoreDc, {-1});
             EmfRecord(r, kRectangle, {0, 0, 100, 50});
         },
         600,
         1000,
         {{QPoint(500, 500), true}}},
        {"clip rectangles narrow one another",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kIntersectClipRect, {0, 0, 50, 50});
             EmfRecord(r, kIntersectClipRect, {25, 0, 100, 50});
             EmfRecord(r, kRectangle, {0, 10, 100, 40});
         },
         500,
         600,
         {{QPoint(250, 300), true}}},
        {"an excluded rectangle leaves a hole",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kExcludeClipRect, {40, 20, 60, 30});
             EmfRecord(r, kRectangle, {10, 10, 90, 40});
         },
         1600,
         600,
         {{QPoint(800, 300), false}, {QPoint(200, 300), true}, {QPoint(800, 100), true}}},
        {"a figure wholly outside the clip is left out",
         false,
         [](Bytes& r)
         {
             EmfRecord(r, kSaveDc, {});
             EmfRecord(r, kIntersectClipRect, {0, 0, 10, 10});
             EmfRecord(r, kRectangle, {50, 20, 90, 40});
             EmfRecord(r, kRestoreDc, {-1});
             EmfRecord(r, kRectangle, {0, 0, 10, 10});
         },
         200,
         200,
         {{QPoint(100, 100), true}}},
        {"a line keeps its part inside the clip",
         true,
         [](Bytes& r)
         {
             EmfRecord(r, kIntersectClipRect, {20, 0, 60, 50});
             EmfRecord(r, kPolyline, {0, 0, 100, 50, 2, 0, 25, 100, 25});
         },
         800,
         0,
         {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const SClipCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        ExpectClippedShape(c, dir);
    }
}

// A picture in the drawing becomes a rectangle filled with it, as large as the picture was drawn; a
// picture the clip hides wholly is left out.
TEST(MetafileImport, APictureBecomesARectangleFilledWithIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SNewMovie m;
    CDocObj* pDoc = m.pDoc;
    int nResult = 0;
    const QRect box(0, 0, 100, 100);
    CBrivoObj* pShape = pDoc->InsertFile(
        IMPORT_VECTOR,
        Write(dir, QStringLiteral("picture.emf"), EmfOf(box, metafilefixtures::StretchDibits())), false,
        nResult);
    auto* pGraphic = DynamicDowncast<CGraphicObj>(pShape);
    ASSERT_NE(pGraphic, nullptr) << nResult;
    CShapeWithStyle* pLayer = LayerOf(pShape);
    ASSERT_NE(pLayer, nullptr);
    ASSERT_EQ(pLayer->GetFills().GetCount(), 1);
    EXPECT_NE(dynamic_cast<CFillBitmap*>(pLayer->GetFills().GetAt(0)), nullptr);
    EXPECT_EQ(pLayer->GetLines().GetCount(), 0);
    // Drawn over 100 units: 2000 twips each way.
    const CDoubleRect placed = pGraphic->GetBoundsInParent(0, false);
    EXPECT_NEAR(placed.GetWidth(), 2000, 1);
    EXPECT_NEAR(placed.GetHeight(), 2000, 1);

    Bytes hidden;
    EmfRecord(hidden, kSaveDc, {});
    EmfRecord(hidden, kIntersectClipRect, {200, 200, 300, 300});
    const Bytes picture = metafilefixtures::StretchDibits();
    hidden.insert(hidden.end(), picture.begin(), picture.end());
    EmfRecord(hidden, kRestoreDc, {-1});
    EXPECT_EQ(pDoc->InsertFile(IMPORT_VECTOR, Write(dir, QStringLiteral("hidden.emf"), EmfOf(box, hidden)),
                               false, nResult),
              nullptr);
}
