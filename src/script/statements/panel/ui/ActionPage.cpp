#include "ActionPage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "document/import/FileImport.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "script/statements/ActionObj.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/Statements.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ScriptFind.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"
#include "script/statements/events/EventCommands.h"
#include "script/statements/panel/StringIds.h"
#include "script/statements/panel/ui/ActionTree.h"
#include "script/statements/panel/ui/CustomFindReplaceDialog.h"
#include "script/statements/panel/ui/EventScriptDlg.h"
#include "script/statements/ui/StatementPages.h"

namespace
{
constexpr int kFirstInsertCommand = 35101;
constexpr int kLastInsertCommand = 35175;
// The main window's paste of copied events.
constexpr int kPasteScriptCommand = 33646;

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
    // The button row takes no part in the panel's least width: a narrow panel, or one docked beside
    // the stage (whose least width is its panels' largest), cuts the row off at its right instead of
    // being held at the width of all its buttons (over 500 pixels).
    auto* pToolbar = new QWidget(pDialog);
    pToolbar->setObjectName(QStringLiteral("ScriptToolbar"));
    pToolbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* pRow = new QHBoxLayout(pToolbar);
    pRow->setContentsMargins(0, 0, 0, 0);
    BuildToolbar(pRow);
    pColumn->addWidget(pToolbar);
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
    connect(GetEditor(), &ScriptEditCtrl::SettingsApplied, this, [this] { OnEditorSettingsChanged(); });
    connect(GetEditor(), &ScriptEditCtrl::StatementKeyAction, this,
            [this](int nAction) { OnStatementKeyAction(nAction); });
    connect(GetEditor(), &ScriptEditCtrl::StatementClicked, this,
            [this](int nPosition, bool bShift) { OnStatementClick(nPosition, bShift); });
    // Copied events pasted into the free editor: the main window pastes them into the script.
    connect(GetEditor(), &ScriptEditCtrl::PasteEventsRequested, this,
            [this]
            {
                if (CBrivoDoc* pDoc = GetHostDocument())
                {
                    m_pEditorPage->Apply(1);
                    pDoc->RunMenuCommand(kPasteScriptCommand);
                    UpdateFromSelection();
                }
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
    if (m_pFindDialog)
    {
        m_pFindDialog->disconnect(this);
        delete m_pFindDialog;
    }
    // Closing the window moves the focus away from the editor and the assistant's boxes: nothing is
    // applied any more.
    if (m_pAssistantPage)
    {
        m_pAssistantPage->DetachHost();
    }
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
    m_pAddButton = new QToolButton(pDialog);
    m_pAddButton->setObjectName(QStringLiteral("AddButton"));
    m_pAddButton->setText(LoadResString(IDS_ADD_SCRIPT));
    m_pAddButton->setToolTip(LoadResString(IDS_TIP_ADD_SCRIPT));
    m_pAddButton->setPopupMode(QToolButton::InstantPopup);
    m_pAddMenu = new QMenu(m_pAddButton);
    m_pAddMenu->setObjectName(QStringLiteral("AddMenu"));
    connect(m_pAddMenu, &QMenu::aboutToShow, this, [this] { UpdateAddMenu(); });
    m_pAddButton->setMenu(m_pAddMenu);
    pRow->addWidget(m_pAddButton);
    m_pOutlineToggle = MakeToggle(pDialog, IDS_TIP_OUTLINE_TREE, "OutlineToggle");
    m_pAssistantToggle = MakeToggle(pDialog, IDS_TIP_ASSISTANT, "AssistantToggle");
    m_pErrorToggle = MakeToggle(pDialog, IDS_TIP_HIGHLIGHT_ERRORS, "ErrorToggle");
    m_pOutlineToggle->setChecked(m_bOutlineShown);
    m_pAssistantToggle->setChecked(m_bAssistantShown);
    m_pErrorToggle->setChecked(ScriptEditorSettings::Shared().bAutoSyntax);
    m_pLineNumberToggle = MakeToggle(pDialog, IDS_TIP_LINE_NUMBERS, "LineNumberToggle");
    m_pLineNumberToggle->setChecked(ScriptEditorSettings::Shared().bLineNumbers);
    m_pDeleteButton = new QToolButton(pDialog);
    m_pDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    m_pDeleteButton->setText(LoadResString(IDS_DELETE_STATEMENT));
    m_pDeleteButton->setToolTip(LoadResString(IDS_TIP_DELETE_STATEMENT));
    m_pDeleteButton->setAutoRaise(true);
    m_pSettingsButton = new QToolButton(pDialog);
    m_pSettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    m_pSettingsButton->setText(LoadResString(IDS_MENU_EDITOR_SETTINGS));
    m_pSettingsButton->setToolTip(LoadResString(IDS_TIP_EDITOR_PREFERENCES));
    connect(m_pSettingsButton, &QToolButton::clicked, this, [this] { OpenScriptEditorPreferences(this); });
    for (QToolButton* p : {m_pOutlineToggle, m_pAssistantToggle, m_pErrorToggle, m_pLineNumberToggle,
                           m_pDeleteButton, m_pSettingsButton})
    {
        pRow->addWidget(p);
    }
    pRow->addStretch(1);
    connect(m_pLineNumberToggle, &QToolButton::clicked, this,
            [this]
            {
                GetEditor()->ToggleLineNumbers();
                m_pLineNumberToggle->setChecked(ScriptEditorSettings::Shared().bLineNumbers);
                GetEditor()->setFocus();
            });
    connect(m_pDeleteButton, &QToolButton::clicked, this,
            [this]
            {
                DeleteAtCaret();
                GetEditor()->setFocus();
            });
    ArrangeToolbar();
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
    // A page made while the assistant was hidden was hidden with it, and showing the area leaves it so.
    if (m_pAssistantPage)
    {
        m_pAssistantPage->setVisible(m_bAssistantShown);
    }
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
    const bool bSimplified = ScriptEditorSettings::Shared().bSimplified;
    m_nAddMode = bSimplified ? ADD_EVENT : ADD_SCRIPT;
    CSymbolObj* pSymbol = GetSelectedSymbol();
    // A script with errors has no statements to follow in the statement view.
    if (!pSymbol || pSymbol != m_pEditorPage->GetLoadedObject() || (bSimplified && !pSymbol->IsScriptValid()))
    {
        ClearExtendedSelection();
        m_caret.Reset();
        GetEditor()->SetStatementRange(-1, -1);
        GetEditor()->SetSecondaryRange(-1, -1);
        m_pAssistLine->clear();
        ShowAssistantPage(QString());
        PrepareAddMenu();
        UpdateStatementViewButtons();
        return;
    }
    // The caret is looked at in the object's text: an edit not yet written goes in first.
    m_pEditorPage->Apply(1);
    // The statement view works on the symbol's statements with their places in the text, so that a
    // statement is always seen with its whole construct.
    m_caret.Locate(GetEditor()->GetCaret(), pSymbol, bSimplified);
    if (!HasExtendedSelection())
    {
        ClearExtendedSelection();
    }
    // In the statement view a statement or an event's header takes actions, the closing brace of an
    // event (or no event at all) takes events.
    if (bSimplified &&
        (m_caret.GetStatement() || m_caret.kind == CScriptStatementLocation::KIND_NOT_CONVERTED ||
         (m_caret.event && m_caret.IsEventLevel() &&
          m_caret.kind != CScriptStatementLocation::KIND_EVENT_CLOSE)))
    {
        m_nAddMode = ADD_ACTION;
    }
    QString strClass, strAssist;
    if (CActionObj* pStatement = m_caret.GetStatement())
    {
        strClass = QString::fromLatin1(pStatement->GetRuntimeClass()->m_lpszClassName);
        strAssist = pStatement->GetName();
    }
    else if (IsOnEventHeader())
    {
        strClass = QString::fromLatin1(m_caret.event->GetRuntimeClass()->m_lpszClassName);
        strAssist = m_caret.event->GetName();
        if (strAssist.isEmpty())
        {
            strAssist = m_caret.event->GetHeaderText().trimmed();
        }
    }
    if (m_bAssistantShown)
    {
        ShowCaretRanges(bSimplified);
    }
    if (strClass.isEmpty())
    {
        GetEditor()->SetStatementRange(-1, -1);
        GetEditor()->SetSecondaryRange(-1, -1);
        m_pAssistLine->clear();
    }
    else
    {
        QString strLine = strAssist.section(u'\n', 0, 0);
        strLine.replace(QStringLiteral("&"), QStringLiteral("&&"));
        m_pAssistLine->setText(u' ' + strLine);
    }
    if (HasExtendedSelection())
    {
        // The statements or events the Shift moves gathered stay marked while the caret stays.
        GetEditor()->SetStatementRange(m_nExtentStart, m_nExtentEnd, true, true);
        GetEditor()->SetSecondaryRange(-1, -1);
    }
    ShowAssistantPage(strClass);
    PrepareAddMenu();
    UpdateStatementViewButtons();
}

void CActionPage::ShowCaretRanges(bool bSimplified)
{
    ScriptEditCtrl* pEditor = GetEditor();
    if (!bSimplified)
    {
        pEditor->SetStatementRange(m_caret.statementStart, m_caret.statementEnd);
        pEditor->SetSecondaryRange(-1, -1);
        return;
    }
    // The statement view marks whole lines, unless statements share the line with others; the
    // construct the statement stands in (from its lead to its tail) is the fainter range.
    const bool bWholeLines = !m_caret.partialLine || (m_caret.StartsLine() && m_caret.EndsLine());
    pEditor->SetStatementRange(m_caret.statementStart, m_caret.statementEnd, bWholeLines, bWholeLines);
    int nOuterStart = m_caret.rangeFirst, nOuterEnd = m_caret.nextStart;
    if (m_caret.GetStatement() && m_caret.event)
    {
        if (const CActionObj* pPlaced = FindStatementAt(m_caret.event, m_caret.statementStart, false))
        {
            nOuterStart = pPlaced->GetLeadStart();
            nOuterEnd = pPlaced->GetTailEnd();
        }
    }
    pEditor->SetSecondaryRange(nOuterStart, nOuterEnd, !m_caret.partialLine);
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

namespace
{
// The text a changed statement is written back as: its text (its list line in the statement view)
// without a trailing ";", "{" or blanks, which stay in the script as they were.
QString StatementTextForScript(const CActionObj& statement, bool bSimplified)
{
    QString str = bSimplified ? statement.GetListText() : statement.GetText();
    str.remove(u'\r');
    while (!str.isEmpty() && (str.endsWith(u';') || str.endsWith(u'{') || str.endsWith(u' ')))
    {
        str.chop(1);
    }
    return str;
}
} // namespace

CActionObj* CActionPage::GetEditedStatement()
{
    return m_caret.GetStatement();
}

bool CActionPage::IsOnEventHeader() const
{
    return m_caret.event != nullptr && m_caret.kind >= CScriptStatementLocation::KIND_HEADER_OF_FIRST_EVENT &&
           m_caret.kind <= CScriptStatementLocation::KIND_HEADER_OF_LAST_EVENT;
}

bool CActionPage::ApplyAssistantStatement(int /*nFlags*/)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_caret.GetStatement() || m_caret.statementStart < 0 || m_bUpdating)
    {
        return true;
    }
    const bool bSimplified = ScriptEditorSettings::Shared().bSimplified;
    const QString strText = StatementTextForScript(*m_caret.GetStatement(), bSimplified);
    if (bSimplified)
    {
        // A change that would break a sound script is refused, and the page shows the statement as
        // it still stands.
        QString strScript = GetEditor()->text();
        strScript.replace(m_caret.statementStart, m_caret.statementEnd - m_caret.statementStart, strText);
        if (!CheckSimplifiedScriptChange(pSymbol, strScript))
        {
            QTimer::singleShot(0, this, [this] { UpdateAssistant(); });
            return false;
        }
    }
    {
        const CScopedFlag guard(m_bUpdating);
        m_pEditorPage->ReplaceEditorRange(m_caret.statementStart, m_caret.statementEnd, strText);
    }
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

CEventObj* CActionPage::GetEditedEvent()
{
    return IsOnEventHeader() ? m_caret.event : nullptr;
}

bool CActionPage::ApplyAssistantEvent(CEventObj* pEvent, int /*nFlags*/)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !pEvent || pEvent != m_caret.event || m_bUpdating)
    {
        return false;
    }
    // The header line as it stands in the script: from the header to the body, without the blanks
    // and the brace before the body.
    const QString strScript = pSymbol->GetScriptText();
    const int nStart = pEvent->GetHeaderPosition();
    int nEnd = pEvent->GetBodyPosition();
    if (nStart < 0 || nEnd < nStart || nEnd > strScript.size())
    {
        return false;
    }
    while (nEnd > nStart && (strScript[nEnd - 1].isSpace() || strScript[nEnd - 1] == u'{'))
    {
        --nEnd;
    }
    const QString strHeader = pEvent->FormatHeader();
    if (strScript.mid(nStart, nEnd - nStart) == strHeader)
    {
        return false;
    }
    m_caret.event = nullptr; // the new text is read into new events
    {
        const CScopedFlag guard(m_bUpdating);
        m_pEditorPage->ReplaceEditorRange(nStart, nEnd, strHeader);
        m_pEditorPage->SelectEditorRange(nStart, nStart, false);
    }
    UpdateFromSelection();
    return true;
}

