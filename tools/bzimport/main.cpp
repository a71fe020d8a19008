// bzimport IN.swf: imports a SWF movie (plain, compressed or appended to a stand-alone player) into a
// character map and root timeline and prints the import report; the first problem found, if any, goes
// to standard error. Exit code 0 when every announced frame was read, 1 otherwise, 2 on wrong use.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/reader/SwfFile.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1)
    {
        std::fprintf(stderr, "usage: bzimport IN.swf\n");
        return 2;
    }
    CSwfFile swf;
    const bool bOk = swf.ImportFile(args[0]);
    QString strReport = swf.GetReport();
    strReport.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::printf("%s", strReport.toUtf8().constData());
    if (swf.HasUnimportedContent())
    {
        std::fprintf(stderr, "%s\n", LoadResString(IDS_IMPORT_SOME_NOT_IMPORTED).toUtf8().constData());
    }
    if (!swf.GetError().isEmpty())
    {
        std::fprintf(stderr, "bzimport: %s: %s\n", qPrintable(args[0]), swf.GetError().toUtf8().constData());
    }
    return bOk ? 0 : 1;
}
