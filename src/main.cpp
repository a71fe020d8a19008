// Brivo Zanth: the program's entry point.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "app/BrivoCommandLineInfo.h"
#include "app/StoredScripts.h"
#include "app/StringIds.h"
#include "foundation/StringTable.h"
#include "media/Mp3Formats.h"
#include "text/PlayerDeviceFonts.h"

#ifdef BZ_WITH_UI
#include "app/ui/BrivoApp.h"
#include "player/host/ui/WebEngineSanitizerOptions.h"
#endif

namespace
{
void PrintUsage()
{
    std::printf("Usage: brivozanth [options] [MOVIE.bzm]\n"
                "       brivozanth -exportSWF MOVIE.bzm [OUTPUT.swf]\n"
                "       brivozanth -exportHTML|-exportGIF|-exportPNG|-exportAVI MOVIE.bzm [OUTPUT]\n"
                "       brivozanth -exportSWF -runScripts MOVIE.bzm [OUTPUT.swf]\n"
                "\n"
                "Brivo Zanth, an authoring tool for Flash movies.\n"
                "\n"
                "Options:\n"
                "  -exportSWF   export the movie to SWF without a window and quit\n"
                "  -exportHTML  export a web page and the SWF movie it shows\n"
                "  -exportGIF   export an animated GIF of the movie's frames\n"
                "  -exportPNG   export a PNG picture of each frame (OUTPUT0001.png, ...)\n"
                "  -exportAVI   export an AVI video\n"
                "  -runScripts  let an export run the scripts stored in the movie (it runs none\n"
                "               otherwise: they are code of whoever made the movie)\n"
                "  --help       show this help and exit\n"
                "  --version    show the version and exit\n");
}

// The switches are read before any application object exists, because the windowed program
// makes its own QApplication while the unattended export needs no display at all.
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
    {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    return args;
}

// The windows need a display; a chosen Qt platform (QT_QPA_PLATFORM=offscreen, vnc, ...) brings its own.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv)
{
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(ArgumentsOf(argc, argv));
    mp3formats::EnumerateMp3Formats();
    InstallPlayerDeviceFonts();
    InstallScriptFileFolders();
#ifdef BZ_WITH_UI
    if (!info.m_bHelp && !info.m_bVersion && !info.IsExportCommand())
    {
        // Without an export switch the program opens its windows (and any movie named). Qt would stop
        // a start without a display with an abort; the user learns instead what the program needs.
        if (!HasDisplay())
        {
            // A mistyped export switch is what the user needs to hear about, not the display.
            const QString strUnknown = UnknownSwitchError(info);
            std::fprintf(stderr, "brivozanth: %s\n",
                         qPrintable(!strUnknown.isEmpty()
                                        ? strUnknown
                                        : FormatResString(IDS_NO_WINDOWS, {LoadResString(IDS_NO_DISPLAY)})));
            return 2;
        }
        return RunBrivoApp(argc, argv);
    }
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brivo Zanth"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BZ_VERSION));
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
