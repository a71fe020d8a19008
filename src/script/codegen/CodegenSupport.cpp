// The code generator's shared steps: the writer, debug markers, stack balancing, refusals, branches and
// temporary target switches.
#include <QStringList>

#include "ScriptCodegen.h"
#include "foundation/ScriptNames.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"

// ---- The writer ----

CSwf& Out(CScriptCompileContext& ctx)
{
    if (ctx.writer != nullptr)
    {
        return *ctx.writer;
    }
    // Every emitter of an inactive writer writes nothing and answers 0, so the same compile code serves
    // the passes that have no writer.
    static CSwf* s_pIdle = []
    {
        auto* pSwf = new CSwf();
        pSwf->SetActive(false);
        return pSwf;
    }();
    return *s_pIdle;
}

bool SameName(const CScriptCompileContext& ctx, const QString& a, const char* pszName)
{
    // Every call is matched against long lists of built-in names and most differ at the first
    // character: the exact comparison runs in place, without measuring the name first.
    if (ctx.swfVersion == 0 || ctx.swfVersion >= 7) // IdentifiersExactIn, without the call
    {
        const QChar* p = a.constData();
        const qsizetype n = a.size();
        for (qsizetype i = 0; i < n; ++i)
        {
            if (pszName[i] == 0 || p[i].unicode() != uchar(pszName[i]))
            {
                return false;
            }
        }
        return pszName[n] == 0;
    }
    return IdentifiersEqualIn(a, QLatin1String(pszName), &ctx);
}

// ---- Built-in names ----

namespace
{
// FNV-1a over the UTF-16 units with A-Z folded to a-z, the only letters the SWF 4 to 6 players compare
// without case.
template <typename Unit>
uint32_t FoldedNameHash(const Unit* p, qsizetype n)
{
    uint32_t nHash = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
    {
        char16_t c = char16_t(p[i]);
        if (c >= u'A' && c <= u'Z')
        {
            c = char16_t(c + 32);
        }
        nHash = (nHash ^ c) * 16777619u;
    }
    return nHash ^ (nHash >> 16);
}
} // namespace

void CBuiltInNameIndex::Add(const char* pszName)
{
    const SEntry entry{FoldedNameHash(reinterpret_cast<const uchar*>(pszName), qsizetype(strlen(pszName))),
                       m_nCount++};
    // After every entry of the same hash, which were all added earlier.
    const auto it = std::upper_bound(m_aEntries.begin(), m_aEntries.end(), entry,
                                     [](const SEntry& a, const SEntry& b) { return a.nHash < b.nHash; });
    m_aEntries.insert(it, entry);
    size_t nEntry = 0;
    for (size_t nBucket = 0; nBucket < m_aBucketStart.size(); ++nBucket)
    {
        while (nEntry < m_aEntries.size() && (m_aEntries[nEntry].nHash >> (32 - kBucketBits)) < nBucket)
        {
            ++nEntry;
        }
        m_aBucketStart[nBucket] = uint32_t(nEntry);
    }
}

std::span<const CBuiltInNameIndex::SEntry> CBuiltInNameIndex::Candidates(const QString& strName) const
{
    const SEntry key{FoldedNameHash(reinterpret_cast<const char16_t*>(strName.constData()), strName.size()),
                     0};
    const uint32_t nBucket = key.nHash >> (32 - kBucketBits);
    const auto [first, last] = std::equal_range(
        m_aEntries.begin() + m_aBucketStart[nBucket], m_aEntries.begin() + m_aBucketStart[nBucket + 1], key,
        [](const SEntry& a, const SEntry& b) { return a.nHash < b.nHash; });
    return {first, last};
}

CBuiltInNameIndex MakeNameIndex(void (*pfnAdd)(CBuiltInNameIndex&))
{
    CBuiltInNameIndex index;
    pfnAdd(index);
    return index;
}

bool MayBeBuiltInName(const QString& strName)
{
    static const CBuiltInNameIndex s_index = []
    {
        CBuiltInNameIndex index;
        AddMathFunctionNames(index);
        AddStringCallNames(index);
        AddGlobalFunctionNames(index);
        AddUrlFunctionNames(index);
        AddMethodNames(index);
        AddArrayMethodNames(index);
        return index;
    }();
    return s_index.MayMatch(strName);
}

