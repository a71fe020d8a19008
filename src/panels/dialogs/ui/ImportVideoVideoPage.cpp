#include "panels/dialogs/ui/ImportVideoVideoPage.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/ui/MovView.h"
#include "model/MediaCore.h"
#include "panels/dialogs/StringIds.h"
#include "panels/dialogs/ui/ImportVideoPreview.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/controls/UpDownCtrl.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// Limits of the fields.
constexpr int kMaxStageSide = 10000;
constexpr int kMaxPercent = 100;
constexpr int kMaxBitRate = 10000000;
constexpr double kMaxKeyframeInterval = 1000.0;
// Block sides in units of 16 pixels. The media character keeps a side in 8 bits, so 15 units (240
// pixels) is the largest it holds: 16 units would be stored as 0.
constexpr int kMaxBlockUnits = 15;
constexpr int kBlockUnit = 16;
constexpr int kSliderTick = 25;

template <class T>
T* Made(T* p, int nId)
{
    SetControlId(p, nId);
    return p;
}

QLineEdit* NumberEdit(QWidget* pParent, int nId)
{
    auto* p = Made(new QLineEdit(pParent), nId);
    p->setMaximumWidth(80);
    return p;
}

int ReadInt(const QLineEdit* p)
{
    bool bOk = false;
    const int n = p->text().trimmed().toInt(&bOk);
    return bOk ? n : 0;
}

double ReadDouble(const QLineEdit* p)
{
    bool bOk = false;
    const double d = p->text().trimmed().toDouble(&bOk);
    return bOk && std::isfinite(d) ? d : 0.0;
}

void SetItemEnabled(QComboBox* pCombo, int nIndex, bool bEnabled)
{
    if (auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model()))
    {
        if (QStandardItem* pItem = pModel->item(nIndex))
        {
            pItem->setEnabled(bEnabled);
        }
    }
}

// The bracket that joins two linked fields.
QLabel* LinkBracket(QWidget* pParent, int nId)
{
    auto* p = Made(new QLabel(QStringLiteral("\u23AB\n\u23AD"), pParent), nId);
    p->setAlignment(Qt::AlignCenter);
    return p;
}

QComboBox* UnitCombo(QWidget* pParent, int nId)
{
    auto* p = Made(new QComboBox(pParent), nId);
    p->addItem(LoadResString(IDS_UNIT_PERCENT));
    p->addItem(LoadResString(IDS_UNIT_PIXEL));
    return p;
}
} // namespace

