// The markup of HTML text fields read into characters and their styles, malformed markup included.
#include "player/display/HtmlText.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
SHtmlStyle Base()
{
    SHtmlStyle s;
    s.strFace = QStringLiteral("Times New Roman");
    s.nHeight = 240;
    s.nColor = 0xFF000000u;
    return s;
}

// What a style changes from the base, in a few words ("" for none).
std::string Describe(const SHtmlStyle& s)
{
    const SHtmlStyle base = Base();
    QStringList words;
    if (s.bBold)
    {
        words << QStringLiteral("bold");
    }
    if (s.bItalic)
    {
        words << QStringLiteral("italic");
    }
    if (s.bUnderline)
    {
        words << QStringLiteral("underline");
    }
    if (s.bBullet)
    {
        words << QStringLiteral("bullet");
    }
    if (s.nColor != base.nColor)
    {
        const uint32_t c = s.nColor;
        words << QStringLiteral("#%1%2%3")
                     .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                     .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                     .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    }
    if (s.nHeight != base.nHeight)
    {
        words << QStringLiteral("%1pt").arg(s.nHeight / 20);
    }
    if (s.strFace != base.strFace)
    {
        words << s.strFace;
    }
    if (s.nAlign != base.nAlign)
    {
        words << QStringLiteral("align%1").arg(s.nAlign);
    }
    if (!s.strUrl.isEmpty())
    {
        words << QStringLiteral("link:") + s.strUrl +
                     (s.strTarget.isEmpty() ? QString() : u'>' + s.strTarget);
    }
    if (s.nLeftMargin || s.nIndent || s.nBlockIndent || s.nRightMargin)
    {
        words << QStringLiteral("margins%1/%2/%3/%4")
                     .arg(s.nLeftMargin / 20)
                     .arg(s.nRightMargin / 20)
                     .arg(s.nIndent / 20)
                     .arg(s.nBlockIndent / 20);
    }
    return words.join(u' ').toStdString();
}
} // namespace

