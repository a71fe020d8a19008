// Calls of plain names: the built-in global functions (properties, conversions, timeline control,
// clips and dragging) and, for every other name, the user function call.
#include <functional>

#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "swf/model/SwfCodes.h"

namespace
{
struct SGlobal
{
    CScriptCompileContext& ctx;
    const CSourceText& source;
    const QString& strName;
    const CScriptHandleArray& aArgs;

    CSwf& Swf() const { return Out(ctx); }
    size_t Count() const { return aArgs.size(); }
    int Value(size_t i) const { return aArgs[i]->CompileValue(ctx); }
    bool Counts(size_t nMin, size_t nMax) const
    {
        return CheckArgumentCount(ctx, source, strName, aArgs.size(), nMin, nMax);
    }
};

using GlobalCompile = std::function<int(SGlobal&)>;

bool Is(const CScriptCompileContext& ctx, const QString& strName, const char* pszName)
{
    return SameName(ctx, strName, pszName);
}

// ---- Properties, information and variables ----

int PropertyNumberOf(SGlobal& g, const CScriptHandle& node)
{
    if (!node->IsProperty())
    {
        SetScriptErrorSource(g.source.ToString());
        ErrorExpectingProperty();
        g.ctx.ok = false;
        return -1;
    }
    return static_cast<const CScript_Property*>(node.Get())->propertyNumber;
}

int GetPropertyCall(SGlobal& g)
{
    if (!g.Counts(1, 2))
    {
        return 0;
    }
    const int nProperty = PropertyNumberOf(g, g.aArgs.back());
    if (nProperty < 0)
    {
        return 0;
    }
    g.ctx.valuesLeft = 1;
    if (g.Count() == 1)
    {
        return g.Swf().PushOwnPropertyValue(nProperty);
    }
    int n = g.Value(0);
    n += PushPropertyNumber(g.ctx, nProperty);
    return n + g.Swf().EmitGetProperty();
}

int SetPropertyCall(SGlobal& g)
{
    if (!g.Counts(2, 3))
    {
        return 0;
    }
    const int nProperty = PropertyNumberOf(g, g.aArgs[g.Count() - 2]);
    if (nProperty < 0)
    {
        return 0;
    }
    int n = 0;
    if (g.Count() == 2)
    {
        n += g.Swf().PushOwnPropertyOperands(nProperty);
        n += g.Value(1);
        n += g.Swf().EmitWriteOwnProperty(nProperty);
    }
    else
    {
        n += g.Value(0);
        n += PushPropertyNumber(g.ctx, nProperty);
        n += g.Value(2);
        n += g.Swf().EmitSetProperty();
    }
    g.ctx.valuesLeft = 0;
    return n;
}

int OwnPropertyOrPlainCall(SGlobal& g, int nProperty)
{
    if (!g.Counts(0, 0))
    {
        return 0;
    }
    g.ctx.valuesLeft = 1;
    return IsSwf4(g.ctx) ? g.Swf().PushOwnPropertyValue(nProperty)
                         : CompilePlainCall(g.ctx, g.strName, g.aArgs);
}

int PercentLoaded(SGlobal& g)
{
    if (!g.Counts(0, 0))
    {
        return 0;
    }
    CSwf& swf = g.Swf();
    const bool bSwf4 = IsSwf4(g.ctx);
    int n = swf.PushInteger(100);
    n +=
        bSwf4 ? swf.PushOwnPropertyValue(12) : swf.EmitCallFunctionNamed(0, QStringLiteral("getBytesLoaded"));
    n += swf.EmitMultiply();
    n += bSwf4 ? swf.PushOwnPropertyValue(5) : swf.EmitCallFunctionNamed(0, QStringLiteral("getBytesTotal"));
    n += swf.EmitDivide();
    n += swf.PushFloat(0.5f);
    n += swf.EmitAdd();
    n += swf.EmitToInteger();
    g.ctx.valuesLeft = 1;
    return n;
}

// The frame-loaded test: WaitForFrame2 skips the push of true when the frame is not there yet.
int FrameLoaded(SGlobal& g)
{
    if (!g.Counts(1, 1))
    {
        return 0;
    }
    const CScriptHandle& frame = g.aArgs[0];
    if (frame->GetStaticTypeWithoutContext() == QLatin1String("String"))
    {
        Refuse(g.ctx, g.source, IDS_CODEGEN_NO_FRAME_LABEL_IN_WAIT);
        return 0;
    }
    CSwf& swf = g.Swf();
    int n = swf.PushBoolean(false);
    n += g.Value(0);
    if (frame->IsConstantWithoutContext() && frame->Evaluate().ToInteger() < 0)
    {
        n += swf.PushOwnPropertyValue(5);
        n += swf.EmitAdd();
    }
    n += swf.EmitWaitForFrame2(2);
    n += swf.EmitPop();
    n += swf.PushBoolean(true);
    g.ctx.valuesLeft = 1;
    return n;
}

// ---- Conversions ----

int ToStringCall(SGlobal& g)
{
    if (!g.Counts(1, 2))
    {
        return 0;
    }
    if (g.Count() == 2)
    {
        if (IsSwf4(g.ctx))
        {
            RefuseWith(g.ctx, g.source, IDS_SCRIPT_ARGUMENT_COUNT, g.strName);
            return 0;
        }
        if (!g.aArgs[1]->IsCompatibleWithNumber(&g.ctx))
        {
            RefuseWith(g.ctx, g.source, IDS_SCRIPT_EXPECTING_NUMBER_ARGUMENT, g.strName);
            return 0;
        }
    }
    g.ctx.valuesLeft = 1;
    return IsSwf4(g.ctx) ? g.Value(0)
                         : CompileFirstArgumentMethodCall(g.ctx, QStringLiteral("toString"), g.aArgs);
}

int IsNaNOrFinite(SGlobal& g, bool bNaN)
{
    if (!g.Counts(1, 1))
    {
        return 0;
    }
    if (!IsSwf4(g.ctx))
    {
        return CompilePlainCall(g.ctx, g.strName, g.aArgs);
    }
    CSwf& swf = g.Swf();
    int n = swf.PushTempVariablePath(0);
    n += g.Value(0);
    n += swf.EmitStoreRegister(0);
    n += swf.PushInteger(0);
    n += swf.EmitAdd();
    n += swf.PushRegister(0);
    n += swf.EmitStringEquals();
    if (bNaN)
    {
        n += swf.EmitNot();
    }
    g.ctx.valuesLeft = 1;
    return n;
}

int ParseCall(SGlobal& g, bool bInteger)
{
    if (!g.Counts(1, bInteger ? 2 : 1))
    {
        return 0;
    }
    if (!g.aArgs[0]->IsCompatibleWithString(&g.ctx))
    {
        RefuseWith(g.ctx, g.source, IDS_SCRIPT_EXPECTING_STRING_ARGUMENT, g.strName);
        return 0;
    }
    if (!IsSwf4(g.ctx))
    {
        return CompilePlainCall(g.ctx, g.strName, g.aArgs);
    }
    if (g.Count() == 2)
    {
        RefuseWith(g.ctx, g.source, IDS_SCRIPT_ARGUMENT_COUNT, g.strName);
        return 0;
    }
    int n = g.Value(0);
    if (bInteger)
    {
        n += g.Swf().EmitToInteger();
    }
    else
    {
        n += g.Swf().PushInteger(0);
        n += g.Swf().EmitAdd();
    }
    g.ctx.valuesLeft = 1;
    return n;
}

int UnaryConversion(SGlobal& g, const std::function<int(CSwf&)>& after)
{
    if (!g.Counts(1, 1))
    {
        return 0;
    }
    int n = g.Value(0);
    n += after(g.Swf());
    g.ctx.valuesLeft = 1;
    return n;
}

// ---- Timeline control ----

int Actions(SGlobal& g, size_t nArgs, const std::function<int(CSwf&)>& emit, bool bValue)
{
    if (!g.Counts(nArgs, nArgs))
    {
        return 0;
    }
    int n = 0;
    for (size_t i = 0; i < nArgs; ++i)
    {
        n += g.Value(i);
    }
    n += emit(g.Swf());
    g.ctx.valuesLeft = bValue ? 1 : 0;
    return n;
}

// SWF 4 actions, SWF 5 and later calls of the player's functions of the names given (each popped).
int FrameStep(SGlobal& g, int (CSwf::*pfnAction)(), const char* pszFunction, bool bPlay)
{
    if (!g.Counts(0, 0))
    {
        return 0;
    }
    CSwf& swf = g.Swf();
    int n = 0;
    if (IsSwf4(g.ctx))
    {
        n += (swf.*pfnAction)();
        n += bPlay ? swf.EmitPlay() : 0;
    }
    else
    {
        n += swf.EmitCallFunctionNamed(0, QLatin1String(pszFunction));
        n += swf.EmitPop();
        if (bPlay)
        {
            n += swf.EmitCallFunctionNamed(0, QStringLiteral("play"));
            n += swf.EmitPop();
        }
    }
    g.ctx.valuesLeft = 0;
    return n;
}

int SkipFrames(SGlobal& g, bool bPlay)
{
    if (!g.Counts(1, 1))
    {
        return 0;
    }
    int n = g.Value(0);
    n += g.Swf().PushOwnPropertyValue(4);
    n += g.Swf().EmitAdd();
    n += g.Swf().EmitGotoFrame2(bPlay);
    g.ctx.valuesLeft = 0;
    return n;
}

bool EndsWithAndPlay(const QString& strName)
{
    return strName.endsWith(QLatin1String("AndPlay"), Qt::CaseInsensitive);
}

int GotoCall(SGlobal& g, bool bSceneForm)
{
    if (!g.Counts(bSceneForm ? 2 : 1, 2))
    {
        return 0;
    }
    if (g.Count() == 2)
    {
        if (!g.aArgs[0]->IsConstant(&g.ctx))
        {
            SetScriptErrorSource(g.source.ToString());
            ErrorExpectingQuotedStringFound(g.aArgs[0]->GetText());
            g.ctx.ok = false;
            return 0;
        }
        const QString strScene = g.aArgs[0]->EvaluateConstant(g.ctx).ToString();
        return CompileGotoSceneFrame(g.ctx, g.strName, strScene, g.aArgs[1], EndsWithAndPlay(g.strName),
                                     false, 0);
    }
    if (!IsSwf4(g.ctx))
    {
        return CompilePlainCall(g.ctx, g.strName, g.aArgs);
    }
    int n = g.Value(0);
    n += g.Swf().EmitGotoFrame2(EndsWithAndPlay(g.strName));
    g.ctx.valuesLeft = 0;
    return n;
}

int SceneStep(SGlobal& g, const char* pszScene)
{
    if (!g.Counts(0, 0))
    {
        return 0;
    }
    CScriptHandle frame(new CScript_Number(1));
    return CompileGotoSceneFrame(g.ctx, g.strName, QLatin1String(pszScene), frame, EndsWithAndPlay(g.strName),
                                 false, 0);
}

int SceneFrameLoaded(SGlobal& g)
{
    if (!g.Counts(2, 2))
    {
        return 0;
    }
    if (!g.aArgs[0]->IsConstant(&g.ctx))
    {
        SetScriptErrorSource(g.source.ToString());
        ErrorExpectingQuotedStringFound(g.aArgs[0]->GetText());
        g.ctx.ok = false;
        return 0;
    }
    const QString strScene = g.aArgs[0]->EvaluateConstant(g.ctx).ToString();
    int n = g.Swf().PushBoolean(false);
    n += CompileGotoSceneFrame(g.ctx, g.strName, strScene, g.aArgs[1], false, true, 2);
    n += g.Swf().EmitPop();
    n += g.Swf().PushBoolean(true);
    g.ctx.valuesLeft = 1;
    return n;
}

// ---- Clips and dragging ----

int RemoveClip(SGlobal& g)
{
    if (!g.Counts(0, 1))
    {
        return 0;
    }
    if (g.Count() == 0 && !IsSwf4(g.ctx))
    {
        return CompilePlainCall(g.ctx, QStringLiteral("removeMovieClip"), g.aArgs);
    }
    int n = g.Count() == 0 ? g.Swf().PushString(QString()) : g.Value(0);
    n += g.Swf().EmitRemoveSprite();
    g.ctx.valuesLeft = 0;
    return n;
}

int VersionedPlainCall(SGlobal& g, size_t nArgs, int nMinVersion, unsigned nRefusal,
                       const QString& strCallName)
{
    if (!g.Counts(nArgs, nArgs))
    {
        return 0;
    }
    if (SwfVersionOf(g.ctx) < nMinVersion)
    {
        Refuse(g.ctx, g.source, nRefusal);
        return 0;
    }
    return CompilePlainCall(g.ctx, strCallName, g.aArgs);
}

int DuplicateClip(SGlobal& g);

// StartDrag takes, from the bottom: the bounds when constrained, the constrain flag, the lock flag and
// the target.
int StartDragWith(SGlobal& g, const CScriptHandle& clip, const std::function<int()>& pushLock,
                  const CScriptHandle* pBounds)
{
    CSwf& swf = g.Swf();
    int n = 0;
    if (pBounds != nullptr)
    {
        for (int i = 0; i < 4; ++i)
        {
            n += pBounds[i]->CompileValue(g.ctx);
        }
        n += swf.PushBoolean(true);
    }
    else
    {
        n += swf.PushBoolean(false);
    }
    n += pushLock();
    n += clip.Get() != nullptr ? clip->CompileValue(g.ctx) : swf.PushString(QString());
    n += swf.EmitStartDrag();
    g.ctx.valuesLeft = 0;
    return n;
}

int StartDrag(SGlobal& g)
{
    if (g.Count() != 2 && g.Count() != 6)
    {
        RefuseWith(g.ctx, g.source, IDS_SCRIPT_ARGUMENT_COUNT, g.strName);
        return 0;
    }
    auto lock = [&g] { return g.Value(1); };
    if (g.Count() == 2)
    {
        return StartDragWith(g, g.aArgs[0], lock, nullptr);
    }
    const CScriptHandle bounds[4] = {g.aArgs[2], g.aArgs[3], g.aArgs[4], g.aArgs[5]};
    return StartDragWith(g, g.aArgs[0], lock, bounds);
}

// The language's drag built-ins write the bounds left, right, top, bottom.
int StartDragLocked(SGlobal& g, bool bLock)
{
    if (g.Count() != 0 && g.Count() != 1 && g.Count() != 4 && g.Count() != 5)
    {
        RefuseWith(g.ctx, g.source, IDS_SCRIPT_ARGUMENT_COUNT, g.strName);
        return 0;
    }
    auto lock = [&g, bLock] { return g.Swf().PushBoolean(bLock); };
    const bool bClip = g.Count() == 1 || g.Count() == 5;
    const CScriptHandle clip = bClip ? g.aArgs[0] : CScriptHandle();
    if (g.Count() < 4)
    {
        return StartDragWith(g, clip, lock, nullptr);
    }
    const size_t b = bClip ? 1 : 0;
    const CScriptHandle bounds[4] = {g.aArgs[b], g.aArgs[b + 2], g.aArgs[b + 1], g.aArgs[b + 3]};
    return StartDragWith(g, clip, lock, bounds);
}

int StartDragOptionalLock(SGlobal& g)
{
    const size_t nCount = g.Count();
    if (nCount != 1 && nCount != 2 && nCount != 5 && nCount != 6)
    {
        RefuseWith(g.ctx, g.source, IDS_SCRIPT_ARGUMENT_COUNT, g.strName);
        return 0;
    }
    const bool bClip = nCount == 2 || nCount == 6;
    const size_t nLock = bClip ? 1 : 0;
    auto lock = [&g, nLock] { return g.Value(nLock); };
    const CScriptHandle clip = bClip ? g.aArgs[0] : CScriptHandle();
    if (nCount < 5)
    {
        return StartDragWith(g, clip, lock, nullptr);
    }
    const size_t b = nLock + 1;
    const CScriptHandle bounds[4] = {g.aArgs[b], g.aArgs[b + 2], g.aArgs[b + 1], g.aArgs[b + 3]};
    return StartDragWith(g, clip, lock, bounds);
}

int StopDrag(SGlobal& g)
{
    if (!g.Counts(0, 0))
    {
        return 0;
    }
    if (!IsSwf4(g.ctx))
    {
        return CompilePlainCall(g.ctx, g.strName, g.aArgs);
    }
    CSwf& swf = g.Swf();
    int n = swf.EmitEndDrag();
    if (swf.NeedsGlobalMouseSupport())
    {
        n += swf.EmitStartDragTarget(QStringLiteral("/_mse"), true);
    }
    g.ctx.valuesLeft = 0;
    return n;
}

int IsNearTarget(SGlobal& g)
{
    if (!g.Counts(1, 3))
    {
        return 0;
    }
    const CScriptHandle t1 = g.Count() > 1 ? g.aArgs[1] : CScriptHandle();
    const CScriptHandle t2 = g.Count() > 2 ? g.aArgs[2] : CScriptHandle();
    return CompileIsNear(g.ctx, CScriptHandle(), g.aArgs[0], t1, t2, g.Count() != 2);
}

// ---- The table ----

const std::vector<std::pair<const char*, GlobalCompile>>& GlobalTable()
{
    static const std::vector<std::pair<const char*, GlobalCompile>> s_table = {
        {"getProperty", GetPropertyCall},
        {"getVersion",
         [](SGlobal& g)
         {
             return Actions(
                 g, 0, [](CSwf& s) { return s.EmitGetVariableNamed(QStringLiteral("/:$version")); }, true);
         }},
        {"ticks",
         [](SGlobal& g)
         {
             return Actions(
                 g, 0, [](CSwf& s) { return s.EmitGetTime(); }, true);
         }},
        {"getTimer",
         [](SGlobal& g)
         {
             return Actions(
                 g, 0, [](CSwf& s) { return s.EmitGetTime(); }, true);
         }},
        {"set",
         [](SGlobal& g)
         {
             return Actions(
                 g, 2, [](CSwf& s) { return s.EmitSetVariable(); }, false);
         }},
        {"setProperty", SetPropertyCall},
        {"frameLoaded", FrameLoaded},
        {"getBytesLoaded", [](SGlobal& g) { return OwnPropertyOrPlainCall(g, 12); }},
        {"getBytesTotal", [](SGlobal& g) { return OwnPropertyOrPlainCall(g, 5); }},
        {"getDepth",
         [](SGlobal& g) { return VersionedPlainCall(g, 0, 6, IDS_CODEGEN_SWF6_METHOD, g.strName); }},
        {"globalToLocal",
         [](SGlobal& g) { return VersionedPlainCall(g, 1, 5, IDS_CODEGEN_SWF5_METHOD, g.strName); }},
        {"localToGlobal",
         [](SGlobal& g) { return VersionedPlainCall(g, 1, 5, IDS_CODEGEN_SWF5_METHOD, g.strName); }},
        {"isNearTarget", IsNearTarget},
        {"sceneFrameLoaded", SceneFrameLoaded},
        {"Boolean", [](SGlobal& g) { return UnaryConversion(g, [](CSwf& s) { return s.EmitToBoolean(); }); }},
        {"int", [](SGlobal& g) { return UnaryConversion(g, [](CSwf& s) { return s.EmitToInteger(); }); }},
        {"isNaN", [](SGlobal& g) { return IsNaNOrFinite(g, true); }},
        {"isFinite", [](SGlobal& g) { return IsNaNOrFinite(g, false); }},
        {"Number",
         [](SGlobal& g)
         {
             return UnaryConversion(g,
                                    [](CSwf& s)
                                    {
                                        const int n = s.PushInteger(0);
                                        return n + s.EmitAdd();
                                    });
         }},
        {"parseFloat", [](SGlobal& g) { return ParseCall(g, false); }},
        {"parseInt", [](SGlobal& g) { return ParseCall(g, true); }},
        {"percentLoaded", PercentLoaded},
        {"getPercentLoaded", PercentLoaded},
        {"toString", ToStringCall},
        {"String",
         [](SGlobal& g)
         {
             const bool bJoin =
                 !IsSwf4(g.ctx) && g.Count() == 1 && g.aArgs[0]->IsCompatibleWithNumber(&g.ctx);
             return UnaryConversion(g,
                                    [bJoin](CSwf& s)
                                    {
                                        if (!bJoin)
                                        {
                                            return 0;
                                        }
                                        const int n = s.PushString(QString());
                                        return n + s.EmitStringAdd();
                                    });
         }},
        {"targetPath",
         [](SGlobal& g)
         {
             if (!g.Counts(1, 1))
             {
                 return 0;
             }
             g.ctx.valuesLeft = 1;
             if (IsSwf4(g.ctx))
             {
                 return g.aArgs[0]->CompileTargetPath(g.ctx);
             }
             const int n = g.Value(0);
             return n + g.Swf().EmitTargetPath();
         }},
        {"call",
         [](SGlobal& g)
         {
             return Actions(
                 g, 1, [](CSwf& s) { return s.EmitCall(); }, false);
         }},
        {"createEmptySprite",
         [](SGlobal& g) {
             return VersionedPlainCall(g, 2, 6, IDS_CODEGEN_SWF6_METHOD,
                                       QStringLiteral("createEmptyMovieClip"));
         }},
        {"createEmptyMovieClip",
         [](SGlobal& g) {
             return VersionedPlainCall(g, 2, 6, IDS_CODEGEN_SWF6_METHOD,
                                       QStringLiteral("createEmptyMovieClip"));
         }},
        {"duplicateSprite", DuplicateClip},
        {"duplicateMovieClip", DuplicateClip},
        {"gotoSceneAndPlay", [](SGlobal& g) { return GotoCall(g, true); }},
        {"gotoSceneAndStop", [](SGlobal& g) { return GotoCall(g, true); }},
        {"gotoAndPlay", [](SGlobal& g) { return GotoCall(g, false); }},
        {"gotoAndStop", [](SGlobal& g) { return GotoCall(g, false); }},
        {"nextFrameAndPlay",
         [](SGlobal& g) { return FrameStep(g, &CSwf::EmitNextFrame, "nextFrame", true); }},
        {"nextFrameAndStop",
         [](SGlobal& g) { return FrameStep(g, &CSwf::EmitNextFrame, "nextFrame", false); }},
        {"nextFrame", [](SGlobal& g) { return FrameStep(g, &CSwf::EmitNextFrame, "nextFrame", false); }},
        {"nextSceneAndPlay", [](SGlobal& g) { return SceneStep(g, "<next scene>"); }},
        {"nextSceneAndStop", [](SGlobal& g) { return SceneStep(g, "<next scene>"); }},
        {"nextScene", [](SGlobal& g) { return SceneStep(g, "<next scene>"); }},
        {"play",
         [](SGlobal& g)
         {
             return IsSwf4(g.ctx) ? Actions(
                                        g, 0, [](CSwf& s) { return s.EmitPlay(); }, false)
                                  : (g.Counts(0, 0) ? CompilePlainCall(g.ctx, g.strName, g.aArgs) : 0);
         }},
        {"prevFrameAndPlay",
         [](SGlobal& g) { return FrameStep(g, &CSwf::EmitPreviousFrame, "prevFrame", true); }},
        {"prevFrameAndStop",
         [](SGlobal& g) { return FrameStep(g, &CSwf::EmitPreviousFrame, "prevFrame", false); }},
        {"prevFrame", [](SGlobal& g) { return FrameStep(g, &CSwf::EmitPreviousFrame, "prevFrame", false); }},
        {"prevSceneAndPlay", [](SGlobal& g) { return SceneStep(g, "<previous scene>"); }},
        {"prevSceneAndStop", [](SGlobal& g) { return SceneStep(g, "<previous scene>"); }},
        {"prevScene", [](SGlobal& g) { return SceneStep(g, "<previous scene>"); }},
        {"removeSprite", RemoveClip},
        {"removeMovieClip", RemoveClip},
        {"skipFrameAndPlay", [](SGlobal& g) { return SkipFrames(g, true); }},
        {"skipFrameAndStop", [](SGlobal& g) { return SkipFrames(g, false); }},
        {"startDrag", StartDrag},
        {"startDragLocked", [](SGlobal& g) { return StartDragLocked(g, true); }},
        {"startDragUnlocked", [](SGlobal& g) { return StartDragLocked(g, false); }},
        {"startDragOptionalLock", StartDragOptionalLock},
        {"stop",
         [](SGlobal& g)
         {
             return IsSwf4(g.ctx) ? Actions(
                                        g, 0, [](CSwf& s) { return s.EmitStop(); }, false)
                                  : (g.Counts(0, 0) ? CompilePlainCall(g.ctx, g.strName, g.aArgs) : 0);
         }},
        {"stopAllSounds",
         [](SGlobal& g)
         {
             return Actions(
                 g, 0, [](CSwf& s) { return s.EmitStopSounds(); }, false);
         }},
        {"stopDrag", StopDrag},
        {"swapDepths",
         [](SGlobal& g) { return VersionedPlainCall(g, 1, 5, IDS_CODEGEN_SWF5_METHOD, g.strName); }},
        {"toggleHighQuality",
         [](SGlobal& g)
         {
             return Actions(
                 g, 0, [](CSwf& s) { return s.EmitToggleQuality(); }, false);
         }},
    };
    return s_table;
}

const char* const kFrameJumpNames[] = {
    "gotoAndPlay",      "gotoAndStop",      "gotoSceneAndPlay", "gotoSceneAndStop", "nextFrame",
    "nextFrameAndPlay", "nextFrameAndStop", "nextScene",        "nextSceneAndPlay", "nextSceneAndStop",
    "prevFrame",        "prevFrameAndPlay", "prevFrameAndStop", "prevScene",        "prevSceneAndPlay",
    "prevSceneAndStop", "skipFrameAndPlay", "skipFrameAndStop"};
} // namespace

