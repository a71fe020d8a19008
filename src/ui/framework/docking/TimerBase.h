#pragma once

#include <cstdint>
#include <list>

class QTimer;

// A due time as the C runtime's 64-bit time with milliseconds; both zero: not scheduled.
struct STimerDue
{
    int64_t nSeconds = 0;
    uint16_t nMillis = 0;
    bool IsSet() const { return nSeconds != 0 || nMillis != 0; }
    bool IsBefore(const STimerDue& o) const
    {
        return nSeconds < o.nSeconds || (nSeconds == o.nSeconds && nMillis < o.nMillis);
    }
    // Carries whole seconds out of the milliseconds.
    void AddMillis(int nMs);
};

// Mix-in that gives any object one software timer without a timer of its own: every instance is served
// by one shared 50 ms tick, so the effective resolution is 50 ms.
class XTimerBase
{
public:
    XTimerBase() = default;
    virtual ~XTimerBase();
    XTimerBase(const XTimerBase&) = delete;
    XTimerBase& operator=(const XTimerBase&) = delete;

    virtual void SetTimer(int nMs);
    virtual void KillTimer();
    // True keeps the timer running, false stops it.
    virtual bool OnTimer() = 0;
    virtual bool IsTimerSet() const { return m_due.IsSet(); }

    const STimerDue& GetDue() const { return m_due; }
    int GetInterval() const { return m_nInterval; }

private:
    friend class XTimerImpl;
    STimerDue m_due;
    int32_t m_nInterval = 0;
};

// The one owner of the scheduled list and of the shared tick.
class XTimerImpl
{
public:
    static XTimerImpl& Get();
    ~XTimerImpl();

    // The time source; tests replace it to step time by hand. Null restores the wall clock.
    using NowFn = STimerDue (*)();
    static void SetClock(NowFn pfn);
    static STimerDue Now();

    // One tick of the shared timer: fires every instance whose due time has passed.
    void Tick();
    bool IsTickRunning() const;
    int GetScheduledCount() const { return int(m_aList.size()); }

private:
    friend class XTimerBase;
    void Schedule(XTimerBase* p);
    void Remove(XTimerBase* p);

    // Takes the instance out of the list, if it is there.
    void Unlink(XTimerBase* p);

    std::list<XTimerBase*> m_aList; // in order of scheduling
    QTimer* m_pTick = nullptr;      // owned; made on first use, running while anything is scheduled
    unsigned m_nUnlinked = 0;       // entries taken out so far: a walk checks its place after a change
};
