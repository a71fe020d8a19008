// The Object panel: the page follows the kind of the selected object, and the pages write every
// selected object of their kind under one undo step.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "model/button/ButtonObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/NoSymbolPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/SymbolKindPages.h"

using namespace bztest_panels;

namespace
{
template <class T>
T* AddNamed(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new T;
    p->SetNameRaw(strName);
    pParent->AddChildTail(p);
    return p;
}

struct SObjectPanel
{
    SPanelMovie movie;
    CObjectPage panel;
    SObjectPanel()
    {
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 400);
        panel.show();
    }
    template <class T>
    T* Page() const
    {
        return dynamic_cast<T*>(panel.GetCurrentPage());
    }
    // Clicks a check box on its box.
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(6, p->height() / 2)); }
    QCheckBox* Check(int nId) const
    {
        auto* pPage = dynamic_cast<CFieldSymbolPage*>(panel.GetCurrentPage());
        return pPage ? qobject_cast<QCheckBox*>(pPage->GetField(nId)) : nullptr;
    }
};
} // namespace

TEST(CObjectPage, ThePageFollowsTheKindOfTheSelectedObject)
{
    SObjectPanel f;
    CSymbolObj* pGroup1 = AddNamed<CSymbolObj>(f.movie.pScene, QStringLiteral("g1"));
    CSymbolObj* pGroup2 = AddNamed<CSymbolObj>(f.movie.pScene, QStringLiteral("g2"));
    CButtonObj* pButton = AddNamed<CButtonObj>(f.movie.pScene, QStringLiteral("b"));
    CSpriteObj* pClip = AddNamed<CSpriteObj>(f.movie.pScene, QStringLiteral("clip"));
    EXPECT_EQ(f.panel.windowTitle(), QStringLiteral("Properties"));
    // Nothing selected on the stage: the scene is the object.
    f.movie.Select({});
    ASSERT_NE(f.Page<CScenePage>(), nullptr);
    f.movie.Select({pGroup1});
    CGroupPage* pGroupPage = f.Page<CGroupPage>();
    ASSERT_NE(pGroupPage, nullptr);
    EXPECT_EQ(pGroupPage->GetNameEdit()->text(), QStringLiteral("g1"));
    // Another object of the kind reloads the same page.
    f.movie.Select({pGroup2});
    EXPECT_EQ(f.Page<CGroupPage>(), pGroupPage);
    EXPECT_EQ(pGroupPage->GetNameEdit()->text(), QStringLiteral("g2"));
    f.movie.Select({pButton});
    EXPECT_NE(f.Page<CButtonPage>(), nullptr);
    f.movie.Select({pClip});
    EXPECT_NE(f.Page<CSpritePage>(), nullptr);
    // A kind without a page leaves the panel empty.
    CSymbolObj* pShape = f.movie.AddRectangle(QStringLiteral("r"));
    f.movie.Select({pGroup1});
    f.movie.Select({pShape});
    if (!f.panel.FindPageForClass(QLatin1String(pShape->GetRuntimeClass()->m_lpszClassName)))
    {
        EXPECT_EQ(f.panel.GetCurrentPage(), nullptr);
    }
    EXPECT_EQ(f.panel.FindPageForClass(QString())->metaObject(), &CNoSymbolPage::staticMetaObject);
    EXPECT_FALSE(f.panel.CanDockInView());
}

TEST(CObjectPage, APageKeepsItsStateAcrossASwapInItsPrototype)
{
    SObjectPanel f;
    CSymbolObj* pGroup = AddNamed<CSymbolObj>(f.movie.pScene, QStringLiteral("g"));
    CButtonObj* pButton = AddNamed<CButtonObj>(f.movie.pScene, QStringLiteral("b"));
    f.movie.Select({pGroup});
    f.movie.Select({pButton});
    // The group page's prototype took over the name it showed.
    EXPECT_EQ(f.panel.FindPageForClass(QStringLiteral("CSymbolObj"))->GetPageName(), QStringLiteral("g"));
}

