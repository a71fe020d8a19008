#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include <QString>

#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/tree/ScriptNodes.h"
#include "swf/writer/Swf.h"

// Shared ground of the code generator: the writer a compile emits into, the counting and stack
// balancing steps every node runs, refusals, temporary target switches and the call compiles that the
// node classes dispatch to.

// String-table ids of the code generator's refusals (texts in script/parser/strings.txt).
enum CodegenMessageId : unsigned
{
    IDS_CODEGEN_NO_ARRAY_INITIALISER_SWF4 = 7077,
    IDS_CODEGEN_NO_ARRAY_METHODS_SWF4 = 7078,
    IDS_CODEGEN_NO_BITWISE_SWF4 = 7079,
    IDS_CODEGEN_NO_CONSTRUCTOR_SWF4 = 7080,
    IDS_CODEGEN_NO_DATE_METHODS_SWF4 = 7081,
    IDS_CODEGEN_NO_FOR_IN_SWF4 = 7082,
    IDS_CODEGEN_NO_FUNCTIONS_SWF4 = 7083,
    IDS_CODEGEN_NO_OBJECT_INITIALISER_SWF4 = 7084,
    IDS_CODEGEN_NO_KEY_METHODS_SWF4 = 7085,
    IDS_CODEGEN_NO_FRAME_LABEL_IN_WAIT = 7086,
    IDS_CODEGEN_SWF5_METHOD = 7087,
    IDS_CODEGEN_SWF6_METHOD = 7088,
    IDS_CODEGEN_SWF7_METHOD = 7512,
};

// ---- The writer ----

// The context's writer, or an inactive one that emits nothing when the context has none.
CSwf& Out(CScriptCompileContext& ctx);
// The SWF version the compile targets; a compile without writer counts as the latest version.
inline int SwfVersionOf(const CScriptCompileContext& ctx)
{
    return ctx.writer != nullptr ? ctx.writer->GetVersion() : 7;
}
inline bool IsSwf4(const CScriptCompileContext& ctx)
{
    return SwfVersionOf(ctx) < 5;
}
inline bool IsCollecting(const CScriptCompileContext& ctx)
{
    return ctx.mode != 0;
}
bool SameName(const CScriptCompileContext& ctx, const QString& a, const char* pszName);

// ---- Built-in names ----

// Most calls in a script go to its own functions and methods, and matching each against every list
// of built-in names one by one (some seventy comparisons) cost more than compiling the call. An index
// keeps each listed name's hash, with A-Z folded to a-z, so that a name equal to a listed one under
// either rule (exact from SWF 7, A-Z folded before) is among the candidates of its hash. Candidates
// come in the order the names were added and are still confirmed with SameName, so a list keeps its
// own order and rules; a name with no candidate matches nothing in the list.
class CBuiltInNameIndex
{
public:
    struct SEntry
    {
        uint32_t nHash;
        int nIndex; // the count of names added before this one
    };
    void Add(const char* pszName);
    std::span<const SEntry> Candidates(const QString& strName) const;
    bool MayMatch(const QString& strName) const { return !Candidates(strName).empty(); }

private:
    static constexpr int kBucketBits = 8;
    std::vector<SEntry> m_aEntries; // by hash, then by index
    // Where the entries of each value of a hash's top bits begin (and, one on, end): a look-up searches
    // only the few entries of its name's bucket.
    std::array<uint32_t, (1u << kBucketBits) + 1> m_aBucketStart = {};
    int m_nCount = 0;
};
// The index of one list's names, in the list's order.
template <typename Range, typename NameOf>
CBuiltInNameIndex IndexOfNames(const Range& range, NameOf nameOf)
{
    CBuiltInNameIndex index;
    for (const auto& item : range)
    {
        index.Add(nameOf(item));
    }
    return index;
}
// The index an Add...Names function fills.
CBuiltInNameIndex MakeNameIndex(void (*pfnAdd)(CBuiltInNameIndex&));
// Whether any built-in call or method list may know the name.
bool MayBeBuiltInName(const QString& strName);
// Each list's names, gathered into the index of all of them once.
void AddMathFunctionNames(CBuiltInNameIndex& index);
void AddStringCallNames(CBuiltInNameIndex& index);
void AddGlobalFunctionNames(CBuiltInNameIndex& index);
void AddUrlFunctionNames(CBuiltInNameIndex& index);
void AddMethodNames(CBuiltInNameIndex& index);
void AddArrayMethodNames(CBuiltInNameIndex& index);

