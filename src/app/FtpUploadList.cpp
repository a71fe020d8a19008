#include "app/FtpUploadList.h"

#include <algorithm>

#include <QFile>

#include "app/StringIds.h"
#include "authoring/StringIds.h"
#include "document/XmlTextReader.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"

namespace
{
const QString kRoot = QStringLiteral("ftpfiles");
const QString kEntry = QStringLiteral("ftpfile");
const char* const kByteOrderMark = "\xEF\xBB\xBF";

void AddAttribute(QString& str, const char* pszName, const QString& strValue)
{
    // An empty value is no attribute.
    if (!strValue.isEmpty())
    {
        // The five markup characters as entities, control characters as character references.
        str += u' ' + QLatin1String(pszName) + u'=' + QuoteXmlAttribute(strValue);
    }
}

// The leading decimal digits; 0 when there are none.
int LeadingNumber(const QString& str)
{
    int n = 0;
    for (const QChar c : str)
    {
        if (!c.isDigit() || n > 100000000)
        {
            break;
        }
        n = n * 10 + c.digitValue();
    }
    return n;
}
} // namespace

QString FtpModeText(int nMode)
{
    return LoadResString(nMode == FTP_MODE_AUTO     ? IDS_FTP_MODE_AUTO
                         : nMode == FTP_MODE_BINARY ? IDS_FTP_MODE_BINARY
                                                    : IDS_FTP_MODE_TEXT);
}

int FtpModeFromText(const QString& strText)
{
    if (strText == LoadResString(IDS_FTP_MODE_AUTO))
    {
        return FTP_MODE_AUTO;
    }
    return strText == LoadResString(IDS_FTP_MODE_BINARY) ? FTP_MODE_BINARY : FTP_MODE_TEXT;
}

QString FtpRecurseText(bool bRecurse)
{
    return LoadResString(bRecurse ? IDS_YES : IDS_NO);
}

bool FtpRecurseFromText(const QString& strText)
{
    return strText == LoadResString(IDS_YES);
}

QByteArray FtpUploadListBytes(const std::vector<SFtpUpload>& aEntries)
{
    QString strText;
    for (const SFtpUpload& e : aEntries)
    {
        if (e.m_strFile.isEmpty() && e.m_strRootPath.isEmpty())
        {
            continue;
        }
        QString strLine = QStringLiteral("\t<") + kEntry;
        AddAttribute(strLine, "rootpath", e.m_strRootPath);
        AddAttribute(strLine, "recurse", FtpRecurseText(e.m_bRecurse));
        AddAttribute(strLine, "type", QString::number(e.m_nType));
        AddAttribute(strLine, "file", e.m_strFile);
        strText += strLine + QStringLiteral("/>\n");
    }
    strText = strText.isEmpty() ? QStringLiteral("<%1/>\n").arg(kRoot)
                                : QStringLiteral("<%1>\n%2</%1>\n").arg(kRoot, strText);
    // Written as a text file is: every line feed as CR LF.
    strText.replace(u'\n', QStringLiteral("\r\n"));
    return QByteArray(kByteOrderMark) + strText.toUtf8();
}

std::vector<SFtpUpload> ParseFtpUploadList(const QByteArray& bytes, bool* pbIsList)
{
    std::vector<SFtpUpload> a;
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(DecodeByteOrderMarked(bytes), kRoot);
    const bool bIsList = pRoot && pRoot->GetName() == kRoot;
    if (pbIsList)
    {
        *pbIsList = bIsList;
    }
    if (!bIsList)
    {
        return a;
    }
    for (const CXMLTag* pEntry : pRoot->ChildrenNamed(kEntry))
    {
        SFtpUpload e;
        e.m_strFile = pEntry->GetAttributeOrChildText(QStringLiteral("file"));
        if (e.m_strFile.isEmpty())
        {
            continue;
        }
        e.m_strRootPath = pEntry->GetAttributeOrChildText(QStringLiteral("rootpath"));
        e.m_nType = LeadingNumber(pEntry->GetAttributeOrChildText(QStringLiteral("type")));
        e.m_bRecurse = pEntry->GetAttributeOrChildText(QStringLiteral("recurse"))
                           .compare(LoadResString(IDS_YES), Qt::CaseInsensitive) == 0;
        a.push_back(e);
    }
    return a;
}

bool WriteFtpUploadList(const QString& strPath, const std::vector<SFtpUpload>& aEntries)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        return false;
    }
    const QByteArray bytes = FtpUploadListBytes(aEntries);
    return file.write(bytes) == bytes.size();
}

bool ReadFtpUploadList(const QString& strPath, std::vector<SFtpUpload>& aEntries, bool* pbIsList)
{
    aEntries.clear();
    if (pbIsList)
    {
        *pbIsList = false;
    }
    QFile file(strPath);
    // Upload lists are a few lines; a file far larger is not one.
    constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;
    if (file.size() > kMaxListBytes || !file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    aEntries = ParseFtpUploadList(file.readAll(), pbIsList);
    return true;
}

bool MergeFtpUploads(std::vector<SFtpUpload>& aList, const std::vector<SFtpUpload>& aImported)
{
    bool bChanged = false;
    for (const SFtpUpload& e : aImported)
    {
        auto it = std::find_if(aList.begin(), aList.end(),
                               [&](const SFtpUpload& listed)
                               { return listed.m_strFile.compare(e.m_strFile, Qt::CaseInsensitive) == 0; });
        if (it == aList.end())
        {
            aList.push_back(e);
            bChanged = true;
        }
        else if (it->m_nType != e.m_nType || it->m_bRecurse != e.m_bRecurse)
        {
            *it = e;
            bChanged = true;
        }
    }
    return bChanged;
}
