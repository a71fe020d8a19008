#include "panels/object/ui/ShapePage.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "images/ImageObj.h"
#include "model/DocUpdateScope.h"
#include "model/SolidColorObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "panels/dialogs/ui/CustomLineDlg.h"
#include "panels/dialogs/ui/FillOptionsDlg.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/ShapeStyleEdit.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/FillStyleCtrl.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GradientObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/RGBA.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The dash lists of the named line styles, by index (1 Solid has none).
const std::vector<std::vector<uint32_t>>& NamedDashes()
{
    static const std::vector<std::vector<uint32_t>> a = {
        {}, {}, {18, 6}, {9, 3}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {1, 1},
    };
    return a;
}

constexpr double kMaxLineWidth = 3276.75; // pixels
constexpr double kTolerance = 1e-10;
constexpr int kGradientSquare = 32768; // twips

uint16_t WidthInTwips(double dPixels)
{
    return uint16_t(std::lround(std::clamp(dPixels, 0.0, kMaxLineWidth) * 20));
}

CMatrix3 ScaleMatrix(double sx, double sy)
{
    CMatrix3 m;
    m.SetScales(sx, sy);
    return m;
}

std::unique_ptr<CGradient> DefaultGradient()
{
    const CColor aColors[] = {CColor(255, 255, 255, 255), CColor(0, 0, 0, 255)};
    const uint8_t aRatios[] = {0, 255};
    return std::make_unique<CGradient>(false, aColors, aRatios, 2);
}

// The image shown while a fill has none of its own: the document's placeholder, else a grey square.
QImage PlaceholderImage(CDocObj* pDoc)
{
    if (pDoc && pDoc->GetPlaceholderPixels())
    {
        return *pDoc->GetPlaceholderPixels();
    }
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(192, 192, 192));
    return image;
}
} // namespace

CShapePage::CShapePage()
    : CSymbolPage(IDD_SHAPE_PAGE)
    , m_pGradient(DefaultGradient())
{
}

CShapePage::~CShapePage() = default;

bool CShapePage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsShape();
}

CBrivoObj* CShapePage::GetDrawingToolSettings() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetDrawingToolSettings() : nullptr;
}

CGraphicObj* CShapePage::GetEditedShape() const
{
    if (auto* pShape = DynamicDowncast<CGraphicObj>(GetEditedSymbol()))
    {
        return pShape;
    }
    return DynamicDowncast<CGraphicObj>(GetDrawingToolSettings());
}

int CShapePage::LineStyleIndexOf(const std::vector<uint32_t>& aDashes)
{
    const auto& a = NamedDashes();
    for (int i = 1; i < int(a.size()); ++i)
    {
        if (a[i] == aDashes)
        {
            return i;
        }
    }
    return 8;
}

std::vector<uint32_t> CShapePage::DashesOfLineStyle(int nIndex)
{
    return (nIndex >= 1 && nIndex < int(NamedDashes().size())) ? NamedDashes()[nIndex]
                                                               : std::vector<uint32_t>();
}

bool CShapePage::IsLocked() const
{
    const CGraphicObj* pShape = GetEditedShape();
    return !CanEdit() || !pShape || (GetObject() && GetObject()->HasLibraryItemName()) ||
           (pShape && pShape->ArePropertiesLocked());
}

// ---- Loading ----

void CShapePage::ReadShape(CGraphicObj* pShape)
{
    SValues v;
    v.nGradientType = m_values.nGradientType;
    v.nBitmapType = m_values.nBitmapType;
    m_fillMatrix.reset();
    m_nRefWidth = m_nRefHeight = 0;
    m_bClosedOutlines = false;
    const CShapeWithStyle* pLayer = pShape ? pShape->GetLayerAt(0) : nullptr;
    if (pShape)
    {
        v.bFillOverlaps = pShape->GetShapeCore().GetFillOverlaps();
        m_bClosedOutlines = pShape->GetShapeCore().AreContoursClosed();
    }
    if (pLayer)
    {
        v.size = GetShapeCurrentSize(*pShape);
        v.nLineStyle = 0;
        if (const CLineStyle* pLine = pLayer->GetLines().GetAt(0))
        {
            v.dLineWidth = pLine->m_nWidth / 20.0;
            if (pLine->m_pColor)
            {
                v.clrLine = pLine->m_pColor->m_color;
            }
            v.nLineStyle = LineStyleIndexOf(pLine->m_aDashPattern);
            if (v.nLineStyle == 8)
            {
                m_aCustomDashes = pLine->m_aDashPattern;
            }
        }
        const CFillStyle* pFill = pLayer->GetFills().GetAt(0);
        v.nFillKind = FILL_NONE;
        if (pFill)
        {
            v.strFillLink = pFill->GetLinkName();
            if (const CMatrix3* pMatrix = pFill->GetMatrix())
            {
                m_fillMatrix = *pMatrix;
            }
        }
        if (const auto* pSolid = DynamicDowncast<CFillSolid>(pFill))
        {
            v.nFillKind = FILL_SOLID;
            v.clrFill = pSolid->GetColor();
        }
        else if (const auto* pGrad = DynamicDowncast<CFillGrad>(pFill))
        {
            v.nFillKind = FILL_GRADIENT;
            m_nRefWidth = m_nRefHeight = kGradientSquare;
            if (const CGradient* p = pGrad->GetGradientHandle().Get())
            {
                m_pGradient = std::make_unique<CGradient>(*p);
            }
            v.nGradientType = pGrad->IsRadialGradient() ? 1 : 0;
        }
        else if (const auto* pBitmapFill = DynamicDowncast<CFillBitmap>(pFill))
        {
            v.nFillKind = FILL_IMAGE;
            const CBitsJPEG* pBits = pBitmapFill->GetBitmapHandle().Get();
            m_pPreviewBits = std::make_shared<CBitsJPEG>(GetDocObj());
            if (pBits && pBits->GetPixelsHandle())
            {
                m_pPreviewBits->CopyFrom(pBits);
                m_nRefWidth = pBits->GetWidth() * 20;
                m_nRefHeight = pBits->GetHeight() * 20;
            }
            else
            {
                m_pPreviewBits->SetImage(PlaceholderImage(GetDocObj()));
            }
            v.nBitmapType = pBits && pBits->IsTiled() ? 1 : 0;
        }
        // "Fill overlaps" stays on only for a solid fill with closed outlines.
        v.bFillOverlaps = v.bFillOverlaps && v.nFillKind == FILL_SOLID && m_bClosedOutlines;
    }
    m_values = v;
    m_loaded = v;
    m_pLoadedGradient = std::make_unique<CGradient>(*m_pGradient);
    m_bImageChanged = false;
    m_nDirty = 0;
    m_nTransformMode = 0;
}

