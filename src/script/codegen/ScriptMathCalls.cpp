// The Math built-ins: calls of the player's Math object from SWF 5, the writer's emulations or the
// "/_mth" support clip for SWF 4, and the language's own additions expanded into arithmetic.
#include <cmath>

#include "ScriptCodegen.h"
#include "script/parser/StringIds.h"

namespace
{
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr double kLn10 = 2.302585092994046;

using Swf4Emulation = int (CSwf::*)();

// A function of one or two arguments with a native form and a SWF 4 form.
struct SMathRow
{
    const char* pszName;
    int nArgs;
    bool bTypeCheck;
    const char* pszNative; // the Math method
    double dFactorBefore;  // argument multiplied before the call (0: none)
    double dFactorAfter;   // result multiplied after the call (0: none)
    int nSupportFrame;     // frame of "/_mth", 0 when the support clip has none
    Swf4Emulation emulation;
};

const SMathRow kRows[] = {
    {"acos", 1, false, "acos", 0, 0, 13, &CSwf::EmitArcCosine},
    {"acosdeg", 1, true, "acos", 0, kDegrees, 6, &CSwf::EmitArcCosineDegrees},
    {"asin", 1, true, "asin", 0, 0, 12, &CSwf::EmitArcSineSeries},
    {"asindeg", 1, true, "asin", 0, kDegrees, 5, &CSwf::EmitArcSineDegrees},
    {"atan", 1, true, "atan", 0, 0, 14, &CSwf::EmitAtan},
    {"atandeg", 1, true, "atan", 0, kDegrees, 7, &CSwf::EmitAtanDegrees},
    {"atan2", 2, true, "atan2", 0, 0, 15, &CSwf::EmitAtan2},
    {"atan2deg", 2, true, "atan2", 0, kDegrees, 8, &CSwf::EmitAtan2Degrees},
    {"ceil", 1, true, "ceil", 0, 0, 20, &CSwf::EmitCeil},
    {"cos", 1, true, "cos", 0, 0, 10, &CSwf::EmitCosine},
    {"cosdeg", 1, true, "cos", kRadians, 0, 3, &CSwf::EmitCosineDegrees},
    {"exp", 1, true, "exp", 0, 0, 17, &CSwf::EmitExponential},
    {"floor", 1, true, "floor", 0, 0, 21, &CSwf::EmitFloor},
    {"log", 1, true, "log", 0, 0, 18, &CSwf::EmitLogarithm},
    {"round", 1, true, "round", 0, 0, 22, &CSwf::EmitRound},
    {"sin", 1, true, "sin", 0, 0, 9, &CSwf::EmitSine},
    {"sindeg", 1, true, "sin", kRadians, 0, 2, &CSwf::EmitSineDegrees},
    {"sqrt", 1, true, "sqrt", 0, 0, 16, &CSwf::EmitSquareRoot},
    {"tan", 1, true, "tan", 0, 0, 11, &CSwf::EmitTangent},
    {"tandeg", 1, true, "tan", kRadians, 0, 4, &CSwf::EmitTangentDegrees},
};

const char* const kOtherNames[] = {"abs",        "approach",  "chance",      "clamp", "degrees", "distance",
                                   "distancesq", "log10",     "max",         "min",   "pow",     "radians",
                                   "random",     "randomInt", "randomRange", "sign"};

struct SMath
{
    CScriptCompileContext& ctx;
    const CSourceText& source;
    const QString& strName;
    const CScriptHandleArray& aArgs;

