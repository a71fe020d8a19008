#include "app/prefs/PasswordVerifier.h"

#include <algorithm>

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include "foundation/Sha256.h"

namespace
{
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kFieldCount = 4;
uint32_t g_nNewRounds = CPasswordVerifier::kDefaultRounds;

template <size_t N>
bool DecodeExact(const QString& strText, std::array<uint8_t, N>& out)
{
    const auto result =
        QByteArray::fromBase64Encoding(strText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != qsizetype(N))
    {
        return false;
    }
    std::copy(result.decoded.begin(), result.decoded.end(), out.begin());
    return true;
}

template <size_t N>
QString Encode(const std::array<uint8_t, N>& bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), N).toBase64());
}
} // namespace

CPasswordVerifier CPasswordVerifier::Make(const CPassword& password)
{
    CPasswordVerifier v;
    if (password.IsEmpty())
    {
        return v;
    }
    v.m_nRounds = g_nNewRounds;
    // The system generator is the one Qt offers for secrets: it reads the operating system's source.
    QRandomGenerator::system()->generate(v.m_salt.begin(), v.m_salt.end());
    v.m_hash = v.Derive(password);
    return v;
}

std::optional<CPasswordVerifier> CPasswordVerifier::Parse(const QString& strText)
{
    const QStringList aFields = strText.trimmed().split(u'$');
    if (aFields.size() != kFieldCount || aFields[0] != kScheme)
    {
        return std::nullopt;
    }
    bool bOk = false;
    const qulonglong nRounds = aFields[1].toULongLong(&bOk);
    if (!bOk || nRounds < 1 || nRounds > kMaxRounds)
    {
        return std::nullopt;
    }
    CPasswordVerifier v;
    v.m_nRounds = uint32_t(nRounds);
    if (!DecodeExact(aFields[2], v.m_salt) || !DecodeExact(aFields[3], v.m_hash))
    {
        return std::nullopt;
    }
    return v;
}

QString CPasswordVerifier::ToText() const
{
    return QStringList{kScheme, QString::number(m_nRounds), Encode(m_salt), Encode(m_hash)}.join(u'$');
}

std::array<uint8_t, CPasswordVerifier::kHashSize> CPasswordVerifier::Derive(const CPassword& password) const
{
    const CPassword::Digest digest = password.GetDigest();
    std::array<uint8_t, kHashSize> hash;
    Pbkdf2HmacSha256(digest.data(), digest.size(), m_salt.data(), m_salt.size(), m_nRounds, hash.data(),
                     hash.size());
    return hash;
}

bool CPasswordVerifier::Verify(const CPassword& password) const
{
    if (!IsValid() || password.IsEmpty())
    {
        return false;
    }
    const std::array<uint8_t, kHashSize> hash = Derive(password);
    uint8_t nDifference = 0;
    for (size_t i = 0; i < kHashSize; ++i)
    {
        nDifference |= uint8_t(hash[i] ^ m_hash[i]);
    }
    return nDifference == 0;
}

bool CPasswordVerifier::operator==(const CPasswordVerifier& other) const
{
    return m_nRounds == other.m_nRounds && m_salt == other.m_salt && m_hash == other.m_hash;
}

uint32_t CPasswordVerifier::SetRoundsForNewVerifiers(uint32_t nRounds)
{
    const uint32_t nOld = g_nNewRounds;
    g_nNewRounds = std::clamp<uint32_t>(nRounds, 1, kMaxRounds);
    return nOld;
}