CImportVideoVideoPage::CImportVideoVideoPage(CInsertVideoDlg* pDialog)
    : QWidget(pDialog)
    , m_pDialog(pDialog)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pImportedBox = new QGroupBox(LoadResString(IDS_IMPORTED_VIDEO), this);
    auto* pImportedLayout = new QVBoxLayout(pImportedBox);
    m_pImported = Made(new QLineEdit(pImportedBox), IDC_IMPORTED);
    m_pImported->setReadOnly(true);
    pImportedLayout->addWidget(m_pImported);
    pLayout->addWidget(pImportedBox);

    auto* pSettings = new QGroupBox(LoadResString(IDS_VIDEO_EXPORT_SETTINGS), this);
    auto* pGrid = new QGridLayout(pSettings);
    int nRow = 0;
    m_pTwoPass = Made(new QCheckBox(LoadResString(IDS_TWO_PASS), pSettings), IDC_TWO_PASS);
    pGrid->addWidget(m_pTwoPass, nRow++, 0, 1, 4);
    m_pQualityLabel = new QLabel(LoadResString(IDS_VIDEO_QUALITY), pSettings);
    m_pQualityMode = Made(new QComboBox(pSettings), IDC_QUALITY_MODE);
    m_pQualityMode->addItems(LoadResString(IDS_QUALITY_MODES).split(u'|'));
    pGrid->addWidget(m_pQualityLabel, nRow, 0);
    pGrid->addWidget(m_pQualityMode, nRow++, 1, 1, 3);
    m_pBlockWidthLabel = new QLabel(LoadResString(IDS_BLOCK_WIDTH), pSettings);
    m_pBlockWidth = NumberEdit(pSettings, IDC_BLOCK_WIDTH);
    m_pBlockHeightLabel = new QLabel(LoadResString(IDS_BLOCK_HEIGHT), pSettings);
    m_pBlockHeight = NumberEdit(pSettings, IDC_BLOCK_HEIGHT);
    pGrid->addWidget(m_pBlockWidthLabel, nRow, 0);
    pGrid->addWidget(m_pBlockWidth, nRow, 1);
    pGrid->addWidget(m_pBlockHeightLabel, nRow, 2);
    pGrid->addWidget(m_pBlockHeight, nRow++, 3);
    m_pBitRateLabel = new QLabel(LoadResString(IDS_BITRATE), pSettings);
    m_pBitRate = NumberEdit(pSettings, IDC_BIT_RATE);
    m_pBitRateUnit = new QLabel(LoadResString(IDS_KBIT_PER_SECOND), pSettings);
    pGrid->addWidget(m_pBitRateLabel, nRow, 0);
    pGrid->addWidget(m_pBitRate, nRow, 1);
    pGrid->addWidget(m_pBitRateUnit, nRow++, 2);
    m_pLow = new QLabel(LoadResString(IDS_QUALITY_LOW), pSettings);
    m_pHigh = new QLabel(LoadResString(IDS_QUALITY_HIGH), pSettings);
    m_pSlider = Made(new QSlider(Qt::Horizontal, pSettings), IDC_QUALITY_SLIDER);
    m_pSlider->setRange(1, kMaxPercent);
    m_pSlider->setTickInterval(kSliderTick);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    m_pSlider->hide();
    m_pQuality = NumberEdit(pSettings, IDC_QUALITY);
    auto* pSliderRow = new QHBoxLayout;
    pSliderRow->addWidget(m_pLow);
    pSliderRow->addWidget(m_pSlider, 1);
    pSliderRow->addWidget(m_pHigh);
    pSliderRow->addWidget(m_pQuality);
    pGrid->addLayout(pSliderRow, nRow++, 0, 1, 4);

    pGrid->addWidget(new QLabel(LoadResString(IDS_COMPRESSED_FRAME_SIZE), pSettings), nRow++, 0, 1, 4);
    m_pFrameWidth = NumberEdit(pSettings, IDC_FRAME_WIDTH);
    m_pFrameHeight = NumberEdit(pSettings, IDC_FRAME_HEIGHT);
    m_pFrameLink = LinkBracket(pSettings, IDC_FRAME_LINK);
    m_pFrameLock = Made(new QCheckBox(LoadResString(IDS_KEEP_ASPECT), pSettings), IDC_FRAME_LOCK);
    pGrid->addWidget(new QLabel(LoadResString(IDS_SIZE_WIDTH), pSettings), nRow, 0);
    pGrid->addWidget(m_pFrameWidth, nRow, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_UNIT_PERCENT), pSettings), nRow, 2);
    pGrid->addWidget(m_pFrameLink, nRow, 3, 2, 1);
    pGrid->addWidget(m_pFrameLock, nRow++, 4, 2, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_SIZE_HEIGHT), pSettings), nRow, 0);
    pGrid->addWidget(m_pFrameHeight, nRow, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_UNIT_PERCENT), pSettings), nRow++, 2);

    m_pStageLabel = Made(new QLabel(LoadResString(IDS_SIZE_ON_STAGE), pSettings), IDC_STAGE_LABEL);
    pGrid->addWidget(m_pStageLabel, nRow++, 0, 1, 4);
    m_pStageWidthLabel = new QLabel(LoadResString(IDS_SIZE_WIDTH), pSettings);
    m_pStageHeightLabel = new QLabel(LoadResString(IDS_SIZE_HEIGHT), pSettings);
    m_pStageWidth = NumberEdit(pSettings, IDC_STAGE_WIDTH);
    m_pStageHeight = NumberEdit(pSettings, IDC_STAGE_HEIGHT);
    m_pWidthUnit = UnitCombo(pSettings, IDC_WIDTH_UNIT);
    m_pHeightUnit = UnitCombo(pSettings, IDC_HEIGHT_UNIT);
    m_pStageLink = LinkBracket(pSettings, IDC_STAGE_LINK);
    m_pStageLock = Made(new QCheckBox(LoadResString(IDS_KEEP_ASPECT), pSettings), IDC_STAGE_LOCK);
    pGrid->addWidget(m_pStageWidthLabel, nRow, 0);
    pGrid->addWidget(m_pStageWidth, nRow, 1);
    pGrid->addWidget(m_pWidthUnit, nRow, 2);
    pGrid->addWidget(m_pStageLink, nRow, 3, 2, 1);
    pGrid->addWidget(m_pStageLock, nRow++, 4, 2, 1);
    pGrid->addWidget(m_pStageHeightLabel, nRow, 0);
    pGrid->addWidget(m_pStageHeight, nRow, 1);
    pGrid->addWidget(m_pHeightUnit, nRow++, 2);

    m_pKeyframeInterval = NumberEdit(pSettings, IDC_KEYFRAME_INTERVAL);
    m_pSpin = Made(new CUpDownCtrl(pSettings), IDC_KEYFRAME_SPIN);
    m_pSpin->SetRange(0, int(kMaxKeyframeInterval));
    auto* pIntervalRow = new QHBoxLayout;
    pIntervalRow->addWidget(m_pKeyframeInterval);
    pIntervalRow->addWidget(m_pSpin);
    pIntervalRow->addWidget(new QLabel(LoadResString(IDS_SECONDS), pSettings));
    pIntervalRow->addStretch(1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_KEYFRAME_INTERVAL), pSettings), nRow, 0);
    pGrid->addLayout(pIntervalRow, nRow++, 1, 1, 4);
    m_pDeepMotion = Made(new QCheckBox(LoadResString(IDS_DEEP_MOTION), pSettings), IDC_DEEP_MOTION);
    pGrid->addWidget(m_pDeepMotion, nRow++, 0, 1, 4);
    pLayout->addWidget(pSettings);

    auto* pExportedBox = new QGroupBox(LoadResString(IDS_EXPORTED_VIDEO), this);
    auto* pExportedLayout = new QVBoxLayout(pExportedBox);
    m_pExported = Made(new QLineEdit(pExportedBox), IDC_EXPORTED);
    m_pExported->setReadOnly(true);
    pExportedLayout->addWidget(m_pExported);
    pLayout->addWidget(pExportedBox);

    // The preview: the FLV player for an FLV file, the picture control for other sources.
    auto* pPreviewRow = new QHBoxLayout;
    m_pFlvPlayer = Made(new CMOVView(this), IDC_PREVIEW);
    m_pPicture = new CPicture(false, this);
    m_pPreview = std::make_unique<CImportVideoPreview>(pDialog, m_pPicture, m_pFlvPlayer);
    for (QWidget* p : {static_cast<QWidget*>(m_pFlvPlayer), static_cast<QWidget*>(m_pPicture)})
    {
        p->setMinimumSize(160, 120);
        pPreviewRow->addWidget(p, 1);
    }
    m_pPicture->hide();
    m_pPlay = Made(new QToolButton(this), IDC_PLAY);
    m_pStop = Made(new QToolButton(this), IDC_STOP);
    m_pStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    SetPlayIcon(false);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(m_pPlay);
    pButtons->addWidget(m_pStop);
    pButtons->addStretch(1);
    pPreviewRow->addLayout(pButtons);
    pLayout->addLayout(pPreviewRow);

    for (QLineEdit* p : {m_pStageWidth, m_pStageHeight, m_pFrameWidth, m_pFrameHeight, m_pBlockWidth,
                         m_pBlockHeight, m_pQuality, m_pKeyframeInterval, m_pBitRate})
    {
        connect(p, &QLineEdit::editingFinished, this, &CImportVideoVideoPage::OnCommonChange);
    }
    for (QCheckBox* p : {m_pStageLock, m_pFrameLock, m_pTwoPass})
    {
        connect(p, &QCheckBox::clicked, this, &CImportVideoVideoPage::OnCommonChange);
    }
    connect(m_pQualityMode, &QComboBox::activated, this, &CImportVideoVideoPage::OnCommonChange);
    connect(m_pDeepMotion, &QCheckBox::clicked, this, &CImportVideoVideoPage::OnDeepMotion);
    connect(m_pWidthUnit, &QComboBox::activated, this, [this] { OnUnit(true); });
    connect(m_pHeightUnit, &QComboBox::activated, this, [this] { OnUnit(false); });
    connect(m_pSpin, &CUpDownCtrl::Step, this, &CImportVideoVideoPage::OnIntervalStep);
    connect(m_pSlider, &QSlider::valueChanged, this, &CImportVideoVideoPage::OnSlider);
    connect(m_pPlay, &QToolButton::clicked, this, &CImportVideoVideoPage::OnPlay);
    connect(m_pStop, &QToolButton::clicked, this, &CImportVideoVideoPage::OnStop);
    connect(&m_previewTimer, &QTimer::timeout, this, &CImportVideoVideoPage::OnPreviewTimer);
    WriteControls();
}

