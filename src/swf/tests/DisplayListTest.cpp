// Display lists of frames read from SWF: frames that pass their entries on share them, and a change in
// a later frame, a copy or a renumbered character leaves the other frames as they were, however long
// those frames live.
#include "swf/model/DisplayList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace
{
CPlaceObject2 Placement(uint16_t nDepth, uint16_t nId, double dX, bool bMove)
{
    CPlaceObject2 p;
    p.SetDepth(nDepth);
    p.SetMove(bMove);
    p.SetHasCharacter(nId != 0);
    p.SetCharacterId(nId);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(dX, 0));
    p.SetHasMatrix(true);
    p.SetMatrix(m);
    return p;
}

double X(const CFrame& frame, size_t i)
{
    return frame.GetEntries().at(i)->GetMatrix().GetTranslation().x;
}

TEST(CFrameDisplayList, LaterFramesChangeTheirOwnEntriesAndOutliveTheFirst)
{
    auto pFirst = std::make_unique<CFrame>();
    pFirst->AddPlacement(Placement(3, 7, 10, false));
    pFirst->AddPlacement(Placement(1, 5, 20, false));
    CFrame second;
    second.ShareEntriesOf(*pFirst);
    const CPlaceObject* pMoved = second.AddPlacement(Placement(3, 0, 30, true));
    EXPECT_EQ(pMoved, second.GetEntries().at(1));
    const CPlaceObject* pAdded = second.AddPlacement(Placement(4, 8, 40, false));
    EXPECT_EQ(pAdded, second.GetEntries().at(2));
    const CPlaceObject* pMovedFirst = second.AddPlacement(Placement(1, 0, 50, true));
    EXPECT_EQ(pMovedFirst, second.GetEntries().at(0));
    ASSERT_EQ(2u, pFirst->GetEntries().size());
    EXPECT_EQ(20, X(*pFirst, 0));
    EXPECT_EQ(10, X(*pFirst, 1));
    EXPECT_TRUE(second.RemoveDepth(4));
    EXPECT_FALSE(second.RemoveDepth(4));
    pFirst.reset();
    ASSERT_EQ(2u, second.GetEntries().size());
    EXPECT_EQ(50, X(second, 0));
    EXPECT_EQ(5, second.GetEntries()[0]->GetCharacterId());
    EXPECT_EQ(30, X(second, 1));
    EXPECT_EQ(7, second.GetEntries()[1]->GetCharacterId());
}

TEST(CFrameDisplayList, CopiesKeepTheirEntriesWhenTheOriginalGoes)
{
    auto pOriginal = std::make_unique<CFrame>();
    pOriginal->AddPlacement(Placement(2, 9, 15, false));
    CFrame copy;
    copy.CopyFrom(pOriginal.get());
    EXPECT_TRUE(copy.IsEqual(pOriginal.get()));
    EXPECT_TRUE(copy.RemapCharacterId(9, 12));
    EXPECT_EQ(9, pOriginal->GetEntries().at(0)->GetCharacterId());
    EXPECT_FALSE(copy.IsEqual(pOriginal.get()));
    pOriginal.reset();
    ASSERT_EQ(1u, copy.GetEntries().size());
    EXPECT_EQ(12, copy.GetEntries()[0]->GetCharacterId());
    EXPECT_EQ(15, X(copy, 0));
    copy.Clear();
    EXPECT_TRUE(copy.GetEntries().empty());
}

// The depths and x positions a frame holds, in order.
std::map<uint16_t, double> Positions(const CFrame& frame)
{
    std::map<uint16_t, double> m;
    for (const CPlaceObject* p : frame.GetEntries())
    {
        m[p->GetDepth()] = p->GetMatrix().GetTranslation().x;
    }
    return m;
}

// A timeline being read frame by frame: its frames, what each holds (depth and x position), and what
// the frame being read holds so far.
struct STimeline
{
    std::vector<std::unique_ptr<CFrame>> frames;
    std::vector<std::map<uint16_t, double>> expected;
    std::map<uint16_t, double> now;

    // The next frame, holding the entries of the last one (the first: none).
    std::unique_ptr<CFrame> Next() const
    {
        auto pFrame = std::make_unique<CFrame>();
        if (!frames.empty())
        {
            pFrame->ShareEntriesOf(*frames.back());
        }
        return pFrame;
    }
    void Add(std::unique_ptr<CFrame> pFrame)
    {
        frames.push_back(std::move(pFrame));
        expected.push_back(now);
    }
};

