#include "swf/model/ActionRecords.h"

#include <memory>

#include "SwfTestUtil.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "swf/model/ActionTags.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;
using swftest::Load;
using swftest::Store;

namespace
{
bool Read(const Bytes& bytes, CActionRecords& records, QString* pError = nullptr)
{
    return ReadActionRecords(bytes.data(), bytes.size(), records, pError);
}

TEST(CActionRecords, ReadsRecordsUpToTheEndAction)
{
    CActionRecords records;
    ASSERT_TRUE(Read(Hex("00"), records));
    EXPECT_EQ(0, records.GetSize());

    // Stop, then GetURL "a" "b": the payload is kept without its length.
    CSwfArchive ar(QByteArray::fromHex("07 83 0400 61006200 00 FF"));
    ASSERT_TRUE(ReadActionRecords(ar, records));
    ASSERT_EQ(2, records.GetSize());
    EXPECT_EQ(ACTION_STOP, records[0].code);
    EXPECT_TRUE(records[0].data.isEmpty());
    EXPECT_EQ(ACTION_GET_URL, records[1].code);
    EXPECT_EQ(QByteArray("a\0b\0", 4), records[1].data);
    EXPECT_EQ(9u, ar.GetPosition()); // after the End action, not at the end of the input
    EXPECT_EQ(QByteArray::fromHex("07 83 0400 61006200 00"), WriteActionRecords(records));
}

TEST(CActionRecords, RefusesDamagedBlocksWithTheirReason)
{
    struct SCase
    {
        const char* name;
        const char* bytes;
        int nRecordsRead;
        const char* reason;
    };
    const SCase cases[] = {
        {"no End action", "07 06", 2, "stop at byte 2 without an End"},
        {"length cut short", "07 96 01", 1, "inside the action at byte 1"},
        {"length past the end", "96 0900 07 00", 0, "9 bytes long, but only 2"},
        {"GotoFrame without its frame", "81 0100 00 00", 1, "code 0x81) is too short"},
        {"jump before the block", "99 0200 F0FF 00", 1, "goes to byte -11"},
        {"if past the block", "9D 0200 0500 00", 1, "goes to byte 10, outside its block of 6"},
        {"huge constant pool", "88 0400 FFFF 6100 00", 1, "announces 65535 strings but holds 1"},
        {"pushed string without its zero", "96 0200 0061 00", 1, "operand of the action at byte 0"},
        {"pushed double cut short", "96 0300 06 0000 00", 1, "operand"},
        {"function body past the end", "9B 0500 00 0000 0A00 06 00", 2, "runs 9 bytes past"},
        {"try sizes past the end", "8F 0800 00 0100 0000 0000 00 00", 1, "runs 1 bytes past"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionRecords records;
        QString strError;
        EXPECT_FALSE(Read(Hex(c.bytes), records, &strError));
        EXPECT_EQ(c.nRecordsRead, records.GetSize());
        EXPECT_TRUE(strError.contains(QLatin1String(c.reason))) << strError.toStdString();
    }
}

TEST(CActionRecords, AcceptsBranchesToEitherEndOfTheBlock)
{
    // Jump back to the first byte, If forward to just past the End action.
    CActionRecords records;
    QString strError;
    EXPECT_TRUE(Read(Hex("06 99 0200 FAFF 9D 0200 0000 00"), records, &strError)) << strError.toStdString();
    EXPECT_TRUE(Read(Hex("9D 0200 0100 00"), records, &strError)) << strError.toStdString();
    // A function whose body is the last bytes before End; an unknown push type carries no value.
    EXPECT_TRUE(Read(Hex("9B 0500 00 0000 0100 06 96 0200 0B 02 00"), records, &strError))
        << strError.toStdString();
}

TEST(CActionRecords, CountsImportableActionsAndClipEvents)
{
    CActionRecords records;
    ASSERT_TRUE(Read(Hex("96 0100 02 9D 0200 0000 99 0200 0000 07 00"), records));
    EXPECT_EQ(2, records.CountImportable()); // Push and Stop; If and Jump are not
    struct SCase
    {
        uint8_t nCode;
        bool bImportable;
    };
    const SCase codes[] = {{0x00, false}, {0x04, true},  {0x08, false}, {0x09, true},  {0x13, true},
                           {0x14, false}, {0x17, true},  {0x26, false}, {0x29, true},  {0x3F, true},
                           {0x40, false}, {0x4B, true},  {0x4C, false}, {0x51, true},  {0x52, false},
                           {0x68, true},  {0x69, false}, {0x81, true},  {0x82, false}, {0x88, true},
                           {0x8B, false}, {0x8D, true},  {0x8E, false}, {0x96, true},  {0x9E, false},
                           {0x9F, true},  {0xA0, false}, {0xFE, false}, {0xFF, true}};
    for (const SCase& c : codes)
    {
        EXPECT_EQ(c.bImportable, IsImportableAction(c.nCode)) << int(c.nCode);
    }
    EXPECT_TRUE(IsImportableClipEvent(0x1));
    EXPECT_FALSE(IsImportableClipEvent(0x4));
    EXPECT_FALSE(IsImportableClipEvent(0x104));
    EXPECT_FALSE(IsImportableClipEvent(0x100));
}

TEST(CActionRecord, FrameLabelRecordHoldsTheLabelAndAnchorFlag)
{
    const CActionRecord record = CActionRecord::FrameLabel(QStringLiteral("go"), true);
    EXPECT_EQ(ACTION_FRAME_LABEL_RECORD, record.code);
    EXPECT_EQ(QByteArray::fromHex("67006F00000001"), record.data);
    QString strLabel;
    bool bAnchor = false;
    ASSERT_TRUE(record.GetFrameLabel(strLabel, bAnchor));
    EXPECT_EQ(QStringLiteral("go"), strLabel);
    EXPECT_TRUE(bAnchor);
    CActionRecord cut{ACTION_FRAME_LABEL_RECORD, QByteArray::fromHex("6700")};
    EXPECT_FALSE(cut.GetFrameLabel(strLabel, bAnchor));
}

TEST(CDoAction, ReadsThroughTheTagFactory)
{
    RegisterActionTagClasses();
    // DoAction (Stop), DoInitAction for sprite 5 (Play), a DoAction without its End action.
    CSwfArchive ar(QByteArray::fromHex("0203 07 00"
                                       "C40E 0500 06 00"
                                       "0103 07"));
    std::unique_ptr<CTag> pFirst(CTag::CreateTagFromSwf(ar, nullptr, -1));
    auto* pAction = DynamicDowncast<CDoAction>(pFirst.get());
    ASSERT_NE(nullptr, pAction);
    ASSERT_EQ(1, pAction->GetActions().GetSize());
    EXPECT_EQ(ACTION_STOP, pAction->GetActions()[0].code);
    std::unique_ptr<CTag> pSecond(CTag::CreateTagFromSwf(ar, nullptr, -1));
    auto* pInit = DynamicDowncast<CDoInitAction>(pSecond.get());
    ASSERT_NE(nullptr, pInit);
    EXPECT_EQ(5, pInit->GetSpriteId());
    EXPECT_EQ(ACTION_PLAY, pInit->GetActions()[0].code);
    EXPECT_EQ(nullptr, CTag::CreateTagFromSwf(ar, nullptr, -1)); // damaged: discarded
    EXPECT_EQ(ar.GetLength(), ar.GetPosition());
}

TEST(CDoAction, RecordRoundTripAndComparison)
{
    CDoInitAction init;
    init.SetSpriteId(9);
    CActionRecords& records = init.GetActions();
    ASSERT_TRUE(Read(Hex("96 0300 00 78 00 07 00"), records));
    records.Add(CActionRecord::FrameLabel(QStringLiteral("x"), false));
    const Bytes bytes = Store(init);
    CDoInitAction loaded;
    loaded.GetActions().Add({ACTION_PLAY, {}}); // loading replaces what was there
    Load(loaded, bytes);
    EXPECT_EQ(59, loaded.GetCode());
    EXPECT_EQ(9, loaded.GetSpriteId());
    EXPECT_TRUE(loaded.GetActions() == init.GetActions());
    EXPECT_TRUE(loaded.IsEqual(&init));
    EXPECT_TRUE(BytesEqual(bytes, Store(loaded)));

    // A copy of a plain DoAction into an init action takes the records and no sprite.
    CDoAction plain;
    plain.GetActions().Add({ACTION_STOP, {}});
    loaded.CopyFrom(&plain);
    EXPECT_EQ(-1, loaded.GetSpriteId());
    EXPECT_EQ(1, loaded.GetActions().GetSize());
    EXPECT_FALSE(plain.IsEqual(&loaded)); // another class
    std::unique_ptr<CChild> pClone(plain.Clone(nullptr));
    EXPECT_TRUE(plain.IsEqual(pClone.get()));
    static_cast<CDoAction*>(pClone.get())->GetActions().Add({ACTION_PLAY, {}});
    EXPECT_TRUE(plain.IsDifferent(pClone.get()));
}

TEST(CDoAction, RefusesADamagedOrNewerRecord)
{
    CDoAction action;
    action.GetActions().Add({ACTION_PUSH, QByteArray(10, 'x')});
    const Bytes bytes = Store(action);
    // The end of the record: DoAction schema 1, records schema 1, count 1, Push, 10 payload bytes.
    const size_t nTail = 1 + 1 + 2 + 1 + 2 + 10;
    ASSERT_GE(bytes.size(), nTail);
    ASSERT_EQ(1, bytes[bytes.size() - nTail]);

    // A record count far beyond what the stored bytes can hold is refused before anything is allocated.
    Bytes huge(bytes.begin(), bytes.end() - nTail + 2);
    const Bytes hugeCount = Hex("FFFF 00000010");
    huge.insert(huge.end(), hugeCount.begin(), hugeCount.end());
    CDoAction loaded;
    EXPECT_ANY_THROW(Load(loaded, huge));

    // Schema 2 of the DoAction part is newer than this build.
    Bytes newer = bytes;
    newer[bytes.size() - nTail] = 2;
    EXPECT_THROW(Load(loaded, newer), CUserException);
}
} // namespace
