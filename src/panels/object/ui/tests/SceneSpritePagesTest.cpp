// The scene page's background tint, target frame menu and "Movie Properties...", and the movie clip
// page's background when opened.
#include <algorithm>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "document/DocObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/SymbolKindPages.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
struct SPagesPanel
{
    SPanelMovie movie;
    CObjectPage panel;
    SPagesPanel()
    {
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(320, 500);
        panel.show();
    }
    template <class T>
    T* Page() const
    {
        return dynamic_cast<T*>(panel.GetCurrentPage());
    }
    template <class T>
    T* Control(int nId) const
    {
        return qobject_cast<T*>(FindControl(panel.GetCurrentPage(), nId));
    }
};
} // namespace

TEST(CScenePage, TheTintTargetFrameAndMoviePropertiesApplyAsOneStepEach)
{
    SPagesPanel f;
    f.movie.Select({});
    ASSERT_NE(f.Page<CScenePage>(), nullptr);
    auto* pTint = f.Control<CColorMenuButton>(IDC_SCENE_TINT);
    ASSERT_NE(pTint, nullptr);
    int nSteps = f.movie.UndoCount();
    pTint->SetColor(CColor(10, 200, 30, 128));
    f.Page<CScenePage>()->ApplyAndRefresh();
    EXPECT_EQ(f.movie.pScene->GetBackgroundColor(false), CColor(10, 200, 30, 128));
    EXPECT_EQ(f.movie.UndoCount(), ++nSteps);
    // The target frame menu works while the scene links somewhere.
    auto* pMenu = f.Control<QToolButton>(IDC_SCENE_TARGET_FRAME_MENU);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_FALSE(pMenu->isEnabled());
    f.Page<CScenePage>()->SetValue(IDC_SCENE_ON_CLICK, 2);
    f.Page<CScenePage>()->SetValue(IDC_SCENE_URL, QStringLiteral("http://example.com/"));
    f.Page<CScenePage>()->DoDataExchange(false);
    EXPECT_TRUE(pMenu->isEnabled());
    ASSERT_EQ(pMenu->menu()->actions().size(), 4);
    pMenu->menu()->actions()[1]->trigger();
    EXPECT_EQ(f.movie.pScene->GetClickLinkFrame(), QStringLiteral("_blank"));
    EXPECT_EQ(f.movie.pScene->GetClickLinkUrl(), QStringLiteral("http://example.com/"));
    EXPECT_EQ(f.Control<QLineEdit>(IDC_SCENE_TARGET_FRAME)->text(), QStringLiteral("_blank"));
    EXPECT_EQ(f.movie.UndoCount(), ++nSteps);
    // "Movie Properties..." applies what was typed first.
    f.Control<QLineEdit>(IDC_SCENE_URL)->setText(QStringLiteral("http://example.org/"));
    f.Control<QPushButton>(IDC_SCENE_MOVIE_PROPERTIES)->click();
    EXPECT_EQ(f.movie.pScene->GetClickLinkUrl(), QStringLiteral("http://example.org/"));
    EXPECT_EQ(f.movie.UndoCount(), ++nSteps);
}