// ---- duplicateMovieClip ----

namespace
{
int DuplicateClip(SGlobal& g)
{
    if (!g.Counts(2, 3))
    {
        return 0;
    }
    CScriptCompileContext& ctx = g.ctx;
    CSwf& swf = g.Swf();
    const bool bTarget = g.Count() == 3;
    const CScriptHandle target = bTarget ? g.aArgs[0] : CScriptHandle();
    const CScriptHandle& name = g.aArgs[bTarget ? 1 : 0];
    const CScriptHandle& depth = g.aArgs[bTarget ? 2 : 1];
    const QString strCall = QStringLiteral("duplicateMovieClip");
    const bool bWant = ctx.wantValue;
    int n = 0;
    if (!bTarget && !IsSwf4(ctx))
    {
        if (!(bWant && SwfVersionOf(ctx) == 5))
        {
            return CompilePlainCall(ctx, strCall, g.aArgs);
        }
        // SWF 5's duplicateMovieClip returns nothing: the new clip is read from the parent afterwards.
        const bool bNameConstant = IsConstantNode(ctx, name);
        const QString strName = bNameConstant ? ConstantOf(ctx, name).ToString() : QString();
        if (!bNameConstant)
        {
            n += swf.PushTempVariablePath(1);
            n += name->CompileValue(ctx);
            n += swf.EmitStoreRegisterPop(1);
        }
        auto pushName = [&] { return bNameConstant ? swf.PushString(strName) : swf.PushRegister(1); };
        n += depth->CompileValue(ctx);
        n += pushName();
        n += swf.EmitCallFunctionNamed(2, strCall);
        n += swf.EmitPop();
        n += swf.PushString(QStringLiteral("_parent"));
        n += swf.EmitGetVariable();
        n += pushName();
        n += swf.EmitGetMember();
        ctx.valuesLeft = 1;
        return n;
    }
    const bool bTargetConstant = !bTarget || IsConstantNode(ctx, target);
    const QString strTarget = bTarget && bTargetConstant ? ConstantOf(ctx, target).ToString() : QString();
    const bool bNameConstant = IsConstantNode(ctx, name);
    const QString strName = bNameConstant ? ConstantOf(ctx, name).ToString() : QString();
    const bool bDepthConstant = IsConstantNode(ctx, depth);
    const int nDepth = bDepthConstant ? ConstantOf(ctx, depth).ToInteger() + kClipDepthOffset : 0;
    if (!bWant)
    {
        n += bTarget ? target->CompileValue(ctx) : swf.PushString(QString());
        n += name->CompileValue(ctx);
        if (bDepthConstant)
        {
            n += swf.PushInteger(nDepth);
        }
        else
        {
            n += depth->CompileValue(ctx);
            n += swf.PushInteger(kClipDepthOffset);
            n += swf.EmitAdd();
        }
        n += swf.EmitCloneSprite();
        ctx.valuesLeft = 0;
        return n;
    }
    if (!bTargetConstant)
    {
        n += swf.PushTempVariablePath(0);
        n += target->CompileValue(ctx);
    }
    if (!bNameConstant)
    {
        n += swf.PushTempVariablePath(1);
        n += name->CompileValue(ctx);
    }
    if (!bDepthConstant)
    {
        n += swf.PushTempVariablePath(2);
        n += depth->CompileValue(ctx);
        n += swf.PushInteger(kClipDepthOffset);
        n += swf.EmitAdd();
        n += swf.EmitStoreRegisterPop(2);
    }
    if (!bNameConstant)
    {
        n += swf.EmitStoreRegisterPop(1);
    }
    if (!bTargetConstant)
    {
        n += swf.EmitStoreRegisterPop(0);
        n += swf.PushRegister(0);
    }
    else
    {
        n += swf.PushString(strTarget);
    }
    auto pushName = [&] { return bNameConstant ? swf.PushString(strName) : swf.PushRegister(1); };
    n += pushName();
    n += bDepthConstant ? swf.PushInteger(nDepth) : swf.PushRegister(2);
    n += swf.EmitCloneSprite();
    // The new clip's _target, read in the source clip's parent.
    n += BeginTemporaryTarget(ctx);
    if (bTargetConstant)
    {
        n += EmitSetTargetPath(ctx, strTarget);
    }
    else
    {
        n += swf.PushRegister(0);
        n += swf.EmitSetTarget2();
    }
    n += EmitSetTargetPath(ctx, QStringLiteral(".."));
    n += swf.PushTempVariablePath(2);
    n += pushName();
    n += PushPropertyNumber(ctx, 11);
    n += swf.EmitGetProperty();
    n += swf.EmitStoreRegisterPop(2);
    n += EndTemporaryTarget(ctx);
    n += swf.PushRegister(2);
    ctx.valuesLeft = 1;
    return n;
}
} // namespace

