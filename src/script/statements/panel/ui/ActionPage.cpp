#include "ActionPage.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/PanelFrame.h"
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
#include "script/statements/panel/ui/EventScriptDlg.h"
#include "script/statements/ui/StatementPages.h"

namespace
{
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
            [this](CBrivoObj* pObject) { ChooseTreeObject(pObject); });
    connect(m_pTree, &CActionTree::CommandRequested, this,
            [this](int nCommand) { RunTreeKeyCommand(nCommand); });
    connect(m_pTree, &CActionTree::AllEventsRequested, this,
            [this](CBrivoObj* pEvent) { SelectAllEventsOf(pEvent); });
    connect(m_pTree, &CActionTree::LeaveRequested, this,
            [this]
            {
                if (ScriptEditCtrl* pEditor = GetEditor())
                {
                    pEditor->setFocus(Qt::TabFocusReason);
                }
            });
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pt) { ShowTreeMenu(pt); });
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
        // On the brace that closes an event the statement view keeps an empty mark at the caret, so
        // that Delete still reaches the panel and deletes the event.
        const bool bOnEventClose =
            bSimplified && m_caret.event && m_caret.kind == CScriptStatementLocation::KIND_EVENT_CLOSE;
        const int nMark = bOnEventClose ? GetEditor()->GetCaret() : -1;
        GetEditor()->SetStatementRange(nMark, nMark);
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

void CActionPage::ChooseTreeObject(CBrivoObj* pObject)
{
    if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject))
    {
        // The chosen symbol becomes the movie's only selection: what was selected inside
        // it would otherwise stay the symbol the panel shows.
        if (CBrivoObj* pParentObj = pSymbol->GetParent())
        {
            pParentObj->SelectOnlyChild(pSymbol);
        }
        // The symbol itself is chosen, not an event it had selected.
        pSymbol->GetEventList().DeselectAll(false);
        UpdateFromSelection();
    }
    else
    {
        ShowObjectInScript(pObject);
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
        pOwner->GetParent()->SelectOnlyChild(pOwner);
        UpdateFromSelection();
        pSymbol = GetSelectedSymbol();
        if (pSymbol != pOwner)
        {
            return;
        }
    }
    m_pEditorPage->LoadFromObject();
    const int nStart = pEvent->GetHeaderPosition();
    // The keyboard stays in the tree, where the event was chosen; the event is the one selected in its
    // list, which the movie's commands then act on.
    m_pEditorPage->SelectEditorRange(nStart, nStart, false);
    pSymbol->SetScriptSelection(nStart, nStart);
    if (auto* pList = dynamic_cast<CEventList*>(pEvent->GetParent()))
    {
        pList->SelectOnlyChild(pEvent);
    }
    UpdateAssistant();
}

void CActionPage::SendMainWindowCommand(int nCommand)
{
    CBrivoDoc* pDoc = GetHostDocument();
    if (!pDoc || !nCommand)
    {
        return;
    }
    // What was typed counts first.
    m_pEditorPage->Apply(1);
    if (IPanelFrame* pFrame = GetFrame())
    {
        pFrame->SendCommand(nCommand);
    }
    else if (!pDoc->RunMenuCommand(nCommand) && !pDoc->OnTimelineCommand(unsigned(nCommand)))
    {
        // Without a main window (tests) the movie runs the command as the main window would.
        pDoc->OnObjectCommand(unsigned(nCommand));
    }
    UpdateFromSelection();
}

void CActionPage::RunTreeKeyCommand(int nCommand)
{
    SendMainWindowCommand(nCommand);
    // The tree keeps the keyboard.
    m_pTree->setFocus();
}

void CActionPage::SelectAllEventsOf(CBrivoObj* pEvent)
{
    auto* pList = pEvent ? dynamic_cast<CEventList*>(pEvent->GetParent()) : nullptr;
    if (!pList)
    {
        return;
    }
    pList->SelectAllChildren(true);
    UpdateFromSelection();
    m_pTree->setFocus();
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
