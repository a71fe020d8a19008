#include "KVScope.h"

#include "KVGlobal.h"
#include "KVGlobalFunctions.h"
#include "KVObject.h"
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

// ---- Names ----

namespace
{
bool FindIn(const KVObjectHandle& object, const QString& strName, CKVValue& value)
{
    return object.Get() != nullptr && object->GetProperty(strName, value, false);
}

// The locals that the running function captured where it was defined (one level only).
KVObjectHandle CapturedLocals(const KVObjectHandle& function)
{
    auto* pFunction = dynamic_cast<CKVFunction*>(function.Get());
    return pFunction ? pFunction->m_capturedLocals : KVObjectHandle();
}
} // namespace

bool CKVScope::HeadObjectScope(const QString& strHead, CKVGlobal* pGlobal, CKVScope& inner)
{
    CKVValue head;
    const KVObjectHandle owner = LookupVariable(strHead, head);
    if (owner.Get() == nullptr || !head.IsObject() || head.GetObjectPointer() == nullptr)
    {
        return false;
    }
    inner.Init(head.GetObject(), pGlobal);
    return true;
}

KVObjectHandle CKVScope::LookupVariable(const QString& strNameIn, CKVValue& value)
{
    const qsizetype nDot = strNameIn.indexOf(u'.');
    if (nDot >= 0)
    {
        // The rest of the name is looked up on the head's object alone (no global object searched).
        CKVScope inner;
        return HeadObjectScope(strNameIn.left(nDot), nullptr, inner)
                   ? inner.LookupVariable(strNameIn.mid(nDot + 1), value)
                   : KVObjectHandle();
    }
    QString strName = strNameIn;
    if (m_pGlobal)
    {
        m_pGlobal->NormalizeGlobalName(strName);
    }
    if (strName == QLatin1String("this") && m_this.Get() != nullptr)
    {
        value = CKVValue(m_this);
        return m_this;
    }
    for (auto it = m_withStack.rbegin(); it != m_withStack.rend(); ++it)
    {
        if (FindIn(*it, strName, value))
        {
            return *it;
        }
    }
    if (FindIn(m_locals, strName, value))
    {
        return m_locals;
    }
    const KVObjectHandle captured = CapturedLocals(m_function);
    if (FindIn(captured, strName, value))
    {
        return captured;
    }
    if (FindIn(m_host, strName, value))
    {
        return m_host;
    }
    if (m_pGlobal && m_pGlobal->GetProperty(strName, value, false))
    {
        KVObjectHandle global;
        global.Attach(m_pGlobal);
        return global;
    }
    return KVObjectHandle();
}

KVObjectHandle CKVScope::AssignVariable(const QString& strNameIn, const CKVValue& value)
{
    const qsizetype nDot = strNameIn.indexOf(u'.');
    if (nDot >= 0)
    {
        CKVScope inner;
        return HeadObjectScope(strNameIn.left(nDot), static_cast<CKVGlobal*>(m_global.Get()), inner)
                   ? inner.AssignVariable(strNameIn.mid(nDot + 1), value)
                   : KVObjectHandle();
    }
    QString strName = strNameIn;
    if (m_pGlobal)
    {
        m_pGlobal->NormalizeGlobalName(strName);
    }
    for (auto it = m_withStack.rbegin(); it != m_withStack.rend(); ++it)
    {
        if (it->Get() != nullptr && (*it)->SetProperty(strName, value, true))
        {
            return *it;
        }
    }
    if (m_locals.Get() != nullptr && m_locals->SetProperty(strName, value, true))
    {
        return m_locals;
    }
    const KVObjectHandle captured = CapturedLocals(m_function);
    if (captured.Get() != nullptr && captured->SetProperty(strName, value, true))
    {
        return captured;
    }
    if (m_host.Get() != nullptr && m_host->SetProperty(strName, value, false))
    {
        return m_host;
    }
    return KVObjectHandle();
}

CKVValue CKVScope::GetVariable(const QString& strName)
{
    CKVValue value;
    LookupVariable(strName, value);
    return value;
}

CKVValue CKVScope::CallFunction(const QString& strName, std::vector<CKVValue>& aArgs)
{
    CKVValue value;
    const KVObjectHandle owner = LookupVariable(strName, value);
    if (owner.Get() != nullptr)
    {
        return owner->CallMethod(this, strName, aArgs);
    }
    return CallGlobalFunction(this, strName, aArgs);
}

CKVValue CKVScope::CallFunctionNoArgs(const QString& strName)
{
    std::vector<CKVValue> aArgs;
    return CallFunction(strName, aArgs);
}
