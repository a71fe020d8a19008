#include "app/ui/BrivoApp.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include "app/AutoSave.h"
#include "app/BrivoCommandLineInfo.h"
#include "app/BrivoDoc.h"
#include "app/CrashHandler.h"
#include "app/DocumentSaving.h"
#include "app/MovieExport.h"
#include "app/ProjectTemplateCopy.h"
#include "app/StoredScripts.h"
#include "app/StringIds.h"
#include "app/files/FileLocation.h"
#include "app/files/FilePath.h"
#include "app/prefs/ui/PasswordPrompts.h"
#include "app/ui/AppScriptHost.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/DocumentSwitch.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/FileDrop.h"
#include "app/ui/FilePrompts.h"
#include "app/ui/FtpPlugin.h"
#include "app/ui/GenerationProgressWindow.h"
#include "app/ui/MainMenu.h"
#include "app/ui/NewProjectDialog.h"
#include "app/ui/ParameterEditors.h"
#include "app/ui/ResourcePictures.h"
#include "app/ui/SaveMultipleOpenDocsDlg.h"
#include "app/ui/StoredScriptPrompt.h"
#include "app/ui/StringIds.h"
#include "app/ui/TestProbe.h"
#include "app/ui/content/ComponentTool.h"
#include "app/ui/prefs/HiddenMessagesDialog.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/DocumentActivityObserver.h"
#include "foundation/CachedOptions.h"
#include "foundation/FileWrite.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "media/CodecReview.h"
#include "media/ui/CodecWarningDlgs.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "player/preview/SwfPreview.h"
#include "player/ui/PreviewControl.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "script/statements/ui/PlaySoundSettingsDlg.h"
#include "ui/framework/about/AboutDlg.h"
#include "ui/framework/app/HelpTopicMap.h"
#include "ui/framework/app/SingleInstance.h"
#include "ui/framework/app/WidgetMessageService.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/ReportWindow.h"
#include "ui/framework/menus/MenuLetters.h"
#include "ui/framework/progress/ProgressDlg.h"

namespace
{
CBrivoApp* s_pApp = nullptr;
constexpr int kComponentToolCommand = 33194;
// How often the program looks for movies whose automatic save is due (their interval is in minutes).
constexpr int kAutoSaveLookMs = 15 * 1000;

bool HasExtension(const QString& strPath, const char* pszExt)
{
    return CFileSpec(strPath).GetExtension().compare(QLatin1String(pszExt), Qt::CaseInsensitive) == 0;
}

// The movie a project names: its "open" line applied to the project's own path with ".bzm".
QString MovieOfProject(const QString& strProject)
{
    CFileSpec movie(strProject);
    movie.SetExtension(QStringLiteral(".bzm"));
    QFile file(strProject);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        QTextStream in(&file);
        // A project file is a few lines of key=value; anything longer is not one of ours.
        for (int nLine = 0; nLine < 10000 && !in.atEnd(); ++nLine)
        {
            QString strLine = in.readLine(4096);
            qsizetype nEq = strLine.indexOf(u'=');
            if (nEq > 0 &&
                strLine.left(nEq).trimmed().compare(QLatin1String("open"), Qt::CaseInsensitive) == 0)
            {
                movie.Combine(CFileSpec(strLine.mid(nEq + 1).trimmed()));
                break;
            }
        }
    }
    return movie.GetFullPath();
}
} // namespace

CBrivoApp::CBrivoApp(QObject* pParent)
    : CXWinApp(pParent)
    , m_recentFiles(QStringLiteral("Recent File List"), QStringLiteral("File%1"), 7, 30)
    , m_recentProjects(QStringLiteral("Recent Project List"), QStringLiteral("Project%1"), 7, 30)
{
    s_pApp = this;
    m_pScriptHost = std::make_unique<CBrivoAppScriptHost>(*this);
    // A movie from elsewhere asks before the scripts it holds run.
    InstallStoredScriptPrompt();
    // Protected objects unlock with the passwords the user has given.
    InstallComponentPasswords();
    // Pop-up text parameters are edited in the text pop-up.
    InstallParameterEditors();
    // The pages and dialogs that pick library items duplicate, delete and reload them as the library does.
    libraryedit::InstallLibraryItemCommands();
    // The Sound Effect dialog plays its preview in a preview window of the player.
    SetSoundPreviewFactory(
        [](QWidget* pParent, const QByteArray& swf)
        {
            CSwfPreview movie;
            auto* pPlayer = new CPicture(false, pParent);
            if (movie.LoadSwfBytes(swf) != 0)
            {
                pPlayer->SetSWF(&movie);
            }
            return pPlayer;
        });
    // Change reports and the size report of File > Test > Report show in the report window: without
    // it they came up as a message box, which a long report made taller than the screen.
    InstallReportWindow();
    m_pAutoSaver = std::make_unique<CAutoSaver>(
        [this]
        {
            std::vector<CBrivoDoc*> aDocs;
            for (int i = 0; i < m_template.GetDocumentCount(); ++i)
            {
                aDocs.push_back(m_template.GetDocument(i));
            }
            return aDocs;
        });
    // Bounding boxes, outlines, formatting and original positions show in every open frame at once.
    SetDisplayOptionsChangedHook(
        []
        {
            for (CXMTIFrameWnd* pWnd : CXMTIFrameWnd::GetFrames())
            {
                if (auto* pFrame = qobject_cast<CBrivoFrame*>(pWnd))
                {
                    pFrame->RefreshAllPanels(pFrame->GetActiveBrivoDoc());
                }
            }
        });
}

