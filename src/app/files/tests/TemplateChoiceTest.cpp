#include "app/files/TemplateChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/files/StringIds.h"
#include "app/files/TemplateEntry.h"

namespace
{
void Write(const QString& strPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(TemplateChoice, DescriptionAndPreviewComeFromTheInformationFileElseFromBesideTheTemplate)
{
    struct Case
    {
        const char* szName;
        std::vector<std::pair<const char*, QByteArray>> aFiles; // beside "t.bzm"
        QString strDescription;
        int nKind;
        const char* szPreview; // the file the preview plays, "" for none
        const char* szProject;
    };
    const Case aCases[] = {
        {"HTML of the information file wins over its text",
         {{"t.bzp", "descriptionhtml=<b>Hi</b>\ndescriptiontext=plain\nproject=Show\n"}},
         QStringLiteral("<b>Hi</b>"),
         STemplateDetails::DESCRIPTION_HTML,
         "t.bzm",
         "Show"},
        {"text of the information file",
         {{"t.bzp", "descriptiontext = two words \n"}},
         QStringLiteral("two words"),
         STemplateDetails::DESCRIPTION_TEXT,
         "t.bzm",
         "t"},
        {"the .htm beside it",
         {{"t.htm", "<p>a</p>\n<p>b</p>\n"}, {"t.txt", "no"}},
         QStringLiteral("<p>a</p>\r\n<p>b</p>"),
         STemplateDetails::DESCRIPTION_HTML,
         "t.bzm",
         "t"},
        {"the .html when there is no .htm",
         {{"t.html", "<i>x</i>"}},
         QStringLiteral("<i>x</i>"),
         STemplateDetails::DESCRIPTION_HTML,
         "t.bzm",
         "t"},
        {"the .txt as plain text",
         {{"t.txt", "line one\nline two\n"}},
         QStringLiteral("line one\r\nline two"),
         STemplateDetails::DESCRIPTION_TEXT,
         "t.bzm",
         "t"},
        {"a description file the information file names",
         {{"t.bzp", "description=about.txt\n"}, {"about.txt", "A"}},
         QStringLiteral("A"),
         STemplateDetails::DESCRIPTION_TEXT,
         "t.bzm",
         "t"},
        {"nothing to describe it", {}, QString(), STemplateDetails::DESCRIPTION_NONE, "t.bzm", "t"},
        {"the movie's SWF is its preview",
         {{"t.swf", "FWS"}},
         QString(),
         STemplateDetails::DESCRIPTION_NONE,
         "t.swf",
         "t"},
        {"a preview the information file names",
         {{"t.bzp", "preview=demo.swf\n"}, {"demo.swf", "FWS"}},
         QString(),
         STemplateDetails::DESCRIPTION_NONE,
         "demo.swf",
         "t"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        QTemporaryDir dir;
        const QString strTemplate = dir.filePath(QStringLiteral("t.bzm"));
        Write(strTemplate, "movie");
        for (const auto& [pszName, bytes] : c.aFiles)
        {
            Write(dir.filePath(QString::fromLatin1(pszName)), bytes);
        }
        TemplateEntry entry(strTemplate, true);
        const STemplateDetails details = ReadTemplateDetails(entry);
        EXPECT_EQ(details.strDescription, c.strDescription);
        EXPECT_EQ(details.nDescriptionKind, c.nKind);
        EXPECT_EQ(QFileInfo(details.strPreviewFile).fileName(), QString::fromLatin1(c.szPreview));
        EXPECT_EQ(details.strProjectName, QString::fromLatin1(c.szProject));
    }
}

TEST(TemplateChoice, TheDefaultTemplateComesFirst)
{
    const QStringList aFiles = {QStringLiteral("/t/Alpha.bzm"), QStringLiteral("/t/Zeta.bzm"),
                                QStringLiteral("/t/Beta.bzm")};
    EXPECT_EQ(OrderWithDefaultFirst(aFiles, QStringLiteral("/T/zeta.BZM")),
              (QStringList{QStringLiteral("/t/Zeta.bzm"), QStringLiteral("/t/Alpha.bzm"),
                           QStringLiteral("/t/Beta.bzm")}));
    EXPECT_EQ(OrderWithDefaultFirst(aFiles, QString()), aFiles);
}

TEST(TemplateChoice, ADestinationMustBeNewOrAnEmptyFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("empty"));
    QDir(dir.path()).mkpath(QStringLiteral("full"));
    QDir(dir.path()).mkpath(QStringLiteral("locked"));
    Write(dir.filePath(QStringLiteral("full/one.txt")), "1");
    Write(dir.filePath(QStringLiteral("file")), "1");
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case
    {
        const char* szName;
        unsigned nExpected;
    };
    const Case aCases[] = {
        {"new", 0},
        {"empty", 0},
        {"empty/", 0},
        {"full", IDS_PROJECT_DESTINATION_EXISTS},
        {"file", IDS_PROJECT_DESTINATION_FILE},
        {"locked", IDS_PROJECT_DESTINATION_READ_ONLY},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(CheckProjectDestination(dir.filePath(QString::fromLatin1(c.szName))), c.nExpected);
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
