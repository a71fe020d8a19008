// The children a scene visits in each frame of an export: those whose ranges cover the frame, in the
// scene's order, whatever order the frames are asked in.
#include "model/timeline/FrameSchedule.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/symbol/SymbolObj.h"
#include "swf/writer/Swf.h"

namespace
{
// An object that answers fixed export frame ranges and carries a name for the test's messages.
class CRangedObj : public CSymbolObj
{
public:
    CRangedObj(char cName, std::vector<std::pair<int, int>> aRanges)
        : m_cName(cName)
        , m_aRanges(std::move(aRanges))
    {
    }
    void GetExportFrameRanges(std::vector<std::pair<int, int>>& aRanges) override { aRanges = m_aRanges; }
    char m_cName;
    std::vector<std::pair<int, int>> m_aRanges;
};

std::string Names(const std::vector<CSymbolObj*>& a)
{
    std::string s;
    for (CSymbolObj* p : a)
    {
        s += static_cast<CRangedObj*>(p)->m_cName;
    }
    return s;
}
} // namespace

TEST(CFrameSchedule, VisitsObjectsWhoseRangesCoverTheFrame)
{
    std::vector<std::unique_ptr<CRangedObj>> objects;
    objects.push_back(std::make_unique<CRangedObj>('a', std::vector<std::pair<int, int>>{{0, 0}}));
    // Overlapping ranges count once; the object leaves when the last of them ends.
    objects.push_back(
        std::make_unique<CRangedObj>('b', std::vector<std::pair<int, int>>{{0, 0}, {2, 4}, {3, 5}}));
    // Ranges past the scene's frames and before its start are cut to them.
    objects.push_back(
        std::make_unique<CRangedObj>('c', std::vector<std::pair<int, int>>{{-3, 1}, {6, 1000}}));
    objects.push_back(std::make_unique<CRangedObj>('d', std::vector<std::pair<int, int>>{}));
    objects.push_back(std::make_unique<CRangedObj>('e', std::vector<std::pair<int, int>>{{4, 4}, {1, 1}}));
    std::vector<CSymbolObj*> aOrder;
    for (const auto& p : objects)
    {
        aOrder.push_back(p.get());
    }
    const CSwf swf;
    CFrameSchedule schedule;
    schedule.Build(aOrder, 8, swf);
    EXPECT_TRUE(schedule.IsFor(swf, 8));
    EXPECT_FALSE(schedule.IsFor(swf, 9));
    const std::string expected[] = {"abc", "ce", "b", "b", "be", "b", "c", "c"};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], Names(schedule.GetObjectsAt(i)));
    }
    // Asked again from an earlier frame, and past the scene's end.
    EXPECT_EQ("ce", Names(schedule.GetObjectsAt(1)));
    EXPECT_EQ("be", Names(schedule.GetObjectsAt(4)));
    EXPECT_EQ("", Names(schedule.GetObjectsAt(8)));
    EXPECT_EQ("", Names(schedule.GetObjectsAt(-1)));
}

// A schedule belongs to the generation it was built in: the next writer rebuilds it.
TEST(CFrameSchedule, BelongsToOneGeneration)
{
    CRangedObj a('a', {{0, 3}});
    CFrameSchedule schedule;
    {
        const CSwf first;
        schedule.Build({&a}, 4, first);
        EXPECT_TRUE(schedule.IsFor(first, 4));
    }
    const CSwf second;
    EXPECT_FALSE(schedule.IsFor(second, 4));
    schedule.Clear();
    EXPECT_FALSE(schedule.IsFor(second, 4));
}

// More objects than one word of the active set holds: order and membership across the words.
TEST(CFrameSchedule, KeepsOrderAcrossManyObjects)
{
    std::vector<std::unique_ptr<CRangedObj>> objects;
    std::vector<CSymbolObj*> aOrder;
    for (int k = 0; k < 200; ++k)
    {
        // Object k writes in frames k / 10 to k / 10 + 2.
        objects.push_back(
            std::make_unique<CRangedObj>(char(k), std::vector<std::pair<int, int>>{{k / 10, k / 10 + 2}}));
        aOrder.push_back(objects.back().get());
    }
    const CSwf swf;
    CFrameSchedule schedule;
    schedule.Build(aOrder, 25, swf);
    for (int i = 0; i < 25; ++i)
    {
        std::vector<CSymbolObj*> aExpected;
        for (int k = 0; k < 200; ++k)
        {
            if (k / 10 <= i && i <= k / 10 + 2)
            {
                aExpected.push_back(aOrder[size_t(k)]);
            }
        }
        EXPECT_EQ(aExpected, schedule.GetObjectsAt(i)) << "frame " << i;
    }
}
