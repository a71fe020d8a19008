#include "ui/framework/docking/MultiMiniFrame.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QTimer>

#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/frame/XMainFrame.h"

XMultiMiniFrame::XMultiMiniFrame(CXMainFrame* pMain)
    : QMainWindow(pMain, Qt::Tool)
    , m_pMain(pMain)
{
    setObjectName(QStringLiteral("XMultiMiniFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
}

XMultiMiniFrame::~XMultiMiniFrame() = default;

void XMultiMiniFrame::AddPanels(const QList<XDockingDialogBar*>& aPanels, XDockingDialogBar* pActive)
{
    XDockingDialogBar* pFirst = nullptr;
    for (XDockingDialogBar* p : aPanels)
    {
        // Coming here is no docking in the main frame: the panel keeps the place it docks back to.
        const Qt::DockWidgetArea recent = p->GetRecentDockArea();
        p->setFloating(false);
        addDockWidget(Qt::TopDockWidgetArea, p);
        p->SetRecentDockArea(recent);
        p->show();
        p->removeEventFilter(this);
        p->installEventFilter(this);
        if (!pFirst)
        {
            pFirst = p;
        }
        else
        {
            tabifyDockWidget(pFirst, p);
        }
    }
    if (pActive)
    {
        pActive->raise();
    }
    UpdateTitle();
}

QList<XDockingDialogBar*> XMultiMiniFrame::GetPanels() const
{
    QList<XDockingDialogBar*> aPanels;
    for (XDockingDialogBar* p : findChildren<XDockingDialogBar*>(Qt::FindDirectChildrenOnly))
    {
        if (p->isFloating() || aPanels.contains(p))
        {
            continue;
        }
        // A group lists its members in tab order.
        const QList<XDockingDialogBar*> aGroup = p->GetGroup();
        for (XDockingDialogBar* q : aGroup)
        {
            if (!aPanels.contains(q))
            {
                aPanels.append(q);
            }
        }
    }
    return aPanels;
}

XDockingDialogBar* XMultiMiniFrame::GetActivePanel() const
{
    for (XDockingDialogBar* p : GetPanels())
    {
        if (p->IsShownActive())
        {
            return p;
        }
    }
    return nullptr;
}

void XMultiMiniFrame::UpdateTitle()
{
    XDockingDialogBar* pActive = GetActivePanel();
    setWindowTitle(pActive ? pActive->GetDisplayName() : QString());
}

void XMultiMiniFrame::closeEvent(QCloseEvent* e)
{
    // The close button hides the panels, from the last tab to the first; the frame stays for them.
    e->ignore();
    QList<XDockingDialogBar*> aPanels = GetPanels();
    for (auto it = aPanels.rbegin(); it != aPanels.rend(); ++it)
    {
        (*it)->hide();
    }
    hide();
}

bool XMultiMiniFrame::eventFilter(QObject* pObj, QEvent* e)
{
    // A panel of the frame hidden by its menu or its show command: the frame may be left empty.
    if (e->type() == QEvent::HideToParent && pObj->parent() == this)
    {
        QTimer::singleShot(0, this, [this] { HideWhenEmpty(); });
    }
    return QMainWindow::eventFilter(pObj, e);
}

void XMultiMiniFrame::HideWhenEmpty()
{
    const QList<XDockingDialogBar*> aPanels = GetPanels();
    if (aPanels.isEmpty() || isHidden())
    {
        return;
    }
    for (XDockingDialogBar* p : aPanels)
    {
        if (!p->isHidden())
        {
            return;
        }
    }
    hide();
}

void XMultiMiniFrame::childEvent(QChildEvent* e)
{
    QMainWindow::childEvent(e);
    if (e->type() != QEvent::ChildRemoved)
    {
        return;
    }
    // The last panel that leaves ends the frame.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           if (findChildren<XDockingDialogBar*>(Qt::FindDirectChildrenOnly).isEmpty())
                           {
                               deleteLater();
                           }
                       });
}