CBrivoApp::~CBrivoApp()
{
    // The frame asks the template about its documents while it goes.
    delete m_pMainWnd.data();
    m_pMediaDialogs.reset();
    if (m_pMessages)
    {
        SetMessageService(m_pPreviousMessages);
        SetSwitchableMessages(m_pPreviousSwitchable);
    }
    if (m_pProgress)
    {
        if (IsProgressOpen())
        {
            ProgressClose();
        }
        SetProgressWindow(m_pPreviousProgress);
    }
    UninstallStoredScriptPrompt();
    UninstallComponentPasswords();
    UninstallParameterEditors();
    if (s_pApp == this)
    {
        s_pApp = nullptr;
        SetDisplayOptionsChangedHook(nullptr);
    }
}

CBrivoApp* CBrivoApp::Get()
{
    return s_pApp;
}

CBrivoFrame* CBrivoApp::GetMainFrame() const
{
    return qobject_cast<CBrivoFrame*>(GetMainWnd());
}

// ---- Start-up and exit ----

void CBrivoApp::OnAfterRegistryClean()
{
    m_recentFiles.ReadList();
    m_recentProjects.ReadList();
    m_bListsLoaded = true;
    RegisterKnownWarnings();
}

QWidget* CBrivoApp::CreateMainWindow()
{
    InstallResourcePictures();
    auto* pFrame = new CBrivoFrame(this);
    pFrame->setAttribute(Qt::WA_DeleteOnClose);
    // The progress window of long work belongs to the main window: in front of it, behind its dialogs.
    SetProgressOwner(pFrame);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_pProgress)
    {
        m_pProgress = std::make_unique<CProgressWindowService>();
        m_pPreviousProgress = SetProgressWindow(m_pProgress.get());
    }
    m_template.SetHost(pFrame);
    InstallDocumentSwitchKeys(this);
    InstallMenuLetters();
    InstallFileDrop(*this, pFrame);
    pFrame->BindCommand(
        ID_FTP_UPLOAD, [] { RunFtpCommand(); }, [] { return CBrivoFrame::SCommandState{true}; });
    // A save while a dialog is open could catch a change half made.
    auto* pAutoSave = new QTimer(pFrame);
    connect(pAutoSave, &QTimer::timeout, pFrame,
            [this]
            {
                if (!QApplication::activeModalWidget() && QApplication::mouseButtons() == Qt::NoButton)
                {
                    m_pAutoSaver->Check();
                }
            });
    pAutoSave->start(kAutoSaveLookMs);
    if (!IsFreshWorkspace())
    {
        pFrame->LoadWorkspace();
    }
    // The component the component tool placed last time is ready again.
    if (auto* pTool = dynamic_cast<CComponentTool*>(pFrame->GetTool(kComponentToolCommand)))
    {
        pTool->LoadLastActiveComponent();
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_pfnPrompt)
    {
        m_pMessages = std::make_unique<CWidgetMessageService>(pFrame);
        m_pPreviousMessages = SetMessageService(m_pMessages.get());
        m_pPreviousSwitchable = SetSwitchableMessages(m_pMessages.get());
        m_pMediaDialogs = std::make_unique<CMediaWarningDialogs>(pFrame);
        // Without an MP3 encoder the user learns it at start, not at the first export.
        WarnIfNoMp3Encoder();
    }
    return pFrame;
}

bool CBrivoApp::InitInstance(const QStringList& aArgs)
{
    m_pTempUse = std::make_unique<CProgramTempUse>();
    const bool bResult = CXWinApp::InitInstance(aArgs);
    // Logging every change writes the whole movie each time: the user hears of it at every start.
    if (GetMainFrame() && GetOption(OPT_ALWAYS_SAVE_LOG) != 0)
    {
        BzMessageBox(IDS_LOG_CHANGES_AT_START, MB_OK);
    }
    // The copies a crash rescued are named first; opened, they are what the start shows.
    const bool bRescuedOpened =
        GetMainFrame() && !m_strRescueFolder.isEmpty() && TellAboutRescuedMovies(m_strRescueFolder);
    if (CBrivoFrame* pFrame = GetMainFrame();
        pFrame && !m_bShellCommandGiven && !bRescuedOpened && MovieTemplateLocation().GetShowOnStartup())
    {
        pFrame->PostCommand(ID_FILE_NEW_MOVIE_OR_PROJECT);
    }
    m_bShellCommandGiven = false;
    // The topics of the help, once a run, for every help request from now on.
    static bool s_bHelpTopicsFilled = false;
    if (bResult && !std::exchange(s_bHelpTopicsFilled, true))
    {
        InitHelpMap();
    }
    return bResult;
}

bool CBrivoApp::ProcessShellCommand(const QStringList& aArgs)
{
    // The movie named on the command line opens (the first one, as the parser reads it); otherwise the
    // program starts with a new movie.
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(aArgs);
    const QString strFile = info.m_strFileName;
    m_bShellCommandGiven = !strFile.isEmpty();
    if (strFile.isEmpty() || !OpenDocumentFile(strFile))
    {
        m_template.OpenDocumentFile(QString());
    }
    return true;
}

void CBrivoApp::WriteEndSettings()
{
    SaveRecentColours();
    // A start that handed its file over never read the lists: writing them would empty them.
    if (m_bListsLoaded)
    {
        m_recentFiles.WriteList();
        m_recentProjects.WriteList();
    }
}

