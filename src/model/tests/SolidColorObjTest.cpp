#include "model/SolidColorObj.h"

#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "model/ContentList.h"
#include "swf/model/SolidColor.h"

using bztest::Bytes;

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

SolidColorHandle NewColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SolidColorHandle h;
    h.Attach(new CSolidColor(CColor(r, g, b, a)));
    return h;
}

Bytes Store(CBrivoObj& node)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    node.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}

void Load(CBrivoObj& node, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    node.Serialize(ar);
}
} // namespace

TEST(CSolidColorObj, ColorPropertyCarriesAlphaInItsTopByte)
{
    CSolidColorObj item;
    item.SetSolidColor(NewColor(0, 0, 0, 255));
    struct SCase
    {
        const char* name;
        int nValue;
        CColor expected;
    } cases[] = {
        {"red without alpha is transparent", 0x00FF0000, CColor(255, 0, 0, 0)},
        {"opaque red", static_cast<int>(0xFFFF0000u), CColor(255, 0, 0, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(item.SetProperty(N(u"color"), CKVValue(c.nValue), false));
        EXPECT_EQ(item.GetSolidColor().Get()->m_color, c.expected);
        CKVValue value;
        item.GetProperty(N(u"color"), value, false);
        EXPECT_EQ(value.ToInteger(), c.nValue);
    }
}

TEST(CSolidColorObj, ItemsSharingAColorAreEqualWithoutComparingIt)
{
    SolidColorHandle shared = NewColor(1, 2, 3, 255);
    CSolidColorObj a;
    CSolidColorObj b;
    a.SetSolidColor(shared);
    b.SetSolidColor(shared);
    EXPECT_TRUE(a.IsEqual(&b));
    CSolidColorObj c;
    c.SetSolidColor(NewColor(1, 2, 3, 255));
    EXPECT_TRUE(a.IsEqual(&c)); // equal colour records
    c.SetSolidColor(NewColor(9, 2, 3, 255));
    EXPECT_FALSE(a.IsEqual(&c));
}

TEST(CSolidColorObj, RecordRoundTripAndTheFirstVersion)
{
    CSolidColorObj item;
    item.SetNameRaw(N(u"Swatch"));
    item.SetSolidColor(NewColor(10, 20, 30, 40));
    const Bytes bytes = Store(item);
    CSolidColorObj loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetName(), N(u"Swatch"));
    ASSERT_NE(loaded.GetSolidColor().Get(), nullptr);
    EXPECT_EQ(loaded.GetSolidColor().Get()->m_color, CColor(10, 20, 30, 40));
    EXPECT_EQ(loaded.GetSolidColor().Get()->GetParent(), nullptr);
    // Written again, only the object key differs: it is the process-wide key of the node, never the file's.
    CBrivoObj base;
    base.SetNameRaw(N(u"Swatch"));
    const size_t nKeyEnd = Store(base).size();
    Bytes again = Store(loaded);
    ASSERT_EQ(again.size(), bytes.size());
    std::copy(bytes.begin() + nKeyEnd - 8, bytes.begin() + nKeyEnd, again.begin() + nKeyEnd - 8);
    EXPECT_TRUE(bztest::BytesEqual(bytes, again));
    // Version 1 carried the name in its own record.
    CBrivoObj unnamed;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        unnamed.Serialize(ar);
        ar << uint8_t(5) << uint8_t(1) << N(u"Old name") << int32_t(0);
        ar.WriteObject(nullptr);
        ar.Close();
    }
    CSolidColorObj old;
    Load(old, file.GetBytes());
    EXPECT_EQ(old.GetName(), N(u"Old name"));
    EXPECT_EQ(old.GetSolidColor().Get(), nullptr);
}

TEST(CSolidColorObj, OnlyARealChangeMarksTheMovieModified)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    auto* pItem = new CSolidColorObj;
    pItem->SetSolidColor(NewColor(255, 0, 0, 255));
    pDoc->GetContentList()->AddChildTail(pItem);
    pDoc->SetModified(false);
    EXPECT_TRUE(pItem->SetProperty(N(u"color"), CKVValue(static_cast<int>(0xFFFF0000u)), false));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(pItem->SetProperty(N(u"color"), CKVValue(static_cast<int>(0xFF00FF00u)), false));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pItem->GetSolidColor().Get()->m_color, CColor(0, 255, 0, 255));
}

TEST(CSolidColorObj, NewerRecordIsRefused)
{
    CBrivoObj base;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        base.Serialize(ar);
        ar << uint8_t(5) << uint8_t(CSolidColorObj::kSchema + 1) << int32_t(0);
        ar.WriteObject(nullptr);
        ar.Close();
    }
    // As the document's loader does: the unattached item is freed with the failed load (ASan sees leaks).
    auto* pItem = new CSolidColorObj;
    EXPECT_THROW(Load(*pItem, file.GetBytes()), CUserException);
    DeleteFailedLoadObjects(0);
    EXPECT_TRUE(LoadingObjectStack().empty());
    CBrivoObj::FlushPendingDeletes();
}
