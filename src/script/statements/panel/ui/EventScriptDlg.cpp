#include "EventScriptDlg.h"

#include <optional>

#include <QApplication>
#include <QVBoxLayout>

#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"

namespace
{
QString WithoutCarriageReturns(QString str)
{
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return str;
}
} // namespace

CEventScriptDlg::CEventScriptDlg(std::function<CSymbolObj*()> fnObject, QWidget* pParent)
    : QWidget(pParent)
    , m_fnObject(std::move(fnObject))
{
    setObjectName(QStringLiteral("CEventScriptDlg"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditor = new ScriptEditCtrl(this);
    m_pEditor->setObjectName(QStringLiteral("ScriptEditCtrl"));
    pLayout->addWidget(m_pEditor);
    m_pEditor->UseOwnerErrors();
    m_pEditor->ApplySettings();
    connect(m_pEditor, &ScriptEditCtrl::EditChanged, this,
            [this]
            {
                m_nChangeState = 1;
                StartChangeTimer(0);
            });
    connect(m_pEditor, &ScriptEditCtrl::AssistantUpdateRequested, this,
            [this]
            {
                m_nChangeState = 1;
                StartChangeTimer(ScriptEditorSettings::Shared().bSimplified ? 0 : 30);
            });
    connect(m_pEditor, &ScriptEditCtrl::EditFocusOut, this,
            [this]
            {
                KillTimer();
                if (!m_bSuppress && m_pLoaded && m_pLoaded == m_fnObject())
                {
                    Apply(1, true);
                }
            });
}

CEventScriptDlg::~CEventScriptDlg()
{
    KillTimer();
}

void CEventScriptDlg::StartChangeTimer(int nDelay)
{
    if (ScriptEditorSettings::Shared().bSimplified)
    {
        nDelay = 10;
    }
    else if (nDelay == 0)
    {
        nDelay = QApplication::doubleClickInterval();
    }
    if (IsTimerSet())
    {
        KillTimer();
    }
    SetTimer(nDelay);
}

void CEventScriptDlg::FinishChangeTimer()
{
    if (IsTimerSet())
    {
        KillTimer();
        RunChangeTimer();
    }
}

bool CEventScriptDlg::OnTimer()
{
    // While the mouse button is held (a selection being dragged) the apply waits.
    if (!ScriptEditorSettings::Shared().bSimplified && (QApplication::mouseButtons() & Qt::LeftButton))
    {
        return true;
    }
    RunChangeTimer();
    return false;
}

void CEventScriptDlg::RunChangeTimer()
{
    CSymbolObj* pObject = m_fnObject();
    if (pObject && m_nChangeState != 0)
    {
        Apply(1);
    }
    m_nCaret = m_pEditor->GetCaret();
    m_nChangeState = 2;
    Q_EMIT ChangeTimerRan();
}

void CEventScriptDlg::LoadFromObject()
{
    if (m_bApplying)
    {
        return;
    }
    CSymbolObj* pObject = m_fnObject();
    const bool bObjectChanged = pObject != m_pLoaded;
    if (bObjectChanged)
    {
        KeepPendingEdit();
    }
    m_bLoading = true;
    m_pLoaded = pObject;
    m_nLoadedKey = pObject ? pObject->GetKey() : 0;
    m_pEditor->SetScriptOwner(pObject);
    if (!pObject || pObject->IsScriptConcealed())
    {
        m_pEditor->SetGreyed(true);
        if (!m_pEditor->text().isEmpty())
        {
            m_pEditor->setText(QString());
        }
        m_bLoading = false;
        return;
    }
    m_pEditor->SetGreyed(false);
    m_pEditor->SetEditable(!pObject->IsScriptReadonly());
    const QString strText = WithoutCarriageReturns(pObject->GetScriptText());
    const bool bTextChanged = m_pEditor->text() != strText;
    if (bTextChanged)
    {
        // A text from the object is where the editor's own undo history starts.
        m_pEditor->setText(strText);
        m_pEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
    const int nStart = pObject->GetScriptSelectionStart(), nEnd = pObject->GetScriptSelectionEnd();
    if (bTextChanged || bObjectChanged)
    {
        m_pEditor->setFirstVisibleLine(std::max(0, pObject->GetScriptTopLine()));
        m_pEditor->SetSelection(std::max(0, nStart), std::max(0, nEnd));
        m_nCaret = m_pEditor->GetCaret();
        m_pEditor->CheckSyntax();
    }
    else if (nStart != m_nKnownStart || nEnd != m_nKnownEnd)
    {
        // The same script with its selection moved from outside (Find): the editor shows the new one.
        m_pEditor->SetSelection(std::max(0, nStart), std::max(0, nEnd));
        if (m_pEditor->isVisible())
        {
            m_pEditor->ensureCursorVisible();
        }
        m_nCaret = m_pEditor->GetCaret();
    }
    m_nKnownStart = nStart;
    m_nKnownEnd = nEnd;
    m_bLoading = false;
}

bool CEventScriptDlg::Apply(int nFlags, bool bFromFocusLoss)
{
    if (m_bSuppress || m_bApplying)
    {
        return false;
    }
    CSymbolObj* pObject = m_bApplyToLoaded ? m_pLoaded : m_fnObject();
    if (!pObject || pObject != m_pLoaded)
    {
        return false;
    }
    m_bApplying = true;
    const QString strText = m_pEditor->text();
    const bool bTextChanged = !pObject->IsScriptReadonly() && !pObject->IsScriptConcealed() &&
                              WithoutCarriageReturns(pObject->GetScriptText()) != strText &&
                              !(ScriptEditorSettings::Shared().bSimplified && !pObject->IsScriptValid());
    int nStart = 0, nEnd = 0;
    m_pEditor->GetSelection(nStart, nEnd);
    const bool bSelectionChanged =
        nStart != pObject->GetScriptSelectionStart() || nEnd != pObject->GetScriptSelectionEnd();
    const bool bTopChanged = m_pEditor->firstVisibleLine() != pObject->GetScriptTopLine();
    if (!bTextChanged && !bSelectionChanged && !bTopChanged && !bFromFocusLoss)
    {
        m_bApplying = false;
        return false;
    }
    // A new text is one edit of the movie: the Timeline and the other panels show its events and
    // labels when the edit ends. The batch ends while the page is still applying, so that its own
    // reload leaves the editor as the user has it.
    std::optional<CDocUpdateScope> batch;
    if (bTextChanged)
    {
        batch.emplace(pObject->GetDocObj());
        if (nFlags & 1)
        {
            pObject->AnnounceChange(QStringLiteral("Event script for ") + pObject->GetInstanceName(), false,
                                    0);
        }
        pObject->SetScriptText(strText);
    }
    if (nStart >= 0)
    {
        pObject->SetScriptSelection(nStart, nEnd);
    }
    m_nKnownStart = pObject->GetScriptSelectionStart();
    m_nKnownEnd = pObject->GetScriptSelectionEnd();
    pObject->SetScriptTopLine(m_pEditor->firstVisibleLine());
    if (bTextChanged)
    {
        m_pEditor->CheckSyntax();
    }
    if ((bSelectionChanged || bTextChanged) && !m_bApplyToLoaded)
    {
        pObject->SelectEventAtPosition(std::min(nStart, nEnd), true);
    }
    batch.reset();
    m_bApplying = false;
    return true;
}

void CEventScriptDlg::KeepPendingEdit()
{
    if (!m_pLoaded || (!IsTimerSet() && m_nChangeState != 1))
    {
        return;
    }
    // The object may have gone from the movie (deleted, or the movie closed) since it was loaded.
    CBrivoObj* pAlive =
        CBrivoObj::LookupObjectByKey(uint32_t(m_nLoadedKey & 0xFFFFFFFFu), uint32_t(m_nLoadedKey >> 32));
    if (pAlive != m_pLoaded || m_pLoaded->AreContentsDeleted() || !m_pLoaded->GetDocObj())
    {
        return;
    }
    KillTimer();
    m_bApplyToLoaded = true;
    Apply(1);
    m_bApplyToLoaded = false;
    m_nChangeState = 2;
}

void CEventScriptDlg::SelectEditorRange(int nStart, int nEnd, bool bTakeFocus)
{
    if (m_bLoading)
    {
        return;
    }
    m_pEditor->SetSelection(nStart, nEnd);
    m_pEditor->ensureCursorVisible();
    if (bTakeFocus && !m_pEditor->hasFocus())
    {
        m_pEditor->setFocus();
    }
}

bool CEventScriptDlg::ReplaceEditorRange(int nStart, int nEnd, const QString& strText)
{
    const int nFirst = m_pEditor->firstVisibleLine();
    m_pEditor->ReplaceRange(nStart, nEnd, strText);
    m_pEditor->setFirstVisibleLine(nFirst);
    m_nChangeState = 1;
    KillTimer();
    Apply(1);
    return true;
}
