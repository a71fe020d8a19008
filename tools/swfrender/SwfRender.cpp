// swfrender IN.swf OUT.png [--frame N] [--scale S]: draws frame N (1-based) of a SWF movie through the
// player engine, without a display, and writes it as a PNG.
// swfrender --trace IN.swf [--frames N] [--input FILE] [--actions] [--verbose]: runs N frames (default 30)
// of the movie's scripts and prints its trace output; script errors and the action trace go to standard
// error. FILE holds mouse and key events between frames, in the form the independent player's runner reads.
#include <cstdio>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include "foundation/FileWrite.h"
#include "player/host/FrameRenderer.h"
#include "player/host/ScriptRunner.h"
#include "text/PlayerDeviceFonts.h"

namespace
{
int Fail(const QString& text)
{
    std::fprintf(stderr, "swfrender: %s\n", qPrintable(text));
    return 1;
}

// Reads the input movie; false after saying why it could not.
bool ReadInput(const QString& strIn, QByteArray* pData)
{
    QFile file(strIn);
    if (!file.open(QIODevice::ReadOnly))
    {
        Fail(QStringLiteral("cannot read %1: %2").arg(strIn, file.errorString()));
        return false;
    }
    *pData = file.readAll();
    return true;
}

int RunTrace(const QString& strIn, const SScriptRunRequest& run)
{
    if (strIn.isEmpty())
    {
        return Fail(QStringLiteral(
            "usage: swfrender --trace IN.swf [--frames N] [--input FILE] [--actions] [--verbose]"));
    }
    QByteArray data;
    if (!ReadInput(strIn, &data))
    {
        return 1;
    }
    SScriptRunRequest request = run;
    request.strMovieFolder = QFileInfo(strIn).absolutePath();
    SScriptRunResult r = RunSwfScripts(data, request);
    if (!r.strError.isEmpty())
    {
        return Fail(QStringLiteral("%1: %2").arg(strIn, r.strError));
    }
    for (const QString& s : r.aTrace)
    {
        std::printf("%s\n", s.toUtf8().constData());
    }
    for (const QString& s : r.aMessages)
    {
        std::fprintf(stderr, "%s\n", s.toUtf8().constData());
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallPlayerDeviceFonts();
    QStringList args = app.arguments().mid(1);
    QString strIn, strOut;
    SFrameRenderRequest req;
    SScriptRunRequest run;
    run.nFrames = 30; // long enough for the frame scripts of short test movies, as the oracle runs them
    bool bTrace = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const QString& a = args[i];
        bool bOk = true;
        if (a == "--trace")
        {
            bTrace = true;
        }
        else if (a == "--frames" && i + 1 < args.size())
        {
            bOk = (run.nFrames = args[++i].toInt(&bOk)) >= 1 && bOk;
        }
        else if (a == "--input" && i + 1 < args.size())
        {
            QByteArray input;
            QString strWhy;
            if (!ReadInput(args[++i], &input))
            {
                return 1;
            }
            if (!ParseScriptRunInput(input, &run.aInput, &strWhy))
            {
                return Fail(QStringLiteral("%1: %2").arg(args[i], strWhy));
            }
        }
        else if (a == "--actions")
        {
            run.bActionTrace = true;
        }
        else if (a == "--verbose")
        {
            run.bActionTrace = true, run.nVerbosity = 1;
        }
        else if (a == "--frame" && i + 1 < args.size())
        {
            req.nFrame = args[++i].toInt(&bOk);
        }
        else if (a == "--scale" && i + 1 < args.size())
        {
            req.dScale = args[++i].toDouble(&bOk);
        }
        else if (a.startsWith("--"))
        {
            bOk = false;
        }
        else if (strIn.isEmpty())
        {
            strIn = a;
        }
        else if (strOut.isEmpty())
        {
            strOut = a;
        }
        else
        {
            bOk = false;
        }
        if (!bOk || req.nFrame < 1 || !(req.dScale > 0 && req.dScale <= 64))
        {
            return Fail(QStringLiteral(
                            "usage: swfrender IN.swf OUT.png [--frame N] [--scale S] (bad argument \"%1\")")
                            .arg(a));
        }
    }
    if (bTrace)
    {
        return RunTrace(strIn, run);
    }
    if (strIn.isEmpty() || strOut.isEmpty())
    {
        return Fail(QStringLiteral("usage: swfrender IN.swf OUT.png [--frame N] [--scale S]"));
    }
    // The picture would replace the movie it is drawn from.
    if (IsSameFile(strIn, strOut))
    {
        return Fail(QStringLiteral("the output %1 is the movie itself").arg(strOut));
    }
    QByteArray data;
    if (!ReadInput(strIn, &data))
    {
        return 1;
    }
    req.strMovieFolder = QFileInfo(strIn).absolutePath();
    SFrameRenderResult r = RenderSwfFrame(data, req);
    if (r.image.isNull())
    {
        return Fail(QStringLiteral("%1: %2").arg(strIn, r.strError));
    }
    // Written whole or not at all: a full disk leaves an older picture as it was.
    QByteArray png;
    QBuffer buffer(&png);
    QString strReason;
    if (!buffer.open(QIODevice::WriteOnly) ||
        !r.image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
    {
        return Fail(QStringLiteral("cannot write %1").arg(strOut));
    }
    if (!WriteWholeFile(strOut, png, &strReason))
    {
        return Fail(QStringLiteral("cannot write %1: %2").arg(strOut, strReason));
    }
    return 0;
}
