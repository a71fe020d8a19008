// The error state of the script language: the first error of a run with its position, message
// formatting and quoting, and the report that shows an error with its position text.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
class CErrorStateTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearScriptError(); }
    void TearDown() override { ClearScriptError(); }
};

// Catches the error lines that the script error output shows.
class CCapturedErrorOutput : public IScriptErrorOutput
{
public:
    CCapturedErrorOutput() { m_pPrevious = SetScriptErrorOutput(this); }
    ~CCapturedErrorOutput() override { SetScriptErrorOutput(m_pPrevious); }
    void ShowScriptErrorLine(const QString& strLine) override { m_aLines << strLine; }

    QStringList m_aLines;

private:
    IScriptErrorOutput* m_pPrevious;
};
} // namespace

TEST_F(CErrorStateTest, KeepsTheFirstErrorOfARun)
{
    SetScriptError(QString());
    EXPECT_FALSE(HasScriptError()); // an empty text never occupies the slot
    SetScriptErrorSource(QString());
    SetScriptErrorSource(QStringLiteral("a + b"));
    SetScriptError(QStringLiteral("first"));
    SetScriptErrorSource(QStringLiteral("c"));
    SetScriptError(QStringLiteral("second"));
    EXPECT_EQ(GetScriptError(), QStringLiteral("first"));
    EXPECT_EQ(GetScriptErrorState().strSource, QStringLiteral("a + b"));
    RecordScriptErrorPosition(QStringLiteral("f"), 5, 2, 7, 3, QStringLiteral("g"));
    RecordScriptErrorPosition(QStringLiteral("h"), 9, 4, 9, 4, QStringLiteral("h"));
    EXPECT_EQ(GetScriptErrorState().nTextOffset, 5);
    EXPECT_EQ(GetScriptErrorState().nExpandedLine, 3);
    ResetScriptErrorPosition();
    EXPECT_EQ(GetScriptErrorState().nTextOffset, -1);
}

TEST_F(CErrorStateTest, QuotesAndCutsMessageArguments)
{
    struct
    {
        QString strIn;
        QString strOut;
    } const cases[] = {
        {QString(), QStringLiteral("''")},
        {QStringLiteral("abc12"), QStringLiteral("abc12")},
        {QStringLiteral("a b"), QStringLiteral("'a b'")},
        {QStringLiteral("_root"), QStringLiteral("'_root'")},
        {QStringLiteral("'x'"), QStringLiteral("'x'")},
        {QStringLiteral("\"x\""), QStringLiteral("\"x\"")},
        {QStringLiteral("'x"), QStringLiteral("''x'")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strIn.toStdString());
        EXPECT_EQ(QuoteErrorArgument(c.strIn), c.strOut);
    }
    EXPECT_EQ(CutErrorArgument(QString(79, u'a')), QString(79, u'a'));
    EXPECT_EQ(CutErrorArgument(QString(80, u'a')), QString(77, u'a') + QStringLiteral("..."));
    ErrorUnexpected(QString(80, u'b'));
    EXPECT_EQ(GetScriptError(), QStringLiteral("Unexpected '") + QString(77, u'b') + QStringLiteral("...'"));
}

// Messages that hold an insert in apostrophes of their own take the argument as it is, cut but not
// quoted again; the others quote it.
TEST_F(CErrorStateTest, QuotesAnArgumentOnlyWhereTheMessageDoesNot)
{
    ErrorReservedObjectName(QStringLiteral("_root"));
    EXPECT_EQ(GetScriptError(),
              QStringLiteral("ERROR: Object name '_root' is a reserved keyword and not allowed"));
    ClearScriptError();
    ErrorDuplicateFrameLabel(QStringLiteral("two words"));
    EXPECT_EQ(GetScriptError(), QStringLiteral("There is more than one frame labelled 'two words'"));
    ClearScriptError();
    ErrorDuplicateFrameLabel(QString(80, u'c'));
    EXPECT_EQ(GetScriptError(), QStringLiteral("There is more than one frame labelled '") +
                                    QString(77, u'c') + QStringLiteral("...'"));
    ClearScriptError();
    ErrorUnexpected(QStringLiteral("_root"));
    EXPECT_EQ(GetScriptError(), QStringLiteral("Unexpected '_root'"));
}

TEST_F(CErrorStateTest, ChoosesTheExpectingMessageByWhatIsKnown)
{
    ErrorExpectingFoundAfter(QStringLiteral("x"), QString(), QStringLiteral("y"));
    EXPECT_EQ(GetScriptError(), QStringLiteral("Expecting x but found '' after y"));
    ClearScriptError();
    ErrorExpectingFoundAfter(QStringLiteral("x"), QStringLiteral("z"), QString());
    EXPECT_EQ(GetScriptError(), QStringLiteral("Expecting x but found z"));
    ClearScriptError();
    ErrorExpectingFoundAfter(QStringLiteral("x"), QString(), QString());
    EXPECT_EQ(GetScriptError(), QStringLiteral("Expecting x"));
    ClearScriptError();
    ErrorVariableRetyped(QStringLiteral("v"), QString(), QStringLiteral("Number"));
    EXPECT_EQ(
        GetScriptError(),
        QStringLiteral(
            "Variable v was already declared to be type '*' and is now being declared to be type 'Number'"));
}

