// Saving and generating depend on the movie alone: the same movie gives the same bytes however often
// it is written and in whichever document it was opened.
#include <utility>

#include <QFileInfo>

#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "document/LibraryMedia.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"

using bztest::Bytes;

namespace
{
// Opens a movie, generates it and saves it twice over, and answers the bytes of the first round.
std::pair<Bytes, QByteArray> WriteTwice(const QString& strPath)
{
    CBrivoDoc app;
    EXPECT_TRUE(app.OpenDocument(strPath));
    const QByteArray swf = symswf::ExportMovie(app);
    const Bytes saved = SaveToBytes(app);
    EXPECT_FALSE(swf.isEmpty());
    // Symbol records place their protection block by a random draw: the draws start again with every
    // save, whatever was saved or generated before.
    EXPECT_EQ(swf, symswf::ExportMovie(app));
    EXPECT_TRUE(bztest::BytesEqual(saved, SaveToBytes(app)));
    EXPECT_EQ(swf, symswf::ExportMovie(app));
    EXPECT_TRUE(bztest::BytesEqual(saved, SaveToBytes(app)));
    return {saved, swf};
}
} // namespace

TEST(CMovieOutput, SavingAndExportingTwiceGiveTheSameBytes)
{
    const QStringList aMovies = ExampleMoviePaths();
    ASSERT_FALSE(aMovies.isEmpty());
    for (const QString& strPath : aMovies)
    {
        SCOPED_TRACE(QFileInfo(strPath).fileName().toStdString());
        // Node keys come from a process-wide counter and are saved with the nodes; the second document
        // starts the counter where the first did, so that only the rest of the state is compared.
        const uint64_t nKeys = CBrivoObj::GetKeyCounter();
        const auto first = WriteTwice(strPath);
        CBrivoObj::FlushPendingDeletes();
        CBrivoObj::SetKeyCounter(nKeys);
        const auto second = WriteTwice(strPath);
        EXPECT_TRUE(bztest::BytesEqual(first.first, second.first));
        EXPECT_EQ(first.second, second.second);
    }
}

// A placed sound that follows a library sound saves a copy of the library's sound with it: the copy is
// the same in every save.
TEST(CMovieOutput, ASoundLinkedToTheLibrarySavesTheSameBytesEachTime)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
    ASSERT_NE(pScene, nullptr);
    auto* pSound = new CAudioObj;
    pScene->AddChildTail(pSound);
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> aSamples(2756, 1000);
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    pCore->SetMediaObj(pSource);
    pSound->AttachMediaCore(pCore);
    ASSERT_NE(AddMediaCopyToLibrary(*pDoc, pSound->GetMediaHandle(), QStringLiteral("drum"), false), nullptr);
    pSound->SetMediaName(QStringLiteral("drum"));
    ASSERT_EQ(pSound->GetMediaName(), QStringLiteral("drum"));
    const Bytes saved = SaveToBytes(app);
    EXPECT_TRUE(bztest::BytesEqual(saved, SaveToBytes(app)));
}
