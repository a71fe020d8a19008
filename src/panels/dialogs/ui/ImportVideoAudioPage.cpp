#include "panels/dialogs/ui/ImportVideoAudioPage.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/ExportMediaSettings.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/Mp3Formats.h"
#include "media/SoundSize.h"
#include "media/SoundStreamWriter.h"
#include "media/StringIds.h"
#include "media/ui/MovView.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "panels/dialogs/StringIds.h"
#include "panels/dialogs/ui/ImportVideoControls.h"
#include "panels/dialogs/ui/ImportVideoPreview.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/about/HyperLink.h"
#include "ui/framework/app/ShellUtils.h"

using importvideo::Made;
using importvideo::MakeMenu;
using importvideo::SetItemEnabled;

namespace
{
// The soundtrack's rate modes: "Lowest", the four rates, "Highest"; channel modes: "Lowest", mono,
// stereo, "Highest".
enum : int
{
    TRACK_RATE_5K = 1,
    TRACK_RATE_44K = 4,
    TRACK_RATE_HIGHEST = 5
};

QLabel* MadeLabel(QWidget* pParent, int nId, unsigned nText, QWidget* pBuddy = nullptr)
{
    auto* p = Made(new QLabel(LoadResString(nText), pParent), nId);
    p->setBuddy(pBuddy);
    return p;
}

// Fills a group box: compression, channels and rate on their rows, then the sample size, the ADPCM bits
// and the MP3 bit rate in one place.
void BuildGroup(QGroupBox* pBox, SImportSoundGroup& g)
{
    auto* pGrid = new QGridLayout(pBox);
    g.pCompression = MakeMenu(pBox, g.nCompression, IDS_IV_SOUND_COMPRESSIONS);
    g.pChannels = MakeMenu(pBox, g.nChannels, g.nChannelItems);
    g.pRate = MakeMenu(pBox, g.nRate, g.nRateItems);
    g.pSizeLabel = MadeLabel(pBox, g.nSizeLabel, IDS_IV_SOUND_SIZE);
    g.pSize = MakeMenu(pBox, g.nSize, IDS_IV_SOUND_SIZES);
    g.pAdpcmBits = MakeMenu(pBox, g.nAdpcmBits, IDS_IV_ADPCM_BITS_CHOICES);
    g.pBitrateLabel = MadeLabel(pBox, g.nBitrateLabel, IDS_BITRATE);
    g.pBitrate = Made(new QComboBox(pBox), g.nBitrate);
    const unsigned anLabels[3] = {IDS_IV_COMPRESSION_LABEL, IDS_IV_CHANNELS_LABEL, IDS_IV_RATE_LABEL};
    QComboBox* const apMenus[3] = {g.pCompression, g.pChannels, g.pRate};
    for (int i = 0; i < 3; ++i)
    {
        pGrid->addWidget(MadeLabel(pBox, g.anLabelIds[i], anLabels[i], apMenus[i]), i, 0);
        pGrid->addWidget(apMenus[i], i, 1);
    }
    for (QWidget* p : {static_cast<QWidget*>(g.pSizeLabel), static_cast<QWidget*>(g.pBitrateLabel)})
    {
        pGrid->addWidget(p, 3, 0);
    }
    for (QWidget* p : {g.pSize, g.pAdpcmBits, g.pBitrate})
    {
        pGrid->addWidget(p, 3, 1);
    }
    pGrid->setRowStretch(4, 1);
}

// The bit-rate list's entry for a rate in Hz (2 for anything below 22050).
int Mp3RateIndex1(int nRate)
{
    return nRate == 22050 ? 3 : nRate == 44100 ? 4 : 2;
}
} // namespace

