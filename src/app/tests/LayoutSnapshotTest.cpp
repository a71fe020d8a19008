// Snapshots of settings sections: the layout file's byte format, the round trip through a file and back
// into another section, and damaged files.
#include "app/LayoutSnapshot.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "foundation/Profile.h"

namespace
{
class LayoutSnapshotTest : public ::testing::Test
{
protected:
    static QByteArray Bytes(const SProfileKey& key)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteKeyRecord(buffer, key));
        return buffer.data();
    }
    static bool Read(const QByteArray& bytes, SProfileKey& key)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadKeyRecord(buffer, key) && buffer.atEnd();
    }

    CProfileScope m_profile;
};

QByteArray Int(int32_t n)
{
    QByteArray a(4, '\0');
    qToLittleEndian<int32_t>(n, a.data());
    return a;
}
} // namespace

TEST_F(LayoutSnapshotTest, RecordsAreWrittenAsTheFileFormatSays)
{
    SProfileKey root;
    EXPECT_EQ(Bytes(root), Int(0) + Int(0) + Int(0) + Int(0)); // the empty layout: 16 bytes
    SProfileKey sub;
    sub.strName = QStringLiteral("Ab");
    SProfileValue value;
    value.nType = SProfileValue::TYPE_NUMBER;
    value.strName = QStringLiteral("n");
    value.data = Int(7);
    sub.aValues.append(value);
    root.aSubKeys.append(sub);
    const QByteArray expected = Int(0) + Int(0) + Int(0) + Int(1) +                                 // root
                                Int(0) + Int(2) + QByteArray("A\0b\0", 4) + Int(1) +                // "Ab"
                                Int(0) + Int(4) + Int(1) + QByteArray("n\0", 2) + Int(4) + Int(7) + // n = 7
                                Int(0);
    EXPECT_EQ(Bytes(root), expected);
    SProfileKey back;
    ASSERT_TRUE(Read(expected, back));
    ASSERT_EQ(back.aSubKeys.size(), 1);
    EXPECT_EQ(back.aSubKeys[0].strName, QStringLiteral("Ab"));
    EXPECT_EQ(back.aSubKeys[0].aValues[0].data, Int(7));
}

TEST_F(LayoutSnapshotTest, ASectionCopiedThroughAFileReadsTheSameAndSavesTheSameBytes)
{
    const QString strFrom = QStringLiteral("Workspace"), strTo = QStringLiteral("Copy");
    Profile::WriteBinary(strFrom, QStringLiteral("State"), QByteArray("\x01\x00\xff", 3));
    Profile::WriteString(strFrom, QStringLiteral("Places"), QStringLiteral("CObjectPage=2;Ünïcode"));
    Profile::WriteInt(strFrom, QStringLiteral("Count"), 12);
    Profile::WriteString(strFrom + QStringLiteral("/Sub"), QStringLiteral("Inner"), QStringLiteral("x"));
    SProfileKey key;
    ASSERT_TRUE(ReadProfileKey(strFrom, key));
    const QByteArray bytes = Bytes(key);
    SProfileKey read;
    ASSERT_TRUE(Read(bytes, read));
    ASSERT_TRUE(WriteProfileKey(strTo, read));
    EXPECT_EQ(Profile::GetBinary(strTo, QStringLiteral("State")), QByteArray("\x01\x00\xff", 3));
    EXPECT_EQ(Profile::GetString(strTo, QStringLiteral("Places")), QStringLiteral("CObjectPage=2;Ünïcode"));
    EXPECT_EQ(Profile::GetInt(strTo, QStringLiteral("Count"), 0), 12);
    EXPECT_EQ(Profile::GetString(strTo + QStringLiteral("/Sub"), QStringLiteral("Inner")),
              QStringLiteral("x"));
    // Unchanged, the copy gives the same file again.
    SProfileKey again;
    ASSERT_TRUE(ReadProfileKey(strTo, again));
    EXPECT_EQ(Bytes(again), bytes);
}

TEST_F(LayoutSnapshotTest, DamagedFilesAreRefusedWithoutReadingBeyondThem)
{
    SProfileKey key;
    SProfileValue value;
    value.nType = SProfileValue::TYPE_BINARY;
    value.strName = QStringLiteral("State");
    value.data = QByteArray(40, 'x');
    key.aValues.append(value);
    const QByteArray bytes = Bytes(key);
    SProfileKey read;
    for (int nCut : {1, 4, 20, 41})
    {
        SCOPED_TRACE(nCut);
        EXPECT_FALSE(Read(bytes.left(bytes.size() - nCut), read));
    }
    // Counts and lengths far beyond the file (a value count of two billion).
    EXPECT_FALSE(Read(Int(0) + Int(0) + Int(0x7fffffff), read));
    EXPECT_FALSE(Read(Int(0) + Int(-5) + Int(0) + Int(0), read));
    // A value of a kind a snapshot does not hold is refused when written.
    SProfileKey odd;
    SProfileValue list;
    list.nType = 7;
    list.strName = QStringLiteral("List");
    odd.aValues.append(list);
    EXPECT_FALSE(WriteProfileKey(QStringLiteral("Odd"), odd));
}
