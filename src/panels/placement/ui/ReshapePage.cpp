#include "panels/placement/ui/ReshapePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/StringIds.h"
#include "panels/placement/TransformValues.h"
#include "panels/placement/ui/TransformPointControls.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
enum : int
{
    IDC_X = 2133,
    IDC_Y = 2134,
    IDC_WIDTH = 2189,
    IDC_HEIGHT = 2188,
    IDC_ANGLE = 1508,
    IDC_SKEW = 1510,
    IDC_XSTRETCH = 1509,
    IDC_YSTRETCH = 1511,
    IDC_LOCK = 1283,
    IDC_COPY_SIZE = 2991,
    IDC_PASTE_SIZE = 2992,
    IDC_AS_GROUP = 2190
};

// The copied size: width, height, and whether Copy has been used in this run.
struct SCopiedSize
{
    double width = 0;
    double height = 0;
    bool bHasCopy = false;
};
SCopiedSize& CopiedSize()
{
    static SCopiedSize s_size;
    return s_size;
}
} // namespace

CReshapePage::CReshapePage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CReshapePage"));
}

QString CReshapePage::GetTitle() const
{
    return LoadResString(IDS_RESHAPE_PANEL);
}

QLineEdit* CReshapePage::GetEdit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(GetDialog(), nId));
}

QComboBox* CReshapePage::GetCombo(int nId) const
{
    return qobject_cast<QComboBox*>(FindControl(GetDialog(), nId));
}

void CReshapePage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
    const auto edit = [this, pDialog](int nId)
    {
        auto* p = new QLineEdit(pDialog);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        p->setMinimumWidth(48);
        if (nId == IDC_WIDTH || nId == IDC_HEIGHT)
        {
            connect(p, &QLineEdit::textEdited, this, [this, nId] { OnLinkedSize(nId); });
        }
        return p;
    };
    // A preset list whose edit part takes typed values too; a picked preset applies at once.
    const auto combo = [this, pDialog](int nId, std::initializer_list<int> aPresets)
    {
        auto* p = new QComboBox(pDialog);
        SetControlId(p, nId);
        p->setEditable(true);
        p->setInsertPolicy(QComboBox::NoInsert);
        p->setToolTip(LoadResString(unsigned(nId)));
        for (const int n : aPresets)
        {
            p->addItem(QString::number(n));
        }
        if (nId == IDC_XSTRETCH || nId == IDC_YSTRETCH)
        {
            connect(p->lineEdit(), &QLineEdit::textEdited, this, [this, nId] { OnLinkedStretch(nId); });
        }
        return p;
    };
    const auto label = [pDialog](const QString& str) { return new QLabel(str, pDialog); };
    pGrid->addWidget(label(QStringLiteral("x:")), 0, 0);
    pGrid->addWidget(edit(IDC_X), 0, 1);
    pGrid->addWidget(label(QStringLiteral("y:")), 0, 3);
    pGrid->addWidget(edit(IDC_Y), 0, 4);
    pGrid->addWidget(label(QStringLiteral("W:")), 1, 0);
    pGrid->addWidget(edit(IDC_WIDTH), 1, 1);
    pGrid->addWidget(label(QStringLiteral("H:")), 1, 3);
    pGrid->addWidget(edit(IDC_HEIGHT), 1, 4);
    pGrid->addWidget(label(LoadResString(IDS_LABEL_RESHAPE_ANGLE)), 2, 0);
    pGrid->addWidget(combo(IDC_ANGLE, {-180, -150, -120, -90, -60, -45, -30, 30, 45, 60, 90, 120, 150, 180}),
                     2, 1);
    pGrid->addWidget(label(QStringLiteral("°")), 2, 2);
    pGrid->addWidget(label(LoadResString(IDS_LABEL_TRANSFORM_SKEW)), 2, 3);
    pGrid->addWidget(combo(IDC_SKEW, {-60, -45, -30, -20, -10, 10, 20, 30, 45, 60}), 2, 4);
    pGrid->addWidget(label(QStringLiteral("°")), 2, 5);
    pGrid->addWidget(label(LoadResString(IDS_LABEL_RESHAPE_STRETCH_X)), 3, 0);
    pGrid->addWidget(combo(IDC_XSTRETCH, {25, 50, 75, 150, 200}), 3, 1);
    pGrid->addWidget(label(QStringLiteral("%")), 3, 2);
    pGrid->addWidget(label(LoadResString(IDS_LABEL_RESHAPE_STRETCH_Y)), 3, 3);
    pGrid->addWidget(combo(IDC_YSTRETCH, {25, 50, 75, 150, 200}), 3, 4);
    pGrid->addWidget(label(QStringLiteral("%")), 3, 5);
    m_pLock = new CCheckboxButton(pDialog);
    SetControlId(m_pLock, IDC_LOCK);
    m_pLock->setToolTip(LoadResString(IDC_LOCK));
    pGrid->addWidget(m_pLock, 3, 6);
    auto* pRow = new QHBoxLayout;
    const auto button = [this, pDialog, pRow](int nId, const QString& strCaption, auto fn)
    {
        auto* p = new CFlatButton(pDialog, strCaption);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        CApplyTriggers::SetOwnHandler(p);
        connect(p, &CFlatButton::Command, this, fn);
        pRow->addWidget(p);
    };
    button(IDC_COPY_SIZE, QStringLiteral("Copy"), [this] { OnCopySize(); });
    button(IDC_PASTE_SIZE, QStringLiteral("Paste"), [this] { OnPasteSize(); });
    const std::pair<int, const char*> turns[] = {
        {1701, "|<>|"}, {1702, "=^v="}, {2214, "90"}, {2213, "-90"}, {2212, "180"}};
    for (const auto& [nId, pszCaption] : turns)
    {
        const int nButton = nId;
        button(nId, QString::fromLatin1(pszCaption), [this, nButton] { OnFlipOrTurn(nButton); });
    }
    m_pPoints = new CTransformPointControls(*this, pGrid, 0, 6, pRow, IDC_AS_GROUP);
    pRow->addStretch(1);
    pGrid->addLayout(pRow, 4, 0, 1, 7);
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(7, 1);
    DoDataExchange(false);
}

