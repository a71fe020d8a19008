#include "app/files/TemplateChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "app/files/StringIds.h"
#include "app/files/TemplateEntry.h"

namespace
{
// A template's description file is a few pages of text at most; a larger file is not read whole.
constexpr qsizetype kMaxDescriptionChars = 1 << 20;

QString WithExtension(const QString& strPath, const char* pszExtension)
{
    CFileSpec file(strPath);
    file.SetExtension(QLatin1String(pszExtension));
    return file.GetFullPath();
}

bool IsFile(const QString& strPath)
{
    return !strPath.isEmpty() && QFileInfo(strPath).isFile();
}

// The file's lines joined with CR LF; empty when it cannot be read.
QString ReadLines(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        return {};
    }
    QTextStream in(&file);
    QStringList aLines;
    qsizetype nChars = 0;
    QString strLine;
    while (nChars < kMaxDescriptionChars && in.readLineInto(&strLine))
    {
        nChars += strLine.size() + 2;
        aLines.append(strLine);
    }
    return aLines.join(QStringLiteral("\r\n"));
}

QString ChoosePreview(TemplateEntry& entry, const QString& strTemplate)
{
    const QString strNamed = entry.preview.isEmpty() ? WithExtension(strTemplate, ".swf") : entry.preview;
    if (IsFile(strNamed))
    {
        return strNamed;
    }
    if (const QString strMovie = WithExtension(strTemplate, ".bzm"); IsFile(strMovie))
    {
        return strMovie;
    }
    bool bPicture = false;
    entry.ResolvePreview(bPicture);
    return IsFile(entry.previewPath) ? entry.previewPath : QString();
}
} // namespace

STemplateDetails ReadTemplateDetails(TemplateEntry& entry)
{
    STemplateDetails details;
    const QString strTemplate = entry.file.GetFullPath();
    details.strProjectName = entry.project.isEmpty() ? entry.file.GetName() : entry.project;
    details.strPreviewFile = ChoosePreview(entry, strTemplate);
    bool bHtml = true;
    if (!entry.descriptionHtml.isEmpty())
    {
        details.strDescription = entry.descriptionHtml;
    }
    else if (!entry.descriptionText.isEmpty())
    {
        details.strDescription = entry.descriptionText;
        bHtml = false;
    }
    else
    {
        QString strFile =
            entry.description.isEmpty() ? WithExtension(strTemplate, ".htm") : entry.description;
        for (const char* pszNext : {".html", ".txt"})
        {
            if (IsFile(strFile))
            {
                break;
            }
            strFile = WithExtension(strFile, pszNext);
        }
        if (IsFile(strFile))
        {
            details.strDescription = ReadLines(strFile);
            bHtml = QFileInfo(strFile).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0;
        }
    }
    details.nDescriptionKind = details.strDescription.isEmpty() ? STemplateDetails::DESCRIPTION_NONE
                               : bHtml                          ? STemplateDetails::DESCRIPTION_HTML
                                                                : STemplateDetails::DESCRIPTION_TEXT;
    return details;
}

QStringList OrderWithDefaultFirst(const QStringList& aFiles, const QString& strDefault)
{
    QStringList aDefaults, aOthers;
    for (const QString& s : aFiles)
    {
        const bool bDefault = !strDefault.isEmpty() && s.compare(strDefault, Qt::CaseInsensitive) == 0;
        (bDefault ? aDefaults : aOthers).append(s);
    }
    return aDefaults + aOthers;
}

unsigned CheckProjectDestination(const QString& strPath)
{
    QString str = strPath;
    while (str.size() > 1 && (str.endsWith(u'/') || str.endsWith(u'\\')))
    {
        str.chop(1);
    }
    const QFileInfo info(str);
    if (str.isEmpty() || !info.exists())
    {
        return 0;
    }
    if (!info.isDir())
    {
        return IDS_PROJECT_DESTINATION_FILE;
    }
    // Marked read-only: its owner may not write it (the bits, not whether this user could anyway).
    if (!(info.permissions() & QFileDevice::WriteOwner))
    {
        return IDS_PROJECT_DESTINATION_READ_ONLY;
    }
    const bool bEmpty =
        QDir(str).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    return bEmpty ? 0 : IDS_PROJECT_DESTINATION_EXISTS;
}
