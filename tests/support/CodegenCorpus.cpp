#include "CodegenCorpus.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"

namespace bztest
{
namespace
{
QString ReadCorpusText(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

std::vector<SCodegenScript> LoadCodegenCorpus()
{
    std::vector<SCodegenScript> aScripts;
    const QDir dir(DataPath("scripts/codegen"));
    for (const QString& strFile : dir.entryList({QStringLiteral("*.as")}, QDir::Files, QDir::Name))
    {
        SCodegenScript script;
        script.strName = strFile.chopped(3);
        script.strText = ReadCorpusText(dir.filePath(strFile));
        script.aExpected = ReadCorpusText(dir.filePath(script.strName + QStringLiteral(".trace")))
                               .split(u'\n', Qt::SkipEmptyParts);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^// versions:([ 0-9]+)")).match(script.strText);
        for (const QString& strVersion : match.captured(1).split(u' ', Qt::SkipEmptyParts))
        {
            script.aVersions.append(strVersion.toInt());
        }
        aScripts.push_back(script);
    }
    return aScripts;
}

QString CodegenCorpusMarker(const QString& strName)
{
    return QStringLiteral("== ") + strName;
}

QByteArray CodegenVersionMovie(const std::vector<SCodegenScript>& aScripts, int nVersion,
                               QStringList* pErrors)
{
    QByteArray actions;
    for (const SCodegenScript& script : aScripts)
    {
        if (!script.aVersions.contains(nVersion))
        {
            continue;
        }
        const QString strText =
            QStringLiteral("trace(\"%1\");\n").arg(CodegenCorpusMarker(script.strName)) + script.strText;
        const SScriptMovieResult result = CompileScriptMovie(strText, nVersion, script.strName);
        if (!result.bOk || !result.actions.endsWith('\0'))
        {
            *pErrors << script.strName + u':' << result.aErrors;
            return QByteArray();
        }
        actions.append(result.actions.chopped(1));
    }
    actions.append('\0');
    return MakeOneFrameMovie(actions, nVersion);
}

QStringList CodegenVersionTrace(const std::vector<SCodegenScript>& aScripts, int nVersion)
{
    QStringList aLines;
    for (const SCodegenScript& script : aScripts)
    {
        if (script.aVersions.contains(nVersion))
        {
            aLines << CodegenCorpusMarker(script.strName) << script.aExpected;
        }
    }
    return aLines;
}
} // namespace bztest