int CBrivoApp::ExitInstance()
{
    WriteEndSettings();
    // The runs of one user share the temporary folder: the last one to end empties it, while another
    // run (one started on its own, or one that handed its file over) may still be using it.
    if (m_pTempUse && m_pTempUse->IsOnlyUser())
    {
        CFileSpec::DeleteFolderContents(CFileSpec(CFileSpec::FS_PROGRAM_TEMP).GetFullPath(),
                                        CProgramTempUse::MarkerName());
    }
    return CXWinApp::ExitInstance();
}

// ---- Opening ----

CBrivoDoc* CBrivoApp::OpenDocumentFile(const QString& strPathIn)
{
    QString strPath = strPathIn;
    if (HasExtension(strPath, ".bzp"))
    {
        m_recentProjects.Add(strPath);
        const QString strProject = strPath;
        strPath = MovieOfProject(strPath);
        // The user opened the project: the error names it, and the movie it was to open.
        const bool bProject = QFileInfo(strProject).isFile();
        if (!bProject || !QFileInfo::exists(strPath))
        {
            BzMessageBox(
                bProject ? FormatResString(IDS_PROJECT_MOVIE_MISSING, {QDir::toNativeSeparators(strProject),
                                                                       QDir::toNativeSeparators(strPath)})
                         : FormatResString(IDS_PROJECT_NOT_FOUND, {QDir::toNativeSeparators(strProject)}),
                MB_OK | MB_ICONERROR);
            return nullptr;
        }
    }
    while (strPath.endsWith(u'"'))
    {
        strPath.chop(1);
    }
    while (strPath.startsWith(u'"'))
    {
        strPath.remove(0, 1);
    }
    strPath = BrivoDocTemplate::NormalisePath(strPath);
    if (!QFileInfo::exists(strPath) && QFileInfo::exists(strPath + QStringLiteral(".bzm")))
    {
        strPath += QStringLiteral(".bzm");
    }
    ++m_nOpenNesting;
    const int nDocsBefore = m_template.GetDocumentCount();
    CBrivoDoc* pAlready = nullptr;
    m_template.MatchDocType(strPath, &pAlready);
    CBrivoDoc* pDoc = m_template.OpenDocumentFile(strPath);
    if (m_nOpenNesting == 1 && pDoc && HasExtension(pDoc->GetPathName(), ".bzk") &&
        (pAlready != pDoc || nDocsBefore != m_template.GetDocumentCount()))
    {
        BzMessageBox(IDS_BACKUP_WARNING, MB_OK | MB_ICONWARNING);
    }
    --m_nOpenNesting;
    NotifyDocumentsChanged();
    return pDoc;
}

void CBrivoApp::OpenFiles(const QStringList& aPaths)
{
    const bool bBatch = aPaths.size() > 1;
    if (bBatch)
    {
        SetBatchOpen(true);
    }
    for (const QString& s : aPaths)
    {
        OpenDocumentFile(s);
    }
    if (bBatch)
    {
        SetBatchOpen(false);
    }
}

bool CBrivoApp::TellAboutRescuedMovies(const QString& strFolder)
{
    const QString strSection = QStringLiteral("Settings");
    const QString strEntry = QStringLiteral("RescuedMoviesShown");
    // Whether the copies are those of a crash or of a program ended from outside; either way the word
    // is read once, so an ending that rescued nothing does not colour a later one.
    const crashhandler::EEnding ending = crashhandler::TakeEnding(strFolder);
    const QStringList aRescued = crashhandler::RescuedSince(
        strFolder, QDateTime::fromString(Profile::GetString(strSection, strEntry), Qt::ISODateWithMs));
    // After a crash the user learns where its report is, whether or not there was a movie to rescue.
    const QString strReport = crashhandler::ReportPathIn(strFolder);
    const bool bReport = ending == crashhandler::EEnding::ENDING_CRASHED && QFileInfo(strReport).isFile();
    const QString strReportText =
        bReport ? FormatResString(IDS_CRASH_REPORT_SAVED, {QDir::toNativeSeparators(strReport)}) : QString();
    if (aRescued.isEmpty())
    {
        if (bReport)
        {
            BzMessageBox((LoadResString(IDS_CRASHED_NOTHING_RESCUED) + strReportText).trimmed(),
                         MB_OK | MB_ICONWARNING);
        }
        return false;
    }
    // Each copy is named once: the next start says nothing about these.
    Profile::WriteString(strSection, strEntry,
                         QFileInfo(aRescued.last()).lastModified().toString(Qt::ISODateWithMs));
    QStringList aNames;
    for (const QString& strPath : aRescued)
    {
        aNames.append(QDir::toNativeSeparators(strPath));
    }
    const unsigned nText =
        ending == crashhandler::EEnding::ENDING_FROM_OUTSIDE ? IDS_RESCUED_MOVIES_ENDED : IDS_RESCUED_MOVIES;
    if (BzMessageBox(FormatResString(nText, {aNames.join(u'\n'), strReportText}),
                     MB_YESNO | MB_ICONWARNING) == IDYES)
    {
        OpenFiles(aRescued);
        return true;
    }
    return false;
}

