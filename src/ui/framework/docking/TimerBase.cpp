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

void XTimerImpl::Schedule(XTimerBase* p)
{
    m_aList.remove(p);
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
    m_aList.remove(p);
    if (m_aList.empty() && m_pTick)
    {
        // Stopped, not deleted: the tick itself may be what is running now.
        m_pTick->stop();
    }
}

void XTimerImpl::Tick()
{
    const STimerDue now = Now();
    std::vector<XTimerBase*> aRemove;
    size_t nSize = m_aList.size();
    auto it = m_aList.begin();
    while (it != m_aList.end())
    {
        XTimerBase* p = *it;
        ++it; // advanced first: the instance may remove itself
        if (p->m_due.IsSet() && p->m_due.IsBefore(now))
        {
            if (p->OnTimer())
            {
                // The next due time counts from the previous one, not from now.
                p->m_due.AddMillis(p->m_nInterval);
            }
            else
            {
                p->m_due = STimerDue();
                aRemove.push_back(p);
            }
        }
        if (m_aList.size() != nSize)
        {
            // A callback added or removed timers: walk again from the start.
            nSize = m_aList.size();
            it = m_aList.begin();
        }
    }
    for (XTimerBase* p : aRemove)
    {
        auto found = std::find(m_aList.begin(), m_aList.end(), p);
        if (found != m_aList.end())
        {
            m_aList.erase(found);
        }
    }
}
