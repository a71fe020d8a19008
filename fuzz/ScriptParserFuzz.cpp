// libFuzzer target for the script language's lexer and parser: any text, read every way the program
// reads script text, must give a tree or an error, never a crash, a hang or a stack overflow.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/syntax/ExpressionScanner.h"
#include "script/parser/syntax/ScriptParser.h"

namespace
{
// Includes are looked for nowhere (names that are absolute paths are still read, as the program does).
class CNoIncludeFolders : public IScriptIncludeFolders
{
public:
    QStringList GetIncludeFolders() const override { return {}; }
};

void ParseAs(const QString& strText, int nMode)
{
    CScriptSource source(strText);
    source.Prepare(QStringLiteral("fuzz"));
    CScriptLexer lexer(&source);
    lexer.keepBackQuoted = true;
    CScriptEventFlags flags;
    flags.isFrameEvent = (nMode & 1) != 0;
    flags.isFunction = (nMode & 2) != 0;
    flags.isClass = (nMode & 4) != 0;
    CScriptHandle tree = ParseScript(lexer, (nMode & 8) == 0, false, flags);
    if (tree && tree->IsConstantWithoutContext())
    {
        tree->Evaluate();
        tree->GetStaticTypeWithoutContext();
    }
}

void ReadEvents(const QString& strText, bool bCheckOnly)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.keepComments = true;
    lexer.useText = true;
    CScriptParser parser(&lexer);
    CScriptCompileContext ctx;
    ctx.checkOnly = bCheckOnly;
    parser.ParseEvents(ctx, false);
}

void UseTextServices(const QString& strText, int nPosition)
{
    CScriptSource source(strText);
    source.Prepare();
    QString strStatement;
    int a = 0, b = 0, c = 0, d = 0;
    source.FindStatementRange(nPosition, strStatement, a, b, c, d);
    source.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), nPosition);
    source.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("}"), nPosition);
    CScriptCallChain chain;
    SplitCallChainText(strText, chain);
    std::vector<unsigned char> aFlags;
    std::vector<CKVValue> aValues;
    QStringList aTexts;
    SplitArgumentsText(strText, aFlags, aValues, aTexts);
}

void ReadMarkup(const QString& strText)
{
    CScriptSource source(strText);
    CScriptLexer lexer(&source);
    lexer.markup = true;
    lexer.Restart();
    for (int n = 0; lexer.Next() != LexEnd && n < 100000; ++n)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CNoIncludeFolders s_folders;
    static const bool s_bInstalled = (SetScriptIncludeFolders(&s_folders), true);
    (void)s_bInstalled;
    if (nSize < 2)
    {
        return 0;
    }
    const int nMode = pData[0];
    const int nPosition = pData[1];
    const QString strText = QString::fromUtf8(reinterpret_cast<const char*>(pData + 2), qsizetype(nSize - 2));
    ClearScriptError();
    switch (nMode >> 4)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        ParseAs(strText, nMode);
        break;
    case 4:
    case 5:
        ReadEvents(strText, (nMode & 1) != 0);
        break;
    case 6:
        CheckScriptText(strText, true, false, QString());
        break;
    case 7:
        ReadMarkup(strText);
        break;
    default:
        UseTextServices(strText, nPosition);
        break;
    }
    ClearScriptError();
    return 0;
}
