#pragma once

#include <memory>

#include <QPointer>
#include <QRect>
#include <QTimer>

#include "foundation/DoublePoint.h"
#include "stage/ui/SelectTool.h"

class CTextObj;
class CTextCaretEditor;
class QMenu;

// The text tool: a drag draws the box of a new text (a click places one), which is edited in place at
// once; a press on a text places the caret, a drag selects, a double click selects a word and a
// further click soon after the paragraph. Typed characters, editing keys and the clipboard keys
// change the edited text; a run of typed characters is one undo step. The caret and the selection
// are drawn over the stage. With Control or Space held the selection tool acts instead.
//
// The edit state belongs to the tool and to the movie it was started in: a text edited in one movie is
// never seen, typed into or ended through another movie shown in the same stage window.
class CTextTool : public CSelectTool
{
    DECLARE_DYNAMIC(CTextTool)
public:
    explicit CTextTool(CBrivoFrame* pFrame = nullptr);
    ~CTextTool() override;

    QString GetToolName() const override;
    void OnActivate(CViewWnd* w) override;
    void OnDeactivate(CViewWnd* w) override;
    bool IsTextEditing() const override;
    // Gives the keyboard focus back to the stage window of the edit, as after a button of the text's
    // properties page, so that typing goes on in the text.
    void FocusEditedText();
    bool CanAutoScroll(CViewWnd* w) const override;

    void OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y) override;
    bool OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat) override;
    bool OnChar(CViewWnd* w, const QString& strText) override;
    // Space types a space while a text is edited (elsewhere it pans).
    bool OnKeyDown(CViewWnd* w, int nKey, bool bRepeat) override;
    void DrawFeedback(CViewWnd* w, QPainter& p) override;

protected:
    // The text tool's box handles only size the box: the right margin has its own handle.
    bool ShowsTextMarginHandle() const override { return true; }

public:
    // While a text is edited: its small edit menu at the pointer; otherwise editing ends.
    bool OnRightClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    // The edit menu of the edited text (Undo, Cut, Copy, Paste, Delete, Select All), its items enabled
    // as they can act; null when no text is edited. The caller owns it.
    QMenu* CreateEditMenu(CViewWnd* w);

    // Ends in-place editing: the caret and selection go, the text template takes the text's look.
    void EndTextEdit(CViewWnd* w);
    // The text edited in place (with a caret), or null.
    CTextObj* GetEditedText() const;
    bool IsCaretShown() const { return m_bCaretShown; }
    bool IsOverwriteMode() const { return m_bOverwrite; }

    // The height a drawn box takes for the template (twips from the anchor's y): a static text is
    // one line; a field is free, or whole lines (at least one) when bWholeLines.
    static double FitBoxHeight(CTextObj& templ, double dDragHeight, bool bWholeLines);

private:
    bool IsTempToolActive(unsigned nFlags) const;
    CBrivoObj* Container(CViewWnd* w) const;
    // The edited text when it is still a child of the window's container; otherwise editing is
    // forgotten (the text was taken away, by an Undo for example).
    CTextObj* LiveEditedText(CViewWnd* w);
    CTextObj* TextUnder(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const;
    void StartEditing(CViewWnd* w, CTextObj* pText);
    void RefreshAfterTextEdit(CViewWnd* w, CTextObj* pText);
    void RestartCaret(CViewWnd* w, int nMs);
    void StopCaret();
    void OnCaretTimer();
    bool CanEdit(CViewWnd* w) const;
    void CreateText(CViewWnd* w, unsigned nFlags, int x, int y);
    void UndoOrRedo(CViewWnd* w, bool bRedo);
    bool HandleKey(CViewWnd* w, CTextObj* pText, int nKey, bool bRepeat);
    // Runs one change of the edited text as a key would: one undo step, its corner kept in place.
    template <class Fn>
    void EditByMenu(CViewWnd* w, Fn fn);

    CDoublePoint m_boxAnchor, m_boxLast; // the target's twips; unset when no box is drawn
    QRect m_tripleClickRect;             // client pixels around the last double click
    bool m_bTemp = false;                // the gesture under way is the selection tool's
    bool m_bDrawingBox = false;
    int m_nTextHandle = -1; // the layout handle of the edited text being dragged
    QTimer m_caretTimer;
    QPointer<CViewWnd> m_pCaretWnd;
    bool m_bCaretShown = false;

    // Forgets an edit of another movie than the window's, without touching its text.
    void KeepToMovieOf(CViewWnd* w);
    void ForgetEdit();

    const void* m_pEditedMovie = nullptr; // the document the edited text belongs to
    QPointer<CViewWnd> m_pEditedView;     // the stage window the edit was started in
    CTextObj* m_pEditedText = nullptr;
    std::unique_ptr<CTextCaretEditor> m_pEditor;
    bool m_bTextEditActive = false;
    bool m_bMouseSelecting = false;
    bool m_bTypingRunOpen = false;
    bool m_bOverwrite = false;
    bool m_bHasCaret = false; // the edited text has a caret
};
