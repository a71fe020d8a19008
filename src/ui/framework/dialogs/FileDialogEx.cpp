#include "ui/framework/dialogs/FileDialogEx.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/files/FilePath.h"
#include "app/files/StringIds.h"
#include "foundation/Folders.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"

namespace
{
const QString kSection = QStringLiteral("FileDialog");

// The list's view modes as the settings keep them.
constexpr int kViewDetails = 1;
constexpr int kViewList = 3;

QString TwoNumberKey(const char* pszName, bool bOpen, int nStateId)
{
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(pszName)).arg(bOpen ? 1 : 0).arg(nStateId);
}

QString Location(int nStateId)
{
    return QStringLiteral("Location-%1").arg(nStateId);
}

// The rectangle of a window as the settings keep it: left, top, right, bottom, four 32-bit numbers.
QByteArray PackRect(const QRect& rc)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(rc.left()) << qint32(rc.top()) << qint32(rc.right() + 1) << qint32(rc.bottom() + 1);
    return data;
}

bool UnpackRect(const QByteArray& data, QRect& rc)
{
    if (data.size() != 16)
    {
        return false;
    }
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 l = 0, t = 0, r = 0, b = 0;
    in >> l >> t >> r >> b;
    if (r <= l || b <= t)
    {
        return false;
    }
    rc = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    return true;
}

FilePreviewPaneMaker& PreviewPaneMaker()
{
    static FilePreviewPaneMaker s_fn;
    return s_fn;
}

} // namespace

void SetFilePreviewPaneMaker(FilePreviewPaneMaker fn)
{
    PreviewPaneMaker() = std::move(fn);
}

// The dialog itself: QFileDialog with the program's check boxes, its preview pane and its own accept
// rule (default extension, then the overwrite question).
class CFileDialogImpl : public QFileDialog
{
public:
    CFileDialogImpl(QWidget* pParent, bool bOpen, int nOptions, const QString& strDefaultExtension)
        : QFileDialog(pParent)
        , m_bOpen(bOpen)
        , m_nOptions(nOptions)
        , m_strDefaultExtension(strDefaultExtension)
    {
        setAcceptMode(bOpen ? AcceptOpen : AcceptSave);
        setFileMode(bOpen ? ExistingFile : AnyFile);
        // The prompt asks its own overwrite question, once the extension is known.
        QFileDialog::Options options = DontConfirmOverwrite;
        if (nOptions & (FDO_PREVIEW | FDO_FTP))
        {
            options |= DontUseNativeDialog; // the checks and the preview live in the dialog's own layout
        }
        setOptions(options);
        if (!strDefaultExtension.isEmpty())
        {
            setDefaultSuffix(strDefaultExtension);
        }
        m_previewTimer.setSingleShot(true);
        connect(&m_previewTimer, &QTimer::timeout, this, [this] { LoadPreview(); });
        if (nOptions & (FDO_PREVIEW | FDO_FTP))
        {
            AddChecks();
        }
    }

    bool m_bPreviewOn = false;
    bool m_bFtpUpload = false;
    bool m_bOverwritePrompt = true;
    CFileDialogEx::NameCheck m_nameCheck;
    QCheckBox* m_pPreviewCheck = nullptr;
    QCheckBox* m_pFtpCheck = nullptr;
    std::unique_ptr<IFilePreviewPane> m_pPane;
    QString m_strPreviewed;   // the file the preview shows
    QString m_strPendingFile; // the file waiting for its preview timer
    QStringList m_aAccepted;  // the chosen paths, extension applied

    void ShowChecks()
    {
        if (m_pPreviewCheck)
        {
            m_pPreviewCheck->setChecked(m_bPreviewOn);
        }
        if (m_pFtpCheck)
        {
            m_pFtpCheck->setChecked(m_bFtpUpload);
        }
        UpdatePreviewPane();
    }

    // The list's view mode as the settings keep it.
    int GetViewMode() const { return viewMode() == Detail ? kViewDetails : kViewList; }
    void SetViewMode(int nMode) { setViewMode(nMode == kViewDetails ? Detail : List); }

    void RestorePosition()
    {
        QRect rc;
        if (!UnpackRect(Profile::GetBinary(kSection, QStringLiteral("Pos")), rc))
        {
            return;
        }
        const QScreen* pScreen = QGuiApplication::screenAt(rc.center());
        pScreen = pScreen ? pScreen : QGuiApplication::primaryScreen();
        if (!pScreen)
        {
            return;
        }
        // A place off the work area centres the prompt instead.
        const QRect work = pScreen->availableGeometry();
        const int nCaption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        if (rc.right() < work.left() + 10 || rc.left() > work.right() - 10 ||
            rc.top() <= work.top() - nCaption || rc.top() >= work.bottom() - 4)
        {
            rc.moveCenter(work.center());
        }
        setGeometry(rc);
    }

