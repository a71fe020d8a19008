#include "app/files/FilePath.h"

#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/Folders.h"

namespace
{
bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

struct SSplit
{
    QString strDrive, strDirectory, strName, strExtension;
};

// The drive/directory/name/extension rule of the C runtime's path splitter: a drive is a letter and a
// colon; the directory runs to the last separator; the extension starts at the last dot after it.
SSplit SplitPath(const QString& strPath)
{
    SSplit s;
    QString str = strPath;
    if (str.size() >= 2 && str[1] == u':' && str[0].isLetter())
    {
        s.strDrive = str.left(2);
        str = str.mid(2);
    }
    qsizetype nLastSep = -1;
    for (qsizetype i = str.size() - 1; i >= 0; --i)
    {
        if (IsSeparator(str[i]))
        {
            nLastSep = i;
            break;
        }
    }
    s.strDirectory = str.left(nLastSep + 1);
    QString strRest = str.mid(nLastSep + 1);
    qsizetype nDot = strRest.lastIndexOf(u'.');
    if (nDot >= 0)
    {
        s.strName = strRest.left(nDot);
        s.strExtension = strRest.mid(nDot);
    }
    else
    {
        s.strName = strRest;
    }
    return s;
}

QString s_strRunTempFolder;

QString StandardFolder(QStandardPaths::StandardLocation kind)
{
    return CFileSpec::NormaliseFolder(QStandardPaths::writableLocation(kind));
}
} // namespace

CFileSpec::CFileSpec(const QString& strFolder, const QString& strName, const QString& strExtension)
{
    SetFolder(strFolder);
    m_strName = strName;
    SetExtension(strExtension);
}

QString CFileSpec::NormaliseFolder(const QString& strFolder)
{
    if (strFolder.isEmpty())
    {
        return strFolder;
    }
    QString str = strFolder;
    str.replace(u'\\', u'/');
    if (!str.endsWith(u'/'))
    {
        str += u'/';
    }
    return str;
}

// ---- Setting parts ----

void CFileSpec::SetPath(const QString& strPath)
{
    SSplit s = SplitPath(strPath);
    m_strDrive = s.strDrive;
    m_strDirectory = s.strDirectory;
    m_strName = s.strName;
    m_strExtension = s.strExtension;
}

void CFileSpec::SetFolder(const QString& strFolder)
{
    SetPath(NormaliseFolder(strFolder));
}

void CFileSpec::SetDriveAndPath(const QString& strFolder)
{
    SSplit s = SplitPath(NormaliseFolder(strFolder));
    m_strDrive = s.strDrive;
    m_strDirectory = s.strDirectory;
}

void CFileSpec::SetDirectory(const QString& strFolder)
{
    m_strDirectory = SplitPath(NormaliseFolder(strFolder)).strDirectory;
}

void CFileSpec::SetNameAndExtension(const QString& strNameAndExtension)
{
    SSplit s = SplitPath(strNameAndExtension);
    m_strName = s.strName;
    m_strExtension = s.strExtension;
}

void CFileSpec::SetExtension(const QString& strExtension)
{
    if (!strExtension.isEmpty() && !strExtension.startsWith(u'.'))
    {
        m_strExtension = u'.' + strExtension;
    }
    else
    {
        m_strExtension = strExtension;
    }
}

void CFileSpec::Empty()
{
    m_strDrive.clear();
    m_strDirectory.clear();
    m_strName.clear();
    m_strExtension.clear();
}

void CFileSpec::SetSpecialFolder(int nKind)
{
    CFileSpec::Empty();
    switch (nKind)
    {
    case FS_PROGRAM_FILE:
        if (QCoreApplication::instance())
        {
            SetPath(QCoreApplication::applicationFilePath());
        }
        break;
    case FS_PROGRAM_FOLDER:
        SetSpecialFolder(FS_PROGRAM_FILE);
        m_strName.clear();
        m_strExtension.clear();
        break;
    case FS_TEMP:
        SetPath(NormaliseFolder(QDir::tempPath()));
        break;
    case FS_DESKTOP:
        SetPath(StandardFolder(QStandardPaths::DesktopLocation));
        break;
    case FS_PROGRAM_TEMP:
        SetPath(ProgramTempFolder());
        break;
    case FS_DOCUMENTS:
        SetPath(StandardFolder(QStandardPaths::DocumentsLocation));
        break;
    case FS_COMMON_APPDATA:
    {
        QStringList a = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        if (a.size() > 1)
        {
            SetPath(NormaliseFolder(a.last()));
        }
        break;
    }
    case FS_APPDATA:
        SetPath(StandardFolder(QStandardPaths::GenericDataLocation));
        break;
    default: // the Windows and system folders and the favourites have no counterpart here
        break;
    }
}

