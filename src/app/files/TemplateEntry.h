#pragma once

#include <map>

#include <QImage>
#include <QString>

#include "app/files/FilePath.h"

// A template's information file: lines "key = value" (keys compared in lower case, blanks around both
// removed, a later key replacing an earlier one). It is read at the first lookup; a file that cannot be
// read holds no keys.
class TemplateInfoFile
{
public:
    explicit TemplateInfoFile(const QString& strPath)
        : m_strPath(strPath)
    {
    }
    bool Lookup(const QString& strKey, QString& strValue);

private:
    void Load();
    QString m_strPath;
    bool m_bLoaded = false;
    std::map<QString, QString> m_values;
};

// One file shown as a thumbnail with a caption and a comment: a movie or project template, one file of
// a file parameter's value, one picture of the image gallery. The entry finds a preview picture for its
// file, decodes the thumbnail lazily (the file itself, a picture beside it, or a placeholder chosen by
// the file's extension or the entry's kind) and reads what the project information file says of it.
// Copies keep texts and settings but decode their thumbnail anew.
class TemplateEntry
{
public:
    // The placeholder pictures by id: a text, the generic file, a sound, a video, a project, a Flash
    // movie and the program's movie.
    enum EPlaceholder : int
    {
        kNoPlaceholder = 0,
        kPlaceholderText = 134,
        kPlaceholderFile = 135,
        kPlaceholderSound = 136,
        kPlaceholderVideo = 137,
        kPlaceholderProject = 138,
        kPlaceholderFlash = 139,
        kPlaceholderMovie = 204,
    };

    // A file of a file parameter (kind 13 to 19) or a gallery picture.
    TemplateEntry(int nKind, const QString& strPath, bool bLookForThumbnail);
    // A template (kind -1).
    TemplateEntry(const QString& strPath, bool bLookForThumbnail);
    // A file of a file-list value; an empty caption becomes the file's name.
    TemplateEntry(const QString& strPath, bool bLookForThumbnail, const QString& strCaption,
                  const QString& strComment, int nKind);
    TemplateEntry(const TemplateEntry& other);
    TemplateEntry& operator=(const TemplateEntry& other);

    // Finds the preview; answers whether the file or its preview exists.
    bool Load();
    // The preview picture beside the file or named by the project file (bPictureFound), else the file
    // itself in previewPath; answers whether a preview exists.
    bool ResolvePreview(bool& bPictureFound);
    bool LoadThumbnail();
    // The thumbnail, decoded at the first call (and again after a failed load).
    const QImage& GetThumbnail();
    // The placeholder the thumbnail shows; kNoPlaceholder for a decoded picture.
    int GetThumbnailPlaceholder() const { return m_nPlaceholder; }
    bool IsThumbnailLoaded() const { return m_bLoaded; }

    CFileSpec file;
    QString caption;
    QString comment;
    QString previewPath;
    bool exists = false;
    int kind = -1;
    QString open;
    QString project;
    QString preview;
    QString description;
    QString descriptionText;
    QString descriptionHtml;
    int thumbBorder = 3;

private:
    void Construct();
    bool LoadPlaceholder(int nId);
    bool LoadPicture(const QString& strPath);
    void ReadInformation();

    bool m_bLoaded = false;
    bool m_bLookForThumbnail = false;
    bool m_bInfoLoaded = false;
    QImage m_thumbnail;
    int m_nPlaceholder = kNoPlaceholder;
};