TEST(CObjectPage, AFlagChangedWithTwoSelectedGoesToBothUnderOneStep)
{
    SObjectPanel f;
    CSymbolObj* a = AddNamed<CSymbolObj>(f.movie.pScene, QStringLiteral("a"));
    CSymbolObj* b = AddNamed<CSymbolObj>(f.movie.pScene, QStringLiteral("b"));
    b->SetTrackAsMenu(true);
    f.movie.Select({b, a});
    QCheckBox* pTrack = f.Check(IDC_TRACK_AS_MENU);
    ASSERT_NE(pTrack, nullptr);
    // Track as menu is offered only to a group that handles mouse events; the test sets it directly.
    pTrack->setEnabled(true);
    EXPECT_FALSE(pTrack->isChecked()); // loaded from a, the head of the selection
    const int nSteps = f.movie.UndoCount();
    SObjectPanel::Click(pTrack);
    EXPECT_TRUE(a->GetTrackAsMenu());
    EXPECT_TRUE(b->GetTrackAsMenu());
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Changes to ") + f.movie.pScene->GetInstanceName());
}

TEST(CObjectPage, ChangingOneSceneFlagKeepsEachSceneItsOtherValues)
{
    SObjectPanel f;
    CSceneObj* pScene = f.movie.pScene;
    pScene->SetLabelScene(true);
    pScene->SetClickLinkUrl(QStringLiteral("http://example.com/"));
    f.panel.UpdateFromSelection();
    ASSERT_NE(f.Page<CScenePage>(), nullptr);
    const int nSteps = f.movie.UndoCount();
    QCheckBox* pStop = f.Check(IDC_SCENE_STOP_AT_END);
    ASSERT_NE(pStop, nullptr);
    SObjectPanel::Click(pStop);
    EXPECT_TRUE(pScene->GetStopAtEndField());
    EXPECT_TRUE(pScene->GetLabelScene());
    EXPECT_EQ(pScene->GetClickLinkUrl(), QStringLiteral("http://example.com/"));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Changes to ") + pScene->GetInstanceName());
    // Choosing "Do nothing" clears the link.
    auto* pAction = qobject_cast<QComboBox*>(f.Page<CScenePage>()->GetField(IDC_SCENE_ON_CLICK));
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->currentIndex(), 2);
    EXPECT_TRUE(f.Page<CScenePage>()->GetField(IDC_SCENE_URL)->isEnabled());
    pAction->setCurrentIndex(0);
    Q_EMIT pAction->activated(0);
    EXPECT_TRUE(pScene->GetClickLinkUrl().isEmpty());
    EXPECT_FALSE(f.Page<CScenePage>()->GetField(IDC_SCENE_URL)->isEnabled());
}

TEST(CScenePage, ALinkChosenButNotTypedRecordsNoStepsUntilTheUrlIsTyped)
{
    SObjectPanel f;
    CSceneObj* pScene = f.movie.pScene;
    f.panel.UpdateFromSelection();
    CScenePage* pPage = f.Page<CScenePage>();
    ASSERT_NE(pPage, nullptr);
    auto* pAction = qobject_cast<QComboBox*>(pPage->GetField(IDC_SCENE_ON_CLICK));
    auto* pUrl = qobject_cast<QLineEdit*>(pPage->GetField(IDC_SCENE_URL));
    ASSERT_TRUE(pAction && pUrl);
    const int nSteps = f.movie.UndoCount();
    pAction->setCurrentIndex(2);
    Q_EMIT pAction->activated(2);
    // The choice stays shown and opens the link fields, though the scene has no link yet.
    EXPECT_EQ(pAction->currentIndex(), 2);
    EXPECT_TRUE(pUrl->isEnabled());
    // Applies that change nothing (other fields left, Enter) record nothing.
    pPage->SendApplyMessage();
    pPage->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    EXPECT_EQ(pAction->currentIndex(), 2);
    pUrl->setText(QStringLiteral("http://example.com/"));
    pPage->SendApplyMessage();
    EXPECT_EQ(pScene->GetClickLinkUrl(), QStringLiteral("http://example.com/"));
    EXPECT_FALSE(pScene->GetClickAdvance());
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    pPage->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
}