// ---- Counting and balancing ----

// The marker's actions, once per node, when the node has one.
int EmitDebugMarkerActions(CScript& node, CScriptCompileContext& ctx);
// The first step of every compile operation: the node's position marker, once per node. Inline: it
// runs for every node of every pass and mostly finds nothing to emit.
inline int EmitDebugMarker(CScript& node, CScriptCompileContext& ctx)
{
    if (node.GetStatementTextPos() >= 0)
    {
        SetScriptErrorStatement(node.GetStatementTextPos(), node.GetStatementTextLine());
    }
    const int n = !node.debugMarkerEmitted && node.HasDebugMarker() && ctx.mode == 0
                      ? EmitDebugMarkerActions(node, ctx)
                      : 0;
    ctx.valuesLeft = 0;
    return n;
}
// The start of a statement's compile: its debug marker, no value left. False for a node with missing
// parts, which compiles to its marker alone.
bool BeginStatementCompile(CScript& node, CScriptCompileContext& ctx, int& n);

// The start of a construct with one body (while, with, tellTarget): BeginStatementCompile, then in a
// collection pass the body alone, its scan flags kept local. True while code is still to be made.
bool BeginBodyConstructCompile(CScript& node, CScriptCompileContext& ctx, const CScriptHandle& body, int& n);

// Collection passes: occurrences inside conditions, loops, with, tellTarget and other timelines do not
// count, so a construct puts the scan flags back as they were before it.
class CScanFlagsGuard
{
public:
    explicit CScanFlagsGuard(CScriptCompileContext& ctx)
        : m_ctx(ctx)
        , m_bStop(ctx.scanFoundStop)
        , m_bJump(ctx.scanFoundFrameJump)
    {
    }
    ~CScanFlagsGuard()
    {
        m_ctx.scanFoundStop = m_bStop;
        m_ctx.scanFoundFrameJump = m_bJump;
    }
    CScanFlagsGuard(const CScanFlagsGuard&) = delete;
    CScanFlagsGuard& operator=(const CScanFlagsGuard&) = delete;

private:
    CScriptCompileContext& m_ctx;
    bool m_bStop;
    bool m_bJump;
};
// Pops or pads (empty strings) until the stack holds n values of the node. Every compile step ends with
// it and mostly leaves the count it wants, so that test is inline.
int BalanceValuesLeft(CScriptCompileContext& ctx, int n);
inline int AdjustValuesLeft(CScriptCompileContext& ctx, int n)
{
    return ctx.valuesLeft == n ? 0 : BalanceValuesLeft(ctx, n);
}

// ---- Targets of assignments ----

// The reference of an assignment target, pushed as often as the assignment needs it (to store, to
// read the old value, to read the result). A target whose parts run code (a[i++], f().n, eval(g()))
// is computed once and kept in registers 0 and 1, so that the code runs once as the script says;
// pushing the reference anew would run it two or three times. Any other target pushes its reference
// anew each time. Nothing is compiled between Keep and the last push, so the registers hold.
class CTargetReference
{
public:
    CTargetReference(CScriptCompileContext& ctx, const CScriptHandle& target)
        : m_ctx(ctx)
        , m_target(target)
    {
    }
    ~CTargetReference()
    {
        if (m_bCopied)
        {
            --m_ctx.copiedTargetDepth;
        }
    }
    CTargetReference(const CTargetReference&) = delete;
    CTargetReference& operator=(const CTargetReference&) = delete;
    // Computes and keeps the parts when they run code (SWF 5 and later); nothing otherwise. A target
    // that runs code and cannot be kept is compiled again for each use, which multiplies the work of
    // the targets inside it: past a few such targets inside each other the script is refused as too
    // complex (IsRefused), and the caller compiles nothing more of it.
    int Keep();
    bool IsKept() const { return m_nKept != 0; }
    bool IsRefused() const { return m_bRefused; }
    int PushSet();
    int PushGet();

private:
    int PushKept();

