// Editing mode: shapes are written as the private preview tag, which refers to the live shape, and the
// built-in player draws the shape from it.
#include <QImage>

#include <gtest/gtest.h>

#include "player/core/PlayerInterfaces.h"
#include "player/host/NativePlayerWnd.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditorView.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeTestUtil.h"

using namespace bztest_shapes;

namespace
{
constexpr int kStageWidth = 40;
constexpr int kStageHeight = 30;

class CPreviewSwf : public CSwf
{
public:
    CPreviewSwf() { Initialise(nullptr, nullptr, nullptr, 1, 0, 0); }
};

// What the stage view gives the player: the live shapes by reference.
class CLiveShapes : public IPreviewObjects
{
public:
    const IEditorShape* FindShape(uint32_t nRef) const override { return FindPreviewShape(nRef); }
    const IEditorText* FindText(uint32_t) const override { return nullptr; }
    const SBitmap* FindBitmap(uint32_t) const override { return nullptr; }
};

class CStillClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return 1000; }
};

// A square (twips) filled with the fill and stroked with the line when there is one.
std::unique_ptr<CShapeCore> Square(int x0, int y0, int x1, int y1, CFillStyle* pFill, CLineStyle* pLine)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(pFill, true);
    const int nLine = pLine ? pLayer->GetLines().AddStyle(pLine, true) : 0; // 1-based
    pLayer->AddMoveTo(x0, y0);
    for (const QPoint& p : {QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1), QPoint(x0, y0)})
    {
        pLayer->AddEdge(p, nLine, 1, 0);
    }
    return shape;
}

uint32_t PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

// The reference in a DefinePreviewShape body: the id, the bounds RECT, then the 32-bit reference.
uint32_t ReferenceOf(const bztest::Bytes& body)
{
    const int nBits = body[2] >> 3;
    const size_t nRect = (5 + 4 * size_t(nBits) + 7) / 8;
    const size_t i = 2 + nRect;
    return body.size() < i + 4
               ? 0
               : uint32_t(body[i] | (body[i + 1] << 8) | (body[i + 2] << 16)) | (uint32_t(body[i + 3]) << 24);
}
} // namespace

TEST(CShapePreview, TagRefersToTheLiveShapeUntilItIsDestroyed)
{
    auto shape = Square(100, 100, 300, 300, new CFillSolid(nullptr, CColor(0, 160, 0, 255)),
                        new CLineStyle(nullptr, 0xFFFF0000u, 40));
    shape->SetCharacterId(5);
    CPreviewSwf swf;
    shape->WriteToSwf(swf);
    shape->WriteToSwf(swf);
    const std::vector<STag> tags = SplitTags(Written(swf));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].nCode, 1022);
    EXPECT_EQ(tags[0].body[0] | (tags[0].body[1] << 8), 5);
    const uint32_t nRef = ReferenceOf(tags[0].body);
    EXPECT_NE(nRef, 0u);
    EXPECT_EQ(ReferenceOf(tags[1].body), nRef); // one shape, one reference

    const IEditorShape* pView = FindPreviewShape(nRef);
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(pView->GetLayerCount(), 1);
    const SEditorLayer& layer = pView->GetLayer(0);
    ASSERT_EQ(layer.aFills.size(), 1u);
    EXPECT_EQ(layer.aFills[0].nType, 0x00);
    EXPECT_EQ(layer.aFills[0].clr, 0xFF00A000u);
    ASSERT_EQ(layer.aLines.size(), 1u);
    EXPECT_EQ(layer.aLines[0].nWidth, 40);
    EXPECT_EQ(layer.aLines[0].clr, 0xFFFF0000u);
    ASSERT_EQ(layer.aRecords.size(), 5u);
    EXPECT_FALSE(layer.aRecords[0].bEdge);
    EXPECT_TRUE(layer.aRecords[1].bEdge);
    EXPECT_EQ(layer.aRecords[1].pt, (SPoint{300, 100}));
    // 1-based style numbers with 0 for none become 0-based with -1 for none.
    EXPECT_EQ(layer.aRecords[1].nFill0, 0);
    EXPECT_EQ(layer.aRecords[1].nFill1, -1);
    EXPECT_EQ(layer.aRecords[1].nLine, 0);
    const SRect rc = pView->GetBounds();
    EXPECT_EQ(rc.xmin, 80); // the square grown by half the line width
    EXPECT_EQ(rc.xmax, 320);

    auto other = Square(0, 0, 20, 20, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), nullptr);
    EXPECT_NE(GetPreviewShapeRef(other.get()), nRef);
    shape.reset();
    EXPECT_EQ(FindPreviewShape(nRef), nullptr);
    EXPECT_EQ(FindPreviewShape(0), nullptr);
}