CSymbolObj* CReshapePage::GetCurrentObject() const
{
    CDocObj* pDoc = GetDocObj();
    CSymbolObj* p = pDoc ? AsSymbol(pDoc->GetCurrentSymbol()) : nullptr;
    return p && !p->IsScene() && p->GetParent() ? p : nullptr;
}

bool CReshapePage::IsApplicable() const
{
    CSymbolObj* p = GetCurrentObject();
    return p && !p->ArePropertiesLocked();
}

void CReshapePage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pLock)
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    if (CSymbolObj* p = GetCurrentObject())
    {
        m_values = GetReshapeValues(*p);
    }
    else
    {
        // Without an object: the stage's size.
        m_values = SReshapeValues();
        if (pDoc)
        {
            const STransformValues stage = GetStageTransformValues(*pDoc);
            m_values.width = stage.width;
            m_values.height = stage.height;
        }
    }
    m_loaded = m_values;
    UpdateEnabledState();
    DoDataExchange(false);
}

bool CReshapePage::DoDataExchange(bool bSave)
{
    SReshapeValues& v = m_values;
    const std::pair<int, double*> edits[] = {
        {IDC_X, &v.x}, {IDC_Y, &v.y}, {IDC_WIDTH, &v.width}, {IDC_HEIGHT, &v.height}};
    const std::pair<int, double*> combos[] = {
        {IDC_ANGLE, &v.angle}, {IDC_SKEW, &v.skew}, {IDC_XSTRETCH, &v.xstretch}, {IDC_YSTRETCH, &v.ystretch}};
    if (!bSave)
    {
        for (const auto& [nId, pValue] : edits)
        {
            GetEdit(nId)->setText(QString::number(*pValue, 'g', 15));
        }
        for (const auto& [nId, pValue] : combos)
        {
            // No list entry is selected: the edit part shows the value.
            GetCombo(nId)->setCurrentIndex(-1);
            GetCombo(nId)->setEditText(QString::number(*pValue, 'g', 15));
        }
        m_pLock->SetButtonCheck(v.lock ? 1 : 0);
        const bool bApplicable = IsApplicable();
        const bool bZeroWidth = std::abs(v.width) < 1e-10;
        const bool bZeroHeight = std::abs(v.height) < 1e-10;
        CSymbolObj* pObject = GetCurrentObject();
        const SReshapeLimits limits = pObject ? GetReshapeLimits(*pObject) : SReshapeLimits();
        EnableDlgControl(IDC_XSTRETCH, bApplicable && !bZeroWidth);
        EnableDlgControl(IDC_WIDTH, bApplicable && !limits.bSizeFixed && !bZeroWidth);
        EnableDlgControl(IDC_YSTRETCH, bApplicable && !bZeroHeight);
        EnableDlgControl(IDC_HEIGHT, bApplicable && !limits.bSizeFixed && !bZeroHeight);
        EnableDlgControl(IDC_ANGLE, bApplicable && !limits.bAnglesFixed);
        EnableDlgControl(IDC_SKEW, bApplicable && !limits.bAnglesFixed);
        EnableDlgControl(IDC_PASTE_SIZE,
                         bApplicable && CopiedSize().bHasCopy && !limits.bSizeFixed && !bZeroWidth);
        m_pLock->setVisible(!limits.bLockedOut && !bZeroWidth && !bZeroHeight);
        m_pPoints->Load(pObject, bApplicable, bApplicable);
        return true;
    }
    // A typed size or stretch of 0 would flatten the outline for good, and values beyond the ranges
    // leave the movie's coordinates; what the object has already is taken as it is.
    const SReshapeValues& l = m_loaded;
    const struct
    {
        int nId;
        double* pValue;
        double dLoaded;
        ETransformField field;
    } fields[] = {{IDC_X, &v.x, l.x, ETransformField::Position},
                  {IDC_Y, &v.y, l.y, ETransformField::Position},
                  {IDC_WIDTH, &v.width, l.width, ETransformField::Size},
                  {IDC_HEIGHT, &v.height, l.height, ETransformField::Size},
                  {IDC_ANGLE, &v.angle, l.angle, ETransformField::Angle},
                  {IDC_SKEW, &v.skew, l.skew, ETransformField::Angle},
                  {IDC_XSTRETCH, &v.xstretch, l.xstretch, ETransformField::Scale},
                  {IDC_YSTRETCH, &v.ystretch, l.ystretch, ETransformField::Scale}};
    for (const auto& f : fields)
    {
        QLineEdit* pEdit = GetEdit(f.nId);
        QComboBox* pCombo = pEdit ? nullptr : GetCombo(f.nId);
        const QString strText = pEdit ? pEdit->text() : pCombo->currentText();
        if (const QString strError = ReadTypedTransformValue(strText, f.dLoaded, f.field, *f.pValue);
            !strError.isEmpty())
        {
            BzMessageBox(strError, MB_OK | MB_ICONWARNING);
            QWidget* pControl = pEdit ? static_cast<QWidget*>(pEdit) : pCombo;
            pControl->setFocus();
            return false;
        }
    }
    v.lock = m_pLock->GetButtonCheck() != 0;
    return true;
}

