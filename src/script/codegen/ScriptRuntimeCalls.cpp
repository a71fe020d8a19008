#include "ScriptRuntimeCalls.h"

#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVGlobalFunctions.h"
#include "authoring/runtime/KVRunLimits.h"
#include "authoring/runtime/KVScope.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/eval/ScriptScopeAccess.h"

namespace
{
// What the run counts for an object and each of its properties: the object, a property record and its
// name.
constexpr int64_t kBytesPerObjectEntry = 96;

CKVValue CallRuntime(CScriptCompileContext& ctx, CScript& call, const CScriptHandle& target,
                     const QString& strName, std::vector<CKVValue>& aValues);

CKVGlobal* GlobalOf(const CScriptCompileContext& ctx)
{
    return ctx.scope != nullptr ? ctx.scope->m_pGlobal : nullptr;
}

// The object a call or new names. An expression's scope may leave the global object out (an
// effect expression's scope holds only its effect); the built-in classes are still found by name.
CKVValue ObjectOf(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    CKVValue value = node->EvaluateIn(ctx);
    if (value.IsUndefined() && node->IsId())
    {
        value = GetGlobalProperty(node->GetText());
    }
    return value;
}

CKVValue MakeArray(CScriptCompileContext& ctx, const std::vector<CKVValue>& aValues)
{
    KVObjectHandle array = MakeKVArray(GlobalOf(ctx));
    auto* pArray = static_cast<CKVArray*>(array.Get());
    for (const CKVValue& value : aValues)
    {
        pArray->Append(value);
    }
    return CKVValue(array);
}

// new C(...): an instance made by the class (the first argument); the other arguments are
// evaluated but no constructor body runs. Anything that is no class gives undefined.
CKVValue Construct(CScript& call, std::vector<CKVValue>& aValues)
{
    if (aValues.empty())
    {
        return CKVValue();
    }
    std::vector<CKVValue> aClass{aValues[0]};
    const CScriptHandle classNode = static_cast<CScript_ArgPlusNary&>(call).GetArgument(0);
    if (aClass[0].IsUndefined() && classNode.Get() != nullptr && classNode->IsId())
    {
        aClass[0] = GetGlobalProperty(classNode->GetText());
    }
    return CallGlobalFunction(nullptr, QStringLiteral("new"), aClass);
}
} // namespace

CKVValue EvaluateRuntimeCall(CScriptCompileContext& ctx, CScript& call, const CScriptHandle& target,
                             const QString& strName, std::vector<CKVValue>& aValues)
{
    // Each call is work of the run, and what it answers (a text, an array) is made by the run.
    if (!ChargeScriptRun(ChargeKVWork(), call, ctx))
    {
        return CKVValue();
    }
    const CKVValue result = CallRuntime(ctx, call, target, strName, aValues);
    return ChargeScriptRun(ChargeKVValue(result), call, ctx) ? result : CKVValue();
}

CKVValue EvaluateRuntimeObjectLiteral(CScriptCompileContext& ctx, const CScriptHandleArray& aEntries)
{
    if (!ChargeKVBytes(kBytesPerObjectEntry * (int64_t(aEntries.size()) / 2 + 1)))
    {
        ctx.ok = false; // the run reports its bound when it ends
        return CKVValue();
    }
    KVObjectHandle object = MakeKVObject(new CKVObject(GlobalOf(ctx)));
    for (size_t i = 0; i + 1 < aEntries.size(); i += 2)
    {
        if (aEntries[i] && aEntries[i + 1])
        {
            object->SetProperty(aEntries[i]->GetText(), aEntries[i + 1]->EvaluateIn(ctx), false);
        }
    }
    return CKVValue(object);
}

namespace
{
CKVValue CallRuntime(CScriptCompileContext& ctx, CScript& call, const CScriptHandle& target,
                     const QString& strName, std::vector<CKVValue>& aValues)
{
    try
    {
        if (target.Get() != nullptr)
        {
            return ObjectOf(ctx, target).CallMethod(ctx.scope, strName, aValues);
        }
        if (strName == QLatin1String("["))
        {
            return MakeArray(ctx, aValues);
        }
        if (strName == QLatin1String("new"))
        {
            return Construct(call, aValues);
        }
        return ctx.scope != nullptr ? ctx.scope->CallFunction(strName, aValues)
                                    : CallGlobalFunction(nullptr, strName, aValues);
    }
    catch (const CKVInvalidArgument&)
    {
        // length() and the other string functions need the string they work on.
        SetScriptErrorSource(call.GetText());
        SetScriptErrorId(IDS_SCRIPT_CANNOT_EVALUATE);
        ctx.ok = false;
        return CKVValue();
    }
}
} // namespace
