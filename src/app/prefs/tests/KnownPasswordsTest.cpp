// The known-password store: what it remembers, what the settings file holds of it, and what the
// object model learns from it.
#include "app/prefs/KnownPasswords.h"

#include <QFile>

#include "TestSupport.h"
#include "app/prefs/tests/PasswordStoreScope.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"

namespace
{
const QString kSection = QStringLiteral("Passwords");

// Installs the store as the object model's password list.
class CListScope
{
public:
    CListScope()
        : m_pPrevious(SetPasswordList(&KnownPasswordList()))
    {
    }
    ~CListScope() { SetPasswordList(m_pPrevious); }

private:
    IPasswordList* m_pPrevious;
};
} // namespace

TEST(KnownPasswords, RemembersPasswordsWithTheirDescriptions)
{
    CPasswordStoreScope scope;
    EXPECT_EQ(0, GetKnownPasswordCount());
    AddKnownPassword(QStringLiteral("alpha"), QStringLiteral("first"), false);
    AddKnownPassword(QStringLiteral("beta,1"), QStringLiteral("second"), false);
    AddKnownPassword(QString(), QStringLiteral("nothing"), false);
    ASSERT_EQ(2, GetKnownPasswordCount());
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("alpha")));
    EXPECT_EQ(1, FindKnownPasswordText(QStringLiteral("beta_1")));
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("gamma")));
    EXPECT_EQ(-1, FindKnownPassword(CPassword()));
    EXPECT_TRUE(IsKnownPassword(CPassword(QStringLiteral("alpha"))));
    // A known password takes the new description only.
    AddKnownPassword(QStringLiteral("alpha"), QStringLiteral("renamed"), false);
    ASSERT_EQ(2, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("renamed"), GetKnownPasswordDescription(0));
    EXPECT_EQ(QString(), GetKnownPasswordDescription(7));
}

TEST(KnownPasswords, SurviveARestartAsSaltedHashesInAnOwnerOnlyFile)
{
    CPasswordStoreScope scope;
    AddKnownPassword(QStringLiteral("Tr0ub4dor&3"), QStringLiteral("the library"), true);
    // What a new run of the program finds.
    LoadKnownPasswords();
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("the library"), GetKnownPasswordDescription(0));
    EXPECT_TRUE(GetKnownPassword(0).verifier.IsValid());
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("Tr0ub4dor&3")));
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("tr0ub4dor&3")));

    const QByteArray settings = CPasswordStoreScope::SettingsBytes();
    EXPECT_FALSE(settings.contains("Tr0ub4dor")) << settings.constData();
    EXPECT_TRUE(settings.contains("pbkdf2-sha256$1000$")) << settings.constData();
    EXPECT_FALSE(settings.contains("Password_")) << settings.constData();
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(Profile::GetFile()) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ReadOther | QFile::WriteOther));
}

TEST(KnownPasswords, SavingAShorterListRemovesTheValuesBeyondIt)
{
    CPasswordStoreScope scope;
    for (int i = 1; i <= 5; ++i)
    {
        AddKnownPassword(QStringLiteral("pw%1").arg(i), QStringLiteral("d%1").arg(i), false);
    }
    SaveKnownPasswords();
    EXPECT_EQ(5, Profile::GetInt(kSection, QStringLiteral("Count"), 0));
    ClearKnownPasswords(false);
    AddKnownPassword(QStringLiteral("pw4"), QStringLiteral("d4"), false);
    AddKnownPassword(QStringLiteral("pw2"), QStringLiteral("d2"), false);
    SaveKnownPasswords();
    EXPECT_EQ(2, Profile::GetInt(kSection, QStringLiteral("Count"), 0));
    for (int k = 3; k <= 5; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FALSE(Profile::Contains(kSection, QStringLiteral("Key_%1").arg(k)));
        EXPECT_FALSE(Profile::Contains(kSection, QStringLiteral("Description_%1").arg(k)));
    }
    ASSERT_EQ(2, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("d4"), GetKnownPasswordDescription(0));
    EXPECT_EQ(1, FindKnownPasswordText(QStringLiteral("pw2")));
}

TEST(KnownPasswords, APasswordInTheClearIsReplacedByItsHashWhenRead)
{
    CPasswordStoreScope scope;
    // Settings as the older programs wrote them.
    Profile::WriteInt(kSection, QStringLiteral("Count"), 2);
    Profile::WriteString(kSection, QStringLiteral("Password_1"), QStringLiteral("plain,text"));
    Profile::WriteString(kSection, QStringLiteral("Description_1"), QStringLiteral("old"));
    Profile::WriteString(kSection, QStringLiteral("Password_2"), QString());
    LoadKnownPasswords();
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("old"), GetKnownPasswordDescription(0));
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("plain_text")));
    const QByteArray settings = CPasswordStoreScope::SettingsBytes();
    EXPECT_FALSE(settings.contains("plain")) << settings.constData();
    EXPECT_EQ(1, Profile::GetInt(kSection, QStringLiteral("Count"), 0));
}

