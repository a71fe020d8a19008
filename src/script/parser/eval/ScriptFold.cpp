#include "ScriptFold.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <QString>

#include "script/parser/tree/ScriptBinary.h"

namespace
{
// The SWF version of the player whose arithmetic folding follows (CPlayerFoldScope); 0: none.
int g_nPlayerFoldVersion = 0;

bool IsPrimitive(const CKVValue& a)
{
    return !a.IsObject() || a.IsNull();
}

// The player's conversion of a number to a 32-bit integer: truncated and taken modulo 2^32.
int32_t PlayerInt32(double d)
{
    if (!std::isfinite(d))
    {
        return 0;
    }
    const double dModulo = std::fmod(std::trunc(d), 4294967296.0);
    const double dUnsigned = dModulo < 0 ? dModulo + 4294967296.0 : dModulo;
    return static_cast<int32_t>(static_cast<uint32_t>(dUnsigned));
}

// A value as the player's comparisons read it as a number: the empty text is no number.
double PlayerNumber(const CKVValue& a)
{
    if (a.IsString() && a.ToString().isEmpty())
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return a.ToNumber();
}

// The operand of a bitwise operator as a 32-bit integer.
int32_t BitOperand(const CKVValue& a)
{
    if (g_nPlayerFoldVersion == 0 || a.IsInteger())
    {
        return a.ToInteger();
    }
    return PlayerInt32(a.ToNumber());
}

// Sums and differences that come out within 1e-10 of zero are rounding noise of decimal fractions
// (0.1 + 0.2 - 0.3); the player's own arithmetic shows 0 for them.
double NearZero(double d)
{
    return (d > -1e-10 && d < 1e-10) ? 0.0 : d;
}

int32_t Wrap(int64_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n)));
}

// An integer sum or difference: the player computes it as a number, so one past the 32-bit range is
// the larger number there, where the script runtime wraps it.
CKVValue IntegerResult(int64_t n)
{
    if (g_nPlayerFoldVersion != 0 && (n < INT32_MIN || n > INT32_MAX))
    {
        return CKVValue(double(n));
    }
    return CKVValue(int(Wrap(n)));
}

// An operand of the arithmetic operators as the player reads it: the empty text is no number, and from
// SWF 7 neither are undefined and null (before, both count as 0).
double ArithmeticNumber(const CKVValue& a)
{
    if (g_nPlayerFoldVersion == 0)
    {
        return a.ToNumber();
    }
    if (a.IsUndefined() || a.IsNull())
    {
        return g_nPlayerFoldVersion >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    }
    return PlayerNumber(a);
}

// An operand of a text joined by +: from SWF 7 undefined reads "undefined", before it is empty.
QString JoinedText(const CKVValue& a)
{
    if (g_nPlayerFoldVersion >= 7 && a.IsUndefined())
    {
        return QStringLiteral("undefined");
    }
    return a.ToString();
}

template <typename TCompare>
bool CompareValues(const CKVValue& a, const CKVValue& b, TCompare compare)
{
    if (a.IsString() && b.IsString())
    {
        return compare(a.ToString().compare(b.ToString(), Qt::CaseSensitive), 0);
    }
    if (a.IsInteger() && b.IsInteger())
    {
        return compare(a.ToInteger(), b.ToInteger());
    }
    const double x = a.ToNumber();
    const double y = b.ToNumber();
    if (std::isnan(x) || std::isnan(y))
    {
        return false;
    }
    return compare(x, y);
}

CKVValue IntegralIfNumber(const CKVValue& value)
{
    return value.IsNumber() ? ApplyIntegralRule(value.ToNumber()) : value;
}
} // namespace

CKVValue ApplyIntegralRule(double d)
{
    if (!std::isnan(d) && d >= -2147483648.0 && d <= 2147483647.0)
    {
        const double dTruncated = std::trunc(d);
        if (dTruncated == d)
        {
            return CKVValue(static_cast<int>(dTruncated));
        }
    }
    return CKVValue(d);
}

// ---- Value operators ----

CKVValue ScriptAdd(const CKVValue& a, const CKVValue& b)
{
    if (a.IsString() || b.IsString())
    {
        return CKVValue(JoinedText(a) + JoinedText(b));
    }
    if (a.IsInteger() && b.IsInteger())
    {
        return IntegerResult(int64_t(a.ToInteger()) + b.ToInteger());
    }
    return CKVValue(NearZero(ArithmeticNumber(a) + ArithmeticNumber(b)));
}

