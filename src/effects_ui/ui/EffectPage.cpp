#include "effects_ui/ui/EffectPage.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "effects_ui/EffectPageValues.h"
#include "effects_ui/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
bool g_bAuthorFlag = false;
} // namespace

bool IsEffectAuthoringAllowed()
{
    return Profile::GetInt(QStringLiteral("Options"), QStringLiteral("AllowAuthoring"), 0) != 0;
}

void SetEffectAuthoringAllowed(bool bAllow)
{
    if (bAllow != IsEffectAuthoringAllowed())
    {
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowAuthoring"), bAllow ? 1 : 0);
    }
}

bool IsEffectAuthoringMode()
{
    return g_bAuthorFlag && IsEffectAuthoringAllowed();
}

bool SetEffectAuthoringMode(bool bOn)
{
    const bool bOld = IsEffectAuthoringMode();
    g_bAuthorFlag = bOn && IsEffectAuthoringAllowed();
    return bOld != IsEffectAuthoringMode();
}

// ---- Exchange helpers ----

bool ExchangeNumber(bool bSave, QLineEdit* pEdit, double& d)
{
    if (!pEdit)
    {
        return true;
    }
    if (!bSave)
    {
        pEdit->setText(QString::number(d, 'g', 15));
        return true;
    }
    bool bOk = false;
    const double dValue = pEdit->text().trimmed().toDouble(&bOk);
    // "nan" and "inf" read as numbers, but no setting can hold them: they would go into the movie.
    if (!bOk || !std::isfinite(dValue))
    {
        BzMessageBox(IDS_INVALID_NUMBER, MB_OK | MB_ICONWARNING);
        pEdit->setFocus();
        pEdit->selectAll();
        return false;
    }
    d = dValue;
    return true;
}

bool ExchangeWhole(bool bSave, QLineEdit* pEdit, int& n)
{
    if (!pEdit)
    {
        return true;
    }
    if (!bSave)
    {
        pEdit->setText(QString::number(n));
        return true;
    }
    bool bOk = false;
    const int nValue = pEdit->text().trimmed().toInt(&bOk);
    if (!bOk)
    {
        BzMessageBox(IDS_INVALID_NUMBER, MB_OK | MB_ICONWARNING);
        pEdit->setFocus();
        pEdit->selectAll();
        return false;
    }
    n = nValue;
    return true;
}

void ExchangeCheck(bool bSave, CFlatButton* pButton, bool& b)
{
    if (!pButton)
    {
        return;
    }
    if (bSave)
    {
        b = pButton->GetButtonCheck() != 0;
    }
    else
    {
        pButton->SetButtonCheck(b ? 1 : 0);
    }
}

CFlatButton* NewCheckBox(QWidget* pParent, int nId, const QString& strCaption)
{
    auto* p = new CCheckboxButton(pParent, strCaption);
    SetControlId(p, nId);
    return p;
}

QLineEdit* NewNumberEdit(QWidget* pParent, int nId)
{
    auto* p = new QLineEdit(pParent);
    SetControlId(p, nId);
    p->setMinimumWidth(40);
    return p;
}

// ---- CEffectPage ----

CEffectPage::CEffectPage(int nTemplateId, QWidget* pParent)
    : CXPropertyPage(nTemplateId, pParent)
{
}

CEffectPage::~CEffectPage()
{
    m_expressions.clear();
}

CEffectObj* CEffectPage::GetEffect() const
{
    return m_pHost ? m_pHost->GetShownEffect() : nullptr;
}

bool CEffectPage::WantsEnabled() const
{
    CEffectObj* pEffect = GetEffect();
    return !(pEffect && IsEffectLocked(*pEffect));
}

bool CEffectPage::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    // Every edit box, button and drop-down of the page applies it when the user is done with it.
    (new CApplyTriggers(this, [this] { ApplyNow(); }))->Bind();
    if (CEffectObj* pEffect = GetEffect())
    {
        LoadFromEffectValues(*pEffect);
    }
    CXPropertyPage::OnInitDialog();
    Exchange(false);
    return true;
}

bool CEffectPage::Exchange(bool bSave)
{
    bool bExchanged = false;
    {
        const CScopedFlag inExchange(m_bInExchange);
        bExchanged = UpdateData(bSave);
    }
    if (!bSave)
    {
        KeepLeastSize();
    }
    return bExchanged;
}

