// Static evaluation of the syntax tree: a tree walk that computes a node's script value without
// running the movie, for constant folding and for the authoring-time runtime.
#include <algorithm>
#include <vector>

#include <QStringList>

#include "ScriptFold.h"
#include "ScriptScopeAccess.h"
#include "ScriptValue.h"
#include "authoring/runtime/KVRunLimits.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"

// The texts of small integers are shared, and stand in static storage: a copy of one (into a lexeme,
// then into the tree at every number literal) counts no references.
QString scriptvalue::IntegerText(int nValue)
{
    constexpr int kShared = 1024;
    constexpr int kMaxDigits = 4;
    static const std::vector<QString> s_aTexts = []
    {
        static char16_t s_aDigits[kShared][kMaxDigits];
        std::vector<QString> aTexts;
        aTexts.reserve(kShared);
        for (int i = 0; i < kShared; ++i)
        {
            const QString strNumber = QString::number(i);
            std::copy(strNumber.utf16(), strNumber.utf16() + strNumber.size(), s_aDigits[i]);
            aTexts.push_back(
                QString::fromRawData(reinterpret_cast<const QChar*>(s_aDigits[i]), strNumber.size()));
        }
        return aTexts;
    }();
    return nValue >= 0 && nValue < kShared ? s_aTexts[size_t(nValue)] : QString::number(nValue);
}

const CKVValue& scriptvalue::Undefined()
{
    static const CKVValue undefined;
    return undefined;
}

const CKVValue& scriptvalue::Null()
{
    static const CKVValue null{KVObjectHandle()};
    return null;
}

namespace
{
CKVValue ValueOf(const CScriptHandle& node, CScriptCompileContext& ctx)
{
    return node ? node->EvaluateIn(ctx) : CKVValue();
}

// A run stopped by its bounds ends: no statement after the one that spent them runs.
bool FlowInterrupted(const CScriptCompileContext& ctx)
{
    return ctx.breaking || ctx.continuing || ctx.returned || IsKVRunStopped();
}

// The flag tests of a loop after its body: true when the loop stops.
bool LoopStops(CScriptCompileContext& ctx)
{
    if (ctx.returned || IsKVRunStopped())
    {
        return true;
    }
    if (ctx.breaking)
    {
        ctx.breaking = false;
        return true;
    }
    ctx.continuing = false;
    return false;
}

// A loop whose condition stays true must not hang the program: each round is work of the run, and
// once its budget is spent (the rounds of all loops together, nested ones included) every loop still
// running stops.
bool RefuseEndlessLoop(CScript& node, CScriptCompileContext& ctx)
{
    return !ChargeScriptRun(ChargeKVWork(), node, ctx);
}

bool IsLevelName(const QString& strName)
{
    return strName.size() >= 7 && strName.startsWith(QLatin1String("_level"));
}
} // namespace

// ---- Literals ----

CKVValue CScript_Placeholder::EvaluateIn(CScriptCompileContext& ctx)
{
    return scriptvalue::Undefined();
}

CKVValue CScript_Literal::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue(text);
}

CKVValue CScript_Number::EvaluateIn(CScriptCompileContext& ctx)
{
    return isInteger ? CKVValue(intValue) : CKVValue(value);
}

CKVValue CScript_Null::EvaluateIn(CScriptCompileContext& ctx)
{
    return scriptvalue::Null();
}

CKVValue CScript_Undefined::EvaluateIn(CScriptCompileContext& ctx)
{
    return scriptvalue::Undefined();
}

// ---- Names ----

CKVValue CScript::EvaluateMemberOf(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    const CKVValue objectValue = ValueOf(object, ctx);
    if (!objectValue.IsObject() || objectValue.GetObjectPointer() == nullptr)
    {
        return CKVValue();
    }
    CKVScope memberScope;
    memberScope.InitForObject(CKVValue(objectValue).GetObject());
    CKVScope* pSaved = ctx.scope;
    ctx.scope = &memberScope;
    CKVValue value = EvaluateIn(ctx);
    ctx.scope = pSaved;
    return value;
}

void CScript::AssignValue(CScriptCompileContext& ctx, const CKVValue& value)
{
    if (ctx.scope != nullptr)
    {
        AssignScopeVariable(ctx.scope, EvaluateIn(ctx).ToString(), value);
    }
}

