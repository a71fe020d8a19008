// Movies exported by the program's own writer read back through the SWF import: the same frames, every
// defined character under its id and code, and the display list of every frame as the placement and
// removal tags build it (replayed here independently of the import).
#include <map>
#include <set>

#include <QDir>

#include "DocTestSupport.h"
#include "SwfTagReader.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "swf/model/Character.h"
#include "swf/model/DisplayList.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"

namespace
{
// Codes whose tags define a character the import keeps in its map.
const std::set<uint16_t> kDefinitions = {2, 6, 7, 10, 11, 20, 21, 22, 32, 33, 34, 35, 36, 37, 39, 48, 75, 83};

QByteArray Export(CDocObj& doc, bool bCompress)
{
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    EXPECT_TRUE(swf.GetResult());
    return swf.GetFileBytes(bCompress && swf.GetVersion() >= 6);
}

void ExpectImportMatches(const QByteArray& file)
{
    const swfread::SMovie movie = swfread::ReadMovie(file);
    ASSERT_TRUE(movie.bOk);
    CSwfFile swf;
    const bool bAllFrames = swf.ImportData(file, QStringLiteral("export.swf"));
    EXPECT_TRUE(swf.GetError().isEmpty()) << swf.GetError().toStdString();
    EXPECT_EQ(movie.nVersion, swf.GetVersion());
    EXPECT_EQ(movie.nFrames, swf.GetFrameCount());
    EXPECT_EQ(movie.nRate, swf.GetFrameRate());
    // Every frame the body holds is read; the result tells whether the header announced as many.
    const auto& frames = swf.GetRootSprite().GetFrames();
    const size_t nShowFrames = swfread::TagsWithCode(movie.aTags, 1).size();
    EXPECT_EQ(nShowFrames, frames.size()) << swf.GetReport().toStdString();
    EXPECT_EQ(bAllFrames, nShowFrames == movie.nFrames);
    size_t nDefinitions = 0;
    for (const swfread::STag& tag : movie.aTags)
    {
        if (kDefinitions.count(tag.nCode) == 0 || tag.body.size() < 2)
        {
            continue;
        }
        ++nDefinitions;
        const uint16_t nId = uint16_t(uint8_t(tag.body[0]) | uint8_t(tag.body[1]) << 8);
        CCharacter* pCharacter = nullptr;
        ASSERT_TRUE(swf.GetCharacterMap().Lookup(nId, pCharacter)) << "character " << nId;
        EXPECT_EQ(tag.nCode, pCharacter->GetCode()) << "character " << nId;
    }
    EXPECT_LE(nDefinitions, swf.GetCharacterMap().GetCount());
    std::map<uint16_t, uint16_t> displayList; // depth -> character
    const auto byFrame = swfread::TagsByFrame(movie.aTags);
    ASSERT_LE(frames.size(), byFrame.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        for (const swfread::STag* pTag : byFrame[i])
        {
            if (pTag->nCode == 26)
            {
                const swfread::SPlace place = swfread::ReadPlaceObject2(pTag->body);
                if (place.nCharacterId != 0)
                {
                    displayList[place.nDepth] = place.nCharacterId;
                }
            }
            else if (pTag->nCode == 28 && pTag->body.size() >= 2)
            {
                displayList.erase(uint16_t(uint8_t(pTag->body[0]) | uint8_t(pTag->body[1]) << 8));
            }
        }
        std::map<uint16_t, uint16_t> imported;
        for (const auto& pEntry : frames[i]->GetEntries())
        {
            imported[pEntry->GetDepth()] = pEntry->GetCharacterId();
        }
        EXPECT_EQ(displayList, imported);
    }
}

TEST(SwfImportRoundTrip, ARichMovieReadsBackAsItWasWritten)
{
    CBrivoDoc app;
    BuildRichMovie(app.GetDocObj());
    for (bool bCompress : {false, true})
    {
        SCOPED_TRACE(bCompress ? "compressed" : "plain");
        ExpectImportMatches(Export(*app.GetDocObj(), bCompress));
    }
}

TEST(SwfImportRoundTrip, TheExampleMoviesReadBackAsTheyWereWritten)
{
    ForEachExampleMovie(
        [](CBrivoDoc& app)
        {
            for (bool bCompress : {false, true})
            {
                SCOPED_TRACE(bCompress ? "compressed" : "plain");
                ExpectImportMatches(Export(*app.GetDocObj(), bCompress));
            }
        });
}
} // namespace
