// What becomes of a symbol when the library item it is an instance of changes or goes away.
#include <type_traits>

#include <gtest/gtest.h>

#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "foundation/Matrix3.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "swf/model/ColorTransform.h"

namespace
{
struct SFlush
{
    ~SFlush() { CBrivoObj::FlushPendingDeletes(); }
};

template <typename T>
T* Add(CBrivoObj* pParent, const char* pszName)
{
    T* p = nullptr;
    if constexpr (std::is_same_v<T, CSpriteObj>)
    {
        p = new T(pParent, 0);
    }
    else
    {
        p = new T(pParent);
    }
    p->SetNameRaw(QString::fromLatin1(pszName));
    pParent->AddChildTail(p);
    return p;
}

CMatrix3 Placed()
{
    CMatrix3 m;
    m.SetScale(2);
    m.SetTranslation(CDoublePoint(300, 200));
    return m;
}

const CColorTransform kHalfAlpha(128, 256, 256, 256, 0, 0, 0, 0);

// A movie whose library holds the clip Star (holding the group petal) and the clip Badge, itself
// an instance of Star; the scene holds the clip star1, placed, coloured and moved by one effect.
struct SLibraryMovie
{
    SFlush flush;
    CDocObj doc;
    CSceneObj* pScene = nullptr;
    CSpriteObj* pStar = nullptr;
    CSpriteObj* pBadge = nullptr;
    CSymbolObj* pInstance = nullptr;

    SLibraryMovie()
    {
        doc.EnsureContentList();
        pStar = Add<CSpriteObj>(doc.GetContentList(), "Star");
        Add<CSymbolObj>(pStar, "petal");
        pBadge = Add<CSpriteObj>(doc.GetContentList(), "Badge");
        pBadge->SetLibraryItemName(QStringLiteral("Star"));
        pScene = Add<CSceneObj>(&doc, "scene");
        pInstance = Decorate(Add<CSpriteObj>(pScene, "star1"));
    }
    static CSymbolObj* Decorate(CSymbolObj* p)
    {
        p->SetLocalMatrix(Placed());
        p->CSimpleSymbolObj::SetColorTransform(kHalfAlpha);
        p->GetEffectList().AddChildTail(new CEffectTransform);
        return p;
    }
    CSymbolObj* SceneChild() const { return AsSymbol(pScene->GetChildren().GetHead()); }
};

void ExpectSamePlacement(CSymbolObj* p)
{
    EXPECT_EQ(p->GetName(), QStringLiteral("star1"));
    EXPECT_EQ(p->GetLocalMatrix(), Placed());
    EXPECT_EQ(p->CSimpleSymbolObj::GetColorTransform(), kHalfAlpha);
    EXPECT_EQ(p->GetEffectList().GetChildCount(), 1);
}
} // namespace

// The item goes and its users are kept: each becomes a copy of the item's content where it stood,
// whether the link is dropped by the item's deletion or broken on the instance.
TEST(CSymbolObjRelink, AnInstanceThatLosesItsItemBecomesACopyOfTheItemsContent)
{
    const struct
    {
        const char* pszName;
        bool bDropItem;
    } cases[] = {{"the item is dropped", true}, {"the link is broken", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SLibraryMovie m;
        ASSERT_TRUE(m.pInstance->SetLibraryItemName(QStringLiteral("Star")) == m.pInstance);
        ASSERT_FALSE(m.pInstance->HasChildren()); // an instance clip holds none of its own
        CBrivoObj* pResult = nullptr;
        if (c.bDropItem)
        {
            m.doc.DropLibraryItem(m.pStar, false);
            pResult = m.SceneChild();
        }
        else
        {
            pResult = m.pInstance->SetLibraryItemName(QString());
        }
        CSymbolObj* pCopy = m.SceneChild();
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pResult, pCopy);
        EXPECT_NE(pCopy, m.pInstance);
        EXPECT_EQ(m.pScene->GetChildCount(), 1);
        EXPECT_TRUE(pCopy->IsSprite());
        EXPECT_FALSE(pCopy->HasLibraryItemName());
        ExpectSamePlacement(pCopy);
        ASSERT_EQ(pCopy->GetChildCount(), 1);
        EXPECT_EQ(pCopy->GetChildren().GetHead()->GetName(), QStringLiteral("petal"));
        EXPECT_FALSE(m.pStar->GetInstances().Find(m.pInstance));
        // The copy is independent: the item's deletion leaves it whole.
        CBrivoObj* pList = m.doc.GetContentList();
        pList->DeleteChildAt(pList->FindChildPosition(m.pStar));
        CBrivoObj::FlushPendingDeletes();
        EXPECT_EQ(m.SceneChild(), pCopy);
        EXPECT_EQ(pCopy->GetChildCount(), 1);
    }
}

