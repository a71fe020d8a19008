#include "panels/placement/ui/TransformPage.h"

#include <cmath>

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/dialogs/ui/FillOptionsDlg.h"
#include "panels/placement/StringIds.h"
#include "panels/placement/TransformPoints.h"
#include "panels/placement/ui/TransformPointControls.h"
#include "shapes/FillStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/object/GraphicObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
enum : int
{
    IDC_X = 2133,
    IDC_Y = 2134,
    IDC_WIDTH = 2132,
    IDC_HEIGHT = 2131,
    IDC_ROTATION = 1508,
    IDC_SKEW = 1510,
    IDC_XSCALE = 1509,
    IDC_YSCALE = 1511,
    IDC_LOCK = 1283,
    IDC_COPY = 2681,
    IDC_PASTE = 2683,
    IDC_RESET = 2684,
    IDC_FLIP_H = 1701,
    IDC_FLIP_V = 1702,
    IDC_ROTATE_90 = 2214,
    IDC_ROTATE_M90 = 2213,
    IDC_ROTATE_180 = 2212,
    IDC_AS_GROUP = 2685
};

double WholeTwips(double d)
{
    return RoundToInt(d * 20) / 20.0;
}
} // namespace

CTransformPage::CTransformPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CTransformPage"));
}

void CTransformPage::OnInitDialog()
{
    BuildControls();
    DoDataExchange(false);
}

CTransformPage::~CTransformPage() = default;

QString CTransformPage::GetTitle() const
{
    CDocObj* pDoc = GetDocObj();
    return LoadResString(pDoc && pDoc->IsFillTransformMode() ? IDS_FILL_TRANSFORM_PANEL
                                                             : IDS_TRANSFORM_PANEL);
}

QLineEdit* CTransformPage::GetEdit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(GetDialog(), nId));
}

void CTransformPage::BuildControls()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setHorizontalSpacing(4);
    const struct
    {
        int nId;
        unsigned nLabel;
        const char* pszUnit;
        int nRow;
        int nColumn;
    } kEdits[] = {{IDC_X, IDS_LABEL_TRANSFORM_X, "", 0, 0},
                  {IDC_Y, IDS_LABEL_TRANSFORM_Y, "", 0, 3},
                  {IDC_WIDTH, IDS_LABEL_TRANSFORM_WIDTH, "", 1, 0},
                  {IDC_HEIGHT, IDS_LABEL_TRANSFORM_HEIGHT, "", 1, 3},
                  {IDC_ROTATION, IDS_LABEL_TRANSFORM_ROTATION, "°", 2, 0},
                  {IDC_SKEW, IDS_LABEL_TRANSFORM_SKEW, "°", 2, 3},
                  {IDC_XSCALE, IDS_LABEL_TRANSFORM_XSCALE, "%", 3, 0},
                  {IDC_YSCALE, IDS_LABEL_TRANSFORM_YSCALE, "%", 3, 3}};
    for (const auto& e : kEdits)
    {
        pGrid->addWidget(new QLabel(LoadResString(e.nLabel), pDialog), e.nRow, e.nColumn);
        auto* pEdit = new QLineEdit(pDialog);
        SetControlId(pEdit, e.nId);
        pEdit->setToolTip(LoadResString(unsigned(e.nId)));
        pEdit->setMinimumWidth(48);
        pGrid->addWidget(pEdit, e.nRow, e.nColumn + 1);
        if (*e.pszUnit)
        {
            pGrid->addWidget(new QLabel(QString::fromUtf8(e.pszUnit), pDialog), e.nRow, e.nColumn + 2);
        }
        const int nId = e.nId;
        if (nId == IDC_WIDTH || nId == IDC_HEIGHT || nId == IDC_XSCALE || nId == IDC_YSCALE)
        {
            connect(pEdit, &QLineEdit::textEdited, this, [this, nId] { OnLinkedEdit(nId); });
        }
    }
    const auto button = [this, pDialog](int nId, const QString& strCaption, auto fn)
    {
        auto* p = new CFlatButton(pDialog, strCaption);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        CApplyTriggers::SetOwnHandler(p);
        connect(p, &CFlatButton::Command, this, fn);
        return p;
    };
    const auto checkBox = [pDialog](int nId)
    {
        auto* p = new CCheckboxButton(pDialog);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        return p;
    };
    m_pLock = checkBox(IDC_LOCK);
    pGrid->addWidget(m_pLock, 3, 6);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(button(IDC_COPY, QStringLiteral("Copy"), [this] { OnCopy(); }));
    pRow->addWidget(button(IDC_PASTE, QStringLiteral("Paste"), [this] { OnPaste(); }));
    pRow->addWidget(button(IDC_RESET, QStringLiteral("Reset"), [this] { OnReset(); }));
    pRow->addWidget(button(IDC_FLIP_H, QStringLiteral("|<>|"), [this] { OnFlipOrTurn(IDC_FLIP_H); }));
    pRow->addWidget(button(IDC_FLIP_V, QStringLiteral("=^v="), [this] { OnFlipOrTurn(IDC_FLIP_V); }));
    pRow->addWidget(button(IDC_ROTATE_90, QStringLiteral("90"), [this] { OnFlipOrTurn(IDC_ROTATE_90); }));
    pRow->addWidget(button(IDC_ROTATE_M90, QStringLiteral("-90"), [this] { OnFlipOrTurn(IDC_ROTATE_M90); }));
    pRow->addWidget(button(IDC_ROTATE_180, QStringLiteral("180"), [this] { OnFlipOrTurn(IDC_ROTATE_180); }));
    m_pPoints = new CTransformPointControls(*this, pGrid, 0, 6, pRow, IDC_AS_GROUP);
    pRow->addStretch(1);
    pGrid->addLayout(pRow, 4, 0, 1, 7);
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(7, 1);
}

