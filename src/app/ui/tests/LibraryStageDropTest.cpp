// A library item dragged from the Content panel onto the stage of the real main window: the item is
// placed where it was dropped, as one step.
#include <algorithm>
#include <vector>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/BrivoDoc.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Matrix3.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/library/ui/ContentPage.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/library/ui/LibraryDrag.h"
#include "stage/ui/ViewWnd.h"

namespace
{
} // namespace

TEST_F(BrivoAppTest, ALibrarySymbolDroppedOnTheStageLandsAtThePoint)
{
    ASSERT_TRUE(Start());
    CDocObj* pDoc = Active()->GetDocObj();
    auto* pStar = new CSymbolObj;
    pStar->SetNameRaw(QStringLiteral("Star"));
    pStar->AddRectangleShape(0, 0, 200, 200, false, false);
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AddToLibrary(pStar, false);
    }
    Frame()->ShowPanel(ID_VIEW_CONTENT_PANEL);
    QCoreApplication::processEvents();
    auto* pContent = dynamic_cast<CContentPage*>(Frame()->GetPanel(ID_VIEW_CONTENT_PANEL));
    ASSERT_NE(pContent, nullptr);
    pContent->UpdateFromSelection();
    CContentTree* pTree = pContent->GetTree();
    ASSERT_NE(pTree, nullptr);
    pTree->Refresh();
    CViewWnd* pStage = Frame()->GetViewWnd();
    ASSERT_NE(pStage, nullptr);
    QWidget* pViewport = pStage->viewport();
    CBrivoObj* pContainer = pDoc->GetCurrentSymbol();
    ASSERT_NE(pContainer, nullptr);
    const int nChildren = pContainer->GetChildCount();
    const int nStates = Active()->GetUndoStore()->GetCount();
    std::vector<CBrivoObj*> aChildren;
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        aChildren.push_back(pContainer->GetChildren().GetNext(pos));
    }

    // Drops the symbol at a point of the stage; the object added.
    const auto dropAt = [&](const QPoint& pt) -> CBrivoObj*
    {
        std::unique_ptr<QMimeData> pData(librarydrag::CreateDragData(pTree, pStar));
        if (!pData)
        {
            return nullptr;
        }
        QDragEnterEvent enter(pt, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pViewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(pt), Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pViewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The object that was not there before.
        CBrivoObj* pNew = nullptr;
        for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pContainer->GetChildren().GetNext(pos);
            if (std::find(aChildren.begin(), aChildren.end(), p) == aChildren.end())
            {
                pNew = p;
            }
        }
        if (pNew)
        {
            aChildren.push_back(pNew);
        }
        return pNew;
    };
    const QPoint ptFirst(pViewport->width() / 3, pViewport->height() / 3);
    CBrivoObj* pFirst = dropAt(ptFirst);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pContainer->GetChildCount(), nChildren + 1);
    EXPECT_EQ(pFirst->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(Active()->GetUndoStore()->GetCount(), nStates + 1);

    // A second drop 30 by 20 pixels further lands that much further in the movie.
    CBrivoObj* pSecond = dropAt(ptFirst + QPoint(30, 20));
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pSecond, pFirst);
    const CMatrix3* pView = pStage->GetViewMatrix();
    ASSERT_NE(pView, nullptr);
    const CDoublePoint expected =
        pView->InverseTransformPoint(CDoublePoint((ptFirst.x() + 30) * 20.0, (ptFirst.y() + 20) * 20.0)) -
        pView->InverseTransformPoint(CDoublePoint(ptFirst.x() * 20.0, ptFirst.y() * 20.0));
    const CDoublePoint moved = pSecond->MapPointByLocalMatrix(CDoublePoint(0, 0)) -
                               pFirst->MapPointByLocalMatrix(CDoublePoint(0, 0));
    EXPECT_NEAR(moved.x, expected.x, 1);
    EXPECT_NEAR(moved.y, expected.y, 1);
}