CKVValue ScriptSubtract(const CKVValue& a, const CKVValue& b)
{
    if (a.IsInteger() && b.IsInteger())
    {
        return IntegerResult(int64_t(a.ToInteger()) - b.ToInteger());
    }
    return CKVValue(NearZero(ArithmeticNumber(a) - ArithmeticNumber(b)));
}

CKVValue ScriptNegate(const CKVValue& a)
{
    if (a.IsExactInteger())
    {
        return IntegerResult(-int64_t(a.ToInteger()));
    }
    return CKVValue(-ArithmeticNumber(a));
}

CKVValue ScriptPlus(const CKVValue& a)
{
    if (a.IsExactInteger())
    {
        return CKVValue(a.ToInteger());
    }
    return CKVValue(ArithmeticNumber(a));
}

CKVValue ScriptNot(const CKVValue& a)
{
    if (g_nPlayerFoldVersion != 0)
    {
        return CKVValue(!ScriptTruth(a));
    }
    if (a.IsExactBoolean())
    {
        return CKVValue(!a.ToBoolean());
    }
    if (a.IsExactInteger())
    {
        return CKVValue(a.ToInteger() == 0);
    }
    if (a.IsNumeric())
    {
        return CKVValue(a.ToNumber() == 0.0);
    }
    return CKVValue(a.IsNull());
}

bool ScriptLess(const CKVValue& a, const CKVValue& b)
{
    return CompareValues(a, b, [](auto x, auto y) { return x < y; });
}

bool ScriptLessOrEqual(const CKVValue& a, const CKVValue& b)
{
    return CompareValues(a, b, [](auto x, auto y) { return x <= y; });
}

bool ScriptGreater(const CKVValue& a, const CKVValue& b)
{
    return CompareValues(a, b, [](auto x, auto y) { return x > y; });
}

bool ScriptGreaterOrEqual(const CKVValue& a, const CKVValue& b)
{
    return CompareValues(a, b, [](auto x, auto y) { return x >= y; });
}

bool ScriptEquals(const CKVValue& a, const CKVValue& b)
{
    if (g_nPlayerFoldVersion == 0 || !IsPrimitive(a) || !IsPrimitive(b))
    {
        return a.LooseEquals(b);
    }
    // The player converts a boolean, or a string held against a number, to a number first.
    const bool bNullish = a.IsUndefined() || a.IsNull();
    const bool bOtherNullish = b.IsUndefined() || b.IsNull();
    if (bNullish || bOtherNullish)
    {
        return bNullish && bOtherNullish;
    }
    if (a.IsString() && b.IsString())
    {
        return a.ToString() == b.ToString();
    }
    return PlayerNumber(a) == PlayerNumber(b);
}

bool ScriptStrictEquals(const CKVValue& a, const CKVValue& b)
{
    if (g_nPlayerFoldVersion == 0 || !IsPrimitive(a) || !IsPrimitive(b))
    {
        return ScriptEquals(a, b);
    }
    if (a.IsUndefined() || b.IsUndefined())
    {
        return a.IsUndefined() && b.IsUndefined();
    }
    if (a.IsNull() || b.IsNull())
    {
        return a.IsNull() && b.IsNull();
    }
    if (a.IsString() || b.IsString())
    {
        return a.IsString() && b.IsString() && a.ToString() == b.ToString();
    }
    if (a.IsBoolean() || b.IsBoolean())
    {
        return a.IsBoolean() && b.IsBoolean() && a.ToBoolean() == b.ToBoolean();
    }
    return a.ToNumber() == b.ToNumber();
}

bool ScriptTruth(const CKVValue& a)
{
    if (g_nPlayerFoldVersion == 0)
    {
        return a.ToBoolean();
    }
    if (a.IsUndefined() || a.IsNull())
    {
        return false;
    }
    if (a.IsObject())
    {
        return true;
    }
    if (a.IsString() && g_nPlayerFoldVersion >= 7)
    {
        // From SWF 7 any text but the empty one is true; before, the text's number decides.
        return !a.ToString().isEmpty();
    }
    const double d = a.ToNumber();
    return d != 0 && !std::isnan(d);
}

CPlayerFoldScope::CPlayerFoldScope(int nSwfVersion)
    : m_nSaved(g_nPlayerFoldVersion)
{
    g_nPlayerFoldVersion = nSwfVersion >= 5 ? nSwfVersion : 0;
}

CPlayerFoldScope::~CPlayerFoldScope()
{
    g_nPlayerFoldVersion = m_nSaved;
}

