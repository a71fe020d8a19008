#include "KVFunctionNative.h"

namespace
{
CKVObjectBase* CreateNativeFunction()
{
    return new CKVFunctionNative(nullptr, nullptr);
}

struct SRegisterNativeFunctionKind
{
    SRegisterNativeFunctionKind() { RegisterKVObjectKind(okNativeFunction, CreateNativeFunction); }
} s_registerNativeFunctionKind;
} // namespace

CKVFunctionNative::CKVFunctionNative(CKVGlobal* pGlobal, KVNativeCallback pfnNative)
    : CKVFunction(pGlobal)
    , m_pfnNative(pfnNative)
{
}

CKVValue CKVFunctionNative::Call(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    return m_pfnNative ? m_pfnNative(pScope, aArgs) : CKVValue();
}
