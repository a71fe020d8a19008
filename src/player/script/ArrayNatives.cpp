// The Array built-in: its element store, its constructor and its thirteen methods.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "player/core/Player.h"
#include "player/script/ActionContext.h"
#include "player/script/Builtins.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"

namespace
{
// The elements of an Array object, in index order. Canonical non-negative decimal names are elements;
// every other name is an ordinary member.
class CArrayData : public CNativeData
{
public:
    QString ToText() const override
    {
        // An array that holds itself, directly or deeper, would recurse without end, and arrays nested
        // thousands deep would overflow the stack: nesting past the depth of the call frames shows
        // nothing. The count is of the calls under way on this thread, not state of any movie.
        static int s_nNesting = 0;
        if (s_nNesting >= CActionInterpreter::kMaxDepth)
        {
            return QString();
        }
        SPlayer* pPlayer = SObjectInstance::s_pCurrentPlayer;
        ++s_nNesting;
        QString out;
        for (size_t i = 0; i < m_a.size(); ++i)
        {
            if ((i && !AppendScriptText(pPlayer, out, QStringLiteral(","))) ||
                !AppendScriptText(pPlayer, out, DisplayElement(m_a[i])))
            {
                break;
            }
        }
        --s_nNesting;
        if (pPlayer)
        {
            AddScriptWork(*pPlayer, m_a.size() * sizeof(CStringAndType));
        }
        return out;
    }

    static QString DisplayElement(const CStringAndType& v)
    {
        if (v.m_nType == VALUE_BOOLEAN)
        {
            return BooleanTextIsTrue(v.m_str.toLatin1().constData()) ? QStringLiteral("true")
                                                                     : QStringLiteral("false");
        }
        if (v.m_nType == VALUE_NULL)
        {
            return QStringLiteral("null");
        }
        return WideValueToDisplayText(v.m_str);
    }

    // An element name is the plain decimal text of an index up to 0x7FFFFFF: digits only, without a
    // sign, spaces or leading zeros.
    static bool IndexOf(const QString& strName, int* pIndex)
    {
        const qsizetype nLength = strName.size();
        if (nLength < 1 || nLength > 9 || (nLength > 1 && strName[0] == u'0'))
        {
            return false;
        }
        int n = 0;
        for (QChar ch : strName)
        {
            if (ch < u'0' || ch > u'9')
            {
                return false;
            }
            n = n * 10 + (ch.unicode() - u'0');
        }
        if (n > 0x7FFFFFF)
        {
            return false;
        }
        *pIndex = n;
        return true;
    }

    bool GetElement(const QString& strName, CStringAndType* pOut) const override
    {
        if (strName == QLatin1String("length"))
        {
            *pOut = {QString::number(m_a.size()), VALUE_NUMBER};
            return true;
        }
        int i = 0;
        if (!IndexOf(strName, &i) || i >= int(m_a.size()))
        {
            return false;
        }
        *pOut = m_a[size_t(i)];
        return true;
    }

    bool SetElement(const QString& strName, const QString& strText, int nType) override
    {
        int i = 0;
        if (!IndexOf(strName, &i))
        {
            return false;
        }
        if (i >= kMaxArrayElements)
        {
            if (SObjectInstance::s_pCurrentPlayer)
            {
                StopRunawayScript(*SObjectInstance::s_pCurrentPlayer);
            }
            return true; // the element is not stored
        }
        if (i >= int(m_a.size()))
        {
            m_a.resize(size_t(i) + 1);
        }
        m_a[size_t(i)] = {strText, nType};
        return true;
    }

    bool DeleteElement(const QString& strName) override
    {
        int i = 0;
        if (!IndexOf(strName, &i) || i >= int(m_a.size()))
        {
            return false;
        }
        m_a[size_t(i)] = {QString(), VALUE_UNDEFINED};
        return true;
    }

    void ElementNames(QStringList& aOut) const override
    {
        for (size_t i = 0; i < m_a.size(); ++i)
        {
            aOut.append(QString::number(i));
        }
    }

