// The lexer: numbers, strings and escapes, comments, operators, line breaks, markup mode, positions,
// marks, and include expansion with its position table.
#include <limits>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "TestSupport.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/Profile.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
// "kind:text" for every lexeme of a text, with the lexer's default flags unless given.
QStringList Lexemes(const QString& strText, bool bKeepNewlines = false, bool bKeepComments = false)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.keepNewlines = bKeepNewlines;
    lexer.keepComments = bKeepComments;
    lexer.Restart();
    QStringList aLexemes;
    for (int n = 0; lexer.Current().kind != LexEnd && n < 100; ++n, lexer.Next())
    {
        aLexemes << QString::number(lexer.Current().kind) + u':' + lexer.Current().GetText();
    }
    return aLexemes;
}

// Markup is read without a position table: the markup reader reads on its own.
QStringList MarkupLexemes(const QString& strText)
{
    CScriptSource source(strText);
    CScriptLexer lexer(&source);
    lexer.markup = true;
    lexer.Restart();
    EXPECT_EQ(lexer.Current().kind, LexInvalid);
    QStringList aLexemes;
    for (lexer.Next(); lexer.Current().kind != LexEnd && aLexemes.size() < 20; lexer.Next())
    {
        aLexemes << QString::number(lexer.Current().kind) + u':' + lexer.Current().GetText();
    }
    return aLexemes;
}

Lexeme FirstLexeme(const QString& strText)
{
    static CScriptSource source;
    source.SetText(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.Restart();
    return lexer.GetLexeme();
}
} // namespace