// ---- Add menu ----

namespace
{
// The items of the action menu, and of its short form, in menu order.
constexpr int kActionMenu[] = {35136, 35149, 35115, 35116, 35117, 35118, 35132, 35133, 35139, 35140, 35134,
                               35135, 35141, 35142, 35119, 35131, 35125, 35114, 35137, 35151, 35152, 35138,
                               35127, 35128, 35129, 35130, 35155, 35156, 35110, 35143, 35146, 35150, 35145,
                               35103, 35126, 35120, 35111, 35112, 35121, 35122, 35123, 35124, 35158, 35109,
                               35113, 35159, 35153, 35105, 35108, 35102, 35107, 35160, 35161, 35101, 35170,
                               35165, 35104, 35174, 35144, 35154, 35166, 35167, 35168, 35169, 35106, 35163};
constexpr int kShortActionMenu[] = {35136, 35149, 35115, 35116, 35117, 35118, 35132, 35139, 35119, 35137,
                                    35152, 35127, 35155, 35146, 35150, 35120, 35111, 35101, 35154, 35106};
// The event menu of the statement view: command and text.
struct SEventItem
{
    int nCommand;
    unsigned nText;
};
constexpr SEventItem kEventMenu[] = {
    {35301, IDS_EVENT_MENU_FRAME},     {35304, IDS_EVENT_MENU_EVERY_FRAME},
    {35306, IDS_EVENT_MENU_LOAD},      {35404, IDS_EVENT_MENU_MOUSE},
    {35403, IDS_EVENT_MENU_KEYSTROKE}, {35308, IDS_EVENT_MENU_TEXT_CHANGING},
    {35305, IDS_EVENT_MENU_FUNCTION},  {35312, IDS_EVENT_MENU_CLASS},
};
constexpr int kShowAdvancedActions = 33702;

void EnableAddMenuItems(QMenu* pMenu, CSymbolObj* pSymbol)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            EnableAddMenuItems(pSub, pSymbol);
            continue;
        }
        const int nId = pAction->data().toInt();
        if (IsInsertStatementCommand(nId))
        {
            pAction->setEnabled(pSymbol && IsInsertStatementCommandEnabled(nId, pSymbol));
        }
        else if (IsEventCommand(nId))
        {
            pAction->setEnabled(IsEventCommandEnabled(nId, pSymbol));
        }
    }
}
} // namespace

