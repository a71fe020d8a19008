// The movie's HTML publish parameters and the parameters HTML templates declare: defaults and setters,
// the placeholder scan and declaration blocks, reserved names, value defaults by type, template
// decoding, and copying parameter values into another movie.
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/HtmlTemplateParameters.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"

namespace
{
struct SRow
{
    QString strName;
    QString strPrompt;
    int nType;
    int nControl;
    bool bExport;
    bool operator==(const SRow&) const = default;
};

std::vector<SRow> Rows(CBrivoObj* pOwner)
{
    const CComponentDefinition& d = pOwner->GetComponentDefinition();
    std::vector<SRow> a;
    for (int i = 0; i < d.GetParameterCount(); ++i)
    {
        a.push_back({d.m_aParameterNames[i], d.m_aParameterPrompts[i], d.m_aParameterTypes[i],
                     d.m_aParameterControls[i], bool(d.m_aParameterExported[i])});
    }
    return a;
}

void PrintTo(const SRow& r, std::ostream* os)
{
    *os << r.strName.toStdString() << "/" << r.strPrompt.toStdString() << "/" << r.nType << "/" << r.nControl
        << "/" << r.bExport;
}

CKVValue ScopeValue(CBrivoObj* pOwner, const QString& strName)
{
    CKVValue v;
    pOwner->GetComponentScope()->GetProperty(strName, v, true);
    return v;
}
} // namespace

TEST(HtmlParameters, NewMovieDefaultsAndSetters)
{
    SCommandMovie m;
    EXPECT_EQ(m.pDoc->GetHtmlParameter(QStringLiteral("quality")).ToString(), QStringLiteral("high"));
    for (const char* psz : {"play", "loop", "menu"})
    {
        EXPECT_TRUE(m.pDoc->GetHtmlParameter(QString::fromLatin1(psz)).ToBoolean()) << psz;
    }
    m.pDoc->SetHtmlLoop(false);
    m.pDoc->SetHtmlQuality(QStringLiteral("low"));
    m.pDoc->SetHtmlQuality(QStringLiteral("medium"));
    m.pDoc->SetHtmlSAlign(QStringLiteral("TL"));
    EXPECT_FALSE(m.pDoc->GetHtmlParameter(QStringLiteral("loop")).ToBoolean());
    EXPECT_EQ(m.pDoc->GetHtmlParameter(QStringLiteral("quality")).ToString(), QStringLiteral("medium"));
    EXPECT_EQ(m.pDoc->GetHtmlParameter(QStringLiteral("salign")).ToString(), QStringLiteral("TL"));
    EXPECT_TRUE(m.pDoc->GetHtmlParameter(QStringLiteral("nothing")).IsUndefined());

    // The values are saved with the movie.
    const bztest::Bytes saved = SaveToBytes(m.app);
    CBrivoDoc other;
    LoadFromBytes(other, saved);
    EXPECT_EQ(other.GetDocObj()->GetHtmlParameter(QStringLiteral("quality")).ToString(),
              QStringLiteral("medium"));
    EXPECT_FALSE(other.GetDocObj()->GetHtmlParameter(QStringLiteral("loop")).ToBoolean());
}

