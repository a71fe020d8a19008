// Component definitions as XML documents: the reader, each page's elements, the whole document and
// its way through the movie file.
#include "document/ComponentDefinitionXml.h"

#include "DocTestSupport.h"
#include "authoring/components/ComponentXmlWords.h"
#include "document/XmlTextReader.h"

namespace
{
// The tree as text, or "none" when the reader gives no tree.
QString ReadBack(const QString& strText)
{
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(strText, QStringLiteral("parameters"));
    return pRoot ? pRoot->ToText() : QStringLiteral("none");
}

CComponentDefinition SampleDefinition()
{
    CComponentDefinition d;
    d.AddParameter(N(u"speed"), N(u"Speed"), N(u"How fast"), ptNumber, 4, N(u"this.x;this.y"), true);
    d.AddParameter(N(u"caption"), N(u"Caption & \"title\""), QString(), ptString, 7, QString(), false);
    d.AddParameter(N(u"look"), N(u"Look"), QString(), ptGroup, 0, QString(), false);
    d.m_aParameterControlParams = {N(u"0;100;1"), QString(), QString()};
    d.m_aParameterDisplayParams = {QString(), N(u"<b>"), QString()};
    d.m_aConstantNames = {N(u"MAX"), N(u"LABEL")};
    d.m_aConstantTypes = {ptInt, ptString};
    d.m_aConstantValues = {N(u"10"), N(u"it's\tfine")};
    d.m_aConstantExported = {true, false};
    d.m_aConstantComments = {N(u"upper bound"), QString()};
    d.m_aWizardFileNames = {N(u"logo.png"), N(u"intro.bzm")};
    d.m_aWizardFileTypes = {2, 1};
    d.m_aWizardFileExported = {false, true};
    d.m_aEventScripts[ceApplyAfter] = N(u"this.x = parameters.speed;\r\ntrace('done');");
    d.m_aEventScripts[ceButton1] = N(u"_app.trace(\"\u00e9\");");
    return d;
}

// The tables that travel in the document (not the row states of the parameter list).
void ExpectSameTables(const CComponentDefinition& a, const CComponentDefinition& b)
{
    EXPECT_EQ(a.m_aEventScripts, b.m_aEventScripts);
    EXPECT_EQ(a.m_aParameterNames, b.m_aParameterNames);
    EXPECT_EQ(a.m_aParameterDisplayNames, b.m_aParameterDisplayNames);
    EXPECT_EQ(a.m_aParameterPrompts, b.m_aParameterPrompts);
    EXPECT_EQ(a.m_aParameterTypes, b.m_aParameterTypes);
    EXPECT_EQ(a.m_aParameterControlParams, b.m_aParameterControlParams);
    EXPECT_EQ(a.m_aParameterDisplayParams, b.m_aParameterDisplayParams);
    EXPECT_EQ(a.m_aParameterAssocProperties, b.m_aParameterAssocProperties);
    EXPECT_EQ(a.m_aParameterExported, b.m_aParameterExported);
    EXPECT_EQ(a.m_aConstantNames, b.m_aConstantNames);
    EXPECT_EQ(a.m_aConstantTypes, b.m_aConstantTypes);
    EXPECT_EQ(a.m_aConstantValues, b.m_aConstantValues);
    EXPECT_EQ(a.m_aConstantExported, b.m_aConstantExported);
    EXPECT_EQ(a.m_aConstantComments, b.m_aConstantComments);
    EXPECT_EQ(a.m_aWizardFileNames, b.m_aWizardFileNames);
    EXPECT_EQ(a.m_aWizardFileTypes, b.m_aWizardFileTypes);
    EXPECT_EQ(a.m_aWizardFileExported, b.m_aWizardFileExported);
}
} // namespace

