// Wrong passwords in a row wait longer each time.
#include "app/prefs/PasswordAttempts.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
class CCountingWaiter : public IPasswordWaiter
{
public:
    CCountingWaiter()
        : m_pPrevious(SetPasswordWaiter(this))
    {
        OnRightPassword();
    }
    ~CCountingWaiter() override
    {
        OnRightPassword();
        SetPasswordWaiter(m_pPrevious);
    }
    void Wait(int nMilliseconds) override { m_aWaits.push_back(nMilliseconds); }
    std::vector<int> m_aWaits;

private:
    IPasswordWaiter* m_pPrevious;
};
} // namespace

TEST(PasswordAttempts, EachWrongPasswordInARowWaitsTwiceAsLongUpToSixteenSeconds)
{
    CCountingWaiter waiter;
    EXPECT_EQ(1000, GetWrongPasswordDelayMs());
    for (int i = 0; i < 7; ++i)
    {
        OnWrongPassword();
    }
    EXPECT_EQ((std::vector<int>{1000, 2000, 4000, 8000, 16000, 16000, 16000}), waiter.m_aWaits);
    OnRightPassword();
    waiter.m_aWaits.clear();
    OnWrongPassword();
    EXPECT_EQ(std::vector<int>{1000}, waiter.m_aWaits);
}