TEST(CScriptLexer, ReadsNumbersInEveryForm)
{
    struct
    {
        const char* pszText;
        bool bInteger;
        double dValue;
    } const cases[] = {
        {"0x10", true, 16},
        {"010", true, 8},
        {"08", true, 0},
        {"0", true, 0},
        {"017e2", true, 15},
        {"1e3", false, 1000},
        {"2.5e-1", false, 0.25},
        {"1e", false, 1},
        {"3000000000", false, 3000000000.0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 2147483648.0},
        {".5", false, 0.5},
        {"5.", false, 5},
        {"0xFFFFFFFF", true, -1},
        {"0x1FFFFFFFF", true, -1},
        {"0x", true, 0},
        {"0.5", false, 0.5},
        {"123456789", true, 123456789},
        // Past the doubles' range: an infinity; below it: zero.
        {"1e400", false, std::numeric_limits<double>::infinity()},
        {"1e-400", false, 0},
        {"1e-310", false, 1e-310},
        {"100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0"
         "0000000000",
         false, std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const Lexeme lexeme = FirstLexeme(QString::fromLatin1(c.pszText));
        ASSERT_EQ(lexeme.kind, LexNumber);
        EXPECT_EQ(lexeme.GetValue().IsInteger(), c.bInteger);
        EXPECT_EQ(lexeme.GetValue().ToNumber(), c.dValue);
    }
}

// A fraction written like the one before it is the same number, and one written otherwise is its own,
// whatever was read between them.
TEST(CScriptLexer, ReadsRepeatedFractionsAlike)
{
    EXPECT_EQ(Lexemes(QStringLiteral(".5 .5 0.5 .25 x .25 2.5e-1 .5 1.50 1.5")),
              QStringList({"2:0.5", "2:0.5", "2:0.5", "2:0.25", "4:x", "2:0.25", "2:0.25", "2:0.5", "2:1.5",
                           "2:1.5"}));
}

TEST(CScriptLexer, ReadsStringsWithEscapes)
{
    struct
    {
        const char* pszText;
        QString strValue;
    } const cases[] = {
        {R"("\x41\u0042")", QStringLiteral("AB")},
        {R"('\0101')", QStringLiteral("A")},
        {R"("\0")", QString(QChar(0))},
        {R"("\101")", QStringLiteral("101")},
        {R"("a\tb\nc")", QStringLiteral("a\tb\nc")},
        {R"("it's")", QStringLiteral("it's")},
        {R"('say "hi"')", QStringLiteral("say \"hi\"")},
        {R"("\"\\\q")", QStringLiteral("\"\\q")},
        {"\"a\\\nb\"", QStringLiteral("a\nb")},
        {R"("")", QString()},
        {R"("a longer run, then\ttwo & more")", QStringLiteral("a longer run, then\ttwo & more")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const Lexeme lexeme = FirstLexeme(QString::fromUtf8(c.pszText));
        ASSERT_EQ(lexeme.kind, LexString);
        EXPECT_EQ(lexeme.GetText(), c.strValue);
    }
}

// Inside a tag a string's entities are replaced and a backslash is a plain character.
TEST(CScriptLexer, ReadsMarkupAttributeStrings)
{
    EXPECT_EQ(MarkupLexemes(QStringLiteral("<a b='x &amp; y\\z' c=\"\">")),
              QStringList({"5:<", "4:a", "4:b", "5:=", "3:x & y\\z", "4:c", "5:=", "3:", "5:>"}));
}

TEST(CScriptLexer, TurnsLexicalErrorsIntoInvalidLexemes)
{
    EXPECT_EQ(Lexemes(QStringLiteral("\"abc\nx"), true),
              QStringList({"0:String with unmatched quotes", "6:10", "4:x"}));
    EXPECT_EQ(Lexemes(QStringLiteral("\"abc\\")), QStringList({"0:String with unmatched quotes"}));
    EXPECT_EQ(Lexemes(QStringLiteral("a /* x")), QStringList({"4:a", "0:Comment with missing */"}));
    EXPECT_EQ(Lexemes(QStringLiteral("a \\ @")), QStringList({"4:a", "0:\\", "0:@"}));
}

TEST(CScriptLexer, ReadsOperatorsLongestFirst)
{
    EXPECT_EQ(Lexemes(QStringLiteral("a >>>= b")), QStringList({"4:a", "5:>>>=", "4:b"}));
    EXPECT_EQ(Lexemes(QStringLiteral("a<>b")), QStringList({"4:a", "5:<>", "4:b"}));
    EXPECT_EQ(Lexemes(QStringLiteral("x ^^= y")), QStringList({"4:x", "5:^^=", "4:y"}));
    EXPECT_EQ(Lexemes(QStringLiteral("a!==b===c")), QStringList({"4:a", "5:!==", "4:b", "5:===", "4:c"}));
    EXPECT_EQ(Lexemes(QStringLiteral("a.b..c")), QStringList({"4:a", "5:.", "4:b", "5:.", "5:.", "4:c"}));
    EXPECT_EQ(Lexemes(QStringLiteral("$a _b c1")), QStringList({"4:$a", "4:_b", "4:c1"}));
}

TEST(CScriptLexer, ReadsTheWordAfterHashAsADirective)
{
    CScriptSource source(QStringLiteral("#include \"f\""));
    source.expandIncludes = false;
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.Restart();
    EXPECT_TRUE(lexer.Current().IsDirective("INCLUDE"));
    EXPECT_EQ(lexer.Next(), LexString);
    EXPECT_EQ(lexer.Current().GetText(), QStringLiteral("f"));
}

TEST(CScriptLexer, ReturnsCommentsNewlinesAndPlaceholdersOnlyWhenAsked)
{
    const QString strText = QStringLiteral("a // c\n/* b */ `p` x");
    EXPECT_EQ(Lexemes(strText), QStringList({"4:a", "4:x"}));
    EXPECT_EQ(Lexemes(strText, true, true), QStringList({"4:a", "7: c", "6:10", "8: b ", "9:p", "4:x"}));
}

TEST(CScriptLexer, CountsEachFormOfLineBreakOnce)
{
    EXPECT_EQ(Lexemes(QStringLiteral("a\r\nb\n\rc\rd\r\n\re"), true),
              QStringList({"4:a", "6:10", "4:b", "6:10", "4:c", "6:10", "4:d", "6:10", "4:e"}));
}

TEST(CScriptLexer, MarksLexemesThatStartAStatementAfterABreak)
{
    CScriptSource source(QStringLiteral("a\n++b"));
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.Restart();
    EXPECT_FALSE(lexer.Current().newlineBefore);
    lexer.Next();
    EXPECT_TRUE(lexer.Current().IsOperator(QStringLiteral("++")));
    EXPECT_TRUE(lexer.Current().newlineBefore);
    EXPECT_TRUE(lexer.Current().IsStatementStartAfterBreak());
    lexer.Next();
    EXPECT_FALSE(lexer.Current().newlineBefore);
}

TEST(CScriptLexer, ReadsMarkup)
{
    EXPECT_EQ(MarkupLexemes(QStringLiteral("<a b='1'>x &amp; y</a>")),
              QStringList({"5:<", "4:a", "4:b", "5:=", "3:1", "5:>", "11:x & y", "5:</", "4:a", "5:>"}));
}

// Each line starts after a line feed wherever it stands among the characters (the table is found
// several characters at a time), and characters that share a byte with a line feed start none.
TEST(CScriptSource, StartsALineAfterEachLineFeed)
{
    const struct
    {
        const char* pszName;
        QString strText;
        std::vector<int> aStarts; // of each line, then the end entry's
    } kCases[] = {
        {"empty", QString(), {0, 0}},
        {"no line feed", QStringLiteral("abcdefghij"), {0, 10}},
        {"line feeds at every offset", QStringLiteral("\na\nbc\ndef\nghij\n"), {0, 1, 3, 6, 10, 15, 15}},
        {"line feeds together", QStringLiteral("ab\n\n\n\n\ncd"), {0, 3, 4, 5, 6, 7, 9}},
        {"line feed last in a long text", QStringLiteral("abcdefghijklmno\n"), {0, 16, 16}},
        {"a line feed in every place of two blocks and past them",
         QString(18, u'\n'),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 18}},
        {"carriage returns only", QStringLiteral("a\rb\rc"), {0, 5}},
        {"near line feeds",
         QString::fromUtf16(u"a\u800A\u0A0A\u010A\x000B"
                            u"b\nc"),
         {0, 7, 8}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CScriptSource source(c.strText);
        source.Prepare(QStringLiteral("main"));
        std::vector<int> aStarts;
        std::vector<int> aLines;
        for (const CScriptPositionInfo& e : source.positions)
        {
            aStarts.push_back(e.textPos);
            aLines.push_back(e.textLine);
        }
        EXPECT_EQ(aStarts, c.aStarts);
        std::vector<int> aExpectedLines;
        for (size_t i = 0; i < c.aStarts.size(); ++i)
        {
            aExpectedLines.push_back(int(std::min(i + 1, c.aStarts.size() - 1)));
        }
        EXPECT_EQ(aLines, aExpectedLines);
    }
}

// Words, spaces and line breaks move the line as they pass, whatever characters make them up: letters
// and spaces beyond ASCII, runs of spaces and tabs, every form of line break, a directive's word.
TEST(CScriptLexer, GivesEachLexemeItsStartAndLine)
{
    const struct
    {
        const char* pszName;
        QString strText;
        QStringList aExpected; // "text@offset:line" of each lexeme
    } kCases[] = {
        {"words and operators",
         QStringLiteral("ab=c1;\n$d\t+= _e"),
         {"ab@0:1", "=@2:1", "c1@3:1", ";@5:1", "$d@7:2", "+=@10:2", "_e@13:2"}},
        {"letters and spaces beyond ASCII",
         QString::fromUtf16(u"caf\u00E9\u00A0\u00E9t\u00E9\u3000x\u2003\n\u00FCber"),
         {QString::fromUtf16(u"caf\u00E9@0:1"), QString::fromUtf16(u"\u00E9t\u00E9@5:1"), "x@9:1",
          QString::fromUtf16(u"\u00FCber@12:2")}},
        {"runs of spaces and breaks",
         QStringLiteral("  a   \r\n\r\n\t\tb \n\n  c"),
         {"a@2:1", "b@12:3", "c@18:5"}},
        {"a word that ends the text", QStringLiteral("x\nlongword"), {"x@0:1", "longword@2:2"}},
        {"operators at the end", QStringLiteral("a\n>>>="), {"a@0:1", ">>>=@2:2"}},
        {"a directive", QStringLiteral("#include\nx"), {"include@0:1", "x@9:2"}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CScriptSource source(c.strText);
        source.expandIncludes = false;
        source.Prepare(QStringLiteral("frame"));
        CScriptLexer lexer(&source);
        lexer.Restart();
        QStringList aSeen;
        for (int n = 0; lexer.Current().kind != LexEnd && n < 20; ++n, lexer.Next())
        {
            aSeen << QStringLiteral("%1@%2:%3")
                         .arg(lexer.Current().GetText())
                         .arg(lexer.CurrentStart().textPos)
                         .arg(lexer.CurrentStart().textLine);
        }
        EXPECT_EQ(aSeen, c.aExpected);
    }
}

TEST(CScriptLexer, ReportsPositionsAndCapturesMarkedText)
{
    CScriptSource source(QStringLiteral("x = 1;\n  y = 2;"));
    source.Prepare(QStringLiteral("frame"));
    ASSERT_EQ(source.positions.size(), 3u); // one line feed: two lines and the end entry
    CScriptLexer lexer(&source);
    lexer.Restart();
    for (int i = 0; i < 4; ++i)
    {
        lexer.Next();
    }
    ASSERT_TRUE(lexer.Current().IsWord("y"));
    EXPECT_EQ(lexer.CurrentStart().textPos, 9);
    EXPECT_EQ(lexer.CurrentStart().textLine, 2);
    int nMark = lexer.PushMarkAtCurrent();
    lexer.Next();
    lexer.Next();
    lexer.Next();
    EXPECT_EQ(lexer.TakeTextSinceMark(nMark), QStringLiteral("y = 2"));
    EXPECT_EQ(nMark, CScriptLexer::kNoMark);
    EXPECT_EQ(lexer.GetTextFileName(), QStringLiteral("frame"));
}

namespace
{
class CDataIncludeFolders : public IScriptIncludeFolders
{
public:
    CDataIncludeFolders() { m_pPrevious = SetScriptIncludeFolders(this); }
    ~CDataIncludeFolders() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override
    {
        return {bztest::DataPath(QStringLiteral("scripts/includes"))};
    }

private:
    IScriptIncludeFolders* m_pPrevious;
};
} // namespace

TEST(CScriptSource, ExpandsIncludesOncePerName)
{
    CDataIncludeFolders folders;
    CScriptSource source(
        QStringLiteral("a = 1;\n#include \"double.as\"\nb = 2;\ninclude \"double.as\"\nc = 3;"));
    source.Prepare(QStringLiteral("main"));
    EXPECT_EQ(source.text,
              QStringLiteral("a = 1;\n#include \"double.as\"\nb = 2;\ninclude \"double.as\"\nc = 3;"));
    EXPECT_EQ(source.expandedText,
              QStringLiteral("a = 1;function double(n) { return n * 2; }\n\nb = 2;\nc = 3;"));
}

// An include is the exact word or a directive in any case, whether or not the text holds a '#'
// elsewhere; a word in another case names a variable.
TEST(CScriptSource, ExpandsAnIncludeWrittenEitherWay)
{
    CDataIncludeFolders folders;
    const QString strDouble = QStringLiteral("function double(n) { return n * 2; }\n");
    const struct
    {
        const char* pszName;
        QString strText;
        QString strExpanded;
    } kCases[] = {
        {"word, no hash anywhere", QStringLiteral("a = 1;\ninclude \"double.as\"\nb = 2;"),
         QStringLiteral("a = 1;") + strDouble + QStringLiteral("\nb = 2;")},
        {"word, a hash elsewhere", QStringLiteral("a = \"#\";\ninclude \"double.as\""),
         QStringLiteral("a = \"#\";") + strDouble},
        {"directive in capitals", QStringLiteral("a = 1;\n#INCLUDE \"double.as\"\nb = 2;"),
         QStringLiteral("a = 1;") + strDouble + QStringLiteral("\nb = 2;")},
        {"word in capitals", QStringLiteral("Include = 1;\nINCLUDE = 2;"),
         QStringLiteral("Include = 1;\nINCLUDE = 2;")},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CScriptSource source(c.strText);
        source.Prepare(QStringLiteral("main"));
        EXPECT_EQ(source.expandedText, c.strExpanded);
    }
}

namespace
{
// The settings the default include lookup reads, set for one test and put back afterwards.
class CIncludeSettings
{
public:
    CIncludeSettings(const QString& strMovieFolder, const QString& strIncludesFolder)
        : m_strMovieFolder(Profile::GetString(QStringLiteral("BZMfiles"), QStringLiteral("Folder")))
        , m_nMode(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("IncludesMode"), 0))
        , m_strIncludes(Profile::GetString(QStringLiteral("Options"), QStringLiteral("IncludesFolder")))
    {
        SetLastUsedFolder(FILE_KIND_MOVIE, strMovieFolder);
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("IncludesMode"), 1);
        Profile::WriteString(QStringLiteral("Options"), QStringLiteral("IncludesFolder"), strIncludesFolder);
    }
    ~CIncludeSettings()
    {
        Profile::WriteString(QStringLiteral("BZMfiles"), QStringLiteral("Folder"), m_strMovieFolder);
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("IncludesMode"), m_nMode);
        Profile::WriteString(QStringLiteral("Options"), QStringLiteral("IncludesFolder"), m_strIncludes);
    }

private:
    QString m_strMovieFolder;
    int m_nMode;
    QString m_strIncludes;
};