TEST(CSpritePage, TheBackgroundWhenOpenedIsEditedWhileTheClipIsOpen)
{
    SPagesPanel f;
    auto* pClip = new CSpriteObj;
    f.movie.pScene->AddChildTail(pClip);
    pClip->SetNameRaw(QStringLiteral("clip"));
    f.movie.Select({pClip});
    ASSERT_NE(f.Page<CSpritePage>(), nullptr);
    auto* pSingle = f.Control<QRadioButton>(IDC_SPRITE_SINGLE_COLOR);
    auto* pColor = f.Control<CColorMenuButton>(IDC_SPRITE_BACKGROUND_COLOR);
    ASSERT_NE(pSingle, nullptr);
    ASSERT_NE(pColor, nullptr);
    EXPECT_TRUE(f.Control<QRadioButton>(IDC_SPRITE_CHECKERBOARD)->isChecked());
    EXPECT_FALSE(pSingle->isEnabled());
    EXPECT_FALSE(pColor->isEnabled());
    pClip->SetOpen(true);
    pClip->SetExpandedState(true);
    f.Page<CSpritePage>()->LoadFromObject();
    EXPECT_TRUE(pSingle->isEnabled());
    const int nSteps = f.movie.UndoCount();
    pSingle->setChecked(true);
    pColor->SetColor(CColor(0, 0, 255, 40));
    f.Page<CSpritePage>()->ApplyAndRefresh();
    EXPECT_FALSE(pClip->IsCheckerboardBackground());
    EXPECT_EQ(pClip->GetBackgroundColor(false), CColor(0, 0, 255, 255)); // always opaque
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    std::vector<QWidget*> a;
    f.Page<CSpritePage>()->CollectControlsByKey(a, QStringLiteral("BgndColor"));
    EXPECT_EQ(a, std::vector<QWidget*>{pSingle});
}

// A library instance among the selected clips keeps its options, and so does the library clip it
// shows: only the plain clips take the page's values.
TEST(CSpritePage, SelectedLibraryInstancesKeepTheirOptionsAndTheirItems)
{
    SPagesPanel f;
    auto* pItem = new CSpriteObj;
    pItem->SetNameRaw(QStringLiteral("Spinner"));
    ASSERT_NE(f.movie.pDoc->AddToLibrary(pItem, false), nullptr);
    auto* pLibrary =
        DynamicDowncast<CSpriteObj>(f.movie.pDoc->FindLibraryItem(QStringLiteral("Spinner"), nullptr));
    ASSERT_NE(pLibrary, nullptr);
    auto* pInstance = new CSpriteObj(f.movie.pScene, 0);
    f.movie.pScene->AddChildTail(pInstance);
    ASSERT_EQ(pInstance->SetLibraryItemName(QStringLiteral("Spinner")), pInstance);
    auto* pClip = new CSpriteObj;
    f.movie.pScene->AddChildTail(pClip);
    pClip->SetNameRaw(QStringLiteral("clip"));
    ASSERT_FALSE(pClip->IsStopAtEnd());
    ASSERT_FALSE(pLibrary->IsStopAtEnd());

    // The plain clip is the page's object, the instance is selected with it.
    f.movie.Select({pInstance, pClip});
    f.Page<CSpritePage>()->LoadFromObject();
    ASSERT_NE(f.Page<CSpritePage>(), nullptr);
    ASSERT_EQ(f.Page<CSpritePage>()->GetObject(), pClip);
    auto* pStop = f.Control<QCheckBox>(IDC_SPRITE_STOP_AT_END);
    ASSERT_NE(pStop, nullptr);
    ASSERT_TRUE(pStop->isEnabled());
    pStop->setChecked(true);
    f.Page<CSpritePage>()->ApplyAndRefresh();
    EXPECT_TRUE(pClip->IsStopAtEnd());
    EXPECT_FALSE(pInstance->IsStopAtEnd());
    EXPECT_FALSE(pLibrary->IsStopAtEnd());
}

namespace
{
// The sorted ids of the controls a locked-controls key names on a page.
std::vector<int> KeyIds(const CSymbolPage* pPage, const char* pszKey)
{
    std::vector<QWidget*> a;
    pPage->CollectControlsByKey(a, QLatin1String(pszKey));
    std::vector<int> aIds;
    for (QWidget* p : a)
    {
        aIds.push_back(GetControlId(p));
    }
    std::sort(aIds.begin(), aIds.end());
    return aIds;
}
} // namespace

