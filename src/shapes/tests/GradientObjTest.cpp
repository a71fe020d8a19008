// The gradient library item: its record and the script properties that change its stops.
#include "shapes/object/GradientObj.h"

#include <gtest/gtest.h>

#include "GraphicObjTestUtil.h"
#include "authoring/runtime/KVValue.h"

using namespace bztest_graphic;

namespace
{
GradientHandle NewGradient(int nStops, bool bRadial = false)
{
    std::vector<CColor> aColors;
    std::vector<uint8_t> aRatios;
    for (int i = 0; i < nStops; ++i)
    {
        aColors.push_back(Rgba(uint8_t(i * 30), 0, 0));
        aRatios.push_back(uint8_t(i * 255 / std::max(nStops - 1, 1)));
    }
    GradientHandle h;
    h.Attach(new CGradient(bRadial, aColors.data(), aRatios.data(), nStops));
    return h;
}

std::vector<int> Ratios(const CGradientObj& item)
{
    std::vector<int> a;
    const CGradient* p = item.GetGradientHandle().Get();
    for (int i = 0; p && i < p->GetCount(); ++i)
    {
        a.push_back(p->GetRecord(i)->m_nRatio);
    }
    return a;
}
} // namespace

TEST(CGradientObj, RoundTripKeepsTheGradientAndWritesTheSameBytes)
{
    CGradientObj item;
    item.SetName(u"sunset"_qs);
    item.SetGradientHandle(NewGradient(3, true));
    const bztest::Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(&item); });
    std::unique_ptr<CGradientObj> pLoaded(ReadBack<CGradientObj>(bytes));
    ASSERT_TRUE(pLoaded);
    EXPECT_TRUE(pLoaded->IsEqual(&item));
    EXPECT_EQ(pLoaded->GetName(), u"sunset"_qs);
    ASSERT_TRUE(pLoaded->GetGradientHandle().Get());
    EXPECT_TRUE(pLoaded->GetGradientHandle().Get()->IsRadial());
    EXPECT_EQ(pLoaded->GetGradientHandle().Get()->GetParent(), nullptr);
    AdoptKeys(item, *pLoaded);
    EXPECT_TRUE(bztest::BytesEqual(bytes, Write([&](CArchive& ar) { ar.WriteObject(pLoaded.get()); })));
    // A newer schema is refused: the schema byte follows the library item's own record.
    bztest::Bytes record = Write([&](CArchive& ar) { item.Serialize(ar); });
    const size_t nSchemaAt = Write([&](CArchive& ar) { item.CContentObj::Serialize(ar); }).size();
    ASSERT_EQ(record[nSchemaAt], 2);
    record[nSchemaAt] = 3;
    CMemFile file(record);
    CArchive ar(&file, CArchive::load);
    CGradientObj newer;
    EXPECT_ANY_THROW(newer.Serialize(ar));
}

TEST(CGradientObj, LengthRemovesMiddleStopsAndAddsBlackOnes)
{
    CGradientObj item;
    item.SetGradientHandle(NewGradient(5));
    EXPECT_TRUE(item.SetProperty(u"length"_qs, CKVValue(2), false));
    EXPECT_EQ(Ratios(item), (std::vector<int>{0, 255})); // stops 2, then 1 went
    item.SetGradientHandle(NewGradient(6));
    item.SetProperty(u"length"_qs, CKVValue(10), false);
    const CGradient* p = item.GetGradientHandle().Get();
    ASSERT_EQ(p->GetCount(), 8); // the last two additions are refused
    int nBlackAtZero = 0;
    for (int i = 0; i < p->GetCount(); ++i)
    {
        nBlackAtZero +=
            p->GetRecord(i)->m_nRatio == 0 && p->GetRecord(i)->m_color.GetArgb() == CColor().GetArgb();
    }
    EXPECT_GE(nBlackAtZero, 2);
}

TEST(CGradientObj, StopPropertiesReadAndWriteInPlace)
{
    CGradientObj item;
    item.SetGradientHandle(NewGradient(4));
    CKVValue v;
    ASSERT_TRUE(item.GetProperty(u"isGradient"_qs, v, false));
    EXPECT_TRUE(v.ToBoolean());
    ASSERT_TRUE(item.GetProperty(u"length"_qs, v, false));
    EXPECT_EQ(v.ToInteger(), 4);
    item.SetProperty(u"ratio3"_qs, CKVValue(300), false);
    EXPECT_EQ(Ratios(item)[3], 44);
    item.SetProperty(u"color0"_qs, CKVValue(0x00FF0000), false);
    EXPECT_EQ(item.GetGradientHandle().Get()->GetRecord(0)->m_color.GetArgb(), 0x00FF0000u);
    item.SetProperty(u"color0"_qs, CKVValue(int(0xFFFF0000)), false);
    ASSERT_TRUE(item.GetProperty(u"color0"_qs, v, false));
    EXPECT_EQ(uint32_t(v.ToInteger()), 0xFFFF0000u);
    // A stop past the end leaves the value as passed.
    CKVValue untouched(u"keep"_qs);
    EXPECT_TRUE(item.GetProperty(u"color5"_qs, untouched, false));
    EXPECT_EQ(untouched.ToString(), u"keep"_qs);
    EXPECT_TRUE(item.SetProperty(u"ratio6"_qs, CKVValue(1), false));
    EXPECT_EQ(Ratios(item).size(), 4u);
    // The radial flag is read only.
    item.SetProperty(u"isRadial"_qs, CKVValue(true), false);
    EXPECT_FALSE(item.GetGradientHandle().Get()->IsRadial());
}
