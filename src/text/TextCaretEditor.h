#pragma once

#include <optional>

#include <QString>

#include "foundation/DoublePoint.h"

class CTextObj;

// The clipboard as text editing sees it; the program fills it with the system clipboard.
class ITextClipboard
{
public:
    virtual ~ITextClipboard() = default;
    virtual bool Open() { return true; }  // false when the clipboard cannot be opened
    virtual bool Empty() { return true; } // false when it cannot be emptied
    virtual bool SetText(const QString& str) = 0;
    virtual bool HasText() const = 0;
    virtual QString GetText() const = 0;
};

// In-place editing of a text object as a model: keys and mouse positions come in, the text, its runs
// and the caret and selection (kept in the object) come out. Changes announce their undo step to the
// object's document before they are made. Drawing the caret and the highlight belongs to the view.
class CTextCaretEditor
{
public:
    enum EFlags
    {
        EXTEND = 4, // the anchor stays: the selection grows or shrinks
        WIDE = 8    // by words (left, right) or the whole text (home, end)
    };

    explicit CTextCaretEditor(CTextObj& text);

    // Starts editing with the caret at a character; ends it (the caret becomes negative).
    void Begin(int nCaret);
    void End();
    bool IsEditing() const;
    int GetCaret() const;
    int GetAnchor() const;
    int GetSelectionStart() const;
    int GetSelectionEnd() const;
    void SetOverwrite(bool b) { m_bOverwrite = b; }

    // ---- Moving ----
    // A point in the text's own coordinates (twips): the caret goes to the nearer edge of the character
    // under it, or to the end of the line beyond its last character.
    void PlaceCaretAt(const CDoublePoint& pt, bool bExtend);
    void MoveRight(int nFlags);
    void MoveLeft(int nFlags);
    void MoveDown(int nFlags);
    void MoveUp(int nFlags);
    void MoveHome(int nFlags);
    void MoveEnd(int nFlags);
    void SelectWord();
    void SelectParagraph();
    bool SelectAll();

    // ---- Changing ----
    bool DeleteSelection(bool bWithUndo);
    bool InsertText(const QString& str, bool bWithUndo);
    bool DeleteForward(bool bWithUndo);
    bool DeleteBackward(bool bWithUndo);
    bool CopySelection(ITextClipboard& clipboard);
    bool CutSelection(ITextClipboard& clipboard);
    bool PasteText(const ITextClipboard& clipboard);

private:
    // Whether a caret exists, its trailing edge made a leading one.
    bool Resolve();
    void SetCaret(int nCaret, bool bExtend);
    void MoveInText(bool bForward, int nFlags);
    int NextPosition(int i) const; // a CR-LF or LF-CR pair counts as one
    int PreviousPosition(int i) const;
    int NextWordStop(int i) const;
    int PreviousWordStop(int i) const;
    int PositionInLine(int nLine, double x) const;
    void Announce(const QString& strWhat);
    void RemoveRange(int nFirst, int nEnd);

    CTextObj& m_text;
    bool m_bOverwrite = false;
    std::optional<double> m_column; // the caret's place along the line kept by up and down moves
};
