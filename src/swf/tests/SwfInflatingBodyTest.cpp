// Compressed bodies read while they are being inflated: a large body (inflated on a thread beside the
// reading) and a small one (inflated before) import as the plain movie does, and a damaged stream fails
// as a whole, however much of it was read before the damage showed.
#include "swf/reader/SwfInflatingBody.h"

#include <zlib.h>

#include "SwfImportTestUtil.h"
#include "TestSupport.h"
#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfFile.h"

using swfimport::CMovieBuilder;

namespace
{
// Bytes that do not compress, so that the stream is long.
bztest::Bytes Noise(size_t n, uint32_t nSeed)
{
    bztest::Bytes bytes(n);
    for (uint8_t& b : bytes)
    {
        nSeed = nSeed * 1664525u + 1013904223u;
        b = uint8_t(nSeed >> 24);
    }
    return bytes;
}

// nShapes empty shapes, each placed in a frame of its own after a tag of noise (a code the import does
// not know), and an End tag unless bEnd is false.
CMovieBuilder Movie(int nShapes, bool bEnd = true)
{
    CMovieBuilder movie;
    for (int i = 1; i <= nShapes; ++i)
    {
        const auto nId = uint8_t(i & 0xFF);
        const auto nHigh = uint8_t(i >> 8);
        movie.Tag(2, bztest::Bytes{nId, nHigh, 0x00, 0x00, 0x00, 0x00, 0x00})
            .Tag(1000, Noise(300, uint32_t(i)), true)
            .Tag(26, bztest::Bytes{0x02, nId, nHigh, nId, nHigh})
            .ShowFrame();
    }
    if (bEnd)
    {
        movie.End();
    }
    return movie;
}

// A movie whose body is inflated on a thread, and one inflated before it is read.
constexpr int kLargeShapes = 1000;
constexpr int kSmallShapes = 20;

void SetAnnouncedLength(QByteArray& file, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
    {
        file[4 + i] = char(n >> (8 * i));
    }
}

uint32_t AnnouncedLength(const QByteArray& file)
{
    return uint32_t(uint8_t(file[4])) | uint32_t(uint8_t(file[5])) << 8 | uint32_t(uint8_t(file[6])) << 16 |
           uint32_t(uint8_t(file[7])) << 24;
}

// The report without its file length line (which tells the compressed length apart).
QStringList ReportWithoutLength(const CSwfFile& swf)
{
    QStringList lines = swf.GetReport().split(QStringLiteral("\r\n"));
    lines.removeAt(2);
    return lines;
}

TEST(SwfInflatingBody, CompressedMoviesImportAsTheirPlainMovies)
{
    for (const int nShapes : {kSmallShapes, kLargeShapes})
    {
        SCOPED_TRACE(nShapes);
        const CMovieBuilder movie = Movie(nShapes);
        const QByteArray compressed = movie.Compressed(6, uint16_t(nShapes));
        if (nShapes == kLargeShapes)
        {
            ASSERT_GE(AnnouncedLength(compressed), CSwfInflatingBody::kThreadFrom);
        }
        CSwfFile plain;
        ASSERT_TRUE(plain.ImportData(movie.Plain(6, uint16_t(nShapes)), QStringLiteral("x.swf")));
        CSwfFile swf;
        ASSERT_TRUE(swf.ImportData(compressed, QStringLiteral("x.swf")));
        EXPECT_TRUE(swf.GetError().isEmpty()) << swf.GetError().toStdString();
        EXPECT_EQ(size_t(nShapes), swf.GetRootSprite().GetFrames().size());
        EXPECT_EQ(size_t(nShapes), swf.GetCharacterMap().GetCount());
        EXPECT_EQ(ReportWithoutLength(plain), ReportWithoutLength(swf));
        EXPECT_EQ(plain.GetRootSprite().GetLength(), swf.GetRootSprite().GetLength());
    }
}

TEST(SwfInflatingBody, AnnouncingMoreThanTheBodyHoldsReadsWhatIsThere)
{
    for (const int nShapes : {kSmallShapes, kLargeShapes})
    {
        for (const bool bEnd : {true, false})
        {
            SCOPED_TRACE(testing::Message() << nShapes << (bEnd ? " with End" : " without End"));
            QByteArray file = Movie(nShapes, bEnd).Compressed(6, uint16_t(nShapes));
            SetAnnouncedLength(file, AnnouncedLength(file) + 1000);
            CSwfFile swf;
            EXPECT_TRUE(swf.ImportData(file, QStringLiteral("x.swf")));
            EXPECT_TRUE(swf.GetError().isEmpty()) << swf.GetError().toStdString();
            EXPECT_EQ(size_t(nShapes), swf.GetRootSprite().GetFrames().size());
        }
    }
}

TEST(SwfInflatingBody, ADamagedStreamFailsAsAWhole)
{
    struct SCase
    {
        const char* name;
        QByteArray (*damage)(QByteArray);
    };
    const SCase cases[] = {
        {"cut in the middle", [](QByteArray f) { return f.left(8 + (f.size() - 8) / 2); }},
        {"cut before its checksum", [](QByteArray f) { return f.left(f.size() - 4); }},
        {"a damaged checksum",
         [](QByteArray f)
         {
             f[f.size() - 1] = char(f[f.size() - 1] ^ 0xFF);
             return f;
         }},
        {"a damaged byte three quarters in",
         [](QByteArray f)
         {
             const qsizetype n = 8 + (f.size() - 8) * 3 / 4;
             f[n] = char(f[n] ^ 0x5A);
             return f;
         }},
        {"announcing one byte less",
         [](QByteArray f)
         {
             SetAnnouncedLength(f, AnnouncedLength(f) - 1);
             return f;
         }},
        {"announcing half",
         [](QByteArray f)
         {
             SetAnnouncedLength(f, AnnouncedLength(f) / 2);
             return f;
         }},
    };
    for (const int nShapes : {kSmallShapes, kLargeShapes})
    {
        const QByteArray file = Movie(nShapes).Compressed(6, uint16_t(nShapes));
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << nShapes << " shapes, " << c.name);
            CSwfFile swf;
            EXPECT_FALSE(swf.ImportData(c.damage(file), QStringLiteral("x.swf")));
            EXPECT_EQ(LoadResString(IDS_IMPORT_INFLATE_FAILED), swf.GetError());
            // Nothing of the body stays: the report ends with the file length, as it does when the
            // body is found damaged before any of it is read.
            EXPECT_TRUE(swf.GetRootSprite().GetFrames().empty());
            EXPECT_EQ(0u, swf.GetCharacterMap().GetCount());
            EXPECT_EQ(0, swf.GetFrameCount());
            EXPECT_EQ(3, swf.GetReport().count(QStringLiteral("\r\n"))) << swf.GetReport().toStdString();
        }
    }
}

