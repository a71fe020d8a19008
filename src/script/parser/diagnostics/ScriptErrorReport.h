#pragma once

#include <QString>

#include "foundation/Exceptions.h"

class CScriptLexer;

// Hands the kept error of a failed run, with the script text it belongs to, to the script error
// output (which shows it and clears the error state).
void ReportScriptError(const QString* pContextText, const QString& strScriptText);
// The lexer's text from its start to its end limit, with the recorded position made relative to it;
// when no position was recorded the failing node's text is shown instead.
void ReportScriptErrorForLexer(const QString* pContextText, const CScriptLexer& lexer);
void ReportScriptErrorForText(const QString& strScriptText);

// Thrown when an event body cannot be divided into statements (no progress, unbalanced blocks); the
// document's load and save report shows message 6323 for it.
class CScriptException : public CUserException
{
public:
    CScriptException() = default;
    QString m_strMessage;
};
