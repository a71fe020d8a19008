#pragma once

// Sets a flag for the length of a scope and gives it the opposite value when the scope ends, also when
// an exception leaves the scope: the flags set around one call (a reload in progress, a page applying
// only its header, a tree setting its own selection), which an exception must not leave set.
class CScopedFlag
{
public:
    explicit CScopedFlag(bool& bFlag, bool bValue = true)
        : m_bFlag(bFlag)
        , m_bAfter(!bValue)
    {
        m_bFlag = bValue;
    }
    ~CScopedFlag() { m_bFlag = m_bAfter; }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;

private:
    bool& m_bFlag;
    bool m_bAfter;
};
