#include "authoring/components/XMLTag.h"

#include <gtest/gtest.h>

#include "authoring/components/ComponentXmlWords.h"

TEST(CXMLTag, WritesElementsAttributesAndIndentation)
{
    CXMLTag empty(QStringLiteral("parameters"));
    EXPECT_EQ(empty.ToText(), QStringLiteral("<parameters/>\n"));

    CXMLTag root(QStringLiteral("parameters"));
    CXMLTag& child = root.AddElement(QStringLiteral("row"));
    child.SetAttribute(QStringLiteral("value"), QStringLiteral("a&b\"c'd<e>f\tg\nh"));
    child.SetAttribute(QStringLiteral("gone"), QStringLiteral("x"));
    child.SetAttribute(QStringLiteral("gone"), QString()); // an empty value removes the attribute
    child.SetAttribute(QString(), QStringLiteral("ignored"));
    EXPECT_EQ(child.GetAttribute(QStringLiteral("gone")), QString());
    child.AddElement(QStringLiteral("inner"));
    EXPECT_EQ(root.ToText(), QStringLiteral("<parameters>\n"
                                            "\t<row value=\"a&amp;b&quot;c&apos;d&lt;e&gt;f&#9;g&#10;h\">\n"
                                            "\t\t<inner/>\n"
                                            "\t</row>\n"
                                            "</parameters>\n"));
    EXPECT_EQ(root.AddChild(nullptr), -1);
    EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST(ComponentXmlWords, WordTablesBothWays)
{
    for (int nType = 0; nType <= 10; ++nType)
    {
        EXPECT_EQ(PropertyTypeFromXml(XmlPropertyTypeName(nType).toUpper()), nType);
    }
    for (int nControl = 0; nControl <= 23; ++nControl)
    {
        const QString strWord = XmlControlTypeName(nControl);
        EXPECT_EQ(ControlTypeFromXml(strWord), nControl == 7 ? -1 : nControl) << nControl;
    }
    EXPECT_EQ(XmlControlTypeName(7), QString()); // no word: the attribute is left out
    EXPECT_EQ(PropertyTypeFromXml(QStringLiteral("imagelist")), 8);
    EXPECT_EQ(ControlTypeFromXml(QStringLiteral("File List")), 13);
    EXPECT_EQ(PropertyTypeFromXml(QStringLiteral("Float")), -1);
    EXPECT_EQ(XmlWizardFileTypeName(1), QStringLiteral("Bzm"));
    EXPECT_EQ(WizardFileTypeFromXml(QStringLiteral("other")), 8);

    struct
    {
        int nCode;
        const char* pszKind;
        const char* pszPosition;
    } const kHandles[] = {{-116, "NoLimit", "Center"}, {-20, "InRect", "Entire"},
                          {-100, "OnPoint", "Center"}, {-88, "OnEdge", "BottomRight"},
                          {-32, "OnRect", "TopLeft"},  {-9, "NoLimit", "Center"}};
    for (const auto& h : kHandles)
    {
        EXPECT_EQ(XmlHandleKindName(h.nCode), QLatin1String(h.pszKind)) << h.nCode;
        EXPECT_EQ(XmlHandlePositionName(h.nCode), QLatin1String(h.pszPosition)) << h.nCode;
    }
    EXPECT_EQ(HandleCodeFromXml(QStringLiteral("inrect"), QStringLiteral("Entire")), -20);
    EXPECT_EQ(HandleCodeFromXml(QStringLiteral("nonsense"), QStringLiteral("nonsense")), -112);
    EXPECT_TRUE(CounterFlagFromXml(QStringLiteral("ENABLE")));
    EXPECT_FALSE(CounterFlagFromXml(QStringLiteral("yes")));
    EXPECT_TRUE(XmlBooleanValue(QStringLiteral("Yes")));
    EXPECT_TRUE(XmlBooleanValue(QStringLiteral("1")));
    EXPECT_FALSE(XmlBooleanValue(QStringLiteral("on")));
}

TEST(ComponentXmlWords, DisplayTextsAndScriptHex)
{
    EXPECT_EQ(YesNoText(true), QStringLiteral("Yes"));
    EXPECT_EQ(YesNoText(false), QStringLiteral("No"));
    EXPECT_EQ(WizardFileTypeDisplayText(2), QStringLiteral("Image files"));
    EXPECT_EQ(WizardFileTypeDisplayText(0), QStringLiteral(" files"));
    EXPECT_EQ(WizardFileTypeFromDisplayText(QStringLiteral("iMAGE FILES")), 2);
    EXPECT_EQ(WizardFileTypeFromDisplayText(QStringLiteral("Pictures")), -1);

    EXPECT_EQ(ScriptTextToHex(QStringLiteral("abc")), QStringLiteral("610062006300"));
    EXPECT_EQ(ScriptTextToHex(QString()), QString());
    const QString strScript = QString::fromUtf16(u"x = \"\u00e9\u20ac\";\r\n// \U0001F600");
    EXPECT_EQ(HexToScriptText(ScriptTextToHex(strScript)), strScript);
    EXPECT_EQ(HexToScriptText(QStringLiteral("6100ZZ00620")), QString(QStringLiteral("a") + QChar(0)));
}