CKVValue CScript_Id::EvaluateIn(CScriptCompileContext& ctx)
{
    if (ctx.scope != nullptr)
    {
        CKVValue value;
        LookupScopeVariable(ctx.scope, name, value);
        return value;
    }
    return GetGlobalProperty(name);
}

void CScript_Id::AssignValue(CScriptCompileContext& ctx, const CKVValue& value)
{
    AssignScopeVariable(ctx.scope, name, value);
}

QString CScript_Property::GetTargetPath(const CScriptCompileContext* ctx) const
{
    if (name == QLatin1String("_root"))
    {
        return QStringLiteral("/");
    }
    if (name == QLatin1String("_parent"))
    {
        return QStringLiteral("..");
    }
    return IsLevelName(name) ? name : QString();
}

CKVValue CScript_Property::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue value;
    if (LookupScopeVariable(ctx.scope, name, value))
    {
        return value;
    }
    if (name == QLatin1String("_root") || name == QLatin1String("_parent") || IsLevelName(name))
    {
        return CKVValue(GetTargetPath(&ctx));
    }
    return CScript_Id::EvaluateIn(ctx);
}

QString CScript_Variable::GetTargetPath(const CScriptCompileContext* ctx) const
{
    if (name == QLatin1String("this") && ctx != nullptr && ctx->writer != nullptr && ctx->swfVersion < 5)
    {
        return QStringLiteral(".");
    }
    return name;
}

CKVValue CScript_Variable::EvaluateIn(CScriptCompileContext& ctx)
{
    auto it = ctx.constants.constFind(name);
    if (it != ctx.constants.constEnd() && it->Get() != nullptr)
    {
        CScriptHandle definition = *it;
        return definition->IsConstant(&ctx) ? definition->EvaluateIn(ctx) : CKVValue();
    }
    if (IdentifiersEqualIn(name, QLatin1String("$export"), &ctx))
    {
        return CKVValue(ctx.swfVersion);
    }
    return CScript_Id::EvaluateIn(ctx);
}

CKVValue CScript_Variable::EvaluateMemberOf(CScriptCompileContext& ctx, const CScriptHandle& object)
{
    if (IdentifiersEqualIn(name, QLatin1String("length"), &ctx))
    {
        const CKVValue objectValue = ValueOf(object, ctx);
        if (objectValue.IsString())
        {
            return CKVValue(int(objectValue.ToString().size()));
        }
    }
    return CScript::EvaluateMemberOf(ctx, object);
}

// ---- eval(x) ----

QString CScript_Eval::EvaluateName(CScriptCompileContext& ctx)
{
    return ValueOf(operand, ctx).ToString();
}

CKVValue CScript_Eval::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const QString strName = EvaluateName(ctx);
    auto it = ctx.constants.constFind(strName);
    if (it != ctx.constants.constEnd() && it->Get() != nullptr && it->Get()->IsConstant(&ctx))
    {
        CScriptHandle definition = *it;
        return definition->EvaluateIn(ctx);
    }
    CKVValue value;
    if (LookupScopeVariable(ctx.scope, strName, value))
    {
        return value;
    }
    if (strName == QLatin1String("$export"))
    {
        return CKVValue(ctx.swfVersion);
    }
    return ctx.scope == nullptr ? GetGlobalProperty(strName) : CKVValue();
}

QString CScript_Eval::GetTargetPath(const CScriptCompileContext* ctx) const
{
    if (ctx == nullptr || !operand || !operand->IsConstant(ctx))
    {
        return QString();
    }
    return operand->Evaluate().ToString();
}

void CScript_Eval::AssignValue(CScriptCompileContext& ctx, const CKVValue& value)
{
    if (ctx.scope != nullptr && IsValid())
    {
        AssignScopeVariable(ctx.scope, EvaluateName(ctx), value);
    }
}

// ---- Members and subscripts ----

QString CScript_Dot::GetTargetPath(const CScriptCompileContext* ctx) const
{
    if (!IsValid())
    {
        return QString();
    }
    const QString strLeft = operand->GetTargetPath(ctx);
    const QString strRight = second->GetTargetPath(ctx);
    if (strLeft.isEmpty() || strRight.isEmpty())
    {
        return QString();
    }
    return JoinTargetPath(strLeft, strRight, u'/');
}

