#include "ActionSubDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "foundation/ui/WindowUtil.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/ui/ExpressionEditDialog.h"
#include "script/statements/ui/StringIds.h"

// ---- Script boxes ----

CActionScriptBox::CActionScriptBox(QWidget* pParent)
    : CXEditForScript(pParent)
{
    // The box's own menu, and Undo and Redo of its own typing.
    connect(this, &CXEditWithContextHandler::ContextMenuToOwner, this,
            [this](QPoint ptScreen) { ShowContextMenu(ptScreen); });
    connect(this, &CXNoColourEditForScript::ParentCommand, this,
            [this](int nId) { nId == ID_SCRIPTEDIT_UNDO ? undo() : redo(); });
    connect(this, &CXNoColourEditForScript::ApplyAndUpdate, this, [this] { Finish(); });
    // One line high, as wide as the page gives it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetCheck(CHECK_EXPRESSION);
}

void CActionScriptBox::setText(const QString& strText)
{
    QString str = strText;
    str.remove(u'\r');
    str.remove(u'\n');
    str.replace(u'\t', u' ');
    SetWindowText(str);
    m_strFinished = str;
}

QSize CActionScriptBox::minimumSizeHint() const
{
    return IsMultiLine() ? CXEditForScript::minimumSizeHint() : QSize(40, sizeHint().height());
}

void CActionScriptBox::SetCheck(ECheck eCheck)
{
    m_eCheck = eCheck;
    m_bCheckingEnabled = eCheck != CHECK_NONE;
    switch (eCheck)
    {
    case CHECK_NONE:
    case CHECK_EXPRESSION:
        CheckAsExpression();
        break;
    case CHECK_STATEMENTS:
        CheckAsStatements();
        break;
    case CHECK_EXPRESSION_OR_STATEMENTS:
        CheckAsExpressionOrStatements();
        break;
    }
    CheckText();
}

void CActionScriptBox::Finish()
{
    m_strFinished = text();
    Q_EMIT editingFinished();
}

void CActionScriptBox::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && !IsMultiLine() && !(pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    {
        Finish();
        pEvent->accept();
        return;
    }
    CXEditForScript::keyPressEvent(pEvent);
}

void CActionScriptBox::focusOutEvent(QFocusEvent* pEvent)
{
    CXEditForScript::focusOutEvent(pEvent);
    // The box's own context menu takes the focus only for a moment.
    if (pEvent->reason() != Qt::PopupFocusReason && text() != m_strFinished)
    {
        Finish();
    }
}

// ---- Pages ----

CActionSubDlg::CActionSubDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : QWidget(pParent)
    , m_pHost(pHost)
{
}

CActionObj* CActionSubDlg::GetEditedStatement() const
{
    return m_pHost ? m_pHost->GetEditedStatement() : nullptr;
}

CEventObj* CActionSubDlg::GetEditedEvent() const
{
    return m_pHost ? m_pHost->GetEditedEvent() : nullptr;
}

void CActionSubDlg::LoadFromObject()
{
    if (!m_bBusy && !m_bKeepControls)
    {
        LoadFields();
    }
    m_bReloadRequested = true;
}

void CActionSubDlg::ApplyAndRefresh()
{
    if (m_bBusy)
    {
        return;
    }
    if (!AcceptApplyAndRefresh())
    {
        return;
    }
    m_bKeepControls = false;
    m_bReloadRequested = false;
    {
        const CScopedFlag guard(m_bBusy);
        Apply(1);
    }
    if (m_bReloadRequested && !m_bKeepControls)
    {
        LoadFromObject();
    }
    m_bReloadRequested = false;
}

bool CActionSubDlg::NotifyStatementApplied(int nFlags)
{
    if (!m_pHost)
    {
        return false;
    }
    const bool bRebuilt = m_pHost->ApplyAssistantStatement(nFlags);
    // While the user types in a box, a reload would disturb the typing.
    m_bKeepControls = !bRebuilt && IsEditControl(QApplication::focusWidget());
    return m_bKeepControls;
}

void CActionSubDlg::ConnectApply(QLineEdit* pEdit)
{
    connect(pEdit, &QLineEdit::editingFinished, this, [this] { ApplyAndRefresh(); });
}

void CActionSubDlg::ConnectApply(CActionScriptBox* pBox)
{
    connect(pBox, &CActionScriptBox::editingFinished, this, [this] { ApplyAndRefresh(); });
}

CActionScriptBox* CActionSubDlg::CreateScriptBox(CActionScriptBox::ECheck eCheck)
{
    auto* pBox = new CActionScriptBox(this);
    pBox->m_pCheckingContext = m_pHost ? m_pHost->GetHostSymbol() : nullptr;
    pBox->SetCheck(eCheck);
    ConnectApply(pBox);
    return pBox;
}

ExpressionEditDialog* CActionSubDlg::OpenExpressionDialog(QWidget* pAnchor, const QString& strText,
                                                          std::function<void(const QString&)> fnAccepted)
{
    QString strShown = strText;
    strShown.remove(u'\r');
    strShown.replace(u'\t', QString(ScriptEditorSettings::Shared().nIndent, u' '));
    const QRect rcAnchor(pAnchor->mapToGlobal(QPoint(0, 0)), pAnchor->size());
    auto* pDialog =
        new ExpressionEditDialog(strShown, rcAnchor, m_pHost ? m_pHost->GetHostSymbol() : nullptr, this);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(pDialog, &QDialog::accepted, this,
            [pDialog, strShown, fnAccepted]
            {
                // Blanks and line breaks around the expression are not part of it (a Return typed
                // last would put the statement's ";" on a line of its own).
                QString strNew = pDialog->GetText().trimmed();
                strNew.remove(u'\r');
                // Closing the dialog on what it showed changes nothing.
                if (strNew != strShown.trimmed())
                {
                    fnAccepted(strNew);
                }
            });
    pDialog->show();
    return pDialog;
}

namespace
{
bool ParsesAsEventList(const QString& strText, QString& strError)
{
    ClearScriptError();
    const bool bOk = ::CheckScriptText(strText, false, true, QString());
    strError = bOk ? QString() : GetScriptError();
    ClearScriptError();
    return bOk;
}
} // namespace

bool CheckSimplifiedScriptChange(CSymbolObj* pSymbol, const QString& strText)
{
    if (!GetScriptServices().bSimplifiedScripting)
    {
        return true;
    }
    const QString strTrimmed = strText.trimmed();
    if (strTrimmed.isEmpty() || pSymbol == nullptr)
    {
        return true;
    }
    QString strError;
    if (!ParsesAsEventList(pSymbol->GetScriptText(), strError) || ParsesAsEventList(strTrimmed, strError))
    {
        return true;
    }
    BzMessageBox(LoadResString(IDS_SCRIPT_WOULD_HAVE_ERRORS).arg(strError), MB_OK | MB_ICONERROR);
    return false;
}

bool CActionSubDlg::CheckScriptText(const QString& strText) const
{
    return CheckSimplifiedScriptChange(m_pHost ? m_pHost->GetHostSymbol() : nullptr, strText);
}
