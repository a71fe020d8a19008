// Symbols whose content does not stand around their origin, exported and drawn by an independent
// player: each must appear where the stage shows it. The children of a symbol written as its own
// sprite stand relative to the symbol's reference point, so the placement has to bring them back.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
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

// The first frame as the independent player draws it; a null image (and a failure) when it could not.
QImage RenderFirstFrame(const QByteArray& movie)
{
    QTemporaryDir dir;
    const bztest::SOracleResult result =
        bztest::RunOracle(QStringLiteral("render"), movie, {QStringLiteral("--out"), dir.path()});
    if (result.nExitCode != 0)
    {
        ADD_FAILURE() << "swf-oracle: " << result.strErrors.toStdString();
        return QImage();
    }
    return QImage(dir.filePath(QStringLiteral("frame-1.png"))).convertToFormat(QImage::Format_RGB32);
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
    const QImage image = RenderFirstFrame(movie);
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

// A masked movie clip: its back-most child is placed as a clipping layer (clip depth 0xFFFF, so it
// clips everything above it in the clip), and the content above shows only where the mask covers it.
// An unmasked clip places the same child as an ordinary object.
TEST(SymbolPlacementOracle, MaskedClipShowsItsContentOnlyInsideItsBackMostChild)
{
    for (bool bMasked : {true, false})
    {
        SCOPED_TRACE(bMasked ? "masked" : "not masked");
        CBrivoDoc app;
        CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("s"));
        CSpriteObj* pClip = AddClip(pScene, QStringLiteral("clip"));
        // Front-most first: a wide blue bar (0..300 x 0..100 px) over a taller green mask (100..200 x
        // 0..150 px), which shows below the bar unless it masks.
        AddRectangleShape(pClip, qRgb(30, 30, 220), 0, 0, 6000, 2000);
        AddRectangleShape(pClip, qRgb(30, 180, 30), 2000, 0, 4000, 3000);
        pClip->SetMasked(bMasked);
        const QByteArray movie = ExportMovie(app);
        const swfread::SMovie m = swfread::ReadMovie(movie);
        ASSERT_TRUE(m.bOk);
        const auto aSprites = swfread::TagsWithCode(m.aTags, 39);
        ASSERT_EQ(1u, aSprites.size());
        std::vector<uint8_t> aFlags;
        for (const swfread::STag& t : aSprites[0]->aChildren)
        {
            if (t.nCode == 26)
            {
                aFlags.push_back(uint8_t(t.body[0]));
            }
        }
        ASSERT_EQ(2u, aFlags.size());
        EXPECT_EQ(bMasked, (aFlags[0] & 0x40) != 0); // the back-most child, placed first
        EXPECT_EQ(0, aFlags[1] & 0x40);
        if (bMasked)
        {
            EXPECT_TRUE(aSprites[0]->aChildren[0].body.endsWith(QByteArray("\xFF\xFF", 2)));
        }
        if (!bztest::IsOracleAvailable())
        {
            continue;
        }
        const QImage image = RenderFirstFrame(movie);
        ASSERT_FALSE(image.isNull());
        // Inside the mask the bar shows; outside it only a masked clip leaves the stage bare.
        EXPECT_EQ(QRect(100, 0, 100, 100), CoveredBy(image, qRgb(30, 30, 220)) & QRect(100, 0, 100, 100));
        const QRect outside = CoveredBy(image, qRgb(30, 30, 220)) & QRect(0, 0, 100, 100);
        EXPECT_EQ(bMasked, outside.isEmpty());
        // The mask itself is never drawn.
        EXPECT_EQ(bMasked, CoveredBy(image, qRgb(30, 180, 30)).isEmpty());
    }
}
