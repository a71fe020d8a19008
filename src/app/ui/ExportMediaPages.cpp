#include "app/ui/ExportMediaPages.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

#include "app/StringIds.h"
#include "app/ui/StringIds.h"
#include "authoring/components/ui/PropListCtrl.h"
#include "authoring/components/ui/StringIds.h"
#include "document/DocObj.h"
#include "document/MovieSwf.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "media/Mp3Formats.h"
#include "media/SoundStreamWriter.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"
#include "panels/object/StringIds.h"
#include "ui/framework/controls/ClampingSpinBox.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
QCheckBox* MakeCheck(QWidget* pParent, const char* pszName, unsigned nText)
{
    auto* pBox = new QCheckBox(LoadResString(nText), pParent);
    pBox->setObjectName(QString::fromLatin1(pszName));
    return pBox;
}

// A number typed beyond the range takes the nearer bound when the field is left.
QSpinBox* MakeNumber(QWidget* pParent, const char* pszName, int nMin, int nMax)
{
    auto* pBox = new CClampingSpinBox(pParent);
    pBox->setObjectName(QString::fromLatin1(pszName));
    pBox->setRange(nMin, nMax);
    return pBox;
}

// A picture side: an emptied field reads as the smallest side when it is left.
class CSideSpinBox : public CClampingSpinBox
{
public:
    using CClampingSpinBox::CClampingSpinBox;

    void fixup(QString& str) const override
    {
        QString strNumber = str;
        if (strNumber.startsWith(prefix()))
        {
            strNumber.remove(0, prefix().size());
        }
        if (!suffix().isEmpty() && strNumber.endsWith(suffix()))
        {
            strNumber.chop(suffix().size());
        }
        if (strNumber.trimmed().isEmpty())
        {
            str = prefix() + textFromValue(minimum()) + suffix();
            return;
        }
        CClampingSpinBox::fixup(str);
    }
};

QSpinBox* MakeSide(QWidget* pParent, const char* pszName)
{
    auto* pBox = new CSideSpinBox(pParent);
    pBox->setObjectName(QString::fromLatin1(pszName));
    pBox->setRange(SPictureExportSettings::kMinSide, SPictureExportSettings::kMaxSide);
    return pBox;
}

QComboBox* MakeChoices(QWidget* pParent, const char* pszName, unsigned nItems)
{
    auto* pBox = new QComboBox(pParent);
    pBox->setObjectName(QString::fromLatin1(pszName));
    pBox->addItems(LoadResString(nItems).split(u'|'));
    return pBox;
}

// Greys one item of a choice box so that it cannot be picked (it still shows when it is the value).
void SetItemEnabled(QComboBox* pBox, int nItem, bool bEnabled)
{
    if (auto* pModel = qobject_cast<QStandardItemModel*>(pBox->model()))
    {
        if (QStandardItem* pItem = pModel->item(nItem))
        {
            pItem->setEnabled(bEnabled);
        }
    }
}
} // namespace

// ---- Picture pages ----

