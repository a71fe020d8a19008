#include "model/ItemNaming.h"

#include <QFileInfo>

#include "foundation/StringTable.h"
#include "model/BrivoObj.h"

QString NameAfterFile(CBrivoObj* pParent, const QString& strPath, unsigned nCopyId, unsigned nCopyNumberId)
{
    const QString strBase = QFileInfo(strPath).completeBaseName();
    QString strName = strBase;
    if (!pParent)
    {
        return strName;
    }
    auto taken = [pParent](const QString& str)
    { return pParent->FindDescendant(str, false, nullptr, false) != nullptr; };
    if (taken(strName))
    {
        strName = FormatResString(nCopyId, {strBase});
    }
    for (int n = 2; taken(strName); ++n)
    {
        strName = FormatResString(nCopyNumberId, {strBase, QString::number(n)});
    }
    return strName;
}
