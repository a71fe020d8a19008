#include "ui/framework/docking/TimerBase.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QTimer>

namespace
{
constexpr int kTickMs = 50;

XTimerImpl::NowFn s_pfnNow = nullptr;
} // namespace

void STimerDue::AddMillis(int nMs)
{
    int64_t n = int64_t(nMillis) + nMs;
    nSeconds += n / 1000;
    n %= 1000;
    if (n < 0)
    {
        n += 1000;
        --nSeconds;
    }
    nMillis = uint16_t(n);
}

// ---- XTimerBase ----

XTimerBase::~XTimerBase()
{
    XTimerImpl::Get().Remove(this);
}

void XTimerBase::SetTimer(int nMs)
{
    KillTimer();
    XTimerImpl::Get().Schedule(this);
    m_nInterval = nMs;
    m_due = XTimerImpl::Now();
    m_due.AddMillis(nMs);
}

void XTimerBase::KillTimer()
{
    XTimerImpl::Get().Remove(this);
    m_due = STimerDue();
    m_nInterval = 0;
}

// ---- XTimerImpl ----

XTimerImpl& XTimerImpl::Get()
{
    static XTimerImpl s_impl;
    return s_impl;
}

XTimerImpl::~XTimerImpl()
{
    delete m_pTick;
    m_aList.clear();
}

bool XTimerImpl::IsTickRunning() const
{
    return m_pTick && m_pTick->isActive();
}

void XTimerImpl::SetClock(NowFn pfn)
{
    s_pfnNow = pfn;
}

STimerDue XTimerImpl::Now()
{
    if (s_pfnNow)
    {
        return s_pfnNow();
    }
    qint64 nMs = QDateTime::currentMSecsSinceEpoch();
    return STimerDue{nMs / 1000, uint16_t(nMs % 1000)};
}

void XTimerImpl::Unlink(XTimerBase* p)
{
    if (m_aList.remove(p) != 0)
    {
        ++m_nUnlinked;
    }
}

void XTimerImpl::Schedule(XTimerBase* p)
{
    Unlink(p);
    if (!m_pTick)
    {
        m_pTick = new QTimer();
        m_pTick->setInterval(kTickMs);
        QObject::connect(m_pTick, &QTimer::timeout, [this] { Tick(); });
    }
    if (!m_pTick->isActive())
    {
        m_pTick->start();
    }
    m_aList.push_back(p);
}

void XTimerImpl::Remove(XTimerBase* p)
{
    Unlink(p);
    if (m_aList.empty() && m_pTick)
    {
        // Stopped, not deleted: the tick itself may be what is running now.
        m_pTick->stop();
    }
}

void XTimerImpl::Tick()
{
    const STimerDue now = Now();
    std::vector<XTimerBase*> aStopped;
    const auto isListed = [this](XTimerBase* p)
    { return std::find(m_aList.begin(), m_aList.end(), p) != m_aList.end(); };
    size_t nSize = m_aList.size();
    auto it = m_aList.begin();
    while (it != m_aList.end())
    {
        XTimerBase* p = *it;
        ++it; // advanced first: the instance may remove itself
        XTimerBase* pNext = it != m_aList.end() ? *it : nullptr;
        const unsigned nUnlinked = m_nUnlinked;
        if (p->m_due.IsSet() && p->m_due.IsBefore(now))
        {
            const bool bKeep = p->OnTimer();
            // A callback that destroyed its own instance left nothing to update.
            if (m_nUnlinked == nUnlinked || isListed(p))
            {
                if (bKeep)
                {
                    // The next due time counts from the previous one, not from now.
                    p->m_due.AddMillis(p->m_nInterval);
                }
                else
                {
                    p->m_due = STimerDue();
                    aStopped.push_back(p);
                }
            }
        }
        if (m_aList.size() != nSize)
        {
            // A callback added or removed timers: walk again from the start.
            nSize = m_aList.size();
            it = m_aList.begin();
        }
        else if (m_nUnlinked != nUnlinked)
        {
            // As many came as went: the walk goes on at the one it was going to, if that is still listed.
            it = std::find(m_aList.begin(), m_aList.end(), pNext);
            if (pNext && it == m_aList.end())
            {
                it = m_aList.begin();
            }
        }
    }
    // Stopped instances leave the list, unless a later callback of this tick scheduled them again.
    for (XTimerBase* p : aStopped)
    {
        auto found = std::find(m_aList.begin(), m_aList.end(), p);
        if (found != m_aList.end() && !p->m_due.IsSet())
        {
            m_aList.erase(found);
        }
    }
}