// ---- Queries ----

bool CFileSpec::IsEmpty() const
{
    return m_strDrive.isEmpty() && m_strDirectory.isEmpty() && m_strName.isEmpty() &&
           m_strExtension.isEmpty();
}

bool CFileSpec::Exists() const
{
    return !IsEmpty() && QFileInfo::exists(GetFullPath());
}

bool CFileSpec::operator==(const CFileSpec& o) const
{
    return m_strDrive == o.m_strDrive && m_strDirectory == o.m_strDirectory && m_strName == o.m_strName &&
           m_strExtension == o.m_strExtension;
}

int CFileSpec::Compare(const CFileSpec& o) const
{
    for (auto [a, b] : {std::pair{&m_strDrive, &o.m_strDrive}, std::pair{&m_strDirectory, &o.m_strDirectory},
                        std::pair{&m_strName, &o.m_strName}, std::pair{&m_strExtension, &o.m_strExtension}})
    {
        int n = a->compare(*b, Qt::CaseInsensitive);
        if (n != 0)
        {
            return n;
        }
    }
    return 0;
}

// ---- Combining ----

void CFileSpec::Combine(const CFileSpec& rel)
{
    const QString& strRelDir = rel.m_strDirectory;
    bool bNetwork = strRelDir.size() >= 2 && IsSeparator(strRelDir[0]) && strRelDir[1] == strRelDir[0];
    if (!rel.m_strDrive.isEmpty() || bNetwork)
    {
        m_strDrive = rel.m_strDrive;
    }
    if (!strRelDir.isEmpty())
    {
        if (IsSeparator(strRelDir[0]))
        {
            SetDirectory(strRelDir);
        }
        else
        {
            QString strBase = m_strDirectory;
            QString strRest = strRelDir;
            while (!strRest.isEmpty() && strRest.startsWith(QStringLiteral("..")))
            {
                // One level up: drop trailing separators, then the last component.
                while (!strBase.isEmpty() && IsSeparator(strBase.back()))
                {
                    strBase.chop(1);
                }
                strBase = SplitPath(strBase).strDirectory;
                while (!strRest.isEmpty() && strRest[0] == u'.')
                {
                    strRest.remove(0, 1);
                }
                while (!strRest.isEmpty() && IsSeparator(strRest[0]))
                {
                    strRest.remove(0, 1);
                }
            }
            SetDirectory(strBase + strRest);
        }
    }
    if (!rel.m_strName.isEmpty())
    {
        m_strName = rel.m_strName;
    }
    if (!rel.m_strExtension.isEmpty())
    {
        SetExtension(rel.m_strExtension);
    }
}

QString CFileSpec::MakeAbsolute(const QString& strPath, const QString& strBaseFolder)
{
    CFileSpec base(NormaliseFolder(strBaseFolder));
    base.Combine(CFileSpec(strPath));
    return base.GetFullPath();
}

QString CFileSpec::MakeRelative(const QString& strPath, const QString& strBaseFolder)
{
    QString strBase = NormaliseFolder(strBaseFolder);
    if (strBase.isEmpty() || strPath.isEmpty() || CFileSpec(strPath).GetDriveAndPath().isEmpty())
    {
        return strPath;
    }
    QString strFront = strPath.left(strBase.size());
    strFront.replace(u'\\', u'/');
    if (strFront.compare(strBase, Qt::CaseInsensitive) == 0)
    {
        return strPath.mid(strBase.size());
    }
    return strPath;
}

QString CFileSpec::MakeAbsoluteToFile(const QString& strPath, const QString& strFile)
{
    return MakeAbsolute(strPath, CFileSpec(strFile).GetDriveAndPath());
}

QString CFileSpec::MakeRelativeToFile(const QString& strPath, const QString& strFile)
{
    return MakeRelative(strPath, CFileSpec(strFile).GetDriveAndPath());
}

// ---- File system ----

uint32_t CFileSpec::GetFileSize(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return 0;
    }
    qint64 n = file.size();
    return n > qint64(0xFFFFFFFFu) ? 0xFFFFFFFFu : uint32_t(n);
}

