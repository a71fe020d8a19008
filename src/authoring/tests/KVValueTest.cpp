#include "authoring/runtime/KVValue.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "authoring/runtime/KVObjectBase.h"
#include "foundation/Archive.h"

using bztest::Bytes;

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();

Bytes Store(const CKVValue& value)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << value;
        ar.Close();
    }
    return file.GetBytes();
}

CKVValue Load(const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CKVValue value(u"not read");
    ar >> value;
    return value;
}

// An array in the runtime's sense: IsArray, elements "0", "1", ... and a "length".
class CTestArray : public CKVObjectBase
{
public:
    CTestArray()
        : CKVObjectBase(nullptr)
    {
    }
    bool IsArray() const override { return true; }
    int GetKind() const override { return okArray; }
};
} // namespace

TEST(CKVValue, ConstructorsSetTypeAndForms)
{
    struct SCase
    {
        const char* name;
        CKVValue value;
        eValueType type;
        uint8_t valid;
    } cases[] = {
        {"undefined", CKVValue(), vtUndefined, 0},
        {"double", CKVValue(2.5), vtNumber, vtNumber | vtBoolean},
        {"int", CKVValue(5), vtInteger, vtNumber | vtInteger | vtBoolean},
        {"bool", CKVValue(true), vtBoolean, vtNumber | vtInteger | vtBoolean},
        {"text", CKVValue(u"abc"), vtString, vtString},
        {"null", CKVValue(KVObjectHandle()), vtObject, vtObject},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.GetValidForms(), c.valid);
    }
    EXPECT_TRUE(CKVValue(kNaN).ToBoolean());
    EXPECT_TRUE(CKVValue(KVObjectHandle()).IsNull());
    EXPECT_FALSE(CKVValue().IsNull());
}

