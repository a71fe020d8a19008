// What the documents' commands ask of the main frame: files to open, the properties, script and effect
// panels, the tangent the motion-path tool holds.
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>

#include "app/ui/BrivoFrame.h"
#include "document/CommandIds.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// The show commands of the properties panel and the Effect panel.
} // namespace

QStringList CBrivoFrame::ChooseFilesToOpen(const QString& strTitle, const QString& strFilter,
                                           const QString& strStart, bool bMultiple, int nStateId)
{
    const QFileInfo start(strStart);
    CFileDialogEx dialog(true, QString(), strStart.isEmpty() ? QString() : start.fileName(),
                         CFileDialogEx::ConvertFilter(strFilter), this, 0,
                         strStart.isEmpty() ? QString() : start.absolutePath());
    dialog.SetTitle(strTitle);
    dialog.SetMultiSelect(bMultiple);
    dialog.SetStateId(nStateId);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return {};
    }
    return dialog.GetPathNames();
}

void CBrivoFrame::ShowScriptPanel(CBrivoDoc* /*pDoc*/)
{
    PostCommand(ID_SHOW_SCRIPT_PANEL);
}

void CBrivoFrame::ShowEffectPanel(CBrivoDoc* pDoc, CEffectObj* pEffect)
{
    // Only the active movie's effects show: the panel follows the active movie.
    if (pDoc != GetActiveBrivoDoc())
    {
        return;
    }
    ShowPanel(ID_VIEW_EFFECT_PANEL);
    if (auto* pPanel = dynamic_cast<CEffectSheetDlg*>(GetPanel(ID_VIEW_EFFECT_PANEL)))
    {
        pPanel->SetEffect(pEffect);
    }
}

void CBrivoFrame::SelectDefaultTool(CBrivoDoc* /*pDoc*/)
{
    RevertToDefaultTool();
}

CDoublePoint* CBrivoFrame::PendingMotionTangent(CBrivoDoc* pDoc, CSymbolObj* pObject)
{
    auto* pTool = dynamic_cast<CKeyframeTool*>(GetCurrentTool());
    CViewWnd* pView = GetViewWnd();
    return pTool && pView && pDoc == GetActiveBrivoDoc() ? pTool->PendingTangentOf(pView, pObject) : nullptr;
}

void CBrivoFrame::ShowPropertiesPanel(CBrivoDoc* /*pDoc*/, bool bFocus)
{
    ShowPanel(ID_VIEW_PROPERTIES_PANEL);
    if (bFocus)
    {
        if (QDockWidget* pPanel = GetPanel(ID_VIEW_PROPERTIES_PANEL))
        {
            pPanel->setFocus();
        }
    }
}
