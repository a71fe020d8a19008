// String methods and the SWF 4 style string functions. SWF 5 and later call the player's String
// methods; SWF 4 expands each method into string actions over register temporaries (1-based
// positions). trim, trimLeft and trimRight are the language's own and are expanded for every version.
#include <functional>

#include "ScriptCodegen.h"
#include "script/parser/StringIds.h"

namespace
{
using Emit = std::function<int()>;

// Register temporaries and structured branches over them.
struct SRegisters
{
    CScriptCompileContext& ctx;

    CSwf& Swf() const { return Out(ctx); }
    int Get(int r) const { return Swf().PushRegister(r); }
    int Set(int r, const Emit& value) const
    {
        int n = Swf().PushTempVariablePath(r);
        n += value();
        return n + Swf().EmitStoreRegisterPop(r);
    }
    // if (condition) body
    int If(const Emit& condition, const Emit& body) const
    {
        int n = condition();
        n += Swf().EmitNot();
        uint32_t nSkip = 0;
        n += IfForward(ctx, nSkip);
        n += body();
        Swf().ResolveBranchHere(nSkip);
        return n;
    }
    // condition ? whenTrue : whenFalse, one value left.
    int Choose(const Emit& condition, const Emit& whenTrue, const Emit& whenFalse) const
    {
        int n = condition();
        uint32_t nPending = 0;
        n += IfForward(ctx, nPending);
        n += whenFalse();
        n += Swf().EmitElse(nPending);
        n += whenTrue();
        Swf().ResolveBranchHere(nPending);
        return n;
    }
    // a < b for numbers.
    Emit Less(const Emit& a, const Emit& b) const
    {
        return [this, a, b]
        {
            int n = a();
            n += b();
            return n + Swf().EmitLess();
        };
    }
    Emit Register(int r) const
    {
        return [this, r] { return Get(r); };
    }
    Emit Integer(int v) const
    {
        return [this, v] { return Swf().PushInteger(v); };
    }
    // register r + value of other
    Emit Sum(int r, const Emit& other) const
    {
        return [this, r, other]
        {
            int n = Get(r);
            n += other();
            return n + Swf().EmitAdd();
        };
    }
    Emit Difference(int a, int b) const
    {
        return [this, a, b]
        {
            int n = Get(a);
            n += Get(b);
            return n + Swf().EmitSubtract();
        };
    }
    // MBStringExtract of register 0 from the position (1-based) for the count.
    int Extract(const Emit& position, const Emit& count) const
    {
        int n = Get(0);
        n += position();
        n += count();
        return n + Swf().EmitMBStringExtract();
    }
};

struct SStringCall
{
    CScriptCompileContext& ctx;
    const CSourceText& source;
    const QString& strName;
    const CScriptHandle& object;
    const CScriptHandleArray& aArgs;

