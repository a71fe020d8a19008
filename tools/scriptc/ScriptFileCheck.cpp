#include "ScriptFileCheck.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/syntax/ScriptParser.h"

namespace
{
class CFolderIncludes : public IScriptIncludeFolders
{
public:
    explicit CFolderIncludes(const QString& strFolder)
        : m_strFolder(strFolder)
    {
        m_pPrevious = SetScriptIncludeFolders(this);
    }
    ~CFolderIncludes() override { SetScriptIncludeFolders(m_pPrevious); }
    QStringList GetIncludeFolders() const override { return {m_strFolder, GetIncludesFolder()}; }

private:
    QString m_strFolder;
    IScriptIncludeFolders* m_pPrevious;
};

// Takes the kept error, with its place in the file, and clears it for the next check.
void TakeError(const QString& strText, std::vector<CScriptFileError>& aErrors)
{
    const CScriptErrorState& state = GetScriptErrorState();
    if (!state.strMessage.isEmpty())
    {
        CScriptFileError error;
        error.strMessage = state.strMessage;
        error.nOffset = std::clamp(state.nTextOffset, 0, int(strText.size()));
        error.nLine =
            state.nTextLine > 0 ? state.nTextLine : int(strText.left(error.nOffset).count(u'\n')) + 1;
        error.nColumn = error.nOffset - int(strText.lastIndexOf(u'\n', error.nOffset - 1) + 1) + 1;
        aErrors.push_back(error);
    }
    ClearScriptError();
}

void CheckStatements(const QString& strText, const CScriptEventFlags& flags,
                     std::vector<CScriptFileError>& aErrors)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.keepBackQuoted = true;
    ParseScript(lexer, true, false, flags);
    TakeError(strText, aErrors);
}

// Reads the handlers without their bodies first, then checks each handler on its own.
void CheckSymbolScript(const QString& strText, std::vector<CScriptFileError>& aErrors)
{
    CScriptSource source(strText);
    source.Prepare();
    std::vector<CScriptEventInfo> aEvents;
    {
        CScriptLexer lexer(&source);
        lexer.useText = true;
        lexer.keepComments = true;
        CScriptParser parser(&lexer);
        CScriptCompileContext ctx;
        if (parser.ParseEvents(ctx, false, &aEvents) < 0)
        {
            TakeError(strText, aErrors);
            return;
        }
    }
    for (const CScriptEventInfo& event : aEvents)
    {
        CScriptLexer lexer(&source);
        lexer.useText = true;
        lexer.keepComments = true;
        lexer.keepBackQuoted = true;
        lexer.start = event.headerStart.textPos;
        lexer.end = event.bodyEnd.textPos;
        CScriptParser parser(&lexer);
        CScriptCompileContext ctx;
        ctx.checkOnly = true;
        parser.ParseEvents(ctx, false);
        TakeError(strText, aErrors);
    }
}
} // namespace

std::vector<CScriptFileError> CheckScriptFile(const QString& strPath, const QString& strText)
{
    ClearScriptError();
    CFolderIncludes includes(QFileInfo(strPath).absolutePath());
    std::vector<CScriptFileError> aErrors;
    if (strPath.endsWith(QLatin1String(".bzs"), Qt::CaseInsensitive))
    {
        CheckSymbolScript(strText, aErrors);
    }
    else
    {
        CScriptEventFlags flags;
        flags.isClass = strPath.endsWith(QLatin1String(".class.as"), Qt::CaseInsensitive);
        flags.isFrameEvent = !flags.isClass;
        CheckStatements(strText, flags, aErrors);
    }
    return aErrors;
}