    void accept() override
    {
        m_previewTimer.stop();
        QStringList aPaths = selectedFiles();
        if (aPaths.isEmpty())
        {
            return;
        }
        if (!m_bOpen)
        {
            QString strPath = aPaths.first();
            if (m_nOptions & FDO_ENFORCE_EXTENSION)
            {
                strPath = CFileDialogEx::ApplyDefaultExtension(strPath, m_strDefaultExtension);
            }
            if (m_nameCheck && !m_nameCheck(strPath))
            {
                return; // the prompt stays open for another name
            }
            if (m_bOverwritePrompt && QFileInfo(strPath).isFile() &&
                BzTitledMessageBox(
                    FormatResString(IDS_FILE_EXISTS_REPLACE, {QDir::toNativeSeparators(strPath)}),
                    LoadResString(IDS_FILE_EXISTS_CAPTION), MB_YESNO | MB_ICONWARNING) != IDYES)
            {
                return; // the prompt stays open for another name
            }
            aPaths = QStringList(strPath);
        }
        m_aAccepted = aPaths;
        StopPreview();
        QFileDialog::accept();
    }

    void reject() override
    {
        m_previewTimer.stop();
        StopPreview();
        QFileDialog::reject();
    }

private:
    void AddChecks()
    {
        auto* pGrid = qobject_cast<QGridLayout*>(layout());
        if (!pGrid)
        {
            return; // a native dialog keeps its own layout
        }
        const int nRow = pGrid->rowCount();
        if (m_nOptions & FDO_FTP)
        {
            m_pFtpCheck = new QCheckBox(LoadResString(IDS_QUEUE_FOR_FTP), this);
            m_pFtpCheck->setObjectName(QStringLiteral("FtpUploadCheck"));
            pGrid->addWidget(m_pFtpCheck, nRow, 0, 1, -1);
            connect(m_pFtpCheck, &QCheckBox::toggled, this, [this](bool b) { m_bFtpUpload = b; });
        }
        else
        {
            m_pPreviewCheck = new QCheckBox(LoadResString(IDS_SHOW_PREVIEW), this);
            m_pPreviewCheck->setObjectName(QStringLiteral("ShowPreviewCheck"));
            pGrid->addWidget(m_pPreviewCheck, nRow, 0, 1, -1);
            connect(m_pPreviewCheck, &QCheckBox::toggled, this,
                    [this](bool b)
                    {
                        m_bPreviewOn = b;
                        m_strPreviewed.clear();
                        UpdatePreviewPane();
                    });
            // The preview sits right of the list, as tall as the dialog's body.
            if (PreviewPaneMaker())
            {
                m_pPane = PreviewPaneMaker()(this);
            }
            if (QWidget* pWindow = m_pPane ? m_pPane->GetWindow() : nullptr)
            {
                pWindow->setObjectName(QStringLiteral("FilePreview"));
                pWindow->setMinimumSize(160, 120);
                pGrid->addWidget(pWindow, 0, pGrid->columnCount(), nRow, 1);
            }
            else
            {
                m_pPane.reset();
            }
            connect(this, &QFileDialog::currentChanged, this,
                    [this](const QString& s) { OnCurrentChanged(s); });
            connect(this, &QFileDialog::directoryEntered, this, [this] { StopPreview(); });
        }
    }

    void UpdatePreviewPane()
    {
        if (!m_pPane)
        {
            return;
        }
        m_pPane->GetWindow()->setVisible(m_bPreviewOn);
        if (!m_bPreviewOn)
        {
            m_previewTimer.stop();
            StopPreview();
        }
        else if (!selectedFiles().isEmpty())
        {
            OnCurrentChanged(selectedFiles().first());
        }
    }

    void OnCurrentChanged(const QString& strPathIn)
    {
        // A link previews what it points to (a broken one, itself).
        QString strPath = strPathIn;
        const QFileInfo link(strPath);
        if (link.isSymLink() && QFileInfo::exists(link.symLinkTarget()))
        {
            strPath = link.symLinkTarget();
        }
        const QFileInfo info(strPath);
        if (!info.isFile())
        {
            m_strPreviewed.clear();
            if (info.isDir())
            {
                StopPreview();
            }
            return;
        }
        if (!m_bPreviewOn || strPath == m_strPreviewed)
        {
            return;
        }
        m_strPreviewed = strPath;
        m_strPendingFile = strPath;
        // The preview waits for the double-click time, so that browsing quickly does not load each file.
        m_previewTimer.start(QApplication::doubleClickInterval());
    }

