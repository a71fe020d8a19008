// Import of whole SWF files: header, report, compressed bodies, and damaged or hostile files that must
// end in a clear error.
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include "SwfImportTestUtil.h"
#include "TestSupport.h"
#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfFile.h"

using bztest::Hex;
using swfimport::CMovieBuilder;
using swfimport::ToQByteArray;

namespace
{
bztest::Bytes EmptyShape(uint8_t nId)
{
    return bztest::Bytes{nId, 0, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// The start of a message of the string table, before its first placeholder.
QString Lead(unsigned nId)
{
    const QString str = LoadResString(nId);
    return str.left(str.indexOf(u'%'));
}

TEST(SwfFileImport, APlainMovieIsReportedLineByLine)
{
    CMovieBuilder tags;
    tags.Tag(9, "FF 00 00")
        .Tag(2, EmptyShape(1))
        .Tag(26, "02 01 00 01 00")
        .ShowFrame()
        .ShowFrame()
        .Tag(28, "01 00")
        .ShowFrame()
        .End();
    const QByteArray file = tags.Plain(4, 3);
    CSwfFile swf;
    ASSERT_TRUE(swf.ImportData(file, QStringLiteral("movie.swf")));
    EXPECT_TRUE(swf.GetError().isEmpty()) << swf.GetError().toStdString();
    EXPECT_EQ(4, swf.GetVersion());
    EXPECT_EQ(3, swf.GetFrameCount());
    EXPECT_EQ(0x0C00, swf.GetFrameRate());
    EXPECT_EQ(0xFFFF0000u, swf.GetCharacterMap().GetBackgroundColor());
    const QString strExpected = QStringLiteral("Filename: movie.swf\r\n"
                                               "Version: SWF4\r\n"
                                               "File length: %1 bytes\r\n"
                                               "Frame size: 550 x 400 pixels\r\n"
                                               "Frame rate: 12.00 frames/sec\r\n"
                                               "Total number of frames: 3 frames\r\n"
                                               "\r\n"
                                               "- Entire Movie ----Tags---------------\r\n"
                                               "\r\n"
                                               "The following were read:\r\n"
                                               "+       Header:               21 bytes\r\n"
                                               "+       Shapes:      1         9 bytes\r\n"
                                               "+    PlaceTags:      1         7 bytes\r\n"
                                               "+             :      1         4 bytes\r\n"
                                               "+   ShowFrames:      3         6 bytes\r\n"
                                               "+      BgColor:      1         5 bytes\r\n")
                                    .arg(file.size());
    EXPECT_EQ(strExpected.toStdString(), swf.GetReport().toStdString());
    EXPECT_FALSE(swf.HasUnimportedContent());
    ASSERT_EQ(3u, swf.GetRootSprite().GetFrames().size());
    EXPECT_EQ(1u, swf.GetRootSprite().GetFrames()[1]->GetEntries().size());
    EXPECT_TRUE(swf.GetRootSprite().GetFrames()[2]->GetEntries().empty());
}

TEST(SwfFileImport, ACompressedMovieReadsItsHeaderFromTheInflatedBody)
{
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1)).ShowFrame().End();
    const QByteArray file = tags.Compressed(6, 1);
    CSwfFile swf;
    ASSERT_TRUE(swf.ImportData(file, QStringLiteral("c.swf")));
    const uint32_t nInflated = uint32_t(21 + tags.Tags().size());
    EXPECT_EQ(nInflated, swf.GetFileLength());
    EXPECT_TRUE(swf.GetReport().contains(
        QStringLiteral("File length: %1 bytes (%2 bytes filesize)\r\n").arg(nInflated).arg(file.size())));
    EXPECT_TRUE(swf.GetReport().contains(QStringLiteral("Frame size: 550 x 400 pixels\r\n")));
    EXPECT_TRUE(swf.GetReport().contains(QStringLiteral("Header:               21 bytes")));
    CCharacter* p = nullptr;
    EXPECT_TRUE(swf.GetCharacterMap().Lookup(1, p));
}

TEST(SwfFileImport, MissingFramesAndUnimportableContentAreReported)
{
    // Announces 5 frames and holds 2; a sound and a morph shape cannot be imported.
    CMovieBuilder tags;
    tags.Tag(14, "05 00 00 00 00 00 00 00 00").ShowFrame().Tag(46, "06 00 00").ShowFrame().End();
    CSwfFile swf;
    EXPECT_FALSE(swf.ImportData(tags.Plain(6, 5), QStringLiteral("s.swf")));
    EXPECT_EQ(2u, swf.GetRootSprite().GetFrames().size());
    const QString& strReport = swf.GetReport();
    EXPECT_TRUE(strReport.contains(QStringLiteral("Number of frames actually read: 2 frames\r\n")));
    EXPECT_TRUE(strReport.contains(QStringLiteral("\r\nThe following were unable to be imported:\r\n"
                                                  "+       Sounds:      1        11 bytes\r\n"
                                                  "+  MorphShapes:      1         5 bytes\r\n")))
        << strReport.toStdString();
    EXPECT_TRUE(swf.HasUnimportedContent());
}

// Frame actions count as the action records' own rule says: a push and a stop are brought over, the
// branches are not. A block without its End action ends the import at that tag instead of taking the
// tags after it for actions.
TEST(SwfFileImport, FrameActionsAreCountedByTheActionRecordsRule)
{
    CMovieBuilder tags;
    tags.Tag(12, "96 0300 00 78 00  9D 0200 0000  99 0200 0000  07  00").ShowFrame().End();
    CSwfFile swf;
    ASSERT_TRUE(swf.ImportData(tags.Plain(6, 1), QStringLiteral("a.swf")));
    const SSwfImportCounts& counts = swf.GetRootSprite().GetCounts();
    EXPECT_EQ(counts.nFrameEvents, 1u);
    EXPECT_EQ(counts.nFrameActions, 2u);
    EXPECT_EQ(counts.nFrameActionsRefused, 2u);
    ASSERT_EQ(swf.GetRootSprite().GetFrames().size(), 1u);
    const auto& actions = swf.GetRootSprite().GetFrames()[0]->GetActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].actionBytes,
              ToQByteArray(Hex("96 0300 00 78 00  9D 0200 0000  99 0200 0000  07  00")));

    CMovieBuilder cut;
    cut.Tag(12, "07 06").ShowFrame().Tag(12, "07 00").ShowFrame().End();
    CSwfFile damaged;
    EXPECT_FALSE(damaged.ImportData(cut.Plain(6, 2), QStringLiteral("cut.swf")));
    EXPECT_FALSE(damaged.GetError().isEmpty());
    EXPECT_TRUE(damaged.GetRootSprite().GetFrames().empty());
}