// ---- The document and the object ----

CSymbolObj* CTransformPage::GetCurrentObject() const
{
    CDocObj* pDoc = GetDocObj();
    CSymbolObj* p = pDoc ? AsSymbol(pDoc->GetCurrentSymbol()) : nullptr;
    return p && !p->IsScene() ? p : nullptr;
}

CFillStyle* CTransformPage::GetEditedFill() const
{
    CSymbolObj* p = GetCurrentObject();
    return p ? GetShapeFillForTransform(*p) : nullptr;
}

bool CTransformPage::IsApplicable() const
{
    CSymbolObj* p = GetCurrentObject();
    if (!p || !p->GetParent() || p->ArePropertiesReadonlyAny())
    {
        return false;
    }
    // The Fill Transform tool edits fills only.
    CDocObj* pDoc = GetDocObj();
    return !(pDoc && pDoc->IsFillTransformMode()) || HasTransformableFill(*p);
}

// ---- Reload and exchange ----

void CTransformPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered())
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    if (CSymbolObj* p = GetCurrentObject())
    {
        m_values = HasTransformableFill(*p) ? GetFillTransformValues(*p) : GetTransformValues(*p);
    }
    else if (pDoc)
    {
        m_values = GetStageTransformValues(*pDoc);
    }
    else
    {
        m_values = STransformValues();
    }
    m_loaded = m_values;
    UpdateEnabledState();
    DoDataExchange(false);
    if (windowTitle() != GetTitle())
    {
        SetPanelName(GetTitle());
    }
}