void CShapePage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    ReadShape(GetEditedShape());
}

// ---- Controls ----

void CShapePage::BuildPage(QVBoxLayout* pBody)
{
    auto* pForm = new QFormLayout;
    pBody->addLayout(pForm);
    const auto makeSize = [this](int nId)
    {
        auto* p = new QDoubleSpinBox(this);
        SetControlId(p, nId);
        p->setRange(0, 1e6);
        p->setDecimals(2);
        p->setButtonSymbols(QAbstractSpinBox::NoButtons);
        p->setMaximumWidth(100);
        return p;
    };
    m_pXSize = makeSize(IDC_SHAPE_XSIZE);
    m_pYSize = makeSize(IDC_SHAPE_YSIZE);
    pForm->addRow(LoadResString(IDS_SHAPE_SIZE_X), m_pXSize);
    pForm->addRow(LoadResString(IDS_SHAPE_SIZE_Y), m_pYSize);

    m_pLineStyle = new QComboBox(this);
    SetControlId(m_pLineStyle, IDC_SHAPE_LINE_STYLE);
    for (unsigned nId = IDS_LINE_STYLE_NONE; nId <= IDS_LINE_STYLE_CUSTOM; ++nId)
    {
        m_pLineStyle->addItem(LoadResString(nId));
    }
    m_pLineColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pLineColor, IDC_SHAPE_LINE_COLOR);
    m_pLineWidth = new QDoubleSpinBox(this);
    SetControlId(m_pLineWidth, IDC_SHAPE_LINE_WIDTH);
    m_pLineWidth->setRange(0, kMaxLineWidth);
    m_pLineWidth->setDecimals(2);
    m_pLineWidth->setSingleStep(kMaxLineWidth / 32767);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE), m_pLineStyle);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE_COLOR), m_pLineColor);
    pForm->addRow(LoadResString(IDS_SHAPE_LINE_WIDTH), m_pLineWidth);

    m_pFillStyle = new QComboBox(this);
    SetControlId(m_pFillStyle, IDC_SHAPE_FILL_STYLE);
    for (unsigned nId = IDS_FILL_STYLE_NONE; nId <= IDS_FILL_STYLE_IMAGE; ++nId)
    {
        m_pFillStyle->addItem(LoadResString(nId), int(nId - IDS_FILL_STYLE_NONE));
    }
    CApplyTriggers::SetOwnHandler(m_pFillStyle);
    connect(m_pFillStyle, QOverload<int>::of(&QComboBox::activated), this, &CShapePage::OnFillStyleChosen);
    // "Custom" asks for the dash pattern first; Cancel keeps the style the shape had.
    connect(m_pLineStyle, QOverload<int>::of(&QComboBox::activated), this,
            [this](int nIndex)
            {
                if (nIndex == kCustomLineStyle && !EditCustomDashes())
                {
                    m_pLineStyle->setCurrentIndex(m_values.nLineStyle);
                }
            });
    m_pTransform = new QToolButton(this);
    SetControlId(m_pTransform, IDC_SHAPE_FILL_OPTIONS);
    m_pTransform->setText(LoadResString(IDS_SHAPE_TRANSFORM));
    m_pTransform->setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(m_pTransform);
    pMenu->addAction(LoadResString(IDS_SHAPE_FIT_TO_SHAPE), this,
                     [this] { OnFillTransformCommand(ID_SHAPE_FIT_TO_SHAPE); });
    pMenu->addAction(LoadResString(IDS_SHAPE_RESET_TRANSFORM), this,
                     [this] { OnFillTransformCommand(ID_SHAPE_RESET_TRANSFORM); });
    pMenu->addAction(LoadResString(IDS_SHAPE_EDIT_TRANSFORM), this,
                     [this] { OnFillTransformCommand(ID_SHAPE_EDIT_TRANSFORM); });
    m_pTransform->setMenu(pMenu);
    CApplyTriggers::SetOwnHandler(m_pTransform);
    m_pAddToLibrary = new QToolButton(this);
    SetControlId(m_pAddToLibrary, IDC_SHAPE_ADD_TO_LIBRARY);
    m_pAddToLibrary->setText(LoadResString(IDS_SHAPE_ADD_FILL));
    CApplyTriggers::SetOwnHandler(m_pAddToLibrary);
    connect(m_pAddToLibrary, &QToolButton::clicked, this, &CShapePage::OnAddToLibrary);
    auto* pFillRow = new QHBoxLayout;
    pFillRow->addWidget(m_pFillStyle, 1);
    pFillRow->addWidget(m_pTransform);
    pFillRow->addWidget(m_pAddToLibrary);
    pForm->addRow(LoadResString(IDS_SHAPE_FILL), pFillRow);

    m_pFillColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pFillColor, IDC_SHAPE_FILL_COLOR);
    m_pGradientType = new QComboBox(this);
    SetControlId(m_pGradientType, IDC_SHAPE_GRADIENT_TYPE);
    m_pGradientType->addItems(
        {LoadResString(IDS_SHAPE_LINEAR_GRADIENT), LoadResString(IDS_SHAPE_RADIAL_GRADIENT)});
    m_pBitmapType = new QComboBox(this);
    SetControlId(m_pBitmapType, IDC_SHAPE_BITMAP_TYPE);
    m_pBitmapType->addItems({LoadResString(IDS_SHAPE_SINGLE_IMAGE), LoadResString(IDS_SHAPE_TILED_IMAGE)});
    m_pFillOverlaps = new QCheckBox(LoadResString(IDS_SHAPE_FILL_OVERLAPS), this);
    SetControlId(m_pFillOverlaps, IDC_SHAPE_DEFINE_AS_FONT);
    auto* pKindRow = new QHBoxLayout;
    pKindRow->addWidget(m_pFillColor);
    pKindRow->addWidget(m_pGradientType);
    pKindRow->addWidget(m_pBitmapType);
    pKindRow->addWidget(m_pFillOverlaps);
    pKindRow->addStretch(1);
    pForm->addRow(LoadResString(IDS_SHAPE_FILL_COLOR), pKindRow);

    // The bar edits the page's gradient; an edit applies like any other fill change.
    m_pGradientBar = new CFillStyleCtrl(
        this, [this] { return m_pGradient.get(); },
        [this]
        {
            m_nDirty |= DIRTY_FILL_CONTENT;
            ApplyAndRefresh();
        });
    SetControlId(m_pGradientBar, IDC_SHAPE_GRADIENT_BAR);
    pForm->addRow(m_pGradientBar);

    m_pPicture = new QLabel(this);
    SetControlId(m_pPicture, IDC_SHAPE_PICTURE);
    m_pPicture->setFixedSize(48, 48);
    m_pPicture->setFrameShape(QFrame::Box);
    m_pPictureText = new QLabel(this);
    SetControlId(m_pPictureText, IDC_SHAPE_PICTURE_TEXT);
    m_pPictureText2 = new QLabel(this);
    SetControlId(m_pPictureText2, IDC_SHAPE_PICTURE_TEXT2);
    m_pImageOpen = new QToolButton(this);
    SetControlId(m_pImageOpen, IDC_SHAPE_IMAGE_OPEN);
    m_pImageOpen->setText(LoadResString(IDS_SHAPE_OPEN_IMAGE));
    CApplyTriggers::SetOwnHandler(m_pImageOpen);
    connect(m_pImageOpen, &QToolButton::clicked, this,
            [this]
            {
                QString strFilter = LoadResString(IDS_SHAPE_IMAGE_FILTER);
                QStringList a = strFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
                QStringList aFilters;
                for (int i = 0; i + 1 < a.size(); i += 2)
                {
                    aFilters << a[i];
                }
                QString strChosen;
                const QString strPath =
                    QFileDialog::getOpenFileName(this, LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE), QString(),
                                                 aFilters.join(QStringLiteral(";;")), &strChosen);
                if (!strPath.isEmpty())
                {
                    LoadImageFile(strPath, int(aFilters.indexOf(strChosen)) + 1);
                }
            });
    m_pImageRefresh = new QToolButton(this);
    SetControlId(m_pImageRefresh, IDC_SHAPE_IMAGE_REFRESH);
    m_pImageRefresh->setText(LoadResString(IDS_SHAPE_REFRESH_IMAGE));
    CApplyTriggers::SetOwnHandler(m_pImageRefresh);
    connect(m_pImageRefresh, &QToolButton::clicked, this,
            [this]
            {
                if (m_pPreviewBits)
                {
                    LoadImageFile(m_pPreviewBits->GetFileName());
                }
            });
    m_pImageDetails = new QPushButton(LoadResString(IDS_SHAPE_DETAILS), this);
    SetControlId(m_pImageDetails, IDC_SHAPE_IMAGE_DETAILS);
    m_pImageDetails->setAutoDefault(false);
    CApplyTriggers::SetOwnHandler(m_pImageDetails);
    connect(m_pImageDetails, &QPushButton::clicked, this, &CShapePage::OnEditFillImage);
    auto* pImageRow = new QHBoxLayout;
    auto* pImageTexts = new QVBoxLayout;
    pImageTexts->addWidget(m_pPictureText);
    pImageTexts->addWidget(m_pPictureText2);
    auto* pImageButtons = new QHBoxLayout;
    pImageButtons->addWidget(m_pImageOpen);
    pImageButtons->addWidget(m_pImageRefresh);
    pImageButtons->addWidget(m_pImageDetails);
    pImageButtons->addStretch(1);
    pImageTexts->addLayout(pImageButtons);
    pImageRow->addWidget(m_pPicture);
    pImageRow->addLayout(pImageTexts, 1);
    pForm->addRow(pImageRow);

    // The controls of one fill kind show when a shape of that kind is loaded.
    for (QWidget* p : std::initializer_list<QWidget*>{m_pGradientType, m_pBitmapType, m_pGradientBar,
                                                      m_pPicture, m_pPictureText, m_pPictureText2,
                                                      m_pImageOpen, m_pImageRefresh, m_pImageDetails})
    {
        p->hide();
    }
    m_pPicker = new CLibraryPicker(this);
    SetControlId(m_pPicker, IDC_SHAPE_PICKER);
    m_pPicker->setMinimumHeight(60);
    CApplyTriggers::SetOwnHandler(m_pPicker);
    connect(m_pPicker, &CLibraryPicker::Command, this, [this](int, int) { OnLibraryPick(); });
    pBody->addWidget(m_pPicker, 1);
}

