#include "EventObj.h"

#include <algorithm>

#include "EventSoundPasses.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/ModelServices.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CEventObj, CBrivoObj, VERSIONABLE_SCHEMA | CEventObj::kSchema)
IMPLEMENT_SERIAL(CEventAtFrame, CEventObj, VERSIONABLE_SCHEMA | CEventAtFrame::kSchema)

namespace
{
SScriptServices g_scriptServices;
QString g_strLastConverterError;
PFN_OLD_EXPRESSION_CONVERTER g_pfnOldExpression = nullptr;
PFN_OLDER_STATEMENTS_CONVERTER g_pfnOlderStatements = nullptr;

// The condition names in the order headers print them; a name prints when any of its bits is set.
struct SConditionName
{
    uint32_t nBits;
    const char* pszName;
};
constexpr SConditionName kConditionNames[] = {
    {EVENT_ROLL_OVER, "rollOver"},
    {EVENT_ROLL_OUT, "rollOut"},
    {EVENT_PRESS, "press"},
    {EVENT_RELEASE, "release"},
    {EVENT_DRAG_OUT, "dragOut"},
    {EVENT_DRAG_OVER, "dragOver"},
    {EVENT_RELEASE_OUTSIDE, "releaseOutside"},
};

// The SWF key codes that have names; any other key is its character code.
struct SKeyName
{
    int nCode;
    const char* pszName;
};
constexpr SKeyName kKeyNames[] = {
    {1, "Left"},    {2, "Right"},     {3, "Home"},   {4, "End"},     {5, "Insert"},
    {6, "Delete"},  {8, "Backspace"}, {13, "Enter"}, {14, "Up"},     {15, "Down"},
    {16, "PageUp"}, {17, "PageDown"}, {18, "Tab"},   {19, "Escape"}, {32, "Space"},
};

bool IsTrimmedLeft(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u' ' || c == u'"' || c == u'<';
}

bool IsTrimmedRight(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u' ' || c == u'"' || c == u'>';
}
} // namespace

QString KeyNameFromCode(uint32_t nConditions)
{
    if (nConditions <= 511)
    {
        return QString();
    }
    const int nCode = int((nConditions & EVENT_KEY_MASK) >> 9);
    for (const SKeyName& k : kKeyNames)
    {
        if (k.nCode == nCode)
        {
            return QStringLiteral("\"<%1>\"").arg(QLatin1String(k.pszName));
        }
    }
    const QChar c(nCode);
    if (c.isPrint() && !c.isSpace())
    {
        return QStringLiteral("\"") + c + u'"';
    }
    return QStringLiteral("0x%1").arg(nCode, 2, 16, QChar(u'0'));
}

uint32_t KeyCodeFromName(const QString& strText)
{
    QString str = strText.trimmed();
    if (str.size() > 1)
    {
        int b = 0;
        int e = int(str.size());
        while (b < e && IsTrimmedLeft(str[b]))
        {
            ++b;
        }
        while (e > b && IsTrimmedRight(str[e - 1]))
        {
            --e;
        }
        str = str.mid(b, e - b);
    }
    int nCode = 0;
    bool bNamed = false;
    for (const SKeyName& k : kKeyNames)
    {
        if (str.compare(QLatin1String(k.pszName), Qt::CaseInsensitive) == 0)
        {
            nCode = k.nCode;
            bNamed = true;
            break;
        }
    }
    if (!bNamed)
    {
        bool bOk = false;
        const int nHex = str.size() >= 3 && str.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? str.mid(2).toInt(&bOk, 16)
                             : 0;
        nCode = bOk ? nHex : (str.isEmpty() ? 0 : str[0].unicode());
    }
    // Seven bits are all the condition word holds for the key.
    return (uint32_t(nCode) << 9) & EVENT_KEY_MASK;
}

QString FormatEventHeader(uint32_t nConditions, bool bSelf)
{
    QString str = bSelf ? QStringLiteral("onSelfEvent (") : QStringLiteral("on (");
    QString strSeparator;
    for (const SConditionName& c : kConditionNames)
    {
        if (nConditions & c.nBits)
        {
            str += strSeparator + QLatin1String(c.pszName);
            strSeparator = QStringLiteral(",");
        }
    }
    const QString strKey = KeyNameFromCode(nConditions);
    if (!strKey.isEmpty())
    {
        str += strSeparator + QStringLiteral("keyPress(") + strKey + u')';
    }
    return str + u')';
}

