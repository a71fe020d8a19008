#pragma once

#include <unordered_map>

#include "KVFunctionNative.h"

struct SKVNativeMethod
{
    const char16_t* pszName;
    KVNativeCallback pfn;
};

// The methods an object answers by name from a fixed table: one function object per name for the
// life of the process, made on the first read of the name, so that reading a name twice gives the
// same function.
class CKVNativeMethodTable
{
public:
    template <size_t N>
    explicit CKVNativeMethodTable(const SKVNativeMethod (&aMethods)[N])
        : m_pMethods(aMethods)
        , m_nCount(N)
    {
    }
    // The function object of the name; false for a name the table does not hold.
    bool Find(const QString& strName, CKVValue& value);

private:
    const SKVNativeMethod* m_pMethods;
    size_t m_nCount;
    std::unordered_map<QString, KVObjectHandle> m_made;
};
