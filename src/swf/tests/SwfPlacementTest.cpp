// Matrices and colour transforms from the editor's types, placements under the writer's current
// transforms, and curved and cubic edges.
#include <functional>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

using bztest::BytesEqual;
using bztest::Hex;
using swftest::Written;

namespace
{
using swftest::SWriteCase;

CMatrix3 Translation(double x, double y)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x, y));
    return m;
}

CMatrix3 Scale(double s)
{
    return CMatrix3(s, 0, 0, 0, s, 0, 0, 0, 1);
}

TEST(CSwfPlacement, PlacementsUnderTheWritersTransforms)
{
    const CMatrix3 identity;
    const CColorTransform identityTransform;
    const SWriteCase cases[] = {
        {"identity matrix and transform of a new placement are left out", 5,
         [&](CSwf& s) { s.WritePlaceObject2(5, &identity, &identityTransform, 1, false, QString(), 0, 0); },
         "85 06 02 01 00 05 00"},
        {"a move keeps its identity matrix", 5,
         [&](CSwf& s) { s.WritePlaceObject2(5, &identity, nullptr, 1, true, QStringLiteral("n"), 0, 0); },
         "84 06 05 01 00 00"},
        {"the current matrix is applied", 5,
         [&](CSwf& s)
         {
             s.SetCurrentMatrix(Translation(100, -20));
             s.WritePlaceObject2(5, &identity, nullptr, 1, false, QString(), 0, 0);
         },
         "88 06 06 01 00 05 00 10 C9 D8"},
        {"the placement offset comes off the translation", 5,
         [&](CSwf& s)
         {
             s.SetOriginOffsetB(CDoublePoint(10, 0));
             s.WritePlaceObject2(5, &identity, nullptr, 1, false, QString(), 0, 0);
         },
         "88 06 06 01 00 05 00 0B 60 00"},
        {"the origin offset keeps the matrix of an identity placement", 5,
         [&](CSwf& s)
         {
             s.SetOriginOffsetA(CDoublePoint(10, 0));
             s.WritePlaceObject2(5, &identity, nullptr, 1, false, QString(), 0, 0);
         },
         "88 06 06 01 00 05 00 0B 60 00"},
        {"the current colour transform is applied", 5,
         [&](CSwf& s)
         {
             CColorTransform half;
             half.m_nAlphaMul = 128;
             s.SetCurrentColorTransform(half);
             s.WritePlaceObject2(5, nullptr, &identityTransform, 1, false, QString(), 0, 0);
         },
         "8B 06 0A 01 00 05 00 69 00 40 10 02 00"},
        {"matrix times the current matrix", 5,
         [&](CSwf& s)
         {
             s.SetCurrentMatrix(Scale(2));
             const CMatrix3 m = Translation(10, 0);
             s.WriteMatrix(&m, false);
         },
         "CD 00 00 20 00 01 94 00"},
        {"identity matrix ignores the current one", 5,
         [&](CSwf& s)
         {
             s.SetCurrentMatrix(Scale(2));
             s.WriteIdentityMatrix();
         },
         "00"},
        {"no transform and an identity current one write no terms", 5,
         [&](CSwf& s) { s.WriteCurrentColorTransform(); }, "00"},
    };
    swftest::ExpectWrites(cases);
}

TEST(CSwfPlacement, SpriteDefinitionsStartWithoutInheritedTransforms)
{
    CSwf swf;
    swf.SetCurrentMatrix(Translation(100, 0));
    swf.BeginSprite(1, 1);
    EXPECT_TRUE(swf.GetCurrentMatrix().IsIdentity());
    swf.EndSprite(false);
    EXPECT_EQ(100.0, swf.GetCurrentMatrix().GetTranslation().x);
    // A container's matrix applies to its children before what is current.
    swf.ConcatMatrix(Scale(2));
    EXPECT_EQ(120.0, swf.GetCurrentMatrix().TransformPoint(CDoublePoint(10, 0)).x);
}

TEST(CSwfEdges, CurvedAndCubicEdges)
{
    const SWriteCase cases[] = {
        {"control point on the chord: one straight edge", 5,
         [](CSwf& s) { s.WriteCurvedEdge(CDoublePoint(0, 0), CDoublePoint(50, 0), CDoublePoint(100, 0)); },
         "D8 64"},
        {"a curve record", 5,
         [](CSwf& s) { s.WriteCurvedEdge(CDoublePoint(0, 0), CDoublePoint(50, 50), CDoublePoint(100, 0)); },
         "95 93 26 53 80"},
        {"deltas beyond 17 bits split the curve in two", 5,
         [](CSwf& s)
         { s.WriteCurvedEdge(CDoublePoint(0, 0), CDoublePoint(100000, 100000), CDoublePoint(200000, 0)); },
         "BD 86 A0 C3 50 61 A8 00 00 2F 61 A8 00 00 18 6A 13 CB 00"},
        {"cubic whose control points sit on its ends: one straight edge", 5,
         [](CSwf& s)
         {
             s.WriteCubicEdge(CDoublePoint(0, 0), CDoublePoint(0, 0), CDoublePoint(100, 0),
                              CDoublePoint(100, 0), 1.0);
         },
         "D8 64"},
        {"cubic loop: out to (p0 + 3 c1) / 4 and back", 5,
         [](CSwf& s)
         {
             s.WriteCubicEdge(CDoublePoint(0, 0), CDoublePoint(100, 40), CDoublePoint(100, 40),
                              CDoublePoint(0, 0), 1.0);
         },
         "DA 96 3D B6 D7 88"},
    };
    swftest::ExpectWrites(cases);
}

TEST(CSwfEdges, CubicBecomesQuadraticsThatEndOnIt)
{
    CSwf swf;
    swf.WriteCubicEdge(CDoublePoint(0, 0), CDoublePoint(0, 2000), CDoublePoint(2000, 2000),
                       CDoublePoint(2000, 0), 1.0);
    // Read the records back: every one is an edge, and their deltas add up to the end point.
    const bztest::Bytes bytes = Written(swf);
    CSwfArchive ar(bytes.data(), bytes.size());
    int nRecords = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t nType = 0;
    while (ar.ReadUBits(nType, 1) && nType == 1 && nRecords < 100)
    {
        uint32_t nStraight = 0;
        uint32_t nBits = 0;
        ASSERT_TRUE(ar.ReadUBits(nStraight, 1) && ar.ReadUBits(nBits, 4));
        ASSERT_EQ(0u, nStraight); // the arc is bent everywhere
        int32_t v[4] = {};
        for (int32_t& d : v)
        {
            ASSERT_TRUE(ar.ReadSBits(d, int(nBits) + 2));
        }
        x += v[0] + v[2];
        y += v[1] + v[3];
        ++nRecords;
    }
    EXPECT_EQ(2000, x);
    EXPECT_EQ(0, y);
    EXPECT_GE(nRecords, 2);
    EXPECT_LE(nRecords, 16);
}
} // namespace