CEventObj::CEventObj()
{
    SyncPlainKind();
}

CEventObj::CEventObj(CBrivoObj* pOwner)
    : CActionObjParent(pOwner)
{
    SyncPlainKind();
}

void CEventObj::SyncPlainKind()
{
    if (m_nKind == 0 || (m_nKind & ~(EK_BUTTON | EK_SELF | EK_COMPILES)) == 0)
    {
        m_nKind = (m_bSelf ? EK_SELF : EK_BUTTON) | EK_COMPILES;
    }
}

void CEventObj::SetConditionFlags(uint32_t n)
{
    if (n == m_nConditions)
    {
        return;
    }
    m_nConditions = n;
    if (!m_strHeader.isEmpty())
    {
        m_strHeader = FormatHeader();
    }
}

void CEventObj::SetSelfEvent(bool bSelf)
{
    // Only plain handlers switch between the button's and the object's own.
    if ((m_nKind & ~(EK_BUTTON | EK_SELF | EK_COMPILES)) != 0 || bSelf == m_bSelf)
    {
        return;
    }
    m_bSelf = bSelf;
    SyncPlainKind();
    if (!m_strHeader.isEmpty())
    {
        m_strHeader = FormatHeader();
    }
}

QString CEventObj::GetNewEventText(int& nBrace) const
{
    const QString strHeader = FormatHeader();
    nBrace = int(strHeader.size() + GetEmptyBodyText().indexOf(u'{'));
    return strHeader + GetEmptyBodyText();
}

void CEventObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    m_nConditions = 0;
    m_bSelf = false;
    SyncPlainKind();
    m_strText.clear();
    m_strHeader.clear();
    m_strBody.clear();
    m_nExpandedBodyStart = m_nExpandedBodyEnd = -1;
    SetPositions(0, 0, 0, 0);
    m_aLabels.clear();
    m_bFirstMarker = m_bSecondMarker = m_bPreload = m_bSound = false;
    m_bDeclarationsStale = true;
}

bool CEventObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* p = DynamicDowncast<CEventObj>(pOther);
    return p && CBrivoObj::IsEqual(pOther) && m_nKind == p->m_nKind && m_nFrame == p->m_nFrame &&
           m_nConditions == p->m_nConditions && m_bSelf == p->m_bSelf && m_strText == p->m_strText &&
           m_strHeader == p->m_strHeader;
}

void CEventObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << uint32_t(m_nConditions) << uint8_t(m_bSelf ? 1 : 0);
        return;
    }
    uint32_t nConditions = 0;
    uint8_t nSelf = 0;
    if (v >= 1)
    {
        ar >> nConditions;
    }
    if (v >= 2)
    {
        ar >> nSelf;
    }
    QString strBody;
    if (v == 6 || v == 7)
    {
        // Leading text, a dropped string, body-open, body and body-close texts, two dropped words.
        QString strLeading, strDropped, strOpen, strClose;
        int32_t n1 = 0, n2 = 0;
        ar >> strLeading >> strDropped >> strOpen >> strBody >> strClose >> n1 >> n2;
    }
    else if (v >= 4 && v < 6)
    {
        ar >> strBody;
        if (v >= 5)
        {
            QString strLeading;
            int32_t n1 = 0, n2 = 0;
            ar >> strLeading >> n1 >> n2;
        }
    }
    if (v < 7)
    {
        // Older files kept IdleToOverDown in bit 0x100 and OverDownToIdle in bit 0x80.
        const uint32_t nSwapped = ((nConditions & 0x80) << 1) | ((nConditions & 0x100) >> 1);
        nConditions = (nConditions & ~0x180u) | nSwapped;
    }
    if (v < 3 && g_pfnOlderStatements)
    {
        g_pfnOlderStatements(this);
    }
    m_nConditions = nConditions;
    m_bSelf = nSelf != 0;
    SyncPlainKind();
    m_strText = v < 8 ? ConvertOldEventText(strBody) : QString();
    m_strBody = m_strText;
    m_bDeclarationsStale = true;
    m_nExpandedBodyStart = m_nExpandedBodyEnd = m_nExpandedBlockStart = -1;
}

