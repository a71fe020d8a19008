// Structural analysis of the syntax tree: completeness, effect, assignability, constant values, the
// mode-4 collection pass, the depth-first walk and the rebuilt source text of operator nodes.
#include <cmath>
#include <cstring>

#include <QStringList>

#include "ScriptNodes.h"
#include "foundation/ScriptNames.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/eval/ScriptValue.h"
#include "script/parser/words/ScriptWords.h"

namespace
{
bool Present(const CScriptHandle& h)
{
    return h.Get() != nullptr;
}

bool NoEffect(const CScriptHandle& h)
{
    return Present(h) && h->HasNoEffect();
}

bool Constant(const CScriptHandle& h, const CScriptCompileContext* ctx)
{
    return Present(h) && h->IsConstant(ctx);
}

int Mode4(const CScriptHandle& h, CScriptCompileContext& ctx)
{
    return Present(h) ? h->CompileInMode4(ctx) : 0;
}

void WalkChild(const CScriptHandle& h, int nDepth)
{
    if (Present(h))
    {
        h->Walk(nDepth);
    }
}
} // namespace

// ---- Unary, binary, ternary and quaternary layers ----

int CScript_Unary::CompileInMode4(CScriptCompileContext& ctx)
{
    return IsValid() ? Mode4(operand, ctx) : 0;
}

bool CScript_Unary::HasNoEffect() const
{
    return NoEffect(operand);
}

bool CScript_Unary::IsConstant(const CScriptCompileContext* ctx) const
{
    return Constant(operand, ctx);
}

void CScript_Unary::Walk(int nDepth)
{
    OnWalk(nDepth);
    WalkChild(operand, nDepth + 1);
}

QString CScript_Unary::GetText() const
{
    return OperatorText() + ChildText(operand);
}

int CScript_Binary::CompileInMode4(CScriptCompileContext& ctx)
{
    return IsValid() ? Mode4(operand, ctx) + Mode4(second, ctx) : 0;
}

bool CScript_Binary::HasNoEffect() const
{
    return CScript_Unary::HasNoEffect() && NoEffect(second);
}

bool CScript_Binary::IsConstant(const CScriptCompileContext* ctx) const
{
    return CScript_Unary::IsConstant(ctx) && Constant(second, ctx);
}

void CScript_Binary::Walk(int nDepth)
{
    CScript_Unary::Walk(nDepth);
    WalkChild(second, nDepth + 1);
}

QString CScript_Binary::GetText() const
{
    const QString strOp = OperatorText();
    if (strOp == QLatin1String(","))
    {
        return ChildText(operand) + QLatin1String(", ") + ChildText(second);
    }
    return ChildText(operand) + u' ' + strOp + u' ' + ChildText(second);
}

int CScript_Ternary::CompileInMode4(CScriptCompileContext& ctx)
{
    return IsValid() ? CScript_Binary::CompileInMode4(ctx) + Mode4(third, ctx) : 0;
}

bool CScript_Ternary::HasNoEffect() const
{
    return CScript_Binary::HasNoEffect() && NoEffect(third);
}

bool CScript_Ternary::IsConstant(const CScriptCompileContext* ctx) const
{
    return CScript_Binary::IsConstant(ctx) && Constant(third, ctx);
}

void CScript_Ternary::Walk(int nDepth)
{
    CScript_Binary::Walk(nDepth);
    WalkChild(third, nDepth + 1);
}

int CScript_Quadary::CompileInMode4(CScriptCompileContext& ctx)
{
    return IsValid() ? CScript_Ternary::CompileInMode4(ctx) + Mode4(fourth, ctx) : 0;
}

bool CScript_Quadary::HasNoEffect() const
{
    return CScript_Ternary::HasNoEffect() && NoEffect(fourth);
}

bool CScript_Quadary::IsConstant(const CScriptCompileContext* ctx) const
{
    return CScript_Ternary::IsConstant(ctx) && Constant(fourth, ctx);
}

void CScript_Quadary::Walk(int nDepth)
{
    CScript_Ternary::Walk(nDepth);
    WalkChild(fourth, nDepth + 1);
}

// ---- Lists ----

bool CScript_Nary::IsValid() const
{
    for (const CScriptHandle& child : children)
    {
        if (!Present(child))
        {
            return false;
        }
    }
    return true;
}

bool CScript_Nary::HasNoEffect() const
{
    for (const CScriptHandle& child : children)
    {
        if (Present(child) && !child->HasNoEffect())
        {
            return false;
        }
    }
    return true;
}