void CReshapePage::ApplyToSelection()
{
    CSymbolObj* p = GetCurrentObject();
    if (!p || !IsApplicable() || !DoDataExchange(true))
    {
        return;
    }
    // With the lock on, a stretch of one axis is a stretch of both.
    if (m_values.lock)
    {
        if (!SameTransformValue(m_values.xstretch, m_loaded.xstretch) &&
            SameTransformValue(m_values.ystretch, m_loaded.ystretch))
        {
            m_values.ystretch = m_values.xstretch;
        }
        else if (!SameTransformValue(m_values.ystretch, m_loaded.ystretch) &&
                 SameTransformValue(m_values.xstretch, m_loaded.xstretch))
        {
            m_values.xstretch = m_values.ystretch;
        }
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyReshapeValues(*p, m_values, m_loaded, m_pPoints->IsAsGroup(), m_bPasting);
    QGuiApplication::restoreOverrideCursor();
}

bool CReshapePage::IsLockShownOn() const
{
    return m_pLock && !m_pLock->isHidden() && m_pLock->GetButtonCheck() != 0;
}

void CReshapePage::OnLinkedSize(int nId)
{
    if (m_bLinkGuard || !IsLockShownOn())
    {
        return;
    }
    bool bOk = false;
    const double dNew = GetEdit(nId)->text().toDouble(&bOk);
    if (!bOk)
    {
        return;
    }
    // The other side keeps the loaded proportion.
    const bool bWidth = nId == IDC_WIDTH;
    const double dLoadedThis = bWidth ? m_loaded.width : m_loaded.height;
    const double dLoadedOther = bWidth ? m_loaded.height : m_loaded.width;
    double dOther = 0;
    if (!LinkedTransformValue(dNew, dLoadedThis, dLoadedOther, 100, dOther))
    {
        return;
    }
    const CScopedFlag guard(m_bLinkGuard);
    GetEdit(bWidth ? IDC_HEIGHT : IDC_WIDTH)->setText(QString::asprintf("%g", dOther));
}

void CReshapePage::OnLinkedStretch(int nId)
{
    if (m_bLinkGuard || !IsLockShownOn())
    {
        return;
    }
    // A locked stretch is an overall scale: the other stretch takes the text as typed.
    const CScopedFlag guard(m_bLinkGuard);
    GetCombo(nId == IDC_XSTRETCH ? IDC_YSTRETCH : IDC_XSTRETCH)->setEditText(GetCombo(nId)->currentText());
}

void CReshapePage::OnFlipOrTurn(int nButton)
{
    if (CDocObj* pDoc = GetDocObj())
    {
        FlipOrTurnSelection(*pDoc, nButton, true);
    }
    UpdateFromSelection();
}

void CReshapePage::OnCopySize()
{
    if (!DoDataExchange(true))
    {
        return;
    }
    CopiedSize() = {m_values.width, m_values.height, true};
    DoDataExchange(false);
}

void CReshapePage::OnPasteSize()
{
    if (!CopiedSize().bHasCopy || !DoDataExchange(true))
    {
        return;
    }
    m_values.width = CopiedSize().width;
    m_values.height = CopiedSize().height;
    const SReshapeValues pasted = m_values;
    DoDataExchange(false);
    m_values = pasted;
    const CScopedFlag guard(m_bPasting);
    ApplyAndRefresh();
}
