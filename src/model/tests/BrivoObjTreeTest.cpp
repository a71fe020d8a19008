#include <vector>

#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// A node that refuses one parent, as effects and events do.
class CPickyNode : public CBrivoObj
{
public:
    CBrivoObj* m_pRefused = nullptr;
    bool AcceptsParent(const CBrivoObj* p) const override
    {
        return p != m_pRefused && CBrivoObj::AcceptsParent(p);
    }
};

// Queues another node for deletion from its destructor.
class CChainDeleting : public CBrivoObj
{
public:
    CBrivoObj* m_pNext = nullptr;
    int* m_pDestroyed = nullptr;
    ~CChainDeleting() override
    {
        ++*m_pDestroyed;
        if (m_pNext)
        {
            DeleteObject(m_pNext);
        }
    }
};

struct STree
{
    CBrivoObj* pRoot = AddNode<CBrivoObj>(nullptr, N(u"root"));
    CBrivoObj* a = AddNode(pRoot, N(u"a"));
    CBrivoObj* b = AddNode(pRoot, N(u"b"));
    CBrivoObj* c = AddNode(pRoot, N(u"c"));
    ~STree() { DestroyTree(pRoot); }
};
} // namespace

TEST(CBrivoObjTree, AddsInsertsAndNavigates)
{
    STree t;
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"b"), N(u"c")}));
    CBrivoObj* pHead = AddNode(nullptr, N(u"head"));
    t.pRoot->AddChildHead(pHead);
    t.pRoot->InsertChildAfter(t.pRoot->FindChildPosition(t.a), AddNode(nullptr, N(u"a2")));
    t.pRoot->InsertChildBefore(t.pRoot->FindChildPosition(t.c), AddNode(nullptr, N(u"b2")));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"head"), N(u"a"), N(u"a2"), N(u"b"), N(u"b2"), N(u"c")}));
    EXPECT_EQ(pHead->GetParent(), t.pRoot);
    EXPECT_EQ(t.pRoot->GetChildIndex(t.pRoot->FindChildPosition(t.c)), 5);
    EXPECT_EQ(t.pRoot->FindChildPosition(nullptr), nullptr);
    EXPECT_TRUE(t.pRoot->IsAncestorOrSelf(t.b));
    EXPECT_FALSE(t.b->IsAncestorOrSelf(t.pRoot));
}

TEST(CBrivoObjTree, ChildOfARefusingParentIsListedWithoutParentLink)
{
    STree t;
    auto* pPicky = new CPickyNode;
    pPicky->m_pRefused = t.pRoot;
    t.pRoot->AddChildTail(pPicky);
    EXPECT_EQ(t.pRoot->GetChildCount(), 4);
    EXPECT_EQ(pPicky->GetParent(), nullptr);
    t.pRoot->GetChildren().RemoveAt(t.pRoot->GetChildren().GetTailPosition());
    DestroyTree(pPicky);
}

TEST(CBrivoObjTree, MovesKeepSelectionAndReportWhetherTheyMoved)
{
    STree t;
    t.pRoot->SelectOnlyChild(t.c);
    EXPECT_TRUE(t.pRoot->MoveChildToHead(t.pRoot->FindChildPosition(t.c)));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"c"), N(u"a"), N(u"b")}));
    EXPECT_TRUE(t.pRoot->IsChildSelected(t.c));
    EXPECT_FALSE(t.pRoot->MoveChildToHead(t.pRoot->FindChildPosition(t.c)));
    EXPECT_FALSE(t.pRoot->MoveChildForward(t.pRoot->FindChildPosition(t.c)));
    EXPECT_TRUE(t.pRoot->MoveChildBefore(t.pRoot->FindChildPosition(t.a), t.pRoot->FindChildPosition(t.a)));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"c"), N(u"a"), N(u"b")}));
    EXPECT_TRUE(t.pRoot->MoveChildToTail(t.pRoot->FindChildPosition(t.c)));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"b"), N(u"c")}));
    EXPECT_TRUE(t.pRoot->IsChildSelected(t.c));
}

TEST(CBrivoObjTree, ArrangeSelectedStopsAtTheEnds)
{
    STree t;
    CBrivoObj* d = AddNode(t.pRoot, N(u"d"));
    t.pRoot->SelectOnlyChild(t.b);
    EXPECT_TRUE(t.pRoot->MoveSelectionForward(3));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"b"), N(u"a"), N(u"c"), N(u"d")}));
    EXPECT_FALSE(t.pRoot->CanMoveSelectionForward());
    // A negative count runs the other direction.
    EXPECT_TRUE(t.pRoot->MoveSelectionForward(-2));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"c"), N(u"b"), N(u"d")}));
    // Two selected children step together, keeping their order, until one reaches the end.
    t.pRoot->AddToSelection(t.a, false);
    EXPECT_TRUE(t.pRoot->MoveSelectionToBack());
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"c"), N(u"a"), N(u"d"), N(u"b")}));
    EXPECT_FALSE(t.pRoot->CanMoveSelectionBackward());
    EXPECT_TRUE(t.pRoot->MoveSelectionToFront());
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"c"), N(u"b"), N(u"d")}));
    (void)d;
}