TEST(CShapePreview, LiveLinesCarryTheirCapsAndJoin)
{
    struct
    {
        uint8_t nStartCap, nEndCap, nJoin;
        uint16_t nMiter;
    } cases[] = {{0, 0, 0, 0}, {1, 2, 1, 0}, {2, 1, 2, 0x0280}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.nStartCap) << int(c.nEndCap) << int(c.nJoin));
        auto* pLine = new CLineStyle(nullptr, 0xFF000000u, 40);
        pLine->m_nStartCap = c.nStartCap;
        pLine->m_nEndCap = c.nEndCap;
        pLine->m_nJoin = c.nJoin;
        pLine->m_nMiterLimit = c.nMiter;
        auto shape = Square(100, 100, 300, 300, new CFillSolid(nullptr, CColor(0, 160, 0, 255)), pLine);
        const IEditorShape* pView = FindPreviewShape(GetPreviewShapeRef(shape.get()));
        ASSERT_NE(pView, nullptr);
        ASSERT_EQ(pView->GetLayer(0).aLines.size(), 1u);
        const SEditorLine& line = pView->GetLayer(0).aLines[0];
        EXPECT_EQ(line.nStartCap, c.nStartCap);
        EXPECT_EQ(line.nEndCap, c.nEndCap);
        EXPECT_EQ(line.nJoin, c.nJoin);
        EXPECT_EQ(line.nMiterLimit, c.nMiter);
    }
}

TEST(CShapePreview, PlayerDrawsSolidAndGradientFillsFromTheLiveShapes)
{
    auto solid = Square(100, 100, 300, 300, new CFillSolid(nullptr, CColor(0, 160, 0, 255)), nullptr);
    // A black-to-white linear gradient across the second square (the gradient square is 32768 twips).
    const CColor aColors[2] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
    const uint8_t aRatios[2] = {0, 255};
    CMatrix3 m;
    m.SetCoefficients(400.0 / 32768, 0, 0, 0, 400.0 / 32768, 0, 600, 300, 1);
    auto grad = Square(400, 100, 800, 500, new CFillGrad(nullptr, false, aColors, aRatios, 2, m), nullptr);
    CPreviewSwf swf;
    const QByteArray movie = WriteShapeMovie(swf, {solid.get(), grad.get()}, kStageWidth, kStageHeight);

    CStillClock clock;
    CLiveShapes objects;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, kStageWidth, 0, kStageHeight));
    player.SetPreviewObjects(&objects);
    player.m_bStageOutline = false;
    ASSERT_TRUE(player.PlayFromMemory(reinterpret_cast<const uint8_t*>(movie.data()), movie.size()));
    player.Paint(SRect::Make(0, kStageWidth, 0, kStageHeight));
    const QImage& image = player.m_bitmap.Image();
    EXPECT_EQ(PixelAt(image, 10, 10), 0xFF00A000u);
    EXPECT_EQ(PixelAt(image, 2, 2), 0xFFFFFFFFu);
    EXPECT_LT(PixelAt(image, 21, 15) & 0xFF, 0x30u); // the dark end of the gradient
    EXPECT_GT(PixelAt(image, 38, 15) & 0xFF, 0xD0u); // the light end
    EXPECT_EQ(PixelAt(image, 30, 28), 0xFFFFFFFFu);
}
