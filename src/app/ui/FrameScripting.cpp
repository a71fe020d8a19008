// What the scripting object of a movie asks of the main frame: the commands it runs and the zoom of
// the stage view. Both concern the movie shown in the frame; another open movie has no view here.
#include "app/ui/FrameScripting.h"

#include <memory>

#include "app/BrivoDoc.h"
#include "app/BrivoDocScripting.h"
#include "app/ui/BrivoFrame.h"
#include "stage/ui/ViewWnd.h"

namespace
{
class CFrameScriptHost : public CBrivoDocScriptHost
{
public:
    explicit CFrameScriptHost(CBrivoFrame& frame)
        : m_frame(frame)
    {
    }

    // The frame refreshes its panels first, then runs the command as its menu does; a command the frame
    // does not run goes to the document.
    bool RunCommand(IDocumentOwner& owner, int nId) override
    {
        CBrivoDoc* pDoc = DocumentOf(owner);
        if (!pDoc)
        {
            return false;
        }
        m_frame.RefreshAllPanels(pDoc);
        if (pDoc == m_frame.GetActiveBrivoDoc() && m_frame.SendCommand(nId))
        {
            return true;
        }
        return CBrivoDocScriptHost::RunCommand(owner, nId);
    }

    // A file named by a script enters the recent-file list, as a file opened or saved does.
    void SetPathName(IDocumentOwner& owner, const QString& strPath) override
    {
        CBrivoDocScriptHost::SetPathName(owner, strPath);
        if (DocumentOf(owner) && !strPath.isEmpty())
        {
            m_frame.AddToRecentFileList(strPath);
        }
    }

    bool GetZoomFactor(IDocumentOwner& owner, double& dZoom) override
    {
        CViewWnd* pView = ViewOf(owner);
        if (!pView)
        {
            return false;
        }
        dZoom = pView->GetZoom();
        return true;
    }

    void SetZoomFactor(IDocumentOwner& owner, double dZoom) override
    {
        CViewWnd* pView = ViewOf(owner);
        if (pView && dZoom > 0)
        {
            pView->ZoomAroundCentre(dZoom);
        }
    }

private:
    CViewWnd* ViewOf(IDocumentOwner& owner)
    {
        CBrivoDoc* pDoc = DocumentOf(owner);
        return pDoc && pDoc == m_frame.GetActiveBrivoDoc() ? m_frame.GetViewWnd() : nullptr;
    }

    CBrivoFrame& m_frame;
};

std::unique_ptr<CFrameScriptHost> s_pHost;
IDocumentScriptHost* s_pPrevious = nullptr;
} // namespace

void InstallFrameScripting(CBrivoFrame* pFrame)
{
    if (s_pHost)
    {
        SetDocumentScriptHost(s_pPrevious);
        s_pHost.reset();
    }
    if (pFrame)
    {
        s_pHost = std::make_unique<CFrameScriptHost>(*pFrame);
        s_pPrevious = SetDocumentScriptHost(s_pHost.get());
    }
}
