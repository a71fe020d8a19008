#include "ScriptEntryPoints.h"

#include <algorithm>

#include <QtGlobal>

#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVRunLimits.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/eval/ScriptFold.h"
#include "script/parser/eval/ScriptScopeAccess.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/parser/syntax/ScriptParser.h"
#include "swf/writer/Swf.h"

namespace
{
// Saves the parser's SWF 5 syntax flag and the script value mode, sets both for one run (SWF 4 rules
// only when a writer targets SWF 4) and puts them back, so that a run started inside another leaves
// the outer one's settings alone.
class CRunSettings
{
public:
    explicit CRunSettings(const CScriptCompileContext& ctx)
        : m_bSavedSyntax(GetScriptSwf5Syntax())
        , m_valueMode(ctx.writer != nullptr && ctx.swfVersion < 5 ? 0 : 1)
    {
        SetScriptSwf5Syntax(!(ctx.writer != nullptr && ctx.swfVersion < 5));
    }
    ~CRunSettings() { SetScriptSwf5Syntax(m_bSavedSyntax); }

private:
    bool m_bSavedSyntax;
    CScriptValueModeScope m_valueMode;
};

enum RunKind
{
    RUN_CODE, // code generation: clears the error state first, reports a failed parse
    RUN_PASS, // tag and sound passes: keep an earlier error, report failures
    RUN_SCAN, // label and declaration scans: report nothing
};

using CompileOp = int (*)(CScript& tree, CScriptCompileContext& ctx, int nKind);

int RunCompile(CScriptLexer* pLexer, CScriptCompileContext& ctx, RunKind eKind, bool bAsStatements,
               unsigned nContextId, CompileOp compile, int nKind = 0, bool bClass = false,
               bool bCheckOverflow = false)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    pLexer->Restart();
    if (ctx.writer != nullptr)
    {
        ctx.swfVersion = ctx.writer->GetVersion();
    }
    if (eKind == RUN_CODE)
    {
        ClearScriptError();
    }
    CRunSettings settings(ctx);
    // Constants fold to what the movie's player would compute.
    const CPlayerFoldScope playerFold(ctx.writer != nullptr && !ctx.authoring ? ctx.swfVersion : 0);
    CScriptEventFlags flags = ctx.eventFlags;
    flags.isClass = flags.isClass || bClass;
    CScriptHandle tree = ParseScript(*pLexer, bAsStatements, eKind == RUN_CODE, flags);
    if (!tree)
    {
        ctx.ok = false;
        return 0;
    }
    ctx.ok = true;
    int nCount = 0;
    {
        // Open only while the tree compiles: the messages below belong to the whole run.
        CScriptErrorStatementScope statementAt(GetScriptSourceName(pLexer->CurrentStart().textFile));
        nCount = compile(*tree.Get(), ctx, nKind);
    }
    if (bCheckOverflow && ctx.writer != nullptr && ctx.writer->HasActionOverflow())
    {
        // An action or a jump longer than its 16-bit length field.
        ctx.ok = false;
        SetScriptErrorSource(tree->GetText());
        FormatScriptErrorUnquoted(IDS_SCRIPT_TOO_LONG, QString());
    }
    if (!ctx.ok && eKind != RUN_SCAN)
    {
        SetScriptErrorSource(tree->GetText());
        SetScriptErrorId(IDS_SCRIPT_UNKNOWN_ERROR);
        const QString strContext = LoadResString(nContextId);
        ReportScriptErrorForLexer(&strContext, *pLexer);
    }
    return nCount;
}

int CompileValueOp(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileValue(ctx);
}

int CompileStatementOp(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileStatement(ctx);
}

int CompileAsOp(CScript& tree, CScriptCompileContext& ctx, int nKind)
{
    return tree.CompileAs(ctx, nKind);
}

int Mode1Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode1(ctx);
}

int Mode2Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode2(ctx);
}

int Mode3Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode3(ctx);
}

int Mode4Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode4(ctx);
}

int Mode5Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode5(ctx);
}

int Mode6Op(CScript& tree, CScriptCompileContext& ctx, int)
{
    return tree.CompileInMode6(ctx);
}
} // namespace

// ---- Parsing a whole text ----