// ---- Folds of the operator nodes ----

CKVValue FoldAdd(const CKVValue& left, const CKVValue& right, bool bNumericAdd, bool bStringAdd)
{
    if (bNumericAdd)
    {
        return ApplyIntegralRule(left.ToNumber() + right.ToNumber());
    }
    if (bStringAdd)
    {
        return CKVValue(left.ToString() + right.ToString());
    }
    return IntegralIfNumber(ScriptAdd(left, right));
}

CKVValue FoldSubtract(const CKVValue& left, const CKVValue& right)
{
    return ApplyIntegralRule(ArithmeticNumber(left) - ArithmeticNumber(right));
}

CKVValue FoldMultiply(const CKVValue& left, const CKVValue& right)
{
    return ApplyIntegralRule(ArithmeticNumber(left) * ArithmeticNumber(right));
}

CKVValue FoldDivide(const CKVValue& left, const CKVValue& right)
{
    return ApplyIntegralRule(ArithmeticNumber(left) / ArithmeticNumber(right));
}

CKVValue FoldMod(const CKVValue& left, const CKVValue& right)
{
    return ApplyIntegralRule(std::fmod(ArithmeticNumber(left), ArithmeticNumber(right)));
}

CKVValue FoldBitAnd(const CKVValue& left, const CKVValue& right)
{
    return CKVValue(BitOperand(left) & BitOperand(right));
}

CKVValue FoldBitOr(const CKVValue& left, const CKVValue& right)
{
    return CKVValue(BitOperand(left) | BitOperand(right));
}

CKVValue FoldBitXor(const CKVValue& left, const CKVValue& right)
{
    return CKVValue(BitOperand(left) ^ BitOperand(right));
}

CKVValue FoldBitLShift(const CKVValue& left, const CKVValue& right)
{
    const uint32_t nBits = static_cast<uint32_t>(BitOperand(left)) << (BitOperand(right) & 31);
    return CKVValue(static_cast<int>(static_cast<int32_t>(nBits)));
}

CKVValue FoldBitRShift(const CKVValue& left, const CKVValue& right)
{
    return CKVValue(BitOperand(left) >> (BitOperand(right) & 31));
}

CKVValue FoldBitNot(const CKVValue& value)
{
    return CKVValue(~BitOperand(value));
}

CKVValue FoldBitURShift(const CKVValue& left, const CKVValue& right)
{
    const uint32_t nBits = static_cast<uint32_t>(BitOperand(left)) >> (BitOperand(right) & 31);
    if (g_nPlayerFoldVersion != 0 && nBits > 2147483647u)
    {
        // The player's result is unsigned: -1 >>> 0 is 4294967295.
        return CKVValue(double(nBits));
    }
    return CKVValue(static_cast<int>(static_cast<int32_t>(nBits)));
}

// A negated comparison folds to its opposite relation (< becomes >=), as it compiles.
CKVValue FoldComparison(const CKVValue& left, const CKVValue& right, ScriptComparisonOp op, bool bStrings,
                        bool bNegated, bool bStrict)
{
    if (bNegated)
    {
        static const ScriptComparisonOp kOpposite[] = {CMP_NE, CMP_EQ, CMP_GE, CMP_LT, CMP_LE, CMP_GT};
        op = kOpposite[op];
    }
    if (bStrings)
    {
        const int n = left.ToString().compare(right.ToString(), Qt::CaseSensitive);
        switch (op)
        {
        case CMP_EQ:
            return CKVValue(n == 0);
        case CMP_NE:
            return CKVValue(n != 0);
        case CMP_LT:
            return CKVValue(n < 0);
        case CMP_GE:
            return CKVValue(n >= 0);
        case CMP_GT:
            return CKVValue(n > 0);
        case CMP_LE:
            return CKVValue(n <= 0);
        }
    }
    switch (op)
    {
    case CMP_EQ:
        return CKVValue(bStrict ? ScriptStrictEquals(left, right) : ScriptEquals(left, right));
    case CMP_NE:
        return CKVValue(!(bStrict ? ScriptStrictEquals(left, right) : ScriptEquals(left, right)));
    case CMP_LT:
        return CKVValue(ScriptLess(left, right));
    case CMP_GE:
        return CKVValue(ScriptGreaterOrEqual(left, right));
    case CMP_GT:
        return CKVValue(ScriptGreater(left, right));
    case CMP_LE:
        return CKVValue(ScriptLessOrEqual(left, right));
    }
    return CKVValue(false);
}
