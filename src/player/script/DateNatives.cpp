// The Date built-in: one instant (seconds since 1970 UTC and milliseconds) with the local time zone of
// the machine, its constructor, UTC, the getters, the setters and the date text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <sys/time.h>

#include "player/script/Builtins.h"
#include "player/script/ScriptMessages.h"

namespace
{
class CDateData : public CNativeData
{
public:
    CDateData() { SetNow(); }

    void SetNow()
    {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        m_nSeconds = tv.tv_sec;
        m_nMillis = uint16_t(tv.tv_usec / 1000);
        // The zone may have changed since the last date was made.
        tzset();
    }

    // The calendar fields of the instant, from the whole 64-bit seconds count: dates before 1970 and
    // from 2038 on have their fields too. All zero when the library cannot convert the instant.
    tm BrokenDown(bool bUtc) const
    {
        tm out{};
        const time_t t = time_t(m_nSeconds);
        if (!(bUtc ? gmtime_r(&t, &out) : localtime_r(&t, &out)))
        {
            out = tm{};
        }
        return out;
    }

    // Minutes west of UTC at this instant, daylight saving included: a summer date of a zone with
    // daylight saving is an hour nearer UTC than a winter one, whatever the season it was made in.
    int OffsetWest() const
    {
        tm local = BrokenDown(false);
        return int(-local.tm_gmtoff / 60);
    }

    QString ToText() const override
    {
        if (m_nSeconds < 0)
        {
            return QStringLiteral("BAD DATE");
        }
        tm local = BrokenDown(false);
        char aDay[8], aRest[128], aHead[128];
        std::strftime(aHead, sizeof aHead, "%a %b ", &local);
        std::snprintf(aDay, sizeof aDay, "%d", local.tm_mday);
        std::strftime(aRest, sizeof aRest, " %H:%M:%S GMT", &local);
        int d = ((OffsetWest() * -100) / 60 + 2400) % 2400;
        if (d > 1200)
        {
            d -= 2400;
        }
        char aZone[16], aYear[16];
        std::snprintf(aZone, sizeof aZone, "%+4.4d", d);
        std::strftime(aYear, sizeof aYear, " %Y", &local);
        return QString::fromLatin1(aHead) + QString::fromLatin1(aDay) + QString::fromLatin1(aRest) +
               QString::fromLatin1(aZone) + QString::fromLatin1(aYear);
    }

    int64_t m_nSeconds = 0;
    uint16_t m_nMillis = 0;
};

CDateData* DateOf(SObjectInstance* p)
{
    return p ? dynamic_cast<CDateData*>(p->GetNativeData()) : nullptr;
}

int32_t IntArg(const SNativeContext& ctx, const SNativeArgs& args, int i)
{
    int32_t n = 0;
    return ArgInteger(ctx, args, i, &n) ? n : 0;
}

// A time in milliseconds since 1970 from argument i: today's times are far beyond a 32-bit integer, so
// the argument is read as a number and cut to whole milliseconds. False when it does not read as a
// finite number.
bool MillisArg(const SNativeContext& ctx, const SNativeArgs& args, int i, int64_t* pOut)
{
    double d = 0;
    if (i >= args.nCount || !TextToNumber(args.pTexts[i].c_str(), &d, ctx.Version() >= 6) ||
        !std::isfinite(d))
    {
        return false;
    }
    constexpr double kLargest = 8.64e15; // the largest time a script date holds, 100 million days
    *pOut = int64_t(std::clamp(std::trunc(d), -kLargest, kLargest));
    return true;
}

// Seconds of calendar fields taken as local time; -1 when the library cannot convert them.
int64_t LocalToSeconds(tm fields)
{
    time_t t = mktime(&fields);
    return int64_t(t);
}

int64_t UtcToSeconds(tm fields)
{
    return int64_t(timegm(&fields));
}

// The fields of the constructor's and UTC's argument form: year (below 1900 counted from 1900), month,
// day, hours, minutes, seconds; the milliseconds come back separately.
tm FieldsFromArgs(const SNativeContext& ctx, const SNativeArgs& args, uint16_t* pMillis)
{
    tm t{};
    t.tm_mday = 1;
    int32_t nYear = IntArg(ctx, args, 0);
    t.tm_year = nYear < 1900 ? nYear : nYear - 1900;
    if (args.nCount > 1)
    {
        t.tm_mon = IntArg(ctx, args, 1);
    }
    if (args.nCount > 2)
    {
        t.tm_mday = IntArg(ctx, args, 2);
    }
    t.tm_hour = IntArg(ctx, args, 3);
    t.tm_min = IntArg(ctx, args, 4);
    t.tm_sec = IntArg(ctx, args, 5);
    *pMillis = uint16_t(IntArg(ctx, args, 6));
    return t;
}

class CDateConstructor : public CNativeFunction
{
public:
    CDateConstructor()
        : CNativeFunction(BUILTIN_DATE)
    {
    }
    bool IsConstructor() const override { return true; }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override;
};

class CUTC : public CNativeFunction
{
public:
    CUTC()
        : CNativeFunction(33)
    {
    }
    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        if (ctx.bConstruct)
        {
            result.SetUndefined();
            ReportNativeMessage(ctx, "'%s' is not a constructor function - invalid call", true);
            return;
        }
        uint16_t nMillis = 0;
        tm t = FieldsFromArgs(ctx, args, &nMillis);
        result.SetNumber(double(UtcToSeconds(t)) * 1000.0 + nMillis);
    }
};

