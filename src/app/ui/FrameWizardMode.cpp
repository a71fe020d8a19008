#include "app/ui/FrameWizardMode.h"

#include <map>

#include <QByteArray>
#include <QToolBar>

#include "app/ui/BrivoFrame.h"
#include "panels/tools/ui/LayoutPage.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace wizardmode
{
namespace
{
constexpr int kToolsPanel = 33372;
constexpr int kWizardPanel = 33715;

// The arrangement before the mode started, per frame; present exactly while the mode is on.
std::map<const CBrivoFrame*, QByteArray>& SavedArrangements()
{
    static std::map<const CBrivoFrame*, QByteArray> s_saved;
    return s_saved;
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
    return SavedArrangements().count(pFrame) != 0;
}

void Set(CBrivoFrame* pFrame, bool bOn)
{
    if (!pFrame || IsOn(pFrame) == bOn)
    {
        return;
    }
    if (bOn)
    {
        XDockingDialogBar* pWizard = pFrame->GetPanel(kWizardPanel);
        const bool bWizardShown = pWizard && !pWizard->isHidden();
        SavedArrangements()[pFrame] = pFrame->saveState();
        for (QDockWidget* pPanel : pFrame->findChildren<QDockWidget*>())
        {
            if (pPanel != pFrame->GetPanel(kToolsPanel) && !(bWizardShown && pPanel == pWizard))
            {
                pPanel->hide();
            }
        }
        for (QToolBar* pBar : pFrame->findChildren<QToolBar*>())
        {
            pBar->hide();
        }
        pFrame->ShowPanel(kToolsPanel);
        SetToolsLayout(pFrame, true);
    }
    else
    {
        const QByteArray saved = SavedArrangements()[pFrame];
        SavedArrangements().erase(pFrame);
        pFrame->restoreState(saved);
        SetToolsLayout(pFrame, false);
    }
}
} // namespace wizardmode
