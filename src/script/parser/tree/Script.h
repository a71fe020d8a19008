#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "ScriptNodePool.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/SmartHandle.h"

struct CScriptCompileContext;
struct CScriptPositionInfo;
class CScript;

// Nodes never point at each other: a parent holds its children through counted handles into one
// process-wide table, so releasing the root's handle frees a whole tree.
using CScriptHandle = CSmartHandle<CScript>;

// What a statement's node knows of its place: where it starts in the working text, so that a compile
// error raised while it compiles can point at it as a parse error does, and for a simple statement
// where its text lies, to make its debug marker from when a debugging compile asks. Kept apart from
// the node: most nodes are not statements.
struct CScriptStatementPlace
{
    static void* operator new(std::size_t nBytes) { return CScriptNodePool::Allocate(nBytes); }
    static void operator delete(void* pMemory, std::size_t nBytes) { CScriptNodePool::Free(pMemory, nBytes); }

    int m_nTextPos = -1;
    int m_nTextLine = 0;
    bool m_bMarker = false;
    int m_nMarkerFile = 0; // index of the statement's source name
    int m_nMarkerFrom = 0; // the statement's text in m_strMarkerSource
    int m_nMarkerLength = 0;
    QString m_strMarkerSource; // the text the statement was read from, shared
};

// A node of a parsed script: a literal, a name, an operator, a statement, a function, a whole script.
// The node classes (CScript_*) replace the operations below; the base gives the behaviour of a node
// that has none of its own.
class CScript
{
public:
    CScript() = default;
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;
    virtual ~CScript() = default;

    // Nodes come from the tree's own pool (the virtual destructor hands delete the real size).
    static void* operator new(std::size_t nBytes) { return CScriptNodePool::Allocate(nBytes); }
    static void operator delete(void* pMemory, std::size_t nBytes) { CScriptNodePool::Free(pMemory, nBytes); }

    // The handle table ends a node's life through here, after its entry is already free.
    void DeleteFromHandle() { Destroy(); }
    virtual void Destroy();
    virtual void OnDestroy() {}

    // ---- Code generation ----
    // The compile operations return the number of SWF actions they made the writer emit. The code
    // generator gives them their code; here every node emits nothing, and the collection passes only
    // walk the tree.
    virtual int CompileValue(CScriptCompileContext& ctx);
    virtual int CompileStatement(CScriptCompileContext& ctx);
    virtual int CompileAs(CScriptCompileContext& ctx, int nKind);
    virtual int CompileInMode1(CScriptCompileContext& ctx);
    virtual int CompileInMode2(CScriptCompileContext& ctx);
    virtual int CompileInMode3(CScriptCompileContext& ctx);
    virtual int CompileInMode4(CScriptCompileContext& ctx);
    virtual int CompileInMode5(CScriptCompileContext& ctx);
    virtual int CompileInMode6(CScriptCompileContext& ctx);
    virtual int CompileExpression(CScriptCompileContext& ctx);
    virtual int Compile(CScriptCompileContext& ctx);
    virtual int CompileValueNegated(CScriptCompileContext& ctx);
    virtual int CompileNegatable(CScriptCompileContext& ctx);

