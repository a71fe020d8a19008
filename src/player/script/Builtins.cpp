#include "player/script/Builtins.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

namespace
{
SSpecialObjectInstance* g_aBuiltins[kBuiltinCount] = {};
CNativeFunction* g_aNatives[kBuiltinCount] = {};
bool g_bBuilding = false;

// The methods every object has, natives 5 to 10 of the table.
const char* const kObjectMethods[] = {"addProperty", "registerClass", "unwatch",
                                      "valueOf",     "watch",         "toString"};
constexpr int kFirstObjectMethod = 5;

void RegisterBuiltinMembers(int nIndex)
{
    SObjectInstance* p = g_aBuiltins[nIndex];
    if (!p)
    {
        return;
    }
    AddBuiltinMethods(p, kObjectMethods, kFirstObjectMethod);
    if (nIndex == BUILTIN_GLOBAL)
    {
        static const struct
        {
            const char* pName;
            int nIndex;
        } kGlobals[] = {{"Function", 3}, {"Math", 11},   {"Date", 32},   {"Array", 71},  {"Object", 4},
                        {"Color", 85},   {"String", 90}, {"Number", 90}, {"Boolean", 90}};
        for (const auto& m : kGlobals)
        {
            AddBuiltinMember(p, m.pName, m.nIndex);
        }
    }
    else if (nIndex == BUILTIN_MATH)
    {
        static const char* const kMath[] = {"abs",   "acos",  "asin", "atan", "atan2", "ceil",    "cos",
                                            "exp",   "floor", "log",  "max",  "min",   "pow",     "random",
                                            "round", "sin",   "sqrt", "tan",  "isNaN", "isFinite"};
        AddBuiltinMethods(p, kMath, BUILTIN_MATH + 1);
    }
    else if (nIndex == BUILTIN_DATE)
    {
        AddBuiltinMember(p, "UTC", 33);
    }
    if (nIndex == BUILTIN_PROTOTYPE)
    {
        AddBuiltinMember(p, "constructor", BUILTIN_OBJECT);
    }
    else
    {
        AddBuiltinMember(p, "prototype", BUILTIN_PROTOTYPE);
        AddBuiltinMember(p, "constructor", BUILTIN_FUNCTION);
        if (nIndex != BUILTIN_PROTO_ROOT)
        {
            AddBuiltinMember(p, "__proto__", BUILTIN_PROTO_ROOT);
        }
    }
}
} // namespace

// ---- The table ----

CNativeFunction::CNativeFunction(int nIndex)
{
    if (nIndex >= 0 && nIndex < kBuiltinCount)
    {
        g_aNatives[nIndex] = this;
    }
}

CNativeFunction* GetNativeFunction(int nIndex)
{
    return nIndex >= 0 && nIndex < kBuiltinCount ? g_aNatives[nIndex] : nullptr;
}

void ClearBuiltinSlot(int nIndex, SObjectInstance* pObject)
{
    if (nIndex >= 0 && nIndex < kBuiltinCount && g_aBuiltins[nIndex] == pObject)
    {
        g_aBuiltins[nIndex] = nullptr;
    }
}

SObjectInstance* GetBuiltinObject(int nIndex)
{
    if (nIndex < 0 || nIndex >= kBuiltinCount)
    {
        return nullptr;
    }
    if (!g_aBuiltins[nIndex])
    {
        BuildBuiltinObjects();
    }
    return g_aBuiltins[nIndex];
}

void BuildBuiltinObjects()
{
    if (g_aBuiltins[0] || g_bBuilding)
    {
        return;
    }
    // The natives are made once and live for the whole process; the objects that refer to them are
    // made again after the last player deleted them.
    static bool s_bNativesMade = false;
    if (!s_bNativesMade)
    {
        s_bNativesMade = true;
        RegisterObjectNatives();
        RegisterMathNatives();
        RegisterColorNatives();
        RegisterDateNatives();
        RegisterArrayNatives();
    }
    // The built-in objects belong to no player: they outlive each movie until the last player ends.
    SPlayer* pSaved = SObjectInstance::s_pCurrentPlayer;
    SObjectInstance::s_pCurrentPlayer = nullptr;
    g_bBuilding = true;
    for (int i = 0; i < kBuiltinCount; ++i)
    {
        g_aBuiltins[i] = new SSpecialObjectInstance(i);
    }
    for (int i = 0; i < kBuiltinCount; ++i)
    {
        RegisterBuiltinMembers(i);
    }
    g_bBuilding = false;
    SObjectInstance::s_pCurrentPlayer = pSaved;
}

