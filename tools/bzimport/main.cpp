// bzimport IN [OUT.bzm]: imports a SWF movie (plain, compressed or appended to a stand-alone player), a
// GIF or a picture. A SWF file's import report is printed and the first problem found, if any, goes to
// standard error. With OUT the imported content becomes a new movie saved there: a SWF file's stage
// size, frame rate and background become the movie's, its timeline the movie's scene. Exit code 0 on
// success (for a SWF file: every announced frame was read), 1 otherwise, 2 on wrong use.
#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "document/import/SwfImport.h"
#include "foundation/FileWrite.h"
#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/SwfSizeReport.h"

namespace
{
// A new movie with its one empty scene, as the New command makes it.
void NewMovie(CBrivoDoc& doc)
{
    doc.GetDocObj()->InitNewMovie();
    doc.GetDocObj()->ResetScenes();
}

bool Save(CBrivoDoc& doc, const QString& strOut)
{
    QString strError;
    if (!doc.SaveDocument(strOut, &strError))
    {
        std::fprintf(stderr, "bzimport: %s: %s\n", qPrintable(strOut), strError.toUtf8().constData());
        return false;
    }
    return true;
}

int ImportSwf(const QString& strIn, const QString& strOut)
{
    CBrivoDoc doc;
    NewMovie(doc);
    CSwfFile swf(doc.GetDocObj());
    const bool bOk = swf.ImportFile(strIn);
    AddConversionNotes(swf);
    QString strReport = swf.GetReport();
    strReport.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::printf("%s", strReport.toUtf8().constData());
    if (swf.HasUnimportedContent())
    {
        std::fprintf(stderr, "%s\n", LoadResString(IDS_IMPORT_SOME_NOT_IMPORTED).toUtf8().constData());
    }
    if (!swf.GetError().isEmpty())
    {
        std::fprintf(stderr, "bzimport: %s: %s\n", qPrintable(strIn), swf.GetError().toUtf8().constData());
    }
    else if (!bOk)
    {
        // Fewer frames than the header announces, with no damaged tag to name: the file was cut short.
        const QString strLine = FormatReportLine(LoadResString(IDS_IMPORT_FRAMES_READ),
                                                 {int64_t(swf.GetRootSprite().GetFrames().size())});
        std::fprintf(stderr, "bzimport: %s: %s\n", qPrintable(strIn), strLine.toUtf8().constData());
    }
    if (strOut.isEmpty())
    {
        return bOk ? 0 : 1;
    }
    // A failed import saves nothing: a movie of what was read before the damage would stand beside an
    // exit code that says the import failed.
    if (!bOk)
    {
        return 1;
    }
    ImportSwfMovie(doc.GetDocObj(), swf, SSwfConvertOptions(), true);
    return Save(doc, strOut) ? 0 : 1;
}

int ImportOther(const QString& strIn, const QString& strOut)
{
    CBrivoDoc doc;
    NewMovie(doc);
    int nResult = 0;
    CBrivoObj* pObject = doc.GetDocObj()->InsertFile(IMPORT_ANY, strIn, false, nResult);
    if (!pObject)
    {
        std::fprintf(stderr, "bzimport: %s\n", DescribeInsertFailure(nResult, strIn).toUtf8().constData());
        return 1;
    }
    std::printf("%s: %s\n", qPrintable(QFileInfo(strIn).fileName()), qPrintable(pObject->GetName()));
    return strOut.isEmpty() || Save(doc, strOut) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2)
    {
        std::fprintf(stderr, "usage: bzimport IN [OUT.bzm]\n");
        return 2;
    }
    const QString strOut = args.size() == 2 ? args[1] : QString();
    if (!strOut.isEmpty() && IsSameFile(args[0], strOut))
    {
        std::fprintf(stderr, "bzimport: the output %s is the imported file itself\n", qPrintable(strOut));
        return 2;
    }
    const QString strSuffix = QFileInfo(args[0]).suffix().toLower();
    if (strSuffix == QLatin1String("swf") || strSuffix == QLatin1String("exe"))
    {
        return ImportSwf(args[0], strOut);
    }
    return ImportOther(args[0], strOut);
}
