#include <gtest/gtest.h>

#include "foundation/DrawingToolsMode.h"
#include "foundation/Profile.h"
#include "foundation/WindowsVersion.h"

namespace
{
WindowsVersionInfo Version(uint32_t nPlatform, uint32_t nMajor, uint32_t nMinor, uint32_t nProduct)
{
    WindowsVersionInfo info;
    info.m_nPlatform = nPlatform;
    info.m_nMajor = nMajor;
    info.m_nMinor = nMinor;
    info.m_nProductType = nProduct;
    return info;
}

bool s_bToolSwitching = false;
int s_nToolSwitchCalls = 0;
void RecordToolSwitching(bool b)
{
    s_bToolSwitching = b;
    ++s_nToolSwitchCalls;
}
} // namespace

TEST(WindowsVersion, Predicates)
{
    const WindowsVersionInfo xp = Version(3, 5, 1, 0);
    EXPECT_TRUE(IsWindowsXPOrLater(xp));
    const WindowsVersionInfo w2000 = Version(3, 5, 0, 0);
    EXPECT_FALSE(IsWindowsXPOrLater(w2000));
    EXPECT_TRUE(IsWindows2000(w2000));
    const WindowsVersionInfo w7 = Version(3, 6, 1, 0);
    EXPECT_TRUE(IsWindows6Workstation(w7));
    EXPECT_TRUE(IsWindowsXPOrLater(w7));
    EXPECT_FALSE(IsWindowsVista(w7));
    const WindowsVersionInfo server2008 = Version(3, 6, 0, 1);
    EXPECT_FALSE(IsWindowsVista(server2008));
    EXPECT_FALSE(IsWindows6Workstation(server2008));
    EXPECT_TRUE(IsWindowsVista(Version(3, 6, 0, 0)));
    EXPECT_TRUE(IsWindowsNT4(Version(3, 4, 0, 0)));
    EXPECT_TRUE(IsWindowsNT4OrEarlier(Version(3, 3, 51, 0)));
    EXPECT_FALSE(IsWindowsNT4OrEarlier(Version(2, 4, 0, 0)));
    EXPECT_TRUE(IsWindows3x(Version(1, 3, 10, 0)));
}

TEST(WindowsVersion, RunningSystemIsACurrentWorkstation)
{
    WindowsVersionInfo info;
    info.m_nBuild = 99;
    ASSERT_TRUE(GetWindowsVersionInfo(info));
    EXPECT_EQ(0u, info.m_nBuild);
    EXPECT_TRUE(IsWindowsXPOrLater(info));
    EXPECT_FALSE(IsWindowsVista(info));
    EXPECT_FALSE(IsWindows6Workstation(info));
    EXPECT_FALSE(IsWindowsNT4OrEarlier(info));
}

TEST(DrawingToolsMode, ReadsOnceAndWritesOnlyChanges)
{
    Profile::WriteInt("Options", "DrawingToolsMode", 2);
    ResetDrawingToolsModeCache();
    EXPECT_FALSE(IsDrawingToolsMode()); // only 1 means on
    Profile::WriteInt("Options", "DrawingToolsMode", 1);
    EXPECT_FALSE(IsDrawingToolsMode()); // cached

    SetToolSwitchingHandler(RecordToolSwitching);
    Profile::Remove("Options", "DrawingToolsMode");
    ResetDrawingToolsModeCache();
    SetDrawingToolsMode(false); // the current value: nothing written, frame not told
    EXPECT_FALSE(Profile::Contains("Options", "DrawingToolsMode"));
    EXPECT_EQ(0, s_nToolSwitchCalls);
    SetDrawingToolsMode(true);
    EXPECT_TRUE(IsDrawingToolsMode());
    EXPECT_EQ(1, Profile::GetInt("Options", "DrawingToolsMode", 0));
    EXPECT_EQ(1, s_nToolSwitchCalls);
    EXPECT_FALSE(s_bToolSwitching);
    SetToolSwitchingHandler(nullptr);
    ResetDrawingToolsModeCache();
}
