#pragma once

// Where model code finds one of the small interfaces it reaches the program through (message service,
// document frame, clipboard, progress, ...). The program installs its implementation at start-up and
// tests install fakes; until then, and whenever null is installed, the fallback answers: a silent
// implementation, or null for a service that callers test for.
//
// Install answers what was installed before, null when that was the fallback, so that installing the
// answer again restores the previous state exactly:
//     IFoo* pOld = SetFoo(&fake); ... SetFoo(pOld);
template <typename T>
class CServiceSlot
{
public:
    // Constant-initialised, so a service used during static initialisation finds its fallback.
    constexpr explicit CServiceSlot(T* pFallback = nullptr)
        : m_pFallback(pFallback)
        , m_pCurrent(pFallback)
    {
    }
    CServiceSlot(const CServiceSlot&) = delete;
    CServiceSlot& operator=(const CServiceSlot&) = delete;

    T* Install(T* p)
    {
        T* pOld = m_pCurrent == m_pFallback ? nullptr : m_pCurrent;
        m_pCurrent = p ? p : m_pFallback;
        return pOld;
    }

    // The installed service, or the fallback (null when the slot has none).
    T* Get() const { return m_pCurrent; }
    T& operator*() const { return *m_pCurrent; }
    T* operator->() const { return m_pCurrent; }

private:
    T* m_pFallback;
    T* m_pCurrent;
};
