#include "shapes/geometry/CellArray.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "shapes/geometry/Polygon.h"

namespace
{
using Corners = CCellArray<int, 3>;

std::vector<int> Items(const Corners& a)
{
    return std::vector<int>(a.begin(), a.end());
}

SCellEdge EdgeWithLine(uint32_t nLine)
{
    SCellEdge e;
    e.nConstraint = 0;
    e.EditAttributes().aLineIds.push_back(nLine);
    return e;
}
} // namespace

TEST(CCellArray, KeepsItsItemsInOrderAcrossTheInlineLimit)
{
    // A cell grows into a cavity of many corners and is cut back to a triangle in place.
    struct SCase
    {
        const char* name;
        std::vector<int> first;
        std::vector<int> second;
    };
    const SCase cases[] = {
        {"triangle to cavity", {1, 2, 3}, {4, 5, 6, 7, 8, 9}},
        {"cavity to triangle", {4, 5, 6, 7, 8, 9}, {1, 2, 3}},
        {"cavity to cavity", {1, 2, 3, 4}, {5, 6, 7, 8, 9}},
        {"triangle to nothing", {1, 2, 3}, {}},
        {"nothing to quad", {}, {1, 2, 3, 4}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Corners a;
        a = c.first;
        EXPECT_EQ(Items(a), c.first);
        a = c.second;
        EXPECT_EQ(Items(a), c.second);
        EXPECT_EQ(a.size(), c.second.size());

        const Corners copy = a;
        Corners moved = std::move(a);
        EXPECT_EQ(Items(copy), c.second);
        EXPECT_EQ(Items(moved), c.second);
        EXPECT_TRUE(a.empty());
        a = c.first; // a moved-from array is usable again
        EXPECT_EQ(Items(a), c.first);

        std::vector<int> heap = c.first;
        moved = std::move(heap);
        EXPECT_EQ(Items(moved), c.first);
    }
}

TEST(CCellArray, RotatesAndFillsLikeAVector)
{
    for (const std::vector<int>& items : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 2, 3, 4, 5}})
    {
        SCOPED_TRACE(items.size());
        Corners a;
        a = items;
        std::rotate(a.begin(), a.begin() + 1, a.end());
        std::vector<int> expected = items;
        std::rotate(expected.begin(), expected.begin() + 1, expected.end());
        EXPECT_EQ(Items(a), expected);
        a.assign(items.size(), 7);
        EXPECT_EQ(Items(a), std::vector<int>(items.size(), 7));
        EXPECT_EQ(Items(Corners(items.size())), std::vector<int>(items.size(), 0));
    }
}

TEST(CCellArray, EdgesCopyTheirAttributesAndMoveThemAway)
{
    for (const size_t nEdges : {size_t(3), size_t(5)})
    {
        SCOPED_TRACE(nEdges);
        CCellArray<SCellEdge, 3> edges(nEdges);
        edges[1] = EdgeWithLine(7);
        CCellArray<SCellEdge, 3> copy = edges;
        copy[1].EditAttributes().aLineIds[0] = 8;
        EXPECT_EQ(edges[1].Attributes().aLineIds, std::vector<uint32_t>{7});
        EXPECT_EQ(copy[1].Attributes().aLineIds, std::vector<uint32_t>{8});
        EXPECT_FALSE(edges[0].HasAttributes());
        EXPECT_TRUE(edges[0].Attributes().aLineIds.empty());

        const CCellArray<SCellEdge, 3> taken = std::move(edges);
        EXPECT_EQ(taken[1].Attributes().aLineIds, std::vector<uint32_t>{7});
        // Reused as a fresh triangle, the old slots carry nothing over.
        edges.assign(3, SCellEdge());
        for (const SCellEdge& e : edges)
        {
            EXPECT_FALSE(e.HasAttributes());
        }
        SCellEdge moved = std::move(copy[1]);
        EXPECT_EQ(moved.Attributes().aLineIds, std::vector<uint32_t>{8});
        EXPECT_FALSE(copy[1].HasAttributes());
    }
}
