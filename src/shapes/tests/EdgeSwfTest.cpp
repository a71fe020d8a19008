#include <gtest/gtest.h>

#include "shapes/LineStyle.h"
#include "shapes/core/CubicConversion.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/tests/ShapeTestUtil.h"

using namespace bztest_shapes;

namespace
{
// The SHAPERECORDs of a bit stream as readable events: "L<n>" a line selection, "E dx dy" a straight
// edge, "C cx cy ax ay" a curved edge.
std::vector<std::string> Decode(const bztest::Bytes& bytes, int nLineBits)
{
    std::vector<std::string> out;
    CSwfArchive ar(bytes.data(), bytes.size());
    for (;;)
    {
        uint32_t nType = 0, n = 0;
        if (!ar.ReadUBits(nType, 1))
        {
            break;
        }
        if (nType == 0)
        {
            uint32_t nFlags = 0, nLine = 0;
            if (!ar.ReadUBits(nFlags, 5) || nFlags == 0)
            {
                break;
            }
            if (nFlags == 0x08 && ar.ReadUBits(nLine, nLineBits))
            {
                out.push_back("L" + std::to_string(nLine));
            }
            continue;
        }
        uint32_t bStraight = 0;
        ar.ReadUBits(bStraight, 1);
        ar.ReadUBits(n, 4);
        int32_t v[4] = {0, 0, 0, 0};
        if (bStraight)
        {
            uint32_t bGeneral = 0, bVertical = 0;
            ar.ReadUBits(bGeneral, 1);
            if (bGeneral)
            {
                ar.ReadSBits(v[0], int(n) + 2);
                ar.ReadSBits(v[1], int(n) + 2);
            }
            else
            {
                ar.ReadUBits(bVertical, 1);
                ar.ReadSBits(v[bVertical ? 1 : 0], int(n) + 2);
            }
            out.push_back("E " + std::to_string(v[0]) + " " + std::to_string(v[1]));
        }
        else
        {
            for (int32_t& x : v)
            {
                ar.ReadSBits(x, int(n) + 2);
            }
            out.push_back("C " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                          std::to_string(v[2]) + " " + std::to_string(v[3]));
        }
    }
    return out;
}

struct SDashedLayer
{
    CShapeCore shape;
    CShapeWithStyle* pLayer = new CShapeWithStyle;
    explicit SDashedLayer(std::vector<uint32_t> pattern)
    {
        shape.AddShapeWithStyle(pLayer);
        auto* pLine = new CLineStyle(nullptr, 0xFF000000, 20);
        pLine->m_aDashPattern = std::move(pattern);
        pLayer->GetLines().AddStyle(pLine, true);
        pLayer->AddMoveTo(0, 0);
    }
};
} // namespace

TEST(CEdgeWriteSwf, DashesSwitchTheLineOnAndOff)
{
    SDashedLayer s({1, 1});
    CEdge* e = s.pLayer->AddEdge(QPoint(100, 0), 1, 0, 0);
    CSwf swf;
    int nLine = 1, nIndex = 0, nProgress = 0;
    e->WriteSwf(swf, 0, 0, CMatrix3(), &s.pLayer->GetLines(), &nLine, 2, &nIndex, &nProgress);
    const std::vector<std::string> expected{"E 20 0", "L0",     "E 20 0", "L1",    "E 20 0",
                                            "L0",     "E 20 0", "L1",     "E 20 0"};
    EXPECT_EQ(Decode(Written(swf), 2), expected);
    EXPECT_EQ(nIndex, 1);
    EXPECT_EQ(nProgress, 0);
    EXPECT_EQ(nLine, 1);
}

TEST(CEdgeWriteSwf, DashStateRunsOnIntoTheNextEdge)
{
    SDashedLayer s({3, 2}); // 60 on, 40 off
    CEdge* a = s.pLayer->AddEdge(QPoint(40, 0), 1, 0, 0);
    CEdge* b = s.pLayer->AddEdge(QPoint(40, 100), 1, 0, 0);
    CSwf swf;
    int nLine = 1, nIndex = 0, nProgress = 0;
    a->WriteSwf(swf, 0, 0, CMatrix3(), &s.pLayer->GetLines(), &nLine, 2, &nIndex, &nProgress);
    EXPECT_EQ(nIndex, 0);
    EXPECT_EQ(nProgress, 40);
    b->WriteSwf(swf, 40, 0, CMatrix3(), &s.pLayer->GetLines(), &nLine, 2, &nIndex, &nProgress);
    const std::vector<std::string> expected{"E 40 0", "E 0 20", "L0", "E 0 40", "L1", "E 0 40"};
    EXPECT_EQ(Decode(Written(swf), 2), expected);
}