    std::vector<CStringAndType> m_a;
};

CArrayData* ArrayOf(SObjectInstance* p)
{
    return p ? dynamic_cast<CArrayData*>(p->GetNativeData()) : nullptr;
}

std::string RefOf(SObjectInstance* p)
{
    return SObjectInstance::MakeRef(p);
}

// Position arithmetic of slice and splice: negative counts from the end, then held within 0..n.
int Clamp(int nValue, int n)
{
    if (nValue < 0)
    {
        nValue += n;
    }
    return std::clamp(nValue, 0, n);
}

enum EArrayOp
{
    ARR_CONCAT,
    ARR_JOIN,
    ARR_POP,
    ARR_PUSH,
    ARR_REVERSE,
    ARR_SHIFT,
    ARR_SLICE,
    ARR_SORT,
    ARR_SORTON,
    ARR_SPLICE,
    ARR_UNSHIFT,
    ARR_LENGTH,
    ARR_TOSTRING
};

// The order of sort and sortOn: texts compared by their UTF-16 code units, or, for sortOn, the texts of
// one member of the two objects when both have it.
bool SortLess(const CStringAndType& x, const CStringAndType& y, const QString& strField)
{
    QString a = x.m_str, b = y.m_str;
    if (!strField.isEmpty())
    {
        SObjectInstance* pa = SObjectInstance::FromWideRef(a);
        SObjectInstance* pb = SObjectInstance::FromWideRef(b);
        QString ma, mb;
        int ta = 0, tb = 0;
        if (pa && pb && pa->GetMember(strField, &ma, &ta) && pb->GetMember(strField, &mb, &tb))
        {
            a = ma;
            b = mb;
        }
    }
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

class CArrayFunction : public CNativeFunction
{
public:
    CArrayFunction(int nIndex, EArrayOp op)
        : CNativeFunction(nIndex)
        , m_op(op)
    {
    }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        static const SNativeMisuse kMisuse = {"'%s' being called as a constructor - ignored",
                                              "'%s' being called on a non-array object - ignored", true};
        CArrayData* pData = OpenMethodOn<CArrayData>(ctx, kMisuse);
        if (!pData)
        {
            return;
        }
        Invoke(ctx, args, *pData, result);
        if (result.nType == VALUE_NULL)
        {
            result.SetUndefined();
        }
    }

private:
    static void TooMany(const SNativeContext& ctx)
    {
        ReportTooManyArguments(ctx.pPlayer, ctx.Place(), ctx.pMethod);
    }

    static CStringAndType Arg(const SNativeContext& ctx, const SNativeArgs& args, int i)
    {
        return {ArgWide(ctx, args, i), args.pTypes[i]};
    }

    // True when an array may hold nSize elements; otherwise the script is stopped.
    static bool Fits(const SNativeContext& ctx, int64_t nSize)
    {
        if (nSize <= kMaxArrayElements)
        {
            return true;
        }
        if (ctx.pPlayer)
        {
            StopRunawayScript(*ctx.pPlayer);
        }
        return false;
    }

    // Counts the copying or moving of nElements elements as the script's work.
    static void Work(const SNativeContext& ctx, size_t nElements)
    {
        if (ctx.pPlayer)
        {
            AddScriptWork(*ctx.pPlayer, nElements * sizeof(CStringAndType));
        }
    }

    void Invoke(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d, SNativeResult& result);
    void Splice(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d, SNativeResult& result);
    void Concat(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d, SNativeResult& result);

    EArrayOp m_op;
};

void CArrayFunction::Invoke(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d,
                            SNativeResult& result)
{
    const bool bUtf8 = ctx.Utf8();
    auto& a = d.m_a;
    const int n = int(a.size());
    switch (m_op)
    {
    case ARR_LENGTH:
        if (args.nCount)
        {
            TooMany(ctx);
        }
        result.SetInteger(n);
        break;
    case ARR_PUSH:
        if (!Fits(ctx, int64_t(n) + args.nCount))
        {
            break;
        }
        for (int i = 0; i < args.nCount; ++i)
        {
            a.push_back(Arg(ctx, args, i));
        }
        result.SetInteger(int(a.size()));
        break;
    case ARR_POP:
    case ARR_SHIFT:
        if (args.nCount)
        {
            TooMany(ctx);
        }
        if (a.empty())
        {
            result.SetUndefined();
            break;
        }
        {
            if (m_op == ARR_SHIFT)
            {
                Work(ctx, a.size());
            }
            CStringAndType v = m_op == ARR_POP ? a.back() : a.front();
            a.erase(m_op == ARR_POP ? a.end() - 1 : a.begin());
            result.SetText(WideToMovieText(v.m_str, bUtf8), v.m_nType);
        }
        break;
    case ARR_UNSHIFT:
        if (!Fits(ctx, int64_t(n) + args.nCount))
        {
            break;
        }
        Work(ctx, size_t(n) * size_t(args.nCount));
        for (int i = args.nCount; i-- > 0;)
        {
            a.insert(a.begin(), Arg(ctx, args, i));
        }
        result.SetInteger(int(a.size()));
        break;
    case ARR_REVERSE:
        if (args.nCount)
        {
            TooMany(ctx);
        }
        Work(ctx, a.size());
        std::reverse(a.begin(), a.end());
        result.SetText(RefOf(ctx.This()), VALUE_STRING);
        break;
    case ARR_JOIN:
    {
        if (args.nCount > 1)
        {
            break;
        }
        // The separator shows as the elements do (a null separator joins with "null").
        QString strSep = args.nCount ? CArrayData::DisplayElement({ArgWide(ctx, args, 0), args.pTypes[0]})
                                     : QStringLiteral(",");
        // The elements are read where they are stored: looking each one up by its name costs a number
        // text and a parse per element, seconds for the largest arrays.
        Work(ctx, a.size());
        QString out;
        for (int i = 0; i < n; ++i)
        {
            if ((i && !AppendScriptText(ctx.pPlayer, out, strSep)) ||
                !AppendScriptText(ctx.pPlayer, out, CArrayData::DisplayElement(a[size_t(i)])))
            {
                break;
            }
        }
        result.SetText(WideToMovieText(out, bUtf8), VALUE_STRING);
        break;
    }
    case ARR_TOSTRING:
    {
        if (args.nCount)
        {
            TooMany(ctx);
            break;
        }
        // Scalars as stored; an element that is an object (a nested array) shows as its text, never as
        // the reference that names it inside the player.
        QString out;
        for (int i = 0; i < n; ++i)
        {
            if ((i && !AppendScriptText(ctx.pPlayer, out, QStringLiteral(","))) ||
                !AppendScriptText(ctx.pPlayer, out, WideValueToDisplayText(a[size_t(i)].m_str)))
            {
                break;
            }
        }
        result.SetText(WideToMovieText(out, bUtf8), VALUE_STRING);
        break;
    }
    case ARR_SLICE:
    {
        if (args.nCount < 1 || args.nCount > 2)
        {
            TooMany(ctx);
            break;
        }
        int32_t nStart = 0, nEnd = n;
        if (!ArgInteger(ctx, args, 0, &nStart))
        {
            nStart = 0;
        }
        if (args.nCount < 2 || !ArgInteger(ctx, args, 1, &nEnd))
        {
            nEnd = n;
        }
        nStart = Clamp(nStart, n);
        nEnd = Clamp(nEnd, n);
        SObjectInstance* pNew = CreateArrayObject(ctx);
        Work(ctx, size_t(std::max(nEnd - nStart, 0)));
        for (int i = nStart; i < nEnd; ++i)
        {
            ArrayOf(pNew)->m_a.push_back(a[size_t(i)]);
        }
        result.SetText(RefOf(pNew), VALUE_STRING);
        break;
    }
    case ARR_SPLICE:
        Splice(ctx, args, d, result);
        break;
    case ARR_CONCAT:
        Concat(ctx, args, d, result);
        break;
    case ARR_SORT:
    case ARR_SORTON:
    {
        if ((m_op == ARR_SORT && args.nCount > 1) || (m_op == ARR_SORTON && args.nCount != 1))
        {
            TooMany(ctx);
            break;
        }
        const QString strField = m_op == ARR_SORTON ? ArgWide(ctx, args, 0) : QString();
        Work(ctx, a.size());
        // A comparison function is never called: every pair compares equal, so the order stays.
        const bool bByFunction = m_op == ARR_SORT && args.nCount == 1 && ArgObject(ctx, args, 0);
        if (!bByFunction)
        {
            std::stable_sort(a.begin(), a.end(),
                             [&strField](const CStringAndType& x, const CStringAndType& y)
                             { return SortLess(x, y, strField); });
        }
        result.SetUndefined();
        break;
    }
    }
}

void CArrayFunction::Splice(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d,
                            SNativeResult& result)
{
    auto& a = d.m_a;
    const int n = int(a.size());
    // splice(start) alone removes every element from start to the end, as the players do.
    if (args.nCount < 1)
    {
        TooMany(ctx);
        return;
    }
    if (!Fits(ctx, int64_t(n) + std::max(args.nCount - 2, 0)))
    {
        return;
    }
    Work(ctx, size_t(n));
    int32_t nStart = 0, nCount = n;
    if (!ArgInteger(ctx, args, 0, &nStart))
    {
        nStart = 0;
    }
    if (!ArgInteger(ctx, args, 1, &nCount))
    {
        nCount = n;
    }
    // The result holds exactly the elements removed: a start counted from the end (negative) removes
    // from there, and those are the elements the caller gets back.
    SObjectInstance* pNew = CreateArrayObject(ctx);
    int nAt = Clamp(nStart, n);
    int nRemove = std::clamp(nCount, 0, n - nAt);
    ArrayOf(pNew)->m_a.assign(a.begin() + nAt, a.begin() + nAt + nRemove);
    a.erase(a.begin() + nAt, a.begin() + nAt + nRemove);
    for (int i = 2; i < args.nCount; ++i)
    {
        int nPos = Clamp(nAt + i - 2, int(a.size()));
        a.insert(a.begin() + nPos, Arg(ctx, args, i));
    }
    result.SetText(RefOf(pNew), VALUE_STRING);
}

void CArrayFunction::Concat(const SNativeContext& ctx, const SNativeArgs& args, CArrayData& d,
                            SNativeResult& result)
{
    int64_t nSize = int64_t(d.m_a.size());
    for (int i = 0; i < args.nCount; ++i)
    {
        CArrayData* pOther = ArrayOf(ArgObject(ctx, args, i));
        nSize += pOther ? int64_t(pOther->m_a.size()) : 1;
    }
    if (!Fits(ctx, nSize))
    {
        return;
    }
    Work(ctx, size_t(nSize));
    SObjectInstance* pNew = CreateArrayObject(ctx);
    auto& out = ArrayOf(pNew)->m_a;
    out = d.m_a;
    for (int i = 0; i < args.nCount; ++i)
    {
        CArrayData* pOther = ArrayOf(ArgObject(ctx, args, i));
        if (pOther)
        {
            out.insert(out.end(), pOther->m_a.begin(), pOther->m_a.end());
        }
        else
        {
            out.push_back(Arg(ctx, args, i));
        }
    }
    result.SetText(RefOf(pNew), VALUE_STRING);
}

class CArrayConstructor : public CNativeFunction
{
public:
    CArrayConstructor()
        : CNativeFunction(BUILTIN_ARRAY)
    {
    }
    bool IsConstructor() const override { return true; }

