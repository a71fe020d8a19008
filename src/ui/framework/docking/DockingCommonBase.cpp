#include "ui/framework/docking/DockingCommonBase.h"

#include <climits>

#include <QApplication>
#include <QDockWidget>
#include <QStyleHints>

#include "foundation/Profile.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/docking/StringIds.h"

namespace
{
constexpr int kNotRead = INT_MAX;
constexpr int kGripperHintDrags = 5;
int s_nGripperCount = kNotRead;
bool s_bSuppressDocking = false;

const QString kSettings = QStringLiteral("Settings");
const QString kGripperCount = QStringLiteral("DockGripperCount");

int& GripperCount()
{
    if (s_nGripperCount == kNotRead)
    {
        s_nGripperCount = Profile::GetInt(kSettings, kGripperCount, kGripperHintDrags);
    }
    return s_nGripperCount;
}
} // namespace

XDockingCommonBase::XDockingCommonBase()
{
    GripperCount(); // read once, on the first docking window
}

bool XDockingCommonBase::HitsGripper(QPoint ptScreen)
{
    QWidget* pWnd = GetWindow();
    if (!pWnd || m_rcHotArea.isEmpty())
    {
        return false;
    }
    return m_rcHotArea.translated(pWnd->mapToGlobal(QPoint(0, 0))).contains(ptScreen);
}

QDockWidget* XDockingCommonBase::DockWidget()
{
    return qobject_cast<QDockWidget*>(GetWindow());
}

void XDockingCommonBase::DisableDocking()
{
    QDockWidget* pDock = DockWidget();
    if (s_bSuppressDocking || !pDock)
    {
        return;
    }
    if (m_nSavedAlignment == -1)
    {
        m_nSavedAlignment = int(pDock->allowedAreas());
    }
    pDock->setAllowedAreas(Qt::NoDockWidgetArea);
}

void XDockingCommonBase::RestoreDocking()
{
    QDockWidget* pDock = DockWidget();
    if (s_bSuppressDocking || !pDock)
    {
        return;
    }
    pDock->setAllowedAreas(m_nSavedAlignment == -1 ? Qt::AllDockWidgetAreas
                                                   : Qt::DockWidgetAreas(m_nSavedAlignment));
    m_nSavedAlignment = -1;
}

bool XDockingCommonBase::ImmediateGripperTips()
{
    return GripperCount() > 0 && IsMessageEnabled(IDS_WARN_IMMEDIATE_GRIPPER_TIPS);
}

void XDockingCommonBase::SetImmediateGripperTips(bool bOn)
{
    GripperCount() = bOn ? kGripperHintDrags : 0;
    Profile::WriteInt(kSettings, kGripperCount, GripperCount());
    EnableMessage(IDS_WARN_IMMEDIATE_GRIPPER_TIPS, bOn);
    for (XDockingCommonBase* p = GetFirst(); p; p = p->GetNext())
    {
        p->RefreshGripperTips();
    }
}

void XDockingCommonBase::CountDownGripperTips()
{
    if (GripperCount() <= 0)
    {
        return;
    }
    --GripperCount();
    Profile::WriteInt(kSettings, kGripperCount, GripperCount());
    if (GripperCount() == 0)
    {
        SetImmediateGripperTips(false);
    }
}

int XDockingCommonBase::GetGripperTipCount()
{
    return GripperCount();
}

int XDockingCommonBase::GetGripperTipDelay()
{
    return ImmediateGripperTips() ? 100 : 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void XDockingCommonBase::ForgetGripperTipCount()
{
    s_nGripperCount = kNotRead;
}

void XDockingCommonBase::SuppressDockingChanges(bool bSuppress)
{
    s_bSuppressDocking = bSuppress;
}
