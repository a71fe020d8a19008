#include "foundation/Archive.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"

using bztest::Bytes;
using bztest::BytesEqual;
using bztest::Hex;

namespace
{
// Small serialisable classes for the object form.
class CArTestLeaf : public CObject
{
    DECLARE_SERIAL(CArTestLeaf)
public:
    int32_t m_nValue = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_nValue;
        }
        else
        {
            ar >> m_nValue;
        }
    }
};
IMPLEMENT_SERIAL(CArTestLeaf, CObject, VERSIONABLE_SCHEMA | 3)

class CArTestOther : public CObject
{
    DECLARE_SERIAL(CArTestOther)
public:
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CArTestOther, CObject, VERSIONABLE_SCHEMA | 1)

Bytes Store(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return file.Detach();
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& fn)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

Bytes Utf16Units(int n, char16_t c)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
    {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(CArchive, WritesValuesLittleEndian)
{
    Bytes b = Store(
        [](CArchive& ar)
        {
            ar << uint8_t(0x12) << uint16_t(0x3456) << int32_t(-2) << uint64_t(0x0102030405060708ull) << 1.0
               << true;
        });
    EXPECT_TRUE(BytesEqual(Hex("12 5634 FEFFFFFF 0807060504030201 000000000000F03F 01"), b));
    Load(b,
         [](CArchive& ar)
         {
             uint8_t a;
             uint16_t w;
             int32_t i;
             uint64_t q;
             double d;
             bool f;
             ar >> a >> w >> i >> q >> d >> f;
             EXPECT_EQ(a, 0x12);
             EXPECT_EQ(w, 0x3456);
             EXPECT_EQ(i, -2);
             EXPECT_EQ(q, 0x0102030405060708ull);
             EXPECT_EQ(d, 1.0);
             EXPECT_TRUE(f);
         });
}

TEST(CArchive, CountFormAtItsBoundaries)
{
    struct
    {
        const char* name;
        uint64_t count;
        const char* hex;
    } cases[] = {
        {"zero", 0, "0000"},
        {"below 0xFFFF", 0xFFFE, "FEFF"},
        {"at 0xFFFF", 0xFFFF, "FFFF FFFF0000"},
        {"beyond", 0x12345678, "FFFF 78563412"},
        {"64-bit", 0x100000000ull, "FFFF FFFFFFFF 0000000001000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes b = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_TRUE(BytesEqual(Hex(c.hex), b));
        Load(b, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(CArchive, WideStringFormAtEachLengthEscape)
{
    struct
    {
        int length;
        const char* prefix;
    } cases[] = {
        {0, "FF FEFF 00"},
        {254, "FF FEFF FE"},
        {255, "FF FEFF FF FF00"},
        {65534, "FF FEFF FF FFFF FEFF0000"},
        {65535, "FF FEFF FF FFFF FFFF0000"},
        {70000, "FF FEFF FF FFFF 70110100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        QString s(c.length, QChar(u'\u00e9'));
        Bytes b = Store([&](CArchive& ar) { ar << s; });
        EXPECT_TRUE(BytesEqual(Concat(Hex(c.prefix), Utf16Units(c.length, u'\u00e9')), b));
        Load(b,
             [&](CArchive& ar)
             {
                 QString back;
                 ar >> back;
                 EXPECT_EQ(back, s);
                 EXPECT_EQ(ar.GetRemaining(), 0u);
             });
    }
}

// Short strings read again share the text read first; each must still read back as written, and
// changing one read string must not change another or a later read.
TEST(CArchive, RepeatedStringsReadBackAsWrittenAndStayIndependent)
{
    std::vector<QString> written;
    for (int i = 0; i < 3000; ++i)
    {
        // Repeats, near-misses of one character, every length around the longest shared one, and text
        // beyond Latin-1.
        written.push_back(QStringLiteral("Shape %1").arg(i % 37));
        written.push_back(QString(i % 40 + 1, QChar(u'a' + i % 3)));
        written.push_back(QStringLiteral("\u00e9t\u00e9 %1").arg(i % 5));
        written.push_back(i % 7 ? QStringLiteral("x") : QString());
    }
    const Bytes bytes = Store(
        [&](CArchive& ar)
        {
            for (const QString& str : written)
            {
                ar << str;
            }
            ar << QStringLiteral("Shape 1") << QStringLiteral("Shape 1");
        });
    Load(bytes,
         [&](CArchive& ar)
         {
             for (size_t i = 0; i < written.size(); ++i)
             {
                 ASSERT_EQ(ar.ReadString(), written[i]) << i;
             }
             QString a = ar.ReadString();
             a[0] = QChar(u'X');
             EXPECT_EQ(ar.ReadString(), QStringLiteral("Shape 1"));
             EXPECT_EQ(a, QStringLiteral("Xhape 1"));
         });
}

TEST(CArchive, NarrowStringFormAtEachLengthEscape)
{
    struct
    {
        int length;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF00"},
        {65534, "FF FFFF FEFF0000"},
        {65535, "FF FFFF FFFF0000"},
        {70000, "FF FFFF 70110100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        QByteArray narrow(c.length, 'a');
        Bytes b = Store([&](CArchive& ar) { ar.WriteNarrowString(narrow); });
        Bytes expected = Hex(c.prefix);
        expected.insert(expected.end(), narrow.begin(), narrow.end());
        EXPECT_TRUE(BytesEqual(expected, b));
        Load(b, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), QString::fromLatin1(narrow)); });
    }
}

TEST(CArchive, NarrowStringsUseTheWesternCodePage)
{
    Bytes b = Hex("03 80 E9 99");
    Load(b, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), QString::fromUtf16(u"\u20ac\u00e9\u2122")); });
}

TEST(CArchive, ObjectFormWithClassRecordsAndBackReferences)
{
    CArTestLeaf a, b;
    a.m_nValue = 7;
    b.m_nValue = 9;
    Bytes bytes = Store(
        [&](CArchive& ar)
        {
            ar.WriteObject(&a);
            ar.WriteObject(&b);
            ar.WriteObject(&a);
            ar.WriteObject(nullptr);
        });
    // New class record (index 1), object a (index 2), class back-reference 0x8001, object b (index 3),
    // object back-reference 2, null.
    EXPECT_TRUE(BytesEqual(Hex("FFFF 0300 0B00 434172546573744C656166 07000000"
                               "0180 09000000"
                               "0200"
                               "0000"),
                           bytes));
    Load(bytes,
         [](CArchive& ar)
         {
             auto* pA = ar.ReadObjectOf<CArTestLeaf>();
             auto* pB = ar.ReadObjectOf<CArTestLeaf>();
             CObject* pA2 = ar.ReadObject(nullptr);
             CObject* pNull = ar.ReadObject(nullptr);
             ASSERT_NE(pA, nullptr);
             ASSERT_NE(pB, nullptr);
             EXPECT_EQ(pA->m_nValue, 7);
             EXPECT_EQ(pB->m_nValue, 9);
             EXPECT_EQ(pA2, pA);
             EXPECT_EQ(pNull, nullptr);
             delete pA;
             delete pB;
         });
}

TEST(CArchive, BigIndexFormPastTheObjectTagLimit)
{
    // 0x7FFF map entries make the indexes of later classes and objects use the 32-bit form.
    const int nObjects = 0x8000;
    std::vector<CArTestLeaf> objs(nObjects);
    CArTestOther other;
    Bytes bytes = Store(
        [&](CArchive& ar)
        {
            for (auto& o : objs)
            {
                ar.WriteObject(&o);
            }
            ar.WriteObject(&objs.back());  // object index 0x8001: big back-reference
            ar.WriteObject(&other);        // new class at index 0x8002, object at 0x8003
            ar.WriteObject(&other);        // back-reference 0x8003
            ar.WriteObject(&objs.front()); // back-reference 2: short form
        });
    // Objects: the new class record, then 0x8000 objects of 4 bytes with 0x7FFF short class references.
    size_t tail = 2 + 2 + 2 + 11 + 4 + (nObjects - 1) * 6;
    Bytes expectTail = Hex("FF7F 01800000"
                           "FFFF 0100 0C00 43417254657374 4F74686572"
                           "FF7F 03800000"
                           "0200");
    ASSERT_GE(bytes.size(), tail);
    EXPECT_TRUE(BytesEqual(expectTail, Bytes(bytes.begin() + static_cast<long>(tail), bytes.end())));

    // A class reference past 0x7FFF uses 0x7FFF and 0x80000000 | index.
    Bytes classRef = Store(
        [&](CArchive& ar)
        {
            for (auto& o : objs)
            {
                ar.WriteObject(&o);
            }
            ar.WriteObject(&other);
            CArTestOther other2;
            ar.WriteObject(&other2);
        });
    Bytes lastRecord(classRef.end() - 6, classRef.end());
    EXPECT_TRUE(BytesEqual(Hex("FF7F 02800080"), lastRecord));

    Load(bytes,
         [&](CArchive& ar)
         {
             std::vector<std::unique_ptr<CObject>> owned;
             for (int i = 0; i < nObjects; ++i)
             {
                 owned.emplace_back(ar.ReadObject(RUNTIME_CLASS(CArTestLeaf)));
             }
             EXPECT_EQ(ar.ReadObject(nullptr), owned.back().get());
             std::unique_ptr<CObject> pOther(ar.ReadObject(nullptr));
             ASSERT_NE(pOther, nullptr);
             EXPECT_TRUE(pOther->IsKindOf(RUNTIME_CLASS(CArTestOther)));
             EXPECT_EQ(ar.ReadObject(nullptr), pOther.get());
             EXPECT_EQ(ar.ReadObject(nullptr), owned.front().get());
         });
}

TEST(CArchive, BadInputEndsInAnArchiveException)
{
    enum class ERead
    {
        Int32,
        String,
        TwoObjects,
    };
    struct
    {
        const char* name;
        const char* hex;
        ERead read;
        CArchiveException::Cause cause;
    } cases[] = {
        {"truncated value", "0102", ERead::Int32, CArchiveException::endOfFile},
        {"truncated class name", "FFFF 0300 0B00 434172", ERead::TwoObjects, CArchiveException::endOfFile},
        {"unknown class", "FFFF 0100 0500 434E6F7065", ERead::TwoObjects, CArchiveException::badClass},
        {"class name too long", "FFFF 0100 4000", ERead::TwoObjects, CArchiveException::badClass},
        {"object reference past the map", "0500", ERead::TwoObjects, CArchiveException::badIndex},
        {"class reference to nothing", "0580", ERead::TwoObjects, CArchiveException::badIndex},
        {"class reference to an object", "FFFF 0300 0B00 434172546573744C656166 07000000 0280",
         ERead::TwoObjects, CArchiveException::badIndex},
        {"big reference past the map", "FF7F 00010000", ERead::TwoObjects, CArchiveException::badIndex},
        {"string longer than the data", "FF FEFF FF FFFF 00000010 4100", ERead::String,
         CArchiveException::endOfFile},
        {"wrong kind", "FFFF 0100 0C00 43417254657374 4F74686572", ERead::TwoObjects,
         CArchiveException::badClass},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes b = Hex(c.hex);
        try
        {
            Load(b,
                 [&](CArchive& ar)
                 {
                     switch (c.read)
                     {
                     case ERead::Int32:
                     {
                         int32_t v;
                         ar >> v;
                         break;
                     }
                     case ERead::String:
                         ar.ReadString();
                         break;
                     case ERead::TwoObjects:
                     {
                         std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CArTestLeaf)));
                         std::unique_ptr<CObject> second(ar.ReadObject(RUNTIME_CLASS(CArTestLeaf)));
                         break;
                     }
                     }
                 });
            ADD_FAILURE() << "no exception";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_cause, c.cause) << e.what();
        }
    }
}