TEST(SwfFileImport, DamagedAndHostileFilesEndInAClearError)
{
    CMovieBuilder good;
    good.Tag(2, EmptyShape(1)).ShowFrame().End();
    const QByteArray plain = good.Plain(6, 1);

    // A tag whose length runs past the end of the file.
    CMovieBuilder pastEnd;
    pastEnd.Tag(2, EmptyShape(1)).Raw(Hex("BF 00 00 00 01 00 01 00"));
    // Sprites nested in sprites, deeper than any movie needs.
    bztest::Bytes nested = Hex("00 00"); // End of the innermost sprite
    for (int i = 0; i < 40; ++i)
    {
        CMovieBuilder level;
        bztest::Bytes body = {uint8_t(100 + i), 0, 1, 0};
        body.insert(body.end(), nested.begin(), nested.end());
        level.Tag(39, body, true);
        nested = level.Tags();
    }
    CMovieBuilder deep;
    deep.Raw(nested).ShowFrame().End();
    // A sprite that places itself, and a placement of an id never defined.
    CMovieBuilder selfPlacing;
    selfPlacing.Tag(39, "05 00 01 00  85 06 02 05 00 05 00  40 00  00 00").ShowFrame().End();
    // Counts far beyond the bytes that follow them: ExportAssets of 65535 names, a DefineFont2 of 65535
    // glyphs, a DefineText record of 255 glyphs.
    CMovieBuilder hugeExport;
    hugeExport.Tag(56, "FF FF 01 00 61 00").ShowFrame().End();
    CMovieBuilder hugeFont;
    hugeFont.Tag(48, "01 00 08 00 00 FF FF 00 00").ShowFrame().End();
    CMovieBuilder hugeText;
    hugeText.Tag(11, "02 00 00 00 08 08  88 01 00 F0 00 FF 00 00").ShowFrame().End();
    // A DefineBits of its id alone in a file without JPEG tables.
    CMovieBuilder emptyBits;
    emptyBits.Tag(6, "01 00").ShowFrame().End();
    // Init actions whose record runs past the end of its tag, and a mask placing an id never defined.
    CMovieBuilder cutInit;
    cutInit.Tag(59, "03 00 96 FF 00 00 61").ShowFrame().End();
    CMovieBuilder undefinedMask;
    undefinedMask.Tag(26, "42 01 00 09 00 FF FF").ShowFrame().End();
    // A compressed file announcing 4 GB, and one whose body is not zlib data.
    bztest::Bytes bomb = Hex("43 57 53 06 FF FF FF FF 78 9C 03 00 00 00 00 01");
    bztest::Bytes notZlib = Hex("43 57 53 06 40 00 00 00 01 02 03 04 05 06 07 08");
    bztest::Bytes cutHeader = Hex("46 57 53 06 30 00 00 00 78 00");

    struct SCase
    {
        const char* name;
        QByteArray file;
        unsigned nError;       // the message the error begins with; 0: none
        unsigned nWarning = 0; // a message the report lists as a problem
    };
    const SCase cases[] = {
        {"a whole movie", plain, 0},
        {"cut inside a tag", plain.left(plain.size() - 6), IDS_IMPORT_TAG_PAST_END},
        {"a length past the end", pastEnd.Plain(6, 1), IDS_IMPORT_TAG_PAST_END},
        {"no End tag: the body ends with the file", plain.left(plain.size() - 2), 0},
        {"sprites nested 40 deep", deep.Plain(6, 1), IDS_IMPORT_NESTED_TOO_DEEP},
        {"a sprite placing itself", selfPlacing.Plain(6, 1), 0, IDS_IMPORT_UNDEFINED_CHARACTER},
        {"65535 exported names", hugeExport.Plain(6, 1), IDS_IMPORT_TAG_DAMAGED},
        {"65535 glyphs", hugeFont.Plain(6, 1), IDS_IMPORT_TAG_DAMAGED},
        {"255 text glyphs", hugeText.Plain(6, 1), IDS_IMPORT_TAG_DAMAGED},
        {"a DefineBits without tables or image", emptyBits.Plain(6, 1), IDS_IMPORT_TAG_DAMAGED},
        {"init actions cut inside a record", cutInit.Plain(6, 1), IDS_IMPORT_TAG_DAMAGED},
        {"a mask of an undefined character", undefinedMask.Plain(6, 1), 0, IDS_IMPORT_UNDEFINED_CHARACTER},
        {"a 4 GB compressed body", ToQByteArray(bomb), IDS_IMPORT_BODY_TOO_LARGE},
        {"a body that is not zlib data", ToQByteArray(notZlib), IDS_IMPORT_INFLATE_FAILED},
        {"a header cut in its rectangle", ToQByteArray(cutHeader), IDS_IMPORT_HEADER_CUT},
        {"a text file", QByteArray("Hello, this is text.\n"), IDS_IMPORT_NOT_SWF},
        {"nothing", QByteArray(), IDS_IMPORT_NOT_SWF},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwfFile swf;
        const bool bOk = swf.ImportData(c.file, QStringLiteral("x.swf"));
        if (c.nError == 0)
        {
            EXPECT_TRUE(bOk);
            EXPECT_TRUE(swf.GetError().isEmpty()) << swf.GetError().toStdString();
        }
        else
        {
            EXPECT_TRUE(swf.GetError().startsWith(Lead(c.nError))) << swf.GetError().toStdString();
            EXPECT_TRUE(swf.GetReport().contains(swf.GetError()) || c.nError == IDS_IMPORT_NOT_SWF ||
                        swf.GetRootSprite().GetFrames().empty());
        }
        if (c.nWarning != 0)
        {
            EXPECT_TRUE(swf.GetReport().contains(Lead(c.nWarning))) << swf.GetReport().toStdString();
        }
    }
}