void CShapePage::ShowPreview()
{
    if (!m_pPicture)
    {
        return;
    }
    if (m_pPreviewBits && m_pPreviewBits->GetPixelsHandle())
    {
        const QImage image = m_pPreviewBits->GetImage();
        m_pPicture->setPixmap(QPixmap::fromImage(image.scaled(m_pPicture->size(), Qt::KeepAspectRatio)));
        m_pPictureText->setText(QFileInfo(m_pPreviewBits->GetFileName()).fileName());
        m_pPictureText2->setText(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
    }
    else
    {
        m_pPicture->clear();
        m_pPictureText->clear();
        m_pPictureText2->clear();
    }
}

void CShapePage::RebuildPicker()
{
    if (!m_pPicker)
    {
        return;
    }
    const int nKind = m_values.nFillKind == FILL_LINK ? m_loaded.nFillKind : m_values.nFillKind;
    const int nCell = nKind == FILL_GRADIENT ? 20 : nKind == FILL_IMAGE ? 39 : 12;
    m_pPicker->Rebuild(GetDocObj(), nKind <= FILL_IMAGE ? nKind : 0, QSize(nCell, nCell), false);
    if (!m_values.strFillLink.isEmpty())
    {
        m_pPicker->SelectByName(m_values.strFillLink);
    }
    else
    {
        m_pPicker->SelectItemOf(GetEditedShape());
    }
}

void CShapePage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (!m_pLineStyle)
    {
        return;
    }
    if (bSave)
    {
        m_values.size = CDoublePoint(m_pXSize->value(), m_pYSize->value());
        m_values.nLineStyle = m_pLineStyle->currentIndex();
        m_values.clrLine = m_pLineColor->GetColor();
        m_values.dLineWidth = m_pLineWidth->value();
        m_values.nFillKind = m_pFillStyle->currentData().toInt();
        m_values.clrFill = m_pFillColor->GetColor();
        m_values.nGradientType = m_pGradientType->currentIndex();
        m_values.nBitmapType = m_pBitmapType->currentIndex();
        m_values.bFillOverlaps = m_pFillOverlaps->isChecked();
        return;
    }
    m_pXSize->setValue(m_values.size.x);
    m_pYSize->setValue(m_values.size.y);
    m_pLineStyle->setCurrentIndex(m_values.nLineStyle);
    m_pLineColor->SetColor(m_values.clrLine);
    m_pLineWidth->setValue(m_values.dLineWidth);
    // A linked fill shows its link name as an entry of its own.
    for (int i = m_pFillStyle->count() - 1; i >= 0; --i)
    {
        if (m_pFillStyle->itemData(i).toInt() == FILL_LINK)
        {
            m_pFillStyle->removeItem(i);
        }
    }
    if (!m_values.strFillLink.isEmpty())
    {
        m_pFillStyle->addItem(m_values.strFillLink, int(FILL_LINK));
        m_pFillStyle->setCurrentIndex(m_pFillStyle->count() - 1);
    }
    else
    {
        m_pFillStyle->setCurrentIndex(m_pFillStyle->findData(m_values.nFillKind));
    }
    m_pFillColor->SetColor(m_values.clrFill);
    m_pGradientType->setCurrentIndex(m_values.nGradientType);
    m_pBitmapType->setCurrentIndex(m_values.nBitmapType);
    m_pFillOverlaps->setChecked(m_values.bFillOverlaps);
    ShowPreview();
    m_pGradientBar->update();

    CDocObj* pDoc = GetDocObj();
    const bool bNoScene = !pDoc || !GetCurrentScene();
    const bool bLocked = IsLocked() || bNoScene;
    const bool bLinked = !m_values.strFillLink.isEmpty();
    const bool bLine = m_loaded.nLineStyle > 0;
    const int nKind = bLinked ? m_loaded.nFillKind : m_values.nFillKind;
    const bool bOverlaps = m_values.bFillOverlaps;
    EnableChild(m_pXSize, !bLocked && GetObject());
    EnableChild(m_pYSize, !bLocked && GetObject());
    EnableChild(m_pLineStyle, !bLocked && !bOverlaps);
    EnableChild(m_pLineColor, !bLocked && !bOverlaps && bLine);
    EnableChild(m_pLineWidth, !bLocked && !bOverlaps && bLine);
    EnableChild(m_pFillStyle, !bLocked && !bOverlaps);
    ShowChild(m_pFillColor, nKind <= FILL_SOLID);
    EnableChild(m_pFillColor, !bLocked && nKind == FILL_SOLID && !bLinked);
    ShowChild(m_pFillOverlaps, nKind == FILL_SOLID);
    EnableChild(m_pFillOverlaps, !bLocked && m_bClosedOutlines);
    ShowChild(m_pGradientType, nKind == FILL_GRADIENT);
    EnableChild(m_pGradientType, !bLocked && !bLinked);
    ShowChild(m_pGradientBar, nKind == FILL_GRADIENT);
    EnableChild(m_pGradientBar, !bLocked && !bLinked);
    ShowChild(m_pBitmapType, nKind == FILL_IMAGE);
    EnableChild(m_pBitmapType, !bLocked && !bLinked);
    for (QWidget* p : std::initializer_list<QWidget*>{m_pPicture, m_pPictureText, m_pPictureText2,
                                                      m_pImageOpen, m_pImageRefresh, m_pImageDetails})
    {
        ShowChild(p, nKind == FILL_IMAGE);
    }
    // The image row and the gradient bar were hidden when the page took its first size.
    FitMinimumToShownControls();
    EnableChild(m_pImageOpen, !bLocked && !bLinked);
    EnableChild(m_pImageDetails, !bLocked && !bLinked);
    EnableChild(m_pImageRefresh, !bLocked && !bLinked && m_pPreviewBits &&
                                     !m_pPreviewBits->GetFileName().isEmpty() &&
                                     QFileInfo::exists(m_pPreviewBits->GetFileName()));
    EnableChild(m_pTransform, !bLocked && !bOverlaps && (nKind == FILL_GRADIENT || nKind == FILL_IMAGE));
    if (QMenu* pMenu = m_pTransform->menu(); pMenu && pMenu->actions().size() >= 2)
    {
        // A tiled image has no shape to fit to.
        pMenu->actions()[0]->setEnabled(!(nKind == FILL_IMAGE && m_values.nBitmapType == 1));
    }
    EnableChild(m_pAddToLibrary, !bLocked && nKind != FILL_NONE);
    m_pAddToLibrary->setToolTip(LoadResString(bLinked ? IDS_SHAPE_MODIFY_LINK_TIP : IDS_SHAPE_ADD_FILL_TIP));
    EnableChild(m_pPicker, !bLocked);
    RebuildPicker();
    LockControls();
}

