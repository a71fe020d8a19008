// Photographs the export settings sheet on each of its pages, for looking them over under a virtual
// display:   exportgallery OUT_FOLDER [MOVIE.bzm]
// writes OUT_FOLDER/export-swf.png, export-script.png, ... (a new movie when none is named).
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "app/BrivoDoc.h"
#include "app/ui/ExportSettingsSheet.h"
#include "media/Mp3Formats.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
    {
        std::fprintf(stderr, "usage: exportgallery OUT_FOLDER [MOVIE.bzm]\n");
        return 2;
    }
    mp3formats::EnumerateMp3Formats();
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    CBrivoDoc doc;
    QString strError;
    if (args.size() > 1 && !doc.OpenDocument(args[1], &strError))
    {
        std::fprintf(stderr, "exportgallery: cannot open %s\n", qPrintable(args[1]));
        return 1;
    }
    const struct
    {
        int nPage;
        const char* pszName;
    } pages[] = {{CExportSettingsSheet::PAGE_SWF, "swf"},
                 {CExportSettingsSheet::PAGE_SCRIPT, "script"},
                 {CExportSettingsSheet::PAGE_HTML, "html"},
                 {CExportSettingsSheet::PAGE_AVI, "avi"},
                 {CExportSettingsSheet::PAGE_GIF, "gif"},
                 {CExportSettingsSheet::PAGE_PNG, "png"},
                 {CExportSettingsSheet::PAGE_SOUNDTRACK, "soundtrack"}};
    for (const auto& p : pages)
    {
        CExportSettingsSheet sheet(&doc, nullptr, p.nPage);
        sheet.show();
        QApplication::processEvents();
        const QString strFile = out.filePath(QStringLiteral("export-%1.png").arg(QLatin1String(p.pszName)));
        if (!sheet.grab().save(strFile))
        {
            std::fprintf(stderr, "exportgallery: cannot write %s\n", qPrintable(strFile));
            return 1;
        }
        std::printf("%s\n", qPrintable(strFile));
        sheet.reject();
    }
    return 0;
}