CImportVideoVideoPage::~CImportVideoVideoPage() = default;

// ---- Fields and controls ----

void CImportVideoVideoPage::ReadControls()
{
    if (m_bWriting)
    {
        return;
    }
    m_nStageWidth = ReadInt(m_pStageWidth);
    m_nStageHeight = ReadInt(m_pStageHeight);
    m_nWidthUnit = std::max(m_pWidthUnit->currentIndex(), 0);
    m_nHeightUnit = std::max(m_pHeightUnit->currentIndex(), 0);
    m_bStageLock = m_pStageLock->isChecked();
    m_nFrameWidth = ReadInt(m_pFrameWidth);
    m_nFrameHeight = ReadInt(m_pFrameHeight);
    m_bFrameLock = m_pFrameLock->isChecked();
    m_nQualityMode = std::max(m_pQualityMode->currentIndex(), 0);
    m_nBitRate = ReadInt(m_pBitRate);
    m_nQuality = ReadInt(m_pQuality);
    m_nBlockWidth = ReadInt(m_pBlockWidth);
    m_nBlockHeight = ReadInt(m_pBlockHeight);
    m_dKeyframeInterval = ReadDouble(m_pKeyframeInterval);
    m_b2Pass = m_pTwoPass->isChecked();
    m_bDeepMotion = m_pDeepMotion->isChecked();
}

