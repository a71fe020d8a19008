#include "ActionPage.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "script/statements/ActionObj.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/StringIds.h"
#include "script/statements/panel/ui/ActionTree.h"
#include "script/statements/panel/ui/EventScriptDlg.h"
#include "script/statements/ui/StatementPages.h"

namespace
{
QString Section()
{
    return QString::fromLatin1(kScriptPanelSection);
}

QToolButton* MakeToggle(QWidget* pParent, unsigned nTip, const char* pszName)
{
    auto* p = new QToolButton(pParent);
    p->setObjectName(QString::fromLatin1(pszName));
    p->setCheckable(true);
    p->setText(LoadResString(nTip));
    p->setToolTip(LoadResString(nTip));
    p->setAutoRaise(true);
    return p;
}
} // namespace

CActionPage::CActionPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CActionPage"));
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    settings.Load();
    const bool bSimplified = settings.bSimplified;
    m_bAssistantShown = bSimplified || Profile::GetInt(Section(), QStringLiteral("MuggleMode"), 0) != 0;
    m_bOutlineShown =
        Profile::GetInt(Section(), QStringLiteral("ExpertSplitterMode"), bSimplified ? 0 : 1) != 0;
    const int nFraction = Profile::GetInt(Section(), QStringLiteral("SplitterExpertVertical"), -1);
    m_dSplitterFraction = nFraction < 0 ? -1.0 : nFraction / 16384.0;
}

void CActionPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pColumn = new QVBoxLayout(pDialog);
    pColumn->setContentsMargins(2, 2, 2, 2);
    pColumn->setSpacing(1);
    auto* pRow = new QHBoxLayout;
    BuildToolbar(pRow);
    pColumn->addLayout(pRow);
    m_pAssistLine = new QLabel(pDialog);
    m_pAssistLine->setObjectName(QStringLiteral("AssistLine"));
    m_pAssistLine->setAutoFillBackground(true);
    QPalette pal = m_pAssistLine->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Light));
    m_pAssistLine->setPalette(pal);
    pColumn->addWidget(m_pAssistLine);
    m_pAssistantArea = new QWidget(pDialog);
    m_pAssistantArea->setObjectName(QStringLiteral("AssistantArea"));
    m_pAssistantArea->setMinimumHeight(64);
    auto* pAreaLayout = new QVBoxLayout(m_pAssistantArea);
    pAreaLayout->setContentsMargins(0, 0, 0, 0);
    pColumn->addWidget(m_pAssistantArea);
    m_pSplitter = new QSplitter(Qt::Horizontal, pDialog);
    m_pTree = new CActionTree(m_pSplitter);
    m_pEditorPage = new CEventScriptDlg([this] { return GetSelectedSymbol(); }, m_pSplitter);
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pEditorPage);
    m_pSplitter->setStretchFactor(1, 1);
    m_pSplitter->setChildrenCollapsible(false);
    pColumn->addWidget(m_pSplitter, 1);
    connect(m_pSplitter, &QSplitter::splitterMoved, this,
            [this](int nPos)
            {
                if (m_pSplitter->width() > 0)
                {
                    m_dSplitterFraction = double(nPos) / m_pSplitter->width();
                }
            });
    // The editor and the tree apply in their own time (the editor after a pause, the tree never).
    for (QWidget* p : {static_cast<QWidget*>(GetEditor()), GetEditor()->viewport(),
                       static_cast<QWidget*>(m_pTree), m_pTree->viewport()})
    {
        CApplyTriggers::SetOwnHandler(p);
    }
    connect(m_pEditorPage, &CEventScriptDlg::ChangeTimerRan, this, [this] { UpdateAssistant(); });
    // Undo in the editor is the movie's: what was typed is applied first, so it is one step too.
    GetEditor()->SetUndoHandler(
        [this](bool bRedo)
        {
            CBrivoDoc* pDoc = GetHostDocument();
            if (!pDoc)
            {
                return;
            }
            m_pEditorPage->Apply(1);
            if (bRedo ? pDoc->CanRedo() : pDoc->CanUndo())
            {
                bRedo ? pDoc->Redo() : pDoc->Undo();
            }
            UpdateFromSelection();
        });
    connect(m_pTree, &CActionTree::ObjectChosen, this,
            [this](CBrivoObj* pObject)
            {
                if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject))
                {
                    if (CBrivoObj* pParentObj = pSymbol->GetParent())
                    {
                        pParentObj->SelectOnly(pSymbol, true);
                    }
                    UpdateFromSelection();
                }
                else
                {
                    ShowObjectInScript(pObject);
                }
            });
    Relayout();
}

