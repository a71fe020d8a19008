// Panels of the real main window follow a selection made through the object model (a script, a
// command of another window, a test) as they follow one made with the mouse: the Object panel shows
// the selected object's page and the Outline marks it.
#include <functional>

#include <QApplication>

#include <gtest/gtest.h>

#include "app/ui/tests/AppFixture.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/base/ui/SymbolPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"

namespace
{

class PanelsFollowSelection : public BrivoAppTest
{
protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ASSERT_TRUE(Start());
        m_pDoc = Active()->GetDocObj();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDoc->GetFirstSelectedChild());
        ASSERT_NE(m_pScene, nullptr);
        m_pBox = m_pScene->AddRectangleShape(0, 0, 2000, 1000, false, false);
        m_pBox->SetNameRaw(QStringLiteral("box"));
        CSymbolObj* pInner = m_pScene->AddRectangleShape(3000, 0, 4000, 1000, false, false);
        m_pClip = pInner->ConvertToSprite(true, true);
        ASSERT_NE(m_pClip, nullptr);
        m_pClip->SetNameRaw(QStringLiteral("clip"));
        m_pScene->DeselectAll(false);
        for (int nPanel : {ID_VIEW_PROPERTIES_PANEL, ID_VIEW_OUTLINE_PANEL})
        {
            Frame()->ShowPanel(nPanel);
        }
        m_pObject = dynamic_cast<CObjectPage*>(Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL));
        m_pOutline = dynamic_cast<COutlinePage*>(Frame()->GetPanel(ID_VIEW_OUTLINE_PANEL));
        ASSERT_TRUE(m_pObject && m_pOutline);
        m_pDoc->UpdatePanels();
        QCoreApplication::processEvents();
    }

    CBrivoObj* ObjectPanelShows() const
    {
        auto* pPage = dynamic_cast<CSymbolPage*>(m_pObject->GetCurrentPage());
        return pPage ? pPage->GetObject() : nullptr;
    }

    CDocObj* m_pDoc = nullptr;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pBox = nullptr;
    CSymbolObj* m_pClip = nullptr;
    CObjectPage* m_pObject = nullptr;
    COutlinePage* m_pOutline = nullptr;
};
} // namespace

TEST_F(PanelsFollowSelection, ASelectionMadeThroughTheModelShowsInTheObjectAndOutlinePanels)
{
    struct SCase
    {
        const char* pszWhat;
        std::function<void()> fnSelect;
        std::function<CBrivoObj*()> fnExpected;
    };
    const SCase aCases[] = {
        {"the clip, then its scene in the movie, as a script does",
         [&]
         {
             m_pScene->SelectOnly(m_pClip, true);
             m_pDoc->SelectOnly(m_pScene, true);
             m_pDoc->UpdateViews();
         },
         [&] { return m_pClip; }},
        {"the box alone, without a word to the views", [&] { m_pScene->SelectOnly(m_pBox, true); },
         [&] { return m_pBox; }},
        {"nothing in the scene: the scene itself", [&] { m_pScene->DeselectAll(true); },
         [&] { return m_pScene; }},
        {"the clip added to nothing selected", [&] { m_pScene->AddToSelection(m_pClip, true); },
         [&] { return m_pClip; }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszWhat);
        c.fnSelect();
        QCoreApplication::processEvents();
        CBrivoObj* pExpected = c.fnExpected();
        EXPECT_EQ(ObjectPanelShows(), pExpected);
        EXPECT_EQ(m_pOutline->GetTree()->GetSelectedNode(), pExpected);
    }
}
