#include "ScriptErrors.h"

#include <algorithm>

#include <QStringList>

#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
CScriptErrorState& State()
{
    static CScriptErrorState state;
    return state;
}

QString Word(unsigned nId)
{
    return LoadResString(nId);
}

// The statement a compile run is at (see CScriptErrorStatementScope).
struct SStatementAt
{
    bool bOpen = false;
    QString strTextFile;
    int nTextOffset = -1;
    int nTextLine = -1;
};

SStatementAt& StatementAt()
{
    static SStatementAt at;
    return at;
}
} // namespace

const CScriptErrorState& GetScriptErrorState()
{
    return State();
}

const QString& GetScriptError()
{
    return State().strMessage;
}

bool HasScriptError()
{
    return !State().strMessage.isEmpty();
}

void ClearScriptError()
{
    State().strMessage.clear();
    State().strSource.clear();
    ResetScriptErrorPosition();
}

// ---- Error state ----

void SetScriptError(const QString& strMessage)
{
    // The first message of a run is the cause; what follows is its consequence.
    if (State().strMessage.isEmpty() && !strMessage.isEmpty())
    {
        State().strMessage = strMessage;
        const SStatementAt& at = StatementAt();
        if (at.bOpen && at.nTextOffset >= 0)
        {
            RecordScriptErrorPosition(at.strTextFile, at.nTextOffset, at.nTextLine, -1, -1, QString());
        }
    }
}

void SetScriptErrorId(unsigned nId)
{
    SetScriptError(LoadResString(nId));
}

void SetScriptErrorSource(const QString& strNodeText)
{
    if (State().strSource.isEmpty())
    {
        State().strSource = strNodeText;
    }
}

// ---- The statement being compiled ----

CScriptErrorStatementScope::CScriptErrorStatementScope(const QString& strTextFile)
    : m_strSavedFile(StatementAt().strTextFile)
    , m_nSavedOffset(StatementAt().nTextOffset)
    , m_nSavedLine(StatementAt().nTextLine)
    , m_bSavedOpen(StatementAt().bOpen)
{
    SStatementAt& at = StatementAt();
    at.bOpen = true;
    at.strTextFile = strTextFile;
    at.nTextOffset = at.nTextLine = -1;
}

CScriptErrorStatementScope::~CScriptErrorStatementScope()
{
    SStatementAt& at = StatementAt();
    at.bOpen = m_bSavedOpen;
    at.strTextFile = m_strSavedFile;
    at.nTextOffset = m_nSavedOffset;
    at.nTextLine = m_nSavedLine;
}

void SetScriptErrorStatement(int nTextOffset, int nTextLine)
{
    SStatementAt& at = StatementAt();
    if (at.bOpen)
    {
        at.nTextOffset = nTextOffset;
        at.nTextLine = nTextLine;
    }
}

void ErrorActionTooLong(int nTextOffset, int nTextLine)
{
    if (nTextOffset >= 0)
    {
        SetScriptErrorStatement(nTextOffset, nTextLine);
    }
    FormatScriptErrorUnquoted(IDS_SCRIPT_TOO_LONG, StatementAt().strTextFile);
}

void SetScriptErrorContext(const QString& strName)
{
    State().strContext = strName;
}

void RecordScriptErrorPosition(const QString& strTextFile, int nTextOffset, int nTextLine,
                               int nExpandedOffset, int nExpandedLine, const QString& strExpandedFile)
{
    CScriptErrorState& state = State();
    if (state.nTextOffset < 0)
    {
        state.strTextFile = strTextFile;
        state.nTextOffset = nTextOffset;
        state.nTextLine = nTextLine;
    }
    if (state.nExpandedOffset < 0)
    {
        state.strExpandedFile = strExpandedFile;
        state.nExpandedOffset = nExpandedOffset;
        state.nExpandedLine = nExpandedLine;
    }
}

