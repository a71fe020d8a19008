#pragma once

#include <QString>

// The text rules of the script edit boxes, apart from any window: automatic indentation on Enter, soft
// tabs, re-indenting a closing brace, word breaks and the texts the insert menu puts in. Positions are
// character indexes; a selection runs from nSelStart to nSelEnd.
namespace ScriptEditText
{
struct SResult
{
    QString strText;
    int nSelStart = 0;
    int nSelEnd = 0;
};

// The index after the last line break before the position (0 when there is none).
int LineStart(const QString& str, int nPos);
// The indentation of the line starting at nLineStart: a column per space, a tab to the next multiple of 8.
int Indentation(const QString& str, int nLineStart);

// Enter: a line break and the caret line's indentation, one unit more after an opening brace. A closing
// brace right after the caret moves to a line of its own, one unit less indented.
SResult Enter(const QString& str, int nSelStart, int nSelEnd, int nUnit);
// Tab in a script body: spaces up to the next multiple of the unit replace the selection.
SResult SoftTab(const QString& str, int nSelStart, int nSelEnd, int nUnit);
// Before a closing brace is typed on a line holding only blanks before the caret: the blanks are made as
// wide as the indentation of the line of the matching opening brace. The result's selection is where
// the brace goes; the text is returned unchanged when nothing needs to change.
SResult IndentClosingBrace(const QString& str, int nSelStart, int nSelEnd);
// The index of the opening brace that a brace at nPos would close, skipping strings and comments; 0
// when there is none.
int MatchingOpenBrace(const QString& str, int nPos);

// Word breaks: letters, digits, '_' and line breaks make words.
bool IsDelimiter(QChar c);
int WordLeft(const QString& str, int nPos);
int WordRight(const QString& str, int nPos);

// The text an insert menu item puts in: trimmed, "&&" made "&", spaces removed and every placeholder from
// '{' to the next '}' cut out ("Math.abs({number})" gives "Math.abs()").
QString InsertTextOfMenuItem(const QString& strLabel);
} // namespace ScriptEditText
