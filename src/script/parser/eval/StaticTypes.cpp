// Static types of the syntax tree: the type a node's value will have when the movie runs, as far as it
// is known before; the empty name means unknown, which is compatible with everything.
#include "foundation/ScriptNames.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/tree/ScriptNodes.h"

namespace
{
QString TypeOf(const CScriptHandle& node, const CScriptCompileContext* ctx)
{
    return node ? node->GetStaticType(ctx) : QString();
}

bool IsLevelName(const QString& strName, const CScriptCompileContext* ctx)
{
    return strName.size() >= 7 && IdentifiersEqualIn(strName.left(6), QLatin1String("_level"), ctx);
}
} // namespace

QString CScript_Number::GetStaticType(const CScriptCompileContext* ctx) const
{
    if (isInteger)
    {
        return intValue < 0 ? QStringLiteral("int") : QStringLiteral("uint");
    }
    return QStringLiteral("Number");
}

bool CScript_Null::IsCompatibleWith(const CScriptCompileContext* ctx, const QString& strWanted) const
{
    return strWanted != QLatin1String("Number") && strWanted != QLatin1String("int") &&
           strWanted != QLatin1String("uint") && strWanted != QLatin1String("Boolean") &&
           strWanted != QLatin1String("void");
}

QString CScript_Property::GetStaticType(const CScriptCompileContext* ctx) const
{
    if (IdentifiersEqualIn(name, QLatin1String("_root"), ctx) ||
        IdentifiersEqualIn(name, QLatin1String("_parent"), ctx) || IsLevelName(name, ctx))
    {
        return QStringLiteral("MovieClip");
    }
    if (name.compare(QLatin1String("_xmouseglobal"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("_ymouseglobal"), Qt::CaseInsensitive) == 0)
    {
        return QStringLiteral("Number");
    }
    if (propertyNumber < 0)
    {
        return QString();
    }
    if (IsSwfPropertyNumeric(propertyNumber))
    {
        return QStringLiteral("Number");
    }
    return IsSwfPropertyBoolean(propertyNumber) ? QStringLiteral("Boolean") : QStringLiteral("String");
}

QString CScript_Variable::GetStaticType(const CScriptCompileContext* ctx) const
{
    if (IdentifiersEqualIn(name, QLatin1String("$export"), ctx))
    {
        return QStringLiteral("uint");
    }
    if (IdentifiersEqualIn(name, QLatin1String("$version"), ctx))
    {
        return QStringLiteral("String");
    }
    if (ctx == nullptr)
    {
        return QString();
    }
    auto itType = ctx->variableTypes.constFind(name);
    if (itType != ctx->variableTypes.constEnd())
    {
        return *itType;
    }
    auto itConstant = ctx->constants.constFind(name);
    if (itConstant != ctx->constants.constEnd() && itConstant->Get() != nullptr)
    {
        return itConstant->Get()->GetStaticType(ctx);
    }
    return QString();
}

// ---- Operators ----

QString CScript_Unary_Numeric::GetStaticType(const CScriptCompileContext* ctx) const
{
    return operand ? operand->GetStaticType(ctx) : QStringLiteral("void");
}

QString CScript_Negative::GetStaticType(const CScriptCompileContext* ctx) const
{
    const QString strType = CScript_Unary_Numeric::GetStaticType(ctx);
    return strType == QLatin1String("uint") ? QStringLiteral("int") : strType;
}

QString CScript_Paren::GetStaticType(const CScriptCompileContext* ctx) const
{
    return operand ? operand->GetStaticType(ctx) : QStringLiteral("void");
}

QString AddStaticType(const CScript_Binary& node, const CScriptCompileContext* ctx, bool bNumericAdd,
                      bool bStringAdd)
{
    if (bNumericAdd)
    {
        return QStringLiteral("Number");
    }
    if (bStringAdd)
    {
        return QStringLiteral("String");
    }
    const QString strA = TypeOf(node.operand, ctx);
    const QString strB = TypeOf(node.second, ctx);
    if (strA == strB)
    {
        return strA;
    }
    if (strA == QLatin1String("String") || strB == QLatin1String("String"))
    {
        return QStringLiteral("String");
    }
    if (IsNumericTypeName(strA) && IsNumericTypeName(strB))
    {
        return QStringLiteral("Number");
    }
    return QString();
}

QString CScript_Assign::GetStaticType(const CScriptCompileContext* ctx) const
{
    const QString strTarget = TypeOf(operand, ctx);
    return strTarget.isEmpty() ? TypeOf(second, ctx) : strTarget;
}

QString CScript_AddTo::GetStaticType(const CScriptCompileContext* ctx) const
{
    if (numericAdd)
    {
        return QStringLiteral("Number");
    }
    if (stringAdd)
    {
        return QStringLiteral("String");
    }
    return CScript_Assign::GetStaticType(ctx);
}

QString CScript_As::GetStaticType(const CScriptCompileContext* ctx) const
{
    return second ? DottedTypeName(second->GetTargetPath(ctx)) : QString();
}

// && and || have their operands' type when both agree.
QString CScript_Logical::GetStaticType(const CScriptCompileContext* ctx) const
{
    const QString strA = TypeOf(operand, ctx);
    return strA == TypeOf(second, ctx) ? strA : QString();
}

QString CScript_Comma::GetStaticType(const CScriptCompileContext* ctx) const
{
    return TypeOf(second, ctx);
}

QString CScript_Conditional::GetStaticType(const CScriptCompileContext* ctx) const
{
    QString strA = TypeOf(second, ctx);
    QString strB = TypeOf(third, ctx);
    if (strA == strB)
    {
        return strA;
    }
    if (strA == QLatin1String("Null"))
    {
        strA.clear();
    }
    if (strB == QLatin1String("Null"))
    {
        strB.clear();
    }
    if (strA.isEmpty())
    {
        return strB;
    }
    if (strB.isEmpty())
    {
        return strA;
    }
    const bool bAFits = second->IsCompatibleWith(ctx, strB);
    const bool bBFits = third->IsCompatibleWith(ctx, strA);
    if (bAFits && !bBFits)
    {
        return strA;
    }
    if (bBFits && !bAFits)
    {
        return strB;
    }
    return QString();
}

QString CScript_Dot::GetStaticType(const CScriptCompileContext* ctx) const
{
    if (second && (second->IsDot() || second->IsProperty()))
    {
        return second->GetStaticType(ctx);
    }
    return QString();
}

// ---- Calls ----

QString CScript_MethodCall::GetStaticType(const CScriptCompileContext* ctx) const
{
    static const char* const kNumber[] = {"abs",         "acos",          "acosdeg",
                                          "approach",    "asin",          "asindeg",
                                          "atan",        "atandeg",       "atan2",
                                          "atan2deg",    "chance",        "clamp",
                                          "cos",         "cosdeg",        "degrees",
                                          "distance",    "distancesq",    "exp",
                                          "hitTest",     "log",           "log10",
                                          "max",         "min",           "Number",
                                          "parseFloat",  "percentLoaded", "getPercentLoaded",
                                          "pow",         "radians",       "random",
                                          "randomRange", "round",         "sin",
                                          "sindeg",      "sqrt",          "tan",
                                          "tandeg",      "push",          "unshift",
                                          "getDate",     "getTime",       "getTimezoneOffset",
                                          "getUTCDate",  nullptr};
    static const char* const kInt[] = {"ceil",
                                       "charCodeAt",
                                       "floor",
                                       "getBytesLoaded",
                                       "getBytesTotal",
                                       "getDepth",
                                       "getTimer",
                                       "indexOf",
                                       "int",
                                       "lastIndexOf",
                                       "mbord",
                                       "ord",
                                       "parseInt",
                                       "randomInt",
                                       "sign",
                                       "getCode",
                                       "getAscii",
                                       "getDay",
                                       "getFullYear",
                                       "getHours",
                                       "getMilliseconds",
                                       "getMinutes",
                                       "getMonth",
                                       "getSeconds",
                                       "getUTCDay",
                                       "getUTCFullYear",
                                       "getUTCHours",
                                       "getUTCMilliseconds",
                                       "getUTCMinutes",
                                       "getUTCMonth",
                                       "getUTCSeconds",
                                       "getYear",
                                       nullptr};
    static const char* const kUint[] = {"length", "mblength", "ticks", nullptr};
    static const char* const kBoolean[] = {"Boolean",          "frameLoaded",  "isNaN",
                                           "isFinite",         "isNearTarget", "isNearThis",
                                           "sceneFrameLoaded", nullptr};
    static const char* const kString[] = {"charAt",     "String",   "chr",         "fromCharCode",
                                          "getVersion", "mbchr",    "substr",      "substring",
                                          "targetPath", "toString", "toLowerCase", "toUpperCase",
                                          "trim",       "trimLeft", "trimRight",   nullptr};
    static const struct
    {
        const char* pszType;
        const char* const* apszNames;
    } kTable[] = {
        {"Number", kNumber}, {"int", kInt}, {"uint", kUint}, {"Boolean", kBoolean}, {"String", kString}};
    const QString strName = GetCalleeName();
    if (!IsValid() || strName.isEmpty())
    {
        return QString();
    }
    if (strName == QLatin1String("new"))
    {
        return arguments.empty() ? QString() : DottedTypeName(arguments[0]->GetTargetPath(ctx));
    }
    if (strName == QLatin1String("["))
    {
        return QStringLiteral("Array");
    }
    if (strName == QLatin1String("{"))
    {
        return QStringLiteral("Object");
    }
    if (IdentifiersEqualIn(strName, QLatin1String("getProperty"), ctx))
    {
        return arguments.empty() ? QString() : arguments.back()->GetStaticType(ctx);
    }
    if (IdentifiersEqualIn(strName, QLatin1String("concat"), ctx) ||
        IdentifiersEqualIn(strName, QLatin1String("slice"), ctx))
    {
        const QString strFirst = arguments.empty() ? QString() : arguments[0]->GetStaticType(ctx);
        return (strFirst == QLatin1String("Array") || strFirst == QLatin1String("String")) ? strFirst
                                                                                           : QString();
    }
    for (const auto& row : kTable)
    {
        for (const char* const* ppsz = row.apszNames; *ppsz != nullptr; ++ppsz)
        {
            if (IdentifiersEqualIn(strName, QLatin1String(*ppsz), ctx))
            {
                return QString::fromLatin1(row.pszType);
            }
        }
    }
    return QString();
}
