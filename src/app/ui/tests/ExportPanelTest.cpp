// The Export panel driven offscreen on a movie with two rectangles.
#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include "app/ui/ExportPage.h"
#include "app/ui/ExportSettingsSheet.h"
#include "panels/placement/ui/tests/PlacementFixture.h"
#include "shapes/object/GraphicObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
using ExportPanelTest = CPlacementPanelTest<CExportPage>;

CGraphicObj* Shape(CSymbolObj* p)
{
    return dynamic_cast<CGraphicObj*>(p);
}
} // namespace

TEST_F(ExportPanelTest, SceneModeShowsAndStoresTheScenesSettingsAsOneStep)
{
    m_pScene->SetReduction(1, 30); // shape quality 70
    Select({});
    EXPECT_EQ(m_pPanel->GetTargetObject(), nullptr);
    EXPECT_EQ(m_pPanel->GetTitleText(), m_pScene->GetInstanceName().isEmpty()
                                            ? QStringLiteral("Export options for Current Scene")
                                            : m_pScene->GetInstanceName());
    EXPECT_EQ(m_pPanel->GetShapeQualityEdit()->text(), QStringLiteral("70"));
    EXPECT_EQ(m_pPanel->GetPreloadButton()->GetItemText(4), QStringLiteral("Movie default"));
    EXPECT_TRUE(m_pPanel->GetPhysicsCheck()->isHidden());
    EXPECT_FALSE(m_pPanel->GetImageQualityEdit()->isHidden());

    // The same value typed again records nothing.
    TypeInto(m_pPanel->GetShapeQualityEdit(), QStringLiteral("70"));
    EXPECT_EQ(NewSteps(), 0);
    TypeInto(m_pPanel->GetImageQualityEdit(), QStringLiteral("80"));
    EXPECT_EQ(m_pScene->GetReduction(2), 20);
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_TRUE(LastStep().startsWith(QStringLiteral("Export settings for Scene ")));
    m_pPanel->GetTextAsButton()->SetCurSel(1);
    m_pPanel->ApplyToSelection();
    EXPECT_EQ(m_pScene->GetTextDefinedAs(), 1);
    EXPECT_EQ(NewSteps(), 2);
}

TEST_F(ExportPanelTest, OnlyTheChangedSettingGoesToEverySelectedObject)
{
    Shape(m_pA)->SetShapeQuality(60);
    m_pA->SetPreloadMode(1);
    Shape(m_pB)->SetShapeQuality(90);
    Select({m_pA, m_pB});
    // The panel shows the current object (the topmost selected), B.
    ASSERT_EQ(m_pPanel->GetTargetObject(), m_pB);
    EXPECT_EQ(m_pPanel->GetTitleText(), QStringLiteral("Selection"));
    EXPECT_EQ(m_pPanel->GetPreloadButton()->GetItemText(4), QStringLiteral("Scene default"));
    EXPECT_FALSE(m_pPanel->GetPhysicsCheck()->isHidden());
    EXPECT_TRUE(m_pPanel->GetImageQualityEdit()->isHidden());
    EXPECT_EQ(m_pPanel->GetShapeQualityEdit()->text(), QStringLiteral("90"));

    m_pPanel->GetPreloadButton()->SetCurSel(2);
    m_pPanel->ApplyToSelection();
    EXPECT_EQ(NewSteps(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Export settings within ") + m_pScene->GetInstanceName());
    EXPECT_EQ(m_pA->GetPreloadMode(), 2);
    EXPECT_EQ(m_pB->GetPreloadMode(), 2);
    // The shape qualities stay each object's own.
    EXPECT_EQ(Shape(m_pA)->GetShapeQuality(), 60);
    EXPECT_EQ(Shape(m_pB)->GetShapeQuality(), 90);

    TypeInto(m_pPanel->GetShapeQualityEdit(), QStringLiteral("75"));
    EXPECT_EQ(Shape(m_pA)->GetShapeQuality(), 75);
    EXPECT_EQ(Shape(m_pB)->GetShapeQuality(), 75);
    EXPECT_EQ(m_pA->GetPreloadMode(), 2);
    m_doc.Undo();
    EXPECT_EQ(Shape(Find("A"))->GetShapeQuality(), 60);
}

TEST_F(ExportPanelTest, SwitchingFromAnObjectToTheSceneSwapsTheControls)
{
    Select({m_pA});
    EXPECT_EQ(m_pPanel->GetTitleText(), QStringLiteral("A"));
    EXPECT_FALSE(m_pPanel->GetPhysicsCheck()->isHidden());
    Select({});
    EXPECT_TRUE(m_pPanel->GetPhysicsCheck()->isHidden());
    EXPECT_FALSE(m_pPanel->GetImageQualityEdit()->isHidden());
    EXPECT_EQ(m_pPanel->GetPreloadButton()->GetItemText(4), QStringLiteral("Movie default"));
}

TEST_F(ExportPanelTest, TheSettingsButtonOpensTheMoviesExportSettings)
{
    Select({m_pA});
    ASSERT_TRUE(m_pPanel->GetSettingsButton()->isEnabled());
    QString strTitle;
    QTimer::singleShot(0,
                       [&]
                       {
                           if (auto* pSheet =
                                   qobject_cast<CExportSettingsSheet*>(QApplication::activeModalWidget()))
                           {
                               strTitle = pSheet->windowTitle();
                               pSheet->reject();
                           }
                       });
    m_pPanel->OnExportSettings();
    EXPECT_EQ(strTitle, QStringLiteral("Export Settings"));
    EXPECT_EQ(NewSteps(), 0);
}
