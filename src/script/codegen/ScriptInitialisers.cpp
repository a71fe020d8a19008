// Array and object initialisers, new, the Key and Array methods, scene frame jumps and the proximity
// test isNearTarget / isNearThis.
#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptMovieServices.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
int Finish(CScriptCompileContext& ctx, int n)
{
    ctx.valuesLeft = ctx.ok ? 1 : 0;
    return n;
}
} // namespace

int CompileArrayInitialiser(CScriptCompileContext& ctx, const CSourceText& source,
                            const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, source, IDS_CODEGEN_NO_ARRAY_INITIALISER_SWF4);
        return Finish(ctx, 0);
    }
    int n = CompileArgumentsReversed(ctx, aArgs);
    n += Out(ctx).PushInteger(int(aArgs.size()));
    n += Out(ctx).EmitInitArray();
    return Finish(ctx, n);
}

int CompileObjectInitialiser(CScriptCompileContext& ctx, const CSourceText& source,
                             const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    const QString strBrace = QStringLiteral("{");
    if (aArgs.size() % 2 != 0)
    {
        RefuseWith(ctx, source, IDS_SCRIPT_ARGUMENT_COUNT, strBrace);
        return Finish(ctx, 0);
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, source, IDS_CODEGEN_NO_OBJECT_INITIALISER_SWF4);
        return Finish(ctx, 0);
    }
    for (size_t i = 0; i < aArgs.size(); i += 2)
    {
        if (!aArgs[i]->IsId())
        {
            RefuseWith(ctx, source, IDS_SCRIPT_ARGUMENT_COUNT, strBrace);
            return Finish(ctx, 0);
        }
    }
    CSwf& swf = Out(ctx);
    int n = 0;
    for (size_t i = aArgs.size(); i >= 2; i -= 2)
    {
        n += swf.PushString(aArgs[i - 2]->GetText());
        n += aArgs[i - 1]->CompileValue(ctx);
    }
    n += swf.PushInteger(int(aArgs.size() / 2));
    n += swf.EmitInitObject();
    return Finish(ctx, n);
}

int CompileConstructorCall(CScriptCompileContext& ctx, const CSourceText& source,
                           const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    if (aArgs.empty())
    {
        RefuseWith(ctx, source, IDS_SCRIPT_ARGUMENT_COUNT, QStringLiteral("new"));
        return Finish(ctx, 0);
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, source, IDS_CODEGEN_NO_CONSTRUCTOR_SWF4);
        return Finish(ctx, 0);
    }
    CSwf& swf = Out(ctx);
    const CScriptHandle& type = aArgs[0];
    int n = CompileArgumentsReversed(ctx, aArgs, 1);
    n += swf.PushInteger(int(aArgs.size() - 1));
    if (type->IsId())
    {
        n += swf.PushString(swf.ResolveVariablePath(QString(), type->GetText(), true));
        n += swf.EmitNewObject();
    }
    else
    {
        n += type->PushGetReference(ctx);
        n += swf.EmitNewMethod();
    }
    return Finish(ctx, n);
}

int CompileKeyMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                     const QString& strName, const CScriptHandleArray& aArgs)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    const size_t nArgs = SameName(ctx, strName, "isDown") || SameName(ctx, strName, "isToggled") ? 1 : 0;
    if (!CheckArgumentCount(ctx, source, strName, aArgs.size(), nArgs, nArgs))
    {
        return Finish(ctx, 0);
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, source, IDS_CODEGEN_NO_KEY_METHODS_SWF4);
        return Finish(ctx, 0);
    }
    return Finish(ctx, CompileGenericMethodCall(ctx, object, strName, aArgs));
}

namespace
{
struct SArrayRule
{
    const char* pszName;
    size_t nMin;
    size_t nMax;
};
const SArrayRule kArrayRules[] = {{"join", 0, 1},         {"push", 1, 1000000}, {"unshift", 1, 1000000},
                                  {"splice", 1, 1000000}, {"pop", 0, 0},        {"shift", 0, 0},
                                  {"reverse", 0, 0},      {"sort", 0, 2},       {"sortOn", 1, 2}};
} // namespace

void AddArrayMethodNames(CBuiltInNameIndex& index)
{
    for (const SArrayRule& rule : kArrayRules)
    {
        index.Add(rule.pszName);
    }
}

int CompileArrayMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                       const QString& strName, const CScriptHandleArray& aArgs, bool* pbMatched)
{
    static const CBuiltInNameIndex s_index =
        IndexOfNames(kArrayRules, [](const SArrayRule& rule) { return rule.pszName; });
    *pbMatched = false;
    if (!s_index.MayMatch(strName))
    {
        return 0;
    }
    const SArrayRule* pRule = nullptr;
    for (const SArrayRule& rule : kArrayRules)
    {
        if (SameName(ctx, strName, rule.pszName))
        {
            pRule = &rule;
        }
    }
    *pbMatched = pRule != nullptr;
    if (pRule == nullptr || ctx.mode != 0)
    {
        return 0;
    }
    if (!CheckArgumentCount(ctx, source, strName, aArgs.size(), pRule->nMin, pRule->nMax))
    {
        return Finish(ctx, 0);
    }
    if (IsSwf4(ctx))
    {
        Refuse(ctx, source, IDS_CODEGEN_NO_ARRAY_METHODS_SWF4);
        return Finish(ctx, 0);
    }
    return Finish(ctx, CompileGenericMethodCall(ctx, object, strName, aArgs));
}