CActionPage::~CActionPage()
{
    // Closing the window moves the focus away from the editor: nothing is applied any more.
    if (m_pEditorPage)
    {
        m_pEditorPage->SetSuppressed(true);
        GetEditor()->disconnect();
    }
    Profile::WriteInt(Section(), QStringLiteral("MuggleMode"), m_bAssistantShown ? 1 : 0);
    Profile::WriteInt(Section(), QStringLiteral("ExpertSplitterMode"), m_bOutlineShown ? 1 : 0);
    if (m_dSplitterFraction >= 0)
    {
        Profile::WriteInt(Section(), QStringLiteral("SplitterExpertVertical"),
                          int(std::lround(m_dSplitterFraction * 16384)));
    }
}

void CActionPage::BuildToolbar(QHBoxLayout* pRow)
{
    QWidget* pDialog = GetDialog();
    auto* pAdd = new QToolButton(pDialog);
    pAdd->setObjectName(QStringLiteral("AddButton"));
    pAdd->setText(LoadResString(IDS_ADD_SCRIPT));
    pAdd->setToolTip(LoadResString(IDS_TIP_ADD_SCRIPT));
    pAdd->setEnabled(false); // the insert menus are offered by the main window's Insert menu
    pRow->addWidget(pAdd);
    m_pOutlineToggle = MakeToggle(pDialog, IDS_TIP_OUTLINE_TREE, "OutlineToggle");
    m_pAssistantToggle = MakeToggle(pDialog, IDS_TIP_ASSISTANT, "AssistantToggle");
    m_pErrorToggle = MakeToggle(pDialog, IDS_TIP_HIGHLIGHT_ERRORS, "ErrorToggle");
    m_pOutlineToggle->setChecked(m_bOutlineShown);
    m_pAssistantToggle->setChecked(m_bAssistantShown);
    m_pErrorToggle->setChecked(ScriptEditorSettings::Shared().bAutoSyntax);
    for (QToolButton* p : {m_pOutlineToggle, m_pAssistantToggle, m_pErrorToggle})
    {
        pRow->addWidget(p);
    }
    pRow->addStretch(1);
    connect(m_pOutlineToggle, &QToolButton::toggled, this, [this](bool b) { SetOutlineShown(b); });
    connect(m_pAssistantToggle, &QToolButton::toggled, this, [this](bool b) { SetAssistantShown(b); });
    connect(m_pErrorToggle, &QToolButton::toggled, this,
            [](bool b)
            {
                ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
                settings.bAutoSyntax = b;
                settings.Save();
            });
}

QString CActionPage::GetTitle() const
{
    return LoadResString(ScriptEditorSettings::Shared().bSimplified ? IDS_ACTIONS_PANEL_TITLE
                                                                    : IDS_SCRIPT_PANEL_TITLE);
}

CBrivoDoc* CActionPage::GetHostDocument()
{
    if (m_pDocument)
    {
        return m_pDocument;
    }
    return GetDocument();
}

