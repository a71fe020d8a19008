// Through the real main window offscreen: a component dragged out of the Components panel onto the stage
// becomes a movie clip where it was dropped, as one step; Author Component on it opens the Author
// Component panel on that clip.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

#include <gtest/gtest.h>

#include "MovieBytes.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/ui/tests/AppFixture.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/CommandIds.h"
#include "document/undo/StateList.h"
#include "foundation/Matrix3.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "stage/ui/ViewWnd.h"

namespace
{
} // namespace

TEST_F(BrivoAppTest, AComponentDraggedOntoTheStageCanBeAuthored)
{
    QTemporaryDir folder;
    {
        CBrivoDoc component;
        component.GetDocObj()->InitNewMovie();
        auto* pScene = DynamicDowncast<CSceneObj>(component.GetDocObj()->ResetScenes());
        pScene->AddRectangleShape(0, 0, 400, 400, false, false);
        const bztest::Bytes bytes = bztest::SavedMovieBytes(component);
        QFile file(QDir(folder.path()).filePath(QStringLiteral("Dial.bzm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    ComponentsLocation location;
    location.SetSpecifiedFolder(folder.path());
    location.SetMode(1);
    CComponentsFileTree::Reload();
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 1);
    ASSERT_TRUE(Start());

    Frame()->ShowPanel(ID_VIEW_COMPONENTS_PANEL);
    QCoreApplication::processEvents();
    auto* pPanel = dynamic_cast<CComponentsPage*>(Frame()->GetPanel(ID_VIEW_COMPONENTS_PANEL));
    ASSERT_NE(pPanel, nullptr);
    CComponentsTree* pTree = pPanel->GetTree();
    pTree->Reload();
    CXTree::Item item = pTree->FindFileItem(QDir(folder.path()).filePath(QStringLiteral("Dial.bzm")));
    ASSERT_NE(item, nullptr);
    std::unique_ptr<QMimeData> pData(pTree->CreateDragData(item));
    ASSERT_NE(pData, nullptr);

    CDocObj* pDoc = Active()->GetDocObj();
    CBrivoObj* pContainer = pDoc->GetCurrentSymbol();
    ASSERT_NE(pContainer, nullptr);
    const int nChildren = pContainer->GetChildCount();
    const int nStates = Active()->GetUndoStore()->GetCount();
    CViewWnd* pStage = Frame()->GetViewWnd();
    QWidget* pViewport = pStage->viewport();
    const QPoint pt(pViewport->width() / 3, pViewport->height() / 3);
    QDragEnterEvent enter(pt, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(pt), Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(pContainer->GetChildCount(), nChildren + 1);
    EXPECT_EQ(Active()->GetUndoStore()->GetCount(), nStates + 1);
    auto* pClip = DynamicDowncast<CSymbolObj>(pContainer->GetChildren().GetTail());
    ASSERT_NE(pClip, nullptr);
    const CMatrix3* pView = pStage->GetViewMatrix();
    ASSERT_NE(pView, nullptr);
    const CDoublePoint expected = pView->InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
    EXPECT_NEAR(pClip->GetPlacedPosition().x, expected.x, 20);
    EXPECT_NEAR(pClip->GetPlacedPosition().y, expected.y, 20);

    // Author Component on the selected clip: its panel shows and authors it.
    pContainer->SelectOnlyChild(pClip);
    QAction* pAuthor = Frame()->GetCommand(CAuthorComponentPanel::ID_AUTHOR_COMPONENT);
    ASSERT_NE(pAuthor, nullptr);
    pAuthor->trigger();
    QCoreApplication::processEvents();
    auto* pAuthoring =
        dynamic_cast<CAuthorComponentPanel*>(Frame()->GetPanel(ID_VIEW_AUTHOR_COMPONENT_PANEL));
    ASSERT_NE(pAuthoring, nullptr);
    EXPECT_TRUE(pAuthoring->isVisible());
    EXPECT_EQ(pAuthoring->GetAuthoredObject(), pClip);
}
