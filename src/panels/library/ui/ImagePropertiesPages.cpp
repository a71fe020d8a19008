#include "panels/library/ui/ImagePropertiesPages.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "effects/StringIds.h"
#include "foundation/Color.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "model/DocUpdateScope.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/library/StringIds.h"
#include "panels/library/ui/ImagePropertiesDialog.h"
#include "ui/framework/colour/StringIds.h"
#include "ui/framework/controls/ClampingSpinBox.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
// The compression menu: command, format, and the 8-bit and 16-bit "if smaller" flags (-1 unchanged).
struct SExportMode
{
    int nCommand;
    unsigned nText;
    unsigned nTip; // 0: none
    int nFormat;
    int n8Bit;
    int n16Bit;
};
const SExportMode kExportModes[] = {
    {33529, IDS_IMAGE_MODE_AS_IMPORTED, 0, BITS_FORMAT_AS_IMPORTED, -1, -1},
    {34562, IDS_IMAGE_MODE_AUTO, IDS_IMAGE_MODE_AUTO_TIP, BITS_FORMAT_AUTO, 0, 0},
    {34805, IDS_IMAGE_MODE_8_IF_SMALLER, IDS_IMAGE_MODE_8_IF_SMALLER_TIP, BITS_FORMAT_AUTO, 1, 0},
    {34804, IDS_IMAGE_MODE_16_IF_SMALLER, IDS_IMAGE_MODE_16_IF_SMALLER_TIP, BITS_FORMAT_AUTO, 0, 1},
    {34694, IDS_IMAGE_MODE_SMALLEST, IDS_IMAGE_MODE_SMALLEST_TIP, BITS_FORMAT_AUTO, 1, 1},
    {34523, IDS_IMAGE_MODE_GIF, IDS_IMAGE_MODE_GIF_TIP, BITS_FORMAT_8BIT, 0, 0},
    {34505, IDS_IMAGE_MODE_PNG16, IDS_IMAGE_MODE_PNG16_TIP, BITS_FORMAT_16BIT, 0, 0},
    {34514, IDS_IMAGE_MODE_PNG32, IDS_IMAGE_MODE_PNG32_TIP, BITS_FORMAT_32BIT, 0, 0},
    {34511, IDS_IMAGE_MODE_JPEG, IDS_IMAGE_MODE_JPEG_TIP, BITS_FORMAT_JPEG, 0, 0}};

bool IsAsImported(const CBitsCore* pBits)
{
    return !pBits || pBits->GetExportFormat() == BITS_FORMAT_AS_IMPORTED;
}

// A crop margin: the arrows stop where one pixel would be left, while a larger count can still be typed
// (and is refused when the box is left).
class CMarginSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    int m_nLimit = 0;
    void stepBy(int nSteps) override { setValue(std::clamp(value() + nSteps, 0, std::max(m_nLimit, 0))); }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled steps = StepNone;
        if (value() > 0)
        {
            steps |= StepDownEnabled;
        }
        if (value() < m_nLimit)
        {
            steps |= StepUpEnabled;
        }
        return steps;
    }
};

QLineEdit* MakeDescription(QWidget* pParent, int nId)
{
    auto* p = new QLineEdit(pParent);
    p->setReadOnly(true);
    SetControlId(p, nId);
    return p;
}
} // namespace

// ---- The page protocol ----

ImagePropertiesBaseDlg::ImagePropertiesBaseDlg(CImagePropertiesDialog* pSheet)
    : QWidget(pSheet)
    , m_pSheet(pSheet)
{
}

void ImagePropertiesBaseDlg::UpdateData(bool bSave)
{
    if (bSave)
    {
        if (!m_bLoading && !m_bTracking && Read())
        {
            Apply();
        }
        return;
    }
    const CScopedFlag guard(m_bLoading);
    Load(m_pSheet->GetFirstWorkingCopy());
    LoadValueRows();
}

