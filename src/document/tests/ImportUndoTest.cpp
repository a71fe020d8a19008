// Inserting a file is one undo step: Undo gives back the movie saved before the insert byte for byte
// (the library items the insert added go with it) and Redo the movie saved right after it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "document/import/FileImport.h"
#include "foundation/Profile.h"

namespace
{
const QString kSwfSection = QStringLiteral("InsertSWF");

// Inserts the file into a movie holding a drawn rectangle, as one command, and checks the undo step.
void ExpectInsertUndoesAndRedoes(const QString& strPath)
{
    SCommandMovie movie;
    movie.AddRectangle(QStringLiteral("box"), 0, 0, 400, 300);
    const SCommandRound r =
        RunCommandRound(movie.app,
                        [&]
                        {
                            int nResult = 0;
                            EXPECT_NE(movie.pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult), nullptr)
                                << nResult;
                        });
    EXPECT_FALSE(r.strDescription.isEmpty());
    EXPECT_TRUE(UndoRedoRestore(r));
}

class ImportUndoTest : public ::testing::Test
{
protected:
    void SetUp() override { Profile::Remove(kSwfSection); }
    void TearDown() override { Profile::Remove(kSwfSection); }
};
} // namespace

TEST_F(ImportUndoTest, SwfFilesAndPicturesUndoToTheMovieBeforeAndRedoToTheMovieAfter)
{
    const char* aFiles[] = {"player/buttons.swf", "player/text.swf", "player/edittext.swf",
                            "player/sprites.swf", "player/clip.swf", "player/bitmaps.swf",
                            "player/jpeg.swf",    "images/rgba.png", "images/animated.gif"};
    // Each kind of result: a movie clip, a group, a scene, a movie clip with its scripts.
    struct SOptions
    {
        int nAsScene;
        int nAsSprite;
        int nActions;
    };
    const SOptions kOptions[] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    for (const SOptions& o : kOptions)
    {
        Profile::WriteInt(kSwfSection, QStringLiteral("ImportAsScene"), o.nAsScene);
        Profile::WriteInt(kSwfSection, QStringLiteral("ImportAsSprite"), o.nAsSprite);
        Profile::WriteInt(kSwfSection, QStringLiteral("ImportAction"), o.nActions);
        for (const char* pszFile : aFiles)
        {
            SCOPED_TRACE(QStringLiteral("%1 scene %2 sprite %3 actions %4")
                             .arg(QString::fromLatin1(pszFile))
                             .arg(o.nAsScene)
                             .arg(o.nAsSprite)
                             .arg(o.nActions)
                             .toStdString());
            ExpectInsertUndoesAndRedoes(QStringLiteral(BZ_SOURCE_DIR "/tests/data/") +
                                        QString::fromLatin1(pszFile));
        }
    }
}

TEST_F(ImportUndoTest, TheExampleMoviesExportedAndInsertedAgainUndoAndRedo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir examples(QStringLiteral(BZ_SOURCE_DIR "/examples"));
    const QStringList aMovies = examples.entryList({QStringLiteral("*.bzm")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aMovies.isEmpty());
    Profile::WriteInt(kSwfSection, QStringLiteral("ImportAction"), 1);
    for (const QString& strName : aMovies)
    {
        SCOPED_TRACE(strName.toStdString());
        const QString strSwf = dir.filePath(QFileInfo(strName).completeBaseName() + QStringLiteral(".swf"));
        {
            CBrivoDoc app;
            ASSERT_TRUE(app.OpenDocument(examples.filePath(strName)));
            QFile file(strSwf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(symswf::ExportMovie(app));
        }
        ExpectInsertUndoesAndRedoes(strSwf);
        // The movie document itself inserted.
        ExpectInsertUndoesAndRedoes(examples.filePath(strName));
    }
}