    CSwf& Swf() const { return Out(ctx); }
    int Value(size_t i) const { return aArgs[i]->CompileValue(ctx); }
    bool Is(const char* psz) const { return SameName(ctx, strName, psz); }
};

int NativeCall(SMath& m, const char* pszMethod, size_t nArgs)
{
    int n = 0;
    for (size_t i = nArgs; i > 0; --i)
    {
        n += m.Value(i - 1);
    }
    return n + m.Swf().EmitCallMethodOn(int(nArgs), QStringLiteral("Math"), QLatin1String(pszMethod));
}

int Multiply(SMath& m, double d)
{
    int n = m.Swf().PushDouble(d);
    return n + m.Swf().EmitMultiply();
}

// SWF 4: the arguments in registers 0 (and 1), then the support clip's frame or the emulation.
int Swf4Form(SMath& m, size_t nArgs, int nFrame, Swf4Emulation emulation)
{
    CSwf& swf = m.Swf();
    int n = 0;
    for (size_t i = 0; i < nArgs; ++i)
    {
        n += swf.PushTempVariablePath(int(i));
    }
    for (size_t i = 0; i < nArgs; ++i)
    {
        n += m.Value(i);
    }
    for (size_t i = nArgs; i > 0; --i)
    {
        n += swf.EmitStoreRegisterPop(int(i - 1));
    }
    if (swf.NeedsGlobalMathSupport() && nFrame > 0)
    {
        return n + swf.EmitCallLabel(QStringLiteral("/_mth"), nFrame);
    }
    return n + (swf.*emulation)();
}

int SquareRootOf(SMath& m, const CScriptHandle& x)
{
    CSwf& swf = m.Swf();
    int n = 0;
    if (!IsSwf4(m.ctx))
    {
        n += x->CompileValue(m.ctx);
        return n + swf.EmitCallMethodOn(1, QStringLiteral("Math"), QStringLiteral("sqrt"));
    }
    n += swf.PushTempVariablePath(0);
    n += x->CompileValue(m.ctx);
    n += swf.EmitStoreRegisterPop(0);
    return n + (swf.NeedsGlobalMathSupport() ? swf.EmitCallLabel(QStringLiteral("/_mth"), 16)
                                             : swf.EmitSquareRoot());
}

int RowCall(SMath& m, const SMathRow& row)
{
    CSwf& swf = m.Swf();
    if (IsSwf4(m.ctx))
    {
        return Swf4Form(m, size_t(row.nArgs), row.nSupportFrame, row.emulation);
    }
    int n = 0;
    if (row.dFactorBefore != 0)
    {
        n += m.Value(0);
        n += Multiply(m, row.dFactorBefore);
        n += swf.EmitCallMethodOn(1, QStringLiteral("Math"), QLatin1String(row.pszNative));
    }
    else
    {
        n += NativeCall(m, row.pszNative, size_t(row.nArgs));
    }
    if (row.dFactorAfter != 0)
    {
        n += Multiply(m, row.dFactorAfter);
    }
    return n;
}

// A value kept for a second use: constant, or through register 0.
int PushKept(SMath& m, const CScriptHandle& node, bool bFirst)
{
    CSwf& swf = m.Swf();
    if (IsConstantNode(m.ctx, node))
    {
        return swf.PushDouble(ConstantOf(m.ctx, node).ToNumber());
    }
    if (!bFirst)
    {
        return swf.PushRegister(0);
    }
    int n = swf.PushTempVariablePath(0);
    n += node->CompileValue(m.ctx);
    return n + swf.EmitStoreRegister(0);
}

int Abs(SMath& m)
{
    if (!IsSwf4(m.ctx))
    {
        return NativeCall(m, "abs", 1);
    }
    CSwf& swf = m.Swf();
    int n = swf.PushTempVariablePath(0);
    n += m.Value(0);
    n += swf.EmitStoreRegister(0);
    n += swf.PushInteger(0);
    n += swf.PushRegister(0);
    n += swf.EmitLess();
    uint32_t nSkip = 0;
    n += IfForward(m.ctx, nSkip);
    n += swf.PushInteger(-1);
    n += swf.EmitMultiply();
    swf.ResolveBranchHere(nSkip);
    return n;
}

int Pow(SMath& m)
{
    CSwf& swf = m.Swf();
    const CScriptHandle& x = m.aArgs[0];
    const CScriptHandle& y = m.aArgs[1];
    if (IsConstantNode(m.ctx, y))
    {
        const double e = ConstantOf(m.ctx, y).ToNumber();
        if (e == 0.5 || e == -0.5)
        {
            int n = e < 0 ? swf.PushInteger(1) : 0;
            n += SquareRootOf(m, x);
            return n + (e < 0 ? swf.EmitDivide() : 0);
        }
        if (e == std::trunc(e) && std::fabs(e) <= 10)
        {
            const int k = int(std::fabs(e));
            int n = e < 0 ? swf.PushInteger(1) : 0;
            if (k == 0)
            {
                n += swf.PushInteger(1);
            }
            else if (k == 1)
            {
                n += x->CompileValue(m.ctx);
            }
            else
            {
                n += swf.PushTempVariablePath(0);
                n += x->CompileValue(m.ctx);
                n += swf.EmitStoreRegister(0);
                for (int i = 1; i < k; ++i)
                {
                    n += swf.PushRegister(0);
                    n += swf.EmitMultiply();
                }
            }
            return n + (e < 0 ? swf.EmitDivide() : 0);
        }
    }
    if (IsSwf4(m.ctx))
    {
        return Swf4Form(m, 2, 19, &CSwf::EmitPower);
    }
    return NativeCall(m, "pow", 2);
}

int Clamp(SMath& m)
{
    CSwf& swf = m.Swf();
    const bool bSupport = swf.NeedsGlobalMathSupport();
    const bool bLowConstant = !bSupport && IsConstantNode(m.ctx, m.aArgs[1]);
    const bool bHighConstant = !bSupport && IsConstantNode(m.ctx, m.aArgs[2]);
    const double dLow = bLowConstant ? ConstantOf(m.ctx, m.aArgs[1]).ToNumber() : 0;
    const double dHigh = bHighConstant ? ConstantOf(m.ctx, m.aArgs[2]).ToNumber() : 0;
    int n = swf.PushTempVariablePath(0);
    n += m.Value(0);
    if (!bLowConstant)
    {
        n += swf.PushTempVariablePath(1);
        n += m.Value(1);
    }
    if (!bHighConstant)
    {
        n += swf.PushTempVariablePath(2);
        n += m.Value(2);
        n += swf.EmitStoreRegisterPop(2);
    }
    if (!bLowConstant)
    {
        n += swf.EmitStoreRegisterPop(1);
    }
    n += swf.EmitStoreRegisterPop(0);
    if (bSupport)
    {
        return n + swf.EmitCallLabel(QStringLiteral("/_mth"), 23);
    }
    return n + swf.EmitClamp(bLowConstant ? &dLow : nullptr, bHighConstant ? &dHigh : nullptr);
}

int Distance(SMath& m, bool bSquared)
{
    CSwf& swf = m.Swf();
    const bool bSwf4 = IsSwf4(m.ctx);
    int n = 0;
    if (bSwf4 && !bSquared)
    {
        n += swf.PushTempVariablePath(0);
    }
    n += swf.PushTempVariablePath(0);
    n += m.Value(0);
    n += m.Value(2);
    n += swf.EmitSubtract();
    n += swf.PushTempVariablePath(1);
    n += m.Value(1);
    n += m.Value(3);
    n += swf.EmitSubtract();
    n += swf.EmitStoreRegisterPop(1);
    n += swf.EmitStoreRegister(0);
    n += swf.PushRegister(0);
    n += swf.EmitMultiply();
    n += swf.PushRegister(1);
    n += swf.PushRegister(1);
    n += swf.EmitMultiply();
    n += swf.EmitAdd();
    if (bSquared)
    {
        return n;
    }
    if (!bSwf4)
    {
        return n + swf.EmitCallMethodOn(1, QStringLiteral("Math"), QStringLiteral("sqrt"));
    }
    n += swf.EmitStoreRegisterPop(0);
    return n + (swf.NeedsGlobalMathSupport() ? swf.EmitCallLabel(QStringLiteral("/_mth"), 16)
                                             : swf.EmitSquareRoot());
}

int MaxMin(SMath& m, bool bMax)
{
    CSwf& swf = m.Swf();
    const size_t nCount = m.aArgs.size();
    int n = 0;
    if (!IsSwf4(m.ctx))
    {
        n += m.Value(0);
        for (size_t i = 1; i < nCount; ++i)
        {
            n += m.Value(i);
            n += swf.EmitCallMethodOn(2, QStringLiteral("Math"),
                                      bMax ? QStringLiteral("max") : QStringLiteral("min"));
        }
        return n;
    }
    for (size_t i = 1; i < nCount; ++i)
    {
        n += swf.PushTempVariablePath(0);
    }
    n += m.Value(0);
    for (size_t i = 1; i < nCount; ++i)
    {
        n += swf.PushTempVariablePath(1);
        n += m.Value(i);
        n += swf.EmitStoreRegisterPop(1);
        n += swf.EmitStoreRegister(0);
        n += swf.PushRegister(1);
        n += swf.EmitLess();
        uint32_t nPending = 0;
        n += IfForward(m.ctx, nPending);
        n += swf.PushRegister(bMax ? 0 : 1);
        n += swf.EmitElse(nPending);
        n += swf.PushRegister(bMax ? 1 : 0);
        swf.ResolveBranchHere(nPending);
    }
    return n;
}

int Sign(SMath& m)
{
    CSwf& swf = m.Swf();
    int n = swf.PushTempVariablePath(0);
    n += m.Value(0);
    n += swf.EmitStoreRegister(0);
    n += swf.PushInteger(0);
    n += swf.EmitLess();
    uint32_t nNegative = 0;
    n += IfForward(m.ctx, nNegative);
    n += swf.PushRegister(0);
    n += swf.PushInteger(0);
    n += swf.EmitEquals();
    uint32_t nZero = 0;
    n += IfForward(m.ctx, nZero);
    n += swf.PushInteger(1);
    n += swf.EmitElse(nZero);
    n += swf.PushInteger(0);
    swf.ResolveBranchHere(nZero);
    n += swf.EmitElse(nNegative);
    n += swf.PushInteger(-1);
    swf.ResolveBranchHere(nNegative);
    return n;
}

bool CheckNumbers(SMath& m)
{
    for (const CScriptHandle& argument : m.aArgs)
    {
        if (!argument->IsCompatibleWithNumber(&m.ctx))
        {
            RefuseWith(m.ctx, m.source, IDS_SCRIPT_EXPECTING_NUMBER_ARGUMENT, m.strName);
            return false;
        }
    }
    return true;
}

bool Counts(SMath& m, size_t nMin, size_t nMax)
{
    return CheckArgumentCount(m.ctx, m.source, m.strName, m.aArgs.size(), nMin, nMax);
}

int OtherFunction(SMath& m)
{
    CSwf& swf = m.Swf();
    const size_t nCount = m.aArgs.size();
    if (m.Is("max") || m.Is("min"))
    {
        return Counts(m, 1, 1000000) ? MaxMin(m, m.Is("max")) : 0;
    }
    if (m.Is("random"))
    {
        if (!Counts(m, 0, 1) || (nCount == 1 && !CheckNumbers(m)))
        {
            return 0;
        }
        if (nCount == 0)
        {
            return swf.EmitRandomFraction();
        }
        const int nValue = m.Value(0);
        return nValue + swf.EmitRandomNumber();
    }
    struct SCount
    {
        const char* pszName;
        size_t nArgs;
    };
    static const SCount kCounts[] = {{"abs", 1},     {"approach", 3}, {"chance", 1},     {"clamp", 3},
                                     {"degrees", 1}, {"distance", 4}, {"distancesq", 4}, {"log10", 1},
                                     {"pow", 2},     {"radians", 1},  {"randomInt", 1},  {"randomRange", 2},
                                     {"sign", 1}};
    for (const SCount& c : kCounts)
    {
        if (m.Is(c.pszName) && (!Counts(m, c.nArgs, c.nArgs) || !CheckNumbers(m)))
        {
            return 0;
        }
    }
    int n = 0;
    if (m.Is("abs"))
    {
        return Abs(m);
    }
    if (m.Is("pow"))
    {
        return Pow(m);
    }
    if (m.Is("clamp"))
    {
        return Clamp(m);
    }
    if (m.Is("distance") || m.Is("distancesq"))
    {
        return Distance(m, m.Is("distancesq"));
    }
    if (m.Is("sign"))
    {
        return Sign(m);
    }
    if (m.Is("degrees") || m.Is("radians"))
    {
        n += m.Value(0);
        return n + Multiply(m, m.Is("degrees") ? kDegrees : kRadians);
    }
    if (m.Is("log10"))
    {
        n += IsSwf4(m.ctx) ? Swf4Form(m, 1, 18, &CSwf::EmitLogarithm) : NativeCall(m, "log", 1);
        n += swf.PushScriptValue(CKVValue(kLn10));
        return n + swf.EmitDivide();
    }
    if (m.Is("approach"))
    {
        // b + f * (a - b)
        n += m.Value(2);
        n += m.Value(0);
        n += PushKept(m, m.aArgs[1], true);
        n += swf.EmitSubtract();
        n += swf.EmitMultiply();
        n += PushKept(m, m.aArgs[1], false);
        return n + swf.EmitAdd();
    }
    if (m.Is("chance"))
    {
        n += swf.EmitRandom(10000);
        n += swf.PushInteger(100);
        n += swf.EmitDivide();
        n += m.Value(0);
        return n + swf.EmitLess();
    }
    if (m.Is("randomInt"))
    {
        n += m.Value(0);
        return n + swf.EmitRandomNumber();
    }
    // randomRange(a, b): a + (b - a) * fraction
    n += m.Value(1);
    n += PushKept(m, m.aArgs[0], true);
    n += swf.EmitSubtract();
    n += swf.EmitRandomFractionInclusive();
    n += swf.EmitMultiply();
    n += PushKept(m, m.aArgs[0], false);
    return n + swf.EmitAdd();
}
} // namespace

