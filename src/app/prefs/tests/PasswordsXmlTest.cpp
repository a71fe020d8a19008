// Password list files: what is written, and which files are refused.
#include "app/prefs/PasswordsXml.h"

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/prefs/tests/PasswordStoreScope.h"

namespace
{
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Utf16WithMark(const QString& str)
{
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(str.utf16()), str.size() * 2);
}

QByteArray ManyEntries(int nCount)
{
    QByteArray bytes = "<passwords>";
    for (int i = 0; i < nCount; ++i)
    {
        bytes += "<password id=\"p" + QByteArray::number(i) + "\"/>";
    }
    return bytes + "</passwords>";
}
} // namespace

TEST(PasswordsXml, ExportAndImportRoundTripWithoutAnyPasswordInTheFile)
{
    CPasswordStoreScope scope;
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("list.xml"));
    const std::vector<SKnownPassword> aEntries = {
        {QStringLiteral("Library <A> & \"B\""), CPassword(QStringLiteral("first secret")), {}},
        {QStringLiteral("nothing to write"), CPassword(), {}},
        {QStringLiteral("stored"), {}, CPasswordVerifier::Make(CPassword(QStringLiteral("second secret")))},
    };
    ASSERT_TRUE(ExportPasswordsXml(strPath, aEntries, true));
    const QByteArray bytes = ReadAll(strPath);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<passwords>"));
    EXPECT_FALSE(bytes.contains("secret")) << bytes.constData();
    EXPECT_FALSE(bytes.contains(" id=")) << bytes.constData();

    std::vector<SKnownPassword> aRead;
    ASSERT_EQ(EPasswordListRead::ok, ImportPasswordsXml(strPath, aRead));
    ASSERT_EQ(2u, aRead.size());
    EXPECT_EQ(QStringLiteral("Library <A> & \"B\""), aRead[0].strDescription);
    EXPECT_TRUE(aRead[0].verifier.Verify(CPassword(QStringLiteral("first secret"))));
    EXPECT_EQ(QStringLiteral("stored"), aRead[1].strDescription);
    EXPECT_TRUE(aRead[1].verifier == aEntries[2].verifier);
    // Into the store, and recognised after a restart.
    for (const SKnownPassword& e : aRead)
    {
        AddKnownPasswordEntry(e, false);
    }
    SaveKnownPasswords();
    LoadKnownPasswords();
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("first secret")));
    EXPECT_EQ(1, FindKnownPasswordText(QStringLiteral("second secret")));
    EXPECT_FALSE(ExportPasswordsXml(dir.filePath(QStringLiteral("no/such/folder.xml")), aEntries, true));
}

TEST(PasswordsXml, OlderListsWithPasswordsAsTypedReadAlikeInEveryEncoding)
{
    const QString strText =
        QStringLiteral("<passwords>\n"
                       "\t<password desc=\"Caf\u00e9\" id=\"one\"/>\n"
                       "\t<password id=\"ignored\"><id>two</id><desc>by child</desc></password>\n"
                       "\t<password desc=\"no password\"/>\n"
                       "\t<other id=\"three\"/>\n"
                       "</passwords>\n");
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
    };
    const SCase aCases[] = {
        {"UTF-16 with its mark", Utf16WithMark(strText)},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + strText.toUtf8()},
        {"no mark (the system's encoding)", strText.toLocal8Bit()},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<SKnownPassword> aRead;
        ASSERT_EQ(EPasswordListRead::ok, ParsePasswordsXml(c.bytes, aRead));
        ASSERT_EQ(2u, aRead.size());
        EXPECT_EQ(QStringLiteral("Caf\u00e9"), aRead[0].strDescription);
        EXPECT_TRUE(aRead[0].password == CPassword(QStringLiteral("one")));
        EXPECT_FALSE(aRead[0].verifier.IsValid());
        EXPECT_EQ(QStringLiteral("by child"), aRead[1].strDescription);
        EXPECT_TRUE(aRead[1].password == CPassword(QStringLiteral("two")));
    }
}

TEST(PasswordsXml, DamagedAndHostileListsAreRefusedWhole)
{
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE passwords [\n"
        "<!ENTITY lol \"lol\">\n<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
        "<passwords><password id=\"&lol3;\" desc=\"x\"/></passwords>";
    const QByteArray salt = "AAAAAAAAAAAAAAAAAAAAAA==", hash = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    const QByteArray slowKey = "pbkdf2-sha256$2000000$" + salt + "$" + hash;
    QByteArray slowKeys = "<passwords>";
    for (int i = 0; i < 20; ++i)
    {
        slowKeys += "<password key=\"" + slowKey + "\"/>";
    }
    slowKeys += "</passwords>";
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
        EPasswordListRead nExpected;
    };
    const SCase aCases[] = {
        {"wrong root", "<ftpfiles><password id=\"a\"/></ftpfiles>", EPasswordListRead::notAList},
        {"not well formed", "<passwords><password id=\"a\"></passwords>", EPasswordListRead::notAList},
        {"empty file", "", EPasswordListRead::notAList},
        {"binary bytes", QByteArray(64, '\x01'), EPasswordListRead::notAList},
        {"entity expansion", laughs, EPasswordListRead::notAList},
        {"damaged key", "<passwords><password key=\"pbkdf2-sha256$5$AA$BB\"/></passwords>",
         EPasswordListRead::notAList},
        {"huge password", "<passwords><password id=\"" + QByteArray(5000, 'x') + "\"/></passwords>",
         EPasswordListRead::tooLarge},
        {"huge description",
         "<passwords><password id=\"a\" desc=\"" + QByteArray(5000, 'x') + "\"/></passwords>",
         EPasswordListRead::tooLarge},
        {"too many entries", ManyEntries(kMaxPasswordListEntries + 1), EPasswordListRead::tooLarge},
        {"keys asking for minutes of work", slowKeys, EPasswordListRead::tooLarge},
        {"past the size of a list", "<passwords>" + QByteArray(kMaxPasswordListBytes, ' ') + "</passwords>",
         EPasswordListRead::tooLarge},
    };
    QTemporaryDir dir;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strPath = dir.filePath(QStringLiteral("hostile.xml"));
        ASSERT_TRUE(WriteAll(strPath, c.bytes));
        std::vector<SKnownPassword> aRead = {SKnownPassword{QStringLiteral("left over"), {}, {}}};
        EXPECT_EQ(c.nExpected, ImportPasswordsXml(strPath, aRead));
        EXPECT_TRUE(aRead.empty());
        EXPECT_FALSE(DescribePasswordListRead(c.nExpected, strPath).isEmpty());
    }
    // A full list within the limits is read.
    std::vector<SKnownPassword> aRead;
    EXPECT_EQ(EPasswordListRead::ok, ParsePasswordsXml(ManyEntries(kMaxPasswordListEntries), aRead));
    EXPECT_EQ(size_t(kMaxPasswordListEntries), aRead.size());
    EXPECT_EQ(EPasswordListRead::cannotOpen,
              ImportPasswordsXml(dir.filePath(QStringLiteral("none.xml")), aRead));
    EXPECT_TRUE(DescribePasswordListRead(EPasswordListRead::cannotOpen, QStringLiteral("/x/none.xml"))
                    .contains(QStringLiteral("none.xml")));
}
