#pragma once

#include <QString>

// Searching a script text for the find and replace dialog of the script editor.
struct SScriptFindOptions
{
    bool bMatchCase = false;
    bool bWholeWord = false; // the match must not touch a letter, digit or "_" on either side
    bool bDown = true;       // search towards the end of the text
    bool bWrap = true;       // go on from the other end when nothing is found before it
};

// Whether the nLength characters at nIndex stand as a word: no letter, digit or "_" touches them.
bool IsWholeWordAt(const QString& strText, qsizetype nIndex, qsizetype nLength);

// The start of the next match of strFind: searching down, the first at or after nFrom; searching up,
// the last that ends at or before nFrom. -1 when there is none (or strFind is empty).
int FindScriptText(const QString& strText, const QString& strFind, int nFrom,
                   const SScriptFindOptions& options);

// Every match replaced, searching on behind each replacement (so a replacement that holds the find
// text cannot loop). nCount: how many were replaced. The one replace-all of the program: the script
// editor's dialog and the movie's Replace All both use it.
QString ReplaceAllScriptText(const QString& strText, const QString& strFind, const QString& strReplace,
                             const SScriptFindOptions& options, int& nCount);
