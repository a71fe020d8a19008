// The File menu's commands that put the movie into a content folder (as a movie template, the default
// template of new movies, or a component) and the Update Content tools, which bring movies made from a
// template up to date with it while keeping their wizard settings.
#include <QDir>
#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "app/MovieTemplateUpdate.h"
#include "app/StringIds.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "app/files/LastUsedFolders.h"
#include "app/files/StringIds.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FilePrompts.h"
#include "app/ui/content/ContentCommands.h"
#include "app/ui/content/StringIds.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/ReportWindow.h"

namespace
{
ContentFilePromptFn& FilePrompt()
{
    static ContentFilePromptFn s_fn;
    return s_fn;
}

ContentFolderPromptFn& FolderPrompt()
{
    static ContentFolderPromptFn s_fn;
    return s_fn;
}

const QString kMovieExtension = QStringLiteral(".bzm");

bool IsMovieFile(const QString& strPath)
{
    return strPath.endsWith(kMovieExtension, Qt::CaseInsensitive);
}

// The movie's file name in a folder: its title, with the movie extension once.
QString ProposedPathIn(const QString& strFolder, const CBrivoDoc& doc)
{
    QString strName = doc.GetTitle();
    if (IsMovieFile(strName))
    {
        strName.chop(kMovieExtension.size());
    }
    return QDir(strFolder).filePath(strName + kMovieExtension);
}

// The lists the Update Content tools fill, and their report.
struct SUpdateLists
{
    QStringList aUpdated, aTemplates, aFailed, aNoTemplate, aSkipped;
};

void AppendSection(QString& strText, unsigned nTitle, const QStringList& aPaths)
{
    if (aPaths.isEmpty())
    {
        return;
    }
    strText += LoadResString(nTitle);
    for (const QString& strPath : aPaths)
    {
        strText += u'\t' + strPath + u'\n';
    }
    strText += u'\n';
}

QString ComposeUpdateReport(const SUpdateLists& lists)
{
    QString strText;
    if (!lists.aUpdated.isEmpty())
    {
        strText += LoadResString(IDS_UPDATE_REPORT_UPDATED);
        for (qsizetype i = 0; i < std::min(lists.aUpdated.size(), lists.aTemplates.size()); ++i)
        {
            strText += u'\t' + lists.aUpdated[i] + QStringLiteral(" <-- ") + lists.aTemplates[i] + u'\n';
        }
        strText += u'\n';
    }
    AppendSection(strText, IDS_UPDATE_REPORT_FAILED, lists.aFailed);
    AppendSection(strText, IDS_UPDATE_REPORT_NO_TEMPLATE, lists.aNoTemplate);
    AppendSection(strText, IDS_UPDATE_REPORT_SKIPPED, lists.aSkipped);
    if (strText.isEmpty())
    {
        strText = LoadResString(IDS_UPDATE_REPORT_NOTHING);
    }
    return strText;
}

void ShowUpdateReport(const SUpdateLists& lists)
{
    CDetailsDlg* pReport = GetReportWindow(nullptr);
    ShowReportWindow(pReport);
    SetReportText(pReport, ComposeUpdateReport(lists));
}

// Brings one loaded movie up to date from a template and saves it under its own path.
void UpdateAndSave(CBrivoDoc& doc, const QString& strPath, QString strTemplate, bool bGivenTemplate,
                   SUpdateLists& lists)
{
    const bool bUpdated = bGivenTemplate ? UpdateMovieFromTemplatePath(doc, strTemplate)
                                         : UpdateMovieFromTemplate(doc, strTemplate);
    if (bUpdated && doc.SaveWithThumbnail(strPath, false))
    {
        lists.aUpdated.append(strPath);
        lists.aTemplates.append(strTemplate);
    }
    else if (strTemplate.isEmpty())
    {
        lists.aNoTemplate.append(strPath);
    }
    else
    {
        lists.aFailed.append(strPath);
    }
}

// Every movie below a folder, asking for each whether to update it from its template; Cancel skips the
// rest without asking.
void UpdateProjectFolder(const QString& strFolder, bool& bAsking, SUpdateLists& lists)
{
    QDir folder(strFolder);
    const QFileInfoList aEntries =
        folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : aEntries)
    {
        const QString strPath = entry.absoluteFilePath();
        if (entry.isDir())
        {
            // A linked folder is not the project's own and may lead back into it without end.
            if (!entry.isSymLink())
            {
                UpdateProjectFolder(strPath, bAsking, lists);
            }
            continue;
        }
        if (!IsMovieFile(strPath))
        {
            continue;
        }
        if (!bAsking)
        {
            lists.aSkipped.append(strPath);
            continue;
        }
        QDir::setCurrent(strFolder);
        std::unique_ptr<CBrivoDoc> pDoc = CBrivoDoc::LoadDetachedDocument(strPath);
        if (!pDoc)
        {
            lists.aSkipped.append(strPath);
            continue;
        }
        const QString strTemplate = pDoc->GetTemplatePath();
        if (strTemplate.isEmpty())
        {
            lists.aNoTemplate.append(strPath);
            continue;
        }
        const int nAnswer = BzMessageBox(FormatResString(IDS_UPDATE_ASK_FILE, {strPath, strTemplate}),
                                         MB_YESNOCANCEL | MB_ICONQUESTION);
        if (nAnswer == IDCANCEL)
        {
            bAsking = false;
        }
        if (nAnswer != IDYES)
        {
            lists.aSkipped.append(strPath);
            continue;
        }
        UpdateAndSave(*pDoc, strPath, strTemplate, true, lists);
    }
}
} // namespace

