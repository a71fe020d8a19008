#include "swf/model/Character.h"

#include <memory>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/CharacterMap.h"
#include "swf/writer/Swf.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;
using swftest::Load;
using swftest::Store;

namespace
{
// CChild 2, CTag 1 with the code, then the character's schema byte.
Bytes CharacterRecord(uint16_t nCode, const char* tail)
{
    Bytes bytes = {2, 1, uint8_t(nCode), uint8_t(nCode >> 8)};
    const Bytes rest = Hex(tail);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST(CCharacter, RecordRoundTrip)
{
    CCharacter character(2);
    character.SetCharacterId(7);
    character.SetOutputKind(1);
    character.SetLinkageExport(true);
    character.SetLinkageExportName(QStringLiteral("e"));
    character.SetLinkageExportFrame(3);
    character.SetLinkageClassName(QStringLiteral("C"));
    character.SetLinkageImportForRS(true);
    character.SetLinkageURL(QStringLiteral("u"));
    character.SetLinkageImportName(QStringLiteral("n"));
    const Bytes bytes = Store(character);
    CCharacter loaded;
    Load(loaded, bytes);
    EXPECT_EQ(2, loaded.GetCode());
    EXPECT_EQ(7, loaded.GetCharacterId());
    EXPECT_EQ(1, loaded.GetOutputKind());
    EXPECT_TRUE(loaded.GetLinkageExport());
    EXPECT_EQ(QStringLiteral("e"), loaded.GetLinkageExportName());
    EXPECT_EQ(3, loaded.GetLinkageExportFrame());
    EXPECT_EQ(QStringLiteral("C"), loaded.GetLinkageClassName());
    EXPECT_TRUE(loaded.GetLinkageImportForRS());
    EXPECT_EQ(QStringLiteral("u"), loaded.GetLinkageURL());
    EXPECT_EQ(QStringLiteral("n"), loaded.GetLinkageImportName());
    EXPECT_TRUE(loaded.IsRuntimeSharedImport());
    EXPECT_TRUE(BytesEqual(bytes, Store(loaded)));
}

TEST(CCharacter, ReadsOlderSchemas)
{
    struct SCase
    {
        const char* name;
        uint16_t nCode;
        const char* tail;
        uint16_t nId;
        int nOutputKind;
        bool bExported;
        int nExportFrame;
        const char* className;
        const char* importName;
    };
    // Strings are the archive's wide form: FF FE FF, a length, UTF-16 characters.
    const SCase cases[] = {
        {"schema 1: a dropped value after the id, bitmap kind from the owner", 21, "01 09 00 AA BB CC DD", 9,
         4, false, 1, "", ""},
        {"schema 2: no output kind, no linkage", 2, "02 09 00", 9, 0, false, 1, "", ""},
        {"schema 3: output kind", 35, "03 09 00 02 00 00 00", 9, 2, false, 1, "", ""},
        {"schema 4: linkage without class name", 2,
         "04 09 00 00 00 00 00 01 FF FE FF 01 65 00 05 00 00 00 00 FF FE FF 00 FF FE FF 01 6E 00", 9, 0, true,
         5, "", "n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCharacter loaded;
        CMemFile file(CharacterRecord(c.nCode, c.tail));
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        EXPECT_EQ(0u, ar.GetRemaining());
        EXPECT_EQ(c.nId, loaded.GetCharacterId());
        EXPECT_EQ(c.nOutputKind, loaded.GetOutputKind());
        EXPECT_EQ(c.bExported, loaded.GetLinkageExport());
        EXPECT_EQ(c.nExportFrame, loaded.GetLinkageExportFrame());
        EXPECT_EQ(QString::fromLatin1(c.className), loaded.GetLinkageClassName());
        EXPECT_EQ(QString::fromLatin1(c.importName), loaded.GetLinkageImportName());
    }
    bztest::CRecordingMessageService messages;
    ResetNewerFileWarning();
    CCharacter newer;
    EXPECT_THROW(Load(newer, CharacterRecord(2, "06 09 00")), CUserException);
    ResetNewerFileWarning();
}

TEST(CCharacterMap, AddsKeepsAndRenumbersCharacters)
{
    CCharacterMap map;
    auto* pFirst = new CCharacter(2);
    pFirst->SetCharacterId(5);
    EXPECT_EQ(5, map.AddCharacter(pFirst, true, false));
    EXPECT_EQ(&map, pFirst->GetParent());
    EXPECT_EQ(&map, pFirst->GetCharacterMap());
    // The same id again with keepId: the first stays, the second is not taken.
    auto pSecond = std::make_unique<CCharacter>(2);
    pSecond->SetCharacterId(5);
    EXPECT_EQ(5, map.AddCharacter(pSecond.get(), true, false));
    CCharacter* pFound = nullptr;
    ASSERT_TRUE(map.Lookup(5, pFound));
    EXPECT_EQ(pFirst, pFound);
    // Without keepId the smallest free id.
    EXPECT_EQ(1, map.AddCharacter(pSecond.release(), false, false));

    auto* pTop = new CCharacter(2);
    pTop->SetCharacterId(65535);
    map.AddCharacter(pTop, true, false);
    // Freed ids move their characters to the top of the range, counting down.
    EXPECT_EQ(65534, map.RenumberCharacter(5, nullptr));
    EXPECT_EQ(65534, pFirst->GetCharacterId());
    EXPECT_FALSE(map.Lookup(5, pFound));
    EXPECT_EQ(65533, map.RenumberCharacter(1, nullptr));
    EXPECT_EQ((std::vector<uint16_t>{65534, 65533}), map.GetMovedIds());
    EXPECT_EQ(77, map.RenumberCharacter(77, nullptr)); // not in the map
    EXPECT_EQ(3u, map.GetCount());
}

TEST(CCharacterMap, WritesEveryCharacterUnderNewIds)
{
    struct CShape : CCharacter
    {
        CShape()
            : CCharacter(2)
        {
        }
        void WriteToSwf(CSwf& swf) override
        {
            swf.BeginTag(2);
            swf.WriteU16(m_nCharacterId);
            swf.WriteU8(m_nCharacterId);
            swf.EndTag();
        }
    };
    CCharacterMap map;
    for (uint16_t nId : {10, 20})
    {
        auto* pShape = new CShape;
        pShape->SetCharacterId(nId);
        map.AddCharacter(pShape, true, false);
    }
    CSwf swf;
    map.WriteToSwf(swf);
    EXPECT_EQ(2, swf.GetLastCharacterId());
    EXPECT_EQ(10u, swf.GetPosition());
}
} // namespace
