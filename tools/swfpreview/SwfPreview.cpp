// swfpreview IN.swf [--frames N] [--trace] [--out DIR]: plays a SWF movie through the Flash player stand-in
// (Ruffle in a Qt WebEngine view) without a window on the screen (offscreen, or under a virtual X server),
// frame by frame on the page's step clock. --trace prints its trace output, one line per trace call, and its
// FSCommands as the Debug panel shows them; --out writes each frame as DIR/frame-<N>.png. N frames (default:
// the movie's frame count). Loads that the movie makes are served from its own folder only; refused ones are
// reported on standard error. Exit status 0 when the movie played, 1 otherwise (as swfrender's).
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "player/host/FlashClientSite.h"
#include "player/host/FlashTraceOutput.h"
#include "player/host/ui/ShockwaveFlash.h"
#include "player/host/ui/WebEngineSanitizerOptions.h"

namespace
{
constexpr const char* kUsage = "usage: swfpreview IN.swf [--frames N] [--trace] [--out DIR]";

int Fail(const QString& text)
{
    std::fprintf(stderr, "swfpreview: %s\n", qPrintable(text));
    return 1;
}

struct SOptions
{
    QString strIn;
    QString strOut;
    int nFrames = 0; // 0: the movie's frame count
    bool bTrace = false;
};

// False, after saying why, for arguments that are no such request.
bool ReadOptions(const QStringList& args, SOptions* pOptions)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const QString& a = args[i];
        bool bNumber = true;
        if (a == QLatin1String("--trace"))
        {
            pOptions->bTrace = true;
        }
        else if (a == QLatin1String("--frames") && i + 1 < args.size())
        {
            pOptions->nFrames = args[++i].toInt(&bNumber);
        }
        else if (a == QLatin1String("--out") && i + 1 < args.size())
        {
            pOptions->strOut = args[++i];
        }
        else if (a.startsWith(QLatin1String("--")) || !pOptions->strIn.isEmpty())
        {
            Fail(QStringLiteral("%1 (bad argument \"%2\")").arg(QLatin1String(kUsage), a));
            return false;
        }
        else
        {
            pOptions->strIn = a;
        }
        if (!bNumber || pOptions->nFrames < 0)
        {
            Fail(QStringLiteral("%1 (--frames takes a count of frames)").arg(QLatin1String(kUsage)));
            return false;
        }
    }
    if (pOptions->strIn.isEmpty())
    {
        Fail(QLatin1String(kUsage));
        return false;
    }
    return true;
}

void PrintLines(FILE* pFile, const QString& strText)
{
    if (!strText.isEmpty())
    {
        std::fputs(strText.toUtf8().constData(), pFile);
        std::fflush(pFile);
    }
}

int Play(const SOptions& options)
{
    QString strWhy;
    if (CShockwaveFlash::Availability(&strWhy) != CShockwaveFlash::FLASH_AVAILABLE)
    {
        return Fail(QStringLiteral("the Flash player stand-in cannot play here: %1").arg(strWhy));
    }
    QFile file(options.strIn);
    if (!file.open(QIODevice::ReadOnly))
    {
        return Fail(QStringLiteral("cannot read %1: %2").arg(options.strIn, file.errorString()));
    }
    const QByteArray movie = file.readAll();
    if (!movie.startsWith("FWS") && !movie.startsWith("CWS") && !movie.startsWith("ZWS"))
    {
        return Fail(QStringLiteral("%1 is not a Flash movie").arg(options.strIn));
    }
    if (!options.strOut.isEmpty() && !QDir().mkpath(options.strOut))
    {
        return Fail(QStringLiteral("cannot make %1").arg(options.strOut));
    }
    CShockwaveFlash control;
    control.resize(550, 400);
    if (!control.Create())
    {
        return Fail(QStringLiteral("the Flash player stand-in could not be made"));
    }
    control.UseStepClock();
    const QFileInfo info(options.strIn);
    control.SetMovie(info.fileName(), info.absolutePath());
    control.GetClientSite()->pStream->SetData(movie, false);
    // Each trace call's text as it is, one line a call, as the independent player prints it (the Debug
    // panel also leaves out the empty ones).
    QObject::connect(&control, &CShockwaveFlash::traceText,
                     [&](const QString& s) { PrintLines(stdout, options.bTrace ? s + u'\n' : QString()); });
    QObject::connect(
        &control, &CShockwaveFlash::fsCommand,
        [&](const QString& strCommand, const QString& strArgument)
        {
            const flashtrace::SFSCommandOutput out = flashtrace::FSCommandOutput(strCommand, strArgument);
            PrintLines(stdout, !options.bTrace  ? QString()
                               : out.bTraceText ? flashtrace::ProcessTraceText(out.strText, false)
                                                : out.strText + u'\n');
        });
    QObject::connect(&control, &CShockwaveFlash::loadRefused,
                     [](const QString& strUrl)
                     { PrintLines(stderr, QStringLiteral("swfpreview: refused: %1\n").arg(strUrl)); });
    QObject::connect(&control, &CShockwaveFlash::loadMissing,
                     [](const QString& strUrl)
                     { PrintLines(stderr, QStringLiteral("swfpreview: missing: %1\n").arg(strUrl)); });
    control.show();
    control.LoadMovie(0, info.fileName());
    if (!control.WaitForMovie() || !control.IsMovieLoaded())
    {
        return Fail(QStringLiteral("the player did not load %1").arg(options.strIn));
    }
    control.resize(control.MovieSize().expandedTo(QSize(1, 1)));
    const int nFrames = options.nFrames > 0 ? options.nFrames : std::max(control.FrameCount(), 1);
    for (int nFrame = 1; nFrame <= nFrames; ++nFrame)
    {
        if (!control.StepFrame())
        {
            return Fail(QStringLiteral("the player stopped answering at frame %1").arg(nFrame));
        }
        if (options.strOut.isEmpty())
        {
            continue;
        }
        const QImage frame = control.CaptureFrame();
        const QString strPng = QDir(options.strOut).filePath(QStringLiteral("frame-%1.png").arg(nFrame));
        if (frame.isNull() || !frame.save(strPng, "PNG"))
        {
            return Fail(QStringLiteral("cannot write %1").arg(strPng));
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // No window on the screen: offscreen unless a (virtual) display is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SOptions options;
    if (!ReadOptions(app.arguments().mid(1), &options))
    {
        return 1;
    }
    return Play(options);
}
