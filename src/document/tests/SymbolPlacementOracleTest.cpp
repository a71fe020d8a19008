// Symbols whose content does not stand around their origin, exported and drawn by an independent
// player: each must appear where the stage shows it. The children of a symbol written as its own
// sprite stand relative to the symbol's reference point, so the placement has to bring them back.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SymbolSwfSupport.h"
#include "document/DocObj.h"
#include "foundation/Color.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GraphicObj.h"

using namespace symswf;

namespace
{
CMatrix3 At(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

// A filled rectangle shape (twips, in the parent's coordinates) added to the parent.
CGraphicObj* AddRectangleShape(CBrivoObj* pParent, QRgb rgb, int nLeft, int nTop, int nRight, int nBottom)
{
    auto* pShape = new CGraphicObj(pParent);
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pLayer->GetFills().AddStyle(
        new CFillSolid(nullptr, CColor(qRed(rgb), qGreen(rgb), qBlue(rgb), 255)), true);
    pLayer->AddRectangle(nLeft, nTop, nRight, nBottom, 0, nFill, 0);
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pParent->AddChildTail(pShape);
    return pShape;
}

// The pixel rectangle covered by the colour in the image; empty when the colour is absent.
QRect CoveredBy(const QImage& image, QRgb rgb)
{
    QRect rc;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(rgb)) < 24 && std::abs(qGreen(c) - qGreen(rgb)) < 24 &&
                std::abs(qBlue(c) - qBlue(rgb)) < 24)
            {
                rc |= QRect(x, y, 1, 1);
            }
        }
    }
    return rc;
}

// The stage bounds of the object in whole pixels, right and bottom exclusive, as QRect counts them.
QRect StageRect(CSymbolObj* p)
{
    const CDoubleRect rc = p->GetStageBounds(0, false, false) / 20.0;
    return QRect(QPoint(int(std::lround(rc.left)), int(std::lround(rc.top))),
                 QPoint(int(std::lround(rc.right)) - 1, int(std::lround(rc.bottom)) - 1));
}

struct SCase
{
    const char* pszName;
    CSymbolObj* pObject;
    QRgb rgb;
};

// Content at (100..200, 50..100) px from the symbol's origin, placed at (x, y) px. With bCentredReference
// the reference point stands at the centre of the content (a document may keep it there; the editor's
// own edits move the origin onto it instead), so the definition's children stand off by minus that point.
template <class T>
T* AddOffCentre(CSceneObj* pScene, const QString& strName, QRgb rgb, double x, double y,
                bool bCentredReference)
{
    auto* p = new T;
    p->SetNameRaw(strName);
    pScene->AddChildTail(p);
    AddRectangleShape(p, rgb, 2000, 1000, 4000, 2000);
    p->SetLocalMatrix(At(x * 20, y * 20));
    if (bCentredReference)
    {
        p->SetReferencePointRaw(CDoublePoint(0, 0));
    }
    return p;
}
} // namespace

TEST(SymbolPlacementOracle, OffCentreSymbolsAppearWhereTheStageShowsThem)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
    std::vector<SCase> aCases;
    const QRgb aColours[2][3] = {{qRgb(220, 30, 30), qRgb(30, 30, 220), qRgb(30, 180, 30)},
                                 {qRgb(220, 140, 0), qRgb(150, 0, 150), qRgb(0, 160, 160)}};
    for (int i = 0; i < 2; ++i)
    {
        const bool bCentred = i == 1;
        const double x = 250.0 * i;
        aCases.push_back({bCentred ? "group, centred reference" : "group",
                          AddOffCentre<CSymbolObj>(pScene, QString(), aColours[i][0], x, 0, bCentred),
                          aColours[i][0]});
        // A named clip is an instance of its own in the movie; an anonymous one is not.
        aCases.push_back({bCentred ? "named clip, centred reference" : "named clip",
                          AddOffCentre<CSpriteObj>(pScene, QStringLiteral("clip%1").arg(i), aColours[i][1], x,
                                                   100, bCentred),
                          aColours[i][1]});
        aCases.push_back({bCentred ? "anonymous clip, centred reference" : "anonymous clip",
                          AddOffCentre<CSpriteObj>(pScene, QString(), aColours[i][2], x, 200, bCentred),
                          aColours[i][2]});
    }

    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    QTemporaryDir dir;
    const bztest::SOracleResult result =
        bztest::RunOracle(QStringLiteral("render"), movie, {QStringLiteral("--out"), dir.path()});
    ASSERT_EQ(0, result.nExitCode) << result.strErrors.toStdString();
    const QImage image =
        QImage(dir.filePath(QStringLiteral("frame-1.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const QRect expected = StageRect(c.pObject);
        const QRect drawn = CoveredBy(image, c.rgb);
        // Anti-aliased edges may reach one pixel further.
        EXPECT_LE(std::abs(drawn.left() - expected.left()), 1) << drawn.left() << " vs " << expected.left();
        EXPECT_LE(std::abs(drawn.top() - expected.top()), 1) << drawn.top() << " vs " << expected.top();
        EXPECT_LE(std::abs(drawn.right() - expected.right()), 1)
            << drawn.right() << " vs " << expected.right();
        EXPECT_LE(std::abs(drawn.bottom() - expected.bottom()), 1)
            << drawn.bottom() << " vs " << expected.bottom();
    }
}
