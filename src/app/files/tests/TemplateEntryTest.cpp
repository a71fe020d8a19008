// Template entries: the preview each finds, the thumbnail or placeholder it shows, and what the project
// information file says of it.
#include "app/files/TemplateEntry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class TemplateEntryTest : public ::testing::Test
{
protected:
    QString Path(const char* pszName) const { return m_dir.filePath(QLatin1String(pszName)); }
    QString Write(const char* pszName, const QByteArray& text) const
    {
        QDir(m_dir.path()).mkpath(QFileInfo(Path(pszName)).path());
        QFile file(Path(pszName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return Path(pszName);
    }
    QString Picture(const char* pszName, QColor color) const
    {
        QDir(m_dir.path()).mkpath(QFileInfo(Path(pszName)).path());
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(Path(pszName)));
        return Path(pszName);
    }
    QTemporaryDir m_dir;
};

TEST_F(TemplateEntryTest, MovieTemplatesShowThePictureBesideThemInListOrder)
{
    const QString strMovie = Write("intro.bzm", "movie");
    const QString strPng = Picture("intro.png", Qt::red);
    Picture("intro.jpg", Qt::blue);
    TemplateEntry entry(strMovie, true);
    EXPECT_TRUE(entry.exists);
    EXPECT_EQ(entry.caption, QStringLiteral("intro"));
    EXPECT_EQ(entry.previewPath, strPng);
    EXPECT_EQ(entry.GetThumbnail().size(), QSize(8, 6));
    EXPECT_EQ(entry.GetThumbnailPlaceholder(), TemplateEntry::kNoPlaceholder);

    QFile::remove(strPng);
    QFile::remove(Path("intro.jpg"));
    TemplateEntry bare(strMovie, true);
    EXPECT_EQ(bare.GetThumbnail().size(), QSize(87, 82));
    EXPECT_EQ(bare.GetThumbnailPlaceholder(), TemplateEntry::kPlaceholderMovie);
    EXPECT_EQ(bare.previewPath, strMovie);
}

TEST_F(TemplateEntryTest, ProjectTemplatesNameTheirThumbnail)
{
    const QString strShot = Picture("shots/site.png", Qt::green);
    const QString strProject = Write("site.bzp", "thumbnail = shots/site.png\n");
    TemplateEntry entry(strProject, true);
    EXPECT_EQ(entry.previewPath, strShot);
    EXPECT_EQ(entry.GetThumbnail().size(), QSize(8, 6));

    // A missing picture: the pictures beside the project, then the project placeholder.
    QFile::remove(strShot);
    const QString strBeside = Picture("site.jpg", Qt::green);
    EXPECT_EQ(TemplateEntry(strProject, true).previewPath, strBeside);
    QFile::remove(strBeside);
    TemplateEntry none(strProject, true);
    EXPECT_EQ(none.GetThumbnail().size(), QSize(74, 74));
    EXPECT_EQ(none.GetThumbnailPlaceholder(), TemplateEntry::kPlaceholderProject);
}

TEST_F(TemplateEntryTest, PlaceholdersByExtensionThenByKind)
{
    const QString strBroken = Write("broken.png", "not a picture");
    const struct
    {
        QString strPath;
        int nKind;
        int nPlaceholder;
    } kRows[] = {
        {Write("song.MP3", "x"), 13, TemplateEntry::kPlaceholderSound}, // case does not matter
        {Write("odd.xyz", "x"), 14, TemplateEntry::kPlaceholderSound},
        {Path("odd.xyz"), 13, TemplateEntry::kPlaceholderFile},
        {Path("odd.xyz"), 15, TemplateEntry::kPlaceholderVideo},
        {Path("odd.xyz"), 17, TemplateEntry::kPlaceholderMovie},
        {Path("odd.xyz"), 19, TemplateEntry::kPlaceholderText},
        {strBroken, 16, TemplateEntry::kPlaceholderFile}, // the picture fails, then the kind rule
        {Write("clip.swf", "x"), 13, TemplateEntry::kPlaceholderFlash},
        {Path("missing.txt"), 13, TemplateEntry::kPlaceholderText},
    };
    for (const auto& row : kRows)
    {
        SCOPED_TRACE(row.strPath.toStdString());
        TemplateEntry entry(row.nKind, row.strPath, false);
        EXPECT_FALSE(entry.IsThumbnailLoaded());
        EXPECT_FALSE(entry.GetThumbnail().isNull());
        EXPECT_EQ(entry.GetThumbnailPlaceholder(), row.nPlaceholder);
    }
    // A missing file keeps an empty caption and reports that it does not exist.
    TemplateEntry missing(13, Path("missing.txt"), false);
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.caption.isEmpty());
    EXPECT_EQ(missing.previewPath, Path("missing.txt"));
}

TEST_F(TemplateEntryTest, InformationKeysOfTheProjectFile)
{
    const QString strMovie = Write("t.bzm", "movie");
    Write("t.bzp", "  Open = main.bzm \n=ignored\nPreview=demo\ndescription = ../about\n"
                   "descriptiontext = a  b \nthumbborder=0\n");
    TemplateEntry entry(strMovie, false);
    EXPECT_EQ(entry.open, QStringLiteral("main.bzm"));
    EXPECT_EQ(entry.preview, Path("demo.swf"));
    EXPECT_EQ(QDir::cleanPath(entry.description), QDir::cleanPath(Path("../about.htm")));
    EXPECT_EQ(entry.descriptionText, QStringLiteral("a  b"));
    EXPECT_EQ(entry.thumbBorder, 0);

    const struct
    {
        QByteArray text;
        int nBorder;
    } kBorders[] = {{"thumbborder=7px\n", 7}, {"thumbborder=wide\n", 0}, {"open=x\n", 3}};
    for (const auto& row : kBorders)
    {
        Write("t.bzp", row.text);
        EXPECT_EQ(TemplateEntry(strMovie, false).thumbBorder, row.nBorder) << row.text.constData();
    }
}

TEST_F(TemplateEntryTest, CopiesKeepTextsAndDecodeAgainOnlyWhenAsked)
{
    const QString strPicture = Picture("a.png", Qt::red);
    TemplateEntry entry(16, strPicture, false);
    entry.comment = QStringLiteral("note");
    entry.thumbBorder = 5;
    entry.GetThumbnail();
    ASSERT_TRUE(entry.IsThumbnailLoaded());
    TemplateEntry copy(entry);
    EXPECT_FALSE(copy.IsThumbnailLoaded());
    EXPECT_EQ(copy.comment, QStringLiteral("note"));
    EXPECT_EQ(copy.thumbBorder, 5); // the information is not read again
    EXPECT_EQ(copy.GetThumbnail().size(), QSize(8, 6));
}
} // namespace
