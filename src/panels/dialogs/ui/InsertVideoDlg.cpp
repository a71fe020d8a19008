#include "panels/dialogs/ui/InsertVideoDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/files/StringIds.h"
#include "document/DocObj.h"
#include "document/import/MediaInsert.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaTypes.h"
#include "media/Mp3Formats.h"
#include "media/SoundSize.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "panels/dialogs/StringIds.h"
#include "panels/dialogs/ui/ImportVideoAudioPage.h"
#include "panels/dialogs/ui/ImportVideoControls.h"
#include "panels/dialogs/ui/ImportVideoVideoPage.h"
#include "panels/library/ui/AssetsPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/progress/WaitCursor.h"

using importvideo::IsItemEnabled;
using importvideo::MakeMenu;

namespace
{
bool IsFlvPath(const QString& strPath)
{
    return QFileInfo(strPath).suffix().compare(QLatin1String("flv"), Qt::CaseInsensitive) == 0;
}

uint32_t ReadLE32(const std::vector<uint8_t>& a, size_t n)
{
    return a.size() < n + 4 ? 0
                            : uint32_t(a[n]) | uint32_t(a[n + 1]) << 8 | uint32_t(a[n + 2]) << 16 |
                                  uint32_t(a[n + 3]) << 24;
}

// The seven linkage attributes, which a copy of the character's settings does not carry.
void CopyLinkage(const CHasAssetAttributes& from, CHasAssetAttributes& to)
{
    to.SetLinkageExport(from.GetLinkageExport());
    to.SetLinkageExportName(from.GetLinkageExportName());
    to.SetLinkageExportFrame(from.GetLinkageExportFrame());
    to.SetLinkageClassName(from.GetLinkageClassName());
    to.SetLinkageImportForRS(from.GetLinkageImportForRS());
    to.SetLinkageURL(from.GetLinkageURL());
    to.SetLinkageImportName(from.GetLinkageImportName());
}

MediaHandle MakeWorkingCopy(const CMediaCore& original)
{
    MediaHandle h(new CMediaCore);
    h->CopyFrom(&original);
    CopyLinkage(original, *h.Get());
    h->m_pOwnerObj = original.m_pOwnerObj;
    return h;
}
} // namespace

// ---- CInsertVideoDlg ----