bool CScript_Nary::IsConstant(const CScriptCompileContext* ctx) const
{
    for (const CScriptHandle& child : children)
    {
        if (Present(child) && !child->IsConstant(ctx))
        {
            return false;
        }
    }
    return true;
}

int CScript_Nary::CompileInMode4(CScriptCompileContext& ctx)
{
    int nCount = 0;
    if (IsValid())
    {
        for (const CScriptHandle& child : children)
        {
            nCount += Mode4(child, ctx);
        }
    }
    return nCount;
}

bool CScript_ArgPlusNary::IsValid() const
{
    if (!Present(operand))
    {
        return false;
    }
    for (const CScriptHandle& argument : arguments)
    {
        if (!Present(argument))
        {
            return false;
        }
    }
    return true;
}

// The pass goes over the arguments only, never the called or indexed expression.
int CScript_ArgPlusNary::CompileInMode4(CScriptCompileContext& ctx)
{
    int nCount = 0;
    if (IsValid())
    {
        for (const CScriptHandle& argument : arguments)
        {
            nCount += Mode4(argument, ctx);
        }
    }
    return nCount;
}

QString CScript_ArgPlusNary::GetCalleeName() const
{
    if (IsValid() && operand->IsId())
    {
        return operand->GetText();
    }
    return QString();
}

QString CScript_ArgPlusNary::ArgumentsText() const
{
    QStringList aTexts;
    for (const CScriptHandle& argument : arguments)
    {
        aTexts << ChildText(argument);
    }
    return aTexts.join(QLatin1String(", "));
}

void CScript_Subscript::Walk(int nDepth)
{
    OnWalk(nDepth);
    for (const CScriptHandle& argument : arguments)
    {
        WalkChild(argument, nDepth + 1);
    }
}

void CScript_MethodCall::Walk(int nDepth)
{
    OnWalk(nDepth);
    for (const CScriptHandle& argument : arguments)
    {
        WalkChild(argument, nDepth + 1);
    }
}

QString CScript_MethodCall::GetText() const
{
    const QString strCallee = ChildText(operand);
    if (strCallee == QLatin1String("["))
    {
        return u'[' + ArgumentsText() + u']';
    }
    if (strCallee == QLatin1String("{"))
    {
        QStringList aEntries;
        for (size_t i = 0; i + 1 < arguments.size(); i += 2)
        {
            aEntries << ChildText(arguments[i]) + QLatin1String(": ") + ChildText(arguments[i + 1]);
        }
        return u'{' + aEntries.join(QLatin1String(", ")) + u'}';
    }
    if (operand.Get() != nullptr && operand->IsNew() && !arguments.empty())
    {
        QStringList aTexts;
        for (size_t i = 1; i < arguments.size(); ++i)
        {
            aTexts << ChildText(arguments[i]);
        }
        return QLatin1String("new ") + ChildText(arguments[0]) + u'(' + aTexts.join(QLatin1String(", ")) +
               u')';
    }
    return strCallee + u'(' + ArgumentsText() + u')';
}

// ---- Statements ----

CScript_PlaySound::CScript_PlaySound(CScriptHandleArray aArguments)
    : arguments(std::move(aArguments))
{
    arguments.resize(kArgumentCount);
}

bool CScript_Function::IsValid() const
{
    if (!Present(body))
    {
        return false;
    }
    for (const CScriptHandle& parameter : parameters)
    {
        if (!Present(parameter))
        {
            return false;
        }
    }
    return true;
}

QString CScript_Var::GetText() const
{
    QString strText =
        (isConst ? QLatin1String("const ") : QLatin1String("var ")) + (name ? name->GetText() : QString());
    if (!typeName.isEmpty())
    {
        strText += u':' + typeName;
    }
    if (initialValue)
    {
        strText += QLatin1String(" = ") + initialValue->GetText();
    }
    return strText;
}

void CScript_IfElse::AddBranch(const CScriptHandle& condition, const CScriptHandle& body)
{
    conditions.push_back(condition);
    bodies.push_back(body);
    RaiseHeightOver(condition);
    RaiseHeightOver(body);
}

void CScript_IfElse::AddElse(const CScriptHandle& body)
{
    conditions.emplace_back();
    bodies.push_back(body);
    RaiseHeightOver(body);
}

// Every branch needs its body, and every branch but the last its condition.
bool CScript_IfElse::IsValid() const
{
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        if (!Present(bodies[i]))
        {
            return false;
        }
        if (i + 1 < bodies.size() && (i >= conditions.size() || !Present(conditions[i])))
        {
            return false;
        }
    }
    return true;
}

