// Convert Last Selected Shape to Motion Path: the other selected objects travel the shape's outline as
// Move effects from the current frame, one per edge, as one undo step; the two refusals; and the
// smaller document commands beside it (showing an object selected, the shape anchors, the editable
// content test, the panel lock).
#include "document/commands/MotionPathApply.h"

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "TestSupport.h"
#include "app/BrivoDocCommands.h"
#include "document/commands/CommandSupport.h"
#include "document/commands/VertexEdits.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolLists.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr int kConvertToMotionPath = 33727;

// Answers the options as given (or cancels) and remembers the velocity it was offered.
struct SOptionsAnswer
{
    explicit SOptionsAnswer(const SMotionPathApplyOptions& answer, bool bAccept = true)
    {
        m_previous = SetMotionPathOptionsChooser(
            [this, answer, bAccept](SMotionPathApplyOptions& o)
            {
                ++nAsked;
                dOffered = o.dVelocity;
                o = answer;
                return bAccept;
            });
    }
    ~SOptionsAnswer() { SetMotionPathOptionsChooser(std::move(m_previous)); }
    int nAsked = 0;
    double dOffered = 0;

private:
    MotionPathOptionsChooser m_previous;
};

std::vector<CEffectObj*> EffectsOf(CSymbolObj* p)
{
    std::vector<CEffectObj*> a;
    for (POSITION pos = p->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        a.push_back(p->GetEffectList().GetNextItem(pos));
    }
    return a;
}

// Where the effect leaves the object's reference point.
CDoublePoint ReferenceAtEnd(CSymbolObj* p, const CEffectObj* pEffect)
{
    CMatrix3 m = p->GetLocalMatrix();
    m.SetTranslation(pEffect->GetEndPosition());
    return m.TransformPoint(p->GetReferencePoint());
}
} // namespace

TEST(MotionPathApply, TheOtherObjectsTravelTheShapeEdgeByEdgeAsOneUndoStep)
{
    SCommandMovie movie;
    CSymbolObj* pBall = movie.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100);
    CSymbolObj* pPath = movie.AddRectangle(QStringLiteral("path"), 1000, 1000, 1400, 1200);
    const std::vector<doccmd::MotionPathSegment> aSegments =
        doccmd::MotionPathSegmentsOf(*DynamicDowncast<CGraphicObj>(pPath));
    ASSERT_EQ(aSegments.size(), 4u);
    movie.Select({pBall, pPath});
    SMotionPathApplyOptions options;
    options.dVelocity = 10; // pixels per frame: 20 and 10 pixel edges take 2 and 1 frames
    options.bEaseStart = true;
    options.dAcceleration = 50;
    SOptionsAnswer answer(options);
    ASSERT_TRUE(movie.app.UpdateMenuCommand(kConvertToMotionPath).bEnabled);
    // The command previews the frame (below); a view mode that Undo leaves alone, so it is on already.
    movie.pDoc->EditSettings().m_nPreviewFrame = 1;
    EXPECT_TRUE(RunCommandWithUndo(
        movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(kConvertToMotionPath)); },
        QStringLiteral("Add motion path to selection of ") + movie.pScene->GetInstanceName(),
        [&]
        {
            CSymbolObj* pMoved = movie.Find(QStringLiteral("ball"));
            ASSERT_NE(pMoved, nullptr);
            EXPECT_EQ(movie.Find(QStringLiteral("path")), nullptr); // removed by default
            const std::vector<CEffectObj*> aEffects = EffectsOf(pMoved);
            ASSERT_EQ(aEffects.size(), 4u);
            std::vector<int> aStarts, aCounts;
            for (size_t i = 0; i < aEffects.size(); ++i)
            {
                aStarts.push_back(aEffects[i]->GetStartFrame());
                aCounts.push_back(aEffects[i]->GetFrameCount());
                EXPECT_EQ(aEffects[i]->IsContinueFromPrevious(), i > 0);
                EXPECT_EQ(aEffects[i]->GetKeyCount(), 0);
                const CDoublePoint pt = ReferenceAtEnd(pMoved, aEffects[i]);
                EXPECT_NEAR(pt.x, aSegments[i].back().x, 1.0);
                EXPECT_NEAR(pt.y, aSegments[i].back().y, 1.0);
            }
            const int nFirst = std::lround(
                std::hypot(aSegments[0][1].x - aSegments[0][0].x, aSegments[0][1].y - aSegments[0][0].y) /
                200.0);
            EXPECT_EQ(aCounts[0], nFirst);
            EXPECT_EQ(aStarts, (std::vector<int>{0, aCounts[0], aCounts[0] + aCounts[1],
                                                 aCounts[0] + aCounts[1] + aCounts[2]}));
            EXPECT_TRUE(aEffects[0]->GetEasing().m_abEaseIn[SEffectEasing::CHANNEL_POSITION]);
            EXPECT_FALSE(aEffects[3]->GetEasing().m_abEaseOut[SEffectEasing::CHANNEL_POSITION]);
        }));
    EXPECT_EQ(answer.nAsked, 1);
    EXPECT_EQ(answer.dOffered, 10);

    // From the stage's own frame the command switches to previewing it, so the objects show where
    // their paths take them.
    SCommandMovie again;
    again.Select({again.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100),
                  again.AddRectangle(QStringLiteral("path"), 1000, 1000, 1400, 1200)});
    ASSERT_EQ(again.pDoc->GetSettings().m_nPreviewFrame, 0);
    SOptionsAnswer accept(options);
    EXPECT_TRUE(again.app.RunMenuCommand(kConvertToMotionPath));
    EXPECT_EQ(again.pDoc->GetSettings().m_nPreviewFrame, 1);
}