void ImagePropertiesBaseDlg::Apply()
{
    CBitsCore* pFirst = m_pSheet->GetFirstWorkingCopy();
    if (!pFirst)
    {
        return;
    }
    if (!Equals(*pFirst))
    {
        CDocObj* pDoc = m_pSheet->GetDocument();
        std::unique_ptr<CDocUpdateScope> pScope = pDoc ? std::make_unique<CDocUpdateScope>(pDoc) : nullptr;
        CWaitCursor wait;
        for (int i = 0; i < m_pSheet->GetImageCount(); ++i)
        {
            if (CBitsJPEG* pBits = m_pSheet->GetWorkingCopy(i).Get())
            {
                ApplyTo(*pBits);
            }
        }
    }
    m_pSheet->OnImageChanged(true);
}

void ImagePropertiesBaseDlg::AddValueRow(QGridLayout* pGrid, int nRow, const QString& strLabel, int nEditId,
                                         int nSliderId, int nMin, int nMax, int nStep, int* pValue)
{
    auto* pLabel = new QLabel(strLabel, this);
    auto* pSpin = new QSpinBox(this);
    pSpin->setRange(nMin, nMax);
    SetControlId(pSpin, nEditId);
    pGrid->addWidget(pLabel, nRow, 0);
    pGrid->addWidget(pSpin, nRow, 1);
    QSlider* pSlider = nullptr;
    if (nSliderId)
    {
        pSlider = new QSlider(Qt::Horizontal, this);
        pSlider->setRange(nMin, nMax);
        pSlider->setTickInterval(nStep);
        pSlider->setPageStep(nStep);
        pSlider->setTickPosition(QSlider::TicksBelow);
        SetControlId(pSlider, nSliderId);
        pGrid->addWidget(pSlider, nRow, 2);
        // Dragging shows the value without applying; the release applies.
        connect(pSlider, &QSlider::sliderPressed, this, [this] { m_bTracking = true; });
        connect(pSlider, &QSlider::sliderMoved, this,
                [this, pValue, pSpin](int n)
                {
                    *pValue = n;
                    {
                        const CScopedFlag guard(m_bLoading);
                        pSpin->setValue(n);
                    }
                });
        connect(pSlider, &QSlider::sliderReleased, this,
                [this, pValue, pSlider]
                {
                    m_bTracking = false;
                    *pValue = pSlider->value();
                    UpdateData(true);
                    UpdateData(false);
                });
        connect(pSlider, &QSlider::valueChanged, this,
                [this, pValue, pSlider](int n)
                {
                    if (!m_bLoading && !pSlider->isSliderDown())
                    {
                        *pValue = n;
                        UpdateData(true);
                        UpdateData(false);
                    }
                });
    }
    // A typed value or a spin arrow applies at once.
    connect(pSpin, &QSpinBox::valueChanged, this,
            [this, pValue](int n)
            {
                if (!m_bLoading)
                {
                    *pValue = n;
                    UpdateData(true);
                    UpdateData(false);
                }
            });
    m_aRows.push_back({pLabel, pSpin, pSlider, pValue});
}

void ImagePropertiesBaseDlg::LoadValueRows()
{
    for (const SValueRow& row : m_aRows)
    {
        row.pSpin->setValue(*row.pValue);
        if (row.pSlider && !m_bTracking)
        {
            row.pSlider->setValue(*row.pValue);
        }
    }
}

void ImagePropertiesBaseDlg::SetRowsEnabled(bool bEnabled)
{
    for (const SValueRow& row : m_aRows)
    {
        row.pLabel->setEnabled(bEnabled);
        row.pSpin->setEnabled(bEnabled);
        if (row.pSlider)
        {
            row.pSlider->setEnabled(bEnabled);
        }
    }
}

// ---- Export ----

