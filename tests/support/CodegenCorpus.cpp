#include "CodegenCorpus.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TestSupport.h"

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
} // namespace bztest