    // ---- Targets, class passes and l-value access ----
    // A node that names a storage place pushes its reference first (what the store, read or delete
    // needs under the value), then performs the store, read or delete. Each step exists plain, inside a
    // SWF 4 target path string and as a member of the object another node names (an empty handle: no
    // object). The code generator gives these their code.
    virtual int CompileSetTarget(CScriptCompileContext& ctx);
    virtual int CompileTargetPath(CScriptCompileContext& ctx);
    virtual int CompileTargetName(CScriptCompileContext& ctx);
    virtual int CompileTargetObject(CScriptCompileContext& ctx);
    virtual int CompileClassConstructor(CScriptCompileContext& ctx, CScript* pClassBody);
    virtual int CompileFunctionDeclarations(CScriptCompileContext& ctx);
    virtual int CompileVarDeclarations(CScriptCompileContext& ctx);
    virtual int CompileStaticMembers(CScriptCompileContext& ctx);
    virtual int CompileStaticMember(CScriptCompileContext& ctx);
    virtual int CompileValueIn(CScriptCompileContext& ctx, const QString& strPath,
                               const CScriptHandle& object);
    virtual int CompileValueInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int CompileValueInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual bool UsesTargetScope() const { return true; }
    virtual int PushSetReference(CScriptCompileContext& ctx);
    virtual int EmitSetReference(CScriptCompileContext& ctx);
    virtual int PushGetReference(CScriptCompileContext& ctx);
    virtual int EmitGetReference(CScriptCompileContext& ctx);
    virtual int PushDeleteReference(CScriptCompileContext& ctx);
    virtual int EmitDeleteReference(CScriptCompileContext& ctx);
    int PushSetReferenceIn(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object);
    int EmitSetReferenceIn(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object);
    int PushGetReferenceIn(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object);
    int EmitGetReferenceIn(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object);
    int PushDeleteReferenceIn(CScriptCompileContext& ctx, const QString& strPath,
                              const CScriptHandle& object);
    int EmitDeleteReferenceIn(CScriptCompileContext& ctx, const QString& strPath,
                              const CScriptHandle& object);
    virtual int PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath);
    virtual int PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual int EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual int PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual int EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual int PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual int EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object);

    // ---- Static evaluation ----
    virtual QString GetTargetPath(const CScriptCompileContext* ctx) const;
    virtual bool IsValid() const { return true; }
    virtual CKVValue EvaluateIn(CScriptCompileContext& ctx);
    CKVValue Evaluate();
    CKVValue EvaluateConstant(CScriptCompileContext& ctx);
    virtual QString EvaluateTarget(CScriptCompileContext& ctx);
    virtual CKVValue EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                                       const CScriptHandle& object);
    virtual CKVValue EvaluateNamed(CScriptCompileContext& ctx, const QString& strName);
    virtual CKVValue EvaluateMemberOf(CScriptCompileContext& ctx, const CScriptHandle& object);
    virtual void AssignValue(CScriptCompileContext& ctx, const CKVValue& value);

    // ---- Structure ----
    virtual void Walk(int nDepth) {}
    virtual bool IsPlaceholder() const { return false; }
    virtual bool IsLiteral() const { return false; }
    virtual bool IsNumberLiteral() const { return false; }
    virtual bool IsBooleanLiteral() const { return false; }
    virtual bool IsStringLiteral() const { return false; }
    virtual bool IsUndefinedLiteral() const { return false; }
    virtual bool IsId() const { return false; }
    virtual bool IsPackageAndClass() const { return false; }
    virtual bool IsNew() const { return false; }
    virtual bool IsProperty() const { return false; }
    virtual bool IsVariable() const { return false; }
    virtual bool IsNamedFunction() const { return false; }
    virtual bool IsOperatorNode() const { return false; }
    virtual bool IsDot() const { return false; }
    virtual bool IsSubscript() const { return false; }
    virtual bool IsMethodCall() const { return false; }
    virtual bool IsEval() const { return false; }
    virtual CScriptHandle GetEvalArgument() const;
    virtual bool HasNoEffect() const { return false; }
    virtual bool IsAssignable() const { return false; }
    virtual bool IsConstant(const CScriptCompileContext* ctx) const { return false; }
    bool IsConstantWithoutContext() const { return IsConstant(nullptr); }

    // ---- Static types ----
    virtual QString GetStaticType(const CScriptCompileContext* ctx) const { return QString(); }
    QString GetStaticTypeWithoutContext() const { return GetStaticType(nullptr); }
    bool IsCompatibleWithBoolean(const CScriptCompileContext* ctx) const;
    bool IsCompatibleWithNumber(const CScriptCompileContext* ctx) const;
    bool IsCompatibleWithString(const CScriptCompileContext* ctx) const;
    bool IsCompatibleWithArray(const CScriptCompileContext* ctx) const;
    virtual bool IsCompatibleWith(const CScriptCompileContext* ctx, const QString& strWanted) const;
    virtual QString GetCalleeName() const { return QString(); }

    // ---- Text ----
    // The node's source text, rebuilt from the tree (literals and names keep their own text).
    virtual QString GetText() const { return QString(); }
    // Marks this node as the start of a statement whose text (a part of strSource) begins at position.
    void SetDebugMarkerFrom(const CScriptPositionInfo& position, const QString& strSource, QStringView text);
    void CopyDebugMarker(const CScript& from);
    bool HasDebugMarker() const { return m_pPlace && m_pPlace->m_bMarker; }
    // Position text of the statement this node starts: "name, line n: text"; empty for most nodes.
    // Made on demand: only a debugging compile writes it, and made for every statement of a long
    // script these texts took a tenth of a parse's time.
    QString GetDebugMarker() const;
    // Where the statement this node makes starts in the working text (offset -1: not a statement).
    void SetStatementStart(int nTextPos, int nTextLine);
    int GetStatementTextPos() const { return m_pPlace ? m_pPlace->m_nTextPos : -1; }
    int GetStatementTextLine() const { return m_pPlace ? m_pPlace->m_nTextLine : 0; }

    // ---- Height ----
    // The levels of the subtree this node heads (a leaf is 1), counted as the node is built, so that the
    // parser can refuse a tree deeper than the recursive passes (type, folding, code, text) can walk
    // without a stack overflow. Kept up to date by the node classes' constructors and Add operations;
    // saturates at kMaxHeight.
    static constexpr uint16_t kMaxHeight = 0xFFFF;
    int GetHeight() const { return m_nHeight; }
    // Raises this node's height to one more than the child's (an empty handle adds nothing).
    void RaiseHeightOver(const CScriptHandle& child);
    void RaiseHeightOver(const std::vector<CScriptHandle>& aChildren);

    std::unique_ptr<CScriptStatementPlace> m_pPlace; // null: not a statement
    // This node's entry in the handle table (0 while no handle holds it); kept by the table.
    uint32_t m_nHandleIndex = 0;
    bool debugMarkerEmitted = false;