void WriteTextFile(const QString& strPath, const QByteArray& text)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << strPath.toStdString();
    file.write(text);
}
} // namespace

// A relative include name is looked for beside the movies first, then in the includes folder of the
// preferences; a name found in neither is replaced by nothing.
TEST(CScriptSource, LooksForIncludesBesideTheMoviesThenInTheIncludesFolder)
{
    QTemporaryDir movies;
    QTemporaryDir includes;
    ASSERT_TRUE(movies.isValid() && includes.isValid());
    WriteTextFile(movies.filePath(QStringLiteral("both.as")), "movies();");
    WriteTextFile(includes.filePath(QStringLiteral("both.as")), "includes();");
    WriteTextFile(movies.filePath(QStringLiteral("beside.as")), "beside();");
    WriteTextFile(includes.filePath(QStringLiteral("shared.as")), "shared();");
    CIncludeSettings settings(movies.path(), includes.path());
    const struct
    {
        const char* pszName;
        const char* pszExpanded;
    } kCases[] = {
        {"both.as", "a;movies();"},
        {"beside.as", "a;beside();"},
        {"shared.as", "a;shared();"},
        {"missing.as", "a;"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CScriptSource source(QStringLiteral("a;\n#include \"%1\"").arg(QLatin1String(c.pszName)));
        source.Prepare(QStringLiteral("main"));
        EXPECT_EQ(source.expandedText, QLatin1String(c.pszExpanded));
    }
}

// The movie's own folder comes before the folder last used for movies, which comes before the
// includes folder.
TEST(CScriptSource, LooksForIncludesBesideTheOpenMovieFirst)
{
    QTemporaryDir own;
    QTemporaryDir movies;
    QTemporaryDir includes;
    ASSERT_TRUE(own.isValid() && movies.isValid() && includes.isValid());
    WriteTextFile(own.filePath(QStringLiteral("lib.as")), "own();");
    WriteTextFile(movies.filePath(QStringLiteral("lib.as")), "movies();");
    WriteTextFile(includes.filePath(QStringLiteral("lib.as")), "includes();");
    WriteTextFile(movies.filePath(QStringLiteral("other.as")), "other();");
    CIncludeSettings settings(movies.path(), includes.path());
    const QString strOwn = own.path() + u'/';
    const struct
    {
        const char* pszName;
        QString strMovieFolder;
        const char* pszExpanded;
    } kCases[] = {
        {"lib.as", strOwn, "a;own();"},
        {"other.as", strOwn, "a;other();"},
        {"lib.as", QString(), "a;movies();"}, // a movie never saved
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strText = QStringLiteral("a;\n#include \"%1\"").arg(QLatin1String(c.pszName));
        EXPECT_EQ(GetPreparedScriptSource(strText, QStringLiteral("main"), c.strMovieFolder).expandedText,
                  QLatin1String(c.pszExpanded));
    }
}

namespace
{
// Folders of the test's own for the include lookup.
class CTestIncludeFolders : public IScriptIncludeFolders
{
public:
    explicit CTestIncludeFolders(QStringList aFolders)
        : m_aFolders(std::move(aFolders))
    {
        m_pPrevious = SetScriptIncludeFolders(this);
    }
    ~CTestIncludeFolders() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override { return m_aFolders; }

private:
    QStringList m_aFolders;
    IScriptIncludeFolders* m_pPrevious;
};
} // namespace

// A prepared script is kept: its include files are read again only when the script, or a file that
// its includes read or looked for, changed.
TEST(CScriptSource, ReadsIncludeFilesAgainOnlyWhenTheyChange)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    WriteTextFile(second.filePath(QStringLiteral("lib.as")), "x();");
    CTestIncludeFolders folders({first.path(), second.path()});
    const int nReadsBefore = GetIncludeFileReadCount();
    auto reads = [&] { return GetIncludeFileReadCount() - nReadsBefore; };
    const QString strText = QStringLiteral("a;\n#include \"lib.as\"");
    auto expanded = [&] { return GetPreparedScriptSource(strText, QStringLiteral("main")).expandedText; };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expanded(), QStringLiteral("a;x();"));
    }
    EXPECT_EQ(reads(), 1);

    WriteTextFile(second.filePath(QStringLiteral("lib.as")), "longer();");
    EXPECT_EQ(expanded(), QStringLiteral("a;longer();"));
    EXPECT_EQ(reads(), 2);

    // A file that appears in a folder searched earlier is read in its place.
    WriteTextFile(first.filePath(QStringLiteral("lib.as")), "first();");
    EXPECT_EQ(expanded(), QStringLiteral("a;first();"));
    EXPECT_EQ(expanded(), QStringLiteral("a;first();"));
    EXPECT_EQ(reads(), 3);

    // Another script is prepared on its own; a script without includes looks for nothing.
    EXPECT_EQ(GetPreparedScriptSource(strText + u';', QStringLiteral("main")).expandedText,
              QStringLiteral("a;first();;"));
    EXPECT_EQ(GetPreparedScriptSource(QStringLiteral("b;"), QStringLiteral("main")).expandedText,
              QStringLiteral("b;"));
    EXPECT_EQ(reads(), 4);
}