TEST(CArchive, CheckedCountRefusesMoreThanRemains)
{
    Bytes b = Hex("FFFF 00000001 00");
    Load(b, [](CArchive& ar) { EXPECT_THROW(ar.ReadCount(1), CArchiveException); });
    std::vector<int32_t> ints{1, -1, 5};
    Bytes arr = Store([&](CArchive& ar) { WriteInt32Array(ar, ints); });
    EXPECT_TRUE(BytesEqual(Hex("0300 01000000 FFFFFFFF 05000000"), arr));
}

TEST(CArchive, StoresToAndLoadsFromDiskFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.filePath(QStringLiteral("archive.bin"));
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << QStringLiteral("hello") << int32_t(42);
        ar.Close();
    }
    {
        CFile f(path, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        EXPECT_EQ(ar.ReadString(), QStringLiteral("hello"));
        int32_t v = 0;
        ar >> v;
        EXPECT_EQ(v, 42);
        EXPECT_EQ(f.GetFilePath(), QFileInfo(path).absoluteFilePath());
    }
    QFile::remove(path);
    EXPECT_THROW(CFile(path, CFile::modeRead), CFileException);
}

// Writes to a memory file overwrite what lies under the position, append what goes past the end, and
// leave zeros where a seek went past the end.
TEST(CMemFile, WritesOverAndPastTheEnd)
{
    struct SCase
    {
        const char* name;
        int64_t nSeek; // from the start, before the second write
        std::vector<uint8_t> expected;
    };
    const SCase cases[] = {{"append", 4, {1, 2, 3, 4, 7, 8, 9}},
                           {"inside", 1, {1, 7, 8, 9}},
                           {"across the end", 2, {1, 2, 7, 8, 9}},
                           {"past the end", 6, {1, 2, 3, 4, 0, 0, 7, 8, 9}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMemFile file;
        const uint8_t first[] = {1, 2, 3, 4};
        const uint8_t second[] = {7, 8, 9};
        file.Write(first, sizeof(first));
        file.Write(first, 0);
        file.Seek(c.nSeek, CFile::begin);
        file.Write(second, sizeof(second));
        EXPECT_EQ(file.GetPosition(), uint64_t(c.nSeek) + sizeof(second));
        EXPECT_EQ(file.GetBytes(), c.expected);
    }
}

// A file of several megabytes, written in uneven pieces with overwrites and gaps on the way, holds the
// same bytes as a plain array given the same writes: the file reserves room in long steps once large.
TEST(CMemFile, LargeFilesKeepEveryByte)
{
    CMemFile file;
    std::vector<uint8_t> model;
    std::vector<uint8_t> piece;
    uint64_t nPos = 0;
    for (int i = 0; model.size() < (size_t(3) << 20); ++i)
    {
        piece.assign(size_t(1 + (i * 7919) % 40000), uint8_t(i));
        if (i % 13 == 5)
        {
            nPos = model.size() / 2; // back over written bytes
        }
        else if (i % 17 == 3)
        {
            nPos = model.size() + 1000; // past the end, leaving zeros
        }
        else
        {
            nPos = model.size();
        }
        file.Seek(int64_t(nPos), CFile::begin);
        file.Write(piece.data(), piece.size());
        if (model.size() < nPos + piece.size())
        {
            model.resize(nPos + piece.size(), 0);
        }
        std::copy(piece.begin(), piece.end(), model.begin() + int64_t(nPos));
        ASSERT_EQ(file.GetLength(), model.size());
    }
    EXPECT_EQ(file.GetBytes(), model);
    EXPECT_EQ(file.Detach(), model);
    EXPECT_EQ(file.GetLength(), 0u);
}
