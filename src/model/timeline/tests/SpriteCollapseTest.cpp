// Opening a movie clip for editing, on its own timeline or in place, and closing it again; closing puts it
// back on its first frame unless the user switched the option "Reset Movie Clip to initial state" off.
#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "foundation/Profile.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

TEST(SpriteCollapse, ClosingResetsTheFrameUnlessTheOptionIsOff)
{
    const struct
    {
        const char* pszName;
        int nStored; // -1: the profile has no value
        bool bResets;
    } cases[] = {
        {"no value: on by default", -1, true},
        {"on", 1, true},
        {"off", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CProfileScope profile;
        if (c.nStored >= 0)
        {
            Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ResetFrameOnCollapseSprite"),
                              c.nStored);
        }
        ForgetResetFrameOnCollapseSprite();
        EXPECT_EQ(c.bResets, GetResetFrameOnCollapseSprite());

        CSceneObj scene(nullptr);
        auto* pSprite = new CSpriteObj(&scene, 1);
        scene.AddChildTail(pSprite);
        ASSERT_TRUE(pSprite->IsExpanded());
        pSprite->SetCurrentFrame(5, false);
        pSprite->SetExpanded(false);
        EXPECT_FALSE(pSprite->IsExpanded());
        EXPECT_EQ(c.bResets ? -1 : 5, pSprite->GetCurrentFrame());
    }
    ForgetResetFrameOnCollapseSprite();
}

TEST(SpriteCollapse, OptionIsReadOnceAndWrittenOnlyWhenChanged)
{
    CProfileScope profile;
    const QString strSection = QStringLiteral("Options"),
                  strEntry = QStringLiteral("ResetFrameOnCollapseSprite");
    ForgetResetFrameOnCollapseSprite();
    EXPECT_TRUE(GetResetFrameOnCollapseSprite());
    // Setting the value it has writes nothing.
    SetResetFrameOnCollapseSprite(true);
    EXPECT_FALSE(Profile::Contains(strSection, strEntry));
    SetResetFrameOnCollapseSprite(false);
    EXPECT_EQ(0, Profile::GetInt(strSection, strEntry, -1));
    EXPECT_FALSE(GetResetFrameOnCollapseSprite());
    // The value kept in memory wins over a profile changed behind its back, until it is read again.
    Profile::WriteInt(strSection, strEntry, 1);
    EXPECT_FALSE(GetResetFrameOnCollapseSprite());
    ForgetResetFrameOnCollapseSprite();
    EXPECT_TRUE(GetResetFrameOnCollapseSprite());
    ForgetResetFrameOnCollapseSprite();
}

// Open in Layout edits the clip on its own timeline; Edit in Place only shows its contents where it
// stands, also when the clip was open on its timeline before. Closing ends either.
TEST(SpriteOpen, OpenInLayoutOpensTheClipAndEditInPlaceDoesNot)
{
    const struct
    {
        const char* pszName;
        bool bOpenFirst;
        bool bInLayout;
        bool bOpen;
    } cases[] = {
        {"edit in place", false, false, false},
        {"open in layout", false, true, true},
        {"edit in place after open in layout", true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CProfileScope profile;
        CSceneObj scene(nullptr);
        auto* pSprite = new CSpriteObj(&scene, 0);
        scene.AddChildTail(pSprite);
        ASSERT_FALSE(pSprite->IsExpanded());
        if (c.bOpenFirst)
        {
            pSprite->OpenForEditing();
        }
        if (c.bInLayout)
        {
            pSprite->OpenForEditing();
        }
        else
        {
            pSprite->ExpandForEditing();
        }
        EXPECT_TRUE(pSprite->IsExpanded());
        EXPECT_EQ(c.bOpen, pSprite->IsOpen());
        pSprite->CloseForEditing();
        EXPECT_FALSE(pSprite->IsExpanded());
        EXPECT_FALSE(pSprite->IsOpen());
    }
}
