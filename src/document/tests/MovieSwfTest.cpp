// The movie body writer: header fields, scene layout, support clips, stage borders and preview clips,
// read back from the finished movie.
#include "document/MovieSwf.h"

#include <algorithm>
#include <vector>

#include "DocTestSupport.h"
#include "SwfTagReader.h"
#include "TestSupport.h"
#include "TestTimeline.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

namespace
{
using swfread::ReadMovie;
using swfread::SMovie;

// A movie document with a few settings and the scenes the test adds.
class CMovieSwfTest : public ::testing::Test
{
protected:
    CMovieSwfTest() { Settings().m_clrBackground = CColor(255, 255, 255, 255); }
    CDocObj& Doc() { return *m_app.GetDocObj(); }
    CMovieSettings& Settings() { return Doc().EditSettings(); }
    CTestTimeline* AddScene(const QString& strName, int nFrames, int nOverlap = 0, bool bBackground = false)
    {
        auto* p = new CTestTimeline(nFrames, nOverlap, bBackground);
        p->SetNameRaw(strName);
        Doc().AddChildTail(p);
        return p;
    }
    // Generates the whole movie, to a file path (not written) or without one.
    SMovie Generate(bool bToFile = true, bool* pResult = nullptr)
    {
        SSwfOptions options;
        options.pDocument = &Doc();
        options.strOutputPath = bToFile ? QStringLiteral("/nonexistent/movie.swf") : QString();
        CSwf swf(options);
        if (pResult)
        {
            *pResult = swf.GetResult();
        }
        return ReadMovie(swf.GetMovieBytes());
    }

    CBrivoDoc m_app;
};

TEST(MovieSwfSteps, FrameRateIsFixedEightDotEightAndAtLeastOne)
{
    EXPECT_EQ(1, SwfFrameRateValue(0.001));
    EXPECT_EQ(3200, SwfFrameRateValue(12.5));
    EXPECT_EQ(6144, SwfFrameRateValue(24));
    EXPECT_EQ(1, SwfFrameRateValue(0));
}

TEST(MovieSwfSteps, ScenesAreLaidOutWithOverlapsAndBackgrounds)
{
    struct SCase
    {
        const char* name;
        std::vector<SSceneSpan> aScenes;
        std::vector<int> aStarts;
        int nFrames;
    };
    const SCase cases[] = {
        {"overlap on the first", {{10, 3, false}, {10, 0, false}}, {0, 7}, 17},
        {"overlap on the last counts as none", {{10, 0, false}, {10, 3, false}}, {0, 10}, 20},
        {"overlap longer than the scene", {{4, 9, false}, {10, 0, false}}, {0, 0}, 10},
        {"background beside two scenes", {{5, 0, true}, {10, 0, false}, {10, 0, false}}, {0, 0, 10}, 20},
        {"background longer than the scenes", {{30, 0, true}, {10, 0, false}}, {0, 0}, 30},
        {"excluded scene has no frames", {{10, 0, false}, {0, 0, false}, {10, 0, false}}, {0, 10, 10}, 20},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> aStarts;
        EXPECT_EQ(c.nFrames, LayOutScenes(c.aScenes, aStarts));
        EXPECT_EQ(c.aStarts, aStarts);
    }
}

TEST(MovieSwfSteps, BaseClassesAreWrittenBeforeTheirDerivedClasses)
{
    // C extends B, B extends A, D has no base; collected as C, A, D, B.
    const std::vector<std::pair<QString, QString>> aClasses = {{"C", "B"}, {"A", ""}, {"D", ""}, {"B", "A"}};
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), OrderClassesForOutput(aClasses));
    // Without any base the collection order stands; a cycle of names ends.
    EXPECT_EQ((std::vector<int>{0, 1}), OrderClassesForOutput({{"X", ""}, {"Y", ""}}));
    EXPECT_EQ(2u, OrderClassesForOutput({{"P", "Q"}, {"Q", "P"}}).size());
}

