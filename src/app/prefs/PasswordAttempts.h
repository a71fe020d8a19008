#pragma once

// Wrong passwords in a row make the next answer wait: 1 s after the first, twice as long after each
// further one, at most 16 s, so that trying passwords one after the other is slow. A right password
// starts the count again. The waiting goes through a waiter the program may replace (tests count the
// waits instead of waiting).
class IPasswordWaiter
{
public:
    virtual ~IPasswordWaiter() = default;
    virtual void Wait(int nMilliseconds) = 0;
};
// Installs the waiter (null: the default one, which keeps the windows painted but takes no input
// while it waits); answers the previous one.
IPasswordWaiter* SetPasswordWaiter(IPasswordWaiter* pWaiter);

constexpr int kFirstWrongPasswordDelayMs = 1000;
constexpr int kLongestWrongPasswordDelayMs = 16000;

// Counts a wrong password and waits its delay.
void OnWrongPassword();
void OnRightPassword();
// The delay the next wrong password waits.
int GetWrongPasswordDelayMs();
