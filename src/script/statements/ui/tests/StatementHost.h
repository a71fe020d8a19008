#pragma once

#include <memory>

#include "script/statements/ActionObj.h"
#include "script/statements/ui/ActionSubDlg.h"

// A host holding one statement for a page under test; it counts the statements handed back.
class StatementHost : public IScriptAssistantHost
{
public:
    CActionObj* GetEditedStatement() override { return pStatement.get(); }
    bool ApplyAssistantStatement(int) override
    {
        ++nApplied;
        return true;
    }
    CBrivoDoc* GetHostDocument() override { return nullptr; }
    CSymbolObj* GetHostSymbol() override { return pSymbol; }

    std::unique_ptr<CActionObj> pStatement;
    CSymbolObj* pSymbol = nullptr; // whose script the boxes check against; not owned
    int nApplied = 0;
};
