#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

struct SMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestScene>(pDoc, N(u"Scene_1"));
    CBrivoObj* pClip = AddNode(pScene, N(u"clip"));
    CBrivoObj* pPlain = AddNode<CBrivoObj>(pClip, QString());
    SMovie()
    {
        pDoc->SetNameRaw(N(u"movie"));
        ClearRenameLog();
    }
};
} // namespace

TEST(CBrivoObjNames, InstanceNamesAreMadeValidAndLogged)
{
    ClearRenameLog();
    CTestSymbol node;
    node.SetName(N(u" 1st item "));
    EXPECT_EQ(node.GetName(), N(u"_1st_item"));
    ASSERT_EQ(GetRenameLog().size(), 1u);
    EXPECT_EQ(GetRenameLog()[0].strEntered, N(u"1st item"));
    EXPECT_EQ(GetRenameLog()[0].strReplacement, N(u"_1st_item"));
    node.SetName(N(u" 1st item "));
    EXPECT_EQ(GetRenameLog().size(), 1u); // one entry per pair
    node.SetName(N(u"_1ST_ITEM"));
    EXPECT_EQ(node.GetName(), N(u"_1ST_ITEM"));
    EXPECT_EQ(GetRenameLog().size(), 1u);
    // Plain nodes keep any name.
    CBrivoObj plain;
    plain.SetName(N(u"two words"));
    EXPECT_EQ(plain.GetName(), N(u"two words"));
    ClearRenameLog();
}

TEST(CBrivoObjNames, TargetAndRootedPaths)
{
    SMovie m;
    EXPECT_EQ(m.pClip->GetTargetPath(), N(u"Scene_1.clip"));
    // A node without a name shows its display name; plain nodes are skipped by the walk upwards.
    CBrivoObj* pInner = AddNode(m.pPlain, QString());
    EXPECT_EQ(pInner->GetTargetPath(), N(u"Scene_1.clip.Group"));
    EXPECT_EQ(m.pClip->GetRootedPath(), N(u"movie:Scene_1\\clip"));
    m.pClip->SetScriptContext(N(u"Update"));
    EXPECT_EQ(GetScriptContextText(), N(u"Scene_1.clip::clip Update"));
    SetScriptContextText(QString());
}

TEST(CBrivoObjNames, OutlineText)
{
    SMovie m;
    AddNode(m.pClip, N(u"inner"));
    EXPECT_EQ(m.pScene->GetOutlineText(0), N(u"Scene_1\r\n  clip\r\n    \r\n    inner\r\n"));
    m.pClip->SetExpandedState(false);
    EXPECT_EQ(m.pScene->GetOutlineText(0), N(u"Scene_1\r\n  clip\r\n    ...\r\n"));
}

TEST(CBrivoObjNames, SlashPathsResolveFromTheNearestSymbol)
{
    SMovie m;
    CBrivoObj* pSecond = AddNode<CTestScene>(m.pDoc, N(u"Scene_2"));
    CBrivoObj* pOther = AddNode(pSecond, N(u"other"));
    CBrivoObj* pInner = AddNode(m.pClip, N(u"inner"));
    struct SCase
    {
        const char* name;
        CBrivoObj* pStart;
        QString path;
        CBrivoObj* pExpected;
    } cases[] = {
        {"this", m.pClip, N(u"this"), m.pClip},
        {"own name", m.pClip, N(u"clip"), m.pClip},
        {"child", m.pClip, N(u"inner"), pInner},
        {"empty", pInner, QString(), pInner},
        {"parent", pInner, N(u".."), m.pClip},
        {"parent with slash", pInner, N(u"../"), m.pClip},
        {"scene of a scene", m.pClip, N(u".."), m.pScene},
        {"from the scene", pInner, N(u"/clip/inner"), pInner},
        {"other scene", m.pClip, N(u"/other"), pOther},
        {"missing", m.pClip, N(u"nothing"), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pStart->ResolveTargetPath(c.path), c.pExpected);
    }
}