    CSwf& Swf() const { return Out(ctx); }
    bool Is(const char* psz) const { return SameName(ctx, strName, psz); }
    int Value(size_t i) const { return aArgs[i]->CompileValue(ctx); }
};

bool IsOneOf(const SStringCall& c, std::initializer_list<const char*> aNames)
{
    for (const char* psz : aNames)
    {
        if (c.Is(psz))
        {
            return true;
        }
    }
    return false;
}

// The string in register 0, its length in register 1.
int LoadString(const SRegisters& r, const CScriptHandle& object)
{
    CSwf& swf = r.Swf();
    int n = swf.PushTempVariablePath(1);
    n += swf.PushTempVariablePath(0);
    n += object->CompileValue(r.ctx);
    n += swf.EmitStoreRegister(0);
    n += swf.EmitMBStringLength();
    return n + swf.EmitStoreRegisterPop(1);
}

// A position in register r: negative counts from the end, then kept within 0 .. length.
int ClampFromEnd(const SRegisters& r, int nReg)
{
    int n =
        r.If(r.Less(r.Register(nReg), r.Integer(0)), [&] { return r.Set(nReg, r.Sum(nReg, r.Register(1))); });
    n += r.If(r.Less(r.Register(nReg), r.Integer(0)), [&] { return r.Set(nReg, r.Integer(0)); });
    return n + r.If(r.Less(r.Register(1), r.Register(nReg)), [&] { return r.Set(nReg, r.Register(1)); });
}

int ClampToRange(const SRegisters& r, int nReg)
{
    int n = r.If(r.Less(r.Register(nReg), r.Integer(0)), [&] { return r.Set(nReg, r.Integer(0)); });
    return n + r.If(r.Less(r.Register(1), r.Register(nReg)), [&] { return r.Set(nReg, r.Register(1)); });
}

Emit PlusOne(const SRegisters& r, int nReg)
{
    return r.Sum(nReg, r.Integer(1));
}

// slice, substr and substring for SWF 4: arguments in registers 2 and 3.
int RegisterForm(const SStringCall& c)
{
    const SRegisters r{c.ctx};
    CSwf& swf = c.Swf();
    int n = LoadString(r, c.object);
    n += r.Set(2, c.aArgs.empty() ? r.Integer(0) : Emit([&] { return c.Value(0); }));
    n += r.Set(3, c.aArgs.size() < 2 ? r.Register(1) : Emit([&] { return c.Value(1); }));
    const Emit empty = [&swf] { return swf.PushString(QString()); };
    if (c.Is("slice"))
    {
        n += ClampFromEnd(r, 2);
        n += ClampFromEnd(r, 3);
        return n + r.Choose(
                       r.Less(r.Register(2), r.Register(3)),
                       [&] { return r.Extract(PlusOne(r, 2), r.Difference(3, 2)); }, empty);
    }
    if (c.Is("substr"))
    {
        n += ClampFromEnd(r, 2);
        n += r.If(r.Less(r.Register(3), r.Integer(0)), [&] { return r.Set(3, r.Integer(0)); });
        return n + r.Choose(
                       r.Less(r.Integer(0), r.Register(3)),
                       [&] { return r.Extract(PlusOne(r, 2), r.Register(3)); }, empty);
    }
    n += ClampToRange(r, 2);
    n += ClampFromEnd(r, 3);
    return n + r.Choose(
                   r.Less(r.Register(2), r.Register(3)),
                   [&] { return r.Extract(PlusOne(r, 2), r.Difference(3, 2)); },
                   [&] { return r.Extract(PlusOne(r, 3), r.Difference(2, 3)); });
}

// trim, trimLeft and trimRight: a character below "!" (code under 33) is blank.
int Trim(const SStringCall& c)
{
    const SRegisters r{c.ctx};
    CSwf& swf = c.Swf();
    const bool bLeft = !c.Is("trimRight");
    const bool bRight = !c.Is("trimLeft");
    int n = LoadString(r, c.object);
    auto isBlank = [&](int nReg)
    {
        return [&, nReg]
        {
            int k = r.Extract(r.Register(nReg), r.Integer(1));
            k += swf.PushString(QStringLiteral("!"));
            return k + swf.EmitStringLess();
        };
    };
    // One scan: register 2 walks from the start (or the end) while the character is blank.
    auto scan = [&](bool bFromStart)
    {
        int k = r.Set(2, bFromStart ? r.Integer(1) : r.Register(1));
        const uint32_t nLoop = swf.MarkLabel();
        k += r.Choose(
            bFromStart ? r.Less(r.Register(1), r.Register(2)) : r.Less(r.Register(2), r.Integer(1)),
            [&] { return swf.PushString(QString()); },
            [&]
            {
                int j = isBlank(2)();
                uint32_t nKeep = 0;
                j += swf.EmitNot();
                j += IfForward(c.ctx, nKeep);
                j += r.Set(2, r.Sum(2, r.Integer(bFromStart ? 1 : -1)));
                uint32_t nBack = 0;
                j += JumpForward(c.ctx, nBack);
                swf.PatchBranchOffset(nLoop, nBack);
                swf.ResolveBranchHere(nKeep);
                return j + (bFromStart ? r.Extract(r.Register(2), r.Integer(2147483647))
                                       : r.Extract(r.Integer(1), r.Register(2)));
            });
        return k;
    };
    if (bLeft)
    {
        if (bRight)
        {
            // The left part's result becomes the string of the right part: its paths go first for SWF 4.
            n += swf.PushTempVariablePath(1);
            n += swf.PushTempVariablePath(0);
        }
        n += scan(true);
        if (bRight)
        {
            n += swf.EmitStoreRegister(0);
            n += swf.EmitMBStringLength();
            n += swf.EmitStoreRegisterPop(1);
        }
    }
    if (bRight)
    {
        n += scan(false);
    }
    return n;
}
} // namespace

