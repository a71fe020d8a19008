#include "PasteInstance.h"

#include "document/DocObj.h"
#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IPasteInstanceChooser> s_chooser;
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
