// The Outline and Content panels driven offscreen on a movie of one scene.
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "images/BitsCore.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/library/ui/ContentPage.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"

using namespace bztest_panels;

namespace
{
class OutlinePanelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_pA = m_movie.AddRectangle(QStringLiteral("A"));
        m_pB = m_movie.AddRectangle(QStringLiteral("B"));
        m_movie.Select({});
        m_panel.InitPanel();
        m_panel.resize(300, 500);
        m_panel.show();
        m_panel.UpdateFromSelection();
    }
    QToolButton* Button(int nId) { return m_panel.GetButton(nId); }

    SPanelMovie m_movie;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    COutlinePage m_panel;
};

TEST_F(OutlinePanelTest, ButtonsFollowTheMovieAndTheSelection)
{
    EXPECT_TRUE(Button(COutlinePage::IDC_HIDDEN)->isEnabled());
    m_movie.Select({m_pA});
    EXPECT_TRUE(Button(COutlinePage::IDC_DELETE)->isEnabled());
    // The tree shows the selection.
    QTreeWidgetItem* item = m_panel.GetTree()->FindNodeItem(m_pA);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isSelected());

    CXGetDocument::SetActiveDocumentSource([] { return static_cast<CBrivoDoc*>(nullptr); });
    m_panel.UpdateFromSelection();
    for (int nId :
         {COutlinePage::IDC_INSERT, COutlinePage::IDC_DELETE, COutlinePage::IDC_UP, COutlinePage::IDC_DOWN,
          COutlinePage::IDC_HIDDEN, COutlinePage::IDC_LOCKED, COutlinePage::IDC_OUTLINE})
    {
        EXPECT_FALSE(Button(nId)->isEnabled()) << nId;
    }
}

TEST_F(OutlinePanelTest, UpMovesTheSelectionForwardAsOneStep)
{
    m_movie.Select({m_pA});
    const int nStates = m_movie.UndoCount();
    ASSERT_EQ(m_movie.pScene->GetChildren().GetHead(), m_pB);
    Button(COutlinePage::IDC_UP)->click();
    EXPECT_EQ(m_movie.pScene->GetChildren().GetHead(), m_pA);
    EXPECT_EQ(m_movie.UndoCount(), nStates + 1);
    EXPECT_EQ(m_movie.UndoText(), QStringLiteral("Bring forward in ") + m_movie.pScene->GetInstanceName());
}

TEST_F(OutlinePanelTest, HiddenHidesAllAndThenShowsAll)
{
    m_movie.pDoc->SelectOnlyChild(m_movie.pScene);
    m_pA->SetHideInLayout(true);
    Button(COutlinePage::IDC_HIDDEN)->click();
    EXPECT_TRUE(m_pA->GetHideInLayout());
    EXPECT_TRUE(m_pB->GetHideInLayout());
    Button(COutlinePage::IDC_HIDDEN)->click();
    EXPECT_FALSE(m_pA->GetHideInLayout());
    EXPECT_FALSE(m_pB->GetHideInLayout());
    Button(COutlinePage::IDC_LOCKED)->click();
    EXPECT_TRUE(m_pA->GetLockInLayout());
    EXPECT_TRUE(m_pB->GetLockInLayout());
}

TEST(ContentPanelTest, ViewChoiceSwitchesTheTextsAndMenusAndAddsToTheStage)
{
    SPanelMovie movie;
    BitmapHandle h(new CBitsJPEG(movie.pDoc));
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(0xffff0000);
    h->SetImage(image);
    movie.pDoc->AddImageFromHandle(h, QStringLiteral("Logo"), false);
    movie.pDoc->SelectOnlyChild(movie.pScene);
    CContentPage panel;
    panel.InitPanel();
    panel.resize(300, 500);
    panel.show();
    panel.UpdateFromSelection();
    auto* pAdd = static_cast<QPushButton*>(panel.GetControl(CContentPage::IDC_ADD_TO_STAGE));
    EXPECT_EQ(pAdd->text(), QStringLiteral("Add Link to Stage"));
    EXPECT_FALSE(pAdd->isEnabled());
    EXPECT_TRUE(panel.GetControl(CContentPage::IDC_IMPORT_TO_LIBRARY)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.GetControl(CContentPage::IDC_IMPORT_TO_STAGE)->isVisibleTo(&panel));

    // Selecting the image enables Add to Stage, which adds it as one step.
    CContentTree* pTree = panel.GetTree();
    pTree->SelectOnly(pTree->FindObjectItem(movie.pDoc->FindLibraryItem(QStringLiteral("Logo"), nullptr)));
    panel.UpdateFromSelection();
    EXPECT_TRUE(pAdd->isEnabled());
    const int nStates = movie.UndoCount();
    const int nChildren = movie.pScene->GetChildCount();
    pAdd->click();
    EXPECT_EQ(movie.pScene->GetChildCount(), nChildren + 1);
    EXPECT_EQ(movie.UndoCount(), nStates + 1);

    static_cast<QRadioButton*>(panel.GetControl(CContentPage::IDC_MOVIE))->click();
    EXPECT_EQ(panel.GetViewChoice(), 0);
    EXPECT_EQ(pAdd->text(), QStringLiteral("Add Copy to Stage"));
    EXPECT_TRUE(panel.GetControl(CContentPage::IDC_IMPORT_TO_STAGE)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.GetControl(CContentPage::IDC_IMPORT_TO_LIBRARY)->isVisibleTo(&panel));
    EXPECT_FALSE(pTree->IsLibraryView());
}
} // namespace