CExportPicturePage::CExportPicturePage(SPictureExportSettings* pSettings, QWidget* pParent)
    : QWidget(pParent)
    , m_pSettings(pSettings)
{
    m_pForm = new QFormLayout(this);
    m_pWidth = MakeSide(this, "Width");
    m_pHeight = MakeSide(this, "Height");
    m_pUseMovieSize = MakeCheck(this, "UseMovieSize", IDS_PICTURE_USE_MOVIE_SIZE);
    m_pLockAspect = MakeCheck(this, "LockAspect", IDS_PICTURE_LOCK_ASPECT);
    m_pExtraFrames = MakeNumber(this, "ExtraFrames", 0, 100000);
    m_pExtraFrames->setSuffix(LoadResString(IDS_PICTURE_FRAMES_SUFFIX));
    m_pAllowFrameRate = MakeCheck(this, "AllowFrameRateChange", IDS_PICTURE_ALLOW_FPS);
    m_pTransparency = MakeCheck(this, "ExportTransparency", IDS_PICTURE_TRANSPARENCY);
    m_pForm->addRow(LoadResString(IDS_PICTURE_WIDTH), m_pWidth);
    m_pForm->addRow(LoadResString(IDS_PICTURE_HEIGHT), m_pHeight);
    m_pForm->addRow(m_pUseMovieSize);
    m_pForm->addRow(m_pLockAspect);
    m_pForm->addRow(LoadResString(IDS_PICTURE_EXTRA_FRAMES), m_pExtraFrames);
    m_pForm->addRow(m_pAllowFrameRate);
    m_pForm->addRow(m_pTransparency);

    connect(m_pWidth, &QSpinBox::valueChanged, this,
            [this](int nValue)
            {
                if (!m_bLoading)
                {
                    m_pSettings->WidthEdited(nValue);
                    ShowSize();
                }
            });
    connect(m_pHeight, &QSpinBox::valueChanged, this,
            [this](int nValue)
            {
                if (!m_bLoading)
                {
                    m_pSettings->HeightEdited(nValue);
                    ShowSize();
                }
            });
    // An emptied side counts as 1: the other side follows at once, and the field shows 1 when it is left.
    for (QSpinBox* pSide : {m_pWidth, m_pHeight})
    {
        // The spin box itself reports only numbers, so the edit inside it tells of the emptied text.
        connect(pSide->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
                [this, pSide]
                {
                    if (m_bLoading || !pSide->cleanText().isEmpty())
                    {
                        return;
                    }
                    const bool bWidth = pSide == m_pWidth;
                    bWidth ? m_pSettings->WidthEdited(0) : m_pSettings->HeightEdited(0);
                    const CScopedFlag guard(m_bLoading);
                    (bWidth ? m_pHeight : m_pWidth)
                        ->setValue(bWidth ? m_pSettings->nHeight : m_pSettings->nWidth);
                });
    }
    connect(m_pLockAspect, &QCheckBox::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pSettings->bLockAspect = bOn;
                    m_pSettings->LockAspectChanged();
                    ShowSize();
                }
            });
    connect(m_pUseMovieSize, &QCheckBox::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pSettings->bUseMovieSize = bOn;
                    m_pSettings->WidthEdited(m_pSettings->nWidth);
                    ShowSize();
                    UpdateEnabling();
                }
            });
    connect(m_pExtraFrames, &QSpinBox::valueChanged, this,
            [this](int nValue)
            {
                if (!m_bLoading)
                {
                    m_pSettings->nExtraFrames = nValue;
                }
            });
    for (const auto& check : {std::pair{m_pAllowFrameRate, &m_pSettings->bAllowFrameRateChange},
                              std::pair{m_pTransparency, &m_pSettings->bTransparent}})
    {
        bool* pValue = check.second;
        connect(check.first, &QCheckBox::toggled, this,
                [this, pValue](bool bOn)
                {
                    if (!m_bLoading)
                    {
                        *pValue = bOn;
                    }
                });
    }
}

void CExportPicturePage::Load()
{
    m_pSettings->FirstLoad();
    m_bLoading = true;
    m_pUseMovieSize->setChecked(m_pSettings->bUseMovieSize);
    m_pLockAspect->setChecked(m_pSettings->bLockAspect);
    m_pExtraFrames->setValue(m_pSettings->nExtraFrames);
    m_pAllowFrameRate->setChecked(m_pSettings->bAllowFrameRateChange);
    m_pTransparency->setChecked(m_pSettings->bTransparent);
    m_bLoading = false;
    ShowSize();
    UpdateEnabling();
}

void CExportPicturePage::ShowSize()
{
    m_pSettings->Clamp();
    const bool bWasLoading = m_bLoading;
    m_bLoading = true;
    m_pWidth->setValue(m_pSettings->nWidth);
    m_pHeight->setValue(m_pSettings->nHeight);
    m_bLoading = bWasLoading;
}