TEST(SwfInflatingBody, ATagPastTheEndOfALargeBodyIsReported)
{
    CMovieBuilder movie = Movie(kLargeShapes, false);
    movie.Raw(bztest::Hex("BF 00 FF FF 00 00 01 02"));
    CSwfFile swf;
    EXPECT_FALSE(swf.ImportData(movie.Compressed(6, kLargeShapes + 1), QStringLiteral("x.swf")));
    const QString str = LoadResString(IDS_IMPORT_TAG_PAST_END);
    EXPECT_TRUE(swf.GetError().startsWith(str.left(str.indexOf(u'%')))) << swf.GetError().toStdString();
    EXPECT_EQ(size_t(kLargeShapes), swf.GetRootSprite().GetFrames().size());
}

QByteArray Deflate(const bztest::Bytes& bytes)
{
    std::vector<uint8_t> packed(compressBound(uLong(bytes.size())));
    uLongf n = uLongf(packed.size());
    EXPECT_EQ(Z_OK, compress2(packed.data(), &n, bytes.data(), uLong(bytes.size()), 6));
    return QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(n));
}

TEST(SwfInflatingBody, AnArchiveReadsTheBodyAsItGrows)
{
    // Noise, then a long run of letters ended by a zero byte: the string is found only as the body grows.
    bztest::Bytes bytes = Noise(700000, 7);
    const size_t nText = 300000;
    bytes.insert(bytes.end(), nText, uint8_t('a'));
    bytes.push_back(0);
    bytes.push_back(0x42);
    const QByteArray packed = Deflate(bytes);
    CSwfInflatingBody body(std::vector<uint8_t>(packed.begin(), packed.end()), bytes.size());
    CSwfArchive ar(body.GetData(), 0);
    ar.SetGrowingData(&body);
    bztest::Bytes read(700000);
    for (size_t i = 0; i < read.size(); i += 1000)
    {
        ASSERT_TRUE(ar.ReadBytes(read.data() + i, 1000)) << i;
    }
    EXPECT_EQ(bztest::Bytes(bytes.begin(), bytes.begin() + 700000), read);
    QString str;
    ASSERT_TRUE(ar.ReadString(str, -1));
    EXPECT_EQ(qsizetype(nText), str.size());
    EXPECT_TRUE(ar.HasBytes(1));
    EXPECT_FALSE(ar.HasBytes(2));
    uint8_t n = 0;
    EXPECT_TRUE(ar.ReadU8(&n));
    EXPECT_EQ(0x42, n);
    EXPECT_FALSE(ar.ReadU8(&n));
    EXPECT_EQ(uint32_t(bytes.size()), ar.GetLength());
    size_t nLength = 0;
    EXPECT_TRUE(body.Finish(nLength));
    EXPECT_EQ(bytes.size(), nLength);
}

TEST(SwfInflatingBody, AReaderThatStopsEarlyStopsTheInflating)
{
    const bztest::Bytes bytes = Noise(2 << 20, 3);
    const QByteArray packed = Deflate(bytes);
    for (const size_t nRead : {size_t(0), size_t(100000)})
    {
        CSwfInflatingBody body(std::vector<uint8_t>(packed.begin(), packed.end()), bytes.size());
        CSwfArchive ar(body.GetData(), 0);
        ar.SetGrowingData(&body);
        EXPECT_TRUE(ar.HasBytes(nRead));
        // Leaving the scope stops the thread and waits for it.
    }
}
} // namespace