CImportVideoAudioPage::CImportVideoAudioPage(CInsertVideoDlg* pDialog)
    : QWidget(pDialog)
    , m_pDialog(pDialog)
{
    auto* pLayout = new QVBoxLayout(this);

    auto* pImportedBox = Made(new QGroupBox(LoadResString(IDS_IMPORTED_SOUND), this), IDC_IMPORTED_GROUP);
    auto* pImportedLayout = new QVBoxLayout(pImportedBox);
    m_pImported = Made(new QLineEdit(pImportedBox), IDC_IMPORTED);
    m_pImported->setReadOnly(true);
    pImportedLayout->addWidget(m_pImported);
    pLayout->addWidget(pImportedBox);

    auto* pGroups = new QHBoxLayout;
    m_pOwnGroup = Made(new QGroupBox(LoadResString(IDS_IV_SOUND_SETTINGS), this), IDC_OWN_GROUP);
    m_own = {{0, 0, 0},         IDC_COMPRESSION, IDC_CHANNELS,      IDC_RATE,    IDC_SIZE_LABEL,
             IDC_SIZE,          IDC_ADPCM_BITS,  IDC_BITRATE_LABEL, IDC_BITRATE, IDS_IV_SOUND_CHANNEL_CHOICES,
             IDS_IV_SOUND_RATES};
    BuildGroup(m_pOwnGroup, m_own);
    pGroups->addWidget(m_pOwnGroup, 1);

    m_pTrackGroup = Made(new QGroupBox(LoadResString(IDS_IV_SOUNDTRACK_SETTINGS), this), IDC_TRACK_GROUP);
    m_track = {{IDC_TRACK_COMPRESSION_LABEL, IDC_TRACK_CHANNELS_LABEL, IDC_TRACK_RATE_LABEL},
               IDC_TRACK_COMPRESSION,
               IDC_TRACK_CHANNELS,
               IDC_TRACK_RATE,
               IDC_TRACK_SIZE_LABEL,
               IDC_TRACK_SIZE,
               IDC_TRACK_ADPCM_BITS,
               IDC_TRACK_BITRATE_LABEL,
               IDC_TRACK_BITRATE,
               IDS_IV_TRACK_CHANNEL_CHOICES,
               IDS_IV_TRACK_RATES};
    BuildGroup(m_pTrackGroup, m_track);
    pGroups->addWidget(m_pTrackGroup, 1);
    pLayout->addLayout(pGroups);

    auto* pExportedBox = Made(new QGroupBox(LoadResString(IDS_EXPORTED_SOUND), this), IDC_EXPORTED_GROUP);
    auto* pExportedLayout = new QHBoxLayout(pExportedBox);
    m_pExported = Made(new QLineEdit(pExportedBox), IDC_EXPORTED);
    m_pExported->setReadOnly(true);
    m_pPlay = Made(new QToolButton(pExportedBox), IDC_PLAY);
    m_pStop = Made(new QToolButton(pExportedBox), IDC_STOP);
    m_pStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    SetPlayIcon(false);
    pExportedLayout->addWidget(m_pExported, 1);
    pExportedLayout->addWidget(m_pPlay);
    pExportedLayout->addWidget(m_pStop);
    pLayout->addWidget(pExportedBox);

    // The two warnings share their icon and their link.
    auto* pWarnings = new QGridLayout;
    m_pWarningIcon = Made(new QLabel(this), IDC_WARNING_ICON);
    m_pWarningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_pNo44k = MadeLabel(this, IDC_NO_44K, IDS_IV_NO_44K);
    m_pNoMp3 = MadeLabel(this, IDC_NO_MP3, IDS_IV_NO_MP3);
    m_pCodecLink = Made(new CHyperLink(this, LoadResString(IDS_CLICK_HERE)), IDC_CODEC_LINK);
    m_pCodecLink->SetURL(LoadResString(IDS_MP3_ENCODER_HELP_URL));
    m_pNo44kMore = MadeLabel(this, IDC_NO_44K_MORE, IDS_IV_NO_44K_MORE);
    m_pNo44kEnd = MadeLabel(this, IDC_NO_44K_END, IDS_IV_NO_44K_END);
    m_pNoMp3More = MadeLabel(this, IDC_NO_MP3_MORE, IDS_IV_NO_MP3_MORE);
    m_pNoMp3End = MadeLabel(this, IDC_NO_MP3_END, IDS_IV_NO_MP3_END);
    pWarnings->addWidget(m_pWarningIcon, 0, 0, 2, 1);
    pWarnings->addWidget(m_pNo44k, 0, 1, 1, 3);
    pWarnings->addWidget(m_pNoMp3, 0, 1, 1, 3);
    pWarnings->addWidget(m_pCodecLink, 1, 1);
    pWarnings->addWidget(m_pNo44kMore, 1, 2);
    pWarnings->addWidget(m_pNo44kEnd, 1, 3);
    pWarnings->addWidget(m_pNoMp3More, 1, 2);
    pWarnings->addWidget(m_pNoMp3End, 1, 3);
    pWarnings->setColumnStretch(4, 1);
    pLayout->addLayout(pWarnings);

    // The sound plays without a picture: both players are a pixel in the bottom right corner.
    auto* pPlayers = new QHBoxLayout;
    pPlayers->addStretch(1);
    m_pPicture = Made(new CPicture(false, this), IDC_SOUND_PLAYER);
    m_pFlvPlayer = Made(new CMOVView(this), IDC_FLV_PLAYER);
    m_pPreview = std::make_unique<CImportVideoPreview>(pDialog, m_pPicture, m_pFlvPlayer);
    for (QWidget* p : {static_cast<QWidget*>(m_pPicture), static_cast<QWidget*>(m_pFlvPlayer)})
    {
        p->setFixedSize(1, 1);
        pPlayers->addWidget(p);
    }
    pLayout->addStretch(1);
    pLayout->addLayout(pPlayers);

    for (QComboBox* p : {m_own.pCompression, m_own.pChannels, m_own.pRate, m_own.pSize, m_own.pAdpcmBits})
    {
        connect(p, &QComboBox::activated, this, &CImportVideoAudioPage::OnOwnChange);
    }
    for (QComboBox* p :
         {m_track.pCompression, m_track.pChannels, m_track.pRate, m_track.pSize, m_track.pAdpcmBits})
    {
        connect(p, &QComboBox::activated, this, &CImportVideoAudioPage::OnSoundtrackChange);
    }
    connect(m_own.pBitrate, &QComboBox::activated, this,
            [this](int nIndex)
            {
                m_nMp3Format =
                    nIndex >= 0 && nIndex < int(m_aMp3List.size()) ? m_aMp3List[size_t(nIndex)] : -1;
                OnOwnChange();
            });
    connect(m_track.pBitrate, &QComboBox::activated, this,
            [this](int nIndex)
            {
                m_nTrackMp3Format = nIndex >= 0 && nIndex < int(m_aTrackMp3List.size())
                                        ? m_aTrackMp3List[size_t(nIndex)]
                                        : -1;
                OnSoundtrackChange();
            });
    connect(m_pPlay, &QToolButton::clicked, this, &CImportVideoAudioPage::OnPlay);
    connect(m_pStop, &QToolButton::clicked, this, &CImportVideoAudioPage::OnStop);
    connect(&m_previewTimer, &QTimer::timeout, this, &CImportVideoAudioPage::OnPreviewTimer);
    ReadDocument();
}