CScriptHandle ParseScript(CScriptLexer& lexer, bool bAsStatements, bool bReportFailure,
                          const CScriptEventFlags& flags)
{
    // About one node for every four characters of typical script.
    CScriptHandle::Reserve(size_t(std::max(lexer.GetEffectiveEnd() - lexer.pos, 0)) / 4);
    CScriptParser parser(&lexer);
    parser.m_bInFunction = flags.isFunction;
    parser.m_bInClassOrFunction = flags.isClass;
    parser.m_bInMouseEvent = flags.isMouseEvent;
    parser.m_bInFrameEvent = flags.isFrameEvent;
    parser.m_strReturnType = flags.returnType;
    CScriptHandle tree;
    if (flags.isClass)
    {
        tree = parser.ParseClassBody();
    }
    else
    {
        tree = bAsStatements ? parser.ParseStatementList() : parser.ParseExpression();
    }
    if (lexer.Current().kind != LexEnd)
    {
        RecordScriptErrorPositionAt(&lexer);
        ErrorUnexpected(lexer.Current().GetText());
        tree = CScriptHandle();
    }
    else if (!tree)
    {
        RecordScriptErrorPositionAt(&lexer);
        ErrorUnexpected(QStringLiteral("EOF"));
    }
    if (tree && flags.isFunction && !parser.m_bReturnSeen && !flags.returnType.isEmpty() &&
        flags.returnType != QLatin1String("void"))
    {
        tree = CScriptHandle();
        RecordScriptErrorPositionAt(&lexer);
        FormatScriptErrorUnquoted(IDS_SCRIPT_MUST_RETURN_VALUE, flags.returnType);
    }
    if (bReportFailure && !tree)
    {
        const QString strContext = LoadResString(IDS_SCRIPT_CONTEXT_SCRIPT);
        ReportScriptError(&strContext, lexer.source != nullptr ? lexer.source->text : QString());
    }
    return tree;
}

// ---- Compile runs ----

bool IsScriptCodeGenerationAvailable()
{
    return true;
}

int CompileScriptValue(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_CODE, false, IDS_SCRIPT_CONTEXT_EXPRESSION, CompileValueOp);
}

int CompileScriptStatements(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_CODE, true, IDS_SCRIPT_CONTEXT_STATEMENT, CompileStatementOp, 0, false,
                      true);
}

int CompileScriptClassPass(CScriptLexer* pLexer, CScriptCompileContext& ctx, int nKind)
{
    return RunCompile(pLexer, ctx, RUN_CODE, true, IDS_SCRIPT_CONTEXT_STATEMENT, CompileAsOp, nKind, true,
                      true);
}

int CompileScriptTags(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_PASS, true, IDS_SCRIPT_CONTEXT_COMMAND, Mode1Op);
}

int CompileScriptSounds(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_PASS, true, IDS_SCRIPT_CONTEXT_SOUND, Mode2Op);
}

int CompileScriptSoundDefinitions(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_PASS, true, IDS_SCRIPT_CONTEXT_SOUND, Mode3Op);
}

int ScanScriptLabels(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_SCAN, true, IDS_SCRIPT_CONTEXT_COMMAND, Mode4Op);
}

int ScanScriptDeclarations(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_SCAN, true, IDS_SCRIPT_CONTEXT_COMMAND, Mode5Op);
}

int ScanScriptSoundNames(CScriptLexer* pLexer, CScriptCompileContext& ctx)
{
    return RunCompile(pLexer, ctx, RUN_SCAN, true, IDS_SCRIPT_CONTEXT_SOUND, Mode6Op);
}

int CompileTextValue(const QString& strText, CScriptCompileContext& ctx)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    return CompileScriptValue(&lexer, ctx);
}

int CompileTextStatements(const QString& strText, CScriptCompileContext& ctx)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    return CompileScriptStatements(&lexer, ctx);
}

// ---- Runs for a writer and a movie object ----

namespace
{
// TODO: the object's symbol and container (its ancestor queries) and, for an event, its flags come
// from the movie object model and the event classes, which this build does not have yet.
CScriptCompileContext ContextFor(CSwf* pWriter, CBrivoObj* pObject, int nMode)
{
    CScriptCompileContext ctx;
    ctx.writer = pWriter;
    ctx.swfVersion = pWriter != nullptr ? pWriter->GetVersion() : 0;
    ctx.object = pObject;
    ctx.mode = nMode;
    return ctx;
}
} // namespace

int CompileEventStatements(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                           const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 0);
    ctx.eventFlags = flags;
    return CompileScriptStatements(pLexer, ctx);
}

int CompileEventSubroutine(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                           const CScriptEventFlags& flags, std::vector<uint32_t>& aReturnJumps)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 0);
    ctx.eventFlags = flags;
    ctx.returnJumps = &aReturnJumps;
    return CompileScriptStatements(pLexer, ctx);
}

int CompileEventClassPass(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                          const QString& strClassPath, const QString& strClassName, int nKind)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 0);
    ctx.classPath = strClassPath;
    ctx.className = strClassName;
    return CompileScriptClassPass(pLexer, ctx, nKind);
}

int CompileEventTags(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject, const CScriptEventFlags& flags,
                     const std::function<bool(const QString&)>& addLabel)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 1);
    ctx.eventFlags = flags;
    ctx.addFrameLabel = addLabel;
    return CompileScriptTags(pLexer, ctx);
}

