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
} // namespace

TEST(MetafileImport, FiguresBecomeShapesWithTheBrushAndPenOfTheirRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    CBrivoObj* pScene = pDoc->ResetScenes();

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
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    CBrivoObj* pScene = pDoc->ResetScenes();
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