// ---- Modified test and apply ----

unsigned CShapePage::ComputeDirty() const
{
    unsigned n = m_nDirty;
    if (std::fabs(m_values.dLineWidth - m_loaded.dLineWidth) > kTolerance)
    {
        n |= DIRTY_LINE_WIDTH;
    }
    if (m_values.nLineStyle != m_loaded.nLineStyle)
    {
        n |= DIRTY_LINE_STYLE;
    }
    if (m_values.nFillKind != FILL_LINK && m_values.nFillKind != m_loaded.nFillKind)
    {
        n |= DIRTY_FILL_KIND;
    }
    const bool bGradient = !m_pLoadedGradient || !m_pGradient->IsEqual(m_pLoadedGradient.get());
    if (m_values.nGradientType != m_loaded.nGradientType || m_values.nBitmapType != m_loaded.nBitmapType ||
        bGradient || m_bImageChanged)
    {
        n |= DIRTY_FILL_CONTENT;
    }
    return n;
}

bool CShapePage::IsSizeChanged(CGraphicObj* pShape) const
{
    if (!pShape || !GetObject() || !pShape->GetLayerAt(0))
    {
        return false;
    }
    // Only a size the user changed on the page: the shape may have been resized on the stage since the
    // page loaded, and the page must not put its old size back.
    return std::fabs(m_loaded.size.x - m_values.size.x) >= kTolerance ||
           std::fabs(m_loaded.size.y - m_values.size.y) >= kTolerance;
}

