// What a movie reads back is what it saves: the example movies and a large generated one, opened,
// saved, read from those bytes and saved again, give the same bytes, so the fix-ups that run once
// a movie is read leave a movie that a second read does not change.
#include <gtest/gtest.h>

#include "../../../bench/BenchNodeMovie.h"
#include "DocTestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"

namespace
{
void ExpectSecondReadSavesTheSame(CBrivoDoc& app)
{
    const bztest::Bytes first = SaveToBytes(app);
    CBrivoDoc again;
    LoadFromBytes(again, first);
    const bztest::Bytes second = SaveToBytes(again);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}
} // namespace

TEST(LoadWalk, TheExampleMoviesSaveWhatTheyRead)
{
    ForEachExampleMovie(ExpectSecondReadSavesTheSame);
}

TEST(LoadWalk, ALargeMovieSavesWhatItReads)
{
    bztest::Bytes bytes;
    {
        CBrivoDoc source;
        benchmovie::BuildNodeMovie(source.GetDocObj(), 5000);
        BuildRichMovie(source.GetDocObj());
        bytes = SaveToBytes(source);
    }
    CBrivoDoc app;
    LoadFromBytes(app, bytes);
    EXPECT_GE(app.GetDocObj()->GetChildCount(), 10);
    ExpectSecondReadSavesTheSame(app);
}
