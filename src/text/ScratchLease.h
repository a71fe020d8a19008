#pragma once

#include <memory>
#include <vector>

// Working arrays that a text operation borrows from its thread's pool and gives back, so that they keep
// their room from one text to the next (an export lays out and writes thousands of texts). An
// operation started inside another of its kind gets a set of its own.
template <class T>
class CScratchLease
{
public:
    CScratchLease()
    {
        auto& pool = Pool();
        if (pool.empty())
        {
            m_p = std::make_unique<T>();
        }
        else
        {
            m_p = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~CScratchLease() { Pool().push_back(std::move(m_p)); }
    CScratchLease(const CScratchLease&) = delete;
    CScratchLease& operator=(const CScratchLease&) = delete;
    T& operator*() const { return *m_p; }

private:
    static std::vector<std::unique_ptr<T>>& Pool()
    {
        thread_local std::vector<std::unique_ptr<T>> s_pool;
        return s_pool;
    }
    std::unique_ptr<T> m_p;
};
