// CSwf: action sequences that compute Math functions from registers, for SWF 4 (which has no Math
// object; registers are the variables _level0:_tN there) and for later versions alike. Each leaves
// its result on the stack.
#include "swf/writer/Swf.h"

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kE = 2.718281828459045;
constexpr double kInverseE = 0.36787944117144233;
constexpr int32_t kFactorialBound = 1000000000;
} // namespace

// ---- Helpers ----

template <typename F>
int CSwf::StoreRegisterValue(int nRegister, F&& pushValue)
{
    // SWF 4 pushes the register variable's path before the value.
    int n = PushTempVariablePath(nRegister);
    n += pushValue();
    return n + EmitStoreRegisterPop(nRegister);
}

int CSwf::PushRegisterBinary(int nA, int nB, int (CSwf::*pfnOperation)())
{
    int n = PushRegister(nA);
    n += PushRegister(nB);
    return n + (this->*pfnOperation)();
}

int CSwf::PushFraction(int32_t nNumerator, int32_t nDenominator)
{
    int n = PushInteger(nNumerator);
    if (nDenominator != 1)
    {
        n += PushInteger(nDenominator);
        n += EmitDivide();
    }
    return n;
}

int CSwf::EmitNegateUnless(int nFlagRegister)
{
    // When the flag register is false the value on the stack is multiplied by -1.
    int n = PushRegister(nFlagRegister);
    const uint32_t nSkip = EmitIfForward();
    n += 1 + PushInteger(-1);
    n += EmitMultiply();
    ResolveBranchHere(nSkip);
    return n;
}

// ---- Arc tangent ----

int CSwf::EmitAtan()
{
    if (!m_bActive)
    {
        return 0;
    }
    // The sign: 1, or -1 with r0 = -r0 when not 0 < r0.
    int n = PushInteger(1);
    n += PushInteger(0);
    n += PushRegister(0);
    n += EmitLess();
    const uint32_t nPositive = EmitIfForward();
    n += 1 + EmitPop();
    n += PushInteger(-1);
    n += StoreRegisterValue(0, [this] { return PushInteger(0) + PushRegister(0) + EmitSubtract(); });
    ResolveBranchHere(nPositive);
    // The offset: -pi/2 with r0 = 1 / r0 and the sign negated when not r0 < 1, else 0.
    n += PushRegister(0);
    n += PushInteger(1);
    n += EmitLess();
    const uint32_t nBelowOne = EmitIfForward();
    n += 1 + PushInteger(-1);
    n += EmitMultiply();
    n += StoreRegisterValue(0, [this] { return PushInteger(1) + PushRegister(0) + EmitDivide(); });
    n += PushDouble(-kHalfPi);
    const uint32_t nEnd = EmitJumpForward();
    ++n;
    ResolveBranchHere(nBelowOne);
    n += PushInteger(0);
    ResolveBranchHere(nEnd);
    // r0 (1 + 0.43157974 r1) / (1 + 0.76443945 r1 + 0.05831938 r1^2) with r1 = r0^2.
    n += StoreRegisterValue(1, [this] { return PushRegisterBinary(0, 0, &CSwf::EmitMultiply); });
    n += PushRegister(0);
    n += PushDouble(0.43157974);
    n += PushRegister(0);
    n += PushRegister(1);
    n += EmitMultiply();
    n += EmitMultiply();
    n += EmitAdd();
    n += PushInteger(1);
    n += PushDouble(0.76443945);
    n += PushRegister(1);
    n += EmitMultiply();
    n += EmitAdd();
    n += PushDouble(0.05831938);
    n += PushRegister(1);
    n += PushRegister(1);
    n += EmitMultiply();
    n += EmitMultiply();
    n += EmitAdd();
    n += EmitDivide();
    n += EmitAdd();
    return n + EmitMultiply();
}

int CSwf::EmitAtanDegrees()
{
    int n = EmitAtan();
    n += PushDouble(kDegreesPerRadian);
    return n + EmitMultiply();
}