TEST(XmlTextReader, ReadsWellFormedTextAndRefusesDamagedText)
{
    struct
    {
        const char16_t* pszText;
        const char16_t* pszTree; // the tree written back, or "none"
    } const kCases[] = {
        {u"<parameters/>", u"<parameters/>\n"},
        {u"<?xml version=\"1.0\"?><parameters a='1' b=\"1\" c=word/>",
         u"<parameters a=\"1\" b=\"1\" c=\"word\"/>\n"},
        // character data before the root: an empty nameless node (no text node, so it is written as
        // an element without a name), and the importers find nothing
        {u"<?xml version=\"1.0\"?>\n<parameters/>", u"</>\n"},
        {u"\n<parameters/>", u"</>\n"},
        {u"<a>\n  hello &amp; bye\n</a>", u"<a>\n\thello & bye\n</a>\n"},
        {u"<a><b x=\"&lt;&#65;&#x42;\"/>\n<c/></a>", u"<a>\n\t<b x=\"&lt;AB\"/>\n\t</>\n\t<c/>\n</a>\n"},
        {u"<!-- note --><a/>", u"<a/>\n"},
        {u"<a e=''/>", u"<a/>\n"},
        {u"<a x='1' x='2'/>", u"<a x=\"2\"/>\n"},
        // damaged texts
        {u"<a><b></a>", u"none"},  // the end tag of another element
        {u"<a b=1/>", u"none"},    // an unquoted number
        {u"<a b/>", u"none"},      // no "="
        {u"<a\nb='1'/>", u"none"}, // a line break inside the tag
        {u"<!-- open", u"none"},   // a comment that never ends
        {u"<!-- a > b --><a/>", u"none"},
        {u"<!DOCTYPE a><a/>", u"none"},
        {u"<![CDATA[x]]><a/>", u"none"},
        {u"<a>", u"none"},           // the end before the root is complete
        {u"<a b='x\ny'/>", u"none"}, // a string across a line
        {u"<a b='1' >", u"none"},
        {u"", u"none"},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(ReadBack(N(c.pszText)), N(c.pszTree)) << QString::fromUtf16(c.pszText).toStdString();
    }
    // Deep nesting is refused rather than read until the stack runs out.
    EXPECT_EQ(ReadBack(QStringLiteral("<a>").repeated(100000)), QStringLiteral("none"));
}

TEST(ComponentDefinitionXml, PagesWriteTheirElements)
{
    const CComponentDefinition d = SampleDefinition();
    CXMLTag root(QStringLiteral("parameters"));
    ExportParametersXml(d, root);
    ExportConstantsXml(d, root);
    ExportEventScriptXml(d, ceApplyAfter, root);
    ExportEventScriptXml(d, ceUpdate, root);
    const QString strText = root.ToText();
    EXPECT_TRUE(strText.startsWith(
        N(u"<parameters>\n\t<CAuthorComponentParameters assocproperty=\"this.x;this.y\" control=\"spin\" "
          u"controlparams=\"0;100;1\" displayname=\"Speed\" export=\"true\" name=\"speed\" prompt=\"How "
          u"fast\" type=\"Number\"/>\n")))
        << strText.toStdString();
    // control 7 has no word, so the attribute is left out
    EXPECT_TRUE(strText.contains(
        N(u"<CAuthorComponentParameters displayname=\"Caption &amp; &quot;title&quot;\" "
          u"displayparams=\"&lt;b&gt;\" export=\"false\" name=\"caption\" type=\"String\"/>")));
    EXPECT_TRUE(
        strText.contains(N(u"<CAuthorComponentConstants Comment=\"upper bound\" export=\"true\" name=\"MAX\" "
                           u"type=\"Int\" value=\"10\"/>")));
    EXPECT_TRUE(strText.contains(N(u"\t<CAuthorComponentApplyAfter ScriptText=\"74006800")));
    EXPECT_TRUE(strText.endsWith(N(u"\t<CAuthorComponentUpdate/>\n</parameters>\n")));
}

TEST(ComponentDefinitionXml, DocumentRoundTripsAndMerges)
{
    const CComponentDefinition d = SampleDefinition();
    const std::vector<SComponentHandleRow> aHandles = {{N(u"corner"), -88, true},
                                                       {N(u"centre"), -116, false}};
    const QString strText = ExportComponentDefinitionText(d, &aHandles);

    CComponentDefinition read;
    std::vector<SComponentHandleRow> aRead;
    ASSERT_TRUE(ImportComponentDefinitionText(strText, read, &aRead));
    ExpectSameTables(d, read);
    EXPECT_EQ(read.m_aParameterControls, std::vector<int32_t>({4, -1, 0})); // control 7 has no word
    EXPECT_EQ(aRead, aHandles);
    EXPECT_EQ(ExportComponentDefinitionText(read, &aRead), strText);

    // A row named like a stored row replaces it; other stored rows stay; new rows are appended.
    CComponentDefinition merged;
    merged.AddParameter(N(u"keep"), N(u"Keep"), QString(), ptInt, 1, QString(), false);
    merged.AddParameter(N(u"speed"), N(u"Old"), QString(), ptInt, 1, QString(), false);
    merged.m_aEventScripts[ceIdle] = N(u"old();");
    std::vector<SComponentHandleRow> aMergedHandles = {{N(u"centre"), -20, true}};
    ASSERT_TRUE(ImportComponentDefinitionText(strText, merged, &aMergedHandles));
    EXPECT_EQ(merged.m_aParameterNames,
              std::vector<QString>({N(u"keep"), N(u"speed"), N(u"caption"), N(u"look")}));
    EXPECT_EQ(merged.m_aParameterDisplayNames[1], N(u"Speed"));
    EXPECT_EQ(merged.m_aParameterTypes[1], ptNumber);
    EXPECT_EQ(merged.m_aEventScripts[ceIdle], QString()); // the document's (empty) script replaces it
    EXPECT_EQ(aMergedHandles,
              std::vector<SComponentHandleRow>({{N(u"centre"), -116, false}, {N(u"corner"), -88, true}}));

    // Damaged text: nothing changes.
    const CComponentDefinition before = merged;
    EXPECT_FALSE(ImportComponentDefinitionText(strText.left(strText.size() / 2), merged, &aMergedHandles));
    ExpectSameTables(before, merged);
}

