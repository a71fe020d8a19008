#include "LibraryNames.h"

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"

namespace librarynames
{
bool IsTaken(CDocObj* pDoc, const QString& strName, const CRuntimeClass* pClass)
{
    return pDoc && pDoc->FindLibraryItem(strName, pClass) != nullptr;
}

QString ProposeCopyName(CDocObj* pDoc, const QString& strName)
{
    QString strProposal = strName;
    for (int n = 1; IsTaken(pDoc, strProposal); ++n)
    {
        strProposal = n == 1 ? FormatResString(IDS_LIBRARY_NAME_COPY, {strName})
                             : FormatResString(IDS_LIBRARY_NAME_COPY_NUMBER, {strName, QString::number(n)});
    }
    return strProposal;
}

QString ProposeNumberedName(CDocObj* pDoc, const QString& strName, const CRuntimeClass* pClass)
{
    QString strProposal;
    int n = 0;
    do
    {
        strProposal = QStringLiteral("%1_%2").arg(strName).arg(n++);
    } while (IsTaken(pDoc, strProposal, pClass));
    return strProposal;
}
} // namespace librarynames