TEST(CBrivoObjTree, RemovalAndReplacement)
{
    STree t;
    CRecordingTrees trees;
    t.pRoot->SelectOnlyChild(t.b);
    const POSITION posB = t.pRoot->FindChildPosition(t.b);
    CBrivoObj* pNew = AddNode(nullptr, N(u"fresh"));
    t.pRoot->ReplaceChildAt(posB, pNew);
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"fresh"), N(u"c")}));
    EXPECT_TRUE(t.pRoot->IsChildSelected(pNew)); // the position stays selected
    EXPECT_EQ(t.b->GetParent(), t.pRoot);        // the old child keeps its parent pointer
    EXPECT_TRUE(trees.m_aEvents.contains(N(u"xb")));
    DestroyTree(t.b);
    // A position of another list is refused.
    CBrivoObj* pOther = AddNode(nullptr, N(u"other"));
    CBrivoObj* pOtherChild = AddNode(pOther, N(u"oc"));
    t.pRoot->RemoveChildAt(pOther->FindChildPosition(pOtherChild));
    EXPECT_EQ(t.pRoot->GetChildCount(), 3);
    t.pRoot->DeleteChildAt(t.pRoot->FindChildPosition(pNew));
    EXPECT_EQ(ChildNames(t.pRoot), QStringList({N(u"a"), N(u"c")}));
    EXPECT_FALSE(t.pRoot->HasSelection());
    DestroyTree(pOther);
}

TEST(CBrivoObjTree, PreOrderWalk)
{
    STree t;
    CBrivoObj* b1 = AddNode(t.b, N(u"b1"));
    CBrivoObj* b2 = AddNode(t.b, N(u"b2"));
    QStringList aOrder;
    for (CBrivoObj* p = t.pRoot; p; p = p->GetNextInTree())
    {
        aOrder.append(p->GetName());
    }
    EXPECT_EQ(aOrder, QStringList({N(u"root"), N(u"a"), N(u"b"), N(u"b1"), N(u"b2"), N(u"c")}));
    EXPECT_EQ(t.c->GetPrevInTree(), b2);
    EXPECT_EQ(t.a->GetPrevInTree(), t.pRoot);
    EXPECT_EQ(t.pRoot->GetLastDescendant(), t.c);
    EXPECT_EQ(t.c->GetNextInTree(), nullptr);
    EXPECT_EQ(t.pRoot->GetNextTreeSibling(t.a), t.b);
    EXPECT_EQ(t.pRoot->GetPrevTreeSibling(t.a), nullptr);
    (void)b1;
}

TEST(CBrivoObjTree, DocumentIsFoundAndCachedOnlyInsideADocument)
{
    CBrivoObj* pLoose = AddNode<CBrivoObj>(nullptr, N(u"loose"));
    CBrivoObj* pChild = AddNode(pLoose, N(u"child"));
    EXPECT_EQ(pChild->GetDocObj(), nullptr);
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pLoose->RemoveChildAt(pLoose->FindChildPosition(pChild));
    pDoc->AddChildTail(pChild);
    EXPECT_EQ(pChild->GetDocObj(), pDoc);
    EXPECT_EQ(pDoc->GetDocObj(), pDoc);
    DestroyTree(pLoose);
}

TEST(CBrivoObjTree, MovedSubtreesAnswerTheirNewDocumentAtEveryLevel)
{
    // Documents cached at every level are forgotten when a subtree gets another parent, also when its
    // new parents are loose ones that never knew a document, and when only a middle node moves.
    CBrivoDoc first;
    CBrivoDoc second;
    CDocObj* pFirst = first.GetDocObj();
    CDocObj* pSecond = second.GetDocObj();
    CBrivoObj* pTop = AddNode(pFirst, N(u"top"));
    CBrivoObj* pMiddle = AddNode(pTop, N(u"middle"));
    CBrivoObj* pLeaf = AddNode(pMiddle, N(u"leaf"));
    const std::vector<CBrivoObj*> aChain = {pTop, pMiddle, pLeaf};
    auto expectAll = [&](CMovieDocument* pExpected, const char* pszStep)
    {
        SCOPED_TRACE(pszStep);
        for (CBrivoObj* p : aChain)
        {
            EXPECT_EQ(p->GetDocObj(), pExpected);
        }
    };
    expectAll(pFirst, "in the first movie");
    pFirst->RemoveChildAt(pFirst->FindChildPosition(pTop));
    CBrivoObj* pInner = AddNode<CBrivoObj>(nullptr, N(u"inner"));
    pInner->AddChildTail(pTop);
    CBrivoObj* pOuter = AddNode<CBrivoObj>(nullptr, N(u"outer"));
    pOuter->AddChildTail(pInner);
    expectAll(nullptr, "wrapped twice");
    pSecond->AddChildTail(pOuter);
    expectAll(pSecond, "wrapped, in the second movie");
    EXPECT_EQ(pInner->GetDocObj(), pSecond);
    pTop->RemoveChildAt(pTop->FindChildPosition(pMiddle));
    pFirst->AddChildTail(pMiddle);
    EXPECT_EQ(pMiddle->GetDocObj(), pFirst);
    EXPECT_EQ(pLeaf->GetDocObj(), pFirst);
    EXPECT_EQ(pTop->GetDocObj(), pSecond);
}

