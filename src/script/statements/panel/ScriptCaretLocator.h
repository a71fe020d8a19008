#pragma once

#include <memory>

#include <QString>

class CActionObj;
class CEventObj;
class CSymbolObj;

// What stands at the caret of a script: the event whose text holds it, whether it is on the event's
// header, and the statement around it as a guided statement with the range its text takes.
struct SScriptCaretInfo
{
    CEventObj* pEvent = nullptr;
    bool bOnHeader = false;
    int nStart = -1; // the statement's text in the script (without its ";" or "{")
    int nEnd = -1;
    QString strText;
    std::unique_ptr<CActionObj> pStatement; // made from the text; null when none

    SScriptCaretInfo();
    ~SScriptCaretInfo();
    SScriptCaretInfo(SScriptCaretInfo&&) noexcept;
    SScriptCaretInfo& operator=(SScriptCaretInfo&&) noexcept;
    void Clear();
};

// Finds what is at nCaret in the symbol's script text.
SScriptCaretInfo LocateScriptCaret(CSymbolObj* pSymbol, int nCaret);

// The text a changed statement is written back as: its text without a trailing ";", "{" or blanks.
QString StatementTextForScript(const CActionObj& statement);
