// swfrender IN.swf OUT.png [--frame N] [--scale S]: draws frame N (1-based) of a SWF movie through the
// player engine, without a display, and writes it as a PNG.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStringList>

#include "player/host/FrameRenderer.h"

namespace
{
int Fail(const QString& text)
{
    std::fprintf(stderr, "swfrender: %s\n", qPrintable(text));
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString strIn, strOut;
    SFrameRenderRequest req;
    for (int i = 0; i < args.size(); ++i)
    {
        const QString& a = args[i];
        bool bOk = true;
        if (a == "--frame" && i + 1 < args.size())
            req.nFrame = args[++i].toInt(&bOk);
        else if (a == "--scale" && i + 1 < args.size())
            req.dScale = args[++i].toDouble(&bOk);
        else if (a.startsWith("--"))
            bOk = false;
        else if (strIn.isEmpty())
            strIn = a;
        else if (strOut.isEmpty())
            strOut = a;
        else
            bOk = false;
        if (!bOk || req.nFrame < 1 || !(req.dScale > 0 && req.dScale <= 64))
            return Fail(QStringLiteral(
                            "usage: swfrender IN.swf OUT.png [--frame N] [--scale S] (bad argument \"%1\")")
                            .arg(a));
    }
    if (strIn.isEmpty() || strOut.isEmpty())
        return Fail(QStringLiteral("usage: swfrender IN.swf OUT.png [--frame N] [--scale S]"));
    QFile file(strIn);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(strIn, file.errorString()));
    QByteArray data = file.readAll();
    SFrameRenderResult r = RenderSwfFrame(data, req);
    if (r.image.isNull())
        return Fail(QStringLiteral("%1: %2").arg(strIn, r.strError));
    if (!r.image.convertToFormat(QImage::Format_ARGB32).save(strOut, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(strOut));
    return 0;
}