void CActionPage::UpdateAddMenu()
{
    PrepareAddMenu();
    EnableAddMenuItems(m_pAddMenu, GetSelectedSymbol());
}

void CActionPage::AddStatementItems(QMenu* pMenu, const int* pCommands, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        const int nCommand = pCommands[i];
        std::unique_ptr<CActionObj> pStatement(CActionObj::CreateForCommand(nCommand, nullptr));
        if (!pStatement || !IsInsertStatementCommand(nCommand))
        {
            continue;
        }
        QAction* pAction = pMenu->addAction(StatementCommandName(nCommand));
        pAction->setStatusTip(LoadResString(unsigned(nCommand)).section(u'\n', 0, 0));
        pAction->setData(nCommand);
        connect(pAction, &QAction::triggered, this, [this, nCommand] { InsertStatementAtCaret(nCommand); });
    }
}

void CActionPage::AddEventItems(QMenu* pMenu)
{
    auto add = [this](QMenu* pTo, int nCommand, const QString& strText)
    {
        QAction* pAction = pTo->addAction(strText);
        pAction->setData(nCommand);
        connect(pAction, &QAction::triggered, this, [this, nCommand] { InsertEventForCommand(nCommand); });
    };
    QMenu* pEvents = pMenu->addMenu(LoadResString(IDS_EVENTS_SUBMENU));
    QMenu* pFrame = pEvents->addMenu(LoadResString(IDS_EVENTS_FRAME));
    add(pFrame, eventcommands::kFrame, QStringLiteral("onFrame (...)"));
    add(pFrame, eventcommands::kEnterFrame, QStringLiteral("onSelfEvent (enterFrame)"));
    add(pFrame, eventcommands::kLoad, QStringLiteral("onSelfEvent (load)"));
    QMenu* pText = pEvents->addMenu(LoadResString(IDS_EVENTS_TEXT));
    add(pText, eventcommands::kChanged, QStringLiteral("on (changed)"));
    add(pText, eventcommands::kChangedSelf, QStringLiteral("onSelfEvent (changed)"));
    QMenu* pButton = pEvents->addMenu(LoadResString(IDS_EVENTS_BUTTON));
    QMenu* pSelf = pEvents->addMenu(LoadResString(IDS_EVENTS_SELF));
    for (int n = eventcommands::kFirstButton; n <= eventcommands::kLastButton; ++n)
    {
        add(pButton, n, FormatEventHeader(ConditionFlagsForCommand(n), false));
        const int nSelf = n - eventcommands::kFirstButton + eventcommands::kFirstSelf;
        add(pSelf, nSelf, FormatEventHeader(ConditionFlagsForCommand(nSelf), true));
    }
    add(pMenu, eventcommands::kFunction, LoadResString(IDS_EVENTS_DEFINE_FUNCTION));
    add(pMenu, eventcommands::kClass, LoadResString(IDS_EVENTS_DEFINE_CLASS));
}

void CActionPage::PrepareAddMenu()
{
    if (!m_pAddMenu)
    {
        return;
    }
    const int nShort = IsShortActionMenu() ? 1 : 0;
    if (m_nAddMode != m_nPreparedAddMode || nShort != m_nPreparedShortMenu)
    {
        m_nPreparedAddMode = m_nAddMode;
        m_nPreparedShortMenu = nShort;
        m_pAddMenu->clear();
        for (QMenu* pSub : m_pAddMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        {
            delete pSub;
        }
        if (m_nAddMode == ADD_EVENT)
        {
            for (const SEventItem& item : kEventMenu)
            {
                const int nCommand = item.nCommand;
                QAction* pAction = m_pAddMenu->addAction(LoadResString(item.nText));
                pAction->setData(nCommand);
                connect(pAction, &QAction::triggered, this,
                        [this, nCommand] { InsertEventForCommand(nCommand); });
            }
        }
        else if (m_nAddMode == ADD_ACTION)
        {
            if (nShort)
            {
                AddStatementItems(m_pAddMenu, kShortActionMenu, int(std::size(kShortActionMenu)));
            }
            else
            {
                AddStatementItems(m_pAddMenu, kActionMenu, int(std::size(kActionMenu)));
            }
            m_pAddMenu->addSeparator();
            QAction* pAdvanced = m_pAddMenu->addAction(LoadResString(IDS_SHOW_ADVANCED_ACTIONS));
            pAdvanced->setData(kShowAdvancedActions);
            pAdvanced->setCheckable(true);
            pAdvanced->setChecked(!nShort);
            connect(pAdvanced, &QAction::triggered, this,
                    [this](bool bChecked)
                    {
                        SetShortActionMenu(!bChecked);
                        PrepareAddMenu();
                    });
        }
        else
        {
            std::vector<int> aCommands;
            for (int nCommand = kFirstInsertCommand; nCommand <= kLastInsertCommand; ++nCommand)
            {
                aCommands.push_back(nCommand);
            }
            AddStatementItems(m_pAddMenu, aCommands.data(), int(aCommands.size()));
            m_pAddMenu->addSeparator();
            AddEventItems(m_pAddMenu);
        }
    }
    const unsigned nText = m_nAddMode == ADD_ACTION  ? IDS_ADD_ACTION
                           : m_nAddMode == ADD_EVENT ? IDS_ADD_EVENT
                                                     : IDS_ADD_SCRIPT;
    if (m_pAddButton->text() != LoadResString(nText))
    {
        m_pAddButton->setText(LoadResString(nText));
    }
}

bool CActionPage::InsertEventForCommand(int nCommand)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !IsEventCommandEnabled(nCommand, pSymbol))
    {
        return false;
    }
    // The new entry's text goes to the end of the script, on a line of its own, as one step of the
    // movie's history; the symbol reads it into its event as it reads every script.
    std::unique_ptr<CEventObj> pEvent(CreateEventForCommand(nCommand, pSymbol));
    if (!pEvent)
    {
        return false;
    }
    pEvent->SetParent(nullptr);
    int nBrace = 0;
    const QString strEvent = pEvent->GetNewEventText(nBrace);
    pEvent.reset();
    m_pEditorPage->Apply(1);
    const QString strScript = GetEditor()->text();
    const int nEnd = int(strScript.size());
    const QString strPrefix =
        strScript.isEmpty() || strScript.endsWith(u'\n') ? QString() : QStringLiteral("\n");
    const QString strText = strPrefix + strEvent;
    if (ScriptEditorSettings::Shared().bSimplified &&
        !CheckSimplifiedScriptChange(pSymbol, strScript + strText))
    {
        return false;
    }
    m_pEditorPage->ReplaceEditorRange(nEnd, nEnd, strText);
    const int nAt = nEnd + int(strPrefix.size());
    m_pEditorPage->SelectEditorRange(nAt, nAt, true);
    pSymbol = GetSelectedSymbol();
    if (pSymbol)
    {
        pSymbol->SetScriptSelection(nAt, nAt);
    }
    UpdateFromSelection();
    return true;
}

bool CActionPage::IsScriptingPossible()
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    return pSymbol && GetHostDocument() && !pSymbol->IsScriptReadonly() &&
           !(ScriptEditorSettings::Shared().bSimplified && !pSymbol->IsScriptValid()) &&
           pSymbol->AllowsEvents();
}

void CActionPage::UpdateStatementViewButtons()
{
    if (!ScriptEditorSettings::Shared().bSimplified || !m_pDeleteButton)
    {
        return;
    }
    m_pDeleteButton->setEnabled(IsStatementCommandEnabled(CMD_DELETE));
    GetEditor()->SetPasteBlocked(!IsStatementCommandEnabled(CMD_PASTE));
}

