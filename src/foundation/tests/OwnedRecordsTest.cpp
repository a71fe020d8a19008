#include "foundation/OwnedRecords.h"

#include <list>
#include <vector>

#include <gtest/gtest.h>

#include "swf/model/RGBA.h"

// The comparison shared by shape layers, shape records, gradient stops and style arrays. Gradient stops
// and shape records used to compare without a null check and line styles with IsEqual; all now answer
// as the fill styles did.
TEST(OwnedRecords, ComparesPlaceByPlaceWithNullEqualOnlyToNull)
{
    CRGBA red(255, 0, 0, 255), otherRed(255, 0, 0, 255), blue(0, 0, 255, 255);
    struct Case
    {
        const char* name;
        std::vector<const CRGBA*> a;
        std::vector<const CRGBA*> b;
        bool bEqual;
    };
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"equal records in two objects", {&red, &blue}, {&otherRed, &blue}, true},
        {"the same record", {&red}, {&red}, true},
        {"nulls at the same places", {nullptr, &red}, {nullptr, &otherRed}, true},
        {"null against a record", {nullptr}, {&red}, false},
        {"a record against null", {&red}, {nullptr}, false},
        {"a different record", {&red, &red}, {&red, &blue}, false},
        {"one more record", {&red}, {&red, &red}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bEqual, AreOwnedRecordsEqual(c.a, c.b));
        EXPECT_EQ(c.bEqual, AreOwnedRecordsEqual(c.b, c.a));
        const std::list<const CRGBA*> listA(c.a.begin(), c.a.end()), listB(c.b.begin(), c.b.end());
        EXPECT_EQ(c.bEqual, AreOwnedRecordsEqual(listA, listB)) << "shape records and layers are lists";
    }
}

TEST(OwnedRecords, ClonesUnderTheNewParentAndKeepsNullsInPlace)
{
    CRGBA red(255, 0, 0, 255), blue(0, 0, 255, 255);
    const std::vector<const CRGBA*> source = {&red, nullptr, &blue};
    CRGBA parent;
    std::vector<CRGBA*> copies;
    CloneOwnedRecords(source, &parent, [&copies](CRGBA* p) { copies.push_back(p); });
    ASSERT_EQ(3u, copies.size());
    EXPECT_EQ(nullptr, copies[1]);
    for (size_t i : {size_t(0), size_t(2)})
    {
        ASSERT_NE(nullptr, copies[i]);
        EXPECT_NE(source[i], copies[i]);
        EXPECT_EQ(&parent, copies[i]->GetParent());
        EXPECT_TRUE(copies[i]->IsEqual(source[i]));
    }
    EXPECT_TRUE(AreOwnedRecordsEqual(std::vector<const CRGBA*>(copies.begin(), copies.end()), source));
    for (CRGBA* p : copies)
    {
        delete p;
    }
}