bool CTransformPage::DoDataExchange(bool bSave)
{
    STransformValues& v = m_values;
    const STransformValues& l = m_loaded;
    const struct
    {
        int nId;
        double* pValue;
        double dLoaded;
        ETransformField field;
    } edits[] = {{IDC_X, &v.x, l.x, ETransformField::Position},
                 {IDC_Y, &v.y, l.y, ETransformField::Position},
                 {IDC_WIDTH, &v.width, l.width, ETransformField::Size},
                 {IDC_HEIGHT, &v.height, l.height, ETransformField::Size},
                 {IDC_XSCALE, &v.xscale, l.xscale, ETransformField::Scale},
                 {IDC_YSCALE, &v.yscale, l.yscale, ETransformField::Scale},
                 {IDC_ROTATION, &v.rotation, l.rotation, ETransformField::Angle},
                 {IDC_SKEW, &v.skew, l.skew, ETransformField::Angle}};
    if (!bSave)
    {
        for (double* p : {&v.x, &v.y, &v.width, &v.height})
        {
            *p = WholeTwips(*p);
        }
    }
    CSymbolObj* pObject = GetCurrentObject();
    const CFillStyle* pFill = GetEditedFill();
    if (!bSave)
    {
        m_limits = pObject ? GetTransformLimits(*pObject, v, pFill != nullptr) : STransformLimits();
    }
    for (const auto& e : edits)
    {
        QLineEdit* pEdit = GetEdit(e.nId);
        // An object without a position shows none, and keeps its own.
        const bool bNoValue = m_limits.bNoPosition && e.field == ETransformField::Position;
        if (!bSave)
        {
            {
                const CScopedFlag guard(m_bLinkGuard);
                pEdit->setText(bNoValue ? QString() : QString::number(*e.pValue, 'g', 15));
            }
            continue;
        }
        if (bNoValue)
        {
            *e.pValue = e.dLoaded;
            continue;
        }
        // A value the object already has is taken as it is; a typed one must be usable.
        if (const QString strError = ReadTypedTransformValue(pEdit->text(), e.dLoaded, e.field, *e.pValue);
            !strError.isEmpty())
        {
            BzMessageBox(strError, MB_OK | MB_ICONWARNING);
            pEdit->setFocus();
            pEdit->selectAll();
            return false;
        }
    }
    if (bSave)
    {
        // A lock the box does not show is not the user's to change: it stays as it was last given
        // to the panel (the object's own, or what Paste or Reset made of it).
        v.lock = m_limits.ShowsLock() ? m_pLock->GetButtonCheck() != 0 : m_bHiddenLock;
        return true;
    }
    // An axis without length cannot be scaled, nor its lock kept, and an object locked out keeps its
    // size and scales. A box too small to show in whole twips still has a length.
    m_bHiddenLock = v.lock;
    if (m_limits.bLockShownOff)
    {
        v.lock = false;
    }
    m_pLock->SetButtonCheck(v.lock ? 1 : 0);
    const bool bApplicable = IsApplicable();
    EnableDlgControl(IDC_X, bApplicable && !m_limits.bNoPosition);
    EnableDlgControl(IDC_Y, bApplicable && !m_limits.bNoPosition);
    EnableDlgControl(IDC_XSCALE, bApplicable && !m_limits.bZeroWidth);
    EnableDlgControl(IDC_WIDTH, bApplicable && !m_limits.bZeroWidth);
    EnableDlgControl(IDC_YSCALE, bApplicable && !m_limits.bZeroHeight);
    EnableDlgControl(IDC_HEIGHT, bApplicable && !m_limits.bZeroHeight);
    m_pLock->setVisible(m_limits.ShowsLock());
    // A fill has neither the object's lock nor its transformation point.
    m_pLock->setEnabled(bApplicable && !pFill);
    m_pPoints->Load(pObject, bApplicable && !pFill,
                    bApplicable && !pFill && pObject && !KeepsItemReference(*pObject));
    // Reset fits a gradient or a clipped image to the shape.
    QWidget* pReset = FindControl(GetDialog(), IDC_RESET);
    pReset->setToolTip(pFill && !IsTiledBitmapFill(*pFill) ? LoadResString(IDS_FIT_TO_SHAPE)
                                                           : LoadResString(unsigned(IDC_RESET)));
    return true;
}