ImagePropertiesExportDlg::ImagePropertiesExportDlg(CImagePropertiesDialog* pSheet)
    : ImagePropertiesBaseDlg(pSheet)
{
    auto* pGrid = new QGridLayout(this);
    auto* pPreloadLabel = new QLabel(LoadResString(IDS_IMAGE_PRELOAD), this);
    pPreloadLabel->setToolTip(LoadResString(IDS_IMAGE_PRELOAD_TIP));
    pGrid->addWidget(pPreloadLabel, 0, 0);
    m_pPreload = new QComboBox(this);
    SetControlId(m_pPreload, IDC_PRELOAD);
    m_pPreload->setToolTip(LoadResString(IDS_IMAGE_PRELOAD_TIP));
    m_pPreload->addItems(LoadResString(IDS_IMAGE_PRELOAD_CHOICES).split(u'|'));
    connect(m_pPreload, &QComboBox::activated, this,
            [this]
            {
                if (!IsLoading())
                {
                    UpdateData(true);
                    UpdateData(false);
                }
            });
    pGrid->addWidget(m_pPreload, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_IMAGE_COMPRESSION), this), 1, 0);
    m_pCompression = new QComboBox(this);
    SetControlId(m_pCompression, IDC_COMPRESSION);
    m_pCompression->setToolTip(LoadResString(IDS_IMAGE_COMPRESSION_TIP));
    for (const SExportMode& mode : kExportModes)
    {
        m_pCompression->addItem(LoadResString(mode.nText), mode.nCommand);
        if (mode.nTip)
        {
            m_pCompression->setItemData(m_pCompression->count() - 1,
                                        LoadResString(mode.nTip).section(u'\n', 0, 0), Qt::StatusTipRole);
        }
    }
    m_pCompression->insertSeparator(5);
    m_pCompression->insertSeparator(1);
    connect(m_pCompression, &QComboBox::activated, this,
            [this]
            {
                if (!IsLoading())
                {
                    UpdateData(true);
                    Sheet()->UpdateAllPages(false);
                }
            });
    pGrid->addWidget(m_pCompression, 1, 1, 1, 2);

    auto makeCheck = [this](int nId, unsigned nText, unsigned nTip)
    {
        auto* p = new QCheckBox(LoadResString(nText), this);
        SetControlId(p, nId);
        if (nTip)
        {
            p->setToolTip(LoadResString(nTip));
        }
        connect(p, &QCheckBox::clicked, this,
                [this]
                {
                    UpdateData(true);
                    UpdateData(false);
                });
        return p;
    };
    m_pTiled = makeCheck(IDC_TILED, IDS_IMAGE_TILED, 0);
    m_pSmoothing = makeCheck(IDC_SMOOTHING, IDS_IMAGE_SMOOTHING, IDS_IMAGE_SMOOTHING_TIP);
    pGrid->addWidget(m_pTiled, 2, 1);
    pGrid->addWidget(m_pSmoothing, 2, 2);
    AddValueRow(pGrid, 3, LoadResString(IDS_IMAGE_QUALITY), IDC_QUALITY, IDC_QUALITY_SLIDER, 0, 100, 5,
                &m_nQuality);
    m_pIgnoreOverrides =
        makeCheck(IDC_IGNORE_OVERRIDES, IDS_IMAGE_IGNORE_OVERRIDES, IDS_IMAGE_IGNORE_OVERRIDES_TIP);
    pGrid->addWidget(m_pIgnoreOverrides, 4, 1, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_IMAGE_TRANSPARENCY), this), 5, 0);
    m_pHasTransparent =
        makeCheck(IDC_HAS_TRANSPARENT, IDS_IMAGE_HAS_TRANSPARENT, IDS_IMAGE_HAS_TRANSPARENT_TIP);
    pGrid->addWidget(m_pHasTransparent, 5, 1, 1, 2);
    m_pColorLabel = new QLabel(LoadResString(IDS_IMAGE_TRANSPARENT_COLOR), this);
    pGrid->addWidget(m_pColorLabel, 6, 0);
    m_pColor = new QPushButton(this);
    SetControlId(m_pColor, IDC_TRANSPARENT_COLOR);
    m_pColor->setToolTip(LoadResString(IDS_IMAGE_TRANSPARENT_COLOR_TIP));
    m_pColor->setAutoDefault(false);
    connect(m_pColor, &QPushButton::clicked, this, &ImagePropertiesExportDlg::ChooseColor);
    pGrid->addWidget(m_pColor, 6, 1);
    m_pToleranceLabel = new QLabel(LoadResString(IDS_IMAGE_TOLERANCE), this);
    m_pToleranceLabel->setToolTip(LoadResString(IDS_IMAGE_TOLERANCE_TIP));
    pGrid->addWidget(m_pToleranceLabel, 7, 0);
    m_pTolerance = new CClampingSpinBox(this);
    SetControlId(m_pTolerance, IDC_TOLERANCE);
    // A typed tolerance beyond the range takes the nearer bound, 0 or 255.
    m_pTolerance->setRange(0, 255);
    m_pTolerance->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    m_pTolerance->setToolTip(LoadResString(IDS_IMAGE_TOLERANCE_TIP));
    connect(m_pTolerance, &QSpinBox::valueChanged, this,
            [this]
            {
                if (!IsLoading())
                {
                    UpdateData(true);
                    UpdateData(false);
                }
            });
    pGrid->addWidget(m_pTolerance, 7, 1);
    AddValueRow(pGrid, 8, LoadResString(IDS_IMAGE_RESOLUTION), IDC_RESOLUTION, IDC_RESOLUTION_SLIDER, 0, 100,
                5, &m_nResolution);
    pGrid->addWidget(new QLabel(LoadResString(IDS_IMAGE_IMPORTED_PROPERTIES), this), 9, 0);
    m_pImported = MakeDescription(this, IDC_IMPORTED);
    pGrid->addWidget(m_pImported, 9, 1, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_IMAGE_EXPORTED_PROPERTIES), this), 10, 0);
    m_pExported = MakeDescription(this, IDC_EXPORTED);
    pGrid->addWidget(m_pExported, 10, 1, 1, 2);
    pGrid->setRowStretch(11, 1);
}

