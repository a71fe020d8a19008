// File > Test: the movie written to the test folder of the player preferences and played in our own
// player window, or written as a web page to the program's temporary folder and opened in the user's
// browser; and the size report.
#include <QDir>
#include <QFileInfo>

#include "BrivoDoc.h"
#include "app/MovieExport.h"
#include "app/StringIds.h"
#include "app/files/FilePath.h"
#include "authoring/runtime/KVHostServices.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/MovieFolders.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"

namespace
{
enum : int
{
    kTestReport = 33102
};

// Where relative file references of the movie are read from: the movie's own folder, or the current
// folder for a movie never saved.
QString MovieFolder(const CBrivoDoc& doc)
{
    const QString strPath = doc.GetPathName();
    return strPath.isEmpty() ? QDir::currentPath() : QFileInfo(strPath).absolutePath();
}
} // namespace

QString CBrivoDoc::GetTestFolder()
{
    const QString strFolder = CFileSpec(CFileSpec::FS_PROGRAM_TEMP).GetFullPath();
    QDir().mkpath(strFolder);
    return strFolder;
}

QString CBrivoDoc::TestInPlayer()
{
    CDocObj* pDoc = GetDocObj();
    // The Test/Load movie folder the player preferences choose (the movie's own, its SWF or HTML export
    // folder, or one of the user's): the files the movie loads by relative paths are found beside it.
    QString strFolder = GetBaseFolder(*pDoc, -1, true);
    if (strFolder.isEmpty() || !QDir().mkpath(strFolder))
    {
        strFolder = GetTestFolder();
    }
    const QString strOutput = QDir(strFolder).filePath(pDoc->GetTestReportFileName());
    const SSwfExportResult result = ExportSwfFile(pDoc, strOutput, MovieFolder(*this));
    if (!result.bOk)
    {
        BzMessageBox(result.bGenerated
                         ? FormatResString(IDS_EXPORT_FILE_NOT_WRITTEN, {strOutput, result.strReason})
                         : LoadResString(IDS_EXPORT_NOT_GENERATED),
                     MB_OK | MB_ICONWARNING);
        return QString();
    }
    // The path goes to the player window as it is: no command line is made of it.
    GetKVHostServices().OpenInPlayer(strOutput, result.nVersion);
    return strOutput;
}

QString CBrivoDoc::TestInBrowser()
{
    CDocObj* pDoc = GetDocObj();
    const QString strPage =
        QDir(GetTestFolder())
            .filePath(QFileInfo(pDoc->GetTestReportFileName()).completeBaseName() + QStringLiteral(".html"));
    const SMovieExportResult result = ExportMovieAs(pDoc, MOVIE_EXPORT_HTML, strPage, MovieFolder(*this));
    if (!result.bOk)
    {
        BzMessageBox(result.strError, MB_OK | MB_ICONWARNING);
        return QString();
    }
    GetKVHostServices().OpenInBrowser(strPage);
    return strPage;
}

void CBrivoDoc::HandleTestCommand(int nId, bool bRun, SCommandUi& ui)
{
    if (nId != ID_TEST_IN_BROWSER && nId != ID_TEST_IN_PLAYER && nId != kTestReport)
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    ui.bKnown = true;
    ui.bEnabled = pDoc->HasChildren();
    if (!bRun || !ui.bEnabled)
    {
        return;
    }
    switch (nId)
    {
    case ID_TEST_IN_BROWSER:
        TestInBrowser();
        break;
    case ID_TEST_IN_PLAYER:
        TestInPlayer();
        break;
    default:
    {
        CDocUpdateScope scope(pDoc);
        int nBytes = 0;
        if (!pDoc->TestReport(&nBytes).isEmpty())
        {
            DocumentFrame().SetMovieSize(nBytes);
        }
        break;
    }
    }
}
