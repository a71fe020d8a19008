#include "panels/base/ui/SubDlg.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "foundation/StringTable.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/PageTools.h"
#include "panels/base/ui/TextPropPageBase.h"

CSubDlg::CSubDlg(int nTemplateId, QWidget* pParent)
    : CXDialog(nTemplateId, pParent)
{
}

CSubDlg::~CSubDlg() = default;

bool CSubDlg::Create(int nTemplateId, QWidget* pParent, CTextPropPageBase* pHost, CSubDlg* pPrototype)
{
    Q_UNUSED(nTemplateId);
    m_pHost = pHost;
    m_pPrototype = pPrototype;
    if (m_pPrototype)
    {
        CopyFrom(m_pPrototype);
    }
    // A hosted page is a plain child window, not a dialog of its own.
    setParent(pParent, Qt::Widget);
    OnInitDialog();
    m_pTriggers = new CApplyTriggers(
        this, [this] { SendApplyMessage(); }, [this] { OnEnter(); });
    m_pTriggers->Bind();
    return true;
}

void CSubDlg::BlockApplyTriggers()
{
    if (m_pTriggers)
    {
        m_pTriggers->SetBlocked(true);
    }
}

void CSubDlg::SaveStateToPrototype()
{
    if (m_pPrototype)
    {
        m_pPrototype->CopyFrom(this);
    }
}

QString CSubDlg::GetTemplateTitle() const
{
    return LoadResString(unsigned(GetPageTemplateId()));
}

bool CSubDlg::OnInitDialog()
{
    const bool bFirst = !IsInitialized();
    CXDialog::OnInitDialog();
    // Hosted pages are loaded by their host.
    if (bFirst && IsStandalone())
    {
        LoadFromObject();
    }
    return true;
}

void CSubDlg::LoadFromObject()
{
    m_pLoadedObject = GetObject();
    DoDataExchange(false);
    SaveStateToPrototype();
}

bool CSubDlg::Apply(bool bUndo)
{
    Q_UNUSED(bUndo);
    DoDataExchange(true);
    return GetObject() == m_pLoadedObject;
}

// ---- The host's answers ----

CDocObj* CSubDlg::GetDocObj() const
{
    return m_pHost ? m_pHost->GetDocObj() : nullptr;
}

CBrivoObj* CSubDlg::GetCurrentScene() const
{
    return m_pHost ? m_pHost->GetCurrentScene() : nullptr;
}

CBrivoObj* CSubDlg::GetActiveTimelineContainer() const
{
    return m_pHost ? m_pHost->GetActiveTimelineContainer() : nullptr;
}

CBrivoObj* CSubDlg::GetOpenTimelineContainer() const
{
    return m_pHost ? m_pHost->GetOpenTimelineContainer() : nullptr;
}

CBrivoObj* CSubDlg::GetObject() const
{
    return m_pHost ? m_pHost->GetCurrentSymbol() : nullptr;
}

CBrivoObj* CSubDlg::GetEditedSymbol() const
{
    return m_pHost ? m_pHost->GetEditedSymbol() : nullptr;
}

CEffectObj* CSubDlg::GetSelectedEffect() const
{
    return m_pHost ? m_pHost->GetSelectedEffect() : nullptr;
}

CEventObj* CSubDlg::GetSelectedEvent() const
{
    return m_pHost ? m_pHost->GetSelectedEvent() : nullptr;
}

CBrivoObj* CSubDlg::GetSelectedStatement() const
{
    return m_pHost ? m_pHost->GetSelectedStatement() : nullptr;
}

CBrivoTool* CSubDlg::GetCurrentTool() const
{
    return m_pHost ? m_pHost->GetCurrentTool() : nullptr;
}

CBrivoTool* CSubDlg::GetOptionsTool() const
{
    return m_pHost ? m_pHost->GetOptionsTool() : nullptr;
}

// ---- Apply and reload ----

void CSubDlg::SendApplyMessage()
{
    SendApplyEvent(this);
}

namespace
{
bool IsTypingField(const QWidget* p)
{
    return qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
           qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p);
}
} // namespace

void CSubDlg::ApplyAndRefresh()
{
    const QPointer<QWidget> pFocus = QApplication::focusWidget();
    if (!RunApplyCycle(
            GetDocObj(), [this] { Apply(true); }, [this] { LoadFromObject(); }))
    {
        return;
    }
    // While a text is edited on the stage, the focus goes back to the stage after a button or a choice
    // (bold, italic, alignment, colour...), so that typing goes on in the text; a field that is being
    // typed into keeps it.
    if (CBrivoTool* pTool = GetCurrentTool(); pTool && PageTools().IsTextEditing(pTool))
    {
        if (!IsTypingField(QApplication::focusWidget()))
        {
            PageTools().FocusEditedText(pTool);
        }
        return;
    }
    if (pFocus && pFocus != QApplication::focusWidget())
    {
        pFocus->setFocus();
    }
}

bool CSubDlg::event(QEvent* e)
{
    if (e->type() == ApplyAndUpdateEventType())
    {
        // A stand-alone page applies on OK only.
        if (!IsStandalone())
        {
            ApplyAndRefresh();
        }
        return true;
    }
    return CXDialog::event(e);
}

void CSubDlg::keyPressEvent(QKeyEvent* e)
{
    if (!IsStandalone() && CApplyTriggers::IsPlainEnter(e))
    {
        OnEnter();
        return;
    }
    if (!IsStandalone() && e->key() == Qt::Key_Escape && !(m_pHost && m_pHost->IsModalHost()))
    {
        e->ignore(); // Escape in a panel is the panel's business
        return;
    }
    CXDialog::keyPressEvent(e);
}

void CSubDlg::OnEnter()
{
    // In the modal Object form Enter applies and closes the form; in a panel it applies the page.
    if (m_pHost && m_pHost->IsModalHost())
    {
        accept();
    }
    else
    {
        SendApplyMessage();
    }
}

void CSubDlg::EndModalHost(int nResult)
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    {
        if (auto* pDialog = qobject_cast<QDialog*>(p); pDialog && pDialog->isWindow())
        {
            pDialog->done(nResult);
            return;
        }
    }
}

void CSubDlg::accept()
{
    if (IsStandalone())
    {
        Apply(true);
        CXDialog::accept();
    }
    else if (m_pHost && m_pHost->IsModalHost())
    {
        Apply(true);
        EndModalHost(QDialog::Accepted);
    }
}

void CSubDlg::reject()
{
    if (IsStandalone())
    {
        CXDialog::reject();
    }
    else if (m_pHost && m_pHost->IsModalHost())
    {
        // The form's Cancel keeps what was typed: the values apply as well.
        Apply(true);
        EndModalHost(QDialog::Rejected);
    }
}