QString ImagePropertiesExportDlg::GetTitle() const
{
    return LoadResString(IDS_IMAGE_PAGE_EXPORT);
}

int ImagePropertiesExportDlg::GetExportModeCommand(const CBitsCore& bits)
{
    const int nFormat = bits.GetExportFormat();
    for (const SExportMode& mode : kExportModes)
    {
        if (mode.nFormat != nFormat)
        {
            continue;
        }
        if (nFormat != BITS_FORMAT_AUTO || (int(bits.IsEightBitIfSmaller()) == mode.n8Bit &&
                                            int(bits.IsSixteenBitIfSmaller()) == mode.n16Bit))
        {
            return mode.nCommand;
        }
    }
    return 0;
}

void ImagePropertiesExportDlg::SetExportMode(int nCommand, CBitsCore& bits)
{
    for (const SExportMode& mode : kExportModes)
    {
        if (mode.nCommand == nCommand)
        {
            if (mode.n8Bit >= 0)
            {
                bits.SetEightBitIfSmaller(mode.n8Bit != 0);
                bits.SetSixteenBitIfSmaller(mode.n16Bit != 0);
            }
            bits.SetExportFormat(mode.nFormat);
            return;
        }
    }
}

void ImagePropertiesExportDlg::Load(CBitsCore* pFirst)
{
    setEnabled(pFirst != nullptr);
    if (!pFirst)
    {
        return;
    }
    m_nCommand = GetExportModeCommand(*pFirst);
    m_nPreload = pFirst->GetPreloadMode();
    m_bTiled = pFirst->IsTiled();
    m_bSmoothing = pFirst->IsSmoothed();
    m_bIgnoreOverrides = pFirst->IsIgnoringQualityOverrides();
    m_bHasTransparent = pFirst->GetHasTransparentColor();
    m_clrTransparent = pFirst->GetTransparentColor();
    m_nTolerance = 255 - int(pFirst->GetTransparentColorKey() >> 24);
    m_nQuality = pFirst->GetQuality();
    m_nResolution = pFirst->GetResolution();
    m_pPreload->setCurrentIndex(m_nPreload);
    m_pCompression->setCurrentIndex(m_pCompression->findData(m_nCommand));
    m_pTiled->setChecked(m_bTiled);
    m_pSmoothing->setChecked(m_bSmoothing);
    m_pIgnoreOverrides->setChecked(m_bIgnoreOverrides);
    m_pHasTransparent->setChecked(m_bHasTransparent);
    m_pTolerance->setValue(m_nTolerance);
    const CColor clr(m_clrTransparent, 255);
    m_pColor->setStyleSheet(
        QStringLiteral("background-color: rgb(%1,%2,%3)").arg(clr.m_nRed).arg(clr.m_nGreen).arg(clr.m_nBlue));
    m_pImported->setText(pFirst->GetPixelsHandle() ? pFirst->GetPixelsHandle()->DescribeSourceFull()
                                                   : QString());
    m_pExported->setText(pFirst->GetExportDescription());

    const int nFormat = pFirst->GetExportFormat();
    const bool bAdjustable = nFormat != BITS_FORMAT_AS_IMPORTED;
    const bool bLossy = bAdjustable && nFormat != BITS_FORMAT_8BIT && nFormat != BITS_FORMAT_16BIT &&
                        nFormat != BITS_FORMAT_32BIT;
    SetRowsEnabled(true);
    for (int nId : {int(IDC_QUALITY), int(IDC_QUALITY_SLIDER)})
    {
        FindControl(this, nId)->setEnabled(bLossy);
    }
    m_pIgnoreOverrides->setEnabled(bLossy);
    for (int nId : {int(IDC_RESOLUTION), int(IDC_RESOLUTION_SLIDER)})
    {
        FindControl(this, nId)->setEnabled(bAdjustable);
    }
    m_pHasTransparent->setEnabled(bAdjustable);
    const bool bKeyed = bAdjustable && m_bHasTransparent;
    for (QWidget* p : {static_cast<QWidget*>(m_pColor), m_pColorLabel, m_pToleranceLabel,
                       static_cast<QWidget*>(m_pTolerance)})
    {
        p->setEnabled(bKeyed);
    }
}

