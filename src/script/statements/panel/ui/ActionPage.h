#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QPointer>

#include "panels/base/ui/TextPropPage.h"
#include "script/statements/editor/StatementActions.h"
#include "script/statements/locator/ScriptStatementLocation.h"
#include "script/statements/panel/ui/CustomFindReplaceDialog.h"
#include "script/statements/ui/ActionSubDlg.h"

class CActionTree;
class QMenu;
class CBrivoObj;
class CEventScriptDlg;
class CSymbolObj;
class QLabel;
class QSplitter;
class QToolButton;
class ScriptEditCtrl;

// The Script panel: the script editor of the selected symbol, with the Script Outline Tree at its left
// and the Script Assistant above it, which shows the page of the statement under the caret. Changing a
// field there prints the statement back into the script in place of its old text.
class CActionPage : public CTextPropPage, public IScriptAssistantHost
{
    Q_OBJECT
public:
    explicit CActionPage(QWidget* pParent = nullptr);
    ~CActionPage() override;

    // The document shown; without one, the main window's active document.
    void SetDocument(CBrivoDoc* pDoc) { m_pDocument = pDoc; }
    CBrivoDoc* GetHostDocument() override;
    CDocObj* GetDocObj() const override;
    // The symbol whose script the panel shows: the document's current symbol.
    CSymbolObj* GetSelectedSymbol();

    void OnInitDialog() override;
    // "Script", or "Actions" in simplified mode.
    QString GetTitle() const override;
    // The panel's dialog template: its identity in saved layouts.
    static constexpr int IDD = 5032;
    int GetTemplateId() const override { return IDD; }
    // The document's selection changed: show the selected symbol's script and what is at its caret.
    void UpdateFromSelection() override;
    // Writes the editor's text to the symbol (one undo step when it changed).
    void ApplyToSelection() override;
    // Looks at the caret: the assist line, the statement highlight and the assistant page.
    void UpdateAssistant();
    void CommitPendingEdit() override;
    // Selects the object's text in the editor (an event: its header line).
    void ShowObjectInScript(CBrivoObj* pObject);

    void SetAssistantShown(bool bShown);
    bool IsAssistantShown() const { return m_bAssistantShown; }
    void SetOutlineShown(bool bShown);
    bool IsOutlineShown() const { return m_bOutlineShown; }

    // ---- Add menu ----
    // What the add button offers: the whole script menu (statements and events), the actions of a
    // body, or the events (the statement view on an event's header).
    enum EAddMode
    {
        ADD_SCRIPT = 0,
        ADD_ACTION = 1,
        ADD_EVENT = 2
    };
    int GetAddMode() const { return m_nAddMode; }
    QToolButton* GetAddButton() const { return m_pAddButton; }
    // The add button's menu for the current add mode, its items enabled for the selected symbol.
    QMenu* GetAddMenu() const { return m_pAddMenu; }
    void UpdateAddMenu();
    // Adds the entry of an event command to the end of the selected symbol's script as one undo step;
    // the caret goes to its header. False when the symbol cannot take it now.
    bool InsertEventForCommand(int nCommand);
    // Puts the new statement of the insert command on the line after the caret's, indented there (a
    // block statement with its closing line), as one undo step; the caret goes to it. False when the
    // caret is not inside an event or the command makes no statement.
    bool InsertStatementAtCaret(int nCommand);

