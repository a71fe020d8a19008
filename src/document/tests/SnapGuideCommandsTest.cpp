// Snapping a tool's point to pixels, the grid, guides and other objects' handles, and the guides of
// the movie and of the scene with the objects that follow a dragged guide.
#include <functional>

#include "CommandTestSupport.h"
#include "document/undo/StateList.h"
#include "foundation/DoubleRect.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
// Snapping of a point given in view pixels (the view matrix is the identity).
struct SSnap
{
    bool bSnapped = false;
    CDoublePoint result;
    double dScore = -1;
    bool bX = false;
    bool bY = false;
};

SSnap SnapPixels(CDocObj* pDoc, const CDoublePoint& pt)
{
    SSnap s;
    s.bSnapped =
        pDoc->SnapPointEx(nullptr, pt, s.result, &s.dScore, &s.bX, &s.bY, false, true, true, false, nullptr);
    return s;
}

struct SSnapMovie : SCommandMovie
{
    CMovieSettings& Settings() { return pDoc->EditSettings(); }
};

bool ShiftDown()
{
    return true;
}
} // namespace

TEST(SnapCommands, WithEverythingOffThePointStays)
{
    SSnapMovie m;
    const SSnap s = SnapPixels(m.pDoc, CDoublePoint(12.3, 45.6));
    EXPECT_FALSE(s.bSnapped);
    EXPECT_EQ(s.result, CDoublePoint(12.3, 45.6));
    EXPECT_EQ(s.dScore, -1); // untouched
}

TEST(SnapCommands, PixelsRoundBothAxesAndScoreTheirDistances)
{
    SSnapMovie m;
    m.Settings().m_bSnapToPixels = true;
    // 33 and 29 twips.
    const SSnap s = SnapPixels(m.pDoc, CDoublePoint(1.65, 1.45));
    EXPECT_TRUE(s.bSnapped);
    EXPECT_NEAR(s.result.x, 2, 1e-9);
    EXPECT_NEAR(s.result.y, 1, 1e-9);
    EXPECT_TRUE(s.bX && s.bY);
    EXPECT_NEAR(s.dScore, (7.0 + 9.0) / 2 / 2, 1e-9);
    EXPECT_EQ(CDocObj::SnapToPixel(CDoublePoint::Unset()), CDoublePoint::Unset());
}

TEST(SnapCommands, GridLinesWithinTheToleranceOnly)
{
    SSnapMovie m;
    m.Settings().m_bSnapToGrid = true; // spacing 20 pixels, tolerance 6
    struct SCase
    {
        const char* pszName;
        double x;
        double dExpected;
    } aCases[] = {
        {"5.9 pixels past a line", 25.9, 20},
        {"6 pixels past a line", 26, 26},
        {"5.9 pixels before a line", 34.1, 40},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const SSnap s = SnapPixels(m.pDoc, CDoublePoint(c.x, 100));
        EXPECT_NEAR(s.result.x, c.dExpected, 1e-9);
        EXPECT_NEAR(s.result.y, 100, 1e-9); // on a line already
    }
    // Only x is off its line: the unsnapped axis adds its start value to the score.
    m.Settings().m_gridSpacing = CDoublePoint(20, 1000);
    const SSnap s = SnapPixels(m.pDoc, CDoublePoint(21, 300));
    EXPECT_TRUE(s.bX);
    EXPECT_FALSE(s.bY);
    EXPECT_GE(s.dScore, 2147483647.0);
}

TEST(SnapCommands, AGuideMovesOnlyItsOwnAxis)
{
    SSnapMovie m;
    m.Settings().m_bSnapToGuides = true;
    m.pDoc->AddGuide(true, 1000, false, true);  // vertical, x = 50 pixels
    m.pDoc->AddGuide(false, 2000, false, true); // horizontal, y = 100 pixels
    const SSnap s = SnapPixels(m.pDoc, CDoublePoint(52, 53));
    EXPECT_NEAR(s.result.x, 50, 1e-9);
    EXPECT_NEAR(s.result.y, 53, 1e-9);
    EXPECT_TRUE(s.bX);
    EXPECT_FALSE(s.bY);
    const SSnap t = SnapPixels(m.pDoc, CDoublePoint(80, 97));
    EXPECT_NEAR(t.result.x, 80, 1e-9);
    EXPECT_NEAR(t.result.y, 100, 1e-9);
    // A local guide of the scene takes part as well.
    m.pScene->AddGuide(true, 4000, false);
    EXPECT_NEAR(SnapPixels(m.pDoc, CDoublePoint(203, 30)).result.x, 200, 1e-9);
}

