#include "panels/dialogs/ui/FillOptionsDlg.h"

#include <cmath>

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "panels/dialogs/StringIds.h"
#include "panels/object/ShapeStyleEdit.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillGrad.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

namespace
{
constexpr double kGradientSquare = 32768.0; // twips across a gradient at 100 %

double RoundTo(double d, int nDecimals)
{
    const double dScale = std::pow(10.0, nDecimals);
    return std::round(d * dScale) / dScale;
}

bool IsZero(double d)
{
    return std::fabs(d) < 1e-10;
}

QString Shown(double d)
{
    return QString::number(d, 'g', 15);
}
} // namespace

CFillOptionsDlg::CFillOptionsDlg(CShapeCore* pShape, QWidget* pParent)
    : CXDialog(IDD_FILL_OPTIONS, pParent)
    , m_pShape(pShape)
{
    setWindowTitle(LoadResString(IDS_FILL_TRANSFORM_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    const auto row = [&](int nRow, unsigned nLeft, int nLeftId, unsigned nRight, int nRightId)
    {
        pGrid->addWidget(new QLabel(LoadResString(nLeft), this), nRow, 0);
        pGrid->addWidget(AddEdit(nLeftId), nRow, 1);
        pGrid->addWidget(new QLabel(LoadResString(nRight), this), nRow, 3);
        pGrid->addWidget(AddEdit(nRightId), nRow, 4);
    };
    row(0, IDS_FILL_X, IDC_FILL_X, IDS_FILL_ROTATION, IDC_FILL_ROTATION);
    row(1, IDS_FILL_Y, IDC_FILL_Y, IDS_FILL_SKEW, IDC_FILL_SKEW);
    row(2, IDS_FILL_WIDTH, IDC_FILL_WIDTH, IDS_FILL_SCALE_X, IDC_FILL_SCALE_X);
    row(3, IDS_FILL_HEIGHT, IDC_FILL_HEIGHT, IDS_FILL_SCALE_Y, IDC_FILL_SCALE_Y);
    // The lock between the size and scale columns ties the two axes together.
    m_pLock = new QToolButton(this);
    m_pLock->setCheckable(true);
    m_pLock->setText(QStringLiteral("\u221E"));
    m_pLock->setToolTip(LoadResString(IDS_FILL_KEEP_PROPORTIONS));
    SetControlId(m_pLock, IDC_FILL_LOCK);
    connect(m_pLock, &QToolButton::clicked, this, [this] { OnLock(); });
    pGrid->addWidget(m_pLock, 2, 2, 2, 1);
    pLayout->addLayout(pGrid);

    auto* pCommands = new QHBoxLayout;
    m_pFit = new QPushButton(LoadResString(IDS_FILL_FIT_TO_SHAPE), this);
    SetControlId(m_pFit, IDC_FILL_FIT);
    m_pFit->setAutoDefault(false);
    connect(m_pFit, &QPushButton::clicked, this, [this] { FitToShape(); });
    m_pReset = new QPushButton(LoadResString(IDS_FILL_RESET_TRANSFORM), this);
    SetControlId(m_pReset, IDC_FILL_RESET);
    m_pReset->setAutoDefault(false);
    connect(m_pReset, &QPushButton::clicked, this, [this] { ResetTransform(); });
    pCommands->addWidget(m_pFit);
    pCommands->addWidget(m_pReset);
    pLayout->addLayout(pCommands);

    AddOkCancelButtons(this, pLayout);
    ComputeSizes();
    ShowFields();
}

QLineEdit* CFillOptionsDlg::AddEdit(int nId)
{
    auto* pEdit = new QLineEdit(this);
    auto* pValidator = new QDoubleValidator(pEdit);
    pValidator->setLocale(QLocale::c());
    pEdit->setValidator(pValidator);
    SetControlId(pEdit, nId);
    m_aEdits[nId] = pEdit;
    connect(pEdit, &QLineEdit::textEdited, this, [this, nId] { OnEdited(nId); });
    // Leaving a field shows every field again as the dialog holds it.
    connect(pEdit, &QLineEdit::editingFinished, this, [this] { ShowFields(); });
    return pEdit;
}

QLineEdit* CFillOptionsDlg::GetEdit(int nId) const
{
    const auto it = m_aEdits.find(nId);
    return it == m_aEdits.end() ? nullptr : it->second;
}

void CFillOptionsDlg::SetBitmap(const CBitsCore* pBits)
{
    m_nBitmapWidth = pBits ? pBits->GetWidth() : 0;
    m_nBitmapHeight = pBits ? pBits->GetHeight() : 0;
    ComputeSizes();
    ShowFields();
}

void CFillOptionsDlg::EnableFit(bool bEnable)
{
    m_pFit->setEnabled(bEnable);
}

void CFillOptionsDlg::EnableReset(bool bEnable)
{
    m_pReset->setEnabled(bEnable);
}

double CFillOptionsDlg::NaturalWidth() const
{
    return m_nBitmapWidth > 0 && m_nBitmapHeight > 0 ? m_nBitmapWidth : kGradientSquare / 20.0;
}

double CFillOptionsDlg::NaturalHeight() const
{
    return m_nBitmapWidth > 0 && m_nBitmapHeight > 0 ? m_nBitmapHeight : kGradientSquare / 20.0;
}

void CFillOptionsDlg::ComputeSizes()
{
    if (m_nBitmapWidth > 0 && m_nBitmapHeight > 0)
    {
        m_fields.width = std::round(m_fields.scaleX * m_nBitmapWidth / 100.0);
        m_fields.height = std::round(m_fields.scaleY * m_nBitmapHeight / 100.0);
    }
    else
    {
        m_fields.width = std::round(m_fields.scaleX * kGradientSquare / 100.0) / 20.0;
        m_fields.height = std::round(m_fields.scaleY * kGradientSquare / 100.0) / 20.0;
    }
}

void CFillOptionsDlg::TakeRatios()
{
    // A pair with exactly one zero keeps the ratio it had.
    if (IsZero(m_fields.width) && IsZero(m_fields.height))
    {
        m_fields.sizeRatio = 1;
    }
    else if (!IsZero(m_fields.width) && !IsZero(m_fields.height))
    {
        m_fields.sizeRatio = m_fields.width / m_fields.height;
    }
    if (IsZero(m_fields.scaleX) && IsZero(m_fields.scaleY))
    {
        m_fields.scaleRatio = 1;
    }
    else if (!IsZero(m_fields.scaleX) && !IsZero(m_fields.scaleY))
    {
        m_fields.scaleRatio = m_fields.scaleX / m_fields.scaleY;
    }
}

void CFillOptionsDlg::LoadFromMatrix(const CMatrix3& matrix)
{
    const CDoublePoint translation = matrix.GetTranslation();
    m_fields.x = std::round(translation.x) / 20.0;
    m_fields.y = std::round(translation.y) / 20.0;
    const CDoublePoint scales = matrix.GetScales();
    m_fields.scaleX = scales.x * 100.0;
    m_fields.scaleY = scales.y * 100.0;
    const CDoublePoint angles = matrix.GetAngles();
    double dYAngle = angles.y - 90.0;
    if (dYAngle < -180.0)
    {
        dYAngle += 360.0;
    }
    m_fields.rotation = RoundTo(angles.x, 2);
    m_fields.skew = RoundTo(dYAngle - angles.x, 2);
    m_fields.bKeepProportions = IsZero(m_fields.scaleX - m_fields.scaleY);
    ComputeSizes();
    if (m_fields.bKeepProportions)
    {
        TakeRatios();
    }
    ShowFields();
}

CMatrix3 CFillOptionsDlg::GetMatrix() const
{
    CMatrix3 m;
    m.SetComponents(m_fields.x * 20.0, m_fields.y * 20.0, m_fields.scaleX / 100.0, m_fields.scaleY / 100.0,
                    m_fields.rotation, m_fields.skew + m_fields.rotation + 90.0);
    return m;
}

void CFillOptionsDlg::ResetTransform()
{
    const bool bBitmap = m_nBitmapWidth > 0 && m_nBitmapHeight > 0;
    m_fields.x = m_fields.y = 0;
    // A gradient at its natural size measures 256 pixels across.
    m_fields.scaleX = m_fields.scaleY = bBitmap ? 100.0 : 15.625;
    m_fields.rotation = m_fields.skew = 0;
    m_fields.bKeepProportions = true;
    ComputeSizes();
    TakeRatios();
    m_bChanged = true;
    ShowFields();
}

void CFillOptionsDlg::FitToShape()
{
    if (!m_pShape)
    {
        return;
    }
    // A fill of the edited kind at its natural place, fitted over the shape as the shape fits its fills.
    CMatrix3 fitted;
    if (m_nBitmapWidth > 0 && m_nBitmapHeight > 0)
    {
        const double w = m_nBitmapWidth * 10.0;
        const double h = m_nBitmapHeight * 10.0;
        CFillGrad probe;
        probe.SetMatrix(CMatrix3());
        FitFillToShape(*m_pShape, &probe);
        // The gradient square is 32768 across; the bitmap's natural box is 20 w by 20 h.
        CMatrix3 natural(kGradientSquare / (2 * w), 0, 0, 0, kGradientSquare / (2 * h), 0, 0, 0, 1);
        fitted = natural.Multiplied(*probe.GetMatrix());
    }
    else
    {
        CFillGrad probe;
        probe.SetMatrix(CMatrix3());
        FitFillToShape(*m_pShape, &probe);
        fitted = *probe.GetMatrix();
    }
    LoadFromMatrix(fitted);
    m_bChanged = true;
}

void CFillOptionsDlg::ShowFields()
{
    m_bGuard = true;
    const std::pair<int, double> aValues[] = {
        {IDC_FILL_X, m_fields.x},
        {IDC_FILL_Y, m_fields.y},
        {IDC_FILL_ROTATION, m_fields.rotation},
        {IDC_FILL_SKEW, m_fields.skew},
        {IDC_FILL_WIDTH, m_fields.width},
        {IDC_FILL_HEIGHT, m_fields.height},
        {IDC_FILL_SCALE_X, m_fields.scaleX},
        {IDC_FILL_SCALE_Y, m_fields.scaleY},
    };
    for (const auto& [nId, d] : aValues)
    {
        if (QLineEdit* pEdit = GetEdit(nId); pEdit && pEdit->text() != Shown(d))
        {
            pEdit->setText(Shown(d));
        }
    }
    m_pLock->setChecked(m_fields.bKeepProportions);
    UpdateLockEnabled();
    m_bGuard = false;
}

void CFillOptionsDlg::UpdateLockEnabled()
{
    const bool bScales = IsZero(m_fields.scaleX) == IsZero(m_fields.scaleY);
    const bool bSizes = IsZero(m_fields.width) == IsZero(m_fields.height);
    m_pLock->setEnabled(bScales && bSizes);
}

void CFillOptionsDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (!bSave)
    {
        ShowFields();
    }
}

void CFillOptionsDlg::OnEdited(int nId)
{
    if (m_bGuard)
    {
        return;
    }
    QLineEdit* pEdit = GetEdit(nId);
    bool bOk = false;
    const double d = QLocale::c().toDouble(pEdit->text().trimmed(), &bOk);
    if (!bOk)
    {
        return; // empty or partial text changes nothing
    }
    m_bChanged = true;
    const double dNaturalW = NaturalWidth();
    const double dNaturalH = NaturalHeight();
    const bool bBitmap = m_nBitmapWidth > 0 && m_nBitmapHeight > 0;
    // Per cent of the natural size from a size in pixels, and back.
    const auto scaleOf = [bBitmap](double dSize, double dNatural)
    { return bBitmap ? 100.0 * dSize / dNatural : dSize * 20.0 * 100.0 / kGradientSquare; };
    const auto sizeOf = [bBitmap](double dScale, double dNatural)
    { return bBitmap ? dScale * dNatural / 100.0 : dScale * kGradientSquare / 100.0 / 20.0; };
    SFields& f = m_fields;
    std::vector<int> aShown;
    switch (nId)
    {
    case IDC_FILL_X:
        f.x = d;
        break;
    case IDC_FILL_Y:
        f.y = d;
        break;
    case IDC_FILL_ROTATION:
        f.rotation = d;
        break;
    case IDC_FILL_SKEW:
        f.skew = d;
        break;
    case IDC_FILL_SCALE_X:
        f.scaleX = d;
        f.width = RoundTo(sizeOf(d, dNaturalW), 2);
        aShown = {IDC_FILL_WIDTH};
        if (f.bKeepProportions)
        {
            f.height = RoundTo(f.width / f.sizeRatio, 2);
            f.scaleY = RoundTo(f.scaleX / f.scaleRatio, 4);
            aShown.insert(aShown.end(), {IDC_FILL_HEIGHT, IDC_FILL_SCALE_Y});
        }
        break;
    case IDC_FILL_SCALE_Y:
        f.scaleY = d;
        f.height = RoundTo(sizeOf(d, dNaturalH), 2);
        aShown = {IDC_FILL_HEIGHT};
        if (f.bKeepProportions)
        {
            f.width = RoundTo(f.height * f.sizeRatio, 2);
            f.scaleX = RoundTo(f.scaleY * f.scaleRatio, 4);
            aShown.insert(aShown.end(), {IDC_FILL_WIDTH, IDC_FILL_SCALE_X});
        }
        break;
    case IDC_FILL_WIDTH:
        f.width = d;
        f.scaleX = RoundTo(scaleOf(d, dNaturalW), 4);
        aShown = {IDC_FILL_SCALE_X};
        if (f.bKeepProportions)
        {
            f.height = f.width / f.sizeRatio;
            f.scaleY = f.scaleX / f.scaleRatio;
            aShown.insert(aShown.end(), {IDC_FILL_HEIGHT, IDC_FILL_SCALE_Y});
        }
        break;
    case IDC_FILL_HEIGHT:
        f.height = d;
        f.scaleY = RoundTo(scaleOf(d, dNaturalH), 4);
        aShown = {IDC_FILL_SCALE_Y};
        if (f.bKeepProportions)
        {
            f.width = f.height * f.sizeRatio;
            f.scaleX = f.scaleY * f.scaleRatio;
            aShown.insert(aShown.end(), {IDC_FILL_WIDTH, IDC_FILL_SCALE_X});
        }
        break;
    default:
        return;
    }
    // Only the computed fields change under the user's typing.
    m_bGuard = true;
    const std::map<int, double> values = {{IDC_FILL_WIDTH, f.width},
                                          {IDC_FILL_HEIGHT, f.height},
                                          {IDC_FILL_SCALE_X, f.scaleX},
                                          {IDC_FILL_SCALE_Y, f.scaleY}};
    for (int nShown : aShown)
    {
        GetEdit(nShown)->setText(Shown(values.at(nShown)));
    }
    m_bGuard = false;
    UpdateLockEnabled();
}

void CFillOptionsDlg::OnLock()
{
    m_fields.bKeepProportions = m_pLock->isChecked();
    if (m_fields.bKeepProportions)
    {
        TakeRatios();
    }
    m_bChanged = true;
}
