#pragma once

// While a hold lives, the Debug panel keeps its output when asked to clear it: a run that opens,
// changes and closes movies on the user's behalf (the project wizard applying a setting) leaves the
// trace and error lines the user is reading where they are. A hold remembers the state it found and
// puts it back at its end, so holds nest.
class CDebugOutputHold
{
public:
    CDebugOutputHold()
        : m_bWasKept(Kept())
    {
        Kept() = true;
    }
    ~CDebugOutputHold() { Kept() = m_bWasKept; }
    CDebugOutputHold(const CDebugOutputHold&) = delete;
    CDebugOutputHold& operator=(const CDebugOutputHold&) = delete;

    static bool IsOutputKept() { return Kept(); }

private:
    static bool& Kept()
    {
        static bool s_bKept = false;
        return s_bKept;
    }
    bool m_bWasKept;
};