CInsertVideoDlg::CInsertVideoDlg(QWidget* pParent, int nMode, bool bExternalNotAllowed)
    : QDialog(pParent)
    , m_nMode(nMode)
    , m_bExternalNotAllowed(bExternalNotAllowed)
    , m_bEmbedded(bExternalNotAllowed)
{
    setObjectName(QStringLiteral("CInsertVideoDlg"));
    setWindowTitle(LoadResString(nMode == MODE_CONVERT   ? IDS_CONVERT_VIDEO_TO_FLV
                                 : nMode == MODE_DETAILS ? IDS_MEDIA_DETAILS
                                                         : IDS_IMPORT_VIDEO_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(new QLabel(LoadResString(IDS_VIDEO_FORMAT), this));
    m_pFormat = MakeMenu(this, IDC_FORMAT, IDS_VIDEO_FORMATS);
    pTop->addWidget(m_pFormat);
    m_pImportAudio = new QCheckBox(LoadResString(IDS_IMPORT_AUDIO), this);
    SetControlId(m_pImportAudio, IDC_IMPORT_AUDIO);
    pTop->addWidget(m_pImportAudio);
    pTop->addStretch(1);
    m_pImportAs = new QLabel(LoadResString(IDS_IMPORT_AS), this);
    SetControlId(m_pImportAs, IDC_IMPORT_AS);
    m_pExternal = new QRadioButton(LoadResString(IDS_EXTERNAL_FLV), this);
    SetControlId(m_pExternal, IDC_EXTERNAL);
    m_pEmbedded = new QRadioButton(LoadResString(IDS_EMBEDDED_VIDEO), this);
    SetControlId(m_pEmbedded, IDC_EMBEDDED);
    pTop->addWidget(m_pImportAs);
    pTop->addWidget(m_pExternal);
    pTop->addWidget(m_pEmbedded);
    pLayout->addLayout(pTop);

    auto* pSourceRow = new QHBoxLayout;
    m_pSourceLabel = new QLabel(LoadResString(IDS_MEDIA_SOURCE), this);
    SetControlId(m_pSourceLabel, IDC_SOURCE_LABEL);
    m_pSource = new QLineEdit(this);
    SetControlId(m_pSource, IDC_SOURCE);
    m_pReplace = new QToolButton(this);
    SetControlId(m_pReplace, IDC_REPLACE_SOURCE);
    m_pReplace->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_pReload = new QToolButton(this);
    SetControlId(m_pReload, IDC_RELOAD_SOURCE);
    m_pReload->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    pSourceRow->addWidget(m_pSourceLabel);
    pSourceRow->addWidget(m_pSource, 1);
    pSourceRow->addWidget(m_pReplace);
    pSourceRow->addWidget(m_pReload);
    pLayout->addLayout(pSourceRow);

    m_pSheet = new QTabWidget(this);
    SetControlId(m_pSheet, IDC_SHEET);
    m_pSheet->setObjectName(QStringLiteral("Video"));
    pLayout->addWidget(m_pSheet, 1);
    m_pVideoPage = new CImportVideoVideoPage(this);
    m_pAudioPage = new CImportVideoAudioPage(this);
    m_pFlvPage = new CImportVideoFLVPage(this);
    if (nMode != MODE_CONVERT)
    {
        m_pLinkagePage = new CAssetsPage(this);
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pVideoPage), static_cast<QWidget*>(m_pAudioPage),
                       static_cast<QWidget*>(m_pFlvPage), static_cast<QWidget*>(m_pLinkagePage)})
    {
        if (p)
        {
            p->hide();
        }
    }

    auto* pButtons = new QDialogButtonBox(this);
    m_pOk = nMode == MODE_DETAILS
                ? pButtons->addButton(QDialogButtonBox::Ok)
                : pButtons->addButton(LoadResString(nMode == MODE_CONVERT ? IDS_CONVERT : IDS_IMPORT),
                                      QDialogButtonBox::AcceptRole);
    SetControlId(m_pOk, nMode == MODE_CONVERT ? IDC_CONVERT : nMode == MODE_IMPORT ? IDC_IMPORT : IDC_OK);
    QPushButton* pCancel = pButtons->addButton(QDialogButtonBox::Cancel);
    SetControlId(pCancel, IDC_CANCEL);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CInsertVideoDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CInsertVideoDlg::reject);

    // The preview stops when another page comes to the front.
    connect(m_pSheet, &QTabWidget::currentChanged, this,
            [this](int nIndex)
            {
                if (m_pSheet->widget(nIndex) != m_pVideoPage && GetVideoPage())
                {
                    m_pVideoPage->OnStop();
                }
                if (m_pSheet->widget(nIndex) != m_pAudioPage && GetAudioPage())
                {
                    m_pAudioPage->OnStop();
                }
            });
    connect(m_pFormat, &QComboBox::activated, this, [this] { OnVideoFormat(); });
    connect(m_pImportAudio, &QCheckBox::clicked, this, [this] { OnImportAudio(); });
    connect(m_pExternal, &QRadioButton::clicked, this, [this] { OnImportAs(); });
    connect(m_pEmbedded, &QRadioButton::clicked, this, [this] { OnImportAs(); });
    connect(m_pSource, &QLineEdit::editingFinished, this, [this] { OnSourceEdited(); });
    connect(m_pReplace, &QToolButton::clicked, this, [this] { OnReplaceSource(); });
    connect(m_pReload, &QToolButton::clicked, this, [this] { OnReloadSource(); });
    resize(640, 520);
}

CInsertVideoDlg::~CInsertVideoDlg()
{
    // A dialog closed while shown hands the focus on: the source edit's last edit is no longer one.
    m_pSource->disconnect(this);
    // Whatever ended the dialog (OK, Cancel, a source that could not be used), the copy goes with it.
    DeleteFlvCopy();
}

void CInsertVideoDlg::SetFlvPath(const QString& strPath)
{
    DeleteFlvCopy();
    // Media details work on a copy of the source's FLV data: the file it came from may be gone or
    // changed since, and the preview must play what the movie holds.
    if (m_nMode == MODE_DETAILS && GetSource())
    {
        m_strFlvPath = GetSource()->WriteTempCopy();
        m_bFlvPathIsCopy = !m_strFlvPath.isEmpty();
    }
    else
    {
        m_strFlvPath = strPath;
    }
}

void CInsertVideoDlg::DeleteFlvCopy()
{
    if (m_bFlvPathIsCopy)
    {
        QFile::remove(m_strFlvPath);
        m_bFlvPathIsCopy = false;
    }
    m_strFlvPath.clear();
}

void CInsertVideoDlg::AddMediaCharacter(const MediaHandle& hCaller, const MediaHandle& hWorking)
{
    m_aCaller.push_back(hCaller);
    m_aWorking.push_back(hWorking);
    if (m_aWorking.size() == 1 && GetSource() && IsFlvPath(GetSource()->GetFilePath()))
    {
        SetFlvPath(GetSource()->GetFilePath());
    }
}

void CInsertVideoDlg::SetEncodedSize(int nBytes, bool bKnown)
{
    m_nEncodedSize = nBytes;
    m_bEncodedSizeKnown = bKnown;
}

CMediaObj* CInsertVideoDlg::GetSource() const
{
    CMediaCore* pFirst = GetFirstCharacter();
    return pFirst ? pFirst->GetMediaObj() : nullptr;
}

bool CInsertVideoDlg::HasVideo() const
{
    return GetSource() && GetSource()->HasVideoStream();
}

bool CInsertVideoDlg::HasSound() const
{
    return GetSource() && GetSource()->HasSoundStream();
}