void CExportPicturePage::UpdateEnabling()
{
    const bool bOwnSize = !m_pSettings->bUseMovieSize;
    m_pWidth->setEnabled(bOwnSize);
    m_pHeight->setEnabled(bOwnSize);
    m_pLockAspect->setEnabled(bOwnSize);
}

CExportGifPage::CExportGifPage(SGifExportSettings* pSettings, QWidget* pParent)
    : CExportPicturePage(&pSettings->picture, pParent)
    , m_pGif(pSettings)
{
    m_pColors = MakeChoices(this, "NumberOfColors", IDS_GIF_COLOR_CHOICES);
    Form()->addRow(LoadResString(IDS_GIF_COLORS), m_pColors);
    m_pForever = new QRadioButton(LoadResString(IDS_GIF_FOREVER), this);
    m_pForever->setObjectName(QStringLiteral("LoopForever"));
    m_pCounted = new QRadioButton(this);
    m_pCounted->setObjectName(QStringLiteral("LoopCounted"));
    m_pLoopCount = MakeNumber(this, "LoopCount", 1, 65535);
    m_pLoopCount->setSuffix(u' ' + LoadResString(IDS_GIF_TIMES));
    auto* pLoops = new QHBoxLayout;
    pLoops->addWidget(m_pForever);
    pLoops->addWidget(m_pCounted);
    pLoops->addWidget(m_pLoopCount);
    pLoops->addStretch();
    Form()->addRow(LoadResString(IDS_GIF_LOOP), pLoops);
    connect(m_pColors, &QComboBox::currentIndexChanged, this,
            [this](int nIndex)
            {
                if (!m_bLoading && nIndex >= 0)
                {
                    m_pGif->nColorIndex = nIndex;
                }
            });
    connect(m_pCounted, &QRadioButton::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pGif->bCounted = bOn;
                    UpdateEnabling();
                }
            });
    connect(m_pLoopCount, &QSpinBox::valueChanged, this,
            [this](int nValue)
            {
                if (!m_bLoading)
                {
                    m_pGif->nLoopCount = nValue;
                }
            });
}

void CExportGifPage::Load()
{
    CExportPicturePage::Load();
    m_bLoading = true;
    m_pColors->setCurrentIndex(m_pGif->nColorIndex);
    (m_pGif->bCounted ? m_pCounted : m_pForever)->setChecked(true);
    m_pLoopCount->setValue(m_pGif->nLoopCount);
    m_bLoading = false;
    UpdateEnabling();
}

void CExportGifPage::UpdateEnabling()
{
    CExportPicturePage::UpdateEnabling();
    m_pLoopCount->setEnabled(m_pGif->bCounted);
}

CExportAviPage::CExportAviPage(SAviExportSettings* pSettings, QWidget* pParent)
    : CExportPicturePage(&pSettings->picture, pParent)
    , m_pAvi(pSettings)
{
    m_pExportAudio = MakeCheck(this, "ExportAudio", IDS_AVI_EXPORT_AUDIO);
    Form()->addRow(m_pExportAudio);
    m_pCodec = new QComboBox(this);
    m_pCodec->setObjectName(QStringLiteral("Compressor"));
    for (const SAviCodecChoice& c : kAviCodecChoices)
    {
        m_pCodec->addItem(LoadResString(c.nName));
    }
    Form()->addRow(LoadResString(IDS_AVI_COMPRESSOR), m_pCodec);
    // No sound is recorded from a capture device here: the list says so.
    m_pCaptureDriver = new QComboBox(this);
    m_pCaptureDriver->setObjectName(QStringLiteral("SoundCaptureDriver"));
    m_pCaptureDriver->addItem(LoadResString(IDS_AVI_NO_CAPTURE_DRIVER));
    m_pCaptureDriver->setEnabled(false);
    Form()->addRow(LoadResString(IDS_AVI_CAPTURE_DRIVER), m_pCaptureDriver);
    connect(m_pExportAudio, &QCheckBox::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pAvi->bExportAudio = bOn;
                }
            });
    connect(m_pCodec, &QComboBox::currentIndexChanged, this,
            [this](int nIndex)
            {
                // A codec stored by another program stays until the user picks one of ours.
                if (!m_bLoading && nIndex >= 0 && nIndex < int(std::size(kAviCodecChoices)))
                {
                    // Only uncompressed frames keep the see-through background: a compressor that
                    // would lose it is refused, and the choice goes back to the one before.
                    if (nIndex != 0 && m_pAvi->picture.bTransparent)
                    {
                        BzMessageBox(IDS_AVI_CODEC_INCOMPATIBLE, MB_OK | MB_ICONWARNING);
                        const int nBefore = FindAviCodecChoice(m_pAvi->nCodec);
                        const CScopedFlag loading(m_bLoading);
                        m_pCodec->setCurrentIndex(nBefore >= 0 ? nBefore : m_pCodec->count() - 1);
                        return;
                    }
                    m_pAvi->nCodec = kAviCodecChoices[nIndex].nFourcc;
                    m_pAvi->strCodecName =
                        nIndex == 0 ? QString() : LoadResString(kAviCodecChoices[nIndex].nName);
                }
            });
}

