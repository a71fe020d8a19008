// The Control menu's frame preview through the application document: the mode's tick, and
// rewinding, stepping and going to the end of the open timeline.
#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "model/MovieSettings.h"

TEST(FramePreviewCommands, StepsMoveTheCurrentFrameOnlyInPreviewMode)
{
    SClipsMovie m;
    AddMove(m.a, 0, 6);
    const int nLast = TimelineFrameCount(m.pScene) - 1;
    ASSERT_GT(nLast, 1);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33276).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(33390).bChecked);
    ASSERT_TRUE(m.app.RunMenuCommand(33390));
    EXPECT_TRUE(m.app.UpdateMenuCommand(33566).bChecked);

    const struct
    {
        int nId;
        int nExpected;
    } aSteps[] = {{33268, nLast}, {33275, nLast - 1}, {33276, nLast}, {33276, nLast}, {33274, 0}, {33275, 0}};
    for (const auto& s : aSteps)
    {
        SCOPED_TRACE(s.nId);
        EXPECT_TRUE(m.app.RunMenuCommand(s.nId));
        EXPECT_EQ(TimelineCurrentFrame(m.pScene), s.nExpected);
    }
    ASSERT_TRUE(m.app.RunMenuCommand(33566));
    EXPECT_EQ(m.pDoc->GetSettings().m_nPreviewFrame, 0);
    EXPECT_FALSE(m.app.RunMenuCommand(33274));
}
