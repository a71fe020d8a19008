#pragma once

#include <functional>
#include <vector>

#include <QString>

class ScriptEditorSettings;

// Text services of the script editors that need no window: indentation, reformatting, the closing-brace
// outdent, bracket matching and the word classes the colouring uses. Indentation settings come from
// the shared editor settings unless given.

// Indentation and tab handling, as the editor settings give them.
struct SScriptIndent
{
    int nIndent = 4;    // columns per step (the tab size)
    bool bTabs = false; // keep tab characters instead of spaces
    static SScriptIndent FromSettings(const ScriptEditorSettings& settings);
    static SScriptIndent Current(); // from the shared settings
    QString Step() const;           // one indentation step
};

// The offset just after the last line break at or before nPos (nPos limited to the last character);
// 0 when there is none.
int GetLineStart(const QString& strText, int nPos);
// The width in columns of the leading blanks of the line that holds nPos (a tab moves to the next
// multiple of the indent).
int GetLineIndentColumns(const QString& strText, int nPos, int nIndent);
// Whether only spaces and tabs stand between the start of nPos's line and nPos.
bool IsBlankBefore(const QString& strText, int nPos);

// nColumns of indentation: spaces, every run of a whole step a tab when tabs are kept.
QString MakeScriptIndent(int nColumns, const SScriptIndent& indent = SScriptIndent::Current());

// Re-indents a script by its brace depth (with bTrack; without it only tabs are expanded when tabs are
// not kept). Positions given are moved forward over what was added before them. True when the text was
// rewritten.
bool ReformatScriptText(QString& strText, bool bTrack, int* pPos1 = nullptr, int* pPos2 = nullptr,
                        const SScriptIndent& indent = SScriptIndent::Current());

// The indentation a new line gets when Enter is pressed at nCaret: that of the caret's line, one step
// more after an opening brace.
QString NewLineIndent(const QString& strText, int nCaret,
                      const SScriptIndent& indent = SScriptIndent::Current());

// The first placeholder left in a script (a back-quoted word that a new statement shows for a value not
// given yet, alone or as a string's whole text): its offset and its text with the back-quotes. False
// when there is none; comments are not looked in.
bool FindScriptPlaceholder(const QString& strText, int& nPos, QString& strPlaceholder);

// The back-quoted block around nPos on its line: the back-quotes from the line's first non-blank
// character on are paired in order, and the pair that opens before nPos and closes at or after it is
// the block, from its opening back-quote to just after its closing one. False when there is none.
bool FindBacktickBlock(const QString& strText, int nPos, int& nStart, int& nEnd);

// The "{" that a "}" typed at nPos would close (strings and comments skipped), or -1.
int FindOpeningBrace(const QString& strText, int nPos);

// What typing "}" at the selection [nStart, nEnd) does to the blanks before it: the range to replace and
// its replacement, so that the brace lines up with the line of its "{". False when nothing changes
// (other text before the brace on its line, or no opening brace).
struct SBraceOutdent
{
    int nFrom = 0;
    int nTo = 0;
    QString strInsert;
};
bool ComputeClosingBraceEdit(const QString& strText, int nStart, int nEnd, SBraceOutdent& edit,
                             const SScriptIndent& indent = SScriptIndent::Current());

// The bracket that matches the one at nPos ("(", ")", "[", "]", "{" or "}"), outside strings and
// comments; -1 when there is none or no bracket there.
int FindMatchingBracketAt(const QString& strText, int nPos);
// The bracket the navigation starts from: the one at the caret, else the one just before it; -1.
int BracketNearCaret(const QString& strText, int nCaret);

// The word classes of the colouring.
bool IsScriptNumberWord(const QString& strWord);
// Keywords, built-in names, word operators, or one of the user's keywords (exact, case-sensitive).
bool IsScriptKeywordWord(const QString& strWord, const ScriptEditorSettings& settings);
// The characters drawn in the operator colour.
bool IsScriptOperatorChar(QChar c);

// The text [nStart, nEnd) as copied statements: blanks and line feeds trimmed at both ends.
QString TrimmedStatementRange(const QString& strText, int nStart, int nEnd);
// The whole of a script text trimmed of blanks, tabs and line breaks at both ends (text comparisons).
QString TrimScriptBlanks(const QString& strText);

// The colour classes of a script's characters.
enum class EScriptColour
{
    Text,
    Keyword,
    Comment, // comments and back-quoted placeholders
    String,
    Number,
    Operator,
};
// Cuts a text into runs of one colour class, in order, covering the whole text.
void ScanScriptColours(const QString& strText, const ScriptEditorSettings& settings,
                       const std::function<void(int nStart, int nLength, EScriptColour colour)>& fnRun);

// One line's place in the outline of a script's blocks: its level (the depth of braces it reaches
// lowest, counted from 0 at the top) and whether it opens a block that the lines after it are in.
// Braces in comments and strings do not count.
struct SOutlineLine
{
    int nLevel = 0;
    bool bOpensBlock = false;
};
std::vector<SOutlineLine> ComputeOutlineLines(const QString& strText);