TEST(SwfFileImport, FilesAreReadFromDiskAndOneCharacterCanBePickedOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1)).Tag(2, EmptyShape(2)).ShowFrame().End();
    const QString strPath = dir.filePath(QStringLiteral("two.swf"));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tags.Plain(6, 1));
    file.close();
    CSwfFile only2;
    ASSERT_TRUE(only2.ImportFile(strPath, 2));
    CCharacter* p = nullptr;
    EXPECT_TRUE(only2.GetCharacterMap().Lookup(2, p));
    EXPECT_FALSE(only2.GetCharacterMap().Lookup(1, p));
    CSwfFile missing;
    EXPECT_FALSE(missing.ImportFile(dir.filePath(QStringLiteral("none.swf"))));
    EXPECT_TRUE(missing.GetReport().isEmpty());
    EXPECT_EQ(LoadResString(IDS_IMPORT_CANNOT_OPEN), missing.GetError());
}
} // namespace

TEST(SwfFileImport, FrameProgressFollowsTheReadingAndAStopEndsIt)
{
    CMovieBuilder tags;
    tags.Tag(2, EmptyShape(1))
        .Tag(26, "02 01 00 01 00")
        .ShowFrame()
        .ShowFrame()
        .ShowFrame()
        .ShowFrame()
        .End();
    // Plain and compressed bodies report alike.
    for (bool bCompressed : {false, true})
    {
        SCOPED_TRACE(bCompressed);
        const QByteArray file = bCompressed ? tags.Compressed(6, 4) : tags.Plain(6, 4);
        std::vector<std::pair<double, int>> aReports;
        CSwfFile all;
        all.SetFrameProgress(
            [&aReports](double dDone, int nFrames)
            {
                aReports.emplace_back(dDone, nFrames);
                return true;
            });
        ASSERT_TRUE(all.ImportData(file, QStringLiteral("p.swf")));
        EXPECT_FALSE(all.IsCancelled());
        ASSERT_EQ(aReports.size(), 4u);
        for (size_t i = 0; i < aReports.size(); ++i)
        {
            EXPECT_EQ(aReports[i].second, int(i) + 1);
            EXPECT_GT(aReports[i].first, i == 0 ? 0.0 : aReports[i - 1].first);
            EXPECT_LE(aReports[i].first, 1.0);
        }

        // Stopped at the second frame: nothing after it is read, and the import fails as cancelled.
        int nReports = 0;
        CSwfFile stopped;
        stopped.SetFrameProgress([&nReports](double, int) { return ++nReports < 2; });
        EXPECT_FALSE(stopped.ImportData(file, QStringLiteral("p.swf")));
        EXPECT_TRUE(stopped.IsCancelled());
        EXPECT_EQ(nReports, 2);
        EXPECT_EQ(stopped.GetRootSprite().GetFrames().size(), 2u);
    }
}
