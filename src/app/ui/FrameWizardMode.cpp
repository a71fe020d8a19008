#include "app/ui/FrameWizardMode.h"

#include <map>

#include <QStatusBar>
#include <QToolBar>

#include "app/ui/BrivoFrame.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace
{
constexpr int kWizardPanel = 33715; // the panels by their show commands
constexpr int kToolPanel = 33372;

struct SKeptLayout
{
    QByteArray state;          // the frame's panels and toolbars before the mode
    bool bWizardShown = false; // the Wizard panel was shown before the mode
};

// The layouts kept by the frames in wizard mode.
std::map<const CBrivoFrame*, SKeptLayout>& KeptLayouts()
{
    static std::map<const CBrivoFrame*, SKeptLayout> s_kept;
    return s_kept;
}
} // namespace

bool IsWizardMode(const CBrivoFrame& frame)
{
    return KeptLayouts().count(&frame) != 0;
}

void SetWizardMode(CBrivoFrame& frame, bool bOn)
{
    if (bOn == IsWizardMode(frame))
    {
        return;
    }
    XDockingDialogBar* pWizard = frame.GetPanel(kWizardPanel);
    XDockingDialogBar* pTools = frame.GetPanel(kToolPanel);
    if (bOn)
    {
        SKeptLayout& kept = KeptLayouts()[&frame];
        kept.state = frame.saveState();
        kept.bWizardShown = pWizard && !pWizard->isHidden();
        QObject::connect(&frame, &QObject::destroyed, [pFrame = &frame] { KeptLayouts().erase(pFrame); });
        for (XDockingDialogBar* pPanel : frame.findChildren<XDockingDialogBar*>())
        {
            if (pPanel != pWizard && pPanel != pTools)
            {
                pPanel->hide();
            }
        }
        for (QToolBar* pBar : frame.findChildren<QToolBar*>())
        {
            pBar->hide();
        }
        frame.statusBar()->show();
        if (pWizard)
        {
            if (pWizard->isFloating() || frame.dockWidgetArea(pWizard) != Qt::LeftDockWidgetArea)
            {
                pWizard->setFloating(false);
                frame.addDockWidget(Qt::LeftDockWidgetArea, pWizard);
            }
            frame.ShowPanel(kWizardPanel);
        }
        return;
    }
    const SKeptLayout kept = KeptLayouts()[&frame];
    KeptLayouts().erase(&frame);
    frame.restoreState(kept.state);
    if (pWizard && kept.bWizardShown && pWizard->isHidden())
    {
        frame.ShowPanel(kWizardPanel);
    }
}