QString CBrivoApp::PromptFileName(bool bSave, const QString& strProposed,
                                  const std::function<bool(const QString&)>& check)
{
    if (m_pfnPrompt)
    {
        const QString strPath = m_pfnPrompt(bSave, strProposed);
        return strPath.isEmpty() || !check || check(strPath) ? strPath : QString();
    }
    return bSave ? PromptSaveMovie(GetMainWnd(), strProposed, check)
                 : PromptOpenMovies(GetMainWnd()).join(u'\n');
}

// ---- File commands ----

void CBrivoApp::OnFileNew()
{
    m_template.OpenDocumentFile(QString());
}

void CBrivoApp::OnNewMovieOrProject(int nMode)
{
    CNewProjectDialog dlg(GetMainWnd());
    dlg.SetMode(nMode);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsTemplateSelected() || dlg.GetTemplateFile().isEmpty())
    {
        return;
    }
    if (dlg.IsProjectCategory())
    {
        NewProjectFromTemplate(dlg.GetTemplateFile(), dlg.GetDestinationPath());
        return;
    }
    // The template's movie takes the place of the one movie open when nothing was done in it yet, as an
    // opened file does; otherwise it comes as a new movie beside the others. The empty movie under the
    // start page first becomes a new movie with its own name.
    CBrivoFrame* pFrame = GetMainFrame();
    CBrivoDoc* pOnly = m_template.GetDocumentCount() == 1 ? m_template.GetDocument(0) : nullptr;
    if (!pOnly || !BrivoDocTemplate::IsUntouched(pOnly) || pOnly->GetDocObj()->GetChildCount() == 0)
    {
        OnFileNew();
    }
    CBrivoDoc* pDoc = pFrame ? pFrame->GetActiveBrivoDoc() : nullptr;
    if (pDoc && pDoc->OpenAsTemplate(dlg.GetTemplateFile()))
    {
        pDoc->SetModifiedFlag(false);
        pFrame->ActivateDocument(pDoc, false);
        pDoc->ResetAfterClose();
        NotifyDocumentsChanged();
    }
}

void CBrivoApp::OnFileOpenProject()
{
    const QString str =
        m_pfnPrompt ? m_pfnPrompt(false, QString()) : PromptOpenProjects(GetMainWnd()).join(u'\n');
    if (!str.isEmpty())
    {
        OpenFiles(str.split(u'\n', Qt::SkipEmptyParts));
    }
}

CBrivoDoc* CBrivoApp::NewProjectFromTemplate(const QString& strTemplateFile, const QString& strTargetFolder)
{
    unsigned nFailure = 0;
    switch (CopyProjectTemplate(strTemplateFile, strTargetFolder))
    {
    case EProjectCopy::Copied:
        break;
    case EProjectCopy::ClearFailed:
        nFailure = IDS_PROJECT_CLEAR_FAILED;
        break;
    case EProjectCopy::CreateFailed:
        nFailure = IDS_PROJECT_CREATE_FAILED;
        break;
    case EProjectCopy::CopyFailed:
        nFailure = IDS_PROJECT_COPY_FAILED;
        break;
    }
    if (nFailure)
    {
        BzMessageBox(nFailure, MB_OK);
        return nullptr;
    }
    // The copy of a template from the program's template folders is the program's own work: its
    // scripts set the new project up.
    if (IsInTemplateOrComponentFolders(strTemplateFile))
    {
        RememberStoredScriptAnswer(ProjectCopyOf(strTemplateFile, strTargetFolder), true);
    }
    CBrivoDoc* pDoc = OpenDocumentFile(ProjectCopyOf(strTemplateFile, strTargetFolder));
    if (!pDoc)
    {
        BzMessageBox(IDS_PROJECT_OPEN_FAILED, MB_OK);
    }
    return pDoc;
}

void CBrivoApp::OnFileOpen()
{
    QString str = PromptFileName(false, QString());
    if (!str.isEmpty())
    {
        OpenFiles(str.split(u'\n', Qt::SkipEmptyParts));
    }
}

bool CBrivoApp::OnFileSave(CBrivoDoc* pDoc)
{
    if (!pDoc)
    {
        return false;
    }
    // A backup is never saved over: it takes a new name.
    if (pDoc->GetPathName().isEmpty() || HasExtension(pDoc->GetPathName(), ".bzk"))
    {
        return OnFileSaveAs(pDoc);
    }
    // A read-only movie is not saved over: say so and offer another name, as editors do.
    if (GetWriteTarget(pDoc->GetPathName()) == TARGET_READ_ONLY)
    {
        const QString strText = FormatResString(IDS_READ_ONLY_SAVE_AS, {pDoc->GetPathName()});
        return BzMessageBox(strText, MB_YESNO | MB_ICONWARNING) == IDYES && OnFileSaveAs(pDoc);
    }
    pDoc->RunBeforeSaveEvent();
    if (!pDoc->SaveDocument(pDoc->GetPathName()))
    {
        return false;
    }
    ExportSwfAfterSave(pDoc);
    return true;
}