TEST(CBrivoObjNames, ScenesByName)
{
    SMovie m;
    CBrivoObj* pSecond = AddNode<CTestScene>(m.pDoc, N(u"Scene_2"));
    EXPECT_EQ(FindScene(m.pClip, N(u"<current scene>")), m.pScene);
    EXPECT_EQ(FindScene(m.pClip, N(u"<NEXT SCENE>")), pSecond);
    EXPECT_EQ(FindScene(pSecond, N(u"<next scene>")), nullptr);
    EXPECT_EQ(FindScene(pSecond, N(u"<previous scene>")), m.pScene);
    EXPECT_EQ(FindScene(m.pClip, N(u"scene_2")), pSecond);
    EXPECT_EQ(FindScene(m.pClip, N(u"nope")), nullptr);
    EXPECT_EQ(FindScene(nullptr, N(u"<first scene>")), nullptr);
}

// Which symbols scripts address by name: a movie clip always, any other symbol once its Target box
// is ticked, a scene never; the search by instance name finds exactly those.
TEST(CBrivoObjNames, SymbolsAreInstancesByTheirTargetBoxAndClipsAlways)
{
    CSceneObj scene;
    auto* pGroup = new CSymbolObj(&scene);
    pGroup->SetNameRaw(N(u"box"));
    scene.AddChildTail(pGroup);
    auto* pClip = new CSpriteObj;
    pClip->SetNameRaw(N(u"knob"));
    scene.AddChildTail(pClip);
    EXPECT_FALSE(pGroup->NeedsInstance(0));
    EXPECT_EQ(scene.FindChildByInstanceName(N(u"box")), nullptr);
    pGroup->SetTargetable(true);
    EXPECT_TRUE(pGroup->NeedsInstance(0));
    EXPECT_EQ(scene.FindChildByInstanceName(N(u"box")), pGroup);
    pClip->SetTargetable(false);
    EXPECT_TRUE(pClip->NeedsInstance(0));
    EXPECT_EQ(scene.FindChildByInstanceName(N(u"knob")), pClip);
    scene.SetTargetable(true);
    EXPECT_FALSE(scene.NeedsInstance(0));
}

// Ticking the Target box of a shape or group gives it a name scripts can use; a copy or a cleared
// box leaves the name as it is.
TEST(CBrivoObjNames, ASymbolMadeATargetTakesAnAddressableName)
{
    const struct
    {
        const char16_t* pszName;
        const char16_t* pszTargetName;
    } cases[] = {{u"2 bad name", u"_2_bad_name"}, {u"if", u"if_"}, {u"box", u"box"}, {u"", u""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.pszName).toStdString());
        SMovie m;
        auto* pGroup = AddNode<CSymbolObj>(m.pScene, N(c.pszName));
        ASSERT_EQ(pGroup->GetName(), N(c.pszName));
        pGroup->SetTargetable(true);
        EXPECT_TRUE(pGroup->GetTargetable());
        EXPECT_EQ(pGroup->GetName(), N(c.pszTargetName));
        pGroup->SetNameRaw(N(c.pszName)); // as a movie saved before kept it
        CSymbolObj copy(*pGroup, nullptr);
        EXPECT_TRUE(copy.GetTargetable());
        EXPECT_EQ(copy.GetName(), N(c.pszName));
        pGroup->SetTargetable(false);
        EXPECT_EQ(pGroup->GetName(), N(c.pszName));
    }
}

TEST(CBrivoObjNames, OldTextFieldVariables)
{
    SMovie m;
    auto* pField = AddNode<CTestText>(m.pScene, N(u"field"));
    auto* pNamed = AddNode<CTestText>(m.pScene, N(u"label"));
    pField->m_bNeedsInstance = true;
    pField->m_strVariable = QString(QChar(0x0007)) + N(u"score");
    pNamed->m_strVariable = QString(QChar(0x0008));
    m.pDoc->FixTextVariableNames(true);
    EXPECT_EQ(pField->m_strVariable, N(u"score"));
    EXPECT_EQ(pNamed->m_strVariable, N(u"label"));
    EXPECT_EQ(pNamed->GetName(), N(u"label_txt"));
}