TEST(CBrivoObjTree, DeferredDeletionFlushesNodesQueuedDuringTheFlush)
{
    int nDestroyed = 0;
    auto* pFirst = new CChainDeleting;
    auto* pSecond = new CChainDeleting;
    pFirst->m_pDestroyed = pSecond->m_pDestroyed = &nDestroyed;
    pFirst->m_pNext = pSecond;
    CBrivoObj::DeleteObject(pFirst);
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_TRUE(pFirst->AreContentsDeleted());
    CBrivoObj::FlushPendingDeletes();
    EXPECT_EQ(nDestroyed, 2);
    EXPECT_EQ(CBrivoObj::GetPendingDeleteCount(), 0);
}

TEST(CBrivoObjTree, KeysFindNodesUntilTheirContentsGo)
{
    STree t;
    const uint64_t nKey = t.a->GetKey();
    EXPECT_NE(nKey, 0u);
    EXPECT_NE(t.b->GetKey(), nKey);
    EXPECT_EQ(CBrivoObj::LookupObjectByKey(static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey >> 32)),
              t.a);
    // A node that took another's key owns the entry; removing the other's key leaves it alone.
    t.b->SetKey(static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey >> 32));
    t.a->RemoveKey();
    EXPECT_EQ(CBrivoObj::LookupObjectByKey(static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey >> 32)),
              t.b);
    t.pRoot->DeleteChildAt(t.pRoot->FindChildPosition(t.b));
    EXPECT_EQ(CBrivoObj::LookupObjectByKey(static_cast<uint32_t>(nKey), static_cast<uint32_t>(nKey >> 32)),
              nullptr);
}

// Keys are saved with the nodes: they follow the order the nodes were made in, whichever is asked for
// first, and each is found once it has been handed out.
TEST(CBrivoObjTree, KeysFollowTheOrderNodesWereMadeIn)
{
    const uint64_t nBefore = CBrivoObj::GetKeyCounter();
    STree t;
    const uint64_t nC = t.c->GetKey();
    const uint64_t nA = t.a->GetKey();
    EXPECT_EQ(t.pRoot->GetKey(), nBefore + 1);
    EXPECT_LT(nBefore + 1, nA);
    EXPECT_LT(nA, t.b->GetKey());
    EXPECT_LT(t.b->GetKey(), nC);
    EXPECT_LE(nC, CBrivoObj::GetKeyCounter());
    for (CBrivoObj* p : {t.a, t.c})
    {
        EXPECT_EQ(CBrivoObj::LookupObjectByKey(uint32_t(p->GetKey()), uint32_t(p->GetKey() >> 32)), p);
    }
    // A node's new key is found, its old one no longer.
    t.a->AssignNewKey();
    EXPECT_EQ(CBrivoObj::LookupObjectByKey(uint32_t(nA), uint32_t(nA >> 32)), nullptr);
    EXPECT_EQ(CBrivoObj::LookupObjectByKey(uint32_t(t.a->GetKey()), uint32_t(t.a->GetKey() >> 32)), t.a);
}

TEST(CBrivoObjTree, DescendantSearches)
{
    STree t;
    CBrivoObj* pDeep = AddNode(t.a, N(u"N"));
    CBrivoObj* pShallow = AddNode(t.pRoot, N(u"N"));
    EXPECT_EQ(t.pRoot->FindDescendant(N(u"N"), true, nullptr, false), pShallow);
    EXPECT_EQ(t.pRoot->FindDescendant(N(u"N"), false, nullptr, false), pShallow);
    EXPECT_EQ(t.a->FindDescendant(N(u"N"), false, nullptr, false), pDeep);
    EXPECT_EQ(t.pRoot->FindDescendant(N(u"n"), true, nullptr, false), nullptr); // case counts
    EXPECT_EQ(t.pRoot->FindDescendantOfClass(RUNTIME_CLASS(CBrivoObj)), t.pRoot);
    EXPECT_EQ(t.pRoot->FindDescendantOfClass(RUNTIME_CLASS(CTestScene)), nullptr);
    CBrivoObj* pScene = AddNode<CTestScene>(t.b, N(u"s"));
    EXPECT_EQ(t.pRoot->FindDescendantOfClass(RUNTIME_CLASS(CTestScene)), pScene);
    EXPECT_EQ(t.pRoot->FindByName(N(u"s"), RUNTIME_CLASS(CTestText)), nullptr);
    EXPECT_TRUE(t.pRoot->CanDeleteChildren());
}
