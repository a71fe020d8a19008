#include "Object.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
} // namespace

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
        {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className)
{
    auto& reg = Registry();
    auto it = reg.find(className);
    return it == reg.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view className)
{
    const CRuntimeClass* p = FromName(className);
    return p ? p->CreateObject() : nullptr;
}

std::vector<const CRuntimeClass*> CRuntimeClass::GetRegisteredClasses()
{
    std::vector<const CRuntimeClass*> out;
    for (const auto& [name, cls] : Registry())
    {
        out.push_back(cls);
    }
    return out;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* pClass)
{
    Registry()[pClass->m_lpszClassName] = pClass;
}

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), NON_SERIAL_SCHEMA, nullptr, nullptr};
static const CRuntimeClassRegistrar s_registrarCObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
