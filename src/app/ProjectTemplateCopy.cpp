#include "app/ProjectTemplateCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "foundation/MessageService.h"

namespace
{
// Takes, for its lifetime, the messages of a movie read only to be written again: nobody sees them. A
// movie that cannot be read stays the plain copy, and the project's open tells the user about it.
class CUnseenMessages : public IMessageService
{
public:
    CUnseenMessages()
        : m_pPrevious(SetMessageService(this))
    {
    }
    ~CUnseenMessages() override { SetMessageService(m_pPrevious); }
    CUnseenMessages(const CUnseenMessages&) = delete;
    CUnseenMessages& operator=(const CUnseenMessages&) = delete;
    int ShowMessage(const QString&, unsigned nType, unsigned) override { return DefaultMessageAnswer(nType); }

private:
    IMessageService* m_pPrevious;
};

bool ClearFolder(const QString& strFolder)
{
    QDir folder(strFolder);
    const QFileInfoList aEntries =
        folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : aEntries)
    {
        if (entry.isDir() && !entry.isSymLink())
        {
            // A read-only folder or file inside is removed as the shell removes it: without asking.
            QFile::setPermissions(entry.absoluteFilePath(),
                                  entry.permissions() | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (!QDir(entry.absoluteFilePath()).removeRecursively())
            {
                return false;
            }
        }
        else if (!QFile::remove(entry.absoluteFilePath()))
        {
            return false;
        }
    }
    return true;
}

bool CopyFolder(const QString& strSource, const QString& strTarget)
{
    const QDir source(strSource);
    const QFileInfoList aEntries =
        source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : aEntries)
    {
        const QString strTo = QDir(strTarget).filePath(entry.fileName());
        if (entry.isDir() && entry.isSymLink())
        {
            // A linked folder stays a link: following it could lead back into the template without end.
            if (!QFile::link(entry.symLinkTarget(), strTo))
            {
                return false;
            }
        }
        else if (entry.isDir())
        {
            if (!QDir().mkpath(strTo) || !CopyFolder(entry.absoluteFilePath(), strTo))
            {
                return false;
            }
        }
        else if (!QFile::copy(entry.absoluteFilePath(), strTo))
        {
            return false;
        }
    }
    return true;
}

// Everything in the project folder can be changed, whatever the template's files allowed.
void MakeWritable(const QString& strFolder)
{
    QDirIterator it(strFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QFileInfo entry(it.next());
        if (!entry.isSymLink()) // a link's permissions are its target's, outside the project
        {
            QFile::setPermissions(entry.filePath(), entry.permissions() | QFileDevice::WriteOwner);
        }
    }
}

bool IsMovie(const QFileInfo& file)
{
    return file.isFile() && file.suffix().compare(QLatin1String("bzm"), Qt::CaseInsensitive) == 0;
}
} // namespace

QString ProjectCopyOf(const QString& strTemplateFile, const QString& strTargetFolder)
{
    return QDir(strTargetFolder).filePath(QFileInfo(strTemplateFile).fileName());
}

EProjectCopy CopyProjectTemplate(const QString& strTemplateFile, const QString& strTargetFolder)
{
    const QString strSource = QFileInfo(strTemplateFile).absolutePath();
    const QString strTarget = QFileInfo(strTargetFolder).absoluteFilePath();
    // A project folder that holds the template, or lies inside it, would lose the template when emptied
    // or receive copies of itself without end.
    const auto within = [](const QString& strInner, const QString& strOuter)
    { return strInner == strOuter || strInner.startsWith(strOuter + QLatin1Char('/')); };
    if (within(strSource, strTarget) || within(strTarget, strSource))
    {
        return EProjectCopy::CopyFailed;
    }
    if (QFileInfo(strTarget).isDir())
    {
        if (!ClearFolder(strTarget))
        {
            return EProjectCopy::ClearFailed;
        }
    }
    else if (!QDir().mkpath(strTarget))
    {
        return EProjectCopy::CreateFailed;
    }
    if (!CopyFolder(strSource, strTarget))
    {
        return EProjectCopy::CopyFailed;
    }
    MakeWritable(strTarget);
    // Each movie of the copy names its original as its template; a movie that cannot be read stays the
    // plain copy.
    QDirIterator it(strSource, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(strSource);
    while (it.hasNext())
    {
        const QFileInfo file(it.next());
        if (!IsMovie(file))
        {
            continue;
        }
        std::unique_ptr<CBrivoDoc> pMovie;
        {
            const CUnseenMessages unseen;
            pMovie = CBrivoDoc::LoadDetachedDocument(file.absoluteFilePath());
        }
        if (!pMovie)
        {
            continue;
        }
        pMovie->SetTemplatePath(file.absoluteFilePath());
        if (!pMovie->SaveDocument(QDir(strTarget).filePath(source.relativeFilePath(file.absoluteFilePath()))))
        {
            return EProjectCopy::CopyFailed;
        }
    }
    return EProjectCopy::Copied;
}
