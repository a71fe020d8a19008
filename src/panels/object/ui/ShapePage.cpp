#include "panels/object/ui/ShapePage.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
#include "panels/placement/TransformValues.h"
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
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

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

// The line width edit: its arrows (and the wheel) step the width by one position of the spin control,
// 3276.75 / 32767 pixels, from the position nearest the width shown, and tell the page at once.
class CLineWidthSpin : public QDoubleSpinBox
{
public:
    CLineWidthSpin(QWidget* pParent, std::function<void()> fnStepped)
        : QDoubleSpinBox(pParent)
        , m_fnStepped(std::move(fnStepped))
    {
    }
    void stepBy(int nSteps) override
    {
        const double dStep = singleStep();
        const double dStored = value();
        const double dPosition = std::round(dStored / dStep);
        // Down from a width above its position's value goes to that value first.
        double d = nSteps < 0 && dStored > dPosition * dStep + 1e-9 ? dPosition * dStep
                                                                    : (dPosition + nSteps) * dStep;
        d = std::clamp(d, minimum(), maximum());
        if (nSteps > 0 && d < dStored)
        {
            d = dStored;
        }
        setValue(d);
        if (m_fnStepped)
        {
            m_fnStepped();
        }
    }

private:
    std::function<void()> m_fnStepped;
};

std::unique_ptr<CGradient> DefaultGradient()
{
    const CColor aColors[] = {CColor(255, 255, 255, 255), CColor(0, 0, 0, 255)};
    const uint8_t aRatios[] = {0, 255};
    return std::make_unique<CGradient>(false, aColors, aRatios, 2);
}
} // namespace

QImage CShapePage::PlaceholderImage(CDocObj* pDoc)
{
    if (pDoc && pDoc->GetPlaceholderPixels())
    {
        return *pDoc->GetPlaceholderPixels();
    }
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(192, 192, 192));
    return image;
}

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
    m_bLineColorChosen = m_bFillColorChosen = false;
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

    // Each style is shown as a drawn sample; the names stay the items' texts.
    m_pLineStyle = new CLineStyleComboBox(this);
    SetControlId(m_pLineStyle, IDC_SHAPE_LINE_STYLE);
    for (unsigned nId = IDS_LINE_STYLE_NONE; nId <= IDS_LINE_STYLE_CUSTOM; ++nId)
    {
        m_pLineStyle->setItemText(int(nId - IDS_LINE_STYLE_NONE), LoadResString(nId));
    }
    m_pLineColor = new CColorMenuButton(true, false, this);
    SetControlId(m_pLineColor, IDC_SHAPE_LINE_COLOR);
    m_pLineWidth = new CLineWidthSpin(this,
                                      [this]
                                      {
                                          m_nDirty |= DIRTY_LINE_WIDTH;
                                          ApplyAndRefresh();
                                      });
    SetControlId(m_pLineWidth, IDC_SHAPE_LINE_WIDTH);
    m_pLineWidth->setRange(0, kMaxLineWidth);
    m_pLineWidth->setDecimals(2);
    m_pLineWidth->setSingleStep(kMaxLineWidth / 32767);
    // A width typed goes to every selected shape, also when it is the one shown.
    if (auto* pWidthText = m_pLineWidth->findChild<QLineEdit*>())
    {
        connect(pWidthText, &QLineEdit::textEdited, this, [this] { m_nDirty |= DIRTY_LINE_WIDTH; });
    }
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
    // "Custom" asks for the dash pattern first; Cancel keeps the style the shape had. A style chosen
    // goes to every selected shape, also when the shape shown has it already.
    connect(m_pLineStyle, QOverload<int>::of(&QComboBox::activated), this,
            [this](int nIndex)
            {
                if (nIndex == kCustomLineStyle && !EditCustomDashes())
                {
                    m_pLineStyle->setCurrentIndex(m_values.nLineStyle);
                    return;
                }
                m_nDirty |= DIRTY_LINE_STYLE;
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
    connect(m_pLineColor, &CColorMenuButton::ColorChosen, this, [this] { m_bLineColorChosen = true; });
    connect(m_pFillColor, &CColorMenuButton::ColorChosen, this, [this] { m_bFillColorChosen = true; });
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

    // The bar edits the page's gradient; an edit applies like any other fill change, under the name
    // the bar gives it.
    m_pGradientBar = new CFillStyleCtrl(
        this, [this] { return m_pGradient.get(); },
        [this](const QString& strStep)
        {
            m_nDirty |= DIRTY_FILL_CONTENT;
            m_strGradientStep = strStep;
            ApplyAndRefresh();
            m_strGradientStep.clear();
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
                // The prompt remembers its folder with the image properties' Open Image.
                CFileDialogEx dialog(true, QString(), QString(),
                                     CFileDialogEx::ConvertFilter(LoadResString(IDS_SHAPE_IMAGE_FILTER)),
                                     this);
                dialog.SetTitle(LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE));
                dialog.SetStateId(FILE_STATE_IMAGE);
                if (dialog.DoModal() == QDialog::Accepted)
                {
                    const QStringList aFilters = dialog.GetDialog()->nameFilters();
                    LoadImageFile(dialog.GetPathName(),
                                  int(aFilters.indexOf(dialog.GetDialog()->selectedNameFilter())) + 1);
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
    m_pPicker->SetItemMenu([this](QMenu& menu) { FillPickerMenu(menu); },
                           [this](int nId) { RunPickerCommand(nId); });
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
        // A typed size of 0 would flatten the shape for good (a flat axis cannot be scaled back), and
        // one too large would leave the movie's coordinates: the shape keeps the size it has.
        for (auto [pEdit, pSize] :
             {std::pair(m_pXSize, &m_values.size.x), std::pair(m_pYSize, &m_values.size.y)})
        {
            const double d = pEdit->value();
            const QString strError = std::fabs(d - *pSize) <= 1e-10
                                         ? QString()
                                         : TypedTransformValueError(ETransformField::Size, d);
            if (!strError.isEmpty())
            {
                BzMessageBox(strError, MB_OK | MB_ICONWARNING);
                pEdit->setValue(*pSize);
                pEdit->setFocus();
                pEdit->selectAll();
            }
            else
            {
                *pSize = d;
            }
        }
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
    EnableChild(m_pPicker, !bLocked);
    RebuildPicker();
    // The button changes the link of a linked fill or links the fill to the item picked.
    const bool bPicked = m_pPicker && m_pPicker->GetSelectedItem();
    m_pAddToLibrary->setToolTip(
        LoadResString(bLinked || bPicked ? IDS_SHAPE_MODIFY_LINK_TIP : IDS_SHAPE_ADD_FILL_TIP));
    LockControls();
}
