#pragma once

#include <vector>

#include "KVObject.h"

using KVNativeCallback = CKVValue (*)(CKVScope* pScope, std::vector<CKVValue>& aArgs);

// A script function made from a native function of the program: calling it runs the callback with
// the calling scope (whose this-object names the object the method was called on) and the
// arguments. The function classes of the runtime's library build on the same contract.
class CKVFunctionNative : public CKVFunction
{
public:
    CKVFunctionNative(CKVGlobal* pGlobal, KVNativeCallback pfnNative);

    QString GetClassName() const override { return QStringLiteral("CKVFunctionNative"); }
    int GetKind() const override { return okNativeFunction; }
    CKVValue Call(CKVScope* pScope, std::vector<CKVValue>& aArgs) override;

private:
    KVNativeCallback m_pfnNative;
};
