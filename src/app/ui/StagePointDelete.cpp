#include "app/ui/StagePointDelete.h"

#include "app/BrivoDoc.h"
#include "app/ui/BrivoFrame.h"
#include "document/DocObj.h"
#include "document/commands/VertexEdits.h"
#include "model/DocUpdateScope.h"
#include "shapes/core/ShapeEditState.h"
#include "stage/ui/PolyTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
enum : int
{
    kEditDelete = 57632,
    kObjectDelete = 33692 // what the Edit menu's Delete runs when it names the objects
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
    CPointSelection& selection = CSelectTool::GetPointSelection();
    CBrivoTool* pTool = frame.GetCurrentTool();
    auto* pPen = dynamic_cast<CPolyTool*>(pTool);
    auto* pSelect = dynamic_cast<CSelectTool*>(pTool);
    if (!pView || !pContainer || selection.IsEmpty() || !(pPen || (pSelect && pSelect->IsReshapeMode())))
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
        doccmd::DeleteSelectedVertices(*pDoc, selection, pContainer);
        pView->InvalidateAll();
    }
    pDoc->NotifyModified();
    return true;
}