TEST(KnownPasswords, DamagedSettingsGiveWhatCanBeRead)
{
    struct SCase
    {
        const char* pszName;
        QString strCount;
        QString strKey2;
        int nExpected;
    };
    const SCase aCases[] = {
        {"negative count", QStringLiteral("-4"), QStringLiteral("x"), 0},
        {"count not a number", QStringLiteral("many"), QStringLiteral("x"), 0},
        {"count past the entries", QStringLiteral("40"), QStringLiteral("pbkdf2-sha256$1000$AAAA$BBBB"), 1},
        {"huge count", QStringLiteral("2147483647"), QString(), 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CPasswordStoreScope scope;
        AddKnownPassword(QStringLiteral("good"), QStringLiteral("kept"), true);
        Profile::WriteString(kSection, QStringLiteral("Count"), c.strCount);
        Profile::WriteString(kSection, QStringLiteral("Key_2"), c.strKey2);
        LoadKnownPasswords();
        EXPECT_EQ(c.nExpected, GetKnownPasswordCount());
        EXPECT_EQ(c.nExpected > 0 ? 0 : -1, FindKnownPasswordText(QStringLiteral("good")));
    }
}

TEST(KnownPasswords, APasswordTypedBesideItsStoredHashKeepsOneEntry)
{
    // A row of the Passwords page holds either the digest of what was typed in this run or the hash
    // read from the settings file; the same password both ways is one entry, with the later description.
    CPasswordStoreScope scope;
    const QString strSame = QStringLiteral("same");
    const SKnownPassword typed{QStringLiteral("typed"), CPassword(strSame), {}};
    const SKnownPassword hashed{QStringLiteral("hashed"), CPassword(),
                                CPasswordVerifier::Make(CPassword(strSame))};
    const std::pair<SKnownPassword, SKnownPassword> aOrders[] = {{typed, hashed}, {hashed, typed}};
    for (const auto& [first, second] : aOrders)
    {
        SCOPED_TRACE(first.strDescription.toStdString());
        ClearKnownPasswords(false);
        AddKnownPasswordEntry(first, false);
        AddKnownPasswordEntry(second, false);
        ASSERT_EQ(1, GetKnownPasswordCount());
        EXPECT_EQ(second.strDescription, GetKnownPasswordDescription(0));
        EXPECT_EQ(0, FindKnownPasswordText(strSame));
    }
}

TEST(KnownPasswords, SnapshotsUndoChangesAndEveryChangeMovesTheGeneration)
{
    CPasswordStoreScope scope;
    AddKnownPassword(QStringLiteral("kept"), QStringLiteral("k"), false);
    SaveKnownPasswordsSnapshot();
    int nGeneration = GetKnownPasswordsGeneration();
    const auto Moved = [&nGeneration]
    {
        const int nNow = GetKnownPasswordsGeneration();
        const bool bMoved = nNow != nGeneration;
        nGeneration = nNow;
        return bMoved;
    };
    AddKnownPassword(QStringLiteral("added"), QStringLiteral("a"), false);
    EXPECT_TRUE(Moved());
    ClearKnownPasswords(false);
    EXPECT_TRUE(Moved());
    EXPECT_EQ(0, GetKnownPasswordCount());
    RestoreKnownPasswordsSnapshot();
    EXPECT_TRUE(Moved());
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("kept")));
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("added")));
    LoadKnownPasswords();
    EXPECT_TRUE(Moved());
    EXPECT_FALSE(Moved());
}

TEST(KnownPasswords, ASymbolIsUnlockedOnceItsPasswordIsKnown)
{
    CPasswordStoreScope scope;
    CListScope list;
    CSymbolObj symbol(nullptr);
    symbol.SetPassword(CSymbolObj::PROT_READONLY_CHILDREN, QStringLiteral("s3cret"));
    symbol.SetPassword(CSymbolObj::PROT_CONCEAL_SCRIPT, QStringLiteral("other"));
    EXPECT_TRUE(symbol.GetReadonlyChildren());
    EXPECT_TRUE(symbol.GetConcealScript());
    AddKnownPassword(QStringLiteral("s3cret"), QStringLiteral("mine"), true);
    EXPECT_FALSE(symbol.GetReadonlyChildren());
    EXPECT_TRUE(symbol.GetConcealScript());
    // A new run that reads the store from the settings file knows it too.
    LoadKnownPasswords();
    CSymbolObj loaded(nullptr);
    loaded.SetPassword(CSymbolObj::PROT_READONLY_CHILDREN, QStringLiteral("s3cret"));
    EXPECT_FALSE(loaded.GetReadonlyChildren());
    ClearKnownPasswords(true);
    EXPECT_TRUE(symbol.GetReadonlyChildren());
}

TEST(KnownPasswords, AKeyReadFromTheSettingsIsCheckedByItsOwnDerivation)
{
    CPasswordStoreScope scope;
    // Written as another run of the program would have written it: nothing of this run knows it.
    const CPasswordVerifier verifier = CPasswordVerifier::Make(CPassword(QStringLiteral("from before")));
    Profile::WriteInt(kSection, QStringLiteral("Count"), 1);
    Profile::WriteString(kSection, QStringLiteral("Key_1"), verifier.ToText());
    Profile::WriteString(kSection, QStringLiteral("Description_1"), QStringLiteral("earlier run"));
    LoadKnownPasswords();
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("from after")));
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("from before")));
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("from after")));
}