CImportVideoAudioPage::~CImportVideoAudioPage() = default;

CDocObj* CImportVideoAudioPage::Document() const
{
    CBrivoDoc* pActive = CXGetDocument().GetDocument();
    return pActive ? pActive->GetDocObj() : nullptr;
}

void CImportVideoAudioPage::ReadDocument()
{
    const CDocObj* pDoc = Document();
    const CMovieSettings defaults;
    const CMovieSettings& s = pDoc ? pDoc->GetSettings() : defaults;
    const CScopedFlag guard(m_bWriting);
    m_track.pCompression->setCurrentIndex(std::clamp(s.m_nSoundCompression, 0, 2));
    m_track.pRate->setCurrentIndex(std::clamp(s.m_nSoundSampleRate, 0, 5));
    m_track.pChannels->setCurrentIndex(std::clamp(s.m_nSoundChannels, 0, 3));
    // The sample size in effect: only mode 1 is 8 bit.
    m_track.pSize->setCurrentIndex(s.m_nSoundOption == 1 ? 0 : 1);
    m_track.pAdpcmBits->setCurrentIndex(std::clamp(s.m_nSoundAdpcmBits - 2, 0, 3));
    m_nTrackMp3Format = s.m_nSoundMp3Format;
}

bool CImportVideoAudioPage::SoundtrackApplies() const
{
    return m_pDialog->GetMode() == CInsertVideoDlg::MODE_DETAILS ||
           (m_pDialog->GetMode() == CInsertVideoDlg::MODE_IMPORT && m_pDialog->IsImportEmbedded());
}