// ---- Scene frame jumps ----

namespace
{
// A refused jump names the frame argument as the error's source.
void RefuseJump(CScriptCompileContext& ctx, const CScriptHandle& frame, const QString& strName, unsigned nId,
                const QString& strArg = QString())
{
    SetScriptErrorSource(frame.Get() != nullptr ? QString(frame->GetText()) : strName);
    if (strArg.isNull())
    {
        SetScriptErrorId(nId);
    }
    else
    {
        FormatScriptError(nId, strArg);
    }
    ctx.ok = false;
}
} // namespace

int CompileGotoSceneFrame(CScriptCompileContext& ctx, const QString& strName, const QString& strScene,
                          const CScriptHandle& frame, bool bPlay, bool bWait, int nSkip)
{
    IScriptMovieServices* pMovie = GetScriptMovieServices();
    CBrivoObj* pNode = ctx.container != nullptr ? ctx.container : ctx.object;
    SScriptScene scene;
    if (pMovie == nullptr || pNode == nullptr || !pMovie->FindScene(pNode, strScene, scene))
    {
        RefuseJump(ctx, frame, strName, IDS_SCRIPT_SCENE_NOT_FOUND, strScene);
        return 0;
    }
    // The frames of every scene are frames of the main timeline, the scene's after those before it.
    const QString strRoot = QStringLiteral("/:");
    CSwf& swf = Out(ctx);
    int n = 0;
    if (frame->IsConstant(&ctx))
    {
        const CKVValue value = frame->EvaluateConstant(ctx);
        bool bNumber = !value.IsString();
        double dFrame = bNumber ? value.ToNumber() : 0;
        if (!bNumber)
        {
            dFrame = value.ToString().trimmed().toDouble(&bNumber);
        }
        QString strFrame;
        if (bNumber)
        {
            if (dFrame < 0)
            {
                dFrame += scene.nFrameCount + 1;
            }
            strFrame = CKVValue(dFrame + scene.nOffset).ToString();
        }
        else
        {
            const QString strLabel = value.ToString();
            bool bUnique = true;
            const int nIndex = pMovie->FindFrameLabel(scene.pScene, strLabel, bUnique);
            if (nIndex >= 0 && !bUnique)
            {
                RefuseJump(ctx, frame, strName, IDS_SCRIPT_DUPLICATE_FRAME_LABEL, strLabel);
                return 0;
            }
            if (nIndex < 0 && bWait)
            {
                RefuseJump(ctx, frame, strName, IDS_SCRIPT_FRAME_NOT_FOUND, strLabel);
                return 0;
            }
            strFrame = nIndex >= 0 ? QString::number(nIndex + 1 + scene.nOffset) : strLabel;
        }
        n += swf.PushString(strRoot + strFrame);
    }
    else
    {
        const bool bText = frame->GetStaticType(&ctx) == QLatin1String("String");
        if (bWait && bText)
        {
            RefuseJump(ctx, frame, strName, IDS_CODEGEN_NO_FRAME_LABEL_IN_WAIT);
            return 0;
        }
        n += swf.PushString(strRoot);
        // The jump takes the frame text off the stack again: what the caller counts stays as it was.
        const int nValuesLeft = ctx.valuesLeft;
        n += frame->CompileValue(ctx);
        ctx.valuesLeft = nValuesLeft;
        if (scene.nOffset != 0 && !bText)
        {
            n += swf.PushInteger(scene.nOffset);
            n += swf.EmitAdd();
        }
        n += swf.EmitStringAdd();
    }
    n += bWait ? swf.EmitWaitForFrame2(uint32_t(nSkip)) : swf.EmitGotoFrame2(bPlay);
    return n;
}

// ---- isNearTarget / isNearThis ----

namespace
{
struct SNearOperand
{
    CScriptHandle node;
    bool bConstant = true;
    QString strText; // the target text of a constant clip
    double dValue = 0;
};

int ReadClipProperty(CScriptCompileContext& ctx, const SNearOperand& clip, int nRegister, int nProperty)
{
    CSwf& swf = Out(ctx);
    if (clip.bConstant)
    {
        return swf.EmitReadPropertyOf(clip.strText, nProperty);
    }
    int n = swf.PushRegister(nRegister);
    n += PushPropertyNumber(ctx, nProperty);
    return n + swf.EmitGetProperty();
}

int PushTolerance(CScriptCompileContext& ctx, const SNearOperand& t, int nRegister)
{
    return t.bConstant ? Out(ctx).PushDouble(t.dValue) : Out(ctx).PushRegister(nRegister);
}

// register r = a's property + b's property, halved.
int HalfSum(CScriptCompileContext& ctx, const SNearOperand& a, const SNearOperand& b, int nRegister,
            int nProperty)
{
    CSwf& swf = Out(ctx);
    int n = swf.PushTempVariablePath(nRegister);
    n += ReadClipProperty(ctx, a, 0, nProperty);
    n += ReadClipProperty(ctx, b, 1, nProperty);
    n += swf.EmitAdd();
    n += swf.PushInteger(2);
    n += swf.EmitDivide();
    return n + swf.EmitStoreRegisterPop(nRegister);
}
} // namespace