namespace
{
// A pass over an event's body text: what an event made without a script (an older record, a
// generated script) compiles; without a body, what the braces of its text enclose.
int RunOverBodyText(const QString& strBodyText, const QString& strText,
                    const std::function<int(CScriptLexer*)>& pass)
{
    QString strBody = strBodyText;
    const qsizetype nOpen = strText.indexOf(u'{');
    const qsizetype nClose = strText.lastIndexOf(u'}');
    if (strBody.isEmpty())
    {
        strBody = nOpen < 0 || nClose <= nOpen ? strText : strText.mid(nOpen + 1, nClose - nOpen - 1);
    }
    if (strBody.isEmpty())
    {
        return 0;
    }
    CScriptSource source(strBody);
    source.Prepare();
    CScriptLexer lexer(&source);
    return pass(&lexer);
}

// What the compiler must know of the event to accept its body: labels belong to frame events, sounds
// to frame and mouse events.
CScriptEventFlags CompileFlagsOf(const CEventObj& e)
{
    CScriptEventFlags flags;
    flags.isFrameEvent = e.IsFrameEvent();
    flags.isMouseEvent = (e.IsButtonEvent() || e.IsSelfEvent()) && !e.IsChangedEvent() && !e.IsSpecial() &&
                         !e.IsFrameEvent() && !e.IsFunction() && !e.IsClass();
    return flags;
}

// A pass under the error context of the event ("path::header"), cleared afterwards.
int WithErrorContext(const CEventObj& e, CBrivoObj* pOwner, const std::function<int()>& pass)
{
    const QString strPath = pOwner ? pOwner->GetTargetPath() : QString();
    SetScriptErrorContext(strPath + QStringLiteral("::") + e.GetHeaderText());
    const int n = pass();
    SetScriptErrorContext(QString());
    return n;
}
} // namespace

int CEventObj::RunBodyPass(CBrivoObj* pOwner, const QString& strScript,
                           const std::function<int(CScriptLexer*)>& pass, bool bBlock) const
{
    const int nStart = bBlock ? m_nExpandedBlockStart : m_nExpandedBodyStart;
    if (nStart >= 0 && m_nExpandedBodyEnd > nStart)
    {
        CScriptSource source = GetPreparedScriptOfNode(pOwner, strScript);
        CScriptLexer lexer(&source);
        lexer.start = nStart;
        lexer.end = m_nExpandedBodyEnd;
        return pass(&lexer);
    }
    return RunOverBodyText(m_strBody, m_strText, pass);
}

int CEventObj::CompileAsSubroutine(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript) const
{
    if (!pSwf)
    {
        return 0;
    }
    const QString strRoot = QStringLiteral("/");
    auto argument = [](qsizetype i) { return u'_' + QString::number(i); };
    const QStringList aParameters = GetDefinedParameters();
    // Each parameter's own value is kept (its path and value stay on the stack), then it takes its
    // argument.
    pSwf->EnterDebugResolve();
    for (const QString& strParameter : aParameters)
    {
        pSwf->PushVariablePathDefault(strParameter);
        pSwf->EmitGetVariableNamed(strParameter);
    }
    for (qsizetype i = 0; i < aParameters.size(); ++i)
    {
        pSwf->PushVariablePathDefault(aParameters[i]);
        pSwf->EmitGetVariablePath(argument(i), strRoot);
        pSwf->EmitSetVariable();
    }
    pSwf->LeaveDebugResolve();
    // The names the block declares are kept the same way: they are the function's locals.
    CScriptEventFlags flags = CompileFlagsOf(*this);
    flags.isFunction = true;
    QStringList aLocals;
    RunBodyPass(
        pOwner, strScript,
        [&](CScriptLexer* pLexer) { return ScanEventDeclarations(pLexer, aLocals, pOwner, flags); }, true);
    for (const QString& strLocal : aLocals)
    {
        pSwf->EnterDebugResolve();
        pSwf->PushVariablePathDefault(strLocal);
        pSwf->EmitGetVariableNamed(strLocal);
        pSwf->LeaveDebugResolve();
    }
    std::vector<uint32_t> aReturnJumps;
    const int n =
        WithErrorContext(*this, pOwner,
                         [&]
                         {
                             return RunBodyPass(
                                 pOwner, strScript,
                                 [&](CScriptLexer* pLexer) {
                                     return CompileEventSubroutine(pLexer, pSwf, pOwner, flags, aReturnJumps);
                                 },
                                 true);
                         });
    for (const uint32_t nField : aReturnJumps)
    {
        pSwf->ResolveBranchHere(nField);
    }
    for (qsizetype i = 0; i < aLocals.size(); ++i)
    {
        pSwf->EmitSetVariable();
    }
    // The arguments are cleared and the parameters given back, the last kept first.
    for (qsizetype i = 0; i < aParameters.size(); ++i)
    {
        pSwf->PushVariablePath(argument(i), strRoot);
        pSwf->PushUndefined();
        pSwf->EmitSetVariable();
    }
    for (qsizetype i = 0; i < aParameters.size(); ++i)
    {
        pSwf->EmitSetVariable();
    }
    return n;
}

