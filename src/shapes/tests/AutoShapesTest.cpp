#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "shapes/LineStyle.h"
#include "shapes/autoshapes/AutoShapeOutlines.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeTestUtil.h"

using namespace bztest_shapes;

namespace
{
// An auto shape of a kind dragged out from (0, 0) to (4000, 3000), with a fill and a line.
std::unique_ptr<CShapeCore> MakeAutoShape(int nKind)
{
    auto shape = std::make_unique<CShapeCore>(0);
    auto* pLayer = new CShapeWithStyle;
    shape->AddShapeWithStyle(pLayer);
    pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(0, 128, 255, 255)), true);
    pLayer->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, 40), true);
    GetAutoShaper(nKind)->InitParameters(*pLayer, CDoubleRect(0.0, 0.0, 4000.0, 3000.0));
    shape->SetAutoShapeKind(nKind);
    return shape;
}

const CEdge* EdgeAt(const CShapeRecords& r, int i)
{
    return static_cast<const CEdge*>(*std::next(r.GetRecords().begin(), i));
}
} // namespace

TEST(CAutoShaper, RegistryHoldsTheTenKinds)
{
    EXPECT_EQ(GetAutoShaperCount(), 11);
    EXPECT_EQ(GetAutoShaper(0), nullptr);
    EXPECT_THROW(GetAutoShaper(11), CInvalidArgException);
    QString str;
    GetAutoShaper(7)->GetDisplayName(str);
    EXPECT_EQ(str, u"3D Cube"_qs);
    GetAutoShaper(7)->GetTypeName(str);
    EXPECT_EQ(str, u"Cube"_qs);
    EXPECT_EQ(FindAutoShapeKindByButton(1155), 8);
    EXPECT_EQ(FindAutoShapeKindByButton(42), 0);
    EXPECT_EQ(GetAutoShapeIconId(0), 651);
    EXPECT_EQ(GetAutoShapeIconId(4), 526);
    CShapeRecords r;
    EXPECT_THROW(GetAutoShaper(1)->StoreParameters(r, {}, {}, CDoubleRect(0.0, 0.0, 1.0, 1.0)),
                 CInvalidArgException);
}

TEST(CAutoShaper, EveryKindBuildsSavesAndWrites)
{
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        SCOPED_TRACE(nKind);
        std::unique_ptr<CShapeCore> shape = MakeAutoShape(nKind);
        CShapeCore outline;
        ASSERT_TRUE(outline.BuildAutoShape(*shape, false));
        EXPECT_FALSE(outline.IsEmpty());
        EXPECT_TRUE(outline.AreContoursClosed());
        const CDoubleRect rc = shape->GetBounds(true, false, true);
        EXPECT_GE(rc.left, -40.0);
        EXPECT_LE(rc.right, 4040.0);
        EXPECT_GT(rc.GetWidth(), 1000.0);
        // Movie file: the handles and the kind come back, and so does the outline.
        const bztest::Bytes bytes = StoreObject(shape.get());
        const std::unique_ptr<CShapeCore> back = LoadObject<CShapeCore>(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsEqual(shape.get()));
        EXPECT_TRUE(bztest::BytesEqual(bytes, StoreObject(back.get())));
        // SWF: one shape tag of the generated outline.
        CSwf swf;
        shape->SetCharacterId(3);
        shape->WriteToSwf(swf);
        const std::vector<STag> tags = SplitTags(Written(swf));
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_TRUE(tags[0].nCode == 2 || tags[0].nCode == 22 || tags[0].nCode == 32);
        CShapeCore read(tags[0].nCode);
        CSwfArchive ar(tags[0].body.data(), tags[0].body.size());
        EXPECT_TRUE(read.ReadFromSwf(ar));
    }
}

TEST(AutoShapeOutlines, PolygonOfTwoSidesIsATriangle)
{
    CShapeRecords r;
    AddRegularPolygon(r, 0, 0, 1000, 1000, 2, 0.0, 0, 1, 0);
    ASSERT_EQ(r.GetCount(), 4);
    EXPECT_EQ(r.GetRecords().back()->GetPt(), r.GetRecords().front()->GetPt());
}

TEST(AutoShapeOutlines, RoundRectWithTheHandleInTheCornerIsARectangle)
{
    CShapeRecords r;
    AddRoundRect(r, 0, 0, 1000, 600, 0, 0, 0, 1, 0);
    ASSERT_EQ(r.GetCount(), 1 + 4 + 8);
    int nStraight = 0;
    for (const CShapeRecord* p : r.GetRecords())
    {
        if (p->IsEdge() && p->IsStraight())
        {
            ++nStraight;
        }
        else if (p->IsEdge())
        {
            // A zero-size arc: all its points on the corner.
            EXPECT_EQ(p->GetControlPoint(0), p->GetPt());
        }
    }
    EXPECT_EQ(nStraight, 4);
    EXPECT_EQ(r.GetBounds(), CDoubleRect(0.0, 0.0, 1000.0, 600.0));
}

TEST(AutoShapeOutlines, ArrowWithTheHandleInTheCornerHasAFullHeightShaft)
{
    CShapeRecords r;
    AddArrow(r, 0, 0, 1000, 600, 0, 0, 0, 1, 0);
    EXPECT_EQ(r.GetRecords().front()->GetPt(), QPoint(0, 0));
    EXPECT_EQ(EdgeAt(r, 6)->GetPt(), QPoint(0, 600));
}

TEST(AutoShapeOutlines, HandlesAreConstrainedToTheirRegion)
{
    // A round-rect handle dragged past the centre stays in the top-left quarter.
    std::unique_ptr<CShapeCore> shape = MakeAutoShape(1);
    CShapeRecord* pHandle = *std::next(shape->GetFirstLayer()->GetRecords().begin(), 2);
    pHandle->SetPoint(0, CDoublePoint(3900, 2900));
    EXPECT_EQ(pHandle->GetPt(), QPoint(2000, 1500));
    // A star's outer handle moves onto the ellipse.
    std::unique_ptr<CShapeCore> star = MakeAutoShape(4);
    CShapeRecord* pOuter = *std::next(star->GetFirstLayer()->GetRecords().begin(), 3);
    pOuter->SetPoint(0, CDoublePoint(2000, 1400));
    EXPECT_EQ(pOuter->GetPt(), QPoint(2000, 0));
}

TEST(AutoShapeOutlines, StarHasTwicePointsEdges)
{
    std::unique_ptr<CShapeCore> shape = MakeAutoShape(4);
    CShapeCore outline;
    outline.BuildAutoShape(*shape, false);
    EXPECT_EQ(outline.GetFirstLayer()->GetCount(), 1 + 2 * 5);
}