TEST(MotionPathApply, ReversedTheObjectStartsAtThePathsEndAndTheShapeCanStay)
{
    SCommandMovie movie;
    CSymbolObj* pBall = movie.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100);
    CSymbolObj* pPath = movie.AddRectangle(QStringLiteral("path"), 1000, 1000, 1400, 1200);
    const std::vector<doccmd::MotionPathSegment> aSegments =
        doccmd::MotionPathSegmentsOf(*DynamicDowncast<CGraphicObj>(pPath));
    movie.Select({pBall, pPath});
    SMotionPathApplyOptions options;
    options.bReverse = true;
    options.dVelocity = 5;
    options.bRemovePathShape = false;
    SOptionsAnswer answer(options);
    ASSERT_TRUE(movie.app.RunMenuCommand(kConvertToMotionPath));
    EXPECT_NE(movie.Find(QStringLiteral("path")), nullptr);
    const std::vector<CEffectObj*> aEffects = EffectsOf(pBall);
    ASSERT_EQ(aEffects.size(), 4u);
    // Reversed, the first edge ends where the last edge of the outline starts.
    const CDoublePoint pt = ReferenceAtEnd(pBall, aEffects[0]);
    EXPECT_NEAR(pt.x, aSegments[3].front().x, 1.0);
    EXPECT_NEAR(pt.y, aSegments[3].front().y, 1.0);
    // The next time the dialog proposes the velocity chosen this time, in this movie only: another
    // movie open beside it starts from 10.
    SCommandMovie other;
    other.Select({other.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100),
                  other.AddRectangle(QStringLiteral("path"), 1000, 1000, 1400, 1200)});
    SOptionsAnswer again(options, false);
    other.app.RunMenuCommand(kConvertToMotionPath); // cancelled
    EXPECT_EQ(again.nAsked, 1);
    EXPECT_EQ(again.dOffered, 10);
    movie.Select({pBall, movie.Find(QStringLiteral("path"))});
    movie.app.RunMenuCommand(kConvertToMotionPath);
    EXPECT_EQ(again.nAsked, 2);
    EXPECT_EQ(again.dOffered, 5);
}

TEST(MotionPathApply, OneObjectOrAPathThatIsNoShapeIsRefusedWithItsMessage)
{
    const struct
    {
        bool bTwo;
        bool bPathIsGroup;
        const char* pszMessage;
    } kCases[] = {
        {false, false,
         "To convert a shape into a motion path, you need to select more than one object, and the last "
         "selected object must be a shape."},
        {true, true,
         "ERROR: The last selected object, which will become the motion path, must be a non-empty shape "
         "with outline."},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszMessage);
        SCommandMovie movie;
        CSymbolObj* pBall = movie.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100);
        CSymbolObj* pLast = c.bPathIsGroup ? AddNode<CSymbolObj>(movie.pScene, QStringLiteral("group"))
                                           : movie.AddRectangle(QStringLiteral("path"), 0, 0, 400, 400);
        if (c.bTwo)
        {
            movie.Select({pBall, pLast});
        }
        else
        {
            movie.Select({pLast});
        }
        bztest::CRecordingMessageService messages;
        SOptionsAnswer answer(SMotionPathApplyOptions{});
        EXPECT_TRUE(RunCommandWithUndo(
            movie.app, [&] { movie.app.RunMenuCommand(kConvertToMotionPath); }, QString()));
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_EQ(messages.m_aMessages[0], QString::fromLatin1(c.pszMessage));
        EXPECT_EQ(answer.nAsked, 0);
    }
    // Cancel in the dialog changes nothing either.
    SCommandMovie movie;
    CSymbolObj* pBall = movie.AddRectangle(QStringLiteral("ball"), 0, 0, 100, 100);
    movie.Select({pBall, movie.AddRectangle(QStringLiteral("path"), 0, 0, 400, 400)});
    SOptionsAnswer cancel(SMotionPathApplyOptions{}, false);
    EXPECT_TRUE(RunCommandWithUndo(
        movie.app, [&] { movie.app.RunMenuCommand(kConvertToMotionPath); }, QString()));
    EXPECT_EQ(cancel.nAsked, 1);
}

