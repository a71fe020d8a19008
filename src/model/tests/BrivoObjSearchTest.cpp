#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/ContentList.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// A symbol whose access flags the test sets, as components set them on placed objects.
class CFlagNode : public CTestSymbol
{
public:
    bool GetConcealChildren() const override { return m_bConceal; }
    bool GetExposeAsChild() const override { return m_bExpose; }
    bool IsButton() const override { return m_bButton; }
    bool m_bConceal = false;
    bool m_bExpose = false;
    bool m_bButton = false;
};

CFlagNode* AddFlagNode(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new CFlagNode;
    p->SetNameRaw(strName);
    pParent->AddChildTail(p);
    return p;
}

// A movie with the library item "Logo", and a scene holding an instance of it that has its own child.
struct SInstanceMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pLogo = AddNode(pDoc->GetContentList(), N(u"Logo"));
    CBrivoObj* pScene = AddNode<CTestScene>(pDoc, N(u"scene"));
    CBrivoObj* pInstance = AddNode(pScene, N(u"inst"));
    CBrivoObj* pInside = AddNode(pInstance, N(u"inside"));
    SInstanceMovie() { pInstance->SetLibraryItemName(N(u"Logo")); }
};
} // namespace

TEST(CBrivoObjSearch, LibraryInstancesAndTextHideWhatTheyHold)
{
    SInstanceMovie m;
    ASSERT_EQ(m.pInstance->GetLibraryItem(), m.pLogo);
    EXPECT_EQ(m.pScene->FindDescendant(N(u"inside"), true, nullptr, false), nullptr);
    EXPECT_EQ(m.pInstance->FindDescendant(N(u"inside"), false, nullptr, true), nullptr);
    EXPECT_EQ(m.pScene->FindDescendant(N(u"inst"), false, nullptr, false), nullptr);
    EXPECT_EQ(m.pScene->FindDescendant(N(u"inst"), false, nullptr, true), m.pInstance);
    EXPECT_EQ(m.pInstance->FindDescendantOfClass(RUNTIME_CLASS(CTestSymbol)), m.pInstance);
    EXPECT_EQ(m.pInstance->FindDescendantOfClass(RUNTIME_CLASS(CTestText)), nullptr);
    AddNode<CTestText>(m.pInside, N(u"label"));
    EXPECT_EQ(m.pScene->FindDescendantOfClass(RUNTIME_CLASS(CTestText)), nullptr);
    // An instance's children and script belong to its item: they are read-only in place.
    EXPECT_TRUE(m.pInstance->AreChildrenReadonly());
    EXPECT_TRUE(m.pInstance->IsScriptReadonly());
    EXPECT_FALSE(m.pScene->AreChildrenReadonly());
    EXPECT_TRUE(m.pLogo->IsLibraryItem());
    EXPECT_FALSE(m.pInstance->IsLibraryItem());
    // Text holds no searchable children.
    CBrivoObj* pText = AddNode<CTestText>(m.pScene, N(u"text"));
    AddNode(pText, N(u"run"));
    EXPECT_EQ(m.pScene->FindDescendant(N(u"run"), true, nullptr, false), nullptr);
    EXPECT_EQ(m.pScene->FindByName(N(u"text"), RUNTIME_CLASS(CTestText)), pText);
    EXPECT_EQ(m.pScene->FindByName(N(u"text"), RUNTIME_CLASS(CTestScene)), nullptr);
}

TEST(CBrivoObjSearch, ButtonsAreFoundThroughSymbolsButNotText)
{
    CTestSymbol group;
    CFlagNode* pInner = AddFlagNode(&group, N(u"inner"));
    CBrivoObj* pText = AddNode<CTestText>(&group, N(u"text"));
    AddFlagNode(pText, N(u"button"))->m_bButton = true;
    EXPECT_FALSE(group.ContainsButton());
    AddFlagNode(pInner, N(u"button"))->m_bButton = true;
    EXPECT_TRUE(group.ContainsButton());
    CBrivoObj plain;
    EXPECT_FALSE(plain.ContainsButton()); // not a symbol
    EXPECT_TRUE(plain.CanDeleteChildren());
}

