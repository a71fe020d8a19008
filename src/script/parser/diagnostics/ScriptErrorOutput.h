#pragma once

#include <QString>

// The script error output: where a failed compile or check shows its error line (the debug output of
// the script panel; a log line while no panel is there).
class IScriptErrorOutput
{
public:
    virtual ~IScriptErrorOutput() = default;
    virtual void ShowScriptErrorLine(const QString& strLine) = 0;
};

// Returns the previous output; null restores the log.
IScriptErrorOutput* SetScriptErrorOutput(IScriptErrorOutput* pOutput);

// Composes the error text: the error context on a line of its own when one is set, the message, the
// context text (" in script:" and a line break ...) and the script text (the line at nOffset with its
// position, or the whole text cut to 80), with LF line breaks; shows it, and then clears the error state.
void ShowScriptError(const QString& strSourceName, int nOffset, int nLine, const QString* pContextText,
                     const QString& strScriptText);