    // ---- Editing commands on whole statements and events ----
    // The commands and the statement view's key actions that carry them.
    enum EStatementCommand
    {
        CMD_DELETE = kStatementDelete,
        CMD_CUT = kStatementCut,
        CMD_COPY = kStatementCopy,
        CMD_PASTE = kStatementPaste,
        CMD_MOVE_UP = 0x100,
        CMD_MOVE_DOWN = 0x200
    };
    // Whether the command can act on what stands at the caret now.
    bool IsStatementCommandEnabled(int nCommand);
    // A key action of the statement view: one of the commands above; others are ignored, and all of
    // them while the script has errors.
    void OnStatementKeyAction(int nAction);
    // Deletes the statement (with its block) or the event at the caret as one undo step; a change
    // that would break a sound script in the statement view is refused with a message. False when
    // nothing was deleted.
    bool DeleteAtCaret();
    // Copies the statement at the caret as script text ("Brivo.Action"), or the event at the caret as
    // an event record ("Brivo.Event"); the statement view refuses what it could not delete.
    bool CopyAtCaret();
    // Copy, then delete as one undo step.
    bool CutAtCaret();
    // Pastes copied events through the main window's "Paste Script", or copied statement text after
    // the statement or event header at the caret, reformatted, as one undo step.
    bool PasteAtCaret();
    // The statement view's caret moves: backwards (KEY_BACK, KEY_UP) or forwards (KEY_FORWARD,
    // KEY_DOWN) to the previous or next event header or statement; up and down step over the
    // statements inside blocks. With nowhere to go the caret stays and a beep sounds.
    enum EKeyMove
    {
        KEY_BACK = kStatementBack,
        KEY_FORWARD = kStatementForward,
        KEY_UP = kStatementUp,
        KEY_DOWN = kStatementDown
    };
    bool MoveCaretByStatement(int nMove);
    // The statement view's Shift moves: the next statement (or event) beyond the selection, in the
    // direction of nMove (a KEY_ value), joins it; the caret stays. The selection is made of whole
    // statements of the caret's list (each with its block and continuations), or of whole events when
    // the caret is on an event; the events inside it become the selected events. Delete, cut and copy
    // then act on all of it. With nothing further that way, a beep and no change.
    bool ExtendSelection(int nMove);
    // Shift-click: the selection runs from the caret's statement (or event) to the clicked one, by the
    // same rules.
    bool ExtendSelectionTo(int nPosition);
    // A click in the statement view (bShift: with Shift held): Shift extends the selection, a plain
    // click drops it.
    void OnStatementClick(int nPosition, bool bShift);
    // The extended selection [nStart, nEnd) in whole lines; both -1 when there is none (it lasts while
    // the caret and the text stay as they were).
    void GetExtendedSelection(int& nStart, int& nEnd) const;
    // Moves the selected events (else the event at the caret) one place up or down as one undo step;
    // the first event does not go up, the last not down.
    bool MoveSelectedEvents(bool bUp);
    QToolButton* GetLineNumberToggle() const { return m_pLineNumberToggle; }
    QToolButton* GetDeleteButton() const { return m_pDeleteButton; }
    QToolButton* GetAssistantToggle() const { return m_pAssistantToggle; }
    QToolButton* GetErrorToggle() const { return m_pErrorToggle; }
    // The script editor settings were saved: the title, the toolbar and the view follow them.
    void OnEditorSettingsChanged();

    // ---- Find and replace ----
    // Opens the find (or find and replace) dialog, or brings the open one to the front.
    void ShowFindReplaceDialog(bool bReplace);
    CustomFindReplaceDialog* GetFindReplaceDialog() const { return m_pFindDialog; }
    // Carries out what the dialog asks: in the current script through the editor, else in the movie.
    void OnFindReplace();

    CActionObj* GetEditedStatement() override;
    bool ApplyAssistantStatement(int nFlags) override;
    CEventObj* GetEditedEvent() override;
    CEventObj* GetCaretEvent() override { return m_caret.event; }
    CSymbolObj* GetHostSymbol() override { return GetSelectedSymbol(); }
    bool ApplyAssistantEvent(CEventObj* pEvent, int nFlags) override;