    void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) override
    {
        SObjectInstance* pThis = OpenConstructor(ctx, result);
        if (!pThis)
        {
            return;
        }
        static const char* const kMethods[] = {"concat",  "join",   "pop",     "push",   "reverse",
                                               "shift",   "slice",  "sort",    "sortOn", "splice",
                                               "unshift", "length", "toString"};
        AddBuiltinMethods(pThis, kMethods, BUILTIN_ARRAY + 1);
        pThis->SetNativeData(new CArrayData);
        if (ctx.pClip)
        {
            pThis->SetHomeClip(ctx.pClip);
        }
        result.SetText(SObjectInstance::MakeRef(pThis), VALUE_STRING);
        int32_t nLength = 0;
        if (args.nCount == 1 && ArgInteger(ctx, args, 0, &nLength))
        {
            // new Array(n): n undefined elements. A huge count from a script is held to what the player
            // can keep, rather than allocating gigabytes.
            nLength = std::clamp(nLength, 0, kMaxArrayElements);
            ArrayOf(pThis)->m_a.assign(size_t(nLength), CStringAndType{QString(), VALUE_UNDEFINED});
            return;
        }
        for (int i = 0; i < args.nCount; ++i)
        {
            pThis->SetMember(QString::number(i), ArgWide(ctx, args, i), args.pTypes[i]);
        }
    }
};
} // namespace

