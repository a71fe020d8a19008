#include "DocTestSupport.h"
#include "document/undo/StateList.h"
#include "model/ModelServices.h"

namespace
{
// Stand-ins for the shapes, clips and symbol editors that other subsystems build on the node base.
class CShapeNode : public CBrivoObj
{
public:
    bool IsShape() const override { return true; }
    bool IsSymbol() const override { return true; }
    bool ArePropertiesLocked() const override { return m_bLocked; }
    bool m_bLocked = false;
};

// A placed object of one kind, answering only its type tests.
class CKindNode : public CBrivoObj
{
public:
    enum eKind
    {
        kindSymbol,
        kindSprite,
        kindButton,
        kindGroup
    };
    explicit CKindNode(eKind kind = kindSymbol)
        : m_kind(kind)
    {
    }
    bool IsSymbol() const override { return true; }
    bool IsSprite() const override { return m_kind == kindSprite; }
    bool IsButton() const override { return m_kind == kindButton; }
    bool IsGroup() const override { return m_kind == kindGroup; }
    eKind m_kind;
};

class CSymbolEditorNode : public CTestSceneNode
{
public:
    bool IsScene() const override { return false; }
    bool IsSymbolEditor() const override { return true; }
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
    CBrivoObj* pScene = AddNode<CTestSceneNode>(pDoc, N(u"scene"));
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
    CBrivoObj* pScene = AddNode<CTestSceneNode>(pDoc, N(u"scene"));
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

TEST(CDocObjSelectionTool, SymbolEditorQueriesFollowTheFirstSelectedSymbol)
{
    struct SCase
    {
        const char* name;
        int nKind; // -1: nothing selected
        bool bExpanded;
        bool bSpriteExpanded;
        bool bTransform;
        bool bReshape;
    } cases[] = {
        {"nothing selected", -1, true, true, false, true},
        {"collapsed clip", CKindNode::kindSprite, false, false, false, false},
        {"expanded clip", CKindNode::kindSprite, true, true, false, true},
        {"button", CKindNode::kindButton, false, true, true, true},
        {"group", CKindNode::kindGroup, false, true, true, true},
        {"other symbol", CKindNode::kindSymbol, true, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBrivoDoc app;
        CDocObj* pDoc = app.GetDocObj();
        CBrivoObj* pEditor = AddNode<CSymbolEditorNode>(pDoc, N(u"editor"));
        pDoc->SelectOnlyChild(pEditor);
        if (c.nKind >= 0)
        {
            auto* pObject = new CKindNode(static_cast<CKindNode::eKind>(c.nKind));
            pEditor->AddChildTail(pObject);
            AddNode(pObject, N(u"inner"));
            pObject->StoreExpanded(c.bExpanded);
            pEditor->SelectOnlyChild(pObject);
        }
        ASSERT_EQ(pDoc->GetOpenTimelineContainer(), pEditor);
        EXPECT_EQ(pDoc->IsSelectedSpriteExpanded(), c.bSpriteExpanded);
        EXPECT_EQ(pDoc->CanTransformInSymbolEditor(), c.bTransform);
        EXPECT_EQ(pDoc->CanReshapeInSymbolEditor(), c.bReshape);
        EXPECT_EQ(pDoc->IsSelectToolMode2Applicable(), c.bReshape && pDoc->GetSelectToolMode() == 2);
    }
}

TEST(CDocObjSelectionTool, FillTransformModeRefusesReshapeUnlessAClipIsCollapsed)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestSceneNode>(pDoc, N(u"scene"));
    pDoc->SelectOnlyChild(pScene);
    ASSERT_TRUE(pDoc->CanReshapeSelection());
    pDoc->SetFillTransformMode(true);
    EXPECT_FALSE(pDoc->CanReshapeSelection()); // outside a symbol editor no clip counts as collapsed
    pDoc->SetFillTransformMode(false);
}

TEST(CDocObjSelectionCommands, SelectAllExpandsACollapsedSymbolUnderUndo)
{
    CStateList::SetMaxUndoRedoBufferSize(0);
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestSceneNode>(pDoc, N(u"scene"));
    AddNode(pScene, N(u"a"));
    AddNode(pScene, N(u"b"));
    pDoc->SelectOnlyChild(pScene);
    pScene->StoreExpanded(false);
    EXPECT_FALSE(pDoc->CanDeselectAll());
    ASSERT_TRUE(pDoc->CanSelectAll());
    pDoc->SelectAllCommand(false);
    EXPECT_EQ(app.GetUndoStore()->GetUndoDescription(), N(u"Expand Symbol"));
    EXPECT_TRUE(pScene->IsExpanded());
    EXPECT_EQ(pScene->GetSelection().GetCount(), 2);
    ASSERT_TRUE(pDoc->CanDeselectAll());
    pDoc->DeselectAllCommand();
    EXPECT_FALSE(pScene->HasSelection());
    EXPECT_EQ(pDoc->GetFirstSelectedChild(), pScene); // the current scene stays
    EXPECT_FALSE(pDoc->CanDeselectAll());
    pDoc->DeselectAllCommand();
    EXPECT_EQ(pDoc->GetFirstSelectedChild(), pScene);
    // The announcement came before the change: undo brings back the collapsed scene.
    app.Undo();
    CBrivoObj* pRestored = pDoc->GetChildren().GetHead();
    EXPECT_FALSE(pRestored->IsExpanded());
    EXPECT_FALSE(pRestored->HasSelection());
    EXPECT_EQ(ChildNames(pRestored), QStringList({N(u"a"), N(u"b")}));
    app.Redo();
    EXPECT_TRUE(pDoc->GetChildren().GetHead()->IsExpanded());
}