bool CImportVideoAudioPage::IsOwnRateUsable(int nRateIndex) const
{
    const int nRate = CMediaCore::GetRateForIndex(nRateIndex);
    const CMediaCore* pFirst = m_pDialog->GetFirstCharacter();
    const CMediaObj* pSource = m_pDialog->GetSource();
    // A source MP3 written unchanged keeps its own rate.
    return mp3formats::IsMp3RateSupported(nRate) ||
           (pFirst && pFirst->CanPassThroughMp3() && pSource && pSource->GetSampleRate() == nRate);
}

void CImportVideoAudioPage::Validate()
{
    const CScopedFlag guard(m_bWriting);
    if (mp3formats::GetFormatCount() == 0)
    {
        for (QComboBox* p : {m_own.pCompression, m_track.pCompression})
        {
            if (p->currentIndex() == CMediaCore::COMPRESSION_MP3)
            {
                p->setCurrentIndex(CMediaCore::COMPRESSION_PCM);
            }
        }
    }
    if (m_own.pCompression->currentIndex() == CMediaCore::COMPRESSION_MP3)
    {
        if (m_own.pRate->currentIndex() == 0 && !IsOwnRateUsable(0))
        {
            m_own.pRate->setCurrentIndex(1);
        }
        if (m_own.pRate->currentIndex() == 3 && !IsOwnRateUsable(3))
        {
            m_own.pRate->setCurrentIndex(2);
        }
    }
    if (m_track.pCompression->currentIndex() == CMediaCore::COMPRESSION_MP3)
    {
        if (m_track.pRate->currentIndex() == TRACK_RATE_5K && !mp3formats::IsMp3RateSupported(5512))
        {
            m_track.pRate->setCurrentIndex(TRACK_RATE_5K + 1);
        }
        if (m_track.pRate->currentIndex() == TRACK_RATE_44K && !mp3formats::IsMp3RateSupported(44100))
        {
            m_track.pRate->setCurrentIndex(TRACK_RATE_HIGHEST);
        }
    }
    // An FLV file carries no ADPCM sound.
    const bool bFlv =
        m_pDialog->GetMode() == CInsertVideoDlg::MODE_CONVERT ||
        (m_pDialog->GetMode() == CInsertVideoDlg::MODE_IMPORT && !m_pDialog->IsImportEmbedded());
    if (bFlv && m_own.pCompression->currentIndex() == CMediaCore::COMPRESSION_ADPCM)
    {
        m_own.pCompression->setCurrentIndex(mp3formats::GetFormatCount() > 0 ? CMediaCore::COMPRESSION_MP3
                                                                             : CMediaCore::COMPRESSION_PCM);
    }
    EnableMenuItems();
}