QSize CInsertVideoDlg::SourceVideoSize(const CMediaObj* pSource)
{
    if (!pSource || !pSource->HasVideoStream())
    {
        return {};
    }
    if (!pSource->m_aVideoTypes.empty() && pSource->m_aVideoTypes.front())
    {
        // The BITMAPINFOHEADER of the video format: width at 52, height at 56.
        const std::vector<uint8_t>& a = pSource->m_aVideoTypes.front()->m_aFormat;
        return QSize(int(ReadLE32(a, 52)), std::abs(int(ReadLE32(a, 56))));
    }
    return QSize(pSource->m_nRawWidth, std::abs(pSource->m_nRawHeight));
}

CImportVideoVideoPage* CInsertVideoDlg::GetVideoPage() const
{
    return m_pSheet->indexOf(m_pVideoPage) >= 0 ? m_pVideoPage : nullptr;
}

CImportVideoAudioPage* CInsertVideoDlg::GetAudioPage() const
{
    return m_pSheet->indexOf(m_pAudioPage) >= 0 ? m_pAudioPage : nullptr;
}

CImportVideoFLVPage* CInsertVideoDlg::GetFlvPage() const
{
    return m_pSheet->indexOf(m_pFlvPage) >= 0 ? m_pFlvPage : nullptr;
}

CAssetsPage* CInsertVideoDlg::GetLinkagePage() const
{
    return m_pLinkagePage && m_pSheet->indexOf(m_pLinkagePage) >= 0 ? m_pLinkagePage : nullptr;
}

int CInsertVideoDlg::GetControlsChoice() const
{
    return GetFlvPage() ? m_pFlvPage->GetControlsChoice() : 0;
}

QString CInsertVideoDlg::GetChosenComponentFile() const
{
    return GetFlvPage() ? m_pFlvPage->GetChosenComponentFile() : QString();
}

QString CInsertVideoDlg::GetFlvFileName() const
{
    return GetFlvPage() ? m_pFlvPage->GetFileName() : QString();
}

double CInsertVideoDlg::GetFrameRate() const
{
    return m_pFlvPage->GetFrameRate();
}

bool CInsertVideoDlg::Prepare()
{
    if (m_bPrepared)
    {
        return !m_bUnusable;
    }
    m_bPrepared = true;
    const bool bImport = m_nMode == MODE_IMPORT, bDetails = m_nMode == MODE_DETAILS;
    m_pExternal->setEnabled(!m_bExternalNotAllowed);
    for (QWidget* p : {static_cast<QWidget*>(m_pExternal), static_cast<QWidget*>(m_pEmbedded),
                       static_cast<QWidget*>(m_pImportAs)})
    {
        p->setVisible(bImport);
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pSourceLabel), static_cast<QWidget*>(m_pSource),
                       static_cast<QWidget*>(m_pReplace), static_cast<QWidget*>(m_pReload)})
    {
        p->setVisible(bDetails);
    }
    m_pReplace->setEnabled(m_aWorking.size() == 1);
    m_pSource->setEnabled(m_aWorking.size() < 2);
    m_pFormat->setEnabled(HasVideo());
    m_pImportAudio->setEnabled(HasSound());
    {
        CWaitCursor wait;
        RefreshPages(true);
    }
    if (m_bUnusable)
    {
        return false;
    }
    if (GetSource())
    {
        m_strSource = GetSource()->GetFilePath();
    }
    UpdateControls();
    return true;
}