bool CBrivoApp::OnFileSaveAs(CBrivoDoc* pDoc)
{
    if (!pDoc)
    {
        return false;
    }
    QString strProposed = pDoc->GetPathName();
    if (strProposed.isEmpty())
    {
        strProposed = pDoc->GetTitle() + QStringLiteral(".bzm");
    }
    if (HasExtension(strProposed, ".bzk"))
    {
        strProposed.clear(); // a backup's name is never offered
    }
    // The file of another open movie stays that movie's: written over, it would hold this movie while
    // the other one, saved later, wrote over it in turn. The prompt refuses it before asking whether to
    // replace it.
    const auto keepsOffOpenMovies = [this, pDoc](const QString& strPath)
    {
        if (!m_template.FindOpenDocument(strPath, pDoc))
        {
            return true;
        }
        BzMessageBox(FormatResString(IDS_SAVE_AS_OPEN_MOVIE, {QDir::toNativeSeparators(strPath)}),
                     MB_OK | MB_ICONWARNING);
        return false;
    };
    QString strPath = PromptFileName(true, strProposed, keepsOffOpenMovies);
    if (strPath.isEmpty())
    {
        return false;
    }
    pDoc->RunBeforeSaveEvent();
    if (!pDoc->SaveDocument(strPath))
    {
        return false;
    }
    m_recentFiles.Add(pDoc->GetPathName());
    NotifyDocumentNamesChanged();
    ExportSwfAfterSave(pDoc);
    return true;
}

void CBrivoApp::ExportSwfAfterSave(CBrivoDoc* pDoc)
{
    // The Export preferences: "Always export SWF", "Prompt to export SWF" or "Do not export SWF".
    const bool bAsk = GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE) != 0;
    if (!bAsk && GetOption(OPT_EXPORT_ON_SAVE) == 0)
    {
        return;
    }
    const QFileInfo movie(pDoc->GetPathName());
    const QString strSwf = movie.dir().filePath(movie.completeBaseName() + QStringLiteral(".swf"));
    if (bAsk && BzMessageBox(FormatResString(IDS_EXPORT_ON_SAVE_QUESTION, {strSwf}),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return;
    }
    ExportSwfForUser(pDoc, strSwf);
}

