#include "stage/QuadGeometry.h"

#include <memory>

#include <gtest/gtest.h>

#include "foundation/DoubleRect.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "stage/tests/MatrixExpect.h"

using namespace bztest_graphic;

namespace
{
void ExpectPoint(const CDoublePoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
}

// A 20 x 20 box around the origin, corners in handle order.
const CDoublePoint kBox[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
} // namespace

TEST(QuadGeometry, NearestValueAndRoundedBox)
{
    const double a[2] = {0, 10};
    EXPECT_EQ(quad::FindNearestValue(5, a, 2), 0); // ties go to the first
    EXPECT_EQ(quad::FindNearestValue(7, a, 2), 1);
    EXPECT_EQ(quad::FindNearestValue(7, a, 0), -1);
    const CDoubleRect rc = CDoubleRect(0.4, 0.6, 10.4, 10.6).Rounded();
    ExpectPoint(rc.GetTopLeft(), 0, 1);
    ExpectPoint(rc.GetBottomRight(), 10, 11);
}

TEST(QuadGeometry, KeepPointOnSideStopsOneUnitPastTheLine)
{
    // The allowed side of the line from b = (0, 0) to a = (100, 0) is above it (y < 0).
    const CDoublePoint a(100, 0), b(0, 0);
    CDoublePoint p(50, 30);
    EXPECT_TRUE(quad::KeepPointOnSide(a, p, b));
    ExpectPoint(p, 50, -1); // the foot of the perpendicular, one unit out
    CDoublePoint q(20, -5);
    EXPECT_FALSE(quad::KeepPointOnSide(a, q, b));
    ExpectPoint(q, 20, -5);
    CDoublePoint r(5, 5);
    EXPECT_FALSE(quad::KeepPointOnSide(b, r, b)); // no line
}

TEST(QuadGeometry, CrossingTheOppositeSideMirrorsWithoutTurning)
{
    // Corner 0 fixed, corner 2 dragged across to the left: the x axis mirrors.
    const CDoublePoint Q[4] = {{-10, -10}, {-30, -10}, {-30, 10}, {-10, 10}};
    CMatrix3 M;
    quad::MapQuadToFillMatrix(0, CMatrix3(), M, kBox, Q);
    ExpectMatrix(M, -1, 0, 0, 1, -20, 0);
    // A turned fill keeps its turn when its frame is stretched: a fill at 30 degrees whose frame is
    // doubled along its own x axis keeps 30 degrees and takes the scale 2.
    CMatrix3 M0;
    M0.SetComponents(0, 0, 1, 1, 30, 120);
    CDoublePoint P[4], R[4];
    for (int i = 0; i < 4; ++i)
    {
        P[i] = kBox[i];
        CMatrix3 stretched;
        stretched.SetComponents(0, 0, 2, 1, 30, 120);
        R[i] = stretched.TransformPoint(kBox[i]);
    }
    CMatrix3 N = M0;
    quad::MapQuadToFillMatrix(0, N, N, P, R);
    EXPECT_NEAR(N.GetAngles().x, 30, 1e-6);
    EXPECT_NEAR(N.GetAngles().y, 120, 1e-6);
    EXPECT_NEAR(N.GetScales().x, 2, 1e-6);
    EXPECT_NEAR(N.GetScales().y, 1, 1e-6);
}

TEST(QuadGeometry, ACollapsedFrameStretchesAlongItsLine)
{
    // The frame is a vertical line: corner 0 = corner 1, corner 2 = corner 3.
    const CDoublePoint P[4] = {{0, 0}, {0, 0}, {0, 100}, {0, 100}};
    const CDoublePoint Q[4] = {{5, 7}, {5, 7}, {5, 207}, {5, 207}};
    CMatrix3 M0;
    M0.SetComponents(5, 7, 1, 1, 0, 90);
    CMatrix3 M;
    quad::MapQuadToFillMatrix(0, M0, M, P, Q);
    EXPECT_NEAR(M.GetScales().y, 2, 1e-6);
    EXPECT_NEAR(M.GetScales().x, 1, 1e-6);
    ExpectPoint(M.TransformPoint(P[0]), 5, 7); // the fixed corner stays
    // Both ends collapsed onto one point: nothing to stretch.
    const CDoublePoint dot[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    quad::MapQuadToFillMatrix(0, M0, M, dot, Q);
    EXPECT_TRUE(M == M0);
}

TEST(QuadGeometry, EveryFillOfTheShapeTakesTheNewFrame)
{
    const CColor red = Rgba(255, 0, 0), blue = Rgba(0, 0, 255);
    std::unique_ptr<CGraphicObj> pOwner(
        NewSquareShape(nullptr, 1000, TwoStopGradient(false, red, blue, 1000), Placement(2000, 3000)));
    CGraphicObj* pShape = pOwner.get();
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    pLayer->GetFills().AddStyle(TwoStopGradient(true, blue, red, 500), true);
    CDoublePoint frame[4];
    ASSERT_TRUE(quad::GetFillFrame(*pShape, frame));
    ExpectPoint(frame[0], -1000, -1000);
    ExpectPoint(frame[2], 1000, 1000);
    // The right edge of the frame (in the scene) moves 1000 twips right, corner 0 fixed.
    CDoublePoint Q[4] = {{1000, 2000}, {4000, 2000}, {4000, 4000}, {1000, 4000}};
    EXPECT_TRUE(quad::ApplyFillQuad(*pShape, 0, Q));
    const CMatrix3 first = *pLayer->GetFills().GetAt(0)->GetMatrix();
    const CMatrix3 second = *pLayer->GetFills().GetAt(1)->GetMatrix();
    EXPECT_TRUE(first == second);
    EXPECT_NEAR(first.GetScales().x, 3000.0 / 32768.0, 1e-9);
    EXPECT_NEAR(first.GetScales().y, 2000.0 / 32768.0, 1e-9);
    ExpectPoint(first.GetTranslation(), 500, 0);
    // The same quad again changes nothing.
    EXPECT_FALSE(quad::ApplyFillQuad(*pShape, 0, Q));
}