void CActionPage::ArrangeToolbar()
{
    const bool bSimplified = ScriptEditorSettings::Shared().bSimplified;
    m_pAssistantToggle->setVisible(!bSimplified);
    m_pErrorToggle->setVisible(!bSimplified);
    m_pLineNumberToggle->setVisible(bSimplified);
    m_pDeleteButton->setVisible(bSimplified);
    m_pLineNumberToggle->setChecked(ScriptEditorSettings::Shared().bLineNumbers);
}

void CActionPage::OnEditorSettingsChanged()
{
    if (!m_pEditorPage || m_bUpdating)
    {
        return;
    }
    const ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    {
        const QSignalBlocker block(m_pErrorToggle);
        m_pErrorToggle->setChecked(settings.bAutoSyntax);
    }
    SetPanelName(GetTitle());
    ArrangeToolbar();
    if (settings.bSimplified && !m_bAssistantShown)
    {
        const QSignalBlocker block(m_pAssistantToggle);
        m_pAssistantToggle->setChecked(true);
        SetAssistantShown(true);
    }
    // The statement view may have become the free editor or back: the menus follow on the next look.
    QTimer::singleShot(0, this, [this] { UpdateFromSelection(); });
}

bool CActionPage::IsStatementCommandEnabled(int nCommand)
{
    if (!IsScriptingPossible() || !m_pEditorPage)
    {
        return false;
    }
    const int nKind = m_caret.kind;
    const bool bOnItem =
        m_caret.IsEventLevel() ? m_caret.event != nullptr : m_caret.GetStatement() != nullptr;
    switch (nCommand)
    {
    case CMD_DELETE:
        return nKind != CScriptStatementLocation::KIND_NONE && !m_caret.statementText.trimmed().isEmpty();
    case CMD_CUT:
    case CMD_COPY:
        return bOnItem;
    case CMD_PASTE:
    {
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        if (!pData)
        {
            return false;
        }
        if (pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)))
        {
            return true;
        }
        return pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_ACTION)) &&
               nKind != CScriptStatementLocation::KIND_NONE &&
               nKind != CScriptStatementLocation::KIND_EVENT_CLOSE;
    }
    case CMD_MOVE_UP:
    case CMD_MOVE_DOWN:
    {
        // Events move; statements stay where their event holds them.
        if (!m_caret.IsEventLevel() || !m_caret.event)
        {
            return false;
        }
        const bool bUp = nCommand == CMD_MOVE_UP;
        if (bUp ? nKind != CScriptStatementLocation::KIND_HEADER_OF_MIDDLE_EVENT &&
                      nKind != CScriptStatementLocation::KIND_HEADER_OF_LAST_EVENT
                : nKind != CScriptStatementLocation::KIND_HEADER_OF_FIRST_EVENT &&
                      nKind != CScriptStatementLocation::KIND_HEADER_OF_MIDDLE_EVENT)
        {
            return false;
        }
        // A selection that holds the first (last) event cannot go further up (down).
        CEventList& list = GetSelectedSymbol()->GetEventList();
        if (list.GetChildCount() >= 2)
        {
            CBrivoObj* pEnd = bUp ? list.GetChildren().GetHead() : list.GetChildren().GetTail();
            if (list.IsChildSelected(pEnd))
            {
                return false;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void CActionPage::OnStatementKeyAction(int nAction)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    // A script with errors has no statements to act on.
    if (!pSymbol || !pSymbol->IsScriptValid())
    {
        return;
    }
    if (unsigned(nAction) & kStatementShift)
    {
        const int nMove = int(unsigned(nAction) & ~kStatementShift);
        if (nMove == KEY_BACK || nMove == KEY_FORWARD || nMove == KEY_UP || nMove == KEY_DOWN)
        {
            ExtendSelection(nMove);
        }
        return;
    }
    switch (nAction)
    {
    case CMD_DELETE:
        DeleteAtCaret();
        break;
    case CMD_CUT:
        CutAtCaret();
        break;
    case CMD_COPY:
        CopyAtCaret();
        break;
    case CMD_PASTE:
        PasteAtCaret();
        break;
    case KEY_BACK:
    case KEY_FORWARD:
    case KEY_UP:
    case KEY_DOWN:
        MoveCaretByStatement(nAction);
        break;
    default:
        break;
    }
}

bool CActionPage::DeleteAtCaret()
{
    return EditAtCaret(CMD_DELETE);
}

bool CActionPage::CutAtCaret()
{
    return EditAtCaret(CMD_CUT);
}

bool CActionPage::CopyAtCaret()
{
    return EditAtCaret(CMD_COPY);
}

bool CActionPage::EditAtCaret(int nCommand)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    const QString strScript = GetEditor()->text();
    int nStart = -1, nEnd = -1;
    CEventObj* pEvent = m_caret.IsEventLevel() ? m_caret.event : nullptr;
    const bool bExtended = HasExtendedSelection();
    if (bExtended)
    {
        // The statements or events the Shift moves gathered, in whole lines.
        nStart = m_nExtentStart;
        nEnd = m_nExtentEnd;
    }
    else if (m_caret.IsEventLevel())
    {
        // The whole event, from its header to its closing brace.
        if (!pEvent)
        {
            QApplication::beep();
            return false;
        }
        nStart = pEvent->GetHeaderPosition();
        nEnd = pEvent->GetClosePosition();
        if (nEnd >= 0 && nEnd < strScript.size() && strScript[nEnd] == u'}')
        {
            ++nEnd;
        }
    }
    else if (m_caret.GetStatement())
    {
        // The statement with its block; on lines of its own, the whole lines.
        nStart = m_caret.partialLine ? m_caret.constructStart : m_caret.wholeLineStart;
        nEnd = m_caret.partialLine ? m_caret.constructEnd : m_caret.wholeLineEnd;
    }
    nStart = std::max(nStart, 0);
    nEnd = std::min(nEnd, int(strScript.size()));
    if (nEnd <= nStart)
    {
        QApplication::beep();
        return false;
    }
    const int nCopyStart = nStart, nCopyEnd = nEnd;
    // What stood alone between two line breaks takes one of them along.
    const bool bBreakBefore = nStart == 0 || strScript[nStart - 1] == u'\n';
    if (bBreakBefore && nEnd < strScript.size() && strScript[nEnd] == u'\n')
    {
        ++nEnd;
    }
    else if (bBreakBefore && nEnd == strScript.size() && nStart > 0)
    {
        --nStart; // the last line goes with the break before it
    }
    QString strNew = strScript;
    strNew.remove(nStart, nEnd - nStart);
    // Copy too is refused where the statement could not be taken out.
    if (ScriptEditorSettings::Shared().bSimplified && !CheckSimplifiedScriptChange(pSymbol, strNew))
    {
        return false;
    }
    if (nCommand == CMD_CUT || nCommand == CMD_COPY)
    {
        if (pEvent)
        {
            // Events go to the clipboard as the main window's event copy writes them: the event alone
            // selected, its record and its text.
            CDocObj* pDocObj = GetDocObj();
            if (bExtended)
            {
                SelectEventsWithin(pSymbol, nCopyStart, nCopyEnd);
            }
            else
            {
                pSymbol->GetEventList().SelectOnlyChild(pEvent);
            }
            const QByteArray record = pDocObj ? WriteEventRecord(*pDocObj) : QByteArray();
            if (record.isEmpty())
            {
                return false;
            }
            auto* pData = new QMimeData;
            pData->setData(ClipboardMimeType(IDS_CLIPBOARD_EVENT), record);
            pData->setText(SelectedEventsText(*pDocObj));
            QApplication::clipboard()->setMimeData(pData);
        }
        else
        {
            GetEditor()->CopyRangeAsScript(nCopyStart, nCopyEnd);
        }
        if (nCommand == CMD_COPY)
        {
            return true;
        }
    }
    // Checked above.
    return ChangeScriptText(strNew, nStart, false);
}

int CActionPage::GetInsertionPosition() const
{
    const QString& strScript = m_caret.scriptText;
    if (m_caret.IsEventLevel() && m_caret.event)
    {
        // Into the event's body, before its first statement.
        const int nBody = m_caret.event->GetBodyPosition();
        const qsizetype nBrace = nBody >= 0 ? strScript.indexOf(u'{', nBody) : -1;
        return nBrace < 0 ? -1 : int(nBrace) + 1;
    }
    if (m_caret.GetStatement() && m_caret.constructEnd >= 0)
    {
        // After the statement with its block.
        return m_caret.constructEnd;
    }
    return m_caret.statementEnd;
}

bool CActionPage::ChangeScriptText(const QString& strNew, int nCaret, bool bCheck)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (bCheck)
    {
        // The check's message may come up: nothing else runs meanwhile.
        const QScopedValueRollback<bool> busy(m_bUpdating, true);
        if (ScriptEditorSettings::Shared().bSimplified && !CheckSimplifiedScriptChange(pSymbol, strNew))
        {
            return false;
        }
    }
    // Only the part that differs is replaced, as one undo step.
    const QString strOld = GetEditor()->text();
    qsizetype nFront = 0;
    const qsizetype nShorter = std::min(strOld.size(), strNew.size());
    while (nFront < nShorter && strOld[nFront] == strNew[nFront])
    {
        ++nFront;
    }
    qsizetype nBack = 0;
    while (nBack < nShorter - nFront &&
           strOld[strOld.size() - 1 - nBack] == strNew[strNew.size() - 1 - nBack])
    {
        ++nBack;
    }
    GetEditor()->SetStatementRange(-1, -1);
    GetEditor()->SetSecondaryRange(-1, -1);
    m_bUpdating = true;
    m_pEditorPage->ReplaceEditorRange(int(nFront), int(strOld.size() - nBack),
                                      strNew.mid(nFront, strNew.size() - nBack - nFront));
    if (nCaret >= 0)
    {
        m_pEditorPage->SelectEditorRange(nCaret, nCaret, false);
    }
    m_bUpdating = false;
    pSymbol = GetSelectedSymbol();
    if (pSymbol && nCaret >= 0)
    {
        pSymbol->SetScriptSelection(nCaret, nCaret);
    }
    UpdateFromSelection();
    return true;
}

