#include "swf/writer/SwfSizeReport.h"

#include "TestSupport.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfMovieSource.h"

namespace
{
class CReportMovie : public ISwfMovieSource
{
public:
    bool IsReadyForDisplay() const override { return true; }
    int GetSwfVersion() const override { return 6; }
    bool IsRotateShrinkFixOn() const override { return false; }
    bool GetTraceSetting() const override { return false; }
    int GetFrameCount(CBrivoObj*) const override { return 2; }
    void PrepareForSwf(bool) override {}
    bool WriteMovieBody(CSwf& swf, bool, CBrivoObj*, CBrivoObj*, int, int) override
    {
        swf.WriteRect(0, 0, 4000, 3000);
        swf.WriteU16(12 << 8);
        swf.WriteU16(2);
        swf.MarkBodyStart();
        swf.WriteSetBackgroundColor(0xFFFFFFFF);
        swf.SelectSegment(CSwf::kTimelineSegment);
        swf.MarkFrameStart();
        SSwfPlacement place;
        place.nCharacterId = 1;
        place.nDepth = 1;
        swf.WritePlaceObject2Record(place);
        swf.ShowFrame();
        swf.ShowFrame();
        swf.MarkSection(); // the end of the scene
        swf.WriteEndTag();
        swf.SelectSegment(0);
        return true;
    }
    bool WantsGlobalMouseSupport() const override { return true; }
    bool WantsGlobalMathSupport() const override { return false; }
    void BumpContainerRevision() override {}
    double GetStageWidth() const override { return 200; }
    double GetStageHeight() const override { return 150; }
    double GetFrameRate() const override { return 12; }
    QString GetSceneName(int) const override { return QStringLiteral("Main"); }
};

TEST(CSwfSizeReport, ReportsSectionsCategoriesAndFrames)
{
    CReportMovie doc;
    SSwfOptions options;
    options.pDocument = &doc;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    ASSERT_EQ(38u, swf.GetTotalLength());
    const QString strExpected = QStringLiteral("Filename: \r\n"
                                               "Version: SWF6\r\n"
                                               "File length: 38 bytes\r\n"
                                               "Frame size: 200 x 150 pixels\r\n"
                                               "Frame rate: 12.00 frames/sec\r\n"
                                               "Total number of frames: 2 frames\r\n\r\n"
                                               "- Entire Movie ----Tags---------------\r\n"
                                               "+       Header:               20 bytes\r\n"
                                               "+    PlaceTags:      1         7 bytes\r\n"
                                               "+   ShowFrames:      2         4 bytes\r\n"
                                               "+      BgColor:      1         5 bytes\r\n"
                                               "+       EndTag:      1         2 bytes\r\n"
                                               "--------------------------------------\r\n"
                                               "         Total:      5        38 bytes\r\n"
                                               "\r\n\r\n- Preload Before Movie ---------------\r\n"
                                               "+      BgColor:      1         5 bytes\r\n"
                                               "--------------------------------------\r\n"
                                               "         Total:      1         5 bytes\r\n"
                                               "\r\n- Scene #1 - Main --------------------\r\n"
                                               "+    PlaceTags:      1         7 bytes\r\n"
                                               "+   ShowFrames:      2         4 bytes\r\n"
                                               "--------------------------------------\r\n"
                                               "         Total:      3        11 bytes\r\n"
                                               "\r\n- End --------------------------------\r\n"
                                               "+       EndTag:      1         2 bytes\r\n"
                                               "--------------------------------------\r\n"
                                               "         Total:      1         2 bytes\r\n"
                                               "\r\n\r\n"
                                               "- Frame Lengths ----------------------\r\n"
                                               "\r\n- Scene #1 - Main --------------------\r\n"
                                               "     -Frame-   -Bytes-   -Total-   -%-\r\n"
                                               "           0        14        14   78%\r\n"
                                               "           1         2        16   89%\r\n"
                                               "--------------------------------------\r\n");
    EXPECT_EQ(strExpected.toStdString(), swf.BuildSizeReport().toStdString());
}

TEST(CSwfSizeReport, FormatsLikeTheMessageFormatter)
{
    EXPECT_EQ(QStringLiteral("+ LongerThanTw: 123456  12345678 bytes"),
              FormatReportLine(QStringLiteral("+ %1!12.12s!: %2!6u!  %3!8u! bytes"),
                               {QStringLiteral("LongerThanTwelve"), int64_t(123456), int64_t(12345678)}));
    EXPECT_EQ(QStringLiteral("SWF7 100%"),
              FormatReportLine(QStringLiteral("SWF%1!d! %2%%"), {int64_t(7), QStringLiteral("100")}));
    EXPECT_EQ(QStringLiteral("   -3"), FormatPrintf(QStringLiteral("5d"), int64_t(-3)));
}
} // namespace
