#include "KVObject.h"

#include "KVGlobal.h"
#include "KVScope.h"

namespace
{
CKVObjectBase* CreateObject()
{
    return new CKVObject(nullptr);
}

CKVObjectBase* CreateFunction()
{
    return new CKVFunction(nullptr);
}

struct SRegisterObjectKinds
{
    SRegisterObjectKinds()
    {
        RegisterKVObjectKind(okObject, CreateObject);
        RegisterKVObjectKind(okFunction, CreateFunction);
    }
} s_registerObjectKinds;
} // namespace

// ---- Objects ----

CKVObject::CKVObject(CKVGlobal* pGlobal)
    : CKVObjectBase(pGlobal)
{
}

void CKVObject::Initialize()
{
    if (GetGlobal())
    {
        InitInstance(GetGlobal()->GetObjectClass());
    }
    SealProperties();
}

CKVObjectBase* CKVObject::CreateInstance(CKVGlobal* pGlobal)
{
    return new CKVObject(pGlobal);
}

bool CKVObject::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
{
    if (CKVObjectBase::GetProperty(strName, value, bOwnOnly))
    {
        return true;
    }
    if (bOwnOnly)
    {
        return false;
    }
    const KVObjectHandle proto = GetProto();
    return proto.Get() != nullptr && proto->GetProperty(strName, value, false);
}

bool CKVObject::CallObjectMethod(const QString& strName, std::vector<CKVValue>& aArgs, CKVValue& result)
{
    if (strName == QLatin1String("toString"))
    {
        result = CKVValue(ToString());
    }
    else if (strName == QLatin1String("valueOf"))
    {
        KVObjectHandle self;
        self.Attach(this);
        result = CKVValue(self);
    }
    else if (strName == QLatin1String("hasOwnProperty"))
    {
        CKVValue value;
        result = aArgs.empty() ? CKVValue() : CKVValue(GetProperty(aArgs[0].ToString(), value, true));
    }
    else if (strName == QLatin1String("propertyIsEnumerable"))
    {
        if (aArgs.empty())
        {
            result = CKVValue();
        }
        else
        {
            const KVSPropertyValue* pRec = FindPropertyRecord(aArgs[0].ToString());
            result = CKVValue(pRec != nullptr && !(pRec->m_flags & pfHidden));
        }
    }
    else
    {
        return false;
    }
    return true;
}

CKVValue CKVObject::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    CKVValue result;
    if (CallObjectMethod(strName, aArgs, result))
    {
        return result;
    }
    return CKVObjectBase::CallMethod(pScope, strName, aArgs);
}

KVObjectHandle CKVObject::Construct()
{
    KVObjectHandle instance;
    instance.Attach(CreateInstance(GetGlobal()));
    if (auto* pInstance = dynamic_cast<CKVObject*>(instance.Get()))
    {
        KVObjectHandle self;
        self.Attach(this);
        pInstance->InitInstance(self);
    }
    return instance;
}

void CKVObject::InitInstance(const KVObjectHandle& constructor)
{
    if (constructor.Get() == nullptr)
    {
        return;
    }
    const KVObjectHandle prototype = constructor->GetPrototype();
    if (prototype.Get() != nullptr)
    {
        SetProto(prototype);
    }
    SetConstructor(constructor);
    if (!IsFunction())
    {
        SetInternalConstructor(constructor);
    }
    SetAllPropertyFlags(pfHidden | pfPermanent | pfReadOnly, 0);
    SealProperties();
}

bool CKVObject::IsInstanceOf(const KVObjectHandle& constructor)
{
    const KVObjectHandle prototype = constructor.Get() ? constructor->GetPrototype() : KVObjectHandle();
    if (prototype.Get() == nullptr)
    {
        return false;
    }
    // A chain is at most as long as the objects alive; the bound keeps a damaged file's cycle finite.
    int nSteps = 0;
    for (KVObjectHandle p = GetProto(); p.Get() != nullptr && nSteps < 10000; p = p->GetProto(), ++nSteps)
    {
        if (p.Get() == prototype.Get())
        {
            return true;
        }
    }
    return false;
}

// ---- Functions ----

CKVFunction::CKVFunction(CKVGlobal* pGlobal)
    : CKVObject(pGlobal)
{
}

void CKVFunction::Initialize()
{
    if (GetGlobal())
    {
        InitInstance(GetGlobal()->GetFunctionClass());
    }
    HideProperties();
    SealProperties();
}

void CKVFunction::HideProperties()
{
    SetAllPropertyFlags(pfHidden, 0);
}

CKVValue CKVFunction::CallMethod(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs)
{
    // Calls with another this-object are not part of the authoring runtime.
    if (strName == QLatin1String("apply") || strName == QLatin1String("call"))
    {
        return CKVValue();
    }
    return CKVObject::CallMethod(pScope, strName, aArgs);
}

CKVValue CKVFunction::Call(CKVScope*, std::vector<CKVValue>&)
{
    return CKVValue();
}