int CompileEventSounds(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                       const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 2);
    ctx.eventFlags = flags;
    return CompileScriptSounds(pLexer, ctx);
}

int CompileEventSoundDefinitions(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                                 const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 3);
    ctx.eventFlags = flags;
    return CompileScriptSoundDefinitions(pLexer, ctx);
}

int ScanEventLabels(CScriptLexer* pLexer, QStringList& aLabels, bool& bStop, bool& bFrameJump, bool& bPreload,
                    CBrivoObj* pObject, const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(nullptr, pObject, 4);
    ctx.eventFlags = flags;
    const int nCount = ScanScriptLabels(pLexer, ctx);
    aLabels = ctx.labels;
    bStop = ctx.scanFoundStop;
    bFrameJump = ctx.scanFoundFrameJump;
    bPreload = ctx.scanFoundPreload;
    return nCount;
}

int ScanEventDeclarations(CScriptLexer* pLexer, QStringList& aNames, CBrivoObj* pObject,
                          const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CScriptCompileContext ctx = ContextFor(nullptr, pObject, 5);
    ctx.eventFlags = flags;
    const int nCount = ScanScriptDeclarations(pLexer, ctx);
    aNames = ctx.declaredVariables;
    return nCount;
}

QStringList ScanEventSoundNames(CScriptLexer* pLexer, CBrivoObj* pObject, const CScriptEventFlags& flags)
{
    if (pLexer == nullptr)
    {
        return {};
    }
    CScriptCompileContext ctx = ContextFor(nullptr, pObject, 6);
    ctx.eventFlags = flags;
    ScanScriptSoundNames(pLexer, ctx);
    return ctx.soundNames;
}

int CompileTextValueFor(const QString& strText, CSwf* pWriter, CBrivoObj* pObject)
{
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 0);
    return CompileTextValue(strText, ctx);
}

int CompileTextStatementsFor(const QString& strText, CSwf* pWriter, CBrivoObj* pObject, bool bFrameEvent)
{
    CScriptCompileContext ctx = ContextFor(pWriter, pObject, 0);
    ctx.eventFlags.isFrameEvent = bFrameEvent;
    return CompileTextStatements(strText, ctx);
}

// ---- Syntax check ----

namespace
{
// One check over a prepared source: as written (bUseText) or with the included files in place.
bool CheckScriptSource(CScriptSource& source, bool bUseText, bool bAsStatements, bool bAsEventList,
                       IScriptEventSymbol* pSymbol)
{
    CScriptLexer lexer(&source);
    // Comments between event handlers are events of their own; inside bodies the parser skips them.
    lexer.keepComments = bAsEventList;
    lexer.keepBackQuoted = true;
    lexer.useText = bUseText;
    CScriptParser parser(&lexer);
    bool bResult = false;
    if (bAsEventList)
    {
        CScriptCompileContext ctx;
        ctx.checkOnly = true;
        ctx.eventSymbol = pSymbol;
        const int nEvents = parser.ParseEvents(ctx, false);
        bResult = ctx.ok && nEvents >= 0;
    }
    else
    {
        CScriptHandle tree = bAsStatements ? parser.ParseStatementList() : parser.ParseExpression();
        bResult = tree.Get() != nullptr;
    }
    if (lexer.Current().kind != LexEnd)
    {
        RecordScriptErrorPositionAt(&lexer);
        ErrorUnexpected(lexer.Current().GetText());
        return false;
    }
    if (!bResult)
    {
        RecordScriptErrorPositionAt(&lexer);
        ErrorUnexpected(QStringLiteral("EOF"));
    }
    return bResult;
}
} // namespace

bool CheckScriptText(const QString& strText, bool bAsStatements, bool bAsEventList,
                     const QString& strSourceName, IScriptEventSymbol* pSymbol)
{
    ClearScriptError();
    CScriptSource source(strText);
    source.Prepare(strSourceName);
    if (!CheckScriptSource(source, true, bAsStatements, bAsEventList, pSymbol))
    {
        return false;
    }
    // The included files are checked too: an error in one is reported with its file and line, and
    // placed at its include.
    if (bAsEventList && source.expandedText != source.text)
    {
        return CheckScriptSource(source, false, bAsStatements, bAsEventList, pSymbol);
    }
    return true;
}

// ---- Event handlers of a symbol ----

int ParseEventsIntoContext(CScriptLexer* pLexer, CScriptCompileContext& ctx, bool bUseSecondList)
{
    if (pLexer == nullptr)
    {
        return 0;
    }
    CRunSettings settings(ctx);
    CScriptParser parser(pLexer);
    return parser.ParseEvents(ctx, bUseSecondList);
}

int ParseEventsIntoSymbol(CScriptLexer* pLexer, IScriptEventSymbol* pSymbol, bool bUseSecondList)
{
    CScriptCompileContext ctx;
    ctx.eventSymbol = pSymbol;
    return ParseEventsIntoContext(pLexer, ctx, bUseSecondList);
}

