#include "app/ui/FilePrompts.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <QDialog>
#include <QEvent>
#include <QFileInfo>

#include "app/ui/BrivoDocTemplate.h"
#include "app/ui/StringIds.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/StringTable.h"
#include "media/ui/MovView.h"
#include "player/ui/PreviewControl.h"

namespace
{
// The filter of the movie, backup and project types, then all files.
QString MovieOpenFilter()
{
    QStringList a;
    for (int nId : {1, 99, 98})
    {
        QStringList s = BrivoDocTemplate::GetDocString(nId);
        if (s.size() > 4 && !s[3].isEmpty() && !s[4].isEmpty())
        {
            QString strName = s[3];
            strName.truncate(strName.indexOf(u'(') >= 0 ? strName.indexOf(u'(') : strName.size());
            a.append(strName.trimmed() + QStringLiteral(" (*") + s[4] + u')');
        }
    }
    QString strAll = LoadResString(IDS_ALL_FILES);
    a.append(strAll.left(strAll.indexOf(u'(')).trimmed() + QStringLiteral(" (*)"));
    return a.join(QStringLiteral(";;"));
}
} // namespace

QStringList PromptOpenMovies(QWidget* pParent)
{
    // The open prompt previews the chosen movie or picture; it starts in the movie folder of the last
    // time, which opening a movie keeps, not the prompt.
    CFileDialogEx dialog(true, QStringLiteral("bzm"), QString(), MovieOpenFilter(), pParent,
                         FDO_PREVIEW | FDO_NO_FOLDER_MEMORY, GetLastUsedFolder(FILE_KIND_MOVIE, true));
    dialog.SetTitle(LoadResString(IDS_OPEN_TITLE));
    dialog.SetMultiSelect(true);
    dialog.SetStateId(FILE_STATE_MOVIE);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return {};
    }
    SetLastUsedFolder(FILE_KIND_MOVIE, dialog.GetPathName());
    return dialog.GetPathNames();
}

QStringList PromptOpenProjects(QWidget* pParent)
{
    const QStringList s = BrivoDocTemplate::GetDocString(98);
    CFileDialogEx dialog(true, QStringLiteral("bzp"), QString(), s.size() > 3 ? s[3] : QString(), pParent,
                         FDO_PREVIEW | FDO_NO_FOLDER_MEMORY, GetLastUsedFolder(FILE_KIND_PROJECT, true));
    dialog.SetTitle(LoadResString(IDS_OPEN_TITLE));
    dialog.SetStateId(FILE_STATE_MOVIE);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return {};
    }
    SetLastUsedFolder(FILE_KIND_PROJECT, dialog.GetPathName());
    return dialog.GetPathNames();
}

QString PromptSaveMovie(QWidget* pParent, const QString& strProposed, CFileDialogEx::NameCheck check)
{
    QStringList s = BrivoDocTemplate::GetDocString(1);
    CFileDialogEx dialog(false, QStringLiteral("bzm"), strProposed, s.size() > 4 ? s[3] : QString(), pParent,
                         FDO_ENFORCE_EXTENSION,
                         QFileInfo(strProposed).isAbsolute() ? QString()
                                                             : GetLastUsedFolder(FILE_KIND_MOVIE, true));
    dialog.SetTitle(LoadResString(IDS_SAVE_AS_TITLE));
    dialog.SetStateId(FILE_STATE_MOVIE);
    dialog.SetNameCheck(std::move(check));
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return {};
    }
    SetLastUsedFolder(FILE_KIND_MOVIE, dialog.GetPathName());
    return dialog.GetPathName();
}

QString PromptExportFile(QWidget* pParent, const QString& strTitle, const QString& strFilter,
                         const QString& strExtension, const QString& strProposed, int nStateId)
{
    CFileDialogEx dialog(false, strExtension, strProposed, strFilter, pParent, FDO_ENFORCE_EXTENSION);
    dialog.SetTitle(strTitle);
    dialog.SetStateId(nStateId);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

namespace
{
// The files the prompt plays as video; every other file goes to the picture control.
bool IsVideoPreviewFile(const QString& strPath)
{
    static const char* const kExtensions[] = {"mov", "wmv", "wm", "avi", "mpg", "mpeg", "asf", "moov", "qt"};
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* p) { return strSuffix == QLatin1String(p); });
}

// The picture control of the player, loading on a thread of its own so that browsing never waits: it
// shows pictures and movies and plays sound files. Video files play in the movie view laid over it.
class CPicturePreviewPane : public QObject, public IFilePreviewPane
{
public:
    explicit CPicturePreviewPane(QWidget* pParent)
        : m_pPicture(new CPicture(CPicture::LOAD_WORKER, true, pParent))
        , m_pVideo(new CMOVView(m_pPicture))
    {
        m_pVideo->setObjectName(QStringLiteral("FileVideoPreview"));
        m_pVideo->hide();
        m_pPicture->installEventFilter(this);
    }
    QWidget* GetWindow() const override { return m_pPicture; }
    void ShowFile(const QString& strPath) override
    {
        if (IsVideoPreviewFile(strPath))
        {
            m_pPicture->Clear();
            m_pVideo->setGeometry(m_pPicture->rect());
            m_pVideo->show();
            m_pVideo->Open(strPath);
            m_pVideo->Play();
            return;
        }
        StopVideo();
        m_pPicture->SetFile(strPath);
    }
    void Clear() override
    {
        StopVideo();
        m_pPicture->Clear();
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pPicture && pEvent->type() == QEvent::Resize)
        {
            m_pVideo->setGeometry(m_pPicture->rect());
            m_pVideo->Layout();
        }
        return false;
    }

private:
    void StopVideo()
    {
        m_pVideo->Close();
        m_pVideo->hide();
    }

    CPicture* m_pPicture; // a child window of the prompt
    CMOVView* m_pVideo;   // a child of the picture, covering it while it plays
};
} // namespace

void InstallFilePreviewPane()
{
    SetFilePreviewPaneMaker([](QWidget* pParent) { return std::make_unique<CPicturePreviewPane>(pParent); });
}