void AddMathFunctionNames(CBuiltInNameIndex& index)
{
    for (const SMathRow& row : kRows)
    {
        index.Add(row.pszName);
    }
    for (const char* pszName : kOtherNames)
    {
        index.Add(pszName);
    }
}

int CompileMathFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                        const CScriptHandleArray& aArgs, bool* pbMatched)
{
    static const CBuiltInNameIndex s_index = MakeNameIndex(AddMathFunctionNames);
    SMath m{ctx, source, strName, aArgs};
    // The rows first, then the other names: the last matching row counts.
    const SMathRow* pRow = nullptr;
    bool bOther = false;
    for (const CBuiltInNameIndex::SEntry& entry : s_index.Candidates(strName))
    {
        const size_t i = size_t(entry.nIndex);
        if (i < std::size(kRows))
        {
            pRow = m.Is(kRows[i].pszName) ? &kRows[i] : pRow;
        }
        else
        {
            bOther = bOther || m.Is(kOtherNames[i - std::size(kRows)]);
        }
    }
    *pbMatched = pRow != nullptr || bOther;
    if (!*pbMatched || ctx.mode != 0)
    {
        return 0;
    }
    ctx.valuesLeft = 1;
    const bool bOk = ctx.ok;
    ctx.ok = true;
    int n = 0;
    if (pRow != nullptr)
    {
        if (Counts(m, size_t(pRow->nArgs), size_t(pRow->nArgs)) && (!pRow->bTypeCheck || CheckNumbers(m)))
        {
            n = RowCall(m, *pRow);
        }
    }
    else
    {
        n = OtherFunction(m);
    }
    if (!ctx.ok)
    {
        ctx.valuesLeft = 0;
    }
    ctx.ok = ctx.ok && bOk;
    return n;
}