TEST(CSymbolObjRelink, AnInstanceWhoseItemIsLinkedFollowsThatLink)
{
    SLibraryMovie m;
    m.pInstance->SetLibraryItemName(QStringLiteral("Badge"));
    ASSERT_EQ(m.pInstance->GetLibraryItem(), m.pBadge);
    CBrivoObj* pResult = m.pInstance->SetLibraryItemName(QString());
    EXPECT_EQ(pResult, m.pInstance);
    EXPECT_EQ(m.SceneChild(), m.pInstance);
    EXPECT_EQ(m.pInstance->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(m.pInstance->GetLibraryItem(), m.pStar);
    EXPECT_FALSE(m.pInstance->HasChildren());
    EXPECT_FALSE(m.pBadge->GetInstances().Find(m.pInstance));
    EXPECT_TRUE(m.pStar->GetInstances().Find(m.pInstance));
}

TEST(CSymbolObjRelink, AClipThatBecomesAnInstanceDropsItsOwnContent)
{
    SLibraryMovie m;
    Add<CSymbolObj>(m.pInstance, "own");
    m.pInstance->SetScriptText(QStringLiteral("stop();\n"), false);
    EXPECT_EQ(m.pInstance->SetLibraryItemName(QStringLiteral("Star")), m.pInstance);
    EXPECT_FALSE(m.pInstance->HasChildren());
    EXPECT_TRUE(m.pInstance->GetScriptText().isEmpty());
    EXPECT_EQ(m.pInstance->GetLibraryItem(), m.pStar);
    ExpectSamePlacement(m.pInstance);
}

// A script that holds the instance keeps reaching the object that stands in its place, whether its
// own property change or the item's deletion made the copy.
TEST(CSymbolObjRelink, AScriptHoldingTheInstanceReachesItsCopy)
{
    for (const bool bByScript : {true, false})
    {
        SCOPED_TRACE(bByScript ? "the script unlinks it" : "the item is dropped");
        SLibraryMovie m;
        m.pInstance->SetLibraryItemName(QStringLiteral("Star"));
        KVObjectHandle held = m.pInstance->GetScriptObject();
        if (bByScript)
        {
            EXPECT_TRUE(
                held.Get()->SetProperty(QStringLiteral("libraryItemName"), CKVValue(QString()), false));
        }
        else
        {
            m.doc.DropLibraryItem(m.pStar, false);
        }
        CSymbolObj* pCopy = m.SceneChild();
        ASSERT_NE(pCopy, m.pInstance);
        EXPECT_EQ(NodeOfScriptValue(CKVValue(held)), pCopy);
        EXPECT_EQ(pCopy->GetScriptObject().Get(), held.Get());
        EXPECT_EQ(held.Get()->GetPropertyValue(QStringLiteral("name"), false).ToString(),
                  QStringLiteral("star1"));
        // A name written through the held object lands on the copy.
        EXPECT_TRUE(
            held.Get()->SetProperty(QStringLiteral("name"), CKVValue(QStringLiteral("star2")), false));
        EXPECT_EQ(pCopy->GetName(), QStringLiteral("star2"));
    }
}