TEST(CEdgeWriteSwf, ZeroLengthEntriesAndNoDashState)
{
    SDashedLayer s({0, 0});
    CEdge* e = s.pLayer->AddEdge(QPoint(3, 0), 1, 0, 0);
    {
        CSwf swf;
        int nLine = 1, nIndex = 0, nProgress = 0;
        e->WriteSwf(swf, 0, 0, CMatrix3(), &s.pLayer->GetLines(), &nLine, 2, &nIndex, &nProgress);
        // Entries of 0 pixels are one unit long.
        const std::vector<std::string> expected{"E 1 0", "L0", "E 1 0", "L1", "E 1 0"};
        EXPECT_EQ(Decode(Written(swf), 2), expected);
    }
    {
        CSwf swf;
        e->WriteSwf(swf, 0, 0, CMatrix3(), &s.pLayer->GetLines(), nullptr, 2, nullptr, nullptr);
        EXPECT_EQ(Decode(Written(swf), 2), std::vector<std::string>{"E 3 0"});
    }
}

TEST(CEdgeWriteSwf, StraightEdgesAreTheDeltasOfTheirRoundedPoints)
{
    CMatrix3 scaled;
    scaled.SetScale(1.5);
    CMatrix3 moved;
    moved.SetTranslation(CDoublePoint(10.4, 0.6));
    struct SCase
    {
        const char* name;
        CMatrix3 matrix;
        QPoint start;
        QPoint end;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {"identity, general", CMatrix3(), {0, 0}, {100, -50}, {"E 100 -50"}},
        {"identity, horizontal", CMatrix3(), {7, 5}, {307, 5}, {"E 300 0"}},
        {"identity, vertical", CMatrix3(), {7, 5}, {7, -95}, {"E 0 -100"}},
        // Past the 17-bit range of a record: the longer component is cut at the limit and the
        // other scaled with it.
        {"identity, too long", CMatrix3(), {0, 0}, {100000, 50000}, {"E 65535 32768", "E 34465 17232"}},
        // Through a matrix the start is rounded after mapping, the end with it: (1.5, 1.5) to (4.5, 1.5).
        {"scaled", scaled, {1, 1}, {3, 1}, {"E 3 0"}},
        {"moved", moved, {0, 0}, {100, 0}, {"E 100 0"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CShapeRecords r;
        r.AddMoveTo(c.start.x(), c.start.y());
        CEdge* e = r.AddEdge(c.end, 0, 0, 0);
        CSwf swf;
        e->WriteSwf(swf, c.start.x(), c.start.y(), c.matrix, nullptr, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(Decode(Written(swf), 0), c.expected);
    }
}

TEST(CEdgeWriteSwf, CubicEdgesBecomeQuadraticPieces)
{
    CShapeRecords r;
    r.AddMoveTo(0, 0);
    CEdge* e = r.AddCubicEdge(QPoint(3000, 0), QPoint(0, 3000), QPoint(3000, 3000), 0, 0, 0);
    CSwf swf;
    e->WriteSwf(swf, 0, 0, CMatrix3(), nullptr, nullptr, 0, nullptr, nullptr);
    const std::vector<std::string> records = Decode(Written(swf), 0);
    ASSERT_GE(records.size(), 2u);
    for (const std::string& s : records)
    {
        EXPECT_EQ(s[0], 'C');
    }
    // The pieces follow the cubic closely: their end points lie on it.
    std::vector<SSwfCurvePiece> pieces;
    ConvertCubicToQuadratics({0, 0}, {0, 3000}, {3000, 3000}, {3000, 0}, 1.0, pieces);
    EXPECT_EQ(pieces.size(), records.size());
    EXPECT_EQ(pieces.back().p3, CDoublePoint(3000, 0));
}

TEST(ConvertCubicToQuadratics, DegenerateCubics)
{
    std::vector<SSwfCurvePiece> pieces;
    ConvertCubicToQuadratics({0, 0}, {0, 0}, {100, 0}, {100, 0}, 1.0, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].bStraight);
    pieces.clear();
    // A loop out and back becomes two straight edges through its far point.
    ConvertCubicToQuadratics({0, 0}, {100, 0}, {100, 0}, {0, 0}, 1.0, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].p3, CDoublePoint(75, 0));
}
