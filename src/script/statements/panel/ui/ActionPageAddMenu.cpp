#include <iterator>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

#include "ActionPage.h"
#include "app/BrivoDoc.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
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
#include "script/statements/events/EventCommands.h"
#include "script/statements/menus/ui/InsertStatementMenu.h"
#include "script/statements/panel/StringIds.h"
#include "script/statements/panel/ui/ActionTree.h"
#include "script/statements/panel/ui/EventScriptDlg.h"
#include "script/statements/ui/StatementPages.h"

namespace
{
constexpr int kFirstInsertCommand = 35101;
constexpr int kLastInsertCommand = 35175;
} // namespace

// The script panel's Add menu, its toolbar and which statement commands can be used now.

namespace
{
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
    AppendEventMenuItems(pMenu,
                         [this](QAction* pAction, int nCommand) {
                             connect(pAction, &QAction::triggered, this,
                                     [this, nCommand] { InsertEventForCommand(nCommand); });
                         });
}

void CActionPage::FillAddMenu(QMenu* pMenu, int nMode, bool bShort)
{
    if (nMode == ADD_EVENT)
    {
        for (const SEventItem& item : kEventMenu)
        {
            const int nCommand = item.nCommand;
            QAction* pAction = pMenu->addAction(LoadResString(item.nText));
            pAction->setData(nCommand);
            connect(pAction, &QAction::triggered, this,
                    [this, nCommand] { InsertEventForCommand(nCommand); });
        }
    }
    else if (nMode == ADD_ACTION)
    {
        if (bShort)
        {
            AddStatementItems(pMenu, ActionMenuCommands(true).data(), int(ActionMenuCommands(true).size()));
        }
        else
        {
            AddStatementItems(pMenu, ActionMenuCommands(false).data(), int(ActionMenuCommands(false).size()));
        }
        pMenu->addSeparator();
        QAction* pAdvanced = pMenu->addAction(LoadResString(IDS_SHOW_ADVANCED_ACTIONS));
        pAdvanced->setData(kShowAdvancedActions);
        pAdvanced->setCheckable(true);
        pAdvanced->setChecked(!bShort);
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
        AddStatementItems(pMenu, aCommands.data(), int(aCommands.size()));
        pMenu->addSeparator();
        AddEventItems(pMenu);
    }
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
        FillAddMenu(m_pAddMenu, m_nAddMode, nShort != 0);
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

// ---- The outline tree's context menu ----

namespace
{
enum ETreeCommand
{
    kCutEvent = 33686,
    kCopyEvent = 33687,
    kDeleteEvent = 33689,
    kCutObject = 33690,
    kCopyObject = 33691,
    kDeleteObject = 33692,
    kPasteEvents = 33646,
    kPasteObject = 57637,
};
} // namespace

std::unique_ptr<QMenu> CActionPage::BuildTreeMenu(const QPoint& pt)
{
    CBrivoDoc* pDoc = GetHostDocument();
    if (!pDoc || !pDoc->GetDocObj())
    {
        return nullptr;
    }
    QTreeWidgetItem* pItem = m_pTree->itemAt(pt);
    CBrivoObj* pObject = CActionTree::GetItemObject(pItem);
    // The item's object becomes the selection unless it already is.
    if (auto* pEvent = dynamic_cast<CEventObj*>(pObject))
    {
        // The caret goes to the event's header, where the event commands find it.
        auto* pList = dynamic_cast<CEventList*>(pEvent->GetParent());
        ChooseTreeObject(pEvent);
        if (pList && !pList->IsChildSelected(pEvent))
        {
            pList->SelectOnlyChild(pEvent);
        }
    }
    else if (pObject && !(pObject->GetParent() && pObject->GetParent()->IsChildSelected(pObject) &&
                          pObject->GetParent()->HasSingleSelection()))
    {
        ChooseTreeObject(pObject);
    }
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol)
    {
        return nullptr;
    }
    const bool bEvent = pSymbol->GetEventList().HasSelection();
    const bool bReadonly = pSymbol->IsScriptReadonly();
    const bool bConcealed = pSymbol->IsScriptConcealed();
    auto pMenu = std::make_unique<QMenu>(this);
    auto add = [&pMenu](int nId, unsigned nText)
    {
        QAction* pAction = pMenu->addAction(LoadResString(nText));
        pAction->setData(nId);
        return pAction;
    };
    const bool bEdit = pItem && !(bReadonly && bEvent);
    add(bEvent ? kCutEvent : kCutObject, IDS_TREE_MENU_CUT)->setEnabled(bEdit);
    add(bEvent ? kCopyEvent : kCopyObject, IDS_TREE_MENU_COPY)->setEnabled(bEdit || (bEvent && !bConcealed));
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    const bool bPaste = pData && pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)) && !bConcealed &&
                        !bReadonly && pSymbol->AllowsEvents();
    add(bEvent ? kPasteEvents : kPasteObject, IDS_TREE_MENU_PASTE)->setEnabled(bPaste);
    add(bEvent ? kDeleteEvent : kDeleteObject, IDS_TREE_MENU_DELETE)->setEnabled(bEdit);
    if (!bReadonly)
    {
        const bool bSimplified = ScriptEditorSettings::Shared().bSimplified;
        QMenu* pInsert =
            pMenu->addMenu(LoadResString(bSimplified ? IDS_TREE_MENU_ACTION : IDS_TREE_MENU_SCRIPT));
        FillAddMenu(pInsert, bSimplified ? ADD_ACTION : ADD_SCRIPT, IsShortActionMenu());
        EnableAddMenuItems(pInsert, pSymbol);
        pInsert->menuAction()->setEnabled(pItem != nullptr);
    }
    return pMenu;
}

void CActionPage::RunTreeMenuCommand(int nCommand)
{
    // The menu's commands are the main window's: the event commands act on the event the menu
    // selected, after the main window's confirm box for a deletion.
    SendMainWindowCommand(nCommand);
}

void CActionPage::ShowTreeMenu(const QPoint& pt)
{
    std::unique_ptr<QMenu> pMenu = BuildTreeMenu(pt);
    if (!pMenu)
    {
        return;
    }
    QAction* pChosen = pMenu->exec(m_pTree->viewport()->mapToGlobal(pt));
    // The insert items have done their work when triggered; the others are the movie's commands.
    if (pChosen && pChosen->parent() == pMenu.get() && !pChosen->menu())
    {
        RunTreeMenuCommand(pChosen->data().toInt());
    }
}
