// Brivo Zanth: the program's entry point.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#ifdef BZ_WITH_UI
#include "app/ui/BrivoApp.h"
#endif

namespace
{
void PrintUsage()
{
    std::printf("Usage: brivozanth [options] [MOVIE.bzm [OUTPUT]]\n"
                "\n"
                "Brivo Zanth, an authoring tool for Flash movies.\n"
                "\n"
                "Options:\n"
                "  --help       show this help and exit\n"
                "  --version    show the version and exit\n");
}
} // namespace

int main(int argc, char** argv)
{
#ifdef BZ_WITH_UI
    // Without a switch the program opens its windows (and any movie named on the command line).
    bool bSwitch = false;
    for (int i = 1; i < argc; ++i)
    {
        bSwitch |= argv[i][0] == '-';
    }
    if (!bSwitch)
    {
        return RunBrivoApp(argc, argv);
    }
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brivo Zanth"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BZ_VERSION));
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h"))
        {
            PrintUsage();
            return 0;
        }
        if (args[i] == QLatin1String("--version"))
        {
            std::printf("Brivo Zanth %s\n", BZ_VERSION);
            return 0;
        }
    }
    PrintUsage();
    return 0;
}
