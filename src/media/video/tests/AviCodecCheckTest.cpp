// The AVI codec a movie names is checked after it opens: the codecs the AVI export writes with stay,
// any other compressed codec falls back to uncompressed frames with a warning.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/DocObj.h"
#include "media/video/AviCodecChoice.h"
#include "model/MovieSettings.h"

namespace
{
constexpr uint32_t Fourcc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
} // namespace

TEST(AviCodecCheck, KeepsWhatTheExportWritesAndFallsBackOtherwise)
{
    const QString strMissing = QStringLiteral(
        "This BZM is using a codec which could not be found on your system. A default uncompressed codec "
        "has been selected.");
    struct SCase
    {
        const char* pszName;
        uint32_t nCodec;
        QString strStoredName;
        bool bWritable;     // the export has a compressor for it
        uint32_t nExpected; // when not writable
        QString strMessage; // when not writable
    };
    // Cinepak and Motion JPEG are kept exactly when FFmpeg's encoders for them are there.
    const bool bCinepak = GetAviCodecName(kFourccCinepak) != QStringLiteral("<Unknown>");
    const bool bMotionJpeg = GetAviCodecName(kFourccMotionJpeg) != QStringLiteral("<Unknown>");
    const SCase cases[] = {
        {"uncompressed", kFourccDib, QStringLiteral("old name"), true, 0, {}},
        {"none", 0, {}, true, 0, {}},
        {"cinepak", Fourcc("cvid"), QStringLiteral("Cinepak Codec by Radius"), bCinepak, kFourccDib,
         QStringLiteral("This BZM has specified codec 'Cinepak Codec by Radius', which could not be found "
                        "on your system. A default uncompressed codec has been selected.")},
        {"motion jpeg", Fourcc("MJPG"), {}, bMotionJpeg, kFourccDib, strMissing},
        // FFmpeg encodes MPEG-4 part 2, but the export does not write it.
        {"xvid", Fourcc("XVID"), QStringLiteral("Xvid MPEG-4 Codec"), false, kFourccDib,
         QStringLiteral("This BZM has specified codec 'Xvid MPEG-4 Codec', which could not be found on "
                        "your system. A default uncompressed codec has been selected.")},
        {"unknown, no name", Fourcc("ZZZZ"), {}, false, kFourccDib, strMissing},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        bztest::CRecordingMessageService messages;
        CDocObj doc;
        doc.EditSettings().m_nAviCodec = c.nCodec;
        doc.EditSettings().m_strAviCodecName = c.strStoredName;
        doc.CheckAviCodec();
        if (c.bWritable)
        {
            EXPECT_EQ(c.nCodec, doc.GetSettings().m_nAviCodec);
            EXPECT_EQ(GetAviCodecName(c.nCodec), doc.GetSettings().m_strAviCodecName);
            EXPECT_NE(QStringLiteral("<Unknown>"), doc.GetSettings().m_strAviCodecName);
            EXPECT_TRUE(messages.m_aMessages.empty());
        }
        else
        {
            EXPECT_EQ(c.nExpected, doc.GetSettings().m_nAviCodec);
            EXPECT_EQ(QStringLiteral("<Uncompressed>"), doc.GetSettings().m_strAviCodecName);
            ASSERT_EQ(1u, messages.m_aMessages.size());
            EXPECT_EQ(c.strMessage, messages.m_aMessages[0]);
        }
    }
}