// ---- Dispatch ----

void AddGlobalFunctionNames(CBuiltInNameIndex& index)
{
    for (const auto& row : GlobalTable())
    {
        index.Add(row.first);
    }
    for (const char* pszName : kFrameJumpNames)
    {
        index.Add(pszName);
    }
    index.Add("stop");
}

int CompileGlobalCall(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                      const CScriptHandleArray& aArgs)
{
    ctx.valuesLeft = 0;
    if (ctx.mode != 0)
    {
        if (!MayBeBuiltInName(strName))
        {
            ctx.valuesLeft = 1;
            return 0;
        }
        if (Is(ctx, strName, "stop"))
        {
            ctx.scanFoundStop = true;
        }
        for (const char* pszJump : kFrameJumpNames)
        {
            if (Is(ctx, strName, pszJump))
            {
                ctx.scanFoundFrameJump = true;
            }
        }
        ctx.valuesLeft = 1;
        return 0;
    }
    if (strName.isEmpty())
    {
        ctx.valuesLeft = 1;
        return 0;
    }
    if (strName == QLatin1String("["))
    {
        return CompileArrayInitialiser(ctx, source, aArgs);
    }
    if (strName == QLatin1String("{"))
    {
        return CompileObjectInitialiser(ctx, source, aArgs);
    }
    if (strName == QLatin1String("new"))
    {
        return CompileConstructorCall(ctx, source, aArgs);
    }
    if (!MayBeBuiltInName(strName))
    {
        return CompileUserFunctionCall(ctx, strName, aArgs);
    }
    bool bMatched = false;
    int n = CompileMathFunction(ctx, source, strName, aArgs, &bMatched);
    if (!bMatched)
    {
        n = CompileStringFunction(ctx, source, strName, aArgs, &bMatched);
    }
    if (bMatched)
    {
        ctx.valuesLeft = ctx.valuesLeft >= 1 ? 1 : 0;
        return n;
    }
    static const CBuiltInNameIndex s_index =
        IndexOfNames(GlobalTable(), [](const auto& row) { return row.first; });
    for (const CBuiltInNameIndex::SEntry& entry : s_index.Candidates(strName))
    {
        const auto& [pszName, compile] = GlobalTable()[size_t(entry.nIndex)];
        if (Is(ctx, strName, pszName))
        {
            SGlobal g{ctx, source, strName, aArgs};
            const bool bOk = ctx.ok;
            ctx.ok = true;
            n = compile(g);
            if (!ctx.ok)
            {
                // A refused built-in still stands for one value.
                ctx.valuesLeft = 1;
            }
            ctx.ok = ctx.ok && bOk;
            return n;
        }
    }
    n = CompileUrlFunction(ctx, source, strName, aArgs, &bMatched);
    if (bMatched)
    {
        return n;
    }
    return CompileUserFunctionCall(ctx, strName, aArgs);
}
