#include "app/files/TemplateEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

namespace
{
struct SPreviewRow
{
    const char* pszExtension;
    int nPlaceholder;
};

// Extensions and their placeholders, looked up without regard to case, first row first; the image rows
// (placeholder 0) are also the pictures looked for beside a file, in this order.
constexpr SPreviewRow kPreviewExtensions[] = {
    {".bzm", TemplateEntry::kPlaceholderMovie},
    {".bmp", 0},
    {".dib", 0},
    {".rle", 0},
    {".png", 0},
    {".jpg", 0},
    {".jif", 0},
    {".jpeg", 0},
    {".jpe", 0},
    {".gif", 0},
    {".wav", TemplateEntry::kPlaceholderSound},
    {".mp3", TemplateEntry::kPlaceholderSound},
    {".mpa", TemplateEntry::kPlaceholderSound},
    {".mp2", TemplateEntry::kPlaceholderSound},
    {".wma", TemplateEntry::kPlaceholderSound},
    {".au", TemplateEntry::kPlaceholderSound},
    {".aif", TemplateEntry::kPlaceholderSound},
    {".aiff", TemplateEntry::kPlaceholderSound},
    {".snd", TemplateEntry::kPlaceholderSound},
    {".flv", TemplateEntry::kPlaceholderVideo},
    {".avi", TemplateEntry::kPlaceholderVideo},
    {".mov", TemplateEntry::kPlaceholderVideo},
    {".moov", TemplateEntry::kPlaceholderVideo},
    {".qt", TemplateEntry::kPlaceholderVideo},
    {".asf", TemplateEntry::kPlaceholderVideo},
    {".mpg", TemplateEntry::kPlaceholderVideo},
    {".mpeg", TemplateEntry::kPlaceholderVideo},
    {".m1v", TemplateEntry::kPlaceholderVideo},
    {".wmv", TemplateEntry::kPlaceholderVideo},
    {".wm", TemplateEntry::kPlaceholderVideo},
    {".txt", TemplateEntry::kPlaceholderText},
    {".bzp", TemplateEntry::kPlaceholderProject},
    {".swf", TemplateEntry::kPlaceholderFlash},
};

const SPreviewRow* FindRow(const QString& strExtension)
{
    for (const SPreviewRow& row : kPreviewExtensions)
    {
        if (strExtension.compare(QLatin1String(row.pszExtension), Qt::CaseInsensitive) == 0)
        {
            return &row;
        }
    }
    return nullptr;
}

// The entry's path with another extension.
QString WithExtension(const CFileSpec& file, const QString& strExtension)
{
    return file.GetDrivePathAndName() + strExtension;
}

// A value of the information file resolved against the entry's path with an extension: missing
// folder, name and extension parts come from that path.
QString ResolveAgainst(const QString& strValue, const QString& strBase)
{
    CFileSpec base(strBase);
    base.Combine(CFileSpec(strValue));
    return base.GetFullPath();
}

// The picture of a placeholder: a framed sheet of the placeholder's size with a band in the colour of its
// kind (drawn without text, so that it needs no fonts).
QImage MakePlaceholder(int nId)
{
    const QSize size = nId == TemplateEntry::kPlaceholderProject ? QSize(74, 74)
                       : nId == TemplateEntry::kPlaceholderMovie ? QSize(87, 82)
                                                                 : QSize(62, 74);
    const QColor band = nId == TemplateEntry::kPlaceholderText      ? QColor(120, 120, 120)
                        : nId == TemplateEntry::kPlaceholderSound   ? QColor(40, 140, 60)
                        : nId == TemplateEntry::kPlaceholderVideo   ? QColor(40, 80, 170)
                        : nId == TemplateEntry::kPlaceholderProject ? QColor(170, 110, 30)
                        : nId == TemplateEntry::kPlaceholderFlash   ? QColor(170, 40, 40)
                        : nId == TemplateEntry::kPlaceholderMovie   ? QColor(110, 50, 150)
                                                                    : QColor(200, 200, 200);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), band);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}
} // namespace

// ---- The information file ----

void TemplateInfoFile::Load()
{
    m_bLoaded = true;
    QFile file(m_strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        return;
    }
    QTextStream in(&file);
    QString strLine;
    while (in.readLineInto(&strLine))
    {
        const qsizetype nEquals = strLine.indexOf(u'=');
        if (nEquals <= 0)
        {
            continue;
        }
        m_values[strLine.left(nEquals).trimmed().toLower()] = strLine.mid(nEquals + 1).trimmed();
    }
}

bool TemplateInfoFile::Lookup(const QString& strKey, QString& strValue)
{
    if (!m_bLoaded)
    {
        Load();
    }
    const auto it = m_values.find(strKey);
    if (it == m_values.end())
    {
        return false;
    }
    strValue = it->second;
    return true;
}

// ---- Construction ----

TemplateEntry::TemplateEntry(int nKind, const QString& strPath, bool bLookForThumbnail)
    : file(strPath)
    , kind(nKind)
    , m_bLookForThumbnail(bLookForThumbnail)
{
    Construct();
}

TemplateEntry::TemplateEntry(const QString& strPath, bool bLookForThumbnail)
    : TemplateEntry(-1, strPath, bLookForThumbnail)
{
}

TemplateEntry::TemplateEntry(const QString& strPath, bool bLookForThumbnail, const QString& strCaption,
                             const QString& strComment, int nKind)
    : file(strPath)
    , caption(strCaption)
    , comment(strComment)
    , kind(nKind)
    , m_bLookForThumbnail(bLookForThumbnail)
{
    Construct();
}

TemplateEntry::TemplateEntry(const TemplateEntry& other)
{
    *this = other;
}