void CScript_Switch::AddCase(const CScriptHandle& value)
{
    labels.push_back(value);
    statements.emplace_back();
    RaiseHeightOver(value);
}

void CScript_Switch::AddDefault()
{
    labels.emplace_back();
    statements.emplace_back();
}

void CScript_Switch::AddStatement(const CScriptHandle& statement)
{
    labels.emplace_back();
    statements.push_back(statement);
    RaiseHeightOver(statement);
}

QString CScript_PrePostOp::GetText() const
{
    return IsPrefix() ? OperatorText() + ChildText(operand) : ChildText(operand) + OperatorText();
}

QString CScript_Add::OperatorText() const
{
    if (numericAdd)
    {
        return QStringLiteral("plus");
    }
    return stringAdd ? QStringLiteral("add") : QStringLiteral("+");
}

// ---- Names ----

CScript_Property::CScript_Property(const QString& strName)
    : CScript_Id(strName)
    , propertyNumber(strName.startsWith(u'_') ? FindSwfPropertyIndex(strName)
                                              : GetSwfPropertyIndexOfName(strName))
{
}

// A name that is constant, a built-in class or a special name (_root, length ...) cannot be assigned.
bool CScript_Variable::IsAssignable() const
{
    return !IsConstantWithoutContext() && !IsBuiltInClassName(name) && !IsSpecialName(name);
}

bool CScript_Variable::IsConstant(const CScriptCompileContext* ctx) const
{
    if (IdentifiersEqualIn(name, QLatin1String("$export"), ctx))
    {
        return true;
    }
    if (ctx != nullptr)
    {
        auto it = ctx->constants.constFind(name);
        if (it != ctx->constants.constEnd() && it->Get() != nullptr)
        {
            return it->Get()->IsConstant(ctx);
        }
    }
    return false;
}

// The separator is whichever of "/" and "." comes last.
CScript_PackageAndClass::CScript_PackageAndClass(const QString& strFullName)
    : CScript_Id(strFullName)
{
    const qsizetype nSeparator = std::max(strFullName.lastIndexOf(u'.'), strFullName.lastIndexOf(u'/'));
    if (nSeparator < 0)
    {
        className = strFullName;
        return;
    }
    packageName = strFullName.left(nSeparator);
    className = strFullName.mid(nSeparator + 1);
}

// ---- Literals ----

CScript_Number::CScript_Number(double dValue)
    : CScript_Literal(QString::number(dValue, 'g', 17))
    , value(dValue)
{
}

CScript_Number::CScript_Number(int nValue)
    : CScript_Literal(scriptvalue::IntegerText(nValue))
    , value(nValue)
    , intValue(nValue)
    , isInteger(true)
{
}

namespace
{
double FromBits(uint64_t nBits)
{
    double d;
    std::memcpy(&d, &nBits, sizeof(d));
    return d;
}
} // namespace

#define BZ_SCRIPT_MATH_CONSTANT(name, bits)                                                                  \
    CScript_##name::CScript_##name()                                                                         \
        : CScript_Number(FromBits(bits))                                                                     \
    {                                                                                                        \
    }
BZ_SCRIPT_MATH_CONSTANT(PI, 0x400921FB54442D18ull)
BZ_SCRIPT_MATH_CONSTANT(E, 0x4005BF0A8B145769ull)
BZ_SCRIPT_MATH_CONSTANT(LN2, 0x3FE62E42FEFA39EFull)
BZ_SCRIPT_MATH_CONSTANT(LN10, 0x40026BB1BBB55516ull)
BZ_SCRIPT_MATH_CONSTANT(LOG2E, 0x3FF71547652B82FEull)
BZ_SCRIPT_MATH_CONSTANT(LOG10E, 0x3FDBCB7B1526E50Eull)
BZ_SCRIPT_MATH_CONSTANT(SQRT2, 0x3FF6A09E667F3BCDull)
BZ_SCRIPT_MATH_CONSTANT(SQRT1_2, 0x3FE6A09E667F3BCDull)
#undef BZ_SCRIPT_MATH_CONSTANT

QString CScript_TargetString::GetTargetPath(const CScriptCompileContext* ctx) const
{
    return ToSlashTargetPath(text);
}

// ---- Member access ----

