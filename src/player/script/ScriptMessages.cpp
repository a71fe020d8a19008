#include "player/script/ScriptMessages.h"

#include <algorithm>
#include <vector>

#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/StringIds.h"
#include "player/core/Player.h"
#include "player/script/ScriptValue.h"
#include "script/parser/StringIds.h"
#include "script/parser/words/ScriptWords.h"

namespace
{
int MaxErrors()
{
    // Read once: players on worker threads share the value without touching the option cache.
    static const int s_nMax = GetOption(OPT_PLAYER_MAX_ERRORS);
    return s_nMax;
}

bool IsUtf8(SPlayer* pPlayer)
{
    return pPlayer && pPlayer->IsUtf8();
}

void Report(SPlayer* p, SDisplayObject* o, unsigned nId, const char* pArg, bool bError)
{
    ReportScriptMessageText(p, o, nId, pArg, bError);
}
} // namespace

void ReportScriptMessage(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const QString& strArg,
                         bool bError)
{
    ComposeScriptMessage(pPlayer, pObject, nId, strArg, 0, bError);
}

void ReportScriptMessageText(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const char* pArg,
                             bool bError)
{
    ReportScriptMessage(pPlayer, pObject, nId, MovieTextToWide(pArg ? pArg : "", IsUtf8(pPlayer)), bError);
}

void ComposeScriptMessage(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const QString& strArgIn,
                          unsigned nExtraId, bool bError)
{
    QString strArg = strArgIn;
    while (strArg.startsWith(u' '))
    {
        strArg.remove(0, 1);
    }
    QString strMessage = nId ? FormatResString(nId, {strArg}) : strArg;
    const SScriptLocation loc = pPlayer ? pPlayer->m_scriptMessages.location : SScriptLocation();
    if (!loc.strStatement.isEmpty() && loc.strStatement != QLatin1String(" "))
    {
        strMessage += LoadResString(IDS_SCRIPT_CONTEXT_STATEMENT) + loc.strLocation + QStringLiteral("::") +
                      loc.strStatement;
    }
    if (pPlayer && !loc.strStatement.isEmpty())
    {
        std::vector<SScriptMessageLog::SPosted>& aPosted = pPlayer->m_scriptMessages.aPosted;
        for (const SScriptMessageLog::SPosted& m : aPosted)
        {
            if (m.nId == nId && m.strArg == strArg && m.strExtra == loc.strExtra &&
                m.strLocation == loc.strLocation && m.strStatement == loc.strStatement)
            {
                return;
            }
        }
        aPosted.push_back({nId, strArg, loc.strExtra, loc.strLocation, loc.strStatement});
    }
    strMessage = strMessage.trimmed();
    if (pObject && pPlayer)
    {
        std::string strPath;
        if (pPlayer->GetTargetPath(pObject, false, &strPath))
        {
            strMessage += QStringLiteral("\r\n") + LoadResString(IDS_SCRIPT_REFERENCED_FROM) + u'"' +
                          SlashPathToDotPath(MovieTextToWide(strPath, IsUtf8(pPlayer)), true) + u'"';
        }
    }
    if (nExtraId)
    {
        strMessage += QStringLiteral("\r\n") + LoadResString(nExtraId) + QStringLiteral("\r\n");
    }
    PostDebugOutput(strMessage, true, pPlayer, bError);
}

// ---- Ready-made reports ----

void ReportStringHasNoMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_STRING_MEMBER, a, true);
}
void ReportNumberHasNoMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_NUMBER_MEMBER, a, true);
}
void ReportBooleanHasNoMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_BOOLEAN_MEMBER, a, true);
}
void ReportNullHasNoMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_NULL_MEMBER, a, true);
}
void ReportUndefinedHasNoMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_UNDEFINED_MEMBER, a, true);
}
void ReportCannotFind(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_CANNOT_FIND, a, true);
}
void ReportNameInUse(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_NAME_IN_USE, a, true);
}
void ReportFrameLabelWhenLoaded(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_LABEL_WHEN_LOADED, a, true);
}
void ReportNoSuchMember(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_NO_SUCH_MEMBER, a, false);
}
void ReportTooManyArguments(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_TOO_MANY_ARGS, a, true);
}
void ReportUnknownClass(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_UNKNOWN_CLASS, a, true);
}
// A movie that uses something this player does not have hears so once per name for the whole run,
// however often the script comes back to it: a compiled movie carries no statement texts, so the
// statement-based suppression of repeats would let a loop post the same warning on every pass.
void ReportNotSupported(SPlayer* p, SDisplayObject* o, const char* a)
{
    if (p)
    {
        const QString strName = MovieTextToWide(a ? a : "", IsUtf8(p));
        std::vector<QString>& aReported = p->m_scriptMessages.aUnsupported;
        if (std::find(aReported.begin(), aReported.end(), strName) != aReported.end())
        {
            return;
        }
        aReported.push_back(strName);
    }
    Report(p, o, IDS_SCRIPT_NOT_SUPPORTED, a, false);
}
void ReportRecursionLimit(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_RECURSION, a, true);
}
void ReportBadValue(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_BAD_VALUE, a, true);
}
void ReportBadRadix(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_BAD_RADIX, a, true);
}
void ReportCannotLoadMovie(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_CANNOT_LOAD_MOVIE, a, false);
}
void ReportLeadingSpaces(SPlayer* p, SDisplayObject* o, const char* a)
{
    Report(p, o, IDS_SCRIPT_LEADING_SPACES, a, true);
}