void CExportAviPage::Load()
{
    CExportPicturePage::Load();
    m_bLoading = true;
    m_pExportAudio->setChecked(m_pAvi->bExportAudio);
    const int nChoice = FindAviCodecChoice(m_pAvi->nCodec);
    if (nChoice < 0 && m_pCodec->count() == int(std::size(kAviCodecChoices)))
    {
        m_pCodec->addItem(m_pAvi->strCodecName.isEmpty() ? LoadResString(IDS_AVI_CODEC_UNKNOWN)
                                                         : m_pAvi->strCodecName);
    }
    m_pCodec->setCurrentIndex(nChoice >= 0 ? nChoice : m_pCodec->count() - 1);
    m_bLoading = false;
}

// ---- Soundtrack ----

CExportSoundtrackPage::CExportSoundtrackPage(SSoundtrackExportSettings* pSettings, CDocObj* pDoc,
                                             QWidget* pParent)
    : QWidget(pParent)
    , m_pSettings(pSettings)
    , m_pDoc(pDoc)
{
    m_pSettings->OpenPage();
    m_pForm = new QFormLayout(this);
    m_pCompression = MakeChoices(this, "Compression", IDS_SOUND_COMPRESSION_CHOICES);
    m_pChannels = MakeChoices(this, "Channels", IDS_SOUND_CHANNEL_CHOICES);
    m_pRate = MakeChoices(this, "SampleRate", IDS_SOUND_RATE_CHOICES);
    m_pAdpcmBits = MakeChoices(this, "AdpcmBits", IDS_SOUND_ADPCM_CHOICES);
    m_pBitrate = new QComboBox(this);
    m_pBitrate->setObjectName(QStringLiteral("Bitrate"));
    m_pNo44k = new QLabel(LoadResString(IDS_SOUND_NO_44K), this);
    m_pNo44k->setWordWrap(true);
    m_pForm->addRow(LoadResString(IDS_SOUND_COMPRESSION), m_pCompression);
    m_pForm->addRow(LoadResString(IDS_SOUND_CHANNELS), m_pChannels);
    m_pForm->addRow(LoadResString(IDS_SOUND_RATE), m_pRate);
    m_pForm->addRow(LoadResString(IDS_SOUND_ADPCM_BITS), m_pAdpcmBits);
    m_pForm->addRow(LoadResString(IDS_SOUND_BITRATE), m_pBitrate);
    m_pForm->addRow(m_pNo44k);
    // ADPCM is shown for movies that have it but cannot be picked again.
    SetItemEnabled(m_pCompression, SSoundtrackExportSettings::COMPRESS_ADPCM, false);
    for (const auto& choice :
         {std::pair{m_pCompression, &m_pSettings->nCompression},
          std::pair{m_pChannels, &m_pSettings->nChannels}, std::pair{m_pRate, &m_pSettings->nSampleRate}})
    {
        int* pValue = choice.second;
        connect(choice.first, &QComboBox::currentIndexChanged, this,
                [this, pValue](int nIndex)
                {
                    if (!m_bLoading && nIndex >= 0)
                    {
                        *pValue = nIndex;
                        Load();
                    }
                });
    }
    connect(m_pAdpcmBits, &QComboBox::currentIndexChanged, this,
            [this](int nIndex)
            {
                if (!m_bLoading && nIndex >= 0)
                {
                    m_pSettings->nAdpcmBitsIndex = nIndex;
                }
            });
    connect(m_pBitrate, &QComboBox::currentIndexChanged, this,
            [this](int nIndex)
            {
                if (!m_bLoading)
                {
                    m_pSettings->nMp3Format =
                        nIndex >= 0 && nIndex < int(m_aFormats.size()) ? m_aFormats[nIndex] : -1;
                }
            });
}

