#include "app/ui/StoredScriptPrompt.h"

#include "app/StoredScripts.h"
#include "app/ui/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"

namespace
{
// Asks once per file; No is the default button, so that a key pressed in passing runs nothing.
class CStoredScriptPrompt : public IStoredScriptPolicy
{
public:
    bool AllowStoredScripts(const QString& strPath, bool& bRemember) override
    {
        bRemember = true;
        return BzMessageBox(FormatResString(IDS_STORED_SCRIPTS_PROMPT, {strPath}),
                            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }
};

CStoredScriptPrompt s_prompt;
IStoredScriptPolicy* s_pPrevious = nullptr;
} // namespace

void InstallStoredScriptPrompt()
{
    s_pPrevious = SetStoredScriptPolicy(&s_prompt);
}

void UninstallStoredScriptPrompt()
{
    SetStoredScriptPolicy(s_pPrevious);
}