TEST(DocumentCommandHelpers, ShowSelectedMakesTheObjectTheSelectionWithoutTouchingAnAlreadySelectedOne)
{
    SCommandMovie movie;
    CSymbolObj* pA = movie.AddRectangle(QStringLiteral("a"), 0, 0, 100, 100);
    CSymbolObj* pB = movie.AddRectangle(QStringLiteral("b"), 200, 0, 300, 100);
    movie.Select({pA, pB});
    doccmd::ShowSelected(pB);
    EXPECT_EQ(SelectedNamesOf(movie.pScene), (QStringList{"b", "a"}));
    movie.Select({pA});
    doccmd::ShowSelected(pB);
    EXPECT_EQ(SelectedNamesOf(movie.pScene), QStringList{"b"});
}

TEST(DocumentCommandHelpers, EditableContentIsAShapeOrFieldTextNotLockedAndInWritableChildren)
{
    SCommandMovie movie;
    CSymbolObj* pShape = movie.AddRectangle(QStringLiteral("box"), 0, 0, 100, 100);
    CSymbolObj* pGroup = AddNode<CSymbolObj>(movie.pScene, QStringLiteral("group"));
    movie.Select({pGroup});
    EXPECT_FALSE(movie.pDoc->SelectionHasEditableContent(movie.pScene, true));
    movie.Select({pGroup, pShape});
    EXPECT_TRUE(movie.pDoc->SelectionHasEditableContent(movie.pScene, true));
    pShape->SetReadonlyProperties(true);
    EXPECT_FALSE(movie.pDoc->SelectionHasEditableContent(movie.pScene, true));
    EXPECT_TRUE(movie.pDoc->SelectionHasEditableContent(movie.pScene, false));
}

TEST(DocumentCommandHelpers, TheShapeAnchorIsThePlacementMovedToTheMappedPoint)
{
    SCommandMovie movie;
    auto* pShape = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("box"), 0, 0, 100, 100));
    ASSERT_NE(pShape, nullptr);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(40, 60));
    pShape->SetLocalMatrix(m);
    CPointSelection selection;
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    ASSERT_NE(pLayer, nullptr);
    selection.Select(pLayer->GetRecords().front());
    doccmd::MoveShapeAnchors(selection, CDoublePoint(10, 20));
    EXPECT_EQ(pShape->GetShapeCore().GetGeometryMatrix().GetTranslation(), CDoublePoint(50, 80));
    pShape->SetLockInLayout(true);
    doccmd::MoveShapeAnchors(selection, CDoublePoint(0, 0));
    EXPECT_EQ(pShape->GetShapeCore().GetGeometryMatrix().GetTranslation(), CDoublePoint(50, 80));
}

TEST(DocumentCommandHelpers, APanelLockCommitsThePanelsOnceHoweverDeepItNests)
{
    SCommandMovie movie;
    int nCommits = 0;
    auto previous = doccommands::SetPanelEditCommitter([&](CBrivoDoc&) { ++nCommits; });
    EXPECT_FALSE(doccommands::IsPanelLocked(movie.app));
    doccommands::BeginPanelLock(movie.app);
    doccommands::BeginPanelLock(movie.app);
    EXPECT_EQ(nCommits, 1);
    doccommands::EndPanelLock(movie.app);
    EXPECT_TRUE(doccommands::IsPanelLocked(movie.app));
    doccommands::EndPanelLock(movie.app);
    EXPECT_FALSE(doccommands::IsPanelLocked(movie.app));
    // A command run from the menu commits first.
    movie.Select({movie.AddRectangle(QStringLiteral("a"), 0, 0, 100, 100),
                  movie.AddRectangle(QStringLiteral("b"), 0, 0, 100, 100)});
    constexpr int kGroupAsMovieClip = 33125;
    ASSERT_TRUE(movie.app.RunMenuCommand(kGroupAsMovieClip));
    EXPECT_EQ(nCommits, 2);
    EXPECT_FALSE(doccommands::IsPanelLocked(movie.app));
    doccommands::SetPanelEditCommitter(std::move(previous));
}