bool CShapePage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    CGraphicObj* pShape = GetEditedShape();
    if (m_bHeaderOnly || !pShape)
    {
        return false;
    }
    const CFillStyle* pFirst = pShape->GetShapeCore().GetFirstFillStyle();
    const QString strLink = pFirst ? pFirst->GetLinkName() : QString();
    return m_values.bFillOverlaps != m_loaded.bFillOverlaps || m_values.strFillLink != strLink ||
           ComputeDirty() != 0 || !(m_values.clrLine == m_loaded.clrLine) ||
           !(m_values.clrFill == m_loaded.clrFill) || IsSizeChanged(pShape);
}

bool CShapePage::EditCustomDashes()
{
    CCustomLineDlg dlg(this);
    if (!m_aCustomDashes.empty())
    {
        dlg.SetDashArray(m_aCustomDashes);
    }
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    dlg.GetDashArray(m_aCustomDashes);
    return true;
}

std::unique_ptr<CLineStyle> CShapePage::BuildLineStyle() const
{
    if (m_values.nLineStyle <= 0)
    {
        return nullptr;
    }
    auto pLine = std::make_unique<CLineStyle>(GetDocObj(), m_values.clrLine.GetArgb(),
                                              WidthInTwips(m_values.dLineWidth));
    pLine->m_aDashPattern =
        m_values.nLineStyle == 8 ? m_aCustomDashes : DashesOfLineStyle(m_values.nLineStyle);
    return pLine;
}

std::unique_ptr<CFillStyle> CShapePage::BuildFill(CGraphicObj* pPrimary)
{
    CDocObj* pDoc = GetDocObj();
    int nKind = m_values.nFillKind;
    if (nKind == FILL_LINK)
    {
        const CFillStyle* pFirst = pPrimary->GetShapeCore().GetFirstFillStyle();
        nKind = !pFirst                ? FILL_NONE
                : pFirst->IsBitmap()   ? FILL_IMAGE
                : pFirst->IsGradient() ? FILL_GRADIENT
                                       : FILL_SOLID;
    }
    if (nKind != FILL_SOLID && m_values.bFillOverlaps)
    {
        m_values.bFillOverlaps = false;
        m_nDirty |= DIRTY_FILL_KIND;
    }
    std::unique_ptr<CFillStyle> pFill;
    if (nKind == FILL_SOLID)
    {
        pFill = std::make_unique<CFillSolid>(pDoc, m_values.clrFill);
    }
    else if (nKind == FILL_GRADIENT)
    {
        // The matrix referred to the previous fill's natural size; it now refers to the gradient square.
        if (m_fillMatrix && m_nRefWidth != 0 && m_nRefHeight != 0)
        {
            CMatrix3 m =
                ScaleMatrix(double(m_nRefWidth) / kGradientSquare, double(m_nRefHeight) / kGradientSquare);
            m *= *m_fillMatrix;
            m_fillMatrix = m;
        }
        else
        {
            m_fillMatrix.reset();
        }
        m_nRefWidth = m_nRefHeight = kGradientSquare;
        m_pGradient->SetRadial(m_values.nGradientType == 1);
        auto pGrad = std::make_unique<CFillGrad>(pDoc, m_values.nGradientType == 1);
        pGrad->SetGradientFrom(pDoc, m_pGradient.get());
        pGrad->SetMatrix(m_fillMatrix.value_or(CMatrix3()));
        pFill = std::move(pGrad);
    }
    else if (nKind == FILL_IMAGE)
    {
        if (!m_pPreviewBits || !m_pPreviewBits->GetPixelsHandle())
        {
            m_pPreviewBits = std::make_shared<CBitsJPEG>(pDoc);
            m_pPreviewBits->SetImage(PlaceholderImage(pDoc));
            ShowPreview();
        }
        const bool bTiled = m_values.nBitmapType == 1;
        const double w = m_pPreviewBits->GetWidth() * 20.0;
        const double h = m_pPreviewBits->GetHeight() * 20.0;
        if (m_fillMatrix && m_nRefWidth != 0 && m_nRefHeight != 0 && w > 0 && h > 0)
        {
            CMatrix3 m = ScaleMatrix(m_nRefWidth / w, m_nRefHeight / h);
            m *= *m_fillMatrix;
            m_fillMatrix = m;
        }
        else if (bTiled)
        {
            m_fillMatrix = CMatrix3();
        }
        else
        {
            m_fillMatrix.reset();
        }
        m_nRefWidth = int(w);
        m_nRefHeight = int(h);
        m_pPreviewBits->SetTiled(bTiled);
        pFill = std::make_unique<CFillBitmap>(pDoc, bTiled, m_pPreviewBits.get(),
                                              m_fillMatrix.value_or(CMatrix3()));
    }
    if (pFill)
    {
        pFill->SetLinkName(m_values.strFillLink);
        if (!m_fillMatrix && pFill->GetMatrix())
        {
            FitFillToShape(pPrimary->GetShapeCore(), pFill.get());
            m_fillMatrix = *pFill->GetMatrix();
        }
    }
    return pFill;
}

