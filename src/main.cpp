// Brivo Zanth: the program's entry point.
#include <cstdio>

#include <QCoreApplication>
#include <QTextStream>

#include "app/BrivoCommandLineInfo.h"

namespace
{
void PrintUsage()
{
    std::printf("Usage: brivozanth [options] [MOVIE.bzm]\n"
                "       brivozanth -exportSWF MOVIE.bzm [OUTPUT.swf]\n"
                "\n"
                "Brivo Zanth, an authoring tool for Flash movies.\n"
                "\n"
                "Options:\n"
                "  -exportSWF   export the movie to SWF without a window and quit\n"
                "  --help       show this help and exit\n"
                "  --version    show the version and exit\n");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brivo Zanth"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BZ_VERSION));
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (info.m_bHelp)
    {
        PrintUsage();
        return 0;
    }
    if (info.m_bVersion)
    {
        std::printf("Brivo Zanth %s\n", BZ_VERSION);
        return 0;
    }
    if (info.IsExportCommand())
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunCommandLineExport(info, out, err);
    }
    PrintUsage();
    return 0;
}