TEST(CObjectPage, UnchangedValuesRecordNoStepAndLockedPropertiesAreNotWritten)
{
    SObjectPanel f;
    CButtonObj* pButton = AddNamed<CButtonObj>(f.movie.pScene, QStringLiteral("b"));
    f.movie.Select({pButton});
    ASSERT_NE(f.Page<CButtonPage>(), nullptr);
    const int nSteps = f.movie.UndoCount();
    f.Page<CButtonPage>()->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    // Locked properties: the page is disabled and an apply writes nothing.
    pButton->SetReadonlyProperties(true);
    f.panel.UpdateFromSelection();
    QCheckBox* pShowAll = f.Check(IDC_BUTTON_SHOW_ALL_STATES);
    ASSERT_NE(pShowAll, nullptr);
    EXPECT_FALSE(pShowAll->isEnabled());
    pShowAll->setChecked(true);
    f.Page<CButtonPage>()->SendApplyMessage();
    EXPECT_FALSE(pButton->GetShowAllStates());
}

TEST(CButtonPage, TheBoundingBoxOptionShowsOnlyWithoutASeparateHitState)
{
    SObjectPanel f;
    CButtonObj* pButton = AddNamed<CButtonObj>(f.movie.pScene, QStringLiteral("b"));
    pButton->CreateDefaultStates();
    f.movie.Select({pButton});
    ASSERT_NE(f.Page<CButtonPage>(), nullptr);
    const bool bSeparateHit = !pButton->GetAutoHitState();
    EXPECT_EQ(f.Check(IDC_BUTTON_BOUNDING_BOX)->isVisibleTo(f.Page<CButtonPage>()), !bSeparateHit);
    SObjectPanel::Click(f.Check(IDC_BUTTON_HIT_STATE));
    EXPECT_EQ(pButton->GetAutoHitState(), bSeparateHit);
    EXPECT_EQ(f.Check(IDC_BUTTON_BOUNDING_BOX)->isVisibleTo(f.Page<CButtonPage>()), bSeparateHit);
}

// The separate states are children of the button: a button whose children are read-only keeps them.
TEST(CButtonPage, ReadOnlyChildrenKeepTheStates)
{
    SObjectPanel f;
    CButtonObj* pButton = AddNamed<CButtonObj>(f.movie.pScene, QStringLiteral("b"));
    pButton->CreateDefaultStates();
    pButton->SetReadonlyChildren(true);
    f.movie.Select({pButton});
    ASSERT_NE(f.Page<CButtonPage>(), nullptr);
    for (const int nId : {IDC_BUTTON_OVER_STATE, IDC_BUTTON_DOWN_STATE, IDC_BUTTON_HIT_STATE})
    {
        SCOPED_TRACE(nId);
        ASSERT_NE(f.Check(nId), nullptr);
        EXPECT_FALSE(f.Check(nId)->isEnabled());
        SObjectPanel::Click(f.Check(nId));
    }
    EXPECT_TRUE(pButton->GetAutoOverState());
    EXPECT_TRUE(pButton->GetAutoDownState());
    EXPECT_TRUE(pButton->GetAutoHitState());
    EXPECT_EQ(pButton->GetChildCount(), 1);
    // The other options stay open to the user.
    EXPECT_TRUE(f.Check(IDC_BUTTON_SHOW_ALL_STATES)->isEnabled());
    pButton->SetReadonlyChildren(false);
    f.panel.UpdateFromSelection();
    EXPECT_TRUE(f.Check(IDC_BUTTON_OVER_STATE)->isEnabled());
}