namespace
{
// indexOf and lastIndexOf for SWF 4, over named variables of the default target: _t0 the string, _t1 the
// text, _t2 the start, _t0l and _t1l their lengths, _t4 the last possible match, _t the position.
int Swf4Search(const SStringCall& c)
{
    CSwf& swf = c.Swf();
    const bool bLast = c.Is("lastIndexOf");
    auto set = [&swf](const char* pszName, const Emit& value)
    {
        int n = swf.PushVariablePathDefault(QLatin1String(pszName));
        n += value();
        return n + swf.EmitSetVariable();
    };
    auto get = [&swf](const char* pszName)
    { return Emit([&swf, pszName] { return swf.EmitGetVariableNamed(QLatin1String(pszName)); }); };
    auto length = [&swf, get](const char* pszName)
    {
        return Emit(
            [&swf, get, pszName]
            {
                const int n = get(pszName)();
                return n + swf.EmitMBStringLength();
            });
    };
    const bool bStart = c.aArgs.size() > 1;
    int n = bStart ? set("_t2",
                         [&]
                         {
                             int k = c.Value(1);
                             return k + swf.EmitIncrement();
                         })
                   : set("_t2", [&swf] { return swf.PushInteger(1); });
    n += set("_t1", [&] { return c.Value(0); });
    n += set("_t0", [&] { return c.object->CompileValue(c.ctx); });
    n += set("_t0l", length("_t0"));
    n += set("_t1l", length("_t1"));
    n += set("_t4",
             [&]
             {
                 int k = get("_t0l")();
                 k += get("_t1l")();
                 k += swf.EmitSubtract();
                 return k + swf.EmitIncrement();
             });
    n += set("_t", bLast && !bStart ? get("_t4") : get("_t2"));
    const uint32_t nLoop = swf.MarkLabel();
    // Leave when out of range.
    if (bLast)
    {
        n += get("_t")();
        n += swf.PushInteger(1);
    }
    else
    {
        n += get("_t4")();
        n += get("_t")();
    }
    n += swf.EmitLess();
    uint32_t nNotFound = 0;
    n += IfForward(c.ctx, nNotFound);
    n += get("_t0")();
    n += get("_t")();
    n += get("_t1l")();
    n += swf.EmitMBStringExtract();
    n += get("_t1")();
    n += swf.EmitStringEquals();
    uint32_t nFound = 0;
    n += IfForward(c.ctx, nFound);
    n += set("_t",
             [&]
             {
                 int k = get("_t")();
                 return k + (bLast ? swf.EmitDecrement() : swf.EmitIncrement());
             });
    uint32_t nBack = 0;
    n += JumpForward(c.ctx, nBack);
    swf.PatchBranchOffset(nLoop, nBack);
    swf.ResolveBranchHere(nNotFound);
    n += set("_t", [&swf] { return swf.PushInteger(0); });
    swf.ResolveBranchHere(nFound);
    n += get("_t")();
    return n + swf.EmitDecrement();
}

int Swf4Method(const SStringCall& c)
{
    CSwf& swf = c.Swf();
    int n = 0;
    if (c.Is("charAt") || c.Is("charCodeAt"))
    {
        n += c.object->CompileValue(c.ctx);
        if (IsConstantNode(c.ctx, c.aArgs[0]))
        {
            n += swf.PushInteger(ConstantOf(c.ctx, c.aArgs[0]).ToInteger() + 1);
        }
        else
        {
            n += c.Value(0);
            n += swf.EmitIncrement();
        }
        n += swf.PushInteger(1);
        n += swf.EmitMBStringExtract();
        return n + (c.Is("charCodeAt") ? swf.EmitMBCharToAscii() : 0);
    }
    if (c.Is("concat"))
    {
        n += c.object->CompileValue(c.ctx);
        for (size_t i = 0; i < c.aArgs.size(); ++i)
        {
            n += c.Value(i);
            n += swf.EmitStringAdd();
        }
        return n;
    }
    if (c.Is("indexOf") || c.Is("lastIndexOf"))
    {
        return Swf4Search(c);
    }
    if (c.Is("split"))
    {
        Refuse(c.ctx, c.source, IDS_CODEGEN_NO_ARRAY_METHODS_SWF4);
        return 0;
    }
    if (c.Is("toLowerCase") || c.Is("toUpperCase"))
    {
        n += swf.PushTempVariablePath(0);
        n += c.object->CompileValue(c.ctx);
        n += swf.EmitStoreRegisterPop(0);
        return n + swf.EmitChangeCase(c.Is("toLowerCase"));
    }
    return RegisterForm(c);
}

// Argument counts and types of the string methods: false after a refusal.
bool CheckStringMethod(const SStringCall& c)
{
    struct SRule
    {
        const char* pszName;
        size_t nMin;
        size_t nMax;
        bool bNumbers; // the arguments must be numbers
    };
    static const SRule kRules[] = {
        {"charAt", 1, 1, true},       {"charCodeAt", 1, 1, true},   {"concat", 0, 1000000, false},
        {"indexOf", 1, 2, false},     {"lastIndexOf", 1, 2, false}, {"slice", 0, 2, true},
        {"split", 0, 2, false},       {"substr", 1, 2, true},       {"substring", 1, 2, false},
        {"toLowerCase", 0, 0, false}, {"toUpperCase", 0, 0, false}, {"trim", 0, 0, false},
        {"trimLeft", 0, 0, false},    {"trimRight", 0, 0, false}};
    for (const SRule& rule : kRules)
    {
        if (!c.Is(rule.pszName))
        {
            continue;
        }
        if (!CheckArgumentCount(c.ctx, c.source, c.strName, c.aArgs.size(), rule.nMin, rule.nMax))
        {
            return false;
        }
        const bool bArrayToo = !IsSwf4(c.ctx) && IsOneOf(c, {"concat", "indexOf", "lastIndexOf", "slice"});
        const bool bString = c.object->IsCompatibleWithString(&c.ctx) ||
                             (bArrayToo && c.object->IsCompatibleWithArray(&c.ctx)) || c.Is("substring");
        if (!bString)
        {
            RefuseWith(c.ctx, c.source, IDS_SCRIPT_EXPECTING_STRING_ARGUMENT, c.strName);
            return false;
        }
        for (const CScriptHandle& argument : c.aArgs)
        {
            if (rule.bNumbers && !argument->IsCompatibleWithNumber(&c.ctx))
            {
                RefuseWith(c.ctx, c.source, IDS_SCRIPT_EXPECTING_NUMBER_ARGUMENT, c.strName);
                return false;
            }
        }
        if (IsOneOf(c, {"indexOf", "lastIndexOf"}) && !c.aArgs[0]->IsCompatibleWithString(&c.ctx))
        {
            RefuseWith(c.ctx, c.source, IDS_SCRIPT_EXPECTING_STRING_ARGUMENT, c.strName);
            return false;
        }
        return true;
    }
    return true;
}

const char* const kStringMethods[] = {"charAt",      "charCodeAt", "concat",   "indexOf",   "lastIndexOf",
                                      "slice",       "split",      "substr",   "substring", "toLowerCase",
                                      "toUpperCase", "trim",       "trimLeft", "trimRight"};

struct SFunction
{
    const char* pszName;
    bool bNumber; // the argument is a number (a string otherwise)
    int (CSwf::*emit)();
};
const SFunction kFunctions[] = {{"chr", true, &CSwf::EmitAsciiToChar},
                                {"mbchr", true, &CSwf::EmitMBAsciiToChar},
                                {"ord", false, &CSwf::EmitCharToAscii},
                                {"mbord", false, &CSwf::EmitMBCharToAscii},
                                {"mblength", false, &CSwf::EmitMBStringLength}};
} // namespace