CDocObj* CActionPage::GetDocObj() const
{
    CBrivoDoc* pDoc = m_pDocument ? m_pDocument : GetDocument();
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

void CActionPage::ApplyToSelection()
{
    if (m_pEditorPage)
    {
        m_pEditorPage->Apply(1);
    }
}

CSymbolObj* CActionPage::GetSelectedSymbol()
{
    CBrivoDoc* pDoc = GetHostDocument();
    CDocObj* pDocObj = pDoc ? pDoc->GetDocObj() : nullptr;
    return pDocObj ? dynamic_cast<CSymbolObj*>(pDocObj->GetCurrentSymbol()) : nullptr;
}

ScriptEditCtrl* CActionPage::GetEditor() const
{
    return m_pEditorPage->GetEditor();
}

QString CActionPage::GetAssistLine() const
{
    return m_pAssistLine->text();
}

void CActionPage::SetAssistantShown(bool bShown)
{
    if (!m_pAssistantToggle)
    {
        return;
    }
    m_bAssistantShown = bShown || ScriptEditorSettings::Shared().bSimplified;
    m_pAssistantToggle->setChecked(m_bAssistantShown);
    Relayout();
    UpdateAssistant();
}

void CActionPage::SetOutlineShown(bool bShown)
{
    if (!m_pOutlineToggle)
    {
        return;
    }
    m_bOutlineShown = bShown;
    m_pOutlineToggle->setChecked(bShown);
    if (bShown)
    {
        CBrivoDoc* pDoc = GetHostDocument();
        m_pTree->FillTree(pDoc ? pDoc->GetDocObj() : nullptr);
    }
    Relayout();
}

void CActionPage::Relayout()
{
    m_pTree->setVisible(m_bOutlineShown);
    m_pAssistLine->setVisible(m_bAssistantShown);
    m_pAssistantArea->setVisible(m_bAssistantShown);
    if (m_bOutlineShown && m_pSplitter->width() > 0)
    {
        // No saved place: the tree gets 210 pixels in a panel wider than 300.
        const int nWidth = m_pSplitter->width();
        int nTree = m_dSplitterFraction >= 0 ? int(std::lround(nWidth * m_dSplitterFraction))
                                             : (nWidth > 300 ? 210 : 0);
        if (nTree >= 100 && nWidth - nTree - 5 >= 100)
        {
            m_pSplitter->setSizes({nTree, nWidth - nTree - m_pSplitter->handleWidth()});
        }
    }
}

void CActionPage::UpdateFromSelection()
{
    if (m_bUpdating || !m_pEditorPage)
    {
        return;
    }
    m_bUpdating = true;
    m_pEditorPage->LoadFromObject();
    CSymbolObj* pSymbol = GetSelectedSymbol();
    const bool bScripting = pSymbol && !pSymbol->IsScriptReadonly() &&
                            !(ScriptEditorSettings::Shared().bSimplified && !pSymbol->IsScriptValid());
    GetEditor()->SetEditable(bScripting);
    if (m_bOutlineShown)
    {
        CBrivoDoc* pDoc = GetHostDocument();
        m_pTree->FillTree(pDoc ? pDoc->GetDocObj() : nullptr);
    }
    m_bUpdating = false;
    UpdateAssistant();
}

void CActionPage::UpdateAssistant()
{
    if (!m_pEditorPage)
    {
        return;
    }
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || pSymbol != m_pEditorPage->GetLoadedObject())
    {
        m_caret.Clear();
        GetEditor()->SetStatementRange(-1, -1);
        m_pAssistLine->clear();
        ShowAssistantPage(QString());
        return;
    }
    // The caret is looked at in the object's text: an edit not yet written goes in first.
    m_pEditorPage->Apply(1);
    m_caret = LocateScriptCaret(pSymbol, GetEditor()->GetCaret());
    QString strClass, strAssist;
    if (m_caret.pStatement)
    {
        strClass = QString::fromLatin1(m_caret.pStatement->GetRuntimeClass()->m_lpszClassName);
        strAssist = m_caret.pStatement->GetName();
    }
    else if (m_caret.pEvent && m_caret.bOnHeader)
    {
        strClass = QString::fromLatin1(m_caret.pEvent->GetRuntimeClass()->m_lpszClassName);
        strAssist = m_caret.pEvent->GetName();
        if (strAssist.isEmpty())
        {
            strAssist = m_caret.pEvent->GetHeaderText().trimmed();
        }
    }
    if (m_bAssistantShown)
    {
        GetEditor()->SetStatementRange(m_caret.nStart, m_caret.nEnd);
    }
    if (strClass.isEmpty())
    {
        GetEditor()->SetStatementRange(-1, -1);
        m_pAssistLine->clear();
    }
    else
    {
        QString strLine = strAssist.section(u'\n', 0, 0);
        strLine.replace(QStringLiteral("&"), QStringLiteral("&&"));
        m_pAssistLine->setText(u' ' + strLine);
    }
    ShowAssistantPage(strClass);
}