// ---- Static evaluation ----

CKVValue EvaluateScriptText(const QString& strText, CScriptCompileContext& ctx, bool bAsStatements,
                            bool bResetErrors)
{
    if (bResetErrors)
    {
        ClearScriptError();
    }
    CRunSettings settings(ctx);
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    CScriptHandle tree = ParseScript(lexer, bAsStatements, bResetErrors, CScriptEventFlags());
    if (!tree)
    {
        ctx.ok = false;
        return CKVValue();
    }
    // One run of the bounds that every authoring script keeps; a run inside another shares its budget.
    CKVRun run;
    ctx.ok = true;
    CKVValue value;
    if (run.MayRun())
    {
        value = tree->EvaluateIn(ctx);
    }
    if (IsKVRunStopped())
    {
        ChargeScriptRun(false, *tree.Get(), ctx);
    }
    if (!ctx.ok)
    {
        SetScriptErrorSource(tree->GetText());
        SetScriptErrorId(IDS_SCRIPT_UNKNOWN_ERROR);
        const QString strContext = LoadResString(IDS_SCRIPT_CONTEXT_EXPRESSION);
        ReportScriptErrorForLexer(&strContext, lexer);
    }
    return value;
}

CKVValue EvaluateExpressionText(const QString& strText, CScriptCompileContext& ctx)
{
    return EvaluateScriptText(strText, ctx, false, true);
}

CKVValue EvaluateStatementsText(const QString& strText, CScriptCompileContext& ctx)
{
    return EvaluateScriptText(strText, ctx, true, true);
}

CKVValue EvaluateExpressionInScope(const QString& strText, CKVScope* pScope, bool& bOk)
{
    CScriptCompileContext ctx;
    ctx.scope = pScope;
    ctx.authoring = true;
    ctx.ok = false;
    CKVValue value = EvaluateExpressionText(strText, ctx);
    bOk = ctx.ok;
    return value;
}

CKVValue EvaluateStatementsInScope(const QString& strText, CKVScope* pScope, bool& bOk)
{
    CScriptCompileContext ctx;
    ctx.scope = pScope;
    ctx.authoring = true;
    ctx.ok = false;
    CKVValue value = EvaluateStatementsText(strText, ctx);
    bOk = ctx.ok;
    return value;
}

namespace
{
// The evaluator that the authoring runtime's scopes hand their texts to (CKVScope::EvaluateExpression
// and ExecuteScript), installed with this file so that any program that can parse scripts runs them.
class CRuntimeEvaluator : public IScriptEvaluator
{
public:
    CRuntimeEvaluator() { SetScriptEvaluator(this); }
    ~CRuntimeEvaluator() override { SetScriptEvaluator(nullptr); }
    CKVValue EvaluateExpressionText(const QString& strText, CKVScope& scope, bool& bSuccess) override
    {
        return EvaluateExpressionInScope(strText, &scope, bSuccess);
    }
    CKVValue ExecuteStatementsText(const QString& strText, CKVScope& scope, bool& bSuccess) override
    {
        return EvaluateStatementsInScope(strText, &scope, bSuccess);
    }
} s_runtimeEvaluator;
} // namespace

namespace
{
// One context and one runtime scope for the whole process, made on first use. The runtime's shared
// global object is made first, so that it (and its handle table) outlives the scope at exit.
struct CConstantEvaluation
{
    CConstantEvaluation()
        : global(CKVGlobal::GetInstanceHandle())
    {
        scope.Init(KVObjectHandle(), nullptr);
        context.scope = &scope;
    }

    KVObjectHandle global;
    CKVScope scope;
    CScriptCompileContext context;
};
} // namespace

bool EvaluateConstantText(const QString& strText, CKVValue* pValue)
{
    if (strText.isEmpty())
    {
        return false;
    }
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    CScriptHandle tree = ParseScript(lexer, false, false, CScriptEventFlags());
    if (!tree || !tree->IsConstantWithoutContext())
    {
        return false;
    }
    if (pValue == nullptr)
    {
        return true;
    }
    static CConstantEvaluation s_evaluation;
    CScriptCompileContext& ctx = s_evaluation.context;
    ctx.ok = true;
    *pValue = tree->EvaluateIn(ctx);
    return ctx.ok;
}

bool EvaluateIntegerText(const QString& strText, int& nValue)
{
    CKVValue value;
    if (!EvaluateConstantText(strText, &value) || !value.IsExactInteger())
    {
        return false;
    }
    nValue = value.ToInteger();
    return true;
}

bool EvaluateStringText(const QString& strText, QString& strValue)
{
    CKVValue value;
    if (!EvaluateConstantText(strText, &value))
    {
        return false;
    }
    value.PrepareString();
    strValue = value.ToString();
    return true;
}