bool CActionPage::PasteAtCaret()
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    CBrivoDoc* pDoc = GetHostDocument();
    if (!pSymbol || !pDoc || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    if (!pData)
    {
        return false;
    }
    if (pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)))
    {
        // Copied events: the main window pastes them into the symbol's script.
        m_pEditorPage->Apply(1);
        const bool bDone = pDoc->RunMenuCommand(kPasteScriptCommand);
        UpdateFromSelection();
        return bDone;
    }
    if (!pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_ACTION)))
    {
        return false;
    }
    const QString strPasted = QString::fromUtf8(pData->data(ClipboardMimeType(IDS_CLIPBOARD_ACTION)));
    UpdateAssistant();
    const QString strScript = GetEditor()->text();
    const int nInsert = GetInsertionPosition();
    // Statements go into an event's body: not before the first event nor after an event's closing brace.
    if (strPasted.isEmpty() || nInsert < 0 || nInsert > strScript.size() ||
        m_caret.kind == CScriptStatementLocation::KIND_NONE ||
        m_caret.kind == CScriptStatementLocation::KIND_EVENT_CLOSE)
    {
        QApplication::beep();
        return false;
    }
    int nAt = nInsert;
    while (nAt < strScript.size() &&
           (strScript[nAt] == u' ' || strScript[nAt] == u'\t' || strScript[nAt] == u'{'))
    {
        ++nAt;
    }
    QString strText;
    if (nAt >= strScript.size())
    {
        strText = u' ' + strPasted + u' ';
        nAt = int(strScript.size());
    }
    else if (strScript[nAt] == u'\n')
    {
        // On a line of its own after the caret's line, indented as that line.
        strText = u'\n' + NewLineIndent(strScript, nAt) + strPasted;
    }
    else if (nAt > nInsert && (strScript[nAt - 1] == u' ' || strScript[nAt - 1] == u'\t'))
    {
        // Between statements on one line: before the blank that parted them, so that one blank stands
        // on each side.
        strText = u' ' + strPasted;
        nAt -= 1;
    }
    else
    {
        strText = u' ' + strPasted + u' ';
    }
    QString strNew = strScript;
    strNew.insert(nAt, strText);
    int nTextEnd = nAt + int(strText.size());
    ReformatScriptText(strNew, true, &nTextEnd);
    return ChangeScriptText(strNew, nTextEnd, true);
}

namespace
{
// A place the statement view's caret stops at: an event's header or a statement, with its depth in
// blocks (0 for a header, 1 for a statement of the body, more inside blocks).
struct SCaretStop
{
    int nPosition;
    int nDepth;
    CEventObj* pEvent;
};

std::vector<SCaretStop> CollectCaretStops(CSymbolObj* pSymbol)
{
    pSymbol->AssignStatementPositions();
    std::vector<SCaretStop> aStops;
    CEventList& list = pSymbol->GetEventList();
    POSITION pos = list.GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent || pEvent->GetHeaderPosition() < 0)
        {
            continue;
        }
        aStops.push_back({pEvent->GetHeaderPosition(), 0, pEvent});
        std::vector<CActionObj*> aStatements;
        CollectStatements(pEvent, aStatements);
        for (CActionObj* pStatement : aStatements)
        {
            if (pStatement->GetTextStart() < 0 || dynamic_cast<CActionCloseBlock*>(pStatement))
            {
                continue;
            }
            int nDepth = 1;
            for (CBrivoObj* p = pStatement->GetParent(); dynamic_cast<CActionObj*>(p); p = p->GetParent())
            {
                ++nDepth;
            }
            aStops.push_back({pStatement->GetTextStart(), nDepth, pEvent});
        }
    }
    std::stable_sort(aStops.begin(), aStops.end(),
                     [](const SCaretStop& a, const SCaretStop& b) { return a.nPosition < b.nPosition; });
    return aStops;
}
} // namespace

bool CActionPage::MoveCaretByStatement(int nMove)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !pSymbol->IsScriptValid() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    const bool bBack = nMove == KEY_BACK || nMove == KEY_UP;
    const bool bBlocks = (nMove == KEY_UP || nMove == KEY_DOWN) &&
                         m_caret.kind != CScriptStatementLocation::KIND_NOT_CONVERTED;
    const std::vector<SCaretStop> aStops = CollectCaretStops(pSymbol);
    // The stop the caret stands at: the last one at or before the start of what the caret is on.
    int nFrom = GetEditor()->GetCaret();
    if (m_caret.GetStatement() && m_caret.statementStart >= 0)
    {
        nFrom = m_caret.statementStart;
    }
    else if (m_caret.IsEventLevel() && m_caret.event &&
             m_caret.kind != CScriptStatementLocation::KIND_EVENT_CLOSE)
    {
        nFrom = m_caret.event->GetHeaderPosition();
    }
    int nCurrent = -1;
    for (int i = 0; i < int(aStops.size()) && aStops[i].nPosition <= nFrom; ++i)
    {
        nCurrent = i;
    }
    const int nDepth = nCurrent >= 0 ? aStops[nCurrent].nDepth : 0;
    int nTarget = -1;
    if (bBack)
    {
        // From a place between stops (a closing brace) the stop before it is the previous one.
        const int nFirst = nCurrent >= 0 && aStops[nCurrent].nPosition == nFrom ? nCurrent - 1 : nCurrent;
        for (int i = nFirst; i >= 0 && nTarget < 0; --i)
        {
            if (!bBlocks || aStops[i].nDepth <= nDepth)
            {
                nTarget = i;
            }
        }
    }
    else
    {
        for (int i = nCurrent + 1; i < int(aStops.size()) && nTarget < 0; ++i)
        {
            if (!bBlocks || aStops[i].nDepth <= nDepth)
            {
                nTarget = i;
            }
        }
    }
    if (nTarget < 0 || aStops[nTarget].nPosition == nFrom)
    {
        QApplication::beep();
        return false;
    }
    const int nTo = aStops[nTarget].nPosition;
    GetEditor()->SetStatementRange(-1, -1);
    GetEditor()->SetSecondaryRange(-1, -1);
    m_pEditorPage->SelectEditorRange(nTo, nTo, false);
    pSymbol->SetScriptSelection(nTo, nTo);
    // The event the caret went into becomes the selected one.
    if (aStops[nTarget].pEvent != m_caret.event)
    {
        const CScopedFlag guard(m_bUpdating);
        pSymbol->GetEventList().SelectOnlyChild(aStops[nTarget].pEvent);
    }
    UpdateAssistant();
    return true;
}