void CActionPage::ShowAssistantPage(const QString& strClass)
{
    const QString strPageClass = strClass.isEmpty() ? QString() : GetAssistantPageClass(strClass);
    if (m_pAssistantPage && !strPageClass.isEmpty() && m_pAssistantPage->objectName() == strPageClass)
    {
        m_pAssistantPage->LoadFromObject();
        return;
    }
    if (m_pAssistantPage)
    {
        // The page may be the one asking (its apply changed the statement's kind): it goes later.
        m_pAssistantPage->hide();
        m_pAssistantPage->setEnabled(false);
        m_pAssistantPage->deleteLater();
        m_pAssistantPage = nullptr;
    }
    if (strPageClass.isEmpty())
    {
        return;
    }
    m_pAssistantPage = CreateAssistantPage(strClass, this, m_pAssistantArea);
    if (m_pAssistantPage)
    {
        m_pAssistantArea->layout()->addWidget(m_pAssistantPage);
        m_pAssistantPage->LoadFromObject();
        m_pAssistantPage->setVisible(m_bAssistantShown);
    }
}

void CActionPage::ShowObjectInScript(CBrivoObj* pObject)
{
    auto* pEvent = dynamic_cast<CEventObj*>(pObject);
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pEvent || !pSymbol)
    {
        return;
    }
    if (pEvent->GetParent() != &pSymbol->GetEventList() && pEvent->GetParent() != pSymbol)
    {
        // An event of another symbol: that symbol becomes the selected one first.
        CBrivoObj* pOwner = pEvent->GetParent();
        while (pOwner && !dynamic_cast<CSymbolObj*>(pOwner))
        {
            pOwner = pOwner->GetParent();
        }
        if (!pOwner || !pOwner->GetParent())
        {
            return;
        }
        pOwner->GetParent()->SelectOnly(pOwner, true);
        UpdateFromSelection();
        pSymbol = GetSelectedSymbol();
        if (pSymbol != pOwner)
        {
            return;
        }
    }
    m_pEditorPage->LoadFromObject();
    const int nStart = pEvent->GetHeaderPosition();
    m_pEditorPage->SelectEditorRange(nStart, nStart, true);
    pSymbol->SetScriptSelection(nStart, nStart);
    UpdateAssistant();
}

CActionObj* CActionPage::GetEditedStatement()
{
    return m_caret.pStatement.get();
}

bool CActionPage::ApplyAssistantStatement(int /*nFlags*/)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_caret.pStatement || m_caret.nStart < 0 || m_bUpdating)
    {
        return true;
    }
    const QString strText = StatementTextForScript(*m_caret.pStatement);
    m_bUpdating = true;
    m_pEditorPage->ReplaceEditorRange(m_caret.nStart, m_caret.nEnd, strText);
    m_bUpdating = false;
    UpdateFromSelection();
    return true;
}

void CActionPage::CommitPendingEdit()
{
    if (m_pEditorPage)
    {
        m_pEditorPage->FinishChangeTimer();
    }
}
