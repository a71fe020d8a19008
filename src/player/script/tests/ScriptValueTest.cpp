#include "player/script/ScriptValue.h"

#include <cmath>

#include <gtest/gtest.h>

#include "player/script/ObjectInstance.h"

TEST(ScriptValue, FormatsNumbersWithFifteenDigits)
{
    const struct
    {
        double d;
        const char* pText;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {100, "100"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100000000000000.0, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {-2147483648.0, "-2147483648"},
        {4294967296.0, "4294967296"},
        {999999999999999.5, "999999999999999"},
        {1e15, "1e15"},
        {1.5e-6, "1.5e-6"},
        {123456789012345678.0, "1.23456789012346e17"},
        {0.00001, "0.00001"},
        {9.9999999999999999, "10"},
        // A rounding carry that runs through every digit into the leading place.
        {9.999999999999998, "10"},
        {-9.999999999999998, "-10"},
        {0.9999999999999999, "1"},
        {99999999999999.99, "100000000000000"},
        {999999999999999.9, "1000000000000000"},
        {std::nan(""), "NaN"},
        {1e300, "1e300"},
        {-1e-300, "-1e-300"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(NumberToText(c.d), c.pText);
    }
}

TEST(ScriptValue, ReadsIntegersWithAndWithoutRadixPrefixes)
{
    const struct
    {
        const char* pText;
        bool bPrefix;
        bool bOk;
        int32_t n;
    } cases[] = {
        {"0x1F", true, true, 31},   {"017", true, true, 15},         {"08", true, false, 0},
        {"+7", true, true, 7},      {"-", true, false, 0},           {"0x", true, true, 0},
        {"017", false, true, 17},   {"0x1F", false, false, 0},       {"-12", true, true, -12},
        {"12abc", true, false, 12}, {"99999999999", true, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pText);
        int32_t n = 0;
        EXPECT_EQ(TextToInteger(c.pText, &n, c.bPrefix), c.bOk);
        if (c.bOk || c.n)
        {
            EXPECT_EQ(n, c.n);
        }
    }
}

TEST(ScriptValue, ReadsNumbersAndTheirReadableBeginnings)
{
    const struct
    {
        const char* pText;
        bool bOk;
        double d;
    } cases[] = {{"", false, 0},        {"12abc", false, 12}, {" 5", true, 5},   {"08", true, 8},
                 {"010.5", true, 10.5}, {"1e3", true, 1000},  {"abc", false, 0}, {"0x1p3", false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pText);
        double d = -1;
        EXPECT_EQ(TextToNumber(c.pText, &d, true), c.bOk);
        EXPECT_EQ(d, c.d);
    }
    double d = 0;
    EXPECT_TRUE(TextToNumber("nan", &d, true));
    EXPECT_TRUE(std::isnan(d));
}

TEST(ScriptValue, ComparesValuesLooselyByType)
{
    const struct
    {
        const char* pName;
        const char* a;
        int ta;
        const char* b;
        int tb;
        bool bEqual;
    } cases[] = {
        {"number and string", "1", VALUE_NUMBER, "1.0", VALUE_STRING, true},
        {"length and number", "3", VALUE_INTEGER, "3", VALUE_NUMBER, true},
        {"minus zero", "-0", VALUE_NUMBER, "-0", VALUE_NUMBER, false},
        {"null and undefined", "", VALUE_NULL, "", VALUE_UNDEFINED, true},
        {"undefined", "", VALUE_UNDEFINED, "", VALUE_UNDEFINED, true},
        {"true and 1", "1", VALUE_BOOLEAN, "1", VALUE_NUMBER, true},
        {"true and string 1", "1", VALUE_BOOLEAN, "1", VALUE_STRING, true},
        {"2 and true", "2", VALUE_NUMBER, "1", VALUE_BOOLEAN, true},
        {"true and 2", "1", VALUE_BOOLEAN, "2", VALUE_NUMBER, false},
        {"abc and false", "abc", VALUE_STRING, "", VALUE_BOOLEAN, true},
        {"strings", "a", VALUE_STRING, "b", VALUE_STRING, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(ValuesEqual(c.a, c.ta, c.b, c.tb, true, true), c.bEqual);
    }
}

TEST(ScriptValue, CountsAndCutsCharactersInTheMovieEncoding)
{
    EXPECT_EQ(ScriptStringLength("h\xC3\xA9llo", false, true), 5);
    EXPECT_EQ(ScriptStringLength("h\xC3\xA9llo", false, false), 6);
    EXPECT_EQ(ScriptSubstring("h\xC3\xA9llo", 1, 2, false, true), "\xC3\xA9l");
    EXPECT_EQ(ScriptSubstring("hello", -3, 99, false, false), "hello");
    EXPECT_EQ(ScriptSubstring("hello", 9, 2, false, false), "");
}

TEST(SObjectInstance, KeepsMembersByTrimmedLowerCaseNames)
{
    auto* p = new SObjectInstance;
    p->SetMember("Name", "a", VALUE_STRING);
    QString s;
    int t = 0;
    ASSERT_TRUE(p->GetMember(" name ", &s, &t));
    EXPECT_EQ(s, "a");
    ASSERT_TRUE(p->GetMember("NAME", &s, &t));
    std::string strRef = SObjectInstance::MakeRef(p);
    EXPECT_EQ(strRef.size(), 12u);
    EXPECT_EQ(SObjectInstance::FromRef(strRef), p);
    EXPECT_EQ(SObjectInstance::FromRef(std::string("\x01\x01\x01\x01zzzzzzzz")), nullptr);
    EXPECT_EQ(SObjectInstance::FromWideRef(QString::fromLatin1(strRef.c_str())), p);
    // Only the player's own spelling names an object: lower-case hexadecimal digits, no wide characters.
    std::string strUpper = strRef;
    strUpper[11] = 'A';
    EXPECT_EQ(SObjectInstance::FromRef(strUpper), nullptr);
    QString strWide = QString::fromLatin1(strRef.c_str());
    strWide[11] = QChar(0x0660); // ARABIC-INDIC DIGIT ZERO
    EXPECT_EQ(SObjectInstance::FromWideRef(strWide), nullptr);
    EXPECT_EQ(SObjectInstance::MakeRef(nullptr), std::string("\x01\x01\x01\x01"
                                                             "ffffffff"));
    SObjectInstance::DestroyAll(nullptr);
    EXPECT_EQ(SObjectInstance::FromRef(strRef), nullptr);
}

TEST(SObjectInstance, ReportsAPrototypeCycleAndFindsNothing)
{
    auto* p = new SObjectInstance;
    p->SetMember("__proto__", QString::fromLatin1(SObjectInstance::MakeRef(p).c_str()), VALUE_STRING);
    QString s;
    int t = 0;
    EXPECT_FALSE(p->GetMember("missing", &s, &t));
    SObjectInstance::DestroyAll(nullptr);
}
