#include "ui/framework/docking/PanelBase.h"

#include <QCoreApplication>
#include <QEvent>

#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XDialog.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/sheets/XPropertyPage.h"

namespace
{
const QEvent::Type kActivatePageEvent = QEvent::Type(QEvent::registerEventType());
}

XPanelBase::XPanelBase(QWidget* pParent)
    : XDockingDialogBar(pParent)
{
    // Every control of the panel gets its tip, status prompt and help from its id.
    new CXAutoToolTips(GetDialog());
}

void XPanelBase::SetPanelName(const QString& strName)
{
    setWindowTitle(strName);
    // A group's frame shows the name of the panel in front, which may be another one.
    if (XMultiMiniFrame* pMini = GetMiniFrame())
    {
        pMini->UpdateTitle();
    }
}

void XPanelBase::PostActivatePage()
{
    QCoreApplication::postEvent(this, new QEvent(kActivatePageEvent));
}

bool XPanelBase::event(QEvent* e)
{
    if (e->type() == kActivatePageEvent)
    {
        Q_EMIT ActivatePage();
        return true;
    }
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::MouseButtonPress)
    {
        PostActivatePage();
    }
    return XDockingDialogBar::event(e);
}

void XPanelBase::SuspendRedraw(bool bResume)
{
    if (!bResume)
    {
        if (m_nSuspend <= 0)
        {
            setUpdatesEnabled(false);
        }
        ++m_nSuspend;
        return;
    }
    --m_nSuspend;
    if (m_nSuspend <= 0)
    {
        setUpdatesEnabled(true);
        repaint();
    }
}

void XPanelBase::ShowDlgControl(int nId, bool bShow)
{
    ShowChild(FindControl(GetDialog(), nId), bShow);
}

void XPanelBase::ShowChild(QWidget* pWnd, bool bShow)
{
    ShowChildControl(pWnd, bShow);
}

void XPanelBase::EnableDlgControl(int nId, bool bEnable)
{
    EnableChild(FindControl(GetDialog(), nId), bEnable);
}

void XPanelBase::EnableChild(QWidget* pWnd, bool bEnable)
{
    if (pWnd)
    {
        pWnd->setEnabled(bEnable && m_bEnabled);
    }
}

void XPanelBase::SetEnabled(bool bEnable)
{
    ApplyWindowEnabledState(this, GetDialog(), m_bEnabled, bEnable,
                            [this](QWidget* p, bool b) { EnableChild(p, b); });
}

void ApplyWindowEnabledState(QWidget* pWindow, QWidget* pControls, bool& bState, bool bEnable,
                             const std::function<void(QWidget*, bool)>& fnEnableChild)
{
    const bool bWasDisabled = !pWindow->isEnabled();
    if (bWasDisabled)
    {
        pWindow->setEnabled(true); // the window stays usable; only its controls carry the state
    }
    if (bEnable != bState)
    {
        bState = bEnable;
        PropagateEnabledState(pControls, bEnable, fnEnableChild);
    }
    if (bWasDisabled)
    {
        pWindow->repaint();
    }
}

void ShowChildControl(QWidget* pWnd, bool bShow)
{
    if (!pWnd)
    {
        return;
    }
    if (!bShow)
    {
        pWnd->hide();
    }
    else if (pWnd->isHidden())
    {
        pWnd->show();
    }
}

void PropagateEnabledState(QWidget* pParent, bool bEnable,
                           const std::function<void(QWidget*, bool)>& fnEnableChild)
{
    if (!pParent)
    {
        return;
    }
    for (QWidget* pChild : pParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (pChild->isWindow())
        {
            continue;
        }
        if (auto* pDialog = qobject_cast<CXDialog*>(pChild))
        {
            pDialog->SetEnabledState(bEnable);
        }
        else if (auto* pPanel = qobject_cast<XPanelBase*>(pChild))
        {
            pPanel->SetEnabled(bEnable);
        }
        else if (auto* pPage = qobject_cast<CXPropertyPage*>(pChild))
        {
            pPage->SetEnabledState(bEnable);
        }
        else if (pChild->layout() && !pChild->inherits("QAbstractButton") &&
                 !pChild->inherits("QAbstractSpinBox") && !pChild->inherits("QComboBox") &&
                 !pChild->inherits("QLineEdit") && !pChild->inherits("QAbstractScrollArea") &&
                 GetControlId(pChild) == 0)
        {
            // A plain container (a group frame): its controls carry the state, not the frame.
            PropagateEnabledState(pChild, bEnable, fnEnableChild);
        }
        else
        {
            fnEnableChild(pChild, bEnable);
        }
    }
}