void CImportVideoVideoPage::WriteControls()
{
    m_bWriting = true;
    m_pStageWidth->setText(QString::number(m_nStageWidth));
    m_pStageHeight->setText(QString::number(m_nStageHeight));
    m_pWidthUnit->setCurrentIndex(m_nWidthUnit);
    m_pHeightUnit->setCurrentIndex(m_nHeightUnit);
    m_pStageLock->setChecked(m_bStageLock);
    m_pFrameWidth->setText(QString::number(m_nFrameWidth));
    m_pFrameHeight->setText(QString::number(m_nFrameHeight));
    m_pFrameLock->setChecked(m_bFrameLock);
    m_pQualityMode->setCurrentIndex(std::clamp(m_nQualityMode, 0, QUALITY_MODES - 1));
    m_pBitRate->setText(QString::number(m_nBitRate));
    m_pQuality->setText(QString::number(m_nQuality));
    m_pSlider->setValue(std::clamp(m_nQuality, 1, kMaxPercent));
    m_pBlockWidth->setText(QString::number(m_nBlockWidth));
    m_pBlockHeight->setText(QString::number(m_nBlockHeight));
    m_pKeyframeInterval->setText(QString::number(m_dKeyframeInterval));
    m_pSpin->SetPos(int(m_dKeyframeInterval));
    m_pTwoPass->setChecked(m_b2Pass);
    m_pDeepMotion->setChecked(m_bDeepMotion);
    m_bWriting = false;
}

void CImportVideoVideoPage::ReadAndClamp()
{
    ReadControls();
    const QSize source = m_pDialog->GetVideoSize();
    m_nQuality = std::clamp(m_nQuality, 1, kMaxPercent);
    m_dKeyframeInterval = std::clamp(m_dKeyframeInterval, 0.0, kMaxKeyframeInterval);
    m_nStageWidth = std::clamp(m_nStageWidth, 1, kMaxStageSide);
    m_nFrameWidth = std::clamp(m_nFrameWidth, 1, kMaxPercent);
    m_nFrameHeight = m_bFrameLock ? m_nFrameWidth : std::clamp(m_nFrameHeight, 1, kMaxPercent);
    m_nStageHeight = std::clamp(m_nStageHeight, 1, kMaxStageSide);
    if (m_bStageLock)
    {
        m_nHeightUnit = m_nWidthUnit;
        // The dialog refuses a source without a picture size, so the width is never 0 here.
        m_nStageHeight = m_nWidthUnit == UNIT_PIXEL && source.width() > 0
                             ? source.height() * m_nStageWidth / source.width()
                             : m_nStageWidth;
    }
    m_nBitRate = std::clamp(m_nBitRate, 1, kMaxBitRate);
    m_nBlockWidth = std::clamp(m_nBlockWidth, 1, kMaxBlockUnits);
    m_nBlockHeight = std::clamp(m_nBlockHeight, 1, kMaxBlockUnits);
    WriteControls();
}

