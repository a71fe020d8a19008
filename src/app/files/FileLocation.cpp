#include "app/files/FileLocation.h"

#include <QDir>
#include <QFileInfo>

#include "app/files/StringIds.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"

namespace
{
QString DropOneTrailingSeparator(QString str)
{
    if (str.endsWith(u'/') || str.endsWith(u'\\'))
    {
        str.chop(1);
    }
    return str;
}
} // namespace

// ---- Loading ----

void FileLocation::Load()
{
    if (m_nMode != -1)
    {
        return;
    }
    m_nMode = 0;
    m_strShippedFolder =
        DropOneTrailingSeparator(CFileSpec(CFileSpec::FS_PROGRAM_FILE).GetDriveAndPath() + GetFolderName());
    if (!UsesUserFolders())
    {
        return;
    }
    QString strUser = CFileSpec(CFileSpec::FS_APPDATA).GetDriveAndPath() +
                      FormatResString(IDS_PROFILE_NAME, {QString(), QStringLiteral("3")});
    QDir().mkpath(strUser);
    m_strDefaultFolder = DropOneTrailingSeparator(strUser + u'/' + GetFolderName());
    QDir().mkpath(m_strDefaultFolder);

    m_nMode = Profile::GetInt(GetSection(), GetKey() + QStringLiteral("Mode"), 0);
    if (m_nMode != 0 && m_nMode != 1)
    {
        m_nMode = 0; // not a mode of ours: the settings file was damaged or edited by hand
    }
    m_strSpecifiedFolder = DropOneTrailingSeparator(
        Profile::GetString(GetSection(), GetKey() + QStringLiteral("Folder"), m_strDefaultFolder));
    if (m_nMode != 0 && !QFileInfo(m_strSpecifiedFolder).isDir())
    {
        m_strSpecifiedFolder.clear();
        m_nMode = 0;
    }
    if (!HasDefaultFile())
    {
        return;
    }
    m_defaultFile.Empty();
    QString strFile = Profile::GetString(GetSection(), GetKey() + QStringLiteral("DefFile"));
    if (!strFile.isEmpty())
    {
        m_defaultFile.SetPath(strFile);
        if (!m_defaultFile.Exists())
        {
            m_defaultFile.Empty();
        }
    }
    if (m_defaultFile.IsEmpty() && GetDefaultFileNameId() != 0)
    {
        m_defaultFile.SetPath(CFileSpec::NormaliseFolder(m_strShippedFolder) +
                              LoadResString(GetDefaultFileNameId()) + GetExtension());
        if (!m_defaultFile.Exists())
        {
            m_defaultFile.Empty();
        }
    }
}

// ---- Getters and setters ----

int FileLocation::GetMode()
{
    Load();
    return m_nMode;
}

void FileLocation::SetMode(int nMode)
{
    Load();
    m_nMode = nMode;
    Profile::WriteInt(GetSection(), GetKey() + QStringLiteral("Mode"), nMode);
}

QString FileLocation::GetSpecifiedFolder()
{
    Load();
    return m_strSpecifiedFolder;
}

QString FileLocation::GetDefaultFolder()
{
    Load();
    return m_strDefaultFolder;
}

void FileLocation::SetSpecifiedFolder(const QString& strFolder)
{
    Load();
    m_strSpecifiedFolder = strFolder;
    Profile::WriteString(GetSection(), GetKey() + QStringLiteral("Folder"), strFolder);
}

QString FileLocation::GetFolder()
{
    return GetMode() != 0 ? GetSpecifiedFolder() : GetDefaultFolder();
}

QString FileLocation::GetOriginalDefaultFolder()
{
    Load();
    return m_strShippedFolder;
}

CFileSpec FileLocation::GetDefaultFile()
{
    Load();
    return m_defaultFile;
}

void FileLocation::SetDefaultFile(const QString& strPath)
{
    Load();
    m_defaultFile.SetPath(strPath);
    Profile::WriteString(GetSection(), GetKey() + QStringLiteral("DefFile"), strPath);
}

// ---- The kinds ----

QString ComponentsLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_COMPONENTS);
}

QString EffectsLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_EFFECTS);
}

unsigned MovieTemplateLocation::GetDefaultFileNameId() const
{
    return IDS_DEFAULT_TEMPLATE;
}

QString MovieTemplateLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_MOVIE_TEMPLATES);
}

void MovieTemplateLocation::Load()
{
    m_bShowOnStartup = true;
    FileLocation::Load();
    m_bShowOnStartup = Profile::GetInt(GetSection(), GetKey() + QStringLiteral("ShowOnStartup"), 1) != 0;
}

bool MovieTemplateLocation::GetShowOnStartup()
{
    Load();
    return m_bShowOnStartup;
}

void MovieTemplateLocation::SetShowOnStartup(bool bShow)
{
    Load();
    m_bShowOnStartup = bShow;
    Profile::WriteInt(GetSection(), GetKey() + QStringLiteral("ShowOnStartup"), bShow ? 1 : 0);
}

unsigned HTMLTemplateLocation::GetDefaultFileNameId() const
{
    return IDS_DEFAULT_TEMPLATE;
}

QString HTMLTemplateLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_HTML_TEMPLATES);
}

QString ProjectTemplateLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_PROJECT_TEMPLATES);
}

QString LayoutLocation::GetFolderName() const
{
    return LoadResString(IDS_FOLDER_LAYOUTS);
}

void LayoutLocation::Load()
{
    m_nLytMode = 0;
    FileLocation::Load();
    m_nLytMode = Profile::GetInt(GetSection(), GetKey() + QStringLiteral("LytMode"), 1);
}

QString LayoutLocation::GetDefaultLayoutPath()
{
    Load();
    QString str = Profile::GetString(GetSection(), GetKey() + QStringLiteral("DefFile"));
    if (str.isEmpty())
    {
        return {};
    }
    str.replace(u'\\', u'/');
    if (QFileInfo(str).isAbsolute())
    {
        return QFileInfo(str).absoluteFilePath();
    }
    if (!str.endsWith(GetExtension(), Qt::CaseInsensitive))
    {
        str += GetExtension();
    }
    return QDir(GetFolder()).absoluteFilePath(str);
}

int LayoutLocation::GetLytMode()
{
    Load();
    return m_nLytMode;
}

void LayoutLocation::SetLytMode(int nMode)
{
    Load();
    m_nLytMode = nMode;
    Profile::WriteInt(GetSection(), GetKey() + QStringLiteral("LytMode"), nMode);
}
