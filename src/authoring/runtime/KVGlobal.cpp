#include "KVGlobal.h"

namespace
{
CKVObjectBase* CreateGlobal()
{
    return new CKVGlobal;
}

struct SRegisterGlobalKind
{
    SRegisterGlobalKind() { RegisterKVObjectKind(okGlobal, CreateGlobal); }
} s_registerGlobalKind;
} // namespace

CKVGlobal::CKVGlobal()
    : CKVObjectBase(nullptr)
{
}

CKVGlobal::~CKVGlobal() = default;

KVObjectHandle CKVGlobal::GetInstanceHandle()
{
    // Held by this handle until the process ends.
    static KVObjectHandle s_instance = MakeKVObject(new CKVGlobal);
    return s_instance;
}

CKVGlobal* CKVGlobal::GetInstance()
{
    return static_cast<CKVGlobal*>(GetInstanceHandle().Get());
}

void CKVGlobal::NormalizeGlobalName(QString& strName) const
{
    if (!m_bCaseSensitive)
    {
        strName = strName.toLower();
    }
}
