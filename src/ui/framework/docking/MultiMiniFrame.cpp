#include "ui/framework/docking/MultiMiniFrame.h"

#include <algorithm>

#include <QChildEvent>
#include <QCloseEvent>
#include <QDataStream>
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
    // The frame's caption names the panel whose tab is in front.
    connect(this, &QMainWindow::tabifiedDockWidgetActivated, this, [this] { UpdateTitle(); });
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
    bool bNamed = true;
    for (XDockingDialogBar* p : findChildren<XDockingDialogBar*>(Qt::FindDirectChildrenOnly))
    {
        if (p->isFloating() || aPanels.contains(p))
        {
            continue;
        }
        // A group lists its members in tab order.
        for (XDockingDialogBar* q : p->GetGroup())
        {
            if (!aPanels.contains(q))
            {
                aPanels.append(q);
                bNamed = bNamed && !q->objectName().isEmpty();
            }
        }
    }
    if (!bNamed)
    {
        return aPanels;
    }
    // The tab strip lists only the panels shown; the frame's arrangement keeps every panel at its place,
    // the hidden ones too (all of them in a closed frame), by the names the layout knows them by.
    const QByteArray state = saveState();
    auto place = [&state](const XDockingDialogBar* p)
    {
        QByteArray name;
        QDataStream stream(&name, QIODevice::WriteOnly);
        stream << p->objectName();
        const qsizetype nAt = state.indexOf(name);
        return nAt < 0 ? state.size() : nAt;
    };
    std::stable_sort(aPanels.begin(), aPanels.end(),
                     [&place](const XDockingDialogBar* a, const XDockingDialogBar* b)
                     { return place(a) < place(b); });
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
    // A panel of the frame hidden by its menu or its show command: the frame may be left empty. A panel
    // shown or hidden may change the one in front, which the caption names.
    if ((e->type() == QEvent::HideToParent || e->type() == QEvent::ShowToParent) && pObj->parent() == this)
    {
        const bool bHidden = e->type() == QEvent::HideToParent;
        QTimer::singleShot(0, this,
                           [this, bHidden]
                           {
                               if (bHidden)
                               {
                                   HideWhenEmpty();
                               }
                               UpdateTitle();
                           });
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