void CImportVideoAudioPage::EnableMenuItems()
{
    const bool bMp3 = mp3formats::GetFormatCount() > 0;
    const bool bOwnMp3 = m_own.pCompression->currentIndex() == CMediaCore::COMPRESSION_MP3;
    SetItemEnabled(m_own.pRate, 0, !bOwnMp3 || IsOwnRateUsable(0));
    SetItemEnabled(m_own.pRate, 3, !bOwnMp3 || IsOwnRateUsable(3));
    const bool bFlv =
        m_pDialog->GetMode() == CInsertVideoDlg::MODE_CONVERT ||
        (m_pDialog->GetMode() == CInsertVideoDlg::MODE_IMPORT && !m_pDialog->IsImportEmbedded());
    SetItemEnabled(m_own.pCompression, CMediaCore::COMPRESSION_ADPCM, !bFlv);
    SetItemEnabled(m_own.pCompression, CMediaCore::COMPRESSION_MP3, bMp3);
    SetItemEnabled(m_track.pCompression, CMediaCore::COMPRESSION_ADPCM, false);
    SetItemEnabled(m_track.pCompression, CMediaCore::COMPRESSION_MP3, bMp3);
    const bool bTrackMp3 = m_track.pCompression->currentIndex() == CMediaCore::COMPRESSION_MP3;
    SetItemEnabled(m_track.pRate, TRACK_RATE_5K, !bTrackMp3 || mp3formats::IsMp3RateSupported(5512));
    SetItemEnabled(m_track.pRate, TRACK_RATE_44K, !bTrackMp3 || mp3formats::IsMp3RateSupported(44100));
}

void CImportVideoAudioPage::FillSoundMp3Combo()
{
    const CScopedFlag guard(m_bWriting);
    m_own.pBitrate->clear();
    m_aMp3List.clear();
    if (m_own.pCompression->currentIndex() != CMediaCore::COMPRESSION_MP3)
    {
        return;
    }
    const int nRateIndex1 = m_own.pRate->currentIndex() + 1;
    const int nChannels = m_own.pChannels->currentIndex() == 1 ? 2 : 1;
    m_aMp3List = mp3formats::ListMp3Formats(nRateIndex1, nChannels);
    for (int nFormat : m_aMp3List)
    {
        m_own.pBitrate->addItem(mp3formats::GetMp3FormatText(*mp3formats::GetMp3Format(nFormat)));
    }
    m_nMp3Format = mp3formats::ChooseListedMp3Format(m_aMp3List, m_nMp3Format, nRateIndex1, nChannels);
    const auto it = std::find(m_aMp3List.begin(), m_aMp3List.end(), m_nMp3Format);
    m_own.pBitrate->setCurrentIndex(it == m_aMp3List.end() ? -1 : int(it - m_aMp3List.begin()));
}

void CImportVideoAudioPage::FillSoundtrackMp3Combo()
{
    const CScopedFlag guard(m_bWriting);
    m_track.pBitrate->clear();
    m_aTrackMp3List.clear();
    if (!Document() || m_track.pCompression->currentIndex() != CMediaCore::COMPRESSION_MP3)
    {
        return;
    }
    // The soundtrack of the open timeline (of the whole movie without one) with this sound among its
    // sounds, at the page's rate and channel choices.
    CDocObj* pDoc = Document();
    CMovieSettings settings = pDoc->GetSettings();
    settings.m_nSoundSampleRate = m_track.pRate->currentIndex();
    settings.m_nSoundChannels = m_track.pChannels->currentIndex();
    CBrivoObj* pOpen = pDoc->GetOpenTimelineContainer();
    int nRate = 0, nChannels = 0;
    CSoundStreamWriter::GetSoundtrackFormat(settings,
                                            pOpen ? std::vector<CBrivoObj*>{pOpen} : GetSwfScenes(*pDoc),
                                            CMediaCore::GetRateForIndex(m_own.pRate->currentIndex()),
                                            m_own.pChannels->currentIndex() == 1 ? 2 : 1, nRate, nChannels);
    const int nRateIndex1 = Mp3RateIndex1(nRate);
    m_aTrackMp3List = mp3formats::ListMp3Formats(nRateIndex1, nChannels);
    for (int nFormat : m_aTrackMp3List)
    {
        m_track.pBitrate->addItem(mp3formats::GetMp3FormatText(*mp3formats::GetMp3Format(nFormat)));
    }
    // The list shows the format the soundtrack would take; the movie keeps its own until the user
    // changes a soundtrack setting.
    const int nShown =
        mp3formats::ChooseListedMp3Format(m_aTrackMp3List, m_nTrackMp3Format, nRateIndex1, nChannels);
    if (m_bTrackChanged)
    {
        m_nTrackMp3Format = nShown;
    }
    const auto it = std::find(m_aTrackMp3List.begin(), m_aTrackMp3List.end(), nShown);
    m_track.pBitrate->setCurrentIndex(it == m_aTrackMp3List.end() ? -1 : int(it - m_aTrackMp3List.begin()));
}

