#include "ScriptScopeAccess.h"

#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"

namespace
{
bool FindIn(const KVObjectHandle& object, const QString& strName, CKVValue& value)
{
    return object.Get() != nullptr && object->GetProperty(strName, value, false);
}

// The runtime's own lookup when its scope offers one; otherwise the same order by hand: the with
// objects (last first), the locals, the host, then the global object.
template <typename TScope>
bool Lookup(TScope* pScope, const QString& strName, CKVValue& value)
{
    if constexpr (requires { pScope->LookupVariable(strName, value); })
    {
        return pScope->LookupVariable(strName, value).Get() != nullptr;
    }
    else
    {
        if (strName == QLatin1String("this") && pScope->m_this.Get() != nullptr)
        {
            value = CKVValue(pScope->m_this);
            return true;
        }
        for (auto it = pScope->m_withStack.rbegin(); it != pScope->m_withStack.rend(); ++it)
        {
            if (FindIn(*it, strName, value))
            {
                return true;
            }
        }
        return FindIn(pScope->m_locals, strName, value) || FindIn(pScope->m_host, strName, value) ||
               (pScope->m_pGlobal != nullptr && pScope->m_pGlobal->GetProperty(strName, value, false));
    }
}

// Stores where the name already lives, else on the host.
template <typename TScope>
void Assign(TScope* pScope, const QString& strName, const CKVValue& value)
{
    if constexpr (requires { pScope->AssignVariable(strName, value); })
    {
        pScope->AssignVariable(strName, value);
    }
    else
    {
        for (auto it = pScope->m_withStack.rbegin(); it != pScope->m_withStack.rend(); ++it)
        {
            if (it->Get() != nullptr && (*it)->SetProperty(strName, value, true))
            {
                return;
            }
        }
        if (pScope->m_locals.Get() != nullptr && pScope->m_locals->SetProperty(strName, value, true))
        {
            return;
        }
        if (pScope->m_host.Get() != nullptr)
        {
            pScope->m_host->SetProperty(strName, value, false);
        }
    }
}
} // namespace

bool LookupScopeVariable(CKVScope* pScope, const QString& strName, CKVValue& value)
{
    return pScope != nullptr && Lookup(pScope, strName, value);
}

void AssignScopeVariable(CKVScope* pScope, const QString& strName, const CKVValue& value)
{
    if (pScope != nullptr)
    {
        Assign(pScope, strName, value);
    }
}

CKVValue GetGlobalProperty(const QString& strName)
{
    CKVValue value;
    CKVGlobal::GetInstance()->GetProperty(strName, value, false);
    return value;
}
