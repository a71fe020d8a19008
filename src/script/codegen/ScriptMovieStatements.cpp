// Statements that act on the frame rather than at run time (frame labels, the preload mark, library
// sounds, include) and trace, which compiles to the writer's trace output.
#include "ScriptCodegen.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "script/parser/StringIds.h"
#include "swf/model/SwfCodes.h"

int CScript_Include::Compile(CScriptCompileContext& ctx)
{
    // The lexer has merged the file's text already.
    return ctx.mode <= 1 ? EmitDebugMarker(*this, ctx) : 0;
}

int CScript_SetLabel::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsValid() || (ctx.mode != 1 && ctx.mode != 4))
    {
        return n;
    }
    const QString strLabel = label->EvaluateConstant(ctx).ToString();
    ++n;
    if (ctx.mode == 4)
    {
        ctx.labels.append(strLabel);
        return n;
    }
    if (ctx.writer != nullptr)
    {
        // FrameLabel (43): the name, and the byte 1 for a named anchor.
        CSwf& swf = *ctx.writer;
        swf.BeginTag(TAG_FRAME_LABEL);
        swf.WriteString(strLabel);
        if (isAnchor)
        {
            swf.WriteU8(1);
        }
        swf.EndTag();
    }
    if (ctx.addFrameLabel && !ctx.addFrameLabel(strLabel))
    {
        // The tag stays written; the run fails with the duplicate named.
        RefuseWith(ctx, GetText(), IDS_SCRIPT_DUPLICATE_FRAME_LABEL, strLabel);
    }
    return n;
}

int CScript_PreloadContent::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (ctx.mode == 1)
    {
        ++n;
    }
    else if (ctx.mode == 4)
    {
        ctx.scanFoundPreload = true;
    }
    return n;
}

// Library sounds are found through the movie the script belongs to; these statements emit no actions.
int CScript_StopSound::Compile(CScriptCompileContext& ctx)
{
    return EmitDebugMarker(*this, ctx);
}

int CScript_PlaySound::Compile(CScriptCompileContext& ctx)
{
    return EmitDebugMarker(*this, ctx);
}

int CScript_Trace::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    ctx.valuesLeft = 0;
    if (!IsValid() || ctx.mode != 0)
    {
        return n;
    }
    CSwf& swf = Out(ctx);
    if (!swf.IsTraceAllowed())
    {
        return n;
    }
    n += swf.PushTraceDestination();
    n += operand->CompileValue(ctx);
    n += swf.EmitTraceCall();
    ctx.valuesLeft = 0;
    return n;
}

CKVValue CScript_Trace::EvaluateIn(CScriptCompileContext& ctx)
{
    if (!IsValid())
    {
        return CKVValue();
    }
    std::vector<CKVValue> aValues{operand->EvaluateIn(ctx)};
    if (ctx.authoring)
    {
        // A script run while authoring writes its trace to the Debug panel.
        CKVGlobal::TraceCallback(ctx.scope, aValues);
    }
    return CKVValue();
}
