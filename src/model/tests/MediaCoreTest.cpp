#include "model/MediaCore.h"

#include <gtest/gtest.h>

#include "model/BrivoObj.h"

namespace
{
// A core of the kind the media subsystem derives, counting its destructor runs.
struct SCountedCore : CMediaCore
{
    static int s_nDestroyed;
    ~SCountedCore() override { ++s_nDestroyed; }
};
int SCountedCore::s_nDestroyed = 0;
} // namespace

// The media table used to delete a class it had only seen declared: the core's destructor never ran.
TEST(CMediaCore, LastMediaHandleRunsTheCoresDestructor)
{
    SCountedCore::s_nDestroyed = 0;
    {
        MediaHandle h(new SCountedCore);
        MediaHandle copy(h);
        h.Reset();
        EXPECT_EQ(0, SCountedCore::s_nDestroyed) << "a copy still holds the core";
        EXPECT_NE(nullptr, copy.Get());
    }
    EXPECT_EQ(1, SCountedCore::s_nDestroyed);
}