namespace
{
void RecordLexerPosition(const CScriptLexer* pLexer, const CScriptPositionInfo& at)
{
    const bool bFirst = State().nTextOffset < 0;
    RecordScriptErrorPosition(GetScriptSourceName(at.textFile), at.textPos, at.textLine, at.expandedPos,
                              at.expandedLine, GetScriptSourceName(at.expandedFile));
    // The working text only knows where the include stands; the line at fault is in the included file,
    // whose text the expanded text holds. A lexer reading the working text never reads included text.
    const CScriptSource* pSource = pLexer->source;
    if (bFirst && pSource != nullptr && !pLexer->useText && at.originFile != at.expandedFile &&
        at.originLine > 0)
    {
        const QString& strExpanded = pSource->expandedText;
        const qsizetype nAt = std::clamp<qsizetype>(at.expandedPos, 0, strExpanded.size());
        const qsizetype nLineStart = nAt > 0 ? strExpanded.lastIndexOf(u'\n', nAt - 1) + 1 : 0;
        qsizetype nLineEnd = strExpanded.indexOf(u'\n', nAt);
        if (nLineEnd < 0)
        {
            nLineEnd = strExpanded.size();
        }
        CScriptErrorState& state = State();
        state.strIncludedFile = GetScriptSourceName(at.originFile);
        state.nIncludedLine = at.originLine;
        state.strIncludedLineText = strExpanded.mid(nLineStart, nLineEnd - nLineStart);
    }
}
} // namespace

// The position of the lexeme at hand: its start, where the user's eye should go.
void RecordScriptErrorPositionAt(const CScriptLexer* pLexer)
{
    if (pLexer != nullptr)
    {
        RecordLexerPosition(pLexer, pLexer->CurrentStart());
    }
}

void RecordScriptErrorPositionAfterPrevious(const CScriptLexer* pLexer)
{
    if (pLexer != nullptr)
    {
        RecordLexerPosition(pLexer, pLexer->PreviousEnd());
    }
}

void ResetScriptErrorPosition()
{
    CScriptErrorState& state = State();
    state.strTextFile.clear();
    state.strExpandedFile.clear();
    state.nTextOffset = state.nTextLine = -1;
    state.nExpandedOffset = state.nExpandedLine = -1;
    state.strIncludedFile.clear();
    state.nIncludedLine = -1;
    state.strIncludedLineText.clear();
}

// ---- Message formatting ----

QString CutErrorArgument(const QString& strText)
{
    if (strText.size() > 79)
    {
        return strText.left(77) + QLatin1String("...");
    }
    return strText;
}

QString QuoteErrorArgument(const QString& strText)
{
    if (strText.isEmpty())
    {
        return QStringLiteral("''");
    }
    const QChar cFirst = strText.front();
    if (cFirst == strText.back() && (cFirst == u'"' || cFirst == u'\''))
    {
        return strText;
    }
    for (QChar c : strText)
    {
        if (!c.isLetterOrNumber())
        {
            return u'\'' + strText + u'\'';
        }
    }
    return strText;
}

namespace
{
void FormatQuoted(unsigned nId, std::initializer_list<QString> args)
{
    // A message that puts an insert in apostrophes of its own ("Cannot find scene '%1'") shows the
    // argument as it is: quoted again it would read ''Scene_2''.
    const QString strMessage = LoadResString(nId);
    QStringList aQuoted;
    for (const QString& str : args)
    {
        const QString strInsert = QLatin1String("'%") + QString::number(aQuoted.size() + 1) + u'\'';
        const QString strCut = CutErrorArgument(str);
        aQuoted << (strMessage.contains(strInsert) ? strCut : QuoteErrorArgument(strCut));
    }
    SetScriptError(FormatResString(nId, aQuoted));
}

// "Expecting %1 ...": what was expected is the language's own word ("numeric expression", ")") and is
// shown as it is; what was found and what it followed come from the user's text and are quoted.
void FormatExpecting(unsigned nId, const QString& strExpected, std::initializer_list<QString> args)
{
    QStringList aArguments{CutErrorArgument(strExpected)};
    for (const QString& str : args)
    {
        aArguments << QuoteErrorArgument(CutErrorArgument(str));
    }
    SetScriptError(FormatResString(nId, aArguments));
}
} // namespace

void FormatScriptError(unsigned nId, const QString& str1)
{
    FormatQuoted(nId, {str1});
}