// ---- Counting and balancing ----

bool BeginStatementCompile(CScript& node, CScriptCompileContext& ctx, int& n)
{
    n += EmitDebugMarker(node, ctx);
    ctx.valuesLeft = 0;
    return node.IsValid();
}

bool BeginBodyConstructCompile(CScript& node, CScriptCompileContext& ctx, const CScriptHandle& body, int& n)
{
    if (!BeginStatementCompile(node, ctx, n))
    {
        return false;
    }
    if (ctx.mode != 0)
    {
        CScanFlagsGuard guard(ctx);
        n += body->CompileStatement(ctx);
        return false;
    }
    return true;
}

int EmitDebugMarkerActions(CScript& node, CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    const bool bDebugLine = swf.WantsUnescapedUrls() && SwfVersionOf(ctx) >= 6;
    const QString strMarker = swf.WantsTraceStart() || bDebugLine ? node.GetDebugMarker() : QString();
    int n = swf.EmitTraceScriptStart(strMarker);
    if (bDebugLine)
    {
        const QString strGlobal = QStringLiteral("_global");
        const QString strLine = QStringLiteral("__debugLine");
        n += swf.BeginStoreMember(strGlobal, strLine);
        n += swf.PushString(strMarker);
        n += swf.EmitSetMemberOrVariable(strGlobal, strLine);
    }
    // A dry run (inactive writer) emits nothing, so the marker is still to come.
    node.debugMarkerEmitted = swf.IsActive();
    return n;
}

int BalanceValuesLeft(CScriptCompileContext& ctx, int n)
{
    if (ctx.mode != 0 || !ctx.ok)
    {
        ctx.valuesLeft = n;
        return 0;
    }
    int nCount = 0;
    CSwf& swf = Out(ctx);
    while (ctx.valuesLeft > n)
    {
        nCount += swf.EmitPop();
        --ctx.valuesLeft;
    }
    while (ctx.valuesLeft < n)
    {
        nCount += swf.PushString(QString());
        ++ctx.valuesLeft;
    }
    return nCount;
}

// ---- Refusals ----

void Refuse(CScriptCompileContext& ctx, const CSourceText& source, unsigned nId)
{
    SetScriptErrorSource(source.ToString());
    SetScriptErrorId(nId);
    ctx.ok = false;
}

void RefuseWith(CScriptCompileContext& ctx, const CSourceText& source, unsigned nId, const QString& strArg)
{
    SetScriptErrorSource(source.ToString());
    FormatScriptError(nId, strArg);
    ctx.ok = false;
}

bool CheckArgumentCount(CScriptCompileContext& ctx, const CSourceText& source, const QString& strName,
                        size_t nCount, size_t nMin, size_t nMax)
{
    if (nCount >= nMin && nCount <= nMax)
    {
        return true;
    }
    RefuseWith(ctx, source, IDS_SCRIPT_ARGUMENT_COUNT, strName);
    return false;
}

bool IsConstantNode(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    return node.Get() != nullptr && node->IsConstant(&ctx);
}

bool IsIntegerTypeName(const QString& strType)
{
    return strType == QLatin1String("int");
}

CKVValue ConstantOf(CScriptCompileContext& ctx, const CScriptHandle& node)
{
    if (node.Get() == nullptr)
    {
        return CKVValue();
    }
    return node->EvaluateConstant(ctx);
}

// ---- Branches ----

int IfForward(CScriptCompileContext& ctx, uint32_t& nField)
{
    CSwf& swf = Out(ctx);
    if (!swf.IsActive())
    {
        nField = 0;
        return 0;
    }
    nField = swf.EmitIfForward();
    return 1;
}

int JumpForward(CScriptCompileContext& ctx, uint32_t& nField)
{
    CSwf& swf = Out(ctx);
    if (!swf.IsActive())
    {
        nField = 0;
        return 0;
    }
    nField = swf.EmitJumpForward();
    return 1;
}