// Frames changed many times each, with enough entries to fill and split runs: every frame holds
// exactly what was placed in it and before it, whatever the frames after it (and the frames it was
// passed to or copied into) did later, and a frame changed after passing its entries on changes alone.
TEST(CFrameDisplayList, ManyChangesInOneFrameLeaveEveryOtherFrameAsItWas)
{
    STimeline timeline;
    auto& [frames, expected, now] = timeline;
    for (int k = 0; k < 12; ++k)
    {
        auto pFrame = timeline.Next();
        for (int i = 0; i < 30; ++i)
        {
            const auto nDepth = uint16_t(1 + (k * 37 + i * 11) % 90);
            const double dX = k * 1000 + i;
            if (i % 7 == 3 && now.count(nDepth) != 0)
            {
                EXPECT_TRUE(pFrame->RemoveDepth(nDepth));
                now.erase(nDepth);
                continue;
            }
            pFrame->AddPlacement(
                Placement(nDepth, now.count(nDepth) != 0 ? 0 : 5, dX, now.count(nDepth) != 0));
            now[nDepth] = dX;
        }
        EXPECT_EQ(now, Positions(*pFrame));
        timeline.Add(std::move(pFrame));
    }
    CFrame copy;
    copy.CopyFrom(frames.back().get());
    for (int i = 0; i < 40; ++i)
    {
        frames.back()->AddPlacement(Placement(uint16_t(200 + i), 6, -i, false));
        frames[5]->AddPlacement(Placement(uint16_t(300 + i), 6, -i, false));
    }
    EXPECT_EQ(expected.back(), Positions(copy));
    for (size_t k = 0; k + 1 < frames.size(); ++k)
    {
        if (k != 5)
        {
            EXPECT_EQ(expected[k], Positions(*frames[k])) << "frame " << k;
        }
    }
    EXPECT_EQ(expected[5].size() + 40, frames[5]->GetEntryCount());
    EXPECT_EQ(expected.back().size() + 40, frames.back()->GetEntryCount());
    // The copy changes alone too.
    copy.AddPlacement(Placement(1, 0, 777, true));
    EXPECT_EQ(expected.back().size() + 40, frames.back()->GetEntryCount());
    EXPECT_NE(777, Positions(*frames.back())[1]);
}

// One walk over a frame of many runs finds at each depth asked the entries the whole display list
// holds there: depths ascending, with and without entries, the same depth twice, past the last one,
// and a depth below the one before (looked for from the start).
TEST(CFrameDisplayList, AWalkOverTheDepthsFindsTheEntriesAtEach)
{
    CFrame frame;
    for (int i = 0; i < 120; ++i)
    {
        frame.AddPlacement(Placement(uint16_t(3 + (i * 7) % 360), 5, i, false));
    }
    const auto at = [&frame](uint16_t nDepth)
    {
        CFrame::EntryList aEntries;
        for (const CPlaceObject* p : frame.GetEntries())
        {
            if (p->GetDepth() == nDepth)
            {
                aEntries.push_back(p);
            }
        }
        return aEntries;
    };
    const uint16_t aDepths[] = {1, 3, 4, 10, 10, 17, 150, 151, 220, 359, 360, 362, 400, 9, 10, 290, 0};
    CFrame::CDepthWalk walk;
    size_t nFound = 0;
    for (const uint16_t nDepth : aDepths)
    {
        SCOPED_TRACE(nDepth);
        CFrame::EntryList aEntries;
        frame.AppendEntriesAt(nDepth, aEntries, walk);
        EXPECT_EQ(at(nDepth), aEntries);
        nFound += aEntries.size();
    }
    EXPECT_GT(nFound, 8u);
}