void FormatScriptError2(unsigned nId, const QString& str1, const QString& str2)
{
    FormatQuoted(nId, {str1, str2});
}

void FormatScriptError3(unsigned nId, const QString& str1, const QString& str2, const QString& str3)
{
    FormatQuoted(nId, {str1, str2, str3});
}

void FormatScriptErrorUnquoted(unsigned nId, const QString& str1)
{
    SetScriptError(FormatResString(nId, {str1}));
}

// ---- Message helpers ----

void ErrorExpectingVariable()
{
    SetScriptErrorId(IDS_SCRIPT_EXPECTING_VARIABLE);
}

void ErrorExpectingStringVariable()
{
    SetScriptErrorId(IDS_SCRIPT_EXPECTING_STRING_VARIABLE);
}

void ErrorExpectingProperty()
{
    SetScriptErrorId(IDS_SCRIPT_EXPECTING_PROPERTY);
}

void ErrorArgumentCount(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_ARGUMENT_COUNT, strName);
}

void ErrorExpectingStringArgument(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_EXPECTING_STRING_ARGUMENT, strName);
}

void ErrorExpectingNumberArgument(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_EXPECTING_NUMBER_ARGUMENT, strName);
}

void ErrorEventNotAllowed(const QString& strEvent, const QString& strOwner)
{
    FormatScriptError2(IDS_SCRIPT_EVENT_NOT_ALLOWED, strEvent, strOwner);
}

void ErrorExpectingFound(const QString& strExpected, const QString& strFound)
{
    FormatExpecting(IDS_SCRIPT_EXPECTING_FOUND, strExpected, {strFound});
}

void ErrorTooDeeplyNested(const QString& strAt)
{
    FormatScriptError(IDS_SCRIPT_TOO_DEEPLY_NESTED, strAt);
}

void ErrorTooComplex(const QString& strAt)
{
    FormatScriptError(IDS_SCRIPT_TOO_COMPLEX, strAt);
}

void ErrorTooLong(const QString& strAt)
{
    FormatScriptError(IDS_SCRIPT_EXPRESSION_TOO_LONG, strAt);
}

void ErrorExpecting(const QString& strExpected)
{
    FormatExpecting(IDS_SCRIPT_EXPECTING, strExpected, {});
}

void ErrorExpectingVariableFound(const QString& strFound)
{
    FormatScriptError(IDS_SCRIPT_EXPECTING_VARIABLE_FOUND, strFound);
}

void ErrorExpectingPropertyFound(const QString& strFound)
{
    FormatScriptError(IDS_SCRIPT_EXPECTING_PROPERTY_FOUND, strFound);
}

void ErrorExpectingWritableProperty(const QString& strFound)
{
    FormatScriptError(IDS_SCRIPT_EXPECTING_WRITABLE_PROPERTY, strFound);
}

void ErrorTypeMismatch(const QString& strExpected, const QString& strFound)
{
    FormatScriptError2(IDS_SCRIPT_TYPE_MISMATCH, strExpected, strFound);
}

void ErrorTypeMismatchAfter(const QString& strExpected, const QString& strFound, const QString& strAfter)
{
    FormatScriptError3(IDS_SCRIPT_TYPE_MISMATCH_AFTER, strExpected, strFound, strAfter);
}

void ErrorExpectingFoundAfter(const QString& strExpected, const QString& strFound, const QString& strAfter)
{
    if (!strAfter.isEmpty())
    {
        FormatExpecting(IDS_SCRIPT_EXPECTING_FOUND_AFTER, strExpected, {strFound, strAfter});
    }
    else if (!strFound.isEmpty())
    {
        FormatExpecting(IDS_SCRIPT_EXPECTING_FOUND, strExpected, {strFound});
    }
    else
    {
        FormatExpecting(IDS_SCRIPT_EXPECTING, strExpected, {});
    }
}

void ErrorExpectingNumeric(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_NUMERIC_EXPRESSION), strFound, strAfter);
}

void ErrorExpectingBoolean(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_BOOLEAN_EXPRESSION), strFound, strAfter);
}

void ErrorExpectingStringExpression(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_STRING_EXPRESSION), strFound, strAfter);
}