int CSwf::EmitAtan2()
{
    if (!m_bActive)
    {
        return 0;
    }
    // The offset: 0 when 0 < x, else pi for y >= 0 and -pi for y < 0.
    int n = PushInteger(0);
    n += PushRegister(1);
    n += EmitLess();
    const uint32_t nRight = EmitIfForward();
    n += 1 + PushRegister(0);
    n += PushInteger(0);
    n += EmitLess();
    const uint32_t nBelow = EmitIfForward();
    n += 1 + PushDouble(kPi);
    const uint32_t nEnd1 = EmitJumpForward();
    ResolveBranchHere(nBelow);
    n += 1 + PushDouble(-kPi);
    const uint32_t nEnd2 = EmitJumpForward();
    ResolveBranchHere(nRight);
    n += 1 + PushInteger(0);
    ResolveBranchHere(nEnd1);
    ResolveBranchHere(nEnd2);
    // x = 0: the offset halves (to +-pi/2, or stays 0); otherwise atan(y / x) is added.
    n += PushRegister(1);
    const uint32_t nNonZero = EmitIfForward();
    n += 1 + PushInteger(2);
    n += EmitDivide();
    const uint32_t nEnd = EmitJumpForward();
    ResolveBranchHere(nNonZero);
    n += 1 + StoreRegisterValue(0, [this] { return PushRegisterBinary(0, 1, &CSwf::EmitDivide); });
    n += EmitAtan();
    n += EmitAdd();
    ResolveBranchHere(nEnd);
    return n;
}

int CSwf::EmitAtan2Degrees()
{
    int n = EmitAtan2();
    n += PushDouble(kDegreesPerRadian);
    return n + EmitMultiply();
}

// ---- Roots and rounding ----

int CSwf::EmitSquareRoot()
{
    if (!m_bActive)
    {
        return 0;
    }
    // Heron's iteration until the estimate repeats one of the two before it.
    int n = StoreRegisterValue(
        1, [this] { return PushRegister(0) + PushInteger(1) + EmitAdd() + PushInteger(2) + EmitDivide(); });
    n += StoreRegisterValue(2, [this] { return PushRegister(0); });
    n += StoreRegisterValue(3, [this] { return PushRegister(0); });
    const uint32_t nLoop = MarkLabel();
    n += PushRegisterBinary(3, 1, &CSwf::EmitEquals);
    n += PushRegisterBinary(2, 1, &CSwf::EmitEquals);
    n += EmitOr();
    const uint32_t nExit = EmitIfForward();
    n += 1 + StoreRegisterValue(3, [this] { return PushRegister(2); });
    n += StoreRegisterValue(2, [this] { return PushRegister(1); });
    n += StoreRegisterValue(1,
                            [this]
                            {
                                return PushRegisterBinary(0, 2, &CSwf::EmitDivide) + PushRegister(2) +
                                       EmitAdd() + PushInteger(2) + EmitDivide();
                            });
    PatchBranchOffset(nLoop, EmitJumpForward());
    ++n;
    ResolveBranchHere(nExit);
    return n + PushRegister(1);
}

int CSwf::EmitCeilOrFloor(bool bCeil)
{
    if (!m_bActive)
    {
        return 0;
    }
    // Ceil of a negative and floor of a non-negative number are the truncation. Otherwise step one
    // past the value, truncate, and step back when the value was whole.
    int n = PushRegister(0);
    n += PushInteger(0);
    n += EmitLess();
    const uint32_t nNegative = EmitIfForward();
    ++n;
    uint32_t nTruncate = 0;
    if (!bCeil)
    {
        nTruncate = EmitJumpForward();
        ++n;
        ResolveBranchHere(nNegative);
    }
    const int nStep = bCeil ? 1 : -1;
    n += StoreRegisterValue(0, [this, nStep] { return PushRegister(0) + PushInteger(nStep) + EmitAdd(); });
    n += PushTempVariablePath(1);
    n += PushRegister(0);
    n += EmitToInteger();
    n += EmitStoreRegister(1);
    n += PushRegister(0);
    n += EmitEquals();
    const uint32_t nWhole = EmitIfForward();
    n += 1 + PushRegister(1);
    const uint32_t nEnd1 = EmitJumpForward();
    ResolveBranchHere(nWhole);
    n += 1 + PushRegister(1);
    n += PushInteger(nStep);
    n += EmitSubtract();
    const uint32_t nEnd2 = EmitJumpForward();
    ++n;
    ResolveBranchHere(bCeil ? nNegative : nTruncate);
    n += PushRegister(0);
    n += EmitToInteger();
    ResolveBranchHere(nEnd1);
    ResolveBranchHere(nEnd2);
    return n;
}

int CSwf::EmitRound()
{
    if (!m_bActive)
    {
        return 0;
    }
    // Halves go away from zero.
    int n = PushRegister(0);
    n += PushDouble(0.5);
    n += PushRegister(0);
    n += PushInteger(0);
    n += EmitLess();
    const uint32_t nNegative = EmitIfForward();
    n += 1 + EmitAdd();
    const uint32_t nEnd = EmitJumpForward();
    ResolveBranchHere(nNegative);
    n += 1 + EmitSubtract();
    ResolveBranchHere(nEnd);
    return n + EmitToInteger();
}