void AddObjectMethods(SObjectInstance* pObject)
{
    if (g_bBuilding)
    {
        return;
    }
    BuildBuiltinObjects();
    AddBuiltinMethods(pObject, kObjectMethods, kFirstObjectMethod);
}

void AddBuiltinMember(SObjectInstance* pObject, const char* pName, int nIndex)
{
    SObjectInstance* pBuiltin = nIndex >= 0 && nIndex < kBuiltinCount ? g_aBuiltins[nIndex] : nullptr;
    if (!pObject || !pBuiltin)
    {
        return;
    }
    SetMemberByNarrowName(pObject, pName, true,
                          QString::fromLatin1(SObjectInstance::MakeRef(pBuiltin).c_str()), VALUE_STRING);
    pObject->HideMember(QString::fromUtf8(pName));
}

bool CallNative(SObjectInstance* pFunction, const SNativeContext& ctx, const SNativeArgs& args,
                SNativeResult& result)
{
    CNativeFunction* pNative = pFunction ? pFunction->AsNativeFunction() : nullptr;
    if (!pNative)
    {
        ReportNotSupported(ctx.pPlayer, ctx.Place(), ctx.pMethod);
        return false;
    }
    pNative->Call(ctx, args, result);
    return true;
}

// ---- Helpers ----

int SNativeContext::Version() const
{
    SObjectInstance* p = This();
    return p ? p->GetVersion() : 6;
}

SDisplayObject* SNativeContext::Place() const
{
    return pClip ? pClip->m_pObject : nullptr;
}

QString ArgWide(const SNativeContext& ctx, const SNativeArgs& args, int i)
{
    return i < args.nCount ? MovieTextToWide(args.pTexts[i], ctx.Utf8()) : QString();
}

bool ArgInteger(const SNativeContext& ctx, const SNativeArgs& args, int i, int32_t* pOut)
{
    return i < args.nCount && TextToInteger(args.pTexts[i].c_str(), pOut, ctx.Version() >= 6);
}

SObjectInstance* ArgObject(const SNativeContext& ctx, const SNativeArgs& args, int i)
{
    if (i >= args.nCount || ctx.Version() < 5)
    {
        return nullptr;
    }
    return SObjectInstance::FromRef(args.pTexts[i]);
}

bool OpenMethod(const SNativeContext& ctx, const SNativeMisuse& misuse)
{
    if (!ctx.bConstruct)
    {
        return true;
    }
    ReportNativeMessage(ctx, misuse.pAsConstructor, misuse.bError);
    return false;
}

SObjectInstance* OpenConstructor(const SNativeContext& ctx, SNativeResult& result)
{
    SObjectInstance* pThis = ctx.This();
    if (ctx.bConstruct && pThis)
    {
        return pThis;
    }
    result.SetUndefined();
    ReportNativeMessage(ctx, "'%s' is a constructor function - invalid call", true);
    return nullptr;
}

void ReportNativeMessage(const SNativeContext& ctx, const char* pFormat, bool bError)
{
    char aText[512];
    std::snprintf(aText, sizeof aText, pFormat, ctx.pMethod ? ctx.pMethod : "");
    QString strText = MovieTextToWide(aText, ctx.Utf8());
    if (bError)
    {
        ReportNativeError(ctx.pPlayer, ctx.Place(), strText);
    }
    else
    {
        ReportNativeWarning(ctx.pPlayer, ctx.Place(), strText);
    }
}

// ---- Math ----

int32_t ScriptLibraryRandom(SPlayer& player)
{
    // rand() of the C library the players were built with: a linear congruence whose bits 16 to 30 are
    // the result, so at most 32767. The state is the player's, so each movie starts from seed 1.
    player.m_nMathRandomState = player.m_nMathRandomState * 214013u + 2531011u;
    return int32_t(player.m_nMathRandomState >> 16 & 0x7FFFu);
}