bool ImagePropertiesExportDlg::Read()
{
    m_nCommand = m_pCompression->currentData().toInt();
    m_nPreload = m_pPreload->currentIndex();
    m_bTiled = m_pTiled->isChecked();
    m_bSmoothing = m_pSmoothing->isChecked();
    m_bIgnoreOverrides = m_pIgnoreOverrides->isChecked();
    m_bHasTransparent = m_pHasTransparent->isChecked();
    m_nTolerance = m_pTolerance->value();
    return true;
}

bool ImagePropertiesExportDlg::Equals(const CBitsCore& first) const
{
    return m_nPreload == first.GetPreloadMode() && m_bIgnoreOverrides == first.IsIgnoringQualityOverrides() &&
           m_bSmoothing == first.IsSmoothed() && m_bTiled == first.IsTiled() &&
           m_nQuality == first.GetQuality() && m_bHasTransparent == first.GetHasTransparentColor() &&
           CBitsCore::PackTransparentColor(m_clrTransparent, m_nTolerance) ==
               first.GetTransparentColorKey() &&
           m_nResolution == first.GetResolution() && m_nCommand == GetExportModeCommand(first);
}

void ImagePropertiesExportDlg::ApplyTo(CBitsCore& bits) const
{
    bits.SetPreloadMode(m_nPreload);
    bits.SetIgnoreQualityOverrides(m_bIgnoreOverrides);
    bits.SetSmoothed(m_bSmoothing);
    bits.SetTiled(m_bTiled);
    bits.SetQuality(m_nQuality);
    bits.SetHasTransparentColor(m_bHasTransparent);
    bits.SetTransparentColor(CBitsCore::PackTransparentColor(m_clrTransparent, m_nTolerance));
    bits.SetResolution(m_nResolution);
    if (m_nCommand)
    {
        SetExportMode(m_nCommand, bits);
    }
}