    CScriptCompileContext& m_ctx;
    const CScriptHandle& m_target;
    int m_nKept = 0;        // values of the kept reference: 1 or 2
    bool m_bCopied = false; // counted in the context's copiedTargetDepth
    bool m_bRefused = false;
};

// ---- Refusals: error source, first message, ok cleared ----

// The source text an error names: a call node's text is rebuilt from its parts, which cost more than
// the rest of a call's compile, so it is made only when an error is reported.
class CSourceText
{
public:
    CSourceText(const CScript& node)
        : m_pNode(&node)
    {
    }
    CSourceText(const QString& strText)
        : m_pText(&strText)
    {
    }
    QString ToString() const { return m_pNode != nullptr ? m_pNode->GetText() : *m_pText; }

private:
    const CScript* m_pNode = nullptr;
    const QString* m_pText = nullptr;
};

void Refuse(CScriptCompileContext& ctx, const CSourceText& source, unsigned nId);
void RefuseWith(CScriptCompileContext& ctx, const CSourceText& source, unsigned nId, const QString& strArg);

// ---- Branches (each answers the actions it started) ----

int IfForward(CScriptCompileContext& ctx, uint32_t& nField);
int JumpForward(CScriptCompileContext& ctx, uint32_t& nField);
// A backward If to an earlier label.
int IfBackTo(CScriptCompileContext& ctx, uint32_t nLabel);
// Pops the rest of a for-in enumeration up to and including its terminating null.
int EmitEnumerationDrain(CScriptCompileContext& ctx);

// ---- Reads and stores that have no single writer operation ----

// The read that finishes PushMemberReference: GetMember when the path names an object.
int EmitReadMemberOrVariable(CScriptCompileContext& ctx, const QString& strPath);
int EmitDeleteMemberOrVariable(CScriptCompileContext& ctx, const QString& strPath);
int PushPropertyNumber(CScriptCompileContext& ctx, int nProperty);
int PushSlashTargetPath(CScriptCompileContext& ctx, const QString& strPath);
// SWF 4: the path with ":" appended unless empty or already ending with it.
QString PathWithColon(const QString& strPath);

// ---- Target switches ----

// Records the current target and, when it is known only at run time, pushes its _target so that the
// switch back can restore it. Always paired with EndTemporaryTarget.
int BeginTemporaryTarget(CScriptCompileContext& ctx);
int EndTemporaryTarget(CScriptCompileContext& ctx);
bool NeedsTargetSwitch(CScriptCompileContext& ctx, const QString& strPath);
// A literal path becomes the current target (relative paths combined with the current one); nothing
// when it is current already.
int EmitSetTargetPath(CScriptCompileContext& ctx, const QString& strPath);
int CompileSetTargetToObject(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object);
bool IsLevelPath(const CScriptCompileContext& ctx, const QString& strPath);

// ---- Calls ----

int CompileGlobalCall(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                      const CScriptHandleArray& aArgs);
int CompileMethodCall(CScriptCompileContext& ctx, const CSourceText& source, const QString& strObjectName,
                      const CScriptHandle& object, const QString& strMethod, const CScriptHandleArray& aArgs);
int CompileCallOnExpression(CScriptCompileContext& ctx, const CSourceText& source,
                            const CScriptHandle& callee, const CScriptHandleArray& aArgs);
