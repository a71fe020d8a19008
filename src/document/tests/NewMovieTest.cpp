// Setting up a new movie and adding, resetting and naming its scenes.
#include <QImage>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "model/ContentList.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SymbolEditor.h"

TEST(CDocObjNewMovie, ANewMovieHasNoSceneButItsSymbolEditorAndPlaceholders)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    AddNode<CSceneObj>(pDoc->GetContentList(), QStringLiteral("old"));
    pDoc->InitNewMovie();
    EXPECT_EQ(pDoc->GetChildren().GetCount(), 0);
    EXPECT_EQ(pDoc->GetContentList()->GetChildren().GetCount(), 0);
    EXPECT_EQ(pDoc->GetContentList()->GetName(), QStringLiteral("Content"));
    ASSERT_TRUE(pDoc->GetPlaceholderPixels());
    EXPECT_FALSE(pDoc->GetPlaceholderPixels()->isNull());
    ASSERT_TRUE(pDoc->GetPlaceholderMedia());

    pDoc->SetDirectEditing(true);
    ASSERT_EQ(pDoc->GetChildren().GetCount(), 1);
    EXPECT_TRUE(pDoc->GetChildren().GetHead()->IsSymbolEditor());
    EXPECT_TRUE(pDoc->IsChildSelected(pDoc->GetChildren().GetHead()));
    pDoc->SetDirectEditing(false);

    // A second set-up releases the first placeholders.
    std::weak_ptr<const QImage> first = pDoc->GetPlaceholderPixels();
    pDoc->InitNewMovie();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(pDoc->GetPlaceholderPixels().use_count(), 1);
    EXPECT_EQ(pDoc->GetPlaceholderMedia().use_count(), 1);
}

TEST(CDocObjNewMovie, ScenesAreAddedResetAndNamedByTheirCount)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    CBrivoObj* pFirst = pDoc->ResetScenes();
    EXPECT_EQ(pFirst->GetName(), QStringLiteral("Scene_1"));
    EXPECT_TRUE(pFirst->IsScene());
    pDoc->AddNewScene();
    CBrivoObj* pThird = pDoc->AddNewScene();
    ASSERT_EQ(pDoc->GetChildren().GetCount(), 3);
    EXPECT_EQ(pDoc->GetChildren().GetTail(), pThird);
    EXPECT_EQ(pThird->GetName(), QStringLiteral("Scene_3"));
    EXPECT_EQ(SelectedNamesOf(pDoc), QStringList{QStringLiteral("Scene_3")});

    // The count decides, not the names in use.
    pDoc->DeleteChildAt(pDoc->GetChildren().GetHeadPosition());
    EXPECT_EQ(pDoc->GetNextSceneName(), QStringLiteral("Scene_3"));

    CBrivoObj* pReset = pDoc->ResetScenes();
    ASSERT_EQ(pDoc->GetChildren().GetCount(), 1);
    EXPECT_EQ(pReset->GetName(), QStringLiteral("Scene_1"));
    EXPECT_EQ(SelectedNamesOf(pDoc), QStringList{QStringLiteral("Scene_1")});
}

TEST(CDocObjNewMovie, SceneNamesAreMadeValid)
{
    CSceneObj scene(nullptr);
    scene.SetName(QStringLiteral("3d.scene"));
    EXPECT_EQ(scene.GetName(), QStringLiteral("_3d_scene"));
    scene.SetName(QStringLiteral("a/b:c"));
    EXPECT_EQ(scene.GetName(), QStringLiteral("a_b_c"));
}
