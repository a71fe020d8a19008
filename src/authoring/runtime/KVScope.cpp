#include "KVScope.h"

#include "KVGlobal.h"
#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IScriptEvaluator> s_evaluator;
}

IScriptEvaluator* SetScriptEvaluator(IScriptEvaluator* pEvaluator)
{
    return s_evaluator.Install(pEvaluator);
}

CKVScope::~CKVScope()
{
    // The release order the runtime has always used: host, this, locals, function, global, with.
    m_host.Reset();
    m_this.Reset();
    m_locals.Reset();
    m_function.Reset();
    m_global.Reset();
    m_withStack.clear();
}

void CKVScope::Init(const KVObjectHandle& thisObject, CKVGlobal* pGlobal)
{
    if (!pGlobal)
    {
        m_global = CKVGlobal::GetInstanceHandle();
    }
    m_pGlobal = pGlobal;
    m_function.Reset();
    m_host = thisObject;
    m_this = thisObject;
    m_locals = MakeKVObject(new CKVObjectBase(pGlobal));
}

void CKVScope::InitForObject(const KVObjectHandle& object)
{
    m_pGlobal = nullptr;
    m_locals.Reset();
    m_function.Reset();
    m_host = object;
    m_this = object;
}

CKVValue CKVScope::EvaluateExpression(const QString& strText, bool& bSuccess)
{
    bSuccess = false;
    return s_evaluator.Get() ? s_evaluator->EvaluateExpressionText(strText, *this, bSuccess) : CKVValue();
}

CKVValue CKVScope::ExecuteScript(const QString& strText, bool& bSuccess)
{
    bSuccess = false;
    return s_evaluator.Get() ? s_evaluator->ExecuteStatementsText(strText, *this, bSuccess) : CKVValue();
}
