#pragma once

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QList>

#include "script/statements/editor/StatementActions.h"
#include "script/statements/editor/ui/QsciHeaders.h"

class CSymbolObj;
class QAction;
class QMenu;
class ScriptEditLexer;

// The text editor in which scripts are typed (the Script panel's editor and the event script page):
// syntax colouring from the shared editor settings, the current-line marker, the highlighted statement
// of the Script Assistant, the automatic syntax check with its error-line marker, bracket matching and
// navigation, automatic indentation, the closing-brace outdent, block indent and reformatting.
// Positions are character offsets into the script text (the edit control's own byte positions stay
// inside).
class ScriptEditCtrl : public QsciScintilla
{
    Q_OBJECT
public:
    explicit ScriptEditCtrl(QWidget* pParent = nullptr);
    ~ScriptEditCtrl() override;

    // Every editor with a window, in creation order: a settings save re-applies the settings to each.
    static const std::vector<ScriptEditCtrl*>& GetOpenEditors();

    virtual bool CanShowLineNumbers() const { return true; }
    virtual bool CanShowMargin() const { return true; }
    // The read-only statement view of simplified scripting (the SimpScript setting).
    virtual bool IsSimplified() const;

    // Takes the shared settings: colours, font, indentation, line numbers, margin.
    void ApplySettings();
    void ApplyColours();

    void SetEditable(bool bEditable);
    bool IsEditable() const { return m_bEditable; }
    // The disabled look: no text, no line numbers.
    void SetGreyed(bool bGreyed);
    bool IsGreyed() const { return m_bGreyed; }

    // ---- Syntax check ----
    void SetScriptOwner(CSymbolObj* pOwner);
    CSymbolObj* GetScriptOwner() const { return m_pOwner; }
    // Errors come from the owner's compile of its script instead of a parse of the text.
    void UseOwnerErrors();
    // The owner's script changed: check it again.
    void MarkOwnerChanged();
    // Checks the text (while the automatic check is on), marks the error line and reports the message.
    void CheckSyntax();
    QString GetErrorMessage() const { return m_strError; }
    // The line (from 0) that carries the error marker, or -1.
    int GetErrorLine() const { return m_nErrorLine; }

    // ---- Ranges and selection ----
    void SetStatementRange(int nStart, int nEnd, bool bFirstLine = false, bool bLastLine = false);
    void GetStatementRange(int& nStart, int& nEnd) const;
    // Whether the statement range is drawn over whole lines.
    bool IsStatementRangeWholeLines() const { return m_bStatementLines; }
    // The lines (from 0) on which the statement range is coloured.
    std::vector<int> GetStatementColouredLines() const;
    // The second, fainter range of simplified scripting (the construct around the statement); drawn
    // in simplified mode only and dropped when the editor loses the focus.
    void SetSecondaryRange(int nStart, int nEnd, bool bWholeLines = false);
    void GetSecondaryRange(int& nStart, int& nEnd) const;
    // The selection ordered; no selection gives the caret twice.
    void GetSelection(int& nStart, int& nEnd) const;
    // Selects [nStart, nEnd) (an end of -1: the end of the text), the caret at nEnd.
    void SetSelection(int nStart, int nEnd);
    int GetCaret() const;
    // The line (from 0) that carries the current-line marker, or -1 when none or more than one do.
    int GetCurrentLineMarkerLine() const;
    void SetCaret(int nPos);
    // Replaces [nStart, nEnd) by the text as one undo step of the editor (also in a read-only editor:
    // the statement view of simplified scripting is rewritten by its owner).
    void ReplaceRange(int nStart, int nEnd, const QString& strText);

    // ---- Editing commands ----
    // Re-indents the whole text by its braces; the caret goes to the start of its line.
    void Reformat();
    // Puts [nStart, nEnd), trimmed, on the clipboard as copied statements ("Brivo.Action").
    void CopyRangeAsScript(int nStart, int nEnd);
    // Sends the action on to the owner: delete, cut and copy when a statement is marked, paste unless it
    // repeats a paste within half the double-click time.
    void RunStatementAction(int nAction);
    // Set by the Script panel when nothing can be pasted at the caret: the statement view's context
    // menu leaves Paste out.
    void SetPasteBlocked(bool bBlocked) { m_bPasteBlocked = bBlocked; }
    bool IsPasteBlocked() const { return m_bPasteBlocked; }
    // Escape (bMove false) shows the bracket matching the one at the caret; Ctrl+] moves there.
    void NavigateBracket(bool bMove);
    // The position shown in the matching-bracket colours, or -1.
    int GetMatchingBracket() const { return m_nMatchingBracket; }
    // Inverts the line-number setting, saves it for every editor and tells the parent.
    void ToggleLineNumbers();

    // ---- Outlining: the blocks between braces, collapsible in the outline area ----
    struct SOutlineBlock
    {
        int nStart = 0; // the block's first line, from its start
        int nEnd = 0;   // to the end of its last line
        bool bCollapsed = false;
        bool operator==(const SOutlineBlock&) const = default;
    };
    // Switches outlining in every open editor and remembers it in the settings.
    static void SetOutliningAll(bool bOn);
    bool IsOutlining() const { return m_bOutlining; }
    // "Expand All" (true) or "Collapse All" (false); the caret goes to the start of the first block
    // changed.
    void ToggleOutlineBlocks(bool bExpand);
    // Whether some block is collapsed (bCollapsed) or expanded.
    bool HasOutlineBlock(bool bCollapsed) const;
    // The blocks in text order, and back: a list that no longer fits the blocks (one added, removed
    // or moved) changes nothing.
    std::vector<SOutlineBlock> SaveOutlineState() const;
    void RestoreOutlineState(const std::vector<SOutlineBlock>& aBlocks);