int CImportVideoVideoPage::GetOutputWidth() const
{
    return m_nWidthUnit == UNIT_PIXEL ? m_nStageWidth
                                      : m_pDialog->GetVideoSize().width() * m_nStageWidth / 100;
}

int CImportVideoVideoPage::GetOutputHeight() const
{
    return m_nHeightUnit == UNIT_PIXEL ? m_nStageHeight
                                       : m_pDialog->GetVideoSize().height() * m_nStageHeight / 100;
}

void CImportVideoVideoPage::UpdateControls()
{
    const int f = m_pDialog->GetVideoFormat();
    const bool bEmbedded = m_pDialog->IsImportEmbedded();
    const int nMode = m_pDialog->GetMode();
    const bool bVp6 = f == CInsertVideoDlg::FORMAT_VP6;
    const bool bRates = f == CInsertVideoDlg::FORMAT_H263 || bVp6;
    const bool bVideo = f != CInsertVideoDlg::FORMAT_AUDIO;
    // Flash 8 video embedded on import is encoded in one pass.
    if (bVp6 && bEmbedded && nMode != CInsertVideoDlg::MODE_CONVERT)
    {
        m_b2Pass = false;
    }
    // Two passes need a rate to aim at.
    SetItemEnabled(m_pQualityMode, QUALITY_MANUAL, !(bVp6 && m_b2Pass));
    if (bVp6 && m_b2Pass && m_nQualityMode == QUALITY_MANUAL)
    {
        m_nQualityMode = QUALITY_CUSTOM_BITRATE;
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pBlockWidthLabel), static_cast<QWidget*>(m_pBlockHeightLabel),
                       static_cast<QWidget*>(m_pBlockWidth), static_cast<QWidget*>(m_pBlockHeight)})
    {
        p->setVisible(f == CInsertVideoDlg::FORMAT_SCREEN);
    }
    m_pQualityLabel->setVisible(bRates);
    m_pQualityMode->setVisible(bRates);
    for (QWidget* p : {static_cast<QWidget*>(m_pQuality), static_cast<QWidget*>(m_pSlider),
                       static_cast<QWidget*>(m_pLow), static_cast<QWidget*>(m_pHigh)})
    {
        p->setVisible(bRates && m_nQualityMode == QUALITY_MANUAL);
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pBitRateLabel), static_cast<QWidget*>(m_pBitRate),
                       static_cast<QWidget*>(m_pBitRateUnit)})
    {
        p->setVisible(bRates && m_nQualityMode == QUALITY_CUSTOM_BITRATE);
    }
    m_pTwoPass->setVisible((bVp6 && !bEmbedded) || nMode == CInsertVideoDlg::MODE_CONVERT);
    for (QWidget* p : {static_cast<QWidget*>(m_pStageLabel), static_cast<QWidget*>(m_pStageWidthLabel),
                       static_cast<QWidget*>(m_pStageWidth), static_cast<QWidget*>(m_pWidthUnit),
                       static_cast<QWidget*>(m_pStageHeightLabel), static_cast<QWidget*>(m_pStageHeight),
                       static_cast<QWidget*>(m_pHeightUnit), static_cast<QWidget*>(m_pStageLink),
                       static_cast<QWidget*>(m_pStageLock)})
    {
        p->setVisible(bEmbedded);
    }
    m_pFrameHeight->setEnabled(bVideo && !m_bFrameLock);
    m_pStageHeight->setEnabled(bVideo && !m_bStageLock);
    m_pHeightUnit->setEnabled(bVideo && !m_bStageLock);
    for (QWidget* p :
         {static_cast<QWidget*>(m_pBlockWidthLabel), static_cast<QWidget*>(m_pBlockHeightLabel),
          static_cast<QWidget*>(m_pBlockWidth), static_cast<QWidget*>(m_pBlockHeight),
          static_cast<QWidget*>(m_pQualityLabel), static_cast<QWidget*>(m_pQualityMode),
          static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pLow), static_cast<QWidget*>(m_pHigh),
          static_cast<QWidget*>(m_pBitRateLabel), static_cast<QWidget*>(m_pBitRate),
          static_cast<QWidget*>(m_pBitRateUnit), static_cast<QWidget*>(m_pStageWidth),
          static_cast<QWidget*>(m_pWidthUnit), static_cast<QWidget*>(m_pStageLock),
          static_cast<QWidget*>(m_pKeyframeInterval), static_cast<QWidget*>(m_pSpin)})
    {
        p->setEnabled(bVideo);
    }
    m_pDeepMotion->setEnabled(f == CInsertVideoDlg::FORMAT_H263);
    m_pStageLink->setEnabled(m_bStageLock && bEmbedded);
    m_pFrameLink->setEnabled(m_bFrameLock);

    const QStringList aFormats = LoadResString(IDS_VIDEO_FORMATS).split(u'|');
    const QString strSize =
        m_pDialog->IsEncodedSizeKnown()
            ? FormatResString(IDS_SIZE_KB,
                              {QString::number(RoundToInt(m_pDialog->GetEncodedSize() / 1024.0))})
            : LoadResString(IDS_SIZE_UNKNOWN);
    m_pExported->setText(FormatResString(IDS_VIDEO_EXPORTED_TEXT, {QString::number(GetOutputWidth()),
                                                                   QString::number(GetOutputHeight()),
                                                                   QString(), aFormats.value(f), strSize}));
    WriteControls();
}

