#pragma once

#include <QString>

class CScriptLexer;

// The one error state of the script language. A run (a compile, an evaluation, a parse of guided
// statements) keeps its first error only: later errors are consequences of the first and are dropped,
// so the user sees the cause. Lives for the whole process; used on the interface thread only.
struct CScriptErrorState
{
    QString strMessage; // the first message of the run; empty means no error
    QString strSource;  // the text of the first node whose compile or evaluation failed
    QString strContext; // name of the event or object whose script is handled
    // Where the lexer stood when the first parse error was raised; offset -1 = not recorded.
    QString strTextFile;
    int nTextOffset = -1;
    int nTextLine = -1;
    QString strExpandedFile;
    int nExpandedOffset = -1;
    int nExpandedLine = -1;
    // When that place lies in an included file: the file, the line in it (1-based) and that line's
    // text, which the report names instead of the line of the include; line -1 = not in an included file.
    QString strIncludedFile;
    int nIncludedLine = -1;
    QString strIncludedLineText;
};

const CScriptErrorState& GetScriptErrorState();
const QString& GetScriptError();
bool HasScriptError();
// Empties the message and the source and resets the positions: the start of every run.
void ClearScriptError();

// ---- Error state ----

void SetScriptError(const QString& strMessage);
void SetScriptErrorId(unsigned nId);
void SetScriptErrorSource(const QString& strNodeText);
void SetScriptErrorContext(const QString& strName);
void RecordScriptErrorPosition(const QString& strTextFile, int nTextOffset, int nTextLine,
                               int nExpandedOffset, int nExpandedLine, const QString& strExpandedFile);
void RecordScriptErrorPositionAt(const CScriptLexer* pLexer);
// The end of the lexeme read before the one at hand: the place of a fault found once a construct has
// ended (a function body without return), on the construct's own line.
void RecordScriptErrorPositionAfterPrevious(const CScriptLexer* pLexer);
void ResetScriptErrorPosition();

// ---- The statement being compiled ----

// While a compile run is open, the statement it is at: the first message raised without a position of
// its own takes the statement's position, so a refusal reaches the user with its file and line as a
// parse error does. Runs nest (a compile may compile a text of its own); each restores the outer one.
class CScriptErrorStatementScope
{
public:
    explicit CScriptErrorStatementScope(const QString& strTextFile);
    ~CScriptErrorStatementScope();
    CScriptErrorStatementScope(const CScriptErrorStatementScope&) = delete;
    CScriptErrorStatementScope& operator=(const CScriptErrorStatementScope&) = delete;

private:
    QString m_strSavedFile;
    int m_nSavedOffset;
    int m_nSavedLine;
    bool m_bSavedOpen;
};

// The working-text offset and line of the statement now compiled; ignored outside a compile run.
void SetScriptErrorStatement(int nTextOffset, int nTextLine);
// The statement at nTextOffset made an action longer than its record's length field can hold (a text
// too long for one Push, a function or block body past 64 KB): the error names the script the compile
// run reads, and takes the statement's place.
void ErrorActionTooLong(int nTextOffset, int nTextLine);

// ---- Message formatting ----

// Cuts an argument of 80 or more characters to 77 and "...".
QString CutErrorArgument(const QString& strText);
QString QuoteErrorArgument(const QString& strText);
void FormatScriptError(unsigned nId, const QString& str1);
void FormatScriptError2(unsigned nId, const QString& str1, const QString& str2);
void FormatScriptError3(unsigned nId, const QString& str1, const QString& str2, const QString& str3);
// Formats a message without cutting or quoting its argument (the context and return messages).
void FormatScriptErrorUnquoted(unsigned nId, const QString& str1);

// ---- Message helpers ----

void ErrorExpectingVariable();
void ErrorExpectingStringVariable();
void ErrorExpectingProperty();
void ErrorArgumentCount(const QString& strName);
void ErrorExpectingStringArgument(const QString& strName);
void ErrorExpectingNumberArgument(const QString& strName);
void ErrorEventNotAllowed(const QString& strEvent, const QString& strOwner);
void ErrorExpectingFound(const QString& strExpected, const QString& strFound);
void ErrorTooDeeplyNested(const QString& strAt);
void ErrorTooComplex(const QString& strAt);
void ErrorTooLong(const QString& strAt);
void ErrorExpecting(const QString& strExpected);
void ErrorExpectingVariableFound(const QString& strFound);
void ErrorExpectingPropertyFound(const QString& strFound);
void ErrorExpectingWritableProperty(const QString& strFound);
void ErrorTypeMismatch(const QString& strExpected, const QString& strFound);
void ErrorTypeMismatchAfter(const QString& strExpected, const QString& strFound, const QString& strAfter);
void ErrorExpectingFoundAfter(const QString& strExpected, const QString& strFound, const QString& strAfter);
void ErrorExpectingNumeric(const QString& strFound, const QString& strAfter);
void ErrorExpectingBoolean(const QString& strFound, const QString& strAfter);
void ErrorExpectingStringExpression(const QString& strFound, const QString& strAfter);
void ErrorExpectingQuotedString(const QString& strFound, const QString& strAfter);
void ErrorExpectingTarget(const QString& strFound, const QString& strAfter);
void ErrorExpectingExpression(const QString& strFound, const QString& strAfter);
void ErrorExpectingTypeName(const QString& strFound, const QString& strAfter);
void ErrorExpectingStatement(const QString& strFound, const QString& strAfter);
void ErrorAssignmentForCondition(const QString& strAfter);
void ErrorAssignmentInCondition();
void ErrorExpectingStringExpressionFound(const QString& strFound);
void ErrorExpectingQuotedStringFound(const QString& strFound);
void ErrorExpectingExpressionFound(const QString& strFound);
void ErrorUnexpected(const QString& strFound);
void ErrorUnexpectedAfter(const QString& strFound, const QString& strAfter);
void ErrorReservedObjectName(const QString& strName);
void ErrorSoundNotFound(const QString& strName);
void ErrorDuplicateFrameLabel(const QString& strLabel);
void ErrorVariableRetyped(const QString& strName, const QString& strOldType, const QString& strNewType);
void ErrorConstRedeclared(const QString& strName);

// The statement position text of a debug marker: "%1, line %2!d!: %3" with the text cut to 80.
QString MakeDebugMarkerText(const QString& strSourceName, int nLine, QStringView text);