SObjectInstance* CreateArrayObject(const SNativeContext& ctx)
{
    return CreateArrayObject(ctx.pPlayer, ctx.pClip, 0, nullptr, nullptr);
}

SObjectInstance* CreateArrayObject(SPlayer* pPlayer, SClip* pClip, int nCount, const int* pTypes,
                                   const std::string* pTexts)
{
    BuildBuiltinObjects();
    auto* pNew = new SObjectInstance;
    pNew->SetHomeClip(pClip);
    SNativeContext ctx;
    ctx.pPlayer = pPlayer;
    SObjectInstance* pThis = pNew;
    ctx.ppThis = &pThis;
    ctx.pClip = pClip;
    ctx.pMethod = "Array";
    ctx.bConstruct = true;
    SNativeResult result;
    if (CNativeFunction* pCtor = GetNativeFunction(BUILTIN_ARRAY))
    {
        pCtor->Call(ctx, SNativeArgs{}, result);
    }
    // The elements of an array literal are stored as they are, whatever their count.
    if (CArrayData* pData = ArrayOf(pNew))
    {
        for (int i = 0; i < nCount; ++i)
        {
            pData->m_a.push_back({MovieTextToWide(pTexts[i], pPlayer && pPlayer->IsUtf8()), pTypes[i]});
        }
    }
    return pNew;
}

void RegisterArrayNatives()
{
    new CArrayConstructor; // process-wide, like every native
    for (int i = 0; i < 13; ++i)
    {
        new CArrayFunction(BUILTIN_ARRAY + 1 + i, EArrayOp(i));
    }
}