// ---- The selection of several statements or events ----

namespace
{
// [nStart, nEnd) widened to whole lines where only blanks stand beside it on its lines.
std::pair<int, int> WholeLines(const QString& strScript, int nStart, int nEnd)
{
    int nFront = nStart;
    while (nFront > 0 && (strScript[nFront - 1] == u' ' || strScript[nFront - 1] == u'\t'))
    {
        --nFront;
    }
    if (nFront == 0 || strScript[nFront - 1] == u'\n')
    {
        nStart = nFront;
    }
    int nBack = nEnd;
    while (nBack < strScript.size() && (strScript[nBack] == u' ' || strScript[nBack] == u'\t'))
    {
        ++nBack;
    }
    if (nBack == strScript.size())
    {
        nEnd = nBack;
    }
    else if (strScript[nBack] == u'\n')
    {
        nEnd = nBack + 1;
    }
    return {nStart, nEnd};
}

// What the selection is made of: the symbol's events when the caret is on one, else the statements of
// the caret statement's list (each with its block and the else, catch or while that continues it).
// Each item is its range of whole lines, in text order; answers the index of the caret's item, or -1
// when there is none (no event or statement at the caret).
int CollectSelectionItems(const CScriptStatementLocation& caret, CSymbolObj* pSymbol,
                          const QString& strScript, std::vector<std::pair<int, int>>& aItems, bool& bEvents)
{
    aItems.clear();
    bEvents = caret.IsEventLevel();
    if (!caret.event)
    {
        return -1;
    }
    const int nLength = int(strScript.size());
    int nCaretItem = -1;
    if (bEvents)
    {
        CEventList& list = pSymbol->GetEventList();
        POSITION pos = list.GetChildren().GetHeadPosition();
        while (pos)
        {
            auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
            if (!pEvent)
            {
                continue;
            }
            const int nStart = pEvent->GetHeaderPosition();
            int nEnd = pEvent->GetClosePosition();
            if (nEnd >= 0 && nEnd < nLength && strScript[nEnd] == u'}')
            {
                ++nEnd;
            }
            if (nStart < 0 || nEnd <= nStart || nEnd > nLength)
            {
                continue;
            }
            if (pEvent == caret.event)
            {
                nCaretItem = int(aItems.size());
            }
            aItems.push_back(WholeLines(strScript, nStart, nEnd));
        }
        return nCaretItem;
    }
    if (caret.statementStart < 0)
    {
        return -1;
    }
    pSymbol->AssignStatementPositions();
    const CActionObj* pPlaced = FindStatementAt(caret.event, caret.statementStart, false);
    if (pPlaced && pPlaced->IsCloseBlock())
    {
        // On a block's closing brace: the statement that opened the block.
        pPlaced = dynamic_cast<const CActionObj*>(pPlaced->GetParent());
    }
    if (!pPlaced || !pPlaced->GetParent())
    {
        return -1;
    }
    const CBrivoObj* pList = pPlaced->GetParent();
    POSITION pos = pList->GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pStatement = dynamic_cast<CActionObj*>(pList->GetChildren().GetNext(pos));
        if (!pStatement || pStatement->IsCloseBlock() || pStatement->GetTextStart() < 0)
        {
            continue;
        }
        int nStart = pStatement->GetLeadStart(), nEnd = pStatement->GetTailEnd();
        if (nStart < 0 || nEnd <= nStart)
        {
            nStart = pStatement->GetTextStart();
            nEnd = pStatement->GetTextEnd();
        }
        nEnd = std::min(nEnd, nLength);
        const bool bInsidePrevious = !aItems.empty() && nStart < aItems.back().second;
        if (pStatement == pPlaced && bInsidePrevious)
        {
            // An else or catch belongs to the statement it continues.
            nCaretItem = int(aItems.size()) - 1;
        }
        if (bInsidePrevious || nEnd <= nStart)
        {
            continue;
        }
        if (pStatement == pPlaced)
        {
            nCaretItem = int(aItems.size());
        }
        aItems.push_back(WholeLines(strScript, nStart, nEnd));
    }
    return nCaretItem;
}
} // namespace

bool CActionPage::HasExtendedSelection() const
{
    return m_nExtentStart >= 0 && m_pEditorPage && GetEditor()->GetCaret() == m_nExtentCaret &&
           GetEditor()->text() == m_strExtentScript;
}

void CActionPage::ClearExtendedSelection()
{
    m_nExtentStart = m_nExtentEnd = m_nExtentCaret = -1;
    m_bExtentEvents = false;
    m_strExtentScript.clear();
}

void CActionPage::GetExtendedSelection(int& nStart, int& nEnd) const
{
    const bool bLive = HasExtendedSelection();
    nStart = bLive ? m_nExtentStart : -1;
    nEnd = bLive ? m_nExtentEnd : -1;
}

void CActionPage::SelectEventsWithin(CSymbolObj* pSymbol, int nStart, int nEnd)
{
    const QScopedValueRollback<bool> busy(m_bUpdating, true);
    CEventList& list = pSymbol->GetEventList();
    POSITION pos = list.GetChildren().GetHeadPosition();
    bool bFirst = true;
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent)
        {
            continue;
        }
        const int nHeader = pEvent->GetHeaderPosition();
        // The selection is made of whole events: the header tells which.
        const bool bInside = pEvent == m_caret.event || (nHeader >= nStart && nHeader < nEnd);
        if (!bInside)
        {
            continue;
        }
        if (bFirst)
        {
            list.SelectOnlyChild(pEvent);
            bFirst = false;
        }
        else
        {
            list.AddToSelection(pEvent, false);
        }
    }
    if (bFirst)
    {
        list.DeselectAll(false);
    }
}

void CActionPage::SetExtendedSelection(int nStart, int nEnd, int nShow)
{
    ScriptEditCtrl* pEditor = GetEditor();
    m_nExtentStart = nStart;
    m_nExtentEnd = nEnd;
    m_nExtentCaret = pEditor->GetCaret();
    m_bExtentEvents = m_caret.IsEventLevel();
    m_strExtentScript = pEditor->text();
    if (m_bExtentEvents)
    {
        if (CSymbolObj* pSymbol = GetSelectedSymbol())
        {
            SelectEventsWithin(pSymbol, nStart, nEnd);
        }
    }
    pEditor->SetSecondaryRange(-1, -1);
    pEditor->SetStatementRange(nStart, nEnd, true, true);
    // The whole selection in view where it fits, the line just added in any case.
    int nLine = 0, nIndex = 0;
    for (int nAt : {nEnd > nStart ? nEnd - 1 : nStart, nShow})
    {
        pEditor->lineIndexFromPosition(pEditor->ToBytePos(nAt), &nLine, &nIndex);
        pEditor->ensureLineVisible(nLine);
    }
    UpdateStatementViewButtons();
}