void CExportSoundtrackPage::Load()
{
    m_pSettings->FitRateToMp3Formats();
    const bool bMp3 = m_pSettings->nCompression == SSoundtrackExportSettings::COMPRESS_MP3;
    SetItemEnabled(m_pRate, SSoundtrackExportSettings::RATE_5K,
                   !bMp3 || mp3formats::IsMp3RateSupported(5512));
    SetItemEnabled(m_pRate, SSoundtrackExportSettings::RATE_44K,
                   !bMp3 || mp3formats::IsMp3RateSupported(44100));
    m_bLoading = true;
    m_pCompression->setCurrentIndex(m_pSettings->nCompression);
    m_pChannels->setCurrentIndex(m_pSettings->nChannels);
    m_pRate->setCurrentIndex(m_pSettings->nSampleRate);
    m_pAdpcmBits->setCurrentIndex(m_pSettings->nAdpcmBitsIndex);
    m_pAdpcmBits->setEnabled(m_pSettings->nCompression == SSoundtrackExportSettings::COMPRESS_ADPCM);
    m_bLoading = false;
    FillBitrates();
    UpdateVisibility();
}

void CExportSoundtrackPage::FillBitrates()
{
    m_bLoading = true;
    m_pBitrate->clear();
    m_aFormats.clear();
    if (m_pDoc && m_pSettings->nCompression == SSoundtrackExportSettings::COMPRESS_MP3)
    {
        // The formats of the rate and channels the soundtrack is written with: "Lowest" and "Highest" take
        // those of the sounds mixed into it (of the open timeline, else of the whole movie), so a bitrate
        // chosen here is one the export can use.
        CMovieSettings settings = m_pDoc->GetSettings();
        settings.m_nSoundSampleRate = m_pSettings->nSampleRate;
        settings.m_nSoundChannels = m_pSettings->nChannels;
        CBrivoObj* pOpen = m_pDoc->GetOpenTimelineContainer();
        int nRate = 0, nChannels = 1;
        CSoundStreamWriter::GetSoundtrackFormat(
            settings, pOpen ? std::vector<CBrivoObj*>{pOpen} : GetSwfScenes(*m_pDoc), 0, 1, nRate, nChannels);
        // MP3 writes 22.050 and 44.100 kHz as they are, every other rate at 11.025 kHz.
        const int nRateIndex1 = nRate == 22050 ? 3 : nRate == 44100 ? 4 : 2;
        m_aFormats = mp3formats::ListMp3Formats(nRateIndex1, nChannels >= 2 ? 2 : 1);
        for (int nFormat : m_aFormats)
        {
            m_pBitrate->addItem(mp3formats::GetMp3FormatText(*mp3formats::GetMp3Format(nFormat)));
        }
        // A stored format the list does not offer is none; other compressions leave it as it is.
        const auto it = std::find(m_aFormats.begin(), m_aFormats.end(), m_pSettings->nMp3Format);
        if (it == m_aFormats.end())
        {
            m_pSettings->nMp3Format = -1;
        }
        m_pBitrate->setCurrentIndex(it == m_aFormats.end() ? -1 : int(it - m_aFormats.begin()));
    }
    m_bLoading = false;
}

