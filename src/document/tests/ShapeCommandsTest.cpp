// The boolean shape operations on the selected shapes and breaking shapes into pieces: what each
// leaves on a small movie, its undo step, and the cases that change nothing.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "RecordedMessages.h"
#include "document/commands/PieceSettings.h"
#include "foundation/DoubleRect.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
// Two filled rectangles without outlines: a at 0-1000 (square) and b at 500-1500, taller than a so
// that no edges lie on each other; a is selected last.
struct SSquares : SCommandMovie
{
    SSquares()
    {
        pScene->AddRectangleShape(0, 0, 1000, 1000, false, true)->SetNameRaw(QStringLiteral("a"));
        pScene->AddRectangleShape(500, -200, 1500, 1200, false, true)->SetNameRaw(QStringLiteral("b"));
        Select({Find(QStringLiteral("b")), Find(QStringLiteral("a"))});
    }
    // The horizontal extent of the scene's shapes together, in twips.
    std::pair<double, double> Extent() const
    {
        double dLeft = 1e9;
        double dRight = -1e9;
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            const CDoubleRect r = AsSymbol(pScene->GetChildren().GetNext(pos))->GetBoundsInParent(0, false);
            dLeft = std::min(dLeft, r.left);
            dRight = std::max(dRight, r.right);
        }
        return {dLeft, dRight};
    }
};
} // namespace

TEST(ShapeCommands, EachOperationCombinesTheSelectedShapesIntoTheOneSelectedLast)
{
    struct SCase
    {
        const char* pszName;
        int nOperation;
        double dLeft, dRight; // of what is left on the stage
        bool bOnePiece;
    };
    const SCase aCases[] = {
        {"add", 0, 0, 1500, true},     {"intersect", 1, 500, 1000, true},
        {"subtract", 2, 0, 500, true}, {"exclude overlaps", 3, 0, 1500, false},
        {"slice", 4, 0, 1500, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SSquares m;
        EXPECT_TRUE(m.pDoc->CanShapeOperation(true));
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.pDoc->ShapeOperation(c.nOperation, true, true)); },
            QStringLiteral("Shape Operation"),
            [&]
            {
                EXPECT_EQ(m.Find(QStringLiteral("b")), nullptr);
                EXPECT_NE(m.Find(QStringLiteral("a")), nullptr);
                if (c.bOnePiece)
                {
                    EXPECT_EQ(m.pScene->GetChildCount(), 1);
                }
                const auto extent = m.Extent();
                EXPECT_NEAR(extent.first, c.dLeft, 1);
                EXPECT_NEAR(extent.second, c.dRight, 1);
            }));
    }
}

TEST(ShapeCommands, FewerThanTwoClosedShapesOrAnEmptyResultChangeNothing)
{
    {
        SSquares m;
        m.Select({m.Find(QStringLiteral("a"))});
        CRecordedMessages shown;
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_FALSE(m.pDoc->ShapeOperation(0, true, true)); }, QString()));
        ASSERT_EQ(shown.m_aTexts.size(), 1u);
        EXPECT_TRUE(shown.m_aTexts[0].startsWith(QStringLiteral("To use shape operations, you need to\n")));
    }
    {
        // b covers a completely: a minus b is nothing, and both squares stay as they were.
        SCommandMovie m;
        m.AddRectangle(QStringLiteral("a"), 100, 100, 900, 900);
        m.AddRectangle(QStringLiteral("b"), 0, 0, 1000, 1000);
        m.Select({m.Find(QStringLiteral("b")), m.Find(QStringLiteral("a"))});
        CRecordedMessages shown;
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_FALSE(m.pDoc->ShapeOperation(2, true, true)); }, QString()));
        ASSERT_EQ(shown.m_aTexts.size(), 1u);
        EXPECT_EQ(shown.m_aTexts[0], QStringLiteral("This shape operation produced an empty result.\n\nThe "
                                                    "original shapes have been restored."));
        EXPECT_EQ(m.pScene->GetChildCount(), 2);
    }
}

TEST(ShapeCommands, LockedShapesTakeNoPart)
{
    SSquares m;
    m.Find(QStringLiteral("b"))->SetReadonlyChildren(true);
    CRecordedMessages shown;
    EXPECT_FALSE(m.pDoc->ShapeOperation(0, true, true));
    EXPECT_EQ(shown.m_aTexts.size(), 1u);
    EXPECT_EQ(m.pScene->GetChildCount(), 2);
}

TEST(PieceCommands, BreakIntoPiecesKeepsTheSettingsAndRefusesTooFewPolygons)
{
    Profile::Remove(QStringLiteral("Break"));
    SCommandMovie m;
    m.AddRectangle(QStringLiteral("a"), 0, 0, 1000, 1000);
    m.Select({m.Find(QStringLiteral("a"))});
    EXPECT_TRUE(m.pDoc->CanSplitEachIntoPieces(true));

    SPieceSettings polygons;
    polygons.nKind = 3;
    polygons.nColumns = 3;
    EXPECT_EQ(polygons.Validate(), QStringLiteral("The 'Number' setting must not be less than 4."));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_FALSE(m.pDoc->SplitEachIntoPieces(true, true, polygons)); }, QString()));
    EXPECT_FALSE(Profile::Contains(QStringLiteral("Break"), QStringLiteral("Shape")));

    SPieceSettings grid;
    grid.nColumns = 2;
    grid.nRows = 2;
    grid.bInflate = true;
    grid.nInflateTwips = -100;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.pDoc->SplitEachIntoPieces(true, true, grid)); },
        QStringLiteral("Split each into pieces within ") + m.pScene->GetInstanceName(),
        [&]
        {
            // The square became a group of pieces.
            ASSERT_EQ(m.pScene->GetChildCount(), 1);
            EXPECT_GE(m.pScene->GetChildren().GetHead()->GetChildCount(), 2);
        }));
    // What was used is what the next break starts from; a negative inflation is kept as none.
    const SPieceSettings kept = SPieceSettings::Load();
    EXPECT_EQ(kept.nColumns, 2);
    EXPECT_EQ(kept.nRows, 2);
    EXPECT_TRUE(kept.bInflate);
    EXPECT_EQ(kept.nInflateTwips, 0);
    int aValues[9] = {};
    grid.ToSplitValues(aValues);
    EXPECT_EQ(aValues[4], 0);
    Profile::Remove(QStringLiteral("Break"));
}