int IfBackTo(CScriptCompileContext& ctx, uint32_t nLabel)
{
    uint32_t nField = 0;
    const int n = IfForward(ctx, nField);
    Out(ctx).PatchBranchOffset(nLabel, nField);
    return n;
}

int EmitEnumerationDrain(CScriptCompileContext& ctx)
{
    // L: Push null, Equals2, Not, If L. Each round pops one name; the null ends it.
    CSwf& swf = Out(ctx);
    const uint32_t nLabel = swf.MarkLabel();
    int n = swf.PushNull();
    n += swf.EmitEquals2();
    n += swf.EmitNot();
    return n + IfBackTo(ctx, nLabel);
}

// ---- Reads and stores ----

int EmitReadMemberOrVariable(CScriptCompileContext& ctx, const QString& strPath)
{
    CSwf& swf = Out(ctx);
    return IsSwf4(ctx) || strPath.isEmpty() ? swf.EmitGetVariable() : swf.EmitGetMember();
}

int EmitDeleteMemberOrVariable(CScriptCompileContext& ctx, const QString& strPath)
{
    CSwf& swf = Out(ctx);
    return strPath.isEmpty() ? swf.EmitDelete2() : swf.EmitDelete();
}

int PushPropertyNumber(CScriptCompileContext& ctx, int nProperty)
{
    // Players read property numbers as floats, the form SWF 4 movies have always used.
    return Out(ctx).PushFloat(float(nProperty));
}

int PushSlashTargetPath(CScriptCompileContext& ctx, const QString& strPath)
{
    return Out(ctx).PushString(ToSlashTargetPath(strPath));
}

QString PathWithColon(const QString& strPath)
{
    const QString strSlash = ToSlashTargetPath(strPath);
    if (strSlash.isEmpty() || strSlash.endsWith(u':'))
    {
        return strSlash;
    }
    return strSlash + u':';
}

// ---- Target switches ----

namespace
{
const QString kUnknownTarget = QStringLiteral("?");
} // namespace

int BeginTemporaryTarget(CScriptCompileContext& ctx)
{
    CSwf& swf = Out(ctx);
    int n = swf.FlushPendingActions();
    const QString strCurrent = swf.GetCurrentTarget();
    ctx.temporaryTargets.append(strCurrent);
    if (strCurrent == kUnknownTarget)
    {
        // Known only at run time: keep its _target on the stack for the SetTarget2 that restores it.
        n += swf.PushOwnPropertyValue(11);
    }
    return n;
}

int EndTemporaryTarget(CScriptCompileContext& ctx)
{
    if (ctx.temporaryTargets.isEmpty())
    {
        return 0;
    }
    CSwf& swf = Out(ctx);
    const QString strSaved = ctx.temporaryTargets.takeLast();
    if (strSaved == kUnknownTarget)
    {
        return swf.EmitSetTarget2();
    }
    if (swf.GetCurrentTarget() == strSaved)
    {
        return 0;
    }
    return swf.EmitSetTarget(strSaved);
}

bool NeedsTargetSwitch(CScriptCompileContext& ctx, const QString& strPath)
{
    return !strPath.isEmpty() || Out(ctx).GetCurrentTarget() != QString();
}

bool IsLevelPath(const CScriptCompileContext& ctx, const QString& strPath)
{
    return strPath.size() >= 7 && IdentifiersEqualIn(strPath.left(6), QLatin1String("_level"), &ctx);
}

int EmitSetTargetPath(CScriptCompileContext& ctx, const QString& strPath)
{
    CSwf& swf = Out(ctx);
    const QString strSlash = ToSlashTargetPath(strPath);
    const QString strCurrent = swf.GetCurrentTarget();
    const bool bAbsolute = strSlash.startsWith(u'/') || IsLevelPath(ctx, strSlash);
    if (strSlash.isEmpty() || bAbsolute || strCurrent.isEmpty())
    {
        return strSlash == strCurrent ? 0 : swf.EmitSetTarget(strSlash);
    }
    if (strCurrent == kUnknownTarget)
    {
        // Relative to a target known only at run time: its _target joined with the path.
        int n = swf.PushOwnPropertyValue(11);
        n += swf.PushString(u'/' + strSlash);
        n += swf.EmitStringAdd();
        return n + swf.EmitSetTarget2();
    }
    const QString strJoined = JoinTargetPath(strCurrent, strSlash, u'/');
    return strJoined == strCurrent ? 0 : swf.EmitSetTarget(strJoined);
}