namespace
{
QByteArray Utf16Bytes(const QString& str, bool bBigEndian)
{
    QByteArray bytes(bBigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar c : str)
    {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        bytes += bBigEndian ? hi : lo;
        bytes += bBigEndian ? lo : hi;
    }
    return bytes;
}
} // namespace

// Include files saved by other editors: UTF-8 with or without a byte-order mark, and UTF-16 in either
// byte order after its mark, all read as the same script; the mark itself is no script text.
TEST(CScriptSource, ReadsIncludeFilesInEveryEncodingEditorsSave)
{
    QTemporaryDir movies;
    QTemporaryDir includes;
    ASSERT_TRUE(movies.isValid() && includes.isValid());
    const QString strScript = QString::fromUtf8("s = \"caf\xC3\xA9\";");
    const struct
    {
        const char* pszName;
        QByteArray bytes;
    } kCases[] = {
        {"utf8.as", strScript.toUtf8()},
        {"utf8bom.as", "\xEF\xBB\xBF" + strScript.toUtf8()},
        {"utf16le.as", Utf16Bytes(strScript, false)},
        {"utf16be.as", Utf16Bytes(strScript, true)},
    };
    for (const auto& c : kCases)
    {
        WriteTextFile(includes.filePath(QLatin1String(c.pszName)), c.bytes);
    }
    CIncludeSettings settings(movies.path(), includes.path());
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CScriptSource source(QStringLiteral("a;\n#include \"%1\"").arg(QLatin1String(c.pszName)));
        source.Prepare(QStringLiteral("main"));
        EXPECT_EQ(source.expandedText, QStringLiteral("a;") + strScript);
    }
}