int CSwf::EmitClamp(const double* pLower, const double* pUpper)
{
    if (!m_bActive)
    {
        return 0;
    }
    auto pushLower = [this, pLower] { return pLower ? PushDouble(*pLower) : PushRegister(1); };
    auto pushUpper = [this, pUpper] { return pUpper ? PushDouble(*pUpper) : PushRegister(2); };
    int n = pushLower();
    n += PushRegister(0);
    n += EmitLess();
    const uint32_t nAboveLower = EmitIfForward();
    n += 1 + pushLower();
    const uint32_t nEnd1 = EmitJumpForward();
    ResolveBranchHere(nAboveLower);
    n += 1 + PushRegister(0);
    n += pushUpper();
    n += EmitLess();
    const uint32_t nBelowUpper = EmitIfForward();
    n += 1 + pushUpper();
    const uint32_t nEnd2 = EmitJumpForward();
    ResolveBranchHere(nBelowUpper);
    n += 1 + PushRegister(0);
    ResolveBranchHere(nEnd1);
    ResolveBranchHere(nEnd2);
    return n;
}

// ---- Trigonometry ----

int CSwf::EmitSinCosReduction()
{
    if (!m_bActive)
    {
        return 0;
    }
    // Into -pi..pi, then onto 0..pi/2 with r2 the sign and r3 the first-quadrant flag; r1 = r0^2.
    int n = StoreRegisterValue(
        0,
        [this] { return PushRegister(0) + PushDouble(kTwoPi) + EmitDivide() + PushDouble(0.5) + EmitAdd(); });
    n += StoreRegisterValue(0, [this]
                            { return PushRegister(0) + PushRegister(0) + EmitToInteger() + EmitSubtract(); });
    n += PushInteger(0);
    n += PushRegister(0);
    n += EmitLess();
    uint32_t nSkip = EmitIfForward();
    n += 1 + StoreRegisterValue(0, [this] { return PushRegister(0) + PushInteger(1) + EmitAdd(); });
    ResolveBranchHere(nSkip);
    n += StoreRegisterValue(
        0, [this]
        { return PushRegister(0) + PushDouble(0.5) + EmitSubtract() + PushDouble(kTwoPi) + EmitMultiply(); });
    n += StoreRegisterValue(2, [this] { return PushInteger(0) + PushRegister(0) + EmitLess(); });
    n += PushRegister(2);
    nSkip = EmitIfForward();
    n += 1 + StoreRegisterValue(0, [this] { return PushInteger(0) + PushRegister(0) + EmitSubtract(); });
    ResolveBranchHere(nSkip);
    n += StoreRegisterValue(3, [this] { return PushRegister(0) + PushDouble(kHalfPi) + EmitLess(); });
    n += PushRegister(3);
    nSkip = EmitIfForward();
    n += 1 + StoreRegisterValue(0, [this] { return PushDouble(kPi) + PushRegister(0) + EmitSubtract(); });
    ResolveBranchHere(nSkip);
    return n + StoreRegisterValue(1, [this] { return PushRegisterBinary(0, 0, &CSwf::EmitMultiply); });
}

int CSwf::EmitFactorialSeries(int nFirst, int nStep, int nRegister, bool bSubtract)
{
    // Pairs of the register and 1/k! for k = nFirst, nFirst + nStep, ... while k! stays below the
    // bound, then one Multiply and Subtract (or Add) per pair.
    int n = 0;
    int nPairs = 0;
    for (int k = nFirst;; k += nStep)
    {
        int64_t nFactorial = 1;
        for (int i = 2; i <= k; ++i)
        {
            nFactorial *= i;
        }
        if (nFactorial >= kFactorialBound)
        {
            break;
        }
        n += PushRegister(nRegister);
        n += PushFraction(1, int32_t(nFactorial));
        ++nPairs;
    }
    for (int i = 0; i < nPairs; ++i)
    {
        n += EmitMultiply();
        n += bSubtract ? EmitSubtract() : EmitAdd();
    }
    return n;
}

int CSwf::EmitSineSeries()
{
    int n = PushRegister(0);
    n += PushInteger(1);
    n += EmitFactorialSeries(3, 2, 1, true);
    n += EmitMultiply();
    return n + EmitNegateUnless(2);
}

int CSwf::EmitCosineSeries()
{
    int n = PushInteger(1);
    n += EmitFactorialSeries(2, 2, 1, true);
    return n + EmitNegateUnless(3);
}

int CSwf::EmitSine()
{
    const int n = EmitSinCosReduction();
    return n + EmitSineSeries();
}

