// The small helpers on the document tree and the character records, and the player view's size.
#include "text/ObjectTreeHelpers.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/timeline/SceneObj.h"
#include "player/host/NativePlayerWnd.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "swf/model/Character.h"
#include "text/TextObj.h"

TEST(ObjectTreeHelpers, ChildrenByNumber)
{
    bztest_graphic::SMovie movie;
    EXPECT_EQ(GetChildByIndex(movie.pScene, 0), nullptr);
    auto* pFirst = new CTextObj(u"a"_qs, movie.pScene);
    movie.pScene->AddChildTail(pFirst);
    auto* pSecond = new CTextObj(u"b"_qs, movie.pScene);
    movie.pScene->AddChildTail(pSecond);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 0), pFirst);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 1), pSecond);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 2), nullptr);
    EXPECT_EQ(GetChildByIndex(movie.pScene, -1), nullptr);
    EXPECT_EQ(GetChildByIndex(nullptr, 0), nullptr);
}

TEST(ObjectTreeHelpers, FirstGlyphPositionOrThePointAsGiven)
{
    CTextObj t(u"Ab"_qs);
    t.UpdateLayout();
    ASSERT_FALSE(t.GetGlyphs().empty());
    QPoint pt(-7, -7);
    t.GetFirstGlyphPosition(pt);
    EXPECT_EQ(pt, QPoint(RoundToInt(t.GetGlyphs()[0].x), RoundToInt(t.GetGlyphs()[0].y)));
    EXPECT_NE(pt, QPoint(-7, -7));

    CTextObj empty(u"x"_qs);
    empty.SetText(QString());
    pt = QPoint(-7, -7);
    empty.GetFirstGlyphPosition(pt);
    EXPECT_EQ(pt, QPoint(-7, -7));
}

TEST(ObjectTreeHelpers, FontStyleHandlesReleaseOnlyTheirOwnReference)
{
    FontStyleHandle h(new CFontStyleCore);
    const uint32_t nIndex = h.GetIndex();
    FontStyleHandle second(h);
    ASSERT_EQ(FontStyleHandle::GetRefCount(nIndex), 2);
    ReleaseFontStyleHandle(nIndex | FontStyleHandle::kWeakBit);
    EXPECT_EQ(FontStyleHandle::GetRefCount(nIndex), 2);
    ReleaseFontStyleHandle(0);
    EXPECT_EQ(FontStyleHandle::GetRefCount(nIndex), 2);
    // A value that owned a reference gives it back.
    FontStyleHandle::AddRef(nIndex);
    ReleaseFontStyleHandle(nIndex);
    EXPECT_EQ(FontStyleHandle::GetRefCount(nIndex), 2);
}

TEST(ObjectTreeHelpers, CharactersAnswerTheirOwnerAndKind)
{
    bztest_graphic::SMovie movie;
    auto* pOuterOwner = new CTextObj(u"a"_qs, movie.pScene);
    movie.pScene->AddChildTail(pOuterOwner);
    auto* pInnerOwner = new CTextObj(u"b"_qs, movie.pScene);
    movie.pScene->AddChildTail(pInnerOwner);

    CCharacter outer(39);
    CCharacter inner(2, &outer);
    EXPECT_EQ(GetOwnerSymbol(nullptr), nullptr);
    EXPECT_EQ(GetOwnerSymbol(&inner), nullptr);
    EXPECT_EQ(GetCharacterKind(&inner), 0);
    outer.SetOwnerObject(pOuterOwner);
    EXPECT_EQ(GetOwnerSymbol(&inner), pOuterOwner);
    inner.SetOwnerObject(pInnerOwner);
    EXPECT_EQ(GetOwnerSymbol(&inner), pInnerOwner);

    inner.SetOutputKind(2);
    EXPECT_EQ(GetCharacterKind(&inner), 2);
    inner.SetOutputKind(CCharacter::kOutputKindFromOwner);
    pInnerOwner->SetPreloadMode(1);
    EXPECT_EQ(GetCharacterKind(&inner), 1);
    CCharacter lone(2);
    lone.SetOutputKind(CCharacter::kOutputKindFromOwner);
    EXPECT_EQ(GetCharacterKind(&lone), 0);
}

TEST(NativePlayerWnd, TheViewSizeCountsBothEdges)
{
    NativePlayerWnd player;
    player.SetStageRect(SRect::Make(0, 399, 0, 299));
    EXPECT_EQ(player.GetViewWidth(), 400);
    EXPECT_EQ(player.GetViewHeight(), 300);
}
