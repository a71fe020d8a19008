// Moving a vertex of a closed contour: the start and the closing edge share one vertex, so whichever
// of the two is moved, both move, with the handles on either side of the vertex.
#include <gtest/gtest.h>

#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeRecords.h"

namespace
{
// A 100 x 100 square from (0, 0); the first and the closing edges cubic when asked.
struct SSquare
{
    explicit SSquare(bool bCurved)
    {
        pStart = r.AddMoveTo(0, 0);
        pFirst = bCurved ? r.AddCubicEdge(QPoint(100, 0), QPoint(30, -10), QPoint(70, -10), 0, 1, 0)
                         : r.AddEdge(QPoint(100, 0), 0, 1, 0);
        r.AddEdge(QPoint(100, 100), 0, 1, 0);
        r.AddEdge(QPoint(0, 100), 0, 1, 0);
        pClosing = bCurved ? r.AddCubicEdge(QPoint(0, 0), QPoint(-10, 70), QPoint(-10, 30), 0, 1, 0)
                           : r.AddEdge(QPoint(0, 0), 0, 1, 0);
    }
    CShapeRecords r;
    CShapeRecord* pStart = nullptr;
    CEdge* pFirst = nullptr;
    CEdge* pClosing = nullptr;
};
} // namespace

TEST(CShapeRecordMovePoint, TheStartAndTheClosingEdgeMoveTogether)
{
    const struct
    {
        const char* pszName;
        bool bCurved;
        bool bMoveStart; // the start is moved, else the closing edge's end
    } kCases[] = {
        {"straight, the start moved", false, true},
        {"straight, the closing edge moved", false, false},
        {"curved, the start moved", true, true},
        {"curved, the closing edge moved", true, false},
    };
    const CDoublePoint target(10, 20);
    const CDoublePoint offset = target;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SSquare sq(c.bCurved);
        (c.bMoveStart ? sq.pStart : static_cast<CShapeRecord*>(sq.pClosing))->MovePoint(0, target);
        EXPECT_EQ(sq.pStart->GetPoint(0), target);
        EXPECT_EQ(sq.pClosing->GetPoint(0), target);
        // The contour is still closed on its start.
        EXPECT_EQ(sq.pStart->GetPreviousOnContour(), sq.pClosing);
        EXPECT_EQ(sq.pClosing->GetNextOnContour(), sq.pStart);
        if (c.bCurved)
        {
            // The handles at the vertex go with it; those at the far ends stay.
            EXPECT_EQ(sq.pClosing->GetPoint(2), CDoublePoint(-10, 30) + offset);
            EXPECT_EQ(sq.pClosing->GetPoint(1), CDoublePoint(-10, 70));
            EXPECT_EQ(sq.pFirst->GetPoint(1), CDoublePoint(30, -10) + offset);
            EXPECT_EQ(sq.pFirst->GetPoint(2), CDoublePoint(70, -10));
        }
        EXPECT_EQ(sq.pFirst->GetPoint(0), CDoublePoint(100, 0));
    }
}

TEST(CShapeRecordMovePoint, TheStartOfAnOpenContourMovesAlone)
{
    CShapeRecords r;
    CShapeRecord* pStart = r.AddMoveTo(0, 0);
    CEdge* pFirst = r.AddEdge(QPoint(100, 0), 0, 1, 0);
    CEdge* pLast = r.AddEdge(QPoint(100, 100), 0, 1, 0);
    pStart->MovePoint(0, CDoublePoint(10, 20));
    EXPECT_EQ(pStart->GetPoint(0), CDoublePoint(10, 20));
    EXPECT_EQ(pFirst->GetPoint(0), CDoublePoint(100, 0));
    EXPECT_EQ(pLast->GetPoint(0), CDoublePoint(100, 100));
    // Moving the open end leaves the start alone too.
    pLast->MovePoint(0, CDoublePoint(90, 90));
    EXPECT_EQ(pStart->GetPoint(0), CDoublePoint(10, 20));
}
