#include "panels/base/ui/PageTools.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/TextTool.h"

namespace
{
// The stage's answers to the pages' questions about a tool, by its runtime class.
class CPageToolAnswers : public IPageTools
{
public:
    QString GetToolName(const CBrivoTool* pTool) const override { return pTool->GetToolName(); }
    bool HasOwnOptions(const CBrivoTool* pTool) const override
    {
        return pTool->GetRuntimeClass() != RUNTIME_CLASS(CSelectTool);
    }
    bool IsTextEditing(const CBrivoTool* pTool) const override { return pTool->IsTextEditing(); }
    void FocusEditedText(CBrivoTool* pTool) const override
    {
        if (auto* pText = dynamic_cast<CTextTool*>(pTool))
        {
            pText->FocusEditedText();
        }
    }
    bool IsShapeTool(const CBrivoTool* pTool) const override
    {
        return pTool->IsKindOf(RUNTIME_CLASS(CShapeTool));
    }
    bool IsTextTool(const CBrivoTool* pTool) const override
    {
        return pTool->GetRuntimeClass() == RUNTIME_CLASS(CTextTool);
    }
};
} // namespace

void InstallPageToolAnswers()
{
    static CPageToolAnswers s_answers;
    if (&PageTools() != &s_answers)
    {
        SetPageTools(&s_answers);
    }
}
