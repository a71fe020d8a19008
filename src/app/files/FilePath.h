#pragma once

#include <cstdint>
#include <cstdio>

#include <QString>

// The path value of the whole program: a file or folder path held as drive, directory, name and
// extension, so that the full path is always the four parts joined. A folder has an empty name and
// extension and a directory that ends with a separator. Splitting accepts both '/' and '\' (movie files
// written on other systems carry backslashes in their stored paths); folders that this class builds
// use '/', the separator of this platform.
class CFileSpec
{
public:
    // Special folders by kind; the numbers are stored in settings and passed by callers.
    enum : int
    {
        FS_EMPTY = 0,
        FS_PROGRAM_FILE = 1,
        FS_PROGRAM_FOLDER = 2,
        FS_WINDOWS = 3,
        FS_SYSTEM = 4,
        FS_TEMP = 5,
        FS_DESKTOP = 6,
        FS_FAVOURITES = 7,
        FS_PROGRAM_TEMP = 8,
        FS_DOCUMENTS = 9,
        FS_COMMON_APPDATA = 10,
        FS_APPDATA = 11
    };

    CFileSpec() = default;
    explicit CFileSpec(const QString& strPath) { SetPath(strPath); }
    explicit CFileSpec(int nSpecialFolder) { SetSpecialFolder(nSpecialFolder); }
    CFileSpec(const QString& strFolder, const QString& strName, const QString& strExtension);
    CFileSpec(const CFileSpec&) = default;
    CFileSpec& operator=(const CFileSpec&) = default;
    virtual ~CFileSpec() = default;

    // ---- Setting parts ----
    void SetPath(const QString& strPath);
    void SetFolder(const QString& strFolder);
    void SetDriveAndPath(const QString& strFolder);
    void SetDirectory(const QString& strFolder);
    void SetNameAndExtension(const QString& strNameAndExtension);
    void SetExtension(const QString& strExtension);
    void SetName(const QString& str) { m_strName = str; }
    void SetDrive(const QString& str) { m_strDrive = str; }
    virtual void SetSpecialFolder(int nKind);
    virtual void Empty();

    // ---- Queries ----
    const QString& GetDrive() const { return m_strDrive; }
    const QString& GetDirectory() const { return m_strDirectory; }
    const QString& GetName() const { return m_strName; }
    const QString& GetExtension() const { return m_strExtension; }
    QString GetFullPath() const { return m_strDrive + m_strDirectory + m_strName + m_strExtension; }
    QString GetDriveAndPath() const { return m_strDrive + m_strDirectory; }
    QString GetDrivePathAndName() const { return m_strDrive + m_strDirectory + m_strName; }
    QString GetNameAndExtension() const { return m_strName + m_strExtension; }
    bool IsEmpty() const;
    bool Exists() const;
    bool operator==(const CFileSpec& o) const;
    bool operator!=(const CFileSpec& o) const { return !(*this == o); }
    // Part by part, drive first, without regard to case: negative, zero or positive.
    int Compare(const CFileSpec& o) const;

    // ---- Combining ----
    // Applies a possibly relative path to this value, which acts as the base.
    void Combine(const CFileSpec& relative);
    static QString MakeAbsolute(const QString& strPath, const QString& strBaseFolder);
    static QString MakeRelative(const QString& strPath, const QString& strBaseFolder);
    static QString MakeAbsoluteToFile(const QString& strPath, const QString& strFile);
    static QString MakeRelativeToFile(const QString& strPath, const QString& strFile);

    // ---- File system ----
    // Size in bytes; 0 when the file cannot be opened. Files of 4 GiB or more report 0xFFFFFFFF.
    static uint32_t GetFileSize(const QString& strPath);
    // Deletes everything inside the folder but never a root or a path of three characters or less; an
    // entry named strKeep (a file name without folder) stays.
    static void DeleteFolderContents(const QString& strFolder, const QString& strKeep = {});
    // A new uniquely named sub-folder of the program's temporary folder; without a prefix, one folder
    // per run is made and returned again.
    static QString CreateTempFolder(const QString& strPrefix = {});
    // An empty text stays empty; otherwise backslashes become '/' and a '/' ends the text.
    static QString NormaliseFolder(const QString& strFolder);

private:
    QString m_strDrive;
    QString m_strDirectory;
    QString m_strName;
    QString m_strExtension;
};

// Marks this run of the program as a user of the program's temporary folder for as long as it lives,
// so that only the last run to end empties the folder: the runs of one user share it.
class CProgramTempUse
{
public:
    CProgramTempUse();
    ~CProgramTempUse();
    CProgramTempUse(const CProgramTempUse&) = delete;
    CProgramTempUse& operator=(const CProgramTempUse&) = delete;

    // No other run uses the folder now. From then on this run holds the folder on its own, so that a
    // run starting meanwhile waits until the folder has been emptied.
    bool IsOnlyUser();
    // The file in the folder that marks its users; emptying the folder keeps it.
    static QString MarkerName() { return QStringLiteral(".runs"); }

private:
    int m_nFile = -1;
};

// A uniquely named file created in a given folder with a given stem, deleted again on release when the
// creator asks for it.
class CTempFileSpec : public CFileSpec
{
public:
    explicit CTempFileSpec(const QString& strPath)
        : CFileSpec(strPath)
    {
    }
    ~CTempFileSpec() override { Release(); }
    CTempFileSpec(const CTempFileSpec&) = delete;
    CTempFileSpec& operator=(const CTempFileSpec&) = delete;

    // Creates the file (name = stem + a number, extension ".tmp" when none) and returns its stream,
    // or null when no candidate can be created within a bounded number of tries.
    FILE* Create(bool bDeleteOnRelease);
    // For callers that are done writing before the object is released: closes the stream once; the
    // file is still deleted at release when that was asked for.
    void CloseStream();
    // With delete-on-release: closes the stream (unless closed already) and deletes the file; answers
    // whether the deletion succeeded. Otherwise nothing happens and the answer is true.
    bool Release();
    void SetSpecialFolder(int nKind) override;
    void Empty() override;

private:
    FILE* m_pStream = nullptr;
    bool m_bDeleteOnRelease = false;
    bool m_bHeld = false; // a created file is owned, even after CloseStream
};