TEST_F(CMovieSwfTest, HeaderCarriesStageSizeRateFrameCountAndBackground)
{
    Settings().m_stageSize = CDoublePoint(550.4, 400);
    Settings().m_dFrameRate = 12.5;
    Settings().m_clrBackground = CColor(0x12, 0x34, 0x56, 255);
    Settings().m_nSwfVersion = 6;
    AddScene(QStringLiteral("a"), 10, 3);
    AddScene(QStringLiteral("b"), 10);
    bool bResult = false;
    const SMovie m = Generate(true, &bResult);
    ASSERT_TRUE(bResult);
    ASSERT_TRUE(m.bOk);
    EXPECT_EQ(6, m.nVersion);
    EXPECT_EQ(0, m.aRect[0]);
    EXPECT_EQ(11008, m.aRect[1]);
    EXPECT_EQ(8000, m.aRect[3]);
    EXPECT_EQ(3200, m.nRate);
    EXPECT_EQ(17, m.nFrames);
    // Tag 25 (text stays text) comes first, then the background.
    ASSERT_GE(m.aTags.size(), 2u);
    EXPECT_EQ(25, m.aTags[0].nCode);
    EXPECT_TRUE(m.aTags[0].body.isEmpty());
    EXPECT_EQ(9, m.aTags[1].nCode);
    EXPECT_EQ(QByteArray::fromHex("123456"), m.aTags[1].body);
    EXPECT_EQ(17u, swfread::TagsWithCode(m.aTags, 1).size());
}

TEST_F(CMovieSwfTest, ScenesWriteTheirFramesFromTheirStartFrame)
{
    Settings().m_nStopAtEnd = 1;
    CTestTimeline* pA = AddScene(QStringLiteral("a"), 3, 1);
    CTestTimeline* pB = AddScene(QStringLiteral("b"), 2);
    const SMovie m = Generate();
    ASSERT_TRUE(m.bOk);
    EXPECT_EQ(4, m.nFrames);
    EXPECT_EQ(0, pA->GetStartFrame());
    EXPECT_EQ(2, pB->GetStartFrame());
    ASSERT_EQ(3u, pA->m_aCalls.size());
    ASSERT_EQ(2u, pB->m_aCalls.size());
    // b starts at a's next free depth, as the second scene, and is the last child: it stops at its end.
    EXPECT_EQ(1, pA->m_aCalls[0].nFirstDepth);
    EXPECT_EQ(2, pB->m_aCalls[0].nFrame);
    EXPECT_EQ(2, pB->m_aCalls[0].nFirstDepth);
    EXPECT_EQ(2, pB->m_aCalls[0].nSceneCount);
    EXPECT_TRUE(pB->m_aCalls[1].bStopAtEnd);
    EXPECT_FALSE(pA->m_aCalls[2].bStopAtEnd);
    // a is finished (its objects removed) the frame after its last.
    EXPECT_EQ(1, pA->m_nRemoveAllCount);
    EXPECT_EQ(4u, swfread::TagsWithCode(m.aTags, 1).size());
}

TEST_F(CMovieSwfTest, ExcludedScenesWriteNothing)
{
    CTestTimeline* pA = AddScene(QStringLiteral("a"), 3);
    pA->SetExcluded(true);
    CTestTimeline* pB = AddScene(QStringLiteral("b"), 2);
    const SMovie m = Generate();
    EXPECT_EQ(2, m.nFrames);
    EXPECT_TRUE(pA->m_aCalls.empty());
    EXPECT_EQ(2u, pB->m_aCalls.size());
}

TEST_F(CMovieSwfTest, SixteenThousandFramesAreRefused)
{
    bztest::CRecordingMessageService messages;
    CTestTimeline* pScene = AddScene(QStringLiteral("long"), 16000);
    pScene->m_bTrace = false;
    bool bResult = true;
    Generate(true, &bResult);
    EXPECT_FALSE(bResult);
    ASSERT_EQ(1u, messages.m_aMessages.size());
    EXPECT_EQ("This movie has 16000 frames, which is more than the Flash Player limit of 16000",
              messages.m_aMessages[0].toStdString());
    EXPECT_TRUE(pScene->m_aCalls.empty());
}