int CEventObj::CompileStatements(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript) const
{
    const CScriptEventFlags flags = CompileFlagsOf(*this);
    return WithErrorContext(*this, pOwner,
                            [&]
                            {
                                return RunBodyPass(
                                    pOwner, strScript,
                                    [&](CScriptLexer* pLexer)
                                    { return CompileEventStatements(pLexer, pSwf, pOwner, flags); });
                            });
}

int CEventObj::CompileCommands(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript,
                               const std::function<bool(const QString&)>& addLabel) const
{
    const CScriptEventFlags flags = CompileFlagsOf(*this);
    return WithErrorContext(*this, pOwner,
                            [&]
                            {
                                return RunBodyPass(
                                    pOwner, strScript,
                                    [&](CScriptLexer* pLexer)
                                    { return CompileEventTags(pLexer, pSwf, pOwner, flags, addLabel); });
                            });
}

namespace
{
// One of the sound passes over the event's body text, under the event's error context.
using PFN_SOUND_PASS = int (*)(CScriptLexer*, CSwf*, CBrivoObj*, const CScriptEventFlags&);
int RunSoundPass(const CEventObj& event, CSwf* pSwf, CBrivoObj* pOwner, PFN_SOUND_PASS pass)
{
    const CScriptEventFlags flags = CompileFlagsOf(event);
    return WithErrorContext(event, pOwner,
                            [&]
                            {
                                return RunOverBodyText(event.GetBodyText(), event.GetText(),
                                                       [&](CScriptLexer* pLexer)
                                                       { return pass(pLexer, pSwf, pOwner, flags); });
                            });
}
} // namespace

int CompileSoundDefinitions(const CEventObj& event, CSwf* pSwf, CBrivoObj* pOwner)
{
    return RunSoundPass(event, pSwf, pOwner, &CompileEventSoundDefinitions);
}

int CompileButtonSound(const CEventObj& event, CSwf* pSwf, CBrivoObj* pOwner)
{
    return RunSoundPass(event, pSwf, pOwner, &CompileEventSounds);
}

QStringList ScanSoundNames(const CEventObj& event, CBrivoObj* pOwner)
{
    const CScriptEventFlags flags = CompileFlagsOf(event);
    QStringList aNames;
    RunOverBodyText(event.GetBodyText(), event.GetText(),
                    [&](CScriptLexer* pLexer)
                    {
                        aNames = ScanEventSoundNames(pLexer, pOwner, flags);
                        return int(aNames.size());
                    });
    return aNames;
}

void CEventObj::UpdateDeclarations(CBrivoObj* pOwner, const QString& strScript)
{
    if (!m_bDeclarationsStale)
    {
        return;
    }
    m_bDeclarationsStale = false;
    QStringList aLabels;
    bool bStop = false;
    bool bJump = false;
    bool bPreload = false;
    const CScriptEventFlags flags = CompileFlagsOf(*this);
    // A scan reports nothing: a body that does not parse declares nothing.
    RunBodyPass(pOwner, strScript,
                [&](CScriptLexer* pLexer)
                { return ScanEventLabels(pLexer, aLabels, bStop, bJump, bPreload, pOwner, flags); });
    m_aLabels = aLabels;
    m_bFirstMarker = bStop;
    m_bSecondMarker = bJump;
    m_bPreload = bPreload;
    QStringList aSounds;
    RunBodyPass(pOwner, strScript,
                [&](CScriptLexer* pLexer)
                {
                    aSounds = ScanEventSoundNames(pLexer, pOwner, flags);
                    return int(aSounds.size());
                });
    m_bSound = !aSounds.isEmpty();
}