int CSwf::EmitCosine()
{
    const int n = EmitSinCosReduction();
    return n + EmitCosineSeries();
}

int CSwf::EmitTangent()
{
    int n = EmitSinCosReduction();
    n += EmitSineSeries();
    n += EmitCosineSeries();
    return n + EmitDivide();
}

int CSwf::StoreDegreesAsRadians()
{
    return StoreRegisterValue(0, [this]
                              { return PushRegister(0) + PushDouble(kRadiansPerDegree) + EmitMultiply(); });
}

int CSwf::EmitSineDegrees()
{
    const int n = StoreDegreesAsRadians();
    return n + EmitSine();
}

int CSwf::EmitCosineDegrees()
{
    const int n = StoreDegreesAsRadians();
    return n + EmitCosine();
}

int CSwf::EmitTangentDegrees()
{
    const int n = StoreDegreesAsRadians();
    return n + EmitTangent();
}

int CSwf::EmitArcSineSeries()
{
    if (!m_bActive)
    {
        return 0;
    }
    static const int32_t kCoefficients[11][2] = {
        {1, 6},       {3, 40},        {5, 112},         {35, 1152},       {63, 2816},       {231, 13312},
        {143, 10240}, {6435, 557056}, {12155, 1245184}, {46189, 5505024}, {88179, 12058624}};
    int n = StoreRegisterValue(1, [this] { return PushRegisterBinary(0, 0, &CSwf::EmitMultiply); });
    n += PushRegister(0);
    n += PushInteger(1);
    for (const auto& c : kCoefficients)
    {
        n += PushRegister(1);
        n += PushFraction(c[0], c[1]);
    }
    for (int i = 0; i < 11; ++i)
    {
        n += EmitMultiply();
        n += EmitAdd();
    }
    return n + EmitMultiply();
}

int CSwf::EmitArcSineDegrees()
{
    int n = EmitArcSineSeries();
    n += PushDouble(kDegreesPerRadian);
    return n + EmitMultiply();
}

int CSwf::EmitArcCosine()
{
    int n = PushDouble(kHalfPi);
    n += EmitArcSineSeries();
    return n + EmitSubtract();
}

int CSwf::EmitArcCosineDegrees()
{
    int n = EmitArcCosine();
    n += PushDouble(kDegreesPerRadian);
    return n + EmitMultiply();
}

// ---- Exponential, logarithm and power ----

int CSwf::EmitExponential()
{
    if (!m_bActive)
    {
        return 0;
    }
    int n = StoreRegisterValue(1, [this] { return PushInteger(0) + PushRegister(0) + EmitLess(); });
    // For a negative argument the result is 1 / e^-x: the 1 waits on the stack.
    n += PushRegister(1);
    uint32_t nSkip = EmitIfForward();
    n += 1 + PushInteger(1);
    n += StoreRegisterValue(0, [this] { return PushInteger(0) + PushRegister(0) + EmitSubtract(); });
    ResolveBranchHere(nSkip);
    // e to the integer part by repeated multiplication.
    n += PushInteger(1);
    const uint32_t nLoop = MarkLabel();
    n += PushRegister(0);
    n += PushInteger(1);
    n += EmitLess();
    const uint32_t nExit = EmitIfForward();
    n += 1 + PushDouble(kE);
    n += EmitMultiply();
    n += StoreRegisterValue(0, [this] { return PushRegister(0) + PushInteger(1) + EmitSubtract(); });
    PatchBranchOffset(nLoop, EmitJumpForward());
    ++n;
    ResolveBranchHere(nExit);
    // The fractional part by its series 1 + x (1/1! + x (1/2! + ...)).
    n += PushInteger(1);
    n += EmitFactorialSeries(1, 1, 0, false);
    n += EmitMultiply();
    n += PushRegister(1);
    nSkip = EmitIfForward();
    n += 1 + EmitDivide();
    ResolveBranchHere(nSkip);
    return n;
}