TEST_F(CMovieSwfTest, SupportClipsAreIncludedByVersionAndOption)
{
    Settings().m_nGlobalMouseProperties = 1;
    Settings().m_nSharedMathLibrary = 1;
    Settings().m_nPhysicsProperties = 1;
    Settings().m_nRotateShrinkFix = 1;
    struct SCase
    {
        int nVersion;
        bool bToFile;
        std::vector<QString> aPlaced;
    };
    const SCase cases[] = {
        {4, true, {"_mse@1", "_mth@2", "_phy@3", "_prp@4"}},
        {6, true, {"_phy@1"}},
        // Without a file the stage border follows the support clips.
        {4, false, {"_mse@1", "_mth@2", "_phy@3", "_prp@4", "_stageBorderBlack@5"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        Settings().m_nSwfVersion = c.nVersion;
        const SMovie m = Generate(c.bToFile);
        ASSERT_TRUE(m.bOk);
        EXPECT_EQ(c.aPlaced, swfread::PlacedNames(m.aTags));
        // Each clip is defined once, with its frames.
        for (const swfread::STag* p : swfread::TagsWithCode(m.aTags, 39))
        {
            EXPECT_GE(swfread::TagsWithCode(p->aChildren, 1).size(), 1u);
        }
    }
}

TEST_F(CMovieSwfTest, SupportClipsHaveTheirFrameCounts)
{
    Settings().m_nSwfVersion = 4;
    Settings().m_nSharedMathLibrary = 1;
    Settings().m_nPhysicsProperties = 1;
    Settings().m_nRotateShrinkFix = 1;
    const SMovie m = Generate();
    std::vector<int> aFrames;
    for (const swfread::STag* p : swfread::TagsWithCode(m.aTags, 39))
    {
        aFrames.push_back(int(swfread::TagsWithCode(p->aChildren, 1).size()));
        EXPECT_EQ(aFrames.back(), uint8_t(p->body[2]) | (uint8_t(p->body[3]) << 8));
    }
    EXPECT_EQ((std::vector<int>{23, 4, 7}), aFrames);
}

TEST_F(CMovieSwfTest, StageBordersAreDrawnOnlyForTheStage)
{
    struct SCase
    {
        const char* name;
        CColor background;
        bool bToFile;
        std::vector<QString> aPlaced;
    };
    const SCase cases[] = {
        {"white background", CColor(255, 255, 255, 255), false, {"_stageBorderBlack@1"}},
        {"dark background", CColor(0, 0, 64, 255), false, {"_stageBorderBlack@1", "_stageBorderWhite@2"}},
        {"export to a file", CColor(0, 0, 64, 255), true, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings().m_clrBackground = c.background;
        const SMovie m = Generate(c.bToFile);
        EXPECT_EQ(c.aPlaced, swfread::PlacedNames(m.aTags));
        // Each border is a shape of its own, placed by its new id.
        std::vector<uint16_t> aIds;
        for (const swfread::STag* p : swfread::TagsWithCode(m.aTags, 26))
        {
            aIds.push_back(swfread::ReadPlaceObject2(p->body).nCharacterId);
        }
        EXPECT_EQ(0, std::count(aIds.begin(), aIds.end(), uint16_t(0)));
        EXPECT_TRUE(aIds.size() < 2 || aIds[0] != aIds[1]);
    }
}

TEST_F(CMovieSwfTest, PreviewClipsAreWrittenOnlyWithoutAFile)
{
    struct SCase
    {
        int nVersion;
        bool bToFile;
        std::vector<QString> aLabels;
        int nInitActions;
    };
    const SCase cases[] = {
        {6, true, {}, 0},
        {5, false, {"SWFDEBUGGINGOBJECT"}, 1},
        {6, false, {"SWFDEBUGGINGOBJECT", "SWFNETSTREAMFIX"}, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        Settings().m_nSwfVersion = c.nVersion;
        const SMovie m = Generate(c.bToFile);
        ASSERT_TRUE(m.bOk);
        EXPECT_EQ(c.aLabels, swfread::FrameLabels(m.aTags));
        EXPECT_EQ(size_t(c.nInitActions), swfread::TagsWithCode(m.aTags, 59).size());
    }
}

TEST_F(CMovieSwfTest, VersionByteFollowsTheDocument)
{
    for (int nVersion : {4, 5, 6, 7, 8})
    {
        SCOPED_TRACE(nVersion);
        Settings().m_nSwfVersion = nVersion;
        EXPECT_EQ(nVersion, Generate().nVersion);
    }
}
} // namespace

namespace
{
// A progress window that records what the generation tells it; the user cancels at the report that
// reaches nCancelAt (never when negative), and with bClosedAtOnce closes it as soon as it opens.
class CRecordingProgress : public IGenerationProgress
{
public:
    explicit CRecordingProgress(int nCancelAt = -1, bool bClosedAtOnce = false)
        : m_nCancelAt(nCancelAt)
        , m_bClosedAtOnce(bClosedAtOnce)
    {
    }
    void Open(const QString& strTitle, int) override
    {
        m_strTitle = strTitle;
        m_bOpen = !m_bClosedAtOnce;
        ++m_nOpens;
    }
    bool IsOpen() const override { return m_bOpen; }
    bool Report(double dFraction) override
    {
        m_aReports.push_back(dFraction);
        if (m_nCancelAt >= 0 && int(m_aReports.size()) > m_nCancelAt)
        {
            m_bOpen = false;
        }
        return m_bOpen;
    }
    void Close() override
    {
        m_bOpen = false;
        ++m_nCloses;
    }
    int m_nCancelAt;
    bool m_bClosedAtOnce;
    bool m_bOpen = false;
    int m_nOpens = 0;
    int m_nCloses = 0;
    QString m_strTitle;
    std::vector<double> m_aReports;
};

class CMovieSwfProgressTest : public CMovieSwfTest
{
protected:
    // Generates with the progress window shown, as the export command does.
    bool GenerateWith(CRecordingProgress& progress)
    {
        IGenerationProgress* pPrevious = SetGenerationProgress(&progress);
        Doc().SwfState().bShowProgress = true;
        bool bResult = true;
        Generate(true, &bResult);
        Doc().SwfState().bShowProgress = false;
        SetGenerationProgress(pPrevious);
        return bResult;
    }
};

TEST_F(CMovieSwfProgressTest, TheGenerationReportsEachFrameAndClosesTheWindow)
{
    AddScene(QStringLiteral("a"), 4);
    CRecordingProgress progress;
    EXPECT_TRUE(GenerateWith(progress));
    EXPECT_EQ("Generating SWF", progress.m_strTitle.toStdString());
    EXPECT_EQ((std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}), progress.m_aReports);
    EXPECT_EQ(1, progress.m_nOpens);
    EXPECT_EQ(1, progress.m_nCloses);
    EXPECT_FALSE(Doc().SwfState().bCancelledByUser);
}

TEST_F(CMovieSwfProgressTest, CancellingStopsAtTheNextFrameAndSaysSo)
{
    // Cancelled at once (closed on opening), after the first frame, and at the last report.
    const struct
    {
        int nCancelAt;
        bool bClosedAtOnce;
        size_t nFramesWritten;
    } kCases[] = {{-1, true, 0}, {1, false, 1}, {4, false, 4}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nCancelAt);
        CTestTimeline* pScene = AddScene(QStringLiteral("a"), 4);
        CRecordingProgress progress(c.nCancelAt, c.bClosedAtOnce);
        EXPECT_FALSE(GenerateWith(progress));
        EXPECT_EQ(c.nFramesWritten, pScene->m_aCalls.size());
        EXPECT_TRUE(Doc().SwfState().bCancelledByUser);
        EXPECT_EQ(0, progress.m_nCloses); // the cancel closed it already
        pScene->SetExcluded(true);        // out of the next case's movie
    }
    // The next generation without a cancel is not taken for a cancelled one.
    AddScene(QStringLiteral("b"), 2);
    bool bResult = false;
    Generate(true, &bResult);
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(Doc().SwfState().bCancelledByUser);
}

TEST_F(CMovieSwfProgressTest, WithoutTheShowFlagNoWindowIsUsed)
{
    AddScene(QStringLiteral("a"), 3);
    CRecordingProgress progress(0);
    IGenerationProgress* pPrevious = SetGenerationProgress(&progress);
    bool bResult = false;
    Generate(true, &bResult);
    SetGenerationProgress(pPrevious);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(0, progress.m_nOpens);
    EXPECT_TRUE(progress.m_aReports.empty());
}
} // namespace