bool CShapePage::Apply(bool bUndo)
{
    CDocUpdateScope batch(GetDocObj());
    // The header's own values go first, under their own step ("Changes to ").
    const bool bApplied = [this, bUndo]
    {
        // Set only for the base's part, and cleared when that part fails with an exception.
        const CScopedFlag headerOnly(m_bHeaderOnly);
        return CSymbolPage::Apply(bUndo);
    }();
    if (!bApplied)
    {
        return false;
    }
    CGraphicObj* pPrimary = GetEditedShape();
    CBrivoObj* pObject = GetObject();
    const bool bToolMode = pPrimary && pPrimary == GetDrawingToolSettings();
    if (!pPrimary || (!pObject && !bToolMode) || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CBrivoObj* pOwner = bToolMode ? pPrimary : CollectSelection(pObject, aSelected);
    const bool bSeveral = !bToolMode && pOwner != pObject;
    // One step for the whole apply, named by its first change; the tool's settings record none.
    bool bRecorded = !bUndo || bToolMode;
    CGraphicObj* pCurrent = nullptr;
    const ShapeStepRecorder record = [&](unsigned nFor, unsigned nWithin)
    {
        if (bRecorded)
        {
            return;
        }
        bRecorded = true;
        CBrivoObj* pStepOwner = bSeveral ? pOwner : pCurrent;
        pStepOwner->AnnounceChange(LoadResString(bSeveral ? nWithin : nFor) + pStepOwner->GetInstanceName(),
                                   false, 0);
    };

    const std::unique_ptr<CLineStyle> pLine = BuildLineStyle();
    const std::unique_ptr<CFillStyle> pFill = BuildFill(pPrimary);
    const unsigned nDirty = ComputeDirty();
    const CFillStyle* pFirst = pPrimary->GetShapeCore().GetFirstFillStyle();
    SShapeStyleChange change;
    change.pLine = pLine.get();
    change.pFill = pFill.get();
    change.bLineWidths = (nDirty & DIRTY_LINE_WIDTH) != 0;
    change.bLineColor = !(m_values.clrLine == m_loaded.clrLine);
    change.bLineStyle = (nDirty & DIRTY_LINE_STYLE) != 0;
    change.bRelink = m_values.strFillLink != (pFirst ? pFirst->GetLinkName() : QString());
    change.bFillTransform = (nDirty & DIRTY_FILL_TRANSFORM) && (m_nTransformMode & 0x101);
    change.bFillColor = (nDirty & DIRTY_FILL_CONTENT) || !(m_values.clrFill == m_loaded.clrFill);
    change.bFillKind = (nDirty & DIRTY_FILL_KIND) != 0;
    change.bBreakLink = (nDirty & DIRTY_BREAK_LINK) != 0;
    change.bFillOverlaps = m_values.bFillOverlaps != pPrimary->GetShapeCore().GetFillOverlaps();
    change.bFillOverlapsValue = m_values.bFillOverlaps;
    change.bResize = IsSizeChanged(pPrimary);
    change.size = m_values.size;

    std::vector<CGraphicObj*> aTargets;
    for (CBrivoObj* p : aSelected)
    {
        if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p));
            pShape && pShape != pPrimary)
        {
            aTargets.push_back(pShape);
        }
    }
    aTargets.push_back(pPrimary);
    for (CGraphicObj* pShape : aTargets)
    {
        pCurrent = pShape;
        ApplyShapeStyle(*pShape, change, record);
    }
    m_nDirty = 0;
    m_loaded = m_values;
    m_pLoadedGradient = std::make_unique<CGradient>(*m_pGradient);
    m_bImageChanged = false;
    return true;
}

void CShapePage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* pPage = dynamic_cast<const CShapePage*>(pOther))
    {
        m_values = pPage->m_values;
        m_loaded = pPage->m_loaded;
        m_aCustomDashes = pPage->m_aCustomDashes;
        m_fillMatrix = pPage->m_fillMatrix;
        m_nRefWidth = pPage->m_nRefWidth;
        m_nRefHeight = pPage->m_nRefHeight;
        m_bClosedOutlines = pPage->m_bClosedOutlines;
        m_pGradient = std::make_unique<CGradient>(*pPage->m_pGradient);
        if (pPage->m_pLoadedGradient)
        {
            m_pLoadedGradient = std::make_unique<CGradient>(*pPage->m_pLoadedGradient);
        }
        m_pPreviewBits = pPage->m_pPreviewBits;
    }
}

// ---- User actions ----

void CShapePage::OnFillStyleChosen(int nPosition)
{
    if (!m_pFillStyle || nPosition < 0 || nPosition >= m_pFillStyle->count())
    {
        return;
    }
    const int nKind = m_pFillStyle->itemData(nPosition).toInt();
    if (nKind == FILL_LINK)
    {
        return;
    }
    if (!m_values.strFillLink.isEmpty() && nKind == m_loaded.nFillKind)
    {
        // The same kind again: the fill keeps its look and leaves the library item.
        SetFillLink(false, true);
        return;
    }
    if (!m_values.strFillLink.isEmpty())
    {
        m_values.strFillLink.clear();
        m_nDirty |= DIRTY_BREAK_LINK;
    }
    m_nDirty |= DIRTY_FILL_KIND;
    m_pFillStyle->setCurrentIndex(nPosition);
    ApplyAndRefresh();
}

