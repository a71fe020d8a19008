#include "KVClasses.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "KVArray.h"
#include "KVGlobal.h"
#include "foundation/CrtRand.h"

namespace
{
CKVObjectBase* CreateTextFormat()
{
    return new CKVTextFormat(nullptr);
}

struct SRegisterTextFormatKind
{
    SRegisterTextFormatKind() { RegisterKVObjectKind(okTextFormat, CreateTextFormat); }
} s_registerTextFormatKind;

KVObjectHandle SelfHandle(CKVObjectBase* p)
{
    KVObjectHandle h;
    h.Attach(p);
    return h;
}
} // namespace

// ---- Class machinery ----

CKVClass::CKVClass(CKVGlobal* pGlobal)
    : CKVFunctionNative(pGlobal, nullptr)
{
}

void CKVClass::InitializeSharingObjectPrototype()
{
    if (GetGlobal() && GetGlobal()->GetObjectPrototype().Get())
    {
        SetPrototype(GetGlobal()->GetObjectPrototype());
    }
    SetupClass(KVObjectHandle());
}

void CKVClass::SetupClass(const KVObjectHandle& parent)
{
    if (GetPrototype().Get() == nullptr)
    {
        KVObjectHandle prototype;
        prototype.Attach(new CKVPrototype(GetGlobal()));
        static_cast<CKVPrototype*>(prototype.Get())->LinkPrototype(SelfHandle(this), parent);
        SetPrototype(prototype);
    }
    CKVFunction::Initialize();
}

void CKVPrototype::LinkPrototype(const KVObjectHandle& classObject, const KVObjectHandle& parent)
{
    if (classObject.Get())
    {
        SetConstructor(classObject);
    }
    if (parent.Get())
    {
        const KVObjectHandle parentPrototype = parent->GetPrototype();
        if (parentPrototype.Get() && parentPrototype.Get() != this)
        {
            SetProto(parentPrototype);
        }
    }
    SetAllPropertyFlags(pfHidden | pfPermanent | pfReadOnly, 0);
    SealProperties();
}

void CKVPrototype_Object_Prototype::Initialize()
{
    if (GetGlobal())
    {
        LinkPrototype(GetGlobal()->GetObjectClass(), KVObjectHandle());
    }
}

void CKVPrototype_Function_Prototype::Initialize()
{
    if (GetGlobal())
    {
        LinkPrototype(KVObjectHandle(), GetGlobal()->GetObjectClass());
    }
}

// ---- The classes ----

CKVObjectBase* CKVClass_Object::CreateInstance(CKVGlobal* pGlobal)
{
    return new CKVObject(pGlobal);
}

void CKVClass_Function::Initialize()
{
    if (!GetGlobal())
    {
        SetupClass(KVObjectHandle());
        return;
    }
    if (GetGlobal()->GetFunctionPrototype().Get())
    {
        SetPrototype(GetGlobal()->GetFunctionPrototype());
    }
    if (GetGlobal()->GetObjectClass().Get())
    {
        SetupClass(GetGlobal()->GetObjectClass());
    }
}

CKVObjectBase* CKVClass_Function::CreateInstance(CKVGlobal* pGlobal)
{
    return new CKVFunction(pGlobal);
}

void CKVClass_Array::Initialize()
{
    if (GetGlobal())
    {
        SetupClass(GetGlobal()->GetObjectClass());
    }
}

void CKVClass_Array::SealProperties()
{
    SetProperty(QStringLiteral("NUMERIC"), CKVValue(int(sfNumeric)), false);
    SetProperty(QStringLiteral("RETURNINDEXEDARRAY"), CKVValue(8), false);
    SetProperty(QStringLiteral("UNIQUESORT"), CKVValue(4), false);
    SetProperty(QStringLiteral("DESCENDING"), CKVValue(int(sfDescending)), false);
    SetProperty(QStringLiteral("CASEINSENSITIVE"), CKVValue(int(sfCaseInsensitive)), false);
    SetAllPropertyFlags(pfHidden, 0);
}