int CScript_Dot::GetKeyConstantCode() const
{
    static const struct
    {
        const char* pszName;
        int nCode;
    } kKeys[] = {{"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
                 {"DOWN", 40},   {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},
                 {"INSERT", 45}, {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},
                 {"SHIFT", 16},  {"SPACE", 32},    {"TAB", 9},       {"UP", 38}};
    if (!IsValid() || !operand->IsId() || !second->IsId() || operand->GetText() != QLatin1String("Key"))
    {
        return -1;
    }
    const QString strKey = second->GetText();
    for (const auto& key : kKeys)
    {
        if (strKey.compare(QLatin1String(key.pszName), Qt::CaseInsensitive) == 0)
        {
            return key.nCode;
        }
    }
    auto isAsciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (strKey.size() == 1 && isAsciiLetter(strKey[0]))
    {
        return strKey[0].toUpper().unicode();
    }
    if (strKey.size() == 2 && (strKey[0] == u'n' || strKey[0] == u'N') && strKey[1] >= u'0' &&
        strKey[1] <= u'9')
    {
        return strKey[1].unicode();
    }
    return -1;
}

bool CScript_Dot::IsAssignable() const
{
    return !IsConstantWithoutContext() && Present(second) && !second->IsConstantWithoutContext();
}

bool CScript_Dot::IsConstant(const CScriptCompileContext* ctx) const
{
    return IsValid() && GetKeyConstantCode() >= 0;
}

// ---- Comparisons ----

bool CScript_Comparison::ComparesAsStrings(const CScriptCompileContext* ctx) const
{
    if (!IsValid() || ctx == nullptr || ctx->writer == nullptr || ctx->swfVersion >= 5)
    {
        return false;
    }
    const QString strLeft = operand->GetStaticType(ctx);
    const QString strRight = second->GetStaticType(ctx);
    if (strLeft == QLatin1String("String") && !IsNumericTypeName(strRight))
    {
        return true;
    }
    return strRight == QLatin1String("String") && !IsNumericTypeName(strLeft);
}

bool CScript_Comparison::ComparesAsNumbers(const CScriptCompileContext* ctx) const
{
    return IsValid() && ctx != nullptr && ctx->writer != nullptr && ctx->swfVersion < 5 &&
           !ComparesAsStrings(ctx);
}

bool CScript_ComparisonReversed::SwapsOperands(const CScriptCompileContext* ctx) const
{
    return (ctx != nullptr && ctx->writer != nullptr && ctx->swfVersion < 6) || ComparesAsNumbers(ctx);
}

// ---- Calls ----

namespace
{
bool IsFoldableName(const QString& strName, const CScriptCompileContext* ctx)
{
    const int nSwfVersion = ctx != nullptr ? ctx->swfVersion : 0;
    return IsFoldableFunctionName(strName, nSwfVersion == 0 || nSwfVersion >= 7);
}
} // namespace

// The object and method name of a call: a bare name has no object; o.m and o[k] have o.
QString CScript_MethodCall::FindCallName(CScriptHandle& object) const
{
    QString strName = GetCalleeName();
    if (!strName.isEmpty())
    {
        return strName;
    }
    if (operand->IsSubscript())
    {
        object = static_cast<CScript_Subscript*>(operand.Get())->GetOperand();
        CScriptCompileContext ctx;
        return operand->EvaluateTarget(ctx);
    }
    if (operand->IsDot())
    {
        const auto* pDot = static_cast<const CScript_Dot*>(operand.Get());
        object = pDot->GetOperand();
        if (pDot->second && pDot->second->IsId())
        {
            return pDot->second->GetText();
        }
    }
    return QString();
}

bool CScript_MethodCall::IsConstant(const CScriptCompileContext* ctx) const
{
    if (!IsValid())
    {
        return false;
    }
    for (const CScriptHandle& argument : arguments)
    {
        if (!argument->IsConstant(ctx))
        {
            return false;
        }
    }
    // A bare name is its own call name: FindCallName would only look it up again.
    const QString strCallee = GetCalleeName();
    if (strCallee.isEmpty() && ctx == nullptr)
    {
        return false;
    }
    CScriptHandle object;
    const QString strName = strCallee.isEmpty() ? FindCallName(object) : strCallee;
    if (object.Get() != nullptr)
    {
        const QString strObject = object->IsId() ? object->GetText() : QString();
        if (strObject != QLatin1String("String") && strObject != QLatin1String("Math") &&
            !object->IsConstant(ctx))
        {
            return false;
        }
    }
    return IsFoldableName(strName, ctx);
}
