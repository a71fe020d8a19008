// bzmsample OUT.bzm [--size WIDTHxHEIGHT] [--background RRGGBB]: writes a new, empty movie with the given
// stage size (pixels) and background colour, for screenshots and manual checks of the stage.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"

namespace
{
int Fail(const char* pszText)
{
    std::fprintf(stderr, "bzmsample: %s\n", pszText);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString strOut;
    int nWidth = 550, nHeight = 400;
    uint32_t nRgb = 0xFFFFFF;
    for (int i = 0; i < args.size(); ++i)
    {
        bool bOk = true;
        if (args[i] == QLatin1String("--size") && i + 1 < args.size())
        {
            QStringList wh = args[++i].split(u'x');
            bOk = wh.size() == 2;
            nWidth = bOk ? wh[0].toInt(&bOk) : 0;
            nHeight = bOk ? wh[1].toInt(&bOk) : 0;
            bOk = bOk && nWidth >= 1 && nWidth <= 2880 && nHeight >= 1 && nHeight <= 2880;
        }
        else if (args[i] == QLatin1String("--background") && i + 1 < args.size())
        {
            nRgb = args[++i].toUInt(&bOk, 16);
            bOk = bOk && nRgb <= 0xFFFFFF;
        }
        else if (!args[i].startsWith(u'-') && strOut.isEmpty())
        {
            strOut = args[i];
        }
        else
        {
            bOk = false;
        }
        if (!bOk)
        {
            return Fail("usage: bzmsample OUT.bzm [--size WIDTHxHEIGHT] [--background RRGGBB]");
        }
    }
    if (strOut.isEmpty())
    {
        return Fail("usage: bzmsample OUT.bzm [--size WIDTHxHEIGHT] [--background RRGGBB]");
    }
    CBrivoDoc doc;
    CMovieSettings& s = doc.GetDocObj()->EditSettings();
    s.m_stageSize = CDoublePoint(nWidth, nHeight);
    s.m_clrBackground = CColor(uint8_t(nRgb >> 16), uint8_t(nRgb >> 8), uint8_t(nRgb), 255);
    return doc.SaveDocument(strOut) ? 0 : 1;
}