TEST_F(CErrorStateTest, BuildsDebugMarkers)
{
    EXPECT_EQ(MakeDebugMarkerText(QStringLiteral("_root"), 3, QStringLiteral("x = 1")),
              QStringLiteral("_root, line 3: x = 1"));
    EXPECT_EQ(MakeDebugMarkerText(QString(), 1, QStringLiteral("f()")), QStringLiteral(", line 1: f()"));
    EXPECT_EQ(MakeDebugMarkerText(QString(), 1, QString(90, u'c')),
              QStringLiteral(", line 1: ") + QString(77, u'c') + QStringLiteral("..."));
}

TEST_F(CErrorStateTest, RecordsTheFirstErrorOfMalformedScriptsWithItsPosition)
{
    struct
    {
        const char* pszText;
        const char* pszMessage;
        int nLine;
        int nOffset;
    } const cases[] = {
        {"x = 1;\ny = ;", "Expecting expression but found ';' after '='", 2, 11},
        {"f(1, 2;", "Expecting ) but found ';'", 1, 6},
        {"a = \"text", "String with unmatched quotes", 1, 4},
        {"/* open", "Comment with missing */", 1, 0},
        {"if (x) {\n  y = 2;\n", "Expecting } but found ''", 3, 18},
        {"var a = 1\nvar b = 2 c", "Expecting } but found c", 2, 20},
        {"x = 1 y", "Expecting } but found y", 1, 6},
        {"for (i = 0; i < 3 i++) {}", "Expecting ; but found i", 1, 18},
        {"x = #", "Unexpected ''", 1, 4},
        {"obj.x = 1)", "Expecting } but found ')'", 1, 9},
        {"function f(a b) {}", "Expecting ) but found b", 1, 13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = scripttest::ParseStatements(QString::fromUtf8(c.pszText));
        EXPECT_FALSE(result.tree);
        EXPECT_EQ(result.strError, QString::fromUtf8(c.pszMessage));
        EXPECT_EQ(result.nErrorLine, c.nLine);
        EXPECT_EQ(result.nErrorOffset, c.nOffset);
    }
}

TEST_F(CErrorStateTest, ReportsAnErrorWithItsPositionTextAndClearsIt)
{
    CCapturedErrorOutput output;
    SetScriptErrorContext(QStringLiteral("Scene 1"));
    CScriptSource source(QStringLiteral("x = 1;\ny = ;\nz = 3;"));
    source.Prepare(QStringLiteral("_root"));
    CScriptLexer lexer(&source);
    CScriptHandle tree = ParseScript(lexer, true, true, CScriptEventFlags());
    EXPECT_FALSE(tree);
    ASSERT_EQ(output.m_aLines.size(), 1);
    EXPECT_EQ(output.m_aLines[0],
              QStringLiteral("Scene 1\nExpecting expression but found ';' after '=' in script:\n"
                             "_root, line 2: y = ;"));
    EXPECT_FALSE(HasScriptError());
    SetScriptErrorContext(QString());
}

namespace
{
// Include files written to a folder of their own, which the include lookup searches alone.
class CTemporaryIncludes : public IScriptIncludeFolders
{
public:
    CTemporaryIncludes() { m_pPrevious = SetScriptIncludeFolders(this); }
    ~CTemporaryIncludes() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override { return {m_dir.path()}; }
    void Write(const QString& strName, const QByteArray& text) const
    {
        QFile file(m_dir.filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir m_dir;
    IScriptIncludeFolders* m_pPrevious;
};
} // namespace

// A parse error inside an included file is reported with that file's name, its own line and the text
// of that line; errors of the script's own lines keep their place after the include.
TEST_F(CErrorStateTest, ReportsAnErrorOfAnIncludedFileAtItsOwnLine)
{
    CTemporaryIncludes includes;
    includes.Write(QStringLiteral("bad.as"), "function bad(v) {\n    return v +;\n}\n");
    includes.Write(QStringLiteral("good.as"), "function good(v) {\n    return v;\n}\n");
    includes.Write(QStringLiteral("outer.as"), "x = 1;\n#include \"bad.as\"\n");
    const struct
    {
        const char* pszText;
        const char* pszLine;
    } kCases[] = {
        {"a = 1;\n#include \"bad.as\"\nb = 2;",
         "Expecting expression but found ';' after '+' in script:\nbad.as, line 2:     return v +;"},
        {"#include \"outer.as\"",
         "Expecting expression but found ';' after '+' in script:\nbad.as, line 2:     return v +;"},
        {"a = 1;\n#include \"good.as\"\ny = ;",
         "Expecting expression but found ';' after '=' in script:\n_root, line 3: y = ;"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszText);
        CCapturedErrorOutput output;
        CScriptSource source(QString::fromUtf8(c.pszText));
        source.Prepare(QStringLiteral("_root"));
        CScriptLexer lexer(&source);
        CScriptHandle tree = ParseScript(lexer, true, true, CScriptEventFlags());
        EXPECT_FALSE(tree);
        ASSERT_EQ(output.m_aLines.size(), 1);
        EXPECT_EQ(output.m_aLines[0].toStdString(), c.pszLine);
        EXPECT_FALSE(HasScriptError());
    }
}

// The script editors' check reads the script as written, an include as an include of a quoted name,
// and then with the included files in place: an error in one is reported with the file's name and
// its own line, at the place of the include in the script.
TEST_F(CErrorStateTest, TheEditorsCheckReportsAnErrorOfAnIncludedFileAtItsOwnLine)
{
    CTemporaryIncludes includes;
    includes.Write(QStringLiteral("bad.as"), "function bad(v) {\n    return v +;\n}\n");
    includes.Write(QStringLiteral("stray.as"), "function good(v) {\n    return v;\n}\nbad = ;\n");
    includes.Write(QStringLiteral("good.as"), "function good(v) {\n    return v;\n}\n");
    const struct
    {
        const char* pszInclude;
        int nLine; // -1: the script checks
    } kCases[] = {
        {"bad.as", 2},
        {"stray.as", 4},
        {"good.as", -1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszInclude);
        const QString strScript = QStringLiteral("#include \"%1\"\nonFrame (1) {\n    x = 1;\n}\n")
                                      .arg(QLatin1String(c.pszInclude));
        const bool bOk = CheckScriptText(strScript, false, true, QStringLiteral("_root"));
        EXPECT_EQ(bOk, c.nLine < 0) << GetScriptError().toStdString();
        if (!bOk)
        {
            EXPECT_EQ(GetScriptErrorState().strIncludedFile, QLatin1String(c.pszInclude));
            EXPECT_EQ(GetScriptErrorState().nIncludedLine, c.nLine);
            EXPECT_EQ(GetScriptErrorState().nTextOffset, 0); // where the include stands
        }
        ClearScriptError();
    }
    EXPECT_FALSE(CheckScriptText(QStringLiteral("#include bad\n"), false, true, QStringLiteral("_root")));
    ClearScriptError();
    CCapturedErrorOutput output;
    CScriptSource source(QStringLiteral("#include \"bad.as\"\nx = 1;\n"));
    source.Prepare(QStringLiteral("_root"));
    CScriptLexer lexer(&source);
    EXPECT_FALSE(ParseScript(lexer, true, true, CScriptEventFlags()));
    EXPECT_EQ(output.m_aLines.size(), 1);
}

TEST_F(CErrorStateTest, ReportsTheFailingNodeWhenNoPositionWasRecorded)
{
    CCapturedErrorOutput output;
    SetScriptErrorSource(QStringLiteral("a + b"));
    SetScriptError(QStringLiteral("cannot evaluate"));
    CScriptSource source(QStringLiteral("q = a + b;"));
    source.Prepare();
    CScriptLexer lexer(&source);
    ReportScriptErrorForLexer(nullptr, lexer);
    ASSERT_EQ(output.m_aLines.size(), 1);
    EXPECT_EQ(output.m_aLines[0], QStringLiteral("cannot evaluatea + b"));
}

// The script editors mark the line of the first error: a check of statements, or of a whole event list,
// keeps the place where the error was found, not the start of the statement or handler around it.
TEST_F(CErrorStateTest, TheEditorsCheckKeepsTheErrorsPlace)
{
    struct
    {
        const char* pszScript;
        bool bAsEventList;
        int nOffset;
    } kCases[] = {
        {"a = 1;\nb = 2;\nc = (;\nd = 4;\n", false, 19},
        {"a = 1;\nif (a) {\n    b = ;\n}\n", false, 24},
        {"x = 1;\ny = \"abc\n", false, 11},
        {"x = 1;\n/* open", false, 7},
        {"onFrame (1) {\n    a = 1;\n    b = 2 +;\n}\n", true, 36},
        {"onFrame (1) {\n    a = 1;\n}\nb = 2;\n", true, 27},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszScript);
        EXPECT_FALSE(CheckScriptText(QString::fromLatin1(c.pszScript), !c.bAsEventList, c.bAsEventList,
                                     QStringLiteral("_root")));
        EXPECT_EQ(GetScriptErrorState().nTextOffset, c.nOffset) << GetScriptError().toStdString();
        ClearScriptError();
    }
}
