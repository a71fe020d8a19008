// Modify > Transform and Modify > Reshape: flips, quarter and half turns, and the scale resets.
#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"

namespace
{
struct STransformCommand
{
    int nId;
    bool bReshape;
    int nKind;     // 0 flip horizontal, 1 flip vertical, 2 rotate, 3 equalise the scale
    double dValue; // degrees, or the equalise mode
};

constexpr STransformCommand kCommands[] = {
    {33253, false, 0, 0},  {33254, false, 1, 0}, {33256, false, 2, 180}, {33257, false, 2, -90},
    {33258, false, 2, 90}, {33718, false, 3, 1}, {33720, false, 3, 2},   {33255, false, 3, 0},
    {33248, true, 0, 0},   {33249, true, 1, 0},  {33250, true, 2, 180},  {33251, true, 2, -90},
    {33252, true, 2, 90},
};
} // namespace

void CBrivoDoc::HandleTransformCommand(int nId, bool bRun, SCommandUi& ui)
{
    const STransformCommand* pCommand = nullptr;
    for (const STransformCommand& c : kCommands)
    {
        if (c.nId == nId)
        {
            pCommand = &c;
        }
    }
    if (!pCommand)
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    ui.bKnown = true;
    if (pCommand->bReshape)
    {
        CBrivoObj* pCurrent = pDoc->GetCurrentSymbol();
        ui.bEnabled = pDoc->CanReshapeSelection() && pCurrent && !pCurrent->ArePropertiesLocked() &&
                      pCurrent != pDoc->GetFirstSelectedChild();
    }
    else
    {
        ui.bEnabled = pDoc->CanChangeSelection() && doccommands::IsCurrentSymbolEditable(pDoc);
    }
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    switch (pCommand->nKind)
    {
    case 0:
        pDoc->FlipHorizontal(true, pCommand->bReshape, true);
        break;
    case 1:
        pDoc->FlipVertical(true, pCommand->bReshape, true);
        break;
    case 2:
        pDoc->Rotate(true, pCommand->dValue, pCommand->bReshape, true);
        break;
    default:
        pDoc->EqualiseScale(true, int(pCommand->dValue));
        break;
    }
}