void ImagePropertiesExportDlg::ChooseColor()
{
    const std::optional<CColor> clr =
        colourquestion::Ask(CColor(m_clrTransparent, 255), this, false, m_pColor);
    if (clr)
    {
        m_clrTransparent = clr->GetColorRef();
        UpdateData(true);
        UpdateData(false);
    }
}

// ---- Appearance ----

ImagePropertiesAppearanceDlg::ImagePropertiesAppearanceDlg(CImagePropertiesDialog* pSheet)
    : ImagePropertiesBaseDlg(pSheet)
{
    auto* pGrid = new QGridLayout(this);
    const struct
    {
        unsigned nLabel;
        int nEdit, nSlider, nMin, nMax, nStep;
        int* pValue;
    } rows[] = {{IDS_IMAGE_BRIGHTNESS, 1449, 2381, -100, 100, 10, &m_nBrightness},
                {IDS_IMAGE_CONTRAST, 1451, 2383, -100, 100, 10, &m_nContrast},
                {IDS_IMAGE_MIDTONE, 1488, 2385, -100, 100, 10, &m_nMidtone},
                {IDS_IMAGE_HUE, 1489, 2386, -180, 180, 15, &m_nHue},
                {IDS_IMAGE_SATURATION, 1503, 2394, -100, 100, 10, &m_nSaturation},
                {IDS_IMAGE_LIGHTNESS, 1493, 2390, -100, 100, 10, &m_nLightness}};
    int nRow = 0;
    for (const auto& r : rows)
    {
        if (nRow == 3)
        {
            // The divider between the tone and the colour rows.
            auto* pLine = new QFrame(this);
            pLine->setFrameShape(QFrame::HLine);
            SetControlId(pLine, 1432);
            pGrid->addWidget(pLine, nRow++, 0, 1, 3);
        }
        AddValueRow(pGrid, nRow++, LoadResString(r.nLabel), r.nEdit, r.nSlider, r.nMin, r.nMax, r.nStep,
                    r.pValue);
    }
    pGrid->setRowStretch(nRow, 1);
}

QString ImagePropertiesAppearanceDlg::GetTitle() const
{
    return LoadResString(IDS_IMAGE_PAGE_APPEARANCE);
}

void ImagePropertiesAppearanceDlg::Load(CBitsCore* pFirst)
{
    setEnabled(!IsAsImported(pFirst));
    if (pFirst)
    {
        m_nBrightness = pFirst->GetBrightness();
        m_nContrast = pFirst->GetContrast();
        m_nMidtone = pFirst->GetMidtone();
        m_nHue = pFirst->GetHue();
        m_nSaturation = pFirst->GetSaturation();
        m_nLightness = pFirst->GetLightness();
    }
}

bool ImagePropertiesAppearanceDlg::Equals(const CBitsCore& first) const
{
    return m_nContrast == first.GetContrast() && m_nBrightness == first.GetBrightness() &&
           m_nMidtone == first.GetMidtone() && m_nLightness == first.GetLightness() &&
           m_nSaturation == first.GetSaturation() && m_nHue == first.GetHue();
}

void ImagePropertiesAppearanceDlg::ApplyTo(CBitsCore& bits) const
{
    bits.SetContrast(m_nContrast);
    bits.SetBrightness(m_nBrightness);
    bits.SetMidtone(m_nMidtone);
    bits.SetLightness(m_nLightness);
    bits.SetSaturation(m_nSaturation);
    bits.SetHue(m_nHue);
}

// ---- Effects ----