void CImportVideoAudioPage::OnOwnChange()
{
    if (m_bWriting)
    {
        return;
    }
    Validate();
    FillSoundMp3Combo();
    FillSoundtrackMp3Combo();
    UpdateControls();
}

void CImportVideoAudioPage::OnSoundtrackChange()
{
    if (m_bWriting)
    {
        return;
    }
    m_bTrackChanged = true;
    Validate();
    UpdateControls();
    FillSoundtrackMp3Combo();
}

void CImportVideoAudioPage::LoadFromCharacter(bool bLoad)
{
    const CMediaCore* pFirst = m_pDialog->GetFirstCharacter();
    if (pFirst)
    {
        const CScopedFlag guard(m_bWriting);
        m_own.pCompression->setCurrentIndex(std::clamp(int(pFirst->m_nCompression), 0, 2));
        m_own.pChannels->setCurrentIndex(pFirst->GetChannels(true) == 2 ? 1 : 0);
        m_own.pRate->setCurrentIndex(std::clamp(int(pFirst->m_nSampleIndex), 0, 3));
        m_own.pAdpcmBits->setCurrentIndex(std::clamp(int(pFirst->m_nBitsADPCM) - 2, 0, 3));
        m_own.pSize->setCurrentIndex(pFirst->m_bSound8Bit ? 0 : 1);
        m_nMp3Format = pFirst->m_nMP3Format;
    }
    if (pFirst && bLoad)
    {
        // Prepared silent: nothing plays before the play button.
        m_previewTimer.stop();
        m_pPreview->Hold();
        SetPlayIcon(false);
    }
    UpdateControls();
    FillSoundMp3Combo();
    FillSoundtrackMp3Combo();
    UpdateControls();
}

void CImportVideoAudioPage::UpdateControls()
{
    if (!m_pDialog->GetFirstCharacter())
    {
        return;
    }
    Validate();
    const int nCompression = m_own.pCompression->currentIndex();
    const int nTrackCompression = m_track.pCompression->currentIndex();
    const bool bTrack = SoundtrackApplies();

    // The warnings: no MP3 encoder at all, or none that writes 44.1 kHz while MP3 is chosen.
    const bool bNoMp3 = mp3formats::GetFormatCount() == 0;
    // Either compression counts, the soundtrack's also where its group is not shown.
    const bool bNo44k =
        !bNoMp3 && !mp3formats::IsMp3RateSupported(44100) &&
        (nCompression == CMediaCore::COMPRESSION_MP3 || nTrackCompression == CMediaCore::COMPRESSION_MP3);
    m_pWarningIcon->setVisible(bNoMp3 || bNo44k);
    m_pCodecLink->setVisible(bNoMp3 || bNo44k);
    for (QWidget* p : {static_cast<QWidget*>(m_pNo44k), static_cast<QWidget*>(m_pNo44kMore),
                       static_cast<QWidget*>(m_pNo44kEnd)})
    {
        p->setVisible(bNo44k);
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pNoMp3), static_cast<QWidget*>(m_pNoMp3More),
                       static_cast<QWidget*>(m_pNoMp3End)})
    {
        p->setVisible(bNoMp3);
    }

    m_own.pBitrateLabel->setVisible(nCompression == CMediaCore::COMPRESSION_MP3);
    m_own.pBitrate->setVisible(nCompression == CMediaCore::COMPRESSION_MP3);
    m_own.pAdpcmBits->setVisible(nCompression == CMediaCore::COMPRESSION_ADPCM);
    m_own.pSizeLabel->setVisible(nCompression != CMediaCore::COMPRESSION_MP3);
    m_own.pSize->setVisible(nCompression == CMediaCore::COMPRESSION_PCM);

    m_pTrackGroup->setVisible(bTrack);
    m_track.pBitrateLabel->setVisible(nTrackCompression == CMediaCore::COMPRESSION_MP3);
    m_track.pBitrate->setVisible(nTrackCompression == CMediaCore::COMPRESSION_MP3);
    m_track.pAdpcmBits->setVisible(nTrackCompression == CMediaCore::COMPRESSION_ADPCM);
    m_track.pSizeLabel->setVisible(nTrackCompression == CMediaCore::COMPRESSION_PCM);
    m_track.pSize->setVisible(nTrackCompression == CMediaCore::COMPRESSION_PCM);

    m_pOwnGroup->setTitle(LoadResString(bTrack ? IDS_IV_PLAYSOUND_SETTINGS : IDS_IV_SOUND_SETTINGS));
    m_pExported->setText(ExportedText());
    m_pImported->setText(ImportedText());
}