int CSwf::EmitLogarithm()
{
    if (!m_bActive)
    {
        return 0;
    }
    // The sign: -1 with r0 = 1 / r0 when r0 <= 1/e.
    int n = PushInteger(1);
    n += PushDouble(kInverseE);
    n += PushRegister(0);
    n += EmitLess();
    const uint32_t nAbove = EmitIfForward();
    n += 1 + EmitPop();
    n += PushInteger(-1);
    n += StoreRegisterValue(0, [this] { return PushInteger(1) + PushRegister(0) + EmitDivide(); });
    ResolveBranchHere(nAbove);
    // k: divisions by e while r0 > 1.
    n += PushInteger(0);
    const uint32_t nLoop = MarkLabel();
    n += PushInteger(1);
    n += PushRegister(0);
    n += EmitLess();
    n += EmitNot();
    const uint32_t nExit = EmitIfForward();
    n += 1 + PushInteger(1);
    n += EmitAdd();
    n += StoreRegisterValue(0, [this] { return PushRegister(0) + PushDouble(kE) + EmitDivide(); });
    PatchBranchOffset(nLoop, EmitJumpForward());
    ++n;
    ResolveBranchHere(nExit);
    // ln r0 = -(u (1 + u (1/2 + u (1/3 + ... + u/9)))) with u = 1 - r0 in r1.
    n += StoreRegisterValue(1, [this] { return PushInteger(1) + PushRegister(0) + EmitSubtract(); });
    n += PushInteger(0);
    n += PushRegister(1);
    n += PushInteger(1);
    for (int k = 2; k <= 9; ++k)
    {
        n += PushRegister(1);
        n += PushFraction(1, k);
    }
    for (int k = 2; k <= 9; ++k)
    {
        n += EmitMultiply();
        n += EmitAdd();
    }
    n += EmitMultiply();
    n += EmitSubtract();
    n += EmitAdd();
    return n + EmitMultiply();
}

int CSwf::EmitPower()
{
    if (!m_bActive)
    {
        return 0;
    }
    // The sign: a negative base is made positive; an odd integer exponent then negates the result.
    int n = PushInteger(1);
    n += PushRegister(0);
    n += PushInteger(0);
    n += EmitLess();
    n += EmitNot();
    const uint32_t nPositive = EmitIfForward();
    n += 1 + StoreRegisterValue(0, [this] { return PushInteger(0) + PushRegister(0) + EmitSubtract(); });
    // r1 - 2 * int(r1 / 2) stands in for r1 modulo 2, which SWF 4 lacks.
    n += PushRegister(1);
    n += PushInteger(2);
    n += PushRegister(1);
    n += PushInteger(2);
    n += EmitDivide();
    n += EmitToInteger();
    n += EmitMultiply();
    n += EmitSubtract();
    const uint32_t nOdd = EmitIfForward();
    const uint32_t nEven = EmitJumpForward();
    ResolveBranchHere(nOdd);
    n += 2 + EmitPop();
    n += PushInteger(-1);
    ResolveBranchHere(nEven);
    ResolveBranchHere(nPositive);
    // exp(r1 ln r0); the logarithm and the exponential both use r0 and r1, so the exponent waits in r2.
    n += StoreRegisterValue(2, [this] { return PushRegister(1); });
    n += StoreRegisterValue(0, [this] { return EmitLogarithm() + PushRegister(2) + EmitMultiply(); });
    n += EmitExponential();
    return n + EmitMultiply();
}

// ---- Case conversion ----

int CSwf::EmitChangeCase(bool bToLower)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int nFirst = bToLower ? 65 : 97;
    const int nLast = bToLower ? 90 : 122;
    const int nShift = bToLower ? 32 : -32;
    int n = StoreRegisterValue(1, [this] { return PushRegister(0) + EmitMBStringLength(); });
    n += StoreRegisterValue(2, [this] { return PushInteger(1); });
    n += PushString(QString());
    const uint32_t nLoop = MarkLabel();
    n += PushRegisterBinary(1, 2, &CSwf::EmitLess);
    const uint32_t nExit = EmitIfForward();
    // r3 = the character (kept on the stack), then its code.
    n += 1 + PushTempVariablePath(3);
    n += PushRegister(0);
    n += PushRegister(2);
    n += PushInteger(1);
    n += EmitMBStringExtract();
    n += EmitStoreRegister(3);
    n += StoreRegisterValue(3, [this] { return PushRegister(3) + EmitMBCharToAscii(); });
    n += PushRegister(3);
    n += PushInteger(nFirst);
    n += EmitLess();
    n += PushInteger(nLast);
    n += PushRegister(3);
    n += EmitLess();
    n += EmitOr();
    const uint32_t nKeep = EmitIfForward();
    n += 1 + EmitPop();
    n += PushRegister(3);
    n += PushInteger(nShift);
    n += EmitAdd();
    n += EmitMBAsciiToChar();
    ResolveBranchHere(nKeep);
    n += m_nVersion < 5 ? EmitStringAdd() : EmitAdd2();
    n += StoreRegisterValue(2, [this] { return PushRegister(2) + PushInteger(1) + EmitAdd(); });
    PatchBranchOffset(nLoop, EmitJumpForward());
    ++n;
    ResolveBranchHere(nExit);
    return n;
}
