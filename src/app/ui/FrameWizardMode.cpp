#include "app/ui/FrameWizardMode.h"

#include <map>

#include <QByteArray>
#include <QStatusBar>
#include <QToolBar>

#include "app/ui/BrivoFrame.h"
#include "panels/tools/ui/LayoutPage.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace wizardmode
{
namespace
{
constexpr int kToolsPanel = 33372; // the panels by their show commands
constexpr int kWizardPanel = 33715;

struct SKeptLayout
{
    QByteArray state;          // the frame's panels and toolbars before the mode
    bool bWizardShown = false; // the Wizard panel was shown before the mode
};

// The arrangements kept by the frames in wizard mode; present exactly while the mode is on.
std::map<const CBrivoFrame*, SKeptLayout>& KeptLayouts()
{
    static std::map<const CBrivoFrame*, SKeptLayout> s_kept;
    return s_kept;
}

// The Tools panel's compact layout follows the mode.
void SetToolsLayout(CBrivoFrame* pFrame, bool bCompact)
{
    if (auto* pPage = dynamic_cast<CLayoutPage*>(pFrame->GetPanel(kToolsPanel)))
    {
        pPage->SetCompactLayout(bCompact);
    }
}
} // namespace

bool IsOn(const CBrivoFrame* pFrame)
{
    return KeptLayouts().count(pFrame) != 0;
}

void Set(CBrivoFrame* pFrame, bool bOn)
{
    if (!pFrame || IsOn(pFrame) == bOn)
    {
        return;
    }
    XDockingDialogBar* pWizard = pFrame->GetPanel(kWizardPanel);
    XDockingDialogBar* pTools = pFrame->GetPanel(kToolsPanel);
    if (bOn)
    {
        SKeptLayout& kept = KeptLayouts()[pFrame];
        kept.state = pFrame->saveState();
        kept.bWizardShown = pWizard && !pWizard->isHidden();
        QObject::connect(pFrame, &QObject::destroyed, [pFrame] { KeptLayouts().erase(pFrame); });
        for (XDockingDialogBar* pPanel : pFrame->findChildren<XDockingDialogBar*>())
        {
            if (pPanel != pWizard && pPanel != pTools)
            {
                pPanel->hide();
            }
        }
        for (QToolBar* pBar : pFrame->findChildren<QToolBar*>())
        {
            pBar->hide();
        }
        pFrame->statusBar()->show();
        pFrame->ShowPanel(kToolsPanel);
        SetToolsLayout(pFrame, true);
        if (pWizard)
        {
            if (pWizard->isFloating() || pFrame->dockWidgetArea(pWizard) != Qt::LeftDockWidgetArea)
            {
                pWizard->setFloating(false);
                pFrame->addDockWidget(Qt::LeftDockWidgetArea, pWizard);
            }
            pFrame->ShowPanel(kWizardPanel);
        }
        return;
    }
    const SKeptLayout kept = KeptLayouts()[pFrame];
    KeptLayouts().erase(pFrame);
    pFrame->restoreState(kept.state);
    SetToolsLayout(pFrame, false);
    if (pWizard && kept.bWizardShown && pWizard->isHidden())
    {
        pFrame->ShowPanel(kWizardPanel);
    }
}
} // namespace wizardmode