int CompileIsNear(CScriptCompileContext& ctx, const CScriptHandle& clipA, const CScriptHandle& clipB,
                  const CScriptHandle& tolerance1, const CScriptHandle& tolerance2, bool bRectangle)
{
    if (ctx.mode != 0)
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    auto operand = [&ctx](const CScriptHandle& node, bool bClip)
    {
        SNearOperand o;
        o.node = node;
        if (node.Get() != nullptr)
        {
            o.bConstant = node->IsConstant(&ctx);
            if (o.bConstant)
            {
                const CKVValue value = node->EvaluateConstant(ctx);
                o.strText = value.ToString();
                o.dValue = bClip ? 0 : value.ToNumber();
            }
        }
        return o;
    };
    const SNearOperand a = operand(clipA, true);
    const SNearOperand b = operand(clipB, true);
    const SNearOperand t1 = operand(tolerance1, false);
    const SNearOperand t2 = operand(tolerance2, false);
    int n = 0;
    if (!a.bConstant)
    {
        n += swf.PushTempVariablePath(0);
        n += clipA->CompileTargetPath(ctx);
    }
    if (!b.bConstant)
    {
        n += swf.PushTempVariablePath(1);
        n += clipB->CompileValue(ctx);
    }
    const bool bT1 = tolerance1.Get() != nullptr;
    if (bT1 && !t1.bConstant)
    {
        n += swf.PushTempVariablePath(2);
        n += tolerance1->CompileValue(ctx);
    }
    if (tolerance2.Get() != nullptr && !t2.bConstant)
    {
        n += swf.PushTempVariablePath(3);
        n += tolerance2->CompileValue(ctx);
        n += swf.EmitStoreRegisterPop(3);
    }
    n += bT1 && !t1.bConstant ? swf.EmitStoreRegisterPop(2) : 0;
    n += b.bConstant ? 0 : swf.EmitStoreRegisterPop(1);
    n += a.bConstant ? 0 : swf.EmitStoreRegisterPop(0);
    SNearOperand x = t1;
    SNearOperand y = t2;
    if (!bT1)
    {
        n += HalfSum(ctx, a, b, 2, 8);
        n += HalfSum(ctx, a, b, 3, 9);
        x.bConstant = false;
        y.bConstant = false;
    }
    if (bRectangle)
    {
        // |dx| and |dy| within the tolerances: four one-sided checks, 1 or 0.
        std::vector<uint32_t> aFailures;
        const struct
        {
            const SNearOperand* pTolerance;
            int nRegister;
            int nProperty;
            bool bAFirst;
        } checks[] = {{&x, 2, 0, true}, {&x, 2, 0, false}, {&y, 3, 1, true}, {&y, 3, 1, false}};
        for (const auto& check : checks)
        {
            n += PushTolerance(ctx, *check.pTolerance, check.nRegister);
            n += ReadClipProperty(ctx, check.bAFirst ? a : b, check.bAFirst ? 0 : 1, check.nProperty);
            n += ReadClipProperty(ctx, check.bAFirst ? b : a, check.bAFirst ? 1 : 0, check.nProperty);
            n += swf.EmitSubtract();
            n += swf.EmitLess();
            n += swf.EmitIfForwardInto(aFailures);
        }
        n += swf.PushInteger(1);
        uint32_t nEnd = 0;
        n += JumpForward(ctx, nEnd);
        swf.ResolveBranchesHere(aFailures);
        n += swf.PushInteger(0);
        swf.ResolveBranchHere(nEnd);
    }
    else
    {
        if (t1.bConstant && bT1)
        {
            n += swf.PushDouble(t1.dValue * t1.dValue);
        }
        else
        {
            n += swf.PushRegister(2);
            n += swf.PushRegister(2);
            n += swf.EmitMultiply();
        }
        for (int nProperty : {0, 1})
        {
            n += swf.PushTempVariablePath(3);
            n += ReadClipProperty(ctx, a, 0, nProperty);
            n += ReadClipProperty(ctx, b, 1, nProperty);
            n += swf.EmitSubtract();
            n += swf.EmitStoreRegister(3);
            n += swf.PushRegister(3);
            n += swf.EmitMultiply();
        }
        n += swf.EmitAdd();
        n += swf.EmitLess();
        n += swf.EmitNot();
    }
    ctx.valuesLeft = 1;
    return n;
}
