#include "DocTestSupport.h"
#include "model/ModelServices.h"

namespace
{
// Stand-ins for the timelines and shapes that other subsystems build on the node base.
class CSceneNode : public CBrivoObj
{
public:
    bool IsScene() const override { return true; }
    bool IsSymbol() const override { return true; }
    bool IsTimelineContainer() const override { return true; }
};

class CShapeNode : public CBrivoObj
{
public:
    bool IsShape() const override { return true; }
    bool IsSymbol() const override { return true; }
    bool ArePropertiesLocked() const override { return m_bLocked; }
    bool m_bLocked = false;
};

class CToolState : public IStageTools
{
public:
    CToolState() { m_pPrevious = SetStageTools(this); }
    ~CToolState() override { SetStageTools(m_pPrevious); }
    eSelectToolState GetSelectToolState() const override { return m_state; }
    eSelectToolState m_state = ssNoFrame;

private:
    IStageTools* m_pPrevious;
};
} // namespace

TEST(CDocObjSelectionTool, ReshapeNeedsAnUnlockedShapeOrAnEmptyScene)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    EXPECT_FALSE(pDoc->CanReshapeSelection()); // no open timeline
    EXPECT_FALSE(pDoc->CanEditAtCurrentFrame());
    CBrivoObj* pScene = AddNode<CSceneNode>(pDoc, N(u"scene"));
    auto* pShape = AddNode<CShapeNode>(pScene, N(u"shape"));
    CBrivoObj* pPlain = AddNode(pScene, N(u"plain"));
    pDoc->SelectOnlyChild(pScene);
    EXPECT_EQ(pDoc->GetOpenTimelineContainer(), pScene);
    EXPECT_TRUE(pDoc->CanReshapeSelection()); // an empty selection in a scene
    EXPECT_TRUE(pDoc->CanEditAtCurrentFrame());
    pScene->SelectOnlyChild(pPlain);
    EXPECT_FALSE(pDoc->CanReshapeSelection());
    pScene->AddToSelection(pShape, false);
    EXPECT_TRUE(pDoc->CanReshapeSelection());
    pShape->m_bLocked = true;
    EXPECT_FALSE(pDoc->CanReshapeSelection());
}

TEST(CDocObjSelectionTool, ModesChooseBetweenTransformAndReshape)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CSceneNode>(pDoc, N(u"scene"));
    CBrivoObj* pShape = AddNode<CShapeNode>(pScene, N(u"shape"));
    pScene->SelectOnlyChild(pShape);
    CToolState tools;
    struct SCase
    {
        int nMode;
        bool bTransform;
        bool bReshape;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nMode);
        pDoc->SetSelectToolMode(c.nMode);
        EXPECT_EQ(pDoc->IsTransformApplicable(), c.bTransform);
        EXPECT_EQ(pDoc->IsReshapeApplicable(), c.bReshape);
    }
    EXPECT_TRUE(pDoc->IsSelectToolMode2Applicable()); // mode 2 without a frame
    tools.m_state = IStageTools::ssTransform;
    pDoc->SetSelectToolMode(1);
    EXPECT_FALSE(pDoc->IsReshapeApplicable()); // the tool is in its transform state
    EXPECT_FALSE(pDoc->AreReshapeHandlesShown());
    tools.m_state = IStageTools::ssReshape;
    EXPECT_TRUE(pDoc->AreReshapeHandlesShown());
    pDoc->SetSelectToolMode(0);
}