// The methods of a date, natives 34 to 70 of the table (getYear, 52, has none).
constexpr int kFirstDateMethod = BUILTIN_DATE + 2;
const char* const kDateMethods[] = {"getDate",
                                    "getDay",
                                    "getFullYear",
                                    "getHours",
                                    "getMilliseconds",
                                    "getMinutes",
                                    "getMonth",
                                    "getSeconds",
                                    "getTime",
                                    "getTimezoneOffset",
                                    "getUTCDate",
                                    "getUTCDay",
                                    "getUTCFullYear",
                                    "getUTCHours",
                                    "getUTCMilliseconds",
                                    "getUTCMinutes",
                                    "getUTCMonth",
                                    "getUTCSeconds",
                                    "getYear",
                                    "setDate",
                                    "setFullYear",
                                    "setHours",
                                    "setMilliseconds",
                                    "setMinutes",
                                    "setMonth",
                                    "setSeconds",
                                    "setTime",
                                    "setUTCDate",
                                    "setUTCDay",
                                    "setUTCFullYear",
                                    "setUTCHours",
                                    "setUTCMilliseconds",
                                    "setUTCMinutes",
                                    "setUTCMonth",
                                    "setUTCSeconds",
                                    "setYear",
                                    "toString"};

void CDateConstructor::Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result)
{
    SObjectInstance* pThis = ctx.This();
    if (!ctx.bConstruct || !pThis)
    {
        if (args.nCount == 0)
        {
            CDateData now;
            result.SetText(WideToMovieText(now.ToText(), ctx.Utf8()), VALUE_STRING);
            return;
        }
        result.SetUndefined();
        ReportNativeMessage(
            ctx, "'%s' is a constructor function, or a function with zero args - invalid call", true);
        return;
    }
    result.SetText(SObjectInstance::MakeRef(pThis), VALUE_STRING);
    AddBuiltinMethods(pThis, kDateMethods, kFirstDateMethod);
    auto* pData = new CDateData;
    pThis->SetNativeData(pData);
    if (ctx.pClip)
    {
        pThis->SetHomeClip(ctx.pClip);
    }
    if (args.nCount == 1)
    {
        int64_t v = 0;
        if (CDateData* pOther = DateOf(SObjectInstance::FromRef(args.pTexts[0])))
        {
            *pData = *pOther;
        }
        else if (MillisArg(ctx, args, 0, &v))
        {
            pData->m_nSeconds = v / 1000;
            pData->m_nMillis = uint16_t(v % 1000);
        }
    }
    else if (args.nCount >= 2)
    {
        // The fields are local time as the getters read it: in a summer month of a zone with daylight
        // saving, 12:00 is 12:00 of summer time, not 12:00 of standard time (13:00 on the clock).
        tm t = FieldsFromArgs(ctx, args, &pData->m_nMillis);
        t.tm_isdst = -1;
        pData->m_nSeconds = LocalToSeconds(t);
    }
}

enum EDateOp
{
    // getters, in table order from 34
    D_GETDATE,
    D_GETDAY,
    D_GETFULLYEAR,
    D_GETHOURS,
    D_GETMILLIS,
    D_GETMINUTES,
    D_GETMONTH,
    D_GETSECONDS,
    D_GETTIME,
    D_GETTZ,
    D_GETUTCDATE,
    D_GETUTCDAY,
    D_GETUTCFULLYEAR,
    D_GETUTCHOURS,
    D_GETUTCMILLIS,
    D_GETUTCMINUTES,
    D_GETUTCMONTH,
    D_GETUTCSECONDS,
    D_GETYEAR,
    // setters and toString, from 53
    D_SETDATE,
    D_SETFULLYEAR,
    D_SETHOURS,
    D_SETMILLIS,
    D_SETMINUTES,
    D_SETMONTH,
    D_SETSECONDS,
    D_SETTIME,
    D_SETUTCDATE,
    D_SETUTCDAY,
    D_SETUTCFULLYEAR,
    D_SETUTCHOURS,
    D_SETUTCMILLIS,
    D_SETUTCMINUTES,
    D_SETUTCMONTH,
    D_SETUTCSECONDS,
    D_SETYEAR,
    D_TOSTRING
};