ImagePropertiesEffectsDlg::ImagePropertiesEffectsDlg(CImagePropertiesDialog* pSheet)
    : ImagePropertiesBaseDlg(pSheet)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(LoadResString(IDS_EFFECT), this);
    auto* pEffects = new QGridLayout(pGroup);
    const unsigned kNames[] = {IDS_LINESTYLE_NONE,        IDS_EFFECT_NAME_BLUR,    IDS_IMAGE_EFFECT_SHARPEN,
                               IDS_IMAGE_EFFECT_ENGRAVE,  IDS_IMAGE_EFFECT_EMBOSS, IDS_IMAGE_EFFECT_EDGES,
                               IDS_IMAGE_EFFECT_MAX,      IDS_IMAGE_EFFECT_MIN,    IDS_IMAGE_EFFECT_SPECKLE,
                               IDS_IMAGE_EFFECT_DESPECKLE};
    auto* pButtons = new QButtonGroup(this);
    for (int i = 0; i < 10; ++i)
    {
        auto* p = new QRadioButton(LoadResString(kNames[i]), pGroup);
        SetControlId(p, IDC_FIRST_EFFECT + i);
        pButtons->addButton(p, i);
        pEffects->addWidget(p, i % 5, i / 5);
        m_aEffects.push_back(p);
    }
    connect(pButtons, &QButtonGroup::idClicked, this,
            [this]
            {
                UpdateData(true);
                UpdateData(false);
            });
    pLayout->addWidget(pGroup);
    auto* pGrid = new QGridLayout;
    AddValueRow(pGrid, 0, LoadResString(IDS_IMAGE_EFFECT_BLEND), IDC_BLEND, IDC_BLEND_SLIDER, 0, 100, 5,
                &m_nBlend);
    pLayout->addLayout(pGrid);
    pLayout->addStretch(1);
}

QString ImagePropertiesEffectsDlg::GetTitle() const
{
    return LoadResString(IDS_IMAGE_PAGE_EFFECTS);
}

void ImagePropertiesEffectsDlg::Load(CBitsCore* pFirst)
{
    setEnabled(!IsAsImported(pFirst));
    if (pFirst)
    {
        m_nEffect = pFirst->GetEffect();
        m_nBlend = pFirst->GetEffectBlend();
    }
    for (size_t i = 0; i < m_aEffects.size(); ++i)
    {
        m_aEffects[i]->setChecked(int(i) == m_nEffect);
    }
}

bool ImagePropertiesEffectsDlg::Read()
{
    for (size_t i = 0; i < m_aEffects.size(); ++i)
    {
        if (m_aEffects[i]->isChecked())
        {
            m_nEffect = int(i);
        }
    }
    return true;
}

bool ImagePropertiesEffectsDlg::Equals(const CBitsCore& first) const
{
    return m_nBlend == first.GetEffectBlend() && m_nEffect == first.GetEffect();
}

void ImagePropertiesEffectsDlg::ApplyTo(CBitsCore& bits) const
{
    bits.SetEffectBlend(m_nBlend);
    bits.SetEffect(m_nEffect);
}

// ---- Crop ----

ImagePropertiesCropDlg::ImagePropertiesCropDlg(CImagePropertiesDialog* pSheet)
    : ImagePropertiesBaseDlg(pSheet)
{
    auto* pGrid = new QGridLayout(this);
    const struct
    {
        unsigned nLabel;
        int nEdit;
        int* pValue;
    } rows[] = {{IDS_IMAGE_CROP_LEFT, IDC_LEFT, &m_nLeft},
                {IDS_IMAGE_CROP_TOP, IDC_TOP, &m_nTop},
                {IDS_IMAGE_CROP_RIGHT, IDC_RIGHT, &m_nRight},
                {IDS_IMAGE_CROP_BOTTOM, IDC_BOTTOM, &m_nBottom}};
    for (int i = 0; i < 4; ++i)
    {
        pGrid->addWidget(new QLabel(LoadResString(rows[i].nLabel), this), i, 0);
        auto* pSpin = new CMarginSpin(this);
        SetControlId(pSpin, rows[i].nEdit);
        // A margin typed digit by digit counts once it is whole: when the box is left or Enter pressed.
        pSpin->setKeyboardTracking(false);
        pSpin->installEventFilter(this);
        int* pValue = rows[i].pValue;
        // Holding an arrow down changes the margin; the release of the mouse button applies.
        connect(pSpin, &QSpinBox::valueChanged, this,
                [this, pValue](int n)
                {
                    if (IsLoading())
                    {
                        return;
                    }
                    *pValue = n;
                    if (QApplication::mouseButtons() == Qt::NoButton)
                    {
                        UpdateData(true);
                    }
                });
        connect(pSpin, &QSpinBox::editingFinished, this, &ImagePropertiesCropDlg::OnMarginEditDone);
        pGrid->addWidget(pSpin, i, 1);
        m_aMargins[i] = pSpin;
    }
    pGrid->addWidget(new QLabel(LoadResString(IDS_IMAGE_IMPORTED_PROPERTIES), this), 4, 0);
    m_pImported = MakeDescription(this, IDC_IMPORTED);
    pGrid->addWidget(m_pImported, 4, 1);
    pGrid->setRowStretch(5, 1);
}