    ScriptEditCtrl* GetEditor() const;
    CEventScriptDlg* GetEditorPage() const { return m_pEditorPage; }
    CActionSubDlg* GetAssistantPage() const { return m_pAssistantPage; }
    CActionTree* GetTree() const { return m_pTree; }
    // The outline tree's context menu for the item at pt (tree viewport coordinates; null without a
    // movie or a symbol): the item's object is selected first; the event commands when an event is
    // selected, else the object commands, then the insert menu of the symbol's script. The insert
    // items act when triggered; the other items carry their command id for RunTreeMenuCommand.
    std::unique_ptr<QMenu> BuildTreeMenu(const QPoint& pt);
    // Runs a command of the tree's menu: the main window's command.
    void RunTreeMenuCommand(int nCommand);
    // Runs the main window's command a key of the tree asked for; the tree keeps the keyboard.
    void RunTreeKeyCommand(int nCommand);
    // Ctrl+A in the tree on an event: every event of its symbol becomes selected.
    void SelectAllEventsOf(CBrivoObj* pEvent);
    QString GetAssistLine() const;
    // What stands at the caret, as the statement locator found it.
    const CScriptStatementLocation& GetCaretInfo() const { return m_caret; }

private:
    bool IsOnEventHeader() const;
    void BuildToolbar(class QHBoxLayout* pRow);
    void ShowAssistantPage(const QString& strClass);
    // The statement and construct highlights for what the caret locator found.
    void ShowCaretRanges(bool bSimplified);
    void Relayout();
    // The toolbar of the current mode: the statement view shows the line-number toggle and the delete
    // button in place of the assistant and error toggles.
    void ArrangeToolbar();
    // Refills the add menu when the add mode or the short-menu setting changed since it was made.
    void PrepareAddMenu();
    void AddStatementItems(QMenu* pMenu, const int* pCommands, int nCount);
    void AddEventItems(QMenu* pMenu);
    // Fills an empty menu with the insert items of an add mode.
    void FillAddMenu(QMenu* pMenu, int nMode, bool bShort);
    void ChooseTreeObject(CBrivoObj* pObject);
    // The main window's command (the movie's own without a main window), after the typed text was
    // applied; the panel shows the result.
    void SendMainWindowCommand(int nCommand);
    void ShowTreeMenu(const QPoint& pt);
    // The statement of a command for a caret in no handler: into the current frame's handler.
    bool AddStatementToFrameHandler(int nCommand);
    void UpdateStatementViewButtons();
    bool IsScriptingPossible();
    // Delete, cut and copy on the caret's statement or event.
    bool EditAtCaret(int nCommand);
    bool RunEventCommandAtCaret(CSymbolObj* pSymbol, int nCommand);
    // Where pasted statements go: after the caret's statement or the opening brace of its event.
    int GetInsertionPosition() const;
    // Replaces the editor's text by strNew as one undo step, the caret at nCaret (unless negative), and
    // shows the result; in the statement view (bCheck) a text with errors is refused with a message.
    bool ChangeScriptText(const QString& strNew, int nCaret, bool bCheck);
    // What Shift gathers from (after a fresh look at the caret): the events, or the statements of the
    // caret statement's list, each as its range of whole lines; answers the caret's item, or -1 (with
    // a beep when the script has no item at the caret).
    int CollectGatherItems(std::vector<std::pair<int, int>>& aItems, bool& bEvents);
    // Whether the extended selection still belongs to the caret and the text.
    bool HasExtendedSelection() const;
    void ClearExtendedSelection();
    // Makes [nStart, nEnd) the extended selection and shows it; on events, the events inside it (and
    // the caret's) become the selected ones. nShow is the line start to bring into view.
    void SetExtendedSelection(int nStart, int nEnd, int nShow);
    // Selects the symbol's events whose text lies inside [nStart, nEnd), and the caret's event.
    void SelectEventsWithin(CSymbolObj* pSymbol, int nStart, int nEnd);

    CBrivoDoc* m_pDocument = nullptr;
    QToolButton* m_pAddButton = nullptr;
    QMenu* m_pAddMenu = nullptr;
    QPointer<CustomFindReplaceDialog> m_pFindDialog;
    QToolButton* m_pOutlineToggle = nullptr;
    QToolButton* m_pAssistantToggle = nullptr;
    QToolButton* m_pErrorToggle = nullptr;
    QToolButton* m_pLineNumberToggle = nullptr;
    QToolButton* m_pDeleteButton = nullptr;
    QToolButton* m_pSettingsButton = nullptr;
    int m_nAddMode = ADD_SCRIPT;
    int m_nPreparedAddMode = -1;
    int m_nPreparedShortMenu = -1;
    QLabel* m_pAssistLine = nullptr;
    QWidget* m_pAssistantArea = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CActionTree* m_pTree = nullptr;
    CEventScriptDlg* m_pEditorPage = nullptr;
    QPointer<CActionSubDlg> m_pAssistantPage;
    CScriptStatementLocation m_caret;
    bool m_bAssistantShown = false;
    bool m_bOutlineShown = true;
    bool m_bUpdating = false;
    double m_dSplitterFraction = -1.0;
    // The extended selection of whole statements or events, with the caret and the text it was made for.
    int m_nExtentStart = -1;
    int m_nExtentEnd = -1;
    int m_nExtentCaret = -1;
    bool m_bExtentEvents = false;
    QString m_strExtentScript;
};
