// Upload list files of the FTP Uploads page: their exact bytes, reading them back in each encoding,
// and merging an imported list into the movie's.
#include "app/FtpUploadList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
SFtpUpload Entry(const char* pszFile, const char* pszRoot, bool bRecurse, int nMode)
{
    SFtpUpload e;
    e.m_strFile = QString::fromUtf8(pszFile);
    e.m_strRootPath = QString::fromUtf8(pszRoot);
    e.m_bRecurse = bRecurse;
    e.m_nType = nMode;
    return e;
}

std::string Text(const QByteArray& bytes)
{
    return bytes.toStdString();
}
} // namespace

// The bytes of a list: the byte-order mark, then one element a line, CR LF ends, the attributes
// "rootpath", "recurse", "type", "file" in that order and empty ones left out; an entry that names
// neither a file nor a folder is not written.
TEST(FtpUploadList, FileHoldsOneElementAnEntry)
{
    struct SCase
    {
        const char* pName;
        std::vector<SFtpUpload> aEntries;
        const char* pszText;
    };
    const SCase cases[] = {
        {"empty", {}, "<ftpfiles/>\r\n"},
        {"a file and a folder",
         {Entry("/home/u/site/index.swf", "", false, 0), Entry("", "/home/u/site/media/", true, 2)},
         "<ftpfiles>\r\n"
         "\t<ftpfile recurse=\"No\" type=\"0\" file=\"/home/u/site/index.swf\"/>\r\n"
         "\t<ftpfile rootpath=\"/home/u/site/media/\" recurse=\"Yes\" type=\"2\"/>\r\n"
         "</ftpfiles>\r\n"},
        {"markup and control characters",
         {Entry("/a&b/<c>'d\"\t.swf", "", false, 1)},
         "<ftpfiles>\r\n"
         "\t<ftpfile recurse=\"No\" type=\"1\" file=\"/a&amp;b/&lt;c&gt;&apos;d&quot;&#9;.swf\"/>\r\n"
         "</ftpfiles>\r\n"},
        {"nothing named", {Entry("", "", true, 1)}, "<ftpfiles/>\r\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(Text(FtpUploadListBytes(c.aEntries)), std::string("\xEF\xBB\xBF") + c.pszText);
    }
}

// What a file gives back: every entry that names a file, with its folder, mode and recurse; an ampersand
// survives; an entry of a folder alone is not read; child elements override attributes; the encoding
// follows the byte-order mark. A text without the root, or cut short, is no upload list.
TEST(FtpUploadList, ReadingGivesTheEntriesThatNameAFile)
{
    const std::vector<SFtpUpload> aWritten = {Entry("/x/R&D.swf", "/x/", true, 2),
                                              Entry("", "/only/a/folder/", false, 0),
                                              Entry("/x/b.txt", "", false, 1)};
    const std::vector<SFtpUpload> aRead = ParseFtpUploadList(FtpUploadListBytes(aWritten));
    ASSERT_EQ(aRead.size(), 2u);
    EXPECT_EQ(aRead[0], aWritten[0]);
    EXPECT_EQ(aRead[1], aWritten[2]);

    struct SCase
    {
        const char* pName;
        QByteArray bytes;
        std::vector<SFtpUpload> aExpected;
        bool bIsList = true;
    };
    const QString strUtf16 =
        QStringLiteral("<ftpfiles><ftpfile file=\"/\u00E9t\u00E9.swf\" type=\"1\"/></ftpfiles>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(strUtf16.utf16()), strUtf16.size() * 2);
    const SCase cases[] = {
        {"UTF-16", utf16, {Entry("/\xC3\xA9t\xC3\xA9.swf", "", false, 1)}},
        {"children override attributes",
         "<ftpfiles><ftpfile file=\"/old.swf\" type=\"2\"><file>/new.swf</file><recurse>YES</recurse>"
         "</ftpfile></ftpfiles>",
         {Entry("/new.swf", "", true, 2)}},
        {"type by its leading digits",
         "<ftpfiles><ftpfile file=\"/a\" type=\"12abc\"/><ftpfile file=\"/b\" type=\"x\"/></ftpfiles>",
         {Entry("/a", "", false, 12), Entry("/b", "", false, 0)}},
        {"another root", "<uploads><ftpfile file=\"/a\"/></uploads>", {}, false},
        {"not XML", "ftp://host/a", {}, false},
        {"cut short", "\xEF\xBB\xBF<ftpfiles>\r\n\t<ftpfile type=\"0\" file=\"/a\"/>\r\n", {}, false},
        {"other elements", "<ftpfiles><file file=\"/a\"/><FTPFILE file=\"/b\"/></ftpfiles>", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        bool bIsList = !c.bIsList;
        const std::vector<SFtpUpload> a = ParseFtpUploadList(c.bytes, &bIsList);
        EXPECT_EQ(bIsList, c.bIsList) << "whether the text is an upload list at all";
        ASSERT_EQ(a.size(), c.aExpected.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(a[i].m_strFile.toStdString(), c.aExpected[i].m_strFile.toStdString());
            EXPECT_EQ(a[i].m_nType, c.aExpected[i].m_nType);
            EXPECT_EQ(a[i].m_bRecurse, c.aExpected[i].m_bRecurse);
        }
    }
}

// Files: written and read whole; a file that cannot be opened fails without touching anything else.
TEST(FtpUploadList, FilesRoundTripAndMissingOnesFail)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("uploads.xml"));
    const std::vector<SFtpUpload> aEntries = {Entry("/site/a.swf", "/site/", false, 2)};
    ASSERT_TRUE(WriteFtpUploadList(strPath, aEntries));
    std::vector<SFtpUpload> aRead = {Entry("/stale", "", false, 0)};
    ASSERT_TRUE(ReadFtpUploadList(strPath, aRead));
    EXPECT_EQ(aRead, aEntries);
    EXPECT_FALSE(ReadFtpUploadList(dir.filePath(QStringLiteral("none.xml")), aRead));
    EXPECT_TRUE(aRead.empty());
    EXPECT_FALSE(WriteFtpUploadList(dir.filePath(QStringLiteral("no/such/folder/u.xml")), aEntries));
}

// Merging: a new file is appended, a listed one (ignoring case) is replaced when its mode or recurse
// differs and left alone when they agree, whatever its folder.
TEST(FtpUploadList, ImportMergesByFile)
{
    struct SCase
    {
        const char* pName;
        SFtpUpload imported;
        bool bChanged;
        std::vector<SFtpUpload> aAfter;
    };
    const SFtpUpload listed = Entry("/site/a.swf", "/site/", false, 2);
    const SCase cases[] = {
        {"new file", Entry("/site/b.swf", "", false, 0), true, {listed, Entry("/site/b.swf", "", false, 0)}},
        {"same mode and recurse, other folder", Entry("/SITE/A.SWF", "/other/", false, 2), false, {listed}},
        {"other mode", Entry("/site/a.swf", "", false, 1), true, {Entry("/site/a.swf", "", false, 1)}},
        {"other recurse",
         Entry("/site/a.swf", "/site/", true, 2),
         true,
         {Entry("/site/a.swf", "/site/", true, 2)}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        std::vector<SFtpUpload> aList = {listed};
        EXPECT_EQ(MergeFtpUploads(aList, {c.imported}), c.bChanged);
        EXPECT_EQ(aList, c.aAfter);
    }
    // The words of the interface language stand for the modes and recurse.
    EXPECT_EQ(FtpModeFromText(FtpModeText(FTP_MODE_AUTO)), FTP_MODE_AUTO);
    EXPECT_EQ(FtpModeFromText(FtpModeText(FTP_MODE_BINARY)), FTP_MODE_BINARY);
    EXPECT_EQ(FtpModeFromText(QStringLiteral("anything")), FTP_MODE_TEXT);
    EXPECT_TRUE(FtpRecurseFromText(QStringLiteral("Yes")));
    EXPECT_FALSE(FtpRecurseFromText(QStringLiteral("yes")));
}