class CDateFunction : public CNativeFunction
{
public:
    CDateFunction(int nIndex, EDateOp op)
        : CNativeFunction(nIndex)
        , m_op(op)
    {
    }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        static const SNativeMisuse kMisuse = {
            "context.mstrMethod '%s' being called as a constructor - ignored",
            "context.mstrMethod '%s' being called on a non-date object - invalid call", false};
        CDateData* d = OpenMethodOn<CDateData>(ctx, kMisuse);
        if (!d)
        {
            return;
        }
        if (m_op == D_TOSTRING)
        {
            result.SetText(WideToMovieText(d->ToText(), ctx.Utf8()), VALUE_STRING);
        }
        else if (m_op < D_GETYEAR)
        {
            result.SetNumber(Get(*d));
        }
        else
        {
            Set(ctx, args, *d);
        }
    }

private:
    double Get(const CDateData& d) const
    {
        bool bUtc = m_op >= D_GETUTCDATE;
        tm t = d.BrokenDown(bUtc);
        switch (m_op)
        {
        case D_GETDATE:
        case D_GETUTCDATE:
            return t.tm_mday;
        case D_GETDAY:
        case D_GETUTCDAY:
            return t.tm_wday;
        case D_GETFULLYEAR:
        case D_GETUTCFULLYEAR:
            return t.tm_year + 1900;
        case D_GETHOURS:
        case D_GETUTCHOURS:
            return t.tm_hour;
        case D_GETMILLIS:
        case D_GETUTCMILLIS:
            return d.m_nMillis;
        case D_GETMINUTES:
        case D_GETUTCMINUTES:
            return t.tm_min;
        case D_GETMONTH:
        case D_GETUTCMONTH:
            return t.tm_mon;
        case D_GETSECONDS:
        case D_GETUTCSECONDS:
            return t.tm_sec;
        case D_GETTIME:
            return double(d.m_nSeconds) * 1000.0 + d.m_nMillis;
        case D_GETTZ:
            return d.OffsetWest();
        default:
            return 0;
        }
    }

    void Set(const SNativeContext& ctx, const SNativeArgs& args, CDateData& d) const
    {
        const int32_t v = IntArg(ctx, args, 0);
        if (m_op == D_SETMILLIS || m_op == D_SETUTCMILLIS)
        {
            d.m_nMillis = uint16_t(v);
            return;
        }
        if (m_op == D_SETTIME)
        {
            int64_t nTime = 0;
            MillisArg(ctx, args, 0, &nTime);
            d.m_nSeconds = nTime / 1000;
            d.m_nMillis = uint16_t(nTime % 1000);
            return;
        }
        const bool bUtc = m_op >= D_SETUTCDATE && m_op <= D_SETUTCSECONDS;
        tm t = d.BrokenDown(bUtc);
        switch (m_op)
        {
        case D_SETDATE:
        case D_SETUTCDATE:
        case D_SETUTCDAY:
            t.tm_mday = v;
            break;
        case D_SETHOURS:
        case D_SETUTCHOURS:
            t.tm_hour = v;
            break;
        case D_SETMINUTES:
        case D_SETUTCMINUTES:
            t.tm_min = v;
            break;
        case D_SETMONTH:
        case D_SETUTCMONTH:
            t.tm_mon = v;
            break;
        case D_SETSECONDS:
        case D_SETUTCSECONDS:
            t.tm_sec = v;
            break;
        case D_SETFULLYEAR:
        case D_SETUTCFULLYEAR:
            if (args.nCount > 0)
            {
                t.tm_year = v - 1900;
            }
            if (args.nCount > 1)
            {
                t.tm_mon = IntArg(ctx, args, 1);
            }
            if (args.nCount > 2)
            {
                t.tm_mday = IntArg(ctx, args, 2);
            }
            break;
        case D_SETYEAR:
            if (args.nCount > 0)
            {
                t.tm_year = v >= 0 && v <= 99 ? v : v - 1900;
            }
            break;
        default:
            return;
        }
        // The local fields go back through the local conversion with the daylight rule the library
        // finds, so setHours(getHours()) keeps the instant; the UTC fields through the UTC one.
        if (!bUtc)
        {
            t.tm_isdst = -1;
        }
        d.m_nSeconds = bUtc ? UtcToSeconds(t) : LocalToSeconds(t);
    }

    EDateOp m_op;
};
} // namespace

void RegisterDateNatives()
{
    new CDateConstructor; // process-wide, like every native
    new CUTC;
    for (int i = 0; i < 37; ++i)
    {
        if (i != D_GETYEAR)
        { // getYear has no native
            new CDateFunction(kFirstDateMethod + i, EDateOp(i));
        }
    }
}