void CTransformPage::OnLinkedEdit(int nId)
{
    // A lock shown off links nothing.
    if (m_bLinkGuard || !m_loaded.lock || !m_limits.ShowsLock())
    {
        return;
    }
    QLineEdit* pEdit = GetEdit(nId);
    bool bOk = false;
    const double dNew = pEdit->text().toDouble(&bOk);
    if (!bOk)
    {
        return;
    }
    // The other of the pair keeps the loaded proportion.
    const STransformValues& l = m_loaded;
    int nOther = 0;
    double dOther = 0;
    const auto scaled = [&](double dLoadedThis, double dLoadedOther, double dFactor)
    { return LinkedTransformValue(dNew, dLoadedThis, dLoadedOther, dFactor, dOther); };
    bool bWrite = false;
    switch (nId)
    {
    case IDC_WIDTH:
        nOther = IDC_HEIGHT;
        bWrite = scaled(l.width, l.height, 100);
        break;
    case IDC_HEIGHT:
        nOther = IDC_WIDTH;
        bWrite = scaled(l.height, l.width, 100);
        break;
    case IDC_XSCALE:
        nOther = IDC_YSCALE;
        bWrite = scaled(l.xscale, l.yscale, 1000);
        break;
    case IDC_YSCALE:
        nOther = IDC_XSCALE;
        bWrite = scaled(l.yscale, l.xscale, 1000);
        break;
    default:
        return;
    }
    if (!bWrite)
    {
        return;
    }
    const CScopedFlag guard(m_bLinkGuard);
    GetEdit(nOther)->setText(QString::asprintf("%g", dOther));
}

// ---- Apply ----

void CTransformPage::ApplyToSelection()
{
    CSymbolObj* pObject = GetCurrentObject();
    if (!pObject || !IsApplicable())
    {
        return;
    }
    if (!DoDataExchange(true))
    {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyTransformValues(*pObject, m_values, m_loaded, m_pPoints->IsAsGroup(), m_bPasting);
    QGuiApplication::restoreOverrideCursor();
}

// ---- Buttons ----

void CTransformPage::OnCopy()
{
    if (!DoDataExchange(true))
    {
        return;
    }
    CopiedTransform() = m_values;
}

void CTransformPage::OnPaste()
{
    if (!DoDataExchange(true))
    {
        return;
    }
    const STransformValues& c = CopiedTransform();
    m_values.x = c.x;
    m_values.y = c.y;
    m_values.xscale = c.xscale;
    m_values.yscale = c.yscale;
    m_values.rotation = c.rotation;
    m_values.skew = c.skew;
    // A lock the object has stays on through a paste.
    m_values.lock = c.lock || m_values.lock;
    m_values.width = m_loaded.width;
    m_values.height = m_loaded.height;
    const STransformValues pasted = m_values;
    DoDataExchange(false);
    m_values = pasted;
    const CScopedFlag guard(m_bPasting);
    ApplyAndRefresh();
}

void CTransformPage::OnReset()
{
    if (!DoDataExchange(true))
    {
        return;
    }
    if (CFillStyle* pFill = GetEditedFill())
    {
        ResetFillValues(*GetCurrentObject(), *pFill);
    }
    else
    {
        m_values.xscale = m_values.yscale = 100;
        m_values.rotation = 0;
        m_values.skew = 0;
    }
    m_values.lock = false;
    DoDataExchange(false);
    ApplyAndRefresh();
}

void CTransformPage::ResetFillValues(CSymbolObj& object, const CFillStyle& fill)
{
    // The size typed stays as loaded, so that the fitted scales count.
    const double dWidth = m_values.width;
    const double dHeight = m_values.height;
    if (IsTiledBitmapFill(fill))
    {
        // A tiled image has no shape to fit to: its natural size, centred on the reference point.
        m_values.x = m_values.y = 0;
        m_values.xscale = m_values.yscale = 100;
        m_values.rotation = 0;
        m_values.skew = 0;
        return;
    }
    auto* pShape = DynamicDowncast<CGraphicObj>(&object);
    CFillOptionsDlg dlg(pShape ? &pShape->GetShapeCore() : nullptr, this);
    if (fill.IsBitmap())
    {
        dlg.SetBitmap(static_cast<const CFillBitmap&>(fill).GetBitmapHandle().Get());
    }
    dlg.LoadFromMatrix(*fill.GetMatrix());
    dlg.FitToShape();
    m_values = FillTransformValuesOf(object, dlg.GetMatrix());
    m_values.width = dWidth;
    m_values.height = dHeight;
}

void CTransformPage::OnFlipOrTurn(int nButton)
{
    if (CDocObj* pDoc = GetDocObj())
    {
        FlipOrTurnSelection(*pDoc, nButton, false);
    }
    UpdateFromSelection();
}