void CShapePage::OnFillTransformCommand(int nId)
{
    CGraphicObj* pShape = GetEditedShape();
    const bool bImage = m_values.nFillKind == FILL_IMAGE;
    if (!pShape || (!bImage && m_values.nFillKind != FILL_GRADIENT))
    {
        return;
    }
    // The dialog works on the fill's own matrix: one that refers to the fill's natural size.
    CFillOptionsDlg dlg(&pShape->GetShapeCore(), this);
    if (bImage)
    {
        dlg.SetBitmap(m_pPreviewBits.get());
    }
    const CFillStyle* pFirst = pShape->GetShapeCore().GetFirstFillStyle();
    if (m_fillMatrix)
    {
        dlg.LoadFromMatrix(*m_fillMatrix);
    }
    else if (pFirst && pFirst->GetMatrix())
    {
        dlg.LoadFromMatrix(*pFirst->GetMatrix());
    }
    else
    {
        dlg.FitToShape();
    }
    // A tiled image has no shape to fit to.
    dlg.EnableFit(!(bImage && m_values.nBitmapType == 1));
    if (nId == ID_SHAPE_FIT_TO_SHAPE)
    {
        dlg.FitToShape();
    }
    else if (nId == ID_SHAPE_RESET_TRANSFORM)
    {
        dlg.ResetTransform();
    }
    else if (nId != ID_SHAPE_EDIT_TRANSFORM || dlg.exec() != QDialog::Accepted)
    {
        return;
    }
    m_nTransformMode = 0x101;
    m_fillMatrix = dlg.GetMatrix();
    if (bImage && m_pPreviewBits && m_pPreviewBits->GetWidth() > 0)
    {
        m_nRefWidth = m_pPreviewBits->GetWidth() * 20;
        m_nRefHeight = m_pPreviewBits->GetHeight() * 20;
    }
    else
    {
        m_nRefWidth = m_nRefHeight = kGradientSquare;
    }
    m_nDirty |= DIRTY_FILL_TRANSFORM;
    ApplyAndRefresh();
}

bool CShapePage::LoadImageFile(const QString& strPathIn, int nFilterIndex)
{
    CDocObj* pDoc = GetDocObj();
    QString strPath = strPathIn;
    if (QFileInfo(strPath).suffix().isEmpty() && nFilterIndex >= 2 && nFilterIndex <= 5)
    {
        static const char* const apszExtensions[] = {".bmp", ".gif", ".jpg", ".png"};
        strPath += QLatin1String(apszExtensions[nFilterIndex - 2]);
    }
    auto pBits = std::make_shared<CBitsJPEG>(pDoc);
    if (!QFileInfo::exists(strPath) || !pBits->LoadFromFile(strPath))
    {
        BzMessageBox(LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE) + QStringLiteral(": ") +
                         LoadResString(IDS_INSERT_UNABLE_TO_READ),
                     MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!pDoc)
    {
        return false;
    }
    if (!m_pPreviewBits || !m_pPreviewBits->IsEqual(pBits.get()))
    {
        m_pPreviewBits = pBits;
        m_bImageChanged = true;
    }
    ShowPreview();
    if (GetEditedShape())
    {
        m_nDirty |= DIRTY_FILL_CONTENT;
        ApplyAndRefresh();
    }
    return true;
}

void CShapePage::OnLibraryPick()
{
    CBrivoObj* pItem = m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
    if (!pItem)
    {
        return;
    }
    if (!m_values.strFillLink.isEmpty())
    {
        SetFillLink(true, true);
        return;
    }
    bool bChanged = false;
    if (auto* pColor = DynamicDowncast<CSolidColorObj>(pItem); pColor && m_values.nFillKind == FILL_SOLID)
    {
        const CSolidColor* p = pColor->GetSolidColor().Get();
        if (p && !(p->m_color == m_values.clrFill))
        {
            m_pFillColor->SetColor(p->m_color);
            bChanged = true;
        }
    }
    else if (auto* pGradItem = DynamicDowncast<CGradientObj>(pItem);
             pGradItem && m_values.nFillKind == FILL_GRADIENT)
    {
        const CGradient* p = pGradItem->GetGradientHandle().Get();
        if (p && !p->IsEqual(m_pGradient.get()))
        {
            m_pGradient = std::make_unique<CGradient>(*p);
            m_values.nGradientType = p->IsRadial() ? 1 : 0;
            m_pGradientType->setCurrentIndex(m_values.nGradientType);
            bChanged = true;
        }
    }
    else if (auto* pImage = DynamicDowncast<CImageObj>(pItem); pImage && m_values.nFillKind == FILL_IMAGE)
    {
        const CBitsJPEG* p = pImage->GetBitsHandle().Get();
        if (p && (!m_pPreviewBits || !m_pPreviewBits->IsEqual(p)))
        {
            m_pPreviewBits = std::make_shared<CBitsJPEG>(GetDocObj());
            m_pPreviewBits->CopyFrom(p);
            m_values.nBitmapType = p->IsTiled() ? 1 : 0;
            m_pBitmapType->setCurrentIndex(m_values.nBitmapType);
            m_bImageChanged = true;
            bChanged = true;
        }
    }
    if (bChanged)
    {
        m_nDirty |= DIRTY_FILL_CONTENT;
        ApplyAndRefresh();
    }
}

void CShapePage::OnEditFillImage()
{
    CGraphicObj* pPrimary = GetEditedShape();
    CDocObj* pDoc = GetDocObj();
    if (!pPrimary || !pDoc)
    {
        return;
    }
    std::vector<BitmapHandle> aBitmaps;
    std::vector<CBrivoObj*> aObjects;
    const auto add = [&](CGraphicObj* pShape, CBrivoObj* pObject)
    {
        auto* pFill = dynamic_cast<CFillBitmap*>(pShape->GetShapeCore().GetFirstFillStyle());
        const BitmapHandle h = pFill ? pFill->GetBitmapHandle() : BitmapHandle();
        if (h && std::none_of(aBitmaps.begin(), aBitmaps.end(),
                              [&h](const BitmapHandle& o) { return o.Get() == h.Get(); }))
        {
            aBitmaps.push_back(h);
            aObjects.push_back(pObject);
        }
    };
    // The shape's own fill keeps its size on the stage while previewing; the others are listed after it.
    add(pPrimary, pPrimary);
    if (pPrimary != GetDrawingToolSettings() && GetObject())
    {
        std::vector<CBrivoObj*> aSelected;
        CollectSelection(GetObject(), aSelected);
        for (CBrivoObj* p : aSelected)
        {
            if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p));
                pShape && pShape != pPrimary)
            {
                add(pShape, nullptr);
            }
        }
    }
    if (libraryedit::EditImages(aBitmaps, pDoc, this, aObjects))
    {
        UpdateFromObject();
    }
}