int CompileSetTargetToObject(CScriptCompileContext& ctx, const QString& strPath, const CScriptHandle& object)
{
    CSwf& swf = Out(ctx);
    if (strPath.isEmpty())
    {
        return object.Get() != nullptr ? object->CompileSetTarget(ctx) : 0;
    }
    if (IsLevelPath(ctx, strPath) || IsSwf4(ctx))
    {
        return EmitSetTargetPath(ctx, strPath);
    }
    if (object.Get() != nullptr)
    {
        return object->CompileSetTarget(ctx);
    }
    int n = swf.EmitGetVariableNamed(strPath);
    n += PushPropertyNumber(ctx, 11);
    n += swf.EmitGetProperty();
    return n + swf.EmitSetTarget2();
}

// ---- Targets of assignments ----

namespace
{
// Whether computing the node's reference runs code: a subscript or member runs what its object and
// index run; names and literals run nothing; anything else (calls, assignments, increments) may.
// Each target compiled again for each use triples the work of those inside it: 3^8 is still quick.
constexpr int kMaxCopiedTargetDepth = 8;

bool ReferenceRunsCode(const CScriptHandle& handle)
{
    const CScript* pNode = handle.Get();
    if (pNode == nullptr)
    {
        return false;
    }
    const CScript& node = *pNode;
    if (node.HasNoEffect())
    {
        return false;
    }
    if (node.IsSubscript())
    {
        const auto& subscript = static_cast<const CScript_ArgPlusNary&>(node);
        if (ReferenceRunsCode(subscript.operand))
        {
            return true;
        }
        for (const CScriptHandle& argument : subscript.arguments)
        {
            if (ReferenceRunsCode(argument))
            {
                return true;
            }
        }
        return false;
    }
    if (node.IsDot())
    {
        const auto& dot = static_cast<const CScript_Binary&>(node);
        return ReferenceRunsCode(dot.operand) || ReferenceRunsCode(dot.second);
    }
    return true;
}
} // namespace

int CTargetReference::Keep()
{
    if (m_ctx.mode != 0 || !ReferenceRunsCode(m_target))
    {
        return 0;
    }
    if (IsSwf4(m_ctx))
    {
        m_bCopied = true;
        if (++m_ctx.copiedTargetDepth > kMaxCopiedTargetDepth)
        {
            m_bRefused = true;
            if (m_ctx.ok)
            {
                RefuseWith(m_ctx, CSourceText(*m_target.Get()), IDS_SCRIPT_TOO_COMPLEX, m_target->GetText());
            }
        }
        return 0;
    }
    int n = m_target->PushSetReference(m_ctx);
    CSwf& swf = Out(m_ctx);
    if (m_ctx.valuesLeft == 2)
    {
        n += swf.EmitStoreRegisterPop(1);
        n += swf.EmitStoreRegisterPop(0);
        m_nKept = 2;
    }
    else if (m_ctx.valuesLeft == 1)
    {
        n += swf.EmitStoreRegisterPop(0);
        m_nKept = 1;
    }
    else
    {
        // A reference of another shape is dropped and pushed anew each time, as for any target.
        n += AdjustValuesLeft(m_ctx, 0);
    }
    m_ctx.valuesLeft = 0;
    return n;
}

int CTargetReference::PushKept()
{
    CSwf& swf = Out(m_ctx);
    int n = swf.PushRegister(0);
    if (m_nKept == 2)
    {
        n += swf.PushRegister(1);
    }
    m_ctx.valuesLeft = m_nKept;
    return n;
}

int CTargetReference::PushSet()
{
    return IsKept() ? PushKept() : m_target->PushSetReference(m_ctx);
}

int CTargetReference::PushGet()
{
    return IsKept() ? PushKept() : m_target->PushGetReference(m_ctx);
}
