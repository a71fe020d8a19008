#include "app/TestPlayers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/ProgramLauncher.h"
#include "foundation/CachedOptions.h"

namespace
{
QString& TestFolder()
{
    static QString s_strFolder;
    return s_strFolder;
}
} // namespace

QString GetPlayerFolder()
{
    return TestFolder().isEmpty() ? QCoreApplication::applicationDirPath() : TestFolder();
}

void SetPlayerFolder(const QString& strFolder)
{
    TestFolder() = strFolder;
}

QStringList ListPlayerPrograms()
{
    QStringList aNames =
        QDir(GetPlayerFolder())
            .entryList({QStringLiteral("Brivopl*")}, QDir::Files | QDir::Executable, QDir::Name);
    aNames.sort(Qt::CaseInsensitive);
    return aNames;
}

bool StartCustomPlayer(const QString& strSwf)
{
    const QString strName = GetCustomPlayer();
    // Only a player of the program's folder is ever started, by its own name there: a settings value that
    // names a path elsewhere starts nothing.
    if (UsesVersionPlayer() || !ListPlayerPrograms().contains(strName))
    {
        return false;
    }
    const QFileInfo movie(strSwf);
    return StartProgram(QDir(GetPlayerFolder()).filePath(strName), {movie.absoluteFilePath()},
                        movie.absolutePath());
}
