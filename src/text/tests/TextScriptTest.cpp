// The text's script properties: names, values, what setting them changes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "text/TextObj.h"

namespace
{
QString Get(CTextObj& t, const char16_t* pszName)
{
    CKVValue v;
    EXPECT_TRUE(t.GetTextProperty(QString::fromUtf16(pszName), v))
        << QString::fromUtf16(pszName).toStdString();
    return v.ToString();
}

void Set(CTextObj& t, const char16_t* pszName, const CKVValue& v)
{
    EXPECT_TRUE(t.SetProperty(QString::fromUtf16(pszName), v, false))
        << QString::fromUtf16(pszName).toStdString();
}
} // namespace

TEST(CTextObjScript, PropertiesReadAndWriteTheirMembers)
{
    CTextObj t(u"Hello"_qs);
    const struct
    {
        const char16_t* pszName;
        CKVValue value;
        const char* pszRead; // what the property reads afterwards
    } kCases[] = {
        {u"border", CKVValue(true), "true"},
        {u"html", CKVValue(true), "true"},
        {u"maxChars", CKVValue(12), "12"},
        {u"selectable", CKVValue(true), "true"},
        {u"variable", CKVValue(u"score"), "score"},
        {u"type", CKVValue(u"DYNAMIC"), "dynamic"},
        {u"lineType", CKVValue(u"Multiline No Wrap"), "multiline no wrap"},
        {u"lineType", CKVValue(u"single line"), "single line"},
        {u"text", CKVValue(u"New text"), "New text"},
        {u"embedSpecified", CKVValue(u"xyz"), "xyz"},
        {u"embedUppercase", CKVValue(false), "false"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.pszName).toStdString());
        Set(t, c.pszName, c.value);
        EXPECT_EQ(Get(t, c.pszName).toStdString(), c.pszRead);
    }
    EXPECT_EQ(t.m_nTextType, 1);
    EXPECT_FALSE(t.m_bMultiline);
    EXPECT_EQ(Get(t, u"useDeviceFonts"), u"true"_qs); // HTML text is drawn with device fonts
}

TEST(CTextObjScript, NamesAreExactAndValuesKeepTheirRules)
{
    CTextObj t(u"abc"_qs);
    CKVValue v;
    EXPECT_FALSE(t.GetTextProperty(u"LineType"_qs, v)); // a name in another case is the symbol's
    EXPECT_EQ(Get(t, u"wordwrap"), u"true"_qs);
    EXPECT_FALSE(t.SetTextProperty(u"wordwrap"_qs, CKVValue(false)));
    Set(t, u"wordWrap", CKVValue(false));
    EXPECT_FALSE(t.m_bWordWrap);

    const int nLines = t.m_nBoxLines;
    Set(t, u"boxLines", CKVValue(nLines)); // the current value: nothing changes
    EXPECT_EQ(t.m_nBoxLines, nLines);

    t.m_nEmbedGroups = 0x2F | 0x10;
    Set(t, u"embedAll", CKVValue(false));
    EXPECT_EQ(Get(t, u"embedGroups"), u"specified"_qs);
    t.m_nEmbedGroups = 0x2F;
    EXPECT_EQ(Get(t, u"embedGroups"), u"all"_qs);

    Set(t, u"textColor", CKVValue(0xFF0000));
    EXPECT_EQ(t.m_aColorStyles[0].m_color.GetArgb(), 0x00FF0000u); // red, alpha 0
    EXPECT_EQ(t.m_aColorStyles.size(), 1u);

    EXPECT_TRUE(Get(t, u"embedCharacters").isEmpty()); // static text embeds what it shows
    t.SetInput();
    t.m_nEmbedGroups = 0x04; // digits
    EXPECT_EQ(Get(t, u"embedCharacters"), u".0123456789"_qs);
}
