// Display lists of frames read from SWF: frames that pass their entries on share them, and a change in
// a later frame, a copy or a renumbered character leaves the other frames as they were, however long
// those frames live.
#include "swf/model/DisplayList.h"

#include <memory>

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
} // namespace
