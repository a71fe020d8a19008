#pragma once

#include <vector>

#include <QString>

#include "script/parser/diagnostics/ScriptErrorOutput.h"

// Collects the error lines the script evaluator shows while it lives.
class CScriptErrorLines : public IScriptErrorOutput
{
public:
    CScriptErrorLines() { m_pOld = SetScriptErrorOutput(this); }
    ~CScriptErrorLines() override { SetScriptErrorOutput(m_pOld); }
    CScriptErrorLines(const CScriptErrorLines&) = delete;
    CScriptErrorLines& operator=(const CScriptErrorLines&) = delete;
    void ShowScriptErrorLine(const QString& strLine) override { m_aLines.push_back(strLine); }

    std::vector<QString> m_aLines;
    IScriptErrorOutput* m_pOld = nullptr;
};