// ---- Saving into content folders ----

namespace
{
QString PromptSaveInFolder(CBrivoApp& app, unsigned nTitle, const QString& strProposed)
{
    if (FilePrompt())
    {
        return FilePrompt()(true, strProposed);
    }
    const QStringList aDocStrings = BrivoDocTemplate::GetDocString(1);
    return PromptExportFile(app.GetMainWnd(), LoadResString(nTitle), aDocStrings.value(3),
                            QStringLiteral("bzm"), strProposed, FILE_STATE_MOVIE);
}

bool SaveIntoContentFolder(CBrivoApp& app, CBrivoDoc* pDoc, FileLocation& location, unsigned nTitle)
{
    if (!pDoc || pDoc->GetDocObj()->GetChildCount() == 0)
    {
        return false;
    }
    const QString strFolder = location.GetFolder();
    QDir().mkpath(strFolder);
    QString strPath = PromptSaveInFolder(app, nTitle, ProposedPathIn(strFolder, *pDoc));
    if (strPath.isEmpty())
    {
        return false;
    }
    if (QFileInfo(strPath).suffix().isEmpty())
    {
        strPath += kMovieExtension;
    }
    return pDoc->SaveWithThumbnail(strPath, true);
}

// Says so and answers true while a movie that the user works on is open. A fresh untitled movie that
// nobody has touched does not count: the program always shows one.
bool RefuseUpdateWithOpenMovies(CBrivoApp& app)
{
    for (CBrivoDoc* pDoc : app.GetOpenDocuments(CBrivoApp::DOC_ORDER_OPENED, true))
    {
        if (pDoc->GetDocObj()->GetChildCount() > 0 && (pDoc->IsModified() || !pDoc->GetPathName().isEmpty()))
        {
            BzMessageBox(LoadResString(IDS_UPDATE_CLOSE_MOVIES), MB_OK | MB_ICONINFORMATION);
            return true;
        }
    }
    return false;
}

// Both update tools start alike: no movie the user works on may be open, and the user reads what the
// tool does and agrees.
bool StartUpdate(CBrivoApp& app, unsigned nIntro)
{
    return !RefuseUpdateWithOpenMovies(app) &&
           BzMessageBox(LoadResString(nIntro), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}
} // namespace

void SetContentFilePrompt(ContentFilePromptFn fn)
{
    FilePrompt() = std::move(fn);
}

void SetContentFolderPrompt(ContentFolderPromptFn fn)
{
    FolderPrompt() = std::move(fn);
}

bool SaveAsMovieTemplate(CBrivoApp& app, CBrivoDoc* pDoc)
{
    MovieTemplateLocation templates;
    const bool bSaved = SaveIntoContentFolder(app, pDoc, templates, IDS_TEMPLATE_SAVE_TITLE);
    if (bSaved)
    {
        MovieTemplateTree::Reload();
    }
    return bSaved;
}

bool SaveAsComponent(CBrivoApp& app, CBrivoDoc* pDoc)
{
    ComponentsLocation components;
    const bool bSaved = SaveIntoContentFolder(app, pDoc, components, IDS_COMPONENT_SAVE_TITLE);
    if (bSaved)
    {
        // The new component is listed at once, in the scan and in the Components panel.
        CComponentsFileTree::Reload();
        if (CBrivoFrame* pFrame = app.GetMainFrame())
        {
            pFrame->ReloadComponentsTrees();
        }
    }
    return bSaved;
}

bool SaveAsDefaultMovieTemplate(CBrivoDoc* pDoc)
{
    if (!pDoc || pDoc->GetDocObj()->GetChildCount() == 0)
    {
        return false;
    }
    // The default template lives in the templates folder in effect under the default file name; one that
    // is there already is replaced only when the user agrees.
    MovieTemplateLocation templates;
    const QString strFolder = templates.GetFolder();
    QDir().mkpath(strFolder);
    const QString strPath = QDir(strFolder).filePath(LoadResString(IDS_DEFAULT_TEMPLATE) + kMovieExtension);
    if (QFileInfo(strPath).exists() &&
        BzMessageBox(FormatResString(IDS_REPLACE_DEFAULT_TEMPLATE, {QDir::toNativeSeparators(strPath)}),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return false;
    }
    if (!pDoc->SaveWithThumbnail(strPath, true))
    {
        return false;
    }
    templates.SetDefaultFile(strPath);
    MovieTemplateTree::Reload();
    return true;
}

// ---- Update Content ----

void UpdateContentMovie(CBrivoApp& app)
{
    if (!StartUpdate(app, IDS_UPDATE_MOVIE_INTRO))
    {
        return;
    }
    SUpdateLists lists;
    const QString strStart = GetLastUsedFolder(FILE_KIND_PROJECT, true);
    QString strPath;
    if (FilePrompt())
    {
        strPath = FilePrompt()(false, strStart);
    }
    else if (CBrivoFrame* pFrame = app.GetMainFrame())
    {
        strPath = pFrame
                      ->ChooseFilesToOpen(LoadResString(IDS_UPDATE_MOVIE_TITLE),
                                          LoadResString(IDS_MOVIE_FILTER), strStart, false)
                      .value(0);
    }
    if (!strPath.isEmpty())
    {
        // A movie that cannot be read is not used: it is listed as skipped.
        if (std::unique_ptr<CBrivoDoc> pDoc = CBrivoDoc::LoadDetachedDocument(strPath))
        {
            UpdateAndSave(*pDoc, strPath, QString(), false, lists);
        }
        else
        {
            lists.aSkipped.append(strPath);
        }
    }
    ShowUpdateReport(lists);
}

void UpdateContentProject(CBrivoApp& app)
{
    if (!StartUpdate(app, IDS_UPDATE_PROJECT_INTRO))
    {
        return;
    }
    SUpdateLists lists;
    const QString strStart = GetLastUsedFolder(FILE_KIND_PROJECT, true);
    QString strFolder;
    if (FolderPrompt())
    {
        strFolder = FolderPrompt()(strStart);
    }
    else
    {
        CXFolderDialog dialog(app.GetMainWnd(), LoadResString(IDS_UPDATE_PROJECT_FOLDER_TITLE));
        dialog.SetFolderPath(strStart);
        if (dialog.DoModal() == 1)
        {
            strFolder = dialog.GetFolderPath();
        }
    }
    if (!strFolder.isEmpty())
    {
        const QDir root(strFolder);
        bool bAsking = true;
        UpdateProjectFolder(root.absolutePath(), bAsking, lists);
        // The movies are named from the project's folder; the templates keep their full paths.
        for (QStringList* pList : {&lists.aUpdated, &lists.aFailed, &lists.aNoTemplate, &lists.aSkipped})
        {
            for (QString& strPath : *pList)
            {
                strPath = QDir::toNativeSeparators(root.relativeFilePath(strPath));
            }
        }
    }
    ShowUpdateReport(lists);
}

void OpenRecentProject(CBrivoApp& app, int nIndex)
{
    CXRecentFileList& list = app.GetRecentProjectList();
    const QString strPath = list.GetAt(nIndex);
    if (strPath.isEmpty())
    {
        return;
    }
    if (!app.OpenDocumentFile(strPath))
    {
        // Opening a project puts it first in the list before its movie is read: the entry that failed
        // is taken out where it now stands, not the one that moved into its place.
        list.RemovePath(strPath);
        if (CBrivoFrame* pFrame = app.GetMainFrame())
        {
            pFrame->RebuildRecentMenu();
        }
    }
}
