#include "ScriptScopeAccess.h"

#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVRunLimits.h"
#include "authoring/runtime/KVScope.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/Script.h"

bool LookupScopeVariable(CKVScope* pScope, const QString& strName, CKVValue& value)
{
    return pScope != nullptr && pScope->LookupVariable(strName, value).Get() != nullptr;
}

void AssignScopeVariable(CKVScope* pScope, const QString& strName, const CKVValue& value)
{
    if (pScope != nullptr)
    {
        pScope->AssignVariable(strName, value);
    }
}

CKVValue GetGlobalProperty(const QString& strName)
{
    CKVValue value;
    CKVGlobal::GetInstance()->GetProperty(strName, value, false);
    return value;
}

bool ChargeScriptRun(bool bWithinBudget, CScript& node, CScriptCompileContext& ctx)
{
    if (bWithinBudget && !IsKVRunStopped())
    {
        return true;
    }
    SetScriptErrorSource(node.GetText());
    SetScriptError(GetKVRunStopMessage());
    ctx.ok = false;
    return false;
}
