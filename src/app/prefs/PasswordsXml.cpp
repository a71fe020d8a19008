#include "app/prefs/PasswordsXml.h"

#include <QFile>
#include <QFileInfo>

#include "app/prefs/StringIds.h"
#include "authoring/components/XMLTag.h"
#include "document/XmlTextReader.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"

namespace
{
const QString kRoot = QStringLiteral("passwords");
const QString kEntry = QStringLiteral("password");
const QString kKey = QStringLiteral("key");
const QString kClearText = QStringLiteral("id");
const QString kDescription = QStringLiteral("desc");
const char* const kByteOrderMark = "\xEF\xBB\xBF";

// One entry of a list, or why the list is refused.
EPasswordListRead ReadEntry(const CXMLTag& element, SKnownPassword& entry, quint64& nRounds)
{
    const QString strKey = element.GetAttributeOrChildText(kKey);
    const QString strText = element.GetAttributeOrChildText(kClearText);
    entry.strDescription = element.GetAttributeOrChildText(kDescription);
    if (strKey.size() > kMaxPasswordListText || strText.size() > kMaxPasswordListText ||
        entry.strDescription.size() > kMaxPasswordListText)
    {
        return EPasswordListRead::tooLarge;
    }
    if (!strKey.isEmpty())
    {
        const auto verifier = CPasswordVerifier::Parse(strKey);
        if (!verifier)
        {
            return EPasswordListRead::notAList;
        }
        entry.verifier = *verifier;
        nRounds += verifier->GetRounds();
        return nRounds > kMaxPasswordListRounds ? EPasswordListRead::tooLarge : EPasswordListRead::ok;
    }
    // The older form: only the digest of the text is kept.
    entry.password = CPassword(strText);
    return EPasswordListRead::ok;
}
} // namespace

bool ExportPasswordsXml(const QString& strPath, const std::vector<SKnownPassword>& aEntries, bool bUtf8)
{
    CXMLTag root(kRoot);
    for (const SKnownPassword& e : aEntries)
    {
        CPasswordVerifier verifier = e.verifier;
        if (!verifier.IsValid() && !e.password.IsEmpty())
        {
            verifier = CPasswordVerifier::Make(e.password);
        }
        if (!verifier.IsValid())
        {
            continue;
        }
        CXMLTag& element = root.AddElement(kEntry);
        element.SetAttribute(kKey, verifier.ToText());
        element.SetAttribute(kDescription, e.strDescription);
    }
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        return false;
    }
    const QString strText = root.ToText();
    const QByteArray bytes = bUtf8 ? QByteArray(kByteOrderMark) + strText.toUtf8() : strText.toLocal8Bit();
    return file.write(bytes) == bytes.size() && file.flush();
}

EPasswordListRead ParsePasswordsXml(const QByteArray& bytes, std::vector<SKnownPassword>& aEntries)
{
    aEntries.clear();
    if (bytes.size() > kMaxPasswordListBytes)
    {
        return EPasswordListRead::tooLarge;
    }
    const QString strText = DecodeByteOrderMarked(bytes);
    // The reader knows only the five markup entities; a document type (which could declare more, or
    // expand one a billion times) is refused as such rather than left to fail somewhere inside.
    if (strText.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
        strText.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
    {
        return EPasswordListRead::notAList;
    }
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(strText, kRoot);
    if (!pRoot || pRoot->GetName() != kRoot)
    {
        return EPasswordListRead::notAList;
    }
    const std::vector<const CXMLTag*> aElements = pRoot->ChildrenNamed(kEntry);
    if (int(aElements.size()) > kMaxPasswordListEntries)
    {
        return EPasswordListRead::tooLarge;
    }
    std::vector<SKnownPassword> aRead;
    quint64 nRounds = 0;
    for (const CXMLTag* pElement : aElements)
    {
        SKnownPassword entry;
        if (const EPasswordListRead nResult = ReadEntry(*pElement, entry, nRounds);
            nResult != EPasswordListRead::ok)
        {
            return nResult;
        }
        if (!entry.password.IsEmpty() || entry.verifier.IsValid())
        {
            aRead.push_back(entry);
        }
    }
    aEntries = std::move(aRead);
    return EPasswordListRead::ok;
}

EPasswordListRead ImportPasswordsXml(const QString& strPath, std::vector<SKnownPassword>& aEntries)
{
    aEntries.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return EPasswordListRead::cannotOpen;
    }
    // One byte more than a list may have tells a file that is too large without reading all of it.
    const QByteArray bytes = file.read(kMaxPasswordListBytes + 1);
    return ParsePasswordsXml(bytes, aEntries);
}

QString DescribePasswordListRead(EPasswordListRead nResult, const QString& strPath)
{
    const QString strName = QFileInfo(strPath).fileName();
    switch (nResult)
    {
    case EPasswordListRead::ok:
        return QString();
    case EPasswordListRead::cannotOpen:
        return LoadResString(IDS_PWD_LIST_UNREADABLE).arg(strName);
    case EPasswordListRead::notAList:
        return LoadResString(IDS_PWD_LIST_NOT_A_LIST).arg(strName);
    case EPasswordListRead::tooLarge:
        return LoadResString(IDS_PWD_LIST_TOO_LARGE)
            .arg(strName, QString::number(kMaxPasswordListEntries), QString::number(kMaxPasswordListText));
    }
    return QString();
}