namespace
{
enum EMathOp
{
    MATH_ABS,
    MATH_ACOS,
    MATH_ASIN,
    MATH_ATAN,
    MATH_ATAN2,
    MATH_CEIL,
    MATH_COS,
    MATH_EXP,
    MATH_FLOOR,
    MATH_LOG,
    MATH_MAX,
    MATH_MIN,
    MATH_POW,
    MATH_RANDOM,
    MATH_ROUND,
    MATH_SIN,
    MATH_SQRT,
    MATH_TAN,
    MATH_ISNAN,
    MATH_ISFINITE
};

// One Math function: its arity and operation. The arguments are read as numbers; an unreadable one
// makes the result NaN, except for isNaN and isFinite, which answer booleans.
class CMathFunction : public CNativeFunction
{
public:
    CMathFunction(int nIndex, EMathOp op, int nArity)
        : CNativeFunction(nIndex)
        , m_op(op)
        , m_nArity(nArity)
    {
    }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        static const SNativeMisuse kMisuse = {
            "context.mstrMethod '%s' being called as a constructor - ignored", nullptr, false};
        if (!OpenMethod(ctx, kMisuse))
        {
            return;
        }
        if (args.nCount != m_nArity)
        {
            ReportNoSuchMember(ctx.pPlayer, ctx.Place(), ctx.pMethod);
            return;
        }
        result.nType = VALUE_NUMBER;
        double a[2] = {0, 0};
        bool bBad[2] = {false, false};
        for (int i = 0; i < args.nCount && i < 2; ++i)
        {
            if (!TypedTextToNumber(args.pTexts[i].c_str(), args.pTypes ? args.pTypes[i] : VALUE_STRING, &a[i],
                                   ctx.Version() >= 6))
            {
                bBad[i] = true;
                a[i] = 0;
            }
        }
        if (m_op == MATH_ISNAN || m_op == MATH_ISFINITE)
        {
            bool bNaN = bBad[0] || std::isnan(a[0]);
            bool bFinite = !bBad[0] && std::isfinite(a[0]);
            result.SetText(m_op == MATH_ISNAN ? (bNaN ? "1" : "0") : (bFinite ? "1" : "0"), VALUE_BOOLEAN);
            return;
        }
        if (m_op == MATH_RANDOM)
        {
            // rand() / 32767.0, so 1 itself can come.
            result.dNumber = ctx.pPlayer ? double(ScriptLibraryRandom(*ctx.pPlayer)) / 32767.0 : 0.0;
            return;
        }
        if (bBad[0] || bBad[1])
        {
            result.dNumber = std::nan("");
            return;
        }
        result.dNumber = Evaluate(a[0], a[1]);
    }

private:
    double Evaluate(double x, double y) const
    {
        switch (m_op)
        {
        case MATH_ABS:
            return std::fabs(x);
        case MATH_ACOS:
            return std::acos(x);
        case MATH_ASIN:
            return std::asin(x);
        case MATH_ATAN:
            return std::atan(x);
        case MATH_ATAN2:
            return std::atan2(x, y);
        case MATH_CEIL:
            return std::ceil(x);
        case MATH_COS:
            return std::cos(x);
        case MATH_EXP:
            return std::exp(x);
        case MATH_FLOOR:
            return std::floor(x);
        case MATH_LOG:
            return std::log(x);
        case MATH_MAX:
            return y > x ? y : x;
        case MATH_MIN:
            return y > x ? x : y;
        case MATH_POW:
            return std::pow(x, y);
        case MATH_ROUND:
            return std::floor(x + 0.5);
        case MATH_SIN:
            return std::sin(x);
        case MATH_SQRT:
            return std::sqrt(x);
        case MATH_TAN:
            return std::cos(x) == 0 ? std::nan("") : std::sin(x) / std::cos(x);
        default:
            return std::nan("");
        }
    }

    EMathOp m_op;
    int m_nArity;
};
} // namespace

void RegisterMathNatives()
{
    static const int kArity[20] = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 2, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 20; ++i)
    {
        new CMathFunction(BUILTIN_MATH + 1 + i, EMathOp(i), kArity[i]); // process-wide, like every native
    }
}