QString CImportVideoAudioPage::ExportedText() const
{
    const CMediaCore* pFirst = m_pDialog->GetFirstCharacter();
    const int nCompression = m_own.pCompression->currentIndex();
    const int nRateIndex = std::clamp(m_own.pRate->currentIndex(), 0, 3);
    static const double kKilohertz[] = {5.5, 11.025, 22.05, 44.1};
    const bool bStereo = m_own.pChannels->currentIndex() == 1;
    const bool b8Bit = m_own.pSize->currentIndex() == 0;
    const int nAdpcmBits = m_own.pAdpcmBits->currentIndex() + 2;
    const int nBits = nCompression == CMediaCore::COMPRESSION_PCM     ? (b8Bit ? 8 : 16)
                      : nCompression == CMediaCore::COMPRESSION_ADPCM ? nAdpcmBits
                                                                      : 16;
    const int nKB = EstimateSoundSizeKB(pFirst ? pFirst->GetAudioDuration() : 0, nCompression,
                                        CMediaCore::GetRateForIndex(nRateIndex), bStereo ? 2 : 1,
                                        nCompression == CMediaCore::COMPRESSION_PCM && b8Bit ? 1 : 2,
                                        nAdpcmBits, m_nMp3Format);
    static const char* const kNames[] = {"PCM", "ADPCM", "MP3"};
    return FormatResString(IDS_IV_SOUND_EXPORTED_TEXT,
                           {QString::asprintf("%.1f", kKilohertz[nRateIndex]),
                            LoadResString(bStereo ? IDS_IV_STEREO : IDS_IV_MONO), QString::number(nBits),
                            QLatin1String(kNames[std::clamp(nCompression, 0, 2)]),
                            FormatResString(IDS_IV_SOUND_SIZE_KB, {QString::number(nKB)})});
}

QString CImportVideoAudioPage::ImportedText() const
{
    const CMediaObj* pSource = m_pDialog->GetSource();
    if (!pSource || !pSource->HasSoundStream())
    {
        return QString();
    }
    const CMediaCore* pFirst = m_pDialog->GetFirstCharacter();
    const CMovieDocument* pOwnerDoc =
        pFirst && pFirst->m_pOwnerObj ? pFirst->m_pOwnerObj->GetDocObj() : nullptr;
    const CDocObj* pActive = Document();
    const double dFrameRate = pOwnerDoc ? pOwnerDoc->GetFrameRate()
                              : pActive ? pActive->GetFrameRate()
                                        : CMovieSettings().m_dFrameRate;
    const double dDuration = pSource->m_dAudioDuration;
    return FormatResString(IDS_IV_SOUND_IMPORTED_TEXT,
                           {QString::asprintf("%.1f", pSource->GetSampleRate() / 1000.0),
                            LoadResString(pSource->GetChannelCount() == 1 ? IDS_IV_MONO : IDS_IV_STEREO),
                            QString::number(pSource->GetBytesPerSample() * 8), pSource->GetAudioCodecName(0),
                            QString::asprintf("%.2f", dDuration),
                            QString::asprintf("%.1f", dDuration * dFrameRate)});
}