TEST(ComponentDefinitionXml, ChildTextsOverrideAttributesAndHandlesReadTheirShortName)
{
    const QString strText =
        N(u"<anything>\n"
          u"<CAuthorComponentParameters name=\"a\" type=\"int\" export=\"YES\">\n"
          u"<type>FileOpen</type><control>large edit</control>\n"
          u"</CAuthorComponentParameters>\n"
          u"<WizardFiles WizardFileName=\"x.txt\" WizardFileType=\"Text\" WizardFileExport=\"1\"/>\n"
          u"<handle name=\"h\" type=\"OnEllipse\" limit=\"Right\" counter=\"Enable\"/>\n"
          u"<CAuthorComponentButton1 ScriptText=\"6100\"/><CAuthorComponentButton1 "
          u"ScriptText=\"6200\"/>\n"
          u"</anything>");
    CComponentDefinition d;
    std::vector<SComponentHandleRow> aHandles;
    ASSERT_TRUE(ImportComponentDefinitionText(strText, d, &aHandles));
    EXPECT_EQ(d.m_aParameterTypes, std::vector<int32_t>({ptFile}));
    EXPECT_EQ(d.m_aParameterControls, std::vector<int32_t>({8}));
    EXPECT_EQ(d.m_aParameterExported, std::vector<bool>({true}));
    EXPECT_EQ(d.m_aWizardFileTypes, std::vector<int32_t>({5}));
    EXPECT_EQ(d.m_aWizardFileExported, std::vector<bool>({true}));
    EXPECT_EQ(aHandles, std::vector<SComponentHandleRow>({{N(u"h"), -69, true}}));
    EXPECT_EQ(d.m_aEventScripts[ceButton1], N(u"ab")); // several elements are joined
}

TEST(ComponentDefinitionXml, DocumentBytesAndTheMovieFile)
{
    const QString strText = ExportComponentDefinitionText(SampleDefinition());
    const QByteArray utf8 = EncodeDefinitionDocument(strText);
    EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF<parameters>\n"));
    EXPECT_EQ(DecodeDefinitionDocument(utf8), strText);
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(strText.utf16()), strText.size() * 2);
    EXPECT_EQ(DecodeDefinitionDocument(utf16), strText);
    QByteArray utf16be("\xFE\xFF", 2);
    for (QChar c : strText)
    {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(DecodeDefinitionDocument(utf16be), strText);
    EXPECT_EQ(DecodeDefinitionDocument(QByteArray("<a b=\"\xE9\x80\"/>")), N(u"<a b=\"\u00e9\u20ac\"/>"));

    // The definition read from a document, stored in a movie, saved and read again, gives the same
    // document.
    CBrivoDoc app;
    CBrivoObj* pScene = AddNode<CTestSceneNode>(app.GetDocObj(), N(u"scene"));
    CBrivoObj* pClip = AddNode<CNamedTestNode>(pScene, N(u"clip"));
    ASSERT_TRUE(ImportComponentDefinitionText(strText, pClip->EditComponentDefinition()));
    CBrivoDoc copy;
    LoadFromBytes(copy, SaveToBytes(app));
    ASSERT_EQ(ChildNames(copy.GetDocObj()), QStringList({N(u"scene")}));
    CBrivoObj* pRead = copy.GetDocObj()->GetChildren().GetHead()->GetChildren().GetHead();
    ASSERT_EQ(pRead->GetName(), N(u"clip"));
    EXPECT_EQ(ExportComponentDefinitionText(pRead->GetComponentDefinition()), strText);
}