private:
    uint16_t m_nHeight = 1; // beside the flag above, in what was padding: a node grows by nothing
};

inline void CScript::RaiseHeightOver(const CScriptHandle& child)
{
    const CScript* pChild = child.Get();
    if (pChild != nullptr && pChild->m_nHeight >= m_nHeight)
    {
        m_nHeight = pChild->m_nHeight == kMaxHeight ? kMaxHeight : uint16_t(pChild->m_nHeight + 1);
    }
}

inline void CScript::RaiseHeightOver(const std::vector<CScriptHandle>& aChildren)
{
    for (const CScriptHandle& child : aChildren)
    {
        RaiseHeightOver(child);
    }
}

// The eighteen reference operations of an l-value node, for the classes that give all of them.
#define BZ_SCRIPT_REFERENCE_OVERRIDES                                                                        \
    int PushSetReference(CScriptCompileContext& ctx) override;                                               \
    int EmitSetReference(CScriptCompileContext& ctx) override;                                               \
    int PushGetReference(CScriptCompileContext& ctx) override;                                               \
    int EmitGetReference(CScriptCompileContext& ctx) override;                                               \
    int PushDeleteReference(CScriptCompileContext& ctx) override;                                            \
    int EmitDeleteReference(CScriptCompileContext& ctx) override;                                            \
    int PushSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;                 \
    int EmitSetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;                 \
    int PushGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;                 \
    int EmitGetReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;                 \
    int PushDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;              \
    int EmitDeleteReferenceInPath(CScriptCompileContext& ctx, const QString& strPath) override;              \
    int PushSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;          \
    int EmitSetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;          \
    int PushGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;          \
    int EmitGetReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;          \
    int PushDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;       \
    int EmitDeleteReferenceInObject(CScriptCompileContext& ctx, const CScriptHandle& object) override;

// "Number", "int" and "uint" (exact).
bool IsNumericTypeName(const QString& strType);
// A type or class written as a target path, in dot form: a slash path (a/b/C) is converted, any other
// text (Number, a.b.C) is kept as written.
QString DottedTypeName(const QString& strPath);