void CEffectPage::KeepLeastSize()
{
    // The framework's check boxes and radios report no least size of their own, so the layout's least
    // size would let a short or narrow panel squeeze them to strips, or to nothing. A page keeps the
    // size its rows and columns ask for, as they show after this load (a page may have just shown a
    // column), and the panel's scroll area scrolls it instead.
    if (QLayout* pLayout = layout())
    {
        pLayout->invalidate();
        setMinimumSize(pLayout->sizeHint());
    }
}

void CEffectPage::ApplyChanges()
{
    if (m_pHost)
    {
        m_pHost->ApplyChanges();
    }
}

void CEffectPage::StoreToEffect()
{
    if (!m_pHost || m_bInExchange)
    {
        return;
    }
    if (!Exchange(true))
    {
        return;
    }
    m_pHost->StorePage(this);
}

void CEffectPage::RequestReload()
{
    if (m_pHost)
    {
        m_pHost->UpdateFromSelection();
    }
}

void CEffectPage::LoadFromEffect()
{
    if (!m_pHost || m_bInExchange)
    {
        return;
    }
    m_pHost->LoadPage(this);
    Exchange(false);
}

void CEffectPage::ApplyNow()
{
    if (m_pHost && !m_pHost->IsReady())
    {
        return;
    }
    ApplyAndUpdate();
}

void CEffectPage::ApplyAndUpdate()
{
    CBrivoDoc* pDoc = m_pHost ? m_pHost->GetHostDocument() : nullptr;
    // An apply that a first apply triggers (a focus change caused by its own reload) does nothing.
    if (!pDoc || CApplyInProgressScope::IsApplyInProgress(pDoc->GetDocObj()))
    {
        return;
    }
    CEffectObj* pEffect = GetEffect();
    if (!pEffect)
    {
        return;
    }
    {
        CApplyInProgressScope applying(pDoc->GetDocObj());
        // The step is announced before anything changes. The effects are kept whole with their
        // object (the effect's own record leaves its settings out), so that Undo gives every selected
        // one back.
        CStateList* pStore = pDoc->GetUndoStore();
        const int nStatesBefore = pStore->GetCount();
        const QString strStep =
            LoadResString(IDS_CHANGE_EFFECT_SETTINGS) + GetEffectUndoDescription(*pEffect);
        CBrivoObj* pSymbol = pEffect->FindSymbolAncestor();
        if (pSymbol)
        {
            pSymbol->AnnounceChange(strStep, false, 0);
        }
        else
        {
            pEffect->AnnounceChange(strStep, false, 4);
        }
        const bool bAnnounced = pStore->GetCount() > nStatesBefore;

        CDocUpdateScope scope(pDoc->GetDocObj());
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ApplyChanges();
        if (pEffect->AreSettingsChanged())
        {
            RequestReload();
            m_pHost->RefreshAfterChange(pEffect);
            pEffect->SetSettingsChanged(false);
        }
        else
        {
            // Nothing changed: the announced step leaves no trace.
            if (bAnnounced)
            {
                pDoc->DiscardLastUndoState();
            }
            Exchange(false);
        }
        QGuiApplication::restoreOverrideCursor();
    }
}

QWidget* CEffectPage::GetControl(int nId) const
{
    return nId ? FindControl(this, nId) : nullptr;
}

// ---- Expressions ----

void CEffectPage::EnableExpressionFreeControls()
{
    if (!IsEffectAuthoringMode())
    {
        return;
    }
    for (const auto& [nId, pText] : m_expressions)
    {
        if (QWidget* pControl = GetControl(nId); pControl && pText->isEmpty())
        {
            EnableChild(pControl, true);
        }
    }
}

void CEffectPage::EnableControlsByExpression()
{
    if (!IsEffectAuthoringMode())
    {
        return;
    }
    for (const auto& [nId, pText] : m_expressions)
    {
        if (QWidget* pControl = GetControl(nId))
        {
            EnableChild(pControl, pText->isEmpty());
        }
    }
}

// ---- Control notifications ----

void CEffectPage::SetOwnHandler(QWidget* pControl)
{
    CApplyTriggers::SetOwnHandler(pControl);
}
