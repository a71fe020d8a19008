#include "app/HtmlTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/files/FileLocation.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "document/HtmlTemplateParameters.h"

namespace
{
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;
} // namespace

QString ReadHtmlTemplateFile(const QString& strPath, bool* pbEightBit)
{
    if (pbEightBit)
    {
        *pbEightBit = false;
    }
    HTMLTemplateLocation location;
    QString strFile = strPath;
    if (strFile.isEmpty())
    {
        location.Load();
        strFile = location.GetDefaultFile().GetFullPath();
    }
    else if (!strFile.startsWith(u'/') && !strFile.startsWith(u'\\') && !strFile.contains(u':'))
    {
        strFile = QDir(location.GetOriginalDefaultFolder()).filePath(strFile);
    }
    if (QFileInfo(strFile).suffix().isEmpty())
    {
        strFile += location.GetExtension();
    }
    QFile file(strFile);
    if (!QFileInfo(strFile).isFile() || file.size() > kMaxTemplateBytes || !file.open(QIODevice::ReadOnly))
    {
        return QString();
    }
    return DecodeHtmlTemplate(file.readAll(), pbEightBit);
}

bool RegisterHtmlTemplateParameters(const QString& strPath, CBrivoObj* pOwner)
{
    const QString strText = ReadHtmlTemplateFile(strPath);
    if (strText.isEmpty())
    {
        return false;
    }
    ScanHtmlTemplateParameters(strText, pOwner);
    return true;
}

QString FillHtmlParameters(const QString& strPage, const CDocObj* pDoc)
{
    QString strOut;
    strOut.reserve(strPage.size());
    qsizetype nPos = 0;
    for (;;)
    {
        const qsizetype i = strPage.indexOf(QLatin1String("[["), nPos);
        const qsizetype nEnd = i < 0 ? -1 : strPage.indexOf(QLatin1String("]]"), i + 2);
        if (nEnd < 0)
        {
            strOut += QStringView(strPage).mid(nPos);
            return strOut;
        }
        strOut += QStringView(strPage).mid(nPos, i - nPos);
        const QString strName = strPage.mid(i + 2, nEnd - i - 2);
        const CKVValue value = strName.isEmpty() ? CKVValue() : pDoc->GetHtmlParameter(strName);
        if (value.IsUndefined())
        {
            strOut += QStringView(strPage).mid(i, nEnd + 2 - i);
        }
        else
        {
            // "$" written as a reference, so that the page's own "$NAME$" fields are never formed here.
            strOut += value.ToString().toHtmlEscaped().replace(u'$', QLatin1String("&#36;"));
        }
        nPos = nEnd + 2;
    }
}
