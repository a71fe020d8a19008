#include "PasteInstance.h"

#include "document/DocObj.h"
#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IPasteInstanceChooser> s_chooser;
// The answer kept for the rest of the copy being read (after "Apply to All" or a cancel); -1 for none.
int s_nKeptContentAnswer = -1;
bool s_bContentCancelled = false;
} // namespace

IPasteInstanceChooser* SetPasteInstanceChooser(IPasteInstanceChooser* p)
{
    return s_chooser.Install(p);
}

IPasteInstanceChooser* GetPasteInstanceChooser()
{
    return s_chooser.Get();
}

QString ProposePastedInstanceName(CDocObj& doc, const QString& strName)
{
    for (int n = 0;; ++n)
    {
        const QString strProposed = QStringLiteral("%1_%2").arg(strName).arg(n);
        if (!doc.FindLibraryItemByName(strProposed))
        {
            return strProposed;
        }
    }
}

void ForgetPastedContentAnswer()
{
    s_nKeptContentAnswer = -1;
    s_bContentCancelled = false;
}

bool WasPastedContentCancelled()
{
    return s_bContentCancelled;
}

int AskPastedContentConflict(CDocObj& doc, const CRuntimeClass* pItemClass, QString& strName)
{
    SPasteInstanceChoice choice;
    choice.pItemClass = pItemClass;
    choice.strProposed = ProposePastedInstanceName(doc, strName);
    choice.strName = choice.strProposed;
    if (s_nKeptContentAnswer >= 0)
    {
        choice.nChoice = s_nKeptContentAnswer;
    }
    else
    {
        IPasteInstanceChooser* pChooser = GetPasteInstanceChooser();
        if (!pChooser)
        {
            return PASTE_LINK_EXISTING;
        }
        if (!pChooser->Choose(doc, strName, choice))
        {
            // The rest of the copy keeps its links without asking.
            s_nKeptContentAnswer = PASTE_COPY_UNLINKED;
            s_bContentCancelled = true;
            return PASTE_COPY_UNLINKED;
        }
        if (choice.bApplyToAll && choice.nChoice != PASTE_LINK_PICKED)
        {
            s_nKeptContentAnswer = choice.nChoice;
        }
    }
    if (choice.nChoice == PASTE_ADD_RENAMED)
    {
        strName = choice.strName.isEmpty() ? choice.strProposed : choice.strName;
    }
    else if (choice.nChoice == PASTE_LINK_PICKED)
    {
        strName = choice.strPicked;
    }
    return choice.nChoice;
}