TEST(HtmlText, TagsSetTheStylesOfTheCharactersTheyEnclose)
{
    struct Case
    {
        const char* name;
        const char* html;
        bool bMultiline;
        const char* text;
        std::vector<std::pair<int, const char*>> styles; // character index, its style
    } cases[] = {
        {"plain words", "Hello", true, "Hello", {{0, ""}, {4, ""}}},
        {"bold, italic, underline",
         "a<b>b</b><i>c</i><u>d</u>e",
         true,
         "abcde",
         {{0, ""}, {1, "bold"}, {2, "italic"}, {3, "underline"}, {4, ""}}},
        {"nested tags add up",
         "<b>x<i>y</i>z</b>",
         true,
         "xyz",
         {{0, "bold"}, {1, "bold italic"}, {2, "bold"}}},
        {"upper-case tags and attributes",
         "<FONT COLOR=\"#FF0000\" SIZE=\"18\" FACE=\"Arial\">r</FONT>",
         true,
         "r",
         {{0, "#ff0000 18pt Arial"}}},
        {"relative sizes step from the current one",
         "<font size=\"+4\">a<font size=\"-6\">b</font></font>",
         true,
         "ab",
         {{0, "16pt"}, {1, "10pt"}}},
        {"unquoted and single-quoted values",
         "<font color=#00ff00>g</font><font color='#0000FF'>b</font>",
         true,
         "gb",
         {{0, "#00ff00"}, {1, "#0000ff"}}},
        {"paragraphs end in a return, the last one without",
         "<p>one</p><p align=\"center\">two</p>",
         true,
         "one\rtwo",
         {{0, ""}, {3, ""}, {4, "align2"}}},
        {"a paragraph opened after text breaks the line",
         "a<p align=\"right\">b</p>",
         true,
         "a\rb",
         {{2, "align1"}}},
        {"br breaks the line", "a<br>b<br/>c", true, "a\rb\rc", {{0, ""}, {4, ""}}},
        {"single-line fields make no breaks", "<p>a</p><p>b</p>c<br>d", false, "abcd", {{0, ""}}},
        {"list items are bulleted paragraphs",
         "<li>x</li><li>y</li>",
         true,
         "x\ry",
         {{0, "bullet"}, {2, "bullet"}}},
        {"links",
         "<a href=\"http://example.com/\" target=\"_blank\">go</a>!",
         true,
         "go!",
         {{0, "link:http://example.com/>_blank"}, {2, ""}}},
        {"text formats set the paragraph's margins",
         "<textformat leftmargin=\"10\" indent=\"5\" blockindent=\"2\" rightmargin=\"3\">m</textformat>n",
         true,
         "mn",
         {{0, "margins10/3/5/2"}, {1, ""}}},
        {"entities", "&lt;b&gt; &amp; &quot;&apos; &#65;&#x42;&nbsp;", true, "<b> & \"' AB\u00a0", {}},
        {"unknown entities stay text", "&bogus; &#xZZ; &", true, "&bogus; &#xZZ; &", {}},
        {"unknown tags are dropped, their text kept",
         "<span class=\"x\">in</span><img src=\"a.png\">",
         true,
         "in",
         {{0, ""}}},
        {"an unmatched closing tag changes nothing",
         "</b>a<b>b</i>c",
         true,
         "abc",
         {{0, ""}, {1, "bold"}, {2, "bold"}}},
        {"closing an outer tag closes the inner ones",
         "<b><i>x</b>y",
         true,
         "xy",
         {{0, "bold italic"}, {1, ""}}},
        {"a '<' that opens no tag is text", "1 < 2 and <", true, "1 < 2 and <", {}},
        {"an unterminated tag is text", "a <b c", true, "a <b c", {}},
        {"empty brackets are text", "<>x</>", true, "<>x</>", {}},
        {"bad colours and sizes are ignored",
         "<font color=\"#GG0000\" size=\"big\">q</font>",
         true,
         "q",
         {{0, ""}}},
        {"a huge size is held to a 16-bit height",
         "<font size=\"99999999\">q</font>",
         true,
         "q",
         {{0, "3276pt"}}},
        {"attributes without values", "<p align>x</p>", true, "x", {{0, ""}}},
        {"empty markup", "", true, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SHtmlText out = ParseHtmlText(QString::fromUtf8(c.html), Base(), c.bMultiline);
        EXPECT_EQ(out.strText.toStdString(), c.text);
        ASSERT_EQ(out.aCharStyles.size(), size_t(out.strText.size()));
        ASSERT_FALSE(out.aStyles.empty());
        for (uint16_t n : out.aCharStyles)
        {
            ASSERT_LT(n, out.aStyles.size());
        }
        for (const auto& [nIndex, pStyle] : c.styles)
        {
            SCOPED_TRACE(nIndex);
            ASSERT_LT(size_t(nIndex), out.aCharStyles.size());
            EXPECT_EQ(Describe(out.aStyles[out.aCharStyles[size_t(nIndex)]]), pStyle);
        }
    }
}

// Deeply nested, truncated and random markup: the reader ends with one style per character.
TEST(HtmlText, MalformedMarkupEndsWithOneStylePerCharacter)
{
    QString deep;
    for (int i = 0; i < 5000; ++i)
    {
        deep += QStringLiteral("<font size=\"+1\"><b>");
    }
    deep += u'x';
    const char* pieces[] = {
        "<", ">", "</", "<b", "<p",   "</p>", "<font color=\"", "&#", ";",  "\"",
        "'", "=", "a",  " ",  "<li>", "<br",  "&amp",           "\r", "\n", "<textformat indent=\""};
    QString random;
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        random += QString::fromLatin1(pieces[(seed >> 16) % std::size(pieces)]);
    }
    for (const QString& html :
         {deep, random, deep.left(deep.size() / 2), QString(QChar(0xD800)) + QStringLiteral("<b>")})
    {
        for (bool bMultiline : {true, false})
        {
            const SHtmlText out = ParseHtmlText(html, Base(), bMultiline);
            ASSERT_EQ(out.aCharStyles.size(), size_t(out.strText.size()));
            for (uint16_t n : out.aCharStyles)
            {
                ASSERT_LT(n, out.aStyles.size());
            }
        }
    }
}
