// Statements that act on the frame rather than at run time (frame labels, the preload mark, library
// sounds, include) and trace, which compiles to the writer's trace output.
#include "ScriptCodegen.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/SoundEffects.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptMovieServices.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "swf/model/Character.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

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
    if (strLabel.size() >= 2 && strLabel.startsWith(u'`') && strLabel.endsWith(u'`'))
    {
        // A statement inserted and never filled in still holds its back-quoted placeholder: no frame
        // gets that label, and the tag pass says what is missing.
        if (ctx.mode == 1)
        {
            RefuseWith(ctx, GetText(), IDS_SCRIPT_LABEL_NOT_GIVEN, strLabel);
        }
        return n;
    }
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
    if (isAnchor && ctx.object != nullptr)
    {
        if (IScriptMovieServices* pMovie = GetScriptMovieServices())
        {
            pMovie->AddNamedAnchor(ctx.object, strLabel);
        }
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
        if (ctx.writer != nullptr)
        {
            // The preload frame: what the movie preloads "at preload frame" goes in front of the frame
            // this statement is in, the frame whose start the writer recorded last.
            ctx.writer->SetCurrentFrameToLastStart();
        }
    }
    else if (ctx.mode == 4)
    {
        ctx.scanFoundPreload = true;
    }
    return n;
}

// ---- Library sounds ----

namespace
{
// The sound a stopSound or playSound names, found in the movie's library for the tag passes (1 to 3).
// A sound that is missing is refused in the frame's tag pass and passed over in the button passes.
// Its definition is written (an identical earlier one is reused), except in the button sound pass:
// that pass writes inside the open DefineButtonSound tag, before which the definition pass wrote it.
CCharacter* DefineLibrarySound(CScript& node, CScriptCompileContext& ctx, const QString& strName)
{
    IScriptMovieServices* pMovie = GetScriptMovieServices();
    if (pMovie == nullptr || ctx.object == nullptr)
    {
        return nullptr;
    }
    CCharacter* pSound = pMovie->FindSound(ctx.object, strName);
    if (pSound == nullptr)
    {
        if (ctx.mode == 1)
        {
            SetScriptErrorSource(node.GetText());
            ErrorSoundNotFound(strName);
            ctx.ok = false;
        }
        return nullptr;
    }
    if (ctx.writer != nullptr && ctx.mode != 2)
    {
        KeepCharacterId(ctx.writer, pSound); // the library's sound gets its id back after the writing
        ctx.writer->WriteCharacterTag(pSound, 0xFFFF, ctx.object);
    }
    return pSound;
}

bool IsSoundPass(const CScriptCompileContext& ctx)
{
    return ctx.mode >= 1 && ctx.mode <= 3;
}

// Whether the pass writes the sound's start or stop: a StartSound tag in the frame's tag pass, the bare
// sound record in a button's sound pass. A button transition has room for one sound: the first sound
// statement of the body fills it, and the others are counted only.
bool WritesSoundRecord(const CScriptCompileContext& ctx)
{
    return ctx.writer != nullptr && (ctx.mode == 1 || (ctx.mode == 2 && !ctx.buttonSoundWritten));
}

CKVValue ArgumentOr(const CScriptHandle& argument, CScriptCompileContext& ctx, const CKVValue& fallback)
{
    return argument.Get() != nullptr ? argument->EvaluateConstant(ctx) : fallback;
}
} // namespace

int CScript_StopSound::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsValid() || !IsSoundPass(ctx))
    {
        return n;
    }
    CCharacter* pSound = DefineLibrarySound(*this, ctx, sound->EvaluateConstant(ctx).ToString());
    if (pSound == nullptr)
    {
        return n;
    }
    ++n;
    if (WritesSoundRecord(ctx))
    {
        ctx.writer->WriteStopSound(pSound->GetCharacterId(), ctx.mode == 1);
        ctx.buttonSoundWritten = ctx.mode == 2;
    }
    return n;
}

int CScript_PlaySound::Compile(CScriptCompileContext& ctx)
{
    int n = EmitDebugMarker(*this, ctx);
    if (!IsValid())
    {
        return n;
    }
    if (ctx.mode == 6)
    {
        const QString strSound = arguments[0]->EvaluateConstant(ctx).ToString();
        if (!strSound.isEmpty() && !ctx.soundNames.contains(strSound))
        {
            ctx.soundNames.append(strSound);
        }
        return n;
    }
    if (!IsSoundPass(ctx))
    {
        return n;
    }
    const QString strName = arguments[0]->EvaluateConstant(ctx).ToString();
    SSwfSoundSettings settings;
    settings.bNoMultiple = ArgumentOr(arguments[1], ctx, CKVValue(false)).ToBoolean();
    settings.dVolume = ArgumentOr(arguments[2], ctx, CKVValue(100.0)).ToNumber();
    settings.nLoops = ArgumentOr(arguments[3], ctx, CKVValue(1.0)).ToInteger();
    settings.bFadeIn = ArgumentOr(arguments[4], ctx, CKVValue(false)).ToBoolean();
    settings.bFadeOut = ArgumentOr(arguments[5], ctx, CKVValue(false)).ToBoolean();
    settings.nEffect = SoundEffectFromName(ArgumentOr(arguments[6], ctx, CKVValue(QString())).ToString());
    CCharacter* pSound = DefineLibrarySound(*this, ctx, strName);
    if (pSound == nullptr)
    {
        return n;
    }
    ++n;
    if (WritesSoundRecord(ctx))
    {
        GetScriptMovieServices()->DescribeSound(*pSound, settings);
        settings.nSoundId = pSound->GetCharacterId();
        settings.bInTag = ctx.mode == 1;
        ctx.writer->WriteStartSound(settings);
        ctx.buttonSoundWritten = ctx.mode == 2;
    }
    return n;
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