int CActionPage::CollectGatherItems(std::vector<std::pair<int, int>>& aItems, bool& bEvents)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !pSymbol->IsScriptValid() || m_bUpdating)
    {
        return -1;
    }
    UpdateAssistant();
    const int nCaretItem = CollectSelectionItems(m_caret, pSymbol, GetEditor()->text(), aItems, bEvents);
    if (nCaretItem < 0)
    {
        QApplication::beep();
    }
    return nCaretItem;
}

bool CActionPage::ExtendSelection(int nMove)
{
    std::vector<std::pair<int, int>> aItems;
    bool bEvents = false;
    const int nCaretItem = CollectGatherItems(aItems, bEvents);
    if (nCaretItem < 0)
    {
        return false;
    }
    int nStart = aItems[nCaretItem].first, nEnd = aItems[nCaretItem].second;
    if (HasExtendedSelection() && m_bExtentEvents == bEvents)
    {
        nStart = std::min(nStart, m_nExtentStart);
        nEnd = std::max(nEnd, m_nExtentEnd);
    }
    // The next item beyond the selection in the direction of the move joins it.
    const bool bBack = nMove == KEY_BACK || nMove == KEY_UP;
    int nAdded = -1;
    if (bBack)
    {
        for (int i = int(aItems.size()) - 1; i >= 0 && nAdded < 0; --i)
        {
            if (aItems[i].second <= nStart)
            {
                nAdded = i;
            }
        }
    }
    else
    {
        for (int i = 0; i < int(aItems.size()) && nAdded < 0; ++i)
        {
            if (aItems[i].first >= nEnd)
            {
                nAdded = i;
            }
        }
    }
    if (nAdded < 0)
    {
        QApplication::beep();
        return false;
    }
    (bBack ? nStart : nEnd) = bBack ? aItems[nAdded].first : aItems[nAdded].second;
    SetExtendedSelection(nStart, nEnd, aItems[nAdded].first);
    return true;
}

bool CActionPage::ExtendSelectionTo(int nPosition)
{
    std::vector<std::pair<int, int>> aItems;
    bool bEvents = false;
    const int nCaretItem = nPosition < 0 ? -1 : CollectGatherItems(aItems, bEvents);
    if (nCaretItem < 0)
    {
        return false;
    }
    // The clicked item; a click between or beyond the items takes the nearest one towards the caret.
    int nClicked = -1;
    const bool bAfter = nPosition >= aItems[nCaretItem].first;
    for (int i = 0; i < int(aItems.size()); ++i)
    {
        if (bAfter ? aItems[i].first <= nPosition : (nClicked < 0 && aItems[i].second > nPosition))
        {
            nClicked = i;
        }
    }
    if (nClicked < 0)
    {
        nClicked = nCaretItem;
    }
    const int nStart = std::min(aItems[nCaretItem].first, aItems[nClicked].first);
    const int nEnd = std::max(aItems[nCaretItem].second, aItems[nClicked].second);
    SetExtendedSelection(nStart, nEnd, aItems[nClicked].first);
    return true;
}

void CActionPage::OnStatementClick(int nPosition, bool bShift)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    // A script with errors has no statements to gather.
    if (!pSymbol || !pSymbol->IsScriptValid())
    {
        return;
    }
    if (bShift)
    {
        ExtendSelectionTo(nPosition);
        return;
    }
    ClearExtendedSelection();
}

bool CActionPage::MoveSelectedEvents(bool bUp)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    if (!IsStatementCommandEnabled(bUp ? CMD_MOVE_UP : CMD_MOVE_DOWN))
    {
        QApplication::beep();
        return false;
    }
    const QString strScript = GetEditor()->text();
    // The events in list order, each with its text, and which of them move: the selected ones, else
    // the caret's.
    struct SItem
    {
        QString strText;
        bool bMoves = false;
        bool bCaret = false;
    };
    std::vector<SItem> aItems;
    CEventList& list = pSymbol->GetEventList();
    bool bAnySelected = false;
    POSITION pos = list.GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent)
        {
            continue;
        }
        int nStart = pEvent->GetHeaderPosition();
        if (pEvent->GetLeadingPosition() >= 0 && pEvent->GetLeadingPosition() < nStart)
        {
            nStart = pEvent->GetLeadingPosition();
        }
        // The event runs to its closing brace.
        int nEnd = pEvent->GetClosePosition();
        if (nEnd >= 0 && nEnd < strScript.size() && strScript[nEnd] == u'}')
        {
            ++nEnd;
        }
        if (nStart < 0 || nEnd < nStart || nEnd > strScript.size())
        {
            return false; // the events do not match the text
        }
        SItem item;
        item.strText = strScript.mid(nStart, nEnd - nStart).trimmed();
        item.bMoves = list.IsChildSelected(pEvent);
        item.bCaret = pEvent == m_caret.event;
        bAnySelected = bAnySelected || (item.bMoves && item.bCaret);
        aItems.push_back(item);
    }
    const int nCount = int(aItems.size());
    int nCaretIndex = -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (!bAnySelected)
        {
            // A selection without the caret's event is not what the user sees: the caret's event moves.
            aItems[i].bMoves = aItems[i].bCaret;
        }
        if (aItems[i].bCaret)
        {
            nCaretIndex = i;
        }
    }
    // Each moving event changes places with its neighbour; one at the end stays.
    bool bMoved = false;
    if (bUp)
    {
        for (int i = 1; i < nCount; ++i)
        {
            if (aItems[i].bMoves && !aItems[i - 1].bMoves)
            {
                std::swap(aItems[i], aItems[i - 1]);
                bMoved = true;
            }
        }
    }
    else
    {
        for (int i = nCount - 2; i >= 0; --i)
        {
            if (aItems[i].bMoves && !aItems[i + 1].bMoves)
            {
                std::swap(aItems[i], aItems[i + 1]);
                bMoved = true;
            }
        }
    }
    if (!bMoved)
    {
        QApplication::beep();
        return false;
    }
    // The caret goes to the event now one place above (below) where the caret's event stood.
    const int nTarget = nCaretIndex + (bUp ? -1 : 1);
    QString strNew;
    int nCaret = -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (i == nTarget)
        {
            nCaret = int(strNew.size());
        }
        strNew += aItems[i].strText + u'\n';
    }
    if (strScript.endsWith(u'\n') == false && strNew.endsWith(u'\n'))
    {
        strNew.chop(1);
    }
    return ChangeScriptText(strNew, nCaret, true);
}