void CExportSoundtrackPage::UpdateVisibility()
{
    const bool bMp3 = m_pSettings->nCompression == SSoundtrackExportSettings::COMPRESS_MP3;
    const bool bAdpcm = m_pSettings->nCompression == SSoundtrackExportSettings::COMPRESS_ADPCM;
    m_pForm->setRowVisible(m_pBitrate, bMp3);
    m_pForm->setRowVisible(m_pAdpcmBits, bAdpcm);
    m_pForm->setRowVisible(m_pNo44k, bMp3 && !mp3formats::IsMp3RateSupported(44100));
}

// ---- HTML ----

CExportHtmlPage::CExportHtmlPage(SHtmlExportSettings* pSettings, CDocObj* pDoc, QWidget* pParent)
    : QWidget(pParent)
    , m_pSettings(pSettings)
    , m_pDoc(pDoc)
{
    auto* pForm = new QFormLayout(this);
    m_pCustomTemplate = MakeCheck(this, "CustomTemplate", IDS_HTML_CUSTOM_TEMPLATE);
    m_pTemplate = new QLineEdit(this);
    m_pTemplate->setObjectName(QStringLiteral("TemplatePath"));
    m_pTemplate->setReadOnly(true);
    m_pBrowse = new QPushButton(LoadResString(IDS_HTML_BROWSE), this);
    auto* pTemplateRow = new QHBoxLayout;
    pTemplateRow->addWidget(m_pTemplate, 1);
    pTemplateRow->addWidget(m_pBrowse);
    pForm->addRow(m_pCustomTemplate, pTemplateRow);
    m_pSpecifySwf = MakeCheck(this, "SpecifySwfFile", IDS_HTML_SPECIFY_SWF);
    m_pSwfFileName = new QLineEdit(this);
    m_pSwfFileName->setObjectName(QStringLiteral("SwfFileName"));
    pForm->addRow(m_pSpecifySwf, m_pSwfFileName);
    // The result parameters start from the template in use when the page opens.
    m_strParametersTemplate = m_pSettings->GetTemplateInUse();
    if (m_pDoc && !m_pSettings->pParameters)
    {
        m_pSettings->pParameters = SHtmlExportSettings::ReadParameters(m_pDoc, m_strParametersTemplate);
    }
    m_pGrid = new CPropListCtrl(this, QStringLiteral("EHTDColWid"));
    SetControlId(m_pGrid, CPropListCtrl::IDC);
    m_pGrid->setObjectName(QStringLiteral("TemplateParameters"));
    m_pGrid->setHeaderLabels({LoadResString(IDS_PROPLIST_NAME), LoadResString(IDS_PROPLIST_VALUE)});
    pForm->addRow(m_pGrid);
    ReloadParameters();

    connect(m_pCustomTemplate, &QCheckBox::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pSettings->bCustomTemplate = bOn;
                    Load();
                    ReloadParameters();
                }
            });
    connect(m_pSpecifySwf, &QCheckBox::toggled, this,
            [this](bool bOn)
            {
                if (!m_bLoading)
                {
                    m_pSettings->bSpecifySwfFile = bOn;
                    UpdateEnabling();
                }
            });
    connect(m_pSwfFileName, &QLineEdit::editingFinished, this, &CExportHtmlPage::CommitSwfFileName);
    connect(m_pBrowse, &QPushButton::clicked, this,
            [this]
            {
                // The prompt opens beside the template in use; without one, where a template was last
                // chosen.
                const QString strInUse = m_pSettings->GetTemplateInUse();
                const QString strFolder = strInUse.isEmpty() ? QString() : QFileInfo(strInUse).absolutePath();
                CFileDialogEx dialog(true, QString(), QString(), LoadResString(IDS_HTML_TEMPLATE_FILTER),
                                     this, 0, QFileInfo(strFolder).isDir() ? strFolder : QString());
                dialog.SetTitle(LoadResString(IDS_HTML_CHOOSE_TEMPLATE));
                dialog.SetStateId(FILE_STATE_HTML_TEMPLATE);
                const QString strPath =
                    dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
                if (!strPath.isEmpty() && strPath != m_pSettings->strTemplatePath)
                {
                    m_pSettings->strTemplatePath = strPath;
                    Load();
                    ReloadParameters();
                }
            });
}