TEST(SnapCommands, HandlesBeatGuidesAndTheReferencePointBeatsOtherHandles)
{
    SSnapMovie m;
    m.Settings().m_bSnapToGuides = true;
    m.Settings().m_bSnapToObjectHandles = true;
    CSymbolObj* pBox = m.AddRectangle(N(u"box"), 1000, 2000, 3000, 4000);
    ASSERT_TRUE(pBox);
    m.Select({});
    const CDoubleRect b = pBox->GetBoundsInParent(0, false);
    // A guide as far to the right of the point as the box's left edge is to its left.
    m.pDoc->AddGuide(true, b.left + 40, false, true);
    const SSnap s = SnapPixels(m.pDoc, CDoublePoint((b.left + 20) / 20, 300));
    EXPECT_NEAR(s.result.x * 20, b.left, 1e-6);

    // With a wide tolerance the centre (the reference point) wins over a nearer edge.
    m.Settings().m_dSnapTolerance = 100;
    m.pDoc->DeleteAllGuides();
    pBox->SetReferenceAnchor(5, false);
    const double x = b.GetCenter().x + b.GetWidth() * 0.3; // 0.2 of the width from the right edge
    const SSnap c = SnapPixels(m.pDoc, CDoublePoint(x / 20, 300));
    EXPECT_NEAR(c.result.x * 20, b.GetCenter().x, 1e-6);

    // A selected object is never a candidate.
    m.Settings().m_dSnapTolerance = 6;
    m.Select({pBox});
    const SSnap d = SnapPixels(m.pDoc, CDoublePoint((b.left + 20) / 20, 300));
    EXPECT_NEAR(d.result.x * 20, b.left + 20, 1e-6);
}

TEST(SnapCommands, TheShiftAnchorSnapsBothAxesToOneHandle)
{
    SSnapMovie m;
    CSymbolObj* pBox = m.AddRectangle(N(u"box"), 1000, 2000, 3000, 4000);
    const CDoubleRect b = pBox->GetBoundsInParent(0, false);
    CDoublePoint result;
    const CDoublePoint near((b.left + 30) / 20, (b.top - 30) / 20);
    EXPECT_FALSE(m.pDoc->SnapPoint(nullptr, near, result, pBox)); // Shift is up
    const auto pOld = CDocObj::SetShiftKeyQuery(&ShiftDown);
    EXPECT_TRUE(m.pDoc->SnapPoint(nullptr, near, result, pBox));
    CDocObj::SetShiftKeyQuery(pOld);
    EXPECT_NEAR(result.x * 20, b.left, 1e-6);
    EXPECT_NEAR(result.y * 20, b.top, 1e-6);
}

// A movie-level step restores the whole movie record: the view matrix and the HTML parameters come
// back as they were written, so the saved movie is the same byte for byte.
TEST(GuideCommands, AGlobalGuideUndoesByteForByte)
{
    SCommandMovie m;
    m.AddRectangle(QStringLiteral("r"), 0, 0, 400, 400);
    EXPECT_TRUE(RunCommandWithUndo(m.app, [&] { m.pDoc->AddGuide(true, 500, true, true); },
                                   N(u"Add guideline to ") + m.pDoc->GetInstanceName(), {}));
}

// The movie's own guides are announced on the movie. Undo gives their list back, step by step.
TEST(GuideCommands, AddingAndRemovingRecordTheirUndoSteps)
{
    SCommandMovie m;
    const QString strMovie = m.pDoc->GetInstanceName();
    const QString strScene = m.pScene->GetInstanceName();
    // Without the announcement the guide is made but no undo step is recorded.
    m.pDoc->AddGuide(false, 300, false, true);
    EXPECT_EQ(m.pDoc->GetGuideCount(true), 1);
    EXPECT_FALSE(m.app.CanUndo());

    struct SCase
    {
        const char* pszName;
        std::function<void()> fnCommand;
        QString strDescription;
        int nGlobalAfter;
        int nLocalAfter;
    } aCases[] = {
        {"add global", [&] { m.pDoc->AddGuide(true, 500, true, true); }, N(u"Add guideline to ") + strMovie,
         2, 0},
        {"add local", [&] { m.pDoc->AddGuide(true, 700, false, false); }, N(u"Add guideline to ") + strScene,
         2, 1},
        {"remove global", [&] { m.pDoc->RemoveGuide(0, true, true); },
         N(u"Remove guideline from ") + strMovie, 1, 1},
        {"remove local", [&] { m.pDoc->RemoveGuide(0, false, false); },
         N(u"Remove guideline from ") + strScene, 1, 0},
        {"add local again", [&] { m.pDoc->AddGuide(false, 900, false, false); },
         N(u"Add guideline to ") + strScene, 1, 1},
        {"remove all", [&] { m.pDoc->RemoveAllGuides(true); }, N(u"Remove all guidelines from ") + strMovie,
         0, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const int nGlobal = m.pDoc->GetGuideCount(true);
        const int nLocal = m.pDoc->GetGuideCount(false);
        c.fnCommand();
        EXPECT_EQ(m.app.GetUndoStore()->GetUndoDescription(), c.strDescription);
        EXPECT_EQ(m.pDoc->GetGuideCount(true), c.nGlobalAfter);
        EXPECT_EQ(m.pDoc->GetGuideCount(false), c.nLocalAfter);
        m.app.Undo();
        EXPECT_EQ(m.pDoc->GetGuideCount(true), nGlobal);
        EXPECT_EQ(m.pDoc->GetGuideCount(false), nLocal);
        m.app.Redo();
        EXPECT_EQ(m.pDoc->GetGuideCount(true), c.nGlobalAfter);
        EXPECT_EQ(m.pDoc->GetGuideCount(false), c.nLocalAfter);
    }
    EXPECT_EQ(m.pDoc->GetGuide(5, true), nullptr);
}

TEST(GuideCommands, ALocalGuideStepGivesTheSavedMovieBack)
{
    SCommandMovie m;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->AddGuide(true, 500, false, false); },
        N(u"Add guideline to ") + m.pScene->GetInstanceName()));
}

