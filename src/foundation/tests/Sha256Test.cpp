#include "foundation/Sha256.h"

#include <string>

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>

#include "TestSupport.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
const uint8_t* Data(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

Bytes ToBytes(const Sha256Digest& d)
{
    return Bytes(d.begin(), d.end());
}

Bytes Derive(const std::string& strPassword, const std::string& strSalt, uint32_t nIterations, size_t nSize)
{
    Bytes out(nSize);
    Pbkdf2HmacSha256(Data(strPassword), strPassword.size(), Data(strSalt), strSalt.size(), nIterations,
                     out.data(), out.size());
    return out;
}
} // namespace

TEST(Sha256, Fips180TestVectors)
{
    struct SCase
    {
        const char* pszName;
        std::string strInput;
        const char* pszDigest;
    };
    const SCase aCases[] = {
        {"empty", "", "e3b0c442 98fc1c14 9afbf4c8 996fb924 27ae41e4 649b934c a495991b 7852b855"},
        {"abc", "abc", "ba7816bf 8f01cfea 414140de 5dae2223 b00361a3 96177a9c b410ff61 f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61 d20638b8 e5c02693 0c3e6039 a33ce459 64ff2167 f6ecedd4 19db06c1"},
        {"a million a", std::string(1000000, 'a'),
         "cdc76e5c 9914fb92 81a1c7e2 84d73e67 f1809a48 a497200e 046d39cc c7112cd0"},
        // 56 bytes: the padding needs a block of its own.
        {"56 bytes", std::string(56, 'x'), nullptr},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const Bytes ours = ToBytes(Sha256(Data(c.strInput), c.strInput.size()));
        const QByteArray qt =
            QCryptographicHash::hash(QByteArray::fromStdString(c.strInput), QCryptographicHash::Sha256);
        EXPECT_TRUE(BytesEqual(Bytes(qt.begin(), qt.end()), ours));
        if (c.pszDigest)
        {
            EXPECT_TRUE(BytesEqual(Hex(c.pszDigest), ours));
        }
    }
}

TEST(Sha256, PiecewiseUpdatesEqualOneUpdateAndFinalClears)
{
    const std::string text(1000, 'y');
    for (size_t nStep : {1u, 37u, 63u, 64u, 65u})
    {
        SCOPED_TRACE(nStep);
        SSha256Context context;
        Sha256Init(context);
        for (size_t i = 0; i < text.size(); i += nStep)
        {
            Sha256Update(context, Data(text) + i, std::min(nStep, text.size() - i));
        }
        EXPECT_TRUE(BytesEqual(ToBytes(Sha256(Data(text), text.size())), ToBytes(Sha256Final(context))));
        EXPECT_EQ(0u, context.m_aState[0]);
    }
}

TEST(Sha256, HmacRfc4231Vectors)
{
    struct SCase
    {
        const char* pszName;
        Bytes key;
        Bytes data;
        const char* pszMac;
    };
    const std::string strWhat = "what do ya want for nothing?";
    const std::string strLarge = "Test Using Larger Than Block-Size Key - Hash Key First";
    const SCase aCases[] = {
        {"case 1", Bytes(20, 0x0b), Hex("4869205468657265"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2 (short key)", Bytes{'J', 'e', 'f', 'e'}, Bytes(strWhat.begin(), strWhat.end()),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", Bytes(20, 0xaa), Bytes(50, 0xdd),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 6 (key longer than a block)", Bytes(131, 0xaa), Bytes(strLarge.begin(), strLarge.end()),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_TRUE(BytesEqual(
            Hex(c.pszMac), ToBytes(HmacSha256(c.key.data(), c.key.size(), c.data.data(), c.data.size()))));
    }
}

TEST(Sha256, Pbkdf2KnownVectorsAndQtAgree)
{
    struct SCase
    {
        const char* pszName;
        std::string strPassword;
        std::string strSalt;
        uint32_t nIterations;
        size_t nSize;
        const char* pszKey; // null: compared with Qt's implementation only
    };
    const SCase aCases[] = {
        {"one round", "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"two rounds", "password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"4096 rounds", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"two output blocks", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"zero bytes inside", std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "89b69d0516f829893c696226650a8687"},
        {"long password", std::string(200, 'p'), "NaCl", 1000, 32, nullptr},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const Bytes ours = Derive(c.strPassword, c.strSalt, c.nIterations, c.nSize);
        const QByteArray qt = QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, QByteArray::fromStdString(c.strPassword),
            QByteArray::fromStdString(c.strSalt), int(c.nIterations), quint64(c.nSize));
        EXPECT_TRUE(BytesEqual(Bytes(qt.begin(), qt.end()), ours));
        if (c.pszKey)
        {
            EXPECT_TRUE(BytesEqual(Hex(c.pszKey), ours));
        }
    }
}
