#include "ActionSubDlg.h"

#include <QApplication>
#include <QLineEdit>

#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/statements/ui/StringIds.h"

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
    m_bKeepControls = !bRebuilt && qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    return m_bKeepControls;
}

void CActionSubDlg::ConnectApply(QLineEdit* pEdit)
{
    connect(pEdit, &QLineEdit::editingFinished, this, [this] { ApplyAndRefresh(); });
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
