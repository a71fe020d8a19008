#include "ui/framework/docking/RedrawLock.h"

#include <algorithm>

#include <QApplication>
#include <QPalette>

namespace
{
RedrawLock* s_pTop = nullptr;
void (*s_pfnRefreshViews)() = nullptr;
} // namespace

void RedrawLock::SetViewRefresher(void (*pfn)())
{
    s_pfnRefreshViews = pfn;
}

RedrawLock* RedrawLock::Top()
{
    return s_pTop;
}

void RedrawLock::RefreshViews()
{
    if (s_pfnRefreshViews)
    {
        s_pfnRefreshViews();
    }
}

RedrawLock::RedrawLock(QWidget* pWindow, unsigned nFlags)
    : m_pWindow(pWindow)
{
    m_bUpdateNow = (nFlags & RL_UPDATE_NOW) != 0;
    m_bChildren = (nFlags & RL_CHILDREN) != 0;
    m_bNonClient = (nFlags & RL_NON_CLIENT) != 0;
    m_bShrinkRegion = (nFlags & RL_SHRINK_REGION) != 0;
    m_bCover = (nFlags & RL_COVER) != 0;
    m_nInvalidate = (nFlags & RL_NO_INVALIDATE) ? 0 : (nFlags & RL_NO_ERASE) ? 1 : 2;
    m_bKeepRedraw = (nFlags & RL_KEEP_REDRAW) != 0;
    m_bRefreshViews = (nFlags & RL_REFRESH_VIEWS) != 0;
    Push();
    if ((nFlags & RL_END_AT_ONCE) && m_bRefreshViews)
    {
        RefreshViews();
    }
    Begin();
    if (nFlags & RL_END_AT_ONCE)
    {
        End();
    }
}

RedrawLock::RedrawLock(QWidget* pWindow, int nInvalidateMode, bool bUpdateNow, bool bChildren,
                       bool bNonClient, bool bCover)
    : m_pWindow(pWindow)
    , m_nInvalidate(nInvalidateMode)
    , m_bUpdateNow(bUpdateNow)
    , m_bChildren(bChildren)
    , m_bNonClient(bNonClient)
    , m_bCover(bCover)
{
    Push();
    Begin();
}

RedrawLock::~RedrawLock()
{
    if (m_bActive)
    {
        End();
    }
    delete m_pCover.data();
    // Locks may end in any order: unlink wherever this one sits.
    for (RedrawLock** pp = &s_pTop; *pp; pp = &(*pp)->m_pNext)
    {
        if (*pp == this)
        {
            *pp = m_pNext;
            break;
        }
    }
}

void RedrawLock::Push()
{
    m_pNext = s_pTop;
    s_pTop = this;
}

void RedrawLock::Begin()
{
    m_bActive = !m_pWindow.isNull();
    if (m_bActive && m_pNext)
    {
        // Only the outermost lock suspends; a lock on the same window hands its requests to it.
        m_bActive = false;
        if (m_pNext->m_pWindow == m_pWindow && !m_pNext->m_bCover)
        {
            m_pNext->m_nInvalidate = std::max(m_pNext->m_nInvalidate, m_nInvalidate);
            m_pNext->m_bUpdateNow |= m_bUpdateNow;
            m_pNext->m_bChildren |= m_bChildren;
            m_pNext->m_bNonClient |= m_bNonClient;
        }
    }
    if (!m_bActive)
    {
        m_nInvalidate = 0;
        return;
    }
    if (m_bCover)
    {
        // A plain window over the area hides the intermediate layouts.
        auto* pCover = new QWidget(m_pWindow);
        pCover->setObjectName(QStringLiteral("Cover"));
        pCover->setAutoFillBackground(true);
        pCover->setBackgroundRole(QPalette::Button);
        pCover->setGeometry(m_pWindow->rect());
        pCover->show();
        pCover->raise();
        m_pCover = pCover;
    }
    if (m_bShrinkRegion)
    {
        m_pWindow->setMask(QRegion(0, 0, 1, 1));
    }
    if (!m_bKeepRedraw)
    {
        m_pWindow->setUpdatesEnabled(false);
    }
}

void RedrawLock::End()
{
    if (m_bActive && m_pWindow)
    {
        m_bActive = false;
        QWidget* w = m_pWindow;
        if (!m_bKeepRedraw)
        {
            w->setUpdatesEnabled(true);
        }
        if (m_bShrinkRegion)
        {
            w->clearMask();
        }
        if (m_nInvalidate != 0)
        {
            w->update();
        }
        if (m_bUpdateNow)
        {
            w->repaint();
        }
        if (m_bChildren)
        {
            for (QWidget* c : w->findChildren<QWidget*>())
            {
                if (m_nInvalidate != 0)
                {
                    c->update();
                }
                if (m_bUpdateNow)
                {
                    c->repaint();
                }
            }
        }
    }
    m_bActive = false;
    if (m_pCover)
    {
        m_pCover->hide();
        m_pCover->deleteLater();
        m_pCover = nullptr;
    }
    if (m_bRefreshViews)
    {
        RefreshViews();
    }
}

// ---- FocusKeeper ----

FocusKeeper::FocusKeeper(QWidget* pMainWindow)
    : m_pMain(pMainWindow)
    , m_pFocus(QApplication::focusWidget())
{
}

void FocusKeeper::Release()
{
    if (m_bReleased)
    {
        return;
    }
    m_bReleased = true;
    QWidget* pNow = QApplication::focusWidget();
    if (!pNow || !m_pMain || (pNow != m_pMain && !m_pMain->isAncestorOf(pNow)))
    {
        return;
    }
    if (m_pFocus)
    {
        m_pFocus->setFocus();
    }
    else
    {
        m_pMain->setFocus();
    }
}
