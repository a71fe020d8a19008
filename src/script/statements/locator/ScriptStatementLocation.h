#pragma once

#include <memory>

#include <QString>

class CActionObj;
class CEventObj;
class CSymbolObj;

// What stands at a caret in a symbol's script text, for the script panel's expert mode, its statement
// tree and the event script dialog: the event there, whether the caret is on the event's header or
// closing brace or on a statement of its body, the statement as a guided statement, and the ranges
// that make up the statement and its whole construct (the statement with its block and the else,
// catch, finally or while that continue it).
//
// Every position is a character offset into scriptText, -1 for none; every range ends after its last
// character.
class CScriptStatementLocation
{
public:
    enum EKind
    {
        KIND_NONE = 0,
        KIND_HEADER_OF_FIRST_EVENT = 1,  // of several
        KIND_HEADER_OF_MIDDLE_EVENT = 2, // neither first nor last
        KIND_HEADER_OF_ONLY_EVENT = 3,
        KIND_HEADER_OF_LAST_EVENT = 4, // of several
        KIND_EVENT_CLOSE = 5,          // the "}" that closes an event body
        KIND_STATEMENT_FIRST = 6,      // only blanks before it in the body, more text after it
        KIND_STATEMENT_MIDDLE = 7,     // text before and after it
        KIND_STATEMENT_ONLY = 8,       // the only statement of the body, or an opening "{"
        KIND_STATEMENT_LAST = 9,       // text before it, none after
        KIND_NOT_CONVERTED = 10,       // no statement could be read at the caret
        KIND_BLOCK_CLOSE = 11,         // a "}" that closes a block statement
    };

    CScriptStatementLocation();
    // An empty record, then Locate.
    CScriptStatementLocation(int nCaret, CSymbolObj* pSymbol, bool bStatementPositions = false);
    ~CScriptStatementLocation();
    CScriptStatementLocation(const CScriptStatementLocation&) = delete;
    CScriptStatementLocation& operator=(const CScriptStatementLocation&) = delete;

    // Every position -1, no kind, no statement, no text.
    void Reset();
    // Fills the record for the caret in the symbol's script text (clamped to its last character).
    // With bStatementPositions the symbol's events are first read into positioned guided statements
    // (AssignStatementPositions), which then decide the ranges of free blocks and their
    // closing braces and whether a construct stands on lines of its own.
    void Locate(int nCaret, CSymbolObj* pSymbol, bool bStatementPositions = false);

    CActionObj* GetStatement() const { return statement.get(); }
    // The construct's range to select: widened to whole lines (bWholeLines), or the construct alone.
    int GetSelectionStart(bool bWholeLines) const { return bWholeLines ? wholeLineStart : constructStart; }
    int GetSelectionEnd(bool bWholeLines) const { return bWholeLines ? wholeLineEnd : constructEnd; }
    bool IsEventLevel() const { return kind >= KIND_HEADER_OF_FIRST_EVENT && kind <= KIND_EVENT_CLOSE; }
    bool IsStatementLevel() const { return kind >= KIND_STATEMENT_FIRST; }
    // Only spaces and tabs between the start of the statement's line and the statement / between the
    // statement and the end of its line.
    bool StartsLine() const;
    bool EndsLine() const;

    int rangeFirst = -1;     // where the text that belongs to the statement begins (blanks, comments)
    int statementStart = -1; // the statement's own text
    int statementEnd = -1;
    int nextStart = -1; // where the next statement's text begins
    int kind = KIND_NONE;
    int wholeLineStart = -1; // the construct, widened to whole lines where only blanks stand beside it
    int wholeLineEnd = -1;
    int constructStart = -1; // the construct alone
    int constructEnd = -1;
    int statementRangeStart = -1; // the statement range at the statement's start
    int statementRangeEnd = -1;
    QString statementText;
    bool partialLine = false;      // the construct does not take whole lines
    bool cannotStandAlone = false; // the only statement of its body, or an else, catch, finally or label
    CEventObj* event = nullptr;    // the symbol's event that holds the caret; not owned
    std::unique_ptr<CActionObj> statement; // read from statementText; owned by the record
    QString scriptText;
};