CKVObjectBase* CKVClass_Array::CreateInstance(CKVGlobal* pGlobal)
{
    return new CKVArray(pGlobal);
}

CKVObjectBase* CKVClass_TextFormat::CreateInstance(CKVGlobal* pGlobal)
{
    return new CKVTextFormat(pGlobal);
}

CKVValue CKVClass_Math::CallMethod(CKVScope*, const QString& strName, std::vector<CKVValue>& aArgs)
{
    return MathFunction(strName, aArgs);
}

CKVValue CKVClass_FileSpec::CallMethod(CKVScope*, const QString& strName, std::vector<CKVValue>& aArgs)
{
    return FileSpecFunction(strName, aArgs);
}

CKVValue CKVClass_String::CallMethod(CKVScope*, const QString& strName, std::vector<CKVValue>& aArgs)
{
    return StringClassFunction(strName, aArgs);
}

CKVValue CKVClass_Timer::CallMethod(CKVScope*, const QString& strName, std::vector<CKVValue>&)
{
    static bool s_bBusy = false;
    CKVReentrancyGuard guard(s_bBusy);
    if (!guard.Entered() || strName != QLatin1String("ticks"))
    {
        return CKVValue();
    }
    return CKVValue(KVMillisecondsSinceStart());
}

int KVMillisecondsSinceStart()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point s_start = Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s_start).count();
    return int(ms & 0x7FFFFFFF);
}

// ---- Math ----

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRandMax = 32767.0;

// The run-time library's generator, one sequence for the process as rand() has.
int Rand()
{
    static CCrtRand s_rand;
    return s_rand.Next();
}