TEST(HtmlParameters, TemplateScanRegistersWhatTheTemplateDeclares)
{
    struct SCase
    {
        const char* name;
        const char16_t* pszTemplate;
        std::vector<SRow> expected;
    };
    const SCase cases[] = {
        {"a plain placeholder twice is one String parameter prompted by its name",
         u"<p>[[title]] and [[title]]</p>",
         {{QStringLiteral("title"), QStringLiteral("title"), 3, 1, false}}},
        {"'#' and '(' placeholders and reserved names register nothing",
         u"[[#if x]] [[(a+b)]] [[bgcolor]] [[movie]] [[swfwidth]]",
         {}},
        {"names differing in case are two parameters",
         u"[[Color]][[color]]",
         {{QStringLiteral("Color"), QStringLiteral("Color"), 3, 1, false},
          {QStringLiteral("color"), QStringLiteral("color"), 3, 1, false}}},
        {"a declaration block: attributes, a child element's text, type, control and export",
         u"[[<parameters>"
         u"<parameter name=\"autoplay\" type=\"Boolean\" control=\"checkbox\" export=\"YES\"><prompt>Start "
         u"at "
         u"once</prompt></parameter>"
         u"<parameter name=\"count\" prompt=\"How many\" type=\"Int\" export=\"maybe\"/>"
         u"<parameter name=\"bgcolor\"/>"
         u"</parameters>]]",
         {{QStringLiteral("autoplay"), QStringLiteral("Start at once"), 4, 20, true},
          {QStringLiteral("count"), QStringLiteral("How many"), 1, 1, false}}},
        {"a block whose root is not parameters registers nothing",
         u"[[<params><parameter name=\"x\"/></params>]]",
         {}},
        {"a damaged block registers nothing, the rest still does",
         u"[[<parameters><parameter name=\"x\">]] [[y]]",
         {{QStringLiteral("y"), QStringLiteral("y"), 3, 1, false}}},
        {"an empty placeholder and an unclosed one name nothing", u"[[]] text [[open", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCommandMovie m;
        CBrivoObj* pOwner = m.pDoc->GetExportSettings();
        const int nBefore = pOwner->GetComponentDefinition().GetParameterCount();
        ScanHtmlTemplateParameters(QString::fromUtf16(c.pszTemplate), pOwner);
        std::vector<SRow> rows = Rows(pOwner);
        rows.erase(rows.begin(), rows.begin() + nBefore);
        EXPECT_EQ(rows, c.expected);
    }
}

TEST(HtmlParameters, ANewParameterGetsTheDefaultOfItsTypeAndKeepsAValue)
{
    SCommandMovie m;
    CBrivoObj* pOwner = m.pDoc->GetExportSettings();
    pOwner->GetComponentScope()->SetProperty(QStringLiteral("kept"), CKVValue(true), false);
    const struct
    {
        const char* pszName;
        const char* pszType;
        const char* pszExpected; // the value as text; "undefined" for none
    } cases[] = {{"kept", "Boolean", "true"},    {"flag", "Boolean", "false"}, {"size", "Int", "0"},
                 {"ratio", "Number", "0"},       {"tint", "Color", "0"},       {"label", "", ""},
                 {"group", "Group", "undefined"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        DeclareTemplateParameter(pOwner, QString::fromLatin1(c.pszName), QString(),
                                 QString::fromLatin1(c.pszType), QString(), QString(), QString(), QString());
        const CKVValue v = ScopeValue(pOwner, QString::fromLatin1(c.pszName));
        EXPECT_EQ(v.IsUndefined() ? QStringLiteral("undefined") : v.ToString(),
                  QString::fromLatin1(c.pszExpected));
    }
    // Declaring a name again changes nothing.
    const int nCount = pOwner->GetComponentDefinition().GetParameterCount();
    DeclareTemplateParameter(pOwner, QStringLiteral("flag"), QStringLiteral("again"), QStringLiteral("Int"),
                             QString(), QString(), QString(), QStringLiteral("1"));
    EXPECT_EQ(pOwner->GetComponentDefinition().GetParameterCount(), nCount);
}

TEST(HtmlParameters, TemplateTextsDecodeByTheirByteOrderMark)
{
    const QString strText = QStringLiteral("<p>[[caf\u00e9]]</p>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(strText.utf16()), strText.size() * 2);
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + strText.toUtf8();
    const QByteArray ansi = QByteArray("<p>[[caf\xE9]]</p>");
    bool bEight = true;
    EXPECT_EQ(DecodeHtmlTemplate(utf16, &bEight), strText);
    EXPECT_FALSE(bEight);
    QByteArray utf16be("\xFE\xFF", 2);
    for (QChar c : strText)
    {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    bEight = true;
    EXPECT_EQ(DecodeHtmlTemplate(utf16be, &bEight), strText);
    EXPECT_FALSE(bEight);
    EXPECT_EQ(DecodeHtmlTemplate(utf8, &bEight), strText);
    EXPECT_TRUE(bEight);
    EXPECT_EQ(DecodeHtmlTemplate(ansi, &bEight), strText);
    EXPECT_TRUE(bEight);
    EXPECT_EQ(DecodeHtmlTemplate(strText.toUtf8(), &bEight), strText); // UTF-8 without a mark
    EXPECT_TRUE(bEight);
    EXPECT_TRUE(DecodeHtmlTemplate(QByteArray(), &bEight).isEmpty());
    EXPECT_FALSE(bEight);
}

TEST(HtmlParameters, CopyParametersKeepsTheOtherMoviesOwnValues)
{
    SCommandMovie from;
    SCommandMovie to;
    from.pDoc->GetComponentScope()->SetProperty(QStringLiteral("speed"), CKVValue(3), false);
    to.pDoc->GetComponentScope()->SetProperty(QStringLiteral("speed"), CKVValue(1), false);
    to.pDoc->GetComponentScope()->SetProperty(QStringLiteral("only"), CKVValue(QStringLiteral("mine")),
                                              false);
    EXPECT_FALSE(from.pDoc->CopyParametersTo(nullptr));
    ASSERT_TRUE(from.pDoc->CopyParametersTo(to.pDoc));
    EXPECT_EQ(ScopeValue(to.pDoc, QStringLiteral("speed")).ToString(), QStringLiteral("3"));
    EXPECT_EQ(ScopeValue(to.pDoc, QStringLiteral("only")).ToString(), QStringLiteral("mine"));
}
