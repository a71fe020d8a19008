// The corpus of script files under tests/data/scripts: every file parses without error, together they
// build every node class the parser makes, and the scriptc developer tool reports what it should.
#include <utility>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "TestSupport.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
QString ScriptsFolder()
{
    return bztest::DataPath(QStringLiteral("scripts"));
}

QString ReadFile(const QString& strPath)
{
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << strPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

class CCorpusIncludes : public IScriptIncludeFolders
{
public:
    CCorpusIncludes() { m_pPrevious = SetScriptIncludeFolders(this); }
    ~CCorpusIncludes() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override { return {ScriptsFolder()}; }

private:
    IScriptIncludeFolders* m_pPrevious;
};

// Statement files are frame scripts; *.class.as files are class bodies.
CScriptEventFlags FlagsFor(const QString& strName)
{
    CScriptEventFlags flags;
    flags.isClass = strName.endsWith(QLatin1String(".class.as"));
    flags.isFrameEvent = !flags.isClass;
    return flags;
}

CScriptHandle ParseFile(const QString& strName, bool bExpandIncludes)
{
    ClearScriptError();
    CScriptSource source(ReadFile(QDir(ScriptsFolder()).filePath(strName)));
    source.expandIncludes = bExpandIncludes;
    source.Prepare(strName);
    CScriptLexer lexer(&source);
    lexer.keepBackQuoted = true;
    return ParseScript(lexer, true, false, FlagsFor(strName));
}
} // namespace

TEST(ScriptCorpus, EveryFileParsesWithoutError)
{
    CCorpusIncludes includes;
    const QStringList aFiles = QDir(ScriptsFolder()).entryList({"*.as", "*.bzs"}, QDir::Files, QDir::Name);
    ASSERT_GE(aFiles.size(), 5);
    for (const QString& strName : aFiles)
    {
        SCOPED_TRACE(strName.toStdString());
        if (strName.endsWith(QLatin1String(".bzs")))
        {
            EXPECT_TRUE(
                CheckScriptText(ReadFile(QDir(ScriptsFolder()).filePath(strName)), true, true, strName));
        }
        else
        {
            EXPECT_TRUE(ParseFile(strName, true));
        }
        EXPECT_EQ(GetScriptError(), QString());
        ClearScriptError();
    }
}

TEST(ScriptCorpus, CoversEveryNodeClassTheParserBuilds)
{
    QSet<QString> seen;
    for (const QString& strName : QDir(ScriptsFolder()).entryList({"*.as"}, QDir::Files))
    {
        // Without expansion, so that include statements reach the tree.
        CScriptHandle tree = ParseFile(strName, false);
        ASSERT_TRUE(tree) << strName.toStdString() << ": " << GetScriptError().toStdString();
        scripttest::ForEachNode(tree, [&](const CScript& node) { seen.insert(scripttest::KindName(node)); });
    }
    ClearScriptError();
    const QStringList aAll =
        QStringLiteral(
            "Placeholder Number PI E LN2 LN10 LOG2E LOG10E SQRT2 SQRT1_2 String Newline Tab True False Null "
            "Undefined Id Property Variable TypeName PackageAndClass New PreloadContent Include SetLabel "
            "StopSound "
            "PlaySound Function Empty Break Continue Var Catch Try IfElse Semicolon Void Not Delete TypeOf "
            "BitNot "
            "Negative Positive PreIncrement PreDecrement PostIncrement PostDecrement Trace Return Throw "
            "Switch Static "
            "Paren Eval Subscript MethodCall Assign AddTo SubtractFrom MultiplyBy DivideBy ModBy BitAndBy "
            "BitOrBy "
            "BitXorBy BitLShiftBy BitRShiftBy Add Subtract Multiply Divide Mod BitAnd BitOr BitXor BitLShift "
            "BitRShift BitURShift BitURShiftBy EQ EQStrict NEStrict NE EQString NEString LT GE LTString "
            "GEString GT LE "
            "GTString "
            "LEString Instanceof Is As And Or Comma If While DoWhile TellTarget With Dot Conditional ForIn "
            "For")
            .split(u' ');
    QStringList aMissing;
    for (const QString& strKind : aAll)
    {
        if (!seen.contains(strKind))
        {
            aMissing << strKind;
        }
    }
    EXPECT_TRUE(aMissing.isEmpty()) << aMissing.join(u' ').toStdString();
}

TEST(ScriptCorpus, ScriptcPrintsEachErrorWithItsPlace)
{
    const QString strScriptc = QStringLiteral(BZ_BINARY_DIR "/scriptc");
    if (!QFile::exists(strScriptc))
    {
        GTEST_SKIP() << "scriptc is not built";
    }
    QTemporaryDir dir;
    const QString strBad = dir.filePath(QStringLiteral("bad.bzs"));
    QFile file(strBad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("onFrame (1) {\n  a = ;\n}\non (press) {\n  x = 1 y\n}\n");
    file.close();
    QProcess process;
    process.start(strScriptc, {QStringLiteral("--check"), strBad});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              strBad + QStringLiteral(":2:7: Expecting expression but found ';' after '='\n") + strBad +
                  QStringLiteral(":5:9: Expecting } but found y\n"));
    process.start(strScriptc,
                  {QStringLiteral("--check"), QDir(ScriptsFolder()).filePath(QStringLiteral("button.bzs"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

// scriptc writes nothing over its own script, and nothing at all for a script whose actions cannot be
// written (a text longer than any record holds): the message names the script and its line.
TEST(ScriptCorpus, ScriptcRefusesItsOwnInputAndOverlongRecords)
{
    const QString strScriptc = QStringLiteral(BZ_BINARY_DIR "/scriptc");
    if (!QFile::exists(strScriptc))
    {
        GTEST_SKIP() << "scriptc is not built";
    }
    QTemporaryDir dir;
    const QString strSmall = dir.filePath(QStringLiteral("a.as"));
    const QString strLong = dir.filePath(QStringLiteral("long.as"));
    const QByteArray small("trace(1);\n");
    for (const auto& [strPath, text] :
         {std::pair{strSmall, small},
          std::pair{strLong, "x = 1;\ny = \"" + QByteArray(70000, 'a') + "\";\n"}})
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    struct SCase
    {
        const char* name;
        QStringList args;
        int nExit;
        const char* pszMessage;
        QString strNoOutput;
    };
    const SCase cases[] = {
        {"output onto the input", {strSmall, strSmall}, 2, "is the script itself", QString()},
        {"a text too long for a record",
         {strLong, dir.filePath(QStringLiteral("long.swf"))},
         1,
         "line 2",
         dir.filePath(QStringLiteral("long.swf"))},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QProcess process;
        process.start(strScriptc, c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.nExit);
        const QString strError = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(strError.contains(QLatin1String(c.pszMessage))) << strError.toStdString();
        if (!c.strNoOutput.isEmpty())
        {
            EXPECT_FALSE(QFile::exists(c.strNoOutput));
        }
    }
    QFile kept(strSmall);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), small);
}