int64_t CEventObj::CompileButtonRecord(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript,
                                       int nParentLevels) const
{
    if (!pSwf || !pSwf->IsActive())
    {
        return -1;
    }
    // The record's own constant pool: the button's records do not share one.
    constexpr int kRecordPoolKey = -3;
    const uint32_t nStart = pSwf->GetBytePosition();
    pSwf->WriteU16(0);
    pSwf->WriteU16(m_nConditions & 0xFFFF);
    pSwf->BeginConstantPoolBlock(kRecordPoolKey);
    int n = 0;
    if (nParentLevels > 0)
    {
        QStringList aLevels;
        for (int i = 0; i < nParentLevels; ++i)
        {
            aLevels << QStringLiteral("..");
        }
        pSwf->EmitSetTarget(aLevels.join(u'/'));
    }
    n = CompileStatements(pSwf, pOwner, strScript);
    if (nParentLevels > 0)
    {
        pSwf->EmitSetTarget(QString());
    }
    pSwf->CloseActionBlock();
    pSwf->WriteConstantPool(kRecordPoolKey);
    pSwf->EndActionBlock();
    pSwf->DropConstantPool(kRecordPoolKey);
    if (n == 0)
    {
        // An empty body (white space, comments) leaves no record: players would run it for nothing.
        pSwf->TruncateAt(nStart);
        return -1;
    }
    // The size counts from the record's first byte to its end, the size and condition fields included.
    pSwf->PatchU16At(nStart, pSwf->GetBytePosition() - nStart);
    return nStart;
}

void CEventObj::SetPositions(int nLeading, int nHeader, int nBody, int nClose)
{
    m_anPositions[0] = nLeading;
    m_anPositions[1] = nHeader;
    m_anPositions[2] = nBody;
    m_anPositions[3] = nClose;
}

SScriptServices SetScriptServices(const SScriptServices& services)
{
    SScriptServices old = g_scriptServices;
    g_scriptServices = services;
    return old;
}

const SScriptServices& GetScriptServices()
{
    return g_scriptServices;
}

void CEventAtFrame::Serialize(CArchive& ar)
{
    CEventObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << int32_t(m_nFrame) << int32_t(m_bAfterPlaced ? 1 : 0);
        return;
    }
    int32_t nFrame = 0;
    ar >> nFrame;
    // The definitions and self events that share this record keep their own negative frame.
    if (IsFrameEvent())
    {
        m_nFrame = std::max(nFrame, 0);
    }
    int32_t nAfter = 0;
    if (v >= 2)
    {
        ar >> nAfter;
    }
    else
    {
        // Frame handlers of older files ran after the placed objects' handlers.
        nAfter = GetRuntimeClass() == RUNTIME_CLASS(CEventAtFrame) ? 1 : 0;
    }
    m_bAfterPlaced = nAfter != 0;
}

QString CEventAtFrame::FormatHeader() const
{
    const int nShown = m_nFrame >= 0 ? m_nFrame + 1 : m_nFrame;
    return m_bAfterPlaced ? QStringLiteral("onFrame (%1, afterPlacedObjectEvents)").arg(nShown)
                          : QStringLiteral("onFrame (%1)").arg(nShown);
}

void SetOldExpressionConverter(PFN_OLD_EXPRESSION_CONVERTER pfn)
{
    g_pfnOldExpression = pfn;
}

void SetOlderStatementsConverter(PFN_OLDER_STATEMENTS_CONVERTER pfn)
{
    g_pfnOlderStatements = pfn;
}

QString ConvertOldEventText(const QString& strText)
{
    return g_pfnOldExpression && !strText.isEmpty() ? g_pfnOldExpression(strText) : strText;
}

QString GetLastScriptConverterError()
{
    return g_strLastConverterError;
}

void SetLastScriptConverterError(const QString& str)
{
    g_strLastConverterError = str;
}