int CInsertVideoDlg::exec()
{
    if (!Prepare())
    {
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CInsertVideoDlg::DeriveFormat()
{
    CMediaCore* pFirst = GetFirstCharacter();
    if (!pFirst)
    {
        return;
    }
    const int nFormat = pFirst->m_nVideoCodec == 2   ? FORMAT_H263
                        : pFirst->m_nVideoCodec == 4 ? FORMAT_VP6
                                                     : FORMAT_SCREEN;
    if (HasSound() && !HasVideo())
    {
        m_nFormat = FORMAT_AUDIO;
        m_bImportAudio = true;
    }
    else if (HasVideo() && !HasSound())
    {
        m_nFormat = nFormat;
        m_bImportAudio = false;
    }
    else if (pFirst->m_nStreams == 1)
    {
        m_nFormat = FORMAT_AUDIO;
        m_bImportAudio = true;
    }
    else
    {
        m_nFormat = nFormat;
        m_bImportAudio = pFirst->m_nStreams != 2;
    }
    if (m_nFormat == FORMAT_VP6 && !IsVp6Installed())
    {
        m_nFormat = FORMAT_H263;
    }
}

void CInsertVideoDlg::RefreshPages(bool bLoad)
{
    if (m_bRefreshing)
    {
        return;
    }
    m_bRefreshing = true;
    if (bLoad)
    {
        DeriveFormat();
        m_videoSize = SourceVideoSize(GetSource());
        if (HasVideo() && (m_videoSize.width() == 0 || m_videoSize.height() == 0))
        {
            BzMessageBox(IDS_ZERO_VIDEO_DIMENSION, MB_OK | MB_ICONERROR);
            m_bUnusable = true;
            m_bRefreshing = false;
            QDialog::reject();
            return;
        }
    }
    m_pImportAudio->setVisible(HasSound() && m_nFormat != FORMAT_AUDIO);

    std::vector<QWidget*> aWanted;
    if (HasVideo() && m_nFormat != FORMAT_AUDIO)
    {
        aWanted.push_back(m_pVideoPage);
    }
    if (HasSound() && m_bImportAudio)
    {
        aWanted.push_back(m_pAudioPage);
    }
    if (HasVideo() && m_nMode != MODE_DETAILS && !m_bExternalNotAllowed &&
        (m_nMode == MODE_CONVERT || !m_bEmbedded))
    {
        aWanted.push_back(m_pFlvPage);
    }
    if (m_pLinkagePage && m_aWorking.size() == 1 && GetFirstCharacter()->HasAssetAttributes())
    {
        aWanted.push_back(m_pLinkagePage);
    }
    for (size_t i = 0; i < aWanted.size(); ++i)
    {
        if (m_pSheet->widget(int(i)) == aWanted[i])
        {
            continue;
        }
        const int nOld = m_pSheet->indexOf(aWanted[i]);
        if (nOld >= 0)
        {
            m_pSheet->removeTab(nOld);
        }
        const unsigned nTitle = aWanted[i] == m_pVideoPage   ? IDS_VIDEO_PAGE
                                : aWanted[i] == m_pAudioPage ? IDS_AUDIO_PAGE
                                : aWanted[i] == m_pFlvPage   ? IDS_FLV_PAGE
                                                             : IDS_LINKAGE_PAGE;
        m_pSheet->insertTab(int(i), aWanted[i], LoadResString(nTitle));
    }
    while (m_pSheet->count() > int(aWanted.size()))
    {
        QWidget* p = m_pSheet->widget(m_pSheet->count() - 1);
        m_pSheet->removeTab(m_pSheet->count() - 1);
        p->hide();
    }
    // A page is loaded from the first character when the source is (re)loaded, and when it first shows.
    for (QWidget* p : aWanted)
    {
        if (!bLoad && std::find(m_aLoaded.begin(), m_aLoaded.end(), p) != m_aLoaded.end())
        {
            continue;
        }
        if (p == m_pVideoPage)
        {
            m_pVideoPage->LoadFromCharacter(true);
        }
        else if (p == m_pAudioPage)
        {
            m_pAudioPage->LoadFromCharacter(true);
        }
        else if (p == m_pFlvPage)
        {
            m_pFlvPage->LoadFromCharacter(true);
        }
        else if (p == m_pLinkagePage)
        {
            m_pLinkagePage->LoadFrom(*GetFirstCharacter(), false);
        }
        if (std::find(m_aLoaded.begin(), m_aLoaded.end(), p) == m_aLoaded.end())
        {
            m_aLoaded.push_back(p);
        }
    }
    if (GetVideoPage())
    {
        m_pVideoPage->UpdateControls();
    }
    if (GetAudioPage())
    {
        m_pAudioPage->UpdateControls();
    }
    importvideo::SetItemEnabled(m_pFormat, FORMAT_H263, HasVideo());
    importvideo::SetItemEnabled(m_pFormat, FORMAT_SCREEN, HasVideo());
    importvideo::SetItemEnabled(m_pFormat, FORMAT_VP6, HasVideo());
    importvideo::SetItemEnabled(m_pFormat, FORMAT_AUDIO, HasSound());
    m_bRefreshing = false;
}

void CInsertVideoDlg::UpdateControls()
{
    m_pFormat->setCurrentIndex(m_nFormat);
    m_pImportAudio->setChecked(m_bImportAudio);
    m_pExternal->setChecked(!m_bEmbedded);
    m_pEmbedded->setChecked(m_bEmbedded);
    m_pSource->setText(m_strSource);
}

void CInsertVideoDlg::OnVideoFormat()
{
    const int nOld = m_nFormat;
    const bool bOldAudio = m_bImportAudio;
    m_nFormat = m_pFormat->currentIndex();
    if (!IsItemEnabled(m_pFormat, m_nFormat))
    {
        m_nFormat = nOld;
    }
    if (m_nFormat == FORMAT_VP6 && !IsVp6Installed())
    {
        if (BzMessageBox(IDS_FLASH8_CODEC_REQUIRED, MB_YESNO | MB_ICONWARNING) == IDYES)
        {
            ReportShellError(OpenFile(LoadResString(IDS_FLASH8_CODEC_PAGE)));
        }
        m_nFormat = FORMAT_H263;
    }
    if (m_nFormat == FORMAT_AUDIO)
    {
        m_bImportAudio = true;
    }
    if (m_nFormat != nOld || m_bImportAudio != bOldAudio)
    {
        ForgetEncodedSize();
    }
    UpdateControls();
    RefreshPages(false);
}

void CInsertVideoDlg::OnImportAudio()
{
    m_bImportAudio = m_pImportAudio->isChecked() || m_nFormat == FORMAT_AUDIO;
    UpdateControls();
    RefreshPages(false);
}

void CInsertVideoDlg::OnImportAs()
{
    m_bEmbedded = m_pEmbedded->isChecked() || m_bExternalNotAllowed;
    UpdateControls();
    RefreshPages(false);
}

bool CInsertVideoDlg::OpenSource(const QString& strPath, bool bLoad)
{
    CMediaCore* pFirst = GetFirstCharacter();
    if (!pFirst || OpenMediaFile(*pFirst, strPath) != 0)
    {
        return false;
    }
    if (IsFlvPath(strPath))
    {
        SetFlvPath(strPath);
    }
    if (m_nFormat == FORMAT_AUDIO && !HasSound())
    {
        m_nFormat = FORMAT_H263;
        m_bImportAudio = false;
    }
    if (m_nFormat != FORMAT_AUDIO && !HasVideo())
    {
        m_nFormat = FORMAT_AUDIO;
        m_bImportAudio = true;
    }
    ForgetEncodedSize();
    RefreshPages(bLoad);
    m_strSource = strPath;
    m_pFormat->setEnabled(HasVideo());
    m_pImportAudio->setEnabled(HasSound());
    UpdateControls();
    return true;
}

void CInsertVideoDlg::OnSourceEdited()
{
    if (m_aWorking.size() > 1)
    {
        return;
    }
    const QString strTyped = m_pSource->text().trimmed();
    if (strTyped.compare(m_strSource, Qt::CaseInsensitive) == 0)
    {
        return;
    }
    const bool bExists = !strTyped.isEmpty() && QFileInfo(strTyped).isFile();
    if (bExists && OpenSource(strTyped, true))
    {
        return;
    }
    BzMessageBox(FormatResString(IDS_UNABLE_TO_OPEN_VIDEO, {strTyped}), MB_OK | MB_ICONERROR);
    const QString strPrevious = m_strSource;
    m_pSource->setText(strPrevious);
    if (bExists && !strPrevious.isEmpty())
    {
        OpenSource(strPrevious, true);
    }
}

void CInsertVideoDlg::OnReplaceSource()
{
    // The prompt proposes the current source and keeps its state with the video insertion's.
    CFileDialogEx dialog(true, QString(), m_strSource, LoadResString(IDS_MEDIA_FILTER), this);
    dialog.SetTitle(LoadResString(IDS_IMPORTING_MEDIA));
    dialog.SetStateId(FILE_STATE_VIDEO);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return;
    }
    const QString strPath = dialog.GetPathName();
    if (!OpenSource(strPath, true))
    {
        BzMessageBox(FormatResString(IDS_UNABLE_TO_OPEN_VIDEO, {strPath}), MB_OK | MB_ICONERROR);
    }
}

void CInsertVideoDlg::OnReloadSource()
{
    if (!m_strSource.isEmpty() && !OpenSource(m_strSource, false))
    {
        BzMessageBox(FormatResString(IDS_UNABLE_TO_OPEN_VIDEO, {m_strSource}), MB_OK | MB_ICONERROR);
    }
}

void CInsertVideoDlg::SaveToCharacters()
{
    for (const MediaHandle& h : m_aWorking)
    {
        const int nCodec = m_nFormat == FORMAT_SCREEN ? 3 : m_nFormat == FORMAT_VP6 ? 4 : 2;
        if (h->m_nVideoCodec != nCodec)
        {
            h->m_nVideoCodec = uint8_t(nCodec);
        }
        h->SetStreams(m_nFormat == FORMAT_AUDIO ? 1 : m_bImportAudio ? 3 : 2);
    }
    if (GetVideoPage())
    {
        m_pVideoPage->SaveToCharacters();
    }
    if (GetAudioPage())
    {
        m_pAudioPage->SaveToCharacters();
    }
    if (GetFlvPage())
    {
        m_pFlvPage->SaveToCharacters();
    }
    if (GetLinkagePage())
    {
        m_pLinkagePage->DoDataExchange(true);
        if (m_pLinkagePage->DiffersFrom(*GetFirstCharacter()))
        {
            m_pLinkagePage->ApplyTo(*GetFirstCharacter(), *GetFirstCharacter());
        }
    }
}

void CInsertVideoDlg::accept()
{
    SaveToCharacters();
    if (m_nMode == MODE_CONVERT || (m_nMode == MODE_IMPORT && !m_bEmbedded && GetFlvPage()))
    {
        const QString strFile = GetFlvFileName();
        const QString strFolder = QFileInfo(strFile).absolutePath();
        if ((strFile.contains(u'/') || strFile.contains(u'\\')) && !QFileInfo(strFolder).isDir())
        {
            if (BzTitledMessageBox(FormatResString(IDS_DIRECTORY_MISSING_CREATE, {strFolder}),
                                   LoadResString(IDS_ERROR_CAPTION), MB_YESNO | MB_ICONWARNING) != IDYES)
            {
                return;
            }
            if (!QDir().mkpath(strFolder))
            {
                BzTitledMessageBox(FormatResString(IDS_DIRECTORY_CREATE_FAILED, {strFolder}),
                                   LoadResString(IDS_ERROR_CAPTION), MB_OK | MB_ICONWARNING);
                return;
            }
        }
        // A file that is there already is replaced only when the designer says so, here or in the prompt
        // that chose it.
        if (QFileInfo(strFile).isFile() && !(GetFlvPage() && GetFlvPage()->IsReplaceConfirmed(strFile)) &&
            BzTitledMessageBox(FormatResString(IDS_FILE_EXISTS_REPLACE, {QDir::toNativeSeparators(strFile)}),
                               LoadResString(IDS_FILE_EXISTS_CAPTION), MB_YESNO | MB_ICONWARNING) != IDYES)
        {
            return;
        }
        // The file must be writable; an existing one is tried without being emptied or removed.
        QFile file(strFile);
        const bool bExisted = file.exists();
        if (!file.open(bExisted ? QIODevice::Append : QIODevice::WriteOnly))
        {
            BzTitledMessageBox(FormatResString(IDS_CANNOT_WRITE_FILE_NAMED, {strFile}),
                               LoadResString(IDS_ERROR_CAPTION), MB_OK | MB_ICONWARNING);
            return;
        }
        file.close();
        if (!bExisted)
        {
            file.remove();
        }
    }
    QDialog::accept();
}

// ---- FLV page ----

CImportVideoFLVPage::CImportVideoFLVPage(CInsertVideoDlg* pDialog)
    : QWidget(pDialog)
    , m_pDialog(pDialog)
{
    auto* pForm = new QFormLayout(this);
    auto* pFileRow = new QHBoxLayout;
    m_pFileName = new QLineEdit(this);
    SetControlId(m_pFileName, IDC_FILENAME);
    auto* pBrowse = new QToolButton(this);
    SetControlId(pBrowse, IDC_BROWSE);
    pBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    pFileRow->addWidget(m_pFileName, 1);
    pFileRow->addWidget(pBrowse);
    pForm->addRow(LoadResString(IDS_FLV_FILENAME), pFileRow);
    m_pFrameRate = new QDoubleSpinBox(this);
    SetControlId(m_pFrameRate, IDC_FRAMERATE);
    m_pFrameRate->setRange(0.1, 1000);
    m_pFrameRate->setDecimals(3);
    m_pFrameRate->setValue(12.0);
    pForm->addRow(LoadResString(IDS_FLV_FRAMERATE), m_pFrameRate);
    m_pAtKeyframes = new QRadioButton(LoadResString(IDS_FLV_AT_KEYFRAMES), this);
    SetControlId(m_pAtKeyframes, IDC_AT_KEYFRAMES);
    m_pRepeating = new QRadioButton(LoadResString(IDS_FLV_REPEATING), this);
    SetControlId(m_pRepeating, IDC_REPEATING);
    m_pInterval = new QDoubleSpinBox(this);
    SetControlId(m_pInterval, IDC_INTERVAL);
    m_pInterval->setRange(0, 100000);
    pForm->addRow(LoadResString(IDS_FLV_NAVIGATION), m_pAtKeyframes);
    auto* pRepeatRow = new QHBoxLayout;
    pRepeatRow->addWidget(m_pRepeating);
    pRepeatRow->addWidget(m_pInterval);
    pForm->addRow(QString(), pRepeatRow);
    if (pDialog->GetMode() == CInsertVideoDlg::MODE_IMPORT)
    {
        // The control sets and players of the components folder, "None" first.
        auto* pLabel = new QLabel(LoadResString(IDS_FLV_CONTROLS), this);
        SetControlId(pLabel, IDC_CONTROLS_LABEL);
        m_pControls = new CComponentsTree(this);
        SetControlId(m_pControls, IDC_CONTROLS);
        m_pControls->SetDragEnabled(false);
        m_pControls->SetShowNoneItem(true);
        m_pControls->ClearSubfolderFilter();
        m_pControls->AddSubfolderFilter(LoadResString(IDS_FLV_CONTROL_SETS_FOLDER));
        m_pControls->AddSubfolderFilter(LoadResString(IDS_FLV_PLAYERS_FOLDER));
        m_pControls->FillTree();
        m_pPreview = new QLabel(this);
        SetControlId(m_pPreview, IDC_PREVIEW);
        m_pPreview->setMinimumSize(120, 90);
        m_pPreview->setAlignment(Qt::AlignCenter);
        auto* pControlsRow = new QHBoxLayout;
        pControlsRow->addWidget(m_pControls, 1);
        pControlsRow->addWidget(m_pPreview);
        pForm->addRow(pLabel, pControlsRow);
        connect(m_pControls, &CComponentsTree::PreviewChanged, this,
                [this]
                {
                    // The picture kept beside the component; nothing for the others.
                    const SComponentPreview preview = m_pControls->PreviewOf(m_pControls->GetSelectedItem());
                    const QPixmap picture =
                        preview.eKind == SComponentPreview::Image ? QPixmap(preview.strFile) : QPixmap();
                    m_pPreview->setPixmap(picture.isNull()
                                              ? picture
                                              : picture.scaled(m_pPreview->minimumSize(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
                });
    }
    connect(pBrowse, &QToolButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pFileName, &QLineEdit::editingFinished, this,
            [this]
            {
                const CMediaObj* pSource = m_pDialog->GetSource();
                m_pFileName->setText(
                    NormalizeFileName(m_pFileName->text(), pSource ? pSource->GetFilePath() : QString()));
            });
}

QString CImportVideoFLVPage::NormalizeFileName(const QString& strName, const QString& strSourcePath)
{
    const QString strBase = QFileInfo(strSourcePath).completeBaseName() + QStringLiteral(".flv");
    const QString str = strName.trimmed();
    if (str.isEmpty())
    {
        return strBase;
    }
    if (str.endsWith(u'/') || str.endsWith(u'\\'))
    {
        return str + strBase;
    }
    const QString strSuffix = QFileInfo(str).suffix();
    if (strSuffix.isEmpty() || strSuffix.compare(QLatin1String("flv"), Qt::CaseInsensitive) == 0)
    {
        return str;
    }
    return str + QStringLiteral(".flv");
}

void CImportVideoFLVPage::LoadFromCharacter(bool bLoad)
{
    CMediaCore* pFirst = m_pDialog->GetFirstCharacter();
    const CMediaObj* pSource = m_pDialog->GetSource();
    if (!pFirst)
    {
        return;
    }
    if (pSource && pSource->m_dFrameRate > 0)
    {
        m_pFrameRate->setValue(pSource->m_dFrameRate);
    }
    (pFirst->m_nNavigationMode == 1 ? m_pRepeating : m_pAtKeyframes)->setChecked(true);
    m_pInterval->setValue(pFirst->m_dNavigationInterval);
    if (m_pFileName->text().isEmpty() && pSource)
    {
        // The source's name in the working folder on import; a conversion starts where the last one was
        // written.
        const QString strName = NormalizeFileName(QString(), pSource->GetFilePath());
        if (m_pDialog->GetMode() == CInsertVideoDlg::MODE_IMPORT)
        {
            m_pFileName->setText(GetLastUsedFolder(FILE_KIND_WORKING, true) + strName);
        }
        else if (bLoad)
        {
            m_pFileName->setText(ExportFolder() + strName);
        }
    }
}

QString CImportVideoFLVPage::ExportFolder() const
{
    QString strFolder = GetLastUsedFolder(FILE_KIND_FLV, false);
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
    // A refusal would start in the documents folder: when that is the folder gone, nothing is asked before
    // the dialog shows, and Convert offers to make it.
    const bool bDocuments =
        QDir::cleanPath(QDir::fromNativeSeparators(strFolder)) == QDir::cleanPath(strDocuments);
    if (!strFolder.isEmpty() && !bDocuments && !QFileInfo(strFolder).isDir())
    {
        const QString strShown = QDir::toNativeSeparators(QDir::cleanPath(strFolder));
        if (BzTitledMessageBox(FormatResString(IDS_DIRECTORY_MISSING_CREATE, {strShown}),
                               LoadResString(IDS_ERROR_CAPTION), MB_YESNO | MB_ICONWARNING) != IDYES)
        {
            strFolder.clear();
        }
        else if (!QDir().mkdir(strFolder))
        {
            BzTitledMessageBox(FormatResString(IDS_DIRECTORY_CREATE_FAILED, {strShown}),
                               LoadResString(IDS_ERROR_CAPTION), MB_OK | MB_ICONWARNING);
            strFolder.clear();
        }
    }
    if (strFolder.isEmpty() || bDocuments)
    {
        strFolder = strDocuments;
    }
    return strFolder;
}

QString CImportVideoFLVPage::GetFileName() const
{
    const CMediaObj* pSource = m_pDialog->GetSource();
    return NormalizeFileName(m_pFileName->text(), pSource ? pSource->GetFilePath() : QString());
}

double CImportVideoFLVPage::GetFrameRate() const
{
    return std::clamp(m_pFrameRate->value(), 0.1, 1000.0);
}

int CImportVideoFLVPage::GetControlsChoice() const
{
    const CXTree::Item selected = m_pControls ? m_pControls->GetSelectedItem() : nullptr;
    if (m_pDialog->GetMode() != CInsertVideoDlg::MODE_IMPORT || CComponentsTree::FileOf(selected).isEmpty())
    {
        return 0;
    }
    // The nearest folder of the two kinds above the component decides.
    const QString strControlSets = LoadResString(IDS_FLV_CONTROL_SETS_FOLDER);
    const QString strPlayers = LoadResString(IDS_FLV_PLAYERS_FOLDER);
    for (const QTreeWidgetItem* p = selected->parent(); p; p = p->parent())
    {
        if (p->text(0) == strControlSets)
        {
            return 1;
        }
        if (p->text(0) == strPlayers)
        {
            return 2;
        }
    }
    return 0;
}

QString CImportVideoFLVPage::GetChosenComponentFile() const
{
    return GetControlsChoice() != 0 ? m_pControls->GetSelectedComponentFile() : QString();
}

void CImportVideoFLVPage::SaveToCharacters()
{
    m_pFileName->setText(GetFileName());
    SetLastUsedFolder(FILE_KIND_FLV, QFileInfo(GetFileName()).absoluteFilePath());
    for (int i = 0; i < m_pDialog->GetCharacterCount(); ++i)
    {
        CMediaCore* p = m_pDialog->GetWorkingCharacter(i).Get();
        p->m_nNavigationMode = m_pRepeating->isChecked() ? 1 : 0;
        p->m_dNavigationInterval = m_pInterval->value();
    }
}

void CImportVideoFLVPage::OnBrowse()
{
    // The prompt proposes the current file name with the extension ".flv", in its folder.
    const QFileInfo current(GetFileName());
    const QString strProposed =
        GetFileName().isEmpty() ? QString()
                                : current.dir().filePath(current.completeBaseName() + QStringLiteral(".flv"));
    CFileDialogEx dialog(false, QStringLiteral("flv"), strProposed, LoadResString(IDS_FLV_FILTER), this);
    dialog.SetTitle(LoadResString(IDS_FLV_EXPORT_TITLE));
    dialog.SetStateId(FILE_STATE_FLV_IMPORT);
    if (dialog.DoModal() == QDialog::Accepted)
    {
        const QString strPath = dialog.GetPathName();
        const CMediaObj* pSource = m_pDialog->GetSource();
        m_pFileName->setText(NormalizeFileName(strPath, pSource ? pSource->GetFilePath() : QString()));
        // The prompt has asked about replacing the file it chose.
        m_strReplaceConfirmed = GetFileName();
    }
}

bool CImportVideoFLVPage::IsReplaceConfirmed(const QString& strFile) const
{
    return !m_strReplaceConfirmed.isEmpty() && strFile == m_strReplaceConfirmed;
}

// ---- Callers ----

bool EditMediaProperties(const std::vector<MediaHandle>& aMedia, CDocObj* pDoc, QWidget* pParent,
                         const QString& strUndo)
{
    CInsertVideoDlg dlg(pParent, CInsertVideoDlg::MODE_DETAILS, false);
    for (const MediaHandle& h : aMedia)
    {
        if (h)
        {
            dlg.AddMediaCharacter(h, MakeWorkingCopy(*h.Get()));
        }
    }
    if (dlg.GetCharacterCount() == 0 || dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    if (pDoc)
    {
        pDoc->AnnounceMovieChange(strUndo.isEmpty() ? LoadResString(IDS_UNDO_MODIFIED_MEDIA) : strUndo, false,
                                  0);
    }
    for (int i = 0; i < dlg.GetCharacterCount(); ++i)
    {
        const MediaHandle& hOriginal = dlg.GetCallerCharacter(i);
        const MediaHandle& hEdited = dlg.GetWorkingCharacter(i);
        hOriginal->CopyFrom(hEdited.Get());
        CopyLinkage(*hEdited.Get(), *hOriginal.Get());
    }
    if (pDoc)
    {
        pDoc->SetModified(true);
    }
    return true;
}

bool ChooseVideoConversion(CMediaCore& core, QString& strOutput, double& dFrameRate, QWidget* pParent)
{
    CInsertVideoDlg dlg(pParent, CInsertVideoDlg::MODE_CONVERT, false);
    const MediaHandle hWorking = MakeWorkingCopy(core);
    dlg.AddMediaCharacter(MediaHandle(), hWorking);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    core.CopyFrom(hWorking.Get());
    strOutput = dlg.GetFlvFileName();
    dFrameRate = dlg.GetFrameRate();
    return true;
}

bool ChooseVideoImport(CMediaCore& core, bool bToLibrary, SVideoInsertChoice& choice, QWidget* pParent)
{
    // A library item holds its media: only embedding is offered there.
    CInsertVideoDlg dlg(pParent, CInsertVideoDlg::MODE_IMPORT, bToLibrary || !core.HasVideo());
    const MediaHandle hWorking = MakeWorkingCopy(core);
    dlg.AddMediaCharacter(MediaHandle(), hWorking);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    core.CopyFrom(hWorking.Get());
    choice.bEmbedded = dlg.IsImportEmbedded();
    choice.strOutput = dlg.GetFlvFileName();
    choice.dFrameRate = dlg.GetFrameRate();
    choice.nPlayerKind = dlg.GetControlsChoice();
    choice.strPlayerMovie = dlg.GetChosenComponentFile();
    return true;
}
