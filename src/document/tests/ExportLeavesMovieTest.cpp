// Writing a movie (an export, a preview) reads the movie and changes nothing in it: the file saved
// after an export is the file saved before, byte for byte.
#include <QDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "document/import/FileImport.h"

namespace
{
void ExpectSaveUnchangedByExport(CBrivoDoc& app)
{
    const bztest::Bytes before = SaveToBytes(app);
    EXPECT_FALSE(symswf::ExportMovie(app).isEmpty());
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(app)));
    // A second export numbers the characters again the same way.
    const QByteArray swf = symswf::ExportMovie(app);
    EXPECT_EQ(swf, symswf::ExportMovie(app));
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(app)));
}
} // namespace

TEST(ExportLeavesMovie, TheExampleMoviesSaveTheSameAfterAnExport)
{
    ForEachExampleMovie([](CBrivoDoc& app) { ExpectSaveUnchangedByExport(app); });
}

TEST(ExportLeavesMovie, ShapesTextsButtonsClipsAndBitmapsSaveTheSameAfterAnExport)
{
    // Each file is inserted into a movie that already holds a drawn rectangle.
    const char* aFiles[] = {"player/buttons.swf", "player/text.swf", "player/edittext.swf",
                            "player/sprites.swf", "player/clip.swf", "player/bitmaps.swf",
                            "player/jpeg.swf",    "images/rgba.png", "images/baseline.jpg",
                            "images/animated.gif"};
    for (const char* pszFile : aFiles)
    {
        SCOPED_TRACE(pszFile);
        SCommandMovie movie;
        movie.AddRectangle(QStringLiteral("box"), 0, 0, 400, 300);
        int nResult = 0;
        const QString strPath = QStringLiteral(BZ_SOURCE_DIR "/tests/data/") + QString::fromLatin1(pszFile);
        ASSERT_TRUE(movie.pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult));
        ExpectSaveUnchangedByExport(movie.app);
    }
}
