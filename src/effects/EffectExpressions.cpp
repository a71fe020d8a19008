#include "effects/EffectExpressions.h"

#include "authoring/runtime/KVScope.h"
#include "model/EffectObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"

CEffectExpressionObject::CEffectExpressionObject()
    : CKVObjectBase(nullptr)
{
}

bool CEffectExpressionObject::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
{
    if (CKVObjectBase::GetProperty(strName, value, bOwnOnly))
    {
        return true;
    }
    const auto it = m_expressions.find(strName);
    if (it == m_expressions.end())
    {
        return false;
    }
    if (it->second.isEmpty())
    {
        return true;
    }
    // A cycle (a = b + 1, b = a) would recurse without end: the name being evaluated reads as
    // undefined inside its own evaluation, and its whole value is undefined (undefined + 1 would
    // otherwise count as 1, as the player's arithmetic does).
    if (!m_evaluating.insert(strName).second)
    {
        m_cycled.insert(strName);
        value = CKVValue();
        return true;
    }
    KVObjectHandle self;
    self.Attach(this);
    CKVScope scope;
    scope.InitForObject(self);
    bool bOk = false;
    const QString strText = it->second;
    value = EvaluateExpressionInScope(strText, &scope, bOk);
    if (!bOk || m_cycled.erase(strName) > 0)
    {
        value = CKVValue();
    }
    m_evaluating.erase(strName);
    SetProperty(strName, value, false);
    return true;
}

QString CEffectExpressionObject::GetExpression(const QString& strName) const
{
    const auto it = m_expressions.find(strName);
    return it == m_expressions.end() ? QString() : it->second;
}

void CEffectExpressionObject::SetExpression(const QString& strName, const QString& strText)
{
    if (strText.isEmpty())
    {
        m_expressions.erase(strName);
    }
    else
    {
        m_expressions[strName] = strText;
    }
}

void CEffectExpressionObject::ForgetValues()
{
    for (const auto& e : m_expressions)
    {
        DeleteProperty(e.first, false);
    }
}

void DefineEffectExpressions(const CEffectObj& effect, CEffectExpressionObject& object)
{
    object.Clear();
    object.RemoveAllExpressions();
    object.SetProperty(QStringLiteral("_eduration"), CKVValue(effect.GetFrameCount()), false);
    for (const auto& e : effect.GetExpressions())
    {
        object.SetExpression(e.first, e.second);
    }
    for (const CEffectObj::SCustomRow& r : effect.GetCustomRows())
    {
        object.SetExpression(r.m_strName, r.m_strValue);
    }
}

KVObjectHandle MakeEffectExpressions(const CEffectObj& effect)
{
    auto* p = new CEffectExpressionObject;
    KVObjectHandle h = MakeKVObject(p);
    DefineEffectExpressions(effect, *p);
    return h;
}