QString CScript_Dot::EvaluateTarget(CScriptCompileContext& ctx)
{
    return second ? second->EvaluateTarget(ctx) : QString();
}

CKVValue CScript_Dot::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const int nKey = GetKeyConstantCode();
    if (nKey >= 0)
    {
        return CKVValue(nKey);
    }
    return second->EvaluateReference(ctx, operand->GetTargetPath(&ctx), operand);
}

// The object whose member this access names: a's value, or for a.b[k] the value of a.b.
CKVValue CScript_Dot::MemberObject(CScriptCompileContext& ctx)
{
    if (second->IsSubscript())
    {
        CScriptHandle base = static_cast<CScript_Subscript*>(second.Get())->GetOperand();
        return base ? base->EvaluateReference(ctx, QString(), operand) : CKVValue();
    }
    return operand->EvaluateIn(ctx);
}

CKVValue CScript_Dot::EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                                        const CScriptHandle& object)
{
    if (!IsValid() || ctx.scope == nullptr)
    {
        return CKVValue();
    }
    const QString strMember = EvaluateTarget(ctx);
    CKVValue objectValue = MemberObject(ctx);
    CKVValue value;
    if (objectValue.GetObjectPointer() != nullptr)
    {
        objectValue.GetObjectPointer()->GetProperty(strMember, value, false);
    }
    return value;
}

void CScript_Dot::AssignValue(CScriptCompileContext& ctx, const CKVValue& value)
{
    if (!IsValid() || ctx.scope == nullptr)
    {
        return;
    }
    const QString strMember = EvaluateTarget(ctx);
    CKVValue objectValue = MemberObject(ctx);
    if (objectValue.GetObjectPointer() != nullptr)
    {
        objectValue.GetObjectPointer()->SetProperty(strMember, value, false);
    }
}

QString CScript_Subscript::EvaluateTarget(CScriptCompileContext& ctx)
{
    CKVValue last;
    for (const CScriptHandle& argument : arguments)
    {
        last = ValueOf(argument, ctx);
    }
    return last.ToString();
}

CKVValue CScript_Subscript::ReadFrom(CScriptCompileContext& ctx, CKVValue base)
{
    const QString strKey = EvaluateTarget(ctx);
    CKVValue value;
    if (base.GetObjectPointer() != nullptr)
    {
        base.GetObjectPointer()->GetProperty(strKey, value, false);
    }
    return value;
}

CKVValue CScript_Subscript::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? ReadFrom(ctx, operand->EvaluateIn(ctx)) : CKVValue();
}

CKVValue CScript_Subscript::EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                                              const CScriptHandle& object)
{
    return IsValid() ? ReadFrom(ctx, operand->EvaluateReference(ctx, strName, object)) : CKVValue();
}

void CScript_Subscript::AssignValue(CScriptCompileContext& ctx, const CKVValue& value)
{
    if (!IsValid())
    {
        return;
    }
    const CKVValue base = operand->EvaluateIn(ctx);
    const QString strKey = EvaluateTarget(ctx);
    if (base.GetObjectPointer() != nullptr)
    {
        base.GetObjectPointer()->SetProperty(strKey, value, false);
    }
}

// The static SWF 4 path of o[k] with constant keys: o[k] itself, or just k under this, _root, _parent.
QString CScript_Subscript::GetTargetPath(const CScriptCompileContext* ctx) const
{
    if (ctx == nullptr || ctx->writer == nullptr || ctx->swfVersion >= 5 || !IsValid() || !operand->IsId())
    {
        return QString();
    }
    for (const CScriptHandle& argument : arguments)
    {
        if (!argument->IsConstant(ctx))
        {
            return QString();
        }
    }
    const QString strBase = GetCalleeName();
    CScriptCompileContext keyContext;
    CKVValue last;
    for (const CScriptHandle& argument : arguments)
    {
        last = argument->EvaluateIn(keyContext);
    }
    const QString strKey = last.ToString();
    if (strBase == QLatin1String("this") || strBase == QLatin1String("_root") ||
        strBase == QLatin1String("_parent"))
    {
        return strKey;
    }
    return strBase + u'[' + strKey + u']';
}

// ---- Statements and control flow ----