bool CBrivoApp::SaveModified(CBrivoDoc* pDoc)
{
    if (!pDoc || !pDoc->IsModified())
    {
        return true;
    }
    switch (
        BzMessageBox(FormatResString(IDS_SAVE_CHANGES, {pDoc->GetTitle()}), MB_YESNOCANCEL | MB_ICONWARNING))
    {
    case IDYES:
        return OnFileSave(pDoc);
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CBrivoApp::SaveAllModified(bool bKeepUnclosable)
{
    std::vector<CBrivoDoc*> aDocs;
    for (int i = 0; i < m_template.GetDocumentCount(); ++i)
    {
        CBrivoDoc* pDoc = m_template.GetDocument(i);
        if (!(bKeepUnclosable && pDoc->IsUnclosable()))
        {
            aDocs.push_back(pDoc);
        }
    }
    // Several changed movies are asked about once for them all; what that leaves changed is asked about
    // movie by movie.
    if (SaveMultipleOpenDocsDlg::HasSeveralModified(aDocs))
    {
        SaveMultipleOpenDocsDlg dlg(
            aDocs, [this](CBrivoDoc* pDoc) { return OnFileSave(pDoc); }, GetMainWnd());
        const int nAnswer = dlg.DoModal();
        NotifyDocumentNamesChanged();
        if (nAnswer != IDOK)
        {
            return false;
        }
    }
    for (CBrivoDoc* pDoc : aDocs)
    {
        if (!SaveModified(pDoc))
        {
            return false;
        }
    }
    return true;
}

bool CBrivoApp::QueryStopFtpUpload()
{
    CFtpPlugin& plugin = CFtpPlugin::Get();
    // Only a count above zero is an upload still running; below zero the plug-in reports a fault.
    if (plugin.IsUploading() <= 0)
    {
        return true;
    }
    if (BzMessageBox(IDS_FTP_STILL_UPLOADING, MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return false;
    }
    plugin.StopUpload();
    return true;
}

bool CBrivoApp::OnSessionEnd(bool bMayAsk)
{
    if (bMayAsk)
    {
        return SaveAllModified();
    }
    crashhandler::RescueCopies();
    return true;
}

void CBrivoApp::RescueOpenMovies(const QString& strFolder)
{
    std::vector<CBrivoDoc*> aDocs;
    for (int i = 0; i < m_template.GetDocumentCount(); ++i)
    {
        aDocs.push_back(m_template.GetDocument(i));
    }
    crashhandler::RescueMovies(aDocs, strFolder);
}

void CBrivoApp::OnFileClose(CBrivoDoc* pDoc)
{
    // A movie whose first frame's script waits for an answer as the stage starts it stays open: the
    // start goes on with it once the message has been answered.
    if (!pDoc || pDoc->GetDocObj()->IsStartingPlay() || !SaveModified(pDoc))
    {
        return;
    }
    pDoc->RunBeforeCloseEvent();
    CBrivoFrame* pFrame = GetMainFrame();
    if (m_template.GetDocumentCount() < 2)
    {
        // The last movie is not closed but replaced by a fresh one; while the start page is on, by an
        // empty one that the page covers.
        pDoc->SetModifiedFlag(false);
        pDoc->SetPathName(QString());
        if (IsStartupScreenEnabled())
        {
            pDoc->DeleteContents();
            pDoc->SetTemplatePath(QString());
            pDoc->SetTitle(LoadResString(IDS_STARTUP_SCREEN));
            pDoc->GetDocObj()->SetNameRaw(pDoc->GetTitle());
            pDoc->SetModifiedFlag(false);
            if (pFrame)
            {
                pFrame->ActivateDocument(pDoc, false);
            }
        }
        else
        {
            // Emptied, the movie is the one the new movie takes the place of.
            pDoc->DeleteContents();
            m_template.OpenDocumentFile(QString());
        }
        // The movie's tab and lists name the fresh movie, not the one closed.
        NotifyDocumentsChanged();
        return;
    }
    m_template.CloseDocument(pDoc);
    // The stage goes back to the movie worked on last among those left, a shown one before a hidden one.
    std::vector<CBrivoDoc*> aLeft = GetOpenDocuments(DOC_ORDER_ACTIVATION);
    if (aLeft.empty())
    {
        aLeft = GetOpenDocuments(DOC_ORDER_ACTIVATION, true);
    }
    if (pFrame && !aLeft.empty())
    {
        pFrame->ActivateDocument(aLeft.front(), true);
        NotifyDocumentsChanged();
    }
}

void CBrivoApp::OnOpenRecentFile(int nIndex)
{
    QString strPath = m_recentFiles.GetAt(nIndex);
    if (strPath.isEmpty())
    {
        return;
    }
    if (!OpenDocumentFile(strPath))
    {
        m_recentFiles.RemovePath(strPath);
        if (CBrivoFrame* pFrame = GetMainFrame())
        {
            pFrame->RebuildRecentMenu();
        }
    }
}

bool CBrivoApp::OnFileSaveAll()
{
    QStringList aFailed;
    for (int i = 0; i < m_template.GetDocumentCount(); ++i)
    {
        CBrivoDoc* pDoc = m_template.GetDocument(i);
        if (NeedsSaving(*pDoc) && !OnFileSave(pDoc))
        {
            aFailed.append(pDoc->GetPathName().isEmpty() ? pDoc->GetTitle() : pDoc->GetPathName());
        }
    }
    NotifyDocumentNamesChanged();
    if (!aFailed.isEmpty())
    {
        BzMessageBox(FormatResString(IDS_SAVE_ALL_FAILED, {aFailed.join(u'\n')}), MB_OK | MB_ICONWARNING);
    }
    return aFailed.isEmpty();
}

CBrivoDoc* CBrivoApp::FirstClosableDocument(const std::vector<CBrivoDoc*>& aDocs, const CBrivoDoc* pKeep)
{
    for (CBrivoDoc* pDoc : aDocs)
    {
        if (pDoc != pKeep && !pDoc->IsUnclosable() && !pDoc->GetDocObj()->IsStartingPlay())
        {
            return pDoc;
        }
    }
    return nullptr;
}

void CBrivoApp::OnFileCloseAll()
{
    // A movie its scripts made unclosable stays open, and is not asked about.
    if (!SaveAllModified(true))
    {
        return;
    }
    // Closing the last movie leaves a fresh one, so every movie open now goes.
    while (m_template.GetDocumentCount() > 1)
    {
        CBrivoDoc* pDoc = FirstClosableDocument(GetOpenDocuments(DOC_ORDER_OPENED, true));
        if (!pDoc)
        {
            return;
        }
        pDoc->SetModifiedFlag(false);
        const int nBefore = m_template.GetDocumentCount();
        OnFileClose(pDoc);
        if (m_template.GetDocumentCount() == nBefore)
        {
            return; // a movie that cannot close now stays, and the rest with it
        }
    }
    // The last one goes too, a new movie not yet changed among them; only the empty movie a close leaves
    // stays.
    if (m_template.GetDocumentCount() == 1)
    {
        CBrivoDoc* pLast = m_template.GetDocument(0);
        if (!pLast->IsUnclosable() && (!pLast->GetPathName().isEmpty() || pLast->IsModified() ||
                                       pLast->GetDocObj()->GetChildCount() > 0))
        {
            pLast->SetModifiedFlag(false);
            OnFileClose(pLast);
        }
    }
}

void CBrivoApp::OnCloseOtherMovies(CBrivoDoc* pActive)
{
    // The movies the user sees: one that a script keeps hidden, or made unclosable, is the script's to
    // close. The list is taken again after each close, as a movie's closing event may close others.
    // The movie kept is the one shown while the others close, so that none of them is shown as it goes.
    if (CBrivoFrame* pFrame = GetMainFrame(); pFrame && pActive && pFrame->GetActiveBrivoDoc() != pActive)
    {
        pFrame->ActivateDocument(pActive, false);
    }
    for (;;)
    {
        CBrivoDoc* pDoc = FirstClosableDocument(GetOpenDocuments(DOC_ORDER_OPENED), pActive);
        if (!pDoc || !SaveModified(pDoc))
        {
            break;
        }
        pDoc->RunBeforeCloseEvent();
        m_template.CloseDocument(pDoc);
        // Its tab goes now: the next movie's question is asked beside the movies still open, and no tab
        // is left naming a movie that is gone.
        if (pActive)
        {
            NotifyDocumentsChanged();
        }
    }
    if (CBrivoFrame* pFrame = GetMainFrame())
    {
        pFrame->ActivateDocument(pActive, false);
        NotifyDocumentsChanged();
    }
}

void CBrivoApp::OnFileRevert(CBrivoDoc* pDoc)
{
    if (!pDoc || pDoc->GetPathName().isEmpty() ||
        BzMessageBox(IDS_REVERT_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return;
    }
    m_template.ReloadDocument(pDoc);
    if (CBrivoFrame* pFrame = GetMainFrame())
    {
        pFrame->ActivateDocument(pDoc, false);
        NotifyDocumentsChanged();
    }
}

namespace
{
// The export commands of the File menu: the format each writes, its file extension, prompt title and
// file filter. SWF has no format of its own here (it is the movie's own export).
struct SExportCommand
{
    int nCommand;
    int nFormat; // EMovieExportFormat, or -1 for SWF
    int nFolderKind;
    const char* pszExtension;
    unsigned nTitle;
    unsigned nFilter;
    int nSettingsPage; // the page of the export settings sheet for this format
};
constexpr SExportCommand kExportCommands[] = {
    {ID_EXPORT_SWF, -1, FILE_KIND_SWF, "swf", IDS_EXPORT_SWF_TITLE, IDS_SWF_FILTER,
     CExportSettingsSheet::PAGE_SWF},
    {ID_EXPORT_SWF_AS, -1, FILE_KIND_SWF, "swf", IDS_EXPORT_SWF_TITLE, IDS_SWF_FILTER,
     CExportSettingsSheet::PAGE_SWF},
    {ID_EXPORT_HTML, MOVIE_EXPORT_HTML, FILE_KIND_HTML, "html", IDS_EXPORT_HTML_TITLE, IDS_HTML_FILTER,
     CExportSettingsSheet::PAGE_HTML},
    {ID_EXPORT_GIF, MOVIE_EXPORT_GIF, FILE_KIND_GIF, "gif", IDS_EXPORT_GIF_TITLE, IDS_GIF_FILTER,
     CExportSettingsSheet::PAGE_GIF},
    {ID_EXPORT_PNG, MOVIE_EXPORT_PNG, FILE_KIND_PNG, "png", IDS_EXPORT_PNG_TITLE, IDS_PNG_FILTER,
     CExportSettingsSheet::PAGE_PNG},
    {ID_EXPORT_AVI, MOVIE_EXPORT_AVI, FILE_KIND_AVI, "avi", IDS_EXPORT_AVI_TITLE, IDS_AVI_FILTER,
     CExportSettingsSheet::PAGE_AVI},
};
} // namespace

void CBrivoApp::OnFileExport(CBrivoDoc* pDoc, int nCommand)
{
    if (!pDoc)
    {
        return;
    }
    const SExportCommand* pExport = nullptr;
    for (const SExportCommand& c : kExportCommands)
    {
        if (c.nCommand == nCommand)
        {
            pExport = &c;
        }
    }
    if (!pExport || (pExport->nFormat >= 0 && !IsMovieExportAvailable(EMovieExportFormat(pExport->nFormat))))
    {
        // A format this build cannot write says so rather than fail later.
        const QString strFormat =
            LoadResString(kMenuTextBase + unsigned(nCommand)).remove(u'&').remove(QStringLiteral("..."));
        BzMessageBox(FormatResString(IDS_EXPORT_NOT_AVAILABLE, {strFormat}), MB_OK | MB_ICONINFORMATION);
        return;
    }
    {
        // The format's settings first, while the Export preferences ask for them; Cancel stops the export.
        CExportSettingsSheet sheet(pDoc, GetMainWnd(), pExport->nSettingsPage, false, true);
        if (sheet.exec() != QDialog::Accepted)
        {
            return;
        }
    }
    const QString strExtension = QLatin1String(pExport->pszExtension);
    const QString strMovie = pDoc->GetPathName();
    const QFileInfo movie(strMovie.isEmpty() ? pDoc->GetTitle() + QStringLiteral(".bzm") : strMovie);
    // The folder this kind of export went to last, else beside the movie; a movie never saved has no
    // folder of its own and starts in the kind's folder.
    const QString strFolder =
        !strMovie.isEmpty() &&
                !Profile::Contains(LastUsedFolderSection(pExport->nFolderKind), QStringLiteral("Folder"))
            ? movie.absolutePath()
            : GetLastUsedFolder(pExport->nFolderKind, true);
    const QString strProposed = QDir(strFolder).filePath(movie.completeBaseName() + u'.' + strExtension);
    QString strOutput =
        m_pfnPrompt
            ? m_pfnPrompt(true, strProposed)
            : PromptExportFile(GetMainWnd(), LoadResString(pExport->nTitle), LoadResString(pExport->nFilter),
                               strExtension, strProposed, FILE_STATE_EXPORT_BASE + pExport->nFolderKind);
    if (strOutput.isEmpty())
    {
        return;
    }
    if (QFileInfo(strOutput).suffix().isEmpty())
    {
        strOutput += u'.' + strExtension;
    }
    if (!strMovie.isEmpty() && IsSameFile(strMovie, strOutput))
    {
        BzMessageBox(FormatResString(IDS_EXPORT_OVER_MOVIE, {strOutput}), MB_OK | MB_ICONWARNING);
        return;
    }
    if (pExport->nFormat < 0)
    {
        if (ExportSwfForUser(pDoc, strOutput))
        {
            SetLastUsedFolder(pExport->nFolderKind, strOutput);
        }
        return;
    }
    // Files the movie names are looked for beside it (an untitled movie: in the current folder).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CGenerationProgressWindow progress;
    const SMovieExportResult result = ExportMovieAs(
        pDoc->GetDocObj(), EMovieExportFormat(pExport->nFormat), strOutput,
        strMovie.isEmpty() ? QDir::currentPath() : QFileInfo(strMovie).absolutePath(), &progress);
    QApplication::restoreOverrideCursor();
    if (result.bCancelled)
    {
        return;
    }
    if (!result.bOk)
    {
        BzMessageBox(result.strError, MB_OK | MB_ICONWARNING);
        return;
    }
    SetLastUsedFolder(pExport->nFolderKind, strOutput);
}

bool CBrivoApp::ExportSwfForUser(CBrivoDoc* pDoc, const QString& strOutput)
{
    // Files the movie names are looked for beside it (an untitled movie: in the current folder).
    const QString strMovie = pDoc->GetPathName();
    CGenerationProgressWindow progress;
    const SSwfExportResult result = ExportSwfFile(
        pDoc->GetDocObj(), strOutput,
        strMovie.isEmpty() ? QDir::currentPath() : QFileInfo(strMovie).absolutePath(), &progress);
    if (result.bCancelled)
    {
        return false; // the user's own choice: nothing to report
    }
    if (!result.bOk)
    {
        BzMessageBox(result.bGenerated
                         ? FormatResString(IDS_EXPORT_CANNOT_WRITE, {strOutput, result.strReason})
                         : LoadResString(IDS_EXPORT_FAILED),
                     MB_OK | MB_ICONWARNING);
        return false;
    }
    if (CBrivoFrame* pFrame = GetMainFrame())
    {
        pFrame->SetMovieSize(result.nBytes);
    }
    return true;
}

void CBrivoApp::ShowTestWindow(const QString& strTitle, const QString& strSwf, const QSize& size)
{
    // One test window at a time: a new test replaces the movie it plays.
    delete m_pTestWindow.data();
    auto* pPlayer = new CPicture(false, GetMainWnd());
    pPlayer->setWindowFlag(Qt::Window);
    pPlayer->setAttribute(Qt::WA_DeleteOnClose);
    pPlayer->setWindowTitle(FormatResString(IDS_TEST_WINDOW_TITLE, {strTitle}));
    pPlayer->resize(size);
    pPlayer->SetScriptOutput(CDebugPage::GetPreviewOutput());
    pPlayer->SetFile(strSwf);
    pPlayer->show();
    m_pTestWindow = pPlayer;
}

// ---- Entry ----

namespace
{
QtMessageHandler s_pfnPreviousHandler = nullptr;
QString s_strFirstStartWarning;

// Qt ends a start without a usable display with a fatal message about platform plugins (abort, exit
// 134); the program says instead what is missing and what works without a display. The first warning of
// the platform's own categories names the cause ("qt.qpa.xcb: could not connect to display :9").
void ReportFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (type != QtFatalMsg)
    {
        if (s_strFirstStartWarning.isEmpty() && context.category &&
            QLatin1String(context.category).startsWith(QLatin1String("qt.qpa")))
        {
            s_strFirstStartWarning = strMessage;
        }
        s_pfnPreviousHandler(type, context, strMessage);
        return;
    }
    const QString strCause =
        s_strFirstStartWarning.isEmpty() ? strMessage.section(u'\n', 0, 0) : s_strFirstStartWarning;
    std::fprintf(stderr, "brivozanth: %s\n", qPrintable(FormatResString(IDS_NO_WINDOWS, {strCause})));
    std::_Exit(2);
}
} // namespace

int RunBrivoApp(int argc, char** argv)
{
    s_pfnPreviousHandler = qInstallMessageHandler(ReportFailedStart);
    // The Flash player stand-in's web view shares OpenGL contexts with the windows (set before the
    // application object, as the web engine asks).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    qInstallMessageHandler(s_pfnPreviousHandler);
    QApplication::setApplicationName(QStringLiteral("Brivo Zanth"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brivo Zanth"));
    // Every window carries the program's mark, as the desktop entry does.
    QApplication::setWindowIcon(GetProgramIcon());
    // Qt has taken its own options (-platform, -style, -session...) out of the arguments by now; any
    // other unknown switch is a mistake the user hears about before a window opens or a running program
    // is handed the movie.
    CBrivoCommandLineInfo info;
    info.ParseCommandLine(QApplication::arguments().mid(1));
    if (const QString strUnknown = UnknownSwitchError(info); !strUnknown.isEmpty())
    {
        std::fprintf(stderr, "brivozanth: %s\n", qPrintable(strUnknown));
        return 2;
    }
    int nResult = 0;
    {
        CBrivoApp brivo;
        // A crash leaves a report and copies of the changed movies in the user's data folder.
        const QString strCrashFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/crash");
        // The program ended from outside rescues them the same way and keeps the recent lists as an exit
        // does.
        crashhandler::Install(
            strCrashFolder, [&brivo](const QString& strFolder) { brivo.RescueOpenMovies(strFolder); },
            [&brivo] { brivo.WriteEndSettings(); });
        // The end of the desktop session asks about the changed movies as Exit does, or, where the
        // session allows no questions, rescues copies of them.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &brivo,
                         [&brivo](QSessionManager& manager)
                         {
                             const bool bMayAsk = manager.allowsInteraction();
                             const bool bEnd = brivo.OnSessionEnd(bMayAsk);
                             if (bMayAsk)
                             {
                                 manager.release();
                             }
                             if (!bEnd)
                             {
                                 manager.cancel();
                             }
                         });
        testprobe::InstallFromEnvironment();
        // The crash handler could not say so while the program went down: the start does.
        brivo.SetRescueFolder(strCrashFolder);
        if (!brivo.InitInstance(QApplication::arguments()))
        {
            crashhandler::Uninstall();
            return brivo.ExitInstance();
        }
        nResult = QApplication::exec();
        brivo.ExitInstance();
        crashhandler::Uninstall();
    }
    return nResult;
}