TEST(CScriptSource, MapsExpandedPositionsBackToTheirFiles)
{
    CDataIncludeFolders folders;
    CScriptSource source(QStringLiteral("x = 1;\n#include \"nested.as\"\ny = 2;"));
    source.Prepare(QStringLiteral("main"));
    // nested.as includes double.as itself; both are expanded in place.
    EXPECT_TRUE(source.expandedText.contains(QLatin1String("function double")));
    EXPECT_TRUE(source.expandedText.contains(QLatin1String("function quad")));
    CScriptLexer lexer(&source);
    lexer.Restart();
    QStringList aPlaces;
    for (; lexer.Current().kind != LexEnd; lexer.Next())
    {
        if (lexer.Current().IsWord("function") || lexer.Current().IsWord("y"))
        {
            aPlaces << GetScriptSourceName(lexer.CurrentStart().originFile) + u':' +
                           QString::number(lexer.CurrentStart().originLine) + u'/' +
                           QString::number(lexer.CurrentStart().textLine);
        }
    }
    // Included lines name their own file and line, and the working-text line where the replaced span
    // begins: the end of the statement before the include, on line 1.
    EXPECT_EQ(aPlaces, QStringList({"double.as:1/1", "nested.as:2/1", "main:3/3"}));
    // After the include the expanded text maps back to the working text exactly.
    lexer.Restart();
    while (!lexer.Current().IsWord("y"))
    {
        lexer.Next();
    }
    EXPECT_EQ(lexer.CurrentStart().textPos, source.text.indexOf(u'y'));
}

TEST(CScriptSource, ReplacesAMissingIncludeByNothing)
{
    CDataIncludeFolders folders;
    CScriptSource source(QStringLiteral("#include \"missing.as\"\nx = 1;"));
    source.Prepare();
    EXPECT_EQ(source.expandedText, QStringLiteral("\nx = 1;"));
    // A device or a folder is no include file: nothing is read from it.
    CScriptSource device(QStringLiteral("#include \"/dev/zero\"\n#include \"/\"\nx = 1;"));
    device.Prepare();
    EXPECT_EQ(device.expandedText, QStringLiteral("\nx = 1;"));
}
