#pragma once

#include <QString>

#include "app/files/FilePath.h"

// Where one kind of the program's own content files lives: a folder shipped beside the program, a
// per-user default folder under the user's application data, and optionally a folder the user chose;
// some kinds also remember one default file. Objects are cheap and load their settings (section
// "Options", names key + suffix) on first use; the settings are the only persistent state.
class FileLocation
{
public:
    virtual ~FileLocation() = default;

    virtual int GetMode();
    virtual void SetMode(int nMode);
    virtual QString GetSpecifiedFolder();
    virtual QString GetDefaultFolder();
    virtual void SetSpecifiedFolder(const QString& strFolder);
    // The folder in effect: the specified one when the mode is not 0, else the default one.
    virtual QString GetFolder();
    virtual QString GetOriginalDefaultFolder();
    virtual unsigned GetDefaultFileNameId() const { return 0; } // 0: no default file
    virtual bool UsesUserFolders() const { return true; }
    virtual QString GetExtension() const = 0;
    virtual void Load();
    virtual QString GetSection() const { return QStringLiteral("Options"); }
    virtual QString GetKey() const = 0;
    virtual QString GetFolderName() const = 0;

    CFileSpec GetDefaultFile();
    void SetDefaultFile(const QString& strPath);

protected:
    virtual bool HasDefaultFile() const { return GetDefaultFileNameId() != 0; }

    int m_nMode = -1; // -1 until loaded
    QString m_strSpecifiedFolder;
    QString m_strDefaultFolder;
    QString m_strShippedFolder;
    CFileSpec m_defaultFile;
};

class ComponentsLocation : public FileLocation
{
public:
    QString GetExtension() const override { return QStringLiteral(".bzm"); }
    QString GetKey() const override { return QStringLiteral("Components"); }
    QString GetFolderName() const override;
};

class EffectsLocation : public FileLocation
{
public:
    QString GetExtension() const override { return QStringLiteral(".sfx"); }
    QString GetKey() const override { return QStringLiteral("Effects"); }
    QString GetFolderName() const override;
};

class MovieTemplateLocation : public FileLocation
{
public:
    unsigned GetDefaultFileNameId() const override;
    QString GetExtension() const override { return QStringLiteral(".bzm"); }
    QString GetKey() const override { return QStringLiteral("MovieTemplates"); }
    QString GetFolderName() const override;
    void Load() override;
    bool GetShowOnStartup();
    void SetShowOnStartup(bool bShow);

private:
    bool m_bShowOnStartup = true;
};

class HTMLTemplateLocation : public FileLocation
{
public:
    unsigned GetDefaultFileNameId() const override;
    QString GetExtension() const override { return QStringLiteral(".bzhtml"); }
    QString GetKey() const override { return QStringLiteral("HTMLTemplates"); }
    QString GetFolderName() const override;
};

class ProjectTemplateLocation : public FileLocation
{
public:
    QString GetExtension() const override { return QStringLiteral(".bzp"); }
    QString GetKey() const override { return QStringLiteral("ProjectTemplates"); }
    QString GetFolderName() const override;
};

// Layouts remember a chosen file but ship no built-in one.
class LayoutLocation : public FileLocation
{
public:
    QString GetExtension() const override { return QStringLiteral(".lyt"); }
    QString GetKey() const override { return QStringLiteral("Layouts"); }
    QString GetFolderName() const override;
    void Load() override;
    int GetLytMode();
    void SetLytMode(int nMode);
    // The file of the chosen default layout: a stored full path as it is, or a path within the layouts
    // folder stored as the Layouts page shows it (sub-folder Sub, file Dark: "Sub\Dark"); empty when none is
    // stored.
    QString GetDefaultLayoutPath();

protected:
    bool HasDefaultFile() const override { return true; }

private:
    int m_nLytMode = 0;
};