CKVValue CScript_Semicolon::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    if (!IsValid())
    {
        return result;
    }
    for (const CScriptHandle& statement : children)
    {
        result = statement->EvaluateIn(ctx);
        if (FlowInterrupted(ctx))
        {
            break;
        }
    }
    return result;
}

CKVValue CScript_Comma::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    CKVValue result = operand->EvaluateIn(ctx);
    if (FlowInterrupted(ctx))
    {
        return CKVValue();
    }
    CKVValue right = second->EvaluateIn(ctx);
    return FlowInterrupted(ctx) ? result : right;
}

CKVValue CScript_Paren::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? operand->EvaluateIn(ctx) : CKVValue();
}

CKVValue CScript_If::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    return operand->EvaluateIn(ctx).ToBoolean() ? second->EvaluateIn(ctx) : CKVValue();
}

CKVValue CScript_IfElse::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    if (!IsValid())
    {
        return result;
    }
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        if (i >= conditions.size() || !conditions[i])
        {
            return bodies[i]->EvaluateIn(ctx);
        }
        result = conditions[i]->EvaluateIn(ctx);
        if (result.ToBoolean())
        {
            return bodies[i] ? bodies[i]->EvaluateIn(ctx) : result;
        }
    }
    return result;
}

CKVValue CScript_While::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    while (IsValid() && !RefuseEndlessLoop(*this, ctx))
    {
        if (!operand->EvaluateIn(ctx).ToBoolean())
        {
            break;
        }
        result = second->EvaluateIn(ctx);
        if (LoopStops(ctx))
        {
            break;
        }
    }
    return result;
}

CKVValue CScript_DoWhile::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    while (IsValid() && !RefuseEndlessLoop(*this, ctx))
    {
        result = operand->EvaluateIn(ctx);
        if (LoopStops(ctx) || !second->EvaluateIn(ctx).ToBoolean())
        {
            break;
        }
    }
    return result;
}

CKVValue CScript_For::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    if (operand)
    {
        operand->EvaluateIn(ctx);
    }
    while (!RefuseEndlessLoop(*this, ctx))
    {
        if (second && !second->EvaluateIn(ctx).ToBoolean())
        {
            break;
        }
        if (fourth)
        {
            result = fourth->EvaluateIn(ctx);
        }
        if (LoopStops(ctx))
        {
            break;
        }
        if (third)
        {
            third->EvaluateIn(ctx);
        }
    }
    return result;
}

CKVValue CScript_ForIn::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    if (!IsValid())
    {
        return result;
    }
    CKVValue object = second->EvaluateIn(ctx);
    QStringList aNames;
    object.GetPropertyNames(aNames);
    for (const QString& strName : aNames)
    {
        operand->AssignValue(ctx, CKVValue(strName));
        if (third)
        {
            result = third->EvaluateIn(ctx);
        }
        if (LoopStops(ctx))
        {
            break;
        }
    }
    return result;
}

// Entries after the first that matches run in turn, as the player falls through its cases.
CKVValue CScript_Switch::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result;
    if (!IsValid())
    {
        return result;
    }
    const CKVValue selector = operand->EvaluateIn(ctx);
    bool bMatched = false;
    for (size_t i = 0; i < labels.size() && i < statements.size(); ++i)
    {
        if (statements[i])
        {
            if (bMatched)
            {
                result = statements[i]->EvaluateIn(ctx);
                if (FlowInterrupted(ctx))
                {
                    break;
                }
            }
        }
        else if (!labels[i] || labels[i]->EvaluateConstant(ctx).LooseEquals(selector))
        {
            bMatched = true;
        }
    }
    ctx.breaking = false;
    return result;
}

CKVValue CScript_Try::EvaluateIn(CScriptCompileContext& ctx)
{
    CKVValue result = ValueOf(body, ctx);
    if (finallyBody)
    {
        result = finallyBody->EvaluateIn(ctx);
    }
    return result;
}

CKVValue CScript_Catch::EvaluateIn(CScriptCompileContext& ctx)
{
    return ValueOf(body, ctx);
}

CKVValue CScript_Return::EvaluateIn(CScriptCompileContext& ctx)
{
    ctx.returned = true;
    if (!operand)
    {
        return CKVValue();
    }
    ctx.value = operand->EvaluateIn(ctx);
    return ctx.value;
}