void CImportVideoAudioPage::SaveToCharacters()
{
    Validate();
    for (int i = 0; i < m_pDialog->GetCharacterCount(); ++i)
    {
        CMediaCore& character = *m_pDialog->GetWorkingCharacter(i).Get();
        character.SetCompression(m_own.pCompression->currentIndex());
        character.SetBitsADPCM(m_own.pAdpcmBits->currentIndex() + 2);
        character.SetSound8Bit(m_own.pSize->currentIndex() == 0);
        character.SetSampleIndex(m_own.pRate->currentIndex());
        character.SetMP3Format(m_nMp3Format);
        character.SetMono(m_own.pChannels->currentIndex() == 0);
    }
    // The movie keeps its soundtrack settings until the user changes one here.
    CDocObj* pDoc = Document();
    if (!SoundtrackApplies() || !pDoc || !m_bTrackChanged)
    {
        return;
    }
    const int nOption = pDoc->GetSettings().m_nSoundOption;
    // "16 bit" leaves a mode that is already 16 bit in effect as it is.
    const int nSizeMode = m_track.pSize->currentIndex() == 0 ? 1 : nOption == 1 ? 0 : nOption;
    SSoundtrackExportSettings track = SSoundtrackExportSettings::FromMovie(pDoc);
    track.nCompression = m_track.pCompression->currentIndex();
    track.nSampleRate = m_track.pRate->currentIndex();
    track.nChannels = m_track.pChannels->currentIndex();
    track.nAdpcmBitsIndex = m_track.pAdpcmBits->currentIndex();
    track.nMp3Format = m_nTrackMp3Format;
    if (!track.DiffersFrom(pDoc) && nSizeMode == nOption)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceDocumentChange(true, LoadResString(IDS_UNDO_MODIFIED_MEDIA), false, 0);
    track.ApplyTo(pDoc);
    pDoc->EditSettings().m_nSoundOption = nSizeMode;
    pDoc->SetModified(true);
}

// ---- Playback ----

void CImportVideoAudioPage::SetAudioOutFactory(AudioOutFactory fn)
{
    m_pPreview->SetAudioOutFactory(std::move(fn));
}

bool CImportVideoAudioPage::IsPlaying() const
{
    return m_pPreview->IsPlaying();
}

void CImportVideoAudioPage::SetPlayIcon(bool bPause)
{
    m_pPlay->setIcon(style()->standardIcon(bPause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void CImportVideoAudioPage::OnPlay()
{
    if (!m_pDialog->GetFirstCharacter())
    {
        return;
    }
    if (!m_pPreview->IsPlaying())
    {
        setCursor(Qt::WaitCursor);
    }
    const bool bPlays = m_pPreview->Toggle();
    if (bPlays)
    {
        m_previewTimer.start(kPreviewTimerMs);
        m_dLastPosition = 0;
        m_nStallCount = 0;
    }
    else
    {
        m_previewTimer.stop();
    }
    SetPlayIcon(bPlays);
}

void CImportVideoAudioPage::OnStop()
{
    if (!m_pDialog->GetFirstCharacter())
    {
        return;
    }
    unsetCursor();
    m_pPreview->Hold();
    m_previewTimer.stop();
    SetPlayIcon(false);
}

void CImportVideoAudioPage::OnPreviewTimer()
{
    const CMediaObj* pSource = m_pDialog->GetSource();
    if (!pSource)
    {
        return;
    }
    const double dPosition = double(m_pPreview->GetPosition()) / 1000.0;
    m_nStallCount = dPosition == m_dLastPosition ? m_nStallCount + 1 : 0;
    m_dLastPosition = dPosition;
    if (dPosition >= pSource->m_dAudioDuration || (m_nStallCount > 1 && dPosition > 0))
    {
        OnStop();
    }
    else if (dPosition > 0)
    {
        unsetCursor();
    }
}
