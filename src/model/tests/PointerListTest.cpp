// The pointer list of children, selections and instances: order, stable positions and the queries,
// also while the storage of removed elements is taken again by this and other lists.
#include "model/PointerList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using CIntList = CPointerList<int*>;

std::vector<int> Forward(const CIntList& list)
{
    std::vector<int> a;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        a.push_back(*list.GetNext(pos));
    }
    return a;
}

std::vector<int> Backward(const CIntList& list)
{
    std::vector<int> a;
    for (POSITION pos = list.GetTailPosition(); pos;)
    {
        a.push_back(*list.GetPrev(pos));
    }
    return a;
}

struct SOrderCase
{
    std::string name;
    // Each step: 'h' adds at the head, 't' at the tail, 'b' before and 'a' after the element last
    // added, 'r' removes the element last added; the value is the step's index.
    std::string steps;
    std::vector<int> expected;
};

TEST(PointerListTest, KeepsTheOrderOfEveryKindOfInsertion)
{
    const std::vector<SOrderCase> cases = {
        {"tails", "ttt", {0, 1, 2}},
        {"heads", "hhh", {2, 1, 0}},
        {"before and after", "tbab", {1, 3, 2, 0}},
        {"removed in the middle", "tttr", {0, 1}},
        {"insert after a removal", "ttrt", {0, 3}},
        {"empty", "tr", {}},
    };
    for (const SOrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> values(c.steps.size());
        CIntList list;
        POSITION last = nullptr;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            values[i] = int(i);
            int* p = &values[i];
            switch (c.steps[i])
            {
            case 'h':
                last = list.AddHead(p);
                break;
            case 't':
                last = list.AddTail(p);
                break;
            case 'b':
                last = list.InsertBefore(last, p);
                break;
            case 'a':
                last = list.InsertAfter(last, p);
                break;
            default:
            {
                const POSITION prev = CIntList::PrevOf(last);
                list.RemoveAt(last);
                last = prev ? prev : list.GetTailPosition();
                break;
            }
            }
        }
        EXPECT_EQ(Forward(list), c.expected);
        std::vector<int> reversed(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(Backward(list), reversed);
        EXPECT_EQ(list.GetCount(), int(c.expected.size()));
        EXPECT_EQ(list.IsEmpty(), c.expected.empty());
    }
}

// Positions are held by selections and notifications while the list changes around them, and the
// storage of a removed element is taken again by the next insertion, in this list or another.
TEST(PointerListTest, PositionsStayValidWhileStorageIsTakenAgain)
{
    constexpr int kCount = 1000;
    std::vector<int> values(kCount);
    CIntList list;
    std::vector<POSITION> positions;
    for (int i = 0; i < kCount; ++i)
    {
        values[size_t(i)] = i;
        positions.push_back(list.AddTail(&values[size_t(i)]));
    }
    // Every odd element moves to another list, whose insertions take the freed storage.
    CIntList other;
    for (int i = 1; i < kCount; i += 2)
    {
        list.RemoveAt(positions[size_t(i)]);
        other.AddHead(&values[size_t(i)]);
    }
    for (int i = 0; i < kCount; i += 2)
    {
        ASSERT_EQ(*list.GetAt(positions[size_t(i)]), i);
        EXPECT_EQ(list.IndexOf(positions[size_t(i)]), i / 2);
    }
    EXPECT_EQ(list.GetCount(), kCount / 2);
    EXPECT_EQ(other.GetCount(), kCount / 2);
    EXPECT_EQ(*other.GetHead(), kCount - 1);
    EXPECT_EQ(*other.GetTail(), 1);
    EXPECT_FALSE(list.Contains(other.GetHeadPosition()));
    EXPECT_TRUE(other.Contains(other.GetTailPosition()));

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    const POSITION pos = list.AddTail(&values[0]);
    EXPECT_EQ(list.GetHeadPosition(), pos);
    EXPECT_EQ(Forward(other).size(), size_t(kCount / 2));
}

TEST(PointerListTest, FindsElementsAndIndices)
{
    int a = 1, b = 2, c = 3;
    CIntList list;
    const POSITION posA = list.AddTail(&a);
    const POSITION posB = list.AddTail(&b);
    const POSITION posA2 = list.AddTail(&a);
    EXPECT_EQ(list.Find(&a), posA);
    EXPECT_EQ(list.Find(&a, posA), posA2);
    EXPECT_EQ(list.Find(&c), nullptr);
    EXPECT_EQ(list.FindIndex(1), posB);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.IndexOf(posA2), 2);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    list.SetAt(posB, &c);
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(Forward(list), (std::vector<int>{3, 1}));
}
} // namespace
