#include "ui/framework/docking/TimerBase.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
STimerDue s_now{1000, 0};
STimerDue FakeNow()
{
    return s_now;
}

// Records its firings; what OnTimer does next is up to the test.
class CTestTimer : public XTimerBase
{
public:
    bool OnTimer() override
    {
        ++m_nFired;
        return m_fn ? m_fn() : true;
    }
    int m_nFired = 0;
    std::function<bool()> m_fn;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = STimerDue{1000, 0};
        XTimerImpl::SetClock(&FakeNow);
    }
    void TearDown() override { XTimerImpl::SetClock(nullptr); }
    void Advance(int nMs) { s_now.AddMillis(nMs); }
    void Tick() { XTimerImpl::Get().Tick(); }
};
} // namespace

TEST(STimerDue, CarriesMillisecondsIntoSeconds)
{
    STimerDue due{7, 950};
    due.AddMillis(100);
    EXPECT_EQ(due.nSeconds, 8);
    EXPECT_EQ(due.nMillis, 50);
    EXPECT_TRUE(STimerDue({7, 999}).IsBefore(STimerDue{8, 0}));
    EXPECT_FALSE(STimerDue({8, 0}).IsBefore(STimerDue{8, 0}));
}

TEST_F(TimerTest, FiresOnlyAfterTheDueTimeAndCountsFromThePreviousDue)
{
    CTestTimer t;
    t.SetTimer(100);
    EXPECT_TRUE(t.IsTimerSet());
    EXPECT_TRUE(XTimerImpl::Get().IsTickRunning());
    Advance(100);
    Tick(); // due == now is not yet past
    EXPECT_EQ(t.m_nFired, 0);
    Advance(20);
    Tick();
    EXPECT_EQ(t.m_nFired, 1);
    EXPECT_EQ(t.GetDue().nMillis, 200); // 1000.100 + 100, not now + 100
    Advance(50);
    Tick();
    EXPECT_EQ(t.m_nFired, 1);
    Advance(40);
    Tick();
    EXPECT_EQ(t.m_nFired, 2);
}

TEST_F(TimerTest, FalseStopsTheTimerAndRescheduleReplacesTheEntry)
{
    CTestTimer t;
    t.m_fn = [] { return false; };
    t.SetTimer(10);
    t.SetTimer(30); // rescheduled: one entry, new due time
    EXPECT_EQ(XTimerImpl::Get().GetScheduledCount(), 1);
    Advance(31);
    Tick();
    Advance(100);
    Tick();
    EXPECT_EQ(t.m_nFired, 1);
    EXPECT_FALSE(t.IsTimerSet());
    EXPECT_EQ(XTimerImpl::Get().GetScheduledCount(), 0);
    // Killing the last instance stops the shared tick; scheduling starts it again.
    CTestTimer u;
    u.SetTimer(10);
    EXPECT_TRUE(XTimerImpl::Get().IsTickRunning());
    u.KillTimer();
    EXPECT_FALSE(XTimerImpl::Get().IsTickRunning());
    EXPECT_FALSE(u.IsTimerSet());
}

TEST_F(TimerTest, CallbackThatDestroysAnotherRestartsTheWalk)
{
    auto* pVictim = new CTestTimer;
    CTestTimer killer, late;
    killer.m_fn = [&pVictim]
    {
        delete pVictim;
        pVictim = nullptr;
        return true;
    };
    killer.SetTimer(10);
    pVictim->SetTimer(10);
    late.SetTimer(10);
    Advance(20);
    Tick();
    EXPECT_EQ(pVictim, nullptr);
    EXPECT_EQ(killer.m_nFired, 1); // its advanced due time is not past: no second firing
    EXPECT_EQ(late.m_nFired, 1);
    EXPECT_EQ(XTimerImpl::Get().GetScheduledCount(), 2);
}

TEST_F(TimerTest, CallbackMayRescheduleItselfWithANewInterval)
{
    CTestTimer t;
    t.m_fn = [&t]
    {
        t.SetTimer(500);
        return true;
    };
    t.SetTimer(10);
    Advance(20);
    Tick();
    EXPECT_EQ(t.m_nFired, 1);
    EXPECT_EQ(t.GetInterval(), 500);
    EXPECT_TRUE(t.IsTimerSet());
    // The returned true still adds the interval to the due time that SetTimer has just set.
    Advance(600);
    Tick();
    EXPECT_EQ(t.m_nFired, 1);
    Advance(500);
    Tick();
    EXPECT_EQ(t.m_nFired, 2);
}

// Callbacks that destroy entries: one that destroys the entry the walk goes to next and schedules a new one
// in its place (the list keeps its length), and one that destroys its own instance.
TEST_F(TimerTest, CallbacksThatDestroyEntriesKeepTheWalkOnLiveOnes)
{
    auto* pNext = new CTestTimer;
    auto pNew = std::make_unique<CTestTimer>();
    CTestTimer swapper;
    swapper.m_fn = [&]
    {
        delete pNext;
        pNext = nullptr;
        pNew->SetTimer(10);
        return false;
    };
    swapper.SetTimer(10);
    pNext->SetTimer(10);
    Advance(20);
    Tick();
    EXPECT_EQ(swapper.m_nFired, 1);
    EXPECT_EQ(pNew->m_nFired, 0);
    Advance(20);
    Tick();
    EXPECT_EQ(pNew->m_nFired, 1);
    EXPECT_EQ(swapper.m_nFired, 1);
    pNew.reset();

    auto* pSelf = new CTestTimer;
    pSelf->m_fn = [&pSelf]
    {
        delete std::exchange(pSelf, nullptr);
        return false;
    };
    pSelf->SetTimer(10);
    Advance(20);
    Tick();
    EXPECT_EQ(pSelf, nullptr);
    EXPECT_EQ(XTimerImpl::Get().GetScheduledCount(), 0);
}

// A timer that stops in a tick and is scheduled again by a later callback of the same tick keeps running.
TEST_F(TimerTest, ATimerStoppedAndScheduledAgainInOneTickKeepsRunning)
{
    CTestTimer stopper, rearmer;
    stopper.m_fn = [] { return false; };
    rearmer.m_fn = [&]
    {
        stopper.SetTimer(10);
        return false;
    };
    stopper.SetTimer(10);
    rearmer.SetTimer(10);
    Advance(20);
    Tick();
    EXPECT_TRUE(stopper.IsTimerSet());
    EXPECT_EQ(XTimerImpl::Get().GetScheduledCount(), 1);
    Advance(20);
    Tick();
    EXPECT_EQ(stopper.m_nFired, 2);
}
