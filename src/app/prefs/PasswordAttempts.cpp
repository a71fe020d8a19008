#include "app/prefs/PasswordAttempts.h"

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

#include "foundation/ServiceSlot.h"

namespace
{
// Waits on a local event loop: the windows repaint, but no key or click reaches them, so the user
// cannot answer again before the delay is over.
class CEventLoopWaiter : public IPasswordWaiter
{
public:
    void Wait(int nMilliseconds) override
    {
        QEventLoop loop;
        QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

CEventLoopWaiter g_defaultWaiter;
CServiceSlot<IPasswordWaiter> g_waiter(&g_defaultWaiter);
int g_nWrongInARow = 0;
} // namespace

IPasswordWaiter* SetPasswordWaiter(IPasswordWaiter* pWaiter)
{
    return g_waiter.Install(pWaiter);
}

int GetWrongPasswordDelayMs()
{
    // 1 s, 2 s, 4 s, 8 s, then 16 s for every further one.
    constexpr int kDoublings = 4;
    return std::min(kFirstWrongPasswordDelayMs << std::min(g_nWrongInARow, kDoublings),
                    kLongestWrongPasswordDelayMs);
}

void OnWrongPassword()
{
    const int nDelay = GetWrongPasswordDelayMs();
    ++g_nWrongInARow;
    g_waiter->Wait(nDelay);
}

void OnRightPassword()
{
    g_nWrongInARow = 0;
}