TemplateEntry& TemplateEntry::operator=(const TemplateEntry& other)
{
    if (this == &other)
    {
        return *this;
    }
    m_bLookForThumbnail = other.m_bLookForThumbnail;
    file = other.file;
    caption = other.caption;
    comment = other.comment;
    exists = other.exists;
    kind = other.kind;
    open = other.open;
    project = other.project;
    preview = other.preview;
    description = other.description;
    descriptionText = other.descriptionText;
    descriptionHtml = other.descriptionHtml;
    thumbBorder = other.thumbBorder;
    m_bInfoLoaded = true;
    m_thumbnail = QImage();
    m_nPlaceholder = kNoPlaceholder;
    m_bLoaded = false;
    exists = Load();
    return *this;
}

void TemplateEntry::Construct()
{
    exists = Load();
    if (exists && caption.isEmpty())
    {
        caption = file.GetName();
    }
}

// ---- Previews and thumbnails ----

bool TemplateEntry::ResolvePreview(bool& bPictureFound)
{
    bPictureFound = false;
    previewPath.clear();
    QString strCandidate = file.GetFullPath();
    QString strExtension = file.GetExtension();
    if (m_bLookForThumbnail && strExtension == u".bzp")
    {
        TemplateInfoFile info(strCandidate);
        QString strThumbnail;
        if (info.Lookup(QStringLiteral("thumbnail"), strThumbnail))
        {
            strCandidate = ResolveAgainst(strThumbnail, file.GetDrivePathAndName());
            strExtension = CFileSpec(strCandidate).GetExtension();
        }
    }
    const SPreviewRow* pRow = FindRow(strExtension);
    QString strPreview;
    if (pRow && pRow->nPlaceholder == 0 && QFileInfo::exists(strCandidate))
    {
        strPreview = strCandidate;
    }
    else if (m_bLookForThumbnail)
    {
        for (const SPreviewRow& row : kPreviewExtensions)
        {
            const QString strBeside = WithExtension(file, QLatin1String(row.pszExtension));
            if (row.nPlaceholder == 0 && QFileInfo::exists(strBeside))
            {
                strPreview = strBeside;
                break;
            }
        }
    }
    if (!strPreview.isEmpty())
    {
        bPictureFound = true;
        previewPath = QFileInfo(strPreview).absoluteFilePath();
        return true;
    }
    previewPath = QFileInfo(file.GetFullPath()).absoluteFilePath();
    return QFileInfo::exists(previewPath);
}

bool TemplateEntry::LoadPicture(const QString& strPath)
{
    QImage image(strPath);
    if (image.isNull())
    {
        return false;
    }
    m_thumbnail = image;
    m_nPlaceholder = kNoPlaceholder;
    return true;
}

bool TemplateEntry::LoadPlaceholder(int nId)
{
    m_thumbnail = MakePlaceholder(nId);
    m_nPlaceholder = nId;
    return !m_thumbnail.isNull();
}

bool TemplateEntry::LoadThumbnail()
{
    bool bPicture = false;
    if (ResolvePreview(bPicture) && bPicture && LoadPicture(previewPath))
    {
        return true;
    }
    previewPath = QFileInfo(file.GetFullPath()).absoluteFilePath();
    if (const SPreviewRow* pRow = FindRow(file.GetExtension()))
    {
        if (pRow->nPlaceholder != 0 ? LoadPlaceholder(pRow->nPlaceholder) : LoadPicture(previewPath))
        {
            return true;
        }
    }
    switch (kind)
    {
    case 14:
        return LoadPlaceholder(kPlaceholderSound);
    case 15:
        return LoadPlaceholder(kPlaceholderVideo);
    case 19:
        return LoadPlaceholder(kPlaceholderText);
    case 17:
        return LoadPlaceholder(kPlaceholderMovie);
    default:
        return LoadPlaceholder(kPlaceholderFile);
    }
}

const QImage& TemplateEntry::GetThumbnail()
{
    if (!m_bLoaded)
    {
        m_bLoaded = exists = LoadThumbnail();
    }
    return m_thumbnail;
}

// ---- The information keys ----

bool TemplateEntry::Load()
{
    bool bPicture = false;
    const bool bResult = ResolvePreview(bPicture);
    if (!m_bInfoLoaded)
    {
        m_bInfoLoaded = true;
        thumbBorder = 3;
        ReadInformation();
    }
    return bResult;
}

void TemplateEntry::ReadInformation()
{
    TemplateInfoFile info(WithExtension(file, QStringLiteral(".bzp")));
    QString strValue;
    if (info.Lookup(QStringLiteral("open"), strValue))
    {
        open = strValue;
    }
    if (info.Lookup(QStringLiteral("project"), strValue))
    {
        project = strValue;
    }
    if (info.Lookup(QStringLiteral("preview"), strValue))
    {
        preview = ResolveAgainst(strValue, WithExtension(file, QStringLiteral(".swf")));
    }
    if (info.Lookup(QStringLiteral("description"), strValue))
    {
        description = ResolveAgainst(strValue, WithExtension(file, QStringLiteral(".htm")));
    }
    if (info.Lookup(QStringLiteral("descriptiontext"), strValue))
    {
        descriptionText = strValue;
    }
    if (info.Lookup(QStringLiteral("descriptionhtml"), strValue))
    {
        descriptionHtml = strValue;
    }
    if (info.Lookup(QStringLiteral("thumbborder"), strValue))
    {
        qsizetype n = 0;
        while (n < strValue.size() && strValue[n].isDigit())
        {
            ++n;
        }
        thumbBorder = strValue.left(n).toInt();
    }
}
