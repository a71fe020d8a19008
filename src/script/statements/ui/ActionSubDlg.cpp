#include "ActionSubDlg.h"

#include <QApplication>
#include <QLineEdit>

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
    m_bKeepControls = false;
    m_bReloadRequested = false;
    m_bBusy = true;
    Apply(1);
    m_bBusy = false;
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