int CompilePlainCall(CScriptCompileContext& ctx, const QString& strName, const CScriptHandleArray& aArgs);
int CompileGenericMethodCall(CScriptCompileContext& ctx, const CScriptHandle& object,
                             const QString& strMethod, const CScriptHandleArray& aArgs);
int CompileFirstArgumentMethodCall(CScriptCompileContext& ctx, const QString& strName,
                                   const CScriptHandleArray& aArgs);
int CompileUserFunctionCall(CScriptCompileContext& ctx, const QString& strName,
                            const CScriptHandleArray& aArgs);
int CompileGlobalCallInTarget(CScriptCompileContext& ctx, const CSourceText& source,
                              const QString& strObjectName, const CScriptHandle& object,
                              const QString& strName, const CScriptHandleArray& aArgs);
// The method argument of the loading built-ins: 0 none, 1 GET, 2 POST, -1 not acceptable.
int ParseGetPostArgument(CScriptCompileContext& ctx, const CScriptHandle& argument);
// Arguments with CompileValue from the last to the first.
int CompileArgumentsReversed(CScriptCompileContext& ctx, const CScriptHandleArray& aArgs, size_t nFirst = 0);

int CompileMathFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                        const CScriptHandleArray& aArgs, bool* pbMatched);
int CompileStringFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                          const CScriptHandleArray& aArgs, bool* pbMatched);
int CompileStringMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                        const QString& strName, const CScriptHandleArray& aArgs, bool* pbMatched);
int CompileArrayInitialiser(CScriptCompileContext& ctx, const CSourceText& source,
                            const CScriptHandleArray& aArgs);
int CompileObjectInitialiser(CScriptCompileContext& ctx, const CSourceText& source,
                             const CScriptHandleArray& aArgs);
int CompileConstructorCall(CScriptCompileContext& ctx, const CSourceText& source,
                           const CScriptHandleArray& aArgs);
int CompileKeyMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                     const QString& strName, const CScriptHandleArray& aArgs);
int CompileArrayMethod(CScriptCompileContext& ctx, const CSourceText& source, const CScriptHandle& object,
                       const QString& strName, const CScriptHandleArray& aArgs, bool* pbMatched);
int CompileGotoSceneFrame(CScriptCompileContext& ctx, const QString& strName, const QString& strScene,
                          const CScriptHandle& frame, bool bPlay, bool bWait, int nSkip);
int CompileUrlFunction(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                       const CScriptHandleArray& aArgs, bool* pbMatched);
// The loading built-in of that name as a clip's method writes it: its arguments compiled where the call
// stands, then beforeAction (making the clip the target) right before the GetURL2 that ends it.
int CompileUrlFunctionBeforeAction(CScriptCompileContext& ctx, const CSourceText& source,
                                   const QString& strName, const CScriptHandleArray& aArgs,
                                   const std::function<int()>& beforeAction);
// clip.print() and clip.printAsBitmap(), with the bounds as the only argument: the clip's own target path.
int CompileClipPrint(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                     const CScriptHandle& clip, const CScriptHandleArray& aArgs);
int CompileIsNear(CScriptCompileContext& ctx, const CScriptHandle& clipA, const CScriptHandle& clipB,
                  const CScriptHandle& tolerance1, const CScriptHandle& tolerance2, bool bRectangle);

// Whether the count is one of the allowed ones; refuses with 6044 (the name) when not.
bool CheckArgumentCount(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                        size_t nCount, size_t nMin, size_t nMax);
// Constant helpers over EvaluateConstant.
bool IsConstantNode(CScriptCompileContext& ctx, const CScriptHandle& node);
CKVValue ConstantOf(CScriptCompileContext& ctx, const CScriptHandle& node);
// The static type of a 32-bit integer ("int").
bool IsIntegerTypeName(const QString& strType);
