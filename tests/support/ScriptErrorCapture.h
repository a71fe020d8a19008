#pragma once

#include <QStringList>

#include "script/parser/diagnostics/ScriptErrorOutput.h"

namespace bztest
{
// Collects the script error lines that would go to the debug output while it lives.
class CCapturedScriptErrors : public IScriptErrorOutput
{
public:
    CCapturedScriptErrors() { m_pPrevious = SetScriptErrorOutput(this); }
    ~CCapturedScriptErrors() override { SetScriptErrorOutput(m_pPrevious); }
    CCapturedScriptErrors(const CCapturedScriptErrors&) = delete;
    CCapturedScriptErrors& operator=(const CCapturedScriptErrors&) = delete;
    void ShowScriptErrorLine(const QString& strLine) override { aLines.push_back(strLine); }

    QStringList aLines;

private:
    IScriptErrorOutput* m_pPrevious;
};
} // namespace bztest
