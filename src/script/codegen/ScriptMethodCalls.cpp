// Method calls o.m(args): the built-in objects' methods the language treats specially (Math, String,
// Key, Timer, Date, Array, movie clips), every other method as CallMethod (SWF 5 and later) or as the
// emulated call through Call (SWF 4).
#include <functional>

#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "swf/model/SwfCodes.h"

namespace
{
struct SMethod
{
    CScriptCompileContext& ctx;
    const CSourceText& source;
    const QString& strObjectName;
    CScriptHandle
        object; // the object node; a target string node made from the name when only a name is given
    const QString& strName;
    const CScriptHandleArray& aArgs;

    CSwf& Swf() const { return Out(ctx); }
    bool Is(const char* psz) const { return SameName(ctx, strName, psz); }
    size_t Count() const { return aArgs.size(); }
    int Value(size_t i) const { return aArgs[i]->CompileValue(ctx); }
    bool Counts(size_t nMin, size_t nMax) const
    {
        return CheckArgumentCount(ctx, source, strName, aArgs.size(), nMin, nMax);
    }
    int Generic() const
    {
        const int n = CompileGenericMethodCall(ctx, object, strName, aArgs);
        ctx.valuesLeft = 1;
        return n;
    }
    int InTarget() const
    {
        return CompileGlobalCallInTarget(ctx, source, strObjectName, object, strName, aArgs);
    }
};

template <typename Names>
bool IsAnyOf(const SMethod& m, const Names& aNames)
{
    for (const char* psz : aNames)
    {
        if (m.Is(psz))
        {
            return true;
        }
    }
    return false;
}

// ---- Date methods ----

const char* const kDateNone[] = {
    "getDate",       "getDay",      "getFullYear",    "getHours",    "getMilliseconds",
    "getMinutes",    "getMonth",    "getSeconds",     "getTime",     "getTimezoneOffset",
    "getUTCDate",    "getUTCDay",   "getUTCFullYear", "getUTCHours", "getUTCMilliseconds",
    "getUTCMinutes", "getUTCMonth", "getUTCSeconds",  "getYear"};
const char* const kDateOne[] = {"setDate", "setHours",   "setMilliseconds",    "setMinutes", "setSeconds",
                                "setTime", "setUTCDate", "setUTCMilliseconds", "setYear"};
const char* const kDateUpToThree[] = {"setFullYear", "setUTCFullYear", "setUTCHours", "setUTCMinutes"};
const char* const kDateUpToTwo[] = {"setMonth", "setUTCMonth", "setUTCSeconds"};
struct SDateGroup
{
    const char* const* ppNames;
    size_t nNames;
    size_t nMin;
    size_t nMax;
};
const SDateGroup kDateGroups[] = {{kDateNone, std::size(kDateNone), 0, 0},
                                  {kDateOne, std::size(kDateOne), 1, 1},
                                  {kDateUpToThree, std::size(kDateUpToThree), 1, 3},
                                  {kDateUpToTwo, std::size(kDateUpToTwo), 1, 2}};

void AddDateMethodNames(CBuiltInNameIndex& index)
{
    for (const SDateGroup& group : kDateGroups)
    {
        for (size_t i = 0; i < group.nNames; ++i)
        {
            index.Add(group.ppNames[i]);
        }
    }
}

bool DateMethodCounts(const SMethod& m, size_t& nMin, size_t& nMax)
{
    static const CBuiltInNameIndex s_index = MakeNameIndex(AddDateMethodNames);
    if (!s_index.MayMatch(m.strName))
    {
        return false;
    }
    for (const SDateGroup& group : kDateGroups)
    {
        for (size_t i = 0; i < group.nNames; ++i)
        {
            if (m.Is(group.ppNames[i]))
            {
                nMin = group.nMin;
                nMax = group.nMax;
                return true;
            }
        }
    }
    return false;
}

// ---- Movie-clip methods ----

int ClipProperty(const SMethod& m, int nProperty)
{
    int n = m.object->CompileTargetName(m.ctx);
    n += PushPropertyNumber(m.ctx, nProperty);
    n += m.Swf().EmitGetProperty();
    m.ctx.valuesLeft = 1;
    return n;
}

int CallOnObject(const SMethod& m, const char* pszMethod, int nArgs)
{
    CSwf& swf = m.Swf();
    int n = swf.PushInteger(nArgs);
    n += m.object->CompileTargetObject(m.ctx);
    n += swf.PushString(QLatin1String(pszMethod));
    return n + swf.EmitCallMethod();
}

int PercentLoaded(const SMethod& m)
{
    CSwf& swf = m.Swf();
    int n = swf.PushInteger(100);
    if (IsSwf4(m.ctx))
    {
        n += ClipProperty(m, 12);
        n += swf.EmitMultiply();
        n += ClipProperty(m, 5);
    }
    else
    {
        n += CallOnObject(m, "getBytesLoaded", 0);
        n += swf.EmitMultiply();
        n += CallOnObject(m, "getBytesTotal", 0);
    }
    n += swf.EmitDivide();
    n += swf.PushFloat(0.5f);
    n += swf.EmitAdd();
    n += swf.EmitToInteger();
    m.ctx.valuesLeft = 1;
    return n;
}

int FrameLoadedMethod(const SMethod& m)
{
    const CScriptHandle& frame = m.aArgs[0];
    if (frame->GetStaticTypeWithoutContext() == QLatin1String("String"))
    {
        Refuse(m.ctx, m.source, IDS_CODEGEN_NO_FRAME_LABEL_IN_WAIT);
        return 0;
    }
    CSwf& swf = m.Swf();
    const bool bNegative = frame->IsConstant(&m.ctx) && frame->EvaluateConstant(m.ctx).ToInteger() < 0;
    int n = 0;
    if (IsSwf4(m.ctx))
    {
        n += BeginTemporaryTarget(m.ctx);
        n += swf.PushTempVariablePath(0);
        n += swf.PushBoolean(false);
        n += m.Value(0);
        n += CompileSetTargetToObject(m.ctx, m.strObjectName, m.object);
        if (bNegative)
        {
            n += swf.PushOwnPropertyValue(5);
            n += swf.EmitAdd();
        }
        n += swf.EmitWaitForFrame2(2);
        n += swf.EmitPop();
        n += swf.PushBoolean(true);
        n += swf.EmitStoreRegisterPop(0);
        n += EndTemporaryTarget(m.ctx);
        n += swf.PushRegister(0);
        m.ctx.valuesLeft = 1;
        return n;
    }
    // _framesloaded of o against the frame (counted back from _totalframes when negative).
    n += m.object->CompileValue(m.ctx);
    n += swf.EmitStoreRegister(0);
    n += swf.PushInteger(12);
    n += swf.EmitGetProperty();
    n += m.Value(0);
    if (bNegative)
    {
        n += swf.PushRegister(0);
        n += swf.PushInteger(5);
        n += swf.EmitGetProperty();
        n += swf.EmitAdd();
    }
    n += swf.EmitLess();
    n += swf.EmitNot();
    m.ctx.valuesLeft = 1;
    return n;
}

int GotoMethodSwf4(const SMethod& m, bool bPlay)
{
    CSwf& swf = m.Swf();
    const CScriptHandle& frame = m.aArgs[0];
    const bool bLiteral = frame->IsLiteral();
    const int nValue = frame->IsConstant(&m.ctx) ? frame->EvaluateConstant(m.ctx).ToInteger() : 0;
    const bool bNegative = frame->IsConstant(&m.ctx) && nValue < 0;
    const bool bNamed = !m.strObjectName.isEmpty();
    int n = 0;
    if (bLiteral && !bNegative)
    {
        if (bNamed)
        {
            n += swf.PushString(PathWithColon(m.strObjectName) + frame->GetText());
        }
        else
        {
            n += m.object->CompileTargetName(m.ctx);
            n += swf.PushString(u':' + frame->GetText());
            n += swf.EmitStringAdd();
        }
    }
    else
    {
        if (bNamed)
        {
            n += swf.PushString(PathWithColon(m.strObjectName));
        }
        else
        {
            n += m.object->CompileTargetName(m.ctx);
            n += swf.PushString(QStringLiteral(":"));
            n += swf.EmitStringAdd();
        }
        if (bNegative)
        {
            n += bNamed ? swf.EmitReadPropertyOf(m.strObjectName, 5) : swf.PushOwnPropertyValue(5);
            if (nValue < -1)
            {
                n += swf.PushInteger(nValue + 1);
                n += swf.EmitAdd();
            }
        }
        else
        {
            n += m.Value(0);
        }
        n += swf.EmitStringAdd();
    }
    n += swf.EmitGotoFrame2(bPlay);
    m.ctx.valuesLeft = 0;
    return n;
}

int SkipFramesMethod(const SMethod& m, bool bPlay)
{
    CSwf& swf = m.Swf();
    int n = m.object->CompileTargetName(m.ctx);
    n += swf.PushString(QStringLiteral(":"));
    n += swf.EmitStringAdd();
    n += m.object->CompileTargetName(m.ctx);
    n += PushPropertyNumber(m.ctx, 4);
    n += swf.EmitGetProperty();
    n += m.Value(0);
    n += swf.EmitAdd();
    n += swf.EmitStringAdd();
    n += swf.EmitGotoFrame2(bPlay);
    m.ctx.valuesLeft = 0;
    return n;
}

int FrameStepMethod(const SMethod& m, const char* pszStep, bool bPlay)
{
    if (IsSwf4(m.ctx))
    {
        return m.InTarget();
    }
    CSwf& swf = m.Swf();
    int n = swf.PushInteger(0);
    n += swf.PushTempVariablePath(0);
    n += m.object->CompileTargetObject(m.ctx);
    if (bPlay)
    {
        n += swf.EmitStoreRegister(0);
    }
    n += swf.PushString(QLatin1String(pszStep));
    n += swf.EmitCallMethod();
    if (bPlay)
    {
        n += swf.EmitPop();
        n += swf.PushInteger(0);
        n += swf.PushRegister(0);
        n += swf.PushString(QStringLiteral("play"));
        n += swf.EmitCallMethod();
    }
    m.ctx.valuesLeft = 1;
    return n;
}

// SWF 5 and later: the player's startDrag(lock, left, top, right, bottom).
int StartDragMethod(const SMethod& m, int nLock)
{
    CSwf& swf = m.Swf();
    const bool bLockArgument = nLock < 0;
    const size_t nFirstBound = bLockArgument ? 1 : 0;
    const bool bBounds = m.Count() > nFirstBound;
    // Without a lock argument the clip is dragged unlocked, as the player's startDrag() does.
    auto pushLock = [&] { return bLockArgument && m.Count() > 0 ? m.Value(0) : swf.PushBoolean(nLock == 1); };
    int n = 0;
    const bool bLanguageOrder = !m.Is("startDrag");
    if (!IsSwf4(m.ctx) && !bLanguageOrder)
    {
        return m.Generic();
    }
    // The bounds come four together: fewer would read arguments that are not there.
    if (bBounds && !m.Counts(nFirstBound + 4, nFirstBound + 4))
    {
        return 0;
    }
    // Bounds as written: startDrag left, top, right, bottom; the language's own left, right, top, bottom.
    const size_t b = nFirstBound;
    const size_t aOrder[4] = {b, bLanguageOrder ? b + 2 : b + 1, bLanguageOrder ? b + 1 : b + 2, b + 3};
    if (IsSwf4(m.ctx))
    {
        if (bBounds)
        {
            for (size_t i : aOrder)
            {
                n += m.Value(i);
            }
        }
        n += swf.PushBoolean(bBounds);
        n += pushLock();
        n += m.object->CompileTargetObject(m.ctx);
        n += swf.EmitStartDrag();
        m.ctx.valuesLeft = 0;
        return n;
    }
    if (bBounds)
    {
        for (int i = 3; i >= 0; --i)
        {
            n += m.Value(aOrder[i]);
        }
    }
    n += pushLock();
    n += swf.PushInteger(bBounds ? 5 : 1);
    n += m.object->CompileTargetObject(m.ctx);
    n += swf.PushString(QStringLiteral("startDrag"));
    n += swf.EmitCallMethod();
    m.ctx.valuesLeft = 1;
    return n;
}

int DuplicateMethod(const SMethod& m, bool bCreate)
{
    CSwf& swf = m.Swf();
    const int nVersion = SwfVersionOf(m.ctx);
    if (bCreate && nVersion < 6)
    {
        Refuse(m.ctx, m.source, IDS_CODEGEN_SWF6_METHOD);
        return 0;
    }
    if (!m.Counts(2, bCreate || nVersion < 6 ? 2 : 3))
    {
        return 0;
    }
    const QString strMethod =
        bCreate ? QStringLiteral("createEmptyMovieClip") : QStringLiteral("duplicateMovieClip");
    int n = 0;
    if (nVersion >= 5)
    {
        if (!m.ctx.wantValue || nVersion >= 6)
        {
            n += CompileGenericMethodCall(m.ctx, m.object, strMethod, m.aArgs);
            m.ctx.valuesLeft = 1;
            return n;
        }
        // SWF 5 returns nothing: the new clip is read from o's parent afterwards.
        n += swf.PushTempVariablePath(1);
        n += m.Value(0);
        n += swf.EmitPushDuplicate();
        for (size_t i = m.Count(); i > 1; --i)
        {
            n += m.Value(i - 1);
            n += swf.EmitStackSwap();
        }
        n += swf.PushInteger(int(m.Count()));
        n += swf.PushTempVariablePath(0);
        n += m.object->CompileTargetObject(m.ctx);
        n += swf.EmitStoreRegister(0);
        n += swf.PushString(strMethod);
        n += swf.EmitCallMethod();
        n += swf.EmitPop();
        n += swf.EmitStoreRegisterPop(1);
        n += swf.PushRegister(0);
        n += swf.PushString(QStringLiteral("_parent"));
        n += swf.EmitGetMember();
        n += swf.PushRegister(1);
        n += swf.EmitGetMember();
        m.ctx.valuesLeft = 1;
        return n;
    }
    // SWF 4: CloneSprite of o's path.
    n += m.strObjectName.isEmpty() ? m.object->CompileTargetName(m.ctx)
                                   : PushSlashTargetPath(m.ctx, m.strObjectName);
    n += m.Value(0);
    if (m.aArgs[1]->IsConstant(&m.ctx))
    {
        n += swf.PushInteger(m.aArgs[1]->EvaluateConstant(m.ctx).ToInteger() + kClipDepthOffset);
    }
    else
    {
        n += m.Value(1);
        n += swf.PushInteger(kClipDepthOffset);
        n += swf.EmitAdd();
    }
    n += swf.EmitCloneSprite();
    m.ctx.valuesLeft = 0;
    return n;
}

// SWF 4, any other method: the arguments in the root variables _0 ..., then Call of "_:" + method in o.
int EmulatedMethodCall(const SMethod& m)
{
    CSwf& swf = m.Swf();
    const QString strRoot = QStringLiteral("/");
    int n = 0;
    for (size_t i = 0; i < m.Count(); ++i)
    {
        n += swf.PushVariablePath(u'_' + QString::number(i), strRoot);
        n += m.Value(i);
        n += swf.EmitSetVariable();
    }
    const QString strLabel = QStringLiteral("_:") + m.strName;
    if (!m.strObjectName.isEmpty())
    {
        n += swf.PushCombinedTargetPath(ToSlashTargetPath(m.strObjectName), strLabel, u'/');
    }
    else
    {
        n += swf.PushTempVariablePath(0);
        n += m.object->CompileTargetPath(m.ctx);
        n += swf.EmitStoreRegisterPop(0);
        n += swf.EmitJoinRegisterAndConstant(0, strLabel, u'/');
    }
    n += swf.EmitCall();
    m.ctx.valuesLeft = 0;
    if (m.ctx.wantValue)
    {
        n += swf.EmitGetVariablePath(QStringLiteral("_"), strRoot);
        m.ctx.valuesLeft = 1;
    }
    return n;
}

// The URL argument of a clip's loading method in SWF 5 and later, through unescape when the writer's
// options ask for it.
int UrlValue(const SMethod& m)
{
    int n = m.Value(0);
    if (m.Swf().WantsUnescapedUrls())
    {
        n += m.Swf().EmitCallFunctionNamed(1, QStringLiteral("unescape"));
    }
    return n;
}

// SWF 5 and later: the clip's own getURL, loadMovie or loadVariables, the URL pushed last.
int UrlMethodOfClip(const SMethod& m)
{
    CSwf& swf = m.Swf();
    int n = CompileArgumentsReversed(m.ctx, m.aArgs, 1);
    n += UrlValue(m);
    n += swf.PushInteger(int(m.Count()));
    n += m.object->CompileValue(m.ctx);
    n += swf.PushString(m.strName);
    n += swf.EmitCallMethod();
    m.ctx.valuesLeft = 1;
    return n;
}

// SWF 5 and later: the clip's getURL with the method as its third argument.
int GetUrlWithMethodOfClip(const SMethod& m, bool bPost)
{
    CSwf& swf = m.Swf();
    int n = swf.PushString(bPost ? QStringLiteral("POST") : QStringLiteral("GET"));
    n += m.Count() == 2 ? m.Value(1) : swf.PushUndefined();
    n += UrlValue(m);
    n += swf.PushInteger(3);
    n += m.object->CompileTargetObject(m.ctx);
    n += swf.PushString(QStringLiteral("getURL"));
    n += swf.EmitCallMethod();
    m.ctx.valuesLeft = 1;
    return n;
}

// The loading methods as GetURL2 (SWF 4, and the level and target forms in every version): the
// arguments are compiled where the call stands, so that they mean there what they say, and the clip
// becomes the target right before the final action. nMethodArgument: where the GET or POST argument
// stands.
int LoadMethodInTarget(const SMethod& m, size_t nMethodArgument)
{
    if (nMethodArgument < m.Count() && ParseGetPostArgument(m.ctx, m.aArgs[nMethodArgument]) < 0)
    {
        SetScriptErrorSource(m.source.ToString());
        ErrorExpecting(QStringLiteral("GET or POST"));
        m.ctx.ok = false;
        return 0;
    }
    const bool bSwitch = m.object.Get() == nullptr || !m.strObjectName.isEmpty()
                             ? NeedsTargetSwitch(m.ctx, m.strObjectName)
                             : true;
    int n = bSwitch ? BeginTemporaryTarget(m.ctx) : 0;
    const std::function<int()> setTarget = [&m]
    { return CompileSetTargetToObject(m.ctx, m.strObjectName, m.object); };
    // GetURL2 leaves nothing on the stack.
    n += CompileUrlFunctionBeforeAction(m.ctx, m.source, m.strName, m.aArgs, setTarget);
    if (bSwitch)
    {
        n += EndTemporaryTarget(m.ctx);
    }
    m.ctx.valuesLeft = 0;
    return n;
}

int PrintMethod(const SMethod& m)
{
    const int n = CompileClipPrint(m.ctx, m.source, m.strName, m.object, m.aArgs);
    m.ctx.valuesLeft = 0;
    return n;
}

using MethodCompile = std::function<int(const SMethod&)>;

struct SMethodRow
{
    const char* pszName;
    size_t nMin;
    size_t nMax;
    MethodCompile compile;
};

const std::vector<SMethodRow>& ClipMethods()
{
    auto swf4Or = [](MethodCompile swf4, MethodCompile later)
    { return [swf4, later](const SMethod& m) { return IsSwf4(m.ctx) ? swf4(m) : later(m); }; };
    auto generic = [](const SMethod& m) { return m.Generic(); };
    auto inTarget = [](const SMethod& m) { return m.InTarget(); };
    auto loadAt = [](size_t nMethodArgument)
    { return [nMethodArgument](const SMethod& m) { return LoadMethodInTarget(m, nMethodArgument); }; };
    static const std::vector<SMethodRow> s_rows = {
        {"toString", 0, 1,
         [](const SMethod& m)
         {
             if (m.Count() == 1 && (IsSwf4(m.ctx) || !m.object->IsCompatibleWithNumber(&m.ctx)))
             {
                 RefuseWith(m.ctx, m.source, IDS_SCRIPT_ARGUMENT_COUNT, m.strName);
                 return 0;
             }
             if (IsSwf4(m.ctx))
             {
                 m.ctx.valuesLeft = 1;
                 return m.object->CompileValue(m.ctx);
             }
             return m.Generic();
         }},
        {"getBytesLoaded", 0, 0, swf4Or([](const SMethod& m) { return ClipProperty(m, 12); }, generic)},
        {"getBytesTotal", 0, 0, swf4Or([](const SMethod& m) { return ClipProperty(m, 5); }, generic)},
        {"getProperty", 1, 1,
         [](const SMethod& m)
         {
             if (!m.aArgs[0]->IsProperty())
             {
                 SetScriptErrorSource(m.source.ToString());
                 ErrorExpectingProperty();
                 m.ctx.ok = false;
                 return 0;
             }
             return ClipProperty(m, static_cast<const CScript_Property*>(m.aArgs[0].Get())->propertyNumber);
         }},
        {"isNearThis", 0, 2,
         [](const SMethod& m)
         {
             const CScriptHandle t1 = m.Count() > 0 ? m.aArgs[0] : CScriptHandle();
             const CScriptHandle t2 = m.Count() > 1 ? m.aArgs[1] : CScriptHandle();
             return CompileIsNear(m.ctx, m.object, CScriptHandle(), t1, t2, m.Count() != 1);
         }},
        {"isNearTarget", 1, 3,
         [](const SMethod& m)
         {
             const CScriptHandle t1 = m.Count() > 1 ? m.aArgs[1] : CScriptHandle();
             const CScriptHandle t2 = m.Count() > 2 ? m.aArgs[2] : CScriptHandle();
             return CompileIsNear(m.ctx, m.object, m.aArgs[0], t1, t2, m.Count() != 2);
         }},
        {"percentLoaded", 0, 0, PercentLoaded},
        {"getPercentLoaded", 0, 0, PercentLoaded},
        {"frameLoaded", 1, 1, FrameLoadedMethod},
        {"createEmptySprite", 0, 1000000, [](const SMethod& m) { return DuplicateMethod(m, true); }},
        {"createEmptyMovieClip", 0, 1000000, [](const SMethod& m) { return DuplicateMethod(m, true); }},
        {"duplicateSprite", 0, 1000000, [](const SMethod& m) { return DuplicateMethod(m, false); }},
        {"duplicateMovieClip", 0, 1000000, [](const SMethod& m) { return DuplicateMethod(m, false); }},
        {"getURL", 1, 3, swf4Or(loadAt(2), UrlMethodOfClip)},
        {"getURLGet", 1, 2,
         swf4Or(loadAt(2), [](const SMethod& m) { return GetUrlWithMethodOfClip(m, false); })},
        {"getURLPost", 1, 2,
         swf4Or(loadAt(2), [](const SMethod& m) { return GetUrlWithMethodOfClip(m, true); })},
        {"loadMovie", 1, 2, swf4Or(loadAt(1), UrlMethodOfClip)},
        // Players have no methods of these names: every version loads through the clip as its target.
        {"loadMovieNum", 2, 3, loadAt(2)},
        {"loadMovieTarget", 2, 3, loadAt(2)},
        {"loadVariables", 1, 2, swf4Or(loadAt(1), UrlMethodOfClip)},
        {"loadVariablesNum", 2, 3, loadAt(2)},
        {"loadVariablesTarget", 2, 3, loadAt(2)},
        {"print", 0, 1, PrintMethod},
        {"printAsBitmap", 0, 1, PrintMethod},
        {"nextFrameAndPlay", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "nextFrame", true); }},
        {"nextFrameAndStop", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "nextFrame", false); }},
        {"nextFrame", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "nextFrame", false); }},
        {"play", 0, 0, swf4Or(inTarget, generic)},
        {"prevFrameAndPlay", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "prevFrame", true); }},
        {"prevFrameAndStop", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "prevFrame", false); }},
        {"prevFrame", 0, 0, [](const SMethod& m) { return FrameStepMethod(m, "prevFrame", false); }},
        {"gotoAndPlay", 1, 1, swf4Or([](const SMethod& m) { return GotoMethodSwf4(m, true); }, generic)},
        {"gotoAndStop", 1, 1, swf4Or([](const SMethod& m) { return GotoMethodSwf4(m, false); }, generic)},
        {"skipFrameAndPlay", 1, 1, [](const SMethod& m) { return SkipFramesMethod(m, true); }},
        {"skipFrameAndStop", 1, 1, [](const SMethod& m) { return SkipFramesMethod(m, false); }},
        {"removeSprite", 0, 0,
         swf4Or(
             [](const SMethod& m)
             {
                 int n = m.object->CompileTargetName(m.ctx);
                 n += m.Swf().EmitRemoveSprite();
                 m.ctx.valuesLeft = 0;
                 return n;
             },
             [](const SMethod& m)
             {
                 const int n =
                     CompileGenericMethodCall(m.ctx, m.object, QStringLiteral("removeMovieClip"), m.aArgs);
                 m.ctx.valuesLeft = 1;
                 return n;
             })},
        {"startDrag", 0, 5, [](const SMethod& m) { return StartDragMethod(m, -1); }},
        {"startDragLocked", 0, 4, [](const SMethod& m) { return StartDragMethod(m, 1); }},
        {"startDragUnlocked", 0, 4, [](const SMethod& m) { return StartDragMethod(m, 0); }},
        {"startDragOptionalLock", 1, 5, [](const SMethod& m) { return StartDragMethod(m, -1); }},
        {"stopDrag", 0, 0, swf4Or(inTarget, generic)},
        {"stop", 0, 0, swf4Or(inTarget, generic)},
        {"unloadMovie", 0, 0,
         swf4Or(
             [](const SMethod& m)
             {
                 int n = m.Swf().PushString(QString());
                 n += m.object->CompileTargetName(m.ctx);
                 n += m.Swf().EmitGetURL2(0x40);
                 m.ctx.valuesLeft = 0;
                 return n;
             },
             generic)},
    };
    return s_rows;
}

