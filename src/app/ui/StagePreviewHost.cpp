#include "app/ui/StagePreviewHost.h"

#include <QDockWidget>
#include <QTimer>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoFrame.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "panels/tools/ui/LayoutPage.h"
#include "player/host/ui/OcxNotInstalledDialog.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
constexpr int kStopCommand = 33277;
// The Tools panel's buttons follow the tool once the play state has changed: no button is down while the
// movie plays, the remembered tool's again after Stop.
void RefreshToolButtonsSoon(CBrivoFrame* pFrame)
{
    QTimer::singleShot(0, pFrame,
                       [pFrame]
                       {
                           if (auto* pPage =
                                   dynamic_cast<CLayoutPage*>(pFrame->GetPanel(ID_VIEW_TOOLS_PANEL)))
                           {
                               pPage->UpdateFromSelection();
                           }
                       });
}
} // namespace

CStagePreviewHost::CStagePreviewHost(CBrivoFrame* pFrame)
    : QObject(pFrame)
    , m_pFrame(pFrame)
{
    m_pPrevious = SetStagePreview(this);
    // The movie stops playing in the window itself (its end, a failed load): the play state follows.
    if (CViewWnd* pView = pFrame->GetViewWnd())
    {
        connect(pView, &CViewWnd::playModeChanged, this,
                [this](bool bPlaying)
                {
                    CBrivoDoc* pDoc = m_pFrame->GetActiveBrivoDoc();
                    if (!bPlaying && pDoc && pDoc->GetDocObj()->IsPlaying())
                    {
                        m_pFrame->SendCommand(kStopCommand);
                    }
                });
        connect(pView, &CViewWnd::playHeadChanged, this, [this](int nFrame) { ShowPlayHead(nFrame); });
        // After the play has started, as the control's missing notice was posted to the main window.
        connect(
            pView, &CViewWnd::flashPlayerMissing, this,
            [this](const QString& strWhatToInstall)
            {
                OCXNotInstalledDialog dialog(strWhatToInstall, m_pFrame);
                if (dialog.exec() == QDialog::Accepted)
                {
                    ReportShellError(OpenFile(QLatin1String(OCXNotInstalledDialog::kPlayerPage)));
                }
            },
            Qt::QueuedConnection);
    }
}

// The frame the stage window's movie plays becomes the Timeline panel's play head while the open timeline
// is a scene; -1 takes the play head away.
void CStagePreviewHost::ShowPlayHead(int nFrame)
{
    CBrivoDoc* pDoc = m_pFrame->GetActiveBrivoDoc();
    CBrivoObj* pOpen = pDoc ? pDoc->GetDocObj()->GetOpenTimelineContainer() : nullptr;
    auto* pPage = dynamic_cast<CTimelinePage*>(m_pFrame->GetPanel(ID_VIEW_TIMELINE_PANEL));
    if (!pPage || !pPage->GetTimelineCtrl() || (nFrame >= 0 && (!pOpen || !pOpen->IsScene())))
    {
        return;
    }
    pPage->GetTimelineCtrl()->SetPlayPosition(nFrame);
}

CStagePreviewHost::~CStagePreviewHost()
{
    SetStagePreview(m_pPrevious);
}

CViewWnd* CStagePreviewHost::StageOf(CDocObj* pDoc) const
{
    CBrivoDoc* pActive = m_pFrame->GetActiveBrivoDoc();
    return pActive && pActive->HasDocObj(pDoc) ? m_pFrame->GetViewWnd() : nullptr;
}

bool CStagePreviewHost::IsStageReady(CDocObj* pDoc)
{
    return StageOf(pDoc) != nullptr;
}

double CStagePreviewHost::GetStageZoom(CDocObj* pDoc)
{
    CViewWnd* pView = StageOf(pDoc);
    return pView ? pView->GetZoom() : 1.0;
}

void CStagePreviewHost::SetStageZoom(CDocObj* pDoc, double dZoom)
{
    if (CViewWnd* pView = StageOf(pDoc))
    {
        pView->ZoomAroundCentre(dZoom);
    }
}

void CStagePreviewHost::WarnZoomReduced(unsigned nWarningKey, const QString& strText)
{
    DoNotDisplayAgainDlg(nWarningKey, strText, m_pFrame).DoModal();
}

bool CStagePreviewHost::PlayInStage(CDocObj* pDoc, const QByteArray& swf, bool bFocus)
{
    CViewWnd* pView = StageOf(pDoc);
    if (!pView || !pView->StartPlay(swf, pDoc->GetPreviewBaseFolder()))
    {
        return false;
    }
    // A stage behind another tab beside it does not take the keys from the panel in front.
    if (bFocus && pView->isVisible())
    {
        pView->activateWindow();
        pView->setFocus();
    }
    return true;
}

bool CStagePreviewHost::IsStagePlaying(CDocObj* pDoc)
{
    CViewWnd* pView = StageOf(pDoc);
    return pView && pView->IsPlaying();
}

void CStagePreviewHost::StopStagePlay(CDocObj* pDoc)
{
    if (CViewWnd* pView = StageOf(pDoc))
    {
        pView->StopPlay();
    }
}

void CStagePreviewHost::ShowDebugOutput()
{
    QDockWidget* pPanel = m_pFrame->GetPanel(ID_VIEW_DEBUG_PANEL);
    CDebugPage* pPage = CDebugPage::GetActive();
    if (pPanel && pPanel->isHidden() && pPage && !pPage->GetOutputText().isEmpty() &&
        CDebugPage::IsAutoShowDebug())
    {
        m_pFrame->ShowPanel(ID_VIEW_DEBUG_PANEL);
    }
}

void CStagePreviewHost::ClearDebugOutput()
{
    if (CDebugPage* pPage = CDebugPage::GetActive())
    {
        pPage->ClearOutput();
    }
}

void CStagePreviewHost::SuspendTools(bool bRemember)
{
    if (bRemember)
    {
        m_pPreviousTool = m_pFrame->GetCurrentTool();
    }
    // The frame always has a tool: the selection tool stands in while the movie covers the stage.
    m_pFrame->SetCurrentTool(m_pFrame->GetDefaultTool());
    RefreshToolButtonsSoon(m_pFrame);
}

void CStagePreviewHost::RestoreTools()
{
    m_pFrame->SetCurrentTool(m_pPreviousTool ? m_pPreviousTool : m_pFrame->GetDefaultTool());
    m_pPreviousTool = nullptr;
    RefreshToolButtonsSoon(m_pFrame);
}

void CStagePreviewHost::RedrawStageNow(CDocObj* pDoc)
{
    if (CViewWnd* pView = StageOf(pDoc))
    {
        pView->InvalidateAll();
        pView->viewport()->repaint();
    }
}

void CStagePreviewHost::ReloadPlacementPanels()
{
    if (CBrivoDoc* pDoc = m_pFrame->GetActiveBrivoDoc())
    {
        m_pFrame->RefreshAllPanels(pDoc);
    }
}