void ReportNativeWarning(SPlayer* pPlayer, SDisplayObject* pObject, const QString& strText)
{
    ReportScriptMessage(pPlayer, pObject, 0, strText, false);
}

void ReportNativeError(SPlayer* pPlayer, SDisplayObject* pObject, const QString& strText)
{
    ReportScriptMessage(pPlayer, pObject, 0, strText, true);
}

void ReportTargetError(SPlayer* pPlayer, SClip* pClip, SDisplayObject* pObject, const char* pTarget)
{
    const bool bUtf8 = IsUtf8(pPlayer);
    QString strTarget = WideValueToDisplayText(MovieTextToWide(pTarget ? pTarget : "", bUtf8));
    static const struct
    {
        const char* pName;
        unsigned nId;
    } kSwf4Support[] = {
        {"/_mth", IDS_SCRIPT_NO_MATH}, {"/_mse", IDS_SCRIPT_NO_MOUSE}, {"/_phy", IDS_SCRIPT_NO_PHYSICS}};
    for (const auto& s : kSwf4Support)
    {
        if (strTarget == QLatin1String(s.pName))
        {
            ReportScriptMessage(pPlayer, pObject, s.nId, strTarget, true);
            return;
        }
    }
    if (pPlayer && pClip && pTarget)
    {
        // A slash path that names a variable: a/b read as a/b's variable form a:b.
        std::string strVar = pTarget;
        size_t nSlash = strVar.rfind('/');
        if (nSlash != std::string::npos)
        {
            strVar[nSlash] = ':';
        }
        std::string strValue;
        int nType = VALUE_UNDEFINED;
        if (pPlayer->GetVariableInClip(pClip, pClip, strVar.c_str(), &strValue, &nType, true, false, true))
        {
            unsigned nId = IsScriptKeyword(strTarget)       ? IDS_SCRIPT_RESERVED_OBJECT_NAME
                           : IsKnownPropertyName(strTarget) ? IDS_RESERVED_NAME_WARNING
                                                            : IDS_SCRIPT_VARIABLE_NOT_TARGET;
            ReportScriptMessage(pPlayer, pObject, nId, strTarget, true);
            return;
        }
    }
    ComposeScriptMessage(pPlayer, pObject, IDS_SCRIPT_NO_TARGET, strTarget, IDS_SCRIPT_TARGET_HINT, true);
}

// ---- The sink ----

int IScriptOutput::AskGoOnAfterErrors(bool bTooMany)
{
    return BzMessageBox(LoadResString(bTooMany ? IDS_SCRIPT_TOO_MANY_ERRORS : IDS_SCRIPT_CONTINUE),
                        MB_YESNO | MB_ICONQUESTION);
}

void PostTraceText(bool bUtf8, const char* pText, bool bScriptMessage, SPlayer* pPlayer, bool bError)
{
    PostDebugOutput(MovieTextToWide(pText ? pText : "", bUtf8), bScriptMessage, pPlayer, bError);
}

void PostDebugOutput(const QString& strText, bool bScriptMessage, SPlayer* pPlayer, bool bError)
{
    IScriptOutput* pOut = pPlayer ? pPlayer->GetScriptOutput() : nullptr;
    if (!pOut)
    {
        return; // nobody shows this player's messages
    }
    pOut->PostDebugOutput(strText, bScriptMessage, bScriptMessage && bError);
    if (!(bScriptMessage && bError))
    {
        return;
    }
    int& nErrors = pPlayer->m_scriptMessages.nErrorCount;
    const bool bTooMany = nErrors > MaxErrors();
    ++nErrors;
    if (!bTooMany && !pOut->TakeAskOnError())
    {
        return;
    }
    if (pOut->AskGoOnAfterErrors(bTooMany) == IDYES)
    {
        if (bTooMany)
        {
            nErrors = 0;
        }
    }
    else
    {
        pPlayer->m_bAbort = true; // the preview stops; running scripts end
    }
}

void PostActionTraceLine(SPlayer* pPlayer, const QString& strLine)
{
    IScriptOutput* pOut = pPlayer ? pPlayer->GetScriptOutput() : nullptr;
    if (pOut && pOut->IsActionTraceOn())
    {
        pOut->PostDebugOutput(QStringLiteral("::") + strLine, false, false);
    }
}

void PostCallsTooDeepMessage(SPlayer* pPlayer)
{
    PostDebugOutput(QStringLiteral("Error: Script calls too deeply nested"), true, pPlayer, true);
}

void IScriptOutput::AskToStopPlayer(const QString& strText)
{
    BzMessageBox(strText, MB_OK | MB_ICONWARNING);
}

namespace
{
void AskToStopPlayer(SPlayer& player, const QString& strText)
{
    if (IScriptOutput* pOut = player.GetScriptOutput())
    {
        pOut->AskToStopPlayer(strText);
    }
    else
    {
        BzMessageBox(strText, MB_OK | MB_ICONWARNING);
    }
}
} // namespace

void ReportActionLimitExceeded(SPlayer& player)
{
    AskToStopPlayer(player, LoadResString(IDS_SCRIPT_ACTION_LIMIT));
}

void ReportScriptHeapLimit(SPlayer& player, int nMegabytes)
{
    AskToStopPlayer(player, FormatResString(IDS_SCRIPT_HEAP_LIMIT, {QString::number(nMegabytes)}));
}