void ErrorExpectingQuotedString(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_QUOTED_STRING), strFound, strAfter);
}

void ErrorExpectingTarget(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_TARGET_EXPRESSION), strFound, strAfter);
}

void ErrorExpectingExpression(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_EXPRESSION), strFound, strAfter);
}

void ErrorExpectingTypeName(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_TYPE_NAME), strFound, strAfter);
}

void ErrorExpectingStatement(const QString& strFound, const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_STATEMENT), strFound, strAfter);
}

void ErrorAssignmentForCondition(const QString& strAfter)
{
    ErrorExpectingFoundAfter(Word(IDS_SCRIPT_WORD_CONDITION), Word(IDS_SCRIPT_WORD_ASSIGNMENT), strAfter);
}

void ErrorAssignmentInCondition()
{
    ErrorAssignmentForCondition(QString());
}

void ErrorExpectingStringExpressionFound(const QString& strFound)
{
    ErrorExpectingStringExpression(strFound, QString());
}

void ErrorExpectingQuotedStringFound(const QString& strFound)
{
    ErrorExpectingQuotedString(strFound, QString());
}

void ErrorExpectingExpressionFound(const QString& strFound)
{
    ErrorExpectingExpression(strFound, QString());
}

void ErrorUnexpected(const QString& strFound)
{
    FormatScriptError(IDS_SCRIPT_UNEXPECTED, strFound);
}

void ErrorUnexpectedAfter(const QString& strFound, const QString& strAfter)
{
    FormatScriptError2(IDS_SCRIPT_UNEXPECTED_AFTER, strFound, strAfter);
}

void ErrorReservedObjectName(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_RESERVED_OBJECT_NAME, strName);
}

void ErrorSoundNotFound(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_SOUND_NOT_FOUND, strName);
}

void ErrorDuplicateFrameLabel(const QString& strLabel)
{
    FormatScriptError(IDS_SCRIPT_DUPLICATE_FRAME_LABEL, strLabel);
}

void ErrorVariableRetyped(const QString& strName, const QString& strOldType, const QString& strNewType)
{
    // The message puts the types in apostrophes of its own, so they are cut but not quoted again.
    auto typeText = [](const QString& strType)
    { return strType.isEmpty() ? QStringLiteral("*") : CutErrorArgument(strType); };
    SetScriptError(
        FormatResString(IDS_SCRIPT_VARIABLE_RETYPED, {QuoteErrorArgument(CutErrorArgument(strName)),
                                                      typeText(strOldType), typeText(strNewType)}));
}

void ErrorConstRedeclared(const QString& strName)
{
    FormatScriptError(IDS_SCRIPT_CONST_REDECLARED, strName);
}

// Every statement gets a marker, so the format is read once and filled in without the general
// formatter when it has the usual inserts.
QString MakeDebugMarkerText(const QString& strSourceName, int nLine, QStringView text)
{
    static const QString s_strFormat = LoadResString(IDS_SCRIPT_POSITION);
    static const qsizetype s_nLine = s_strFormat.indexOf(QLatin1String("%2!d!"));
    static const qsizetype s_nText = s_strFormat.indexOf(QLatin1String("%3"));
    if (!s_strFormat.startsWith(QLatin1String("%1")) || s_nLine < 0 || s_nText < s_nLine ||
        !s_strFormat.endsWith(QLatin1String("%3")))
    {
        return FormatResString(IDS_SCRIPT_POSITION,
                               {strSourceName, QString::number(nLine), CutErrorArgument(text.toString())});
    }
    // As CutErrorArgument, without copying the text first.
    const bool bCut = text.size() > 79;
    QString strMarker;
    strMarker.reserve(strSourceName.size() + (bCut ? 80 : text.size()) + 24);
    strMarker += strSourceName;
    strMarker += QStringView(s_strFormat).mid(2, s_nLine - 2);
    strMarker += QString::number(nLine);
    strMarker += QStringView(s_strFormat).mid(s_nLine + 5, s_nText - s_nLine - 5);
    if (bCut)
    {
        strMarker += text.left(77);
        strMarker += QLatin1String("...");
    }
    else
    {
        strMarker += text;
    }
    return strMarker;
}