// A long timeline that adds objects below and above all the others in every frame, as a movie that
// brings in new objects over time is read: each frame takes the list of the frame before and adds
// runs to it, one frame a great many at once. Every frame keeps exactly its own entries, in depth
// order, and a walk over its depths finds them.
TEST(CFrameDisplayList, FramesThatAddRunsToSharedListsKeepTheirOwnEntries)
{
    STimeline timeline;
    auto& [frames, expected, now] = timeline;
    for (int k = 0; k < 60; ++k)
    {
        auto pFrame = timeline.Next();
        // Frame 30 adds several hundred objects at once; the others a few below and above, and move
        // the last ones added.
        const int nNew = k == 30 ? 700 : 6;
        for (int i = 0; i < nNew; ++i)
        {
            const bool bBelow = i % 2 == 0;
            const auto nDepth = uint16_t(bBelow ? 20000 - now.size() : 20001 + now.size());
            pFrame->AddPlacement(Placement(nDepth, 5, k * 1000 + i, false));
            now[nDepth] = k * 1000 + i;
        }
        const uint16_t nLowest = now.begin()->first;
        pFrame->AddPlacement(Placement(nLowest, 0, -k, true));
        now[nLowest] = -k;
        timeline.Add(std::move(pFrame));
    }
    for (size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(k);
        const CFrame& frame = *frames[k];
        EXPECT_EQ(expected[k], Positions(frame));
        EXPECT_EQ(expected[k].size(), frame.GetEntryCount());
        CFrame::CDepthWalk walk;
        size_t nFound = 0;
        for (const auto& [nDepth, dX] : expected[k])
        {
            CFrame::EntryList aEntries;
            frame.AppendEntriesAt(nDepth, aEntries, walk);
            ASSERT_EQ(1u, aEntries.size());
            EXPECT_EQ(dX, aEntries[0]->GetMatrix().GetTranslation().x);
            ++nFound;
        }
        EXPECT_EQ(frame.GetEntryCount(), nFound);
    }
}

// A timeline whose display list grows to thousands of entries and shrinks again, frame after frame:
// places, moves and removals at depths all over it (below, among and above the others), a frame at a
// time, with whole stretches of depths removed at once. Every frame keeps exactly what was placed in
// it and before it, whatever the frames after it did.
TEST(CFrameDisplayList, ListsThatGrowAndShrinkByThousandsKeepEveryFrameAsItWas)
{
    STimeline timeline;
    auto& [frames, expected, now] = timeline;
    uint32_t nSeed = 12345;
    const auto next = [&nSeed](uint32_t nLimit)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        return (nSeed >> 8) % nLimit;
    };
    for (int k = 0; k < 80; ++k)
    {
        auto pFrame = timeline.Next();
        const bool bShrink = k >= 40 && k % 3 == 0;
        const int nChanges = k < 20 ? 200 : 60;
        for (int i = 0; i < nChanges; ++i)
        {
            const auto nDepth = uint16_t(1 + next(6000));
            const double dX = k * 1000 + i;
            if (now.count(nDepth) != 0 && (bShrink || next(4) == 0))
            {
                EXPECT_TRUE(pFrame->RemoveDepth(nDepth));
                now.erase(nDepth);
            }
            else if (!bShrink)
            {
                const bool bMove = now.count(nDepth) != 0;
                pFrame->AddPlacement(Placement(nDepth, bMove ? 0 : 5, dX, bMove));
                now[nDepth] = dX;
            }
        }
        if (k % 10 == 9)
        {
            // A stretch of depths emptied in one frame.
            const auto nFrom = uint16_t(1 + next(5000));
            for (auto it = now.lower_bound(nFrom); it != now.end() && it->first < nFrom + 800;)
            {
                EXPECT_TRUE(pFrame->RemoveDepth(it->first));
                it = now.erase(it);
            }
        }
        timeline.Add(std::move(pFrame));
    }
    size_t nLargest = 0;
    for (size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(expected[k], Positions(*frames[k]));
        EXPECT_EQ(expected[k].size(), frames[k]->GetEntryCount());
        nLargest = std::max(nLargest, expected[k].size());
        if (!expected[k].empty())
        {
            EXPECT_EQ(expected[k].begin()->first, frames[k]->GetFirstEntry()->GetDepth());
            EXPECT_EQ(expected[k].rbegin()->first, frames[k]->GetLastEntry()->GetDepth());
        }
    }
    EXPECT_GT(nLargest, 2000u);
    // A frame and a copy of it are equal until one of them changes.
    CFrame copy;
    copy.CopyFrom(frames[50].get());
    EXPECT_TRUE(copy.IsEqual(frames[50].get()));
    const uint16_t nFirst = frames[50]->GetFirstEntry()->GetDepth();
    EXPECT_TRUE(copy.RemoveDepth(nFirst));
    EXPECT_FALSE(copy.IsEqual(frames[50].get()));
    EXPECT_EQ(expected[50], Positions(*frames[50]));
}
} // namespace