bool CActionPage::InsertStatementAtCaret(int nCommand)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || pSymbol->IsScriptReadonly())
    {
        return false;
    }
    m_pEditorPage->Apply(1);
    const QString strScript = GetEditor()->text();
    const int nCaret = std::clamp(GetEditor()->GetCaret(), 0, int(strScript.size()));
    CEventObj* pEvent = pSymbol->FindEventAtPosition(nCaret, true);
    if (!pEvent)
    {
        // A caret just behind the closing brace still stands in that event.
        pEvent = nCaret > 0 ? pSymbol->FindEventAtPosition(nCaret - 1, true) : nullptr;
    }
    if (!pEvent)
    {
        return AddStatementToFrameHandler(nCommand);
    }
    std::unique_ptr<CActionObj> pStatement(CActionObj::CreateForCommand(nCommand, nullptr));
    if (!pStatement || pEvent->GetBodyPosition() < 0)
    {
        return false;
    }
    // The new line goes after the caret's line, but never below the event's closing brace and never
    // above its opening one.
    // The caret's line: a caret just behind the last character of a line stands on that line.
    const int nLineStart = nCaret > 0 ? int(strScript.lastIndexOf(u'\n', nCaret - 1)) + 1 : 0;
    const qsizetype nBreak = strScript.indexOf(u'\n', nCaret);
    int nAt = nBreak < 0 ? int(strScript.size()) : int(nBreak) + 1;
    const QString strCaretLine = strScript.mid(nLineStart, nAt - nLineStart).trimmed();
    if (strCaretLine.startsWith(u'}') && nLineStart > pEvent->GetBodyPosition())
    {
        nAt = nLineStart;
    }
    const int nBrace = int(strScript.indexOf(u'{', pEvent->GetBodyPosition()));
    if (nBrace >= 0 && nAt <= nBrace)
    {
        const qsizetype nAfterBrace = strScript.indexOf(u'\n', nBrace);
        nAt = nAfterBrace < 0 ? int(strScript.size()) : int(nAfterBrace) + 1;
    }
    // Indented like the line above it, one step more when that one opens a block.
    const SScriptIndent indent = SScriptIndent::Current();
    const int nAbove = nAt >= 2 ? int(strScript.lastIndexOf(u'\n', nAt - 2)) + 1 : 0;
    int nColumns = GetLineIndentColumns(strScript, nAbove, indent.nIndent);
    if (strScript.mid(nAbove, nAt - nAbove).trimmed().endsWith(u'{'))
    {
        nColumns += indent.nIndent;
    }
    const QString strIndent = MakeScriptIndent(nColumns, indent);
    QString strText = pStatement->GetIndentedText(0);
    strText.replace(QStringLiteral("\n"), QStringLiteral("\n") + strIndent);
    strText = strIndent + strText;
    if (strText.endsWith(u'{'))
    {
        strText += u'\n' + strIndent + pStatement->GetClosingText();
    }
    strText += u'\n';
    QString strPrefix;
    if (nAt == strScript.size() && !strScript.isEmpty() && !strScript.endsWith(u'\n'))
    {
        strPrefix = QStringLiteral("\n");
    }
    m_pEditorPage->ReplaceEditorRange(nAt, nAt, strPrefix + strText);
    const int nStatement = nAt + int(strPrefix.size() + strIndent.size());
    m_pEditorPage->SelectEditorRange(nStatement, nStatement, true);
    pSymbol = GetSelectedSymbol();
    if (pSymbol)
    {
        pSymbol->SetScriptSelection(nStatement, nStatement);
    }
    UpdateFromSelection();
    return true;
}

// A caret in no handler (an empty frame script, or between handlers) gives the statement no place of
// its own: it goes where the timeline's Add Script puts it, into the current frame's handler (made
// for it when the frame has none), as one step of the movie's history. The editor then shows the
// new text with the caret on the statement, whose page opens.
bool CActionPage::AddStatementToFrameHandler(int nCommand)
{
    CDocObj* pDocObj = GetDocObj();
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pDocObj || !pSymbol || !pDocObj->CanAddAction(nCommand))
    {
        return false;
    }
    const QString strOld = pSymbol->GetScriptText();
    pDocObj->AddAction(true, nCommand);
    if (pSymbol->GetScriptText() == strOld)
    {
        return false;
    }
    UpdateFromSelection();
    return true;
}

// ---- Find and replace ----

void CActionPage::ShowFindReplaceDialog(bool bReplace)
{
    if (m_pFindDialog && m_pFindDialog->IsFindOnly() == !bReplace)
    {
        m_pFindDialog->MakeActive();
        return;
    }
    if (m_pFindDialog)
    {
        m_pFindDialog->disconnect(this);
        m_pFindDialog->close();
    }
    CBrivoDoc* pDoc = GetHostDocument();
    int nStart = 0, nEnd = 0;
    GetEditor()->GetSelection(nStart, nEnd);
    QString strFind = GetEditor()->text().mid(nStart, nEnd - nStart);
    if (strFind.isEmpty() || strFind.contains(u'\n'))
    {
        strFind = pDoc ? pDoc->GetFindText() : QString();
    }
    const bool bCurrentScript = isVisible() && !GetEditor()->text().isEmpty();
    m_pFindDialog = new CustomFindReplaceDialog(!bReplace, strFind, pDoc ? pDoc->GetReplaceText() : QString(),
                                                CustomFindReplaceDialog::FR_DOWN, bCurrentScript, this);
    connect(m_pFindDialog, &CustomFindReplaceDialog::FindReplaceRequested, this, [this] { OnFindReplace(); });
    m_pFindDialog->show();
    m_pFindDialog->MakeActive();
}

void CActionPage::OnFindReplace()
{
    CustomFindReplaceDialog* pDialog = m_pFindDialog;
    if (!pDialog)
    {
        return;
    }
    const int nAction = pDialog->GetAction();
    if (nAction == CustomFindReplaceDialog::ACTION_CLOSING)
    {
        m_pFindDialog = nullptr;
        return;
    }
    const QString strFind = pDialog->GetFindText();
    const QString strReplace = pDialog->GetReplaceText();
    if (strFind.isEmpty())
    {
        return;
    }
    if (pDialog->GetScope() != CustomFindReplaceDialog::SCOPE_CURRENT_SCRIPT)
    {
        // Names and scripts of the whole movie: the document's search.
        CBrivoDoc* pDoc = GetHostDocument();
        if (!pDoc)
        {
            return;
        }
        const int nOptions = CBrivoDoc::ScopeOptions(pDialog->GetScope()) |
                             (pDialog->IsSearchDown() ? CDocObj::kFindForward : 0) |
                             (pDialog->IsMatchCase() ? CDocObj::kFindMatchCase : 0) |
                             (pDialog->IsWholeWord() ? CDocObj::kFindWholeWord : 0);
        pDoc->SetFindScope(pDialog->GetScope());
        if (nAction == CustomFindReplaceDialog::ACTION_FIND_NEXT)
        {
            pDoc->Find(strFind, nOptions);
        }
        else if (nAction == CustomFindReplaceDialog::ACTION_REPLACE)
        {
            pDoc->Replace(strFind, nOptions, strReplace);
        }
        else if (nAction == CustomFindReplaceDialog::ACTION_REPLACE_ALL)
        {
            pDoc->ReplaceAll(strFind, nOptions, strReplace);
        }
        UpdateFromSelection();
        return;
    }
    SScriptFindOptions options;
    options.bMatchCase = pDialog->IsMatchCase();
    options.bWholeWord = pDialog->IsWholeWord();
    options.bDown = pDialog->IsSearchDown();
    ScriptEditCtrl* pEditor = GetEditor();
    const bool bWritable = GetSelectedSymbol() && pEditor->IsEditable();
    if (nAction == CustomFindReplaceDialog::ACTION_REPLACE_ALL)
    {
        int nCount = 0;
        const QString strOld = pEditor->text();
        const QString strNew = ReplaceAllScriptText(strOld, strFind, strReplace, options, nCount);
        if (nCount == 0 || !bWritable)
        {
            BzMessageBox(LoadResString(IDS_CANNOT_FIND).arg(strFind));
            return;
        }
        // The whole text at once: one step of the movie's history.
        m_pEditorPage->ReplaceEditorRange(0, int(strOld.size()), strNew);
        UpdateFromSelection();
        return;
    }
    int nStart = 0, nEnd = 0;
    pEditor->GetSelection(nStart, nEnd);
    if (nAction == CustomFindReplaceDialog::ACTION_REPLACE && bWritable && nEnd > nStart)
    {
        // The selection is the match found last: it is replaced, and the search goes on behind it.
        const QString strSelected = pEditor->text().mid(nStart, nEnd - nStart);
        if (strSelected.compare(strFind, options.bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
        {
            m_pEditorPage->ReplaceEditorRange(nStart, nEnd, strReplace);
            nEnd = nStart + int(strReplace.size());
            if (!options.bDown)
            {
                nEnd = nStart;
            }
            nStart = nEnd;
        }
    }
    const int nAt = FindScriptText(pEditor->text(), strFind, options.bDown ? nEnd : nStart, options);
    if (nAt < 0)
    {
        BzMessageBox(LoadResString(IDS_CANNOT_FIND).arg(strFind));
        return;
    }
    m_pEditorPage->SelectEditorRange(nAt, nAt + int(strFind.size()), false);
}