CKVValue CScript_Break::EvaluateIn(CScriptCompileContext& ctx)
{
    ctx.breaking = true;
    return CKVValue();
}

CKVValue CScript_Continue::EvaluateIn(CScriptCompileContext& ctx)
{
    ctx.continuing = true;
    return CKVValue();
}

CKVValue CScript_TellTarget::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? second->EvaluateIn(ctx) : CKVValue();
}

CKVValue CScript_With::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? second->EvaluateIn(ctx) : CKVValue();
}

CKVValue CScript_Void::EvaluateIn(CScriptCompileContext& ctx)
{
    if (IsValid())
    {
        operand->EvaluateIn(ctx);
    }
    return CKVValue();
}

CKVValue CScript_Empty::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_PreloadContent::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_Include::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_SetLabel::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_StopSound::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_PlaySound::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_Delete::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

CKVValue CScript_Throw::EvaluateIn(CScriptCompileContext& ctx)
{
    return CKVValue();
}

// ---- Operators ----

CKVValue CScript_Assign::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const CKVValue value = second->EvaluateIn(ctx);
    operand->AssignValue(ctx, value);
    return value;
}

CKVValue CScript_OpAssign::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const CKVValue left = operand->EvaluateIn(ctx);
    const CKVValue right = second->EvaluateIn(ctx);
    const CKVValue result = FoldValues(left, right);
    if (!ChargeScriptRun(ChargeKVValue(result), *this, ctx))
    {
        return CKVValue();
    }
    operand->AssignValue(ctx, result);
    return result;
}

CKVValue CScript_Arithmetic::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const CKVValue left = operand->EvaluateIn(ctx);
    const CKVValue result = FoldValues(left, second->EvaluateIn(ctx));
    return ChargeScriptRun(ChargeKVValue(result), *this, ctx) ? result : CKVValue();
}

CKVValue CScript_PositiveNegative::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? FoldValue(operand->EvaluateIn(ctx)) : CKVValue();
}

CKVValue CScript_Negative::FoldValue(const CKVValue& value) const
{
    return ScriptNegate(value);
}

CKVValue CScript_Positive::FoldValue(const CKVValue& value) const
{
    return ScriptPlus(value);
}

CKVValue CScript_PrePostOp::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    const CKVValue before = operand->EvaluateIn(ctx);
    operand->AssignValue(ctx, FoldValue(before));
    return IsPrefix() ? operand->EvaluateIn(ctx) : before;
}

CKVValue CScript_PreIncrement::FoldValue(const CKVValue& value) const
{
    return ScriptAdd(value, CKVValue(1));
}

CKVValue CScript_PostIncrement::FoldValue(const CKVValue& value) const
{
    return ScriptAdd(value, CKVValue(1));
}

CKVValue CScript_PreDecrement::FoldValue(const CKVValue& value) const
{
    return ScriptSubtract(value, CKVValue(1));
}

CKVValue CScript_PostDecrement::FoldValue(const CKVValue& value) const
{
    return ScriptSubtract(value, CKVValue(1));
}

CKVValue CScript_Not::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? ScriptNot(operand->EvaluateIn(ctx)) : CKVValue();
}

CKVValue CScript_BitNot::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? FoldBitNot(operand->EvaluateIn(ctx)) : CKVValue();
}

CKVValue CScript_TypeOf::EvaluateIn(CScriptCompileContext& ctx)
{
    return IsValid() ? CKVValue(operand->EvaluateIn(ctx).TypeOf()) : CKVValue();
}

CKVValue CScript_And::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue(false);
    }
    const CKVValue left = operand->EvaluateIn(ctx);
    return ScriptTruth(left) ? second->EvaluateIn(ctx) : left;
}

CKVValue CScript_Or::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue(false);
    }
    const CKVValue left = operand->EvaluateIn(ctx);
    return ScriptTruth(left) ? left : second->EvaluateIn(ctx);
}

CKVValue CScript_Conditional::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    return ScriptTruth(operand->EvaluateIn(ctx)) ? second->EvaluateIn(ctx) : third->EvaluateIn(ctx);
}

QString CScript_Conditional::GetText() const
{
    return ChildText(operand) + QLatin1String(" ? ") + ChildText(second) + QLatin1String(" : ") +
           ChildText(third);
}