    // Undo and Redo go to the document's history instead of the editor's own when a handler is set
    // (the Script panel, where every applied text is one step of the movie's history).
    void SetUndoHandler(std::function<void(bool bRedo)> fn) { m_fnUndo = std::move(fn); }
    void UndoScript();
    void RedoScript();
    // Paste: the text on the clipboard, or, when copied events are there, a request to the Script
    // panel to paste them.
    void PasteScript();

    // The context menu: editing commands, the custom keyword items, line numbers, reformat and margin.
    // The caller owns it.
    QMenu* CreateContextMenu();
    // What an insert item of the context menu does: its text, placeholders and spaces cut out, replaces
    // the selection; the caret goes just after the first "(" or "?" of it, else after it.
    void InsertMenuItemText(const QString& strLabel);
    // The word the custom keyword items act on: the selection when it is one word, else the word at the
    // caret; empty when there is none.
    QString GetContextWord() const;

    // The character offset nearest to a point of the viewport.
    int PositionFromPoint(const QPoint& pt) const;
    int ToBytePos(int nCharPos) const;
    int ToCharPos(int nBytePos) const;

Q_SIGNALS:
    void EditFocusIn();
    void EditFocusOut();
    // After every key release, caret move and reformat (the owner's cue to look at the text).
    void EditChanged();
    // The caret may have moved to another statement.
    void AssistantUpdateRequested();
    // The syntax check's message (empty when the script is fine), for the status bar.
    void StatusMessage(const QString& strText);
    // A setting changed from inside the editor (line numbers).
    void SettingsChanged();
    // Paste found copied events on the clipboard: the Script panel pastes them.
    void PasteEventsRequested();
    // The shared settings were applied to this editor (after every save of the settings).
    void SettingsApplied();
    // A key or menu item of the statement view that acts on the whole statement or event at the caret
    // (kStatementDelete and the others).
    void StatementKeyAction(int nAction);
    // A left click in the statement view at the character offset under the mouse: with Shift held
    // (bShift) the click only asks to extend the selection to there; otherwise it comes after the
    // caret was placed.
    void StatementClicked(int nPosition, bool bShift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The margins: line numbers, the marker symbols, the outline's fold marks.
    static constexpr int kLineNumberMargin = 0;
    static constexpr int kSymbolMargin = 1;
    static constexpr int kOutlineMargin = 2;

    // Selects the back-quoted placeholder around the position; false when it is in none.
    bool SelectBacktickBlock(int nPos);
    void ConnectInsertItems(const QList<QAction*>& aActions);
    void ApplyOutlining(bool bOn);
    // The header lines of the outline, in order.
    std::vector<int> OutlineHeaderLines() const;
    // Collapses or expands the block of a header line; false when it was so already.
    bool SetBlockCollapsed(int nLine, bool bCollapsed);
    // The selection colours with the focus (bActive) or without it.
    void ApplySelectionColours(bool bActive);
    void OnCursorMoved();
    void UpdateCurrentLineMarker();
    void DefineCurrentLineMarker(const QColor& colour);
    void ShowStatementRange();
    void ShowSecondaryRange();
    void FillRangeIndicator(int nIndicator, int nStart, int nEnd, bool bWholeLines);
    void ClearErrorMarker();
    void SetMatchingBracket(int nPos);
    void UpdateBracketAfterTyping();
    void InsertTab();
    void IndentSelectionLine(bool bOutdent);
    void TypeClosingBrace();
    void InsertNewLine();
    bool HandleNavigationOnly(QKeyEvent* e);
    bool MoveToEndAtLastPage(QKeyEvent* e);

    std::function<void(bool)> m_fnUndo;
    ScriptEditLexer* m_pLexer = nullptr;
    CSymbolObj* m_pOwner = nullptr;
    bool m_bEditable = true;
    bool m_bGreyed = false;
    bool m_bOwnerErrors = false;
    int m_nStatementStart = -1, m_nStatementEnd = -1;
    bool m_bStatementLines = false;
    int m_nSecondaryStart = -1, m_nSecondaryEnd = -1;
    bool m_bSecondaryLines = false;
    int m_nMatchingBracket = -1;
    int m_nMatchingBracketCaret = -1; // where the caret was when the match was shown
    int m_nCurrentLine = -1;
    int m_nErrorLine = -1;
    QString m_strError;
    QString m_strFontFace;
    int m_nFontSize = -1;
    int m_nMarginWidth = 20;
    bool m_bSettingSelection = false;
    bool m_bOutlining = false;
    bool m_bPasteBlocked = false;
    bool m_bPlaceholderClick = false; // the press selected a placeholder: no drag from it
    int m_nPlaceholderStart = -1, m_nPlaceholderEnd = -1;
    QElapsedTimer m_lastPaste;
};