TEST(GuideCommands, ObjectsOnADraggedGuideFollowIt)
{
    SCommandMovie m;
    CSymbolObj* pNear = m.AddRectangle(N(u"near"), 0, 1000, 400, 1400);
    CSymbolObj* pFar = m.AddRectangle(N(u"far"), 1000, 1001, 1400, 1401);
    m.Select({});
    const double dNearTop = pNear->GetBoundsInParent(0, false).top;
    const double dFarTop = pFar->GetBoundsInParent(0, false).top;
    // The guide lies 31 twips from the first object's top and 32 from the second's.
    m.pScene->AddGuide(false, dNearTop - 31, false);
    ASSERT_EQ(dFarTop - (dNearTop - 31), 32);
    m.pDoc->CollectGuideAttachments(0);
    EXPECT_EQ(m.pDoc->GetGuideAttachmentCount(), 1);
    m.pDoc->SetGuidePosition(0, false, 200);
    m.pDoc->MoveAttachedObjects(0, false);
    EXPECT_NEAR(pNear->GetBoundsInParent(0, false).top, 200, 1e-6);
    EXPECT_NEAR(pFar->GetBoundsInParent(0, false).top, dFarTop, 1e-6);
    m.pDoc->ClearGuideAttachments();
    EXPECT_EQ(m.pDoc->GetGuideAttachmentCount(), 0);
}

TEST(GuideCommands, AnObjectHeldByTwoGuidesStretches)
{
    SCommandMovie m;
    CSymbolObj* pBox = m.AddRectangle(N(u"box"), 0, 1000, 400, 1400);
    m.Select({});
    const CDoubleRect b = pBox->GetBoundsInParent(0, false);
    m.pScene->AddGuide(false, b.top, false);
    m.pScene->AddGuide(false, b.bottom, false);
    m.pDoc->CollectGuideAttachments(0);
    ASSERT_EQ(m.pDoc->GetGuideAttachmentCount(), 1);
    m.pDoc->SetGuidePosition(0, false, b.top - 200);
    m.pDoc->MoveAttachedObjects(0, false);
    const CDoubleRect after = pBox->GetBoundsInParent(0, false);
    EXPECT_NEAR(after.top, b.top - 200, 1e-6);
    EXPECT_NEAR(after.bottom, b.bottom, 1e-6);
}

namespace
{
// A movie clip whose guide shift the test calls directly.
struct SGuideClip : CSpriteObj
{
    explicit SGuideClip(CBrivoObj* pParent)
        : CSpriteObj(pParent, 0)
    {
    }
    using CSceneObj::ShiftGuides;
};
} // namespace

TEST(GuideCommands, AClipsGuidesFollowItsContentInTwipsWhenItsOriginMoves)
{
    SCommandMovie m;
    auto* pClip = new SGuideClip(m.pScene);
    m.pScene->AddChildTail(pClip);
    pClip->AddGuide(true, 1000, false);
    pClip->AddGuide(false, 500, false);
    // The content moved by -(200, 100) twips; a guide drawn at a place of the content stays on it.
    pClip->ShiftGuides(CDoublePoint(200, 100));
    EXPECT_DOUBLE_EQ(pClip->GetGuide(0)->GetPosition(), 800);
    EXPECT_DOUBLE_EQ(pClip->GetGuide(1)->GetPosition(), 400);
}