    void LoadPreview()
    {
        if (m_pPane && m_bPreviewOn)
        {
            m_pPane->ShowFile(m_strPendingFile);
        }
    }

    void StopPreview()
    {
        if (m_pPane)
        {
            m_pPane->Clear();
        }
    }

    bool m_bOpen;
    int m_nOptions;
    QString m_strDefaultExtension;
    QTimer m_previewTimer;
};

CFileDialogEx::CFileDialogEx(bool bOpen, const QString& strDefaultExtension, const QString& strFileName,
                             const QString& strFilter, QWidget* pParent, int nOptions,
                             const QString& strInitialFolder)
    : m_bOpen(bOpen)
    , m_nOptions(nOptions)
    , m_strInitialFolder(QDir::fromNativeSeparators(strInitialFolder))
    , m_bInitialFolderGiven(!strInitialFolder.isEmpty())
{
    const QString strExtension =
        strDefaultExtension.startsWith(u'.') ? strDefaultExtension.mid(1) : strDefaultExtension;
    m_pImpl = std::make_unique<CFileDialogImpl>(pParent, bOpen, nOptions, strExtension);
    m_pImpl->setObjectName(QStringLiteral("FileDialog"));
    if (!strFilter.isEmpty())
    {
        m_pImpl->setNameFilters(strFilter.split(QStringLiteral(";;")));
    }
    m_pImpl->m_bPreviewOn = (nOptions & FDO_PREVIEW) != 0;
    if (!m_strInitialFolder.isEmpty())
    {
        m_pImpl->setDirectory(NearestExistingFolder(m_strInitialFolder));
    }
    if (!strFileName.isEmpty())
    {
        // A full proposed path also chooses its folder.
        const QFileInfo name(strFileName);
        if (name.isAbsolute() && !m_bInitialFolderGiven)
        {
            m_strInitialFolder = name.absolutePath();
            m_bInitialFolderGiven = true;
            m_pImpl->setDirectory(NearestExistingFolder(m_strInitialFolder));
        }
        m_pImpl->selectFile(name.isAbsolute() ? name.fileName() : strFileName);
    }
    m_pImpl->ShowChecks();
}

CFileDialogEx::~CFileDialogEx() = default;

void CFileDialogEx::SetStateId(int nId)
{
    m_nStateId = nId;
    if (nId == 0)
    {
        return;
    }
    if (!(m_nOptions & FDO_NO_FOLDER_MEMORY) && !m_bInitialFolderGiven)
    {
        m_strInitialFolder = Profile::GetString(kSection, Location(nId));
        if (m_strInitialFolder.isEmpty())
        {
            m_strInitialFolder = GetDefaultFileDialogFolder();
        }
    }
    if (!m_strInitialFolder.isEmpty())
    {
        m_pImpl->setDirectory(NearestExistingFolder(m_strInitialFolder));
    }
    if (m_nOptions & FDO_REMEMBER_FILTER)
    {
        const int nIndex = Profile::GetInt(kSection, TwoNumberKey("Findex", m_bOpen, nId), 0);
        const QStringList aFilters = m_pImpl->nameFilters();
        if (nIndex >= 0 && nIndex < aFilters.size())
        {
            m_pImpl->selectNameFilter(aFilters[nIndex]);
        }
    }
    if (m_nOptions & FDO_FTP)
    {
        m_pImpl->m_bFtpUpload = Profile::GetInt(kSection, QStringLiteral("ftp-%1").arg(nId), 0) != 0;
    }
    if (m_nOptions & FDO_PREVIEW)
    {
        m_pImpl->m_bPreviewOn = Profile::GetInt(kSection, TwoNumberKey("Preview", m_bOpen, nId), 1) != 0;
        m_pImpl->SetViewMode(Profile::GetInt(kSection, TwoNumberKey("ViewMode", m_bOpen, nId), kViewList));
        m_pImpl->RestorePosition();
    }
    m_pImpl->ShowChecks();
}

void CFileDialogEx::SetTitle(const QString& strTitle)
{
    m_pImpl->setWindowTitle(strTitle);
}

