#include "KVNativeMethodTable.h"

#include <algorithm>

#include "KVGlobal.h"

bool CKVNativeMethodTable::Find(const QString& strName, CKVValue& value)
{
    auto it = m_made.find(strName);
    if (it == m_made.end())
    {
        const SKVNativeMethod* pEnd = m_pMethods + m_nCount;
        const SKVNativeMethod* pFound = std::find_if(
            m_pMethods, pEnd, [&](const SKVNativeMethod& m) { return strName == QStringView(m.pszName); });
        if (pFound == pEnd)
        {
            return false;
        }
        it = m_made
                 .emplace(strName, MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(), pFound->pfn)))
                 .first;
    }
    value = CKVValue(it->second);
    return true;
}