TEST(CScenePage, TheLinkGroupAndTheLabelsAreNamedByTheirKeys)
{
    SPagesPanel f;
    f.movie.Select({});
    CScenePage* pScenePage = f.Page<CScenePage>();
    ASSERT_NE(pScenePage, nullptr);
    auto* pGroup = f.Control<QGroupBox>(IDC_SCENE_LINK_GROUP);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->title(), QStringLiteral("Link"));
    // The group holds the URL and the target frame, and opens with the link chosen.
    for (int nId : {IDC_SCENE_URL, IDC_SCENE_TARGET_FRAME, IDC_SCENE_TARGET_FRAME_MENU})
    {
        EXPECT_TRUE(pGroup->isAncestorOf(FindControl(pScenePage, nId))) << nId;
    }
    EXPECT_FALSE(pGroup->isEnabled());
    pScenePage->SetValue(IDC_SCENE_ON_CLICK, 2);
    pScenePage->DoDataExchange(false);
    EXPECT_TRUE(pGroup->isEnabled());
    EXPECT_EQ(f.Control<QLabel>(IDC_SCENE_OVERLAP_LABEL)->text(), QStringLiteral("Overlap next scene by:"));
    EXPECT_EQ(f.Control<QLabel>(IDC_SCENE_OVERLAP_FRAMES)->text(), QStringLiteral("frames"));
    const struct
    {
        const char* pszKey;
        std::vector<int> aIds; // sorted
    } sceneCases[] = {
        {"link",
         {IDC_SCENE_TARGET_FRAME, IDC_SCENE_TARGET_FRAME_MENU, IDC_SCENE_TARGET_FRAME_LABEL, IDC_SCENE_URL,
          IDC_SCENE_URL_LABEL, IDC_SCENE_LINK_GROUP}},
        {"overlap", {IDC_SCENE_OVERLAP, IDC_SCENE_OVERLAP_FRAMES, IDC_SCENE_OVERLAP_LABEL}},
        {"LinkLabel", {IDC_SCENE_URL_LABEL}},
        {"URLFrame", {IDC_SCENE_LINK_GROUP}},
        {"FrameLabel", {IDC_SCENE_TARGET_FRAME_LABEL}},
        {"FrameMenu", {IDC_SCENE_TARGET_FRAME_MENU}},
        {"onclick", {IDC_SCENE_ON_CLICK, IDC_SCENE_ON_CLICK_LABEL}},
        {"BackgroundTint", {IDC_SCENE_USE_AS_BACKGROUND, IDC_SCENE_TINT, IDC_SCENE_TINT_LABEL}},
    };
    for (const auto& c : sceneCases)
    {
        EXPECT_EQ(KeyIds(pScenePage, c.pszKey), c.aIds) << c.pszKey;
    }
    // "all" reaches the labels too.
    const std::vector<int> aAll = KeyIds(pScenePage, "all");
    for (int nId :
         {IDC_SCENE_TINT_LABEL, IDC_SCENE_ON_CLICK_LABEL, IDC_SCENE_URL_LABEL, IDC_SCENE_OVERLAP_LABEL})
    {
        EXPECT_TRUE(std::binary_search(aAll.begin(), aAll.end(), nId)) << nId;
    }
    auto* pClip = new CSpriteObj;
    f.movie.pScene->AddChildTail(pClip);
    f.movie.Select({pClip});
    CSpritePage* pSpritePage = f.Page<CSpritePage>();
    ASSERT_NE(pSpritePage, nullptr);
    EXPECT_EQ(f.Control<QLabel>(IDC_SPRITE_DISPLAY_LABEL)->text(), QStringLiteral("Display"));
    EXPECT_EQ(f.Control<QLabel>(IDC_SPRITE_DISPLAY_SUFFIX)->text(), QStringLiteral("when closed"));
    const std::vector<int> aDisplay{IDC_SPRITE_DISPLAY, IDC_SPRITE_DISPLAY_LABEL, IDC_SPRITE_DISPLAY_SUFFIX};
    EXPECT_EQ(KeyIds(pSpritePage, "display"), aDisplay);
    EXPECT_EQ(KeyIds(pSpritePage, "DisplayClosedLabel"), std::vector<int>{IDC_SPRITE_DISPLAY_LABEL});
    EXPECT_EQ(KeyIds(pSpritePage, "DisplayClosedSuffix"), std::vector<int>{IDC_SPRITE_DISPLAY_SUFFIX});
}