// ---- Loading and saving ----

void CImportVideoVideoPage::LoadFromCharacter(bool bLoad)
{
    CMediaCore* pCore = m_pDialog->GetFirstCharacter();
    if (!pCore)
    {
        return;
    }
    if (bLoad)
    {
        m_nStageWidth = pCore->m_nStageWidth;
        m_nWidthUnit = pCore->m_bWidthInPixels ? UNIT_PIXEL : UNIT_PERCENT;
        m_nStageHeight = pCore->m_nStageHeight;
        m_nHeightUnit = pCore->m_bHeightInPixels ? UNIT_PIXEL : UNIT_PERCENT;
        m_bStageLock = pCore->m_bLockStageAspect != 0;
        m_nFrameWidth = pCore->m_nFrameWidthPercent;
        m_nFrameHeight = pCore->m_nFrameHeightPercent;
        m_bFrameLock = pCore->m_bLockFrameAspect != 0;
    }
    else
    {
        m_nWidthUnit = m_nHeightUnit = UNIT_PERCENT;
        m_nStageWidth = m_nStageHeight = 100;
        m_bStageLock = m_bFrameLock = true;
        m_nFrameWidth = m_nFrameHeight = 100;
    }
    m_nBlockWidth = pCore->m_nBlockWidth / kBlockUnit;
    m_nBlockHeight = pCore->m_nBlockHeight / kBlockUnit;
    m_bDeepMotion = pCore->m_bDeepMotion;
    m_b2Pass = pCore->m_b2Pass;
    m_nQualityMode = pCore->m_nQualityMode;
    m_nBitRate = pCore->m_nBitRate;
    m_nQuality = pCore->m_nQuality;
    m_dKeyframeInterval = pCore->m_dKeyframeInterval;
    if (const CMediaObj* pSource = pCore->GetMediaObj())
    {
        const QSize size = m_pDialog->GetVideoSize();
        const double dDuration = std::max(pSource->m_dVideoDuration, 0.01);
        m_pImported->setText(FormatResString(
            IDS_VIDEO_IMPORTED_TEXT,
            {QString::number(size.width()), QString::number(size.height()),
             QString::number(pSource->GetBitsPerPixel(0)), pSource->GetSourceVideoCodecName(),
             QString::number(dDuration, 'f', 2),
             QString::number(std::max(pSource->m_dVideoDuration * pSource->m_dFrameRate, 1.0), 'f', 1)}));
    }
    WriteControls();
    if (bLoad)
    {
        ShowFirstFrame();
    }
    UpdateControls();
}