TEST(CKVValue, NumberOfTextFollowsTheValueMode)
{
    struct SCase
    {
        const char16_t* text;
        double strict;
        double loose;
    } cases[] = {
        {u"12abc", kNaN, 12.0},      {u"", 0.0, 0.0},     {u" 5", 5.0, 5.0}, {u"5 ", kNaN, 5.0},
        {u"-1.5e2", -150.0, -150.0}, {u"abc", kNaN, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        {
            CScriptValueModeScope mode(1);
            const double x = CKVValue(c.text).ToNumber();
            if (std::isnan(c.strict))
            {
                EXPECT_TRUE(std::isnan(x));
            }
            else
            {
                EXPECT_EQ(x, c.strict);
            }
        }
        CScriptValueModeScope mode(0);
        EXPECT_EQ(CKVValue(c.text).ToNumber(), c.loose);
    }
    EXPECT_EQ(GetScriptValueMode(), 1);
}

TEST(CKVValue, BooleanAndIntegerConversions)
{
    EXPECT_FALSE(CKVValue(u"true").ToBoolean());
    EXPECT_TRUE(CKVValue(u"2").ToBoolean());
    EXPECT_FALSE(CKVValue(u"0.5").ToBoolean());
    EXPECT_TRUE(CKVValue(u"2abc").ToBoolean());
    // A number made by the constructor carries its boolean (x != 0); the tolerance applies when the
    // boolean form has to be computed again.
    EXPECT_TRUE(CKVValue(1e-11).ToBoolean());
    CKVValue tiny(1e-11);
    tiny.ToString();
    EXPECT_FALSE(tiny.ToBoolean());
    EXPECT_TRUE(CKVValue(kNaN).ToBoolean());
    EXPECT_FALSE(CKVValue().ToBoolean());
    EXPECT_EQ(CKVValue(-3.9).ToInteger(), -3);
    EXPECT_EQ(CKVValue(u"3.9").ToInteger(), 3);
    EXPECT_EQ(CKVValue(u"3.9").ToNumber(), 3.9);
    EXPECT_EQ(CKVValue(1e10).ToInteger(), std::numeric_limits<int>::min());
    EXPECT_EQ(CKVValue(kNaN).ToInteger(), std::numeric_limits<int>::min());
    // The integer conversion of a text sets the number form to the integer, not the text's number.
    CKVValue text(u"3.9");
    EXPECT_EQ(text.ToInteger(), 3);
    EXPECT_EQ(text.ToNumber(), 3.0);
}

TEST(CKVValue, ConversionsForgetEarlierForms)
{
    // Text, then boolean: the boolean conversion stores 1 as the number form.
    CKVValue five(5);
    EXPECT_EQ(five.ToString(), QStringLiteral("5"));
    EXPECT_TRUE(five.ToBoolean());
    EXPECT_EQ(five.ToNumber(), 1.0);
    CKVValue fresh(5);
    EXPECT_TRUE(fresh.ToBoolean());
    EXPECT_EQ(fresh.ToNumber(), 5.0);

    CKVValue number(7.0);
    number.PrepareObject();
    EXPECT_EQ(number.ToNumber(), 0.0);
    EXPECT_EQ(number.GetType(), vtNumber);
}

TEST(CKVValue, TextForms)
{
    EXPECT_EQ(CKVValue().ToString(), QString());
    EXPECT_EQ(CKVValue().TypeOf(), QStringLiteral("undefined"));
    EXPECT_EQ(CKVValue().ToScript(false, 4, 0), QStringLiteral("undefined"));
    EXPECT_EQ(CKVValue(true).ToString(), QStringLiteral("true"));
    {
        CScriptValueModeScope mode(0);
        EXPECT_EQ(CKVValue(true).ToString(), QStringLiteral("1"));
    }
    EXPECT_EQ(CKVValue(-42).ToString(), QStringLiteral("-42"));
    EXPECT_EQ(CKVValue(KVObjectHandle()).ToString(), QStringLiteral("null"));
    EXPECT_EQ(CKVValue(KVObjectHandle()).TypeOf(), QStringLiteral("null"));
    EXPECT_EQ(CKVValue(1.5).TypeOf(), QStringLiteral("number"));
    EXPECT_EQ(CKVValue(3).TypeOf(), QStringLiteral("number"));
    EXPECT_EQ(CKVValue(u"x").ToScriptItem(false, 4, 0), QStringLiteral("\"x\""));
    EXPECT_EQ(CKVValue(u"x").ToScript(false, 4, 0), QStringLiteral("x"));
    // Numbers write as the player writes them: no exponent sign or padding, a negative zero as 0.
    const std::pair<double, const char*> numbers[] = {
        {1.5e-7, "1.5e-7"}, {0.00001, "0.00001"},           {1e15, "1e15"}, {-0.0, "0"}, {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},     {2.0 / 3, "0.666666666666667"},
    };
    for (const auto& [d, pszText] : numbers)
    {
        EXPECT_EQ(CKVValue(d).ToString().toStdString(), pszText);
    }
    EXPECT_EQ(CKVValue(std::nan("")).ToString(), QStringLiteral("NaN"));
}

TEST(CKVValue, LooseEquality)
{
    KVObjectHandle a = MakeKVObject(new CKVObjectBase(nullptr));
    KVObjectHandle b = MakeKVObject(new CKVObjectBase(nullptr));
    struct SCase
    {
        const char* name;
        CKVValue x;
        CKVValue y;
        bool equal;
    } cases[] = {
        {"text 1 vs number 1", CKVValue(u"1"), CKVValue(1), false},
        {"true == 1", CKVValue(true), CKVValue(1), true},
        {"1 == 1.0", CKVValue(1), CKVValue(1.0), true},
        {"undefined == null", CKVValue(), CKVValue(KVObjectHandle()), true},
        {"null == null", CKVValue(KVObjectHandle()), CKVValue(KVObjectHandle()), true},
        {"NaN == NaN", CKVValue(kNaN), CKVValue(kNaN), false},
        {"same object", CKVValue(a), CKVValue(a), true},
        {"equal objects", CKVValue(a), CKVValue(b), false},
        {"texts", CKVValue(u"Ab"), CKVValue(u"ab"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.x.LooseEquals(c.y), c.equal);
        EXPECT_EQ(c.x.NotEquals(c.y).ToBoolean(), !c.equal);
    }
    // Equivalent objects: same properties, compared deeply.
    a.Get()->SetProperty(QStringLiteral("p"), CKVValue(1), false);
    b.Get()->SetProperty(QStringLiteral("p"), CKVValue(1.0), false);
    EXPECT_TRUE(CKVValue(a).IsEquivalent(CKVValue(b)));
    EXPECT_FALSE(CKVValue(a).IsEquivalent(CKVValue(KVObjectHandle())));
}

TEST(CKVValue, Arithmetic)
{
    const CKVValue sum = CKVValue(0.1).Add(CKVValue(0.2)).Subtract(CKVValue(0.3));
    EXPECT_EQ(sum.GetType(), vtNumber);
    EXPECT_EQ(sum.ToNumber(), 0.0);
    EXPECT_EQ(CKVValue(u"a").Add(CKVValue(1)).ToString(), QStringLiteral("a1"));
    const CKVValue wrapped = CKVValue(2147483647).Add(CKVValue(1));
    EXPECT_EQ(wrapped.GetType(), vtInteger);
    EXPECT_EQ(wrapped.ToInteger(), -2147483647 - 1);
    EXPECT_EQ(CKVValue(2.0).Negate().ToNumber(), -2.0);
    EXPECT_EQ(CKVValue(2.0).Negate().GetType(), vtInteger);
    EXPECT_EQ(CKVValue(2.5).Positive().GetType(), vtNumber);
    EXPECT_FALSE(CKVValue(u"x").LogicalNot().ToBoolean());
    EXPECT_FALSE(CKVValue().LogicalNot().ToBoolean());
    EXPECT_TRUE(CKVValue(KVObjectHandle()).LogicalNot().ToBoolean());
    EXPECT_TRUE(CKVValue(0.0).LogicalNot().ToBoolean());
    EXPECT_TRUE(CKVValue(u"B").LessThan(CKVValue(u"a")).ToBoolean());
    EXPECT_FALSE(CKVValue(kNaN).LessOrEqual(CKVValue(1)).ToBoolean());
    EXPECT_TRUE(CKVValue(2).GreaterOrEqual(CKVValue(2.0)).ToBoolean());
}

TEST(CKVValue, SortComparison)
{
    EXPECT_EQ(CKVValue::CompareValuesForSort(CKVValue(u"10"), CKVValue(u"9"), 0), -1);
    EXPECT_EQ(CKVValue::CompareValuesForSort(CKVValue(u"10"), CKVValue(u"9"), sfNumeric), 1);
    EXPECT_EQ(CKVValue::CompareValuesForSort(CKVValue(u"a"), CKVValue(u"B"), sfCaseInsensitive), -1);
    EXPECT_EQ(CKVValue::CompareValuesForSort(CKVValue(1), CKVValue(2), sfDescending), 1);
    EXPECT_EQ(CKVValue::CompareValuesForSort(CKVValue(kNaN), CKVValue(2), sfNumeric), 0);
}

TEST(CKVValue, ArrayLiteralText)
{
    auto* pArray = new CTestArray;
    KVObjectHandle h = MakeKVObject(pArray);
    pArray->SetProperty(QStringLiteral("length"), CKVValue(3), false);
    pArray->SetProperty(QStringLiteral("0"), CKVValue(1.0), false);
    pArray->SetProperty(QStringLiteral("1"), CKVValue(u"a"), false);
    EXPECT_EQ(CKVValue(h).ToScript(false, 4, 0), QStringLiteral("[1,\"a\",undefined]"));
    EXPECT_EQ(CKVValue(h).ToScript(true, 2, 0), QStringLiteral("[\r\n  1,\r\n  \"a\",\r\n  undefined\r\n]"));
}

TEST(CKVValue, ArchiveFormOfEachType)
{
    struct SCase
    {
        const char* name;
        CKVValue value;
        const char* hex;
    } cases[] = {
        {"undefined", CKVValue(), "00"},
        {"boolean", CKVValue(true), "08 01"},
        {"integer", CKVValue(-2), "04 FE FF FF FF"},
        {"number", CKVValue(1.0), "02 00 00 00 00 00 00 F0 3F"},
        {"text", CKVValue(u"A"), "01 FF FE FF 01 41 00"},
        {"null", CKVValue(KVObjectHandle()), "10 00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Store(c.value);
        EXPECT_TRUE(bztest::BytesEqual(bztest::Hex(c.hex), bytes));
        const CKVValue back = Load(bytes);
        EXPECT_EQ(back.GetType(), c.value.GetType());
        EXPECT_TRUE(back.IsSameValue(c.value) || back.IsNull());
    }
    // A type byte without a known bit leaves the value undefined.
    EXPECT_TRUE(Load(bztest::Hex("20")).IsUndefined());
}

TEST(CKVValue, ArchivedObjectKeepsItsVisibleProperties)
{
    KVObjectHandle h = MakeKVObject(new CKVObjectBase(nullptr));
    h.Get()->SetProperty(QStringLiteral("x"), CKVValue(1), false);
    h.Get()->SetProperty(QStringLiteral("name"), CKVValue(u"n"), false);
    const Bytes bytes = Store(CKVValue(h));
    const CKVValue back = Load(bytes);
    ASSERT_TRUE(back.IsObject());
    ASSERT_NE(back.GetObjectPointer(), nullptr);
    EXPECT_NE(back.GetObjectPointer(), h.Get());
    EXPECT_TRUE(back.GetObjectPointer()->IsEqual(h.Get()));
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(back)));
}

TEST(CKVValue, DamagedArchivedObjectsAreRefused)
{
    struct SCase
    {
        const char* name;
        const char* hex;
    } cases[] = {
        {"unknown kind", "10 09 00 00 00 00"},
        {"truncated body", "10 01 05 00 00 00 01"},
        {"huge count", "10 01 FF FF FF 7F"},
        {"negative count", "10 01 FF FF FF FF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Load(bztest::Hex(c.hex)), CArchiveException);
    }
    // Objects nested far deeper than any authored value: refused, not a stack overflow.
    Bytes deep;
    for (int i = 0; i < 100000; ++i)
    {
        const Bytes level = bztest::Hex("10 01 01 00 00 00 01 41");
        deep.insert(deep.end(), level.begin(), level.end());
    }
    EXPECT_THROW(Load(deep), CArchiveException);
}