QString ImagePropertiesCropDlg::GetTitle() const
{
    return LoadResString(IDS_IMAGE_PAGE_CROP);
}

bool ImagePropertiesCropDlg::eventFilter(QObject* pObj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && !IsLoading())
    {
        UpdateData(true);
    }
    return ImagePropertiesBaseDlg::eventFilter(pObj, e);
}

void ImagePropertiesCropDlg::Load(CBitsCore* pFirst)
{
    setEnabled(!IsAsImported(pFirst));
    if (pFirst)
    {
        m_nWidth = pFirst->GetWidth();
        m_nHeight = pFirst->GetHeight();
        m_nLeft = pFirst->GetCropLeft();
        m_nTop = pFirst->GetCropTop();
        m_nRight = pFirst->GetCropRight();
        m_nBottom = pFirst->GetCropBottom();
        if (m_pImported->text().isEmpty() && pFirst->GetPixelsHandle())
        {
            m_pImported->setText(pFirst->GetPixelsHandle()->DescribeSourceFull());
        }
    }
    // Each margin goes up to what leaves one pixel beside the opposite margin.
    const int aValues[4] = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    const int aLimits[4] = {m_nWidth - m_nRight - 1, m_nHeight - m_nBottom - 1, m_nWidth - m_nLeft - 1,
                            m_nHeight - m_nTop - 1};
    for (int i = 0; i < 4; ++i)
    {
        static_cast<CMarginSpin*>(m_aMargins[i])->m_nLimit = aLimits[i];
        m_aMargins[i]->setRange(0, std::max({aValues[i], m_nWidth, m_nHeight}));
        m_aMargins[i]->setValue(aValues[i]);
    }
}

bool ImagePropertiesCropDlg::Read()
{
    m_nLeft = m_aMargins[0]->value();
    m_nTop = m_aMargins[1]->value();
    m_nRight = m_aMargins[2]->value();
    m_nBottom = m_aMargins[3]->value();
    return IsValidCrop();
}

bool ImagePropertiesCropDlg::IsValidCrop() const
{
    return unsigned(m_nLeft + m_nRight) < unsigned(m_nWidth) &&
           unsigned(m_nTop + m_nBottom) < unsigned(m_nHeight);
}

bool ImagePropertiesCropDlg::Equals(const CBitsCore& first) const
{
    return m_nLeft == first.GetCropLeft() && m_nTop == first.GetCropTop() &&
           m_nRight == first.GetCropRight() && m_nBottom == first.GetCropBottom();
}

void ImagePropertiesCropDlg::ApplyTo(CBitsCore& bits) const
{
    bits.SetCropLeft(m_nLeft);
    bits.SetCropTop(m_nTop);
    bits.SetCropRight(m_nRight);
    bits.SetCropBottom(m_nBottom);
}

void ImagePropertiesCropDlg::OnMarginEditDone()
{
    if (IsLoading() || Read())
    {
        return;
    }
    // Nothing would be left: the first working copy's margins come back.
    UpdateData(false);
    BzMessageBox(IDS_IMAGE_CROP_TOO_SMALL, MB_OK | MB_ICONWARNING);
}
