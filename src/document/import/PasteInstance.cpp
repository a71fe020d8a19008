#include "PasteInstance.h"

#include "document/DocObj.h"

namespace
{
IPasteInstanceChooser* g_pChooser = nullptr;
} // namespace

IPasteInstanceChooser* SetPasteInstanceChooser(IPasteInstanceChooser* p)
{
    IPasteInstanceChooser* pPrevious = g_pChooser;
    g_pChooser = p;
    return pPrevious;
}

IPasteInstanceChooser* GetPasteInstanceChooser()
{
    return g_pChooser;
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