void AddStringCallNames(CBuiltInNameIndex& index)
{
    for (const SFunction& f : kFunctions)
    {
        index.Add(f.pszName);
    }
    for (const char* pszName : {"substring", "length", "fromCharCode"})
    {
        index.Add(pszName);
    }
    for (const char* pszName : kStringMethods)
    {
        index.Add(pszName);
    }
}

int CompileStringMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                        const QString& strName, const CScriptHandleArray& aArgs, bool* pbMatched)
{
    static const CBuiltInNameIndex s_index =
        IndexOfNames(kStringMethods, [](const char* psz) { return psz; });
    const SStringCall c{ctx, source, strName, object, aArgs};
    *pbMatched = false;
    if (!s_index.MayMatch(strName))
    {
        return 0;
    }
    for (const char* pszName : kStringMethods)
    {
        *pbMatched = *pbMatched || c.Is(pszName);
    }
    if (!*pbMatched || ctx.mode != 0)
    {
        return 0;
    }
    const bool bOk = ctx.ok;
    ctx.ok = true;
    int n = 0;
    if (CheckStringMethod(c))
    {
        if (IsOneOf(c, {"trim", "trimLeft", "trimRight"}))
        {
            n = Trim(c);
        }
        else if (IsSwf4(ctx))
        {
            n = Swf4Method(c);
        }
        else
        {
            n = CompileGenericMethodCall(ctx, object, strName, aArgs);
        }
    }
    ctx.valuesLeft = ctx.ok ? 1 : 0;
    ctx.ok = ctx.ok && bOk;
    return n;
}

int CompileStringFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                          const CScriptHandleArray& aArgs, bool* pbMatched)
{
    static const CBuiltInNameIndex s_index = MakeNameIndex(AddStringCallNames);
    *pbMatched = false;
    if (!s_index.MayMatch(strName))
    {
        return 0;
    }
    const SFunction* pFunction = nullptr;
    for (const SFunction& f : kFunctions)
    {
        if (SameName(ctx, strName, f.pszName))
        {
            pFunction = &f;
        }
    }
    const bool bSubstring = SameName(ctx, strName, "substring") && aArgs.size() == 3;
    const bool bLength = SameName(ctx, strName, "length");
    const bool bFromCharCode = SameName(ctx, strName, "fromCharCode");
    bool bMethodForm = false;
    for (const char* pszName : kStringMethods)
    {
        bMethodForm = bMethodForm || SameName(ctx, strName, pszName);
    }
    *pbMatched = pFunction != nullptr || bSubstring || bLength || bFromCharCode || bMethodForm;
    if (!*pbMatched || ctx.mode != 0)
    {
        return 0;
    }
    const bool bOk = ctx.ok;
    ctx.ok = true;
    CSwf& swf = Out(ctx);
    int n = 0;
    auto argumentIs = [&](size_t i, bool bNumber)
    {
        const bool bFits =
            bNumber ? aArgs[i]->IsCompatibleWithNumber(&ctx) : aArgs[i]->IsCompatibleWithString(&ctx);
        if (!bFits)
        {
            RefuseWith(ctx, source,
                       bNumber ? IDS_SCRIPT_EXPECTING_NUMBER_ARGUMENT : IDS_SCRIPT_EXPECTING_STRING_ARGUMENT,
                       strName);
        }
        return bFits;
    };
    if (bSubstring)
    {
        if (argumentIs(0, false) && argumentIs(1, true) && argumentIs(2, true))
        {
            for (size_t i = 0; i < 3; ++i)
            {
                n += aArgs[i]->CompileValue(ctx);
            }
            n += swf.EmitMBStringExtract();
        }
    }
    else if (pFunction != nullptr || bLength)
    {
        const bool bArrayLength =
            bLength && !IsSwf4(ctx) && aArgs.size() == 1 && aArgs[0]->IsCompatibleWithArray(&ctx);
        if (CheckArgumentCount(ctx, source, strName, aArgs.size(), 1, 1) &&
            (bArrayLength || argumentIs(0, pFunction != nullptr && pFunction->bNumber)))
        {
            n += aArgs[0]->CompileValue(ctx);
            if (bLength && !IsSwf4(ctx))
            {
                n += swf.PushString(QStringLiteral("length"));
                n += swf.EmitGetMember();
            }
            else
            {
                n += bLength ? swf.EmitStringLength() : (swf.*(pFunction->emit))();
            }
        }
    }
    else if (bFromCharCode)
    {
        if (CheckArgumentCount(ctx, source, strName, aArgs.size(), 1, 1000000))
        {
            for (size_t i = 0; i < aArgs.size() && ctx.ok; ++i)
            {
                if (argumentIs(i, true))
                {
                    n += aArgs[i]->CompileValue(ctx);
                    n += swf.EmitMBAsciiToChar();
                    n += i > 0 ? swf.EmitStringAdd() : 0;
                }
            }
        }
    }
    else if (CheckArgumentCount(ctx, source, strName, aArgs.size(), 1, 1000000))
    {
        // charAt(s, i) and the like: the method of the same name on the first argument.
        const CScriptHandleArray aRest(aArgs.begin() + 1, aArgs.end());
        bool bMatched = false;
        ctx.ok = bOk;
        n += CompileStringMethod(ctx, source, aArgs[0], strName, aRest, &bMatched);
        return n;
    }
    ctx.valuesLeft = ctx.ok ? 1 : 0;
    ctx.ok = ctx.ok && bOk;
    return n;
}