void CFileDialogEx::SetMultiSelect(bool bMulti)
{
    if (m_bOpen)
    {
        m_pImpl->setFileMode(bMulti ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
}

void CFileDialogEx::SetOverwritePrompt(bool bAsk)
{
    m_pImpl->m_bOverwritePrompt = bAsk;
}

void CFileDialogEx::SetNameCheck(NameCheck check)
{
    m_pImpl->m_nameCheck = std::move(check);
}

int CFileDialogEx::DoModal()
{
    // The dialog works in its folder: relative names typed in it are read from there.
    const QString strPrevious = QDir::currentPath();
    const bool bChangeFolder = !m_strInitialFolder.isEmpty();
    if (bChangeFolder)
    {
        QDir::setCurrent(NearestExistingFolder(m_strInitialFolder));
    }
    m_pImpl->m_aAccepted.clear();
    const int nResult = m_pImpl->exec();
    if (bChangeFolder)
    {
        QDir::setCurrent(strPrevious);
    }
    StoreState(nResult == QDialog::Accepted);
    return nResult;
}

void CFileDialogEx::StoreState(bool bAccepted)
{
    if (m_nStateId == 0)
    {
        return;
    }
    if (bAccepted && !(m_nOptions & FDO_NO_FOLDER_MEMORY) && !m_pImpl->m_aAccepted.isEmpty())
    {
        // The folder of the chosen file, or of the files when several were chosen.
        const QString strFolder =
            CFileSpec::NormaliseFolder(QFileInfo(m_pImpl->m_aAccepted.first()).absolutePath());
        Profile::WriteString(kSection, Location(m_nStateId), strFolder);
    }
    if (m_nOptions & FDO_REMEMBER_FILTER)
    {
        const int nIndex = int(m_pImpl->nameFilters().indexOf(m_pImpl->selectedNameFilter()));
        Profile::WriteInt(kSection, TwoNumberKey("Findex", m_bOpen, m_nStateId), std::max(nIndex, 0));
    }
    if (m_nOptions & FDO_FTP)
    {
        Profile::WriteInt(kSection, QStringLiteral("ftp-%1").arg(m_nStateId), m_pImpl->m_bFtpUpload ? 1 : 0);
    }
    if (m_nOptions & FDO_PREVIEW)
    {
        Profile::WriteInt(kSection, TwoNumberKey("Preview", m_bOpen, m_nStateId),
                          m_pImpl->m_bPreviewOn ? 1 : 0);
        Profile::WriteInt(kSection, TwoNumberKey("ViewMode", m_bOpen, m_nStateId), m_pImpl->GetViewMode());
        Profile::WriteBinary(kSection, QStringLiteral("Pos"), PackRect(m_pImpl->geometry()));
    }
}

QString CFileDialogEx::GetPathName() const
{
    return m_pImpl->m_aAccepted.isEmpty() ? QString() : m_pImpl->m_aAccepted.first();
}

QStringList CFileDialogEx::GetPathNames() const
{
    return m_pImpl->m_aAccepted;
}

bool CFileDialogEx::IsPreviewOn() const
{
    return m_pImpl->m_bPreviewOn;
}

void CFileDialogEx::SetPreviewOn(bool bOn)
{
    m_pImpl->m_bPreviewOn = bOn;
    m_pImpl->ShowChecks();
}

bool CFileDialogEx::IsFtpUpload() const
{
    return m_pImpl->m_bFtpUpload;
}

void CFileDialogEx::SetFtpUpload(bool bOn)
{
    m_pImpl->m_bFtpUpload = bOn;
    m_pImpl->ShowChecks();
}

QFileDialog* CFileDialogEx::GetDialog() const
{
    return m_pImpl.get();
}

QString CFileDialogEx::ApplyDefaultExtension(const QString& strPath, const QString& strDefaultExtension)
{
    const QString strExtension =
        strDefaultExtension.startsWith(u'.') ? strDefaultExtension.mid(1) : strDefaultExtension;
    if (strExtension.isEmpty() || QFileInfo(strPath).suffix().compare(strExtension, Qt::CaseInsensitive) == 0)
    {
        return strPath;
    }
    return strPath + u'.' + strExtension;
}

QString GetDefaultFileDialogFolder()
{
    return CFileSpec::NormaliseFolder(
        NearestExistingFolder(CFileSpec(CFileSpec::FS_DOCUMENTS).GetFullPath()));
}

QString GetFileDialogLocation(int nStateId)
{
    return Profile::GetString(kSection, Location(nStateId));
}

QString CFileDialogEx::ConvertFilter(const QString& strFilter)
{
    const QStringList aParts = strFilter.split(u'|');
    QStringList aFilters;
    for (qsizetype i = 0; i + 1 < aParts.size(); i += 2)
    {
        QString strName = aParts[i].trimmed();
        if (strName.isEmpty())
        {
            break;
        }
        QStringList aPatterns = aParts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& str : aPatterns)
        {
            str = str.trimmed();
        }
        const qsizetype nOpen = strName.lastIndexOf(QStringLiteral(" ("));
        if (nOpen > 0 && strName.endsWith(u')'))
        {
            strName.truncate(nOpen);
        }
        aFilters.append(strName + QStringLiteral(" (") + aPatterns.join(u' ') + u')');
    }
    return aFilters.join(QStringLiteral(";;"));
}
