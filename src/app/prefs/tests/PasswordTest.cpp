// The password record movies keep, and the salted hash the known-password store keeps instead of the
// password.
#include "app/prefs/Password.h"

#include <QStringList>

#include "TestSupport.h"
#include "app/prefs/PasswordVerifier.h"
#include "app/prefs/tests/PasswordStoreScope.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/symbol/SymbolPassword.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
Bytes Stored(CPassword password)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    password.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}
} // namespace

TEST(CPassword, CommasAndUnderscoresAreOneAndEmptyAcceptsEverything)
{
    const CPassword empty;
    const CPassword ab(QStringLiteral("a,b"));
    struct SCase
    {
        const char* pszName;
        const CPassword& record;
        const char* pszText;
        bool bMatches;
        bool bAccepts;
    };
    const SCase aCases[] = {
        {"same text", ab, "a,b", true, true},
        {"underscore for comma", ab, "a_b", true, true},
        {"other text", ab, "a.b", false, false},
        {"empty text against a password", ab, "", false, false},
        {"empty record, empty text", empty, "", true, true},
        {"empty record, any text", empty, "anything", false, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bMatches, c.record.Matches(QString::fromUtf8(c.pszText)));
        EXPECT_EQ(c.bAccepts, c.record.AcceptsText(QString::fromUtf8(c.pszText)));
    }
    EXPECT_TRUE(CPassword(QString()).IsEmpty());
    EXPECT_TRUE(empty == CPassword(QString()));
    EXPECT_FALSE(empty == ab);
    EXPECT_FALSE(ab == empty);
    EXPECT_TRUE(ab == CPassword(QStringLiteral("a_b")));
    // A movie's record of the same text is the same password.
    CPasswordRecord record;
    record.SetFromText(QStringLiteral("a_b"));
    EXPECT_TRUE(CPassword::FromRecord(record) == ab);
    EXPECT_TRUE(CPassword::FromRecord(CPasswordRecord()) == empty);
}

TEST(CPassword, RecordAndArrayFormsReadBack)
{
    // The digest of "secret" as UTF-16LE, as the symbol records keep it.
    const Bytes digest = Hex("9ade0725577284927526326ef4241f6641ac394f");
    Bytes expected = {0};
    expected.insert(expected.end(), digest.begin(), digest.end());
    EXPECT_TRUE(BytesEqual(expected, Stored(CPassword(QStringLiteral("secret")))));
    EXPECT_TRUE(BytesEqual(Bytes{1}, Stored(CPassword())));

    std::vector<CPassword> aWritten = {CPassword(QStringLiteral("one")), CPassword(),
                                       CPassword(QStringLiteral("two"))};
    CMemFile file;
    CArchive out(&file, CArchive::store);
    CPassword::SerializeArray(out, aWritten);
    out.Close();
    const Bytes bytes = file.GetBytes();
    ASSERT_EQ(2u + 3 * 21, bytes.size()); // a 16-bit count, then 21 bytes each, the empty one too
    EXPECT_EQ(3, bytes[0]);
    EXPECT_EQ(1, bytes[2 + 21]); // the empty record's flag, then its 20 zero bytes
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    std::vector<CPassword> aRead;
    CPassword::SerializeArray(ar, aRead);
    ASSERT_EQ(3u, aRead.size());
    for (size_t i = 0; i < aRead.size(); ++i)
    {
        EXPECT_TRUE(aRead[i] == aWritten[i]) << i;
    }
}

TEST(CPassword, ADamagedArrayCountIsRefusedBeforeAnythingIsAllocated)
{
    // A count of 60000 records with nothing behind it.
    CMemFile in(Hex("60EA"));
    CArchive ar(&in, CArchive::load);
    std::vector<CPassword> aRead;
    EXPECT_ANY_THROW(CPassword::SerializeArray(ar, aRead));
    EXPECT_TRUE(aRead.empty());
}

TEST(CPasswordVerifier, RecognisesItsPasswordOnlyAndReadsBackFromItsText)
{
    CPasswordStoreScope scope;
    const CPassword password(QStringLiteral("open, sesame"));
    const CPasswordVerifier v = CPasswordVerifier::Make(password);
    ASSERT_TRUE(v.IsValid());
    EXPECT_EQ(CPasswordStoreScope::kTestRounds, v.GetRounds());
    EXPECT_TRUE(v.Verify(password));
    EXPECT_TRUE(v.Verify(CPassword(QStringLiteral("open_ sesame"))));
    EXPECT_FALSE(v.Verify(CPassword(QStringLiteral("open sesame"))));
    EXPECT_FALSE(v.Verify(CPassword()));
    EXPECT_FALSE(CPasswordVerifier::Make(CPassword()).IsValid());

    const QString strText = v.ToText();
    EXPECT_TRUE(strText.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(strText.contains(QStringLiteral("sesame")));
    const auto parsed = CPasswordVerifier::Parse(strText);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(*parsed == v);
    EXPECT_TRUE(parsed->Verify(password));
    // Each verifier has salt of its own: the same password never gives the same text twice.
    EXPECT_NE(strText, CPasswordVerifier::Make(password).ToText());
}

TEST(CPasswordVerifier, NewVerifiersTakeAHundredThousandRounds)
{
    // The program's own count (one derivation at full cost).
    ASSERT_EQ(100000u, CPasswordVerifier::kDefaultRounds);
    const CPasswordVerifier v = CPasswordVerifier::Make(CPassword(QStringLiteral("x")));
    EXPECT_EQ(100000u, v.GetRounds());
    EXPECT_TRUE(v.ToText().startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
}

TEST(CPasswordVerifier, TextsThatAreNoVerifierAreRefused)
{
    const QString strSalt = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==");                     // 16 bytes
    const QString strHash = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="); // 32 bytes
    struct SCase
    {
        const char* pszName;
        QString strText;
        bool bValid;
    };
    const SCase aCases[] = {
        {"well formed", QStringLiteral("pbkdf2-sha256$5$") + strSalt + u'$' + strHash, true},
        {"empty", QString(), false},
        {"a password", QStringLiteral("secret"), false},
        {"other scheme", QStringLiteral("pbkdf2-sha1$5$") + strSalt + u'$' + strHash, false},
        {"no rounds", QStringLiteral("pbkdf2-sha256$0$") + strSalt + u'$' + strHash, false},
        {"negative rounds", QStringLiteral("pbkdf2-sha256$-5$") + strSalt + u'$' + strHash, false},
        {"rounds past the limit", QStringLiteral("pbkdf2-sha256$2000001$") + strSalt + u'$' + strHash, false},
        {"short salt", QStringLiteral("pbkdf2-sha256$5$AAAA$") + strHash, false},
        {"short hash", QStringLiteral("pbkdf2-sha256$5$") + strSalt + QStringLiteral("$AAAA"), false},
        {"bad base64", QStringLiteral("pbkdf2-sha256$5$") + strSalt + QStringLiteral("$!!!!"), false},
        {"extra field", QStringLiteral("pbkdf2-sha256$5$") + strSalt + u'$' + strHash + QStringLiteral("$x"),
         false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bValid, CPasswordVerifier::Parse(c.strText).has_value());
    }
}
