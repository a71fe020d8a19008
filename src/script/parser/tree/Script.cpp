#include "Script.h"

#include <cassert>
#include <vector>

#include <QStringList>

#include "script/parser/StringIds.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptSource.h"

namespace
{
// The nodes released while a tree is being freed, waiting for the outermost Destroy to delete them.
// Never destroyed, like the handle table: trees held by process-wide objects are freed during exit.
struct SDestroyQueue
{
    bool bDestroying = false;
    std::vector<CScript*> aPending;
};

SDestroyQueue* g_pDestroyQueue = nullptr;
} // namespace

// Deleting a node releases its children's handles, and each release would delete that child in turn:
// a chain of a million operators (a + b + ...) was freed by a million nested calls and overran the
// stack. A release during a destroy only queues the node; the outermost destroy deletes the queue, so
// freeing a tree takes one loop whatever its height.
void CScript::Destroy()
{
    if (g_pDestroyQueue == nullptr)
    {
        g_pDestroyQueue = new SDestroyQueue;
    }
    SDestroyQueue& queue = *g_pDestroyQueue;
    if (queue.bDestroying)
    {
        queue.aPending.push_back(this);
        return;
    }
    queue.bDestroying = true;
    for (CScript* pNode = this;;)
    {
        pNode->OnDestroy();
        delete pNode;
        if (queue.aPending.empty())
        {
            break;
        }
        pNode = queue.aPending.back();
        queue.aPending.pop_back();
    }
    queue.bDestroying = false;
}

// ---- Code generation ----

int CScript::CompileInMode1(CScriptCompileContext& ctx)
{
    ctx.mode = 1;
    return Compile(ctx);
}

int CScript::CompileInMode2(CScriptCompileContext& ctx)
{
    ctx.mode = 2;
    return Compile(ctx);
}

int CScript::CompileInMode3(CScriptCompileContext& ctx)
{
    ctx.mode = 3;
    return Compile(ctx);
}

int CScript::CompileInMode4(CScriptCompileContext& ctx)
{
    ctx.mode = 4;
    return Compile(ctx);
}

int CScript::CompileInMode5(CScriptCompileContext& ctx)
{
    ctx.mode = 5;
    return Compile(ctx);
}

int CScript::CompileInMode6(CScriptCompileContext& ctx)
{
    ctx.mode = 6;
    return Compile(ctx);
}

// ---- Static evaluation ----

QString CScript::GetTargetPath(const CScriptCompileContext* ctx) const
{
    return QString();
}

CKVValue CScript::EvaluateIn(CScriptCompileContext& ctx)
{
    SetScriptErrorSource(GetText());
    SetScriptErrorId(IDS_SCRIPT_CANNOT_EVALUATE);
    ctx.ok = false;
    return CKVValue();
}

CKVValue CScript::Evaluate()
{
    CScriptCompileContext ctx;
    return EvaluateConstant(ctx);
}

CKVValue CScript::EvaluateConstant(CScriptCompileContext& ctx)
{
    CKVScope* pScope = ctx.scope;
    ctx.scope = nullptr;
    CKVValue value = EvaluateIn(ctx);
    ctx.scope = pScope;
    return value;
}

QString CScript::EvaluateTarget(CScriptCompileContext& ctx)
{
    SetScriptErrorSource(GetText());
    SetScriptErrorId(IDS_SCRIPT_CANNOT_EVALUATE_TARGET);
    ctx.ok = false;
    return QString();
}

CKVValue CScript::EvaluateReference(CScriptCompileContext& ctx, const QString& strName,
                                    const CScriptHandle& object)
{
    if (object.Get() != nullptr)
    {
        return EvaluateMemberOf(ctx, object);
    }
    return EvaluateIn(ctx);
}

CKVValue CScript::EvaluateNamed(CScriptCompileContext& ctx, const QString& strName)
{
    return EvaluateIn(ctx);
}

CScriptHandle CScript::GetEvalArgument() const
{
    return CScriptHandle();
}

// ---- Static types ----

bool CScript::IsCompatibleWithBoolean(const CScriptCompileContext* ctx) const
{
    return IsCompatibleWith(ctx, QStringLiteral("Boolean"));
}

bool CScript::IsCompatibleWithNumber(const CScriptCompileContext* ctx) const
{
    return IsCompatibleWith(ctx, QStringLiteral("Number"));
}

bool CScript::IsCompatibleWithString(const CScriptCompileContext* ctx) const
{
    return IsCompatibleWith(ctx, QStringLiteral("String"));
}

bool CScript::IsCompatibleWithArray(const CScriptCompileContext* ctx) const
{
    return IsCompatibleWith(ctx, QStringLiteral("Array"));
}