// Windows MulDiv: a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    const double d = double(a) * double(b) / double(c);
    return int(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

double Power(double x, double y)
{
    // Small integral powers multiply, so that 2 ** -3 is exactly 0.125 and 0 ** 0 is 1.
    if (y == std::trunc(y) && std::fabs(y) < 99)
    {
        double dProduct = 1;
        for (int i = 0; i < int(std::fabs(y)); ++i)
        {
            dProduct *= x;
        }
        return y < 0 ? 1 / dProduct : dProduct;
    }
    return std::pow(x, y);
}

double Tangent(double x)
{
    const double c = std::cos(x);
    const double s = std::sin(x);
    if (c == 0)
    {
        return s > 0 ? 1e30 : -1e30;
    }
    return s / c;
}

// max and min: a NaN argument never replaces the current value.
double Extreme(const std::vector<CKVValue>& a, bool bMax)
{
    double d = a[0].ToNumber();
    for (size_t i = 1; i < a.size(); ++i)
    {
        const double x = a[i].ToNumber();
        if (bMax ? x > d : x < d)
        {
            d = x;
        }
    }
    return d;
}

using MathFn = double (*)(const double*);
struct SMathEntry
{
    const char* pszName;
    int nArgs;
    MathFn pfn;
};

// Functions of numbers only; random, randomInt, sign, chance and max/min are handled apart as their
// results or argument counts differ.
const SMathEntry kMathTable[] = {
    {"abs", 1, [](const double* x) { return std::fabs(x[0]); }},
    {"acos", 1, [](const double* x) { return std::acos(x[0]); }},
    {"acosdeg", 1, [](const double* x) { return std::acos(x[0]) * kDegreesPerRadian; }},
    {"approach", 3, [](const double* x) { return x[1] + (x[0] - x[1]) * x[2]; }},
    {"asin", 1, [](const double* x) { return std::asin(x[0]); }},
    {"asindeg", 1, [](const double* x) { return std::asin(x[0]) * kDegreesPerRadian; }},
    {"atan", 1, [](const double* x) { return std::atan(x[0]); }},
    {"atandeg", 1, [](const double* x) { return std::atan(x[0]) * kDegreesPerRadian; }},
    {"atan2", 2, [](const double* x) { return std::atan2(x[0], x[1]); }},
    {"atan2deg", 2, [](const double* x) { return std::atan2(x[0], x[1]) * kDegreesPerRadian; }},
    {"ceil", 1, [](const double* x) { return std::ceil(x[0]); }},
    {"clamp", 3, [](const double* x) { return x[1] > x[0] ? x[1] : (x[2] < x[0] ? x[2] : x[0]); }},
    {"cos", 1, [](const double* x) { return std::cos(x[0]); }},
    {"cosdeg", 1, [](const double* x) { return std::cos(x[0] * kRadiansPerDegree); }},
    {"degrees", 1, [](const double* x) { return x[0] * kDegreesPerRadian; }},
    {"distance", 4, [](const double* x) { return std::sqrt(Power(x[0] - x[2], 2) + Power(x[1] - x[3], 2)); }},
    {"distancesq", 4, [](const double* x) { return Power(x[0] - x[2], 2) + Power(x[1] - x[3], 2); }},
    {"exp", 1, [](const double* x) { return std::exp(x[0]); }},
    {"floor", 1, [](const double* x) { return std::floor(x[0]); }},
    {"log", 1, [](const double* x) { return std::log(x[0]); }},
    {"log10", 1, [](const double* x) { return std::log(x[0]) / 2.302585092994046; }},
    {"pow", 2, [](const double* x) { return Power(x[0], x[1]); }},
    {"radians", 1, [](const double* x) { return x[0] * kRadiansPerDegree; }},
    {"randomRange", 2, [](const double* x) { return x[0] + Rand() * (x[1] - x[0]) / 32766.0; }},
    {"round", 1, [](const double* x) { return std::floor(x[0] + 0.5); }},
    {"sin", 1, [](const double* x) { return std::sin(x[0]); }},
    {"sindeg", 1, [](const double* x) { return std::sin(x[0] * kRadiansPerDegree); }},
    {"sqrt", 1, [](const double* x) { return std::sqrt(x[0]); }},
    {"tan", 1, [](const double* x) { return Tangent(x[0]); }},
    {"tandeg", 1, [](const double* x) { return Tangent(x[0] * kRadiansPerDegree); }},
};

CKVValue MathFunctionUnguarded(const QString& strName, const std::vector<CKVValue>& a)
{
    const size_t n = a.size();
    if (strName == QLatin1String("max") || strName == QLatin1String("min"))
    {
        return n == 0 ? CKVValue() : CKVValue(Extreme(a, strName == QLatin1String("max")));
    }
    if (strName == QLatin1String("random"))
    {
        return n == 0 ? CKVValue(Rand() / kRandMax) : CKVValue(MulDiv(Rand(), a[0].ToInteger(), 32767));
    }
    if (strName == QLatin1String("randomInt"))
    {
        return n == 0 ? CKVValue() : CKVValue(int(Rand() / kRandMax * a[0].ToInteger()));
    }
    if (strName == QLatin1String("chance"))
    {
        return n == 0 ? CKVValue() : CKVValue(a[0].ToInteger() > Rand() * 100 / 32767);
    }
    if (strName == QLatin1String("sign"))
    {
        if (n == 0)
        {
            return CKVValue();
        }
        const double x = a[0].ToNumber();
        return CKVValue(x < 0 ? -1 : (x > 0 ? 1 : 0));
    }
    for (const SMathEntry& entry : kMathTable)
    {
        if (strName == QLatin1String(entry.pszName))
        {
            if (n < size_t(entry.nArgs))
            {
                return CKVValue();
            }
            double x[4] = {};
            for (int i = 0; i < entry.nArgs; ++i)
            {
                x[i] = a[size_t(i)].ToNumber();
            }
            return CKVValue(entry.pfn(x));
        }
    }
    return CKVValue();
}
} // namespace

CKVValue MathFunction(const QString& strName, const std::vector<CKVValue>& aArgs)
{
    static bool s_bBusy = false;
    CKVReentrancyGuard guard(s_bBusy);
    return guard.Entered() ? MathFunctionUnguarded(strName, aArgs) : CKVValue();
}