void CShapePage::SetFillLink(bool bLink, bool bUndo)
{
    CGraphicObj* pPrimary = GetEditedShape();
    CBrivoObj* pItem = m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
    if (!pPrimary || (bLink && !pItem))
    {
        return;
    }
    const bool bToolMode = pPrimary == GetDrawingToolSettings();
    std::vector<CGraphicObj*> aTargets{pPrimary};
    CBrivoObj* pOwner = pPrimary;
    if (!bToolMode && GetObject())
    {
        std::vector<CBrivoObj*> aSelected;
        CBrivoObj* pContainer = CollectSelection(GetObject(), aSelected);
        if (pContainer != GetObject())
        {
            pOwner = pContainer;
            aTargets.clear();
            for (CBrivoObj* p : aSelected)
            {
                if (auto* pShape = DynamicDowncast<CGraphicObj>(ResolveLibraryInstance(p)))
                {
                    aTargets.push_back(pShape);
                }
            }
        }
    }
    {
        CDocUpdateScope scope(GetDocObj());
        bool bRecorded = !bUndo || bToolMode;
        for (CGraphicObj* pShape : aTargets)
        {
            CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
            if (!pFill || pShape->ArePropertiesLocked())
            {
                continue;
            }
            if (!bRecorded)
            {
                bRecorded = true;
                pOwner->AnnounceChange(bLink ? LoadResString(IDS_UNDO_SET_FILL_LINK) + pItem->GetName()
                                             : LoadResString(IDS_UNDO_BREAK_FILL_LINK) + pFill->GetLinkName(),
                                       false, 0);
            }
            pFill->SetLinkName(bLink ? pItem->GetName() : QString());
            pShape->InvalidateCaches();
            pShape->Invalidate();
        }
    }
    LoadFromObject();
}

void CShapePage::OnAddToLibrary()
{
    CGraphicObj* pShape = GetEditedShape();
    CDocObj* pDoc = GetDocObj();
    if (!pShape || !pDoc)
    {
        return;
    }
    const bool bPicked = m_pPicker && m_pPicker->GetSelectedItem();
    if (!m_values.strFillLink.isEmpty() || bPicked)
    {
        // The button changes the link: a picked item links, a linked fill leaves its item.
        const bool bLink = m_values.strFillLink.isEmpty();
        Apply(true);
        SetFillLink(bLink, true);
        return;
    }
    Apply(true);
    CFillStyle* pFill = pShape->GetShapeCore().GetFirstFillStyle();
    if (!pFill)
    {
        return;
    }
    if (!pFill->GetLinkName().isEmpty())
    {
        BzMessageBox(LoadResString(IDS_SHAPE_ALREADY_INSTANCE), MB_OK);
        return;
    }
    CAddToLibraryDlg dlg(pDoc, this, false, true, false);
    if (const auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill); pBitmap && pBitmap->GetBitmapHandle())
    {
        dlg.SetName(QFileInfo(pBitmap->GetBitmapHandle()->GetFileName()).completeBaseName());
    }
    if (dlg.RunModal() != QDialog::Accepted || dlg.GetName().isEmpty())
    {
        return;
    }
    const QString strName = dlg.GetName();
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(LoadResString(IDS_UNDO_ADD_FILL).arg(strName), false, 0);
        if (const auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill))
        {
            pDoc->AddImageCopyToLibrary(pBitmap->GetBitmapHandle(), strName, false);
        }
        else if (const auto* pGrad = DynamicDowncast<CFillGrad>(pFill))
        {
            pDoc->AddGradientCopyToLibrary(pGrad->GetGradientHandle(), strName, false);
        }
        else if (const auto* pSolid = DynamicDowncast<CFillSolid>(pFill))
        {
            pDoc->AddSolidColorCopyToLibrary(pSolid->GetColorHandle(), strName, false);
        }
        if (dlg.GetMode() == 0)
        {
            pFill->SetLinkName(strName);
        }
    }
    LoadFromObject();
}

void CShapePage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    if (is("sizing"))
    {
        a.insert(a.end(), {m_pXSize, m_pYSize});
    }
    else if (is("LineStyle"))
    {
        a.insert(a.end(), {m_pLineStyle, m_pLineColor, m_pLineWidth});
    }
    else if (is("FillStyle"))
    {
        a.insert(a.end(),
                 {m_pFillStyle, m_pFillColor, m_pTransform, m_pGradientType, m_pBitmapType, m_pPicture,
                  m_pPictureText, m_pPictureText2, m_pImageOpen, m_pImageRefresh, m_pPicker, m_pGradientBar});
    }
    else if (is("all"))
    {
        a.insert(a.end(),
                 {m_pXSize, m_pYSize, m_pLineStyle, m_pLineColor, m_pLineWidth, m_pFillStyle, m_pFillColor,
                  m_pTransform, m_pAddToLibrary, m_pGradientType, m_pBitmapType, m_pFillOverlaps, m_pPicture,
                  m_pPictureText, m_pPictureText2, m_pImageOpen, m_pImageRefresh, m_pPicker, m_pGradientBar});
    }
    const struct
    {
        const char* pszKey;
        QWidget* pControl;
    } aSingle[] = {
        {"XSizeEdit", m_pXSize},
        {"YSizeEdit", m_pYSize},
        {"LineStyleCombo", m_pLineStyle},
        {"LineColor", m_pLineColor},
        {"LineWidthEdit", m_pLineWidth},
        {"FillStyle", nullptr},
        {"FillColor", m_pFillColor},
        {"GradientType", m_pGradientType},
        {"BitmapType", m_pBitmapType},
        {"FillOptionsButton", m_pTransform},
        {"FillAddToLibrary", m_pAddToLibrary},
        {"GradientEditCtrl", m_pGradientBar},
        {"DefineAsFont", m_pFillOverlaps},
        {"PicturePreview", m_pPicture},
        {"PictureTextCtrl", m_pPictureText},
        {"PictureTextCtrl2", m_pPictureText2},
        {"ImageOpenButton", m_pImageOpen},
        {"ImageRefreshButton", m_pImageRefresh},
        {"CLibraryPicker", m_pPicker},
    };
    for (const auto& s : aSingle)
    {
        if (s.pControl && is(s.pszKey))
        {
            a.push_back(s.pControl);
        }
    }
}