void CExportHtmlPage::Load()
{
    m_bLoading = true;
    m_pCustomTemplate->setChecked(m_pSettings->bCustomTemplate);
    const QString strInUse = m_pSettings->GetTemplateInUse();
    if (m_pSettings->bCustomTemplate)
    {
        m_pTemplate->setText(QFileInfo(strInUse).fileName());
    }
    else
    {
        // Without a default template file the page has one built in.
        m_pTemplate->setText(
            FormatResString(IDS_HTML_DEFAULT_TEMPLATE,
                            {QFileInfo(strInUse).isFile() ? QFileInfo(strInUse).fileName()
                                                          : LoadResString(IDS_HTML_BUILT_IN_TEMPLATE)}));
    }
    m_pTemplate->setToolTip(strInUse);
    m_pSpecifySwf->setChecked(m_pSettings->bSpecifySwfFile);
    m_pSwfFileName->setText(m_pSettings->strSwfFileName);
    m_bLoading = false;
    UpdateEnabling();
}

CExportHtmlPage::~CExportHtmlPage() = default;

void CExportHtmlPage::ReloadParameters()
{
    m_pDisplayed = SHtmlExportSettings::ReadParameters(m_pDoc, m_pSettings->GetTemplateInUse());
    m_pGrid->Fill(m_pDisplayed.get());
    // Grey and disabled without parameters to edit.
    const bool bEditable = m_pDisplayed && CPropListCtrl::CanEditParameters(m_pDisplayed.get());
    m_pGrid->setEnabled(bEditable);
    QPalette palette = m_pGrid->palette();
    palette.setColor(QPalette::Base, bEditable ? QApplication::palette().color(QPalette::Base)
                                               : QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::Text, bEditable
                                         ? QApplication::palette().color(QPalette::Text)
                                         : QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    m_pGrid->setPalette(palette);
}

void CExportHtmlPage::CommitParameters()
{
    if (!m_pDisplayed || !m_pSettings->pParameters)
    {
        return;
    }
    // Changed: the grid shows other values than the template in use gave, or that template's values
    // are not those the page started from.
    m_pSettings->bParametersChanged =
        m_pGrid->DiffersFrom(m_pDisplayed.get()) ||
        !SHtmlExportSettings::SameParameters(m_pDisplayed.get(), m_pSettings->pParameters.get());
    // Another template chosen on the page declares its own parameters: the values the grid gives them
    // need those declarations to be kept.
    const QString strInUse = m_pSettings->GetTemplateInUse();
    if (strInUse != m_strParametersTemplate)
    {
        if (auto pParameters = SHtmlExportSettings::ReadParameters(m_pDoc, strInUse))
        {
            m_pSettings->pParameters = pParameters;
            m_strParametersTemplate = strInUse;
        }
    }
    m_pGrid->WriteTo(m_pDisplayed.get(), m_pSettings->pParameters.get());
}

void CExportHtmlPage::CommitSwfFileName()
{
    const QString strTyped = m_pSwfFileName->text();
    if (strTyped == m_pSettings->strSwfFileName)
    {
        return;
    }
    m_pSettings->strSwfFileName = SHtmlExportSettings::NormalizeSwfFileName(strTyped);
    m_pSwfFileName->setText(m_pSettings->strSwfFileName);
}

void CExportHtmlPage::UpdateEnabling()
{
    m_pSwfFileName->setEnabled(m_pSettings->bSpecifySwfFile);
    m_pTemplate->setEnabled(m_pSettings->bCustomTemplate);
    m_pBrowse->setEnabled(m_pSettings->bCustomTemplate);
}