void CImportVideoVideoPage::SaveToCharacters()
{
    ReadAndClamp();
    for (int i = 0; i < m_pDialog->GetCharacterCount(); ++i)
    {
        CMediaCore& c = *m_pDialog->GetWorkingCharacter(i).Get();
        c.SetBlockWidth(m_nBlockWidth * kBlockUnit);
        c.SetBlockHeight(m_nBlockHeight * kBlockUnit);
        c.SetQualityMode(m_nQualityMode);
        c.SetBitRate(m_nBitRate);
        c.SetQuality(m_nQuality);
        c.SetDeepMotion(m_bDeepMotion);
        c.Set2Pass(m_b2Pass);
        c.SetKeyframeInterval(m_dKeyframeInterval);
        c.SetWidthInPixels(m_nWidthUnit == UNIT_PIXEL);
        c.SetHeightInPixels(m_nHeightUnit == UNIT_PIXEL);
        c.SetStageWidth(m_nStageWidth);
        c.SetStageHeight(m_nStageHeight);
        c.SetLockStageAspect(m_bStageLock);
        c.SetFrameWidthPercent(m_nFrameWidth);
        c.SetFrameHeightPercent(m_nFrameHeight);
        c.SetLockFrameAspect(m_bFrameLock);
    }
}

// ---- Changes ----

void CImportVideoVideoPage::OnCommonChange()
{
    if (m_bWriting)
    {
        return;
    }
    m_pDialog->ForgetEncodedSize();
    ReadAndClamp();
    UpdateControls();
}

void CImportVideoVideoPage::OnDeepMotion()
{
    ReadControls();
    m_pDialog->ForgetEncodedSize();
    UpdateControls();
}

void CImportVideoVideoPage::OnUnit(bool bWidth)
{
    ReadControls();
    const QSize source = m_pDialog->GetVideoSize();
    if (bWidth)
    {
        m_nStageWidth = m_nWidthUnit == UNIT_PIXEL ? source.width() : 100;
    }
    else
    {
        m_nStageHeight = m_nHeightUnit == UNIT_PIXEL ? source.height() : 100;
    }
    m_pDialog->ForgetEncodedSize();
    WriteControls();
    UpdateControls();
}

void CImportVideoVideoPage::OnIntervalStep(int nStep)
{
    ReadControls();
    m_dKeyframeInterval = std::clamp(m_dKeyframeInterval + nStep, 0.0, kMaxKeyframeInterval);
    WriteControls();
}

void CImportVideoVideoPage::OnSlider(int nPosition)
{
    if (m_bWriting)
    {
        return;
    }
    ReadControls();
    m_nQuality = nPosition;
    m_pDialog->ForgetEncodedSize();
    UpdateControls();
}

// ---- Preview ----

void CImportVideoVideoPage::ShowFirstFrame()
{
    const bool bFlv = m_pPreview->IsFlv();
    m_pFlvPlayer->setVisible(bFlv);
    m_pPicture->setVisible(!bFlv);
    m_pPreview->Hold();
}

void CImportVideoVideoPage::SetPlayIcon(bool bPause)
{
    m_pPlay->setIcon(style()->standardIcon(bPause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

bool CImportVideoVideoPage::IsPlaying() const
{
    return m_pPreview->IsPlaying();
}

void CImportVideoVideoPage::OnPlay()
{
    if (!m_pDialog->GetFirstCharacter())
    {
        return;
    }
    const bool bPlays = m_pPreview->Toggle();
    if (bPlays)
    {
        m_previewTimer.start(kPreviewTimerMs);
    }
    else
    {
        m_previewTimer.stop();
    }
    SetPlayIcon(bPlays);
}

void CImportVideoVideoPage::OnStop()
{
    if (!m_pDialog->GetFirstCharacter())
    {
        return;
    }
    m_pPreview->Hold();
    m_previewTimer.stop();
    SetPlayIcon(false);
}

void CImportVideoVideoPage::OnPreviewTimer()
{
    const CMediaObj* pSource = m_pDialog->GetSource();
    if (!pSource || m_pPreview->GetPosition() < int64_t(pSource->m_dVideoDuration * 1000))
    {
        return;
    }
    m_previewTimer.stop();
    // Still started: the next play resumes.
    m_pPreview->Rewind();
    SetPlayIcon(false);
}
