#include "ScriptErrorOutput.h"

#include <QtGlobal>

#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/diagnostics/ScriptErrors.h"

namespace
{
class CLogErrorOutput : public IScriptErrorOutput
{
public:
    void ShowScriptErrorLine(const QString& strLine) override { qWarning("%s", qUtf8Printable(strLine)); }
};

CLogErrorOutput g_logOutput;
IScriptErrorOutput* g_pOutput = &g_logOutput;

QString TrimLineBreaks(QString strText)
{
    while (!strText.isEmpty() && (strText.back() == u'\r' || strText.back() == u'\n'))
    {
        strText.chop(1);
    }
    while (!strText.isEmpty() && (strText.front() == u'\r' || strText.front() == u'\n'))
    {
        strText.remove(0, 1);
    }
    return strText;
}
} // namespace

IScriptErrorOutput* SetScriptErrorOutput(IScriptErrorOutput* pOutput)
{
    IScriptErrorOutput* pPrevious = g_pOutput;
    g_pOutput = pOutput != nullptr ? pOutput : &g_logOutput;
    return pPrevious;
}

void ShowScriptError(const QString& strSourceName, int nOffset, int nLine, const QString* pContextText,
                     const QString& strScriptText)
{
    QString strText;
    if (nOffset >= 0)
    {
        const qsizetype nAt = std::min<qsizetype>(nOffset, strScriptText.size());
        const qsizetype nLineStart = nAt > 0 ? strScriptText.lastIndexOf(u'\n', nAt - 1) + 1 : 0;
        qsizetype nLineEnd = strScriptText.indexOf(u'\n', nAt);
        if (nLineEnd < 0)
        {
            nLineEnd = strScriptText.size();
        }
        QString strLine = TrimLineBreaks(strScriptText.mid(nLineStart, nLineEnd - nLineStart));
        if (strLine.size() >= 80)
        {
            strLine = strLine.left(77) + QLatin1String("...");
        }
        strText = FormatResString(IDS_SCRIPT_POSITION, {strSourceName, QString::number(nLine), strLine});
    }
    else
    {
        strText = TrimLineBreaks(strScriptText);
        if (strText.size() > 80)
        {
            strText = strText.left(80) + QLatin1String("...");
        }
    }
    // The error context (the object whose script failed) heads its own line when there is one; with
    // none, the line began with an empty line. The context texts end in CR LF, as the string table
    // keeps them; the output panel and the log take LF alone.
    QString strLine;
    const QString& strContext = GetScriptErrorState().strContext;
    if (pContextText != nullptr && !strContext.isEmpty())
    {
        strLine = strContext + u'\n';
    }
    strLine += GetScriptError();
    if (pContextText != nullptr)
    {
        strLine += *pContextText;
    }
    strLine += strText;
    strLine.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A NUL quoted from the script would end the line early wherever it is shown as C text.
    strLine.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    g_pOutput->ShowScriptErrorLine(strLine);
    ClearScriptError();
}