const char* const kGlobalOnlyMethods[] = {
    "sceneFrameLoaded",  "fscommand",        "fscommand2",       "gotoSceneAndPlay", "gotoSceneAndStop",
    "javascript",        "mailto",           "mailTo",           "nextSceneAndPlay", "nextSceneAndStop",
    "nextScene",         "prevSceneAndPlay", "prevSceneAndStop", "prevScene",        "stopAllSounds",
    "toggleHighQuality", "unloadMovieNum"};

const char* const kMathNames[] = {
    "abs",       "acos",        "acosdeg", "approach", "asin", "asindeg", "atan",    "atandeg",  "atan2",
    "atan2deg",  "chance",      "ceil",    "clamp",    "cos",  "cosdeg",  "degrees", "distance", "distancesq",
    "exp",       "floor",       "log",     "log10",    "max",  "min",     "pow",     "radians",  "random",
    "randomInt", "randomRange", "round",   "sign",     "sin",  "sindeg",  "sqrt",    "tan",      "tandeg"};

const char* const kKeyMethods[] = {"isDown", "isToggled", "getCode", "getAscii"};

int Fallback(SMethod& m)
{
    return IsSwf4(m.ctx) ? EmulatedMethodCall(m) : m.Generic();
}

int DispatchMethod(SMethod& m)
{
    if (!MayBeBuiltInName(m.strName))
    {
        return Fallback(m);
    }
    const QString strObject =
        !m.strObjectName.isEmpty() ? m.strObjectName : (m.object->IsId() ? m.object->GetText() : QString());
    auto objectIs = [&](const char* psz) { return SameName(m.ctx, strObject, psz); };
    if (objectIs("Math"))
    {
        for (const char* pszName : kMathNames)
        {
            if (m.Is(pszName))
            {
                return CompileGlobalCall(m.ctx, m.source, m.strName, m.aArgs);
            }
        }
    }
    if ((objectIs("String") && m.Is("fromCharCode")) || (objectIs("Timer") && m.Is("ticks")))
    {
        return CompileGlobalCall(m.ctx, m.source, m.strName, m.aArgs);
    }
    if (objectIs("Key") && IsAnyOf(m, kKeyMethods))
    {
        return CompileKeyMethod(m.ctx, m.source, m.object, m.strName, m.aArgs);
    }
    bool bMatched = false;
    int n = CompileStringMethod(m.ctx, m.source, m.object, m.strName, m.aArgs, &bMatched);
    if (bMatched)
    {
        return n;
    }
    n = CompileArrayMethod(m.ctx, m.source, m.object, m.strName, m.aArgs, &bMatched);
    if (bMatched)
    {
        return n;
    }
    size_t nMin = 0;
    size_t nMax = 0;
    if (DateMethodCounts(m, nMin, nMax))
    {
        if (!m.Counts(nMin, nMax))
        {
            return 0;
        }
        if (IsSwf4(m.ctx))
        {
            Refuse(m.ctx, m.source, IDS_CODEGEN_NO_DATE_METHODS_SWF4);
            return 0;
        }
        return m.Generic();
    }
    static const CBuiltInNameIndex s_clipIndex =
        IndexOfNames(ClipMethods(), [](const SMethodRow& row) { return row.pszName; });
    for (const CBuiltInNameIndex::SEntry& entry : s_clipIndex.Candidates(m.strName))
    {
        const SMethodRow& row = ClipMethods()[size_t(entry.nIndex)];
        if (m.Is(row.pszName))
        {
            return m.Counts(row.nMin, row.nMax) ? row.compile(m) : 0;
        }
    }
    for (const char* pszName : kGlobalOnlyMethods)
    {
        if (m.Is(pszName))
        {
            return CompileGlobalCall(m.ctx, m.source, m.strName, m.aArgs);
        }
    }
    return Fallback(m);
}
} // namespace

void AddMethodNames(CBuiltInNameIndex& index)
{
    for (const char* pszName : kMathNames)
    {
        index.Add(pszName);
    }
    for (const char* pszName : kKeyMethods)
    {
        index.Add(pszName);
    }
    AddDateMethodNames(index);
    for (const SMethodRow& row : ClipMethods())
    {
        index.Add(row.pszName);
    }
    for (const char* pszName : kGlobalOnlyMethods)
    {
        index.Add(pszName);
    }
    index.Add("fromCharCode");
    index.Add("ticks");
}

int CompileMethodCall(CScriptCompileContext& ctx, const CSourceText& source, const QString& strObjectName,
                      const CScriptHandle& object, const QString& strMethod, const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    ctx.valuesLeft = 0;
    SMethod m{ctx, source, strObjectName, object, strMethod, aArgs};
    if (m.object.Get() == nullptr)
    {
        m.object = CScriptHandle(new CScript_TargetString(strObjectName));
    }
    const bool bOk = ctx.ok;
    ctx.ok = true;
    const int n = DispatchMethod(m);
    if (!ctx.ok)
    {
        ctx.valuesLeft = 0;
    }
    ctx.ok = ctx.ok && bOk;
    return n;
}