void CFileSpec::DeleteFolderContents(const QString& strFolder, const QString& strKeep)
{
    QString str = NormaliseFolder(strFolder);
    if (str.size() <= 3 || QDir(str).isRoot())
    {
        return;
    }
    QDir dir(str);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries)
    {
        if (!strKeep.isEmpty() && fi.fileName() == strKeep)
        {
            continue;
        }
        if (fi.isDir() && !fi.isSymLink())
        {
            QDir(fi.absoluteFilePath()).removeRecursively();
        }
        else
        {
            QFile::remove(fi.absoluteFilePath());
        }
    }
}

QString CFileSpec::CreateTempFolder(const QString& strPrefix)
{
    if (strPrefix.isEmpty() && !s_strRunTempFolder.isEmpty())
    {
        return s_strRunTempFolder;
    }
    QString strTemp = ProgramTempFolder();
    QString strStem = strPrefix.isEmpty() ? QStringLiteral("APP") : strPrefix;
    // The empty reserving file keeps the name taken until the folder is emptied at exit.
    unsigned nStart = unsigned(std::time(nullptr)) & 0xFFFF;
    QString strFolder;
    for (unsigned i = 0; i < 0x10000; ++i)
    {
        QString strName = strStem + QString::number((nStart + i) & 0xFFFF, 16).toUpper();
        QByteArray file = QFile::encodeName(strTemp + strName + QStringLiteral(".tmp"));
        int fd = open(file.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0)
        {
            close(fd);
            strFolder = strTemp + strName + u'/';
            break;
        }
        if (errno != EEXIST)
        {
            break;
        }
    }
    if (strFolder.isEmpty())
    {
        strFolder = strTemp + strStem + u'/';
    }
    QDir().mkpath(strFolder);
    if (strPrefix.isEmpty())
    {
        s_strRunTempFolder = strFolder;
    }
    return strFolder;
}

// ---- CProgramTempUse ----

CProgramTempUse::CProgramTempUse()
{
    const QByteArray marker = QFile::encodeName(ProgramTempFolder() + MarkerName());
    m_nFile = open(marker.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_nFile < 0)
    {
        return;
    }
    // A run that is emptying the folder holds it alone for a moment; a start does not wait on one that
    // never finishes.
    for (int nTry = 0; nTry < 50; ++nTry)
    {
        if (flock(m_nFile, LOCK_SH | LOCK_NB) == 0)
        {
            return;
        }
        usleep(100 * 1000);
    }
    close(m_nFile);
    m_nFile = -1;
}

CProgramTempUse::~CProgramTempUse()
{
    if (m_nFile >= 0)
    {
        close(m_nFile);
    }
}

bool CProgramTempUse::IsOnlyUser()
{
    return m_nFile >= 0 && flock(m_nFile, LOCK_EX | LOCK_NB) == 0;
}

// ---- CTempFileSpec ----

FILE* CTempFileSpec::Create(bool bDeleteOnRelease)
{
    Release();
    if (GetExtension().isEmpty())
    {
        SetExtension(QStringLiteral(".tmp"));
    }
    const QString strStem = GetName();
    int32_t nCounter = int32_t(std::time(nullptr));
    // A missing or read-only folder never yields a file; the search ends after a bounded number of tries.
    for (int nTry = 0; nTry < 10000; ++nTry, ++nCounter)
    {
        QString strCandidate = GetDriveAndPath() + strStem + QString::number(nCounter) + GetExtension();
        QByteArray native = QFile::encodeName(strCandidate);
        int fd = open(native.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
            {
                continue;
            }
            return nullptr;
        }
        m_pStream = fdopen(fd, "w");
        if (!m_pStream)
        {
            close(fd);
            QFile::remove(strCandidate);
            return nullptr;
        }
        SetName(strStem + QString::number(nCounter));
        m_bHeld = true;
        m_bDeleteOnRelease = bDeleteOnRelease;
        return m_pStream;
    }
    return nullptr;
}

void CTempFileSpec::CloseStream()
{
    if (m_pStream)
    {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

bool CTempFileSpec::Release()
{
    if (!m_bHeld || !m_bDeleteOnRelease)
    {
        return true;
    }
    CloseStream();
    m_bHeld = false;
    m_bDeleteOnRelease = false;
    return QFile::remove(GetFullPath());
}

void CTempFileSpec::SetSpecialFolder(int nKind)
{
    m_pStream = nullptr;
    m_bHeld = false;
    m_bDeleteOnRelease = false;
    CFileSpec::SetSpecialFolder(nKind);
}

void CTempFileSpec::Empty()
{
    m_pStream = nullptr;
    m_bHeld = false;
    m_bDeleteOnRelease = false;
    CFileSpec::Empty();
}
