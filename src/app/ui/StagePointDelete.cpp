#include "app/ui/StagePointDelete.h"

#include "app/BrivoDoc.h"
#include "app/ui/BrivoFrame.h"
#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "document/commands/VertexEdits.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeEditState.h"
#include "stage/ui/PolyTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
enum : int
{
    kEditDelete = 57632,
    kObjectDelete = 33692, // what the Edit menu's Delete runs when it names the objects
    kSelectAll = 57642
};
} // namespace

bool RunPointDelete(CBrivoFrame& frame, int nId)
{
    if (nId != kEditDelete && nId != kObjectDelete)
    {
        return false;
    }
    CViewWnd* pView = frame.GetViewWnd();
    CBrivoDoc* pBrivoDoc = frame.GetActiveBrivoDoc();
    CDocObj* pDoc = pBrivoDoc ? pBrivoDoc->GetDocObj() : nullptr;
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    CBrivoTool* pTool = frame.GetCurrentTool();
    auto* pPen = dynamic_cast<CPolyTool*>(pTool);
    auto* pSelect = dynamic_cast<CSelectTool*>(pTool);
    if (!pView || !pContainer || pDoc->GetSelectedVertices().IsEmpty() ||
        !(pPen || (pSelect && pSelect->IsReshapeMode())))
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    if (pPen)
    {
        pPen->DeleteVertex(pView, true);
    }
    else
    {
        doccmd::DeleteSelectedVertices(*pDoc, pDoc->GetSelectedVertices(), pContainer);
        pView->InvalidateAll();
    }
    pDoc->NotifyModified();
    return true;
}

bool RunPointSelectAll(CBrivoFrame& frame, int nId)
{
    auto* pSelect = dynamic_cast<CSelectTool*>(frame.GetCurrentTool());
    CBrivoDoc* pBrivoDoc = frame.GetActiveBrivoDoc();
    CDocObj* pDoc = pBrivoDoc ? pBrivoDoc->GetDocObj() : nullptr;
    if (nId != kSelectAll || !pDoc || !pSelect || !pSelect->IsReshapeMode())
    {
        return false;
    }
    std::vector<CSymbolObj*> aShapes;
    for (CSymbolObj* pObject : doccmd::SelectedSymbols(doccmd::ContainerOfActiveTimeline(pDoc)))
    {
        if (pObject->IsShape() && !pObject->HasMotionData() && !pObject->IsLockedInLayout())
        {
            aShapes.push_back(pObject);
        }
    }
    if (aShapes.empty())
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    pDoc->ClearVertexSelection();
    for (CSymbolObj* pShape : aShapes)
    {
        pDoc->SelectAllVertices(pShape);
    }
    if (CViewWnd* pView = frame.GetViewWnd())
    {
        pView->InvalidateAll();
    }
    return true;
}