bool CScript::IsCompatibleWith(const CScriptCompileContext* ctx, const QString& strWanted) const
{
    static const char* const kBitmapFilters[] = {"flash.filters.GradientGlowFilter",
                                                 "flash.filters.GradientBevelFilter",
                                                 "flash.filters.GlowFilter",
                                                 "flash.filters.DropShadowFilter",
                                                 "flash.filters.DisplacementMapFilter",
                                                 "flash.filters.ConvolutionFilter",
                                                 "flash.filters.ColorMatrixFilter",
                                                 "flash.filters.BlurFilter",
                                                 "flash.filters.BevelFilter"};
    const QString strActual = GetStaticType(ctx);
    if (strActual.isEmpty() || strActual == strWanted)
    {
        return true;
    }
    if (strActual == QLatin1String("void") || strWanted == QLatin1String("void") ||
        strWanted == QLatin1String("Null"))
    {
        return false;
    }
    if (strWanted.isEmpty() || strActual == QLatin1String("Object") || strWanted == QLatin1String("Object"))
    {
        return true;
    }
    if (strWanted == QLatin1String("XMLNode"))
    {
        return strActual == QLatin1String("XML");
    }
    if (strWanted == QLatin1String("flash.filters.BitmapFilter"))
    {
        for (const char* pszFilter : kBitmapFilters)
        {
            if (strActual == QLatin1String(pszFilter))
            {
                return true;
            }
        }
        return false;
    }
    if (strWanted == QLatin1String("Number"))
    {
        return strActual == QLatin1String("int") || strActual == QLatin1String("uint");
    }
    if (strWanted == QLatin1String("int"))
    {
        return strActual == QLatin1String("uint");
    }
    return strWanted != QLatin1String("String");
}

bool IsNumericTypeName(const QString& strType)
{
    return strType == QLatin1String("Number") || strType == QLatin1String("int") ||
           strType == QLatin1String("uint");
}

// Class names are kept as written: the foundation's path conversion makes every part a valid member
// name, which would turn the package flash.filters into flash.filters_.
QString DottedTypeName(const QString& strPath)
{
    QString strRest = strPath.trimmed();
    if (!strRest.contains(u'/') && !strRest.startsWith(u'.'))
    {
        return strRest;
    }
    QStringList aParts;
    if (strRest.startsWith(u'/'))
    {
        aParts << QStringLiteral("_root");
    }
    for (const QString& strPart : strRest.split(u'/', Qt::SkipEmptyParts))
    {
        if (strPart == QLatin1String(".."))
        {
            aParts << QStringLiteral("_parent");
        }
        else if (strPart != QLatin1String("."))
        {
            aParts << strPart;
        }
    }
    return aParts.join(u'.');
}

// ---- Debug markers ----

void CScript::SetDebugMarkerFrom(const CScriptPositionInfo& position, const QString& strSource,
                                 QStringView text)
{
    // An empty text may lie anywhere; any other is a part of the source.
    assert(text.isEmpty() || (text.data() >= strSource.data() &&
                              text.data() + text.size() <= strSource.data() + strSource.size()));
    SetStatementStart(position.textPos, position.textLine);
    debugMarkerEmitted = false;
    m_pPlace->m_bMarker = true;
    m_pPlace->m_nMarkerFile = position.textFile;
    m_pPlace->m_nMarkerFrom = text.isEmpty() ? 0 : int(text.data() - strSource.data());
    m_pPlace->m_nMarkerLength = int(text.size());
    m_pPlace->m_strMarkerSource = strSource;
}

void CScript::CopyDebugMarker(const CScript& from)
{
    debugMarkerEmitted = false;
    if (!from.m_pPlace)
    {
        m_pPlace.reset();
        return;
    }
    if (!m_pPlace)
    {
        m_pPlace = std::make_unique<CScriptStatementPlace>();
    }
    *m_pPlace = *from.m_pPlace;
}

QString CScript::GetDebugMarker() const
{
    if (!HasDebugMarker())
    {
        return QString();
    }
    return MakeDebugMarkerText(
        GetScriptSourceName(m_pPlace->m_nMarkerFile), m_pPlace->m_nTextLine,
        QStringView(m_pPlace->m_strMarkerSource).mid(m_pPlace->m_nMarkerFrom, m_pPlace->m_nMarkerLength));
}

void CScript::SetStatementStart(int nTextPos, int nTextLine)
{
    if (!m_pPlace)
    {
        m_pPlace = std::make_unique<CScriptStatementPlace>();
    }
    m_pPlace->m_nTextPos = nTextPos;
    m_pPlace->m_nTextLine = nTextLine;
}

// ---- Identifier comparison ----

int CompareIdentifiers(const QString& a, const QString& b, int nSwfVersion)
{
    const bool bExact = nSwfVersion == 0 || nSwfVersion >= 7;
    if (bExact)
    {
        return a.compare(b, Qt::CaseSensitive);
    }
    // Only A-Z and a-z compare equal across case, as the SWF 4 to 6 players do.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
    {
        char16_t ca = a[i].unicode();
        char16_t cb = b[i].unicode();
        if (ca >= u'A' && ca <= u'Z')
        {
            ca = char16_t(ca + 32);
        }
        if (cb >= u'A' && cb <= u'Z')
        {
            cb = char16_t(cb + 32);
        }
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IdentifiersEqual(const QString& a, const QString& b, int nSwfVersion)
{
    return CompareIdentifiers(a, b, nSwfVersion) == 0;
}

bool IdentifiersEqualIn(const QString& a, const QString& b, const CScriptCompileContext* pContext)
{
    return IdentifiersEqual(a, b, pContext != nullptr ? pContext->swfVersion : 0);
}

bool IdentifiersOfOneLengthEqualIn(const QString& a, QLatin1String b, const CScriptCompileContext* pContext)
{
    if (IdentifiersExactIn(pContext))
    {
        return a == b;
    }
    return IdentifiersEqualIn(a, QString(b), pContext);
}

bool IdentifiersExactIn(const CScriptCompileContext* pContext)
{
    const int nSwfVersion = pContext != nullptr ? pContext->swfVersion : 0;
    return nSwfVersion == 0 || nSwfVersion >= 7;
}