TEST(CBrivoObjSearch, AnExposedNodeEscapesOneConcealingLevel)
{
    // outer (conceals) > inner (conceals) > leaf (exposed); open (conceals) > middle > shown (exposed)
    CTestSymbol root;
    CFlagNode* pOuter = AddFlagNode(&root, N(u"outer"));
    CFlagNode* pInner = AddFlagNode(pOuter, N(u"inner"));
    CFlagNode* pLeaf = AddFlagNode(pInner, N(u"leaf"));
    CFlagNode* pOpen = AddFlagNode(&root, N(u"open"));
    CFlagNode* pMiddle = AddFlagNode(pOpen, N(u"middle"));
    CFlagNode* pShown = AddFlagNode(pMiddle, N(u"shown"));
    pOuter->m_bConceal = pInner->m_bConceal = pOpen->m_bConceal = true;
    pLeaf->m_bExpose = pShown->m_bExpose = true;
    struct SCase
    {
        const char* name;
        CBrivoObj* pNode;
        CBrivoObj* pConcealing;
    } cases[] = {
        {"leaf escapes inner, not outer", pLeaf, pOuter},
        {"inner conceals itself", pInner, pInner},
        {"shown escapes the only level", pShown, nullptr},
        {"middle is concealed by open", pMiddle, pOpen},
        {"root", &root, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pNode->GetConcealingAncestor(), c.pConcealing);
    }
    EXPECT_TRUE(pInner->HasExposedChild());
    EXPECT_FALSE(pOuter->HasExposedChild()); // inner conceals what lies below it
    EXPECT_TRUE(pOpen->HasExposedChild());   // through middle, which conceals nothing
    EXPECT_FALSE(root.HasExposedChild());    // both of its children conceal theirs
}

TEST(CBrivoObjSearch, ReplacingChildrenKeepsObjectsOfTheSameClasses)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestScene>(pDoc, N(u"scene"));
    CBrivoObj* pSource = AddNode(pScene, N(u"source"));
    AddNode(pSource, N(u"x1"));
    AddNode<CTestScene>(pSource, N(u"y1"));
    pSource->GetChildren().GetHead()->SetEventScript(ceIdle, N(u"tick();"));

    CBrivoObj* pSame = AddNode(pScene, N(u"same"));
    CBrivoObj* pX = AddNode(pSame, N(u"x0"));
    CBrivoObj* pY = AddNode<CTestScene>(pSame, N(u"y0"));
    pSame->ReplaceChildrenFrom(pSource);
    EXPECT_EQ(ChildNames(pSame), QStringList({N(u"x1"), N(u"y1")}));
    EXPECT_EQ(pSame->GetChildren().GetHead(), pX);
    EXPECT_EQ(pSame->GetChildren().GetTail(), pY);
    EXPECT_EQ(pX->GetEventScript(ceIdle), N(u"tick();"));

    CBrivoObj* pOther = AddNode(pScene, N(u"other"));
    CBrivoObj* pWrong = AddNode(pOther, N(u"x0"));
    AddNode(pOther, N(u"y0")); // a plain symbol where the source has a scene
    pOther->ReplaceChildrenFrom(pSource);
    EXPECT_EQ(ChildNames(pOther), QStringList({N(u"x1"), N(u"y1")}));
    EXPECT_NE(pOther->GetChildren().GetHead(), pWrong);
    EXPECT_EQ(pOther->GetChildren().GetTail()->GetRuntimeClass(), RUNTIME_CLASS(CTestScene));
    EXPECT_EQ(pOther->GetChildren().GetTail()->GetParent(), pOther);
    EXPECT_EQ(ChildNames(pSource), QStringList({N(u"x1"), N(u"y1")})); // the source is only read
}
